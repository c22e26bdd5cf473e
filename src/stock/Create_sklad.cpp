// A new stock card from a supplier-order item: the user picks the warehouse and the category,
// the rest comes from the item. The card is numbered by the file manager's automatic
// numbering (added at once, so two stations never take the same number) and starts from the
// card defaults for every field the item does not give.
#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "runtime/values/Picture.h"
#include "runtime/window/Dialogs.h"
#include "stock/CodeRows.h"
#include "stock/StockCards.h"
#include "ui/WindowManager.h"

namespace tvx::stock {

namespace {

using dict::FileId;

// Puts `text` into a text field, cut to the field's width.
void putText(dict::FieldRef f, const QString& text)
{
    (void)f.setText(text.left(f.decl().size));
}

class CreateCard : public ui::WindowManager {
public:
    explicit CreateCard(const NewCard& card) : Card_(card) {}

    int Init() override
    {
        Errors->PushProcedureName(QStringLiteral("Create_sklad"));
        WindowManager::Init();
        Warehouses_ = codeRows(FileId::SKLADY_DAT, "SKD:KeyKod", "SKD:KOD", "SKD:NAZEV");
        Categories_ = codeRows(FileId::KAT_DAT, "DAT:KeyNazev", "DAT:KOD", "DAT:KATEGORIE");
        QStringList warehouses;
        for (const CodeRow& r : Warehouses_)
            warehouses.append(Picture::cached(QStringLiteral("@P###P"))->format(r.Code) +
                              QStringLiteral("  ") + r.Name);

        win::WindowDesc d(win::WindowKind::Dialog, QStringLiteral("Vytvoření skladové karty"));
        d.help(QStringLiteral("Create_sklad.htm")).named(QStringLiteral("Create_sklad"));
        Warehouse_ =
            d.dropList(1, QStringLiteral("Vyberte sklad:"), warehouses).use(WarehouseItem_).id;
        Category_ = d.dropList(2, QStringLiteral("Vyberte kategorii:"), namesOf(Categories_))
                        .use(CategoryName_)
                        .id;
        Ok_ = d.button(3, QStringLiteral("&OK")).isDefault().id;
        AddButton(d.button(4, QStringLiteral("&Storno")).id, ui::RequestCancelled);
        AddHelpButton(d.button(5, QStringLiteral("Nápověda")).id);
        if (fileManager(FileId::SOU2_DAT).Open() != LevelOk)
            return 1;
        Opened_ = true;
        OpenWindow(std::move(d));
        FirstField = Warehouse_;
        return 0;
    }

    int Kill() override
    {
        const int result = WindowManager::Kill();
        if (Opened_)
            fileManager(FileId::SOU2_DAT).Close();
        Opened_ = false;
        Errors->PopProcedureName();
        return result;
    }

    int TakeAccepted() override
    {
        if (Field() == Ok_) {
            if (create())
                SetResponse(ui::RequestCompleted);
            return ui::TakeConsumed;
        }
        return WindowManager::TakeAccepted();
    }

private:
    bool create()
    {
        const qsizetype index = W().desc().find(Warehouse_)->items.indexOf(WarehouseItem_);
        if (index < 0 || index >= static_cast<qsizetype>(Warehouses_.size())) {
            win::message(QStringLiteral("Vyberte sklad, do kterého se má karta uložit."),
                         QStringLiteral("Chybějící údaje"), QStringLiteral("WARNING2.ICO"));
            W().select(Warehouse_);
            return false;
        }
        FileManager& cards = fileManager(FileId::SOU2_DAT);
        if (cards.PrimeNewRecord() != LevelOk)
            return false;
        const dict::Record card(cards.Decl(), cards.Buffer());
        putText(card["NAZEV"], Card_.Name);
        putText(card["CISLO_SKLADU"], Warehouses_[static_cast<std::size_t>(index)].Code);
        if (const CodeRow* c = rowNamed(Categories_, CategoryName_))
            (void)card["KATEGORIE"].setText(c->Code);
        putText(card["OBJ_CISLO"], Card_.OrderNumber);
        (void)card["CENA"].setInt(Card_.Price);
        putText(card["MJ"], Card_.Unit);
        putText(card["DODAVATEL"], Card_.Supplier);
        (void)card["DPH"].setInt(Card_.Vat);
        (void)card["INVENTURA"].setInt(0);
        card["INV_KDY"].clear();
        if (cards.Insert() != LevelOk) {
            // The number taken for the card goes back: no half-made card stays behind.
            (void)cards.DropNumberedRecord();
            return false;
        }
        win::message(QStringLiteral("Karta úspěšně vytvořena!"), QStringLiteral("Hotovo"),
                     QStringLiteral("inform.ico"));
        return true;
    }

    NewCard Card_;
    std::vector<CodeRow> Warehouses_, Categories_;
    QString WarehouseItem_, CategoryName_;
    int Warehouse_ = 0, Category_ = 0, Ok_ = 0;
    bool Opened_ = false;
};

} // namespace

int Create_sklad(const NewCard& card)
{
    CreateCard dialog(card);
    return dialog.Run();
}

} // namespace tvx::stock
