#pragma once
// The maintenance passes over the audit files, each a stepped process in one transaction:
// CleanAudit moves the entries up to a cut date from Audit into AuditBck; the key rebuild
// (ReprocessExposedKey, ReprocessExposedKeyBck) writes again the search key of every entry whose
// key does not match its record. Cancelled or failed, a pass leaves the files as they were.

#include "audit/record_recovery.h"

#include "platform/dates/dates.h"
#include "platform/tables/status.h"
#include "platform/tables/table.h"

#include <QString>

#include <memory>

namespace startup {
class DataContext;
}

namespace audit {

// What every pass shares: its state, its transaction and its progress.
class AuditPass {
public:
    enum class State { Ready, Running, Completed, Cancelled, Failed };

    virtual ~AuditPass();
    AuditPass(const AuditPass&) = delete;
    AuditPass& operator=(const AuditPass&) = delete;

    // Begins the transaction and counts the entries to process.
    State start();
    // Processes at most `maxEntries` entries.
    State step(int maxEntries = 25);
    // Commits a completed pass; any other state rolls back.
    State finish();
    // Rolls back everything done so far.
    void cancel();

    State state() const { return m_state; }
    // Share done, 0 to 100.
    int percent() const;
    std::int64_t processed() const { return m_processed; }
    const platform::tables::Status& failure() const { return m_failure; }
    // What the pass did, in the operator's words.
    virtual QString summary() const = 0;

protected:
    AuditPass(startup::DataContext& data, AuditTable& table);
    // The tables of the transaction besides the pass's own.
    virtual std::vector<platform::tables::TableInstance*> otherTables() { return {}; }
    virtual std::int64_t countToProcess(platform::tables::Status& status) = 0;
    // Processes the next entry; false at the end (or after fail()).
    virtual bool processNext() = 0;
    void fail(const platform::tables::Status& s);
    // Reads the entry after a positioning whose outcome is `positioned`; false at the end of
    // the table, or after a failure (the pass has then failed).
    bool readAfter(const platform::tables::Status& positioned);

    startup::DataContext& m_data;
    AuditTable& m_table;

private:
    void rollback();

    State m_state = State::Ready;
    std::unique_ptr<platform::tables::Transaction> m_transaction;
    std::int64_t m_toProcess = 0;
    std::int64_t m_processed = 0;
    platform::tables::Status m_failure;
};

// CleanAudit: moves every Audit entry dated on or before the cut date into AuditBck (keeping its
// number, or the next free number of AuditBck when that one is taken) and deletes it from Audit.
class CleanAudit final : public AuditPass {
public:
    CleanAudit(startup::DataContext& data, AuditTable& audit, AuditTable& backup,
               platform::DayNumber cut);
    std::int64_t moved() const { return m_moved; }
    std::int64_t renumbered() const { return m_renumbered; }
    QString summary() const override;

private:
    std::vector<platform::tables::TableInstance*> otherTables() override { return {&m_backup}; }
    std::int64_t countToProcess(platform::tables::Status& status) override;
    bool processNext() override;

    AuditTable& m_backup;
    platform::DayNumber m_cut;
    std::int64_t m_moved = 0;
    std::int64_t m_renumbered = 0;
};

// ReprocessExposedKey / ReprocessExposedKeyBck: the search key of every whole-record entry made
// again from its record; entries whose key differs are written. Damaged images are counted and
// left alone.
class RebuildSearchKeys final : public AuditPass {
public:
    RebuildSearchKeys(startup::DataContext& data, AuditTable& entries);
    std::int64_t corrected() const { return m_corrected; }
    std::int64_t damaged() const { return m_damaged; }
    QString summary() const override;

private:
    std::int64_t countToProcess(platform::tables::Status& status) override;
    bool processNext() override;

    std::int32_t m_lastNumber = 0;
    std::int64_t m_corrected = 0;
    std::int64_t m_damaged = 0;
};

} // namespace audit
