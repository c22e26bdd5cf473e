#include "dict/Dictionary.h"

#include "dict/Tables.h"
#include "dict/YearNames.h"
#include "runtime/values/Cp1250.h"

#include <QString>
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

const Entry& entryOf(const FileDecl& d)
{
    return dict().entries[static_cast<std::size_t>(idOf(d))];
}

// Splits "PREFIX:NAME"; the prefix is empty when there is no colon.
std::pair<std::string_view, std::string_view> split(std::string_view fullName)
{
    const auto colon = fullName.find(':');
    if (colon == std::string_view::npos)
        return {{}, fullName};
    return {fullName.substr(0, colon), fullName.substr(colon + 1)};
}

int lookup(const FileDecl& d, const std::unordered_map<std::string, int>& map,
           std::string_view name)
{
    const auto [prefix, rest] = split(name);
    if (!prefix.empty() && fold(prefix) != fold(d.prefix))
        return -1;
    const auto it = map.find(fold(rest));
    return it == map.end() ? -1 : it->second;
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

const FileDecl* findFile(std::string_view name)
{
    const auto& files = dict().files;
    const auto it = files.find(fold(name));
    return it == files.end() ? nullptr : &dict().decls[static_cast<std::size_t>(it->second)];
}

FileId idOf(const FileDecl& d)
{
    const auto& decls = dict().decls;
    assert(&d >= decls.data() && &d < decls.data() + decls.size());
    return static_cast<FileId>(&d - decls.data());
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
    return lookup(d, entryOf(d).fields, name);
}

int keyIndex(const FileDecl& d, std::string_view name)
{
    return lookup(d, entryOf(d).keys, name);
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
