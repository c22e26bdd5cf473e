// The running program, scripted: "Zálohování dat" to a folder, a stock card changed, "Obnova
// dat" from the folder, a new start, and the card is back as it was.

#include "dict/Dictionary.h"
#include "dict/Record.h"
#include "runtime/files/SqliteFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tvx {
namespace {

constexpr int WaitMs = 120000; // an upper bound for a loaded machine; nothing is timed

class Journey : public ::testing::Test {
protected:
    QTemporaryDir tmp;

    QString path(const char* name) const { return tmp.filePath(QString::fromUtf8(name)); }

    // Runs `program` with `args` to its end; its exit code and what it wrote to stderr.
    std::pair<int, QString> run(const char* program, const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("cfg"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("run"));
        env.insert(QStringLiteral("HOME"), path("home"));
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(program), args);
        EXPECT_TRUE(p.waitForFinished(WaitMs));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    }

    // Runs the program on the data under `script`; true when every line held.
    bool script(const QString& text)
    {
        QFile f(path("script.txt"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        const auto [code, err] =
            run(TARVENIX_EXE, {QStringLiteral("--data"), path("data"), QStringLiteral("--script"),
                               path("script.txt")});
        EXPECT_EQ(code, 0) << err.toStdString();
        return code == 0;
    }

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
    "wait window \"Login\"\n"                                                                      \
    "choose \"Uživatel:\" \"Spravce\"\n"                                                          \
    "press \"OK\"\n"                                                                               \
    "wait window \"TARVENIX [*\"\n"

TEST_F(Journey, BackupChangeRestoreAndTheCardIsBack)
{
    for (const char* d : {"cfg", "run", "home", "zaloha"})
        ASSERT_TRUE(QDir().mkpath(path(d)));
    const auto [setupCode, setupErr] =
        run(TARVENIX_SETUP_EXE, {path("data"), QStringLiteral("--demo")});
    ASSERT_EQ(setupCode, 0) << setupErr.toStdString();
    const long long before = cardQuantity();

    // The first start greets the new installation before the login.
    ASSERT_TRUE(script(QStringLiteral("wait window \"Vítejte v programu TARVENIX\"\n"
                                      "press \"Pokračovat\"\n" LOGIN
                                      "menu \"&Zálohování\" \"Zálohování dat\"\n"
                                      "wait window \"Zálohování dat\"\n"
                                      "type \"Zálohovat do:\" \"%1\"\n"
                                      "press \"Start\"\n"
                                      "expect message \"Hotovo !\" \"úspěšně zálohována\"\n"
                                      "answer \"OK\"\n")
                           .arg(path("zaloha"))));
    EXPECT_EQ(cardQuantity(25), before + 25);

    ASSERT_TRUE(script(QStringLiteral(LOGIN "menu \"&Zálohování\" \"Obnova dat\"\n"
                                            "wait window \"Zálohování dat\"\n"
                                            "expect field \"Obnovit z:\" \"%1\"\n"
                                            "press \"Start\"\n"
                                            "expect message \"Hotovo !\" \"úspěšně obnovena\"\n"
                                            "answer \"OK\"\n")
                           .arg(path("zaloha"))));

    // A new start opens the restored data.
    ASSERT_TRUE(script(QStringLiteral(LOGIN)));
    EXPECT_EQ(cardQuantity(), before);
}

} // namespace
} // namespace tvx
