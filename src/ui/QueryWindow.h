#pragma once
// Query by example of a list: the dialog "Dotaz" lists the list's columns, each with an
// operator and a value; OK turns the filled rows into one filter expression, which the list
// sets as its named filter "9 - QBE".
//
//     std::vector<QueryField> fields = {{"Název", "ADR:NAZEV", FieldType::String, "@s52"}};
//     std::vector<QueryCondition> conditions(fields.size());   // kept while the list is open
//     if (auto filter = queryWindow(fields, conditions)) browse.SetQuery(*filter);
//
// Values are written as the filter language reads them: texts quoted with their quotes
// doubled and compared without regard to case (Czech letters fold with their capitals);
// numbers typed the Czech way ("1 234,50", also "1234.5"); dates as the entries of dates
// take them ("31.12.2026", "31.12.26"). A row without a value adds nothing.

#include "runtime/files/RecordDecl.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tvx::ui {

// The operators in the order the dialog offers them.
enum class QueryOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Contains, Begins };

// One column the query can test: a field of a file of the list's view.
struct QueryField {
    QString Title; // the column's title
    QString Name;  // the field as filters name it ("ADR:NAZEV")
    FieldType Type = FieldType::String;
    QString Picture; // the column's picture (dates and times are read through it)
};

// What the user chose for one column.
struct QueryCondition {
    std::optional<QueryOp> Op; // none: the default of the field's type
    QString Value;             // as typed
};

// The filter of the conditions, or the reason it cannot be built.
struct QueryFilter {
    QString Expression; // empty when no row has a value
    int BadField = -1;  // the row (from 0) whose value is wrong; -1 when all are good
    QString Error;      // a Czech message about that row
};

// The operators' texts ("=", "<>", ..., "obsahuje", "začíná").
QStringList queryOperators();
// The operator a row starts with: "začíná" for texts, "=" for numbers and dates.
QueryOp defaultQueryOp(FieldType type);
// Builds the filter; `conditions` has one entry for each field.
QueryFilter queryFilter(const std::vector<QueryField>& fields,
                        const std::vector<QueryCondition>& conditions);

// Runs the dialog on the calling procedure thread, opened with `conditions`. OK with good
// values gives the new filter (empty when no row has a value) and keeps what was chosen in
// `conditions`; "Vymazat" empties the conditions and gives an empty filter; "Storno" or
// closing gives nothing and leaves `conditions` as they were. A bad value shows why and keeps
// the dialog open at that row.
std::optional<QString> queryWindow(const std::vector<QueryField>& fields,
                                   std::vector<QueryCondition>& conditions);

} // namespace tvx::ui
