#include "runtime/window/RowCells.h"

namespace tvx::win {

RowCells::RowCells(std::initializer_list<QStringView> cells)
{
    for (QStringView cell : cells)
        append(cell);
}

QString RowCells::value(qsizetype i) const
{
    return i >= 0 && i < size() ? at(i).toString() : QString();
}

QString RowCells::join(QChar separator) const
{
    QString out;
    for (qsizetype i = 0; i < size(); ++i) {
        if (i > 0)
            out += separator;
        out += at(i);
    }
    return out;
}

QStringList RowCells::toList() const
{
    QStringList out;
    out.reserve(size());
    for (QStringView cell : *this)
        out.append(cell.toString());
    return out;
}

void RowCells::clear()
{
    m_text.resize(0); // keeps the room, unless another copy shares the text
    m_ends.clear();
}

char16_t* RowCells::resetTo(qsizetype characters, qsizetype cells)
{
    if (m_ends.size() != cells) // a row of the same list has them already
        m_ends.resize(cells);
    m_text.resize(characters); // keeps the room, unless another copy shares the text
    return reinterpret_cast<char16_t*>(m_text.data());
}

void RowCells::append(QStringView cell)
{
    m_text += cell;
    endCell();
}

} // namespace tvx::win
