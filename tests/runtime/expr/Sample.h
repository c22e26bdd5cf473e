/*
 * Sample owns three fixed-layout record buffers, one text global, a FixedClock and a MapBinder.
 * The bindings take the addresses of these members and the reader captures this, so expressions
 * from compile() read whatever the record writers last put there, and a copied Sample would still
 * read the original's members. The constructor binds every name first and then writes default
 * records, so a fresh Sample holds warehouse "1" with zero amounts, an invoice 0 and an empty
 * address.
 */
#pragma once
// A small set of record buffers and globals bound the way the record-file layer binds them:
// fields by address inside a record buffer, globals as C++ objects, a derived value by reader.

#include "runtime/expr/Binding.h"
#include "runtime/expr/Expression.h"
#include "runtime/values/Cp1250.h"

#include <QString>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tvx::expr::test {

// TODAY() is 12 December 2026 (day 82529).
class FixedClock : public Clock {
public:
    // today() returns day, which tests may change; now() stays at 100, the value CLOCK() reports.
    long today() const override { return day; }
    long now() const override { return 100; }
    long day = 82529;
};

inline void putLong(char* at, std::int32_t v)
{
    // Writes v as four little-endian bytes, the LONG layout that Binding reads, whatever the host
    // byte order.
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    }
}

inline void putText(char* at, int width, const char* utf8)
{
    // Converts UTF-8 to Windows-1250 before storing the text in the width-byte field.
    cp1250::assignString(at, width, cp1250::fromUnicode(QString::fromUtf8(utf8)));
}

inline void putPacked(char* at, int bytes, int places, const char* value)
{
    // value must be a valid decimal literal because the parse result is dereferenced unchecked; a
    // value that pack cannot fit into bytes bytes with places decimals throws instead of leaving
    // the old bytes in place.
    bool ok = Decimal::parse(value)->pack(reinterpret_cast<std::uint8_t*>(at), bytes, places);
    if (!ok) {
        throw std::logic_error("sample value does not fit");
    }
}

struct Sample {
    // ADR_DAT: NAZEV STRING(52) @0, VZTAH STRING(10) @52
    char adr[62] = {};
    // FAK_DAT: CISLO LONG @0, SPLATNOST DATE @4, ZAPLACENO STRING(1) @8, CASTKA DECIMAL(6,2) @9,
    //          ODBERATEL STRING(52) @15
    char fak[67] = {};
    // SOU2_DAT: CISLO_SKLADU STRING(2) @0, MNOZSTVI DECIMAL(6,2) @2, MINIMUM DECIMAL(6,2) @8,
    //           CENA_MIN DECIMAL(6,2) @14, CENA_MAX DECIMAL(6,2) @20
    char souc[26] = {};
    std::string zvolenySklad = "1 "; // GLO:Zvoleny_sklad, STRING(2) in Windows-1250
    FixedClock clock;
    MapBinder binder;

    Sample()
    {
        using K = Binding::Kind;
        binder.bind("ADR:NAZEV", Binding::field(K::String, adr, 52));
        binder.bind("ADR:VZTAH", Binding::field(K::String, adr + 52, 10));
        binder.bind("FAK:CISLO", Binding::field(K::Long, fak, 4));
        binder.bind("FAK:SPLATNOST", Binding::field(K::Date, fak + 4, 4));
        binder.bind("FAK:ZAPLACENO", Binding::field(K::String, fak + 8, 1));
        binder.bind("FAK:CASTKA", Binding::field(K::Packed, fak + 9, 6, 2));
        binder.bind("FAK:ODBERATEL", Binding::field(K::String, fak + 15, 52));
        binder.bind("SOUC:CISLO_SKLADU", Binding::field(K::String, souc, 2));
        binder.bind("SOUC:MNOZSTVI", Binding::field(K::Packed, souc + 2, 6, 2));
        binder.bind("SOUC:MINIMUM", Binding::field(K::Packed, souc + 8, 6, 2));
        binder.bind("SOUC:CENA_MIN", Binding::field(K::Packed, souc + 14, 6, 2));
        binder.bind("SOUC:CENA_MAX", Binding::field(K::Packed, souc + 20, 6, 2));
        binder.bind("GLO:Zvoleny_sklad", Binding::text(&zvolenySklad));
        // Computed on every read: the mean of CENA_MIN and CENA_MAX unpacked from souc, rounded to
        // two places. With 100 and 101 it gives 100.50, which passes "Prumer > 100".
        binder.bind("Prumer", Binding::reader([this](Value& out) {
                        Decimal min = *Decimal::unpack(
                            reinterpret_cast<const std::uint8_t*>(souc + 14), 6, 2);
                        Decimal max = *Decimal::unpack(
                            reinterpret_cast<const std::uint8_t*>(souc + 20), 6, 2);
                        out.setNumber(((min + max) / Decimal(2)).rounded(2));
                    }));
        // Writing the defaults gives every packed field a proper encoding instead of the zero
        // bytes the arrays start with.
        adrRecord("", "");
        fakRecord(0, 0, "0", "0", "");
        soucRecord("1", "0", "0", "0", "0");
    }

    void adrRecord(const char* nazev, const char* vztah)
    {
        putText(adr, 52, nazev);
        putText(adr + 52, 10, vztah);
    }
    void fakRecord(std::int32_t cislo, std::int32_t splatnost, const char* zaplaceno,
                   const char* castka, const char* odberatel)
    {
        putLong(fak, cislo);
        putLong(fak + 4, splatnost);
        putText(fak + 8, 1, zaplaceno);
        putPacked(fak + 9, 6, 2, castka);
        putText(fak + 15, 52, odberatel);
    }
    void soucRecord(const char* sklad, const char* mnozstvi, const char* minimum,
                    const char* cenaMin, const char* cenaMax)
    {
        putText(souc, 2, sklad);
        putPacked(souc + 2, 6, 2, mnozstvi);
        putPacked(souc + 8, 6, 2, minimum);
        putPacked(souc + 14, 6, 2, cenaMin);
        putPacked(souc + 20, 6, 2, cenaMax);
    }

    // The Expression reads this Sample's buffers through its bindings, so it must not outlive the
    // Sample.
    Expression compile(const char* utf8) { return Expression::compile(utf8, binder, clock); }
};

} // namespace tvx::expr::test
