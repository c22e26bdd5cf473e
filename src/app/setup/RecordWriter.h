#pragma once
// Adds records to the dictionary files of the working directory through the thread's file
// managers, so that every record gets the file's defaults, its automatic number and the
// file's field checks exactly as the program's own forms would give them.
//
// A generator writes a long run of records; the writer keeps the first failure and ignores
// every later call, so the generator runs straight through and asks ok() once at the end.
// While a writer exists, the error manager of the thread only notes its messages: nothing is
// shown and nothing ends the program (the writer's failure text tells what went wrong).

#include "data/ErrorManager.h"
#include "dict/Dictionary.h"
#include "runtime/values/Decimal.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <set>

namespace tvx::setup {

// One field value for add(): a text, a number or a date (a day number).
struct FieldValue {
    FieldValue(const char* name, const QString& text) : Name(name), Text(text) {}
    FieldValue(const char* name, const char* text) : Name(name), Text(QString::fromUtf8(text)) {}
    FieldValue(const char* name, const Decimal& number) : Name(name), Number(number), IsNumber(true)
    {
    }
    FieldValue(const char* name, long long number) : Name(name), Number(number), IsNumber(true) {}
    FieldValue(const char* name, int number) : Name(name), Number(number), IsNumber(true) {}

    const char* Name; // field name without the file's prefix: "NAZEV"
    QString Text;
    Decimal Number;
    bool IsNumber = false;
};

class RecordWriter {
public:
    RecordWriter();
    // Closes the files the writer opened and gives the error manager its hooks back.
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // Creates `id` empty under its current disk name, replacing a file of that name: also the
    // files the program may not create itself. False after a failure.
    bool create(dict::FileId id);

    // Adds a record to `id`: a blank record with the file's defaults, then `fields`, checked
    // by the file's rules and saved (numbered when the file numbers its records). Returns the
    // record's number in the file's automatically numbered key, 0 when the file numbers
    // nothing or after a failure.
    long long add(dict::FileId id, std::initializer_list<FieldValue> fields);

    // Runs `work` (a series of add() calls on `files`) as one transaction: its records are
    // written together, with one synchronisation of the disk instead of one per record. At most
    // as many files as one transaction holds. Nothing is kept when anything failed.
    void together(std::initializer_list<dict::FileId> files, const std::function<void()>& work);

    // Closes every file the writer opened (before the per-year names change, or before the
    // files are moved).
    void closeFiles();

    // Records a failure found by the caller (the first one is kept).
    void fail(const QString& what);

    bool ok() const { return Failure_.isEmpty(); }
    // What failed first, one Czech sentence; empty while everything succeeded.
    const QString& failure() const { return Failure_; }

private:
    void fail(dict::FileId id, const QString& what);
    // Opens `id` for writing on the first call; false (with the failure kept) when it cannot.
    bool use(dict::FileId id);
    long long numberOf(dict::FileId id) const;

    ErrorHooks SavedHooks_;
    std::set<dict::FileId> Opened_;
    QString Failure_;
};

} // namespace tvx::setup
