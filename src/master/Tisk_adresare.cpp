/*
 * Prints the address book on landscape A4 from ADR_DAT, in the view's order and filter. Each page
 * carries a title with the tab's name and the column heads. Each card prints as one detail line
 * with code, name, address, phone, e-mail, IČO and relation, and the end prints the count of
 * cards. The detail and page-header fields are lambdas read at print time.
 */
#include "master/Tisk_adresare.h"

namespace tvx::master {

using dict::FileId;
using namespace tvx::print;

namespace {

QString address()
{
    // Example: ULICE "Hlavní 5", PSC "602 00", MESTO "Brno" gives "Hlavní 5, 602 00 Brno". With no
    // street the result is "602 00 Brno". With no PSČ the outer trim drops the leading blank,
    // giving "Brno".
    const QString street = ViewReport::field(FileId::ADR_DAT, "ULICE").toText().trimmed();
    const QString town =
        QString(ViewReport::field(FileId::ADR_DAT, "PSC").toText().trimmed() + u' ' +
                ViewReport::field(FileId::ADR_DAT, "MESTO").toText().trimmed())
            .trimmed();
    if (street.isEmpty() || town.isEmpty())
        return street + town;
    return street + QStringLiteral(", ") + town;
}

} // namespace

Tisk_adresare::Tisk_adresare(const QString& tab, const QString& viewOrder,
                             const QString& viewFilter)
    : ViewReport(QStringLiteral("Tisk_adresare"), FileId::ADR_DAT), Tab_(tab)
{
    // Without an order from the view, cards are sorted by name regardless of case.
    order(viewOrder.isEmpty() ? QStringLiteral("UPPER(ADR:NAZEV)") : viewOrder);
    filter(viewFilter);

    ReportLayout& l = layout();
    l.paper(297, 210).margins(12, 10, 12, 10);
    l.font(QStringLiteral("text"), QStringLiteral("Arial CE"), 8)
        .font(QStringLiteral("bold"), QStringLiteral("Arial CE"), 8, Bold)
        .font(QStringLiteral("title"), QStringLiteral("Arial CE"), 14, Bold);

    // 297 mm of paper less 12 mm margins on each side leaves 273 mm; the header box, the totals
    // line and the footer line span this width.
    const double width = 273;
    // The tab's name is read when each page header prints and is right-aligned beside the title.
    // The column heads share their x positions and widths with the detail fields.
    l.pageHeader(22)
        .text(0, 0, 100, 8, QStringLiteral("Adresář"), QStringLiteral("title"))
        .field(
            100, 0, width - 100, 8, [this] { return Tab_; }, QStringLiteral("bold"), Align::Right)
        .box(0, 13, width, 6, 0.2, true)
        .text(1, 13, 11, 6, QStringLiteral("Kód"), QStringLiteral("bold"))
        .text(13, 13, 70, 6, QStringLiteral("Název"), QStringLiteral("bold"))
        .text(84, 13, 78, 6, QStringLiteral("Adresa"), QStringLiteral("bold"))
        .text(163, 13, 32, 6, QStringLiteral("Telefon"), QStringLiteral("bold"))
        .text(196, 13, 44, 6, QStringLiteral("E-mail"), QStringLiteral("bold"))
        .text(241, 13, 17, 6, QStringLiteral("IČO"), QStringLiteral("bold"))
        .text(258, 13, 15, 6, QStringLiteral("Vztah"), QStringLiteral("bold"));

    l.detail(4.5)
        .field(1, 0, 11, 4.5, [] { return field(FileId::ADR_DAT, "KOD").toText(); })
        .field(13, 0, 70, 4.5, text(FileId::ADR_DAT, "NAZEV"))
        .field(84, 0, 78, 4.5, address)
        .field(163, 0, 32, 4.5, text(FileId::ADR_DAT, "TELEFON1"))
        .field(196, 0, 44, 4.5, text(FileId::ADR_DAT, "E_MAIL"))
        .field(241, 0, 17, 4.5, text(FileId::ADR_DAT, "ICO"))
        .field(258, 0, 15, 4.5, text(FileId::ADR_DAT, "VZTAH"));

    l.totals(10)
        .line(0, 2, width, 2, 0.3)
        .field(
            0, 3.5, 100, 5,
            [this]() -> QString {
                // Cards_ is read when the totals band prints; the lambda captures this so the
                // value is taken at that moment.
                return QStringLiteral("Počet karet: ") + QString::number(Cards_);
            },
            QStringLiteral("bold"));

    l.pageFooter(7)
        .line(0, 1, width, 1)
        .text(0, 2, 120, 5, QStringLiteral("Vytištěno programem TARVENIX"), QStringLiteral("text"))
        .pageNumber(width - 80, 2, 80, 5, QStringLiteral("Strana %1 z %2"), QStringLiteral("text"),
                    Align::Right);
}

} // namespace tvx::master
