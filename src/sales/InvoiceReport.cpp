/*
 * Builds the parts that every invoice print shares on top of print::Report: the firm's block, the
 * band readers and the walk over the items. The report holds records read beforehand. OpenReport
 * resets the walk and the running totals, NextRecord steps through Items_, and BeforeDetail adds
 * each item to the totals before its band. Output either writes the PDF alone, or lets the base
 * output run and then adds the PDF beside the WMF pages. wrappedLines and plainAppendix prepare
 * long texts for the layouts.
 */
#include "sales/InvoiceReport.h"

#include "print/FileExport.h"
#include "print/PageExport.h"
#include "runtime/values/Picture.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/RichText.h"
#include "sales/InvoiceIdentity.h"
#include "sales/Set_WMF_File.h"
#include "sales/VatRates.h"
#include "ui/Requests.h"

#include <QDir>

namespace tvx::sales {

namespace {

QString textOf(const dict::Record& r, const char* field)
{
    return r[field].toText().trimmed();
}

// The telephone line of the firm: "Tel: " + the first number padded to its 20 characters +
// " " + the second, cut to 45 characters.
QString telephones(const dict::Record& company)
{
    // leftJustified with truncation makes the first number exactly 20 characters, cutting longer
    // ones. "Tel: " (5) + 20 + " " leaves 19 of the 45 characters for the second number.
    const QString first = company["TELEFON1"].toText().leftJustified(20, u' ', true);
    const QString line = QStringLiteral("Tel: ") + first + u' ' + textOf(company, "TELEFON2");
    return line.left(45).trimmed();
}

} // namespace

// Mp: a PSC of "602 00" and a MESTO of "Brno" give "602 00 Brno". An empty PSC leaves just "Brno"
// once the padding is trimmed.
CompanyBlock::CompanyBlock(const dict::Record& c)
    : Jmeno(textOf(c, "JMENO").left(45)), Ulice(textOf(c, "ULICE")),
      Mp(QString(c["PSC"].toText().leftJustified(6, u' ', true) + u' ' + textOf(c, "MESTO"))
             .trimmed()),
      Ico(textOf(c, "ICO")), Dic(textOf(c, "DIC")), Tel1(telephones(c)),
      Tel2(QStringLiteral("FAX: ") + textOf(c, "FAX")), Banka(textOf(c, "BANKA")),
      Ucet(textOf(c, "CISLO_UCTU")), EMail(textOf(c, "E_MAIL")), Www(textOf(c, "WWW")),
      Veta(textOf(c, "VETA")), Poznamka(textOf(c, "POZNAMKA")), Mesto(textOf(c, "MESTO")),
      Logo(textOf(c, "LOGO"))
{
}

namespace {

VatRates ratesOf(const dict::Record& invoice)
{
    // The rates of the day of taxable supply; an invoice without it takes its day of issue.
    const long long supply = invoice["ZD_PLNENI"].toInt();
    return vatRatesOn(std::int32_t(supply != 0 ? supply : invoice["VYSTAVENI"].toInt()));
}

} // namespace

// Items_ reads Records_ and Totals_ reads Rates_, so the class must keep Records_ declared before
// Items_ and Rates_ before Totals_. `records` must not be null.
InvoiceReport::InvoiceReport(const QString& procedure,
                             std::shared_ptr<const InvoiceRecords> records, int year)
    : Report(procedure), Records_(std::move(records)), Items_(Records_->items()), Year_(year),
      Rates_(ratesOf(Records_->invoice())),
      Totals_(Records_->invoice()["CASTKA"].toDecimal(), Records_->invoice()["ZALOHA"].toDecimal(),
              Rates_),
      Firm_(Records_->company())
{
    // The name is "Faktura_" and the document number, for a credit note as well.
    setDocumentName(QStringLiteral("Faktura_") + documentNumber());
}

bool InvoiceReport::creditNote() const
{
    const QString flag = textOf(invoice(), "DOBROPIS");
    // Any text other than empty or "0" counts as a credit note.
    return !flag.isEmpty() && flag != QStringLiteral("0");
}

QString InvoiceReport::documentNumber() const
{
    return sales::documentNumber(Year_, invoice()["CISLO"].toInt());
}

QString InvoiceReport::defaultWmfPath() const
{
    return QDir::current().absoluteFilePath(documentBaseName(Year_, invoice()["CISLO"].toInt()));
}

std::function<QString()> InvoiceReport::invoiceText(const char* field) const
{
    // Each reader captures `this` and reads only when called, so during the walk it yields the
    // current item's value. The report must outlive the reader, and `field` must stay valid, as a
    // string literal does.
    return [this, field] { return textOf(invoice(), field); };
}

std::function<QString()> InvoiceReport::itemText(const char* field) const
{
    return [this, field] { return textOf(item(), field); };
}

std::function<Decimal()> InvoiceReport::invoiceNumber(const char* field) const
{
    return [this, field] { return invoice()[field].toDecimal(); };
}

std::function<Decimal()> InvoiceReport::itemNumber(const char* field) const
{
    return [this, field] { return item()[field].toDecimal(); };
}

std::function<QString()> InvoiceReport::invoiceDate(const char* field) const
{
    return [this, field] {
        const long long day = invoice()[field].toInt();
        // A day of 0 means no date and prints as an empty text.
        return day == 0 ? QString()
                        : Picture::cached(QStringLiteral("@d17"))->format(Decimal(day)).trimmed();
    };
}

int InvoiceReport::OpenReport()
{
    // Resetting the index and the running totals lets the same report run again from its first
    // item.
    Current_ = -1;
    Totals_ =
        PrintedTotals(invoice()["CASTKA"].toDecimal(), invoice()["ZALOHA"].toDecimal(), Rates_);
    // With the WMF option off, or when only a PDF is wanted, no path window is shown.
    if (!Options.ToWmf || !PdfOnly_.isEmpty())
        return 0;
    const std::optional<QString> base =
        Set_WMF_File(Options.WmfPath.isEmpty() ? defaultWmfPath() : Options.WmfPath);
    // Returns 1 when Set_WMF_File gives no base path, and 0 to go on. The confirmed base replaces
    // the option's path, so Output writes the PDF beside the pages.
    if (!base)
        return 1;
    Options.WmfPath = *base;
    return 0;
}

int InvoiceReport::NextRecord()
{
    // With three items the index goes -1, 0, 1, 2, and the next call returns 1 because 2 + 1
    // reaches the count.
    if (Current_ + 1 >= int(Items_.size()))
        return 1;
    ++Current_;
    return 0;
}

void InvoiceReport::BeforeDetail()
{
    // Added before the item's detail band, so the totals printed there already include that item.
    Totals_.add({item()["NOVA_CENA"].toDecimal(), item()["MNOZSTVI"].toDecimal(),
                 int(item()["SLEVA"].toInt()), int(item()["NOVE_DPH"].toInt())});
}

int InvoiceReport::Output()
{
    const std::shared_ptr<const print::PageSet> done = pages();
    if (!PdfOnly_.isEmpty()) {
        // An empty page set makes no PDF, and the request counts as cancelled.
        if (done->count() == 0)
            return ui::RequestCancelled;
        if (const QString why = print::writePdf(*done, PdfOnly_); !why.isEmpty()) {
            win::message(why, QStringLiteral("Tisk"), QStringLiteral("STOP.ICO"));
            return ui::RequestCancelled;
        }
        return ui::RequestCompleted;
    }
    const int response = Report::Output();
    // The PDF is written only after a completed WMF output. Any other response passes through
    // unchanged.
    if (!Options.ToWmf || response != ui::RequestCompleted)
        return response;
    // The PDF of the whole invoice beside its page files: what goes out by e-mail today.
    if (const QString why = print::writePdf(*done, Options.WmfPath + QStringLiteral(".pdf"));
        !why.isEmpty()) {
        win::message(why, QStringLiteral("Tisk"), QStringLiteral("STOP.ICO"));
        return ui::RequestCancelled;
    }
    return response;
}

QStringList wrappedLines(const QString& text, int width)
{
    QStringList lines;
    // Carriage returns are dropped, so both "\r\n" and "\n" end a paragraph. simplified() then
    // folds runs of blanks into single separators.
    const QStringList paragraphs = QString(text).replace(u'\r', QString()).split(u'\n');
    for (const QString& paragraph : paragraphs) {
        QString line;
        for (QString word : paragraph.simplified().split(u' ', Qt::SkipEmptyParts)) {
            // Example with width 10: "abc defghijklmno pq" gives "abc", "defghijklm" and "no pq".
            while (word.size() > width) { // a word longer than a line is cut
                if (!line.isEmpty())
                    lines << line;
                lines << word.left(width);
                word = word.mid(width);
                line.clear();
            }
            if (line.isEmpty())
                line = word;
            else if (line.size() + 1 + word.size() <= width)
                line += u' ' + word;
            else {
                lines << line;
                line = word;
            }
        }
        // A paragraph with no words adds no line, so blank lines between paragraphs disappear.
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

QString plainAppendix(const QString& appendix)
{
    return win::richPlainText(appendix).trimmed();
}

} // namespace tvx::sales
