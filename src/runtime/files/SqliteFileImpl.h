#pragma once
// The SQLite record-file driver. Internal to the runtime (transactions and views use it);
// callers above the runtime use RecordFile.h and SqliteFile.h.
//
// Inside a file: table tvx_rec (pos = the record's position, ver = its change counter, data =
// the record's bytes, then one column per key component k<key>_<component> holding the value
// taken from the record), one index tvx_key_<key> per key, and table tvx_meta with the format
// tag, the declaration the file was built with and, for files with an owner password, the salt
// and a sealed check value. Files with an owner password hold sealed records and no key
// columns; their key order is worked out in memory.

#include "runtime/files/Crypto.h"
#include "runtime/files/FileLocks.h"
#include "runtime/files/KeyValues.h"
#include "runtime/files/RecordFile.h"
#include "runtime/files/SqliteDb.h"
#include "runtime/files/WriterGate.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

namespace tvx {

class SqliteFile final : public RecordFile {
public:
    explicit SqliteFile(FileDecl decl);
    ~SqliteFile() override;

    const FileDecl& declaration() const override { return m_decl; }
    void setName(const std::string& diskName) override { m_name = diskName; }
    const std::string& name() const override { return m_name; }
    char* record() override { return m_buf.data(); }
    const char* record() const override { return m_buf.data(); }
    void clearRecord() override;

    int open(int accessMode) override;
    int close() override;
    bool isOpen() const override { return m_open; }
    int openMode() const override { return m_mode; }
    int create() override;
    int build() override;
    int pack() override;
    int flush() override;
    int send(std::string_view option) override;
    int rename(const std::string& newName) override;
    int removeFile() override;
    int verify() override;

    int get(int key) override;
    int getPosition(std::int64_t position) override;
    int set(int key) override;
    int setFromRecord(int key) override;
    int setAt(int key, std::int64_t position) override;
    int setRecordOrder(std::int64_t position) override;
    int next() override { return step(+1); }
    int previous() override { return step(-1); }
    bool eof() const override { return m_eof; }
    std::int64_t records() override;
    std::int64_t position() const override { return m_cur.pos; }
    FileState saveState() const override;
    int restoreState(const FileState& state) override;

    int add() override;
    int append() override { return add(); }
    int put() override;
    int deleteRecord() override;
    int hold() override;
    void release() override { m_locks.releaseAll(); }
    void watch() override { m_watch = true; }

    bool supportsTransactions() const override { return true; }

    // ---- Transactions: statements go to `db` under schema `schema` until detached. ----
    const std::string& diskPath() const { return m_path; }
    // `gone` is called if the instance is destroyed before the transaction ends.
    void attachTransaction(sqlitedb::Db* db, const std::string& schema, std::function<void()> gone);
    void detachTransaction();
    bool inTransaction() const { return m_txnDb != nullptr; }
    // The file's writer turn, taken for the whole transaction (once per distinct file).
    WriterGate& gate() { return m_gate; }

    // The current record's key values for `key` (views use them to order joined files).
    keys::Values valuesOf(int key, const char* record) const;

private:
    struct Row {
        std::int64_t pos = 0;
        std::int64_t ver = 0;
        std::string data;
    };
    // Where the next read of a direction starts: at the start of the order, or after (or at,
    // when inclusive) the key values `values` and position `pos`.
    struct Anchor {
        bool start = true;
        bool atCurrent = false; // after (or at) the current record; values taken when needed
        keys::Values values;
        std::int64_t pos = 0;
        bool inclusive = false;
    };

    int openFile(int accessMode, bool forRebuild);
    void closeFile();
    int checkFile(bool forRebuild);
    int createSchema(sqlitedb::Db& db, const std::string& schema, bool withMeta);
    int rebuildKeys();
    std::string declText(bool keysPart) const;

    sqlitedb::Db& db() { return m_txnDb != nullptr ? *m_txnDb : m_db; }
    const std::string& schema() const { return m_schema; }
    std::string table() const { return m_schema + ".tvx_rec"; }
    int sqlFail(int rc, const char* what);
    int fail(int code, const QString& detail);
    int ok();
    int needOpen();
    int needWrite();
    // needWrite(), and a current record that no other open holds; `action` names the change
    // in the error text ("rewrite", "delete").
    int needChangeableCurrent(const char* action);
    // Creates the SQLite index of every key on `d`'s main table (none for sealed files);
    // returns an SQLite result code.
    int createKeyIndexes(sqlitedb::Db& d);
    int checkKey(int key);
    int beginWrite();
    int endWrite(int rc);

    std::string keyColumns(int key) const;
    std::string excludeCondition(int key) const;
    std::string orderBy(int key, int dir) const;
    std::string afterCondition(int key, int dir, bool inclusive) const;
    int bindValues(sqlite3_stmt* st, const keys::Values& values, int first) const;
    int bindRecordColumns(sqlite3_stmt* st, const char* record, int first) const;
    std::optional<std::string> sealed(const char* record) const;
    std::optional<std::string> unsealed(const void* data, int size) const;
    int readRow(sqlite3_stmt* st, Row& row);
    int uniqueViolation(const char* record, std::int64_t ignorePos);

    int fetch(int dir, const Anchor& anchor, int limit, std::vector<Row>& out);
    int fetchInMemory(int dir, const Anchor& anchor, int limit, std::vector<Row>& out);
    int loadAll(std::vector<Row>& rows);
    int step(int dir);
    // Makes `row` the current record (taking its contents; `row` keeps the old buffer).
    void makeCurrent(Row& row);
    // Makes the buffer, just written at `pos` with change counter `ver`, the current record.
    void makeBufferCurrent(std::int64_t pos, std::int64_t ver);
    Anchor anchorAtCurrent(bool inclusive) const;
    // Turns anchors "at the current record" into values, before the current record changes.
    void resolveAnchors();
    // Forgets the records read ahead (the vector keeps its buffers for the next fetch).
    void dropBatch()
    {
        m_batchAt = 0;
        m_batchFilled = 0;
        m_batchDir = 0;
    }
    int fetchExact(int key, const keys::Values& values, Row& out);
    int fetchPosition(std::int64_t pos, Row& out);

    FileDecl m_decl;
    std::string m_name;
    std::string m_path; // absolute path of the open file
    std::vector<char> m_buf;
    sqlitedb::Db m_db;
    sqlitedb::Db* m_txnDb = nullptr;
    std::function<void()> m_leaveTransaction;
    std::string m_schema = "main";
    FileLocks m_locks;
    WriterGate m_gate;
    bool m_open = false;
    int m_mode = 0;
    bool m_watch = true;
    std::map<std::string, std::string> m_options;
    bool m_encrypted = false;
    crypto::Key m_key{};

    // Read sequence.
    int m_seqKey = -1;
    bool m_hasSeq = false;
    bool m_eof = false;
    Anchor m_nextFrom, m_prevFrom;
    Row m_cur; // the current record as read (pos 0 = none)
    // Records read ahead in the direction m_batchDir; valid only until anything but a read in
    // that direction happens, and only briefly, so that other stations' changes show soon.
    std::vector<Row> m_batch;
    std::size_t m_batchAt = 0;
    int m_batchDir = 0;
    int m_batchSize = 32;
    std::chrono::steady_clock::time_point m_batchTime;
    std::size_t m_batchFilled = 0;
    // Text of the read statements by (schema, key, direction, anchor kind, limit). The text
    // names the table under its schema, which changes when the file joins or leaves a
    // transaction: a text made under another schema reads another file's table.
    std::map<std::tuple<std::string, int, int, int, int>, std::string> m_readSql;
};

} // namespace tvx
