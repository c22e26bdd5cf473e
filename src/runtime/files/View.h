#pragma once
// A read-only view: a primary record file, files joined to it, an order and a filter.
//
//   View v(&fak);
//   v.join(&adr, adrKeyCislo, &fak, {fakOdberatelField}, /*inner=*/false);
//   v.setOrder("UPPER(FAK:ODBERATEL),-FAK:CISLO");
//   v.setFilter("FAK:CASTKA > 1000 AND ADR:MESTO = 'Brno'");
//   v.set();
//   while (v.next() == 0) ... the files' record buffers hold the row ...
//
// Names in order and filter are PREFIX:FIELD of every file of the view, plus whatever an
// extra binder supplies (globals). Each row is one primary record with, for each joined file,
// the first record of its key whose leading components equal the link fields of its parent
// file (the primary or an earlier joined file); an outer join gives a cleared record when there
// is none, an inner join leaves such primary records out.
//
// An order that is a leading part of a primary key (same fields and directions, UPPER() on
// the texts of a case-insensitive key) is read straight through that key, record by record.
// Any other order of fields the database can compare as the view does is read by the database
// a first page at a time (setSqlOrder()); the rest read the primary file once at set() and
// sort the rows.
//
// The view uses the files' record buffers and read sequences; it does not open or close them.
// Errors are the codes of Errors.h; a bad order or filter gives 47 with the compiler's message
// as the driver text.

#include "runtime/expr/Binding.h"
#include "runtime/files/RecordFile.h"
#include "runtime/values/Decimal.h"

#include <QString>
#include <QVarLengthArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tvx {

class View {
public:
    explicit View(RecordFile* primary);
    ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Joins `file` to `parent` (the primary or a file joined before): the leading components of
    // `key` of `file` take the values of `parentFields` (field indexes of the parent, one per
    // component used). Returns 0; 47 for a bad key, field or parent.
    int join(RecordFile* file, int key, RecordFile* parent, std::vector<int> parentFields,
             bool inner);
    // Names beyond the files' fields, resolved after them. The binder must outlive the view's
    // compiled order and filter.
    void setBinder(const expr::Binder* extra);

    // The order: terms separated by ",", each an expression optionally preceded by "+" or "-".
    // Empty: record order of the primary file. Takes effect at the next set().
    int setOrder(const QString& order);
    // The filter: an expression; rows for which it is false are left out. Empty: none.
    int setFilter(const QString& filter);

    // Starts at the beginning: next() reads the first row, previous() the last.
    int set();
    // Starts at the row the current record buffers give: next() reads the first row whose
    // order values are at or after the buffers' values, previous() the last at or before.
    int setFromRecord();
    // The fields of the primary file the caller reads of each row it steps to (a list: the
    // fields it shows). Reads in key or record order may then decode only those and what the
    // view itself needs, leaving the other fields blank; such a record cannot be written back
    // until it is read whole (reget). Empty, as at first: whole records.
    void setShownFields(const std::vector<int>& fields);
    // Reads the next / previous row into the files' buffers; 33 at the end.
    int next();
    int previous();
    bool eof() const;

    // The positions of a row: primary first, then each joined file (0 for a row of an outer
    // join without a record). Held in place for views of up to four files: a list keeps them
    // for every row it shows.
    using RowPositions = QVarLengthArray<std::int64_t, 4>;
    // The positions of the current row.
    RowPositions positions() const;
    void positions(RowPositions& out) const;
    // Reads the row at `positions` again (from positions()); the sequence continues from it.
    // 35 when its primary record is gone.
    int reget(const RowPositions& positions);

    std::vector<RecordFile*> files() const;
    // The names the view's order and filter know (every file's fields, then the extra
    // binder's), for an expression evaluated on the view's rows (a search). Valid while the
    // view lives.
    const expr::Binder& names() const;

    // Calls `row` once for every row of the view, in no particular order, with fields
    // `fields` of the primary file in its record buffer (other fields may hold anything), for
    // counts and sums over the whole view. When the database can test the whole filter and the
    // view joins no file, one query reads only those columns; otherwise the rows are read one
    // by one. The record buffers are put back afterwards; the read sequence starts again at
    // the next set(). 0 or the read error.
    int scan(const std::vector<int>& fields, const std::function<void()>& row);

    // A sum over the rows of round(price x factor, places), where the price is the sum of the
    // primary fields `price` divided by `divisor`, rounded to `pricePlaces`; every rounding is
    // half away from zero, as Decimal::rounded. The value of a stock at its average price:
    // {{lowest, highest}, 2, 2, quantity, 2}.
    struct ProductSum {
        std::vector<int> price;
        int divisor = 1;
        int pricePlaces = 2;
        int factor = 0;
        int places = 2;
    };
    // The count of the rows and every sum of `sums`, exact, worked out by the database with one
    // query and no row read here. False when the database cannot give them exactly (a filter it
    // cannot test whole, joined files, a sealed file, a field that is no number, a value beyond
    // its 64-bit integers, a record kept as bytes, a read error): the caller then walks the
    // rows with scan().
    bool sumProducts(const std::vector<ProductSum>& sums, std::int64_t& count,
                     std::vector<Decimal>& out);

    // Whether a sorted view lets the database join, filter and order its rows and reads only
    // the first of them until more are needed (on by default, for the orders and joins it can
    // express). Off, every row is gathered and sorted here; the rows are the same.
    void setSqlOrder(bool on);

    // Whether the filter is handed to the primary file's database as far as SQL can test it
    // (on by default). Off, every record is read and tested here; the rows are the same.
    void setSqlFilter(bool on);
    // The part of the filter the database tests; empty when none.
    std::string sqlFilter() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tvx
