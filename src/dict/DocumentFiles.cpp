// The document record files: invoices, supplier orders, jobs, stock receipts and issues,
// repairs, cash receipts and calculations. Each file is a field table, a key table and one
// row in the file list at the end. Headers are numbered through their auto-numbered key;
// items carry the number of their header.

#include "dict/Tables.h"

namespace tvx::dict {
namespace {

using namespace layout;

// Invoices; the customer's name and address are copied in, not linked.
constexpr FieldRow FAK_DAT_fields[] = {
    LONG("CISLO"),           STRING("ODBERATEL", 52),     DATE("VYSTAVENI"),
    STRING("ULICE", 45),     STRING("MESTO", 30),         STRING("PSC", 6),
    STRING("STAT", 20),      STRING("TELEFON1", 20),      STRING("FAX", 20),
    STRING("ICO", 20),       STRING("DIC", 20),           DATE("ZD_PLNENI"),
    DATE("SPLATNOST"),       STRING("VYSTAVIL", 20),      STRING("FORMA_UHRADY", 10),
    STRING("MENA", 3),       STRING("TEXT_FAKTURY", 255), DECIMAL("CASTKA", 6, 2),
    DECIMAL("ZALOHA", 6, 2), STRING("DODATEK", 1024),     STRING("ZAPLACENO", 1),
    DATE("ZAPLACENO_KDY"),   STRING("DOBROPIS", 1),       STRING("PUVOD", 3),
};
constexpr KeyRow FAK_DAT_keys[] = {
    {"KeyCislo", "CISLO", Unique | Primary | NoCase | ExclEmpty | AutoNum},
    {"KeyZaplaceno", "ZAPLACENO", Dup | NoCase | ExclEmpty},
    {"KeyOdberatel", "ODBERATEL", Dup | NoCase | ExclEmpty},
    {"KeyDatum", "VYSTAVENI", Dup | NoCase | ExclEmpty},
    {"KeyCastka", "CASTKA", Dup | NoCase | ExclEmpty},
    {"KeyVystavil", "VYSTAVIL", Dup | NoCase | ExclEmpty},
};

// Invoice items, linked by POL:KOD = FAK:CISLO.
constexpr FieldRow POL_DAT_fields[] = {
    DECIMAL("KOD", 3, 0),      DECIMAL("NOVA_CENA", 6, 2),   BYTE("NOVE_DPH"),
    STRING("NOVY_NAZEV", 50),  STRING("NOVA_KATEGORIE", 50), STRING("NOVE_OBJ_CISLO", 20),
    DECIMAL("MNOZSTVI", 4, 2), STRING("NOVA_MJ", 3),         BYTE("SLEVA"),
    STRING("ZARUKA", 2),       STRING("SERIAL_NO", 50),
};
constexpr KeyRow POL_DAT_keys[] = {
    {"KeyKod", "KOD", Dup | NoCase},
};

// Supplier orders; the supplier's name and address are copied in.
constexpr FieldRow OBJ_DAT_fields[] = {
    LONG("CISLO"),
    DECIMAL("CELKEM_UHRADA", 6, 2),
    DATE("VYSTAVENI"),
    STRING("DODAVATEL", 45),
    STRING("ULICE", 45),
    STRING("MESTO", 30),
    STRING("PSC", 6),
    STRING("TEL1", 20),
    STRING("FAX", 20),
    STRING("VYSTAVIL", 20),
    STRING("FORMA_UHRADY", 20),
    STRING("DOPRAVA", 20),
    STRING("POZNAMKA", 2048),
    STRING("DODATEK", 255),
    STRING("TEXT_OBJEDNAVKY", 255),
    STRING("DODANO", 1),
    DATE("DODANO_KDY"),
};
constexpr KeyRow OBJ_DAT_keys[] = {
    {"KeyCislo", "CISLO", Unique | NoCase | ExclEmpty | AutoNum},
    {"KeyVystavil", "VYSTAVIL", Dup | NoCase | ExclEmpty},
    {"KeyNazev", "DODAVATEL", Dup | NoCase | ExclEmpty},
    {"KeyVystaveni", "VYSTAVENI", Dup | NoCase | ExclEmpty},
};

// Supplier order items, linked by SOU:KOD = OBJ:CISLO.
constexpr FieldRow SOU_DAT_fields[] = {
    LONG("KOD"),
    STRING("NOVY_NAZEV", 45),
    STRING("NOVA_KATEGORIE", 50),
    STRING("POUZDRO", 50),
    DECIMAL("MNOZSTVI", 6, 2),
    STRING("MJ", 3),
    STRING("OBJ_CISLO", 20),
    DECIMAL("CENA", 6, 2),
    STRING("POZNAMKA", 45),
    DECIMAL("HOTOVO", 6, 2),
    DATE("HOTOVO_KDY"),
};
constexpr KeyRow SOU_DAT_keys[] = {
    {"KeyKod", "KOD", Dup | NoCase},
};

// Customer jobs; the customer links to the address book (ADR:KOD).
constexpr FieldRow ZAK_DAT_fields[] = {
    LONG("CISLO"),
    DECIMAL("ODBERATEL", 3, 0),
    DATE("PRIJATO"),
    STRING("CISLO_OBJEDNAVKY", 20),
    DATE("DOD_TERMIN"),
    STRING("VYSTAVIL", 20),
    STRING("DODATEK", 255),
    STRING("POPIS", 50),
    STRING("VYROBENO", 1),
    DATE("VYROBENO_KDY"),
    STRING("KONTROLOVAL", 30),
    STRING("C_FAKTURY", 10),
    STRING("MENA", 3),
};
constexpr KeyRow ZAK_DAT_keys[] = {
    {"KeyCislo", "CISLO", Unique | Primary | NoCase | ExclEmpty | AutoNum},
    {"KeyVystavil", "VYSTAVIL", Dup | NoCase | ExclEmpty},
    {"KeySplneno", "VYROBENO", Dup | NoCase | ExclEmpty},
    {"KeyOdberatel", "ODBERATEL", Dup | NoCase | ExclEmpty},
    {"KeyDatum", "VYROBENO_KDY", Dup | NoCase | ExclEmpty},
};

// Job items, linked by POL_ZAK:KOD = ZAK:CISLO.
constexpr FieldRow POL_ZAK_fields[] = {
    DECIMAL("KOD", 3, 0),
    STRING("NOVY_NAZEV", 50),
    STRING("NOVA_KATEGORIE", 50),
    STRING("NOVE_OBJ_CISLO", 11),
    DECIMAL("NOVE_MNOZSTVI", 4, 2),
    STRING("NOVA_MJ", 3),
    DECIMAL("NOVA_CENA", 6, 2),
    BYTE("NOVE_DPH"),
    STRING("TERMIN_PLNENI", 10),
    DECIMAL("HOTOVO", 4, 2),
    DATE("HOTOVO_KDY"),
};
constexpr KeyRow POL_ZAK_keys[] = {
    {"KeyKod", "KOD", Dup | NoCase},
};

// Stock receipts; the supplier links to the address book.
constexpr FieldRow SKL_IN_fields[] = {
    LONG("KOD"),
    DECIMAL("DODAVATEL", 3, 0),
    DATE("PRIJATO"),
    STRING("CISLO_FAKTURY", 20),
    STRING("DODACI_LIST", 20),
    STRING("VYSTAVIL", 20),
    CSTRING("POZNÁMKA", 1024),
};
constexpr KeyRow SKL_IN_keys[] = {
    {"KeyKod", "KOD", Unique | NoCase | ExclEmpty | AutoNum},
    {"KeyDodavatel", "DODAVATEL", Dup | NoCase | ExclEmpty},
    {"KeyDatum", "PRIJATO", Dup | NoCase | ExclEmpty},
    {"KeyVystavil", "VYSTAVIL", Dup | NoCase | ExclEmpty},
};

// Stock receipt items, linked by PIN:KOD = SIN:KOD; each names a stock card.
constexpr FieldRow POL_IN_fields[] = {
    LONG("KOD"),
    LONG("SOUCASTKA"),
    DECIMAL("MNOZSTVI", 4, 2),
    DECIMAL("CENA", 6, 2),
};
constexpr KeyRow POL_IN_keys[] = {
    {"KeyKod", "KOD", Dup | NoCase},
    {"KeyNazev", "SOUCASTKA", Dup | NoCase | ExclEmpty},
};

// Stock issues; the customer links to the address book.
constexpr FieldRow SKL_OUT_fields[] = {
    LONG("KOD"),
    DECIMAL("ODBERATEL", 3, 0),
    DATE("PRIJATO"),
    STRING("CISLO_FAKTURY", 20),
    STRING("VYSTAVIL", 20),
    CSTRING("POZNÁMKA", 1024),
};
constexpr KeyRow SKL_OUT_keys[] = {
    {"KeyKod", "KOD", Unique | NoCase | ExclEmpty | AutoNum},
    {"KeyOdberatel", "ODBERATEL", Dup | NoCase | ExclEmpty},
    {"KeyVystavil", "VYSTAVIL", Dup | NoCase | ExclEmpty},
    {"KeyDatum", "PRIJATO", Dup | NoCase | ExclEmpty},
};

// Stock issue items, linked by POT:KOD = SOT:KOD; each names a stock card.
constexpr FieldRow POL_OUT_fields[] = {
    LONG("KOD"),
    LONG("SOUCASTKA"),
    DECIMAL("MNOZSTVI", 4, 2),
    STRING("POZNAMKA", 50),
    STRING("SERIAL_NO", 50),
    STRING("ZARUKA", 2),
};
constexpr KeyRow POL_OUT_keys[] = {
    {"KeyKod", "KOD", Dup | NoCase},
    {"KeyNazev", "SOUCASTKA", Dup | NoCase | ExclEmpty},
};

// Devices taken in for repair.
constexpr FieldRow OPR_IN_fields[] = {
    DECIMAL("KOD", 3, 0),         LONG("ZAKAZNIK"),           DATE("DATUM_PRIJETI"),
    STRING("POPIS_ZAVADY", 1024), DATE("DATUM_PRODEJE"),      DATE("PREDBEZNY_TERMIN"),
    STRING("ZARUKA", 1),          STRING("VYR_CISLO", 20),    STRING("PN", 20),
    DECIMAL("PREDB_CENA", 6, 2),  LONG("KATEGORIE_ZARIZENI"), STRING("KATEGORIE_OSTATNI", 60),
    LONG("DRUH_ZARIZENI"),        STRING("DRUH_OSTATNI", 60), STRING("PRISLUSENSTVI", 60),
    STRING("VYSTAVIL", 20),       STRING("HOTOVO", 1),
};
constexpr KeyRow OPR_IN_keys[] = {
    {"KeyKod", "KOD", Unique | Primary | NoCase | ExclEmpty | AutoNum},
    {"KeyVyrobni_cislo", "VYR_CISLO", Dup | NoCase | ExclEmpty},
    {"KeyZakaznik", "ZAKAZNIK", Dup | NoCase | ExclEmpty},
    {"KeyVystavil", "VYSTAVIL", Dup | NoCase | ExclEmpty},
    {"KeyKategorie_zarizeni", "KATEGORIE_ZARIZENI", Dup | NoCase | ExclEmpty},
    {"KeyDruh_zarizeni", "DRUH_ZARIZENI", Dup | NoCase | ExclEmpty},
};

// Repaired devices handed back; the release procedure sets OUT:KOD itself.
constexpr FieldRow OPR_OUT_fields[] = {
    DECIMAL("KOD", 3, 0),
    LONG("ZAKAZNIK"),
    STRING("ZAKAZNIK_JMENO", 52),
    DATE("DATUM_PRIJETI"),
    DATE("DATUM_VYDANI"),
    DATE("DATUM_PRODEJE"),
    STRING("POPIS_ZAVADY", 1024),
    STRING("ZJISTENE_ZAVADY", 1024),
    STRING("ZARUKA", 1),
    STRING("VYR_CISLO", 20),
    STRING("PN", 20),
    STRING("POPIS_ZARIZENI", 100),
    STRING("PRISLUSENSTVI", 60),
    STRING("VYSTAVIL", 20),
    DECIMAL("CENA_CELKEM", 6, 2),
    STRING("FORMA_UHRADY", 10),
};
constexpr KeyRow OPR_OUT_keys[] = {
    {"KeyKod", "KOD", Unique | Primary | NoCase | ExclEmpty},
    {"KeyVystavil", "VYSTAVIL", Dup | NoCase | ExclEmpty},
    {"KeyZakaznik", "ZAKAZNIK_JMENO", Dup | NoCase | ExclEmpty},
    {"KeyZakaznik2", "ZAKAZNIK", Dup | NoCase | ExclEmpty},
    {"KeyVyrobni_cislo", "VYR_CISLO", Dup | NoCase | ExclEmpty},
};

// Parts and work charged on a repair release, linked by POP:KOD = OUT:KOD.
constexpr FieldRow POL_OPR_fields[] = {
    DECIMAL("KOD", 3, 0),      STRING("KATEGORIE", 50),
    STRING("POPIS", 50),       STRING("OBJ_CISLO", 20),
    DECIMAL("MNOZSTVI", 4, 2), STRING("MJ", 3),
    DECIMAL("CENA", 6, 2),     BYTE("DPH"),
};
constexpr KeyRow POL_OPR_keys[] = {
    {"KeyKod", "KOD", Dup | NoCase | ExclEmpty},
};

// Cash receipts; the issuer is a user code.
constexpr FieldRow PAR_DAT_fields[] = {
    LONG("CISLO"),
    DATE("DATUM"),
    LONG("VYSTAVIL"),
    BYTE("DRUH_CENY"),
};
constexpr KeyRow PAR_DAT_keys[] = {
    {"KeyCislo", "CISLO", Unique | Primary | NoCase | ExclEmpty | AutoNum},
    {"KeyVystavil", "VYSTAVIL", Dup | NoCase | ExclEmpty},
    {"KeyDatum", "DATUM", Dup | NoCase | ExclEmpty},
};

// Cash receipt items, linked by PAR1:CISLO = PAR:CISLO.
constexpr FieldRow POL_PAR_fields[] = {
    LONG("CISLO"), STRING("NAZEV", 60), DECIMAL("POCET", 4, 2), DECIMAL("CENA", 4, 2), BYTE("DPH"),
};
constexpr KeyRow POL_PAR_keys[] = {
    {"KeyCislo", "CISLO", Dup | NoCase | ExclEmpty},
};

// Product costings.
constexpr FieldRow KAL_DAT_fields[] = {
    LONG("CISLO"),          STRING("NÁZEV", 45),     DATE("DATUM"),
    STRING("VYSTAVIL", 20), DECIMAL("CELKEM", 6, 2),
};
constexpr KeyRow KAL_DAT_keys[] = {
    {"KeyCislo", "CISLO", Unique | Primary | NoCase | ExclEmpty | AutoNum},
    {"KeyVystavil", "VYSTAVIL", Dup | NoCase | ExclEmpty},
    {"KeyVyrobek", "NÁZEV", Dup | NoCase | ExclEmpty},
    {"KeyDatum", "DATUM", Dup | NoCase | ExclEmpty},
};

// Parts of a costing, linked by KAL1:CISLO = KAL:CISLO, each numbered by KAL1:KOD.
constexpr FieldRow KALKPART_fields[] = {
    LONG("KOD"), LONG("CISLO"), STRING("NAZEV", 50), STRING("POZNÁMKA", 100), DECIMAL("CENA", 6, 2),
};
constexpr KeyRow KALKPART_keys[] = {
    {"KeyKod", "KOD", Unique | NoCase | ExclEmpty | AutoNum},
    {"KeyCislo", "CISLO", Dup | NoCase},
    {"KeyNazev", "NAZEV", Dup | NoCase},
};

// Stock components of a costing part, linked by KAS:KOD = KAL1:KOD; KAS:NAZEV is the stock
// card number.
constexpr FieldRow KAL_SOUL_fields[] = {
    LONG("KOD"),           LONG("NAZEV"),          DECIMAL("MNOZSTVI", 4, 2),
    DECIMAL("CENA", 6, 2), STRING("POZNAMKA", 50),
};
constexpr KeyRow KAL_SOUL_keys[] = {
    {"KeyKod", "KOD", Dup | NoCase | ExclEmpty},
    {"KeyNazev", "NAZEV", Dup | NoCase | ExclEmpty},
};

constexpr Naming Year = Naming::PerYear;
constexpr Naming Fixed = Naming::Fixed;

// label, prefix, disk name, naming, owner password, creatable, fields, keys
constexpr FileRow files[] = {
    {"FAK_DAT", "FAK", "FAK_DAT", Year, false, true, FAK_DAT_fields, FAK_DAT_keys},
    {"POL_DAT", "POL", "POL_DAT", Year, false, true, POL_DAT_fields, POL_DAT_keys},
    {"OBJ_DAT", "OBJ", "OBJ_DAT", Year, false, true, OBJ_DAT_fields, OBJ_DAT_keys},
    {"SOU_DAT", "SOU", "SOU_DAT", Year, false, true, SOU_DAT_fields, SOU_DAT_keys},
    {"ZAK_DAT", "ZAK", "ZAK_DAT", Year, false, true, ZAK_DAT_fields, ZAK_DAT_keys},
    {"POL_ZAK", "POL_ZAK", "POL_ZAK", Year, false, true, POL_ZAK_fields, POL_ZAK_keys},
    {"SKL_IN", "SIN", "SKL_IN", Year, false, true, SKL_IN_fields, SKL_IN_keys},
    {"POL_IN", "PIN", "POL_IN", Year, false, true, POL_IN_fields, POL_IN_keys},
    {"SKL_OUT", "SOT", "SKL_OUT", Year, false, true, SKL_OUT_fields, SKL_OUT_keys},
    {"POL_OUT", "POT", "POL_OUT", Year, false, true, POL_OUT_fields, POL_OUT_keys},
    {"OPR_IN", "OIN", "OPR_IN", Year, false, true, OPR_IN_fields, OPR_IN_keys},
    {"OPR_OUT", "OUT", "OPR_OUT", Year, false, true, OPR_OUT_fields, OPR_OUT_keys},
    {"POL_OPR", "POP", "POL_OPR", Year, false, true, POL_OPR_fields, POL_OPR_keys},
    {"PAR_DAT", "PAR", "PAR_DAT", Year, false, true, PAR_DAT_fields, PAR_DAT_keys},
    {"POL_PAR", "PAR1", "POL_PAR", Year, false, true, POL_PAR_fields, POL_PAR_keys},
    {"KAL_DAT", "KAL", "KAL_DAT", Fixed, false, true, KAL_DAT_fields, KAL_DAT_keys},
    {"KALKPART", "KAL1", "KALKPART", Fixed, false, true, KALKPART_fields, KALKPART_keys},
    {"KAL_SOUL", "KAS", "KAL_SOUL", Fixed, false, true, KAL_SOUL_fields, KAL_SOUL_keys},
};

} // namespace

std::span<const FileRow> documentTables()
{
    return files;
}

} // namespace tvx::dict
