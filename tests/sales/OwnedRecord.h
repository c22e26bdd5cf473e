#pragma once
// A record buffer of a dictionary file owned by a test, filled from a list of field texts.

#include "dict/Dictionary.h"
#include "dict/Record.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>
#include <vector>

namespace tvx::testing {

class OwnedRecord {
public:
    explicit OwnedRecord(dict::FileId id,
                         std::initializer_list<std::pair<const char*, const char*>> fields = {})
        : Bytes_(std::size_t(dict::decl(id).recordSize)), Record_(dict::decl(id), Bytes_.data())
    {
        Record_.clear();
        for (const auto& [name, value] : fields)
            set(name, value);
    }
    OwnedRecord(const OwnedRecord&) = delete;
    OwnedRecord& operator=(const OwnedRecord&) = delete;

    OwnedRecord& set(const char* field, const char* value)
    {
        EXPECT_EQ(Record_[field].setText(QString::fromUtf8(value)), dict::FieldStatus::Ok) << field;
        return *this;
    }
    const dict::Record& operator*() const { return Record_; }

private:
    std::vector<char> Bytes_;
    dict::Record Record_;
};

} // namespace tvx::testing
