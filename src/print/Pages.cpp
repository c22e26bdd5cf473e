/*
 * Reads a PageSet back: texts() gathers one page's text items in drawing order, or nothing for an
 * index outside the set, and allPages numbers every page from 0.
 */
#include "print/Pages.h"

#include <QStringList>

namespace tvx::print {

QStringList PageSet::texts(int index) const
{
    QStringList out;
    if (index < 0 || index >= count())
        return out;
    for (const PageItem& item : pages[size_t(index)].items)
        if (item.kind == ItemKind::Text)
            out.append(item.text);
    return out;
}

std::vector<int> allPages(const PageSet& pages)
{
    std::vector<int> all(size_t(pages.count()));
    for (int i = 0; i < pages.count(); ++i)
        all[size_t(i)] = i;
    return all;
}

} // namespace tvx::print
