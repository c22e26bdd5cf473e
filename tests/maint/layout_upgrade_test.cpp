// A users file that an earlier version wrote, with passwords in ten characters, is brought to
// the current layout with every record and field; a file another station holds is left alone.

#include "maint/LayoutUpgrade.h"
#include "maint_fixture.h"

namespace tvx::testing {
namespace {

class LayoutUpgrade : public MaintTest {
protected:
    void SetUp() override
    {
        MaintTest::SetUp();
        dict::closeThreadFiles();
        ASSERT_TRUE(QFile::remove(QStringLiteral("USER_DAT.TPS")));
        FileDecl earlier = dict::earlierLayouts().front().decl;
        ASSERT_EQ(earlier.label, "USER_DAT");
        earlier.creatable = true; // as the earlier installation wrote it
        old = makeSqliteFile(earlier);
        old->setName("USER_DAT.TPS");
        ASSERT_EQ(old->create(), 0);
        ASSERT_EQ(old->open(openmode::Shared), 0);
        const dict::Record r(old->declaration(), old->record());
        for (const auto& [kod, name, password, stock] :
             {std::tuple{999, "Spravce", "", 1}, std::tuple{1, "Skladnik", "sklad", 1},
              std::tuple{2, "Fakturant", "Faktura", 0}}) {
            old->clearRecord();
            ASSERT_EQ(r["KOD"].setInt(kod), dict::FieldStatus::Ok);
            ASSERT_EQ(r["JMENO"].setText(QString::fromUtf8(name)), dict::FieldStatus::Ok);
            ASSERT_EQ(r["HESLO"].setText(QString::fromUtf8(password)), dict::FieldStatus::Ok);
            ASSERT_EQ(r["ACS_SKL"].setInt(stock), dict::FieldStatus::Ok);
            ASSERT_EQ(old->add(), 0);
        }
        old->close();
    }

    // Every user as "KOD JMENO HESLO ACS_SKL", read with the current layout; empty when the
    // file does not open with it.
    static QStringList users()
    {
        auto f = makeSqliteFile(dict::decl(FileId::USER_DAT));
        f->setName("USER_DAT.TPS");
        QStringList all;
        if (f->open(openmode::SharedReadOnly) != 0)
            return all;
        const dict::Record r(f->declaration(), f->record());
        f->setRecordOrder();
        while (f->next() == 0)
            all << QStringLiteral("%1 %2 %3 %4")
                       .arg(r["KOD"].toInt())
                       .arg(r["JMENO"].toText().trimmed(), r["HESLO"].toText().trimmed())
                       .arg(r["ACS_SKL"].toInt());
        f->close();
        return all;
    }

    std::unique_ptr<RecordFile> old;
};

TEST_F(LayoutUpgrade, EveryRecordIsCopiedIntoTheCurrentLayout)
{
    EXPECT_TRUE(users().isEmpty()) << "the earlier layout does not open as the current one";
    EXPECT_EQ(maint::upgradeRecordFiles(QDir::currentPath()), QString());
    EXPECT_EQ(users(),
              (QStringList{QStringLiteral("999 Spravce  1"), QStringLiteral("1 Skladnik sklad 1"),
                           QStringLiteral("2 Fakturant Faktura 0")}));
    EXPECT_FALSE(QFile::exists(QStringLiteral("USER_DAT.TPS.novy-format")));
    // Nothing more to do the next time.
    const auto before = dataFiles();
    EXPECT_EQ(maint::upgradeRecordFiles(QDir::currentPath()), QString());
    EXPECT_EQ(dataFiles(), before);
}

TEST_F(LayoutUpgrade, AFileAnotherStationHoldsIsLeftAsItWas)
{
    ASSERT_EQ(old->open(openmode::Shared), 0); // another station writes to it
    const auto before = dataFiles();
    const QString problem = maint::upgradeRecordFiles(QDir::currentPath());
    EXPECT_TRUE(problem.startsWith(QStringLiteral("USER_DAT.TPS: "))) << problem.toStdString();
    EXPECT_EQ(dataFiles(), before);
    old->close();
    EXPECT_EQ(maint::upgradeRecordFiles(QDir::currentPath()), QString());
    EXPECT_EQ(users().size(), 3);
}

} // namespace
} // namespace tvx::testing
