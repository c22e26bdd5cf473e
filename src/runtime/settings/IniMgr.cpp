/*
 * Keeps a QSettings object and the section list in Impl, behind one mutex that each public method
 * takes before it works on them. open() closes any earlier store, creates either the native
 * per-user store or an INI file, and loads the section list from the bookkeeping section. update()
 * writes a value, records its section and syncs to disk. close() writes the list back. Entries
 * travel as one text each, escaped by joinSector and split by splitSector, and are cut to the size
 * limits in both directions.
 */
#include "runtime/settings/IniMgr.h"

#include <QSettings>
#include <memory>
#include <mutex>

namespace tvx {

namespace {

const QString kSectorsKey = QStringLiteral("Sectors");

// Entries are numbered from 1: index 2 gives "Sectors_2".
QString sectorKey(int index)
{
    return kSectorsKey + QLatin1Char('_') + QString::number(index);
}

// At most three texts, each cut to the stored length.
QStringList normalisedSector(const QStringList& texts)
{
    QStringList out;
    for (const QString& t : texts) {
        // The check comes before the append, so {"a","b","c","d"} keeps {"a","b","c"}.
        if (out.size() == IniMgr::MaxSectorTexts)
            break;
        out.append(t.left(IniMgr::MaxSectorTextLength));
    }
    return out;
}

// A value as text. An INI line with unquoted commas comes back as a list: join it again.
QString valueText(const QVariant& v)
{
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

} // namespace

struct IniMgr::Impl {
    mutable std::mutex lock;
    std::unique_ptr<QSettings> settings;
    QList<QStringList> sectors;

    // Only first texts are compared, so two entries that differ only in later texts still count as
    // the same section.
    bool hasSector(const QString& name) const
    {
        for (const QStringList& s : sectors)
            if (!s.isEmpty() && s.first() == name)
                return true;
        return false;
    }

    void addSector(const QStringList& texts)
    {
        QStringList entry = normalisedSector(texts);
        // An entry with no texts or an empty name is dropped. So is a later entry for a known
        // section; the first one kept wins.
        if (entry.isEmpty() || entry.first().isEmpty() || hasSector(entry.first()))
            return;
        sectors.append(entry);
    }

    // Only the entries actually present are read, so a damaged count cannot make us loop
    // over millions of absent keys.
    void readSectors()
    {
        sectors.clear();
        settings->beginGroup(QString::fromLatin1(BookkeepingSection));
        bool ok = false;
        // A missing or non-numeric count leaves ok false, and the loop then reads nothing.
        const int count = valueText(settings->value(kSectorsKey)).trimmed().toInt(&ok);
        const QStringList keys = settings->childKeys();
        // The number of keys in the group caps the loop. With a count of 1000000 but three keys
        // present, at most entries 1..3 are looked up.
        for (int i = 1; ok && i <= count && i <= keys.size(); ++i) {
            const QString key = sectorKey(i);
            // Absent numbers are skipped. Each entry goes through addSector, so duplicates and
            // empty names read from the store are dropped as well.
            if (settings->contains(key))
                addSector(splitSector(valueText(settings->value(key))));
        }
        settings->endGroup();
    }

    void writeSectors()
    {
        settings->beginGroup(QString::fromLatin1(BookkeepingSection));
        settings->remove(QString()); // drops entries of a longer old list
        settings->setValue(kSectorsKey, QString::number(sectors.size()));
        // Written from 1 upward, matching the numbering readSectors expects.
        for (int i = 0; i < sectors.size(); ++i)
            settings->setValue(sectorKey(i + 1), joinSector(sectors[i]));
        settings->endGroup();
    }

    bool flush()
    {
        settings->sync();
        // Any status other than NoError after the sync counts as a failed write.
        return settings->status() == QSettings::NoError;
    }

    void closeLocked()
    {
        // Returns at once when already closed, so a close() after close(), and the destructor
        // after close(), change nothing.
        if (!settings)
            return;
        // The list is written before the final sync so it reaches disk with the other values.
        // Afterwards sectors() of the closed store is empty.
        writeSectors();
        settings->sync();
        settings.reset();
        sectors.clear();
    }
};

IniMgr::IniMgr() : d(new Impl) {}

IniMgr::~IniMgr()
{
    close();
    delete d;
}

void IniMgr::open(const QString& fileName)
{
    std::lock_guard guard(d->lock);
    // The old store's section list is saved to the old store before the new one replaces it.
    d->closeLocked();
    if (fileName.isEmpty())
        d->settings =
            std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                        QStringLiteral("KORVELT"), QStringLiteral("TARVENIX"));
    else
        d->settings = std::make_unique<QSettings>(fileName, QSettings::IniFormat);
    d->readSectors();
}

void IniMgr::close()
{
    std::lock_guard guard(d->lock);
    d->closeLocked();
}

bool IniMgr::isOpen() const
{
    std::lock_guard guard(d->lock);
    return d->settings != nullptr;
}

QString IniMgr::location() const
{
    std::lock_guard guard(d->lock);
    return d->settings ? d->settings->fileName() : QString();
}

QString IniMgr::fetch(const QString& section, const QString& name) const
{
    std::lock_guard guard(d->lock);
    if (!d->settings)
        return {};
    // The key "section/name" addresses value `name` inside group `section`.
    return valueText(d->settings->value(section + QLatin1Char('/') + name));
}

bool IniMgr::update(const QString& section, const QString& name, const QString& value)
{
    std::lock_guard guard(d->lock);
    // A store that cannot be written, such as a read-only INI file, returns false with nothing
    // changed.
    if (!d->settings || !d->settings->isWritable())
        return false;
    d->settings->setValue(section + QLatin1Char('/') + name, value);
    // The section is recorded whether or not the flush succeeds; a known section is ignored by
    // addSector. Example: update("Preserved", "x", "1") adds the entry {"Preserved"} once.
    d->addSector({section});
    return d->flush();
}

bool IniMgr::remove(const QString& section, const QString& name)
{
    std::lock_guard guard(d->lock);
    if (!d->settings || !d->settings->isWritable())
        return false;
    // Removing a value leaves its section in the section list.
    d->settings->remove(section + QLatin1Char('/') + name);
    return d->flush();
}

QList<QStringList> IniMgr::sectors() const
{
    std::lock_guard guard(d->lock);
    return d->sectors;
}

void IniMgr::addSector(const QStringList& texts)
{
    std::lock_guard guard(d->lock);
    if (d->settings)
        d->addSector(texts);
}

IniMgr& IniMgr::instance()
{
    static IniMgr store;
    return store;
}

QString IniMgr::joinSector(const QStringList& texts)
{
    QStringList escaped;
    for (const QString& t : normalisedSector(texts)) {
        QString e = t;
        e.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        e.replace(QLatin1Char(','), QStringLiteral("\\,"));
        escaped.append(e);
    }
    return escaped.join(QLatin1Char(','));
}

QStringList IniMgr::splitSector(const QString& value)
{
    QStringList texts;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash takes the next character as it is. A trailing backslash with nothing after
        // it falls through and is kept.
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            current.append(value.at(++i));
        } else if (c == QLatin1Char(',')) {
            texts.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    // The last text is appended even when empty, so "a," splits into {"a", ""} and "" into {""}.
    texts.append(current);
    return normalisedSector(texts);
}

} // namespace tvx
