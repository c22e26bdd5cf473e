/*
 * Maps the fields of a record declaration onto the columns of an SQL table and converts each field
 * between its record bytes and an SqlValue. The constructor names the columns and records whether
 * the fields lie apart, with the byte gaps between them. encode() turns a field into an SQL value,
 * and decode() writes a value back into the record. decodesTo() checks that a row of encoded
 * values rebuilds a record byte for byte; fieldDecodesTo() lets it skip the decode where the field
 * type settles the answer. Dates and times travel as ISO texts with NULL for none, texts as UTF-8,
 * and decimals as REAL up to 8 bytes and as TEXT beyond.
 */
#include "runtime/files/ColumnMap.h"

#include "runtime/files/ColumnText.h"
#include "runtime/files/KeyValues.h"
#include "runtime/values/Cp1250.h"
#include "runtime/values/Date.h"
#include "runtime/values/Decimal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace tvx {
namespace {

// Hundredths of a second in a day: the largest time is 23:59:59.99 (stored as this value).
constexpr std::int32_t TimeLimit = 8640000;

// memcpy reads through a byte copy instead of a cast pointer, so the field's offset needs no
// alignment; the bytes are taken in the host's order.
template <class T> T readLittle(const char* p)
{
    T v{};
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T> void writeLittle(char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// Repeated multiplication; for example, 2 places gives 100, which scales a REAL to the field's
// hundredths.
double powerOfTen(int places)
{
    double p = 1;
    for (int i = 0; i < places; ++i)
        p *= 10;
    return p;
}

ColumnMap::Kind kindOf(const FieldDecl& f)
{
    using K = ColumnMap::Kind;
    switch (f.type) {
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::Byte:
        return K::Integer;
    case FieldType::Date:
        return K::Date;
    case FieldType::Time:
        return K::Time;
    case FieldType::String:
    case FieldType::CString:
        return K::Text;
    case FieldType::Decimal:
        // Packed decimals of up to 8 bytes hold at most 15 digits, which a double carries, so they
        // become REAL; wider ones stay text.
        return f.size <= 8 ? K::Real : K::WideDecimal;
    }
    return K::Integer;
}

// Column names are compared in upper case, so "pos" and "POS" clash as the constructor's note
// requires.
std::string upperAscii(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// Reads exactly n digits starting at `at`. Any non-digit or a span past the end fails; for
// example, "1999" at 0 with n 4 gives 1999.
bool parseDigits(std::string_view s, std::size_t at, std::size_t n, int& out)
{
    if (at + n > s.size())
        return false;
    out = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// 'YYYY-MM-DD' to a day number; 0 when it is no date.
std::int32_t parseDate(std::string_view s)
{
    int y = 0, m = 0, d = 0;
    if (s.size() != 10 || s[4] != '-' || s[7] != '-' || !parseDigits(s, 0, 4, y) ||
        !parseDigits(s, 5, 2, m) || !parseDigits(s, 8, 2, d))
        return 0;
    return date::fromYmd(y, m, d);
}

// 'HH:MM:SS.cc' to the stored time (hundredths + 1); 0 when it is no time.
std::int32_t parseTime(std::string_view s)
{
    int h = 0, m = 0, sec = 0, cs = 0;
    if (s.size() != 11 || s[2] != ':' || s[5] != ':' || s[8] != '.' || !parseDigits(s, 0, 2, h) ||
        !parseDigits(s, 3, 2, m) || !parseDigits(s, 6, 2, sec) || !parseDigits(s, 9, 2, cs) ||
        h > 23 || m > 59 || sec > 59)
        return 0;
    return ((h * 60 + m) * 60 + sec) * 100 + cs + 1;
}

// The decimal of `f` in `record` scaled to its places; false when the bytes are no number.
bool scaledDecimal(const FieldDecl& f, const char* record, __int128& out)
{
    // Up to 8 bytes (15 digits) the digits are read straight into 64 bits; the sign nibbles
    // are the ones Decimal::unpack takes.
    if (f.size > 0 && f.size <= 8) {
        // Each byte holds two digits, high nibble first, and the last byte's low nibble is the
        // sign. For example, bytes 12 34 5C read 12345, positive.
        const auto* in = reinterpret_cast<const unsigned char*>(record + f.offset);
        std::int64_t mag = 0;
        for (int b = 0; b < f.size; ++b) {
            const int high = in[b] >> 4;
            const int low = in[b] & 0x0F;
            if (high > 9 || (b + 1 < f.size && low > 9))
                return false;
            mag = mag * 10 + high;
            if (b + 1 < f.size)
                mag = mag * 10 + low;
        }
        // B and D are negative; 0, A, C, E and F are positive; any other sign nibble rejects the
        // bytes.
        switch (in[f.size - 1] & 0x0F) {
        case 0x0:
        case 0xA:
        case 0xC:
        case 0xE:
        case 0xF:
            out = mag;
            return true;
        case 0xB:
        case 0xD:
            out = -mag;
            return true;
        default:
            return false;
        }
    }
    // Wider fields go through Decimal::unpack and are rescaled to the field's places. For example,
    // a scale of 1 at 3 places multiplies by 100, and a larger scale divides, which truncates.
    const auto d =
        Decimal::unpack(reinterpret_cast<const std::uint8_t*>(record + f.offset), f.size, f.places);
    if (!d)
        return false;
    __int128 m = d->mantissa();
    for (int s = d->scale(); s < f.places; ++s)
        m *= 10;
    for (int s = d->scale(); s > f.places; --s)
        m /= 10;
    out = m;
    return true;
}

// Packs the decimal `scaled` (at the field's places) into `bytes` bytes as Decimal::pack does:
// digits right-aligned, then the sign nibble. False when it has too many digits.
bool packScaled(std::int64_t scaled, char* out, int bytes)
{
    // The magnitude fills 2*bytes-1 digit nibbles from the right, then the sign nibble follows. A
    // leftover magnitude means too many digits; for example, 3 bytes hold 5 digits, so 123456
    // fails.
    const int digits = 2 * bytes - 1;
    // Negated in unsigned arithmetic so that the most negative 64-bit value has a magnitude as
    // well.
    std::uint64_t u =
        scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::uint8_t nib[32] = {};
    nib[digits] = scaled < 0 ? 0xD : 0x0;
    for (int i = digits - 1; i >= 0; --i) {
        nib[i] = static_cast<std::uint8_t>(u % 10);
        u /= 10;
    }
    if (u != 0)
        return false;
    for (int b = 0; b < bytes; ++b)
        out[b] = static_cast<char>((nib[2 * b] << 4) | nib[2 * b + 1]);
    return true;
}

// Whether every byte of a text field comes back unchanged through its column: Windows-1250 to
// UTF-8 and back, by the conversions the columns use (the bytes the code page leaves undefined
// travel as the control characters of their numbers). Worked out once from the conversions.
bool everyByteRoundTrips()
{
    // Computed once, on first use, into a function-local static: each of the 256 single bytes is
    // sent to UTF-8 and back and must return as itself.
    static const bool all = [] {
        std::string utf8, back;
        for (int i = 0; i < 256; ++i) {
            const char c = static_cast<char>(i);
            columntext::toUtf8(std::string_view(&c, 1), utf8);
            const std::string_view cp = columntext::toCp1250(utf8, back);
            if (cp.size() != 1 || cp[0] != c)
                return false;
        }
        return true;
    }();
    return all;
}

} // namespace

ColumnMap::ColumnMap(const FileDecl& decl) : m_decl(&decl)
{
    // A declaration without a label gets the table name RECORDS.
    m_table = decl.label.empty() ? std::string("RECORDS") : decl.label;
    // Names the driver keeps for itself, and names taken by an earlier field, get the field's
    // number appended: SQL names ignore the case of ASCII letters.
    std::vector<std::string> taken = {"POS", "VER", "TVX_RAW"};
    for (std::size_t i = 0; i < decl.fields.size(); ++i) {
        const FieldDecl& f = decl.fields[i];
        // Unnamed fields are F plus their 1-based number. A clash appends _ and the number, so a
        // third field named pos becomes pos_3.
        std::string name = f.name.empty() ? "F" + std::to_string(i + 1) : f.name;
        if (std::find(taken.begin(), taken.end(), upperAscii(name)) != taken.end())
            name += "_" + std::to_string(i + 1);
        taken.push_back(upperAscii(name));
        m_columns.push_back({name, kindOf(f)});
    }
    // Sorting the spans by start lets one pass test them. Fields are apart when each starts at or
    // after the furthest end so far and ends within recordSize. For example, fields at [0,4) and
    // [6,10) in a 12-byte record are apart, with gaps [4,6) and [10,12).
    std::vector<std::pair<int, int>> spans;
    for (const FieldDecl& f : decl.fields)
        spans.emplace_back(f.offset, f.offset + f.size);
    std::sort(spans.begin(), spans.end());
    // A negative record size never counts as fields apart.
    m_fieldsApart = decl.recordSize >= 0;
    int end = 0;
    for (const auto& [b, e] : spans) {
        m_fieldsApart = m_fieldsApart && b >= end && b <= e && e <= decl.recordSize;
        if (b > end)
            m_gaps.emplace_back(end, b);
        end = std::max(end, e);
    }
    if (end < decl.recordSize)
        m_gaps.emplace_back(end, decl.recordSize);
}

// Doubles each quote inside the name, so a"b becomes "a""b".
std::string ColumnMap::quote(std::string_view name)
{
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

// Integers are INTEGER and narrow decimals REAL; dates, times, texts and wide decimals fall to
// TEXT.
const char* ColumnMap::sqlType(Kind kind)
{
    switch (kind) {
    case Kind::Integer:
        return "INTEGER";
    case Kind::Real:
        return "REAL";
    default:
        return "TEXT";
    }
}

std::string ColumnMap::definitions() const
{
    std::string s;
    for (const Column& c : m_columns)
        s += (s.empty() ? "" : ", ") + quote(c.name) + " " + sqlType(c.kind);
    return s;
}

std::string ColumnMap::columnList() const
{
    std::string s;
    for (const Column& c : m_columns)
        s += (s.empty() ? "" : ", ") + quote(c.name);
    return s;
}

// Each entry is an index into the declaration's fields and picks that field's column.
std::string ColumnMap::columnList(const std::vector<int>& fields) const
{
    std::string s;
    for (int f : fields)
        s += (s.empty() ? "" : ", ") + quote(m_columns[static_cast<std::size_t>(f)].name);
    return s;
}

// Only dates and times are NULL in a column, since encode() gives NULL just for a missing date or
// time; every other kind always has a value.
bool ColumnMap::nullable(int field) const
{
    const Kind k = m_columns[static_cast<std::size_t>(field)].kind;
    return k == Kind::Date || k == Kind::Time;
}

std::string ColumnMap::keyTerm(const KeyDecl& key, int c) const
{
    const int field = key.components[static_cast<std::size_t>(c)].field;
    return quote(m_columns[static_cast<std::size_t>(field)].name) + keyCollation(key, c);
}

// Texts use the case-sensitive or case-insensitive collation the key asks for, and wide decimals,
// stored as text, use collation::Number. Integers and REALs need no collation.
std::string ColumnMap::keyCollation(const KeyDecl& key, int c) const
{
    const int field = key.components[static_cast<std::size_t>(c)].field;
    const Column& col = m_columns[static_cast<std::size_t>(field)];
    if (col.kind == Kind::Text)
        return std::string(" COLLATE ") + (key.caseInsensitive ? collation::Ci : collation::Cs);
    if (col.kind == Kind::WideDecimal)
        return std::string(" COLLATE ") + collation::Number;
    return {};
}

std::string ColumnMap::emptyTest(int field) const
{
    return emptyTest(field, {});
}

std::string ColumnMap::emptyTest(int field, const std::string& table) const
{
    const Column& col = m_columns[static_cast<std::size_t>(field)];
    const std::string q = (table.empty() ? std::string() : table + ".") + quote(col.name);
    switch (col.kind) {
    case Kind::Text:
        // A CSTRING keeps its trailing blanks; a blank one is empty all the same.
        return m_decl->fields[static_cast<std::size_t>(field)].type == FieldType::CString
                   ? "rtrim(" + q + ",' ')=''"
                   : q + "=''";
    case Kind::Date:
    case Kind::Time:
        return q + " IS NULL";
    // Wide decimals are texts written with the field's places, so the zero test goes through
    // collation::Number instead of plain text equality.
    case Kind::WideDecimal:
        return q + " COLLATE " + collation::Number + "='0'";
    // Integers and REAL decimals are empty at 0.
    default:
        return q + "=0";
    }
}

SqlValue ColumnMap::encode(int field, const char* record, std::string& scratch) const
{
    const FieldDecl& f = m_decl->fields[static_cast<std::size_t>(field)];
    const char* p = record + f.offset;
    // A text result points into `scratch` and lasts until `scratch` is written again; a case that
    // breaks before setting a type leaves the value NULL.
    SqlValue v;
    switch (f.type) {
    case FieldType::Long:
        v.type = SqlValue::Type::Integer;
        v.integer = readLittle<std::int32_t>(p);
        break;
    case FieldType::Short:
        v.type = SqlValue::Type::Integer;
        v.integer = readLittle<std::int16_t>(p);
        break;
    case FieldType::Byte:
        v.type = SqlValue::Type::Integer;
        v.integer = static_cast<unsigned char>(*p);
        break;
    case FieldType::Date: {
        const date::Ymd d = date::toYmd(readLittle<std::int32_t>(p));
        if (d.year <= 0)
            break; // no date (or none the calendar knows): NULL
        char buf[48];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
        scratch.assign(buf);
        v.type = SqlValue::Type::Text;
        v.text = scratch;
        break;
    }
    case FieldType::Time: {
        const std::int32_t t = readLittle<std::int32_t>(p);
        // 0 and anything above TimeLimit stay NULL. The stored value is hundredths plus one, so
        // 4500526 prints 12:30:05.25.
        if (t <= 0 || t > TimeLimit)
            break;
        const std::int32_t h = t - 1;
        char buf[48];
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%02d", h / 360000, h / 6000 % 60,
                      h / 100 % 60, h % 100);
        scratch.assign(buf);
        v.type = SqlValue::Type::Text;
        v.text = scratch;
        break;
    }
    case FieldType::String:
    case FieldType::CString:
        // A STRING is read by readString and a CSTRING by readCString, and both are converted to
        // UTF-8 in `scratch`.
        columntext::toUtf8(f.type == FieldType::String ? cp1250::readString(p, f.size)
                                                       : cp1250::readCString(p, f.size),
                           scratch);
        v.type = SqlValue::Type::Text;
        v.text = scratch;
        break;
    case FieldType::Decimal: {
        __int128 m = 0;
        const bool valid = scaledDecimal(f, record, m);
        // An unreadable packed decimal encodes as 0 instead of failing. A narrow one becomes REAL,
        // so 12345 at 2 places is 123.45; a wide one becomes text with the field's places.
        if (f.size <= 8) {
            v.type = SqlValue::Type::Real;
            v.real = valid
                         ? static_cast<double>(static_cast<std::int64_t>(m)) / powerOfTen(f.places)
                         : 0.0;
        } else {
            scratch = Decimal::fromScaled(valid ? m : 0, f.places).toString(f.places);
            v.type = SqlValue::Type::Text;
            v.text = scratch;
        }
        break;
    }
    }
    return v;
}

bool ColumnMap::decode(int field, const SqlValue& v, char* record) const
{
    const FieldDecl& f = m_decl->fields[static_cast<std::size_t>(field)];
    char* p = record + f.offset;
    const bool null = v.type == SqlValue::Type::Null;
    switch (f.type) {
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::Byte: {
        // NULL stores 0; a REAL or TEXT is refused rather than converted.
        if (!null && v.type != SqlValue::Type::Integer)
            return false;
        const std::int64_t n = null ? 0 : v.integer;
        if (f.type == FieldType::Long) {
            // Each width refuses values outside its range, and a Byte takes only 0 to 255.
            if (n < std::numeric_limits<std::int32_t>::min() ||
                n > std::numeric_limits<std::int32_t>::max())
                return false;
            writeLittle(p, static_cast<std::int32_t>(n));
        } else if (f.type == FieldType::Short) {
            if (n < std::numeric_limits<std::int16_t>::min() ||
                n > std::numeric_limits<std::int16_t>::max())
                return false;
            writeLittle(p, static_cast<std::int16_t>(n));
        } else {
            if (n < 0 || n > 255)
                return false;
            *p = static_cast<char>(n);
        }
        return true;
    }
    case FieldType::Date:
    case FieldType::Time: {
        std::int32_t n = 0;
        // NULL stores 0, which encode() reads back as NULL; a text that does not parse is refused.
        if (!null) {
            if (v.type != SqlValue::Type::Text)
                return false;
            n = f.type == FieldType::Date ? parseDate(v.text) : parseTime(v.text);
            if (n == 0)
                return false;
        }
        writeLittle(p, n);
        return true;
    }
    case FieldType::String:
    case FieldType::CString: {
        if (!null && v.type != SqlValue::Type::Text)
            return false;
        // Written straight into the field, then padded: a STRING with spaces, a CSTRING with
        // zeros after at most size - 1 bytes.
        const bool string = f.type == FieldType::String;
        const auto size = static_cast<std::size_t>(std::max(f.size, 0));
        // A CSTRING keeps its last byte for the zero, and `n`, the count writeCp1250 reports, is
        // where the padding starts.
        const std::size_t room = string || size == 0 ? size : size - 1;
        const std::size_t n = null || v.text.empty() ? 0 : columntext::writeCp1250(v.text, p, room);
        std::memset(p + n, string ? ' ' : 0, size - n);
        return true;
    }
    case FieldType::Decimal: {
        Decimal d;
        if (v.type == SqlValue::Type::Real) {
            // Non-finite REALs and magnitudes of 1e16 or more are refused. The rest are rounded to
            // the field's places; for example, 123.456 at 2 places gives 12346. Narrow fields are
            // then packed by packScaled.
            if (!std::isfinite(v.real) || std::fabs(v.real) >= 1e16)
                return false;
            const std::int64_t scaled = std::llround(v.real * powerOfTen(f.places));
            if (f.size <= 8)
                return packScaled(scaled, p, f.size);
            d = Decimal::fromScaled(scaled, f.places);
        } else if (v.type == SqlValue::Type::Integer) {
            // Integers and parsed texts reach Decimal::pack with the field's size and places.
            d = Decimal(static_cast<long long>(v.integer));
        } else if (v.type == SqlValue::Type::Text) {
            const auto parsed = Decimal::parse(v.text);
            if (!parsed)
                return false;
            d = *parsed;
        }
        return d.pack(reinterpret_cast<std::uint8_t*>(p), f.size, f.places);
    }
    }
    return false;
}

void ColumnMap::blank(char* record) const
{
    // Zeros everywhere, then spaces over each STRING field inside the record; this is the base
    // decodesTo() decodes overlaid fields onto.
    std::memset(record, 0, static_cast<std::size_t>(std::max(m_decl->recordSize, 0)));
    for (const FieldDecl& f : m_decl->fields)
        if (f.type == FieldType::String && f.offset >= 0 && f.offset + f.size <= m_decl->recordSize)
            std::memset(record + f.offset, ' ', static_cast<std::size_t>(f.size));
}

// Whether `value` (encode() of the field) decodes to the field's bytes in `record`, judged
// without decoding where the bytes tell: numbers always come back, and so do texts when every
// byte does (a CSTRING needs its terminating zero within the field, and only zeros after it).
bool ColumnMap::fieldDecodesTo(int field, const SqlValue& value, const char* record,
                               std::vector<char>& scratch) const
{
    const FieldDecl& f = m_decl->fields[static_cast<std::size_t>(field)];
    const auto* p = reinterpret_cast<const unsigned char*>(record + f.offset);
    const auto size = static_cast<std::size_t>(f.size);
    switch (f.type) {
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::Byte:
        // Integer fields always come back: encode() reads them into 64 bits, and decode()'s range
        // checks accept any value read from that width.
        return true;
    case FieldType::String:
        if (everyByteRoundTrips())
            return true;
        break;
    case FieldType::CString:
        if (everyByteRoundTrips()) {
            // A CSTRING comes back only when a zero ends its text inside the field and only zeros
            // follow, which matches decode()'s zero padding.
            const auto* zero = std::find(p, p + size, 0);
            return zero != p + size &&
                   std::all_of(zero, p + size, [](unsigned char b) { return b == 0; });
        }
        break;
    default:
        break;
    }
    // Dates, times, decimals and texts of other bytes: decoded into the scratch record.
    scratch.resize(static_cast<std::size_t>(m_decl->recordSize));
    return decode(field, value, scratch.data()) &&
           std::memcmp(scratch.data() + f.offset, p, size) == 0;
}

bool ColumnMap::decodesTo(const std::vector<SqlValue>& values, const char* record,
                          std::vector<char>& scratch) const
{
    if (m_fieldsApart) {
        // blank() and decode() leave the gaps at zero, so a nonzero byte there cannot come back;
        // each field is then checked on its own.
        for (const auto& [b, e] : m_gaps)
            if (std::any_of(record + b, record + e, [](char c) { return c != 0; }))
                return false;
        for (std::size_t i = 0; i < values.size(); ++i)
            if (!fieldDecodesTo(static_cast<int>(i), values[i], record, scratch))
                return false;
        return true;
    }
    // Overlaid fields: decoded one over the other as a read does.
    const auto size = static_cast<std::size_t>(std::max(m_decl->recordSize, 0));
    scratch.resize(size);
    blank(scratch.data());
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!decode(static_cast<int>(i), values[i], scratch.data()))
            return false;
    return std::memcmp(scratch.data(), record, size) == 0;
}

} // namespace tvx
