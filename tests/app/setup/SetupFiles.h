#pragma once
// Reading what an installation wrote: every record of a record file at a path, in record
// order, as buffers that dict::Record can look into.

#include "dict/Dictionary.h"
#include "dict/Record.h"
#include "runtime/files/SqliteFile.h"

#include <QDir>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace tvx::testing {

struct StoredRecord {
    dict::FileId File;
    std::vector<char> Bytes;

    QString text(const char* field) const { return view()[field].toText(); }
    Decimal number(const char* field) const { return view()[field].toDecimal(); }
    long long integer(const char* field) const { return number(field).toLongLong(); }

private:
    dict::Record view() const { return {dict::decl(File), const_cast<char*>(Bytes.data())}; }
};

// Every record of file `id` stored under `diskName` in `dir`; empty (with a test failure)
// when the file cannot be opened.
inline std::vector<StoredRecord> readAll(const QString& dir, dict::FileId id,
                                         const QString& diskName)
{
    std::vector<StoredRecord> all;
    const std::unique_ptr<RecordFile> f = makeSqliteFile(dict::decl(id));
    f->setName(QDir(dir).filePath(diskName).toStdString());
    if (f->open(openmode::SharedReadOnly) != 0) {
        ADD_FAILURE() << "cannot open " << diskName.toStdString();
        return all;
    }
    f->setRecordOrder();
    while (f->next() == 0)
        all.push_back(
            {id, std::vector<char>(f->record(), f->record() + f->declaration().recordSize)});
    f->close();
    return all;
}

inline std::vector<StoredRecord> readAll(const QString& dir, dict::FileId id)
{
    return readAll(dir, id, QString::fromStdString(dict::decl(id).diskName));
}

} // namespace tvx::testing
