/*
 * Prints the stock of one warehouse. The constructor lays out a page header, a category group with
 * its own sum, one detail row per card, a warehouse total and a page footer. OpenReport picks the
 * warehouse code from the global choice, or from the first warehouse record when none is chosen,
 * builds the heading text, and filters the cards to that code before opening the base report.
 * BeforeDetail works out the average price and value of each card; the detail row and both sums
 * read those from members.
 */
#include "stock/Stav_skladu.h"

#include "data/FileRegistry.h"
#include "runtime/settings/Globals.h"
#include "runtime/values/Date.h"
#include "runtime/values/Picture.h"
#include "stock/StockCard.h"
#include "ui/Access.h"

#include <QDate>

namespace tvx::stock {

using dict::FileId;
using namespace tvx::print;

namespace {

const QString Amount = QStringLiteral("@N-14_`2");
const QString Quantity = QStringLiteral("@N-12_`2");

// Quotes each warehouse code for the card filter. Example: A'1 becomes 'A''1'.
QString quoted(const QString& text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Today's date, taken from the system clock and formatted with @D17 for the header's print stamp.
QString today()
{
    const QDate d = QDate::currentDate();
    return Picture::cached(QStringLiteral("@D17"))
        ->format(Decimal(date::fromYmd(d.year(), d.month(), d.day())));
}

} // namespace

Stav_skladu::Stav_skladu() : ViewReport(QStringLiteral("Stav_skladu"), FileId::SOU2_DAT)
{
    // Card rows are joined to their category through KATEGORIE, so the group, its header and the
    // ordering can read the category name.
    join(FileId::KAT_DAT, "KeyKod", FileId::SOU2_DAT, {"KATEGORIE"});
    order(QStringLiteral("+DAT:Kategorie,+SOUC:Nazev"));

    ReportLayout& l = layout();
    l.houseStyle();

    l.pageHeader(27)
        .text(0, 0, 120, 9, QStringLiteral("Stav skladu"), QStringLiteral("title"))
        .field(
            120, 0, 63, 5, []() -> QString { return QStringLiteral("Vytištěno: ") + today(); },
            QStringLiteral("small"), Align::Right)
        .field(
            0, 10, 183, 6, [this]() -> QString { return QStringLiteral("Sklad: ") + Description_; },
            QStringLiteral("bold"))
        .box(0, 19, 183, 6, 0.2, true)
        .text(1, 19, 14, 6, QStringLiteral("Kód"), QStringLiteral("bold"))
        .text(16, 19, 82, 6, QStringLiteral("Název"), QStringLiteral("bold"))
        .text(98, 19, 24, 6, QStringLiteral("Množství"), QStringLiteral("bold"), Align::Right)
        .text(124, 19, 9, 6, QStringLiteral("MJ"), QStringLiteral("bold"))
        .text(133, 19, 22, 6, QStringLiteral("Prům. cena"), QStringLiteral("bold"), Align::Right)
        .text(155, 19, 27, 6, QStringLiteral("Hodnota"), QStringLiteral("bold"), Align::Right);

    // Rows are grouped by category name, which the shared order +DAT:Kategorie keeps together.
    Group& category = l.group(text(FileId::KAT_DAT, "KATEGORIE"));
    // The first sum starts again at each category; the second runs over the whole report. Both
    // read Value_, which BeforeDetail sets for each card.
    Sum& ofCategory = l.sum([this] { return Value_; }, &category);
    Sum& ofWarehouse = l.sum([this] { return Value_; });
    category.header(7).field(
        0, 1.5, 183, 5.5,
        [&category] {
            // A card with no matching category yields empty text and is grouped under "Bez
            // kategorie".
            return category.current().isEmpty() ? QStringLiteral("Bez kategorie")
                                                : category.current();
        },
        QStringLiteral("bold"));
    category.footer(8)
        .line(133, 0.5, 183, 0.5)
        .text(60, 1, 95, 5, QStringLiteral("Celkem za kategorii:"), QStringLiteral("bold"),
              Align::Right)
        .number(
            155, 1, 27, 5, [&ofCategory] { return ofCategory.value(); }, Amount,
            QStringLiteral("bold"));

    l.detail(4.6)
        .field(1, 0, 14, 4.6, [] { return field(FileId::SOU2_DAT, "KOD").toText(); })
        .field(16, 0, 82, 4.6, text(FileId::SOU2_DAT, "NAZEV"))
        .number(98, 0, 24, 4.6, number(FileId::SOU2_DAT, "MNOZSTVI"), Quantity)
        .field(124, 0, 9, 4.6, text(FileId::SOU2_DAT, "MJ"))
        .number(
            133, 0, 22, 4.6, [this] { return Prumer_; }, Amount)
        .number(
            155, 0, 27, 4.6, [this] { return Value_; }, Amount);

    l.totals(12)
        .line(0, 2, 183, 2, 0.4)
        .text(60, 4, 95, 6, QStringLiteral("Celkem za sklad:"), QStringLiteral("bold"),
              Align::Right)
        .number(
            155, 4, 27, 6, [&ofWarehouse] { return ofWarehouse.value(); }, Amount,
            QStringLiteral("bold"));

    l.pageFooter(8)
        .line(0, 1, 183, 1)
        .text(0, 2, 90, 5, QStringLiteral("Vytištěno programem TARVENIX"), QStringLiteral("small"))
        .pageNumber(93, 2, 90, 5, QStringLiteral("Strana %1 z %2"), QStringLiteral("text"),
                    Align::Right);
}

// The warehouse: the chosen one, else the first of the warehouse file.
int Stav_skladu::OpenReport()
{
    // Without the Stock right it returns 1 before any file is opened.
    if (!ui::mayStart(ui::Right::Stock))
        return 1;
    FileManager& sklady = fileManager(FileId::SKLADY_DAT);
    if (const int level = sklady.Open(); level != LevelOk)
        return level;
    // A failed check closes the warehouse file before the level is returned, so it is not left
    // open.
    if (const int level = sklady.EnsureUsable(2); level != LevelOk) {
        sklady.Close();
        return level;
    }
    Warehouse_ = glo().Zvoleny_sklad.clipped().trimmed();
    RecordFile& file = sklady.File();
    auto kod = [] { return field(FileId::SKLADY_DAT, "KOD"); };
    bool found = false;
    // A chosen code is looked up by key 0 without messages. When the code is missing, found stays
    // false, the cards are still filtered by that code, and the heading shows only the code.
    if (!Warehouse_.isEmpty()) {
        file.clearRecord();
        (void)kod().setText(Warehouse_);
        found = sklady.FetchByKeyQuiet(0) == LevelOk;
    } else if (file.set(0) == 0 && file.next() == 0) {
        found = true;
        Warehouse_ = kod().toText().trimmed();
    }
    Description_ = Warehouse_;
    if (found) {
        const QString name = field(FileId::SKLADY_DAT, "NAZEV").toText().trimmed();
        const QString about = field(FileId::SKLADY_DAT, "POPIS").toText().trimmed();
        // Example: code 1, name Hlavní and no description give "1 Hlavní". With the description
        // přízemí, the heading reads "1 Hlavní, přízemí".
        Description_ += u' ' + name + (about.isEmpty() ? QString() : QStringLiteral(", ") + about);
    }
    // The warehouse file is closed before the base report opens. Its code and text live on in the
    // members.
    sklady.Close();
    filter(QStringLiteral("SOUC:Cislo_skladu = ") + quoted(Warehouse_));
    return ViewReport::OpenReport();
}

void Stav_skladu::BeforeDetail()
{
    // The card's own arithmetic, as the stock list and the card form show it.
    Prumer_ = averagePrice(field(FileId::SOU2_DAT, "CENA_MIN").toDecimal(),
                           field(FileId::SOU2_DAT, "CENA_MAX").toDecimal());
    // Example: CENA_MIN 10 and CENA_MAX 15 give an average of 12.50. With MNOZSTVI 3, the value is
    // 37.50.
    Value_ = valueOf(Prumer_, field(FileId::SOU2_DAT, "MNOZSTVI").toDecimal());
}

} // namespace tvx::stock
