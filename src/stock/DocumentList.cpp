// The list of a stock document file, declared from what differs between receipts and issues.
#include "stock/DocumentList.h"

#include "data/FileRegistry.h"
#include "data/definitions/Relations.h"

namespace tvx::stock {

namespace {

// The procedure number the print button is declared with. RunProcedure sends only this number to
// the declared print.
constexpr int PrintProcedure = 2;

} // namespace

DocumentList::DocumentList(DocumentListDesc d)
    : BrowseList(relationManager(d.File), d.Procedure), Print_(std::move(d.Print))
{
    // Field names are built from the prefix and a colon: "SIN" and "KOD" give "SIN:KOD".
    const std::string prefix = std::string(d.Prefix) + ':';
    window(d.Caption).icon(d.Icon).help(d.Help);
    remember(d.Section, QStringLiteral("Tab"));
    // The partner is joined from the address book by its code field in the document, and the join
    // feeds the ADR:NAZEV column.
    join(fileManager(dict::FileId::ADR_DAT), "ADR:KeyKod", prefix + d.PartnerField);

    const QString number = QStringLiteral("@P#####P");
    const QString date = QStringLiteral("@d17");
    const QString issuer = QStringLiteral("@s20");
    column(QStringLiteral("Číslo"), prefix + "KOD", number);
    column(d.Partner.Title, "ADR:NAZEV", d.Partner.Picture, d.Partner.Width);
    column(d.DateTitle, prefix + "PRIJATO", date);
    column(QStringLiteral("Vystavil"), prefix + "VYSTAVIL", issuer);
    // With LocatorOnNumber the locator is tied to the KOD field; otherwise an empty field name is
    // passed.
    tab(QStringLiteral("Zobrazit vše"), prefix + "KeyKod")
        .locator(ui::LocatorKind::Entry, d.LocatorPrompt, d.LocatorPicture,
                 d.LocatorOnNumber ? prefix + "KOD" : std::string());

    Browse.Buttons.Insert = button(QStringLiteral("&Nová"), QStringLiteral("Nová ") + d.Nominative);
    Browse.Buttons.Change =
        button(QStringLiteral("&Edituj"), QStringLiteral("Úprava / Otevření ") + d.Genitive);
    Browse.Buttons.Delete =
        button(QStringLiteral("&Smaž"), QStringLiteral("Smazání ") + d.Genitive);
    printButton(QStringLiteral("&Tisk"), PrintProcedure, d.PrintTip);
    // HelpBeforeClose only decides whether the help button stands before or after "Konec". Exactly
    // one help button is added either way.
    if (d.HelpBeforeClose)
        helpButton();
    AddButton(button(QStringLiteral("Konec"), QStringLiteral("Zavře okno")), ui::RequestCancelled);
    if (!d.HelpBeforeClose)
        helpButton();
    updateWith(std::move(d.Update));

    // Ctrl+F searches the four columns.
    const QString p = QString::fromLatin1(d.Prefix) + u':';
    // The search text holds pipe-separated triples of title, picture and field name, one triple
    // for each of the four columns. For example: "Číslo", "@P#####P", "SIN:Kod".
    searchable(QStringLiteral("Číslo|") + number + u'|' + p + QStringLiteral("Kod|") +
               d.Partner.Title + u'|' + d.Partner.Picture + QStringLiteral("|ADR:Nazev|") +
               d.DateTitle + u'|' + date + u'|' + p + QStringLiteral("Prijato|Vystavil|") + issuer +
               u'|' + p + QStringLiteral("Vystavil|"));
}

int DocumentList::RunProcedure(int number, int request)
{
    // Any other procedure number goes to the base list unchanged.
    if (number != PrintProcedure)
        return BrowseList::RunProcedure(number, request);
    return Print_();
}

} // namespace tvx::stock
