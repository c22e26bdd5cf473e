/*
 * Provides a fixed set of sample records through span-returning accessor functions: addresses,
 * contacts, article categories, packaging kinds, units, standard texts, articles, stock receipts,
 * stock issues, invoices and one multi-part calculation. Every table is a constexpr array in an
 * unnamed namespace, so the rows are read-only and reachable from outside only through the
 * functions at the bottom. Rows link to each other in two ways. Contacts, articles and documents
 * name an address or category by an enumerator whose value is that row's position. Stock, invoice
 * and calculation lines name an article by its code string. Both kinds of link must be kept in
 * step by hand whenever rows are added, removed or reordered.
 */
#include "app/setup/DemoTables.h"

namespace tvx::setup::demo {
namespace {

// Suppliers, by their row in the address table.
enum Supplier {
    // Each enumerator equals the row's index in Addresses, so this one selects the first row; rows
    // 0 to 7 are the ones whose type string is "Dodavatel". Inserting, removing or moving an
    // Addresses row at or before index 7 shifts every later index. That would silently point
    // Contacts, Articles and Receipts at a different address, because nothing ties an enumerator
    // value to the row it is meant to name.
    Elkom = 0,
    SoucastkyMorava = 1,
    Kabeltech = 2,
    PcHorak = 3,
    NaradiKovar = 4,
    EnergiePlus = 5,
    SvitidlaDvorak = 6,
    // Index 7 is the last row covered by Supplier. Customer continues the same numbering over the
    // same table from 8, so the two enums must never assign the same value.
    KancelarNova = 7,
};

// Customers used by the documents.
enum Customer {
    // Customer values continue the Addresses indexing. Only rows used by other tables get a name,
    // so the numbers skip: row 10, for example, exists in Addresses but has no enumerator and no
    // table here links to it. Rows 8, 9 and 11 carry the type string "D/O" rather than
    // "Odběratel", and row 8 is used both as a receipt source in Receipts and as a customer in
    // Issues and Invoices.
    Technoservis = 8,
    ElektroNovotny = 9,
    AlfaAutomatizace = 11,
    PivovarUTygra = 13,
    ZakladniSkola = 14,
    Penzion = 15,
    StavebniProchazka = 16,
    AutoservisKucera = 17,
    JanDvorak = 18,
    // Rows 19 and 20 lie between the previous enumerator and this one and have no names. To name
    // such a row, count its position from zero in Addresses; the twenty-second row, for instance,
    // is 21.
    KavarnaNaRohu = 21,
    TiskarnaLipka = 26,
    LekarnaUAndela = 31,
    StredniSkola = 34,
    // Row 36 is the only address whose country string is "Rakousko". The one invoice to it is the
    // only row in Invoices with the currency string "EUR", and its intro text is not taken from
    // UserTexts.
    Haustechnik = 36,
    // Row 37 is referenced only from Contacts; the two rows after it, 38 and 39, have no
    // enumerator.
    SlovenskaElektro = 37,
};

// clang-format off
constexpr AddressRow Addresses[] = {
    {"ELKOM Distribuce s.r.o.", "Vídeňská 1023/89", "Brno", "639 00", "Česká republika", "+420 545 211 300", "+420 602 311 400", "obchod@elkom-distribuce.cz", "www.elkom-distribuce.cz", "26981234", "CZ26981234", "Dodavatel", 0, "Převodem", 30, "pasivní součástky"},
    {"Součástky Morava s.r.o.", "Průmyslová 2871/14", "Ostrava", "702 00", "Česká republika", "+420 596 114 220", "", "info@soucastky-morava.cz", "www.soucastky-morava.cz", "27745118", "CZ27745118", "Dodavatel", 0, "Převodem", 14, "polovodiče"},
    {"KABELTECH CZ a.s.", "Na Pankráci 1618/30", "Praha 4", "140 00", "Česká republika", "+420 261 090 555", "+420 731 090 556", "prodej@kabeltech.cz", "www.kabeltech.cz", "25611072", "CZ25611072", "Dodavatel", 0, "Převodem", 30, "kabely a konektory"},
    {"PC Velkoobchod Horák s.r.o.", "Jihlavská 788/4", "Brno", "625 00", "Česká republika", "+420 547 212 818", "+420 777 212 819", "horak@pcvelkoobchod.cz", "www.pcvelkoobchod.cz", "28290411", "CZ28290411", "Dodavatel", 0, "Převodem", 21, "výpočetní technika"},
    {"Nářadí Kovář a syn s.r.o.", "Palackého 215", "Olomouc", "779 00", "Česká republika", "+420 585 224 610", "", "kovar@naradi-kovar.cz", "www.naradi-kovar.cz", "26857371", "CZ26857371", "Dodavatel", 0, "Dobírka", 0, "nářadí"},
    {"Energie Plus s.r.o.", "Hradecká 1123/7", "Pardubice", "530 02", "Česká republika", "+420 466 301 702", "+420 604 301 703", "info@energieplus.cz", "www.energieplus.cz", "29012045", "CZ29012045", "Dodavatel", 0, "Převodem", 14, "baterie a zdroje"},
    {"Svítidla Dvořák s.r.o.", "Tovární 45", "Zlín", "760 01", "Česká republika", "+420 577 210 450", "", "dvorak@svitidla-dvorak.cz", "www.svitidla-dvorak.cz", "25517834", "CZ25517834", "Dodavatel", 0, "Převodem", 30, "osvětlení"},
    {"Papírnictví Nová s.r.o.", "Masarykova 640/22", "Jihlava", "586 01", "Česká republika", "+420 567 300 120", "", "objednavky@kancelar-nova.cz", "", "24198870", "CZ24198870", "Dodavatel", 0, "Převodem", 14, "spotřební materiál"},
    {"TECHNOSERVIS Brno s.r.o.", "Olomoucká 174/36", "Brno", "618 00", "Česká republika", "+420 548 523 100", "+420 603 523 101", "servis@technoservis-brno.cz", "www.technoservis-brno.cz", "26302091", "CZ26302091", "D/O", 5, "Převodem", 14, "servisní partner"},
    {"Elektro Novotný s.r.o.", "Husova 112", "Blansko", "678 01", "Česká republika", "+420 516 410 233", "+420 736 410 234", "novotny@elektro-novotny.cz", "www.elektro-novotny.cz", "27690161", "CZ27690161", "D/O", 5, "Převodem", 14, ""},
    {"Radiokomponenty Beneš", "Komenského 18", "Vyškov", "682 01", "Česká republika", "+420 517 330 981", "", "benes@radiokomponenty.cz", "", "61748293", "CZ6707011234", "D/O", 0, "Hotově", 0, "živnostník"},
    {"Alfa Automatizace s.r.o.", "Hudcova 533/78", "Brno", "612 00", "Česká republika", "+420 541 248 900", "+420 725 248 901", "nakup@alfa-automatizace.cz", "www.alfa-automatizace.cz", "28314760", "CZ28314760", "D/O", 3, "Převodem", 30, "rozvaděče"},
    {"Mikroelektronika Veselý s.r.o.", "Kounicova 966/49", "Brno", "602 00", "Česká republika", "+420 549 123 700", "", "vesely@mikroel.cz", "www.mikroel.cz", "29183405", "CZ29183405", "D/O", 0, "Převodem", 14, ""},
    {"Pivovar \"U Tygra\" s.r.o.", "Pivovarská 7", "Brno", "602 00", "Česká republika", "+420 543 217 777", "+420 608 217 778", "provoz@pivovarutygra.cz", "www.pivovarutygra.cz", "27418259", "CZ27418259", "Odběratel", 5, "Převodem", 14, "údržba chlazení a osvětlení"},
    {"ZŠ Brno, Antonínská 3, p.o.", "Antonínská 3", "Brno", "602 00", "Česká republika", "+420 541 321 401", "", "hospodarka@zs-antoninska.cz", "www.zs-antoninska.cz", "48512273", "", "Odběratel", 10, "Převodem", 30, "příspěvková organizace"},
    {"Penzion Pod Špilberkem s.r.o.", "Husova 21", "Brno", "602 00", "Česká republika", "+420 542 213 050", "+420 777 213 051", "recepce@penzion-spilberk.cz", "www.penzion-spilberk.cz", "29371502", "CZ29371502", "Odběratel", 0, "Převodem", 14, ""},
    {"Stavební firma Procházka s.r.o.", "Táborská 187", "Brno", "615 00", "Česká republika", "+420 545 576 120", "+420 605 576 121", "prochazka@stavby-prochazka.cz", "", "25348119", "CZ25348119", "Odběratel", 3, "Převodem", 21, ""},
    {"Autoservis Kučera", "Řípská 1142/20", "Brno", "627 00", "Česká republika", "+420 548 215 660", "+420 739 215 661", "kucera@autoservis-kucera.cz", "", "63481920", "CZ7102143321", "Odběratel", 0, "Hotově", 0, "živnostník"},
    {"Ing. Jan Dvořák", "Slunná 12", "Kuřim", "664 34", "Česká republika", "", "+420 721 456 789", "jan.dvorak@seznam.cz", "", "", "", "Odběratel", 0, "Hotově", 0, "soukromá osoba"},
    {"Marie Svobodová", "Lidická 1880/44", "Brno", "602 00", "Česká republika", "", "+420 603 987 654", "m.svobodova@email.cz", "", "", "", "Odběratel", 0, "Hotově", 0, "soukromá osoba"},
    {"MUDr. Pavla Černá, praktický lékař", "Kotlářská 931/53", "Brno", "602 00", "Česká republika", "+420 541 211 928", "", "ordinace@mudr-cerna.cz", "", "71234561", "", "Odběratel", 0, "Převodem", 14, "ordinace"},
    {"Kavárna Na Rohu s.r.o.", "Veveří 102", "Brno", "616 00", "Česká republika", "+420 541 242 615", "+420 776 242 616", "kavarna@narohu.cz", "www.narohu.cz", "29415263", "CZ29415263", "Odběratel", 0, "Hotově", 0, ""},
    {"Obec Horní Lhota", "Horní Lhota 1", "Horní Lhota", "683 01", "Česká republika", "+420 517 344 101", "", "podatelna@hornilhota.cz", "www.hornilhota.cz", "00291765", "", "Odběratel", 5, "Převodem", 30, "obecní úřad"},
    {"Truhlářství Pospíšil", "Mlýnská 7", "Tišnov", "666 01", "Česká republika", "+420 549 415 220", "+420 724 415 221", "pospisil@truhlarstvi.cz", "", "45671239", "CZ6512058765", "Odběratel", 0, "Hotově", 0, ""},
    {"Agentura Modrý pták s.r.o.", "Cejl 48", "Brno", "602 00", "Česká republika", "+420 545 212 333", "", "studio@modrypatak.cz", "www.modrypatak.cz", "28741190", "CZ28741190", "Odběratel", 0, "Převodem", 14, "reklamní agentura"},
    {"Zahradnictví Malá s.r.o.", "Zahradní 56", "Modřice", "664 42", "Česká republika", "+420 547 216 404", "", "info@zahradnictvi-mala.cz", "www.zahradnictvi-mala.cz", "26935461", "CZ26935461", "Odběratel", 0, "Převodem", 14, ""},
    {"Tiskárna Lipka s.r.o.", "Štefánikova 1027/40", "Brno", "612 00", "Česká republika", "+420 541 213 880", "+420 774 213 881", "tisk@tiskarna-lipka.cz", "www.tiskarna-lipka.cz", "27522891", "CZ27522891", "Odběratel", 3, "Převodem", 14, "tonery odebírá pravidelně"},
    {"Veterina Bystrc s.r.o.", "Vondrákova 14", "Brno", "635 00", "Česká republika", "+420 546 221 512", "", "recepce@veterina-bystrc.cz", "", "29387461", "CZ29387461", "Odběratel", 0, "Převodem", 14, ""},
    {"Ing. Petr Marek - projekce elektro", "Bayerova 31", "Brno", "602 00", "Česká republika", "", "+420 737 654 321", "marek.projekce@email.cz", "", "76543210", "CZ7608154433", "Odběratel", 5, "Převodem", 14, ""},
    {"Tenisový klub Lesná, z.s.", "Halasovo náměstí 1", "Brno", "638 00", "Česká republika", "+420 548 220 111", "", "tk.lesna@email.cz", "", "44993921", "", "Odběratel", 0, "Hotově", 0, "spolek"},
    {"Bytové družstvo Vinohrady", "Pálavské náměstí 11", "Brno", "628 00", "Česká republika", "+420 544 215 036", "", "bd.vinohrady@email.cz", "", "00051845", "CZ00051845", "Odběratel", 0, "Převodem", 30, ""},
    {"Lékárna U Anděla s.r.o.", "Náměstí Svobody 15", "Brno", "602 00", "Česká republika", "+420 542 210 090", "", "lekarna@uandela.cz", "", "29318722", "CZ29318722", "Odběratel", 0, "Převodem", 14, ""},
    {"Autodoprava Zeman s.r.o.", "Hněvkovského 65", "Brno", "617 00", "Česká republika", "+420 543 250 700", "+420 602 250 701", "dispecink@zeman-doprava.cz", "", "25529340", "CZ25529340", "Odběratel", 0, "Převodem", 21, ""},
    {"Kadeřnictví Eva Horáková", "Jugoslávská 30", "Brno", "613 00", "Česká republika", "", "+420 728 123 456", "eva.horakova@email.cz", "", "72115634", "", "Odběratel", 0, "Hotově", 0, ""},
    {"Střední škola technická Brno-Jih", "Sokolova 1", "Brno", "619 00", "Česká republika", "+420 543 421 200", "", "ekonom@sst-brno.cz", "www.sst-brno.cz", "00559211", "", "Odběratel", 10, "Převodem", 30, "školní dílny"},
    {"Elektroinstalace Vlček", "Družstevní 4", "Šlapanice", "664 51", "Česká republika", "", "+420 739 876 543", "vlcek.elektro@email.cz", "", "68123457", "CZ6804213344", "Odběratel", 5, "Převodem", 14, ""},
    {"Schneider Haustechnik GmbH", "Hauptstraße 12", "Wien", "1010", "Rakousko", "+43 1 512 3456", "", "einkauf@schneider-ht.at", "www.schneider-haustechnik.at", "FN 123456a", "ATU12345678", "Odběratel", 0, "Převodem", 30, "fakturovat v EUR"},
    {"Slovenská Elektro s.r.o.", "Hlavná 25", "Bratislava", "811 01", "Slovensko", "+421 2 5443 2100", "", "nakup@slovenska-elektro.sk", "", "35812345", "SK2020123456", "Odběratel", 0, "Převodem", 30, ""},
    {"Jiří Král", "Kamenná 5", "Brno", "639 00", "Česká republika", "", "+420 606 111 333", "jiri.kral@email.cz", "", "", "", "Neudáno", 0, "Hotově", 0, "zájemce o servis"},
    {"Anna Benešová", "Bratislavská 52", "Brno", "602 00", "Česká republika", "", "+420 731 222 444", "", "", "", "", "Neudáno", 0, "Hotově", 0, "kontakt z veletrhu"},
};

// Each row attaches one person to an address through its first field. That field takes either a
// Supplier or a Customer enumerator, which works because both enums index the same Addresses
// table. Several rows may share an address, as the two rows for index 0 and for index 11 show, and
// some addresses have no contact at all. Empty strings appear where a row has no value for that
// field.
constexpr ContactRow Contacts[] = {
    {Elkom, "Malý", "Tomáš", "+420 545 211 301", "+420 602 311 401", "obchodní zástupce", "maly@elkom-distribuce.cz"},
    {Elkom, "Řezníčková", "Jana", "+420 545 211 302", "", "fakturace", "reznickova@elkom-distribuce.cz"},
    {SoucastkyMorava, "Holub", "Martin", "+420 596 114 221", "+420 733 114 222", "vedoucí prodeje", "holub@soucastky-morava.cz"},
    {Kabeltech, "Šťastná", "Lucie", "+420 261 090 560", "", "obchodní oddělení", "stastna@kabeltech.cz"},
    {PcHorak, "Horák", "Pavel", "+420 547 212 818", "+420 777 212 819", "jednatel", "horak@pcvelkoobchod.cz"},
    {EnergiePlus, "Jelínek", "Ondřej", "+420 466 301 710", "+420 604 301 711", "technik", "jelinek@energieplus.cz"},
    {Technoservis, "Kratochvíl", "Roman", "+420 548 523 110", "+420 603 523 111", "vedoucí servisu", "kratochvil@technoservis.cz"},
    {ElektroNovotny, "Novotný", "Karel", "+420 516 410 233", "+420 736 410 234", "majitel", "novotny@elektro-novotny.cz"},
    {AlfaAutomatizace, "Fialová", "Petra", "+420 541 248 905", "", "nákup", "fialova@alfa-automatizace.cz"},
    {AlfaAutomatizace, "Urban", "Michal", "+420 541 248 906", "+420 725 248 907", "projektant", "urban@alfa-automatizace.cz"},
    {PivovarUTygra, "Tygr", "Václav", "+420 543 217 770", "+420 608 217 778", "sládek", "sladek@pivovarutygra.cz"},
    {PivovarUTygra, "Bartošová", "Eliška", "+420 543 217 771", "", "účetní", "ucetni@pivovarutygra.cz"},
    {ZakladniSkola, "Pokorná", "Alena", "+420 541 321 402", "", "hospodářka", "pokorna@zs-antoninska.cz"},
    {StavebniProchazka, "Procházka", "Josef", "", "+420 605 576 121", "jednatel", "prochazka@stavby-prochazka.cz"},
    {TiskarnaLipka, "Lipka", "David", "+420 541 213 880", "+420 774 213 881", "jednatel", "lipka@tiskarna-lipka.cz"},
    {Haustechnik, "Schneider", "Andreas", "+43 1 512 3457", "", "Geschäftsführer", "a.schneider@schneider-ht.at"},
    {SlovenskaElektro, "Kováčová", "Zuzana", "+421 2 5443 2101", "", "nákup", "kovacova@slovenska-elektro.sk"},
    {LekarnaUAndela, "Marková", "Hana", "+420 542 210 091", "", "vedoucí lékárny", "markova@uandela.cz"},
};

// Enumerators are positions in Categories, in the same order: Rez is 0 and Sluz is 10, matching
// its eleven rows. Articles store these values, so inserting a category anywhere but at the end
// renumbers every later category and moves existing articles to the wrong one.
enum CategoryIndex { Rez, Kond, Polo, Kab, Zdr, Pc, Nar, Bat, Osv, Spotr, Sluz };

// Each row gives one category name in Czech, English and German, in that column order. No article
// uses the last row. Instead, the free-text invoice lines name that category by its Czech string
// "Služby", so that string must stay identical to the category field written in those lines.
constexpr CategoryRow Categories[] = {
    {"Rezistory", "Resistors", "Widerstände"},
    {"Kondenzátory", "Capacitors", "Kondensatoren"},
    {"Polovodiče", "Semiconductors", "Halbleiter"},
    {"Kabely a konektory", "Cables and connectors", "Kabel und Steckverbinder"},
    {"Napájecí zdroje", "Power supplies", "Netzteile"},
    {"Počítačové příslušenství", "Computer accessories", "Computerzubehör"},
    {"Nářadí", "Tools", "Werkzeuge"},
    {"Baterie a akumulátory", "Batteries", "Batterien und Akkus"},
    {"Osvětlení", "Lighting", "Beleuchtung"},
    {"Spotřební materiál", "Consumables", "Verbrauchsmaterial"},
    {"Služby", "Services", "Dienstleistungen"},
};

// Positions in Kinds, in the same order; Articles store the enumerator, so To220 is 6 and selects
// "TO-220".
enum KindIndex { Kus, Sacek, Krabice, Role, Blistr, Dip, To220, Baleni };
// Being constexpr, both the array and the pointers in it are const, which is what lets kinds()
// expose a span of const char* const. It has eight entries, one per KindIndex enumerator.
constexpr const char* Kinds[] = {"Kus", "Sáček", "Krabice", "Role", "Blistr", "DIP", "TO-220", "Balení"};

// Units have no index enum, unlike categories and kinds. Articles and the free-text invoice lines
// spell the unit out, so each string they use ("ks", "m", "bal", "l", "kpl" and "hod") must appear
// here verbatim.
constexpr const char* Units[] = {"ks", "m", "bal", "kg", "l", "hod", "kpl"};

// The first three entries are repeated character for character as intro texts in Invoices rows.
// Those rows hold their own copies, so editing an entry here does not change any invoice.
constexpr const char* UserTexts[] = {
    "Fakturujeme Vám za dodané zboží:",
    "Fakturujeme Vám za provedené servisní práce:",
    "Dobropisujeme Vám vrácené zboží:",
    "Zboží zůstává až do úplného zaplacení majetkem dodavatele.",
    "Při platbě uvádějte jako variabilní symbol číslo faktury.",
    "Děkujeme za Vaši objednávku a těšíme se na další spolupráci.",
    "Záruka se nevztahuje na mechanické poškození a poškození přepětím.",
};

// Rows are grouped by category only for reading. No table refers to an article by its position
// here; they all use the code string in the seventh field, for example "MF06-1K". A duplicated
// code would make those references ambiguous, and renaming a code means changing it in Receipts,
// Issues, Invoices and the calculation parts too. Category and kind are enumerators, the unit is a
// literal from Units and the supplier is a Supplier enumerator. The price is a decimal string with
// a dot, such as "1.50", not a floating-point literal.
constexpr ArticleRow Articles[] = {
    // Resistors
    {"Rezistor metalizovaný 0,6W 10R", Rez, Sacek, "ks", "1.50", Elkom, "MF06-10R", 0, "-", "1", 400, 100},
    {"Rezistor metalizovaný 0,6W 47R", Rez, Sacek, "ks", "1.50", Elkom, "MF06-47R", 0, "-", "1", 300, 100},
    {"Rezistor metalizovaný 0,6W 100R", Rez, Sacek, "ks", "1.50", Elkom, "MF06-100R", 0, "-", "1", 500, 100},
    {"Rezistor metalizovaný 0,6W 220R", Rez, Sacek, "ks", "1.50", Elkom, "MF06-220R", 0, "-", "1", 600, 150},
    {"Rezistor metalizovaný 0,6W 470R", Rez, Sacek, "ks", "1.50", Elkom, "MF06-470R", 0, "-", "1", 400, 100},
    {"Rezistor metalizovaný 0,6W 1k", Rez, Sacek, "ks", "1.50", Elkom, "MF06-1K", 0, "-", "1", 800, 200},
    {"Rezistor metalizovaný 0,6W 2k2", Rez, Sacek, "ks", "1.50", Elkom, "MF06-2K2", 0, "-", "1", 400, 100},
    {"Rezistor metalizovaný 0,6W 4k7", Rez, Sacek, "ks", "1.50", Elkom, "MF06-4K7", 0, "-", "1", 500, 100},
    {"Rezistor metalizovaný 0,6W 10k", Rez, Sacek, "ks", "1.50", Elkom, "MF06-10K", 0, "-", "1", 800, 200},
    {"Rezistor metalizovaný 0,6W 47k", Rez, Sacek, "ks", "1.50", Elkom, "MF06-47K", 0, "-", "1", 300, 0},
    {"Rezistor metalizovaný 0,6W 100k", Rez, Sacek, "ks", "1.50", Elkom, "MF06-100K", 0, "-", "1", 400, 100},
    {"Rezistor metalizovaný 0,6W 1M", Rez, Sacek, "ks", "1.50", Elkom, "MF06-1M", 0, "-", "1", 200, 0},
    {"Trimr cermetový 10k", Rez, Sacek, "ks", "18.00", Elkom, "TR-PT10-10K", 0, "-", "2", 60, 20},
    // Capacitors
    {"Kondenzátor keramický 22p/50V", Kond, Sacek, "ks", "2.00", Elkom, "CK-22P", 0, "-", "1", 300, 0},
    {"Kondenzátor keramický 4n7/50V", Kond, Sacek, "ks", "2.00", Elkom, "CK-4N7", 0, "-", "1", 200, 0},
    {"Kondenzátor keramický 100n/50V", Kond, Sacek, "ks", "2.50", Elkom, "CK-100N", 0, "-", "1", 1000, 200},
    {"Kondenzátor elektrolytický 1u/50V", Kond, Sacek, "ks", "3.00", Elkom, "CE-1U-50", 0, "-", "1", 200, 50},
    {"Kondenzátor elektrolytický 10u/25V", Kond, Sacek, "ks", "3.00", Elkom, "CE-10U-25", 0, "-", "1", 300, 100},
    {"Kondenzátor elektrolytický 47u/25V", Kond, Sacek, "ks", "3.50", Elkom, "CE-47U-25", 0, "-", "1", 200, 50},
    {"Kondenzátor elektrolytický 100u/16V", Kond, Sacek, "ks", "4.00", Elkom, "CE-100U-16", 0, "-", "1", 300, 100},
    {"Kondenzátor elektrolytický 470u/16V", Kond, Sacek, "ks", "6.00", Elkom, "CE-470U-16", 0, "-", "1", 150, 50},
    {"Kondenzátor elektrolytický 1000u/16V", Kond, Sacek, "ks", "9.00", Elkom, "CE-1000U-16", 0, "-", "1", 100, 30},
    {"Kondenzátor fóliový 100n/400V", Kond, Sacek, "ks", "8.00", Elkom, "CF-100N-400", 0, "-", "2", 100, 0},
    // Semiconductors
    {"Dioda 1N4007", Polo, Sacek, "ks", "1.20", SoucastkyMorava, "1N4007", 0, "-", "1", 1000, 200},
    {"Dioda 1N4148", Polo, Sacek, "ks", "1.00", SoucastkyMorava, "1N4148", 0, "-", "1", 1000, 200},
    {"Tranzistor BC547B", Polo, Sacek, "ks", "2.50", SoucastkyMorava, "BC547B", 0, "-", "1", 500, 100},
    {"Tranzistor BC557B", Polo, Sacek, "ks", "2.50", SoucastkyMorava, "BC557B", 0, "-", "1", 400, 100},
    {"Tranzistor BD139", Polo, To220, "ks", "9.00", SoucastkyMorava, "BD139", 0, "-", "2", 100, 30},
    {"Tranzistor BD140", Polo, To220, "ks", "9.00", SoucastkyMorava, "BD140", 0, "-", "2", 100, 30},
    {"Tranzistor MOSFET IRF540N", Polo, To220, "ks", "24.00", SoucastkyMorava, "IRF540N", 0, "-", "2", 60, 20},
    {"Stabilizátor 7805", Polo, To220, "ks", "12.00", SoucastkyMorava, "L7805CV", 0, "-", "1", 150, 50},
    {"Stabilizátor 7812", Polo, To220, "ks", "12.00", SoucastkyMorava, "L7812CV", 0, "-", "1", 100, 30},
    {"Stabilizátor LM317T", Polo, To220, "ks", "15.00", SoucastkyMorava, "LM317T", 0, "-", "2", 80, 20},
    {"Časovač NE555", Polo, Dip, "ks", "8.00", SoucastkyMorava, "NE555P", 0, "-", "1", 150, 50},
    {"Operační zesilovač LM358", Polo, Dip, "ks", "9.00", SoucastkyMorava, "LM358P", 0, "-", "1", 120, 40},
    {"Mikrokontrolér ATmega328P-PU", Polo, Dip, "ks", "98.00", SoucastkyMorava, "ATMEGA328P-PU", 0, "-", "4", 40, 10},
    {"Zesilovač TDA2030A", Polo, To220, "ks", "35.00", SoucastkyMorava, "TDA2030A", 0, "-", "3", 50, 0},
    {"LED 5 mm červená", Polo, Sacek, "ks", "2.00", SoucastkyMorava, "L-5R", 0, "-", "1", 500, 200},
    {"LED 5 mm zelená", Polo, Sacek, "ks", "2.00", SoucastkyMorava, "L-5G", 0, "-", "1", 400, 150},
    {"LED 5 mm žlutá", Polo, Sacek, "ks", "2.00", SoucastkyMorava, "L-5Y", 0, "-", "1", 300, 100},
    {"LED 5 mm modrá", Polo, Sacek, "ks", "3.00", SoucastkyMorava, "L-5B", 0, "-", "1", 300, 100},
    {"LED 5 mm bílá", Polo, Sacek, "ks", "3.00", SoucastkyMorava, "L-5W", 0, "-", "1", 300, 100},
    // Cables and connectors
    {"Kabel USB-A/USB-C 1 m", Kab, Kus, "ks", "89.00", Kabeltech, "KU-AC-1", 10, "24", "1", 60, 40},
    {"Kabel HDMI 2.0 1,5 m", Kab, Kus, "ks", "129.00", Kabeltech, "KH-20-15", 10, "24", "1", 50, 30},
    {"Kabel HDMI 2.0 3 m", Kab, Kus, "ks", "179.00", Kabeltech, "KH-20-30", 10, "24", "1", 30, 20},
    {"Propojovací kabel UTP Cat6 2 m", Kab, Kus, "ks", "59.00", Kabeltech, "PC6-2", 10, "24", "1", 80, 40},
    {"Propojovací kabel UTP Cat6 5 m", Kab, Kus, "ks", "99.00", Kabeltech, "PC6-5", 10, "24", "1", 50, 20},
    {"Kabel UTP Cat5e drát", Kab, Role, "m", "9.50", Kabeltech, "UTP5E-305", 0, "-", "1", 915, 0},
    {"Kabel CYKY-J 3x1,5", Kab, Role, "m", "28.00", Kabeltech, "CYKY-3J15", 0, "-", "2", 300, 0},
    {"Konektor RJ45 Cat6 nestíněný", Kab, Sacek, "ks", "6.00", Kabeltech, "RJ45-C6", 0, "-", "1", 500, 100},
    {"Konektor XLR samec 3pól", Kab, Sacek, "ks", "45.00", Kabeltech, "XLR3M", 0, "-", "2", 40, 10},
    {"Konektor jack 3,5 mm stereo", Kab, Sacek, "ks", "15.00", Kabeltech, "JACK35-ST", 0, "-", "1", 100, 30},
    {"Kolíková lišta 2,54 mm 40 pin", Kab, Sacek, "ks", "12.00", Kabeltech, "KL-254-40", 0, "-", "1", 200, 50},
    {"Svorkovnice do DPS 2pól 5 mm", Kab, Sacek, "ks", "5.00", Kabeltech, "ARK500-2", 0, "-", "1", 300, 0},
    {"Napájecí kabel 230 V 1,8 m", Kab, Kus, "ks", "69.00", Kabeltech, "NK-230-18", 10, "24", "1", 40, 20},
    {"Prodlužovací přívod 5 m, 3 zásuvky", Kab, Kus, "ks", "249.00", Kabeltech, "PP-5-3", 10, "24", "2", 20, 15},
    {"Redukce USB-C/HDMI", Kab, Blistr, "ks", "299.00", Kabeltech, "RED-CH", 10, "24", "2", 15, 10},
    // Power supplies
    {"Napájecí zdroj 12 V/2 A", Zdr, Krabice, "ks", "249.00", EnergiePlus, "NZ-12-2", 10, "24", "2", 30, 15},
    {"Napájecí zdroj USB-C 5 V/3 A", Zdr, Krabice, "ks", "299.00", EnergiePlus, "NZ-USBC-3", 10, "24", "1", 40, 20},
    {"Zdroj na DIN lištu 24 V/5 A", Zdr, Krabice, "ks", "1290.00", EnergiePlus, "DIN-24-5", 5, "24", "3", 10, 0},
    {"Laboratorní zdroj 0-30 V/5 A", Zdr, Krabice, "ks", "2890.00", EnergiePlus, "LAB-305", 5, "24", "3", 5, 2},
    {"Síťový adaptér 9 V/1 A", Zdr, Krabice, "ks", "159.00", EnergiePlus, "AD-9-1", 10, "24", "2", 25, 15},
    // Computer accessories
    {"Myš bezdrátová optická", Pc, Krabice, "ks", "349.00", PcHorak, "MYS-BT-01", 10, "24", "1", 30, 20},
    {"Klávesnice USB CZ", Pc, Krabice, "ks", "399.00", PcHorak, "KL-USB-CZ", 10, "24", "1", 25, 15},
    {"Webkamera Full HD", Pc, Krabice, "ks", "899.00", PcHorak, "WC-FHD", 10, "24", "2", 15, 8},
    {"Flash disk USB 3.0 64 GB", Pc, Blistr, "ks", "219.00", PcHorak, "FD-64-U3", 10, "24", "1", 50, 30},
    {"SSD disk 1 TB SATA", Pc, Krabice, "ks", "1690.00", PcHorak, "SSD-1T-SATA", 5, "36", "2", 15, 5},
    {"SSD disk 500 GB NVMe", Pc, Krabice, "ks", "1190.00", PcHorak, "SSD-500-NVME", 5, "36", "2", 15, 5},
    {"Paměť DDR4 16 GB 3200 MHz", Pc, Krabice, "ks", "990.00", PcHorak, "DDR4-16-3200", 5, "36", "2", 20, 5},
    {"USB rozbočovač 4 porty", Pc, Krabice, "ks", "249.00", PcHorak, "HUB-4-U3", 10, "24", "1", 25, 15},
    {"Sluchátka s mikrofonem", Pc, Krabice, "ks", "490.00", PcHorak, "SL-MIC-01", 10, "24", "1", 20, 12},
    {"Podložka pod myš", Pc, Kus, "ks", "89.00", PcHorak, "POD-01", 10, "-", "1", 40, 30},
    {"Router Wi-Fi 6 AX1800", Pc, Krabice, "ks", "1590.00", PcHorak, "RT-AX1800", 5, "24", "2", 10, 5},
    {"Switch 8 portů gigabit", Pc, Krabice, "ks", "690.00", PcHorak, "SW-8G", 5, "24", "2", 12, 6},
    // Tools
    {"Pájka elektronická 60 W", Nar, Krabice, "ks", "390.00", NaradiKovar, "PJ-60", 10, "24", "2", 15, 8},
    {"Pájecí stanice s regulací teploty", Nar, Krabice, "ks", "1890.00", NaradiKovar, "PS-REG-80", 5, "24", "3", 6, 3},
    {"Cín trubičkový 1 mm, 100 g", Nar, Role, "ks", "149.00", NaradiKovar, "CIN-1-100", 0, "-", "1", 40, 20},
    {"Odsávačka cínu", Nar, Kus, "ks", "129.00", NaradiKovar, "ODS-01", 10, "12", "1", 20, 10},
    {"Multimetr digitální", Nar, Krabice, "ks", "590.00", NaradiKovar, "MM-DT830", 10, "24", "2", 15, 10},
    {"Kleště štípací boční 160 mm", Nar, Kus, "ks", "229.00", NaradiKovar, "KL-ST-160", 10, "24", "1", 20, 10},
    {"Kleště kombinované 180 mm", Nar, Kus, "ks", "259.00", NaradiKovar, "KL-KO-180", 10, "24", "1", 20, 10},
    {"Sada šroubováků 6 ks", Nar, Krabice, "kpl", "349.00", NaradiKovar, "SR-SADA-6", 10, "24", "1", 15, 10},
    {"Krimpovací kleště RJ45", Nar, Kus, "ks", "449.00", NaradiKovar, "KR-RJ45", 10, "24", "2", 10, 5},
    {"Tavná pistole 40 W", Nar, Krabice, "ks", "299.00", NaradiKovar, "TP-40", 10, "24", "1", 12, 8},
    {"Lupa s LED osvětlením", Nar, Krabice, "ks", "690.00", NaradiKovar, "LUPA-LED", 10, "24", "3", 6, 3},
    // Batteries
    {"Baterie alkalická AA", Bat, Blistr, "ks", "12.00", EnergiePlus, "BAT-AA-ALK", 0, "-", "1", 400, 200},
    {"Baterie alkalická AAA", Bat, Blistr, "ks", "12.00", EnergiePlus, "BAT-AAA-ALK", 0, "-", "1", 400, 200},
    {"Baterie alkalická 9 V", Bat, Blistr, "ks", "49.00", EnergiePlus, "BAT-9V-ALK", 0, "-", "1", 60, 40},
    {"Baterie lithiová CR2032", Bat, Blistr, "ks", "19.00", EnergiePlus, "BAT-CR2032", 0, "-", "1", 200, 100},
    {"Akumulátor AA NiMH 2500 mAh", Bat, Blistr, "ks", "79.00", EnergiePlus, "AKU-AA-2500", 10, "12", "1", 80, 40},
    {"Akumulátor Li-Ion 18650 3000 mAh", Bat, Kus, "ks", "159.00", EnergiePlus, "AKU-18650", 10, "12", "2", 40, 20},
    {"Nabíječka akumulátorů AA/AAA", Bat, Krabice, "ks", "390.00", EnergiePlus, "NAB-AA", 10, "24", "2", 10, 8},
    {"Olověný akumulátor 12 V/7 Ah", Bat, Krabice, "ks", "449.00", EnergiePlus, "PB-12-7", 5, "12", "2", 12, 0},
    // Lighting
    {"LED žárovka E27 9 W teplá bílá", Osv, Krabice, "ks", "79.00", SvitidlaDvorak, "LZ-E27-9", 10, "24", "1", 60, 40},
    {"LED žárovka E14 5 W teplá bílá", Osv, Krabice, "ks", "69.00", SvitidlaDvorak, "LZ-E14-5", 10, "24", "1", 50, 30},
    {"LED žárovka GU10 5 W", Osv, Krabice, "ks", "65.00", SvitidlaDvorak, "LZ-GU10-5", 10, "24", "1", 50, 30},
    {"LED pásek 12 V 5 m teplá bílá", Osv, Role, "ks", "390.00", SvitidlaDvorak, "LP-12-5-WW", 10, "24", "2", 20, 10},
    {"Čelová svítilna LED", Osv, Blistr, "ks", "249.00", SvitidlaDvorak, "CS-LED", 10, "24", "1", 15, 10},
    {"LED trubice T8 120 cm", Osv, Krabice, "ks", "189.00", SvitidlaDvorak, "T8-120", 10, "24", "2", 40, 0},
    // Consumables
    {"Izolační páska černá 19 mm", Spotr, Role, "ks", "25.00", KancelarNova, "IP-19-C", 0, "-", "1", 100, 50},
    {"Smršťovací bužírka 3 mm", Spotr, Role, "m", "8.00", KancelarNova, "BUZ-3", 0, "-", "1", 200, 50},
    {"Stahovací pásky 200 mm, 100 ks", Spotr, Baleni, "bal", "59.00", KancelarNova, "SP-200-100", 0, "-", "1", 50, 30},
    {"Isopropylalkohol 1 l", Spotr, Kus, "l", "189.00", KancelarNova, "IPA-1L", 0, "-", "1", 20, 10},
    {"Teplovodivá pasta 4 g", Spotr, Kus, "ks", "69.00", KancelarNova, "TP-4G", 0, "-", "1", 30, 15},
    {"Kontaktní sprej 200 ml", Spotr, Kus, "ks", "159.00", KancelarNova, "KS-200", 0, "-", "1", 25, 15},
    {"Papír kancelářský A4, 500 listů", Spotr, Baleni, "bal", "119.00", KancelarNova, "PAP-A4-500", 0, "-", "1", 60, 20},
    {"Toner kompatibilní 26A", Spotr, Krabice, "ks", "890.00", KancelarNova, "TON-26A", 5, "12", "2", 12, 0},
    {"Pájecí kalafuna 20 g", Spotr, Kus, "ks", "39.00", KancelarNova, "KAL-20", 0, "-", "1", 30, 10},
};


// Receipts beyond the opening stock of the previous year.
constexpr StockLine ReceiptPrev1[] = {{"TON-26A", 1, "10"}, {"PAP-A4-500", 1, "40"}, {"PAP-A4-500", 2, "20"}};
// Each StockLine is an article code, a small integer and a quantity string. One receipt may list
// the same code twice when that integer differs, as ReceiptPrev1 does with "PAP-A4-500", taking 40
// under 1 and 20 under 2; this array uses 1 throughout.
constexpr StockLine ReceiptPrev2[] = {{"SSD-1T-SATA", 1, "10"}, {"DDR4-16-3200", 1, "10"}, {"RT-AX1800", 1, "5"}};
constexpr StockLine ReceiptCur1[] = {{"MF06-1K", 1, "500"}, {"MF06-10K", 1, "500"}, {"CK-100N", 1, "500"}, {"NE555P", 1, "50"}};
constexpr StockLine ReceiptCur2[] = {{"LZ-E27-9", 1, "50"}, {"LZ-E27-9", 2, "30"}, {"LP-12-5-WW", 1, "10"}, {"T8-120", 1, "30"}};
constexpr StockLine ReceiptCur3[] = {{"FD-64-U3", 1, "30"}, {"FD-64-U3", 2, "20"}, {"MYS-BT-01", 1, "20"}, {"KL-USB-CZ", 1, "10"}};
// Holds the single unit tied to the credit note in Invoices. It comes from address 8 and carries
// the same leading number, 10, as the invoice whose only line is "SSD-1T-SATA" with quantity "-1".
constexpr StockLine ReceiptCur5[] = {{"SSD-1T-SATA", 1, "1"}};
// The order in which these arrays are defined has no effect; Receipts alone fixes the order in
// which rows are returned. Every line here uses 2 for the middle integer.
constexpr StockLine ReceiptCur4[] = {{"BAT-AA-ALK", 2, "200"}, {"BAT-AAA-ALK", 2, "200"}, {"BAT-CR2032", 2, "100"}};

// Each row holds a leading aggregate, an address enumerator, two document-number strings, a note
// and the lines. The address is a Supplier value except in the returned-goods row, which uses
// Customer value 8. Rows whose aggregate starts with true use the Prev arrays and give two
// numbers; rows starting with false give one number and 0. The first number rises across the true
// rows (6, 10) and falls across the false rows (70 down to 6). Empty strings mark fields a row
// leaves blank.
constexpr ReceiptRow Receipts[] = {
    {{true, 6, 12}, KancelarNova, "FV-0412", "DL-8812", "doplnění spotřebního materiálu", ReceiptPrev1},
    {{true, 10, 3}, PcHorak, "101288", "DL-3390", "", ReceiptPrev2},
    {{false, 70, 0}, Elkom, "EL-0118", "DL-0118", "", ReceiptCur1},
    {{false, 45, 0}, SvitidlaDvorak, "SD-087", "", "doplnění před sezónou", ReceiptCur2},
    {{false, 20, 0}, PcHorak, "000341", "DL-0341", "", ReceiptCur3},
    {{false, 10, 0}, Technoservis, "", "", "vráceno k dobropisu", ReceiptCur5},
    {{false, 6, 0}, EnergiePlus, "EP-0190", "DL-0190", "prodejna", ReceiptCur4},
};

// Goods for the first row of Invoices, which has the same customer, codes and quantities as
// InvPrev1 minus its free-text line. Editing one side alone leaves the stock movements and the
// billed goods disagreeing.
constexpr StockLine IssuePrev1[] = {{"PC6-2", 1, "20"}, {"RJ45-C6", 1, "100"}, {"UTP5E-305", 1, "305"}};
constexpr StockLine IssuePrev2[] = {{"LZ-E27-9", 1, "30"}, {"LZ-E14-5", 1, "20"}, {"T8-120", 1, "24"}};
constexpr StockLine IssuePrev3[] = {{"TON-26A", 1, "6"}, {"PAP-A4-500", 1, "30"}};
// Matches the goods lines of InvCur1; the free-text line there has no counterpart in stock.
constexpr StockLine IssueCur1[] = {{"CYKY-3J15", 1, "120"}, {"ARK500-2", 1, "100"}, {"DIN-24-5", 1, "4"}};
constexpr StockLine IssueCur2[] = {{"SSD-1T-SATA", 1, "6"}, {"DDR4-16-3200", 1, "8"}, {"SW-8G", 1, "3"}};
// Matches InvCur4 line for line, not InvCur3, so the suffixes of the Issue and Inv arrays do not
// pair by number.
constexpr StockLine IssueCur3[] = {{"PJ-60", 1, "10"}, {"CIN-1-100", 1, "20"}, {"MM-DT830", 1, "10"}, {"MF06-220R", 1, "400"}, {"L-5R", 1, "300"}};
// Matches InvCur5, the invoice to the same address with the same two codes and quantities 8 and
// 25.
constexpr StockLine IssueCur4[] = {{"TON-26A", 1, "8"}, {"PAP-A4-500", 1, "25"}};

// Each row holds a leading aggregate, a Customer enumerator, a note and the lines, and follows the
// same true-then-false ordering as Receipts. Every row has an invoice to the same customer with
// the same goods. The reverse does not hold: InvPrev4 to InvPrev6 and several current invoices,
// such as InvCur9, bill goods that have no row here.
constexpr IssueRow Issues[] = {
    {{true, 3, 18}, AlfaAutomatizace, "kabeláž rozvaděčů", IssuePrev1},
    {{true, 9, 7}, PivovarUTygra, "výměna osvětlení ve varně", IssuePrev2},
    {{true, 11, 21}, TiskarnaLipka, "", IssuePrev3},
    {{false, 55, 0}, AlfaAutomatizace, "rozvaděč RM2", IssueCur1},
    {{false, 30, 0}, Technoservis, "", IssueCur2},
    {{false, 16, 0}, StredniSkola, "vybavení školní dílny", IssueCur3},
    {{false, 9, 0}, TiskarnaLipka, "", IssueCur4},
};

// InvoiceLineRow takes two forms here. An article line sets only the code and the quantity, and
// its remaining members take their default values. A line with nullptr as the code is a free-text
// line that supplies its own quantity, text, category name, price and unit; here that is 6 at
// "650.00" per "hod".
constexpr InvoiceLineRow InvPrev1[] = {{"PC6-2", "20"}, {"RJ45-C6", "100"}, {"UTP5E-305", "305"}, {nullptr, "6", "Montáž a proměření sítě", "Služby", "650.00", "hod"}};
constexpr InvoiceLineRow InvPrev2[] = {{"LZ-E27-9", "30"}, {"LZ-E14-5", "20"}, {"T8-120", "24"}};
constexpr InvoiceLineRow InvPrev3[] = {{"TON-26A", "6"}, {"PAP-A4-500", "30"}};
constexpr InvoiceLineRow InvPrev4[] = {{nullptr, "3", "Servis pokladního systému", "Služby", "650.00", "hod"}, {"NZ-USBC-3", "2"}};
// The seventh member is set only on this line and on the first line of InvCur2. Aggregate
// initialisation is positional, so the nullptr placeholders are needed to reach that member.
constexpr InvoiceLineRow InvPrev5[] = {{"RT-AX1800", "1", nullptr, nullptr, nullptr, nullptr, "RAX18-00871"}, {"SW-8G", "1"}, {"PC6-2", "6"}};
constexpr InvoiceLineRow InvPrev6[] = {{"SSD-1T-SATA", "2"}, {"DDR4-16-3200", "2"}, {nullptr, "2", "Instalace a přenos dat", "Služby", "650.00", "hod"}};

constexpr InvoiceLineRow InvCur1[] = {{"CYKY-3J15", "120"}, {"ARK500-2", "100"}, {"DIN-24-5", "4"}, {nullptr, "12", "Montáž rozvaděče RM2", "Služby", "650.00", "hod"}};
constexpr InvoiceLineRow InvCur2[] = {{"SSD-1T-SATA", "6", nullptr, nullptr, nullptr, nullptr, "S1TA0012-S1TA0017"}, {"DDR4-16-3200", "8"}, {"SW-8G", "3"}};
// Quantities are strings and may be fractional, as "3.5" is here, using a dot as the separator
// just like the prices.
constexpr InvoiceLineRow InvCur3[] = {{"LP-12-5-WW", "4"}, {"NZ-12-2", "4"}, {nullptr, "3.5", "Montáž osvětlení výčepu", "Služby", "650.00", "hod"}};
constexpr InvoiceLineRow InvCur4[] = {{"PJ-60", "10"}, {"CIN-1-100", "20"}, {"MM-DT830", "10"}, {"MF06-220R", "400"}, {"L-5R", "300"}};
constexpr InvoiceLineRow InvCur5[] = {{"TON-26A", "8"}, {"PAP-A4-500", "25"}};
constexpr InvoiceLineRow InvCur6[] = {{"MYS-BT-01", "2"}, {"KL-USB-CZ", "2"}, {"FD-64-U3", "5"}};
constexpr InvoiceLineRow InvCur7[] = {{nullptr, "2", "Diagnostika a čištění počítače", "Služby", "650.00", "hod"}, {"DDR4-16-3200", "1"}};
// The only negative quantity in the tables. Its Invoices row is the only one that sets the first
// of the two bool fields, and it uses the third entry of UserTexts as its intro text.
constexpr InvoiceLineRow InvCur8[] = {{"SSD-1T-SATA", "-1"}};
constexpr InvoiceLineRow InvCur9[] = {{"KU-AC-1", "3"}, {"KH-20-15", "1"}, {"BAT-AA-ALK", "8"}};
constexpr InvoiceLineRow InvCur10[] = {{"RT-AX1800", "2"}, {"SW-8G", "2"}, {"KR-RJ45", "1"}};
// Several codes here also appear in BoardParts, for example "TDA2030A" and "1N4007", but nothing
// in these tables links this invoice to the calculation.
constexpr InvoiceLineRow InvCur11[] = {{"CE-100U-16", "50"}, {"CE-1000U-16", "20"}, {"1N4007", "100"}, {"BC547B", "50"}, {"L7812CV", "10"}, {"TDA2030A", "4"}};

// Each row holds a leading aggregate, a Customer enumerator, a method string from the same value
// set as Addresses, a currency string, a Settlement value, two bools, a numeric string, the intro
// text and the lines. Only the two Overdue rows give the aggregate a fourth member, true. Only one
// row has a numeric string other than "0", namely "2000". Only the row using InvCur3 sets the
// second bool. Within the false rows the leading number is not sorted (56, 31, 24, 17, 45, …), so
// array position alone decides the order callers see.
constexpr InvoiceRow Invoices[] = {
    {{true, 3, 20}, AlfaAutomatizace, "Převodem", "Kč", Settlement::Paid, false, false, "0", "Fakturujeme Vám za dodané zboží:", InvPrev1},
    {{true, 9, 8}, PivovarUTygra, "Převodem", "Kč", Settlement::Paid, false, false, "0", "Fakturujeme Vám za dodané zboží:", InvPrev2},
    {{true, 11, 22}, TiskarnaLipka, "Převodem", "Kč", Settlement::Paid, false, false, "0", "Fakturujeme Vám za dodané zboží:", InvPrev3},
    {{true, 5, 14}, KavarnaNaRohu, "Hotově", "Kč", Settlement::Paid, false, false, "0", "Fakturujeme Vám za provedené servisní práce:", InvPrev4},
    {{true, 10, 15}, Penzion, "Převodem", "Kč", Settlement::Paid, false, false, "0", "Fakturujeme Vám za dodané zboží:", InvPrev5},
    {{true, 12, 10}, Technoservis, "Převodem", "Kč", Settlement::Paid, false, false, "0", "Fakturujeme Vám za dodané zboží:", InvPrev6},

    {{false, 56, 0}, AlfaAutomatizace, "Převodem", "Kč", Settlement::Paid, false, false, "0", "Fakturujeme Vám za dodané zboží:", InvCur1},
    {{false, 31, 0}, Technoservis, "Převodem", "Kč", Settlement::Paid, false, false, "0", "Fakturujeme Vám za dodané zboží:", InvCur2},
    {{false, 24, 0}, PivovarUTygra, "Převodem", "Kč", Settlement::Paid, false, true, "0", "Fakturujeme Vám za dodané zboží:", InvCur3},
    {{false, 17, 0}, StredniSkola, "Převodem", "Kč", Settlement::Unpaid, false, false, "0", "Fakturujeme Vám za dodané zboží:", InvCur4},
    {{false, 45, 0, true}, TiskarnaLipka, "Převodem", "Kč", Settlement::Overdue, false, false, "0", "Fakturujeme Vám za dodané zboží:", InvCur5},
    {{false, 30, 0, true}, StavebniProchazka, "Převodem", "Kč", Settlement::Overdue, false, false, "2000", "Fakturujeme Vám za dodané zboží:", InvCur6},
    {{false, 12, 0}, JanDvorak, "Hotově", "Kč", Settlement::Paid, false, false, "0", "Fakturujeme Vám za provedené servisní práce:", InvCur7},
    {{false, 10, 0}, Technoservis, "Převodem", "Kč", Settlement::Paid, true, false, "0", "Dobropisujeme Vám vrácené zboží:", InvCur8},
    {{false, 4, 0}, LekarnaUAndela, "Převodem", "Kč", Settlement::Unpaid, false, false, "0", "Fakturujeme Vám za dodané zboží:", InvCur9},
    {{false, 8, 0}, Haustechnik, "Převodem", "EUR", Settlement::Unpaid, false, false, "0", "Wir berechnen Ihnen die gelieferte Ware:", InvCur10},
    {{false, 2, 0}, ElektroNovotny, "Převodem", "Kč", Settlement::Unpaid, false, false, "0", "Fakturujeme Vám za dodané zboží:", InvCur11},
};

// Lines of the first calculation part, each holding an article code, a quantity string and a note
// that may be empty. Every code resolves to a row in Articles, for example "CK-100N" at quantity
// "6".
constexpr ComponentRow BoardParts[] = {
    {"TDA2030A", "2", "koncový stupeň"}, {"CE-1000U-16", "2", ""}, {"CE-100U-16", "4", ""}, {"CK-100N", "6", ""},
    {"MF06-1K", "4", ""}, {"MF06-10K", "2", ""}, {"1N4007", "4", "usměrňovač"},
};
// Uses the same layout as BoardParts; a note may describe several uses of one line, as the line
// for "ARK500-2" with quantity "3" does.
constexpr ComponentRow SupplyParts[] = {
    {"NZ-12-2", "1", "napájení"}, {"ARK500-2", "3", "vstup a reproduktory"}, {"L-5R", "1", "kontrolka"},
};
// Each part has a name, a note and its component array. The table holds only the parts; the title
// of the whole calculation comes from calculationName().
constexpr CalculationPartRow CalculationParts[] = {
    {"Deska zesilovače osazená", "osazení a oživení na dílně", BoardParts},
    {"Napájení a připojení", "", SupplyParts},
};
// clang-format on

} // namespace

// Returns a non-owning view over the static array. The array has static storage, so the span stays
// valid for the whole program, and its length follows the initializer, so adding a row needs no
// separate count. A row's index in this span is the value its Supplier or Customer enumerator
// holds.
std::span<const AddressRow> addresses()
{
    return Addresses;
}
// The first field of each row is an index into addresses().
std::span<const ContactRow> contacts()
{
    return Contacts;
}
// Index i in this span is CategoryIndex value i, which is the value articles() rows store.
std::span<const CategoryRow> categories()
{
    return Categories;
}
// The element type is const char* const because Kinds is a constexpr array of pointers; the index
// matches KindIndex.
std::span<const char* const> kinds()
{
    return Kinds;
}
// Returns unit strings as written; nothing here maps them to indices, so consumers match them by
// text.
std::span<const char* const> units()
{
    return Units;
}
// The first three entries are repeated verbatim as intro texts in invoices().
std::span<const char* const> userTexts()
{
    return UserTexts;
}
// Other tables identify these rows by their code string, never by position in this span.
std::span<const ArticleRow> articles()
{
    return Articles;
}
// Rows whose leading aggregate starts with true come before those starting with false.
std::span<const ReceiptRow> receipts()
{
    return Receipts;
}
// Uses the same ordering as receipts(), and each row has a matching invoice in invoices().
std::span<const IssueRow> issues()
{
    return Issues;
}
// Returns rows in array order, which is not sorted by the leading number.
std::span<const InvoiceRow> invoices()
{
    return Invoices;
}
// Returns a string literal, which has static storage, so the pointer never dangles. It is the
// title for the parts returned by calculationParts().
const char* calculationName()
{
    return "Zesilovač 2x15 W - stavebnice";
}
// Each part's component lines name articles by code, in the same way as the stock and invoice
// lines.
std::span<const CalculationPartRow> calculationParts()
{
    return CalculationParts;
}

} // namespace tvx::setup::demo
