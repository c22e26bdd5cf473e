#pragma once
// A fresh data directory with the table-driven file managers, message boxes answered by the
// test, and small helpers to put records into files and read them back.

#include "data/ErrorManager.h"
#include "data/FileRegistry.h"
#include "data/definitions/DefinedFileManager.h"
#include "data/definitions/Relations.h"
#include "dict/Record.h"
#include "dict/ThreadFiles.h"
#include "dict/YearNames.h"
#include "scratch_dir.h"

#include <deque>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iostream>
#include <utility>
#include <vector>

namespace tvx::testing {

using dict::FileId;
using Fields = std::initializer_list<std::pair<const char*, QString>>;

// The index of the field, or of the key, called `name` in file `id`.
inline int field(FileId id, const char* name)
{
    return dict::decl(id).fieldIndex(name);
}
inline int key(FileId id, const char* name)
{
    return dict::decl(id).keyIndex(name);
}

// A message box that was shown: its caption and text.
struct Shown {
    QString caption;
    QString text;
};

class DataFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(m_dir.enter());
        registerDefinedFileManagers();
        ErrorHooks hooks;
        hooks.messageBox = [this](const QString& caption, const QString& text, const QString&,
                                  int buttons, int defaultButton) {
            shown.push_back({caption, text});
            if (!answers.empty()) {
                const int a = answers.front();
                answers.pop_front();
                return a;
            }
            // Questions are answered "No" unless the test queued an answer.
            return (buttons & ButtonNo) != 0 ? int(ButtonNo) : defaultButton;
        };
        ErrorManager::ForThread().SetHooks(hooks);
    }
    void TearDown() override
    {
        if (HasFailure())
            for (const Shown& s : shown)
                std::cerr << "shown: " << s.caption.toStdString() << ": " << s.text.toStdString()
                          << "\n";
        dict::closeThreadFiles();
        ErrorManager::ForThread().SetHooks({});
        dict::setPlainYearNames();
        m_dir.leave();
    }

    static FileManager& fm(FileId id) { return fileManager(id); }
    static RelationManager& rm(FileId id) { return relationManager(id); }
    static dict::Record rec(FileId id) { return {dict::decl(id), fm(id).Buffer()}; }

    // Adds a record with these field values (others blank or zero) straight to the file.
    static void put(FileId id, Fields fields)
    {
        FileManager& f = fm(id);
        ASSERT_EQ(f.Open(), LevelOk);
        ASSERT_EQ(f.EnsureUsable(2), LevelOk);
        f.File().clearRecord();
        for (const auto& [name, value] : fields)
            ASSERT_EQ(rec(id)[name].setText(value), dict::FieldStatus::Ok) << name;
        ASSERT_EQ(f.File().add(), 0) << dict::decl(id).label;
        f.Close();
    }

    // Every record of the file in record order, as the text of field `name`.
    static std::vector<QString> column(FileId id, const char* name)
    {
        std::vector<QString> values;
        FileManager& f = fm(id);
        EXPECT_EQ(f.Open(), LevelOk);
        EXPECT_EQ(f.EnsureUsable(2), LevelOk);
        f.File().setRecordOrder();
        while (f.File().next() == 0)
            values.push_back(rec(id)[name].toText());
        f.Close();
        return values;
    }

    // Opens the file and reads the record whose key `key` matches `field` = `value`; the file
    // stays open (the caller closes it).
    static void fetch(FileId id, const char* key, const char* field, const QString& value)
    {
        FileManager& f = fm(id);
        ASSERT_EQ(f.Open(), LevelOk);
        f.File().clearRecord();
        ASSERT_EQ(rec(id)[field].setText(value), dict::FieldStatus::Ok);
        ASSERT_EQ(f.FetchByKey(dict::decl(id).keyIndex(key)), LevelOk) << value.toStdString();
    }

    // The texts of the messages shown, in order.
    std::vector<QString> texts() const
    {
        std::vector<QString> t;
        for (const Shown& s : shown)
            t.push_back(s.text);
        return t;
    }
    // The message text of id `id` as the table holds it, placeholders filled from the
    // current context.
    static QString message(int id) { return ErrorManager::ForThread().SubstitutedText(id); }

    std::vector<Shown> shown;
    std::deque<int> answers;

private:
    ScratchDir m_dir;
};

} // namespace tvx::testing
