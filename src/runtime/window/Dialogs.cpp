/*
 * Turns each dialog call of a procedure into a DialogRequest and hands it to
 * Runtime::current().ask, which returns the user's DialogAnswer. The two message forms turn the
 * answer's button bit into a MessageButton bit or into a button number. chooseFile, choosePrinter
 * and pickDate go through askText, where a button of 0 means cancelled.
 */
#include "runtime/window/Dialogs.h"

#include "runtime/window/Runtime.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace tvx::win {

namespace {

// The lowest of the eight MessageButton bits set in buttons, or ButtonOk when none is set:
// ButtonYes|ButtonNo (6) gives ButtonYes (2).
int firstButton(int buttons)
{
    for (int bit = 1; bit <= ButtonHelp; bit <<= 1)
        if (buttons & bit)
            return bit;
    return ButtonOk;
}

std::optional<QString> askText(DialogRequest r)
{
    const DialogAnswer a = Runtime::current().ask(std::move(r));
    // A button of 0 means the dialog was closed without a choice, so its text is ignored.
    if (a.button == 0)
        return std::nullopt;
    return a.text;
}

} // namespace

QString messageText(const QString& text)
{
    QString t = text;
    return t.replace(u'|', u'\n');
}

int message(const QString& text, const QString& caption, const QString& icon, int buttons,
            int defaultButton)
{
    DialogRequest r;
    r.kind = DialogKind::Message;
    r.caption = caption;
    r.text = messageText(text);
    r.icon = icon;
    r.buttons = buttons ? buttons : ButtonOk;
    // A default the box does not show falls back to the first button present, so ButtonOk with
    // buttons 6 gives ButtonYes.
    r.defaultButton = (defaultButton & r.buttons) ? defaultButton : firstButton(r.buttons);
    // Masking drops any bit of the answer that the box did not show.
    const int pressed = Runtime::current().ask(r).button & r.buttons;
    if (pressed)
        return pressed;
    // Closed without a choice: the cancelling button if there is one.
    if (r.buttons & ButtonCancel)
        return ButtonCancel;
    if (r.buttons & ButtonNo)
        return ButtonNo;
    return firstButton(r.buttons);
}

int message(const QString& text, const QString& caption, const QString& icon,
            const QString& buttons, int defaultButton)
{
    DialogRequest r;
    r.kind = DialogKind::Message;
    r.caption = caption;
    r.text = messageText(text);
    r.icon = icon;
    r.buttonLabels = buttons.split(u'|');
    // Only eight labels fit the eight bits. Label i, counted from 0, gets bit 1 << i, so three
    // labels give buttons 7.
    const int count = std::min<int>(int(r.buttonLabels.size()), 8);
    r.buttonLabels = r.buttonLabels.mid(0, count);
    r.buttons = (1 << count) - 1;
    // Button number n is bit 1 << (n - 1): a default of 3 gives bit 4, and 0 or 9 gives bit 1.
    r.defaultButton = 1 << ((defaultButton >= 1 && defaultButton <= count ? defaultButton : 1) - 1);
    const int pressed = Runtime::current().ask(r).button & r.buttons;
    // Only a single shown bit counts; a closed box or a mixed answer returns 0.
    for (int i = 0; i < count; ++i)
        if (pressed == (1 << i))
            return i + 1;
    return 0;
}

std::optional<QString> chooseFile(DialogKind kind, const QString& caption, const QString& initial,
                                  const QString& filter)
{
    DialogRequest r;
    r.kind = kind;
    r.caption = caption;
    r.text = initial;
    r.filter = filter;
    return askText(std::move(r));
}

std::optional<QString> chooseDirectory(const QString& caption, const QString& initial)
{
    return chooseFile(DialogKind::Directory, caption, initial);
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString inDocuments(const QString& name)
{
    // Either separator counts as a folder part, so "out\x.csv" stays as written.
    if (name.contains(u'/') || name.contains(u'\\'))
        return name;
    return QDir(documentsFolder()).filePath(name);
}

std::optional<QString> choosePrinter()
{
    DialogRequest r;
    r.kind = DialogKind::Printer;
    r.caption = QStringLiteral("Zvolte tiskárnu");
    return askText(std::move(r));
}

std::optional<long long> pickDate(long long initialDay)
{
    DialogRequest r;
    r.kind = DialogKind::Date;
    r.caption = QStringLiteral("Zvolte datum");
    r.text = QString::number(initialDay);
    const auto t = askText(std::move(r));
    if (!t)
        return std::nullopt;
    bool ok = false;
    const long long day = t->toLongLong(&ok);
    // A text that is not a whole number, or a day of 0 or less, counts as cancelled.
    return ok && day > 0 ? std::optional<long long>(day) : std::nullopt;
}

} // namespace tvx::win
