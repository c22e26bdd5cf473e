#include "runtime/values/Cp1250.h"

#include <QList>
#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <array>
#include <cstring>
#include <unordered_map>

namespace tvx::cp1250 {

namespace {

constexpr char16_t Undefined = 0xFFFD;

// Upper half of the code page, 0x80..0xFF. The lower half is ASCII.
constexpr std::array<char16_t, 128> HighHalf = {
    // 0x80
    0x20AC, Undefined, 0x201A, Undefined, 0x201E, 0x2026, 0x2020, 0x2021, //
    Undefined, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,    //
    // 0x90
    Undefined, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    Undefined, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, //
    // 0xA0
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, //
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, //
    // 0xB0
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, //
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, //
    // 0xC0
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, //
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, //
    // 0xD0
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, //
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, //
    // 0xE0
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, //
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, //
    // 0xF0
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, //
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, //
};

char16_t codeToUnicode(unsigned char c)
{
    return c < 0x80 ? char16_t(c) : HighHalf[c - 0x80];
}

const std::unordered_map<char16_t, unsigned char>& reverseMap()
{
    static const auto map = [] {
        std::unordered_map<char16_t, unsigned char> m;
        for (int c = 0x80; c < 0x100; ++c) {
            char16_t u = HighHalf[static_cast<std::size_t>(c - 0x80)];
            if (u != Undefined) {
                m.emplace(u, static_cast<unsigned char>(c));
            }
        }
        return m;
    }();
    return map;
}

// Lower-case letter -> its capital, for the letters of the upper half.
constexpr std::array<std::pair<unsigned char, unsigned char>, 10> HighUpper = {{
    {0x9A, 0x8A}, // š Š
    {0x9C, 0x8C}, // ś Ś
    {0x9D, 0x8D}, // ť Ť
    {0x9E, 0x8E}, // ž Ž
    {0x9F, 0x8F}, // ź Ź
    {0xB3, 0xA3}, // ł Ł
    {0xB9, 0xA5}, // ą Ą
    {0xBA, 0xAA}, // ş Ş
    {0xBE, 0xBC}, // ľ Ľ
    {0xBF, 0xAF}, // ż Ż
}};

struct CaseTables {
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};
};

const CaseTables& caseTables()
{
    static const CaseTables t = [] {
        CaseTables c;
        for (int i = 0; i < 256; ++i) {
            c.upper[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
            c.lower[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i);
        }
        auto pair = [&c](int lo, int up) {
            c.upper[static_cast<std::size_t>(lo)] = static_cast<unsigned char>(up);
            c.lower[static_cast<std::size_t>(up)] = static_cast<unsigned char>(lo);
        };
        for (int i = 'a'; i <= 'z'; ++i) {
            pair(i, i - 0x20);
        }
        for (const auto& [lo, up] : HighUpper) {
            pair(lo, up);
        }
        // 0xE0..0xFE are the capitals 0xC0..0xDE shifted, except ÷ (0xF7) opposite × (0xD7).
        for (int i = 0xE0; i <= 0xFE; ++i) {
            if (i != 0xF7) {
                pair(i, i - 0x20);
            }
        }
        return c;
    }();
    return t;
}

// The alphabet, capitals, in collating order: each base letter followed by its Czech forms and
// then the other accented forms of the page. ß has no capital and sorts after the S group.
constexpr unsigned char Alphabet[] = {
    'A', 0xC1, 0xC4, 0xC2, 0xC3, 0xA5, // A Á Ä Â Ă Ą
    'B', 'C',  0xC8, 0xC6, 0xC7,       // B C Č Ć Ç
    'D', 0xCF, 0xD0,                   // D Ď Đ
    'E', 0xC9, 0xCC, 0xCB, 0xCA,       // E É Ě Ë Ę
    'F', 'G',  'H',  'I',  0xCD, 0xCE, // F G H I Í Î
    'J', 'K',  'L',  0xBC, 0xC5, 0xA3, // J K L Ľ Ĺ Ł
    'M', 'N',  0xD2, 0xD1,             // M N Ň Ń
    'O', 0xD3, 0xD6, 0xD4, 0xD5,       // O Ó Ö Ô Ő
    'P', 'Q',  'R',  0xD8, 0xC0,       // P Q R Ř Ŕ
    'S', 0x8A, 0x8C, 0xAA, 0xDF,       // S Š Ś Ş ß
    'T', 0x8D, 0xDE,                   // T Ť Ţ
    'U', 0xDA, 0xD9, 0xDC, 0xDB,       // U Ú Ů Ü Ű
    'V', 'W',  'X',  'Y',  0xDD,       // V W X Y Ý
    'Z', 0x8E, 0x8F, 0xAF,             // Z Ž Ź Ż
};

struct Weights {
    std::array<unsigned, 256> exact{};
    std::array<unsigned, 256> folded{};
};

// Non-letters keep their code order and come before all letters; each letter gets two
// adjacent weights (capital, then small) so that case-sensitive order is A a Á á B b ...
const Weights& weights()
{
    static const Weights w = [] {
        Weights t;
        std::array<bool, 256> letter{};
        const auto& cases = caseTables();
        unsigned next = 0x100;
        for (unsigned char up : Alphabet) {
            unsigned char lo = cases.lower[up];
            t.exact[up] = next;
            letter[up] = true;
            if (lo != up) {
                t.exact[lo] = next + 1;
                letter[lo] = true;
            }
            next += 2;
        }
        for (int i = 0; i < 256; ++i) {
            if (!letter[static_cast<std::size_t>(i)]) {
                t.exact[static_cast<std::size_t>(i)] = static_cast<unsigned>(i);
            }
        }
        for (int i = 0; i < 256; ++i) {
            t.folded[static_cast<std::size_t>(i)] =
                t.exact[cases.upper[static_cast<std::size_t>(i)]];
        }
        return t;
    }();
    return w;
}

// `text` with every byte replaced by its entry in `table`.
std::string mapped(std::string_view text, const std::array<unsigned char, 256>& table)
{
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    }
    return out;
}

std::string_view trimRight(std::string_view s)
{
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}

} // namespace

std::string fromUnicode(const QString& text)
{
    const auto& map = reverseMap();
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t u = text.at(i).unicode();
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i; // one character outside the page: one '?'
            out.push_back('?');
            continue;
        }
        auto it = map.find(u);
        out.push_back(it == map.end() ? '?' : static_cast<char>(it->second));
    }
    return out;
}

namespace {

// Letters that no decomposition turns into encodable ones.
const std::unordered_map<char32_t, const char*>& nearestLetters()
{
    static const std::unordered_map<char32_t, const char*> map = {
        {U'ø', "o"}, {U'Ø', "O"}, {U'æ', "ae"}, {U'Æ', "AE"}, {U'œ', "oe"}, {U'Œ', "OE"},
        {U'ı', "i"}, {U'ħ', "h"}, {U'Ħ', "H"},  {U'ŀ', "l"},  {U'Ŀ', "L"},  {U'ŧ', "t"},
        {U'Ŧ', "T"}, {U'ð', "d"}, {U'Ð', "D"},  {U'þ', "th"}, {U'Þ', "Th"}, {U'ĸ', "k"},
        {U'ŋ', "n"}, {U'Ŋ', "N"}, {U'ſ', "s"},  {U'ẞ', "SS"},
    };
    return map;
}

// The code of `c`, or 0 when the page has none.
unsigned char codeOf(char32_t c)
{
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    if (c > 0xFFFF)
        return 0;
    const auto& map = reverseMap();
    const auto it = map.find(static_cast<char16_t>(c));
    return it == map.end() ? 0 : it->second;
}

// The nearest encodable letters of `c`: its compatibility decomposition without the accents,
// or the table's letters; empty when there are none.
std::string nearest(char32_t c)
{
    if (const auto it = nearestLetters().find(c); it != nearestLetters().end())
        return it->second;
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    std::string out;
    for (const char32_t d : decomposed.toUcs4()) {
        const QChar::Category category = QChar::category(d);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        const unsigned char code = codeOf(d);
        if (code == 0)
            return {};
        out.push_back(static_cast<char>(code));
    }
    return out;
}

} // namespace

std::string fromUnicodeNearest(const QString& text, int& replaced, QString& missing)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const char32_t c : text.toUcs4()) {
        if (const unsigned char code = codeOf(c); code != 0 || c == 0) {
            out.push_back(static_cast<char>(code));
            continue;
        }
        const std::string letters = nearest(c);
        if (!letters.empty()) {
            out += letters;
            ++replaced;
            continue;
        }
        if (missing.isEmpty())
            missing = QString::fromUcs4(&c, 1);
        out.push_back('?');
    }
    return out;
}

QString toUnicode(std::string_view bytes)
{
    return toUnicode(bytes, static_cast<qsizetype>(bytes.size()));
}

QString toUnicode(std::string_view bytes, qsizetype width)
{
    QString out;
    appendUnicode(out, bytes, width);
    return out;
}

void appendUnicode(QString& out, std::string_view bytes, qsizetype width)
{
    // Written in place: list cells and form fields convert every field they show.
    width = std::max<qsizetype>(width, 0);
    const qsizetype before = out.size();
    out.resize(before + width);
    writeUnicode(reinterpret_cast<char16_t*>(out.data()) + before, bytes, width);
}

char16_t* writeUnicode(char16_t* to, std::string_view bytes, qsizetype width)
{
    width = std::max<qsizetype>(width, 0);
    char16_t* const end = to + width;
    const std::size_t kept = std::min(bytes.size(), static_cast<std::size_t>(width));
    std::size_t i = 0;
#if defined(__SSE2__)
    // Eight bytes at a time: ASCII ones are widened to UTF-16 as they are, a block with any
    // other byte goes through the table. The padding is written eight units at a time.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= kept; i += 8, to += 8) {
        const __m128i block = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes.data() + i));
        if (_mm_movemask_epi8(block) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(block, zero));
        } else {
            for (std::size_t j = 0; j < 8; ++j) {
                to[j] = codeToUnicode(static_cast<unsigned char>(bytes[i + j]));
            }
        }
    }
#endif
    for (; i < kept; ++i) {
        *to++ = codeToUnicode(static_cast<unsigned char>(bytes[i]));
    }
#if defined(__SSE2__)
    const __m128i spaces = _mm_set1_epi16(' ');
    for (; end - to >= 8; to += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), spaces);
    }
#endif
    std::fill(to, end, u' ');
    return end;
}

unsigned char upper(unsigned char c)
{
    return caseTables().upper[c];
}

std::string upper(std::string_view text)
{
    return mapped(text, caseTables().upper);
}

unsigned char lower(unsigned char c)
{
    return caseTables().lower[c];
}

std::string lower(std::string_view text)
{
    return mapped(text, caseTables().lower);
}

bool isLetter(unsigned char c)
{
    return weights().exact[c] >= 0x100;
}

unsigned collationWeight(unsigned char c, bool caseInsensitive)
{
    return caseInsensitive ? weights().folded[c] : weights().exact[c];
}

int compare(std::string_view a, std::string_view b, bool caseInsensitive)
{
    a = trimRight(a);
    b = trimRight(b);
    const auto& table = caseInsensitive ? weights().folded : weights().exact;
    std::size_t n = std::min(a.size(), b.size());
    // Equal bytes weigh the same: the weights are looked up from the first difference on.
    const auto first = static_cast<std::size_t>(
        std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), b.begin()).first -
        a.begin());
    for (std::size_t i = first; i < n; ++i) {
        unsigned wa = table[static_cast<unsigned char>(a[i])];
        unsigned wb = table[static_cast<unsigned char>(b[i])];
        if (wa != wb) {
            return wa < wb ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

void assignString(char* field, int width, std::string_view value)
{
    auto w = static_cast<std::size_t>(std::max(width, 0));
    std::size_t n = std::min(w, value.size());
    std::memcpy(field, value.data(), n);
    std::memset(field + n, ' ', w - n);
}

void assignCString(char* field, int width, std::string_view value)
{
    if (width <= 0) {
        return;
    }
    auto w = static_cast<std::size_t>(width);
    std::size_t n = std::min(w - 1, value.size());
    std::memcpy(field, value.data(), n);
    std::memset(field + n, 0, w - n);
}

std::string_view readString(const char* field, int width)
{
    return trimRight(std::string_view(field, static_cast<std::size_t>(std::max(width, 0))));
}

std::string_view readCString(const char* field, int width)
{
    std::string_view all(field, static_cast<std::size_t>(std::max(width, 0)));
    return all.substr(0, all.find('\0'));
}

} // namespace tvx::cp1250
