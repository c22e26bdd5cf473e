// The thread's instances of the record files: creation on open, names per year, keys of
// items and headers, and instances that end with their thread.

#include "DataDir.h"
#include "FileCases.h"
#include "dict/Record.h"
#include "runtime/files/Errors.h"
#include "runtime/files/SqliteFile.h"

#include <QFile>
#include <thread>

namespace tvx::dict {
namespace {

using ThreadFiles = DataDir;

// Puts a distinct, non-empty value into every field of the buffer: numbers 1, 2, 3 ...
// (dates and codes alike), texts "T1", "T2" ...
void fillRecord(const Record& rec)
{
    // Numbers are min(i + 1, 99). ASSERT_EQ inside this void helper returns only from the helper,
    // so the calling test continues after a failed field.
    for (int i = 0; i < static_cast<int>(rec.decl().fields.size()); ++i) {
        FieldRef f = rec.field(i);
        const FieldStatus st = f.isText() ? f.setText(QStringLiteral("T%1").arg(i + 1))
                                          : f.setInt(std::min(i + 1, 99));
        ASSERT_EQ(st, FieldStatus::Ok) << fullName(rec.decl(), i);
    }
}

// For each file case, the thread instance's size and disk name must match the case. Creatable
// files are made by openFile; the others refuse with NoCreateAttribute from both openFile and
// create, leave no file on disk and open only after installFile. One filled record is then added
// and found again through each key.
TEST_F(ThreadFiles, EveryFileIsCreatedOpenedAndReadThroughEachOfItsKeys)
{
    for (const cases::FileCase& c : cases::fileCases) {
        SCOPED_TRACE(c.label);
        const FileId id = idOf(*findFile(c.label));
        RecordFile& f = threadFile(id);
        EXPECT_EQ(f.recordSize(), c.recordSize);
        EXPECT_EQ(f.name(), c.diskName);

        if (c.creatable) {
            ASSERT_EQ(openFile(id), 0) << fileerrors::text().toStdString();
        } else {
            // The installation supplies these; the program does not make them up.
            EXPECT_EQ(openFile(id), NoCreateAttribute);
            EXPECT_EQ(f.create(), NoCreateAttribute);
            EXPECT_FALSE(QFile::exists(QString::fromLatin1(c.diskName)));
            ASSERT_EQ(installFile(id), 0);
            ASSERT_EQ(openFile(id), 0);
        }
        EXPECT_TRUE(QFile::exists(QString::fromLatin1(c.diskName)));

        Record rec(f.declaration(), f.record());
        f.clearRecord();
        fillRecord(rec);
        // Byte snapshot of the filled record, compared in full after each read back.
        const std::vector<char> written(f.record(), f.record() + f.recordSize());
        ASSERT_EQ(f.add(), 0) << fileerrors::text().toStdString();
        EXPECT_EQ(f.records(), 1);

        for (int k = 0; k < static_cast<int>(f.declaration().keys.size()); ++k) {
            SCOPED_TRACE(f.declaration().keys[static_cast<std::size_t>(k)].name);
            // Starting from a cleared record holding only the key's component bytes proves that
            // get(k) locates the record by key and restores every other field.
            f.clearRecord();
            for (const KeyComponent& comp :
                 f.declaration().keys[static_cast<std::size_t>(k)].components) {
                const FieldDecl& fd = f.declaration().fields[static_cast<std::size_t>(comp.field)];
                std::copy_n(written.begin() + fd.offset, fd.size, f.record() + fd.offset);
            }
            ASSERT_EQ(f.get(k), 0);
            EXPECT_EQ(std::vector<char>(f.record(), f.record() + f.recordSize()), written);
        }
        // A file without keys is read back in record order instead: setRecordOrder, then next.
        if (f.declaration().keys.empty()) {
            ASSERT_EQ(f.setRecordOrder(), 0);
            ASSERT_EQ(f.next(), 0);
            EXPECT_EQ(std::vector<char>(f.record(), f.record() + f.recordSize()), written);
        }
        ASSERT_EQ(f.close(), 0);
    }
}

// An item whose POL:KOD is 0 is still found through its key. A header with FAK:CISLO 0 is stored,
// since records() is 1, but the number key does not index it: get gives RecordNotFound and set
// followed by next gives RecordNotAvailable.
TEST_F(ThreadFiles, ItemWithLinkZeroIsInItsKeyWhileHeaderNumberedZeroIsNot)
{
    ASSERT_EQ(openFile(FileId::POL_DAT), 0);
    RecordFile& items = threadFile(FileId::POL_DAT);
    Record item(items.declaration(), items.record());
    items.clearRecord();
    ASSERT_EQ(item["POL:NOVY_NAZEV"].setText(QStringLiteral("Kabel")), FieldStatus::Ok);
    ASSERT_EQ(items.add(), 0);
    items.clearRecord(); // POL:KOD 0
    // The cleared record searches for link 0 and must bring back the Kabel item.
    ASSERT_EQ(items.get(keyIndex(items.declaration(), "POL:KeyKod")), 0);
    EXPECT_EQ(item["POL:NOVY_NAZEV"].toText(), QStringLiteral("Kabel"));

    ASSERT_EQ(openFile(FileId::FAK_DAT), 0);
    RecordFile& headers = threadFile(FileId::FAK_DAT);
    Record header(headers.declaration(), headers.record());
    headers.clearRecord(); // FAK:CISLO 0
    ASSERT_EQ(header["FAK:ODBERATEL"].setText(QStringLiteral("Novák")), FieldStatus::Ok);
    ASSERT_EQ(headers.add(), 0);
    EXPECT_EQ(headers.records(), 1);
    const int byNumber = keyIndex(headers.declaration(), "FAK:KeyCislo");
    headers.clearRecord();
    EXPECT_EQ(headers.get(byNumber), RecordNotFound);
    ASSERT_EQ(headers.set(byNumber), 0);
    EXPECT_EQ(headers.next(), RecordNotAvailable);
    // ... while the customer key, whose value is not empty, holds it.
    ASSERT_EQ(headers.set(keyIndex(headers.declaration(), "FAK:KeyOdberatel")), 0);
    EXPECT_EQ(headers.next(), 0);
}

// With year 3, opening every creatable file creates the per-year files with the suffix 03 and the
// fixed files under their plain names; neither FAK_DAT.TPS nor KAL_DAT03.TPS may appear.
TEST_F(ThreadFiles, AnEarlierYearOpensTheYearFilesAndCreatesThemWhenMissing)
{
    ASSERT_TRUE(setYearNames(3));
    for (int i = 0; i < FileCount; ++i) {
        const auto id = static_cast<FileId>(i);
        if (decl(id).creatable) {
            ASSERT_EQ(openFile(id), 0) << decl(id).label;
        }
    }
    for (const char* name :
         {"FAK_DAT03.TPS", "POL_DAT03.TPS", "OBJ_DAT03.TPS", "SOU_DAT03.TPS", "ZAK_DAT03.TPS",
          "POL_ZAK03.TPS", "PAR_DAT03.TPS", "POL_PAR03.TPS", "OPR_IN03.TPS",  "OPR_OUT03.TPS",
          "POL_OPR03.TPS", "SKL_IN03.TPS",  "POL_IN03.TPS",  "SKL_OUT03.TPS", "POL_OUT03.TPS",
          "KAL_DAT.TPS",   "KALKPART.TPS",  "KAL_SOUL.TPS",  "ADR_DAT.TPS",   "SKLADY_D.TPS"})
        EXPECT_TRUE(exists(name)) << name;
    EXPECT_FALSE(exists("FAK_DAT.TPS"));
    EXPECT_FALSE(exists("KAL_DAT03.TPS"));

    // Back in the current year, the next open uses the plain name.
    closeThreadFiles();
    setPlainYearNames();
    ASSERT_EQ(openFile(FileId::FAK_DAT), 0);
    EXPECT_EQ(threadFile(FileId::FAK_DAT).name(), "FAK_DAT.TPS");
    EXPECT_TRUE(exists("FAK_DAT.TPS"));
}

TEST_F(ThreadFiles, AnArchiveNamedInLowerCaseIsOpenedNotReplaced)
{
    {
        // The braces destroy this archive object, after it has added one record with CISLO 17 and
        // closed, before the thread file opens the same name.
        auto archive = makeSqliteFile(decl(FileId::FAK_DAT));
        archive->setName("fak_dat03.tps");
        ASSERT_EQ(archive->create(), 0);
        ASSERT_EQ(archive->open(openmode::Shared), 0);
        archive->clearRecord();
        ASSERT_EQ(Record(archive->declaration(), archive->record())["FAK:CISLO"].setInt(17),
                  FieldStatus::Ok);
        ASSERT_EQ(archive->add(), 0);
        ASSERT_EQ(archive->close(), 0);
    }
    ASSERT_TRUE(setYearNames(3));
    ASSERT_EQ(openFile(FileId::FAK_DAT), 0);
    // Year 3 opens the existing lowercase file, its one record included, and the directory still
    // lists only that file, so the name match ignores case and no second file is created.
    EXPECT_EQ(threadFile(FileId::FAK_DAT).records(), 1);
    EXPECT_EQ(QDir().entryList({QStringLiteral("*03.tps")}, QDir::Files),
              QStringList{QStringLiteral("fak_dat03.tps")});
}

// threadFile gives another thread a different object. That thread opens exclusively and ends
// without closing; this thread's exclusive open then succeeds, and its own instance is still the
// same object as before.
TEST_F(ThreadFiles, EachThreadHasItsOwnInstanceThatEndsWithTheThread)
{
    RecordFile* mine = &threadFile(FileId::ADR_DAT);
    RecordFile* theirs = nullptr;
    int openedThere = -1;
    std::thread t([&] {
        theirs = &threadFile(FileId::ADR_DAT);
        openedThere = openFile(FileId::ADR_DAT, openmode::Exclusive);
    });
    t.join();
    EXPECT_NE(mine, theirs);
    ASSERT_EQ(openedThere, 0);
    // The other thread's exclusive open went with it.
    EXPECT_EQ(openFile(FileId::ADR_DAT, openmode::Exclusive), 0);
    EXPECT_EQ(&threadFile(FileId::ADR_DAT), mine);
}

} // namespace
} // namespace tvx::dict
