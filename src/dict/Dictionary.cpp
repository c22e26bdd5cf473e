#include "dict/Dictionary.h"

#include "dict/Tables.h"
#include "dict/YearNames.h"
#include "runtime/values/Cp1250.h"

#include <QString>
#include <algorithm>
#include <cassert>
#include <stdexcept>
#include <unordered_map>

namespace tvx::dict {
namespace {

// The form in which names are compared: Windows-1250, upper case. A character without a
// Windows-1250 code becomes '?', which no name contains.
std::string fold(std::string_view utf8)
{
    return cp1250::upper(
        cp1250::fromUnicode(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))));
}

struct Entry {
    std::unordered_map<std::string, int> fields; // folded name -> index
    std::unordered_map<std::string, int> keys;
    bool perYear = false;
};

struct Dict {
    std::vector<FileDecl> decls;
    std::vector<Entry> entries;
    std::unordered_map<std::string, int> files; // folded label, prefix, disk name -> FileId

    Dict()
    {
        for (auto tables : {documentTables(), masterTables()}) {
            for (const FileRow& row : tables)
                add(row);
        }
        assert(decls.size() == static_cast<std::size_t>(FileCount));
    }

    void add(const FileRow& row)
    {
        const int id = static_cast<int>(decls.size());
        decls.push_back(compile(row));
        const FileDecl& d = decls.back();
        Entry e;
        e.perYear = row.naming == Naming::PerYear;
        for (std::size_t i = 0; i < d.fields.size(); ++i)
            unique(e.fields, fold(d.fields[i].name), static_cast<int>(i), d.label);
        for (std::size_t i = 0; i < d.keys.size(); ++i)
            unique(e.keys, fold(d.keys[i].name), static_cast<int>(i), d.label);
        entries.push_back(std::move(e));
        for (std::string_view name : {std::string_view(d.label), std::string_view(d.prefix),
                                      row.diskBase, std::string_view(d.diskName)}) {
            const auto [it, inserted] = files.emplace(fold(name), id);
            if (!inserted && it->second != id)
                throw std::logic_error("file name used twice: " + std::string(name));
        }
    }

    static void unique(std::unordered_map<std::string, int>& map, std::string name, int index,
                       const std::string& file)
    {
        if (!map.emplace(name, index).second)
            throw std::logic_error(file + ": name used twice: " + name);
    }
};

const Dict& dict()
{
    static const Dict d;
    return d;
}

// The dictionary's index of `d`: of the declaration itself, or of the dictionary's
// declaration with the same label and the same field and key names when `d` is a copy (the
// runtime keeps its own copy per open file). nullptr for any other declaration.
const Entry* entryFor(const FileDecl& d)
{
    const Dict& all = dict();
    if (&d >= all.decls.data() && &d < all.decls.data() + all.decls.size())
        return &all.entries[static_cast<std::size_t>(&d - all.decls.data())];
    const auto it = all.files.find(fold(d.label));
    if (it == all.files.end())
        return nullptr;
    const FileDecl& ours = all.decls[static_cast<std::size_t>(it->second)];
    const auto sameNames = [](const auto& x, const auto& y) {
        return std::ranges::equal(x, y,
                                  [](const auto& a, const auto& b) { return a.name == b.name; });
    };
    if (ours.label != d.label || !sameNames(ours.fields, d.fields) || !sameNames(ours.keys, d.keys))
        return nullptr;
    return &all.entries[static_cast<std::size_t>(it->second)];
}

// Splits "PREFIX:NAME"; the prefix is empty when there is no colon.
std::pair<std::string_view, std::string_view> split(std::string_view fullName)
{
    const auto colon = fullName.find(':');
    if (colon == std::string_view::npos)
        return {{}, fullName};
    return {fullName.substr(0, colon), fullName.substr(colon + 1)};
}

// Index of the item called `name` (with or without the prefix of `d`) among `items`, the
// fields or keys of `d`: through the dictionary's index when there is one, else by comparing
// every name. -1 when absent or when the prefix is not the file's.
template <class Items>
int findIn(const FileDecl& d, const Items& items, const std::unordered_map<std::string, int>* index,
           std::string_view name)
{
    const auto [prefix, rest] = split(name);
    if (!prefix.empty() && fold(prefix) != fold(d.prefix))
        return -1;
    const std::string wanted = fold(rest);
    if (index != nullptr) {
        const auto it = index->find(wanted);
        return it == index->end() ? -1 : it->second;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (fold(items[i].name) == wanted)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

const FileDecl& decl(FileId id)
{
    return dict().decls[static_cast<std::size_t>(id)];
}

const std::vector<FileDecl>& allFiles()
{
    return dict().decls;
}

const std::vector<EarlierLayout>& earlierLayouts()
{
    static const std::vector<EarlierLayout> layouts = [] {
        std::vector<EarlierLayout> all;
        for (const FileRow& row : earlierMasterTables()) {
            const FileDecl* now = findFile(row.label);
            assert(now != nullptr);
            all.push_back({idOf(*now), compile(row)});
        }
        return all;
    }();
    return layouts;
}

const FileDecl* findFile(std::string_view name)
{
    const auto& files = dict().files;
    const auto it = files.find(fold(name));
    return it == files.end() ? nullptr : &dict().decls[static_cast<std::size_t>(it->second)];
}

FileId idOf(const FileDecl& d)
{
    const Entry* e = entryFor(d);
    if (e == nullptr)
        throw std::invalid_argument("not a declaration of the dictionary: " + d.label);
    return static_cast<FileId>(e - dict().entries.data());
}

bool isPerYear(FileId id)
{
    return dict().entries[static_cast<std::size_t>(id)].perYear;
}

std::string currentDiskName(FileId id)
{
    if (isPerYear(id))
        return yearFileName(yearSlot(decl(id).label));
    return decl(id).diskName;
}

int fieldIndex(const FileDecl& d, std::string_view name)
{
    const Entry* e = entryFor(d);
    return findIn(d, d.fields, e != nullptr ? &e->fields : nullptr, name);
}

int keyIndex(const FileDecl& d, std::string_view name)
{
    const Entry* e = entryFor(d);
    return findIn(d, d.keys, e != nullptr ? &e->keys : nullptr, name);
}

FieldId findField(std::string_view fullName)
{
    const auto [prefix, rest] = split(fullName);
    const FileDecl* d = prefix.empty() ? nullptr : findFile(prefix);
    if (d == nullptr || fold(prefix) != fold(d->prefix))
        return {};
    const int i = fieldIndex(*d, rest);
    return i < 0 ? FieldId{} : FieldId{d, i};
}

KeyId findKey(std::string_view fullName)
{
    const auto [prefix, rest] = split(fullName);
    const FileDecl* d = prefix.empty() ? nullptr : findFile(prefix);
    if (d == nullptr || fold(prefix) != fold(d->prefix))
        return {};
    const int i = keyIndex(*d, rest);
    return i < 0 ? KeyId{} : KeyId{d, i};
}

std::string fullName(const FileDecl& d, int field)
{
    return d.prefix + ":" + d.fields[static_cast<std::size_t>(field)].name;
}

} // namespace tvx::dict
