/*
 * Builds and runs the query-by-example dialog and turns its rows into one filter expression.
 * queryWindow lays out an operator drop list and a value entry for each field and fills them from
 * the caller's conditions. It then loops over window events until OK, Clear, Cancel or a close. On
 * OK it reads the controls back and passes them to queryFilter. queryFilter skips blank rows,
 * turns each filled row into a parenthesised term through condition, and stops at the first bad
 * value. The caller's conditions change only on OK with good values or on Clear.
 */
#include "ui/QueryWindow.h"

#include "runtime/values/Cp1250.h"
#include "runtime/values/Picture.h"
#include "runtime/window/Dialogs.h"
#include "runtime/window/Window.h"

#include <QRegularExpression>

namespace tvx::ui {

namespace {

const QString Caption = QStringLiteral("Dotaz");

// Buttons take ids 1 to 4, and row i takes ids 10 + 2i (operator) and 11 + 2i (value); for
// example, row 2 uses 14 and 15. The hint text sits at 9.
enum Control { OkButton = 1, ClearButton, CancelButton, HelpButton, FirstRow = 10 };

// The operator's drop list and the value's entry of row `i`.
int opControl(std::size_t i)
{
    return FirstRow + 2 * static_cast<int>(i);
}
int valueControl(std::size_t i)
{
    return opControl(i) + 1;
}

bool isText(FieldType t)
{
    return t == FieldType::String || t == FieldType::CString;
}

QString quoted(const QString& s)
{
    // Apostrophes are doubled and the whole text is wrapped in quotes: It's becomes 'It''s'.
    return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString upperText(const QString& s)
{
    // The case folding runs on the CP1250 form with cp1250::upper, not QString::toUpper.
    return cp1250::toUnicode(cp1250::upper(cp1250::fromUnicode(s)));
}

// A number typed the Czech way: blanks between the digit groups, a decimal comma (or point).
std::optional<QString> czechNumber(QString typed)
{
    // Both normal and no-break spaces are dropped and a comma becomes a point: "1 234,50" gives
    // "1234.50". A leading '+' is then removed. "1,2,3", ".5" and "1e5" fail the pattern.
    typed.remove(u' ').remove(QChar(0x00A0)).replace(u',', u'.');
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+(\\.[0-9]+)?$"));
    if (!number.match(typed).hasMatch())
        return std::nullopt;
    if (typed.startsWith(u'+'))
        typed.remove(0, 1);
    return typed;
}

// A date or time through the column's picture (a short Czech one when the column shows
// something else); its day number or time value.
std::optional<QString> dateOrTime(const QueryField& f, const QString& typed)
{
    const bool date = f.Type == FieldType::Date;
    const Picture* own = Picture::cached(f.Picture);
    const Picture::Kind kind = date ? Picture::Kind::Date : Picture::Kind::Time;
    // If the column has no picture, or its picture is not of the needed kind, the parse uses @d17
    // for dates or @t7 for times.
    const Picture* p = own && own->kind() == kind
                           ? own
                           : Picture::cached(date ? QStringLiteral("@d17") : QStringLiteral("@t7"));
    const std::optional<Decimal> v = p->parse(typed);
    // A zero result is refused like a failed parse, so a row cannot test for a zero date or time.
    if (!v || v->isZero())
        return std::nullopt;
    return QString::fromStdString(v->toString());
}

QString comparison(QueryOp op)
{
    // Indexed by QueryOp. Only the six comparisons have a text; condition returns before calling
    // this for Contains and Begins.
    static const QStringList texts = {QStringLiteral(" = "), QStringLiteral(" <> "),
                                      QStringLiteral(" < "), QStringLiteral(" <= "),
                                      QStringLiteral(" > "), QStringLiteral(" >= ")};
    return texts.value(static_cast<int>(op));
}

// The condition of one row; an empty text with `error` set when the value is wrong.
QString condition(const QueryField& f, QueryOp op, const QString& typed, QString& error)
{
    if (isText(f.Type)) {
        // Texts compare without regard to case: both sides upper-cased the same way.
        const QString name = QStringLiteral("UPPER(") + f.Name + u')';
        const QString value = quoted(upperText(typed));
        if (op == QueryOp::Contains)
            return QStringLiteral("INSTRING(") + value + u',' + name + QStringLiteral(",1,1) <> 0");
        if (op == QueryOp::Begins)
            return QStringLiteral("SUB(") + name + QStringLiteral(",1,") +
                   QString::number(typed.size()) + QStringLiteral(") = ") + value;
        return name + comparison(op) + value;
    }
    // Only texts support these two operators; any other type gets an error naming the column's
    // title.
    if (op == QueryOp::Contains || op == QueryOp::Begins) {
        error = QStringLiteral("U sloupce „%1“ lze hledat jen podmínkami =, <>, <, <=, >, >=.")
                    .arg(f.Title);
        return {};
    }
    if (f.Type == FieldType::Date || f.Type == FieldType::Time) {
        const std::optional<QString> v = dateOrTime(f, typed);
        if (!v) {
            error = f.Type == FieldType::Date
                        ? QStringLiteral("„%1“ není platné datum sloupce „%2“ (zadejte např. "
                                         "31.12.2026).")
                              .arg(typed, f.Title)
                        : QStringLiteral("„%1“ není platný čas sloupce „%2“ (zadejte např. 8:30).")
                              .arg(typed, f.Title);
            return {};
        }
        // The date or time is compared by the value the picture parsed, not by the typed text.
        return f.Name + comparison(op) + *v;
    }
    const std::optional<QString> v = czechNumber(typed);
    if (!v) {
        error = QStringLiteral("„%1“ není číslo; sloupec „%2“ čeká číslo (např. 1 234,50).")
                    .arg(typed, f.Title);
        return {};
    }
    // For example, a column CENA typed 1 234,50 with >= gives CENA >= 1234.50.
    return f.Name + comparison(op) + *v;
}

} // namespace

QStringList queryOperators()
{
    return {QStringLiteral("="),        QStringLiteral("<>"),    QStringLiteral("<"),
            QStringLiteral("<="),       QStringLiteral(">"),     QStringLiteral(">="),
            QStringLiteral("obsahuje"), QStringLiteral("začíná")};
}

QueryOp defaultQueryOp(FieldType type)
{
    return isText(type) ? QueryOp::Begins : QueryOp::Equal;
}

QueryFilter queryFilter(const std::vector<QueryField>& fields,
                        const std::vector<QueryCondition>& conditions)
{
    QueryFilter out;
    // Rows beyond the shorter of the two vectors are ignored.
    for (std::size_t i = 0; i < fields.size() && i < conditions.size(); ++i) {
        const QString typed = conditions[i].Value.trimmed();
        // A value of only blanks counts as empty and adds no term.
        if (typed.isEmpty())
            continue;
        const QueryOp op = conditions[i].Op.value_or(defaultQueryOp(fields[i].Type));
        QString error;
        const QString term = condition(fields[i], op, typed, error);
        if (!error.isEmpty())
            return {{}, static_cast<int>(i), error};
        if (!out.Expression.isEmpty())
            out.Expression += QStringLiteral(" AND ");
        // Terms are joined as (A) AND (B), so each row's condition stays grouped.
        out.Expression += u'(' + term + u')';
    }
    return out;
}

std::optional<QString> queryWindow(const std::vector<QueryField>& fields,
                                   std::vector<QueryCondition>& conditions)
{
    // The vector is sized to one entry per field so indexing by row stays valid. New entries have
    // no operator and no value.
    conditions.resize(fields.size());
    const QStringList ops = queryOperators();
    win::WindowDesc desc(win::WindowKind::Dialog, Caption);
    desc.help(QStringLiteral("Dotaz.htm")).named(QStringLiteral("Dotaz"));
    desc.staticText(FirstRow - 1, QStringLiteral("Vyplňte hodnoty u sloupců, podle kterých se má "
                                                 "seznam omezit; prázdné řádky se nepoužijí."));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        desc.dropList(opControl(i), fields[i].Title + u':', ops)
            .withTip(QStringLiteral("Podmínka sloupce ") + fields[i].Title);
        desc.entry(valueControl(i), QString(), QStringLiteral("@s60"))
            .withTip(QStringLiteral("Hodnota sloupce ") + fields[i].Title)
            .flag(win::FlagBeside);
    }
    desc.button(OkButton, QStringLiteral("OK"))
        .isDefault()
        .withTip(QStringLiteral("Omezí seznam podle vyplněných hodnot"));
    desc.button(ClearButton, QStringLiteral("&Vymazat"))
        .withTip(QStringLiteral("Zruší dotaz: seznam ukáže opět všechny záznamy"));
    desc.button(CancelButton, QStringLiteral("Storno"))
        .withTip(QStringLiteral("Zavře okno a dotaz nechá, jak byl"));
    desc.button(HelpButton, QStringLiteral("Nápověda"));

    win::Window w(desc);
    w.open();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QueryOp op = conditions[i].Op.value_or(defaultQueryOp(fields[i].Type));
        // The operator's index in ops follows the QueryOp order, so the cast value picks its text.
        w.setText(opControl(i), ops.value(static_cast<int>(op)));
        w.setText(valueControl(i), conditions[i].Value);
    }
    if (!fields.empty())
        w.select(valueControl(0));
    std::optional<QString> result;
    while (w.next()) {
        if (w.event() == win::EvCloseWindow || w.event() == win::EvCloseDown)
            break;
        if (w.event() != win::EvAccepted)
            continue;
        const int c = w.field();
        if (c == HelpButton) {
            w.help();
        } else if (c == CancelButton) {
            break;
        } else if (c == ClearButton) {
            // Clear returns an empty string, which is distinct from the nullopt that Cancel or a
            // close gives.
            conditions.assign(fields.size(), {});
            result = QString();
            break;
        } else if (c == OkButton) {
            std::vector<QueryCondition> chosen(fields.size());
            for (std::size_t i = 0; i < fields.size(); ++i) {
                // A drop-list text not found in ops leaves Op unset, so the field's default
                // operator applies.
                const qsizetype op = ops.indexOf(w.text(opControl(i)));
                if (op >= 0)
                    chosen[i].Op = static_cast<QueryOp>(op);
                chosen[i].Value = w.text(valueControl(i)).trimmed();
            }
            const QueryFilter filter = queryFilter(fields, chosen);
            // A bad value shows the message and moves the focus to that row's entry; the loop goes
            // on and the conditions stay unchanged.
            if (filter.BadField >= 0) {
                win::message(filter.Error, Caption, QStringLiteral("STOP.ICO"));
                w.select(valueControl(static_cast<std::size_t>(filter.BadField)));
                continue;
            }
            // The caller's conditions are replaced only once every filled row has built a term.
            conditions = std::move(chosen);
            result = filter.Expression;
            break;
        }
    }
    w.close();
    return result;
}

} // namespace tvx::ui
