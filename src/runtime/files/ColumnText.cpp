#include "runtime/files/ColumnText.h"

#include "runtime/values/Cp1250.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace tvx::columntext {
namespace {

// The highest code point of the code page (the trade mark sign).
constexpr char32_t HighestCode = 0x2122;

struct Tables {
    std::array<char32_t, 256> toCode{};
    std::array<unsigned, 256> weight{};          // collation weights, case kept
    std::array<unsigned, 256> foldedWeight{};    // and case folded
    std::array<short, HighestCode + 1> toByte{}; // -1: not in the code page
};

const Tables& tables()
{
    static const Tables t = [] {
        Tables out;
        out.toByte.fill(-1);
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            char32_t code = cp1250::toUnicode(std::string_view(&c, 1)).at(0).unicode();
            if (code == 0xFFFD)
                code = static_cast<char32_t>(b); // undefined: the control character of its number
            out.toCode[static_cast<std::size_t>(b)] = code;
            out.toByte[code] = static_cast<short>(b);
            out.weight[static_cast<std::size_t>(b)] =
                cp1250::collationWeight(static_cast<unsigned char>(b), false);
            out.foldedWeight[static_cast<std::size_t>(b)] =
                cp1250::collationWeight(static_cast<unsigned char>(b), true);
        }
        return out;
    }();
    return t;
}

bool isAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// One character of `s` from `i` (advanced past it); a byte that starts no valid sequence is
// taken as it is.
char32_t decodeOne(std::string_view s, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    const int extra = b0 >= 0xF0 && b0 < 0xF8 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : 0;
    const auto n = static_cast<std::size_t>(extra);
    if (extra == 0 || i + n >= s.size()) {
        ++i;
        return b0;
    }
    char32_t code = extra == 3 ? b0 & 0x07u : extra == 2 ? b0 & 0x0Fu : b0 & 0x1Fu;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return b0;
        }
        code = (code << 6) | (b & 0x3F);
    }
    i += n + 1;
    return code;
}

} // namespace

void toUtf8(std::string_view cp1250, std::string& out)
{
    if (isAscii(cp1250)) {
        out.assign(cp1250.data(), cp1250.size());
        return;
    }
    const Tables& t = tables();
    out.resize(cp1250.size() * 3);
    std::size_t n = 0;
    for (char c : cp1250) {
        const char32_t code = t.toCode[static_cast<unsigned char>(c)];
        if (code < 0x80)
            out[n++] = static_cast<char>(code);
        else if (code < 0x800) {
            out[n++] = static_cast<char>(0xC0 | (code >> 6));
            out[n++] = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out[n++] = static_cast<char>(0xE0 | (code >> 12));
            out[n++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out[n++] = static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    out.resize(n);
}

std::size_t writeCp1250(std::string_view utf8, char* to, std::size_t room)
{
    // ASCII is the same in both: runs of it are copied eight bytes at a time, the bytes
    // before a national letter one by one, and the letter decoded.
    const Tables* t = nullptr;
    std::size_t i = 0;
    std::size_t n = 0;
    while (i < utf8.size() && n < room) {
        for (std::uint64_t eight = 0; utf8.size() - i >= 8 && room - n >= 8; i += 8, n += 8) {
            std::memcpy(&eight, utf8.data() + i, 8);
            if ((eight & 0x8080808080808080u) != 0)
                break;
            std::memcpy(to + n, &eight, 8);
        }
        const std::size_t stop = i + std::min(utf8.size() - i, room - n); // a byte each
        while (i < stop && static_cast<unsigned char>(utf8[i]) < 0x80)
            to[n++] = utf8[i++];
        if (i == stop)
            break;
        if (t == nullptr)
            t = &tables();
        const char32_t code = decodeOne(utf8, i);
        const short b = code <= HighestCode ? t->toByte[code] : -1;
        to[n++] = b >= 0 ? static_cast<char>(b) : '?';
    }
    return n;
}

std::string_view toCp1250(std::string_view utf8, std::string& buf)
{
    // ASCII is the same in both: a text that is all ASCII is returned as it is.
    if (isAscii(utf8))
        return utf8;
    buf.resize(utf8.size()); // a character never takes more bytes in the code page
    buf.resize(writeCp1250(utf8, buf.data(), buf.size()));
    return buf;
}

// The texts are walked character by character, each taken to its Windows-1250 byte: no
// buffer is filled, and characters that are equal ASCII bytes are passed over at once.
int compareUtf8(std::string_view a, std::string_view b, bool caseInsensitive)
{
    while (!a.empty() && a.back() == ' ')
        a.remove_suffix(1);
    while (!b.empty() && b.back() == ' ')
        b.remove_suffix(1);
    const Tables& t = tables();
    const auto& weight = caseInsensitive ? t.foldedWeight : t.weight;
    auto byteOf = [&t](std::string_view s, std::size_t& i) -> unsigned char {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            return c;
        }
        const char32_t code = decodeOne(s, i);
        const short byte = code <= HighestCode ? t.toByte[code] : -1;
        return byte >= 0 ? static_cast<unsigned char>(byte) : '?';
    };
    // Equal bytes are equal characters: the common beginning is passed over at once, back to
    // the start of the character in which the texts first differ. A byte that continues no
    // character starts one, so the walk below reads the same characters from there on as from
    // the start.
    const std::size_t shorter = std::min(a.size(), b.size());
    std::size_t i = static_cast<std::size_t>(
        std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(shorter), b.begin())
            .first -
        a.begin());
    auto continues = [](std::string_view s, std::size_t k) {
        return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
    };
    while (i > 0 && (continues(a, i) || continues(b, i)))
        --i;
    std::size_t j = i;
    while (i < a.size() && j < b.size()) {
        if (a[i] == b[j] && static_cast<unsigned char>(a[i]) < 0x80) {
            ++i;
            ++j;
            continue;
        }
        const unsigned wa = weight[byteOf(a, i)];
        const unsigned wb = weight[byteOf(b, j)];
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    const bool aLeft = i < a.size();
    const bool bLeft = j < b.size();
    return aLeft == bLeft ? 0 : (aLeft ? 1 : -1);
}

} // namespace tvx::columntext
