#pragma once
// Exact fixed-point decimal for money and quantities.
//
// The value is mantissa * 10^-scale with a 128-bit mantissa (38 significant digits), so no
// amount or quantity ever passes through binary floating point. Results of + - * keep every
// digit; storing into fewer places rounds half away from zero (rounded()).

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace tvx {

class Decimal {
public:
    static constexpr int MaxScale = 18;

    constexpr Decimal() = default;
    Decimal(long long value); // NOLINT(google-explicit-constructor): integers are decimals

    // Parses "123", "-0.50", "+7.", ".5" (point or comma as decimal separator, no grouping).
    // Returns nullopt for anything else or a value beyond 38 digits; trailing zeros of the
    // fraction are dropped when they alone would go beyond (a value shown with more places).
    static std::optional<Decimal> parse(std::string_view text);
    // mantissa * 10^-scale; scale 0..MaxScale.
    static Decimal fromScaled(__int128 mantissa, int scale);

    __int128 mantissa() const { return m_mantissa; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_mantissa == 0; }
    int sign() const { return m_mantissa < 0 ? -1 : (m_mantissa > 0 ? 1 : 0); }

    // Plain text with at least `minPlaces` decimals: "-1234.5" (minPlaces -1 = as held,
    // trailing zeros removed).
    std::string toString(int minPlaces = -1) const;
    // Writes the digits of the mantissa's magnitude, most significant first ("0" for zero),
    // to `out`, which has room for MaxDigitsOut; returns how many. The value is those digits
    // times 10^-scale(). A list formats its number cells from them without making a text.
    static constexpr std::size_t MaxDigitsOut = 40;
    std::size_t mantissaDigits(char* out) const;
    long long toLongLong() const; // truncates towards zero
    double toDouble() const;      // for display scaling only, never for stored values

    // Rounded to `places` decimals, half away from zero.
    Decimal rounded(int places) const;
    // Rounded to the nearest multiple of `step` (> 0), half away from zero: ROUND(v, step).
    Decimal roundedTo(const Decimal& step) const;
    // True when the value, rounded to `places`, has at most `digits` digits in all.
    bool fits(int digits, int places) const;

    Decimal operator-() const;
    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    // Quotient to MaxScale places, rounded; division by zero gives 0 (the runtime's rule).
    Decimal operator/(const Decimal& o) const;
    Decimal operator%(const Decimal& o) const;
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }

    std::strong_ordering operator<=>(const Decimal& o) const;
    bool operator==(const Decimal& o) const { return (*this <=> o) == 0; }

    // Packed storage in `bytes` bytes with `places` implied decimals: 2*bytes-1 BCD digits
    // followed by a sign nibble. The value is first rounded to `places`; returns false (and
    // writes nothing) when it does not fit.
    bool pack(std::uint8_t* out, int bytes, int places) const;
    // nullopt for a nibble that is not a digit or a sign.
    static std::optional<Decimal> unpack(const std::uint8_t* in, int bytes, int places);
    // Bytes of the packed field that holds `digits` digits in all (DECIMAL(11,2) takes 6).
    static constexpr int packedBytes(int digits) { return digits / 2 + 1; }

private:
    __int128 m_mantissa = 0;
    int m_scale = 0;
};

// Writes toString(): readable values in test failure messages and logs.
std::ostream& operator<<(std::ostream& os, const Decimal& value);

} // namespace tvx
