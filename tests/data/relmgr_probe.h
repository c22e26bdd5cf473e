/*
 * Wraps a SQLite record file made from the same declaration and forwards every call to it, so
 * reads and writes reach a real file on disk. Only two calls differ. `send` keeps each option text
 * in `sent` before passing it on. `supportsTransactions` answers false whatever the inner file
 * could do. Tests hand the probe to a DefinedFileManager through Init, then check how the relation
 * manager copes with a driver that has no transactions and which options it sends.
 */
#pragma once
// A record file that passes everything to a real one, but cannot take part in transactions
// and keeps the driver options it was sent.

#include "runtime/files/SqliteFile.h"

#include <memory>
#include <string>
#include <vector>

namespace tvx::testing {

class ProbeFile : public RecordFile {
public:
    // The inner file is owned by the probe and lives exactly as long as it; declaration, name and
    // record buffer all come from it.
    explicit ProbeFile(const FileDecl& decl) : m_inner(makeSqliteFile(decl)) {}

    // Tests clear it between cases, so its size counts the options of one call.
    std::vector<std::string> sent; // driver options, in order

    const FileDecl& declaration() const override { return m_inner->declaration(); }
    void setName(const std::string& n) override { m_inner->setName(n); }
    const std::string& name() const override { return m_inner->name(); }
    // The buffer is the inner file's, so a dict::Record built over it reads and writes the real
    // record.
    char* record() override { return m_inner->record(); }
    const char* record() const override { return m_inner->record(); }
    void clearRecord() override { m_inner->clearRecord(); }
    int open(int mode) override { return m_inner->open(mode); }
    int close() override { return m_inner->close(); }
    bool isOpen() const override { return m_inner->isOpen(); }
    int openMode() const override { return m_inner->openMode(); }
    int create() override { return m_inner->create(); }
    int build() override { return m_inner->build(); }
    int pack() override { return m_inner->pack(); }
    int flush() override { return m_inner->flush(); }
    int send(std::string_view option) override
    {
        // Kept before forwarding, so an option is recorded even when the inner file rejects it.
        sent.emplace_back(option);
        return m_inner->send(option);
    }
    int rename(const std::string& n) override { return m_inner->rename(n); }
    int removeFile() override { return m_inner->removeFile(); }
    int get(int key) override { return m_inner->get(key); }
    int getPosition(std::int64_t p) override { return m_inner->getPosition(p); }
    int set(int key) override { return m_inner->set(key); }
    int setFromRecord(int key) override { return m_inner->setFromRecord(key); }
    int setAt(int key, std::int64_t p) override { return m_inner->setAt(key, p); }
    int setRecordOrder(std::int64_t p) override { return m_inner->setRecordOrder(p); }
    int next() override { return m_inner->next(); }
    int previous() override { return m_inner->previous(); }
    bool eof() const override { return m_inner->eof(); }
    std::int64_t records() override { return m_inner->records(); }
    std::int64_t position() const override { return m_inner->position(); }
    FileState saveState() const override { return m_inner->saveState(); }
    int restoreState(const FileState& s) override { return m_inner->restoreState(s); }
    int add() override { return m_inner->add(); }
    int append() override { return m_inner->append(); }
    int put() override { return m_inner->put(); }
    int deleteRecord() override { return m_inner->deleteRecord(); }
    int hold() override { return m_inner->hold(); }
    void release() override { m_inner->release(); }
    void watch() override { m_inner->watch(); }
    // The only answer not taken from the inner file: a manager over the probe sees a driver
    // without transactions.
    bool supportsTransactions() const override { return false; }

private:
    std::unique_ptr<RecordFile> m_inner;
};

} // namespace tvx::testing
