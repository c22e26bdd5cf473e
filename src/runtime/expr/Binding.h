#pragma once
// Binding names of an expression to the data they stand for.
//
// An expression is compiled once against a Binder, which turns every name it uses
// ("FAK:Castka", "GLO:Zvoleny_sklad", "Prumer") into a Binding; the compiled expression keeps
// the bindings and reads them on every evaluation. A binding is a small description of where
// the value lives, so reading a field of a record buffer costs no call through std::function:
//
//   - a field of a record buffer: its kind (the record layout's field types), the address of
//     its first byte, its width and decimal places. The address must stay valid, and keep
//     pointing at the field, for as long as the compiled expression is used; the record-file
//     layer binds the field inside the file instance's record buffer.
//   - a C++ object: a tvx::Decimal or a Windows-1250 std::string (globals kept in C++).
//   - a reader: any callback that writes the current value (derived values such as an average
//     price). It should reuse the Value it is given (setNumber/setText) to avoid allocation.
//
// Example: the record-file layer binding the fields of a file for a view's filter:
//
//   MapBinder binder;
//   for (const FieldDecl& f : decl.fields)
//       binder.bind(decl.prefix + ":" + f.name, Binding::field(kindOf(f.type),
//                   buffer + f.offset, f.size, f.places));
//   binder.bind("GLO:Zvoleny_sklad", Binding::text(&globals.Zvoleny_sklad));
//   Expression filter = Expression::compile(text, binder);

#include "runtime/expr/Value.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tvx::expr {

struct Binding {
    enum class Kind {
        // Fields of a record buffer (the layout's field types).
        Long,    // signed 32-bit little endian
        Short,   // signed 16-bit little endian
        Byte,    // unsigned 8-bit
        Date,    // day number, 32-bit little endian
        Time,    // hundredths of a second + 1, 32-bit little endian
        String,  // fixed width, space padded; read without the trailing spaces
        CString, // zero terminated within its width
        Packed,  // packed decimal of `size` bytes with `places` implied decimals
        // C++ objects.
        DecimalObject, // const tvx::Decimal*
        TextObject,    // const std::string* holding Windows-1250
        // A callback.
        Reader,
    };
    using ReadFn = std::function<void(Value& out)>;

    Kind kind = Kind::Long;
    const void* data = nullptr;
    int size = 0;
    int places = 0;
    ReadFn read;

    // A field of a record buffer. `data` points at the field's first byte; `size` is its
    // width in bytes (String, CString, Packed: 1..16); `places` the decimals of a Packed field
    // (0..18).
    static Binding field(Kind kind, const void* data, int size, int places = 0);
    static Binding number(const Decimal* object);
    static Binding text(const std::string* cp1250);
    static Binding reader(ReadFn fn);

    // The current value. A Packed field that does not hold a valid packed number reads as 0.
    // Text is written into `out` (its capacity reused); the caller may instead use readView()
    // to avoid the copy.
    void readInto(Value& out) const;
    // The current value as a view: a text view points into the record buffer, the bound
    // string or `slot`, which must outlive the view.
    ValueView readView(Value& slot) const;
};

// Resolves the names of an expression at compile time.
class Binder {
public:
    virtual ~Binder() = default;
    // The binding for `name`, given in upper case exactly as written otherwise ("FAK:CASTKA",
    // "GLO:ZVOLENY_SKLAD", "PRUMER"); nullopt when the name is unknown, which makes the
    // expression fail to compile.
    virtual std::optional<Binding> resolve(std::string_view name) const = 0;
};

// A Binder over a table of names (case-insensitive).
class MapBinder : public Binder {
public:
    // Binds `name`; a later bind of the same name replaces the earlier one.
    void bind(std::string_view name, Binding binding);
    std::optional<Binding> resolve(std::string_view name) const override;

private:
    std::map<std::string, Binding, std::less<>> m_bindings;
};

// The date and time that TODAY() and CLOCK() read; tests substitute a fixed one.
class Clock {
public:
    virtual ~Clock() = default;
    // Today's day number (1 January 1801 is 4).
    virtual long today() const;
    // Hundredths of a second since midnight, plus 1.
    virtual long now() const;
    // The system's local date and time.
    static const Clock& system();
};

// ASCII upper case of a name, as the binder receives it.
std::string upperName(std::string_view name);

} // namespace tvx::expr
