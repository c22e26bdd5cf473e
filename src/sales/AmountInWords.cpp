/*
 * Writes an amount of Czech crowns in words. The magnitude is rounded to two places and split into
 * milliards, millions, thousands and a rest of up to 999. counted writes each nonzero order with
 * the noun form that agrees with its count, and compound spells 1..999 with the invariable units.
 * The crowns noun follows the whole amount, and hellers, when nonzero, are appended as figures
 * with their own noun.
 */
#include "sales/AmountInWords.h"

#include <QStringList>
#include <array>

namespace tvx::sales {
namespace {

// The forms of a counted noun: 1, 2 to 4, and the rest (and compound numbers).
struct Noun {
    const char16_t* one;
    const char16_t* few;
    const char16_t* many;
    const char16_t* single; // "one" standing alone before the noun
    const char16_t* two;    // "two" standing alone before the noun
};

// Fields are one, few, many, then the standalone one and two: "jedna"/"dvě" for crowns and
// milliards, "jeden"/"dva" for thousands and millions.
constexpr Noun Crowns{u"koruna", u"koruny", u"korun", u"jedna", u"dvě"};
constexpr Noun Thousands{u"tisíc", u"tisíce", u"tisíc", u"jeden", u"dva"};
constexpr Noun Millions{u"milion", u"miliony", u"milionů", u"jeden", u"dva"};
constexpr Noun Milliards{u"miliarda", u"miliardy", u"miliard", u"jedna", u"dvě"};

// Indexed by value 0..19; entry 0 is empty and never read, because every lookup comes after an n >
// 0 test or from counted's 3 and 4.
constexpr std::array<const char16_t*, 20> Units{
    u"",        u"jedna",   u"dva",      u"tři",      u"čtyři",    u"pět",       u"šest",
    u"sedm",    u"osm",     u"devět",    u"deset",    u"jedenáct", u"dvanáct",   u"třináct",
    u"čtrnáct", u"patnáct", u"šestnáct", u"sedmnáct", u"osmnáct",  u"devatenáct"};
// Indexed by the tens digit; entries 0 and 1 are empty because values below 20 come whole from
// Units.
constexpr std::array<const char16_t*, 10> Tens{u"",         u"",         u"dvacet",  u"třicet",
                                               u"čtyřicet", u"padesát",  u"šedesát", u"sedmdesát",
                                               u"osmdesát", u"devadesát"};
constexpr std::array<const char16_t*, 10> Hundreds{
    u"",        u"jedno sto", u"dvě stě",  u"tři sta", u"čtyři sta",
    u"pět set", u"šest set",  u"sedm set", u"osm set", u"devět set"};

// 1..999 in words for a compound count: units in the invariable form.
void compound(int n, QStringList& words)
{
    // Example 234: "dvě stě", then 34 gives "třicet" and 4 gives "čtyři"; 115 gives "jedno sto"
    // then Units[15], since teens stay one word.
    if (n >= 100)
        words << QString::fromUtf16(Hundreds[std::size_t(n / 100)]);
    n %= 100;
    if (n >= 20) {
        words << QString::fromUtf16(Tens[std::size_t(n / 10)]);
        n %= 10;
    }
    if (n > 0)
        words << QString::fromUtf16(Units[std::size_t(n)]);
}

// `n` (1..999) of `noun`: "jeden tisíc", "dva tisíce", "pět tisíc", "dvacet jedna tisíc".
void counted(int n, const Noun& noun, QStringList& words)
{
    // Only a bare 1 to 4 takes the agreeing forms; 21 goes through compound and the many form, so
    // 21 thousand is "dvacet jedna tisíc".
    if (n == 1) {
        words << QString::fromUtf16(noun.single) << QString::fromUtf16(noun.one);
    } else if (n == 2) {
        words << QString::fromUtf16(noun.two) << QString::fromUtf16(noun.few);
    } else if (n <= 4) {
        words << QString::fromUtf16(Units[std::size_t(n)]) << QString::fromUtf16(noun.few);
    } else {
        compound(n, words);
        words << QString::fromUtf16(noun.many);
    }
}

QString hellers(long long n)
{
    // Example: 1 gives "1 haléř", 3 "3 haléře", 51 "51 haléřů"; called only with 1..99.
    const char16_t* noun = n == 1 ? u"haléř" : (n >= 2 && n <= 4 ? u"haléře" : u"haléřů");
    return QString::number(n) + u' ' + QString::fromUtf16(noun);
}

} // namespace

QString czechAmountInWords(const Decimal& amount)
{
    // Rounding before the split keeps cents within 0..99.
    const Decimal exact = amount.rounded(2);
    const Decimal whole = exact.sign() < 0 ? -exact : exact;
    const long long crowns = whole.toLongLong();
    // Example 132.51: crowns 132, cents 0.51 × 100 = 51.
    const long long cents = ((whole - Decimal(crowns)) * Decimal(100)).toLongLong();
    // The limit is checked on the magnitude, while the fallback text keeps the sign from exact.
    if (crowns > 999'999'999'999LL)
        return QString::fromStdString(exact.toString(2));

    QStringList words;
    if (exact.sign() < 0)
        words << QStringLiteral("minus");
    // Three-digit orders: 1 234 567 gives millions 1, thousands 234 and rest 567.
    const int milliards = int(crowns / 1'000'000'000);
    const int millions = int(crowns / 1'000'000 % 1000);
    const int thousands = int(crowns / 1000 % 1000);
    const int rest = int(crowns % 1000);
    if (milliards > 0)
        counted(milliards, Milliards, words);
    if (millions > 0)
        counted(millions, Millions, words);
    if (thousands > 0)
        counted(thousands, Thousands, words);
    // Zero crowns still read "nula korun", so 0.50 gives "nula korun 50 haléřů".
    if (crowns == 0) {
        words << QStringLiteral("nula") << QString::fromUtf16(Crowns.many);
    } else if (crowns == rest && rest <= 4) {
        counted(rest, Crowns, words); // "jedna koruna", "dvě koruny"
    } else {
        // A compound amount: "jeden tisíc jedna korun", "pět tisíc korun".
        if (rest > 0)
            compound(rest, words);
        const bool few = crowns >= 2 && crowns <= 4;
        words << QString::fromUtf16(crowns == 1 ? Crowns.one : (few ? Crowns.few : Crowns.many));
    }
    // Whole crowns get no heller part: 5 reads "pět korun".
    if (cents > 0)
        words << hellers(cents);
    return words.join(u' ');
}

} // namespace tvx::sales
