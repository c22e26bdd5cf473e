#pragma once
// Wildcard matching of Windows-1250 texts: `*` matches any run of characters (also none),
// `?` exactly one character, anything else itself (case folded by cp1250::upper() when asked).
//
// The whole text must match the whole pattern. The pattern is cut at its stars into pieces:
// the first piece must sit at the start of the text, the last at its end, and every piece
// between them is placed at its leftmost place after the one before. Leftmost placing is
// never wrong because each piece has a fixed length: a later place would only leave less text
// to the pieces after it. So no place is tried twice, and the cost stays linear in the text
// and the pattern: a piece of plain characters is found with a border table
// (Knuth-Morris-Pratt), a piece with `?` of up to 64 characters with one bit per pattern
// position. Only a piece longer than 64 characters that holds a `?` is tried place by place.
//
// A matcher keeps its tables between calls, so a warm match allocates nothing. It is not to
// be shared between threads.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tvx {

class WildcardMatcher {
public:
    // True when the whole of `text` matches the whole of `pattern`.
    bool match(std::string_view text, std::string_view pattern, bool ignoreCase);

private:
    // Start of the leftmost place of `piece` in `text`, or npos.
    std::size_t find(std::string_view text, std::string_view piece);
    std::size_t findPlain(std::string_view text, std::string_view piece);
    std::size_t findShort(std::string_view text, std::string_view piece);
    bool sameAt(std::string_view text, std::size_t at, std::string_view piece) const;
    unsigned char fold(char c) const;

    bool m_ignoreCase = false;
    std::vector<std::size_t> m_border;        // border lengths of a plain piece
    std::array<std::uint64_t, 256> m_masks{}; // positions of a short piece each byte fits
};

} // namespace tvx
