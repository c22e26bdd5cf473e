/*
 * Gives typed access to the fields of a fixed-width record buffer. A FieldRef pairs one field
 * declaration with the buffer and works at that field's offset: integers little-endian, packed
 * decimals through Decimal, and text through the cp1250 helpers. Numbers pass through Decimal as
 * the common form, so text fields can hold numbers and number fields accept text. Writes report a
 * FieldStatus instead of throwing. Record looks fields up by index or name and hands out FieldRefs
 * that point into its own buffer.
 */
#include "dict/Record.h"

#include "dict/Dictionary.h"
#include "runtime/values/Cp1250.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

namespace tvx::dict {
namespace {

struct Range {
    long long min;
    long long max;
};

// Byte is unsigned, Short is signed 16-bit, and every other type falls to signed 32-bit;
// setDecimal uses these bounds before writing an integer.
Range integerRange(FieldType t)
{
    switch (t) {
    case FieldType::Byte:
        return {0, 255};
    case FieldType::Short:
        return {std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()};
    default:
        return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    }
}

QString trimmedText(const QString& s)
{
    qsizetype end = s.size();
    while (end > 0 && s.at(end - 1) == QLatin1Char(' '))
        --end;
    qsizetype begin = 0;
    while (begin < end && s.at(begin) == QLatin1Char(' '))
        ++begin;
    return s.mid(begin, end - begin);
}

} // namespace

FieldRef::FieldRef(const FieldDecl& field, char* record) : m_field(&field), m_record(record) {}

std::uint8_t* FieldRef::bytes() const
{
    return reinterpret_cast<std::uint8_t*>(m_record + m_field->offset);
}

bool FieldRef::isText() const
{
    return type() == FieldType::String || type() == FieldType::CString;
}

long long FieldRef::readInteger() const
{
    const std::uint8_t* b = bytes();
    switch (type()) {
    case FieldType::Byte:
        return b[0];
    case FieldType::Short:
        // Two little-endian bytes are read as signed, so FF FF reads as -1.
        return static_cast<std::int16_t>(std::uint16_t(b[0] | (b[1] << 8)));
    default: {
        // Four little-endian bytes: 01 00 00 00 reads as 1, and FF FF FF FF as -1.
        const std::uint32_t u = std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) |
                                (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
        return static_cast<std::int32_t>(u);
    }
    }
}

void FieldRef::writeInteger(long long v)
{
    std::uint8_t* b = bytes();
    // Stores the low `size` bytes of the two's complement, so -1 in a Short becomes FF FF; range
    // checking is left to setDecimal.
    const auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < m_field->size; ++i)
        b[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::optional<Decimal> FieldRef::readDecimal() const
{
    switch (type()) {
    case FieldType::Decimal:
        // This is the only branch that can yield no value; the text and integer branches always
        // produce a Decimal.
        return Decimal::unpack(bytes(), m_field->size, m_field->places);
    case FieldType::String:
    case FieldType::CString: {
        const QString t = trimmedText(toText());
        // Blank text reads as zero, and so does text that does not parse, such as "abc".
        if (t.isEmpty())
            return Decimal();
        return Decimal::parse(t.toStdString()).value_or(Decimal());
    }
    default:
        return Decimal(readInteger());
    }
}

Decimal FieldRef::toDecimal() const
{
    return readDecimal().value_or(Decimal());
}

long long FieldRef::toInt() const
{
    // Decimal and text fields go through toDecimal, so unreadable or non-numeric contents give 0.
    if (type() == FieldType::Decimal || isText())
        return toDecimal().toLongLong();
    return readInteger();
}

std::string_view FieldRef::textBytes() const
{
    const char* p = m_record + m_field->offset;
    return type() == FieldType::CString ? cp1250::readCString(p, m_field->size)
                                        : cp1250::readString(p, m_field->size);
}

std::string_view FieldRef::shownBytes() const
{
    if (type() == FieldType::CString)
        return textBytes();
    // Other types show their full raw width, padding included; the width is clamped at 0 before it
    // becomes a size_t.
    return {m_record + m_field->offset, static_cast<std::size_t>(std::max(m_field->size, 0))};
}

QString FieldRef::toText() const
{
    switch (type()) {
    case FieldType::String:
    case FieldType::CString:
        return cp1250::toUnicode(textBytes());
    case FieldType::Decimal:
        return QString::fromStdString(toDecimal().toString(m_field->places));
    default:
        return QString::number(readInteger());
    }
}

bool FieldRef::isEmpty() const
{
    // A text field counts as empty when it is blank after trimming spaces; any other field counts
    // as empty when it is zero, and that includes an unreadable packed decimal.
    if (isText())
        return trimmedText(toText()).isEmpty();
    return toDecimal().isZero();
}

FieldStatus FieldRef::setDecimal(const Decimal& value)
{
    switch (type()) {
    case FieldType::Decimal:
        return value.pack(bytes(), m_field->size, m_field->places) ? FieldStatus::Ok
                                                                   : FieldStatus::DoesNotFit;
    case FieldType::String:
    case FieldType::CString: {
        // A number cut to the field's width would read back as another number.
        const std::string text = value.toString();
        // A CString keeps one byte for its terminator, so "12345" fits a String of width 5 but
        // gets DoesNotFit in a CString of width 5.
        const int room = type() == FieldType::String ? m_field->size : m_field->size - 1;
        if (static_cast<int>(text.size()) > room)
            return FieldStatus::DoesNotFit;
        return setText(QString::fromStdString(text));
    }
    default: {
        // The range is checked on the value rounded to a whole number; for example, 256 in a Byte
        // returns DoesNotFit and leaves the bytes unchanged.
        const Decimal whole = value.rounded(0);
        const Range r = integerRange(type());
        if (whole < Decimal(r.min) || whole > Decimal(r.max))
            return FieldStatus::DoesNotFit;
        writeInteger(whole.toLongLong());
        return FieldStatus::Ok;
    }
    }
}

FieldStatus FieldRef::setText(const QString& text)
{
    char* p = m_record + m_field->offset;
    switch (type()) {
    case FieldType::String:
        cp1250::assignString(p, m_field->size, cp1250::fromUnicode(text));
        return FieldStatus::Ok;
    case FieldType::CString:
        cp1250::assignCString(p, m_field->size, cp1250::fromUnicode(text));
        return FieldStatus::Ok;
    // For number fields, blank text writes zero, and text that does not parse returns NotANumber
    // without touching the field.
    default: {
        const QString t = trimmedText(text);
        if (t.isEmpty())
            return setDecimal(Decimal());
        const std::optional<Decimal> v = Decimal::parse(t.toStdString());
        if (!v)
            return FieldStatus::NotANumber;
        return setDecimal(*v);
    }
    }
}

void FieldRef::clear()
{
    char* p = m_record + m_field->offset;
    // A String is space-padded, a Decimal is packed as zero with the pack result ignored, and
    // every other type, CString included, is zero-filled.
    if (type() == FieldType::String)
        std::memset(p, ' ', static_cast<std::size_t>(m_field->size));
    else if (type() == FieldType::Decimal)
        (void)Decimal().pack(bytes(), m_field->size, m_field->places);
    else
        std::memset(p, 0, static_cast<std::size_t>(m_field->size));
}

FieldRef Record::field(int index) const
{
    // The index must lie within the declaration's fields; only this assert checks it.
    assert(index >= 0 && index < static_cast<int>(m_decl->fields.size()));
    return FieldRef(m_decl->fields[static_cast<std::size_t>(index)], m_buffer);
}

std::optional<FieldRef> Record::field(std::string_view name) const
{
    // An unknown name gives nullopt here, whereas operator[] throws invalid_argument naming the
    // file's label.
    const int i = fieldIndex(*m_decl, name);
    if (i < 0)
        return std::nullopt;
    return field(i);
}

FieldRef Record::operator[](std::string_view name) const
{
    const int i = fieldIndex(*m_decl, name);
    if (i < 0)
        throw std::invalid_argument(m_decl->label + " has no field " + std::string(name));
    return field(i);
}

void Record::clear()
{
    for (int i = 0; i < static_cast<int>(m_decl->fields.size()); ++i)
        field(i).clear();
}

} // namespace tvx::dict
