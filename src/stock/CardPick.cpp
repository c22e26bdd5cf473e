/*
 * Ties an item form's card-code field to the stock card file and to the category and kind files.
 * The declaration methods add read-only controls whose values come from those files' buffers each
 * time the window shows them. open() opens the three files and records which ones succeeded, and
 * close() closes just those. load() and pick() fill the buffers by code: first the card, then its
 * category and kind from the card's own fields. open() must therefore have succeeded before either
 * of them is called.
 */
#include "stock/CardPick.h"

#include "data/FileRegistry.h"
#include "stock/CodeRows.h"
#include "stock/StockCard.h"
#include "stock/StockCards.h"

namespace tvx::stock {

namespace {

using dict::FileId;

win::Binding shownOnly(std::function<QString()> value)
{
    // The setter accepts any text and does nothing with it, so a display never writes to a record.
    return {std::move(value), [](const QString&) { return true; }};
}

} // namespace

CardPick::CardPick(ui::UpdateForm& form, std::string_view codeField)
    : Form_(&form), Code_(codeField)
{
}

void CardPick::show(ui::FormPanel& panel, const QString& prompt, FileId file, const char* field,
                    const QString& picture)
{
    // The lambda captures `field` as a pointer, so the text it points to must outlive the form, as
    // string literals do.
    panel.node()
        .entry(Form_->NewId(), prompt, picture)
        .bind(shownOnly([file, field] { return bufferRecord(file)[field].toText(); }))
        .readOnly();
}

void CardPick::showAverage(ui::FormPanel& panel, const QString& prompt, const QString& picture)
{
    panel.node()
        .entry(Form_->NewId(), prompt, picture)
        .bind(shownOnly([] {
            // The average is computed by averagePrice from CENA_MIN and CENA_MAX and shown with 2
            // decimals.
            const dict::Record c = card();
            return QString::fromStdString(
                averagePrice(c["CENA_MIN"].toDecimal(), c["CENA_MAX"].toDecimal()).toString(2));
        }))
        .readOnly();
}

void CardPick::showUnit(ui::FormPanel& panel)
{
    // The unit goes into a static text with no prompt, trimmed of blanks.
    panel.node().staticText(Form_->NewId(), QString()).bind(shownOnly([] {
        return card()["MJ"].toText().trimmed();
    }));
}

CardPick::ItemControls CardPick::stockItem(ui::FormPanel& panel, const QString& pickIcon)
{
    // The price and quantity pictures are shared by several displays below. The item's own
    // quantity entry uses a picture of its own.
    const QString price = QStringLiteral("@N14.`2~ Kč~B");
    const QString quantity = QStringLiteral("@N-10_`2");
    ItemControls ids;
    // Only Code, Pick and Quantity are returned, because the form's events need them. The displays
    // get ids too but are never addressed again.
    ids.Code = panel.entry(QStringLiteral("Kód součástky:"), Code_, QStringLiteral("@N14_")).id;
    ids.Pick =
        panel.button(QString(), QStringLiteral("Vlož součástku ze skladu")).withIcon(pickIcon).id;
    show(panel, QString(), FileId::SOU2_DAT, "NAZEV", QStringLiteral("@s50"));
    show(panel, QStringLiteral("Kategorie:"), FileId::KAT_DAT, "KATEGORIE", QStringLiteral("@s50"));
    show(panel, QStringLiteral("Druh:"), FileId::POU_DAT, "POUZDRA", QStringLiteral("@s30"));
    show(panel, QStringLiteral("Prodejní cena /"), FileId::SOU2_DAT, "CENA", price);
    showAverage(panel, QStringLiteral("Průměrná cena:"), price);
    show(panel, QStringLiteral("Na skladě:"), FileId::SOU2_DAT, "MNOZSTVI", quantity);
    showUnit(panel);
    show(panel, QStringLiteral("Min. množství:"), FileId::SOU2_DAT, "MINIMUM", quantity);
    show(panel, QStringLiteral("Dodavatel:"), FileId::SOU2_DAT, "DODAVATEL",
         QStringLiteral("@s30"));
    show(panel, QStringLiteral("Dodavatel 2:"), FileId::SOU2_DAT, "DOD_EQ", QStringLiteral("@s30"));
    show(panel, QStringLiteral("Poznámka:"), FileId::SOU2_DAT, "POZNAMKA", QStringLiteral("@s50"));
    ids.Quantity =
        panel.entry(QStringLiteral("Množství:"), "MNOZSTVI", QStringLiteral("@N10_`2")).id;
    showUnit(panel);
    return ids;
}

bool CardPick::open()
{
    // The files are opened in order and each success is recorded. After a failure, Opened_ lists
    // exactly the files close() must close.
    for (FileId id : {FileId::SOU2_DAT, FileId::KAT_DAT, FileId::POU_DAT}) {
        if (fileManager(id).Open() != LevelOk)
            return false;
        Opened_.push_back(id);
    }
    return true;
}

void CardPick::close()
{
    // Closing only what Opened_ lists means a failed open() never leads to closing a file that was
    // not opened.
    for (FileId id : Opened_)
        fileManager(id).Close();
    Opened_.clear();
}

bool CardPick::load()
{
    // The code is read from the form's field. fetchCoded answers false for 0, so a blank code
    // reads no card.
    Loaded_ = fetchCoded(FileId::SOU2_DAT, Form_->field(Code_).toInt());
    const dict::Record c = card();
    // Without a card, code 0 is passed, which clears the category and kind buffers as well, so
    // every display goes blank.
    fetchCoded(FileId::KAT_DAT, Loaded_ ? c["KATEGORIE"].toInt() : 0);
    fetchCoded(FileId::POU_DAT, Loaded_ ? c["POUZDRO"].toInt() : 0);
    // The window is redrawn only when it exists, so load() may run before the form is shown.
    if (Form_->HasWindow())
        Form_->W().display();
    return Loaded_;
}

bool CardPick::pick()
{
    // The global request makes SOUCASTKY run as a lookup, and only RequestCompleted counts as a
    // choice.
    ui::GlobalRequest() = ui::SelectRecord;
    const bool chosen = SOUCASTKY() == ui::RequestCompleted;
    // The chosen card is in the SOU2_DAT buffer, and its KOD becomes the item's code. load() then
    // reads it again with its category and kind. On a cancel, load() rereads the item's old code.
    if (chosen)
        (void)Form_->field(Code_).setInt(card()["KOD"].toInt());
    load();
    return chosen;
}

// The method is static because it reads the thread's SOU2_DAT buffer, not this object.
dict::Record CardPick::card()
{
    return bufferRecord(FileId::SOU2_DAT);
}

} // namespace tvx::stock
