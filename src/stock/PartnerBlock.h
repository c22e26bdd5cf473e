#pragma once
// The partner of a stock document (a receipt's supplier, an issue's customer): a drop combo of
// the address book's names over the document's code field, "Edituj" that opens the partner's
// card in the address form, and read-only displays of the card (street, town, IČO). The
// document form owns one, places its controls and passes it its accepted controls.
//
// A name typed that the address book lacks leads, as the form declares, to a new card in the
// address form (named so) or to the address book to choose one; the card then taken becomes
// the partner. The address book stays open for the form's life: the displays read the
// partner's card in its buffer.

#include "dict/Record.h"
#include "stock/CodeRows.h"
#include "ui/UpdateForm.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tvx::stock {

// "Edituj" of a document's partner: the address card at `position` in the address form for a
// change. True when the form saved it; `saved` (when given) then sees the card as stored.
bool editAddressCard(std::int64_t position,
                     const std::function<void(const dict::Record&)>& saved = {});

class PartnerBlock {
public:
    // What a name the address book lacks leads to.
    enum class Unknown {
        NewCard,        // the address form adds a card of that name
        ChooseFromBook, // the address book opens for a choice
    };

    // Over the document field `codeField` ("DODAVATEL") of `form`'s primary record.
    PartnerBlock(ui::UpdateForm& form, std::string_view codeField, Unknown unknown);

    // ---- Declaration -------------------------------------------------------------------------

    // The drop combo of the book's names, required.
    win::ControlDesc& combo(ui::FormPanel& panel, const QString& prompt);
    // "Edituj", enabled while the partner's card exists and the document is not only viewed.
    win::ControlDesc& editButton(ui::FormPanel& panel, const QString& tip);
    // A display of field `field` of the partner's card.
    void show(ui::FormPanel& panel, const QString& prompt, const QString& picture,
              const char* field);

    // ---- Use ---------------------------------------------------------------------------------

    // Opens the address book and reads its names; false when it cannot be opened.
    bool open();
    void close();
    // Once the window is open: the names into the combo, the partner's card read and shown.
    void start();
    // An accepted control: "Edituj" opens the card (true: nothing else is to be done); the
    // combo takes a typed name and reads the partner's card (false: the form's own accept
    // follows, as for any other control).
    bool take(int control);

    int comboControl() const { return Combo_; }
    int editControl() const { return Edit_; }

private:
    win::Binding binding();
    void reloadNames();
    void takeTyped();
    void edit();
    bool readCard();
    void showCard();

    ui::UpdateForm* Form_;
    std::string Code_;
    Unknown Unknown_;
    std::vector<CodeRow> Names_;
    QString Typed_; // a name the book lacks, until the combo's accept takes it
    bool Open_ = false;
    int Combo_ = 0, Edit_ = 0;
};

} // namespace tvx::stock
