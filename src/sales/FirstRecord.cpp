/*
 * Finds a record by scanning a file in record order and keeps a copy of it beyond the file's
 * buffer. The file's saved state is restored before it is closed. The copy carries its file id and
 * position, so record() can view it again after the buffer has moved on.
 */
#include "sales/FirstRecord.h"

#include "data/FileRegistry.h"

#include <cstring>

namespace tvx::sales {
namespace {

// Only trailing spaces are removed; leading blanks and other whitespace still count in the
// comparison.
QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

} // namespace

// Copies recordSize bytes of the file's declaration, so bytes must hold at least one full record.
RecordCopy::RecordCopy(dict::FileId file, const char* bytes, std::int64_t position)
    : File_(file), Bytes_(bytes, bytes + dict::decl(file).recordSize), Position_(position)
{
}

dict::Record RecordCopy::record() const
{
    // The Record views this copy's own bytes, not the file buffer, so writing through it changes
    // only the copy.
    return {dict::decl(File_), const_cast<char*>(Bytes_.data())};
}

std::optional<RecordCopy> firstRecordWhere(dict::FileId file, std::string_view field,
                                           const QString& value, bool* failed)
{
    if (failed)
        *failed = false;
    FileManager& fm = fileManager(file);
    // When the open or EnsureUsable fails, failed is set and nothing is returned, with no state
    // saved and no Close.
    if (fm.OpenQuiet() != LevelOk || fm.EnsureUsable(2) != LevelOk) {
        if (failed)
            *failed = true;
        return std::nullopt;
    }
    int state = fm.SaveFileState();
    std::optional<RecordCopy> found;
    const dict::Record r(fm.Decl(), fm.Buffer());
    const QString wanted = withoutTrailingBlanks(value);
    // The scan stops at the first nonzero code, from setRecordOrder or from next.
    int rc = fm.File().setRecordOrder();
    while (rc == 0 && (rc = fm.File().next()) == 0) {
        if (withoutTrailingBlanks(r[field].toText()) == wanted) {
            found.emplace(file, fm.Buffer(), fm.File().position());
            break;
        }
    }
    // A miss counts as a failure only when the scan stopped before the end of the file.
    if (failed && !found && !fm.File().eof())
        *failed = true;
    // The saved state is restored before closing, so the caller's position and buffer are back.
    fm.RestoreFileState(state);
    fm.Close();
    return found;
}

} // namespace tvx::sales
