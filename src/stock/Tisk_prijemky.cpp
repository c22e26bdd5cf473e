// The printed receipt: the firm and the supplier, one line per item by category with its
// purchase and average price and its value, the totals and the two signatures. Values are
// exact to the hundredth: a line is price times quantity rounded to 2 places, the totals are
// sums of those.
#include "app/Company.h"
#include "data/FileRegistry.h"
#include "runtime/settings/Globals.h"
#include "runtime/values/Picture.h"
#include "stock/Receipts.h"
#include "stock/StockCard.h"

namespace tvx::stock {

using dict::FileId;
using namespace tvx::print;

namespace {

// These pictures format the line value and the money totals, the purchase and average prices, and
// the quantity text shown with its unit.
const QString Money = QStringLiteral("@N-14_`2");
const QString Price = QStringLiteral("@N-11_`2");
const QString Quantity = QStringLiteral("@N9_`2");

// The result is trimmed so that no padding from the picture separates the quantity from the unit
// it is joined with.
QString formatted(const QString& picture, const Decimal& value)
{
    return Picture::cached(picture)->format(value).trimmed();
}

// Reads the one record of `file` whose key `key` equals `code` in field KOD into its buffer;
// false when there is none.
bool readCoded(FileId file, long long code)
{
    // Opens the file only for this read and closes it again; OpenReport then takes the fields from
    // the buffer after this returns.
    FileManager& fm = fileManager(file);
    if (fm.Open() != LevelOk)
        return false;
    bool found = false;
    if (fm.EnsureUsable(2) == LevelOk) {
        fm.File().clearRecord();
        (void)ViewReport::field(file, "KOD").setInt(code);
        // Code 0 is taken as no record and is not looked up, so a receipt without a supplier
        // prints an empty supplier box.
        found = code != 0 && fm.FetchByKeyQuiet(fm.Decl().keyIndex("KeyKod")) == LevelOk;
    }
    fm.Close();
    return found;
}

// The company record (the file has one record and no keys).
bool readCompany()
{
    FileManager& fm = fileManager(FileId::TARVENIX);
    if (fm.Open() != LevelOk)
        return false;
    // The first record in record order is the company; an empty file leaves Firm_ empty.
    const bool found =
        fm.EnsureUsable(2) == LevelOk && fm.File().setRecordOrder() == 0 && fm.File().next() == 0;
    fm.Close();
    return found;
}

QString trimmed(FileId file, const char* name)
{
    return ViewReport::field(file, name).toText().trimmed();
}

QString joined(const QString& a, const QString& b)
{
    // Example: "12345" and "Town" give "12345 Town"; when either is empty the other stands alone,
    // with no stray space.
    return a.isEmpty() ? b : (b.isEmpty() ? a : a + u' ' + b);
}

} // namespace

Tisk_prijemky::Tisk_prijemky() : ViewReport(QStringLiteral("Tisk_prijemky"), FileId::POL_IN)
{
    // Each item line is linked to its card by SOUCASTKA, and the card to its category and to
    // POU_DAT, so the line band can read fields of all four files. Lines print grouped by
    // category.
    join(FileId::SOU2_DAT, "KeyKod", FileId::POL_IN, {"SOUCASTKA"});
    join(FileId::KAT_DAT, "KeyKod", FileId::SOU2_DAT, {"KATEGORIE"});
    join(FileId::POU_DAT, "KeyKod", FileId::SOU2_DAT, {"POUZDRO"});
    order(QStringLiteral("+DAT:Kategorie"));

    // The bands are built once here. Their fields are lambdas evaluated as each band prints, so
    // they show the values that OpenReport and BeforeDetail store later.
    ReportLayout& l = layout();
    l.houseStyle().font(QStringLiteral("firm"), QStringLiteral("Arial CE"), 13, Bold);
    pageHeader();
    lines();
    totals();
    l.pageFooter(8)
        .line(0, 1, 183, 1)
        .text(0, 2, 90, 5, QStringLiteral("Vytištěno programem TARVENIX"), QStringLiteral("small"))
        .text(90, 2, 40, 5, QStringLiteral("verze ") + QString::fromUtf16(app::ProgramVersion),
              QStringLiteral("small"))
        .pageNumber(130, 2, 53, 5, QStringLiteral("Strana: %1"), QStringLiteral("text"),
                    Align::Right);
}

void Tisk_prijemky::pageHeader()
{
    const QString bold = QStringLiteral("bold");
    const QString small = QStringLiteral("small");
    // The page header holds the firm at left, the receipt number and issuer at right, the supplier
    // box below them and the column heads at the bottom.
    Band& h = layout().pageHeader(86);
    // The firm.
    h.field(
         0, 0, 110, 6, [this] { return Firm_.Name; }, QStringLiteral("firm"))
        .field(
            0, 6, 110, 4, [this] { return Firm_.Line; }, small)
        .field(0, 10, 110, 4, [this] { return Firm_.Street; })
        .field(0, 14, 110, 4, [this] { return Firm_.Town; })
        .field(0, 18, 110, 4,
               [this]() -> QString {
                   return QStringLiteral("IČO: ") + Firm_.Ico + QStringLiteral("   DIČ: ") +
                          Firm_.Dic;
               })
        .field(
            0, 22, 110, 4,
            [this]() -> QString { return QStringLiteral("Bankovní spojení: ") + Firm_.Bank; },
            small)
        .field(
            0, 25.5, 110, 4,
            [this]() -> QString { return QStringLiteral("Č. účtu: ") + Firm_.Account; }, small)
        .field(
            0, 29, 110, 4,
            [this]() -> QString {
                return QStringLiteral("Internet: E-mail: ") + Firm_.Mail +
                       QStringLiteral("   WWW: ") + Firm_.Web;
            },
            small)
        .field(
            0, 32.5, 110, 4,
            [this]() -> QString {
                return QStringLiteral("Tel: ") + Firm_.Phone + QStringLiteral("   FAX: ") +
                       Firm_.Fax;
            },
            small);
    // The document.
    h.text(112, 0, 71, 8, QStringLiteral("PŘÍJMOVÝ LIST"), QStringLiteral("title"), Align::Right)
        .field(
            112, 9, 71, 5,
            [this]() -> QString { return QStringLiteral("Příjmový list číslo: ") + Number_; }, bold,
            Align::Right)
        .field(
            112, 15, 71, 4,
            [this]() -> QString { return QStringLiteral("Příjmový list vystaven: ") + Received_; },
            {}, Align::Right)
        .field(
            112, 19, 71, 4,
            [this]() -> QString { return QStringLiteral("Doklad vystavil: ") + IssuedBy_; }, {},
            Align::Right);
    // The supplier.
    h.box(100, 38, 83, 34, 0.3)
        .text(102, 39, 60, 4, QStringLiteral("Dodavatel"), small)
        .field(
            102, 43, 79, 5, [this] { return Supplier_.Name; }, bold)
        .field(102, 48, 79, 4, [this] { return Supplier_.Street; })
        .field(102, 52, 79, 4, [this] { return Supplier_.Town; })
        .field(102, 56, 79, 4, [this] { return Supplier_.Country; })
        .field(102, 60, 79, 4,
               [this]() -> QString {
                   return QStringLiteral("IČO: ") + Supplier_.Ico + QStringLiteral("   DIČ: ") +
                          Supplier_.Dic;
               })
        .field(102, 64, 79, 4, [this]() -> QString {
            return QStringLiteral("Tel.: ") + Supplier_.Phone + QStringLiteral("   FAX: ") +
                   Supplier_.Fax;
        });
    // The column heads.
    h.box(0, 76, 183, 10, 0.2, true)
        .text(1, 76, 12, 5, QStringLiteral("Pozice"), bold)
        .text(14, 76, 62, 5, QStringLiteral("Kategorie / Název zboží"), bold)
        .text(77, 76, 26, 5, QStringLiteral("Druh"), bold)
        .text(103, 76, 22, 5, QStringLiteral("Množství / MJ"), bold, Align::Right)
        .text(126, 76, 8, 5, QStringLiteral("DPH"), bold, Align::Right)
        .text(134, 76, 15, 5, QStringLiteral("Cena"), bold, Align::Right)
        .text(134, 81, 15, 5, QStringLiteral("pořizovací"), small, Align::Right)
        .text(150, 76, 14, 5, QStringLiteral("Cena"), bold, Align::Right)
        .text(150, 81, 14, 5, QStringLiteral("průměrná"), small, Align::Right)
        .text(165, 76, 17, 5, QStringLiteral("Cena Kč"), bold, Align::Right);
}

void Tisk_prijemky::lines()
{
    // Line_, Average_ and Value_ are the values BeforeDetail sets for the current item; the other
    // columns read the joined records directly.
    layout()
        .detail(9)
        .field(1, 0, 12, 4.5, [this]() -> QString { return QString::number(Line_) + u'.'; })
        .field(14, 0, 62, 4.5, text(FileId::KAT_DAT, "KATEGORIE"), QStringLiteral("small"))
        .field(14, 4.2, 62, 4.5, text(FileId::SOU2_DAT, "NAZEV"))
        .field(77, 0, 26, 4.5, text(FileId::POU_DAT, "POUZDRA"))
        .field(
            103, 0, 22, 4.5,
            []() -> QString {
                // Quantity and unit share one right-aligned column: the quantity formatted by
                // Quantity, then a space, then the card's unit.
                return formatted(Quantity,
                                 ViewReport::field(FileId::POL_IN, "MNOZSTVI").toDecimal()) +
                       u' ' + trimmed(FileId::SOU2_DAT, "MJ");
            },
            {}, Align::Right)
        .field(
            126, 0, 8, 4.5,
            []() -> QString {
                return ViewReport::field(FileId::SOU2_DAT, "DPH").toText() + QStringLiteral(" %");
            },
            {}, Align::Right)
        .number(134, 0, 15, 4.5, number(FileId::POL_IN, "CENA"), Price)
        .number(
            150, 0, 14, 4.5, [this] { return Average_; }, Price)
        .number(
            165, 0, 17, 4.5, [this] { return Value_; }, Money);
}

void Tisk_prijemky::totals()
{
    const QString bold = QStringLiteral("bold");
    // The value total sums the rounded line values, so it equals the sum of the printed lines to
    // the hundredth.
    Sum& value = layout().sum([this] { return Value_; });
    // The quantity total adds every item's MNOZSTVI regardless of its unit, and it prints with the
    // Money picture.
    Sum& quantity = layout().sum(number(FileId::POL_IN, "MNOZSTVI"));
    // The total fields capture the Sum objects returned by layout() by reference, so those objects
    // must live as long as the layout that prints them.
    layout()
        .totals(40)
        .line(0, 1, 183, 1, 0.4)
        .text(60, 3, 100, 5, QStringLiteral("Pořizovací cena celkem bez DPH :"), bold, Align::Right)
        .number(
            160, 3, 23, 5, [&value] { return value.value(); }, Money, bold)
        .text(60, 8, 100, 5, QStringLiteral("Celkové množství:"), {}, Align::Right)
        .number(
            160, 8, 23, 5, [&quantity] { return quantity.value(); }, Money)
        .field(0, 14, 183, 8, [this] { return Note_; })
        .line(10, 34, 70, 34)
        .text(10, 35, 60, 4, QStringLiteral("Převzal"), {}, Align::Center)
        .line(113, 34, 173, 34)
        .text(113, 35, 60, 4, QStringLiteral("Předal"), {}, Align::Center);
}

int Tisk_prijemky::OpenReport()
{
    // The receipt printed is the one in the SKL_IN record buffer, so the caller must have read it
    // there before printing.
    const dict::Record receipt(fileManager(FileId::SKL_IN).Decl(),
                               fileManager(FileId::SKL_IN).Buffer());
    const long long number = receipt["KOD"].toInt();
    // The printed number is the accounting year followed by the receipt's KOD, each formatted by
    // its own picture.
    Number_ = formatted(QStringLiteral("@P##P"), Decimal(glo().Ucetni_rok.get())) +
              formatted(QStringLiteral("@P#####P"), Decimal(number));
    Received_ = Picture::cached(QStringLiteral("@d17"))->format(receipt["PRIJATO"].toDecimal());
    IssuedBy_ = receipt["VYSTAVIL"].toText().trimmed();
    Note_ = receipt["POZNÁMKA"].toText();
    const long long supplier = receipt["DODAVATEL"].toInt();
    // Line numbering restarts at 1 for every print, because BeforeDetail increments Line_ before
    // each line.
    Line_ = 0;

    // Reset first, so a missing company record prints empty fields rather than those of an earlier
    // print.
    Firm_ = {};
    if (readCompany()) {
        const FileId c = FileId::TARVENIX;
        // The company's two phone numbers are joined into one, as are its postcode and town.
        Firm_ = {trimmed(c, "JMENO"),      trimmed(c, "VETA"),
                 trimmed(c, "ULICE"),      joined(trimmed(c, "PSC"), trimmed(c, "MESTO")),
                 trimmed(c, "STAT"),       trimmed(c, "ICO"),
                 trimmed(c, "DIC"),        joined(trimmed(c, "TELEFON1"), trimmed(c, "TELEFON2")),
                 trimmed(c, "FAX"),        trimmed(c, "BANKA"),
                 trimmed(c, "CISLO_UCTU"), QString(),
                 trimmed(c, "E_MAIL"),     trimmed(c, "WWW")};
    }
    // Reset likewise; a receipt whose supplier code is 0 or not found leaves the supplier box
    // empty.
    Supplier_ = {};
    if (readCoded(FileId::ADR_DAT, supplier)) {
        const FileId a = FileId::ADR_DAT;
        Supplier_ = {trimmed(a, "NAZEV"), QString(),
                     trimmed(a, "ULICE"), joined(trimmed(a, "PSC"), trimmed(a, "MESTO")),
                     trimmed(a, "STAT"),  trimmed(a, "ICO"),
                     trimmed(a, "DIC"),   trimmed(a, "TELEFON1"),
                     trimmed(a, "FAX")};
    }
    // Only the items of this receipt, those whose PIN:Kod equals its KOD, are printed once the
    // base report opens with this filter.
    filter(QStringLiteral("PIN:Kod = ") + QString::number(number));
    return ViewReport::OpenReport();
}

void Tisk_prijemky::BeforeDetail()
{
    // Line_ counts lines in print order, so positions follow the category ordering, not the order
    // the items were entered.
    ++Line_;
    // Example: CENA_MIN 10 and CENA_MAX 13 give an average of 11.50, and a CENA of 0.10 with
    // MNOZSTVI 3 gives a Value_ of 0.30. Each line is rounded to 2 places before it is summed.
    Average_ = averagePrice(field(FileId::SOU2_DAT, "CENA_MIN").toDecimal(),
                            field(FileId::SOU2_DAT, "CENA_MAX").toDecimal());
    Value_ = valueOf(field(FileId::POL_IN, "CENA").toDecimal(),
                     field(FileId::POL_IN, "MNOZSTVI").toDecimal());
}

} // namespace tvx::stock
