// The running program, scripted: "Zálohování dat" to a folder, a stock card changed, "Obnova
// dat" from the folder, a new start, and the card is back as it was.

#include "dict/Dictionary.h"
#include "dict/Record.h"
#include "journey.h"
#include "runtime/files/SqliteFile.h"

namespace tvx {
namespace {

class Journey : public ::testing::Test {
protected:
    test::SampleFirmRun run;

    QString path(const char* name) const { return run.path(QString::fromUtf8(name)); }

    // The quantity of the first stock card; with `change` it is raised by that much first.
    long long cardQuantity(long long change = 0)
    {
        auto f = makeSqliteFile(dict::decl(dict::FileId::SOU2_DAT));
        f->setName(path("data/SOU2_DAT.TPS").toStdString());
        EXPECT_EQ(f->open(), 0);
        dict::Record card(f->declaration(), f->record());
        f->setRecordOrder();
        EXPECT_EQ(f->next(), 0);
        if (change != 0) {
            EXPECT_EQ(card["MNOZSTVI"].setInt(card["MNOZSTVI"].toInt() + change),
                      dict::FieldStatus::Ok);
            EXPECT_EQ(f->put(), 0);
        }
        return card["MNOZSTVI"].toInt();
    }
};

// The administrator's login, up to the frame that shows who logged in.
#define LOGIN                                                                                      \
    "wait window \"Přihlášení\"\n"                                                             \
    "choose \"Uživatel:\" \"Spravce\"\n"                                                          \
    "press \"OK\"\n"                                                                               \
    "wait window \"TARVENIX [*\"\n"

TEST_F(Journey, BackupChangeRestoreAndTheCardIsBack)
{
    ASSERT_TRUE(QDir().mkpath(path("zaloha")));
    ASSERT_TRUE(run.install());
    const long long before = cardQuantity();

    // The first start greets the new installation before the login.
    ASSERT_TRUE(run.scriptText(QStringLiteral("wait window \"Vítejte v programu TARVENIX\"\n"
                                              "press \"Pokračovat\"\n" LOGIN
                                              "menu \"&Zálohování\" \"Zálohování dat\"\n"
                                              "wait window \"Zálohování dat\"\n"
                                              "type \"Zálohovat do:\" \"%1\"\n"
                                              "press \"Start\"\n"
                                              "expect message \"Hotovo!\" \"úspěšně zálohována\"\n"
                                              "answer \"OK\"\n")
                                   .arg(path("zaloha"))));
    EXPECT_EQ(cardQuantity(25), before + 25);

    ASSERT_TRUE(
        run.scriptText(QStringLiteral(LOGIN "menu \"&Zálohování\" \"Obnova dat\"\n"
                                            "wait window \"Zálohování dat\"\n"
                                            "expect field \"Obnovit z:\" \"%1\"\n"
                                            "press \"Start\"\n"
                                            "expect message \"Hotovo!\" \"úspěšně obnovena\"\n"
                                            "answer \"OK\"\n")
                           .arg(path("zaloha"))));

    // A new start opens the restored data.
    ASSERT_TRUE(run.scriptText(QStringLiteral(LOGIN)));
    EXPECT_EQ(cardQuantity(), before);
}

} // namespace
} // namespace tvx
