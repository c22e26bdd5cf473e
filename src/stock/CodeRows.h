#pragma once
// The rows of a small code file (warehouses, categories, kinds, units, suppliers) for a drop
// list or drop combo: each record's code and name, in the order of one of its keys.

#include "dict/Dictionary.h"
#include "dict/Record.h"

#include <QString>
#include <string_view>
#include <vector>

namespace tvx::stock {

struct CodeRow {
    QString Code;  // the code field's text ("2", "15")
    QString Name;  // the name field's text
    QString Extra; // a third field's text (a description), when asked for
};

// The records of `file` in the order of key `key`, as (code, name). The file is opened and
// closed on the calling thread (a caller's record of it is kept). Empty when it cannot be
// read; the file manager has then shown why.
std::vector<CodeRow> codeRows(dict::FileId file, std::string_view key, std::string_view codeField,
                              std::string_view nameField, std::string_view extraField = {});

// The names of `rows`, in order.
QStringList namesOf(const std::vector<CodeRow>& rows);
// The row whose name is `name` (compared without surrounding blanks), nullptr when none.
const CodeRow* rowNamed(const std::vector<CodeRow>& rows, const QString& name);
// The row whose code is `code`, nullptr when none.
const CodeRow* rowCoded(const std::vector<CodeRow>& rows, const QString& code);

// The record in the buffer of `file` on the calling thread.
dict::Record bufferRecord(dict::FileId file);
// Reads the record of `file` whose KOD is `code` (key KeyKod) into its buffer; false, and a
// cleared buffer, when there is none (code 0 included). The file must be open on the thread.
bool fetchCoded(dict::FileId file, long long code);

} // namespace tvx::stock
