#include "runtime/values/Wildcard.h"

#include "runtime/values/Cp1250.h"

namespace tvx {

namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::size_t wordBits = 64;

} // namespace

unsigned char WildcardMatcher::fold(char c) const
{
    const auto b = static_cast<unsigned char>(c);
    return m_ignoreCase ? cp1250::upper(b) : b;
}

bool WildcardMatcher::sameAt(std::string_view text, std::size_t at, std::string_view piece) const
{
    for (std::size_t i = 0; i < piece.size(); ++i) {
        if (piece[i] != '?' && fold(piece[i]) != fold(text[at + i])) {
            return false;
        }
    }
    return true;
}

bool WildcardMatcher::match(std::string_view text, std::string_view pattern, bool ignoreCase)
{
    m_ignoreCase = ignoreCase;
    const std::size_t firstStar = pattern.find('*');
    if (firstStar == npos) {
        return text.size() == pattern.size() && sameAt(text, 0, pattern);
    }
    const std::string_view head = pattern.substr(0, firstStar);
    const std::string_view tail = pattern.substr(pattern.rfind('*') + 1);
    if (text.size() < head.size() + tail.size() || !sameAt(text, 0, head) ||
        !sameAt(text, text.size() - tail.size(), tail)) {
        return false;
    }
    // The pieces between the first and the last star, each at its leftmost place in what the
    // head, the pieces before it and the tail leave free.
    std::string_view rest = text.substr(head.size(), text.size() - head.size() - tail.size());
    std::string_view middle = pattern.substr(firstStar, pattern.size() - firstStar - tail.size());
    while (!middle.empty()) {
        const std::size_t start = middle.find_first_not_of('*');
        if (start == npos) {
            break;
        }
        const std::size_t end = middle.find('*', start);
        const std::string_view piece = middle.substr(start, end - start);
        const std::size_t at = find(rest, piece);
        if (at == npos) {
            return false;
        }
        rest.remove_prefix(at + piece.size());
        middle.remove_prefix(end);
    }
    return true;
}

std::size_t WildcardMatcher::find(std::string_view text, std::string_view piece)
{
    if (piece.size() > text.size()) {
        return npos;
    }
    if (piece.find('?') == npos) {
        return findPlain(text, piece);
    }
    if (piece.size() <= wordBits) {
        return findShort(text, piece);
    }
    for (std::size_t at = 0; at + piece.size() <= text.size(); ++at) {
        if (sameAt(text, at, piece)) {
            return at;
        }
    }
    return npos;
}

// Knuth-Morris-Pratt: m_border[i] is the length of the longest proper border of the first
// i + 1 characters of the piece, so a mismatch falls back without reading the text again.
std::size_t WildcardMatcher::findPlain(std::string_view text, std::string_view piece)
{
    m_border.assign(piece.size(), 0);
    for (std::size_t i = 1, k = 0; i < piece.size(); ++i) {
        while (k > 0 && fold(piece[i]) != fold(piece[k])) {
            k = m_border[k - 1];
        }
        if (fold(piece[i]) == fold(piece[k])) {
            ++k;
        }
        m_border[i] = k;
    }
    for (std::size_t i = 0, k = 0; i < text.size(); ++i) {
        while (k > 0 && fold(text[i]) != fold(piece[k])) {
            k = m_border[k - 1];
        }
        if (fold(text[i]) == fold(piece[k])) {
            ++k;
        }
        if (k == piece.size()) {
            return i + 1 - k;
        }
    }
    return npos;
}

// Shift-and: bit j of `state` is set when the last j + 1 characters read match the first
// j + 1 characters of the piece; a `?` position fits every byte.
std::size_t WildcardMatcher::findShort(std::string_view text, std::string_view piece)
{
    m_masks.fill(0);
    for (std::size_t j = 0; j < piece.size(); ++j) {
        const std::uint64_t bit = std::uint64_t{1} << j;
        if (piece[j] == '?') {
            for (std::uint64_t& m : m_masks) {
                m |= bit;
            }
        } else {
            m_masks[fold(piece[j])] |= bit;
        }
    }
    const std::uint64_t found = std::uint64_t{1} << (piece.size() - 1);
    std::uint64_t state = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        state = ((state << 1) | 1) & m_masks[fold(text[i])];
        if ((state & found) != 0) {
            return i + 1 - piece.size();
        }
    }
    return npos;
}

} // namespace tvx
