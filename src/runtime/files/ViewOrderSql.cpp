/*
 * Builds one SQL query that returns the primary positions of a view's rows in order, so the
 * database can join, filter and sort them. The constructor builds the query once. firstRows() runs
 * it with a LIMIT through the primary's selectJoined(), passing the joined files in join order.
 * build() gives an empty query in any of these cases: a file is not an open SQLite file with a
 * column map outside a transaction, a join could match more than one record, or an order term is
 * not a plain PREFIX:FIELD column that SQL compares as the evaluator does.
 */
#include "runtime/files/ViewOrderSql.h"

#include "runtime/expr/SqlFilter.h"
#include "runtime/files/SqliteFileImpl.h"

#include <QStringList>
#include <algorithm>
#include <optional>

namespace tvx {
namespace {

// Compares ASCII letters case-insensitively, as the view's names match prefixes; texts of
// different lengths are never equal.
bool sameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// A field's column as `alias`.COLUMN, and the SQL of the field's empty value (what the column
// reads as when NULL); nullopt for a column SQL does not compare as the evaluator does.
struct Column {
    std::string sql;
    std::string empty;
    bool text = false;
};

// Integer and real columns read as 0 when NULL; text, date and time columns read as ''. Only text
// columns are marked text, so only they get a collation in join and order terms. A WideDecimal
// column gives nullopt, and any join or order using it empties the whole query.
std::optional<Column> columnOf(const SqliteFile& file, const std::string& alias, int field)
{
    const ColumnMap::Column& c = file.columnMap()->columns()[static_cast<std::size_t>(field)];
    Column out{alias + "." + ColumnMap::quote(c.name), "0"};
    switch (c.kind) {
    case ColumnMap::Kind::Integer:
    case ColumnMap::Kind::Real:
        return out;
    case ColumnMap::Kind::Text:
        out.text = true;
        out.empty = "''";
        return out;
    case ColumnMap::Kind::Date:
    case ColumnMap::Kind::Time:
        out.empty = "''"; // ISO texts order as the day and time numbers do
        return out;
    case ColumnMap::Kind::WideDecimal:
        break;
    }
    return std::nullopt;
}

// Makes NULL compare as the field's empty value, e.g. ifnull(t1."NAME",'') for a text column.
std::string orNull(const Column& c)
{
    return "ifnull(" + c.sql + "," + c.empty + ")";
}

} // namespace

ViewOrderSql::ViewOrderSql(RecordFile* primary, std::vector<Join> joins, const QString& order,
                           std::string where)
    : m_primary(primary), m_joins(std::move(joins))
{
    m_select = build(order, where);
}

std::string ViewOrderSql::build(const QString& order, const std::string& where) const
{
    // Files are kept primary first, then each join in turn; index i is alias ti, so aliasOf() and
    // the join loop below name the same tables.
    std::vector<const SqliteFile*> files;
    for (RecordFile* f : [&] {
             std::vector<RecordFile*> all{m_primary};
             for (const Join& j : m_joins)
                 all.push_back(j.file);
             return all;
         }()) {
        const auto* s = dynamic_cast<const SqliteFile*>(f);
        if (s == nullptr || s->columnMap() == nullptr || !s->isOpen() || s->inTransaction())
            return {};
        files.push_back(s);
    }
    // Gives an empty alias for a parent that is none of the view's files; the join loop then
    // returns an empty query.
    auto aliasOf = [&](const RecordFile* f) {
        for (std::size_t i = 0; i < files.size(); ++i)
            if (files[i] == f)
                return "t" + std::to_string(i);
        return std::string();
    };

    // The primary's rows that pass the condition; inside the sub-select the condition's
    // column names are the primary's.
    std::string sql = "SELECT t0.pos FROM (SELECT * FROM main." +
                      ColumnMap::quote(files[0]->columnMap()->table()) +
                      (where.empty() ? std::string() : " WHERE (" + where + ")") + ") AS t0";

    for (std::size_t i = 0; i < m_joins.size(); ++i) {
        const Join& j = m_joins[i];
        const SqliteFile& child = *files[i + 1];
        const std::string alias = "t" + std::to_string(i + 1);
        const std::string parentAlias = aliasOf(j.parent);
        const auto* parent = dynamic_cast<const SqliteFile*>(j.parent);
        const KeyDecl& key = child.declaration().keys[static_cast<std::size_t>(j.key)];
        // One record at most: a unique key with every component linked.
        if (parent == nullptr || parentAlias.empty() || !key.unique ||
            j.parentFields.size() != key.components.size())
            return {};
        std::string on, empties;
        const bool plain = key.excludeEmpty && key.components.size() == 1;
        for (std::size_t c = 0; c < key.components.size(); ++c) {
            const int cf = key.components[c].field;
            const int pf = j.parentFields[c];
            const FieldDecl& a = child.declaration().fields[static_cast<std::size_t>(cf)];
            const FieldDecl& b = parent->declaration().fields[static_cast<std::size_t>(pf)];
            const auto ca = columnOf(child, alias, cf);
            const auto cb = columnOf(*parent, parentAlias, pf);
            // Both sides must be declared alike (type, size, places) and map to comparable
            // columns; otherwise no query is built.
            if (a.type != b.type || a.size != b.size || a.places != b.places || !ca || !cb)
                return {};
            // Text components compare with the key's own collation, case-insensitive or
            // case-sensitive as the key is declared.
            const std::string collate =
                ca->text ? std::string(" COLLATE ") +
                               (key.caseInsensitive ? collation::Ci : collation::Cs)
                         : std::string();
            // A key leaving out empty values: the column as it is, so that its index serves.
            on += (c ? " AND " : "") +
                  (plain ? ca->sql + " = " + cb->sql : orNull(*ca) + " = " + orNull(*cb)) + collate;
            empties += (c ? " AND " : "") + child.columnMap()->emptyTest(cf, alias);
        }
        // A key leaving out empty values holds no entry whose components are all empty, so such a
        // child row must not match. An outer join then gives the cleared record instead.
        if (key.excludeEmpty)
            on += " AND NOT (" + empties + ")";
        // An inner join drops primary rows that have no match; a left join keeps them with NULL
        // child columns. The child table is read from the schema that joinSchema(i) names.
        sql += std::string(j.inner ? " JOIN " : " LEFT JOIN ") + SqliteFile::joinSchema(i) + "." +
               ColumnMap::quote(child.columnMap()->table()) + " AS " + alias + " ON " + on;
    }

    std::string orderBy;
    // Example: "-UPPER(FAK:ODBERATEL)" becomes descending, upper, and the name FAK:ODBERATEL.
    for (QString part : order.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        part = part.trimmed();
        bool descending = false;
        if (part.startsWith(QLatin1Char('+')) || part.startsWith(QLatin1Char('-'))) {
            descending = part.startsWith(QLatin1Char('-'));
            part = part.mid(1).trimmed();
        }
        bool upper = false;
        if (part.startsWith(QStringLiteral("UPPER("), Qt::CaseInsensitive) &&
            part.endsWith(QLatin1Char(')'))) {
            upper = true;
            // Strips "UPPER(" and the closing ")": "UPPER(X:A)" is 10 characters, and mid(6, 3)
            // gives "X:A".
            part = part.mid(6, part.size() - 7).trimmed();
        }
        const std::string name = part.toStdString();
        const auto colon = name.find(':');
        if (colon == std::string::npos)
            return {}; // a name of the extra binder, or an expression
        // The first file with the prefix and the field, as the view's names resolve it.
        std::optional<Column> column;
        // Stops at the first file whose prefix and field both match.
        for (std::size_t i = 0; i < files.size() && !column; ++i) {
            const FileDecl& d = files[i]->declaration();
            const int field = sameText(d.prefix, name.substr(0, colon))
                                  ? d.fieldIndex(std::string_view(name).substr(colon + 1))
                                  : -1;
            if (field >= 0) {
                column = columnOf(*files[i], "t" + std::to_string(i), field);
                if (!column)
                    return {};
            }
        }
        // UPPER() on a column that is not text cannot be expressed here, so no query is built.
        if (!column || (upper && !column->text))
            return {};
        std::string term = orNull(*column);
        if (upper)
            term = std::string(expr::SqlUpperFunction) + "(" + term + ")";
        // Texts sort by the case-sensitive collation; UPPER() has already folded case where the
        // order asks for it.
        if (column->text)
            term += std::string(" COLLATE ") + collation::Cs;
        orderBy += term + (descending ? " DESC, " : ", ");
    }
    // t0.pos comes last to break ties in the primary's record order, so rows with equal order
    // values come in a fixed sequence. An empty order gives just ORDER BY t0.pos.
    return sql + " ORDER BY " + orderBy + "t0.pos";
}

// Appends LIMIT to the built query and collects the first `limit` positions into `out`; returns
// what selectJoined() returns.
int ViewOrderSql::firstRows(std::size_t limit, std::vector<std::int64_t>& out) const
{
    std::vector<SqliteFile*> joined;
    for (const Join& j : m_joins)
        joined.push_back(dynamic_cast<SqliteFile*>(j.file));
    return dynamic_cast<SqliteFile*>(m_primary)->selectJoined(
        joined, m_select + " LIMIT " + std::to_string(limit), out);
}

} // namespace tvx
