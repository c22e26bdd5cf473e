// The writer of the installation: nothing it is given is cut, replaced or silently dropped,
// and after the first failure it writes nothing more.

#include "app/setup/RecordWriter.h"

#include "SetupFiles.h"
#include "data/definitions/DefinedFileManager.h"
#include "dict/ThreadFiles.h"

#include <QTemporaryDir>

namespace tvx::testing {
namespace {

using dict::FileId;

class RecordWriterTest : public ::testing::Test {
protected:
    // Changing the current directory to the temporary one makes the writer create its files where
    // readAll looks for them.
    void SetUp() override
    {
        registerDefinedFileManagers();
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(tmp.path()));
    }
    void TearDown() override
    {
        // Thread files are closed before the old directory is restored, while the files are still
        // reached through the temporary one.
        dict::closeThreadFiles();
        QDir::setCurrent(previous);
    }
    QTemporaryDir tmp;
    QString previous;
};

TEST_F(RecordWriterTest, ValuesThatWouldNotSurviveAreRefused)
{
    struct Case {
        const char* what;
        setup::FieldValue value;
        bool written;
    };
    // 52 characters, matching the field length given in the first case. Ž is a single byte in
    // Windows-1250, so it is counted in characters and not in UTF-8 bytes.
    const QString longest(52, QChar(u'Ž'));
    const Case cases[] = {
        {"a name as long as its field", {"NAZEV", longest}, true},
        {"one character more", {"NAZEV", longest + QStringLiteral("x")}, false},
        {"a character Windows-1250 lacks", {"NAZEV", QStringLiteral("Ελλάς s.r.o.")}, false},
        {"a discount a byte cannot hold", {"SLEVA", 256}, false},
        {"a field the file lacks", {"SLEVA_NAVIC", 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Scoped to the inner block, so the writer is destroyed before readAll opens the file
            // at 187.
            setup::RecordWriter writer;
            ASSERT_TRUE(writer.create(FileId::ADR_DAT));
            // The returned number is 0 when the record was not written.
            const long long number = writer.add(FileId::ADR_DAT, {c.value});
            EXPECT_EQ(writer.ok(), c.written) << writer.failure().toStdString();
            EXPECT_EQ(number != 0, c.written);
            // A failure is kept: what follows is not written.
            writer.add(FileId::ADR_DAT, {{"NAZEV", "Další s.r.o."}});
        }
        const auto stored = readAll(tmp.path(), FileId::ADR_DAT);
        // 0 on failure, because the valid second add is dropped as well.
        ASSERT_EQ(stored.size(), c.written ? 2u : 0u);
        if (c.written) {
            // The stored name is compared in full, so a name cut short or with replaced characters
            // would fail here.
            EXPECT_EQ(stored[0].text("NAZEV"), longest);
        }
    }
}

TEST_F(RecordWriterTest, RecordsGetDefaultsAndNumbers)
{
    setup::RecordWriter writer;
    ASSERT_TRUE(writer.create(FileId::SOU2_DAT));
    // Both adds run inside one together call, and their numbers are expected to run 1, 2.
    writer.together({FileId::SOU2_DAT}, [&] {
        EXPECT_EQ(writer.add(FileId::SOU2_DAT, {{"NAZEV", "Dioda 1N4007"}}), 1);
        EXPECT_EQ(writer.add(FileId::SOU2_DAT, {{"NAZEV", "Dioda 1N4148"}, {"MJ", "bal"}}), 2);
    });
    ASSERT_TRUE(writer.ok()) << writer.failure().toStdString();
    // Closed before readAll opens the same file.
    writer.closeFiles();
    const auto cards = readAll(tmp.path(), FileId::SOU2_DAT);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0].text("MJ"), QStringLiteral("ks")); // the file's default
    EXPECT_EQ(cards[0].integer("DPH"), 22);
    EXPECT_EQ(cards[1].text("MJ"), QStringLiteral("bal"));
}

} // namespace
} // namespace tvx::testing
