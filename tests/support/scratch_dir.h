#pragma once
// Shared by the test fixtures: texts printed as text in failure messages, and a fresh temporary
// directory that is the current one while a test runs.

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace tvx::testing {

class ScratchDir {
public:
    // Makes the directory the current one; a failure is fatal to the test, so call it inside
    // ASSERT_NO_FATAL_FAILURE.
    void enter()
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    }
    // Goes back to the directory that was current before enter().
    void leave() const { QDir::setCurrent(m_previous); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

} // namespace tvx::testing
