// The per-file definitions: for every record file its defaults, field checks, relations with
// integrity (declared on the owner's side) and the files it opens together with itself.
//
// Relations: an owner record is linked to the related records whose related field equals the
// owner field. On change: what the related records do when the owner's field changes; on
// delete: what they do when the owner is deleted. Headers cascade a renumbering to their items
// and refuse to be deleted while items exist; a warehouse takes its stock cards with it, a
// stock card its receipt and issue items; a deleted user or cash receipt leaves its documents
// or items in place with the link blanked.

#include "dict/definitions/Definitions.h"

namespace tvx::dict::defs {
namespace {

using enum FileId;
// Short aliases so the relation rows below read as mode names; each is the Mode of the same name.
constexpr Mode None = Mode::None;
constexpr Mode Clear = Mode::Clear;
constexpr Mode Restrict = Mode::Restrict;
constexpr Mode Cascade = Mode::Cascade;

// ---- Documents ---------------------------------------------------------------------------

constexpr FieldDefault FAK_DAT_defaults[] = {
    {"MENA", "Kč"}, {"ZAPLACENO", "0"}, {"ZAPLACENO_KDY", "0"}, {"DOBROPIS", "0"}, {"PUVOD", "CZ"},
};
// A changed CISLO is written into KOD of every POL_DAT record found through KeyKod with the old
// value, and a FAK_DAT record is refused deletion while any such record exists.
constexpr RelationRow FAK_DAT_relations[] = {
    {"CISLO", POL_DAT, "KeyKod", "KOD", Cascade, Restrict},
};
// Opened beside FAK_DAT without integrity; the link in the other direction is declared by
// USER_DAT, whose relation blanks VYSTAVIL here when the user goes.
constexpr FileId FAK_DAT_lookups[] = {USER_DAT};

// Each default value is a text written through the field's type, so a numeric field parses it and
// a text field stores it.
constexpr FieldDefault POL_DAT_defaults[] = {{"NOVA_MJ", "ks"}};
// SLEVA must lie between 0 and 100, both bounds included; a failure is reported with message 18,
// the bounds shown as the screen shows numbers and POL:Sleva as the field.
constexpr FieldRuleRow POL_DAT_rules[] = {
    {"SLEVA", "0", "100", 18, "POL:Sleva"},
};
// Items open their header beside themselves, but the integrity between them is declared once, on
// the header's side.
constexpr FileId POL_DAT_lookups[] = {FAK_DAT};

constexpr FieldDefault OBJ_DAT_defaults[] = {
    {"TEXT_OBJEDNAVKY", "Objednáváme u Vás nasledující zboží:"},
    {"DODANO", "0"},
};
// Same pattern as FAK_DAT: the header's CISLO cascades into KOD of its SOU_DAT records and blocks
// deletion while they exist.
constexpr RelationRow OBJ_DAT_relations[] = {
    {"CISLO", SOU_DAT, "KeyKod", "KOD", Cascade, Restrict},
};
constexpr FileId OBJ_DAT_lookups[] = {USER_DAT};

constexpr FieldDefault SOU_DAT_defaults[] = {{"MNOZSTVI", "1"}, {"MJ", "ks"}};
constexpr FileId SOU_DAT_lookups[] = {OBJ_DAT};

constexpr FieldDefault ZAK_DAT_defaults[] = {
    {"VYROBENO", "0"},
    {"VYROBENO_KDY", "0"},
    {"MENA", "Kč"},
};
constexpr RelationRow ZAK_DAT_relations[] = {
    {"CISLO", POL_ZAK, "KeyKod", "KOD", Cascade, Restrict},
};
constexpr FileId ZAK_DAT_lookups[] = {USER_DAT, ADR_DAT};

constexpr FieldDefault POL_ZAK_defaults[] = {{"NOVA_MJ", "ks"}, {"HOTOVO", "0"}};
constexpr FileId POL_ZAK_lookups[] = {ZAK_DAT};

// The warehouse documents link by their own KOD, not CISLO, into the items' KOD through KeyKod.
constexpr RelationRow SKL_IN_relations[] = {
    {"KOD", POL_IN, "KeyKod", "KOD", Cascade, Restrict},
};
constexpr FileId SKL_IN_lookups[] = {USER_DAT, ADR_DAT};

// Lower bound only, so message 20 applies: MNOZSTVI must be at least 0.01 with no upper limit, and
// a quantity of 0 fails.
constexpr FieldRuleRow POL_IN_rules[] = {
    {"MNOZSTVI", "0.01", "", 20, "PIN:Mnozstvi"},
};
// POL_IN opens SOU2_DAT as well as its header; SOU2_DAT's own relations decide what happens to
// these items when a SOU2_DAT record changes or is deleted.
constexpr FileId POL_IN_lookups[] = {SOU2_DAT, SKL_IN};

constexpr RelationRow SKL_OUT_relations[] = {
    {"KOD", POL_OUT, "KeyKod", "KOD", Cascade, Restrict},
};
constexpr FileId SKL_OUT_lookups[] = {USER_DAT, ADR_DAT};

constexpr FieldRuleRow POL_OUT_rules[] = {
    {"MNOZSTVI", "0.01", "", 20, "POT:Mnozstvi"},
};
constexpr FileId POL_OUT_lookups[] = {SOU2_DAT, SKL_OUT};

constexpr FieldDefault OPR_IN_defaults[] = {{"HOTOVO", "0"}};
constexpr FileId OPR_IN_lookups[] = {POU_DAT, KAT_DAT, ADR_DAT, USER_DAT};

constexpr FieldDefault OPR_OUT_defaults[] = {{"FORMA_UHRADY", "hotově"}};
constexpr RelationRow OPR_OUT_relations[] = {
    {"KOD", POL_OPR, "KeyKod", "KOD", Cascade, Restrict},
};
constexpr FileId OPR_OUT_lookups[] = {USER_DAT, ADR_DAT};

// Taken from the public RepairItemQuantity, so this default and every user of that constant give a
// new item the same quantity.
constexpr FieldDefault POL_OPR_defaults[] = {
    {"MNOZSTVI", RepairItemQuantity},
    {"DPH", "22"},
};
constexpr FileId POL_OPR_lookups[] = {OPR_OUT};

constexpr FieldDefault PAR_DAT_defaults[] = {{"DRUH_CENY", "1"}};
// PAR_DAT links CISLO to CISLO through KeyCislo, and deleting it zeroes or blanks CISLO in its
// POL_PAR records instead of being refused.
constexpr RelationRow PAR_DAT_relations[] = {
    {"CISLO", POL_PAR, "KeyCislo", "CISLO", Cascade, Clear},
};
constexpr FileId PAR_DAT_lookups[] = {USER_DAT};

constexpr FieldDefault POL_PAR_defaults[] = {{"POCET", "1"}, {"DPH", "22"}};
constexpr FileId POL_PAR_lookups[] = {PAR_DAT};

// A two-level chain: KAL_DAT cascades into KALKPART by CISLO, and KALKPART into KAL_SOUL by KOD,
// each level refusing deletion while records below it exist.
constexpr RelationRow KAL_DAT_relations[] = {
    {"CISLO", KALKPART, "KeyCislo", "CISLO", Cascade, Restrict},
};
constexpr FileId KAL_DAT_lookups[] = {USER_DAT};

constexpr RelationRow KALKPART_relations[] = {
    {"KOD", KAL_SOUL, "KeyKod", "KOD", Cascade, Restrict},
};
constexpr FileId KALKPART_lookups[] = {KAL_DAT};

// A new KAL_SOUL record starts with MNOZSTVI 1.
constexpr FieldDefault KAL_SOUL_defaults[] = {{"MNOZSTVI", "1"}};
// A component names its stock card; choosing another card for the component must not
// renumber the card itself, so the link only opens the stock cards together with the
// components and carries no integrity.
constexpr RelationRow KAL_SOUL_relations[] = {
    {"NAZEV", SOU2_DAT, "KeyKod", "KOD", None, None},
};
constexpr FileId KAL_SOUL_lookups[] = {KALKPART};

// ---- Master data -------------------------------------------------------------------------

constexpr FieldDefault ADR_DAT_defaults[] = {
    {"SLEVA", "0"},
    {"FORMA_UHRADY", "Hotově"},
    {"SPLATNOST", "0"},
};
// The same 0..100 check as POL_DAT's SLEVA, reported under ADR:Sleva.
constexpr FieldRuleRow ADR_DAT_rules[] = {
    {"SLEVA", "0", "100", 18, "ADR:Sleva"},
};
// Six files point at ADR_DAT, each through its own linking field and key; a changed KOD is
// rewritten in all six, and a matching record in any of them blocks deleting the ADR_DAT record.
// ADR_DAT itself opens no lookups.
constexpr RelationRow ADR_DAT_relations[] = {
    {"KOD", OPR_OUT, "KeyZakaznik2", "ZAKAZNIK", Cascade, Restrict},
    {"KOD", OPR_IN, "KeyZakaznik", "ZAKAZNIK", Cascade, Restrict},
    {"KOD", SKL_OUT, "KeyOdberatel", "ODBERATEL", Cascade, Restrict},
    {"KOD", VIZ_DAT, "KeyKód", "KOD", Cascade, Restrict},
    {"KOD", SKL_IN, "KeyDodavatel", "DODAVATEL", Cascade, Restrict},
    {"KOD", ZAK_DAT, "KeyOdberatel", "ODBERATEL", Cascade, Restrict},
};

constexpr FileId VIZ_DAT_lookups[] = {ADR_DAT};

constexpr FieldDefault SOU2_DAT_defaults[] = {
    {"MNOZSTVI", "0"}, {"INV_KDY", "0"}, {"MINIMUM", "1"},
    {"MJ", "ks"},      {"DPH", "22"},    {"RABAT", "0"},
};
// The bound 0 is included, so MNOZSTVI may be 0 but not negative; with no upper bound message 20
// is used.
constexpr FieldRuleRow SOU2_DAT_rules[] = {
    {"MNOZSTVI", "0", "", 20, "SOUC:Mnozstvi"},
};
// Both modes cascade: deleting a SOU2_DAT record deletes the POL_OUT and POL_IN records whose
// SOUCASTKA equals its KOD instead of being refused.
constexpr RelationRow SOU2_DAT_relations[] = {
    {"KOD", POL_OUT, "KeyNazev", "SOUCASTKA", Cascade, Cascade},
    {"KOD", POL_IN, "KeyNazev", "SOUCASTKA", Cascade, Cascade},
};
// Besides the owners of its own links, SOU2_DAT opens KAL_SOUL, whose relation to SOU2_DAT carries
// no integrity.
constexpr FileId SOU2_DAT_lookups[] = {SKLADY_DAT, KAL_SOUL, KAT_DAT, POU_DAT};

// KAT_DAT and POU_DAT only own relations: a changed KOD follows into OPR_IN and SOU2_DAT, and
// deletion is refused while either file still names it.
constexpr RelationRow KAT_DAT_relations[] = {
    {"KOD", OPR_IN, "KeyKategorie_zarizeni", "KATEGORIE_ZARIZENI", Cascade, Restrict},
    {"KOD", SOU2_DAT, "KeyKategorie", "KATEGORIE", Cascade, Restrict},
};

constexpr RelationRow POU_DAT_relations[] = {
    {"KOD", OPR_IN, "KeyDruh_zarizeni", "DRUH_ZARIZENI", Cascade, Restrict},
    {"KOD", SOU2_DAT, "KeyPouzdro", "POUZDRO", Cascade, Restrict},
};

// Deleting a SKLADY_DAT record deletes every SOU2_DAT record whose CISLO_SKLADU equals its KOD,
// and a changed KOD is rewritten there.
constexpr RelationRow SKLADY_relations[] = {
    {"KOD", SOU2_DAT, "KeyCislo_skladu", "CISLO_SKLADU", Cascade, Cascade},
};

// Every access field of a new user starts at 0.
constexpr FieldDefault USER_DAT_defaults[] = {
    {"ACS_FAKT", "0"}, {"ACS_OBJ", "0"}, {"ACS_ZAK", "0"},    {"ACS_KAL", "0"},
    {"ACS_SKL", "0"},  {"ACS_OPR", "0"}, {"ACS_CONFIG", "0"},
};
// The cash receipts name their issuer by user code, every other document by user name.
constexpr RelationRow USER_DAT_relations[] = {
    {"KOD", PAR_DAT, "KeyVystavil", "VYSTAVIL", Cascade, Clear},
    {"JMENO", OPR_OUT, "KeyVystavil", "VYSTAVIL", Cascade, Clear},
    {"JMENO", KAL_DAT, "KeyVystavil", "VYSTAVIL", Cascade, Clear},
    {"JMENO", SKL_IN, "KeyVystavil", "VYSTAVIL", Cascade, Clear},
    {"JMENO", SKL_OUT, "KeyVystavil", "VYSTAVIL", Cascade, Clear},
    {"JMENO", OPR_IN, "KeyVystavil", "VYSTAVIL", Cascade, Clear},
    {"JMENO", ZAK_DAT, "KeyVystavil", "VYSTAVIL", Cascade, Clear},
    {"JMENO", OBJ_DAT, "KeyVystavil", "VYSTAVIL", Cascade, Clear},
    {"JMENO", FAK_DAT, "KeyVystavil", "VYSTAVIL", Cascade, Clear},
};

constexpr FieldDefault SETTINGS_defaults[] = {{"ZAOKROUHLOVANI", "2"}};

constexpr FieldDefault TARVENIX_defaults[] = {
    {"TISKARNA", "0"}, {"MOD_FAKT", "0"}, {"MOD_OBJ", "0"},
    {"MOD_ZAK", "0"},  {"MOD_KALK", "0"}, {"MOD_OPR", "0"},
};

// ---- The list, in dictionary order -------------------------------------------------------

constexpr FileDefinition definitions[] = {
    {FAK_DAT, FAK_DAT_defaults, {}, FAK_DAT_relations, FAK_DAT_lookups},
    {POL_DAT, POL_DAT_defaults, POL_DAT_rules, {}, POL_DAT_lookups},
    {OBJ_DAT, OBJ_DAT_defaults, {}, OBJ_DAT_relations, OBJ_DAT_lookups},
    {SOU_DAT, SOU_DAT_defaults, {}, {}, SOU_DAT_lookups},
    {ZAK_DAT, ZAK_DAT_defaults, {}, ZAK_DAT_relations, ZAK_DAT_lookups},
    {POL_ZAK, POL_ZAK_defaults, {}, {}, POL_ZAK_lookups},
    {SKL_IN, {}, {}, SKL_IN_relations, SKL_IN_lookups},
    {POL_IN, {}, POL_IN_rules, {}, POL_IN_lookups},
    {SKL_OUT, {}, {}, SKL_OUT_relations, SKL_OUT_lookups},
    {POL_OUT, {}, POL_OUT_rules, {}, POL_OUT_lookups},
    {OPR_IN, OPR_IN_defaults, {}, {}, OPR_IN_lookups},
    {OPR_OUT, OPR_OUT_defaults, {}, OPR_OUT_relations, OPR_OUT_lookups},
    {POL_OPR, POL_OPR_defaults, {}, {}, POL_OPR_lookups},
    {PAR_DAT, PAR_DAT_defaults, {}, PAR_DAT_relations, PAR_DAT_lookups},
    {POL_PAR, POL_PAR_defaults, {}, {}, POL_PAR_lookups},
    {KAL_DAT, {}, {}, KAL_DAT_relations, KAL_DAT_lookups},
    {KALKPART, {}, {}, KALKPART_relations, KALKPART_lookups},
    {KAL_SOUL, KAL_SOUL_defaults, {}, KAL_SOUL_relations, KAL_SOUL_lookups},
    {ADR_DAT, ADR_DAT_defaults, ADR_DAT_rules, ADR_DAT_relations, {}},
    {VIZ_DAT, {}, {}, {}, VIZ_DAT_lookups},
    {SOU2_DAT, SOU2_DAT_defaults, SOU2_DAT_rules, SOU2_DAT_relations, SOU2_DAT_lookups},
    {KAT_DAT, {}, {}, KAT_DAT_relations, {}},
    {POU_DAT, {}, {}, POU_DAT_relations, {}},
    {MJ_DAT, {}, {}, {}, {}},
    {SKLADY_DAT, {}, {}, SKLADY_relations, {}},
    {USER_DAT, USER_DAT_defaults, {}, USER_DAT_relations, {}},
    {SETTINGS, SETTINGS_defaults, {}, {}, {}},
    {TEXTY, {}, {}, {}, {}},
    {TARVENIX, TARVENIX_defaults, {}, {}, {}},
    {SAZBY_DPH, {}, {}, {}, {}},
};
// One row per FileId is required; a file added to the dictionary without a row here stops the
// build.
static_assert(std::size(definitions) == FileCount);

// Checked at compile time: row i must describe FileId i, which lets definition() index the array
// directly.
constexpr bool inDictionaryOrder()
{
    for (int i = 0; i < FileCount; ++i)
        if (static_cast<int>(definitions[i].file) != i)
            return false;
    return true;
}
static_assert(inDictionaryOrder());

} // namespace

const FileDefinition& definition(FileId id)
{
    // Direct index into the table, correct because of the two static_asserts; id must be one of
    // the FileCount files.
    return definitions[static_cast<std::size_t>(id)];
}

std::span<const FileDefinition> allDefinitions()
{
    // The whole table, in FileId order, so the span can be indexed by a FileId's value.
    return definitions;
}

} // namespace tvx::dict::defs
