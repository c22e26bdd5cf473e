#pragma once
// A fresh, empty data directory as the working directory of a test; the previous working
// directory, the per-year names and the thread's files are put back afterwards.

#include "dict/ThreadFiles.h"
#include "dict/YearNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tvx::dict {

class DataDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }
    void TearDown() override
    {
        closeThreadFiles();
        setPlainYearNames();
        QDir::setCurrent(m_previous);
    }
    QString path() const { return m_dir.path(); }
    static bool exists(const char* name) { return QFile::exists(QString::fromLatin1(name)); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

} // namespace tvx::dict
