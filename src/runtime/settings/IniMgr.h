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
    // Section of the store's own bookkeeping; callers never write into it.
    static constexpr const char* BookkeepingSection = "__Dont_Touch_Me__";
    // An entry of the section list holds at most this many texts of at most this length.
    static constexpr int MaxSectorTexts = 3;
    static constexpr int MaxSectorTextLength = 100;

    IniMgr();
    ~IniMgr(); // closes the store when still open
    IniMgr(const IniMgr&) = delete;
    IniMgr& operator=(const IniMgr&) = delete;

    // Opens the store; `fileName` empty = the user's store, otherwise an INI file (tests).
    // Reads the section list. Opening an open store closes it first.
    void open(const QString& fileName = {});
    // Writes the section list back and flushes the store. Does nothing when not open.
    void close();
    bool isOpen() const;
    // Where the values are kept: the INI file path, or the registry key on Windows.
    // Empty when not open.
    QString location() const;

    // An absent value reads as the empty text; so does every value of a closed store.
    QString fetch(const QString& section, const QString& name) const;
    // Writes a value and flushes it to disk, so that it survives a later crash.
    // Returns false when the store is not open (nothing changes) or the value could not be
    // written to disk (it is still read back until the store closes).
    // The first write into a section adds that section to the section list.
    bool update(const QString& section, const QString& name, const QString& value);
    // Removes a value; an absent value is not an error. Returns false like update().
    bool remove(const QString& section, const QString& name);

    // The section list: one entry per section, its first text the section name; up to
    // MaxSectorTexts texts per entry, each cut to MaxSectorTextLength characters.
    QList<QStringList> sectors() const;
    // Adds an entry unless an entry with the same first text exists. Ignored when closed.
    void addSector(const QStringList& texts);

    // The process-wide store the program opens at start-up.
    static IniMgr& instance();

    // Entry text <-> stored value: texts joined by ",", a comma or backslash inside a text
    // escaped with a backslash so that it cannot split the entry when read back.
    static QString joinSector(const QStringList& texts);
    static QStringList splitSector(const QString& value);

private:
    struct Impl;
    Impl* d;
};

} // namespace tvx
