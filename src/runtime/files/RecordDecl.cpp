/*
 * Looks up fields and keys of a file declaration by name, comparing letter by letter after
 * std::toupper. A field name may carry the file's prefix before a colon, and that prefix must
 * match too. For example, "fak:cislo" in file FAK searches for CISLO, while "ABC:CISLO" gives -1
 * even when CISLO exists.
 */
#include "runtime/files/RecordDecl.h"

#include <algorithm>
#include <cctype>

namespace tvx {
namespace {

bool sameName(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

// Linear scan where the first match wins, so duplicate names resolve to the lower index.
template <class Items> int indexOf(const Items& items, std::string_view name)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (sameName(items[i].name, name))
            return static_cast<int>(i);
    return -1;
}

} // namespace

// Field names may come with the file's prefix ("FAK:CISLO").
int FileDecl::fieldIndex(std::string_view name) const
{
    const auto colon = name.find(':');
    if (colon != std::string_view::npos) {
        if (!sameName(name.substr(0, colon), prefix))
            return -1;
        name.remove_prefix(colon + 1);
    }
    return indexOf(fields, name);
}

int FileDecl::keyIndex(std::string_view name) const
{
    return indexOf(keys, name);
}

} // namespace tvx
