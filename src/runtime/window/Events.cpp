/*
 * Converts key codes to and from names such as "Ctrl+F5". A code is a base key in the low byte
 * plus the KeyShift, KeyCtrl and KeyAlt bits. keyFromName reads the modifiers before the last "+"
 * and the base key after it through baseKey. keyName writes the modifiers in the order Ctrl, Alt,
 * Shift, then the base key from the same kNamed table.
 */
#include "runtime/window/Events.h"

#include <QStringList>

namespace tvx::win {

namespace {

struct NamedKey {
    const char* name;
    int code;
};

// Base keys by name; letters and digits are their character codes, F-keys are computed.
constexpr NamedKey kNamed[] = {
    {"Enter", KeyEnter},
    {"Esc", KeyEsc},
    {"Tab", KeyTab},
    {"Backspace", KeyBackspace},
    {"Space", KeySpace},
    {"PgUp", KeyPgUp},
    {"PgDn", KeyPgDn},
    {"End", KeyEnd},
    {"Home", KeyHome},
    {"Left", KeyLeft},
    {"Up", KeyUp},
    {"Right", KeyRight},
    {"Down", KeyDown},
    {"Insert", KeyInsert},
    {"Delete", KeyDelete},
    {"DoubleClick", KeyMouseLeft2},
    {"RightClick", KeyMouseRightUp},
    {"MouseLeft", KeyMouseLeft},
    {"MouseRight", KeyMouseRight},
    {"'", KeyQuote},
    {"Quote", KeyQuote},
};

// Table names are tried first. A single ASCII letter or digit gives its upper-case code ("f" gives
// 70), and "F1" to "F12" give 112 to 123. Anything else, "F13" included, gives KeyNone.
int baseKey(const QString& n)
{
    for (const auto& k : kNamed)
        if (n.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return k.code;
    if (n.size() == 1 && n.at(0).isLetterOrNumber() && n.at(0).unicode() < 128)
        return n.at(0).toUpper().unicode();
    if (n.size() >= 2 && (n.at(0) == u'F' || n.at(0) == u'f')) {
        bool ok = false;
        const int f = n.mid(1).toInt(&ok);
        if (ok && f >= 1 && f <= 12)
            return KeyF1 + f - 1;
    }
    return KeyNone;
}

} // namespace

int keyFromName(const QString& name)
{
    const QStringList parts = name.trimmed().split(u'+');
    int mods = 0;
    // Every part but the last must be a modifier, so "Win+A" gives KeyNone; a repeated modifier
    // counts once.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QString m = parts.at(i).trimmed().toLower();
        if (m == u"shift")
            mods |= KeyShift;
        else if (m == u"ctrl")
            mods |= KeyCtrl;
        else if (m == u"alt")
            mods |= KeyAlt;
        else
            return KeyNone;
    }
    const int base = baseKey(parts.last().trimmed());
    // Modifiers hold only bits above 255, so adding them cannot disturb the base: "Shift+Enter"
    // gives 13 + 256 = 269.
    return base == KeyNone ? KeyNone : base + mods;
}

QString keyName(int code)
{
    if (code <= 0)
        return {};
    QString out;
    if (code & KeyCtrl)
        out += QStringLiteral("Ctrl+");
    if (code & KeyAlt)
        out += QStringLiteral("Alt+");
    if (code & KeyShift)
        out += QStringLiteral("Shift+");
    const int base = code & 0xFF;
    // The first table entry with the code supplies its name, so 222 is written "'", not "Quote".
    for (const auto& k : kNamed)
        if (k.code == base)
            return out + QLatin1String(k.name);
    if (base >= KeyF1 && base < KeyF1 + 12)
        return out + u'F' + QString::number(base - KeyF1 + 1);
    // A base key without a name is written as its character: 65 gives "A".
    return out + QChar(base);
}

} // namespace tvx::win
