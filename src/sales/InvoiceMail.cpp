/*
 * Builds the Czech e-mail for an invoice or credit note and hands it to the desktop's mail
 * program. sendInvoiceByEmail reads the invoice's records, invoiceMail turns them into a
 * MailMessage, and handOffMail first runs xdg-email, which can attach the files. Only when that
 * does not report success does it open a mailto: URL and the attachments' folders instead. Every
 * contact with the desktop goes through the two functions of a MailLauncher, so desktopLauncher
 * can be swapped for one that only records the calls. Each outcome carries a Czech sentence for
 * the user, empty when nothing is left for them to do.
 */
#include "sales/InvoiceMail.h"

#include "runtime/values/Picture.h"
#include "sales/InvoiceIdentity.h"
#include "sales/InvoiceRecords.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrlQuery>

namespace tvx::sales {
namespace {

// How long xdg-email is waited for before the mail program is taken to have the message.
constexpr int HandOffWait = 10000; // ms

// The field's text without leading or trailing blanks, as both the subject and the mail text use
// it.
QString text(const dict::Record& r, const char* field)
{
    return r[field].toText().trimmed();
}

// Formats through the cached picture. When Picture::cached returns none, the value's own toString
// is used, so the mail still shows the number, only unformatted.
QString formatted(const Decimal& value, const char* picture)
{
    const Picture* p = Picture::cached(QString::fromLatin1(picture));
    return p ? p->format(value).trimmed() : QString::fromStdString(value.toString());
}

// The folders that hold the attachments, each once.
QStringList foldersOf(const QStringList& files)
{
    QStringList folders;
    for (const QString& f : files) {
        const QString folder = QFileInfo(f).absolutePath();
        // Keeps the order of first appearance: "/a/F.pdf" and "/a/F.isdoc" give the single folder
        // "/a", which is then opened and named once.
        if (!folders.contains(folder))
            folders << folder;
    }
    return folders;
}

QString nativeList(const QStringList& paths)
{
    QStringList shown;
    for (const QString& p : paths)
        shown << QDir::toNativeSeparators(p);
    // The paths with the platform's separators, joined by ", ", as the user reads them in the
    // message.
    return shown.join(QStringLiteral(", "));
}

} // namespace

MailLauncher desktopLauncher()
{
    return {[](const QString& program, const QStringList& arguments) {
                // Returns -1 when the program is not on the PATH or does not start. It returns the
                // exit code when the program ends normally within HandOffWait, -1 when it crashes,
                // and 0 when it is still running after the wait.
                const QString path = QStandardPaths::findExecutable(program);
                if (path.isEmpty())
                    return -1;
                auto* p = new QProcess;
                p->start(path, arguments);
                if (!p->waitForStarted()) {
                    delete p;
                    return -1;
                }
                if (!p->waitForFinished(HandOffWait)) {
                    // A mail program that was not running yet keeps xdg-email waiting until it
                    // is closed: the message is in its hands. The process object stays alive,
                    // as destroying it would end the mail program with the user's message.
                    return 0;
                }
                // A process that crashed has no meaningful exit code, so it counts as -1, a
                // failure that sends handOffMail to its mailto: fallback.
                const int code = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
                delete p;
                return code;
            },
            [](const QUrl& url) { return QDesktopServices::openUrl(url); }};
}

MailMessage invoiceMail(const dict::Record& invoice, const dict::Record& company, int year,
                        const QString& to, const QStringList& attachments)
{
    // Only the exact text "1" marks a credit note here, and a credit note's text never states a
    // due date.
    const bool credit = text(invoice, "DOBROPIS") == QStringLiteral("1");
    const QString number = documentNumber(year, invoice["CISLO"].toInt());
    const QString firm = text(company, "JMENO");
    const QString amount =
        formatted(invoice["CASTKA"].toDecimal(), "@N-14_`2") + u' ' + text(invoice, "MENA");
    QString body = QStringLiteral("Dobrý den,\n\n");
    if (credit) {
        body += QStringLiteral("v příloze Vám zasíláme dobropis č. %1 na částku %2.\n")
                    .arg(number, amount);
    } else {
        body +=
            QStringLiteral("v příloze Vám zasíláme fakturu č. %1 na částku %2").arg(number, amount);
        // A due day of 0 means none is set, and the sentence then ends without the due-date
        // clause.
        const long long due = invoice["SPLATNOST"].toInt();
        body += due != 0 ? QStringLiteral(" se splatností %1.\n").arg(formatted(due, "@D17"))
                         : QStringLiteral(".\n");
    }
    body += QStringLiteral("\nS pozdravem\n") + firm + u'\n';
    // With an empty firm name the subject is just "Faktura " or "Dobropis " and the number,
    // without the dash.
    const QString subject = (credit ? QStringLiteral("Dobropis ") : QStringLiteral("Faktura ")) +
                            number + (firm.isEmpty() ? QString() : QStringLiteral(" - ") + firm);
    // The recipient is trimmed so that blanks around an address read from a record do not reach
    // xdg-email or the mailto: URL.
    return {to.trimmed(), subject, body, attachments};
}

MailOutcome handOffMail(const MailMessage& message, const MailLauncher& launcher)
{
    // Every attachment is checked before anything is launched, so a missing file never leaves a
    // half-made message open in the mail program.
    for (const QString& file : message.Attachments) {
        if (!QFileInfo(file).isFile())
            return {MailHandoff::Failed,
                    QStringLiteral("Soubor %1 neexistuje, zprávu nelze připravit.")
                        .arg(QDir::toNativeSeparators(file))};
    }
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), message.Subject,
                     QStringLiteral("--body"), message.Body};
    for (const QString& file : message.Attachments)
        args << QStringLiteral("--attach") << QFileInfo(file).absoluteFilePath();
    // The recipient, when there is one, goes after all the options. An empty one is left out so
    // that the user fills it in.
    if (!message.To.isEmpty())
        args << message.To;
    // Any result but 0 falls back: -1 when xdg-email is missing or did not start, or its own
    // non-zero exit code.
    if (launcher.Run(QStringLiteral("xdg-email"), args) == 0)
        return {MailHandoff::MailProgram, {}};

    // No attachments this way: the text names the files, and their folder is opened.
    const QStringList folders = foldersOf(message.Attachments);
    // A mailto: URL carries no files, so the body gains a line listing their full paths for the
    // user to attach.
    QString body = message.Body;
    if (!message.Attachments.isEmpty())
        body += QStringLiteral("\nPřílohy: ") + nativeList(message.Attachments) + u'\n';
    // With an empty To the URL is a bare "mailto:" and the mail program leaves the address to the
    // user.
    QUrl mail(QStringLiteral("mailto:") + message.To);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), message.Subject);
    query.addQueryItem(QStringLiteral("body"), body);
    mail.setQuery(query);
    const bool mailOpened = launcher.Open(mail);
    bool foldersOpened = true;
    // Open is called before the && so every folder is opened even after one has failed.
    // foldersOpened stays true only if all of them succeeded, and also when there are no folders
    // at all.
    for (const QString& folder : folders)
        foldersOpened = launcher.Open(QUrl::fromLocalFile(folder)) && foldersOpened;
    // The folders have still been opened, so the failure text points the user to where the files
    // are.
    if (!mailOpened)
        return {MailHandoff::Failed,
                QStringLiteral("Poštovní program se nepodařilo spustit. Soubory k odeslání jsou "
                               "ve složce %1.")
                    .arg(nativeList(folders))};
    // With no files there is nothing to attach by hand, so the outcome carries no message.
    if (message.Attachments.isEmpty())
        return {MailHandoff::MailtoAndFolder, {}};
    return {MailHandoff::MailtoAndFolder,
            QStringLiteral("Poštovní program nepřevzal přílohy. Přiložte ke zprávě soubory %1 "
                           "ze složky %2%3.")
                .arg(nativeList([&] {
                         // Only the file names are listed here, because the folders follow
                         // separately in the same sentence.
                         QStringList names;
                         for (const QString& f : message.Attachments)
                             names << QFileInfo(f).fileName();
                         return names;
                     }()),
                     nativeList(folders),
                     foldersOpened ? QStringLiteral(" (složka je otevřena)") : QString())};
}

// A failure to read the records ends the hand-off before any message is built, and its text
// becomes the outcome's message.
MailOutcome sendInvoiceByEmail(const dict::Record& invoice, int year, const QString& pdf,
                               const QString& isdoc, const MailLauncher& launcher)
{
    InvoiceRecords records;
    const QString failure = records.read(invoice);
    if (!failure.isEmpty())
        return {MailHandoff::Failed, failure};
    QStringList files;
    // The PDF comes before the electronic form. An empty path means that file was not made, and it
    // is left out.
    for (const QString& f : {pdf, isdoc}) {
        if (!f.isEmpty())
            files << f;
    }
    return handOffMail(
        invoiceMail(records.invoice(), records.company(), year, records.customerEmail(), files),
        launcher);
}

} // namespace tvx::sales
