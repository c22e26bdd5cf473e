#pragma once
// Dialogs of the calling procedure thread. Each blocks only the calling thread until the user
// answers; the thread's windows take no input meanwhile, other threads' windows stay usable.

#include "runtime/window/Backend.h"

#include <QString>
#include <optional>

namespace tvx::win {

// A message box. In `text` "|" starts a new line. `icon` is an icon name ("STOP.ICO",
// "WARNING2.ICO", "inform.ico", "QUESTION.ICO"; case does not matter). `buttons` is a set of
// MessageButton bits (ButtonOk when 0); `defaultButton` one of them (the first present when 0).
// Returns the bit of the button pressed; ButtonCancel (or the only button) when the box is
// closed without a choice.
int message(const QString& text, const QString& caption = {}, const QString& icon = {},
            int buttons = ButtonOk, int defaultButton = 0);

// A message box with the procedure's own buttons, "|"-separated ("&Opakuj|&Konec").
// Returns the number of the button pressed (1 for the first), 0 when the box is closed
// without a choice. `defaultButton` is a button number (1 when out of range).
int message(const QString& text, const QString& caption, const QString& icon,
            const QString& buttons, int defaultButton = 1);

// File open/save dialogs and the directory choice: the chosen path, nullopt when cancelled.
// `filter` as "Popis|*.csv|Vše|*.*".
std::optional<QString> chooseFile(DialogKind kind, const QString& caption,
                                  const QString& initial = {}, const QString& filter = {});
std::optional<QString> chooseDirectory(const QString& caption, const QString& initial = {});
// The user's documents folder, where files the user keeps (a saved print, an export) are
// proposed: the desktop's documents folder when it exists, otherwise the home folder.
QString documentsFolder();
// `name` in the documents folder; a name with a folder of its own stays as it is.
QString inDocuments(const QString& name);

// The printer choice "Zvolte tiskárnu": the printer's name, nullopt when cancelled.
std::optional<QString> choosePrinter();
// The date picker "Zvolte datum": a day number (see the date values), nullopt when cancelled.
std::optional<long long> pickDate(long long initialDay);

// The text a message box shows: "|" turned into line breaks.
QString messageText(const QString& text);

} // namespace tvx::win
