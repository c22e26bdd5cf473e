#pragma once
// The search of lists: Ctrl+F asks with the dialog "Vyhledávání..." for a column and a
// wildcard pattern; the list then walks its view from the start (or from the record after the
// highlighted one) to the first record whose column matches; F3 searches again.
//
// A list describes its searchable columns in one text, three parts a column: title, picture
// and field name, all separated by "|" ("Název|@s52|ADR:Nazev|Město|@s30|ADR:Mesto|").

#include <QString>

namespace tvx::ui {

// Runs the dialog on the calling procedure thread. Opens with `lastField` chosen and
// `lastValue` typed. "&Najdi" and "Najdi &další" give the chosen field and typed value back
// in `lastField` and `lastValue`, the expression in `expression` and set `fromCurrent` for
// "Najdi &další"; "Storno" (or closing) empties `expression`.
void vsFind(const QString& columns, QString& lastField, QString& lastValue, QString& expression,
            bool& fromCurrent);

// The search expression for `value` typed for a column with `picture` over `field`: a text
// column (picture with "s") without wildcards searches for the value anywhere; quotes in the
// value are doubled; the match ignores case.
QString findExpression(const QString& field, const QString& picture, const QString& value);

} // namespace tvx::ui
