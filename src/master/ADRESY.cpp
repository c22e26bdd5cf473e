// The address list: four tabs (all, suppliers, customers, both ordered by their trade), each with
// the locator "Vyhledávání:", rows coloured by the card's relation to the firm.
#include "master/ADRESY.h"

#include "data/definitions/Relations.h"
#include "master/Tisk_adresare.h"
#include "runtime/window/Runtime.h"
#include "ui/BrowseList.h"

namespace tvx::master {

namespace {

using dict::FileId;

// The same number is given to the print button and is checked in RunProcedure to recognise the
// print request.
constexpr int PrintProcedure = 2;

// Text colour of a row by relation; empty: the list's default colours.
QString relationColour(const QString& relation)
{
    // The caller passes the relation trimmed. Suppliers are shown green, customers blue and "D/O"
    // cards red; any other value keeps the list's default colours.
    if (relation == u"Dodavatel")
        return QStringLiteral("#008000");
    if (relation == u"Odběratel")
        return QStringLiteral("#0000ff");
    if (relation == u"D/O")
        return QStringLiteral("#ff0000");
    return {};
}

class AdresyList : public ui::BrowseList {
public:
    // The list browses the address file through its relation manager, under the name "ADRESY".
    AdresyList() : BrowseList(relationManager(FileId::ADR_DAT), QStringLiteral("ADRESY"))
    {
        window(QStringLiteral("Adresář"))
            .icon(QStringLiteral("AddressBook.ico"))
            .help(QStringLiteral("ADRESY.htm"));
        column(QStringLiteral("Vztah"), "ADR:VZTAH", QStringLiteral("@S3"));
        column(QStringLiteral("Název"), "ADR:NAZEV", QStringLiteral("@s52"));
        column(QStringLiteral("Telefon"), "ADR:TELEFON1", QStringLiteral("@s20"));
        column(QStringLiteral("FAX"), "ADR:FAX", QStringLiteral("@s20"));
        column(QStringLiteral("Specifikace"), "ADR:POZNAMKA", QStringLiteral("@s65"));
        column(QStringLiteral("Město"), "ADR:MESTO", QStringLiteral("@s30"));
        column(QStringLiteral("E-mail"), "ADR:E_MAIL", QStringLiteral("@s30"));
        column(QStringLiteral("WWW"), "ADR:WWW", QStringLiteral("@s65"));
        const QString prompt = QStringLiteral("Vyhledávání:");
        // All four tabs use a "Contains" locator, but only the first has the thumb's step table.
        tab(QStringLiteral("Zobrazit vše"), "ADR:KeyNazev")
            .locator(ui::LocatorKind::Contains, prompt, QStringLiteral("@s52"))
            .thumb(ui::StepTable(ui::StepTable::Names));
        tab(QStringLiteral("Pouze dodavatelé"), "ADR:KeyNazev")
            .filter(QStringLiteral("(ADR:Vztah='Dodavatel')"))
            .locator(ui::LocatorKind::Contains, prompt, QStringLiteral("@s52"));
        tab(QStringLiteral("Pouze odběratelé"), "ADR:KeyNazev")
            .filter(QStringLiteral("(ADR:Vztah='Odběratel')"))
            .locator(ui::LocatorKind::Contains, prompt, QStringLiteral("@s52"));
        // This tab is ordered by the specification key, so its locator searches ADR:POZNAMKA at
        // width 65 instead of the name.
        tab(QStringLiteral("Pouze O/D"), "ADR:KeySpecifikace")
            .filter(QStringLiteral("(ADR:Vztah='D/O')"))
            .locator(ui::LocatorKind::Contains, prompt, QStringLiteral("@s65"), "ADR:POZNAMKA");
        recordButtons();
        printButton(QStringLiteral("&Tisk"), PrintProcedure,
                    QStringLiteral("Tisk adresáře dle zvolené záložky"));
        helpButton();
        updateWith(UpdateADRESY);
        // The text is a run of caption, picture and field triples, each item ending with '|'.
        searchable(QStringLiteral(
            "Vztah|@S3|ADR:Vztah|Název|@s52|ADR:Nazev|Telefon|@s20|ADR:Telefon1|FAX|@s20|ADR:FAX|"
            "Specifikace|@s65|ADR:Poznamka|Město|@s30|ADR:Mesto|E-mail|@s30|ADR:E_mail|WWW|@s65|"
            "ADR:WWW|"));
        // A row whose relation has a colour gets that colour in every cell, with white text when
        // the row is selected.
        colours([this](win::ListRow& row) {
            const QString colour = relationColour(field("VZTAH").toText().trimmed());
            if (colour.isEmpty())
                return;
            // One colour entry is made for each cell, so the lists match the row's cells in
            // length.
            row.foreground = QStringList(QList<QString>(row.cells.size(), colour));
            row.selected = QStringList(QList<QString>(row.cells.size(), QStringLiteral("#ffffff")));
        });
    }

    int RunProcedure(int number, int request) override
    {
        // Every other procedure number is handled by the base list.
        if (number != PrintProcedure)
            return BrowseList::RunProcedure(number, request);
        // The print runs on its own thread over the tab's view as it is now.
        const ViewManager::SortOrder* order = Browse.CurrentOrder();
        const QString tabCaption = CurrentTabCaption();
        const QString orderText = order ? order->Order : QString();
        const QString filter = Browse.FilterText();
        win::Runtime::current().start(QStringLiteral("Tisk_adresare"),
                                      [tabCaption, orderText, filter] {
                                          Tisk_adresare(tabCaption, orderText, filter).Run();
                                      });
        return ui::RequestCompleted;
    }

private:
    QString CurrentTabCaption()
    {
        static const QString captions[] = {
            QStringLiteral("Zobrazit vše"), QStringLiteral("Pouze dodavatelé"),
            QStringLiteral("Pouze odběratelé"), QStringLiteral("Pouze O/D")};
        const int n = Browse.CurrentOrderNumber();
        // Order number n gives the caption of the n-th tab as declared, so 3 gives "Pouze
        // odběratelé"; any number outside 1 to 4 falls back to the first caption.
        return n >= 1 && n <= 4 ? captions[n - 1] : captions[0];
    }
};

} // namespace

int ADRESY()
{
    static win::SingleCopy running;
    // The static SingleCopy allows only one address list to run at a time.
    return ui::runList<AdresyList>(running, ui::Right::Always);
}

} // namespace tvx::master
