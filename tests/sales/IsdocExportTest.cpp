// The electronic invoice: every invoice of the sample firm is exported, checked against the
// published schema and against its own invoice; credit notes and refusals on small records.

#include "sales/IsdocExport.h"

#include "OwnedRecord.h"
#include "SampleFirm.h"
#include "app/setup/CompanyFiles.h"
#include "data/FileRegistry.h"
#include "dict/YearNames.h"
#include "runtime/values/Date.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>

namespace tvx::sales {
namespace {

using dict::FileId;
using testing::OwnedRecord;

// The schema path comes from the build definition TVX_ISDOC_SCHEMA, and canValidate skips the
// tests when that file is absent.
const QString Schema = QStringLiteral(TVX_ISDOC_SCHEMA);

// An unparsable text records a failure and yields a default Decimal instead of aborting, so one
// bad element does not stop the export loop.
Decimal d(const QString& text)
{
    const std::optional<Decimal> v = Decimal::parse(text.toStdString());
    EXPECT_TRUE(v) << text.toStdString();
    return v.value_or(Decimal());
}

// The texts of a document's elements under "Parent/Element", in document order.
std::map<QString, QStringList> elements(const QByteArray& xml)
{
    // path is a stack of the open element names, and each text is filed under its last two names,
    // so repeated elements such as two TaxSubTotal/TaxAmount collect their texts in document
    // order.
    std::map<QString, QStringList> all;
    QXmlStreamReader r(xml);
    QStringList path;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            path << r.name().toString();
        } else if (r.isEndElement()) {
            path.removeLast();
        } else if (r.isCharacters() && !r.isWhitespace() && path.size() >= 2) {
            all[path[path.size() - 2] + u'/' + path.last()] << r.text().toString();
        }
    }
    // A parse error ends the loop through atEnd, so the map built up to that point is still
    // returned after the failure is recorded.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return all;
}

Decimal sum(const QStringList& values)
{
    // An empty list returns the default Decimal unchanged.
    Decimal total;
    for (const QString& v : values)
        total += d(v);
    return total;
}

// Validates `file` against the schema; empty when valid, else what xmllint says.
QString schemaErrors(const QString& file)
{
    // xmllint reports validity through its exit code, so its error output is returned only for a
    // non-zero code, and a run longer than 60 seconds also counts as an error.
    QProcess lint;
    lint.start(QStringLiteral("xmllint"),
               {QStringLiteral("--noout"), QStringLiteral("--schema"), Schema, file});
    if (!lint.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    return lint.exitCode() == 0 ? QString() : QString::fromUtf8(lint.readAllStandardError());
}

bool canValidate(std::string& why)
{
    // why is only written and never cleared, so the caller must pass an empty string; the schema
    // is checked before the tool, and only the first missing prerequisite is reported.
    if (!QFile::exists(Schema))
        why = "the schema " + Schema.toStdString() + " is not there (shared/isdoc beside the tree)";
    else if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        why = "xmllint (Debian package libxml2-utils) is not installed";
    return why.empty();
}

// Checks a document against the invoice it was made of: the amounts the invoice stores, and
// the sums that must agree within the document. In a foreign currency the amounts in the
// invoice's currency are the "…Curr" elements.
void checkTotals(const QByteArray& xml, const dict::Record& invoice)
{
    const auto e = elements(xml);
    // Whether ForeignCurrencyCode is present decides which amounts are compared: the plain ones,
    // or their "Curr" twins that carry the invoice's own currency.
    const bool foreign = e.contains(QStringLiteral("Invoice/ForeignCurrencyCode"));
    const QString c = foreign ? QStringLiteral("Curr") : QString();
    // Exactly one occurrence is expected; a missing element gives a default Decimal after the
    // failure, and when there are several, the first one is used.
    auto one = [&](const QString& name) {
        const auto found = e.find(name);
        EXPECT_TRUE(found != e.end() && found->second.size() == 1) << name.toStdString();
        return found == e.end() ? Decimal() : d(found->second.value(0));
    };
    // A missing element gives an empty list, so its sum is the default Decimal.
    auto all = [&](const QString& name) {
        const auto found = e.find(name);
        return found == e.end() ? QStringList() : found->second;
    };
    const QString total = QStringLiteral("LegalMonetaryTotal/");
    const Decimal payable = one(total + QStringLiteral("PayableAmount") + c);
    const Decimal advance = one(total + QStringLiteral("PaidDepositsAmount") + c);
    const Decimal rounding = one(total + QStringLiteral("PayableRoundingAmount") + c);
    const Decimal without = one(total + QStringLiteral("TaxExclusiveAmount") + c);
    const Decimal with = one(total + QStringLiteral("TaxInclusiveAmount") + c);
    const Decimal vat = one(QStringLiteral("TaxTotal/TaxAmount") + c);
    EXPECT_EQ(payable, invoice["CASTKA"].toDecimal());
    EXPECT_EQ(advance, invoice["ZALOHA"].toDecimal());
    // Traced with the in-memory credit note: an inclusive amount of -132.51 with no advance and no
    // rounding gives the payable -132.51 that CASTKA stores.
    EXPECT_EQ(with - advance + rounding, payable);
    // Compares the absolute value of the rounding, which must stay below one.
    EXPECT_LT(rounding < 0 ? -rounding : rounding, Decimal(1)); // whole crowns at most
    EXPECT_EQ(without + vat, with);
    // The line amounts and the per-rate taxable amounts must each add up to the tax-exclusive
    // amount, and the per-rate VAT must add up to the document's VAT.
    EXPECT_EQ(sum(all(QStringLiteral("InvoiceLine/LineExtensionAmount") + c)), without);
    EXPECT_EQ(sum(all(QStringLiteral("TaxSubTotal/TaxableAmount") + c)), without);
    EXPECT_EQ(sum(all(QStringLiteral("TaxSubTotal/TaxAmount") + c)), vat);
    // A credit note (DOBROPIS "1") must be document type 2, and every other invoice type 1.
    EXPECT_EQ(one(QStringLiteral("Invoice/DocumentType")),
              invoice["DOBROPIS"].toText() == QStringLiteral("1") ? 2 : 1);
}

TEST_F(SampleFirmTest, EveryInvoiceOfBothYearsValidatesAndCarriesItsTotals)
{
    std::string why;
    if (!canValidate(why))
        GTEST_SKIP() << why;
    const QString out = Tmp->filePath(QStringLiteral("isdoc"));
    QDir().mkpath(out);
    int exported = 0, credit = 0, foreign = 0;
    // Both the previous and the current two-digit years are exported: the current year uses the
    // plain file names, and the previous year's names are switched by setYearNames before the
    // invoice file is opened.
    for (const int year : {setup::previousTwoDigitYear(Today), setup::twoDigitYear(Today)}) {
        SCOPED_TRACE(year);
        if (year == setup::twoDigitYear(Today))
            dict::setPlainYearNames();
        else
            ASSERT_TRUE(dict::setYearNames(year));
        FileManager& fak = fileManager(FileId::FAK_DAT);
        ASSERT_EQ(fak.Open(), LevelOk);
        ASSERT_EQ(fak.EnsureUsable(2), LevelOk);
        ASSERT_EQ(fak.File().setRecordOrder(), 0);
        // invoice is a view of the file's buffer, so each ReadNextQuiet refreshes it in place and
        // every export reads the current record.
        const dict::Record invoice(fak.Decl(), fak.Buffer());
        while (fak.ReadNextQuiet() == LevelOk) {
            const long long number = invoice["CISLO"].toInt();
            SCOPED_TRACE(number);
            QString written;
            // An empty return means success, and written receives the path of the file made in
            // out.
            ASSERT_EQ(exportIsdoc(invoice, year, out, &written), QString());
            // The invoice's buffer and position are as they were: the list goes on from here.
            EXPECT_EQ(invoice["CISLO"].toInt(), number);
            EXPECT_EQ(QFileInfo(written).fileName(), isdocFileName(year, number));
            EXPECT_EQ(schemaErrors(written), QString());
            QFile file(written);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray xml = file.readAll();
            checkTotals(xml, invoice);
            // A transfer names the firm's account and the invoice's variable symbol.
            const auto e = elements(xml);
            // The account and variable symbol are expected only for a transfer that is not a
            // credit note, and every other invoice must carry no IBAN at all.
            const bool transfer = invoice["FORMA_UHRADY"].toText() == QStringLiteral("Převodem") &&
                                  invoice["DOBROPIS"].toText() == QStringLiteral("0");
            EXPECT_EQ(e.contains(QStringLiteral("Details/IBAN")), transfer);
            if (transfer) {
                EXPECT_EQ(e.at(QStringLiteral("Details/IBAN")),
                          QStringList{QStringLiteral("CZ2420100000002401234560")});
                EXPECT_EQ(e.at(QStringLiteral("Details/VariableSymbol")),
                          e.at(QStringLiteral("Invoice/ID")));
            }
            ++exported;
            // Counted over both years: the sample firm must hold exactly one credit note and
            // exactly one invoice in a currency other than Kč.
            credit += invoice["DOBROPIS"].toText() == QStringLiteral("1");
            foreign += invoice["MENA"].toText() != QStringLiteral("Kč");
        }
        fak.Close();
    }
    // Restores the plain names so that the previous year's naming does not carry over into later
    // tests.
    dict::setPlainYearNames();
    EXPECT_GT(exported, 10);
    EXPECT_EQ(credit, 1);
    EXPECT_EQ(foreign, 1);
}

// A credit note of two lines at both rates, made in memory.
struct CreditNote {
    // The lines are negative, -100.00 at 22 % and -10.01 at 5 %, so CASTKA is the negated 132.51
    // of the two-rate totals case; TEXT_FAKTURY names the corrected invoice.
    OwnedRecord invoice{
        FileId::FAK_DAT,
        {{"CISLO", "31"},
         {"ODBERATEL", "TECHNOSERVIS Brno s.r.o."},
         {"ULICE", "Olomoucká 174/36"},
         {"MESTO", "Brno"},
         {"PSC", "618 00"},
         {"DIC", "CZ26302091"},
         {"VYSTAVENI", "82000"},
         {"FORMA_UHRADY", "Převodem"},
         {"MENA", "Kč"},
         {"DOBROPIS", "1"},
         {"ZAPLACENO", "0"},
         {"CASTKA", "-132.51"},
         {"TEXT_FAKTURY", "Dobropisujeme Vám vrácené zboží k faktuře č. 2600012:"}}};
    OwnedRecord company{FileId::TARVENIX,
                        {{"JMENO", "Ukázková firma s.r.o."},
                         {"ULICE", "Křenová 512/12"},
                         {"ICO", "27654321"},
                         {"DIC", "CZ27654321"},
                         {"CISLO_UCTU", "19-2000145399/0800"}}};
    OwnedRecord standard{FileId::POL_DAT,
                         {{"KOD", "31"},
                          {"NOVA_CENA", "-100.00"},
                          {"MNOZSTVI", "1"},
                          {"NOVE_DPH", "22"},
                          {"NOVY_NAZEV", "Zdroj 12 V"}}};
    OwnedRecord reduced{FileId::POL_DAT,
                        {{"KOD", "31"},
                         {"NOVA_CENA", "-10.01"},
                         {"MNOZSTVI", "1"},
                         {"NOVE_DPH", "5"},
                         {"NOVY_NAZEV", "Kniha"}}};

    // withItems false leaves the invoice without lines, which the refusal test uses for its
    // no-items case.
    InvoiceRecords records(bool withItems = true) const
    {
        InvoiceRecords r;
        r.setInvoice(*invoice);
        r.setCompany(*company);
        if (withItems) {
            r.addItem(*standard);
            r.addItem(*reduced);
        }
        return r;
    }
};

TEST(IsdocExportTest, CreditNoteIsTypeTwoWithItsInvoice)
{
    std::string why;
    if (!canValidate(why))
        GTEST_SKIP() << why;
    const CreditNote note;
    // Year 26 and CISLO 31 make the ID 2600031, and the corrected invoice 2600012 is read from the
    // text.
    const IsdocDocument doc = isdocDocument(note.records(), 26);
    ASSERT_EQ(doc.Failure, QString());
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("dobropis.isdoc")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(doc.Xml);
    file.close();
    EXPECT_EQ(schemaErrors(file.fileName()), QString());
    checkTotals(doc.Xml, *note.invoice);
    const auto e = elements(doc.Xml);
    EXPECT_EQ(e.at(QStringLiteral("OriginalDocumentReference/ID")),
              QStringList{QStringLiteral("2600012")});
    EXPECT_EQ(e.at(QStringLiteral("Invoice/ID")), QStringList{QStringLiteral("2600031")});
    // The 5 % subtotal comes before the 22 % one in document order.
    EXPECT_EQ(e.at(QStringLiteral("TaxSubTotal/TaxAmount")),
              (QStringList{QStringLiteral("-0.50"), QStringLiteral("-22.00")}));
    // The supplier's building number, from the company record, comes before the customer's.
    EXPECT_EQ(e.at(QStringLiteral("PostalAddress/BuildingNumber")),
              (QStringList{QStringLiteral("512/12"), QStringLiteral("174/36")}));
    EXPECT_FALSE(e.contains(QStringLiteral("Payment/PaidAmount")))
        << "a credit note asks the customer for no payment";
}

TEST(IsdocExportTest, CorrectedInvoiceIsFoundInTheCreditNotesTexts)
{
    struct Case {
        const char* flag;
        const char* text;
        const char* appendix;
        const char* expected;
    };
    // A short number such as 12 is completed with the year into 2600012, a seven-digit number such
    // as 2500231 is taken as written, and a six-digit number or a text with no number gives
    // nothing; the DODATEK appendix is searched too, and only a credit note is searched at all.
    const Case cases[] = {
        {"1", "Dobropis k faktuře č. 2600012", "", "2600012"},
        {"1", "Opravujeme fakturu 12 ze dne 3.2.", "", "2600012"},
        {"1", "", "Vráceno zboží z faktury číslo 2500231.", "2500231"},
        {"1", "Vrácené zboží:", "", ""},
        {"1", "Faktura 123456 nemá tvar čísla dokladu", "", ""},
        {"0", "Fakturujeme Vám k faktuře č. 2600012", "", ""}, // an invoice corrects nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const OwnedRecord r(
            FileId::FAK_DAT,
            {{"DOBROPIS", c.flag}, {"TEXT_FAKTURY", c.text}, {"DODATEK", c.appendix}});
        EXPECT_EQ(correctedInvoice(*r, 26).toStdString(), c.expected);
    }
}

TEST(IsdocExportTest, RefusesWhatTheFormatCannotHold)
{
    struct Case {
        const char* what;
        const char* field;
        const char* value;
        bool items;
        const char* failure;
    };
    // Each case starts from a fresh credit note and changes one field; the first case sets CISLO
    // to the value it already has and differs only in having no items, and the company record
    // holds no exchange rate, so both GBP and EUR are refused.
    const Case cases[] = {
        {"no items", "CISLO", "31", false, "nemá žádné položky"},
        {"no date of issue", "VYSTAVENI", "0", true, "nemá datum vystavení"},
        {"a currency without a rate", "MENA", "GBP", true, "není v nastavení firmy zadán kurz"},
        {"euro while the rate is empty", "MENA", "EUR", true, "není v nastavení firmy zadán kurz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CreditNote note;
        note.invoice.set(c.field, c.value);
        const IsdocDocument doc = isdocDocument(note.records(c.items), 26);
        // A refusal gives no XML and a message stating the reason, matched here by substring.
        EXPECT_TRUE(doc.Xml.isEmpty());
        EXPECT_TRUE(doc.Failure.contains(QString::fromUtf8(c.failure)))
            << doc.Failure.toStdString();
    }
}

} // namespace
} // namespace tvx::sales
