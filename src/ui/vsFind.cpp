/*
 * Shows a search dialog over columns passed as one '|'-separated string, and builds a MATCH
 * expression from the chosen column and the typed text. vsFind preselects the column whose field
 * matches lastField and shows the expression again whenever the column or text changes. On Find or
 * Find next it writes the choice back to lastField and lastValue. Closing or cancelling leaves the
 * expression empty.
 */
#include "ui/vsFind.h"

#include "runtime/window/Dialogs.h"
#include "runtime/window/Window.h"

namespace tvx::ui {

namespace {

struct SearchColumn {
    QString title, picture, field;
};

// Every three parts make one column (title, picture, field), and a trailing group of fewer than
// three is dropped, so "A|@s9|F|B" yields one column.
std::vector<SearchColumn> splitColumns(const QString& columns)
{
    const QStringList parts = columns.split(u'|');
    std::vector<SearchColumn> out;
    for (qsizetype i = 0; i + 2 < parts.size(); i += 3)
        out.push_back({parts[i], parts[i + 1], parts[i + 2]});
    return out;
}

enum Control { ColumnList = 1, Value, Hint, Expression, Find, FindNext, Cancel };

} // namespace

QString findExpression(const QString& field, const QString& picture, const QString& value)
{
    if (field.isEmpty())
        return {};
    QString pattern = value;
    // A value without wildcards of its own is wrapped in '*' when the column's picture contains
    // 's', so field F, picture '@s20' and value 'abc' give MATCH(F,'*abc*',17).
    if (!pattern.contains(u'*') && !pattern.contains(u'?') &&
        picture.contains(u's', Qt::CaseInsensitive))
        pattern = u'*' + pattern + u'*';
    // Doubling single quotes keeps the value inside the quoted literal of the expression.
    pattern.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("MATCH(") + field + QStringLiteral(",'") + pattern +
           QStringLiteral("',17)");
}

void vsFind(const QString& columns, QString& lastField, QString& lastValue, QString& expression,
            bool& fromCurrent)
{
    const std::vector<SearchColumn> cols = splitColumns(columns);
    QStringList titles;
    int chosen = -1;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        titles.append(cols[i].title);
        if (cols[i].field.compare(lastField, Qt::CaseInsensitive) == 0)
            chosen = static_cast<int>(i);
    }
    QString value = lastValue;
    auto rebuild = [&] {
        expression = chosen < 0 ? QString()
                                : findExpression(cols[std::size_t(chosen)].field,
                                                 cols[std::size_t(chosen)].picture, value);
    };
    rebuild();

    win::WindowDesc desc(win::WindowKind::Dialog, QStringLiteral("Vyhledávání..."));
    desc.help(QStringLiteral("Find.htm")).named(QStringLiteral("vsFind"));
    desc.dropList(ColumnList, QStringLiteral("Hledat kde:"), titles);
    desc.entry(Value, QStringLiteral("Hledaný text:"), QStringLiteral("@S60"))
        .withTip(QStringLiteral("Hledaná hodnota; lze použít zástupné znaky * a ?"));
    desc.staticText(Hint, QStringLiteral("(Např. *počítač*, Počítač, Po??tač)"));
    desc.staticText(Expression, expression);
    desc.button(Find, QStringLiteral("&Najdi")).isDefault();
    desc.button(FindNext, QStringLiteral("Najdi &další"));
    desc.button(Cancel, QStringLiteral("Storno"));
    win::Window w(desc);
    w.open();
    if (chosen >= 0)
        w.setText(ColumnList, titles[chosen]);
    w.setText(Value, value);
    w.select(Value);
    fromCurrent = false;
    bool found = false;
    while (w.next()) {
        const int c = w.field();
        if (w.event() == win::EvCloseWindow || w.event() == win::EvCloseDown)
            break;
        if (w.event() != win::EvAccepted && w.event() != win::EvNewSelection)
            continue;
        if (c == ColumnList) {
            // A text not among the titles gives -1, which empties the expression and makes Find
            // refuse.
            chosen = static_cast<int>(titles.indexOf(w.text(ColumnList)));
            rebuild();
            w.setText(Expression, expression);
        } else if (c == Value) {
            value = w.text(Value).trimmed();
            rebuild();
            w.setText(Expression, expression);
        } else if (c == Find || c == FindNext) {
            if (chosen < 0) {
                win::message(QStringLiteral("Nejdříve vyberte sloupec, ve kterém se má hledat."),
                             QStringLiteral("Chyba"), QStringLiteral("STOP.ICO"));
                continue;
            }
            lastField = cols[std::size_t(chosen)].field;
            lastValue = value;
            // Only Find next sets fromCurrent, which was cleared before the loop, so every other
            // exit reports false.
            fromCurrent = c == FindNext;
            found = true;
            break;
        } else if (c == Cancel) {
            break;
        }
    }
    // Cancel, a closed window and a close-down all leave found false, so the caller gets no
    // expression.
    if (!found)
        expression.clear();
    w.close();
}

} // namespace tvx::ui
