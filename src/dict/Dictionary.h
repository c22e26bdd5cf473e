#pragma once
// The data dictionary: the declaration of every record file of the program, and lookups of
// files, fields and keys by the names the program's texts use.
//
// Names. A field is named by its file's prefix, a colon and the field name ("FAK:CISLO"),
// a key likewise ("FAK:KeyCislo"). Lookups ignore case the way the record files do: through
// the Windows-1250 upper-casing, so "FAK:Zaplaceno" finds FAK:ZAPLACENO and "KAL:Název" finds
// KAL:NÁZEV. Accents are part of a name and are not dropped: "KAL:NAZEV" is not KAL:NÁZEV
// (the costing parts file has a plain KAL1:NAZEV beside it, and texts always write the
// accented names with their accents). Names are held in UTF-8 in the declarations.
//
// All functions are safe to call from any thread; the declarations are built once, on first
// use, and never change.

#include "runtime/files/RecordDecl.h"

#include <string>
#include <string_view>
#include <vector>

namespace tvx::dict {

// Every record file, in the dictionary's order: documents, then master data.
enum class FileId {
    FAK_DAT,
    POL_DAT,
    OBJ_DAT,
    SOU_DAT,
    ZAK_DAT,
    POL_ZAK,
    SKL_IN,
    POL_IN,
    SKL_OUT,
    POL_OUT,
    OPR_IN,
    OPR_OUT,
    POL_OPR,
    PAR_DAT,
    POL_PAR,
    KAL_DAT,
    KALKPART,
    KAL_SOUL,
    ADR_DAT,
    VIZ_DAT,
    SOU2_DAT,
    KAT_DAT,
    POU_DAT,
    MJ_DAT,
    SKLADY_DAT,
    USER_DAT,
    SETTINGS,
    TEXTY,
    TARVENIX,
    SAZBY_DPH,
};
inline constexpr int FileCount = static_cast<int>(FileId::SAZBY_DPH) + 1;

// The declaration of one file. Its diskName is the default name ("FAK_DAT.TPS"); per-year
// files are opened under currentDiskName().
const FileDecl& decl(FileId id);

// All declarations, indexed by FileId.
const std::vector<FileDecl>& allFiles();

// A declaration an earlier version of the program wrote file `id` with: a file found in that
// layout is upgraded to decl(id) by copying each record's fields by name.
struct EarlierLayout {
    FileId id;
    FileDecl decl;
};
const std::vector<EarlierLayout>& earlierLayouts();

// The file with this label, prefix or disk name (with or without ".TPS"), case-insensitive:
// "FAK_DAT", "FAK", "SKLADY_DAT", "SKLADY_D", "SKD". nullptr when there is none.
const FileDecl* findFile(std::string_view name);

// The FileId of a declaration of this dictionary or of a copy of one (the runtime keeps a
// copy per open file). Throws std::invalid_argument for any other declaration.
FileId idOf(const FileDecl& d);

// The name under which the file is opened now: the per-year name variable for the fifteen
// per-year document files, the fixed disk name otherwise.
std::string currentDiskName(FileId id);

// True for the fifteen document files whose disk name changes with the accounting year.
bool isPerYear(FileId id);

// Index of a field of `d` by its name with or without the prefix ("CISLO", "FAK:Cislo");
// -1 when absent or when the prefix is not the file's. `d` may be any declaration; those of
// the dictionary and their copies are looked up through a prepared index.
int fieldIndex(const FileDecl& d, std::string_view name);
// Index of a key of `d` likewise ("KeyCislo", "FAK:KEYCISLO"); -1 when absent.
int keyIndex(const FileDecl& d, std::string_view name);

// A field or key found by its full name.
struct FieldId {
    const FileDecl* file = nullptr;
    int index = -1;
    explicit operator bool() const { return file != nullptr; }
    const FieldDecl& field() const { return file->fields[static_cast<std::size_t>(index)]; }
};
struct KeyId {
    const FileDecl* file = nullptr;
    int index = -1;
    explicit operator bool() const { return file != nullptr; }
    const KeyDecl& key() const { return file->keys[static_cast<std::size_t>(index)]; }
};

// The field named "PREFIX:NAME"; empty when the prefix or the field is unknown.
FieldId findField(std::string_view fullName);
// The key named "PREFIX:KeyName"; empty when unknown.
KeyId findKey(std::string_view fullName);

// The full name of a field as the dictionary writes it: "FAK:CISLO".
std::string fullName(const FileDecl& d, int field);

} // namespace tvx::dict
