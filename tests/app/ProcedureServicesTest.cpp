// The services start-up prepares for procedure threads, seen from a procedure thread: the error
// manager's questions become window-runtime message boxes a script answers, file managers prime
// new records with their file's defaults, and runtime errors read in Czech.

#include "app/ProcedureServices.h"

#include "data/ErrorManager.h"
#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "runtime/files/Errors.h"
#include "runtime/headless/Headless.h"
#include "runtime/headless/ScriptRunner.h"
#include "runtime/window/Runtime.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace tvx {
namespace {

using dict::FileId;

class ProcedureServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        m_hooks = ErrorManager::DefaultHooks();
        app::prepareProcedureServices();
    }
    void TearDown() override
    {
        ErrorManager::SetDefaultHooks(m_hooks);
        fileerrors::resetTexts();
        QDir::setCurrent(m_previous);
    }

    // Runs `body` as a procedure thread of a runtime of its own and waits for it to end.
    static void onProcedureThread(const std::function<void()>& body)
    {
        win::Headless gui;
        win::Runtime rt(gui);
        rt.start(QStringLiteral("Procedura"), [&] {
            body();
            dict::closeThreadFiles();
        });
        rt.waitAllEnded();
    }

    QString script(const QString& text)
    {
        const QString path = m_dir.filePath(QStringLiteral("script.txt"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return path;
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
    ErrorHooks m_hooks;
};

// A question of the error manager waits in a message box until the script answers it, and the
// answer comes back as the question's level.
TEST_F(ProcedureServices, ErrorManagerQuestionIsAMessageBoxOfTheScriptedRun)
{
    struct Case {
        const char* answer;
        int level;
    };
    for (const Case c : {Case{"&Ano", LevelOk}, Case{"&Ne", LevelDeclined}}) {
        SCOPED_TRACE(c.answer);
        int level = -1;
        const QString s = script(QStringLiteral("expect message \"Potvrzení vymazání\" "
                                                "\"Opravdu chcete vymazat záznam?\"\n"
                                                "answer \"%1\"\n")
                                     .arg(QString::fromUtf8(c.answer)));
        const int rc = win::runScriptedProgram(s, QStringLiteral("Seznam"), [&] {
            level = ErrorManager::ForThread().TakeError(11); // "delete the record?"
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(level, c.level);
    }
}

TEST_F(ProcedureServices, NewRecordOfAProcedureThreadGetsItsFilesDefaults)
{
    QString mena;
    int primed = -1;
    onProcedureThread([&] {
        FileManager& fak = fileManager(FileId::FAK_DAT);
        ASSERT_EQ(fak.Open(), LevelOk);
        primed = fak.PrimeNewRecord();
        mena = dict::Record(dict::decl(FileId::FAK_DAT), fak.Buffer())["MENA"].toText();
        fak.Close();
    });
    EXPECT_EQ(primed, LevelOk);
    EXPECT_EQ(mena, QStringLiteral("Kč"));
}

// What a message's %ErrorText shows after a failed file operation.
TEST_F(ProcedureServices, RuntimeErrorsReachTheErrorManagerInCzech)
{
    int code = 0;
    QString text;
    onProcedureThread([&] {
        code = dict::threadFile(FileId::USER_DAT).open(); // not there: never created here
        ErrorManager::ForThread().CaptureErrors();
        text = ErrorManager::ForThread().SaveError();
    });
    EXPECT_EQ(code, FileNotFound);
    EXPECT_EQ(text, QStringLiteral("Soubor nenalezen"));
}

} // namespace
} // namespace tvx
