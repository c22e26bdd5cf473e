#pragma once
// Sending an invoice to its customer: the printed invoice (PDF) and its electronic form handed
// to the desktop's mail program with the customer's address, a Czech subject and text.
//
// The mail program is reached through `xdg-email`, which attaches the files. Where it fails (no
// such tool, or a mail handler that takes no attachments), a `mailto:` message is opened
// instead, its text naming the files, and the folder with the files is shown so that the user
// can attach them by hand. The launcher can be replaced (tests, other desktops).

#include "dict/Record.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace tvx::sales {

struct MailMessage {
    QString To; // may be empty: the user fills it in the mail program
    QString Subject;
    QString Body;
    QStringList Attachments; // absolute paths
};

struct MailLauncher {
    // Runs `program` (found on the PATH) with `arguments` and waits for it: its exit code, or
    // -1 when it could not be started.
    std::function<int(const QString& program, const QStringList& arguments)> Run;
    // Opens a URL with the desktop's handler (mailto:, file:); false when none took it.
    std::function<bool(const QUrl& url)> Open;
};

// Processes and the desktop's URL handlers (the latter need the GUI's application object).
MailLauncher desktopLauncher();

enum class MailHandoff {
    MailProgram,     // the mail program has the message with its attachments
    MailtoAndFolder, // a message without attachments, and the folder of the files
    Failed,          // nothing could be opened, or an attachment is missing
};

struct MailOutcome {
    MailHandoff How = MailHandoff::Failed;
    QString Message; // what the user is to know, in Czech; empty when nothing is left to do
};

// The message of the invoice in `invoice` from the firm in `company` to `to`: subject
// "Faktura 2600012 - Firma s.r.o." ("Dobropis …" for a credit note), a text with the number, the
// amount to pay with its currency and the due date, and the firm's name as the signature.
MailMessage invoiceMail(const dict::Record& invoice, const dict::Record& company, int year,
                        const QString& to, const QStringList& attachments);

// Hands `message` to the mail program as described above.
MailOutcome handOffMail(const MailMessage& message, const MailLauncher& launcher);

// The whole hand-off for the invoice in `invoice` (the current record of the invoice list or
// the print-choice window): the company record and the customer's address are read, the
// message made and handed off. `pdf` and `isdoc` are the files to attach (an empty path is
// left out).
MailOutcome sendInvoiceByEmail(const dict::Record& invoice, int year, const QString& pdf,
                               const QString& isdoc,
                               const MailLauncher& launcher = desktopLauncher());

} // namespace tvx::sales
