#pragma once
// The SQLite record-file driver. Internal to the runtime (transactions and views use it);
// callers above the runtime use RecordFile.h and SqliteFile.h.
//
// Inside a file without an owner password: one table named after the file's label with pos (the
// record's position, the row id), ver (its change counter), tvx_raw (the record's bytes, only when
// its columns cannot give them back), one typed column per field (ColumnMap.h) and tvx_sum (the
// record's checksum, recordSum(); NULL in files written before records had one, until the record is
// next written or the keys are rebuilt); one index tvx_key_<key> per key on the key's columns with
// the Czech collation; and table tvx_meta with the format tag and the declaration the file was
// built with. A file with an owner password keeps table tvx_rec (pos, ver, data = the sealed
// record) and no plaintext column, the salt and a sealed check value in tvx_meta; its key order is
// worked out in memory. Its records need no checksum: the sealing authenticates each one whenever
// it is read.
//
// The driver's work is spread over files by concern: SqliteFile.cpp (open, create and
// maintenance), SqliteFileCheck.cpp (what open and verify check), SqliteFileRead.cpp and
// SqliteFileWrite.cpp.

#include "runtime/files/ColumnMap.h"
#include "runtime/files/Crypto.h"
#include "runtime/files/FileLocks.h"
#include "runtime/files/KeyValues.h"
#include "runtime/files/RecordFile.h"
#include "runtime/files/SqliteDb.h"
#include "runtime/files/SqliteFile.h"
#include "runtime/files/WriterGate.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

namespace tvx {

namespace sqlitefile {
// Format tags in tvx_meta: records as sealed blobs (files with an owner password, and every
// file of the first version), records as typed columns.
inline constexpr const char* BlobFormat = "tarvenix-records-1";
inline constexpr const char* ColumnFormat = "tarvenix-records-2";
inline constexpr const char* CheckText = "tarvenix owner password check";
inline constexpr int BusyMs = 10000;

// The checksum written with every record of a file without an owner password: FNV-1a (64 bits)
// over the record's bytes as the program sees them. Every step maps the running value one to
// one, so a change of any single byte always gives another sum. It finds damage (a disk, a
// program writing the columns directly), not deliberate changes: whoever can write a column
// can write the sum too.
inline std::int64_t recordSum(const char* bytes, std::size_t size)
{
    std::uint64_t h = 14695981039346656037ULL;
    for (std::size_t i = 0; i < size; ++i) {
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= 1099511628211ULL;
    }
    return static_cast<std::int64_t>(h); // SQLite keeps signed 64-bit integers
}

inline QString q(const std::string& s)
{
    return QString::fromStdString(s);
}
} // namespace sqlitefile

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

    // The columns of the records; nullptr for a sealed file, which has none.
    const ColumnMap* columnMap() const { return m_encrypted ? nullptr : &m_columns; }
    // A condition on the columns that reads in any order must also meet (a view's filter as
    // far as SQL can test it); empty for none. Records read ahead under another condition are
    // not served.
    // `where` must outlive its use; nullptr for none.
    void setRowFilter(const std::string* where) { m_rowFilter = where; }
    // The fields that reads in key or record order decode (a list reads only what it shows);
    // the other fields of each record stay as a cleared record has them. A record read so is
    // only for showing: put() and deleteRecord() refuse it with 47 until it is read whole
    // (get, getPosition). `fields` must outlive its use; nullptr for whole records.
    void setReadFields(const std::vector<int>* fields) { m_readFields = fields; }

    // Whether `key` holds every record that meets `where` (a condition on the columns, empty
    // for all): true when none of them has the empty values the key leaves out. A view reads
    // such records straight through the key. False for a sealed file and on errors.
    // Inside a read transaction that already reads the file, an answer "true" worked out at
    // the same state of the file's database is given without asking it again.
    bool keyHoldsAll(int key, const std::string& where);
    // Whether keyHoldsAll(key, where) found the key holding every record at some earlier
    // state, which a read may make the current one (a view then reads its first records
    // before it asks, so that the answer comes from what it remembers).
    bool keyHeldAll(int key, const std::string& where) const;
    // Whether the records of the last fetch were read at the state of the database at which
    // keyHoldsAll(key, where) was found true: then the key holds every record they come from.
    bool keyHeldForFetch(int key, const std::string& where) const;

    // Holds one read transaction over the reads of `file` made while it lives, so that a
    // check and the first records it allows see the same state of the file and take its
    // shared lock once. Only reads may run meanwhile. It does nothing for nullptr, a file in
    // a transaction, or a connection that already reads in one.
    class ReadTogether {
    public:
        explicit ReadTogether(SqliteFile* file);
        ~ReadTogether();
        ReadTogether(const ReadTogether&) = delete;
        ReadTogether& operator=(const ReadTogether&) = delete;

    private:
        SqliteFile* m_file = nullptr; // set while this holds the transaction
    };

    // Reads fields `fields` of every record that meets `where` (empty for all) with one query
    // of only their columns: each record's values go into those fields of `record` (the other
    // bytes stay as they are), then `row` is called with its position. 0; 36 for a column that
    // holds no value of its field; 47 for a sealed file, which has no columns.
    int scanFields(const std::vector<int>& fields, const std::string& where, char* record,
                   const std::function<void(std::int64_t)>& row);

    // Runs SELECT `terms` FROM the file's table WHERE `where` (empty: every record), a query
    // of aggregates giving one row: its values as texts (NULL as "") into `out`. 0; the SQLite
    // failure (an aggregate refusing a value among them); 47 for a sealed file.
    int selectTexts(const std::string& terms, const std::string& where,
                    std::vector<std::string>& out);

    // Runs `sql`, a read of this file's table (schema main) joined with the tables of
    // `joined`, each attached for the read under schema joinSchema(i); the first column of
    // every row (a position) goes into `out`. The file must not be in a transaction (nor any of
    // `joined`). 0; the SQLite failure; 47 for a sealed file.
    int selectJoined(const std::vector<SqliteFile*>& joined, const std::string& sql,
                     std::vector<std::int64_t>& out);
    static std::string joinSchema(std::size_t i) { return "tvx_join" + std::to_string(i + 1); }

    // The current record's key values for `key` (views use them to order joined files).
    keys::Values valuesOf(int key, const char* record) const;

    // Reads every record and compares it with the checksum written with it (see
    // checkRecordSums() in SqliteFile.h). 0; 37 when not open; the SQLite failure when the
    // records cannot be read.
    int checkSums(RecordSumCheck& out);

private:
    struct Row {
        std::int64_t pos = 0;
        std::int64_t ver = 0;
        std::string data;
        bool partial = false; // only some fields were decoded (setReadFields)
    };
    // Where the next read of a direction starts: at the start of the order, or after (or at,
    // when inclusive) the key values `values` and position `pos`.
    struct Anchor {
        bool start = true;
        bool atCurrent = false; // after (or at) the current record; values taken when needed
        keys::Values values;
        std::string record; // the record the values come from (bound as column values)
        std::int64_t pos = 0;
        bool inclusive = false;
    };

    int openFile(int accessMode, bool forRebuild);
    void closeFile();
    int checkFile(bool forRebuild);
    // Checks the record table's columns against the declaration: 0 or 36. Notes whether the
    // table has the checksum column (m_hasSum), which files made before it lack.
    int checkColumns();
    // Gives the open file's table the checksum column when it lacks it, in a write of its own;
    // its records stay without a sum until they are written again. 0 or the write's error.
    int addSumColumn();
    // Writes the checksum of every record of `d`'s main table that has none, inside the
    // caller's write; a record its columns cannot give back is left without one (the check
    // reports it as unreadable). Returns an SQLite result code.
    int sumUnsummed(sqlitedb::Db& d);
    // Removes super-journal files of commits whose processes died, when no journal beside
    // the file may still need them.
    void removeStaleSuperJournals() const;
    QString keyNamesIn(QString text) const;
    // Creates the record table `name` (without indexes) and, when `withMeta`, tvx_meta.
    int createSchema(sqlitedb::Db& db, const std::string& name, bool withMeta);
    int rebuildKeys();
    // Moves the records of a file of the earlier layout (one blob per record) into the
    // columns; part of rebuildKeys(). Returns an SQLite result code.
    int convertEarlierLayout(sqlitedb::Db& d);
    std::string declText(bool keysPart) const;
    // The columns every read selects: pos, ver, then the record's data (with `fields`, only
    // their columns).
    std::string selectList(const std::vector<int>* fields = nullptr) const;
    // The unquoted name of the record table.
    const std::string& tableName() const;

    sqlitedb::Db& db() { return m_txnDb != nullptr ? *m_txnDb : m_db; }
    const std::string& schema() const { return m_schema; }
    std::string table() const { return m_schema + "." + ColumnMap::quote(tableName()); }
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
    // The condition of the records `key` leaves out (every component empty); empty when the
    // key leaves none out.
    std::string emptyCondition(int key) const;
    std::string orderBy(int key, int dir) const;
    // `nulls`: bit c set when component c of the anchor is NULL (an empty date or time).
    // `anyPosition`: every record at or beyond the values, whatever its position.
    std::string afterCondition(int key, int dir, bool inclusive, unsigned nulls,
                               bool anyPosition) const;
    // Binds the column values of `key`'s components in `record` from parameter `first` on;
    // returns the mask of NULL components.
    unsigned bindKey(sqlite3_stmt* st, int key, const char* record, int first);
    unsigned nullMask(int key, const char* record);
    // The values an anchor keeps beside its record.
    keys::Values anchorValues(int key, const char* record) const;
    // Binds tvx_raw, the columns of every field of `record` and (when the table has the column)
    // its checksum from parameter `first` on; returns the number of the next parameter.
    int bindRecordColumns(sqlite3_stmt* st, const char* record, int first);
    std::optional<std::string> sealed(const char* record) const;
    std::optional<std::string> unsealed(const void* data, int size) const;
    int readRow(sqlite3_stmt* st, Row& row, const std::vector<int>* fields = nullptr);
    // Fails with 36 unless the last of the rows read in direction `dir` after `anchor` lies
    // beyond it (and beyond the first row, read from the start): every batch moves the point
    // the next one resumes from, so a damaged key cannot return the same records for ever.
    int checkProgress(int dir, const Anchor& anchor, const std::vector<Row>& rows);
    int uniqueViolation(const char* record, std::int64_t ignorePos);

    // Reads whole records, or only `fields` of each (setReadFields).
    int fetch(int dir, const Anchor& anchor, int limit, std::vector<Row>& out,
              const std::vector<int>* fields = nullptr);
    int fetchInMemory(int dir, const Anchor& anchor, int limit, std::vector<Row>& out);
    int loadAll(std::vector<Row>& rows);
    int step(int dir);
    // Makes `row` the current record (taking its contents; `row` keeps the old buffer).
    void makeCurrent(Row& row);
    // Reads in either direction go on from the current record.
    void readOnFromCurrent();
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
    // Forgets all that reads keep of the file's database: the records read ahead, the texts
    // of the read statements and keyHoldsAll's answers (its keys or its place changed).
    void forgetReads()
    {
        dropBatch();
        m_readSql.clear();
        m_lastRead = nullptr;
        m_keyHeldAt.clear();
    }
    int fetchExact(int key, const char* record, Row& out);
    int fetchPosition(std::int64_t pos, Row& out);

    FileDecl m_decl;
    ColumnMap m_columns{m_decl};
    std::string m_name;
    std::string m_path; // absolute path of the open file
    std::vector<char> m_buf;
    std::vector<char> m_blank; // a blank record, the base that reads decode the columns into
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
    bool m_earlierLayout = false; // one blob per record, until rebuilt
    bool m_hasSum = false;        // the record table has the checksum column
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
    using ReadSqlKey =
        std::tuple<std::string, int, int, int, int, unsigned, std::string, std::vector<int>>;
    std::map<ReadSqlKey, std::string> m_readSql;
    // The entry of m_readSql that fetch() used last: a list reads page after page the same
    // way, and finds its text again without making a key (null: none).
    std::map<ReadSqlKey, std::string>::value_type* m_lastRead = nullptr;
    // The text of the read statement for these terms under the current schema, filter and
    // fields; empty until fetch() makes it.
    std::string& readSql(int key, int dir, int kind, int limit, unsigned nulls,
                         const std::vector<int>* fields);
    // keyHoldsAll's answers "true" by key and condition, with the data version of the
    // database they were worked out at; a few, as every text a locator is given makes one.
    std::map<std::pair<int, std::string>, unsigned> m_keyHeldAt;
    std::optional<unsigned> m_fetchVersion; // the data version the last fetch read at, if known
    // The data version of the state the connection reads the file's database at: only inside
    // a read transaction that has read it, not a write transaction (the version changes with
    // every change committed to the database, by this connection or any other).
    std::optional<unsigned> readVersion();
    const std::vector<int>* m_readFields = nullptr;
    std::vector<int> m_batchFields; // the fields the records read ahead were decoded in
    const std::vector<int>& readFields() const
    {
        static const std::vector<int> whole;
        return m_readFields != nullptr ? *m_readFields : whole;
    }
    const std::string* m_rowFilter = nullptr;
    std::string m_batchFilter; // the row filter the records read ahead were read under
    const std::string& rowFilter() const
    {
        static const std::string none;
        return m_rowFilter != nullptr ? *m_rowFilter : none;
    }
    // Statement texts by schema and kind (they name the table under its schema).
    enum class Sql { Insert, Update, UpdateUnwatched, Delete, ByPosition, All, Count };
    std::map<std::pair<std::string, Sql>, std::string> m_sql;
    const std::string& sql(Sql kind);
    // Work buffers of the column values.
    std::vector<std::string> m_texts;
    std::vector<SqlValue> m_values;
    std::vector<char> m_roundTrip;
};

} // namespace tvx
