#pragma once
// The first record of a file, in record order, whose text field equals a value: how an
// invoice finds the address card of its customer, the category and the stock card of an item,
// which it names rather than links.

#include "dict/Dictionary.h"
#include "dict/Record.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tvx::sales {

// A copy of a record, kept beyond the file's buffer.
class RecordCopy {
public:
    // A copy of `bytes`, a record of `file` read at `position` (0: none).
    RecordCopy(dict::FileId file, const char* bytes, std::int64_t position = 0);
    dict::Record record() const;
    std::int64_t position() const { return Position_; }

private:
    dict::FileId File_;
    std::vector<char> Bytes_;
    std::int64_t Position_ = 0;
};

// Reads `file` on the calling thread from its first record in record order and answers the
// first record whose `field` equals `value` (trailing blanks ignored). The file's position and
// buffer are left as the caller had them. nullopt when there is none; `failed` (when given) is
// set when the file could not be read.
std::optional<RecordCopy> firstRecordWhere(dict::FileId file, std::string_view field,
                                           const QString& value, bool* failed = nullptr);

} // namespace tvx::sales
