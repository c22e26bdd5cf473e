/*
 * Declares a 64-byte record file labelled ADR_DAT with six fields at fixed offsets and six keys,
 * plus helpers that read and write those fields directly in a RecordFile's record buffer. Tests
 * pass adrDecl's result to a driver, fill the buffer with setLong, setText or setDecimal before
 * add or get, and read results back with getLong or getText after each read. The helpers locate a
 * field only through the declared offset, size, type and places. The Field and Key enums must
 * therefore list fields and keys in the same order adrDecl does.
 */
#pragma once
// A small address-book-like record file for the record-file tests and their station helper.

#include "runtime/files/RecordDecl.h"
#include "runtime/files/RecordFile.h"
#include "runtime/values/Cp1250.h"
#include "runtime/values/Decimal.h"

#include <QString>
#include <cstdint>
#include <cstring>
#include <string>

namespace tvx::testfiles {

// The enum values are indexes into FileDecl::fields and FileDecl::keys, so reordering either list
// in adrDecl without these enums breaks every helper call.
enum Field { Cislo, Nazev, Mesto, Datum, Castka, Pozn };
enum Key { KeyCislo, KeyNazev, KeyMestoNazev, KeyDatum, KeyCastka, KeyMestoCislo };

inline FileDecl adrDecl(const std::string& diskName, const std::string& password = {})
{
    FileDecl d;
    d.label = "ADR_DAT";
    d.prefix = "ADR";
    d.diskName = diskName;
    d.recordSize = 64;
    d.ownerPassword = password;
    // The fields sit at offsets 0, 4, 24, 44, 48 and 54, with sizes 4, 20, 20, 4, 6 and 10. The
    // last one ends at 64, exactly recordSize.
    d.fields = {{"CISLO", FieldType::Long, 0, 4},         {"NAZEV", FieldType::String, 4, 20},
                {"MESTO", FieldType::String, 24, 20},     {"DATUM", FieldType::Date, 44, 4},
                {"CASTKA", FieldType::Decimal, 48, 6, 2}, {"POZN", FieldType::CString, 54, 10}};
    // In a component, a second value of true marks it descending, the member later reached as
    // components[0].descending. The trailing booleans are positional KeyDecl flags.
    d.keys = {
        {"KeyCislo", {{Cislo}}, true, true, true, true, true},
        {"KeyNazev", {{Nazev}}, false, false, true},
        {"KeyMestoNazev", {{Mesto}, {Nazev, true}}, false, false, true},
        {"KeyDatum", {{Datum, true}}, false, false, false, true},
        {"KeyCastka", {{Castka}}},
        {"KeyMestoCislo", {{Mesto}, {Cislo}}, false, false, true},
    };
    return d;
}

inline void setLong(RecordFile& f, int field, std::int32_t v)
{
    // memcpy writes the four native-endian bytes at whatever offset the field has, with no
    // alignment requirement on the buffer.
    std::memcpy(f.record() + f.declaration().fields[field].offset, &v, 4);
}
inline std::int32_t getLong(const RecordFile& f, int field)
{
    std::int32_t v = 0;
    std::memcpy(&v, f.record() + f.declaration().fields[field].offset, 4);
    return v;
}
inline void setText(RecordFile& f, int field, const QString& text)
{
    const FieldDecl& fd = f.declaration().fields[field];
    // The text is converted to cp1250 bytes first. CString fields are then written with
    // assignCString and the other text fields with assignString, each bounded by the field size.
    const std::string bytes = cp1250::fromUnicode(text);
    if (fd.type == FieldType::CString)
        cp1250::assignCString(f.record() + fd.offset, fd.size, bytes);
    else
        cp1250::assignString(f.record() + fd.offset, fd.size, bytes);
}
inline QString getText(const RecordFile& f, int field)
{
    const FieldDecl& fd = f.declaration().fields[field];
    return cp1250::toUnicode(fd.type == FieldType::CString
                                 ? cp1250::readCString(f.record() + fd.offset, fd.size)
                                 : cp1250::readString(f.record() + fd.offset, fd.size));
}
inline void setDecimal(RecordFile& f, int field, const char* text)
{
    const FieldDecl& fd = f.declaration().fields[field];
    // Packs into the field's declared width and places; CASTKA, for example, takes 6 bytes with 2
    // places.
    Decimal::parse(text)->pack(reinterpret_cast<std::uint8_t*>(f.record() + fd.offset), fd.size,
                               fd.places);
}

} // namespace tvx::testfiles
