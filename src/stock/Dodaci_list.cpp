/*
 * Prints the delivery note of one stock issue as a banded report over the issue's items (POL_OUT).
 * Each item is joined to its card (SOU2_DAT) and that card's category (KAT_DAT), filtered to the
 * issue's number and ordered by category, then name. The constructor declares the page header,
 * detail, totals and footer bands, whose fields are lambdas read when each band prints. OpenReport
 * fills the firm, customer and closing blocks and zeroes the running sums. BeforeDetail then
 * numbers each item and adds its line total to Net_ and to its rate's base in Bases_, which the
 * totals band reads through vatLine and total.
 */
#include "stock/Dodaci_list.h"

#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "runtime/values/Picture.h"
#include "stock/CodeRows.h"

namespace tvx::stock {

using dict::FileId;
using namespace tvx::print;

namespace {

// Characters of a printed line of the closing text and the note (9 points over the page).
constexpr int LineChars = 105;
// At most three lines of the issue's note are printed; any more are dropped.
constexpr int NoteLines = 3;
// At most six lines of the firm's closing text are kept (readFirm cuts it to this).
constexpr int ClosingLines = 6;
// Rows of VAT lines in the totals. vatLine fills them from the highest rate down, so only the
// three highest rates get a row.
constexpr int VatRows = 3;

// Pictures pad to a fixed width, so the result is trimmed before a label or currency is joined to
// it.
QString formatted(const QString& picture, const Decimal& value)
{
    return Picture::cached(picture)->format(value).trimmed();
}

// `text` as printed lines of at most `width` characters: its own line breaks kept, long
// lines broken between words.
QStringList printedLines(const QString& text, int width)
{
    QStringList out;
    for (QString line : text.split(u'\n')) {
        line = line.trimmed();
        while (line.size() > width) {
            // lastIndexOf searches back from index `width`, so a space just past the limit still
            // counts. If there is no usable space (none, or only at index 0), the line is cut hard
            // at `width`. Example: width 10, "aaaa bbbbbbbb" gives "aaaa" then "bbbbbbbb".
            qsizetype cut = line.lastIndexOf(u' ', width);
            if (cut <= 0)
                cut = width;
            out.append(line.left(cut).trimmed());
            line = line.mid(cut).trimmed();
        }
        out.append(line);
    }
    // Trailing empty lines are dropped so a text ending in a line break takes no printed row;
    // blank lines inside are kept.
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

QString joined(const QString& a, const QString& b)
{
    // The outer trim covers an empty part: "" and "Brno" give "Brno", and two empty parts give "",
    // which the blocks' removeAll then drops.
    return QString(a.trimmed() + u' ' + b.trimmed()).trimmed();
}

} // namespace

// The joins chain POL_OUT's SOUCASTKA to the card, then the card's KATEGORIE to the category. The
// detail's line numbers follow the category-then-name order set here.
Dodaci_list::Dodaci_list(Kind kind, IssueHeader issue)
    : ViewReport(QStringLiteral("PrintSklad_out"), FileId::POL_OUT), Kind_(kind),
      Issue_(std::move(issue))
{
    setDocumentName(QStringLiteral("Dodaci_list_") + Issue_.Shown);
    join(FileId::SOU2_DAT, "KeyKod", FileId::POL_OUT, {"SOUCASTKA"});
    join(FileId::KAT_DAT, "KeyKod", FileId::SOU2_DAT, {"KATEGORIE"});
    filter(QStringLiteral("POT:Kod = ") + QString::number(Issue_.Number));
    order(QStringLiteral("+DAT:Kategorie,+SOUC:Nazev"));

    layout()
        .houseStyle(18)
        .font(QStringLiteral("item"), QStringLiteral("Arial CE"), 8)
        .font(QStringLiteral("itembold"), QStringLiteral("Arial CE"), 8, Bold);
    pageHeader();
    detail();
    totals();
    pageFooter();
}

QString Dodaci_list::tr(const char16_t* czech, const char16_t* inGerman) const
{
    return QString::fromUtf16(german() ? inGerman : czech);
}

// Net plus each rate's VAT, each rounded to 2 places on its own, so the total matches the printed
// VAT lines. Example: base 100.05 at 21 % gives 21.0105, rounded 21.01, so the total is 121.06.
Decimal Dodaci_list::total() const
{
    Decimal sum = Net_;
    for (const auto& [rate, base] : Bases_)
        sum = sum + (base * Decimal(rate) / Decimal(100)).rounded(2);
    return sum;
}

void Dodaci_list::pageHeader()
{
    Band& h = layout().pageHeader(72);
    h.text(0, 0, 110, 10, tr(u"DODACÍ LIST", u"LIEFERSCHEIN"), QStringLiteral("title"))
        .text(118, 1, 25, 8, tr(u"Číslo:", u"Nr.:"), QStringLiteral("bold"), Align::Right)
        .box(145, 0, 38, 10, 0.4)
        .field(
            146, 1, 36, 8, [this] { return Issue_.Shown; }, QStringLiteral("title"), Align::Center);
    h.text(0, 13, 90, 5, tr(u"Dodavatel", u"Lieferant"), QStringLiteral("bold"))
        .text(95, 13, 88, 5, tr(u"Odběratel", u"Kunde"), QStringLiteral("bold"))
        .box(93, 18, 90, 32, 0.3);
    // value(i) gives an empty string past the list's end, so a short block leaves its last rows
    // blank; the first row is the name, in bold.
    for (int i = 0; i < 8; ++i)
        h.field(
            0, 18.5 + 4 * i, 90, 4, [this, i] { return Firm_.value(i); },
            i == 0 ? QStringLiteral("bold") : QStringLiteral("text"));
    for (int i = 0; i < 7; ++i)
        h.field(
            95, 19 + 4.3 * i, 86, 4.3, [this, i] { return Customer_.value(i); },
            i == 0 ? QStringLiteral("bold") : QStringLiteral("text"));

    const Picture* date = Picture::cached(QStringLiteral("@d17"));
    h.text(0, 53, 35, 5, tr(u"Datum vystavení:", u"Lieferdatum:"))
        .field(
            36, 53, 40, 5, [this, date] { return date->format(Decimal(Issue_.Day)).trimmed(); },
            QStringLiteral("bold"))
        .text(0, 58, 35, 5, tr(u"Vystavil:", u"Ausgestellt von:"))
        .field(36, 58, 55, 5, [this] { return Issue_.IssuedBy; })
        .field(95, 53, 40, 5,
               [this] {
                   // The label is printed only when the issue names an invoice.
                   return Issue_.Invoice.isEmpty() ? QString()
                                                   : tr(u"K faktuře č.:", u"Zur Rechnung Nr.:");
               })
        .field(
            136, 53, 47, 5, [this] { return Issue_.Invoice; }, QStringLiteral("bold"));

    h.box(0, 65, 183, 6, 0.2, true);
    const QString b = QStringLiteral("itembold");
    // The two header layouts must keep the same x positions and widths as the matching detail()
    // columns. With prices, the category column gives way to the price, VAT and line total
    // columns.
    if (prices()) {
        h.text(0.5, 65, 8, 6, tr(u"Č.", u"Pos."), b)
            .text(9, 65, 54, 6, tr(u"Název zboží", u"Bezeichnung"), b)
            .text(64, 65, 26, 6, tr(u"Výrobní číslo", u"Serien-Nr."), b)
            .text(91, 65, 12, 6, tr(u"Záruka", u"Garantie"), b)
            .text(104, 65, 17, 6, tr(u"Množství", u"Menge"), b, Align::Right)
            .text(122, 65, 8, 6, tr(u"MJ", u"Einh."), b)
            .text(131, 65, 18, 6, tr(u"Cena/MJ", u"Einzelpreis"), b, Align::Right)
            .text(150, 65, 9, 6, tr(u"DPH", u"MwSt."), b, Align::Right)
            .text(160, 65, 22, 6, tr(u"Celkem bez DPH", u"Gesamt netto"), b, Align::Right);
    } else {
        h.text(0.5, 65, 8, 6, tr(u"Č.", u"Pos."), b)
            .text(9, 65, 38, 6, tr(u"Kategorie", u"Warengruppe"), b)
            .text(48, 65, 60, 6, tr(u"Název zboží", u"Bezeichnung"), b)
            .text(109, 65, 34, 6, tr(u"Výrobní číslo", u"Serien-Nr."), b)
            .text(144, 65, 12, 6, tr(u"Záruka", u"Garantie"), b)
            .text(157, 65, 17, 6, tr(u"Množství", u"Menge"), b, Align::Right)
            .text(175, 65, 8, 6, tr(u"MJ", u"Einh."), b);
    }
}

void Dodaci_list::detail()
{
    // German readers group thousands with a point; Czech ones with a space.
    const QString quantity = german() ? QStringLiteral("@N-12.`2") : QStringLiteral("@N-12_`2");
    const QString money = german() ? QStringLiteral("@N-14.`2") : QStringLiteral("@N-14_`2");
    const QString f = QStringLiteral("item");
    auto name = text(FileId::SOU2_DAT, "NAZEV");
    auto serial = text(FileId::POL_OUT, "SERIAL_NO");
    auto unit = text(FileId::SOU2_DAT, "MJ");
    // An empty warranty or "-" prints nothing; otherwise the months get a unit, e.g. "24 měs.".
    auto warranty = [this] {
        const QString months = ViewReport::field(FileId::POL_OUT, "ZARUKA").toText().trimmed();
        if (months.isEmpty() || months == u"-")
            return QString();
        return QString(months + tr(u" měs.", u" Mon."));
    };
    Band& d = layout().detail(5);
    // Line_ is the number BeforeDetail counted for this item.
    d.field(
        1, 0, 6, 5, [this] { return QString::number(Line_); }, f);
    if (prices()) {
        d.field(9, 0, 54, 5, name, f)
            .field(64, 0, 26, 5, serial, f)
            .field(91, 0, 12, 5, warranty, f)
            .number(104, 0, 17, 5, number(FileId::POL_OUT, "MNOZSTVI"), quantity, f)
            .field(122, 0, 8, 5, unit, f)
            .number(131, 0, 18, 5, number(FileId::SOU2_DAT, "CENA"), money, f)
            .field(
                150, 0, 9, 5,
                []() -> QString {
                    return ViewReport::field(FileId::SOU2_DAT, "DPH").toText() + u" %";
                },
                f, Align::Right)
            .number(
                160, 0, 22, 5, [this] { return LineTotal_; }, money, f);
    } else {
        // The German category name is used only on German notes and only when it is filled in;
        // otherwise the Czech name.
        auto category = [this] {
            const QString ger = ViewReport::field(FileId::KAT_DAT, "KAT_GER").toText().trimmed();
            if (german() && !ger.isEmpty())
                return ger;
            return ViewReport::field(FileId::KAT_DAT, "KATEGORIE").toText().trimmed();
        };
        d.field(9, 0, 38, 5, category, f)
            .field(48, 0, 60, 5, name, f)
            .field(109, 0, 34, 5, serial, f)
            .field(144, 0, 12, 5, warranty, f)
            .number(157, 0, 17, 5, number(FileId::POL_OUT, "MNOZSTVI"), quantity, f)
            .field(175, 0, 8, 5, unit, f);
    }
    d.line(0, 5, 183, 5, 0.1);
}

// Index 0 is the highest rate because the map is walked from its end. Example: bases for 12 and 21
// give 21 at index 0, 12 at index 1, and an empty string at index 2. With amount false the line
// shows the base; with true, the VAT computed exactly as in total().
QString Dodaci_list::vatLine(int index, bool amount) const
{
    // Highest rate first.
    if (index >= static_cast<int>(Bases_.size()))
        return {};
    auto it = Bases_.rbegin();
    std::advance(it, index);
    const auto& [rate, base] = *it;
    const QString money = german() ? QStringLiteral("@N-14.`2") : QStringLiteral("@N-14_`2");
    const QString currency = tr(u" Kč", u" CZK");
    const Decimal vat = (base * Decimal(rate) / Decimal(100)).rounded(2);
    if (!amount)
        return tr(u"Základ DPH %1 %: ", u"Nettobetrag %1 %: ").arg(rate) + formatted(money, base) +
               currency;
    return tr(u"DPH %1 %: ", u"MwSt. %1 %: ").arg(rate) + formatted(money, vat) + currency;
}

void Dodaci_list::totals()
{
    // With prices: 8 + 5*3 + 14 = 37, plus 5*(3+6) + 24 = 69, for a band of 106. Without prices: 4
    // + 69 = 73. The y steps below must stay within this height.
    const double pricesHeight = prices() ? 8 + 5 * VatRows + 14 : 4;
    Band& t = layout().totals(pricesHeight + 5 * (NoteLines + ClosingLines) + 24);
    // y is a running cursor; each section moves it down by the height it used.
    double y = 2;
    if (prices()) {
        const QString money = german() ? QStringLiteral("@N-14.`2") : QStringLiteral("@N-14_`2");
        const QString currency = tr(u" Kč", u" CZK");
        t.line(100, 1, 183, 1, 0.3);
        for (int i = 0; i < VatRows; ++i)
            t.field(
                 60, y + 5 * i, 70, 5, [this, i] { return vatLine(i, false); }, {}, Align::Right)
                .field(
                    130, y + 5 * i, 53, 5, [this, i] { return vatLine(i, true); }, {},
                    Align::Right);
        y += 5 * VatRows + 1;
        t.text(100, y, 50, 5, tr(u"Celkem bez DPH:", u"Summe netto:"), {}, Align::Right)
            .field(
                150, y, 33, 5,
                [this, money, currency]() -> QString { return formatted(money, Net_) + currency; },
                {}, Align::Right);
        y += 6;
        t.box(100, y, 83, 7, 0.4)
            .text(101, y + 0.5, 48, 6, tr(u"Celkem s DPH:", u"Gesamtbetrag:"),
                  QStringLiteral("bold"), Align::Right)
            .field(
                150, y + 0.5, 32, 6,
                [this, money, currency]() -> QString {
                    return formatted(money, total()) + currency;
                },
                QStringLiteral("bold"), Align::Right);
        y += 10;
    }
    t.field(
        0, y, 30, 5,
        [this] {
            // The label only appears when the note has text.
            return Issue_.Note.trimmed().isEmpty() ? QString() : tr(u"Poznámka:", u"Bemerkung:");
        },
        QStringLiteral("bold"));
    for (int i = 0; i < NoteLines; ++i)
        t.field(30, y + 5 * i, 153, 5,
                [this, i] { return printedLines(Issue_.Note, LineChars - 20).value(i); });
    y += 5 * NoteLines + 1;
    for (int i = 0; i < ClosingLines; ++i)
        t.field(0, y + 5 * i, 183, 5, [this, i] { return Closing_.value(i); });
    // The gap before the signature lines is 8; the band height above counts on it.
    y += 5 * ClosingLines + 8;
    t.text(0, y, 25, 5, tr(u"Vydal:", u"Übergeben:"))
        .line(25, y + 4.5, 80, y + 4.5, 0.2)
        .text(103, y, 25, 5, tr(u"Převzal:", u"Ware erhalten:"))
        .line(128, y + 4.5, 183, y + 4.5, 0.2)
        .text(25, y + 5, 55, 4, tr(u"datum, podpis", u"Datum, Unterschrift"),
              QStringLiteral("small"), Align::Center)
        .text(128, y + 5, 55, 4, tr(u"datum, podpis, razítko", u"Datum, Unterschrift, Stempel"),
              QStringLiteral("small"), Align::Center);
}

void Dodaci_list::pageFooter()
{
    layout()
        .pageFooter(8)
        .line(0, 1, 183, 1)
        .text(0, 2, 90, 5, tr(u"Vytištěno programem TARVENIX", u"Gedruckt mit TARVENIX"),
              QStringLiteral("small"))
        .pageNumber(93, 2, 90, 5, tr(u"Strana %1 z %2", u"Seite %1 von %2"),
                    QStringLiteral("small"), Align::Right);
}

int Dodaci_list::OpenReport()
{
    // The blocks are read before the report opens so the header's fields find them filled. The
    // sums are zeroed so a second run of the same object starts from nothing.
    readFirm();
    readCustomer();
    Line_ = 0;
    Net_ = Decimal();
    Bases_.clear();
    return ViewReport::OpenReport();
}

// The firm's block and its closing text of issue notes, from the company file's record.
void Dodaci_list::readFirm()
{
    // Both blocks are cleared first, so a company file that fails to open prints empty blocks.
    Firm_.clear();
    Closing_.clear();
    FileManager& company = fileManager(FileId::TARVENIX);
    if (company.Open() != LevelOk)
        return;
    // Only the first record in record order of the company file is used.
    if (company.EnsureUsable(2) == LevelOk && company.File().setRecordOrder() == 0 &&
        company.File().next() == 0) {
        const dict::Record c = bufferRecord(FileId::TARVENIX);
        auto t = [&c](const char* name) { return c[name].toText().trimmed(); };
        Firm_ << t("JMENO") << t("VETA") << t("ULICE") << joined(t("PSC"), t("MESTO"));
        if (german() && !t("STAT").isEmpty())
            Firm_ << t("STAT");
        if (!t("ICO").isEmpty())
            Firm_ << tr(u"IČO: ", u"IČO (CZ): ") + t("ICO");
        if (!t("DIC").isEmpty())
            Firm_ << tr(u"DIČ: ", u"USt-IdNr.: ") + t("DIC");
        if (!t("TELEFON1").isEmpty())
            Firm_ << QStringLiteral("Tel.: ") + t("TELEFON1");
        if (!t("E_MAIL").isEmpty())
            Firm_ << tr(u"E-mail: ", u"E-Mail: ") + t("E_MAIL");
        // Empty lines (say an empty VETA) are removed so the block closes up with no gaps.
        Firm_.removeAll(QString());
        // The firm writes its closing text in Czech: the German notes leave it out.
        if (!german())
            Closing_ = printedLines(c["VYD_DODATEK"].toText(), LineChars).mid(0, ClosingLines);
    }
    company.Close();
}

void Dodaci_list::readCustomer()
{
    Customer_.clear();
    FileManager& adr = fileManager(FileId::ADR_DAT);
    if (adr.Open() != LevelOk)
        return;
    // The customer is found by the issue's customer code; a code with no card leaves the block
    // empty.
    if (adr.EnsureUsable(2) == LevelOk && fetchCoded(FileId::ADR_DAT, Issue_.Customer)) {
        const dict::Record a = bufferRecord(FileId::ADR_DAT);
        auto t = [&a](const char* name) { return a[name].toText().trimmed(); };
        Customer_ << t("NAZEV") << t("ULICE") << joined(t("PSC"), t("MESTO")) << t("STAT");
        if (!t("ICO").isEmpty())
            Customer_ << tr(u"IČO: ", u"IČO (CZ): ") + t("ICO");
        if (!t("DIC").isEmpty())
            Customer_ << tr(u"DIČ: ", u"USt-IdNr.: ") + t("DIC");
        Customer_.removeAll(QString());
    }
    adr.Close();
}

void Dodaci_list::BeforeDetail()
{
    ++Line_;
    // Runs once per item, before its detail row, and keeps the running sums the totals band reads.
    const Decimal price = ViewReport::field(FileId::SOU2_DAT, "CENA").toDecimal();
    const Decimal quantity = ViewReport::field(FileId::POL_OUT, "MNOZSTVI").toDecimal();
    LineTotal_ = (price * quantity).rounded(2);
    Net_ = Net_ + LineTotal_;
    const int rate = static_cast<int>(ViewReport::field(FileId::SOU2_DAT, "DPH").toInt());
    // operator[] adds a rate on its first use, so each rate in the issue gets its own base.
    Bases_[rate] = Bases_[rate] + LineTotal_;
}

} // namespace tvx::stock
