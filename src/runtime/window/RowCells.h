#pragma once
// The cell texts of one row of a list.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>
#include <cstddef>
#include <initializer_list>
#include <iterator>

namespace tvx::win {

// The texts of a row's cells, kept one after another in one text with the place where each
// ends: a list builds a row of its page with one allocation, not one per cell, and a row that
// scrolls in writes its cells over the text of the row that scrolled off.
class RowCells {
public:
    RowCells() = default;
    RowCells(std::initializer_list<QStringView> cells);

    qsizetype size() const { return m_ends.size(); }
    // The text of cell `i` (0 <= i < size()); valid until the row changes.
    QStringView at(qsizetype i) const
    {
        const qsizetype begin = i == 0 ? 0 : m_ends[i - 1];
        return QStringView(m_text).sliced(begin, m_ends[i] - begin);
    }
    QStringView operator[](qsizetype i) const { return at(i); }
    // The text of cell `i`, empty beyond the cells (as a string list's value()).
    QString value(qsizetype i) const;
    QString join(QChar separator) const;
    QStringList toList() const;

    // Building a row: clear() keeps the text's room for the next row's cells; a cell is
    // appended whole (append) or written onto the end of text() and closed by endCell().
    void clear();
    // Qt's own reserve allocates again when asked for exactly the room there is.
    void reserve(qsizetype characters)
    {
        if (!m_text.isDetached() || characters > m_text.capacity())
            m_text.reserve(characters);
    }
    void append(QStringView cell);
    QString& text() { return m_text; }
    void endCell() { m_ends.append(static_cast<int>(m_text.size())); }
    // Building a row whose width and cells are known: the text sized to `characters` and the
    // row to `cells` cells at once, the cells written at the pointer returned and cell `i`
    // closed by endCellAt(i, its end).
    char16_t* resetTo(qsizetype characters, qsizetype cells);
    void endCellAt(qsizetype i, qsizetype end) { m_ends[i] = static_cast<int>(end); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QStringView;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = QStringView;

        const_iterator(const RowCells* cells, qsizetype i) : m_cells(cells), m_i(i) {}
        QStringView operator*() const { return m_cells->at(m_i); }
        const_iterator& operator++()
        {
            ++m_i;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++m_i;
            return was;
        }
        bool operator==(const const_iterator& other) const { return m_i == other.m_i; }

    private:
        const RowCells* m_cells;
        qsizetype m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    QString m_text;
    QVarLengthArray<int, 12> m_ends; // where each cell ends in m_text
};

} // namespace tvx::win
