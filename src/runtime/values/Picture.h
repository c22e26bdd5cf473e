#pragma once
// Display and entry formats ("pictures").
//
// A Picture is compiled once from its text and then formats values for display and parses
// what the user typed back into a value. Letters of the picture are case-insensitive.
//
//   @Sn        text of n characters: shown left-aligned, padded to n (longer text is cut for
//              display); entry longer than n (trailing spaces aside) is rejected.
//
//   @N[~t~][-|(][0|_|*]size[grouping][decimal places][-|)][~t~][B]
//              numbers. `size` is the width of the number itself: sign, digits, separators and
//              decimals. Leading `-` shows a leading minus, a `-` after the digits a trailing
//              minus, `(` ... `)` parentheses around negatives. Fill: `0` leading zeros up to
//              the size (and no grouping unless one is given), `*` leading asterisks, `_` (and
//              no fill) leading spaces. Grouping after the size: `.` period, `-` hyphen (only
//              when a decimal sign follows, otherwise it is the trailing minus), `_` space;
//              none given: comma (period when the decimal is a comma). Decimal: `.` point,
//              `` ` `` comma, `v` implied (digits only, for storage), followed by the number
//              of places (none: 0). A `.` right after the size is the decimal point when
//              digits follow it, otherwise the grouping (`@N-5.`, `@N3.`).
//              `~t~` before or after adds a text (currency) beside the number; `B` shows a
//              zero as blanks. A negative value in a picture without a sign still shows a
//              leading minus, so a negative amount is never displayed as a positive one.
//              A value whose grouped form is too wide is shown without grouping if that
//              fits; a value that does not fit at all is shown as `#` over the whole width.
//              A `*` fill stands before the sign (`*****-3.00`). Refused when compiled,
//              because what they show could not be read back: the same character for
//              grouping and decimals (`@N9..2`), and a size too narrow to show even zero
//              (`@N3.2`, `@N2v2`).
//
//   @P...P     pattern: `#` a digit, `<` a digit or a space while the digits are leading
//              zeros, anything else literal. The value is rounded to an integer. A negative
//              value takes a minus in the blank `<` position next to its digits; without one, or
//              with more digits than positions, the pattern shows `#` over its width. Zero
//              in a pattern of `<` positions shows no digit (`@P<< %P` shows `   %`); an
//              entry without digits reads as zero.
//
//   @D[0]n[s][B]  dates (day numbers, 0 = no date, always shown blank).
//              n:  1 mm/dd/yy      2 mm/dd/yyyy     3 mmm dd,yyyy   4 mmmmmmmmm dd, yyyy
//                  5 dd/mm/yy      6 dd/mm/yyyy     7 dd mmm yy     8 dd mmm yyyy
//                  9 yy/mm/dd     10 yyyy/mm/dd    11 yymmdd       12 yyyymmdd
//                 13 mm/yy        14 mm/yyyy       15 yy/mm        16 yyyy/mm
//                 17 short Czech date d.m.yyyy (12.12.2026, 3.2.2026)
//                 18 long Czech date d. Month yyyy (3. Únor 2026)
//              Numeric days and months are two digits in 1..16; in 17 and 18 a `0` after
//              `D` zero-pads them (`@D017` gives 03.02.2026). `s` replaces the separator `/`
//              (and the `.` of 17): `.` period, `-` hyphen, `_` space, `` ` `` comma.
//              mmm is the Czech three-letter abbreviation (Led Úno Bře Dub Kvě Čvn Čvc Srp
//              Zář Říj Lis Pro: June and July differ), mmmmmmmmm the full name (Leden ..
//              Prosinec).
//              Entry accepts the picture's own form and any of `. / - ,` or spaces between
//              the parts, a two-digit year (00..49 -> 2000s, 50..99 -> 1900s), a month name
//              or its abbreviation, and for the day-first forms day and month alone (the
//              current year); a date that does not exist is rejected.
//
//   @T[0]n[s][B]  times (hundredths + 1, 0 = no time, always shown blank).
//              n:  1 hh:mm   2 hhmm   3 hh:mm Dop./Odp.   4 hh:mm:ss   5 hhmmss
//                  6 hh:mm:ss Dop./Odp.   7 short Czech time h:mm   8 long Czech time h:mm:ss
//              In 7 and 8 a `0` zero-pads the hour; `s` replaces `:` as for dates. The
//              12-hour forms show 12 for midnight and noon. Entry accepts h[:mm[:ss]] with
//              any of `: . , -` or spaces as separator, or the digits alone (830, 0830,
//              083015), and an optional Dop./Odp. mark.
//
// On screen every number is shown in one Czech form, whatever separators its picture names:
// a decimal comma and a space between thousands ("83 013,00 Kč", "-1 234,50"); onScreen()
// and shown() give that form of a picture, shownNumber() the same text for a number alone
// (messages, totals built in code). A picture as declared (cached(), compile()) keeps its own
// separators for printed layouts, exports and the expression language.
//
// format() returns the text padded to width(): numbers, patterns, dates and times are
// right-aligned, text left-aligned. Parsing trims the entry first; an empty entry is 0
// (no date / no time / zero) or the empty text. Text that does not fit the picture - too many
// digits, letters in a number, more decimals than the picture has places ("5,5" in a
// whole-number picture), a date that does not exist - gives nullopt, never 0 and never a
// rounded value. refusal() tells which of these it was.

#include "runtime/values/Decimal.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tvx {

class Picture {
public:
    enum class Kind { String, Number, Pattern, Date, Time };
    // Why an entry does not fit the picture.
    enum class Refusal {
        None,          // it fits
        NotNumber,     // letters or other characters a number does not have
        NotWhole,      // decimals in a picture without places
        TooManyPlaces, // more decimals than the picture's places
        Negative,      // a negative number in a picture without a sign (see allowsNegative)
        TooLarge,      // more digits than the picture shows
        NotDate,       // no date of the form, or a day that does not exist (31.02.2026)
        NotTime,
        TooLong, // a text longer than the picture
    };

    // nullopt for a text that is not a picture of the grammar above.
    static std::optional<Picture> compile(const QString& text);
    static std::optional<Picture> compile(std::string_view utf8);
    // The compiled picture for `text` from a process-wide cache (thread-safe; the pointer
    // stays valid for the life of the process); nullptr for an invalid picture. For lists
    // and forms that format the same few pictures over and over.
    static const Picture* cached(const QString& text);
    static std::optional<Picture> compile(const char* utf8)
    {
        return compile(std::string_view(utf8));
    }
    // The same from a cache of the screen's form of each picture (onScreen()): what lists,
    // entries and the texts of windows format numbers with.
    static const Picture* shown(const QString& text);
    // This picture with the screen's number form: a number's grouping (period, comma, hyphen)
    // becomes a space and its decimal point a comma; a number without grouping (a zero-filled
    // code), implied decimals and the other kinds stay as they are. Widths do not change, and
    // parse() reads back what format() shows (and still takes a decimal point as typed).
    Picture onScreen() const;

    Kind kind() const { return m_kind; }
    bool isNumeric() const { return m_kind != Kind::String; }
    // Characters of every formatted value (the entry control's width).
    int width() const;
    // Decimal places shown (Number only; 0 otherwise).
    int places() const { return m_places; }
    bool blankWhenZero() const { return m_blank; }
    // False for a number picture without a sign (`-`, `(`): it is meant for values that are
    // never negative, so an entry refuses them. Such a picture still shows a negative value
    // that is stored (with a leading minus) and parse() reads it back.
    bool allowsNegative() const { return m_kind != Kind::Number || m_sign != Sign::None; }
    // The picture as it was compiled, e.g. "@N-14_`2".
    const QString& text() const { return m_text; }

    // Formats a number, pattern value, day number or time value; for a text picture, the
    // plain decimal text of the value.
    QString format(const Decimal& value) const;
    // The same appended to `out` (a list row writes its cells one after another into one text).
    void formatInto(QString& out, const Decimal& value) const;
    // A whole number (a code, a count) of a number picture appended to `out`: the same text
    // as formatInto gives, without going through a decimal.
    void appendWhole(QString& out, std::int64_t value) const;
    // True when whole numbers are written from their 64 bits: a number picture without
    // places, fill or sign behind. Such a picture writes every whole number in width()
    // characters, and writeWhole writes them at `to`, returning the end.
    bool wholeAtOnce() const;
    char16_t* writeWhole(char16_t* to, std::int64_t value) const;
    // Formats a text; for the numeric kinds the text is read as a plain number first (an
    // unreadable text formats as 0).
    QString format(const QString& value) const;

    // Value of an entry for the numeric kinds (day numbers and time values for dates and
    // times), rounded to the picture's places; nullopt when it does not fit. A text picture
    // reads the entry as a plain number.
    std::optional<Decimal> parse(const QString& entry) const;
    // Entry of a text picture with the trailing spaces removed; nullopt when it is longer
    // than the picture. The numeric kinds return the formatted (trimmed) form of the parsed
    // value.
    std::optional<QString> parseText(const QString& entry) const;
    // Why a user's entry is refused: what parse() (parseText() for a text picture) refuses,
    // and a negative number where allowsNegative() is false. None when it is accepted.
    Refusal refusal(const QString& entry) const;

private:
    Picture() = default;
    static std::optional<Picture> compileNumber(const QString& body, Picture p);
    static std::optional<Picture> compilePattern(const QString& body, Picture p);
    static std::optional<Picture> compileDateTime(const QString& body, Picture p);

    // The number part without padding or texts: never longer than the largest size.
    using NumberText = std::array<char, 64>;
    // Writes the number part into `core`: its length, or -1 when it does not fit the size.
    int numberCore(const Decimal& value, NumberText& core) const;
    // Appends the number part `core` of `length` (-1: it does not fit) with the picture's
    // texts, right-aligned in its width; writeCore writes them in `w` characters at `to`.
    void appendCore(QString& out, const NumberText& core, int length) const;
    char16_t* writeCore(char16_t* to, const NumberText& core, int length, qsizetype w) const;
    QString formatNumber(const Decimal& value) const;
    void appendNumber(QString& out, const Decimal& value) const;
    QString formatPattern(const Decimal& value) const;
    QString formatDate(std::int32_t day) const;
    QString formatTime(std::int32_t time) const;
    std::optional<Decimal> parseNumber(QString entry, Refusal* why = nullptr) const;
    std::optional<Decimal> parsePattern(const QString& entry, Refusal* why = nullptr) const;
    std::optional<Decimal> parseDate(const QString& entry) const;
    std::optional<Decimal> parseTime(const QString& entry) const;
    QString padded(const QString& core) const;

    Kind m_kind = Kind::String;
    QString m_text;
    int m_size = 0;   // @S/@N: size; @P: pattern length
    int m_places = 0; // @N decimals
    bool m_blank = false;
    // @N
    enum class Sign { None, Leading, Trailing, Parens } m_sign = Sign::None;
    QChar m_fill = QLatin1Char(' ');
    QChar m_grouping = QLatin1Char(',');
    QChar m_decimal = QLatin1Char('.'); // '.', ',' or 'v' (implied)
    QString m_before, m_after;
    // @P
    QString m_pattern;
    // @D / @T
    int m_form = 0;
    bool m_zeroPad = false;
    QChar m_separator; // null: the form's own
};

// A number as the screen shows it, with `places` decimals and a `unit` after a space:
// shownNumber(83013, 2, "Kč") is "83 013,00 Kč", shownNumber(-1234.5, 2) "-1 234,50". The text
// of a number in a message, a total or a caption built in code: the same as a list or an
// entry shows under a picture with those places.
QString shownNumber(const Decimal& value, int places, const QString& unit = {});

} // namespace tvx
