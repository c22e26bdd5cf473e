#pragma once
// A sorted view's first rows read by the database: the view's join, filter and order as one
// SELECT of the primary positions with a LIMIT, so that a list opens on its first page without
// reading and sorting every row here. Internal to the runtime: View uses it, and keeps its own
// sorting for every order and join this cannot express with the same result.
//
// Expressed: order terms that are fields of any file of the view, texts also under UPPER(), in
// either direction, ties in record order; joins through a unique key whose every component is
// linked to a field of the same type, size and places. Texts compare by the collation of the
// evaluator (TVXCS, the Windows-1250 order), a NULL column as the field's empty value.

#include "runtime/files/RecordFile.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace tvx {

class ViewOrderSql {
public:
    struct Join {
        RecordFile* file = nullptr;
        int key = 0;
        RecordFile* parent = nullptr;
        std::vector<int> parentFields;
        bool inner = false;
    };

    // `where` is the condition on the primary's columns (empty: none); rows it lets through
    // are still tested by the view.
    ViewOrderSql(RecordFile* primary, std::vector<Join> joins, const QString& order,
                 std::string where);

    // Whether the database can read the view in its order (every file an open SQLite file with
    // columns, none in a transaction, the order and joins expressible).
    bool usable() const { return !m_select.empty(); }

    // The primary positions of the first `limit` rows in order. 0 or the read error.
    int firstRows(std::size_t limit, std::vector<std::int64_t>& out) const;

private:
    std::string build(const QString& order, const std::string& where) const;

    RecordFile* m_primary;
    std::vector<Join> m_joins;
    std::string m_select; // without its LIMIT; empty when not usable
};

} // namespace tvx
