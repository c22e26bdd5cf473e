#pragma once
// Windows-1250 text: the code page of every record buffer and exported file.
//
// One table serves conversion, upper-casing and collation, so that keys, UPPER() and list
// searches agree: Czech letters sort next to their base letters (A Á B C Č D Ď E É Ě ... Z Ž).

#include <QString>
#include <string>
#include <string_view>

namespace tvx::cp1250 {

// UTF-8/QString <-> Windows-1250. Characters without a code become '?'.
std::string fromUnicode(const QString& text);
QString toUnicode(std::string_view bytes);
// Text for a file other programs read: a character without a code becomes its nearest
// letters when it has some ("ñ" -> "n", "ø" -> "o", "æ" -> "ae", "ﬁ" -> "fi"), each such
// character counted in `replaced`. One with no nearest letters (a Chinese letter, an emoji)
// becomes '?' and the first of them is put into `missing`, so that the caller can refuse.
std::string fromUnicodeNearest(const QString& text, int& replaced, QString& missing);
// The same cut or padded with spaces to `width` characters, in one allocation: a text shown
// in a column of that width.
QString toUnicode(std::string_view bytes, qsizetype width);
// The same appended to `out` (a list row writes its cells one after another into one text).
void appendUnicode(QString& out, std::string_view bytes, qsizetype width);
// The same written at `to`, which has room for `width` characters; returns the end.
char16_t* writeUnicode(char16_t* to, std::string_view bytes, qsizetype width);

// Upper case of one byte / a whole text (Windows-1250 in and out).
unsigned char upper(unsigned char c);
std::string upper(std::string_view text);
// Lower case, the inverse of upper() for every letter that has a capital.
unsigned char lower(unsigned char c);
std::string lower(std::string_view text);
// True for the letters of the collating alphabet (A-Z, a-z and the accented letters).
bool isLetter(unsigned char c);

// Collation weight of a byte: the primary order of the letters, case folded when
// `caseInsensitive`. Equal weights compare equal.
unsigned collationWeight(unsigned char c, bool caseInsensitive);

// Three-way comparison by the collation table; trailing spaces are not significant.
int compare(std::string_view a, std::string_view b, bool caseInsensitive);

// Fixed-width field semantics. STRING(n): space padded to n, a longer text is cut at n.
// CSTRING(n): at most n-1 bytes followed by a zero.
void assignString(char* field, int width, std::string_view value);
void assignCString(char* field, int width, std::string_view value);
// The field's text without the trailing spaces (STRING) / up to the zero (CSTRING).
std::string_view readString(const char* field, int width);
std::string_view readCString(const char* field, int width);

} // namespace tvx::cp1250
