/*
 * Builds and reads bindings. The factories fill in a Binding's kind together with a data pointer,
 * size and places, or a callback. On each evaluation readView() decodes the bound bytes or object
 * into a ValueView, and readInto() copies that view into an owned Value. MapBinder stores bindings
 * under upper-cased names, so lookups ignore ASCII case.
 */
#include "runtime/expr/Binding.h"

#include "runtime/values/Cp1250.h"
#include "runtime/values/Date.h"

#include <cassert>
#include <cstdint>
#include <utility>

namespace tvx::expr {

namespace {

// Little-endian reads that do not depend on the host's byte order or alignment.
std::int32_t readInt32(const void* data)
{
    const auto* b = static_cast<const unsigned char*>(data);
    // The bytes are combined lowest first, so 01 02 00 00 reads as 513 on any host.
    std::uint32_t u = std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) |
                      (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
    return static_cast<std::int32_t>(u);
}

std::int16_t readInt16(const void* data)
{
    const auto* b = static_cast<const unsigned char*>(data);
    // The 16-bit result is cast to signed, so the bytes FF FF read as -1.
    return static_cast<std::int16_t>(std::uint16_t(b[0] | (b[1] << 8)));
}

} // namespace

Binding Binding::field(Kind kind, const void* data, int size, int places)
{
    assert(data != nullptr);
    // Only record-buffer kinds come through here; the object kinds and the reader kind have their
    // own factories.
    assert(kind < Kind::DecimalObject);
    assert(kind != Kind::Packed || (size >= 1 && size <= 16 && places >= 0 && places <= 18));
    Binding b;
    b.kind = kind;
    b.data = data;
    b.size = size;
    b.places = places;
    return b;
}

Binding Binding::number(const Decimal* object)
{
    assert(object != nullptr);
    Binding b;
    b.kind = Kind::DecimalObject;
    b.data = object;
    return b;
}

Binding Binding::text(const std::string* cp1250)
{
    assert(cp1250 != nullptr);
    Binding b;
    b.kind = Kind::TextObject;
    b.data = cp1250;
    return b;
}

Binding Binding::reader(ReadFn fn)
{
    assert(fn);
    Binding b;
    b.kind = Kind::Reader;
    b.read = std::move(fn);
    return b;
}

ValueView Binding::readView(Value& slot) const
{
    ValueView v;
    switch (kind) {
    case Kind::Long:
    case Kind::Date:
    case Kind::Time:
        // Dates and times are read as plain numbers: the raw day number or time count.
        v.number = Decimal(readInt32(data));
        break;
    case Kind::Short:
        v.number = Decimal(readInt16(data));
        break;
    case Kind::Byte:
        v.number = Decimal(*static_cast<const unsigned char*>(data));
        break;
    case Kind::String:
        v.isText = true;
        v.text = cp1250::readString(static_cast<const char*>(data), size);
        break;
    case Kind::CString:
        v.isText = true;
        v.text = cp1250::readCString(static_cast<const char*>(data), size);
        break;
    case Kind::Packed:
        // A Packed field that fails to unpack reads as 0 instead of failing the evaluation.
        v.number = Decimal::unpack(static_cast<const std::uint8_t*>(data), size, places)
                       .value_or(Decimal());
        break;
    case Kind::DecimalObject:
        v.number = *static_cast<const Decimal*>(data);
        break;
    case Kind::TextObject: {
        v.isText = true;
        const auto& s = *static_cast<const std::string*>(data);
        // Globals are fixed-width texts too: trailing spaces carry no meaning.
        v.text = cp1250::readString(s.data(), static_cast<int>(s.size()));
        break;
    }
    case Kind::Reader:
        // The callback writes into the caller's slot and the view points into it, so the slot must
        // outlive the view.
        read(slot);
        return slot.view();
    }
    return v;
}

void Binding::readInto(Value& out) const
{
    ValueView v = readView(out);
    // readView() was given `out` as its slot, so a reader's value is already there.
    if (kind == Kind::Reader) {
        return; // already in `out`
    }
    if (v.isText) {
        out.setText(v.text);
    } else {
        out.setNumber(v.number);
    }
}

void MapBinder::bind(std::string_view name, Binding binding)
{
    // Names are stored upper-cased, so binding "fak:castka" replaces an earlier "FAK:CASTKA".
    m_bindings.insert_or_assign(upperName(name), std::move(binding));
}

std::optional<Binding> MapBinder::resolve(std::string_view name) const
{
    auto it = m_bindings.find(upperName(name));
    if (it == m_bindings.end()) {
        return std::nullopt;
    }
    return it->second;
}

long Clock::today() const
{
    return date::today();
}

long Clock::now() const
{
    return daytime::now();
}

const Clock& Clock::system()
{
    // The function-local static is built once, on first use, and every caller gets the same
    // object.
    static const Clock clock;
    return clock;
}

std::string upperName(std::string_view name)
{
    std::string out(name);
    for (char& c : out) {
        // Only a–z change; other bytes, including accented Windows-1250 letters, stay as they are.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

} // namespace tvx::expr
