/*
 * Compiles one layout table row into the runtime FileDecl: names and flags are copied, fields are
 * laid end to end so each offset is the sum of the widths before it, and each key's
 * comma-separated component text is resolved to field indices. Key components are looked up among
 * the fields already placed in the declaration, so the field loop must run before the key loop. A
 * bad component list throws std::invalid_argument out of compile().
 */
#include "dict/Layout.h"

#include <stdexcept>
#include <string>

namespace tvx::dict {
namespace {

// Exact, case-sensitive match; -1 tells components() that the name is unknown.
int findField(const FileDecl& decl, std::string_view name)
{
    for (std::size_t i = 0; i < decl.fields.size(); ++i) {
        if (decl.fields[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// "A,-B" -> components; throws on an unknown field or an empty list.
std::vector<KeyComponent> components(const FileDecl& decl, const KeyRow& key)
{
    std::vector<KeyComponent> out;
    std::string_view rest = key.components;
    // Splitting "A,-B" gives part "A" and then "-B"; after the last part rest becomes empty and
    // the loop ends. A blank part, as in "A, ", is looked up as an empty name.
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        std::string_view part = trimmed(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        KeyComponent c;
        if (!part.empty() && part.front() == '-') {
            c.descending = true;
            part.remove_prefix(1);
        }
        c.field = findField(decl, part);
        if (c.field < 0) {
            throw std::invalid_argument(decl.label + ":" + std::string(key.name) +
                                        " names unknown field " + std::string(part));
        }
        out.push_back(c);
    }
    if (out.empty())
        throw std::invalid_argument(decl.label + ":" + std::string(key.name) + " has no fields");
    return out;
}

} // namespace

FileDecl compile(const FileRow& row)
{
    FileDecl decl;
    decl.label = row.label;
    decl.prefix = row.prefix;
    decl.diskName = std::string(row.diskBase) + ".TPS";
    decl.ownerPassword = row.ownerPassword ? std::string(OwnerPassword) : std::string();
    decl.creatable = row.creatable;

    // Example: LONG KOD followed by STRING NAZEV 52 gives offsets 0 and 4 and a record size of 56.
    int offset = 0;
    for (const FieldRow& f : row.fields) {
        decl.fields.push_back(FieldDecl{std::string(f.name), f.type, offset, f.size, f.places});
        offset += f.size;
    }
    decl.recordSize = offset;

    for (const KeyRow& k : row.keys) {
        KeyDecl key;
        key.name = k.name;
        key.components = components(decl, k);
        key.unique = (k.attrs & Unique) != 0;
        key.primary = (k.attrs & Primary) != 0;
        key.caseInsensitive = (k.attrs & NoCase) != 0;
        key.excludeEmpty = (k.attrs & ExclEmpty) != 0;
        key.autoNumber = (k.attrs & AutoNum) != 0;
        decl.keys.push_back(std::move(key));
    }
    return decl;
}

} // namespace tvx::dict
