#pragma once
// A transaction over several record files: every change made through the files between
// begin() and commit() becomes visible and durable together, or not at all, also when the
// process dies during the commit (the next open of any of the files completes the undo).
//
// Use:  Transaction t; t.add(&fak); t.add(&pol); t.begin(2); ...writes...; t.commit();
// Destroying an active transaction rolls it back.
//
// One transaction may be active per thread at a time. The files must be open in a mode with
// write access and stay open until the transaction ends.
//
// A transaction holds at most maxFiles() different files (several instances of one file count
// once): its files share one SQLite connection, and the library attaches only so many
// databases to a connection. The limit is fixed when SQLite is built; with the usual build
// (Debian's included) it is 11, the first file and 10 attached ones.

#include "runtime/files/RecordFile.h"

#include <memory>
#include <vector>

namespace tvx {

class Transaction {
public:
    Transaction();
    ~Transaction(); // rolls back when still active
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Marks `file` to take part. Returns 0 (also when already marked); 80 when its driver
    // cannot take part or it would be one file more than maxFiles(); 37 when it is not open;
    // 56 when this transaction is already active.
    int add(RecordFile* file);
    // The files marked so far.
    const std::vector<RecordFile*>& files() const;

    // Starts the transaction over the marked files, waiting up to `timeoutSeconds` for other
    // stations' writes to end. Returns 0; 56 when a transaction is already active on this
    // thread; 32 when the files stay locked by others beyond the timeout; 37 a file not open;
    // 90 on a file system error.
    int begin(int timeoutSeconds);
    // Makes every change of the transaction durable at once; afterwards the files work on
    // their own again. Returns 0, or an error after which everything was rolled back.
    int commit();
    // Discards every change made since begin(); the files' buffers are left as they are.
    int rollback();
    bool isActive() const;

    // The most different files one transaction can hold.
    static int maxFiles();

    // True when a transaction is active on the calling thread.
    static bool activeOnThisThread();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tvx
