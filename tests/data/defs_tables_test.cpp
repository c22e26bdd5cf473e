// The per-file definition tables against the dictionary: every name resolves, every relation
// can be followed through its key, every default fits its field, and the tables keep the
// shape the managers rely on.

#include "dict/Record.h"
#include "dict/definitions/Definitions.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace tvx::dict::defs {
namespace {

// Short form for the file labels used in failure messages.
std::string label(FileId id)
{
    return decl(id).label;
}

// A negative fieldIndex or keyIndex means the name was not found. Each default, rule and relation
// owner field must therefore resolve in the owning file, and each relation's key must resolve in
// the related file.
TEST(DefsTables, EveryNamedFieldAndKeyExists)
{
    for (const FileDefinition& def : allDefinitions()) {
        const FileDecl& d = decl(def.file);
        SCOPED_TRACE(d.label);
        for (const FieldDefault& f : def.defaults)
            EXPECT_GE(d.fieldIndex(f.field), 0) << f.field;
        for (const FieldRuleRow& r : def.rules)
            EXPECT_GE(d.fieldIndex(r.field), 0) << r.field;
        for (const RelationRow& r : def.relations) {
            EXPECT_GE(d.fieldIndex(r.ownerField), 0) << r.ownerField;
            const FileDecl& rel = decl(r.related);
            const int key = rel.keyIndex(r.relatedKey);
            // ASSERT, not EXPECT, because the index is used right after to subscript rel.keys,
            // where -1 cast to size_t would read out of range.
            ASSERT_GE(key, 0) << rel.label << " " << r.relatedKey;
            // The related records are found by positioning in this key on the linking field.
            EXPECT_EQ(rel.keys[static_cast<std::size_t>(key)].components.front().field,
                      rel.fieldIndex(r.relatedField))
                << rel.label << " " << r.relatedKey;
        }
    }
}

// Each related file opens its owner together with itself, so that a form on an item file
// has the header at hand; the owner of every relation is among the related file's lookups.
TEST(DefsTables, RelatedFilesLookUpTheirOwners)
{
    // Every relation row is checked against the lookups of its related file. The owner must be
    // listed there, whichever owner file declares the relation.
    for (const FileDefinition& owner : allDefinitions())
        for (const RelationRow& r : owner.relations) {
            const auto lookups = definition(r.related).lookups;
            EXPECT_NE(std::find(lookups.begin(), lookups.end(), owner.file), lookups.end())
                << label(r.related) << " does not look up " << label(owner.file);
        }
}

// Each file gets a scratch record on a buffer of its record size, cleared before every fixed-value
// default is written into it.
TEST(DefsTables, DefaultsFitTheirFields)
{
    for (const FileDefinition& def : allDefinitions()) {
        const FileDecl& d = decl(def.file);
        std::vector<char> buffer(static_cast<std::size_t>(d.recordSize));
        Record rec(d, buffer.data());
        rec.clear();
        for (const FieldDefault& f : def.defaults) {
            // Defaults taken from today's date or the logged-in user have no fixed text to check.
            if (f.source != Source::Value)
                continue;
            // The value is taken by data and size, so it does not need a terminating zero.
            const QString value = QString::fromUtf8(f.value.data(), qsizetype(f.value.size()));
            FieldRef field = rec[f.field];
            // setText must accept the text for the field's type. A text field must then read back
            // unchanged, which catches truncation, while other fields compare as Decimal, so
            // "1.00" matches by value, not by spelling.
            ASSERT_EQ(field.setText(value), FieldStatus::Ok) << d.label << ":" << f.field;
            if (field.isText())
                EXPECT_EQ(field.toText(), value) << d.label << ":" << f.field;
            else
                EXPECT_EQ(field.toDecimal(), Decimal::parse(f.value).value()) << d.label;
        }
    }
}

TEST(DefsTables, RepairItemQuantityIsPositive)
{
    // The constant must parse as a Decimal and be above zero.
    const Decimal q = Decimal::parse(RepairItemQuantity).value();
    EXPECT_GT(q, Decimal(0));
}

// The field numbers by which messages and forms refer to the checked fields.
TEST(DefsTables, CheckedFieldsHaveTheirNumbers)
{
    struct Case {
        FileId file;
        const char* field;
        // This 1-based number is the one VerifyFieldQuiet takes and the one the manager tests
        // derive as fieldIndex plus one.
        int number; // 1-based
    };
    const Case cases[] = {
        {FileId::POL_DAT, "SLEVA", 9},     {FileId::ADR_DAT, "SLEVA", 16},
        {FileId::POL_OUT, "MNOZSTVI", 3},  {FileId::POL_IN, "MNOZSTVI", 3},
        {FileId::SOU2_DAT, "MNOZSTVI", 5},
    };
    for (const Case& c : cases) {
        // The field must first have a rule row in its file's definition. Its dictionary position
        // plus one must then equal the listed number, so reordering the dictionary fields fails
        // here.
        const auto rules = definition(c.file).rules;
        const auto it = std::find_if(rules.begin(), rules.end(),
                                     [&](const FieldRuleRow& r) { return r.field == c.field; });
        ASSERT_NE(it, rules.end()) << label(c.file) << ":" << c.field;
        EXPECT_EQ(decl(c.file).fieldIndex(c.field) + 1, c.number) << label(c.file);
    }
}

// The keys that the file managers number are exactly these; the dictionary carries the flag.
TEST(DefsTables, AutoNumberedKeys)
{
    // Names are the file prefix, a colon and the key name, one of them spelled KeyKód. Comparing
    // whole sets catches a flag that is missing as well as one that is extra.
    const std::set<std::string> expected = {
        "FAK:KeyCislo", "OBJ:KeyCislo", "ZAK:KeyCislo", "SIN:KeyKod",  "SOT:KeyKod",
        "OIN:KeyKod",   "PAR:KeyCislo", "KAL:KeyCislo", "KAL1:KeyKod", "ADR:KeyKod",
        "SOUC:KeyKod",  "DAT:KeyKod",   "POU:KeyKod",   "MJ:KeyKod",   "SKD:KeyKod",
        "USR:KeyKód",   "SET:KeyKod",   "TXT:KeyKod",   "SAZ:KeyKod"};
    std::set<std::string> found;
    for (const FileDecl& d : allFiles())
        for (const KeyDecl& k : d.keys)
            if (k.autoNumber)
                found.insert(d.prefix + ":" + k.name);
    EXPECT_EQ(found, expected);
}

// Every relation of every file, with both modes: a wrong mode on any row (a restrict turned
// into a cascade deletes documents) is caught here. The calculation component's link to its
// stock card neither cascades nor restricts: a change of a component must not renumber cards.
TEST(DefsTables, EveryRelationWithItsModes)
{
    // Row flattens one relation together with its owner file. The comparison below still goes
    // field by field so that a failure names the differing field.
    struct Row {
        FileId owner;
        std::string_view ownerField;
        FileId related;
        std::string_view relatedKey, relatedField;
        Mode onChange, onDelete;
        bool operator==(const Row&) const = default;
    };
    // 32 rows. ADR_DAT owns six of them and USER_DAT nine. Mode::Clear appears only as the delete
    // mode, on PAR_DAT to POL_PAR and on every USER_DAT row.
    const std::vector<Row> expected = {
        {FileId::FAK_DAT, "CISLO", FileId::POL_DAT, "KeyKod", "KOD", Mode::Cascade, Mode::Restrict},
        {FileId::OBJ_DAT, "CISLO", FileId::SOU_DAT, "KeyKod", "KOD", Mode::Cascade, Mode::Restrict},
        {FileId::ZAK_DAT, "CISLO", FileId::POL_ZAK, "KeyKod", "KOD", Mode::Cascade, Mode::Restrict},
        {FileId::SKL_IN, "KOD", FileId::POL_IN, "KeyKod", "KOD", Mode::Cascade, Mode::Restrict},
        {FileId::SKL_OUT, "KOD", FileId::POL_OUT, "KeyKod", "KOD", Mode::Cascade, Mode::Restrict},
        {FileId::OPR_OUT, "KOD", FileId::POL_OPR, "KeyKod", "KOD", Mode::Cascade, Mode::Restrict},
        {FileId::PAR_DAT, "CISLO", FileId::POL_PAR, "KeyCislo", "CISLO", Mode::Cascade,
         Mode::Clear},
        {FileId::KAL_DAT, "CISLO", FileId::KALKPART, "KeyCislo", "CISLO", Mode::Cascade,
         Mode::Restrict},
        {FileId::KALKPART, "KOD", FileId::KAL_SOUL, "KeyKod", "KOD", Mode::Cascade, Mode::Restrict},
        {FileId::KAL_SOUL, "NAZEV", FileId::SOU2_DAT, "KeyKod", "KOD", Mode::None, Mode::None},
        {FileId::SOU2_DAT, "KOD", FileId::POL_OUT, "KeyNazev", "SOUCASTKA", Mode::Cascade,
         Mode::Cascade},
        {FileId::SOU2_DAT, "KOD", FileId::POL_IN, "KeyNazev", "SOUCASTKA", Mode::Cascade,
         Mode::Cascade},
        {FileId::SKLADY_DAT, "KOD", FileId::SOU2_DAT, "KeyCislo_skladu", "CISLO_SKLADU",
         Mode::Cascade, Mode::Cascade},
        {FileId::KAT_DAT, "KOD", FileId::OPR_IN, "KeyKategorie_zarizeni", "KATEGORIE_ZARIZENI",
         Mode::Cascade, Mode::Restrict},
        {FileId::KAT_DAT, "KOD", FileId::SOU2_DAT, "KeyKategorie", "KATEGORIE", Mode::Cascade,
         Mode::Restrict},
        {FileId::POU_DAT, "KOD", FileId::OPR_IN, "KeyDruh_zarizeni", "DRUH_ZARIZENI", Mode::Cascade,
         Mode::Restrict},
        {FileId::POU_DAT, "KOD", FileId::SOU2_DAT, "KeyPouzdro", "POUZDRO", Mode::Cascade,
         Mode::Restrict},
        {FileId::ADR_DAT, "KOD", FileId::OPR_OUT, "KeyZakaznik2", "ZAKAZNIK", Mode::Cascade,
         Mode::Restrict},
        {FileId::ADR_DAT, "KOD", FileId::OPR_IN, "KeyZakaznik", "ZAKAZNIK", Mode::Cascade,
         Mode::Restrict},
        {FileId::ADR_DAT, "KOD", FileId::SKL_OUT, "KeyOdberatel", "ODBERATEL", Mode::Cascade,
         Mode::Restrict},
        {FileId::ADR_DAT, "KOD", FileId::VIZ_DAT, "KeyKód", "KOD", Mode::Cascade, Mode::Restrict},
        {FileId::ADR_DAT, "KOD", FileId::SKL_IN, "KeyDodavatel", "DODAVATEL", Mode::Cascade,
         Mode::Restrict},
        {FileId::ADR_DAT, "KOD", FileId::ZAK_DAT, "KeyOdberatel", "ODBERATEL", Mode::Cascade,
         Mode::Restrict},
        {FileId::USER_DAT, "KOD", FileId::PAR_DAT, "KeyVystavil", "VYSTAVIL", Mode::Cascade,
         Mode::Clear},
        {FileId::USER_DAT, "JMENO", FileId::OPR_OUT, "KeyVystavil", "VYSTAVIL", Mode::Cascade,
         Mode::Clear},
        {FileId::USER_DAT, "JMENO", FileId::KAL_DAT, "KeyVystavil", "VYSTAVIL", Mode::Cascade,
         Mode::Clear},
        {FileId::USER_DAT, "JMENO", FileId::SKL_IN, "KeyVystavil", "VYSTAVIL", Mode::Cascade,
         Mode::Clear},
        {FileId::USER_DAT, "JMENO", FileId::SKL_OUT, "KeyVystavil", "VYSTAVIL", Mode::Cascade,
         Mode::Clear},
        {FileId::USER_DAT, "JMENO", FileId::OPR_IN, "KeyVystavil", "VYSTAVIL", Mode::Cascade,
         Mode::Clear},
        {FileId::USER_DAT, "JMENO", FileId::ZAK_DAT, "KeyVystavil", "VYSTAVIL", Mode::Cascade,
         Mode::Clear},
        {FileId::USER_DAT, "JMENO", FileId::OBJ_DAT, "KeyVystavil", "VYSTAVIL", Mode::Cascade,
         Mode::Clear},
        {FileId::USER_DAT, "JMENO", FileId::FAK_DAT, "KeyVystavil", "VYSTAVIL", Mode::Cascade,
         Mode::Clear},
    };
    // The rows are gathered in definition order. Their order does not matter, because each
    // expected row is searched for.
    std::vector<Row> actual;
    for (const FileDefinition& def : allDefinitions())
        for (const RelationRow& r : def.relations)
            actual.push_back({def.file, r.ownerField, r.related, r.relatedKey, r.relatedField,
                              r.onChange, r.onDelete});
    // The size check catches rows added to the tables, and the search below catches rows that are
    // missing or changed.
    ASSERT_EQ(actual.size(), expected.size());
    for (const Row& e : expected) {
        const auto it = std::find_if(actual.begin(), actual.end(), [&](const Row& a) {
            // Rows are matched on owner, related file and key. The owner field, the related field
            // and both modes are then compared one by one.
            return a.owner == e.owner && a.related == e.related && a.relatedKey == e.relatedKey;
        });
        ASSERT_NE(it, actual.end()) << label(e.owner) << " -> " << label(e.related);
        EXPECT_EQ(it->ownerField, e.ownerField) << label(e.owner) << " -> " << label(e.related);
        EXPECT_EQ(it->relatedField, e.relatedField) << label(e.owner) << " -> " << label(e.related);
        // The modes are compared as int so gtest can print them on failure.
        EXPECT_EQ(int(it->onChange), int(e.onChange))
            << label(e.owner) << " -> " << label(e.related);
        EXPECT_EQ(int(it->onDelete), int(e.onDelete))
            << label(e.owner) << " -> " << label(e.related);
    }
}

} // namespace
} // namespace tvx::dict::defs
