#pragma once
// The settings store: named string values in sections, kept per user (QSettings for
// organisation "KORVELT", application "TARVENIX": the registry key
// Software\KORVELT\TARVENIX on Windows, a per-user INI file elsewhere).
//
// Thread safe: every operation holds the store's own lock. The store keeps its section list
// in section "__Dont_Touch_Me__" ("Sectors" = n, "Sectors_1".."Sectors_n" one entry each);
// it is read when the store opens and written back when it closes.

#include <QString>
#include <QStringList>

namespace tvx {

class IniMgr {
public:
    IniMgr();
    ~IniMgr();
    IniMgr(const IniMgr&) = delete;
    IniMgr& operator=(const IniMgr&) = delete;

    // Opens the store; `fileName` empty = the user's store, otherwise an INI file (tests).
    void open(const QString& fileName = {});
    void close();
    bool isOpen() const;

    // An absent value reads as the empty text.
    QString fetch(const QString& section, const QString& name) const;
    void update(const QString& section, const QString& name, const QString& value);
    void remove(const QString& section, const QString& name);

    // The process-wide store the program opens at start-up.
    static IniMgr& instance();

private:
    struct Impl;
    Impl* d;
};

} // namespace tvx
