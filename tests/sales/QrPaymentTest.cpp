// The QR payment: the descriptor's text, the rule which invoices carry one, and the code as a
// real reader sees it.

#include "sales/QrPayment.h"

#include "OwnedRecord.h"
#include "sales/QrCode.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tvx::sales {
namespace {

using dict::FileId;
using testing::OwnedRecord;

// Parses a decimal literal and takes the value out of the returned optional, so only texts that
// parse may be passed; every case below uses a valid literal.
Decimal d(const char* text)
{
    return *Decimal::parse(text);
}

TEST(QrPaymentTest, Descriptor)
{
    struct Case {
        const char* what;
        PaymentOrder order;
        const char* descriptor;
    };
    const QString iban = QStringLiteral("CZ6508000000192000145399");
    // Each case is a payment order (account, amount, currency, variable symbol, message) and the
    // exact text expected for it. Worked examples: 1234.565 becomes AM:1234.57. In "A*B 10%\tC\n"
    // the asterisk becomes %2A, the percent sign becomes %25, and the tab and newline are dropped.
    // "26/000-12*3456789" keeps its digits 26000123456789, and only the first ten, 2600012345.
    // Seventy x's become sixty. An empty symbol or message leaves out its X-VS or MSG part.
    const Case cases[] = {
        {"invoice in Kč",
         {iban, d("133"), QStringLiteral("CZK"), QStringLiteral("2600012"),
          QStringLiteral("FAKTURA 2600012")},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:133.00*CC:CZK*X-VS:2600012*MSG:FAKTURA 2600012"},
        {"amount rounded to hundredths, euro",
         {iban, d("1234.565"), QStringLiteral("EUR"), QStringLiteral("2600001"), {}},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:1234.57*CC:EUR*X-VS:2600001"},
        {"separator and percent escaped, control characters dropped",
         {iban, d("1"), QStringLiteral("CZK"), {}, QStringLiteral("A*B 10%\tC\n")},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:1.00*CC:CZK*MSG:A%2AB 10%25C"},
        {"variable symbol keeps its digits, at most ten",
         {iban, d("5"), QStringLiteral("CZK"), QStringLiteral("26/000-12*3456789"), {}},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:5.00*CC:CZK*X-VS:2600012345"},
        {"message cut to 60 characters",
         {iban, d("5"), QStringLiteral("CZK"), {}, QString(70, u'x')},
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:5.00*CC:CZK*MSG:"
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(paymentDescriptor(c.order).toStdString(), c.descriptor);
    }
}

// An unpaid invoice in Kč paid by transfer, and a firm with a valid account.
struct Invoice : OwnedRecord {
    Invoice()
        : OwnedRecord(FileId::FAK_DAT, {{"CISLO", "12"},
                                        {"ZAPLACENO", "0"},
                                        {"DOBROPIS", "0"},
                                        {"FORMA_UHRADY", "Převodem"},
                                        {"MENA", "Kč"},
                                        {"CASTKA", "133.00"}})
    {
    }
};
struct Company : OwnedRecord {
    Company() : OwnedRecord(FileId::TARVENIX, {{"CISLO_UCTU", "19-2000145399/0800"}}) {}
};

TEST(QrPaymentTest, OnlyUnpaidTransfersInCrownsOrEurosToAValidAccount)
{
    struct Case {
        const char* what;
        const char* field;
        const char* value;
        bool company;           // the change is made to the company record
        const char* descriptor; // empty: no QR code
    };
    // Each case changes one field of a valid invoice or of the company; an empty descriptor means
    // qrPaymentOf must give no order. The plain case shows how the variable symbol is built: the
    // year 26 followed by the invoice number in five digits, so 12 gives 2600012 and 99999 gives
    // 2699999. MSG repeats that symbol after FAKTURA. The company's account number appears as the
    // IBAN in ACC, and both "Kč" and "CZK" give CC:CZK.
    const Case cases[] = {
        {"the plain case", "CISLO", "12", false,
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:133.00*CC:CZK*X-VS:2600012*MSG:FAKTURA 2600012"},
        {"CZK written as code", "MENA", "CZK", false,
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:133.00*CC:CZK*X-VS:2600012*MSG:FAKTURA 2600012"},
        {"euro", "MENA", "EUR", false,
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:133.00*CC:EUR*X-VS:2600012*MSG:FAKTURA 2600012"},
        {"largest invoice number", "CISLO", "99999", false,
         "SPD*1.0*ACC:CZ6508000000192000145399*AM:133.00*CC:CZK*X-VS:2699999*MSG:FAKTURA 2699999"},
        {"paid", "ZAPLACENO", "1", false, ""},
        {"credit note", "DOBROPIS", "1", false, ""},
        {"cash", "FORMA_UHRADY", "Hotově", false, ""},
        {"cash on delivery", "FORMA_UHRADY", "Dobírka", false, ""},
        {"dollars", "MENA", "USD", false, ""},
        {"nothing left to pay", "CASTKA", "0", false, ""},
        {"negative amount", "CASTKA", "-10", false, ""},
        {"amount longer than a payment order carries", "CASTKA", "12345678.00", false, ""},
        {"account with a wrong check digit", "CISLO_UCTU", "19-2000145398/0800", true, ""},
        {"no account", "CISLO_UCTU", "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Invoice invoice;
        Company company;
        (c.company ? static_cast<OwnedRecord&>(company) : invoice).set(c.field, c.value);
        const std::optional<PaymentOrder> order = qrPaymentOf(*invoice, *company, 26);
        // A missing order is compared as an empty string, which matches the cases whose descriptor
        // is empty.
        EXPECT_EQ(order ? paymentDescriptor(*order).toStdString() : std::string(), c.descriptor);
    }
}

TEST(QrPaymentTest, ReaderDecodesExactlyTheDescriptor)
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    // The check needs an external QR reader; when it is not on the path, the test is skipped
    // rather than failed.
    if (zbarimg.isEmpty())
        GTEST_SKIP() << "zbarimg (Debian package zbar-tools) is not installed";
    const QString descriptor = QStringLiteral(
        "SPD*1.0*ACC:CZ6508000000192000145399*AM:133.00*CC:CZK*X-VS:2600012*MSG:FAKTURA 2600012");
    const std::optional<QrCode> code = QrCode::encode(descriptor);
    ASSERT_TRUE(code);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("qr.png"));
    ASSERT_TRUE(code->image(4).save(png));
    QProcess reader;
    // --raw prints only the decoded data and -q keeps the reader quiet, so standard output holds
    // just the descriptor and a line end, which trimmed() removes below.
    reader.start(zbarimg, {QStringLiteral("--raw"), QStringLiteral("-q"), png});
    // Waits up to thirty seconds for the reader to finish.
    ASSERT_TRUE(reader.waitForFinished(30000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), descriptor);
}

TEST(QrPaymentTest, SquaresCoverTheDarkModulesInTheBox)
{
    const std::optional<QrCode> code = QrCode::encode(QStringLiteral("SPD*1.0*ACC:CZ65"));
    ASSERT_TRUE(code);
    // The code is drawn as a square whose side is the smaller side of the box, 33, placed at the
    // box's top left corner.
    const QRectF box(10, 20, 33, 40); // the code takes the smaller side
    // Side of one module: the code's modules plus a quiet zone on each side share the 33 units.
    const double module = 33.0 / (code->size() + 2 * QrCode::QuietZone);
    double area = 0;
    int dark = 0;
    for (int y = 0; y < code->size(); ++y)
        for (int x = 0; x < code->size(); ++x)
            dark += code->dark(x, y) ? 1 : 0;
    for (const QRectF& r : code->squares(box)) {
        // Every square must lie inside the 33-by-33 square at (10, 20); the margin of 1e-9 allows
        // for floating point rounding.
        EXPECT_TRUE(QRectF(10, 20, 33, 33).adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(r));
        area += r.width() * r.height();
    }
    // The squares' total area must equal the number of dark modules times the area of one module.
    EXPECT_NEAR(area, dark * module * module, 1e-6);
    // The finder pattern's corner: the first module of the code is dark, the quiet zone not.
    EXPECT_TRUE(code->dark(0, 0));
    // With image(1), pixel index 0 is the light corner of the quiet zone, and index 1 is the first
    // module past the quiet zone, which dark(0, 0) reports as dark.
    EXPECT_EQ(code->image(1).pixelIndex(0, 0), 0);
    EXPECT_EQ(code->image(1).pixelIndex(QrCode::QuietZone, QrCode::QuietZone), 1);
}

} // namespace
} // namespace tvx::sales
