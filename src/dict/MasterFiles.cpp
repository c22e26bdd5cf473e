// The master-data record files, shared by all accounting years: address book and contacts,
// stock cards, code lists, warehouses, users, accounting years, texts and the firm's own
// record, and the table of VAT rates by date. Each file is a field table, a key table and one row
// in the file list at the end.

#include "dict/Tables.h"

namespace tvx::dict {
namespace {

using namespace layout;

// Customers and suppliers; ADR:KOD is what jobs, stock documents and repairs refer to.
constexpr FieldRow ADR_DAT_fields[] = {
    LONG("KOD"),
    STRING("NAZEV", 52),
    STRING("ULICE", 45),
    STRING("MESTO", 30),
    STRING("PSC", 6),
    STRING("STAT", 20),
    STRING("TELEFON1", 20),
    STRING("TELEFON2", 20),
    STRING("FAX", 20),
    STRING("MOBIL", 20),
    STRING("E_MAIL", 30),
    STRING("WWW", 65),
    STRING("ICO", 20),
    STRING("DIC", 20),
    STRING("VZTAH", 10),
    BYTE("SLEVA"),
    STRING("FORMA_UHRADY", 10),
    BYTE("SPLATNOST"),
    STRING("POZNAMKA", 65),
    STRING("POZNAMKA2", 1024),
};
constexpr KeyRow ADR_DAT_keys[] = {
    {"KeyKod", "KOD", Unique | NoCase | ExclEmpty | AutoNum},
    {"KeyNazev", "NAZEV", Dup | NoCase},
    {"KeySpecifikace", "POZNAMKA", Dup | NoCase | ExclEmpty},
};

// Contact persons of an address, linked by VIZ:KOD = ADR:KOD.
constexpr FieldRow VIZ_DAT_fields[] = {
    LONG("KOD"),         STRING("PRIJMENI", 20), STRING("JMENO", 20),  STRING("TELEFON1", 20),
    STRING("MOBIL", 20), STRING("FUNKCE", 40),   STRING("E_MAIL", 30),
};
constexpr KeyRow VIZ_DAT_keys[] = {
    {"KeyKód", "KOD", Dup | NoCase},
    {"KeyPrijmeni", "PRIJMENI", Dup | NoCase | ExclEmpty},
};

// Stock cards: one per article and warehouse.
constexpr FieldRow SOU2_DAT_fields[] = {
    LONG("KOD"),
    STRING("NAZEV", 50),
    DECIMAL("KATEGORIE", 3, 0),
    DECIMAL("POUZDRO", 3, 0),
    DECIMAL("MNOZSTVI", 6, 2),
    DECIMAL("INVENTURA", 6, 2),
    DATE("INV_KDY"),
    DECIMAL("MINIMUM", 6, 2),
    STRING("MJ", 3),
    DECIMAL("CENA_MIN", 6, 2),
    DECIMAL("CENA_MAX", 6, 2),
    DECIMAL("CENA", 6, 2),
    DECIMAL("CENA_USD", 6, 2),
    DECIMAL("CENA_EUR", 6, 2),
    BYTE("DPH"),
    STRING("SKLAD", 3),
    STRING("DODAVATEL", 30),
    STRING("DOD_EQ", 30),
    STRING("OBJ_CISLO", 20),
    STRING("DOD_TERMIN", 2),
    DECIMAL("VAHA", 3, 2),
    STRING("VAHA_JEDN", 3),
    STRING("ROZMERY", 20),
    STRING("CISLO_SKLADU", 2),
    STRING("ZARUKA", 2),
    STRING("POZNAMKA", 50),
    DECIMAL("RABAT", 2, 0),
};
constexpr KeyRow SOU2_DAT_keys[] = {
    {"KeyKod", "KOD", Unique | NoCase | ExclEmpty | AutoNum},
    {"KeyNazev", "NAZEV", Dup | NoCase | ExclEmpty},
    {"KeyKategorie", "KATEGORIE", Dup | NoCase | ExclEmpty},
    {"KeyPouzdro", "POUZDRO", Dup | NoCase | ExclEmpty},
    {"KeyDodavatel", "DODAVATEL", Dup | NoCase | ExclEmpty},
    {"KeyObj_cislo", "OBJ_CISLO", Dup | NoCase | ExclEmpty},
    {"KeyCislo_skladu", "CISLO_SKLADU", Dup | NoCase | ExclEmpty},
};

// Article and device categories, named in three languages.
constexpr FieldRow KAT_DAT_fields[] = {
    DECIMAL("KOD", 3, 0),
    STRING("KATEGORIE", 50),
    STRING("KAT_ENG", 50),
    STRING("KAT_GER", 50),
};
constexpr KeyRow KAT_DAT_keys[] = {
    {"KeyNazev", "KATEGORIE", Dup | NoCase | ExclEmpty},
    {"KeyKod", "KOD", Unique | NoCase | ExclEmpty | AutoNum},
};

// Article and device kinds.
constexpr FieldRow POU_DAT_fields[] = {
    STRING("POUZDRA", 30),
    DECIMAL("KOD", 3, 0),
};
constexpr KeyRow POU_DAT_keys[] = {
    {"KeyNazev", "POUZDRA", Dup | NoCase | ExclEmpty},
    {"KeyKod", "KOD", Unique | NoCase | ExclEmpty | AutoNum},
};

// Units of measure.
constexpr FieldRow MJ_DAT_fields[] = {
    LONG("KOD"),
    STRING("NAZEV", 3),
};
constexpr KeyRow MJ_DAT_keys[] = {
    {"KeyNazev", "NAZEV", Dup | NoCase | ExclEmpty},
    {"KeyKod", "KOD", Unique | Primary | NoCase | ExclEmpty | AutoNum},
};

// Warehouses: the disk name is cut to eight characters, the label is the full name.
constexpr FieldRow SKLADY_fields[] = {
    STRING("KOD", 2),
    STRING("NAZEV", 20),
    STRING("POPIS", 40),
};
constexpr KeyRow SKLADY_keys[] = {
    {"KeyKod", "KOD", Unique | Primary | NoCase | AutoNum},
    {"KeyNazev", "NAZEV", Dup | NoCase | ExclEmpty},
};

// Users and their rights (1 = granted).
// HESLO holds the password's one-way hash ("$argon2id$..."), never the password.
constexpr FieldRow USER_DAT_fields[] = {
    LONG("KOD"),      STRING("JMENO", 20), STRING("FUNKCE", 40), STRING("HESLO", 128),
    BYTE("ACS_FAKT"), BYTE("ACS_OBJ"),     BYTE("ACS_ZAK"),      BYTE("ACS_KAL"),
    BYTE("ACS_SKL"),  BYTE("ACS_OPR"),     BYTE("ACS_CONFIG"),
};
// The users as the first versions of the program wrote them: the password kept as typed, in
// ten characters. Such a file is upgraded at start-up (see earlierLayouts()).
constexpr FieldRow USER_DAT_fields_1[] = {
    LONG("KOD"),      STRING("JMENO", 20), STRING("FUNKCE", 40), STRING("HESLO", 10),
    BYTE("ACS_FAKT"), BYTE("ACS_OBJ"),     BYTE("ACS_ZAK"),      BYTE("ACS_KAL"),
    BYTE("ACS_SKL"),  BYTE("ACS_OPR"),     BYTE("ACS_CONFIG"),
};
constexpr KeyRow USER_DAT_keys[] = {
    {"KeyKód", "KOD", Unique | Primary | NoCase | ExclEmpty | AutoNum},
    {"KeyJmeno", "JMENO", Dup | NoCase | ExclEmpty},
};

// Accounting years; both keys descending so the newest year comes first.
constexpr FieldRow SETTINGS_fields[] = {
    LONG("KOD"),
    DECIMAL("UCETNI_ROK", 3, 0),
    BYTE("ZAOKROUHLOVANI"),
};
constexpr KeyRow SETTINGS_keys[] = {
    {"KeyKod", "-KOD", Unique | Primary | NoCase | ExclEmpty | AutoNum},
    {"KeyRok", "-UCETNI_ROK", Unique | NoCase | ExclEmpty},
};

// Texts kept under a numeric code.
constexpr FieldRow TEXTY_fields[] = {
    LONG("KOD"),
    STRING("TEXT", 1024),
};
constexpr KeyRow TEXTY_keys[] = {
    {"KeyKod", "KOD", Unique | Primary | NoCase | ExclEmpty | AutoNum},
};

// The firm's own data and defaults: a single record, no keys.
constexpr FieldRow TARVENIX_fields[] = {
    STRING("JMENO", 60),
    STRING("VETA", 40),
    STRING("POZNAMKA", 80),
    STRING("ULICE", 50),
    STRING("MESTO", 30),
    STRING("PSC", 6),
    STRING("STAT", 30),
    STRING("ICO", 15),
    STRING("DIC", 20),
    STRING("TELEFON1", 20),
    STRING("TELEFON2", 20),
    STRING("FAX", 20),
    STRING("MOBIL", 20),
    STRING("E_MAIL", 30),
    STRING("WWW", 50),
    STRING("BANKA", 50),
    STRING("CISLO_UCTU", 20),
    DECIMAL("ROK", 2, 0),
    DECIMAL("KURZ_USD", 4, 2),
    DECIMAL("KURZ_EUR", 4, 2),
    STRING("TISKARNA", 1),
    BYTE("SPLATNOST"),
    STRING("FAK_DODATEK", 1024),
    STRING("FAK_TEXT_DZLIST", 1024),
    STRING("FAK_TEXT_FAKTURY", 255),
    STRING("OBJ_TEXT", 255),
    STRING("OBJ_DODATEK", 255),
    STRING("VYD_DODATEK", 1024),
    STRING("LOGO", 64),
    BYTE("MOD_FAKT"),
    BYTE("MOD_OBJ"),
    BYTE("MOD_ZAK"),
    BYTE("MOD_KALK"),
    BYTE("MOD_OPR"),
};

// VAT rates: the standard and the reduced rate in per cent, each pair in force from its day
// (0: from the start) until the next pair's day. At most one pair per day.
constexpr FieldRow SAZBY_DPH_fields[] = {
    LONG("KOD"),
    DATE("PLATNOST_OD"),
    BYTE("ZAKLADNI"),
    BYTE("SNIZENA"),
};
constexpr KeyRow SAZBY_DPH_keys[] = {
    {"KeyKod", "KOD", Unique | Primary | NoCase | ExclEmpty | AutoNum},
    {"KeyPlatnost", "PLATNOST_OD", Unique | NoCase},
};

constexpr Naming Fixed = Naming::Fixed;
constexpr std::span<const KeyRow> NoKeys{};

// label, prefix, disk name, naming, owner password, creatable, fields, keys
constexpr FileRow files[] = {
    {"ADR_DAT", "ADR", "ADR_DAT", Fixed, false, true, ADR_DAT_fields, ADR_DAT_keys},
    {"VIZ_DAT", "VIZ", "VIZ_DAT", Fixed, false, true, VIZ_DAT_fields, VIZ_DAT_keys},
    {"SOU2_DAT", "SOUC", "SOU2_DAT", Fixed, false, true, SOU2_DAT_fields, SOU2_DAT_keys},
    {"KAT_DAT", "DAT", "KAT_DAT", Fixed, false, true, KAT_DAT_fields, KAT_DAT_keys},
    {"POU_DAT", "POU", "POU_DAT", Fixed, false, true, POU_DAT_fields, POU_DAT_keys},
    {"MJ_DAT", "MJ", "MJ_DAT", Fixed, false, true, MJ_DAT_fields, MJ_DAT_keys},
    {"SKLADY_DAT", "SKD", "SKLADY_D", Fixed, false, true, SKLADY_fields, SKLADY_keys},
    {"USER_DAT", "USR", "USER_DAT", Fixed, true, false, USER_DAT_fields, USER_DAT_keys},
    {"SETTINGS", "SET", "SETTINGS", Fixed, true, true, SETTINGS_fields, SETTINGS_keys},
    {"TEXTY", "TXT", "TEXTY", Fixed, false, true, TEXTY_fields, TEXTY_keys},
    {"TARVENIX", "COMP", "TARVENIX", Fixed, true, false, TARVENIX_fields, NoKeys},
    {"SAZBY_DPH", "SAZ", "SAZBY_DPH", Fixed, false, true, SAZBY_DPH_fields, SAZBY_DPH_keys},
};

} // namespace

std::span<const FileRow> masterTables()
{
    return files;
}

std::span<const FileRow> earlierMasterTables()
{
    static constexpr FileRow earlier[] = {
        {"USER_DAT", "USR", "USER_DAT", Fixed, true, false, USER_DAT_fields_1, USER_DAT_keys},
    };
    return earlier;
}

} // namespace tvx::dict
