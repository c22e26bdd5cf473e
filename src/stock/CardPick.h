#pragma once
// The stock card of a document item (a receipt's, an issue's or a calculation's): the item's
// field holding the card's code, the stock list as a lookup for it, and read-only displays of
// what the card, its category and its kind hold. The item form owns one, declares its own
// code entry and pick button, places the displays, and calls load() and pick() from its
// events; what follows a pick (where the cursor goes) stays the form's.
//
// The card is read into the SOU2_DAT buffer, its category and kind into KAT_DAT and POU_DAT;
// the displays read those buffers, so a code no card has shows them all blank.

#include "dict/Dictionary.h"
#include "dict/Record.h"
#include "ui/UpdateForm.h"

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace tvx::stock {

class CardPick {
public:
    // Over the item field `codeField` ("SOUCASTKA") of `form`'s primary record.
    CardPick(ui::UpdateForm& form, std::string_view codeField);

    // ---- Declaration -------------------------------------------------------------------------

    // A display of field `field` of the card (SOU2_DAT), its category (KAT_DAT) or its kind
    // (POU_DAT).
    void show(ui::FormPanel& panel, const QString& prompt, dict::FileId file, const char* field,
              const QString& picture);
    // The card's average purchase price (from its lowest and highest purchase price).
    void showAverage(ui::FormPanel& panel, const QString& prompt, const QString& picture);
    // The card's unit as a plain text, after a quantity or a price.
    void showUnit(ui::FormPanel& panel);
    // The card block of a receipt or issue item: "Kód součástky:" over the code field with the
    // pick button (`pickIcon`), the card's name, category, kind, sale and average price,
    // quantity on hand with its unit, minimum, both suppliers and note, then the item's
    // "Množství:" (field MNOZSTVI) with the card's unit.
    struct ItemControls {
        int Code = 0, Pick = 0, Quantity = 0;
    };
    ItemControls stockItem(ui::FormPanel& panel, const QString& pickIcon);

    // ---- Use ---------------------------------------------------------------------------------

    // Opens the card file and the category and kind files; false when one cannot be opened
    // (close() then closes those that were).
    bool open();
    // Closes what open() opened.
    void close();
    // Reads the card of the item's code with its category and kind and shows them; false
    // (and blank displays) when no card has that code.
    bool load();
    // The stock list as a lookup; a chosen card becomes the item's card. Then reads the card
    // as load() does. True when a card was chosen.
    bool pick();

    bool loaded() const { return Loaded_; }
    // The card read last (blank when none).
    static dict::Record card();

private:
    ui::UpdateForm* Form_;
    std::string Code_;
    std::vector<dict::FileId> Opened_;
    bool Loaded_ = false;
};

} // namespace tvx::stock
