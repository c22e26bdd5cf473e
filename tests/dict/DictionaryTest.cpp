// The dictionary against the file layouts: names, sizes, attributes, keys and lookups.

#include "dict/Dictionary.h"

#include "FileCases.h"

#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>

namespace tvx::dict {
namespace {

using cases::FileCase;
using cases::fileCases;

// One instance per row of fileCases.
class FileLayout : public testing::TestWithParam<FileCase> {};

TEST_P(FileLayout, MatchesItsTable)
{
    const FileCase& c = GetParam();
    const FileDecl* d = findFile(c.label);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->label, c.label);
    EXPECT_EQ(d->prefix, c.prefix);
    EXPECT_EQ(d->diskName, c.diskName);
    EXPECT_EQ(d->recordSize, c.recordSize);
    EXPECT_EQ(static_cast<int>(d->keys.size()), c.keys);
    // The row's password flag selects the expected owner password. Rows without the flag expect an
    // empty one.
    EXPECT_EQ(d->ownerPassword, c.password ? "kvark" : "");
    EXPECT_EQ(d->creatable, c.creatable);
    EXPECT_EQ(isPerYear(idOf(*d)), c.perYear);

    // Fields follow each other without gaps and fill the record exactly.
    int offset = 0;
    // Offsets must run on from 0 without gaps. For example, FAK:CISLO at offset 0 with size 4 puts
    // the next field at 4, and the sum of the sizes must equal recordSize.
    for (const FieldDecl& f : d->fields) {
        EXPECT_EQ(f.offset, offset) << f.name;
        EXPECT_GT(f.size, 0) << f.name;
        if (f.type == FieldType::Decimal) {
            // For POL_ZAK:NOVA_CENA, size 6 allows up to 11 places, and it has 2.
            EXPECT_LE(f.places, 2 * f.size - 1) << f.name;
        }
        offset += f.size;
    }
    EXPECT_EQ(offset, d->recordSize);

    for (const KeyDecl& k : d->keys) {
        ASSERT_FALSE(k.components.empty()) << k.name;
        for (const KeyComponent& comp : k.components)
            EXPECT_TRUE(comp.field >= 0 && comp.field < static_cast<int>(d->fields.size()));
        EXPECT_TRUE(k.caseInsensitive) << k.name; // every key of the program ignores case
    }
    // The same file is found by each of its names.
    EXPECT_EQ(findFile(c.prefix), d);
    // Lookups by prefix and by disk name must return the very same declaration pointer.
    EXPECT_EQ(findFile(c.diskName), d);
}

// The fourth argument names each instance after the file's label.
INSTANTIATE_TEST_SUITE_P(AllFiles, FileLayout, testing::ValuesIn(fileCases),
                         [](const auto& p) { return std::string(p.param.label); });

TEST(Dictionary, HoldsExactlyTheFilesOfTheTableInOrder)
{
    // Index i is also the FileId value, so decl must return the same object as allFiles at the
    // same position.
    ASSERT_EQ(allFiles().size(), std::size(fileCases));
    for (std::size_t i = 0; i < std::size(fileCases); ++i) {
        EXPECT_EQ(allFiles()[i].label, fileCases[i].label);
        EXPECT_EQ(&decl(static_cast<FileId>(i)), &allFiles()[i]);
    }
}

// Collects "PREFIX:KeyName" for every key of every file that meets pred. A set makes the
// comparison ignore order.
std::set<std::string> keysWhere(bool (*pred)(const KeyDecl&))
{
    std::set<std::string> out;
    for (const FileDecl& d : allFiles())
        for (const KeyDecl& k : d.keys)
            if (pred(k))
                out.insert(d.prefix + ":" + k.name);
    return out;
}

TEST(Dictionary, AutoNumberedKeysAreExactlyTheNumberedOnes)
{
    // Key names may carry accents, as USR:KeyKód shows.
    const std::set<std::string> expected = {
        "FAK:KeyCislo", "OBJ:KeyCislo", "ZAK:KeyCislo", "SIN:KeyKod",  "SOT:KeyKod",
        "OIN:KeyKod",   "PAR:KeyCislo", "KAL:KeyCislo", "KAL1:KeyKod", "ADR:KeyKod",
        "SOUC:KeyKod",  "DAT:KeyKod",   "POU:KeyKod",   "MJ:KeyKod",   "SKD:KeyKod",
        "USR:KeyKód",   "SET:KeyKod",   "TXT:KeyKod",   "SAZ:KeyKod"};
    EXPECT_EQ(keysWhere([](const KeyDecl& k) { return k.autoNumber; }), expected);
    // A repair release keeps the number its procedure gives it.
    EXPECT_FALSE(findKey("OUT:KeyKod").key().autoNumber);
}

TEST(Dictionary, ItemKeysKeepEmptyLinksWhileHeaderNumbersExcludeThem)
{
    // Items are found through their link even when it is 0; a header numbered 0 is not in
    // its number key.
    for (const char* item : {"POL:KeyKod", "SOU:KeyKod", "POL_ZAK:KeyKod", "PIN:KeyKod",
                             "POT:KeyKod", "KAL1:KeyCislo"}) {
        // Each item key must be found, must keep empty links and must not be unique.
        const KeyId k = findKey(item);
        ASSERT_TRUE(k) << item;
        EXPECT_FALSE(k.key().excludeEmpty) << item;
        EXPECT_FALSE(k.key().unique) << item;
    }
    for (const char* header : {"FAK:KeyCislo", "OBJ:KeyCislo", "ZAK:KeyCislo", "SIN:KeyKod",
                               "SOT:KeyKod", "OIN:KeyKod", "PAR:KeyCislo", "KAL:KeyCislo"}) {
        // Each header number key must leave out empty values and must be unique.
        const KeyId k = findKey(header);
        ASSERT_TRUE(k) << header;
        EXPECT_TRUE(k.key().excludeEmpty) << header;
        EXPECT_TRUE(k.key().unique) << header;
    }
    // The warehouse code key is the one numbered key that keeps empty values.
    EXPECT_FALSE(findKey("SKD:KeyKod").key().excludeEmpty);
}

TEST(Dictionary, DescendingAndPrimaryKeys)
{
    // A key counts if any one of its components is descending.
    EXPECT_EQ(keysWhere([](const KeyDecl& k) {
                  for (const KeyComponent& c : k.components)
                      if (c.descending)
                          return true;
                  return false;
              }),
              (std::set<std::string>{"SET:KeyKod", "SET:KeyRok"}));
    EXPECT_EQ(keysWhere([](const KeyDecl& k) { return k.primary; }),
              (std::set<std::string>{"FAK:KeyCislo", "ZAK:KeyCislo", "OIN:KeyKod", "OUT:KeyKod",
                                     "PAR:KeyCislo", "KAL:KeyCislo", "MJ:KeyKod", "SKD:KeyKod",
                                     "USR:KeyKód", "SET:KeyKod", "TXT:KeyKod", "SAZ:KeyKod"}));
}

struct FieldCase {
    const char* name;
    const char* file;  // nullptr: the name must not be found
    const char* field; // the field's stored name
    // The type and the figures below it are checked only when file is set.
    FieldType type;
    int offset;
    int size;
    int places;
};

// Test names in the output.
void PrintTo(const FieldCase& c, std::ostream* os)
{
    *os << c.name;
}

// Lookups ignore letter case, including accented letters as in sin:poznámka, but accents
// themselves must match.
const FieldCase fieldCases[] = {
    {"FAK:CISLO", "FAK_DAT", "CISLO", FieldType::Long, 0, 4, 0},
    {"fak:cislo", "FAK_DAT", "CISLO", FieldType::Long, 0, 4, 0},
    {"FAK:Zaplaceno", "FAK_DAT", "ZAPLACENO", FieldType::String, 1573, 1, 0},
    {"FAK:PUVOD", "FAK_DAT", "PUVOD", FieldType::String, 1579, 3, 0},
    {"POL:KOD", "POL_DAT", "KOD", FieldType::Decimal, 0, 3, 0},
    {"POL_ZAK:Nova_cena", "POL_ZAK", "NOVA_CENA", FieldType::Decimal, 121, 6, 2},
    {"SIN:POZNÁMKA", "SKL_IN", "POZNÁMKA", FieldType::CString, 71, 1024, 0},
    {"SIN:Poznámka", "SKL_IN", "POZNÁMKA", FieldType::CString, 71, 1024, 0},
    {"sin:poznámka", "SKL_IN", "POZNÁMKA", FieldType::CString, 71, 1024, 0},
    {"KAL:Název", "KAL_DAT", "NÁZEV", FieldType::String, 4, 45, 0},
    {"KAL1:Poznámka", "KALKPART", "POZNÁMKA", FieldType::String, 58, 100, 0},
    {"KAL1:Nazev", "KALKPART", "NAZEV", FieldType::String, 8, 50, 0},
    {"SET:UCETNI_ROK", "SETTINGS", "UCETNI_ROK", FieldType::Decimal, 4, 3, 0},
    {"SKD:KOD", "SKLADY_DAT", "KOD", FieldType::String, 0, 2, 0},
    {"COMP:MOD_OPR", "TARVENIX", "MOD_OPR", FieldType::Byte, 4478, 1, 0},
    // Accents are part of a name; a plain spelling is another name.
    {"SIN:POZNAMKA", nullptr, "", FieldType::Long, 0, 0, 0},
    {"KAL:NAZEV", nullptr, "", FieldType::Long, 0, 0, 0},
    // A label is not a prefix; a name needs its prefix.
    {"FAK_DAT:CISLO", nullptr, "", FieldType::Long, 0, 0, 0},
    {"CISLO", nullptr, "", FieldType::Long, 0, 0, 0},
    {"FAK:", nullptr, "", FieldType::Long, 0, 0, 0},
    {"XYZ:CISLO", nullptr, "", FieldType::Long, 0, 0, 0},
    {"FAK:CISLO2", nullptr, "", FieldType::Long, 0, 0, 0},
};

class FieldLookup : public testing::TestWithParam<FieldCase> {};

TEST_P(FieldLookup, FindsTheFieldByItsFullName)
{
    const FieldCase& c = GetParam();
    const FieldId id = findField(c.name);
    // A row without a file must not be found, and nothing else is checked for it.
    if (c.file == nullptr) {
        EXPECT_FALSE(id);
        return;
    }
    ASSERT_TRUE(id);
    EXPECT_EQ(id.file->label, c.file);
    EXPECT_EQ(id.field().name, c.field);
    EXPECT_EQ(id.field().type, c.type);
    EXPECT_EQ(id.field().offset, c.offset);
    EXPECT_EQ(id.field().size, c.size);
    EXPECT_EQ(id.field().places, c.places);
    // Within the file the name also works without its prefix.
    const std::string name = c.name;
    // The part after the first ':' must give the same index within the found file. For "FAK:CISLO"
    // that part is "CISLO".
    EXPECT_EQ(fieldIndex(*id.file, name.substr(name.find(':') + 1)), id.index);
}

INSTANTIATE_TEST_SUITE_P(Names, FieldLookup, testing::ValuesIn(fieldCases));

TEST(Dictionary, KeysAreFoundByMixedCaseNamesWithTheirComponents)
{
    // A lowercase name with its accent still finds KeyKód.
    const KeyId k = findKey("viz:keykód");
    ASSERT_TRUE(k);
    EXPECT_EQ(k.file->label, "VIZ_DAT");
    EXPECT_EQ(k.key().name, "KeyKód");
    ASSERT_EQ(k.key().components.size(), 1u);
    // fullName joins the file's prefix with the component's field name.
    EXPECT_EQ(fullName(*k.file, k.key().components[0].field), "VIZ:KOD");

    const KeyId rok = findKey("SET:KeyRok");
    ASSERT_TRUE(rok);
    EXPECT_TRUE(rok.key().components[0].descending);
    EXPECT_EQ(fullName(*rok.file, rok.key().components[0].field), "SET:UCETNI_ROK");

    EXPECT_FALSE(findKey("FAK:KeyNothing"));
    // A key name without its prefix is not found.
    EXPECT_FALSE(findKey("KeyCislo"));
}

TEST(Dictionary, WarehousesAnswerToTheirLabelAndTheirShortDiskName)
{
    // The label, the short stem, the disk name in either case and the prefix all resolve to one
    // declaration.
    for (const char* name : {"SKLADY_DAT", "SKLADY_D", "SKLADY_D.TPS", "sklady_d.tps", "SKD"}) {
        const FileDecl* d = findFile(name);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_EQ(d->label, "SKLADY_DAT");
    }
    EXPECT_EQ(currentDiskName(FileId::SKLADY_DAT), "SKLADY_D.TPS");
    // A partial stem and an empty string find nothing.
    EXPECT_EQ(findFile("SKLADY"), nullptr);
    EXPECT_EQ(findFile(""), nullptr);
}

TEST(Dictionary, CopiesOfDeclarationsAreLookedUpLikeTheOriginals)
{
    // The runtime keeps its own copy of a declaration per open file.
    const FileDecl copy = decl(FileId::KAL_DAT);
    EXPECT_EQ(idOf(copy), FileId::KAL_DAT);
    // Index 1 is the accented field NÁZEV, found through the copy.
    EXPECT_EQ(fieldIndex(copy, "KAL:Název"), 1);

    // A declaration of another layout is searched by its own names.
    FileDecl other = copy;
    // After the rename, lookups follow the copy's own names. idOf throws because the changed copy
    // is not taken as any known file.
    other.fields[1].name = "POPIS";
    EXPECT_EQ(fieldIndex(other, "kal:popis"), 1);
    EXPECT_EQ(fieldIndex(other, "KAL:NÁZEV"), -1);
    EXPECT_THROW((void)idOf(other), std::invalid_argument);
}

} // namespace
} // namespace tvx::dict
