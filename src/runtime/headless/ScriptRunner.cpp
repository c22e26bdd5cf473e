/*
 * Interprets a test script line by line against the Headless model: run() skips blank and '#'
 * lines, splits each line into words, waits until every procedure thread is idle, and hands the
 * words to step(). step() handles the window, dialog and field commands itself and passes the line
 * to listStep() and then expectList(); each returns "-" when the line is none of theirs, so the
 * next handler may try. Words no built-in branch takes go to the commands added through
 * addCommand, kept in one process-wide map behind a mutex. runScriptedProgram builds the back end
 * and the runtime, starts the frame, runs the file and reports the result.
 */
#include "runtime/headless/ScriptRunner.h"

#include <QFile>
#include <cstdlib>
#include <map>
#include <mutex>

namespace tvx::win {

namespace {

// Guards the map returned by addedCommands(); addCommand and addedCommand both take it.
std::mutex CommandsLock;

// A function-local static is built on first use, so the map exists even when addCommand is called
// during another file's static initialisation.
std::map<QString, ScriptRunner::Command>& addedCommands()
{
    static std::map<QString, ScriptRunner::Command> commands;
    return commands;
}

// The command the program added under `word`, or an empty one.
ScriptRunner::Command addedCommand(const QString& word)
{
    // The command is returned by value, so it runs after the lock is released; a command that
    // itself calls addCommand does not block on CommandsLock.
    std::lock_guard lock(CommandsLock);
    const auto it = addedCommands().find(word);
    return it == addedCommands().end() ? ScriptRunner::Command() : it->second;
}

// Quotes a text for messages only; inner quotes are not doubled, so the result is for reading, not
// for pasting back into a script.
QString q(const QString& s)
{
    return u'"' + s + u'"';
}

// Lists captions in activation order, the active window last, e.g. `windows "Frame", "Find"`; with
// nothing open the text is "no window".
QString captions(const Headless& gui)
{
    QStringList c;
    for (int h : gui.windows())
        if (const auto w = gui.window(h))
            c.append(q(w->caption));
    return c.isEmpty() ? QStringLiteral("no window") : QStringLiteral("windows ") + c.join(u", ");
}

} // namespace

// Scans once: blanks separate words, a word that starts with '"' runs to the matching quote, any
// other word runs to the next blank. Example: `type "Say ""hi""" x` gives type, Say "hi", x. A
// quote inside a bare word stays part of it (ab"c), a closing quote ends the word even without a
// blank after it ("a"b gives a and b), and "" gives an empty word.
std::optional<QStringList> ScriptRunner::split(const QString& line)
{
    QStringList words;
    qsizetype i = 0;
    while (i < line.size()) {
        if (line.at(i).isSpace()) {
            ++i;
            continue;
        }
        QString w;
        if (line.at(i) == u'"') {
            ++i;
            for (;;) {
                // The line ended inside quotes; run() reports this as "a quote is not closed".
                if (i >= line.size())
                    return std::nullopt;
                if (line.at(i) == u'"') {
                    // A doubled quote stands for one quote and does not close the text.
                    if (i + 1 < line.size() && line.at(i + 1) == u'"') {
                        w += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                w += line.at(i++);
            }
        } else {
            while (i < line.size() && !line.at(i).isSpace())
                w += line.at(i++);
        }
        words.append(w);
    }
    return words;
}

ScriptResult ScriptRunner::runFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {false, 0, path, QStringLiteral("cannot read the script: ") + f.errorString()};
    return run(QString::fromUtf8(f.readAll()));
}

ScriptResult ScriptRunner::run(const QString& script)
{
    // trimmed() below also drops the '\r' of files with Windows line ends.
    const QStringList lines = script.split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        const QString line = lines.at(n).trimmed();
        // Skipped lines do not wait for the threads.
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const auto words = split(line);
        // The wait comes before the step, so every command sees the model only after the
        // procedures have handled what the previous command posted; it happens even for a line
        // that failed to split.
        gui_.waitIdle();
        const QString why = words ? step(*words) : QStringLiteral("a quote is not closed");
        // The reported line is 1-based and its text is the trimmed line.
        if (!why.isEmpty())
            return {false, n + 1, line, why};
    }
    // A final wait, so the procedures have handled the last command's events before the result
    // goes back.
    gui_.waitIdle();
    return {};
}

// The window commands act on: the active window, else the frame (the first window).
int ScriptRunner::target() const
{
    // Called once per step, before dispatch, so one line acts on one window even when its command
    // changes the active window.
    if (const int a = gui_.active())
        return a;
    const auto all = gui_.windows();
    return all.empty() ? 0 : all.front();
}

QString ScriptRunner::step(const QStringList& w)
{
    const QString cmd = w.value(0);
    const auto argc = w.size();
    auto usage = [&] { return QStringLiteral("wrong number of words for \"%1\"").arg(cmd); };
    const int win = target();

    // No waiting beyond the idle wait in run(): the caption is checked once, and a missing window
    // fails the line.
    if (cmd == u"wait" && argc == 3 && w[1] == u"window") {
        return gui_.findWindow(w[2])
                   ? QString()
                   : QStringLiteral("no window %1; open: %2").arg(q(w[2]), captions(gui_));
    }
    if (cmd == u"menu") {
        if (argc < 2)
            return usage();
        // Menus live on the frame; an active child without a menu passes to it.
        const auto hasMenu = [this](int h) {
            const auto wm = gui_.window(h);
            return wm && !wm->desc.menu.children.empty();
        };
        if (hasMenu(win))
            return gui_.menu(win, w.mid(1));
        for (int h : gui_.windows())
            if (const auto wm = gui_.window(h);
                wm && wm->desc.kind == WindowKind::Frame && hasMenu(h))
                return gui_.menu(h, w.mid(1));
        return QStringLiteral("no window with a menu; open: ") + captions(gui_);
    }
    if (cmd == u"type" && argc == 3)
        return gui_.type(win, w[1], w[2]);
    if (cmd == u"choose" && argc == 3)
        return gui_.choose(win, w[1], w[2]);
    if (cmd == u"press" && argc == 2)
        return gui_.press(win, w[1]);
    if (cmd == u"key" && argc == 2)
        return gui_.key(win, w[1]);
    if (cmd == u"enter" && argc == 2)
        return gui_.enter(win, w[1]);
    if (cmd == u"activate" && argc == 2) {
        const int h = gui_.findWindow(w[1]);
        return h ? gui_.activate(h)
                 : QStringLiteral("no window %1; open: %2").arg(q(w[1]), captions(gui_));
    }
    if (cmd == u"close" && argc == 1)
        return win ? gui_.close(win) : QStringLiteral("no window is open");
    // A non-numeric row turns into 0 through toInt(); choosing by text goes through findControl's
    // "#id" form with the current list's id.
    if (cmd == u"select") {
        const int list = gui_.currentList(win);
        if (!list)
            return QStringLiteral("no list in the active window");
        if (argc == 3 && w[1] == u"row")
            return gui_.selectRow(win, list, w[2].toInt());
        if (argc == 2)
            return gui_.choose(win, QStringLiteral("#") + QString::number(list), w[1]);
        return usage();
    }
    if (cmd == u"answer" && argc == 2) {
        // The dialogs are copied before answering, so the log can name the one just answered;
        // newlines become '|' to keep each log entry on one line.
        const auto open = gui_.dialogs();
        const QString why = gui_.answer(w[1]);
        if (why.isEmpty() && !open.empty())
            log_ << "message " << q(open.front().caption) << ": "
                 << q(QString(open.front().text).replace(u'\n', u'|')) << " -> " << w[1]
                 << Qt::endl;
        return why;
    }
    // List commands are tried before "expect", so any line starting with "expect" reaches
    // expectList and the checks below.
    if (QString why = listStep(w, win); why != u"-")
        return why;
    if (cmd == u"expect" && argc >= 2) {
        if (QString why = expectList(w, win); why != u"-")
            return why;
        const QString what = w[1];
        // The text is compared with newlines replaced by '|', so a script matches a multi-line
        // message with '|'; on failure the oldest dialog is reported, whatever its kind.
        if (what == u"message" && argc == 4) {
            const auto open = gui_.dialogs();
            for (const DialogRequest& d : open)
                if (d.kind == DialogKind::Message && d.caption == w[2] &&
                    QString(d.text).replace(u'\n', u'|').contains(w[3]))
                    return {};
            if (open.empty())
                return QStringLiteral("no message box is open");
            return QStringLiteral("message %1: %2")
                .arg(q(open.front().caption), q(QString(open.front().text).replace(u'\n', u'|')));
        }
        if (what == u"file" && argc == 4) {
            const auto open = gui_.dialogs();
            for (const DialogRequest& d : open)
                if ((d.kind == DialogKind::FileSave || d.kind == DialogKind::FileOpen) &&
                    d.caption == w[2] && d.text.contains(w[3]))
                    return {};
            if (open.empty())
                return QStringLiteral("no dialog is open");
            return QStringLiteral("dialog %1: %2")
                .arg(q(open.front().caption), q(open.front().text));
        }
        if (what == u"field" && argc == 4) {
            const auto v = gui_.value(win, w[2]);
            if (!v)
                return QStringLiteral("no field %1").arg(q(w[2]));
            // Blanks around both the shown text and the expected one are ignored.
            return v->trimmed() == w[3].trimmed() ? QString()
                                                  : QStringLiteral("the field shows ") + q(*v);
        }
        if (what == u"rows" && argc == 3) {
            const auto wm = gui_.window(win);
            const int list = gui_.currentList(win);
            if (!wm || !list)
                return QStringLiteral("no list in the active window");
            const int n = int(wm->controls.at(list).rows.size());
            // A non-numeric N becomes 0 and so only matches an empty list.
            return n == w[2].toInt() ? QString() : QStringLiteral("the list shows %1 rows").arg(n);
        }
        if (what == u"window" && argc == 3)
            return gui_.findWindow(w[2]) ? QString() : QStringLiteral("open: ") + captions(gui_);
        if (what == u"no" && argc == 4 && w[2] == u"window")
            return gui_.findWindow(w[3]) ? QStringLiteral("open: ") + captions(gui_) : QString();
        return usage();
    }
    // Reached also when a built-in word such as "press" or "type" comes with a word count no
    // branch above accepts, so an added command of that word can take those lines.
    if (const ScriptRunner::Command run = addedCommand(cmd))
        return run(w.mid(1));
    return QStringLiteral("unknown command or wrong words: ") + w.join(u' ');
}

// The list commands; "-" when the line is none of them.
QString ScriptRunner::listStep(const QStringList& w, int win)
{
    const QString cmd = w.value(0);
    // Keys are lower case and the word is lowered before the lookup, so "PageUp" works too.
    static const std::map<QString, int> scrolls = {
        {QStringLiteral("up"), EvScrollUp},   {QStringLiteral("down"), EvScrollDown},
        {QStringLiteral("pageup"), EvPageUp}, {QStringLiteral("pagedown"), EvPageDown},
        {QStringLiteral("top"), EvScrollTop}, {QStringLiteral("bottom"), EvScrollBottom},
    };
    if (cmd == u"tab" && w.size() == 2) {
        const auto wm = gui_.window(win);
        if (!wm)
            return QStringLiteral("no window is open");
        int sheet = 0;
        // Walks the whole description tree and keeps the first sheet that has a tab with that
        // label; the tab is then chosen through the sheet's "#id".
        wm->desc.forEach([&](const ControlDesc& c) {
            if (c.type == ControlType::Sheet)
                for (const ControlDesc& t : c.children)
                    if (!sheet && sameLabel(t.text, w[1]))
                        sheet = c.id;
        });
        return sheet ? gui_.choose(win, QStringLiteral("#") + QString::number(sheet), w[1])
                     : QStringLiteral("no tab %1").arg(q(w[1]));
    }
    if (cmd == u"header" && w.size() == 2) {
        const auto wm = gui_.window(win);
        const int list = gui_.currentList(win);
        const ControlDesc* d = wm && list ? wm->desc.find(list) : nullptr;
        if (!d)
            return QStringLiteral("no list in the active window");
        bool isNumber = false;
        // A number is taken as the column; otherwise the title is looked up, and an unknown title
        // leaves column 0 from the failed toInt(), which fails the line. "0" fails the same way.
        int column = w[1].toInt(&isNumber);
        for (std::size_t i = 0; !isNumber && i < d->columns.size(); ++i)
            if (sameLabel(d->columns[i].title, w[1]))
                column = static_cast<int>(i) + 1;
        return column ? gui_.clickHeader(win, list, column)
                      : QStringLiteral("no column %1").arg(q(w[1]));
    }
    if (cmd == u"keys" && w.size() == 2) {
        const int list = gui_.currentList(win);
        return list ? gui_.typeKeys(win, list, w[1])
                    : QStringLiteral("no list in the active window");
    }
    // Not a list command: step() goes on with the line.
    if (cmd != u"scroll" && cmd != u"thumb" && cmd != u"wheel")
        return QStringLiteral("-");
    const int list = gui_.currentList(win);
    if (w.size() != 2)
        return QStringLiteral("wrong number of words for \"%1\"").arg(cmd);
    // The wheel needs no list: it turns with the mouse over no control.
    if (cmd == u"wheel")
        return gui_.wheel(win, 0, w[1].toInt());
    if (!list)
        return QStringLiteral("no list in the active window");
    if (cmd == u"thumb")
        return gui_.scroll(win, list, EvScrollDrag, w[1].toInt());
    const auto it = scrolls.find(w[1].toLower());
    return it == scrolls.end() ? QStringLiteral("no scroll \"%1\"").arg(w[1])
                               : gui_.scroll(win, list, it->second);
}

// The expectations about lists and controls; "-" when the line is none of them.
QString ScriptRunner::expectList(const QStringList& w, int win)
{
    const QString what = w.value(1);
    const auto argc = w.size();
    const auto wm = gui_.window(win);
    if ((what == u"enabled" || what == u"disabled") && argc == 3) {
        // findControl comes first; failing that, the first Button model control (in id order)
        // whose label or tip matches. id can be nonzero only when wm exists.
        int id = wm ? gui_.findControl(win, w[2]) : 0;
        // A menu item by its text or tip (the frame's functions follow the user's rights).
        if (wm)
            for (const auto& [cid, c] : wm->controls)
                if (!id && c.type == ControlType::Button &&
                    (sameLabel(c.label, w[2]) || sameLabel(c.tip, w[2])))
                    id = cid;
        if (!id)
            return QStringLiteral("no control %1").arg(q(w[2]));
        const bool on = wm->controls.at(id).enabled;
        return on == (what == u"enabled")
                   ? QString()
                   : QStringLiteral("%1 is %2")
                         .arg(q(w[2]), on ? QStringLiteral("enabled") : QStringLiteral("disabled"));
    }
    if (what == u"popup" && argc == 3) {
        // Only the first popup among the open dialogs is checked, and the item must match exactly.
        for (const DialogRequest& d : gui_.dialogs())
            if (d.kind == DialogKind::Popup)
                return d.items.contains(w[2]) ? QString()
                                              : QStringLiteral("the popup offers ") +
                                                    d.items.join(QStringLiteral(", "));
        return QStringLiteral("no popup menu is open");
    }
    if (what == u"highlighted" && argc == 3) {
        const int list = gui_.currentList(win);
        if (!wm || !list)
            return QStringLiteral("no list in the active window");
        const Headless::Control& c = wm->controls.at(list);
        // choice is 1-based; 0 or a value past the last row means no row is highlighted.
        if (c.choice < 1 || c.choice > int(c.rows.size()))
            return QStringLiteral("no row is highlighted");
        const RowCells& cells = c.rows[std::size_t(c.choice - 1)].cells;
        for (QStringView cell : cells)
            if (cell.contains(w[2]))
                return {};
        return QStringLiteral("row %1 is highlighted: %2").arg(c.choice).arg(q(cells.join(u'|')));
    }
    if (what == u"sort" && (argc == 4 || argc == 3)) {
        // expect sort "Column" up|down, or expect sort none: the list's sort arrow.
        const int list = gui_.currentList(win);
        const ControlDesc* d = wm && list ? wm->desc.find(list) : nullptr;
        if (!d)
            return QStringLiteral("no list in the active window");
        // sort holds the column from 1, negative for descending: -2 shows the second column's
        // title with " down". A column beyond the description shows "none".
        const int sort = wm->controls.at(list).sort;
        const int column = std::abs(sort);
        const QString shown =
            sort == 0 || column > int(d->columns.size())
                ? QStringLiteral("none")
                : q(d->columns[std::size_t(column - 1)].title) +
                      (sort > 0 ? QStringLiteral(" up") : QStringLiteral(" down"));
        if (argc == 3)
            return w[2] == u"none" && sort == 0 ? QString()
                                                : QStringLiteral("the list's sort is ") + shown;
        const bool fits = sort != 0 && column <= int(d->columns.size()) &&
                          sameLabel(d->columns[std::size_t(column - 1)].title, w[2]) &&
                          w[3] == (sort > 0 ? u"up" : u"down");
        return fits ? QString() : QStringLiteral("the list's sort is ") + shown;
    }
    // These four share one list lookup; anything else is not an expectList line.
    const bool cell = what == u"cell" && argc == 5;
    const bool colour = what == u"colour" && argc == 6;
    const bool choice = what == u"choice" && argc == 3;
    const bool thumb = what == u"thumb" && argc == 3;
    if (!cell && !colour && !choice && !thumb)
        return QStringLiteral("-");
    const int list = gui_.currentList(win);
    if (!wm || !list)
        return QStringLiteral("no list in the active window");
    const Headless::Control& c = wm->controls.at(list);
    if (choice)
        return c.choice == w[2].toInt() ? QString()
                                        : QStringLiteral("row %1 is highlighted").arg(c.choice);
    if (thumb)
        return c.thumb == w[2].toInt() ? QString()
                                       : QStringLiteral("the thumb stands at %1").arg(c.thumb);
    const int row = w[2].toInt();
    if (row < 1 || row > int(c.rows.size()))
        return QStringLiteral("the list shows %1 rows, no row %2").arg(c.rows.size()).arg(row);
    bool numeric = false;
    // A numeric COL is 1-based and becomes an index ("2" gives 1); a title is looked up instead,
    // -1 when none matches.
    int col = w[3].toInt(&numeric) - 1;
    if (!numeric) {
        col = -1;
        const ControlDesc* d = wm->desc.find(list);
        for (std::size_t i = 0; d && i < d->columns.size(); ++i)
            if (sameLabel(d->columns[i].title, w[3]))
                col = int(i);
    }
    const ListRow& r = c.rows[std::size_t(row - 1)];
    // The column is checked against this row's own cells.
    if (col < 0 || col >= r.cells.size())
        return QStringLiteral("no column %1").arg(q(w[3]));
    if (cell)
        return r.cells[col].trimmed() == w[4].trimmed()
                   ? QString()
                   : QStringLiteral("the cell shows ") + q(r.cells.value(col));
    // value() gives an empty text when a row has no colour for the column, so "" in the script
    // matches it.
    const QString fg = r.foreground.value(col), bg = r.background.value(col);
    return fg == w[4] && bg == w[5]
               ? QString()
               : QStringLiteral("the cell's colours are %1 %2").arg(q(fg), q(bg));
}

void ScriptRunner::addCommand(const QString& word, Command run)
{
    std::lock_guard lock(CommandsLock);
    // A second call with the same word replaces the earlier command.
    addedCommands()[word] = std::move(run);
}

int runScriptedProgram(const QString& scriptFile, const QString& frameName,
                       std::function<void()> frame, const std::function<void(Runtime&)>& configure)
{
    QTextStream err(stderr);
    // gui is declared outside the block, so it outlives the Runtime and the runner, which both
    // hold it.
    Headless gui;
    ScriptResult result;
    {
        Runtime rt(gui);
        // The runtime is configured before the frame starts, so the frame sees the settings.
        if (configure)
            configure(rt);
        rt.start(frameName, std::move(frame));
        ScriptRunner runner(gui, err);
        result = runner.runFile(scriptFile);
    } // the runtime ends every procedure still running
    if (result.ok)
        err << "script " << scriptFile << ": ok" << Qt::endl;
    else
        err << "script " << scriptFile << ":" << result.line << ": " << result.text << Qt::endl
            << "  " << result.message << Qt::endl;
    // The exit status: 0 when every line held, 1 otherwise.
    return result.ok ? 0 : 1;
}

} // namespace tvx::win
