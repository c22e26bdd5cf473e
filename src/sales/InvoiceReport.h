#pragma once
// The base of the prints of one invoice: the invoice, its items and the firm's record read
// beforehand (InvoiceRecords), walked item by item with the running values of the print
// (PrintedTotals), and the firm's block of texts every layout prints in its header.
//
// Output follows the print options: the printer, the preview, or the WMF files. With the WMF
// option the window "Export do WMF souboru" first confirms the base path (the current
// directory + "FAK_" + year + number: FAK_0300012) and each page n goes to base_n.wmf, with
// the whole invoice as base.pdf beside them for sending by e-mail. toPdf() makes the PDF alone
// (the mail hand-off).
//
//     auto records = std::make_shared<InvoiceRecords>();
//     records->read(invoiceBuffer);
//     CzechInvoiceReport(records, year, false).Run();

#include "print/Report.h"
#include "sales/InvoiceRecords.h"
#include "sales/PrintedTotals.h"

#include <functional>
#include <memory>

namespace tvx::sales {

// The firm's block, taken from the company record when the report is made.
struct CompanyBlock {
    QString Jmeno, Ulice, Mp, Ico, Dic, Tel1, Tel2, Banka, Ucet, EMail, Www, Veta, Poznamka, Mesto,
        Logo;
    explicit CompanyBlock(const dict::Record& company);
};

class InvoiceReport : public print::Report {
public:
    InvoiceReport(const QString& procedure, std::shared_ptr<const InvoiceRecords> records,
                  int year);

    // Instead of the options' output, writes the pages as one PDF `file` (after the run).
    void toPdf(const QString& file) { PdfOnly_ = file; }
    // The file base the WMF option starts from: the current directory + "FAK_0300012".
    QString defaultWmfPath() const;

    int year() const { return Year_; }
    dict::Record invoice() const { return Records_->invoice(); }
    dict::Record company() const { return Records_->company(); }
    // The item being printed (valid while the walk runs).
    const dict::Record& item() const { return Items_[std::size_t(Current_)]; }
    const PrintedTotals& totals() const { return Totals_; }
    const CompanyBlock& firm() const { return Firm_; }
    const VatRates& rates() const { return Rates_; }
    bool creditNote() const;

    // Band readers: a text of the invoice or of the current item without trailing blanks, a
    // number of either, a date of the invoice in `@d17`.
    std::function<QString()> invoiceText(const char* field) const;
    std::function<QString()> itemText(const char* field) const;
    std::function<Decimal()> invoiceNumber(const char* field) const;
    std::function<Decimal()> itemNumber(const char* field) const;
    std::function<QString()> invoiceDate(const char* field) const;
    // "0300012": the year as two digits and the number as five.
    QString documentNumber() const;

protected:
    int OpenReport() override;
    int NextRecord() override;
    long long RecordsToProcess() override { return (long long)Items_.size(); }
    void BeforeDetail() override;
    int Output() override;

private:
    std::shared_ptr<const InvoiceRecords> Records_;
    std::vector<dict::Record> Items_;
    int Year_;
    int Current_ = -1;
    VatRates Rates_;
    PrintedTotals Totals_;
    CompanyBlock Firm_;
    QString PdfOnly_;
};

// Texts that are longer than one printed line, broken into lines of at most `width`
// characters at blanks (a word longer than a line is cut). Paragraphs stay apart.
QStringList wrappedLines(const QString& text, int width);

// The plain text of the appendix, which may be formatted text (markup from the form's
// editor): the print shows its words, never the markup.
QString plainAppendix(const QString& appendix);

} // namespace tvx::sales
