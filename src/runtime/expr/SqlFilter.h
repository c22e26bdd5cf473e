#pragma once
// Filters as SQL: the part of a filter expression that a database can test by itself, so that
// a view over a table reads only the rows that may pass.
//
//   SqlFilter f = SqlFilter::translate("FAK:CASTKA > 1000 AND MATCH(FAK:TEXT,'*x*')", names);
//   // f.where: "(ifnull("CASTKA",0) > 1000)"; the MATCH stays with the evaluator
//
// The result is a condition that every row passing the filter satisfies: what is translated
// means exactly what the evaluator computes (the same collation, the same number rules), and
// what is not (functions without an SQL twin, names of other files, texts compared with
// numbers) is left out of an AND and makes an OR or NOT around it untranslated. The caller
// still evaluates the whole filter on the rows the database returns, so the rows are the same
// with and without the translation.
//
// Translated: comparisons of fields with each other and with constants, AND, OR, XOR, NOT,
// + - * over whole numbers, UPPER, SUB, INSTRING (two arguments), LEN; dates and times are
// compared through their stored ISO texts.

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace tvx::expr {

// SQL functions the connections of the program provide for translated filters.
inline constexpr const char* SqlUpperFunction = "tvx_upper"; // UPPER() of the evaluator

// What a field name of the filter is in the table.
struct SqlColumn {
    enum class Kind {
        Integer, // INTEGER column
        Number,  // REAL column holding decimals of at most 15 digits
        Text,    // TEXT, compared by the collation TVXCS
        Date,    // TEXT 'YYYY-MM-DD', NULL for no date
        Time,    // TEXT 'HH:MM:SS.cc', NULL for no time
    };
    std::string sql; // the column as SQL names it
    Kind kind = Kind::Integer;
    std::string empty;    // the SQL of the field's empty value, which a NULL column reads as
    bool trimmed = false; // a text column whose values never end in blanks
};

class SqlNames {
public:
    virtual ~SqlNames() = default;
    // The column of `upperName` ("FAK:CASTKA"), or nothing when the name is no column of the
    // table (another file, a variable).
    virtual std::optional<SqlColumn> column(std::string_view upperName) const = 0;
};

struct SqlFilter {
    std::string where;     // empty when nothing could be translated
    bool complete = false; // the whole filter was translated

    // `source` is a filter the expression compiler accepts.
    static SqlFilter translate(const QString& source, const SqlNames& names);
};

} // namespace tvx::expr
