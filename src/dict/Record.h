#pragma once
// Typed access to the fields of a record buffer.
//
// A Record is a view over a buffer laid out by a FileDecl; a FieldRef is one field of it.
// Numbers are read and written exactly (LONG, SHORT, BYTE, DATE, TIME as little-endian
// integers, DECIMAL packed); texts are converted between QString and the buffer's
// Windows-1250 at this boundary. A value that does not fit its field is refused and the
// field keeps its old content: a number is never cut. Texts follow the fixed-width rule of
// the record files instead: a STRING(n) keeps the first n characters of a longer text, a
// CSTRING(n) the first n-1.
//
// Neither class owns the buffer; the caller keeps it alive and of the declared size.

#include "runtime/files/RecordDecl.h"
#include "runtime/values/Decimal.h"

#include <QString>
#include <optional>
#include <string_view>

namespace tvx::dict {

enum class FieldStatus {
    Ok,
    DoesNotFit, // the number is outside the field's range or has too many digits
    NotANumber, // a text written into a numeric field is not a number
};

class FieldRef {
public:
    // `record` points at the start of a record that holds `field`.
    FieldRef(const FieldDecl& field, char* record);

    const FieldDecl& decl() const { return *m_field; }
    FieldType type() const { return m_field->type; }
    bool isText() const;
    // LONG, SHORT and BYTE: whole numbers.
    bool isWhole() const
    {
        return type() == FieldType::Long || type() == FieldType::Short || type() == FieldType::Byte;
    }

    // The value as a decimal: numbers exactly, texts parsed (blank or not a number: 0).
    // A DECIMAL field with bytes that are not packed digits reads as 0; see readDecimal().
    Decimal toDecimal() const;
    // A DECIMAL field's value; nullopt when its bytes are not a packed decimal (a damaged
    // record). Other fields as toDecimal().
    std::optional<Decimal> readDecimal() const;
    // The value as an integer: integer fields exactly, decimals truncated towards zero.
    long long toInt() const;
    // Texts without the trailing spaces (STRING) or up to the terminating zero (CSTRING);
    // numbers as plain text with the field's decimal places ("12.50"), dates as day numbers.
    QString toText() const;
    // The Windows-1250 bytes of a text field that toText() converts.
    std::string_view textBytes() const;
    // The bytes of a text field as it is shown in a column: a STRING's as stored, whose
    // trailing spaces pad it as well as the column's own padding would; a CSTRING's up to
    // its terminating zero.
    std::string_view shownBytes() const;
    // True for a blank text or a zero number.
    bool isEmpty() const;

    // Writes a number. Integer fields take it rounded to a whole number (half away from
    // zero) and refuse it outside their range (BYTE 0..255, SHORT and LONG signed 16 and 32
    // bits); DECIMAL fields take it rounded to their places and refuse it when it has more
    // digits than the field holds; text fields take its plain text and refuse it when it is
    // longer than the field. On a refusal the field is unchanged.
    [[nodiscard]] FieldStatus setDecimal(const Decimal& value);
    [[nodiscard]] FieldStatus setInt(long long value) { return setDecimal(Decimal(value)); }
    // Writes a text: text fields as described above; numeric fields parse it (blank is 0)
    // and refuse what is not a number.
    [[nodiscard]] FieldStatus setText(const QString& text);
    // Blank (spaces) for STRING, zero bytes otherwise.
    void clear();

private:
    std::uint8_t* bytes() const;
    long long readInteger() const;
    void writeInteger(long long v);

    const FieldDecl* m_field;
    char* m_record;
};

class Record {
public:
    // `buffer` holds decl.recordSize bytes.
    Record(const FileDecl& decl, char* buffer) : m_decl(&decl), m_buffer(buffer) {}

    const FileDecl& decl() const { return *m_decl; }
    char* data() const { return m_buffer; }

    // The field by index (must be valid) or by name with or without the file's prefix
    // ("CISLO", "FAK:Cislo"); nullopt when the file has no such field.
    FieldRef field(int index) const;
    std::optional<FieldRef> field(std::string_view name) const;
    // The field by name; the caller guarantees that it exists (a name the file lacks is a
    // programming error and throws std::invalid_argument).
    FieldRef operator[](std::string_view name) const;

    // Clears every field (the state of a new record before priming).
    void clear();

private:
    const FileDecl* m_decl;
    char* m_buffer;
};

} // namespace tvx::dict
