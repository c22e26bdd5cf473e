#pragma once
// What each record file adds to its layout: the default values of a new record, the checks of
// single fields, and its relations to other files with their referential-integrity modes.
//
// The definitions are data, one table per file (FileDefinitions.cpp), read by the file and
// relation managers of every thread. The keys and which of them is numbered automatically are
// part of the dictionary's key declarations (KeyDecl::autoNumber) and are not repeated here.
//
// Names in the tables are field names without the file's prefix, as in the layout tables.
// Every function is safe to call from any thread; the tables never change.

#include "dict/Dictionary.h"

#include <span>
#include <string_view>

namespace tvx::dict::defs {

// What happens in a related file when the owner's linking fields change or the owner record
// is deleted. The values are those stored with a relation: do not renumber.
enum class Mode : int {
    None = 0,     // nothing
    Clear = 1,    // the related records' linking fields are blanked (text) or zeroed (numbers)
    Restrict = 2, // the change or delete is refused while related records exist
    Cascade = 3,  // the related records follow: take the new values, or are deleted
};

// Where a default value comes from.
enum class Source {
    Value,      // the text in FieldDefault::value, written through the field's type
    Today,      // today's day number
    LoggedUser, // the name of the logged-in user
};

// One default of a new record.
struct FieldDefault {
    std::string_view field; // "MENA"
    std::string_view value; // "Kč", "1", "0.5"; ignored for other sources
    Source source = Source::Value;
};

// One field check: low <= value <= high, either bound optional (empty). A failing check is
// reported with `message` (18 for a range, 20 for a lower bound), the bounds as the screen
// shows numbers as %Message ("0 .. 100", "0,01") and `fieldName` as %Field.
struct FieldRuleRow {
    std::string_view field;     // "SLEVA"
    std::string_view low;       // "0"; empty: no lower bound
    std::string_view high;      // "100"; empty: no upper bound
    int message;                // 18 or 20
    std::string_view fieldName; // "POL:Sleva"
};

// A relation with integrity, declared by the owner (parent) file: the related records are those
// of `related` whose `relatedField` equals the owner's `ownerField`, found through
// `relatedKey` (its leading component is the related field).
struct RelationRow {
    std::string_view ownerField;   // "CISLO"
    FileId related;                // FileId::POL_DAT
    std::string_view relatedKey;   // "KeyKod"
    std::string_view relatedField; // "KOD"
    Mode onChange;
    Mode onDelete;
};

// Everything a file adds to its layout.
struct FileDefinition {
    FileId file;
    std::span<const FieldDefault> defaults;
    std::span<const FieldRuleRow> rules;
    std::span<const RelationRow> relations;
    // Files this file opens together with itself, without integrity (the owners of its
    // links: an item file names its header).
    std::span<const FileId> lookups;
};

// The definition of `id`.
const FileDefinition& definition(FileId id);

// All definitions, indexed by FileId.
std::span<const FileDefinition> allDefinitions();

// The quantity a new repair-release item starts with (POP:MNOZSTVI).
inline constexpr std::string_view RepairItemQuantity = "1";

} // namespace tvx::dict::defs
