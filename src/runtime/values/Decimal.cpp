#include "runtime/values/Decimal.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace tvx {

namespace {

using u128 = unsigned __int128;
using u64 = std::uint64_t;

// Unsigned 256-bit magnitude, four little-endian 64-bit limbs. Intermediate results (aligned
// operands, full products, scaled dividends) live here so that nothing overflows before the
// final rounding to at most 38 digits.
struct U256 {
    std::array<u64, 4> limb{};

    static U256 from(u128 v)
    {
        U256 r;
        r.limb[0] = static_cast<u64>(v);
        r.limb[1] = static_cast<u64>(v >> 64);
        return r;
    }
    bool isZero() const { return (limb[0] | limb[1] | limb[2] | limb[3]) == 0; }
    bool fitsU128() const { return (limb[2] | limb[3]) == 0; }
    u128 low128() const { return (static_cast<u128>(limb[1]) << 64) | limb[0]; }
};

int cmp(const U256& a, const U256& b)
{
    for (int i = 3; i >= 0; --i) {
        if (a.limb[i] != b.limb[i]) {
            return a.limb[i] < b.limb[i] ? -1 : 1;
        }
    }
    return 0;
}

U256 add(const U256& a, const U256& b)
{
    U256 r;
    u128 carry = 0;
    for (int i = 0; i < 4; ++i) {
        u128 s = static_cast<u128>(a.limb[i]) + b.limb[i] + carry;
        r.limb[i] = static_cast<u64>(s);
        carry = s >> 64;
    }
    return r;
}

// a - b; the caller guarantees a >= b.
U256 sub(const U256& a, const U256& b)
{
    U256 r;
    u64 borrow = 0;
    for (int i = 0; i < 4; ++i) {
        u64 bi = b.limb[i] + borrow;
        bool under = (bi < borrow) || (a.limb[i] < bi);
        r.limb[i] = a.limb[i] - bi;
        borrow = under ? 1 : 0;
    }
    return r;
}

U256 mulSmall(const U256& a, u64 m)
{
    U256 r;
    u128 carry = 0;
    for (int i = 0; i < 4; ++i) {
        u128 p = static_cast<u128>(a.limb[i]) * m + carry;
        r.limb[i] = static_cast<u64>(p);
        carry = p >> 64;
    }
    return r;
}

U256 mul128(u128 a, u128 b)
{
    const u64 x[2] = {static_cast<u64>(a), static_cast<u64>(a >> 64)};
    const u64 y[2] = {static_cast<u64>(b), static_cast<u64>(b >> 64)};
    U256 r;
    for (int i = 0; i < 2; ++i) {
        u128 carry = 0;
        for (int j = 0; j < 2; ++j) {
            u128 p = static_cast<u128>(x[i]) * y[j] + r.limb[i + j] + carry;
            r.limb[i + j] = static_cast<u64>(p);
            carry = p >> 64;
        }
        r.limb[i + 2] = static_cast<u64>(carry);
    }
    return r;
}

// a * b, truncated to 256 bits; the callers keep products far below that.
U256 mulWide(const U256& a, const U256& b)
{
    U256 r;
    for (int i = 0; i < 4; ++i) {
        u128 carry = 0;
        for (int j = 0; i + j < 4; ++j) {
            u128 p = static_cast<u128>(a.limb[i]) * b.limb[j] + r.limb[i + j] + carry;
            r.limb[i + j] = static_cast<u64>(p);
            carry = p >> 64;
        }
    }
    return r;
}

void shiftLeft1(U256& a)
{
    for (int i = 3; i > 0; --i) {
        a.limb[i] = (a.limb[i] << 1) | (a.limb[i - 1] >> 63);
    }
    a.limb[0] <<= 1;
}

// Quotient and remainder of a / b (b != 0), by shift and subtract. Only the slow paths
// (division, modulo, rounding of oversized products) come here.
void divmod(const U256& a, const U256& b, U256& q, U256& r)
{
    assert(!b.isZero());
    if (a.fitsU128() && b.fitsU128()) {
        q = U256::from(a.low128() / b.low128());
        r = U256::from(a.low128() % b.low128());
        return;
    }
    if ((b.limb[1] | b.limb[2] | b.limb[3]) == 0) {
        // Short division by one limb.
        const u64 d = b.limb[0];
        u128 rem = 0;
        q = U256{};
        for (int i = 3; i >= 0; --i) {
            u128 cur = (rem << 64) | a.limb[i];
            q.limb[i] = static_cast<u64>(cur / d);
            rem = cur % d;
        }
        r = U256::from(rem);
        return;
    }
    q = U256{};
    r = U256{};
    for (int bit = 255; bit >= 0; --bit) {
        shiftLeft1(r);
        r.limb[0] |= (a.limb[bit / 64] >> (bit % 64)) & 1U;
        if (cmp(r, b) >= 0) {
            r = sub(r, b);
            q.limb[bit / 64] |= u64{1} << (bit % 64);
        }
    }
}

// 10^0 .. 10^76 (10^76 < 2^256).
const std::array<U256, 77>& pow10Table()
{
    static const std::array<U256, 77> table = [] {
        std::array<U256, 77> t{};
        t[0] = U256::from(1);
        for (std::size_t i = 1; i < t.size(); ++i) {
            t[i] = mulSmall(t[i - 1], 10);
        }
        return t;
    }();
    return table;
}

const U256& pow10(int n)
{
    assert(n >= 0 && n <= 76);
    return pow10Table()[static_cast<std::size_t>(n)];
}

constexpr std::array<u128, 39> Pow10u = [] {
    std::array<u128, 39> t{};
    t[0] = 1;
    for (std::size_t i = 1; i < t.size(); ++i) {
        t[i] = t[i - 1] * 10;
    }
    return t;
}();

u128 pow10u(int n)
{
    assert(n >= 0 && n <= 38);
    return Pow10u[static_cast<std::size_t>(n)];
}

constexpr int MaxDigits = 38;

// Number of decimal digits of a (0 has none).
int digitCount(const U256& a)
{
    int n = 0;
    while (n < 77 && cmp(a, pow10(n)) >= 0) {
        ++n;
    }
    return n;
}

// a / 10^k rounded half away from zero (on the magnitude).
U256 divRound(const U256& a, int k)
{
    if (k == 0) {
        return a;
    }
    U256 q, r;
    divmod(a, pow10(k), q, r);
    if (cmp(add(r, r), pow10(k)) >= 0) {
        q = add(q, U256::from(1));
    }
    return q;
}

U256 magnitude(__int128 m)
{
    return U256::from(m < 0 ? static_cast<u128>(0) - static_cast<u128>(m) : static_cast<u128>(m));
}

// Builds the result from a sign and an exact magnitude at `scale`: drops decimals (rounding
// once, half away from zero) until the scale is at most MaxScale and the value has at most
// 38 digits. A value whose integer part alone exceeds 38 digits saturates at the largest
// representable magnitude; no stored field is that wide, so fits()/pack() reject it.
Decimal make(bool negative, const U256& mag, int scale)
{
    if (scale <= Decimal::MaxScale && mag.fitsU128() && mag.low128() < pow10u(MaxDigits)) {
        __int128 m = static_cast<__int128>(mag.low128());
        return Decimal::fromScaled(negative ? -m : m, scale);
    }
    int k = std::max(0, scale - Decimal::MaxScale);
    k = std::max(k, std::min(scale, digitCount(mag) - MaxDigits));
    U256 q = divRound(mag, k);
    while (digitCount(q) > MaxDigits && k < scale) {
        ++k; // rounding carried into a new digit: drop one more place from the exact value
        q = divRound(mag, k);
    }
    if (digitCount(q) > MaxDigits) {
        q = sub(pow10(MaxDigits), U256::from(1));
    }
    __int128 m = static_cast<__int128>(q.low128());
    return Decimal::fromScaled(negative ? -m : m, scale - k);
}

} // namespace

Decimal::Decimal(long long value) : m_mantissa(value) {}

Decimal Decimal::fromScaled(__int128 mantissa, int scale)
{
    assert(scale >= 0 && scale <= MaxScale);
    Decimal d;
    d.m_mantissa = mantissa;
    d.m_scale = scale;
    return d;
}

std::optional<Decimal> Decimal::parse(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Most texts (list cells, stored values) have at most 18 digits: they are read in 64 bits,
    // which gives the same value as the general reading below.
    if (text.size() - i <= 19) {
        std::int64_t value = 0;
        int count = 0;
        int places = -1;
        bool plain = true;
        for (std::size_t j = i; j < text.size() && plain; ++j) {
            const char c = text[j];
            if ((c == '.' || c == ',') && places < 0)
                places = 0;
            else if (c >= '0' && c <= '9' && count < 18) {
                // A 19th digit could overflow 64 bits: such texts take the general reading.
                value = value * 10 + (c - '0');
                ++count;
                if (places >= 0)
                    ++places;
            } else
                plain = false;
        }
        if (plain && count > 0 && count <= 18)
            return fromScaled(negative ? -value : value, std::max(places, 0));
    }
    U256 mag;
    int scale = 0;
    int digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.' || c == ',') {
            if (point) {
                return std::nullopt;
            }
            point = true;
            continue;
        }
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        ++digits;
        if (digitCount(mag) > 70) {
            return std::nullopt; // far beyond anything representable
        }
        mag = add(mulSmall(mag, 10), U256::from(static_cast<u128>(c - '0')));
        if (point) {
            ++scale;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    // Trailing zeros beyond the representable places carry no information.
    while (scale > MaxScale) {
        U256 q, r;
        divmod(mag, pow10(1), q, r);
        if (!r.isZero()) {
            return std::nullopt;
        }
        mag = q;
        --scale;
    }
    // So are trailing zeros of the fraction when the digits would not fit with them
    // (10^29 written with nine places).
    while (scale > 0 && digitCount(mag) > MaxDigits) {
        U256 q, r;
        divmod(mag, pow10(1), q, r);
        if (!r.isZero()) {
            break;
        }
        mag = q;
        --scale;
    }
    if (digitCount(mag) > MaxDigits) {
        return std::nullopt;
    }
    __int128 m = static_cast<__int128>(mag.low128());
    return fromScaled(negative ? -m : m, scale);
}

namespace {

// Writes the decimal digits of v, most significant first ("0" for zero), to `out` (room for
// Decimal::MaxDigitsOut) and returns their end. Works in 64-bit chunks of 19 digits: 128-bit
// division is slow and needed at most twice, and not at all for the values of a firm's
// records, which fit in 64 bits.
char* writeDigits(u128 v, char* out)
{
    if (v <= std::numeric_limits<u64>::max()) {
        return std::to_chars(out, out + Decimal::MaxDigitsOut, static_cast<u64>(v)).ptr;
    }
    constexpr u64 Chunk = 10000000000000000000ULL; // 10^19
    std::array<u64, 3> parts{};
    int n = 0;
    do {
        parts[static_cast<std::size_t>(n++)] = static_cast<u64>(v % Chunk);
        v /= Chunk;
    } while (v != 0);
    out = std::to_chars(out, out + 19, parts[static_cast<std::size_t>(n - 1)]).ptr;
    for (int i = n - 2; i >= 0; --i) {
        char chunk[19];
        const char* end = std::to_chars(chunk, chunk + 19, parts[static_cast<std::size_t>(i)]).ptr;
        const auto len = static_cast<std::size_t>(end - chunk);
        out = std::fill_n(out, 19 - len, '0');
        out = std::copy(chunk, chunk + len, out);
    }
    return out;
}

std::string decimalDigits(u128 v)
{
    char buf[Decimal::MaxDigitsOut];
    return std::string(buf, writeDigits(v, buf));
}

} // namespace

std::size_t Decimal::mantissaDigits(char* out) const
{
    return static_cast<std::size_t>(writeDigits(magnitude(m_mantissa).low128(), out) - out);
}

std::string Decimal::toString(int minPlaces) const
{
    std::string digits = decimalDigits(magnitude(m_mantissa).low128());
    int scale = m_scale;
    const int keep = std::max(minPlaces, 0);
    while (scale > keep && digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        --scale;
    }
    if (scale > 0 && digits == "0") {
        scale = 0; // zero held with places
    }
    if (static_cast<int>(digits.size()) <= scale) {
        digits.insert(0, static_cast<std::size_t>(scale) + 1 - digits.size(), '0');
    }
    std::string out;
    if (m_mantissa < 0) {
        out.push_back('-');
    }
    out.append(digits, 0, digits.size() - static_cast<std::size_t>(scale));
    if (scale > 0 || keep > 0) {
        out.push_back('.');
        out.append(digits, digits.size() - static_cast<std::size_t>(scale));
        out.append(static_cast<std::size_t>(std::max(0, keep - scale)), '0');
    }
    return out;
}

long long Decimal::toLongLong() const
{
    return static_cast<long long>(m_mantissa / static_cast<__int128>(pow10u(m_scale)));
}

double Decimal::toDouble() const
{
    return static_cast<double>(m_mantissa) / std::pow(10.0, m_scale);
}

Decimal Decimal::rounded(int places) const
{
    if (places < 0) {
        return roundedTo(fromScaled(static_cast<__int128>(pow10u(-places)), 0));
    }
    places = std::min(places, MaxScale);
    if (places >= m_scale) {
        return *this;
    }
    // The divisor is at most 10^18, so the quotient and remainder stay in 128 bits.
    const __int128 unit = static_cast<__int128>(pow10u(m_scale - places));
    __int128 q = m_mantissa / unit;
    __int128 r = m_mantissa % unit; // takes the sign of the mantissa
    if (r >= unit - r) {
        ++q;
    } else if (-r >= unit + r) {
        --q;
    }
    return fromScaled(q, places);
}

Decimal Decimal::roundedTo(const Decimal& step) const
{
    if (step.sign() <= 0) {
        return *this;
    }
    // Both at the common scale; n = |value| / step rounded half away from zero; result n * step.
    int scale = std::max(m_scale, step.m_scale);
    U256 value = mul128(magnitude(m_mantissa).low128(), pow10u(scale - m_scale));
    U256 unit = mul128(magnitude(step.m_mantissa).low128(), pow10u(scale - step.m_scale));
    U256 n, r;
    divmod(value, unit, n, r);
    if (cmp(add(r, r), unit) >= 0) {
        n = add(n, U256::from(1));
    }
    // n * unit <= |value| + unit < 2 * 10^56, so the product stays well inside 256 bits.
    return make(m_mantissa < 0, mulWide(n, unit), scale);
}

bool Decimal::fits(int digits, int places) const
{
    Decimal r = rounded(places);
    u128 mag = magnitude(r.m_mantissa).low128();
    int n = 0;
    while (n <= MaxDigits && mag >= pow10u(n)) {
        ++n;
    }
    // A value held with fewer places than asked takes zeros up to `places` when stored.
    if (n > 0 && r.m_scale < places) {
        n += places - r.m_scale;
    }
    return n <= digits;
}

Decimal Decimal::operator-() const
{
    return fromScaled(-m_mantissa, m_scale);
}

namespace {

// Signed sum of two decimals through the wide magnitude; exact before the final make().
Decimal addSigned(__int128 am, int as, __int128 bm, int bs)
{
    int scale = std::max(as, bs);
    U256 a = mul128(magnitude(am).low128(), pow10u(scale - as));
    U256 b = mul128(magnitude(bm).low128(), pow10u(scale - bs));
    bool an = am < 0;
    bool bn = bm < 0;
    if (an == bn) {
        return make(an, add(a, b), scale);
    }
    if (cmp(a, b) >= 0) {
        return make(an, sub(a, b), scale);
    }
    return make(bn, sub(b, a), scale);
}

constexpr __int128 pow10i(int n)
{
    __int128 v = 1;
    while (n-- > 0) {
        v *= 10;
    }
    return v;
}

constexpr __int128 Limit = pow10i(MaxDigits);

bool inRange(__int128 v)
{
    return v < Limit && v > -Limit;
}

// Both mantissas at the larger scale, when that needs no more than 128 bits: the fast path of
// addition and comparison. False sends the caller to the wide arithmetic.
bool aligned(__int128 am, int as, __int128 bm, int bs, __int128& a, __int128& b, int& scale)
{
    scale = std::max(as, bs);
    a = am;
    b = bm;
    if (as < bs) {
        return !__builtin_mul_overflow(am, pow10i(bs - as), &a);
    }
    if (bs < as) {
        return !__builtin_mul_overflow(bm, pow10i(as - bs), &b);
    }
    return true;
}

} // namespace

Decimal Decimal::operator+(const Decimal& o) const
{
    __int128 a, b, r;
    int scale;
    if (aligned(m_mantissa, m_scale, o.m_mantissa, o.m_scale, a, b, scale) &&
        !__builtin_add_overflow(a, b, &r) && inRange(r)) {
        return fromScaled(r, scale);
    }
    return addSigned(m_mantissa, m_scale, o.m_mantissa, o.m_scale);
}

Decimal Decimal::operator-(const Decimal& o) const
{
    __int128 a, b, r;
    int scale;
    if (aligned(m_mantissa, m_scale, o.m_mantissa, o.m_scale, a, b, scale) &&
        !__builtin_sub_overflow(a, b, &r) && inRange(r)) {
        return fromScaled(r, scale);
    }
    return addSigned(m_mantissa, m_scale, -o.m_mantissa, o.m_scale);
}

Decimal Decimal::operator*(const Decimal& o) const
{
    int scale = m_scale + o.m_scale;
    __int128 r;
    if (scale <= MaxScale && !__builtin_mul_overflow(m_mantissa, o.m_mantissa, &r) && inRange(r)) {
        return fromScaled(r, scale);
    }
    U256 mag = mul128(magnitude(m_mantissa).low128(), magnitude(o.m_mantissa).low128());
    return make((m_mantissa < 0) != (o.m_mantissa < 0), mag, scale);
}

Decimal Decimal::operator/(const Decimal& o) const
{
    if (o.isZero()) {
        return Decimal();
    }
    // |a| * 10^(MaxScale + 1 + sb - sa) / |b| is the quotient at MaxScale + 1 places; make()
    // rounds the extra place away once.
    int shift = MaxScale + 1 + o.m_scale - m_scale;
    U256 dividend = mul128(magnitude(m_mantissa).low128(), pow10u(shift)); // shift is 1..37
    U256 q, r;
    divmod(dividend, magnitude(o.m_mantissa), q, r);
    Decimal d = make((m_mantissa < 0) != (o.m_mantissa < 0), q, MaxScale + 1);
    // Drop trailing zeros so that chained arithmetic keeps small scales.
    __int128 m = d.m_mantissa;
    int s = d.m_scale;
    for (int k : {16, 8, 4, 2, 1}) {
        const auto unit = static_cast<__int128>(pow10u(k));
        if (s >= k && m % unit == 0) {
            m /= unit;
            s -= k;
        }
    }
    return fromScaled(m, s);
}

Decimal Decimal::operator%(const Decimal& o) const
{
    if (o.isZero()) {
        return Decimal();
    }
    int scale = std::max(m_scale, o.m_scale);
    U256 a = mul128(magnitude(m_mantissa).low128(), pow10u(scale - m_scale));
    U256 b = mul128(magnitude(o.m_mantissa).low128(), pow10u(scale - o.m_scale));
    U256 q, r;
    divmod(a, b, q, r);
    return make(m_mantissa < 0, r, scale); // the remainder takes the dividend's sign
}

std::strong_ordering Decimal::operator<=>(const Decimal& o) const
{
    if (sign() != o.sign()) {
        return sign() <=> o.sign();
    }
    __int128 fa, fb;
    int common;
    if (aligned(m_mantissa, m_scale, o.m_mantissa, o.m_scale, fa, fb, common)) {
        return fa <=> fb;
    }
    int scale = std::max(m_scale, o.m_scale);
    U256 a = mul128(magnitude(m_mantissa).low128(), pow10u(scale - m_scale));
    U256 b = mul128(magnitude(o.m_mantissa).low128(), pow10u(scale - o.m_scale));
    int c = cmp(a, b);
    if (sign() < 0) {
        c = -c;
    }
    return c <=> 0;
}

// Sign nibbles: 0x0 (and the customary 0xA, 0xC, 0xE, 0xF) positive, 0xB and 0xD negative.
// A positive value is written with 0x0, so a zero value packs to all zero bytes and a cleared
// record buffer reads back as 0.
namespace {
constexpr std::uint8_t SignPlus = 0x0;
constexpr std::uint8_t SignMinus = 0xD;
} // namespace

bool Decimal::pack(std::uint8_t* out, int bytes, int places) const
{
    assert(bytes > 0 && bytes <= 16 && places >= 0 && places <= MaxScale);
    int digits = 2 * bytes - 1;
    if (!fits(digits, places)) {
        return false;
    }
    Decimal r = rounded(places);
    const std::string text =
        decimalDigits(magnitude(r.m_mantissa).low128() * pow10u(places - r.m_scale));
    // Digits right-aligned before the sign nibble, zeros in front.
    std::array<std::uint8_t, 32> nib{};
    nib[static_cast<std::size_t>(digits)] = r.m_mantissa < 0 ? SignMinus : SignPlus;
    const int lead = digits - static_cast<int>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        nib[static_cast<std::size_t>(lead) + i] = static_cast<std::uint8_t>(text[i] - '0');
    }
    for (int b = 0; b < bytes; ++b) {
        out[b] = static_cast<std::uint8_t>((nib[static_cast<std::size_t>(2 * b)] << 4) |
                                           nib[static_cast<std::size_t>(2 * b + 1)]);
    }
    return true;
}

std::optional<Decimal> Decimal::unpack(const std::uint8_t* in, int bytes, int places)
{
    assert(bytes > 0 && bytes <= 16 && places >= 0 && places <= MaxScale);
    __int128 mag = 0;
    int digits = 2 * bytes - 1;
    for (int i = 0; i < digits; ++i) {
        std::uint8_t n = (i % 2 == 0) ? (in[i / 2] >> 4) : (in[i / 2] & 0x0F);
        if (n > 9) {
            return std::nullopt;
        }
        mag = mag * 10 + n;
    }
    std::uint8_t s = in[bytes - 1] & 0x0F;
    bool negative;
    if (s == 0x0 || s == 0xA || s == 0xC || s == 0xE || s == 0xF) {
        negative = false;
    } else if (s == 0xB || s == 0xD) {
        negative = true;
    } else {
        return std::nullopt;
    }
    return fromScaled(negative ? -mag : mag, places);
}

std::ostream& operator<<(std::ostream& os, const Decimal& value)
{
    return os << value.toString();
}

} // namespace tvx
