#pragma once
// A home folder of the test's own whose desktop settings name a Czech documents folder
// ("Dokumenty"), as a Czech desktop has it: what the program proposes for saved files is
// looked for there. The previous HOME and XDG_CONFIG_HOME come back at the end.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace tvx::testing {

class DocumentsDir {
public:
    DocumentsDir()
    {
        EXPECT_TRUE(home_.isValid());
        const QString home = home_.path();
        EXPECT_TRUE(QDir(home).mkpath(QStringLiteral(".config")));
        EXPECT_TRUE(QDir(home).mkpath(QStringLiteral("Dokumenty")));
        QFile dirs(home + QStringLiteral("/.config/user-dirs.dirs"));
        EXPECT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n");
        dirs.close();
        set("HOME", home);
        set("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    }
    ~DocumentsDir()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name, value->constData(), 1);
            else
                unsetenv(name);
        }
    }
    DocumentsDir(const DocumentsDir&) = delete;
    DocumentsDir& operator=(const DocumentsDir&) = delete;

    // The documents folder, and a file in it.
    QString path() const { return home_.path() + QStringLiteral("/Dokumenty"); }
    QString file(const QString& name) const { return path() + u'/' + name; }

private:
    void set(const char* name, const QString& value)
    {
        const char* before = std::getenv(name);
        saved_.push_back({name, before ? std::optional<QByteArray>(before) : std::nullopt});
        setenv(name, QFile::encodeName(value).constData(), 1);
    }

    QTemporaryDir home_;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> saved_;
};

} // namespace tvx::testing
