/*
 * Turns the fields a key names in a record buffer into comparable values, and orders records by
 * them. fieldValue() decodes one field by its type, and keyValues() collects one value per key
 * component. isEmpty() and excluded() decide whether a key that excludes empty values leaves a
 * record out. The compare functions walk the components in order, negating the result for
 * descending ones, and compareKey() and compareRecords() break ties by position. Decimals are
 * rescaled to the field's places, so equal numbers stored at different scales give equal values.
 */
#include "runtime/files/KeyValues.h"

#include "runtime/values/Cp1250.h"
#include "runtime/values/Decimal.h"

#include <cstring>

namespace tvx::keys {
namespace {

// Copies rather than casts, so `p` need not be aligned for T.
template <class T> T readLittle(const char* p)
{
    T v{};
    std::memcpy(&v, p, sizeof v); // records are little endian, as is every supported host
    return v;
}

// Decimals wider than 18 digits: sign, then 38 digits, negatives as nines' complement, so that
// plain byte order is numeric order.
std::string orderedDecimalText(__int128 m)
{
    const bool negative = m < 0;
    // Negating m+1 before adding one keeps the most negative value from overflowing; u ends up as
    // the magnitude.
    unsigned __int128 u =
        negative ? static_cast<unsigned __int128>(-(m + 1)) + 1 : static_cast<unsigned __int128>(m);
    std::string digits(38, '0');
    for (int i = 37; i >= 0 && u != 0; --i) {
        digits[i] = static_cast<char>('0' + static_cast<int>(u % 10));
        u /= 10;
    }
    // Each digit becomes 9 minus itself, so a larger magnitude gives a smaller text: -5 ends in 94
    // and -6 in 93. The prefix 0 puts every negative before zero and the positives, which start
    // with 1; 5 gives 1, then 37 zeros, then 5.
    if (negative)
        for (char& c : digits)
            c = static_cast<char>('9' - (c - '0'));
    return (negative ? "0" : "1") + digits;
}

Value decimalValue(const FieldDecl& f, const char* record)
{
    const auto d =
        Decimal::unpack(reinterpret_cast<const std::uint8_t*>(record + f.offset), f.size, f.places);
    // An unreadable value counts as 0 at the field's own scale, so both loops are skipped.
    // Otherwise the mantissa is brought to the field's places: 2.5 at scale 1 (25) becomes 250 for
    // two places, and extra places are cut off by truncating towards zero.
    __int128 m = d ? d->mantissa() : 0;
    for (int s = d ? d->scale() : f.places; s < f.places; ++s)
        m *= 10;
    for (int s = d ? d->scale() : f.places; s > f.places; --s)
        m /= 10;
    if (f.size <= 9)
        return static_cast<std::int64_t>(m);
    return orderedDecimalText(m);
}

} // namespace

Value fieldValue(const FieldDecl& f, const char* record)
{
    const char* p = record + f.offset;
    switch (f.type) {
    case FieldType::Long:
    case FieldType::Date:
    case FieldType::Time:
        return static_cast<std::int64_t>(readLittle<std::int32_t>(p));
    case FieldType::Short:
        return static_cast<std::int64_t>(readLittle<std::int16_t>(p));
    case FieldType::Byte:
        return static_cast<std::int64_t>(static_cast<unsigned char>(*p));
    case FieldType::String:
        return std::string(cp1250::readString(p, f.size));
    case FieldType::CString:
        return std::string(cp1250::readCString(p, f.size));
    case FieldType::Decimal:
        return decimalValue(f, record);
    }
    // Reached only for a type value outside the listed cases.
    return std::int64_t{0};
}

Values keyValues(const FileDecl& decl, const KeyDecl& key, const char* record)
{
    Values out;
    out.reserve(key.components.size());
    for (const KeyComponent& c : key.components)
        out.push_back(fieldValue(decl.fields[static_cast<std::size_t>(c.field)], record));
    return out;
}

std::string wideDecimalZero()
{
    return orderedDecimalText(0);
}

bool isEmpty(const FieldDecl& f, const Value& v)
{
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return *i == 0;
    const std::string& s = std::get<std::string>(v);
    // A string from a non-text field is a wide decimal, which is empty only as the stored zero. A
    // text counts as empty when it holds only blanks or nothing at all.
    if (!isTextField(f))
        return s == orderedDecimalText(0);
    return s.find_first_not_of(' ') == std::string::npos;
}

bool excluded(const FileDecl& decl, const KeyDecl& key, const Values& values)
{
    if (!key.excludeEmpty)
        return false;
    // `values` is read in parallel with key.components. When it is empty the loop does not run,
    // and the record is excluded.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!isEmpty(decl.fields[static_cast<std::size_t>(key.components[i].field)], values[i]))
            return false;
    return true;
}

bool isTextField(const FieldDecl& f)
{
    return f.type == FieldType::String || f.type == FieldType::CString;
}

int compareValue(const FieldDecl& f, bool caseInsensitive, const Value& a, const Value& b)
{
    // Both values must hold the same alternative; std::get throws otherwise.
    if (const auto* ia = std::get_if<std::int64_t>(&a)) {
        const std::int64_t ib = std::get<std::int64_t>(b);
        return *ia < ib ? -1 : (*ia > ib ? 1 : 0);
    }
    const std::string& sa = std::get<std::string>(a);
    const std::string& sb = std::get<std::string>(b);
    if (isTextField(f))
        return cp1250::compare(sa, sb, caseInsensitive);
    // Wide decimals compare by plain bytes, which orderedDecimalText made numeric order.
    return sa.compare(sb) < 0 ? -1 : (sa == sb ? 0 : 1);
}

int compareValues(const FileDecl& decl, const KeyDecl& key, const Values& a, const Values& b)
{
    for (std::size_t i = 0; i < key.components.size(); ++i) {
        const KeyComponent& c = key.components[i];
        int r = compareValue(decl.fields[static_cast<std::size_t>(c.field)], key.caseInsensitive,
                             a[i], b[i]);
        if (r != 0)
            return c.descending ? -r : r;
    }
    return 0;
}

int compareRecords(const FileDecl& decl, const KeyDecl& key, const char* a, std::int64_t posA,
                   const char* b, std::int64_t posB)
{
    for (const KeyComponent& c : key.components) {
        const FieldDecl& f = decl.fields[static_cast<std::size_t>(c.field)];
        int r = 0;
        // Texts are compared straight from the two buffers; other types go through fieldValue().
        if (f.type == FieldType::String)
            r = cp1250::compare(cp1250::readString(a + f.offset, f.size),
                                cp1250::readString(b + f.offset, f.size), key.caseInsensitive);
        else if (f.type == FieldType::CString)
            r = cp1250::compare(cp1250::readCString(a + f.offset, f.size),
                                cp1250::readCString(b + f.offset, f.size), key.caseInsensitive);
        else
            r = compareValue(f, key.caseInsensitive, fieldValue(f, a), fieldValue(f, b));
        if (r != 0)
            return c.descending ? -r : r;
    }
    // Equal keys fall back to ascending position, even when components are descending, so records
    // with the same key stay in position order.
    return posA < posB ? -1 : (posA > posB ? 1 : 0);
}

int compareKey(const FileDecl& decl, const KeyDecl& key, const Values& a, std::int64_t posA,
               const Values& b, std::int64_t posB)
{
    const int r = compareValues(decl, key, a, b);
    if (r != 0)
        return r;
    return posA < posB ? -1 : (posA > posB ? 1 : 0);
}

} // namespace tvx::keys
