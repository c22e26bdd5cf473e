/*
 * Builds the customer combo's columns and rows from one shared table of fields, pictures and
 * widths. customerColumns turns each table entry into a column description. customerRows opens the
 * address file, walks it in the order of the name key and formats each card's fields from the same
 * table, joining them with tabs. Because both read one table, each row has as many cells as there
 * are columns, in the same order.
 */
#include "sales/CustomerRows.h"

#include "data/FileRegistry.h"
#include "dict/Record.h"
#include "runtime/values/Picture.h"

namespace tvx::sales {

namespace {

// One combo column: its heading, the address card field it shows, the picture that formats that
// field, and the width shown.
struct Column {
    const char* Title;
    const char* Field;
    const char* Picture;
    int Width; // characters shown; the texts are as long as the card's pictures allow
};

const Column Columns[] = {
    {"Odběratel", "NAZEV", "@s52", 30}, {"Ulice", "ULICE", "@s43", 22},
    {"Město", "MESTO", "@s30", 14},     {"IČO", "ICO", "@s15", 10},
    {"DIČ", "DIC", "@s18", 12},         {"Splatnost", "SPLATNOST", "@N3", 9},
    {"Sleva", "SLEVA", "@P<<# %P", 5},
};

} // namespace

std::vector<win::ColumnDesc> customerColumns()
{
    std::vector<win::ColumnDesc> columns;
    for (const Column& c : Columns)
        columns.push_back({QString::fromUtf8(c.Title), QString::fromLatin1(c.Picture), c.Width});
    return columns;
}

QStringList customerRows()
{
    QStringList rows;
    FileManager& adr = fileManager(dict::FileId::ADR_DAT);
    // When the file does not open, the function returns at once with no rows and does not call
    // Close.
    if (adr.Open() != LevelOk)
        return rows;
    // If EnsureUsable does not answer LevelOk, the rows stay empty, but the file is still closed
    // below.
    if (adr.EnsureUsable(2) == LevelOk) {
        // card views the file's buffer, so each next() below refills the fields that card reads.
        const dict::Record card(adr.Decl(), adr.Buffer());
        if (adr.File().set(dict::keyIndex(adr.Decl(), "ADR:KeyNazev")) == 0)
            while (adr.File().next() == 0) {
                QStringList cells;
                for (const Column& c : Columns) {
                    // A tab inside a text would split the row: it shows as a blank.
                    const QString text = card[c.Field].toText().replace(u'\t', u' ');
                    // The name stays as read, neither formatted nor trimmed, because it is the
                    // combo's value. Every other field goes through its picture and then loses its
                    // leading and trailing blanks. The comparison compares the field's text, not
                    // the pointer.
                    cells.append(c.Field == std::string_view("NAZEV")
                                     ? text
                                     : Picture::cached(QString::fromLatin1(c.Picture))
                                           ->format(text)
                                           .trimmed());
                }
                rows.append(cells.join(u'\t'));
            }
    }
    adr.Close();
    return rows;
}

} // namespace tvx::sales
