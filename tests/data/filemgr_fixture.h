#pragma once
// A data directory with small numbered record files, the thread's error manager answering its
// message boxes from a script, and stations (file instances with their managers) on them.

#include "data/ErrorManager.h"
#include "data/FileManager.h"
#include "dict/Record.h"
#include "runtime/files/SqliteFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace tvx::test {

// NUM_DAT: GRP STRING(4), CISLO LONG, NAZEV STRING(20). The numbered key is CISLO alone, or
// GRP + CISLO when `grouped`; NAZEV has a unique key that leaves blank names out.
inline FileDecl numberedDecl(bool grouped = false, bool descending = false)
{
    FileDecl d;
    d.label = "NUM_DAT";
    d.prefix = "NUM";
    d.diskName = "NUM_DAT.TPS";
    d.recordSize = 28;
    d.fields = {{"GRP", FieldType::String, 0, 4, 0},
                {"CISLO", FieldType::Long, 4, 4, 0},
                {"NAZEV", FieldType::String, 8, 20, 0}};
    KeyDecl number;
    number.name = "KeyCislo";
    if (grouped)
        number.components.push_back({0, false});
    number.components.push_back({1, descending});
    number.unique = true;
    number.primary = true;
    number.autoNumber = true;
    KeyDecl name;
    name.name = "KeyNazev";
    name.components = {{2, false}};
    name.unique = true;
    name.caseInsensitive = true;
    name.excludeEmpty = true;
    d.keys = {number, name};
    return d;
}

// A manager whose defaults and numbered adds a test can script.
class TestManager : public FileManager {
public:
    std::function<void(FileManager&)> defaults; // PrimeFieldDefaults
    std::function<void()> beforeAdd;            // runs before each numbered add
    int adds = 0;                               // numbered adds tried

    void PrimeFieldDefaults() override
    {
        if (defaults)
            defaults(*this);
    }

protected:
    int AddNumbered() override
    {
        ++adds;
        if (beforeAdd)
            beforeAdd();
        return FileManager::AddNumbered();
    }
};

// One station: its own instance of the file and its manager.
struct Station {
    std::unique_ptr<RecordFile> file;
    std::unique_ptr<TestManager> fm;

    explicit Station(const FileDecl& decl)
        : file(makeSqliteFile(decl)), fm(std::make_unique<TestManager>())
    {
        fm->Init(*file, ErrorManager::ForThread());
    }
    dict::FieldRef field(const char* name) const
    {
        return dict::Record(file->declaration(), file->record())[name];
    }
    long long number() const { return field("CISLO").toInt(); }
    QString name() const { return field("NAZEV").toText(); }
    void setName(const QString& n) const
    {
        ASSERT_EQ(field("NAZEV").setText(n), dict::FieldStatus::Ok);
    }
    void setGroup(const QString& g) const
    {
        ASSERT_EQ(field("GRP").setText(g), dict::FieldStatus::Ok);
    }
};

struct Shown {
    QString caption;
    QString text;
};

// Names parameterised cases after their `name` member.
inline constexpr auto caseName = [](const auto& param) { return std::string(param.param.name); };

class FileManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        ErrorManager& em = ErrorManager::ForThread();
        m_savedHooks = em.Hooks();
        ErrorHooks hooks = m_savedHooks;
        hooks.messageBox = [this](const QString& caption, const QString& text, const QString&, int,
                                  int defaultButton) {
            shown.push_back({caption, text});
            if (answers.empty())
                return defaultButton;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
        hooks.halt = [this](int, const QString&) { ++halts; };
        em.SetHooks(hooks);
    }
    void TearDown() override
    {
        ErrorManager::ForThread().SetHooks(m_savedHooks);
        QDir::setCurrent(m_previous);
    }
    QString path() const { return m_dir.path(); }

    std::vector<Shown> shown; // message boxes in order
    std::deque<int> answers;  // buttons pressed, in order; the default button when empty
    int halts = 0;            // program ends asked for

private:
    QTemporaryDir m_dir;
    QString m_previous;
    ErrorHooks m_savedHooks;
};

} // namespace tvx::test
