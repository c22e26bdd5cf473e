#pragma once
// Thumb steps of a list: the hundred search values that a drag of the scroll thumb turns into.
// A list ordered by a text shows about where a record lies in its order without reading the
// file: position 0 is the lowest value, position 99 the highest, and the list is positioned at
// the first record at or after the value of the position.
//
// Three tables exist. The name table holds three-letter prefixes spread as surnames are; the
// letter table two-letter prefixes; the computed table spreads four-character values evenly
// between the lowest and the highest value the list actually holds.

#include <QString>
#include <QStringList>

namespace tvx::ui {

class StepTable {
public:
    enum Kind { Names, Letters, Computed };
    // Character sets of the computed table (bits).
    enum Flags : unsigned {
        Alpha = 1,         // letters only
        Numeric = 2,       // digits "0".."9" only
        NoPunctuation = 4, // without the 31 punctuation characters
        CaseSensitive = 8, // lower case letters too (else upper case only)
        Descending = 16,   // the order runs from the highest value down
    };

    explicit StepTable(Kind kind, unsigned flags = 0) : Kind_(kind), Flags_(flags) {}

    Kind kind() const { return Kind_; }
    unsigned flags() const { return Flags_; }

    // The search value of thumb position `pos` (clamped to 0..99). A computed table gives
    // values only after SetLimits; before it, the empty text.
    QString value(int pos) const;
    // The computed table: the lowest and the highest value of the list's free element.
    void SetLimits(const QString& low, const QString& high);

    // The fixed tables, 100 entries each.
    static const QStringList& nameTable();
    static const QStringList& letterTable();
    // 100 values spread evenly between `low` and `high` (after their common prefix, four
    // characters of `charset` each, as numbers of base charset size), ascending.
    static QStringList spread(const QString& low, const QString& high, const QString& charset);
    // The computed table's character set for `flags`, in collation order.
    static QString charset(unsigned flags);

private:
    Kind Kind_;
    unsigned Flags_;
    QStringList Computed_;
};

} // namespace tvx::ui
