#pragma once
// Table mirrors: an in-memory copy of a stored table (SERVICO, ITENS, LANCAM, WORK01) that can be
// loaded from a key range and a filter and written back over the stored rows in one transaction.

#include "startup/message_sink.h"

#include "platform/tables/declaration.h"
#include "platform/tables/status.h"
#include "platform/tables/table.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace startup {

class DataContext;

// Results of the mirror operations.
enum class SyncResult : int {
    Success = 0,
    Failure = 3,
    FilteredOut = 5,   // only ValidateRecord: the filter leaves the record out
};

// How Load and Save pick the stored records (LIMITTYPE).
enum class LimitType : int {
    None = 0,       // every record, in record order
    KeyOrder = 1,   // every record, in RANGEKEY order
    Equal = 2,      // FREEELEMENT equal to LOWLIMIT, in RANGEKEY order from LOWLIMIT
    Between = 3,    // FREEELEMENT from LOWLIMIT to HIGHLIMIT, in RANGEKEY order from LOWLIMIT
};

// What a filter says of one stored record.
enum class FilterVerdict { Keep, Skip, CannotEvaluate };
// A filter over the stored record (fields in layout order). It is C++, never text run as SQL.
using RecordFilter = std::function<FilterVerdict(const platform::tables::Record&)>;

// An in-memory copy of one stored table. TARGET is the memory table, ORIGINAL the stored one;
// both are instances of the same context's TableSet. Operations return SyncResult.
//
// Memory tables of our table layer drop their rows when closed, so the mirror keeps its memory
// table open from the first Open until Kill; Close closes only the stored table.
class FileSync {
public:
    explicit FileSync(MessageSink& messages);
    virtual ~FileSync();
    FileSync(const FileSync&) = delete;
    FileSync& operator=(const FileSync&) = delete;

    // Binds the two tables and sets the defaults below.
    virtual void Init(platform::tables::TableInstance& memory,
                      platform::tables::TableInstance& physical);
    // Reads in the order of `key` (a key name of the stored table), LIMITTYPE KeyOrder.
    virtual void SetOrderKey(const QString& key);
    virtual void ClearRange();
    // Only records whose `field` equals `value` (the field's stored form: DECIMAL raw, day
    // numbers, clipped text). Needs SetOrderKey on a key that starts with `field`.
    virtual void SetRangeEqual(const QString& field, platform::tables::Value value);
    virtual void SetRangeBetween(const QString& field, platform::tables::Value low,
                                 platform::tables::Value high);
    // An empty filter means none.
    virtual void SetFilter(RecordFilter filter);
    void SetFilter(std::function<bool(const platform::tables::Record&)> predicate);
    // At most `count` records per Load; 0 = all.
    virtual void SetRecordLimit(std::int32_t count);
    // Empties the memory table. A table that was open stays open in its mode. Failure shows
    // "Error Opening the Memory File." and returns Failure.
    virtual SyncResult Reset();
    // Sets the stored table's reading order and start for Load and Save.
    virtual SyncResult SetPosition();
    // Writes LOWLIMIT into FREEELEMENT of the stored record buffer (Equal and Between).
    virtual void PrimeRange();
    // Hooks run after the memory record was filled from the stored one, and the other way.
    virtual void CopyToMemory() {}
    virtual void CopyToPhysical() {}
    // Fills the memory table with the stored records in range that the filter keeps. Failure
    // leaves LOADSUCCESS off; the stored table is never written.
    virtual SyncResult Load();
    virtual void BeforeLoad() {}
    // Replaces the stored records in range that the filter keeps by the memory table's records,
    // in one transaction: on Failure the stored table is as it was. Refused (Failure, nothing
    // touched) without a good Load, when that Load stopped at the record limit, when the memory
    // table was closed since (its rows are gone), or when the stored table is open read-only.
    virtual SyncResult Save();
    // The save step when OPTIMIZESAVE or USESQL is on; true when it saved. The class has none.
    virtual bool CustomSave() { return false; }
    // Once: saves when SAVEONKILL is on and there is no record limit, clears the range and the
    // filter, and closes the memory table when the mirror opened it.
    virtual void Kill();
    // Opens both tables (each created when missing). A stored table refused for writing is
    // opened read-only instead. Failure shows the error and returns Failure.
    virtual SyncResult Open();
    // Closes the stored table when Open opened it; a second call closes nothing.
    virtual void Close();
    // Copies the stored file to its name + "bak" (through name + "tmp" + N). Needs the file
    // free of other opens; a failure shows nothing and leaves the previous backup in place.
    virtual SyncResult BackupPhysical();
    // The save's transaction over the stored table, waiting up to 12 s for its lock; a failure
    // shows "Error Reading the Physical file." Commit gives Failure when the commit failed (the
    // changes are then rolled back); Rollback undoes every write since TransactionStart.
    virtual SyncResult TransactionStart();
    virtual SyncResult Commit();
    virtual void Rollback();
    // Filter and range test of the current stored record: Success, FilteredOut, or Failure when
    // it lies past the range or the filter cannot be evaluated ("Error on Evaluate.").
    virtual SyncResult ValidateRecord();
    // Shows `message` with the current error appended, under `caption`. "|" breaks the lines.
    // A message raised inside the save's transaction is shown once the transaction has ended.
    virtual void ShowError(const QString& message, const QString& caption);

    platform::tables::TableInstance* target() const { return m_target; }
    platform::tables::TableInstance* original() const { return m_original; }
    // The status of the last failed step.
    const platform::tables::Status& lastError() const { return m_error; }

    // Settings and state, named as the class has always named them.
    // Receives, for each stored record Load copies, its position in PRIMARYKEY (or its record
    // position when there is no such key).
    std::function<void(const platform::tables::Position&)> RECORDPOSITIONFIELD;
    std::int32_t RECORDSTOREAD = 0;
    bool KILLED = false;
    bool SAVEONKILL = false;
    QString PRIMARYKEY;   // key name of the stored table; empty = none
    QString RANGEKEY;     // key name of the stored table; empty = none
    QString FREEELEMENT;  // field name of the stored table tested against the range
    LimitType LIMITTYPE = LimitType::None;
    platform::tables::Value LOWLIMIT;
    platform::tables::Value HIGHLIMIT;
    RecordFilter FILTER;
    bool SILENT = true;          // no read-only warning from Open
    // Load reads without a count and skips the range test; Save uses CustomSave.
    bool USESQL = false;
    bool BACKUPONSAVE = true;
    // Open mode each table had before Open; empty when it was closed.
    std::optional<int> OLDSTATUSTARGET;
    std::optional<int> OLDSTATUSORIGIN;
    bool LOADSUCCESS = false;
    bool OPTIMIZESAVE = false;   // Save uses CustomSave
    bool ONLOAD = false;
    bool ONSAVE = false;
    QString SYNCERROR;           // text of the last open error
    int SYNCERRORCODE = 0;

protected:
    // The stored record copied into the memory record field by field, by field name.
    void copyFieldsToMemory();
    void copyFieldsToPhysical();

private:
    enum class StoredStep { Record, End, Failed };

    SyncResult failWith(const platform::tables::Status& status);
    // The next stored record that lies in the range and passes the filter, for Load and Save:
    // Record on one, End past the last, Failed when it cannot be read (shown under `caption`)
    // or the filter cannot run.
    StoredStep nextStoredInRange(const QString& caption);
    SyncResult openMemory();
    SyncResult openPhysical();
    SyncResult emptyMemory();
    SyncResult rewrite();
    void carryPhysicalOnlyFields(std::int64_t memoryRecord, const std::vector<std::size_t>& fields);
    bool physicalIsReadOnly() const;
    void showDeferred();

    MessageSink& m_messages;
    platform::tables::TableInstance* m_target = nullptr;
    platform::tables::TableInstance* m_original = nullptr;
    platform::tables::Status m_error;
    std::unique_ptr<platform::tables::Transaction> m_transaction;
    bool m_targetOpenedHere = false;   // Kill closes the memory table
    bool m_fellBackToReadOnly = false;
    bool m_evaluateFailed = false;     // the last ValidateRecord could not run the filter
    bool m_loadStoppedAtLimit = false;
    // Memory record -> stored record it was loaded from, so that fields the memory layout lacks
    // (the photo of ITENS) survive a save.
    std::map<std::int64_t, std::int64_t> m_loadedFrom;
    std::map<std::int64_t, platform::tables::Record> m_replaced;
    std::vector<MessageRequest> m_deferred;   // messages raised inside the save's transaction
};

// MEMITE over ITENS (the photo stays in ITENS).
class MirrorITENS final : public FileSync {
public:
    using FileSync::FileSync;
    void CopyToMemory() override { copyFieldsToMemory(); }
    void CopyToPhysical() override { copyFieldsToPhysical(); }
};

// MEMLAN over LANCAM.
class MirrorLANCAM final : public FileSync {
public:
    using FileSync::FileSync;
    void CopyToMemory() override { copyFieldsToMemory(); }
    void CopyToPhysical() override { copyFieldsToPhysical(); }
};

// MEMWK01 over WORK01.
class MirrorWORK01 final : public FileSync {
public:
    using FileSync::FileSync;
    void CopyToMemory() override { copyFieldsToMemory(); }
    void CopyToPhysical() override { copyFieldsToPhysical(); }
};

// MEMSER over SERVICO.
class MirrorSERVICO final : public FileSync {
public:
    using FileSync::FileSync;
    void CopyToMemory() override { copyFieldsToMemory(); }
    void CopyToPhysical() override { copyFieldsToPhysical(); }
};

// The four mirrors of one procedure context. Declare it after the context's TableSet and
// DataContext, so that it is disposed while their tables still exist.
struct TableMirrors {
    std::unique_ptr<MirrorITENS> itens;
    std::unique_ptr<MirrorLANCAM> lancam;
    std::unique_ptr<MirrorWORK01> work01;
    std::unique_ptr<MirrorSERVICO> servico;

    TableMirrors() = default;
    ~TableMirrors();
    TableMirrors(const TableMirrors&) = delete;
    TableMirrors& operator=(const TableMirrors&) = delete;
};

// Creates the context's mirrors (ITENS, LANCAM, WORK01, SERVICO, in that order) and binds each
// to its memory and stored table. Opens, reads and writes nothing.
void CreateTableMirrors(TableMirrors& mirrors, DataContext& context);
// In the same order, for each mirror present: Kill, destroy, clear. Calling it again does nothing.
void DisposeTableMirrors(TableMirrors& mirrors);

} // namespace startup
