/*
 * Lists the records of small code files, looks rows up in such lists, and reads coded records into
 * file buffers. codeRows opens a file through its manager, walks it by a named key, and copies
 * three fields as text after each next() before closing the file. namesOf, rowNamed and rowCoded
 * work only on that copied list. bufferRecord and fetchCoded work on the thread's buffer of a file
 * that is already open.
 */
#include "stock/CodeRows.h"

#include "data/FileRegistry.h"
#include "dict/Record.h"

namespace tvx::stock {

std::vector<CodeRow> codeRows(dict::FileId file, std::string_view key, std::string_view codeField,
                              std::string_view nameField, std::string_view extraField)
{
    std::vector<CodeRow> rows;
    FileManager& fm = fileManager(file);
    if (fm.Open() != LevelOk)
        return rows;
    // Taken into use, the caller's record and position of the file are kept and come back
    // when it is closed.
    if (fm.EnsureUsable(2) == LevelOk) {
        const int k = dict::keyIndex(fm.Decl(), key);
        // The record view sits over the buffer, so each next() changes what `r` reads.
        const dict::Record r(fm.Decl(), fm.Buffer());
        // If set() fails, the list stays empty, and the file is still closed below.
        if (fm.File().set(k) == 0)
            while (fm.File().next() == 0)
                rows.push_back({r[codeField].toText(), r[nameField].toText(),
                                extraField.empty() ? QString() : r[extraField].toText()});
    }
    fm.Close();
    return rows;
}

QStringList namesOf(const std::vector<CodeRow>& rows)
{
    QStringList names;
    for (const CodeRow& r : rows)
        names.append(r.Name);
    return names;
}

const CodeRow* rowNamed(const std::vector<CodeRow>& rows, const QString& name)
{
    const QString wanted = name.trimmed();
    // This is a linear search, so among duplicate names the first row wins.
    for (const CodeRow& r : rows)
        if (r.Name.trimmed() == wanted)
            return &r;
    return nullptr;
}

const CodeRow* rowCoded(const std::vector<CodeRow>& rows, const QString& code)
{
    const QString wanted = code.trimmed();
    for (const CodeRow& r : rows)
        if (r.Code.trimmed() == wanted)
            return &r;
    return nullptr;
}

dict::Record bufferRecord(dict::FileId file)
{
    FileManager& fm = fileManager(file);
    return dict::Record(fm.Decl(), fm.Buffer());
}

bool fetchCoded(dict::FileId file, long long code)
{
    FileManager& fm = fileManager(file);
    fm.File().clearRecord();
    // The buffer is cleared first, so a failure leaves it blank. A code that the KOD field refuses
    // counts as not found.
    if (code == 0 || bufferRecord(file)["KOD"].setInt(code) != dict::FieldStatus::Ok)
        return false;
    if (fm.FetchByKeyQuiet(fm.Decl().keyIndex("KeyKod")) == LevelOk)
        return true;
    // A failed fetch clears the buffer again, so no partly filled record is left in it.
    fm.File().clearRecord();
    return false;
}

} // namespace tvx::stock
