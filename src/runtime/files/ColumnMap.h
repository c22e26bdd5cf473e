#pragma once
// How a record file without an owner password lies in a database table: one table named after
// the file's label, one typed column per field named after the field (without its prefix), so
// that any SQL tool reads the data and filters run inside the database.
//
//   LONG, SHORT, BYTE     INTEGER
//   STRING, CSTRING       TEXT, UTF-8 without the padding blanks ('' when blank)
//   DATE                  TEXT 'YYYY-MM-DD', NULL for no date
//   TIME                  TEXT 'HH:MM:SS.cc', NULL for no time
//   DECIMAL up to 8 bytes REAL (at most 15 digits, which a REAL holds exactly to its places)
//   wider DECIMAL         TEXT, the exact number ('-1234.50')
//
// A record whose bytes the columns cannot give back exactly (a damaged number, a date outside
// the calendar, bytes outside every field) keeps its bytes beside the columns as well, so the
// record buffer always round-trips byte for byte. Nothing here talks to a database: the SQLite
// driver binds and reads the values, and a server driver can share the mapping.

#include "runtime/files/RecordDecl.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tvx {

// Collations of the key indexes, registered on every connection of the program: texts by the
// Windows-1250 collation, case folded or not, and wide decimals by their numeric value.
namespace collation {
inline constexpr const char* Ci = "TVXCI";
inline constexpr const char* Cs = "TVXCS";
inline constexpr const char* Number = "TVXNUM";
} // namespace collation

// One value of a column as SQL sees it. A text points into a buffer the caller provides.
struct SqlValue {
    enum class Type { Null, Integer, Real, Text };
    Type type = Type::Null;
    std::int64_t integer = 0;
    double real = 0;
    std::string_view text;
};

class ColumnMap {
public:
    enum class Kind { Integer, Real, WideDecimal, Text, Date, Time };
    struct Column {
        std::string name; // unquoted
        Kind kind = Kind::Integer;
    };

    explicit ColumnMap(const FileDecl& decl);

    // The table (the file's label) and the column of every field, in field order.
    const std::string& table() const { return m_table; }
    const std::vector<Column>& columns() const { return m_columns; }
    // `name` as an SQL identifier: "NAZEV".
    static std::string quote(std::string_view name);
    // The SQL type of a kind ("INTEGER", "REAL", "TEXT").
    static const char* sqlType(Kind kind);
    // The column definitions of every field, comma separated.
    std::string definitions() const;
    // The columns of every field, quoted, comma separated.
    std::string columnList() const;
    // The same of the fields `fields` (valid field numbers), in their order.
    std::string columnList(const std::vector<int>& fields) const;
    // Whether a field's column is NULL for an empty value (dates and times).
    bool nullable(int field) const;

    // Key index parts: the column of component `c` of `key` with the collation its values
    // order by ("NAZEV" COLLATE TVXCI), and the test of an empty value of that column.
    std::string keyTerm(const KeyDecl& key, int c) const;
    // The collation clause of that component (" COLLATE TVXCI"), empty for none.
    std::string keyCollation(const KeyDecl& key, int c) const;
    std::string emptyTest(int field) const;
    // The same test of the column as `table`.COLUMN (a table of a join).
    std::string emptyTest(int field, const std::string& table) const;

    // The value of `field` in `record`; a text is made in `scratch`.
    SqlValue encode(int field, const char* record, std::string& scratch) const;
    // Puts `value` into `field` of `record`. False when the value cannot be a value of the
    // field (a text in a number column, a date that is no date, a number too large).
    bool decode(int field, const SqlValue& value, char* record) const;
    // A blank record: zero bytes and blank STRING fields, the base that decoding fills.
    void blank(char* record) const;
    // Whether `values`, the columns of `record` (encode() of every field), give it back byte
    // for byte; `scratch` is a work buffer.
    bool decodesTo(const std::vector<SqlValue>& values, const char* record,
                   std::vector<char>& scratch) const;

private:
    bool fieldDecodesTo(int field, const SqlValue& value, const char* record,
                        std::vector<char>& scratch) const;

    const FileDecl* m_decl;
    std::string m_table;
    std::vector<Column> m_columns;
    // Whether the fields lie apart inside the record, so that each can be checked on its own;
    // the byte ranges [begin, end) no field covers, which a decoded record holds as zeros.
    bool m_fieldsApart = false;
    std::vector<std::pair<int, int>> m_gaps;
};

} // namespace tvx
