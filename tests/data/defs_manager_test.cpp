// The table-driven file managers on real record files: new records get their defaults, field
// checks refuse what is out of bounds with the right message and let the bounds pass.

#include "relmgr_fixture.h"
#include "runtime/settings/Globals.h"
#include "runtime/values/Date.h"

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>

namespace tvx::testing {
namespace {

class DefsManager : public DataFixture {};

TEST_F(DefsManager, NewInvoiceIsPrimedWithItsDefaultsAndNumber)
{
    // Seeds one stored invoice numbered 7 before the file is opened, so the 8 expected after
    // priming is tied to this value.
    put(FileId::FAK_DAT, {{"CISLO", "7"}});
    FileManager& fak = fm(FileId::FAK_DAT);
    ASSERT_EQ(fak.Open(), LevelOk);
    // Leftovers of an earlier record must not survive priming.
    ASSERT_EQ(rec(FileId::FAK_DAT)["ZAPLACENO_KDY"].setInt(5), dict::FieldStatus::Ok);
    // Priming has to reset ZAPLACENO_KDY, which was set to 5 just above, back to 0 while it fills
    // CISLO and the table defaults.
    ASSERT_EQ(fak.PrimeNewRecord(), LevelOk);
    dict::Record r = rec(FileId::FAK_DAT);
    EXPECT_EQ(r["CISLO"].toInt(), 8);
    EXPECT_EQ(r["MENA"].toText(), QStringLiteral("Kč"));
    EXPECT_EQ(r["ZAPLACENO"].toText(), QStringLiteral("0"));
    EXPECT_EQ(r["ZAPLACENO_KDY"].toInt(), 0);
    EXPECT_EQ(r["DOBROPIS"].toText(), QStringLiteral("0"));
    EXPECT_EQ(r["PUVOD"].toText(), QStringLiteral("CZ"));
    EXPECT_EQ(r["ODBERATEL"].toText(), QString());
    // The primed record is never inserted, so its number is dropped before Close, and that step
    // must also report LevelOk.
    EXPECT_EQ(fak.DropNumberedRecord(), LevelOk);
    fak.Close();
}

// Defaults of other files, each read back through its field's type.
TEST_F(DefsManager, DefaultsOfOtherFiles)
{
    // The value is the text the field reads back through its type, so numeric fields carry their
    // formatted form, for example "1.00".
    struct Case {
        FileId file;
        const char* field;
        const char* value;
    };
    const Case cases[] = {
        {FileId::POL_DAT, "NOVA_MJ", "ks"},
        {FileId::OBJ_DAT, "TEXT_OBJEDNAVKY", "Objednáváme u Vás nasledující zboží:"},
        {FileId::SOU_DAT, "MNOZSTVI", "1.00"},
        {FileId::OPR_OUT, "FORMA_UHRADY", "hotově"},
        {FileId::POL_OPR, "MNOZSTVI", "1.00"},
        {FileId::POL_OPR, "DPH", "22"},
        {FileId::SOU2_DAT, "MINIMUM", "1.00"},
        {FileId::ADR_DAT, "FORMA_UHRADY", "Hotově"},
        {FileId::SETTINGS, "ZAOKROUHLOVANI", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        FileManager& f = fm(c.file);
        // Clearing first means the checked text can only come from PrimeFieldDefaults, not from an
        // earlier case on the same file, since POL_OPR appears twice.
        f.File().clearRecord();
        f.PrimeFieldDefaults();
        EXPECT_EQ(rec(c.file)[c.field].toText(), QString::fromUtf8(c.value));
    }
}

// A table may take a default from today's date or the logged-in user.
TEST_F(DefsManager, DefaultsFromTodayAndTheUser)
{
    // The value text stays empty here because Source picks where each default comes from: one from
    // today's date, one from the logged-in user.
    static constexpr dict::defs::FieldDefault defaults[] = {
        {"VYSTAVENI", "", dict::defs::Source::Today},
        {"VYSTAVIL", "", dict::defs::Source::LoggedUser},
    };
    // definition returns a FileDefinition by value, so replacing its defaults changes only this
    // local copy and leaves the shared table alone.
    dict::defs::FileDefinition def = dict::defs::definition(FileId::FAK_DAT);
    def.defaults = defaults;
    DefinedFileManager manager(FileId::FAK_DAT);
    // The manager keeps a pointer to the local def, so def must live as long as the manager. Init
    // then binds it to this thread's FAK_DAT file and error manager.
    manager.Definition = &def;
    manager.Init(dict::threadFile(FileId::FAK_DAT), ErrorManager::ForThread());
    // The user is saved and restored around the priming, before any check runs, so tests that
    // follow see the original logged-in user.
    const QString before = glo().Prihlaseny_uzivatel.get();
    glo().Prihlaseny_uzivatel = QStringLiteral("Jana");
    manager.File().clearRecord();
    manager.PrimeFieldDefaults();
    glo().Prihlaseny_uzivatel = before;
    EXPECT_EQ(rec(FileId::FAK_DAT)["VYSTAVENI"].toInt(), date::today());
    EXPECT_EQ(rec(FileId::FAK_DAT)["VYSTAVIL"].toText(), QStringLiteral("Jana"));
}

struct RuleCase {
    FileId file;
    const char* field;
    const char* value;
    const char* refusedWith; // nullptr: accepted; else the text shown
    // Only read when refusedWith is set: the name ErrorManager reports for the refused field,
    // written as file prefix, colon and field name.
    const char* fieldName;
};

// gtest finds PrintTo by argument-dependent lookup, so a failing parameter prints as label:field =
// value instead of raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << dict::decl(c.file).label << ":" << c.field << " = " << c.value;
}

// The rows sit on both sides of each bound. SLEVA takes 0 and 100 but refuses 101. POL_IN and
// POL_OUT take MNOZSTVI 0.01 but refuse 0 and -5. SOU2_DAT takes 0 and refuses -0.01.
const RuleCase ruleCases[] = {
    {FileId::POL_DAT, "SLEVA", "101", "Zadané číslo musí být v rozsahu 0 .. 100.", "POL:Sleva"},
    {FileId::POL_DAT, "SLEVA", "100", nullptr, nullptr},
    {FileId::POL_DAT, "SLEVA", "0", nullptr, nullptr},
    {FileId::ADR_DAT, "SLEVA", "101", "Zadané číslo musí být v rozsahu 0 .. 100.", "ADR:Sleva"},
    {FileId::POL_IN, "MNOZSTVI", "0.01", nullptr, nullptr},
    {FileId::POL_IN, "MNOZSTVI", "0", "Zadané číslo musí být větší než 0,01.", "PIN:Mnozstvi"},
    {FileId::POL_OUT, "MNOZSTVI", "0.01", nullptr, nullptr},
    {FileId::POL_OUT, "MNOZSTVI", "-5", "Zadané číslo musí být větší než 0,01.", "POT:Mnozstvi"},
    {FileId::SOU2_DAT, "MNOZSTVI", "0", nullptr, nullptr},
    {FileId::SOU2_DAT, "MNOZSTVI", "-0.01", "Zadané číslo musí být větší než 0.", "SOUC:Mnozstvi"},
};

class DefsRules : public DataFixture, public ::testing::WithParamInterface<RuleCase> {};

// A record is checked field by field before it is written: a refused value shows its message
// and nothing is added.
TEST_P(DefsRules, RecordIsCheckedBeforeItIsWritten)
{
    const RuleCase& c = GetParam();
    FileManager& f = fm(c.file);
    ASSERT_EQ(f.Open(), LevelOk);
    // The value is set after priming so no default overwrites it. setText must succeed, so any
    // refusal comes from the rule, not from the field's format.
    ASSERT_EQ(f.PrimeNewRecord(), LevelOk);
    ASSERT_EQ(rec(c.file)[c.field].setText(QString::fromUtf8(c.value)), dict::FieldStatus::Ok);
    // fieldIndex is 0-based while the checks take the 1-based field number. For example, POL_DAT
    // SLEVA is checked as number 9.
    const int fieldNumber = dict::decl(c.file).fieldIndex(c.field) + 1;
    EXPECT_EQ(f.VerifyFieldQuiet(fieldNumber), c.refusedWith ? LevelReported : LevelOk);
    EXPECT_TRUE(shown.empty()) << "the quiet check shows nothing";

    // Insert runs the same check, but this time it shows one message with caption Chyba and the
    // case's text, and it leaves the field's name in the thread's ErrorManager.
    const int level = f.Insert();
    if (c.refusedWith == nullptr) {
        EXPECT_EQ(level, LevelOk);
        EXPECT_TRUE(shown.empty());
    } else {
        EXPECT_EQ(level, LevelReported);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, QStringLiteral("Chyba"));
        EXPECT_EQ(shown[0].text, QString::fromUtf8(c.refusedWith));
        EXPECT_EQ(ErrorManager::ForThread().FieldName(), QString::fromUtf8(c.fieldName));
    }
    // A refused record was not numbered into the file either.
    f.DropNumberedRecord();
    f.Close();
    // column reads what is stored once the file is closed: one row for an accepted value, none for
    // a refused one.
    EXPECT_EQ(column(c.file, c.field).size(), c.refusedWith ? 0u : 1u);
}

// gtest test names allow only letters, digits and underscores, so digits are kept, '-' becomes 'm'
// and anything else becomes '_'. For example, value -0.01 on MNOZSTVI gives a name ending in
// _MNOZSTVI_m0_01.
std::string ruleName(const ::testing::TestParamInfo<RuleCase>& info)
{
    std::string name = dict::decl(info.param.file).label + "_" + info.param.field + "_";
    for (const char c : std::string_view(info.param.value))
        name += std::isdigit(static_cast<unsigned char>(c)) ? c : (c == '-' ? 'm' : '_');
    return name;
}

// Each ruleCases row becomes its own test, named by ruleName.
INSTANTIATE_TEST_SUITE_P(Rules, DefsRules, ::testing::ValuesIn(ruleCases), ruleName);

} // namespace
} // namespace tvx::testing
