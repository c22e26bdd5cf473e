// Sending an invoice by e-mail with the launcher replaced: what the mail program is given, the
// fallback when it takes no attachments, and the customer's address from the address book.

#include "sales/InvoiceMail.h"

#include "OwnedRecord.h"
#include "SampleFirm.h"
#include "data/FileRegistry.h"

#include <QFile>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace tvx::sales {
namespace {

using dict::FileId;
using testing::OwnedRecord;

// A launcher that records what it is asked and answers as told.
struct FakeLauncher {
    // The exit code the fake program run returns; -1 is used below for a mail program that is not
    // there.
    int RunAnswer = 0;
    bool OpenAnswer = true;
    QString Program;
    QStringList Arguments;
    std::vector<QUrl> Opened;

    // Both callbacks capture this, so the FakeLauncher must outlive the MailLauncher. The first
    // stands in for running a program and returns RunAnswer as its exit code, and the second
    // stands in for opening a URL.
    MailLauncher launcher()
    {
        return {[this](const QString& program, const QStringList& arguments) {
                    Program = program;
                    Arguments = arguments;
                    return RunAnswer;
                },
                [this](const QUrl& url) {
                    Opened.push_back(url);
                    return OpenAnswer;
                }};
    }
};

struct Files {
    // Dir is declared before Pdf and Isdoc, so it exists when their initialisers ask it for paths.
    // The directory and both files go away with it.
    QTemporaryDir Dir;
    QString Pdf = Dir.filePath(QStringLiteral("FAK_2600012.pdf"));
    QString Isdoc = Dir.filePath(QStringLiteral("FAK_2600012.isdoc"));
    // Both files are created empty because handOffMail refuses an attachment that does not exist.
    Files()
    {
        for (const QString& f : {Pdf, Isdoc}) {
            QFile file(f);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
};

const OwnedRecord& company()
{
    // A function-local static, built on first use and shared by every test. Its JMENO is the
    // firm's name expected in the subject and the signature.
    static const OwnedRecord c(FileId::TARVENIX, {{"JMENO", "Ukázková firma s.r.o."}});
    return c;
}

TEST(InvoiceMailTest, SubjectAndText)
{
    struct Case {
        const char* what;
        const char* credit;
        bool due; // the invoice has a due date (3 July 2025)
        const char* subject;
        const char* sentence;
    };
    const Case cases[] = {
        {"invoice", "0", true, "Faktura 2600012 - Ukázková firma s.r.o.",
         "v příloze Vám zasíláme fakturu č. 2600012 na částku 1 234,50 Kč se splatností "
         "3.7.2025.\n"},
        {"invoice without a due date", "0", false, "Faktura 2600012 - Ukázková firma s.r.o.",
         "v příloze Vám zasíláme fakturu č. 2600012 na částku 1 234,50 Kč.\n"},
        {"credit note", "1", true, "Dobropis 2600012 - Ukázková firma s.r.o.",
         "v příloze Vám zasíláme dobropis č. 2600012 na částku 1 234,50 Kč.\n"},
    };
    // SPLATNOST holds the day number from date::fromYmd, and "0" is used for an invoice without a
    // due date.
    const QByteArray due = QByteArray::number(date::fromYmd(2025, 7, 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OwnedRecord invoice(FileId::FAK_DAT, {{"CISLO", "12"},
                                                    {"CASTKA", "1234.50"},
                                                    {"MENA", "Kč"},
                                                    {"DOBROPIS", c.credit},
                                                    {"SPLATNOST", c.due ? due.constData() : "0"}});
        // With CISLO 12 and 26 the document number is 2600012, and CASTKA 1234.50 must be written
        // as 1 234,50 Kč. The address is given padded with blanks and must come back trimmed in
        // To.
        const MailMessage m = invoiceMail(*invoice, *company(), 26, QStringLiteral(" a@b.cz "),
                                          {QStringLiteral("/x/a.pdf")});
        EXPECT_EQ(m.Subject.toStdString(), c.subject);
        EXPECT_TRUE(m.Body.contains(QString::fromUtf8(c.sentence))) << m.Body.toStdString();
        EXPECT_TRUE(m.Body.endsWith(QStringLiteral("S pozdravem\nUkázková firma s.r.o.\n")));
        EXPECT_EQ(m.To, QStringLiteral("a@b.cz"));
        EXPECT_EQ(m.Attachments, QStringList{QStringLiteral("/x/a.pdf")});
    }
}

TEST(InvoiceMailTest, MailProgramGetsTheMessageWithItsAttachments)
{
    const Files files;
    FakeLauncher fake;
    const MailMessage m{QStringLiteral("nakup@firma.cz"),
                        QStringLiteral("Faktura 2600012"),
                        QStringLiteral("Dobrý den,\n"),
                        {files.Pdf, files.Isdoc}};
    const MailOutcome o = handOffMail(m, fake.launcher());
    EXPECT_EQ(o.How, MailHandoff::MailProgram);
    EXPECT_EQ(o.Message, QString());
    EXPECT_EQ(fake.Program, QStringLiteral("xdg-email"));
    // xdg-email gets its options first, then one --attach per file in the message's order, and the
    // recipient last.
    EXPECT_EQ(fake.Arguments,
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), m.Subject,
                           QStringLiteral("--body"), m.Body, QStringLiteral("--attach"), files.Pdf,
                           QStringLiteral("--attach"), files.Isdoc, m.To}));
    // Nothing is opened when the mail program takes the message.
    EXPECT_TRUE(fake.Opened.empty());
}

TEST(InvoiceMailTest, WithoutTheMailProgramAMailtoMessageAndTheFolder)
{
    const Files files;
    struct Case {
        const char* what;
        int run;   // xdg-email's exit code (-1: not there)
        bool open; // the desktop opens URLs
        MailHandoff how;
        const char* message;
    };
    // Any nonzero exit code, -1 included, leads to the mailto fallback. When opening URLs fails
    // too, the outcome is Failed, yet both URLs are still tried.
    const Case cases[] = {
        {"no xdg-email", -1, true, MailHandoff::MailtoAndFolder, "Přiložte ke zprávě soubory"},
        {"xdg-email failed", 4, true, MailHandoff::MailtoAndFolder, "(složka je otevřena)"},
        {"nothing opens", 3, false, MailHandoff::Failed, "Poštovní program se nepodařilo spustit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeLauncher fake;
        fake.RunAnswer = c.run;
        fake.OpenAnswer = c.open;
        // The ampersand, the plus sign and the accented letters must survive the mailto query, so
        // decoding it fully has to give the subject and body back unchanged.
        const MailMessage m{QStringLiteral("nakup@firma.cz"),
                            QStringLiteral("Faktura 2600012 - A & B s.r.o."),
                            QStringLiteral("Dobrý den,\nčástka 1+1 = 2 & víc\n"),
                            {files.Pdf, files.Isdoc}};
        const MailOutcome o = handOffMail(m, fake.launcher());
        EXPECT_EQ(o.How, c.how);
        EXPECT_TRUE(o.Message.contains(QString::fromUtf8(c.message))) << o.Message.toStdString();
        // In every case the message names the folder holding the attachments, in the platform's
        // separators.
        EXPECT_TRUE(o.Message.contains(QDir::toNativeSeparators(files.Dir.path())));
        ASSERT_EQ(fake.Opened.size(), 2u);
        const QUrl& mail = fake.Opened[0];
        EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
        EXPECT_EQ(mail.path(), m.To);
        const QUrlQuery query(mail);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), m.Subject);
        const QString body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
        // The mailto body starts with the message body and then names the files to attach, because
        // the mailto URL carries no attachments.
        EXPECT_TRUE(body.startsWith(m.Body)) << body.toStdString();
        EXPECT_TRUE(body.contains(QStringLiteral("FAK_2600012.isdoc")));
        // The second URL opened is the attachments' folder, as a local file URL.
        EXPECT_EQ(fake.Opened[1], QUrl::fromLocalFile(files.Dir.path()));
    }
}

TEST(InvoiceMailTest, MissingAttachmentIsNotSent)
{
    FakeLauncher fake;
    // A path that does not exist stops the hand-off before either callback is called.
    const MailOutcome o =
        handOffMail({{}, QStringLiteral("Faktura"), {}, {QStringLiteral("/nikde/FAK_2600012.pdf")}},
                    fake.launcher());
    EXPECT_EQ(o.How, MailHandoff::Failed);
    EXPECT_TRUE(o.Message.contains(QStringLiteral("neexistuje")));
    EXPECT_TRUE(fake.Program.isEmpty());
    EXPECT_TRUE(fake.Opened.empty());
}

// Runs over every invoice of the sample firm with only a PDF attached. sendInvoiceByEmail finds
// the recipient, which xdg-email gets as its last argument.
TEST_F(SampleFirmTest, InvoiceGoesToTheCustomersAddressFromTheAddressBook)
{
    const Files files;
    FileManager& fak = fileManager(FileId::FAK_DAT);
    ASSERT_EQ(fak.Open(), LevelOk);
    ASSERT_EQ(fak.EnsureUsable(2), LevelOk);
    ASSERT_EQ(fak.File().setRecordOrder(), 0);
    const dict::Record invoice(fak.Decl(), fak.Buffer());
    int sent = 0;
    while (fak.ReadNextQuiet() == LevelOk) {
        const QString customer = invoice["ODBERATEL"].toText().trimmed();
        SCOPED_TRACE(customer.toStdString());
        FakeLauncher fake;
        // {} stands for no ISDOC file, and the arguments must then hold no empty path.
        const MailOutcome o = sendInvoiceByEmail(invoice, 26, files.Pdf, {}, fake.launcher());
        EXPECT_EQ(o.How, MailHandoff::MailProgram) << o.Message.toStdString();
        ASSERT_FALSE(fake.Arguments.isEmpty());
        // Every customer of the sample invoices has an e-mail address on its card.
        EXPECT_TRUE(fake.Arguments.last().contains(u'@')) << fake.Arguments.last().toStdString();
        EXPECT_FALSE(fake.Arguments.contains(QString())) << "an empty path was attached";
        ++sent;
    }
    fak.Close();
    // More than five sent shows that the loop really read the invoices.
    EXPECT_GT(sent, 5);
}

} // namespace
} // namespace tvx::sales
