#include "stock/PartnerBlock.h"

#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "master/ADRESY.h"

namespace tvx::stock {

namespace {

using dict::FileId;

dict::Record book()
{
    return bufferRecord(FileId::ADR_DAT);
}

std::vector<CodeRow> bookNames()
{
    return codeRows(FileId::ADR_DAT, "ADR:KeyNazev", "ADR:KOD", "ADR:NAZEV");
}

} // namespace

bool editAddressCard(std::int64_t position, const std::function<void(const dict::Record&)>& saved)
{
    FileManager& adr = fileManager(FileId::ADR_DAT);
    if (adr.Open() != LevelOk)
        return false;
    bool changed = false;
    if (adr.RereadCurrent(position) == 0) {
        ui::GlobalRequest() = ui::ChangeRecord;
        changed = master::UpdateADRESY() == ui::RequestCompleted;
        ui::GlobalRequest() = ui::NoRequest;
        // The card is read before the close gives the buffer back to the caller's record.
        if (changed && saved)
            saved(book());
    }
    adr.Close();
    return changed;
}

PartnerBlock::PartnerBlock(ui::UpdateForm& form, std::string_view codeField, Unknown unknown)
    : Form_(&form), Code_(codeField), Unknown_(unknown)
{
}

win::ControlDesc& PartnerBlock::combo(ui::FormPanel& panel, const QString& prompt)
{
    win::ControlDesc& c =
        panel.node().dropCombo(Form_->NewId(), prompt, {}).bind(binding()).required();
    Combo_ = c.id;
    return c;
}

win::ControlDesc& PartnerBlock::editButton(ui::FormPanel& panel, const QString& tip)
{
    win::ControlDesc& c = panel.button(QStringLiteral("Edituj"), tip);
    Edit_ = c.id;
    return c;
}

void PartnerBlock::show(ui::FormPanel& panel, const QString& prompt, const QString& picture,
                        const char* field)
{
    panel.node()
        .entry(Form_->NewId(), prompt, picture)
        .bind({[field] { return book()[field].toText(); }, [](const QString&) { return true; }})
        .readOnly();
}

// The combo shows the partner's name; a name from the book stores its code; another name
// waits for the combo's accept.
win::Binding PartnerBlock::binding()
{
    return {[this] {
                const CodeRow* r = rowCoded(Names_, Form_->field(Code_).toText());
                return r ? r->Name : QString();
            },
            [this](const QString& text) {
                Typed_ = text.trimmed();
                if (Typed_.isEmpty())
                    return Form_->field(Code_).setInt(0) == dict::FieldStatus::Ok;
                if (const CodeRow* r = rowNamed(Names_, Typed_)) {
                    Typed_.clear();
                    return Form_->field(Code_).setText(r->Code) == dict::FieldStatus::Ok;
                }
                return true;
            }};
}

bool PartnerBlock::open()
{
    if (fileManager(FileId::ADR_DAT).Open() != LevelOk)
        return false;
    Open_ = true;
    Names_ = bookNames();
    return true;
}

void PartnerBlock::close()
{
    if (Open_)
        fileManager(FileId::ADR_DAT).Close();
    Open_ = false;
}

void PartnerBlock::start()
{
    Form_->W().setItems(Combo_, namesOf(Names_));
    showCard();
}

bool PartnerBlock::take(int control)
{
    if (control == Edit_) {
        edit();
        return true;
    }
    if (control == Combo_) {
        if (!Typed_.isEmpty())
            takeTyped();
        showCard();
    }
    return false;
}

void PartnerBlock::reloadNames()
{
    Names_ = bookNames();
    Form_->W().setItems(Combo_, namesOf(Names_));
}

// A name the book lacks: a new card of that name, or the book's choice, becomes the partner.
void PartnerBlock::takeTyped()
{
    const QString typed = Typed_;
    Typed_.clear();
    if (Unknown_ == Unknown::ChooseFromBook) {
        ui::GlobalRequest() = ui::SelectRecord;
        if (master::ADRESY() == ui::RequestCompleted)
            (void)Form_->field(Code_).setInt(book()["KOD"].toInt());
    } else {
        FileManager& adr = fileManager(FileId::ADR_DAT);
        if (adr.PrimeNewRecord() == LevelOk) {
            // The new card's number is given as it is primed; the document keeps it.
            const long long code = book()["KOD"].toInt();
            (void)book()["NAZEV"].setText(typed);
            ui::GlobalRequest() = ui::InsertRecord;
            if (master::UpdateADRESY() == ui::RequestCompleted)
                (void)Form_->field(Code_).setInt(code);
        }
    }
    reloadNames();
}

// "Edituj": the partner's card in the address form; the names and the displays follow what
// was changed there.
void PartnerBlock::edit()
{
    if (Form_->Request == ui::ViewRecord || !readCard())
        return;
    editAddressCard(fileManager(FileId::ADR_DAT).CurrentPosition());
    reloadNames();
    showCard();
}

// Reads the partner's card into the book's buffer; false (a blank buffer) when the document
// has none or the book lacks it.
bool PartnerBlock::readCard()
{
    if (!Open_)
        return false;
    return fetchCoded(FileId::ADR_DAT, Form_->field(Code_).toInt());
}

// Reads the partner's card for the displays; "Edituj" needs one.
void PartnerBlock::showCard()
{
    const bool found = readCard();
    Form_->W().enable(Edit_, found && Form_->Request != ui::ViewRecord);
    Form_->W().display();
}

} // namespace tvx::stock
