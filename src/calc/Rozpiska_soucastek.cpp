/*
 * Lists the stock items of one calculation part as a view report over the part-item file. Each
 * item row is joined to its stock card, and the card to its category and kind rows. The rows are
 * filtered to the given part and sorted by category and name. BeforeDetail computes LineTotal_ for
 * each row, and both the line-total column and the running Sum read that field, so the sum printed
 * at the end adds up exactly the printed line totals.
 */
#include "calc/Rozpiska_soucastek.h"

#include "calc/Costing.h"

namespace tvx::calc {

using dict::FileId;
using namespace tvx::print;

namespace {

const QString Quantity = QStringLiteral("@N10_`2");
const QString Amount = QStringLiteral("@N14_`2");

} // namespace

Rozpiska_soucastek::Rozpiska_soucastek(long long part, const QString& product, const QString& name)
    : ViewReport(QStringLiteral("PrintKALKUL"), FileId::KAL_SOUL), Product_(product), Part_(name)
{
    // The joins chain: the item's NAZEV finds its card, and the card's KATEGORIE and POUZDRO find
    // the category and kind rows printed in the detail.
    join(FileId::SOU2_DAT, "KeyKod", FileId::KAL_SOUL, {"NAZEV"});
    join(FileId::KAT_DAT, "KeyKod", FileId::SOU2_DAT, {"KATEGORIE"});
    join(FileId::POU_DAT, "KeyKod", FileId::SOU2_DAT, {"POUZDRO"});
    // The filter text is built from the part number, so only that part's items are listed.
    filter(QStringLiteral("KAS:KOD = ") + QString::number(part));
    order(QStringLiteral("+DAT:Kategorie,+SOUC:Nazev"));

    ReportLayout& l = layout();
    l.houseStyle();

    l.pageHeader(33)
        .text(0, 0, 140, 9, QStringLiteral("Rozpiska součástek"), QStringLiteral("title"))
        .pageNumber(140, 0, 43, 5, QStringLiteral("Strana: %1"), QStringLiteral("text"),
                    Align::Right)
        .field(
            0, 11, 183, 6, [this]() -> QString { return QStringLiteral("Výrobek: ") + Product_; },
            QStringLiteral("bold"))
        .field(
            0, 17, 183, 6, [this]() -> QString { return QStringLiteral("Součást: ") + Part_; },
            QStringLiteral("bold"))
        .box(0, 25, 183, 7, 0.2, true)
        .text(1, 25, 66, 7, QStringLiteral("Kategorie / Název"), QStringLiteral("bold"))
        .text(67, 25, 24, 7, QStringLiteral("Druh"), QStringLiteral("bold"))
        .text(91, 25, 30, 7, QStringLiteral("Množství / MJ"), QStringLiteral("bold"))
        .text(121, 25, 20, 7, QStringLiteral("Cena"), QStringLiteral("bold"), Align::Right)
        .text(141, 25, 23, 7, QStringLiteral("Cena celkem"), QStringLiteral("bold"), Align::Right)
        .text(162, 25, 20, 7, QStringLiteral("Na skladě"), QStringLiteral("bold"), Align::Right);

    // The sum reads LineTotal_, so it adds the value BeforeDetail set for the row just printed.
    Sum& total = l.sum([this]() -> Decimal { return LineTotal_; });
    l.detail(9)
        .field(1, 0, 66, 4, text(FileId::KAT_DAT, "KATEGORIE"), QStringLiteral("small"))
        .field(1, 4, 66, 5, text(FileId::SOU2_DAT, "NAZEV"))
        .field(67, 4, 24, 5, text(FileId::POU_DAT, "POUZDRA"))
        .number(91, 4, 20, 5, number(FileId::KAL_SOUL, "MNOZSTVI"), Quantity)
        .field(112, 4, 9, 5, text(FileId::SOU2_DAT, "MJ"))
        .number(121, 4, 20, 5, number(FileId::SOU2_DAT, "CENA"), Amount)
        .number(
            141, 4, 23, 5, [this]() -> Decimal { return LineTotal_; }, Amount)
        .number(164, 4, 19, 5, number(FileId::SOU2_DAT, "MNOZSTVI"), Quantity)
        .line(0, 9, 183, 9, 0.1);

    // total is a reference to the Sum kept by the layout, so the lambda reads its final value when
    // the totals band prints.
    l.totals(12)
        .line(0, 2, 183, 2, 0.4)
        .text(80, 4, 61, 6, QStringLiteral("Cena celkem:"), QStringLiteral("bold"), Align::Right)
        .number(
            141, 4, 23, 6, [&total] { return total.value(); }, Amount, QStringLiteral("bold"));

    l.pageFooter(8)
        .line(0, 1, 183, 1)
        .text(0, 2, 90, 5, QStringLiteral("Vytištěno programem TARVENIX"), QStringLiteral("small"));
}

void Rozpiska_soucastek::BeforeDetail()
{
    // Price times quantity per product, using the card's price only, e.g. 2.50 × 4 = 10.00.
    LineTotal_ = lineTotal(field(FileId::SOU2_DAT, "CENA").toDecimal(),
                           field(FileId::KAL_SOUL, "MNOZSTVI").toDecimal());
}

} // namespace tvx::calc
