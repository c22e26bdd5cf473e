/*
 * Turns the typed page list into 0-based indexes, or into the message to show when it cannot be
 * used.
 */
#include "print/PageList.h"

#include <QStringList>
#include <set>

namespace tvx::print {

namespace {

QString outside(int count)
{
    return QStringLiteral("Stránky lze zadat jen od 1 do %1.").arg(count);
}

} // namespace

std::variant<std::vector<int>, QString> parsePageList(const QString& text, int count)
{
    std::vector<int> pages;
    std::set<int> seen;
    const QString bad = QStringLiteral("Seznam stránek \"%1\" nelze přečíst.|Zadejte čísla "
                                       "stránek a rozsahy oddělené čárkou, např. 1-3,5.")
                            .arg(text.trimmed());
    // Empty parts are skipped, so "1,,3," reads as 1 and 3. The first bad part ends the parse.
    for (const QString& part : text.split(u',')) {
        const QString p = part.trimmed();
        if (p.isEmpty())
            continue;
        // A leading or doubled dash leaves an empty end that fails toInt, so "-3" and "1--3" are
        // unreadable rather than negative.
        const QStringList ends = p.split(u'-');
        if (ends.size() > 2)
            return bad;
        bool ok1 = false, ok2 = true;
        const int from = ends.at(0).trimmed().toInt(&ok1);
        const int to = ends.size() == 2 ? ends.at(1).trimmed().toInt(&ok2) : from;
        if (!ok1 || !ok2 || to < from)
            return bad;
        // Reached only for well-formed parts: "0-2" gets the range message, not the unreadable
        // one.
        if (from < 1 || to > count)
            return outside(count);
        // A page already listed is skipped where it repeats, so the first mention keeps its place:
        // "3,1-4" gives 2, 0, 1, 3.
        for (int n = from; n <= to; ++n)
            if (seen.insert(n).second)
                pages.push_back(n - 1);
    }
    if (pages.empty())
        return QStringLiteral("Seznam stránek je prázdný.");
    return pages;
}

QString wholePageList(int count)
{
    return count <= 1 ? QStringLiteral("1") : QStringLiteral("1-%1").arg(count);
}

} // namespace tvx::print
