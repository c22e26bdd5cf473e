#pragma once
// The declaration of a record file as the runtime needs it: layout, keys and attributes.
// The data dictionary builds these; the runtime stores a copy inside each file to detect a
// file whose layout does not match the program (error 47).

#include <string>
#include <string_view>
#include <vector>

namespace tvx {

enum class FieldType {
    Long,    // signed 32-bit, 4 bytes, little endian
    Short,   // signed 16-bit, 2 bytes
    Byte,    // unsigned 8-bit
    Date,    // day number, 4 bytes (0 = no date)
    Time,    // hundredths of a second since midnight + 1, 4 bytes (0 = no time)
    String,  // fixed width, space padded, Windows-1250
    CString, // zero terminated within its width
    Decimal, // packed decimal (see Decimal::pack), `places` implied decimals
};

struct FieldDecl {
    std::string name; // without prefix, upper case: "CISLO"
    FieldType type = FieldType::Long;
    int offset = 0; // byte offset in the record
    int size = 0;   // width in bytes
    int places = 0; // decimal places (Decimal only)
};

struct KeyComponent {
    int field = 0; // index into FileDecl::fields
    bool descending = false;
};

struct KeyDecl {
    std::string name; // without prefix: "KeyCislo"
    std::vector<KeyComponent> components;
    bool unique = false;
    bool primary = false;
    bool caseInsensitive = false;
    bool excludeEmpty = false; // records whose key value is empty or zero are not in the key
    bool autoNumber = false;   // the file manager numbers new records in this key
};

struct FileDecl {
    std::string label;    // "FAK_DAT"
    std::string prefix;   // "FAK"
    std::string diskName; // default name on disk: "FAK_DAT.TPS"
    int recordSize = 0;
    std::vector<FieldDecl> fields;
    std::vector<KeyDecl> keys;
    std::string ownerPassword; // empty: no owner password, records stored in the clear
    bool creatable = true;     // may be created by the runtime when missing

    int fieldIndex(std::string_view name) const; // -1 when absent; case-insensitive
    int keyIndex(std::string_view name) const;   // -1 when absent; case-insensitive
};

} // namespace tvx
