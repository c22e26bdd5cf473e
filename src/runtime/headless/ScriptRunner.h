#pragma once
// Runs a user script against the headless back end: what the program's `--script FILE`
// does. One command a line; words are separated by blanks, texts are in double quotes
// (a doubled "" inside stands for one quote); '#' starts a comment line.
//
//     wait window "Caption"            every thread idle and a window with the caption open
//                                      ("Caption*": a caption that begins so)
//     menu "&Funkce" "F4  Adresář"     choose a menu item of the active window (or the frame)
//     type "Prompt:" "text"            type into a field of the active window
//     choose "Prompt:" "item"          choose a drop-list item, a list row or a tab
//     press "Text"                     press a button or menu item (by text or tip)
//     key "Ctrl+F"                     press a key in the active window
//     enter "Prompt:"                  move the focus into a field as a click would
//     select row N | select "text"     highlight a row of the current list
//     expect message "Caption" "part"  a message box with this caption whose text has part
//     expect file "Caption" "part"     a file dialog with this caption proposing a path with part
//     answer "&Ano"                    answer the oldest open dialog
//     expect field "Prompt:" "value"   the field shows this value (blanks around ignored)
//     expect rows N                    the current list shows N rows
//     expect window "Caption"          a window with this caption is open
//     expect no window "Caption"       no window with this caption is open
//     activate "Caption"               bring the window with the caption to the front
//     close                            close the active window
//
// Lists (the current list of the active window: the focused one, else the first):
//     scroll up|down|pageup|pagedown|top|bottom   as the scroll bar or the arrow keys would
//     thumb N                          drag the scroll thumb to N (0..100)
//     wheel DELTA                      turn the mouse wheel (120 a notch, negative down)
//     header TITLE|N                   click the header of a column of the list
//     keys "text"                      type the letters into the list without a pause
//     tab "Caption"                    choose the tab with this caption
//     expect cell ROW COL "text"       the cell shows the text (COL a number or a title)
//     expect colour ROW COL "fg" "bg"  the cell's colours ("#rrggbb", "" the default)
//     expect choice N                  row N is highlighted
//     expect highlighted "text"        the highlighted row has a cell containing the text
//     expect thumb N                   the scroll thumb stands at N
//     expect sort "Column" up|down     the list is sorted by the column, ascending (up) or
//                                      descending (down), and shows its arrow
//     expect sort none                 the list shows no sort arrow
//     expect enabled|disabled "What"   a control (button, field), toolbar button or menu item
//                                      can or cannot be used
//     expect popup "item"              the open popup menu offers the item ("~" disabled)
//
// The program may add commands of its own (addCommand), such as "print to".
//
// Before each command the runner waits until every procedure thread is idle. The script
// succeeds when every line held; otherwise it stops at the first line that did not, and
// says what was seen instead. Every answered message box is logged.

#include "runtime/headless/Headless.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace tvx::win {

struct ScriptResult {
    bool ok = true;
    int line = 0;    // the failing line (1-based), 0 on success
    QString text;    // the failing line's text
    QString message; // what was seen instead
};

class ScriptRunner {
public:
    // `log` receives a line for every answered message box (the program passes stderr).
    ScriptRunner(Headless& gui, QTextStream& log) : gui_(gui), log_(log) {}

    ScriptResult run(const QString& script);
    // Runs a UTF-8 script file; a file that cannot be read fails at line 0.
    ScriptResult runFile(const QString& path);

    // Splits a script line into words and quoted texts; nullopt for an unclosed quote.
    static std::optional<QStringList> split(const QString& line);

    // A command the program adds to the language, for things the window runtime knows
    // nothing of: a line whose first word is `word` runs `run` with the words after it, which
    // returns an empty text when the line held, otherwise what was seen instead. Process-wide;
    // add before a script runs. A built-in command of the same word comes first.
    using Command = std::function<QString(const QStringList& words)>;
    static void addCommand(const QString& word, Command run);

private:
    QString step(const QStringList& w);
    QString listStep(const QStringList& w, int win);
    QString expectList(const QStringList& w, int win);
    int target() const;

    Headless& gui_;
    QTextStream& log_;
};

// The program's `--script FILE`: runs `frame` as procedure `frameName` on the headless back
// end under the script, writes every answered message box and the result to standard error,
// and ends every procedure. `configure` (optional) sets up the runtime before the frame starts
// (help folder, button labels). No other Runtime may exist. Returns 0 when every line held,
// 1 otherwise.
int runScriptedProgram(const QString& scriptFile, const QString& frameName,
                       std::function<void()> frame,
                       const std::function<void(Runtime&)>& configure = {});

} // namespace tvx::win
