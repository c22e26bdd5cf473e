#pragma once
// The list of a stock document file (receipts, issues): every document by number with its
// partner from the address book, its date and who made it; new, change, delete, print and
// close. A list declares only what differs: its file and field names, its texts, its form and
// its print.
//
//     class ReceiptList : public DocumentList {
//     public:
//         ReceiptList() : DocumentList({.File = FileId::SKL_IN, .Prefix = "SIN", ...}) {}
//     };
//     int SKLAD_IN()
//     {
//         static win::SingleCopy running;
//         return ui::runList<ReceiptList>(running, ui::Right::Stock);
//     }

#include "dict/Dictionary.h"
#include "ui/BrowseList.h"

#include <QString>
#include <functional>

namespace tvx::stock {

struct DocumentListDesc {
    dict::FileId File;
    const char* Prefix;       // the file's prefix: "SIN"
    const char* PartnerField; // the partner's code in the document: "DODAVATEL"
    QString Procedure;        // the procedure's name, its stored place: "SKLAD_IN"
    QString Caption, Icon, Help;
    QString Section; // the settings section of the window's place and tab
    struct Column {
        QString Title, Picture;
        int Width = 0;
    };
    Column Partner; // over ADR:NAZEV
    QString DateTitle;
    // The locator of the number; with OnNumber it names the number field itself.
    QString LocatorPrompt, LocatorPicture;
    bool LocatorOnNumber = false;
    // The document in the buttons' tips: "Nová příjemka", "Smazání příjemky".
    QString Nominative, Genitive;
    QString PrintTip;
    bool HelpBeforeClose = false; // "Nápověda" stands before "Konec"
    std::function<int()> Update;  // the document form
    std::function<int()> Print;   // the print of the highlighted document
};

class DocumentList : public ui::BrowseList {
public:
    explicit DocumentList(DocumentListDesc desc);

    // The print button runs the declared print on the list's thread (the list reads its page
    // again afterwards).
    int RunProcedure(int number, int request) override;

private:
    std::function<int()> Print_;
};

} // namespace tvx::stock
