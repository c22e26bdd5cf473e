#pragma once
// The building blocks of the record-file tables: one row per field, one row per key, one row
// per file. The tables themselves (DocumentFiles.cpp, MasterFiles.cpp) read like the file
// layouts they describe; compile() turns a table into the FileDecl the runtime takes, with
// offsets as running sums of the field widths.

#include "runtime/files/RecordDecl.h"

#include <span>
#include <string_view>

namespace tvx::dict {

// One field: its name without prefix (upper case, UTF-8), its type and width in bytes.
struct FieldRow {
    std::string_view name;
    FieldType type;
    int size;
    int places;
};

// The field types, written as in a layout table: LONG("CISLO"), STRING("ODBERATEL", 52),
// DECIMAL("CASTKA", 6, 2) for 6 bytes with 2 decimal places.
namespace layout {
constexpr FieldRow LONG(std::string_view n)
{
    return {n, FieldType::Long, 4, 0};
}
constexpr FieldRow SHORT(std::string_view n)
{
    return {n, FieldType::Short, 2, 0};
}
constexpr FieldRow BYTE(std::string_view n)
{
    return {n, FieldType::Byte, 1, 0};
}
constexpr FieldRow DATE(std::string_view n)
{
    return {n, FieldType::Date, 4, 0};
}
constexpr FieldRow TIME(std::string_view n)
{
    return {n, FieldType::Time, 4, 0};
}
constexpr FieldRow STRING(std::string_view n, int width)
{
    return {n, FieldType::String, width, 0};
}
constexpr FieldRow CSTRING(std::string_view n, int width)
{
    return {n, FieldType::CString, width, 0};
}
constexpr FieldRow DECIMAL(std::string_view n, int bytes, int places)
{
    return {n, FieldType::Decimal, bytes, places};
}
} // namespace layout

// Key attributes; combine with |. A key without Unique allows duplicates.
enum KeyAttr : unsigned {
    Dup = 0,
    Unique = 1u << 0,
    Primary = 1u << 1,
    NoCase = 1u << 2,
    ExclEmpty = 1u << 3, // a record whose key value is empty or zero is not in the key
    AutoNum = 1u << 4,   // the file manager numbers new records in this key
};

// One key: name without prefix ("KeyCislo"), its components as field names separated by
// commas, each prefixed by '-' when descending ("-KOD"), and its attributes.
struct KeyRow {
    std::string_view name;
    std::string_view components;
    unsigned attrs;
};

// How the file's name on disk is found.
enum class Naming {
    Fixed,   // always diskName + ".TPS"
    PerYear, // from the process-wide per-year name variable (YearNames.h)
};

// One record file.
struct FileRow {
    std::string_view label;    // "FAK_DAT"; the name in messages and lookups
    std::string_view prefix;   // "FAK"
    std::string_view diskBase; // disk name without extension: "FAK_DAT", "SKLADY_D"
    Naming naming;
    bool ownerPassword; // protected by the owner password and stored encrypted
    bool creatable;     // may be created empty when missing
    std::span<const FieldRow> fields;
    std::span<const KeyRow> keys;
};

// The owner password of the protected files.
inline constexpr std::string_view OwnerPassword = "kvark";

// Compiles a table into a runtime declaration: offsets are running sums, the record size is
// the sum of the widths, key components are resolved to field indices. Throws
// std::invalid_argument when a key names a field the table lacks or a component list is
// empty (a mistake in a table, caught by the dictionary's tests).
FileDecl compile(const FileRow& row);

} // namespace tvx::dict
