// Table mirrors: loading a stored table into its memory table and writing it back.
#include "startup/table_mirrors.h"

#include "startup/data_context.h"
#include "startup/message_sink.h"
#include "startup/tables/itens.h"
#include "startup/tables/lancam.h"
#include "startup/tables/servico.h"
#include "startup/tables/work01.h"

#include "platform/codepage/text_clip.h"
#include "platform/tables/file_family.h"

#include <QFileInfo>

#include <set>

namespace startup {

using platform::clipped;
using namespace platform::tables;

namespace {

// Each caption names the step whose failure the box reports; ShowError shows it as the box's
// caption.
const QString kCaptionOpen = QStringLiteral("FileSync - Open");
const QString kCaptionReset = QStringLiteral("FileSync - Reset");
const QString kCaptionLoad = QStringLiteral("FileSync - Load");
const QString kCaptionSave = QStringLiteral("FileSync - Save");
const QString kCaptionTransactionStart = QStringLiteral("FileSync - TransactionStart");
const QString kCaptionValidateRecord = QStringLiteral("FileSync - ValidateRecord");

// In these texts '|' becomes a line break in ShowError; texts that end in "File:" or "FileName:"
// get the path or file name appended by the caller.
const QString kErrorOpeningMemory = QStringLiteral("Error Opening the Memory File.");
const QString kErrorCreatingMemory = QStringLiteral("Error Creating the Memory File.");
const QString kErrorOpeningPhysical = QStringLiteral("Error Opening the Physical file.");
// Shown only when SILENT is off and SAVEONKILL was on, since that save is then cancelled.
const QString kOpenedReadOnly = QStringLiteral(
    "Error Opening the Physical file.|The File will be open as Read Only and|will not be saved "
    "back to the original file|when the program finish.|File:");
const QString kPhysicalReadOnly =
    QStringLiteral("Error Opening the Physical file.|The File is Read Only.|FileName:");
const QString kErrorReadingPhysical = QStringLiteral("Error Reading the Physical file.|FileName:");
const QString kErrorWritingMemory = QStringLiteral("Error Writing the Memory file.|FileName:");
const QString kErrorOnEvaluate = QStringLiteral("Error on Evaluate.");
// What the messages call the engine behind the memory tables.
const QString kMemoryDriver = QStringLiteral("MEMORY");

// The transaction of a save waits this long for the stored file's lock.
constexpr int kSaveWaitMs = 12000;

// Orders two field values as the key does: numbers by value, text by its clipped form (upper
// case when the key ignores case), bytes bytewise. Values of different kinds are never equal.
int compareValues(const Value& a, const Value& b, bool ignoreCase)
{
    // Values of different kinds are ordered by their alternative index in Value, so they never
    // compare equal.
    if (a.index() != b.index())
        return a.index() < b.index() ? -1 : 1;
    // Numbers are compared by value.
    if (const auto* x = std::get_if<std::int64_t>(&a)) {
        const auto y = std::get<std::int64_t>(b);
        return *x < y ? -1 : (*x > y ? 1 : 0);
    }
    // Text compares the clipped forms. With ignoreCase both sides are upper-cased, so "Ab" and
    // "aB" give 0.
    if (const auto* x = std::get_if<QString>(&a)) {
        QString l = clipped(*x);
        QString r = clipped(std::get<QString>(b));
        if (ignoreCase) {
            l = l.toUpper();
            r = r.toUpper();
        }
        const int c = l.compare(r);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // The remaining alternative is bytes, compared bytewise; the result is folded to -1, 0 or 1.
    const int c = std::get<QByteArray>(a).compare(std::get<QByteArray>(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The record image copy: fields at the same place and of the same kind.
Record byteCopy(const TableInstance& from, const TableDecl& to)
{
    // Starts from a cleared record. A field whose type, size or places differ from the source
    // field at the same place stays cleared, as do fields past the shorter layout. For example, a
    // text of size 30 against a text of size 20 is not copied.
    Record out = clearedRecord(to);
    const Record& in = from.buffer();
    const auto& fromFields = from.decl().fields;
    for (std::size_t i = 0; i < out.size() && i < in.size(); ++i) {
        const FieldDef& f = to.fields[i];
        const FieldDef& g = fromFields[i];
        if (f.type == g.type && f.size == g.size && f.places == g.places)
            out[i] = in[i];
    }
    return out;
}

// Every field of `to` that `from` also has, by name.
Record copyByName(const TableInstance& from, const TableDecl& to)
{
    // Each field of `to` is looked up by name in the source layout; a name the source lacks leaves
    // that field cleared.
    Record out = clearedRecord(to);
    const Record& in = from.buffer();
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int j = from.decl().fieldIndex(to.fields[i].name);
        if (j >= 0)
            out[i] = in[static_cast<std::size_t>(j)];
    }
    return out;
}

// Fields of the stored layout that the memory layout lacks.
std::vector<std::size_t> physicalOnlyFields(const TableDecl& physical, const TableDecl& memory)
{
    // Returns indexes into physical.fields. The result is empty when the memory layout has every
    // stored field name, and rewrite then carries nothing.
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < physical.fields.size(); ++i)
        if (memory.fieldIndex(physical.fields[i].name) < 0)
            out.push_back(i);
    return out;
}

// Takes the first non-dynamic primary key. Failing that, it takes the last non-dynamic unique key,
// else an empty name, and Load then reports plain record numbers as positions.
QString primaryKeyOf(const TableDecl& decl)
{
    for (const auto& k : decl.keys)
        if (k.primary && !k.isDynamic())
            return k.name;
    QString lastUnique;
    for (const auto& k : decl.keys)
        if (k.unique && !k.isDynamic())
            lastUnique = k.name;
    return lastUnique;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Settings

FileSync::FileSync(MessageSink& messages) : m_messages(messages)
{
}

// Drops the two stored callables, the filter and the position callback.
FileSync::~FileSync()
{
    FILTER = {};
    RECORDPOSITIONFIELD = {};
}

// Keeps both tables by pointer without owning them and resets every setting to its default. SILENT
// is on, so the read-only fallback is not announced, and BACKUPONSAVE is on. The primary key is
// taken from the stored layout. Open fails with FileNotOpen until this has run.
void FileSync::Init(TableInstance& memory, TableInstance& physical)
{
    m_target = &memory;
    m_original = &physical;
    RECORDSTOREAD = 0;
    SAVEONKILL = false;
    LIMITTYPE = LimitType::None;
    SILENT = true;
    OPTIMIZESAVE = false;
    BACKUPONSAVE = true;
    LOADSUCCESS = false;
    USESQL = false;
    KILLED = false;
    FILTER = {};
    PRIMARYKEY = primaryKeyOf(physical.decl());
}

// KeyOrder walks the whole stored table in that key's order; ValidateRecord checks no limits for
// it.
void FileSync::SetOrderKey(const QString& key)
{
    RANGEKEY = key;
    LIMITTYPE = LimitType::KeyOrder;
}

// RANGEKEY, FREEELEMENT and the limits stay set; only the mode goes back to None, so SetPosition
// walks in physical order.
void FileSync::ClearRange()
{
    LIMITTYPE = LimitType::None;
}

// Call it after SetOrderKey, because SetOrderKey sets LIMITTYPE back to KeyOrder. The range also
// needs a RANGEKEY, or SetPosition walks physically and ValidateRecord skips the check.
void FileSync::SetRangeEqual(const QString& field, Value value)
{
    FREEELEMENT = field;
    LOWLIMIT = std::move(value);
    LIMITTYPE = LimitType::Equal;
}

// Both ends are inclusive: with 10 and 20, the values 10 and 20 pass and 21 fails.
void FileSync::SetRangeBetween(const QString& field, Value low, Value high)
{
    FREEELEMENT = field;
    LOWLIMIT = std::move(low);
    HIGHLIMIT = std::move(high);
    LIMITTYPE = LimitType::Between;
}

// A filter may also answer CannotEvaluate, which ValidateRecord reports as an error.
void FileSync::SetFilter(RecordFilter filter)
{
    FILTER = std::move(filter);
}

// An empty predicate removes the filter. The wrapped predicate only ever answers Keep or Skip.
void FileSync::SetFilter(std::function<bool(const Record&)> predicate)
{
    if (!predicate) {
        FILTER = {};
        return;
    }
    FILTER = [predicate = std::move(predicate)](const Record& r) {
        return predicate(r) ? FilterVerdict::Keep : FilterVerdict::Skip;
    };
}

// Zero means every record, counted at load. A positive limit makes a load that reaches it refuse
// to be saved, and it stops Kill from saving.
void FileSync::SetRecordLimit(std::int32_t count)
{
    RECORDSTOREAD = count;
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

SyncResult FileSync::failWith(const Status& status)
{
    // Stores the status for the caller and for ShowError; shows nothing itself.
    m_error = status;
    return SyncResult::Failure;
}

// Clears the previous sync error. The stored table is opened only after the memory table has
// opened.
SyncResult FileSync::Open()
{
    SYNCERROR.clear();
    SYNCERRORCODE = 0;
    if (!m_target || !m_original)
        return failWith(Status::error(Code::FileNotOpen, QStringLiteral("espelho sem tabelas")));
    if (const auto r = openMemory(); r != SyncResult::Success)
        return r;
    return openPhysical();
}

SyncResult FileSync::openMemory()
{
    // A memory table that was already open keeps its mode and is not marked as opened here, so
    // Kill leaves it open.
    if (m_target->isOpen()) {
        OLDSTATUSTARGET = m_target->openMode();
        return SyncResult::Success;
    }
    OLDSTATUSTARGET.reset();
    Status s = m_target->open(OpenMode::Shared);
    // A missing memory file is created, then opened if create did not leave it open.
    if (s.is(Code::FileNotFound) || s.is(Code::PathNotFound)) {
        s = m_target->create();
        if (s && !m_target->isOpen())
            s = m_target->open(OpenMode::Shared);
    }
    if (!s) {
        m_error = s;
        SYNCERROR = s.runtimeText;
        SYNCERRORCODE = s.runtimeCode;
        ShowError(kErrorOpeningMemory, kCaptionOpen);
        return SyncResult::Failure;
    }
    // This tells Kill to close the memory table.
    m_targetOpenedHere = true;
    return SyncResult::Success;
}

SyncResult FileSync::openPhysical()
{
    // An already open stored table is left as it is. Close will not close it, and
    // physicalIsReadOnly reads its remembered mode.
    if (m_original->isOpen()) {
        OLDSTATUSORIGIN = m_original->openMode();
        return SyncResult::Success;
    }
    OLDSTATUSORIGIN.reset();
    m_fellBackToReadOnly = false;
    Status s = m_original->open(OpenMode::Shared);
    // Only FileNotFound leads to creating the stored file; a missing path is an error.
    if (s.is(Code::FileNotFound)) {
        s = m_original->create();
        if (s)
            s = m_original->open(OpenMode::Shared);
    }
    // When the retry succeeds, m_error keeps the denial, so the read-only notice shows its code.
    // SAVEONKILL is cleared so that Kill never writes to this file.
    if (s.is(Code::AccessDenied)) {
        // Another window or station denies writing: read what is there, never write it back.
        m_error = s;
        s = m_original->open(OpenMode::ReadOnly | OpenMode::DenyNone);
        if (s) {
            m_fellBackToReadOnly = true;
            if (!SILENT && SAVEONKILL)
                ShowError(kOpenedReadOnly + m_original->filePath(), kCaptionOpen);
            SAVEONKILL = false;
        }
    }
    // On failure SYNCERROR and SYNCERRORCODE carry the runtime text and code for the caller.
    if (!s) {
        m_error = s;
        SYNCERROR = s.runtimeText;
        SYNCERRORCODE = s.runtimeCode;
        ShowError(kErrorOpeningPhysical + QStringLiteral("|File:") + m_original->filePath(),
                  kCaptionOpen);
        return SyncResult::Failure;
    }
    return SyncResult::Success;
}

// Read-only means either that Open fell back to read-only, or that the table was already open in a
// mode whose low four bits equal ReadOnly.
bool FileSync::physicalIsReadOnly() const
{
    if (m_fellBackToReadOnly)
        return true;
    return OLDSTATUSORIGIN && (*OLDSTATUSORIGIN & 0x0F) == OpenMode::ReadOnly;
}

// The stored table is closed only when Open opened it, shown by OLDSTATUSORIGIN being empty.
// Afterwards both remembered modes hold Shared until the next Open, so a second Close without an
// Open leaves the stored table alone.
void FileSync::Close()
{
    // The memory table stays open: closing it would drop its rows. Kill closes it.
    if (!OLDSTATUSORIGIN && m_original && m_original->isOpen()) {
        m_original->close();
        m_fellBackToReadOnly = false;
    }
    OLDSTATUSTARGET = OpenMode::Shared;
    OLDSTATUSORIGIN = OpenMode::Shared;
}

// ---------------------------------------------------------------------------------------------
// Emptying, positioning, testing

SyncResult FileSync::Reset()
{
    // Forgets the load's record mapping first: the memory rows it refers to are about to go.
    if (!m_target)
        return failWith(Status::error(Code::FileNotOpen, QStringLiteral("espelho sem tabelas")));
    m_loadedFrom.clear();
    const bool wasOpen = m_target->isOpen();
    const int formerMode = m_target->openMode();
    if (wasOpen) {
        Status counted;
        // A memory table that is open and counted as empty needs nothing. If the count fails, the
        // table is emptied anyway.
        if (m_target->records(&counted) == 0 && counted)
            return SyncResult::Success;
        // Closed because emptyMemory reopens it exclusively.
        m_target->close();
    }
    const auto r = emptyMemory();
    // The table is reopened in its former mode. If that fails, Kill is not asked to close it.
    if (wasOpen) {
        if (const auto s = m_target->open(formerMode); !s) {
            m_targetOpenedHere = false;
            return failWith(s);
        }
    } else {
        // emptyMemory closes the table at its end, so a table that was closed before stays closed.
        m_targetOpenedHere = false;
    }
    return r;
}

SyncResult FileSync::emptyMemory()
{
    // Every failure shows the file name and driver under the Reset caption and closes the table,
    // so nothing stays locked exclusively.
    const auto fail = [this](const Status& s, const QString& what) {
        m_error = s;
        ShowError(what + QStringLiteral("|FileName:") + m_target->decl().fileName
                      + QStringLiteral("|Driver:") + kMemoryDriver,
                  kCaptionReset);
        if (m_target->isOpen())
            m_target->close();
        return SyncResult::Failure;
    };
    // Tries exclusive access first and falls back to read-write that denies other writers.
    Status s = m_target->open(OpenMode::Exclusive);
    if (s.is(Code::AccessDenied))
        s = m_target->open(OpenMode::ReadWrite | OpenMode::DenyWrite);
    if (s.is(Code::FileNotFound) || s.is(Code::PathNotFound)) {
        if (s = m_target->create(); !s)
            return fail(s, kErrorCreatingMemory);
        if (!m_target->isOpen())
            s = m_target->open(OpenMode::Exclusive);
    }
    if (!s)
        return fail(s, kErrorOpeningMemory);
    // Deletes each record as the physical walk reaches it.
    m_target->setPhysical();
    while ((s = m_target->next())) {
        if (s = m_target->remove(); !s)
            return fail(s, kErrorOpeningMemory);
    }
    // The walk must end with RecordNotAvailable; any other ending is reported as an error.
    if (!s.is(Code::RecordNotAvailable))
        return fail(s, kErrorOpeningMemory);
    // Closed so that Reset can reopen it in its former mode.
    m_target->close();
    return SyncResult::Success;
}

// Writes the low limit into the range field of the stored buffer so that setKeyFrom starts the
// walk there. It acts only for Equal and Between, and only when the field exists.
void FileSync::PrimeRange()
{
    if (LIMITTYPE != LimitType::Equal && LIMITTYPE != LimitType::Between)
        return;
    if (m_original && m_original->decl().fieldIndex(FREEELEMENT) >= 0)
        m_original->setField(FREEELEMENT, LOWLIMIT);
}

// With no key or no limit the walk is physical; KeyOrder only selects the key. For a range, an
// unknown field fails with InvalidKeyFile before positioning. Load and rewrite clear the buffer
// first, so only the primed field seeds the start.
SyncResult FileSync::SetPosition()
{
    if (RANGEKEY.isEmpty() || LIMITTYPE == LimitType::None) {
        m_original->setPhysical();
        return SyncResult::Success;
    }
    if (LIMITTYPE == LimitType::KeyOrder) {
        if (const auto s = m_original->setKey(RANGEKEY); !s)
            return failWith(s);
        return SyncResult::Success;
    }
    if (m_original->decl().fieldIndex(FREEELEMENT) < 0)
        return failWith(Status::error(Code::InvalidKeyFile,
                                      QStringLiteral("campo desconhecido: %1").arg(FREEELEMENT)));
    PrimeRange();
    if (const auto s = m_original->setKeyFrom(RANGEKEY); !s)
        return failWith(s);
    return SyncResult::Success;
}

// Applies the filter first, then the range. Failure means either out of range or an unevaluable
// filter, and m_evaluateFailed tells the two apart. For the unevaluable case m_error is reset
// before the message, so no earlier error is appended.
SyncResult FileSync::ValidateRecord()
{
    m_evaluateFailed = false;
    if (FILTER) {
        switch (FILTER(m_original->buffer())) {
        case FilterVerdict::Keep: break;
        case FilterVerdict::Skip: return SyncResult::FilteredOut;
        case FilterVerdict::CannotEvaluate:
            m_evaluateFailed = true;
            m_error = Status::ok();
            ShowError(kErrorOnEvaluate, kCaptionValidateRecord);
            return SyncResult::Failure;
        }
    }
    // Neither SQL nor the absence of a range key checks limits here.
    if (USESQL || RANGEKEY.isEmpty())
        return SyncResult::Success;
    if (LIMITTYPE != LimitType::Equal && LIMITTYPE != LimitType::Between)
        return SyncResult::Success;
    const TableDecl& d = m_original->decl();
    const int field = d.fieldIndex(FREEELEMENT);
    const int key = d.keyIndex(RANGEKEY);
    // An unknown field gives Failure without a message, which nextStoredInRange treats as the end
    // of the walk.
    if (field < 0)
        return SyncResult::Failure;
    // Case is ignored when the range key is unknown or not case sensitive.
    const bool ignoreCase = key < 0 || !d.keys[static_cast<std::size_t>(key)].caseSensitive;
    const Value& v = m_original->buffer()[static_cast<std::size_t>(field)];
    if (LIMITTYPE == LimitType::Equal)
        return compareValues(v, LOWLIMIT, ignoreCase) == 0 ? SyncResult::Success
                                                           : SyncResult::Failure;
    // The walk runs in key order from the low limit, so the first value above HIGHLIMIT ends it.
    if (compareValues(v, LOWLIMIT, ignoreCase) < 0 || compareValues(v, HIGHLIMIT, ignoreCase) > 0)
        return SyncResult::Failure;
    return SyncResult::Success;
}

// Gives Record for the next record that passes, skipping filtered ones. It gives End at the
// table's end or the first record outside the range. It gives Failed after a read error, shown
// with `caption`, or when the filter could not run.
FileSync::StoredStep FileSync::nextStoredInRange(const QString& caption)
{
    for (;;) {
        if (const auto s = m_original->next(); !s) {
            if (s.is(Code::RecordNotAvailable))
                return StoredStep::End;
            m_error = s;
            ShowError(kErrorReadingPhysical + m_original->filePath(), caption);
            return StoredStep::Failed;
        }
        const auto verdict = ValidateRecord();
        if (verdict == SyncResult::FilteredOut)
            continue;
        if (verdict == SyncResult::Failure) {
            // Past the range: the walk is complete. A filter that could not run is not.
            return m_evaluateFailed ? StoredStep::Failed : StoredStep::End;
        }
        return StoredStep::Record;
    }
}

// ---------------------------------------------------------------------------------------------
// Loading

void FileSync::copyFieldsToMemory()
{
    // Name-based copies, from stored to memory and back, for the hooks to use.
    m_target->setBuffer(copyByName(*m_original, m_target->decl()));
}

void FileSync::copyFieldsToPhysical()
{
    m_original->setBuffer(copyByName(*m_target, m_original->decl()));
}

// Empties the memory table and opens both tables. It then copies every stored record in range into
// memory, up to RECORDSTOREAD, and closes. ONLOAD is true throughout; the guard clears it on every
// return. A failed Reset or Open returns without Close.
SyncResult FileSync::Load()
{
    LOADSUCCESS = false;
    m_loadStoppedAtLimit = false;
    ONLOAD = true;
    struct LoadFlag {
        bool& flag;
        ~LoadFlag() { flag = false; }
    } onLoad{ONLOAD};

    if (Reset() != SyncResult::Success || Open() != SyncResult::Success)
        return SyncResult::Failure;

    const auto result = [&]() -> SyncResult {
        // With no limit the stored records are counted first: a failed count is an error, and an
        // empty table loads nothing without calling BeforeLoad. With SQL no count is made.
        std::int64_t toRead = RECORDSTOREAD;
        if (toRead == 0 && !USESQL) {
            Status counted;
            toRead = m_original->records(&counted);
            if (!counted)
                return failWith(counted);
        }
        if (toRead <= 0 && !USESQL)
            return SyncResult::Success;
        BeforeLoad();
        m_original->clear();
        if (SetPosition() != SyncResult::Success)
            return SyncResult::Failure;
        std::int32_t added = 0;
        for (;;) {
            // Stopping at the limit is flagged, so a later Save refuses a partial load.
            if (RECORDSTOREAD > 0 && added >= RECORDSTOREAD) {
                m_loadStoppedAtLimit = true;
                break;
            }
            const auto step = nextStoredInRange(kCaptionLoad);
            if (step == StoredStep::Failed)
                return SyncResult::Failure;
            if (step == StoredStep::End)
                break;
            // Copies the image first; the CopyToMemory hook can then adjust the memory row.
            m_target->setBuffer(byteCopy(*m_original, m_target->decl()));
            CopyToMemory();
            // The callback gets the record's position in the primary key, or only its record
            // number when there is no key.
            if (RECORDPOSITIONFIELD) {
                if (!PRIMARYKEY.isEmpty())
                    RECORDPOSITIONFIELD(m_original->positionInKey(PRIMARYKEY));
                else
                    RECORDPOSITIONFIELD(Position{{}, m_original->currentRecord()});
            }
            if (const auto s = m_target->add(); !s) {
                m_error = s;
                ShowError(kErrorWritingMemory + m_original->decl().fileName, kCaptionLoad);
                return SyncResult::Failure;
            }
            // Maps memory record to stored record, so rewrite can give back the fields the memory
            // layout lacks.
            m_loadedFrom[m_target->currentRecord()] = m_original->currentRecord();
            ++added;
        }
        return SyncResult::Success;
    }();
    // Close runs on every path once Open has succeeded.
    LOADSUCCESS = result == SyncResult::Success;
    Close();
    return result;
}

// ---------------------------------------------------------------------------------------------
// Saving

SyncResult FileSync::TransactionStart()
{
    // Covers the stored table only and waits up to kSaveWaitMs for its lock. The transaction is
    // dropped before the message, so the box shows at once.
    m_transaction = std::make_unique<Transaction>(
        m_original->tableSet(), std::vector<TableInstance*>{m_original}, kSaveWaitMs);
    if (!m_transaction->status()) {
        m_error = m_transaction->status();
        m_transaction.reset();
        ShowError(kErrorReadingPhysical + m_original->filePath(), kCaptionTransactionStart);
        return SyncResult::Failure;
    }
    return SyncResult::Success;
}

SyncResult FileSync::Commit()
{
    // Without a transaction there is nothing to commit, and that counts as success.
    if (!m_transaction)
        return SyncResult::Success;
    const Status s = m_transaction->commit();
    m_transaction.reset();
    return s ? SyncResult::Success : failWith(s);
}

void FileSync::Rollback()
{
    if (!m_transaction)
        return;
    m_transaction->rollback();
    m_transaction.reset();
}

// The order is: checks, backup (its failure ignored), Open, read-only check, transaction, rewrite
// or CustomSave, commit or rollback, deferred messages, Close. ONSAVE is true throughout.
SyncResult FileSync::Save()
{
    // A load cut short by the record limit holds only part of the rows the save would replace.
    if (!LOADSUCCESS || m_loadStoppedAtLimit)
        return SyncResult::Failure;
    // A memory table closed since the load has lost its rows: saving would only delete.
    if (!m_target->isOpen())
        return SyncResult::Failure;
    ONSAVE = true;
    struct SaveFlag {
        bool& flag;
        ~SaveFlag() { flag = false; }
    } onSave{ONSAVE};

    if (BACKUPONSAVE)
        (void)BackupPhysical();
    if (Open() != SyncResult::Success)
        return SyncResult::Failure;
    if (physicalIsReadOnly()) {
        m_error = Status::error(Code::AccessDenied, QStringLiteral("aberto somente para leitura"));
        Close();
        ShowError(kPhysicalReadOnly + m_original->filePath(), kCaptionSave);
        return SyncResult::Failure;
    }
    if (TransactionStart() != SyncResult::Success) {
        Close();
        return SyncResult::Failure;
    }
    // OPTIMIZESAVE or SQL hands the whole write to CustomSave.
    bool saved = OPTIMIZESAVE || USESQL ? CustomSave() : rewrite() == SyncResult::Success;
    if (saved)
        saved = Commit() == SyncResult::Success;
    else
        Rollback();
    // The transaction has ended by now, so the messages held back during it are shown.
    showDeferred();
    Close();
    return saved ? SyncResult::Success : SyncResult::Failure;
}

// Deletes every stored record in range, leaving filtered-out records untouched, then adds every
// memory row. A failure returns at once and Save rolls back. Stored images are kept only for
// loaded records, and only when the stored layout has fields the memory layout lacks.
SyncResult FileSync::rewrite()
{
    const auto keepOnly = physicalOnlyFields(m_original->decl(), m_target->decl());
    std::set<std::int64_t> loadedRecords;
    if (!keepOnly.empty())
        for (const auto& [memory, stored] : m_loadedFrom)
            loadedRecords.insert(stored);
    m_replaced.clear();

    m_original->clear();
    if (SetPosition() != SyncResult::Success)
        return SyncResult::Failure;
    for (;;) {
        const auto step = nextStoredInRange(kCaptionSave);
        if (step == StoredStep::Failed)
            return SyncResult::Failure;
        if (step == StoredStep::End)
            break;
        // The image is kept before removal so carryPhysicalOnlyFields can restore its extra
        // fields.
        if (loadedRecords.count(m_original->currentRecord()))
            m_replaced[m_original->currentRecord()] = m_original->buffer();
        if (const auto s = m_original->remove(); !s)
            return failWith(s);
    }

    // Each memory row is copied by image, passed to CopyToPhysical, given back its stored-only
    // fields and added.
    m_target->setPhysical();
    for (;;) {
        if (const auto s = m_target->next(); !s) {
            if (s.is(Code::RecordNotAvailable))
                break;
            return failWith(s);
        }
        const std::int64_t memoryRecord = m_target->currentRecord();
        m_original->setBuffer(byteCopy(*m_target, m_original->decl()));
        CopyToPhysical();
        if (!keepOnly.empty())
            carryPhysicalOnlyFields(memoryRecord, keepOnly);
        if (const auto s = m_original->add(); !s)
            return failWith(s);
    }
    return SyncResult::Success;
}

// A row loaded from a stored record keeps what only the stored layout holds (the photo of
// ITENS), since the memory table never had it to give back.
void FileSync::carryPhysicalOnlyFields(std::int64_t memoryRecord,
                                       const std::vector<std::size_t>& fields)
{
    // A row added after the load has no stored record. One whose stored record was not removed by
    // this walk has no kept image. Either way its stored-only fields stay cleared.
    const auto from = m_loadedFrom.find(memoryRecord);
    if (from == m_loadedFrom.end())
        return;
    const auto stored = m_replaced.find(from->second);
    if (stored == m_replaced.end())
        return;
    Record r = m_original->buffer();
    for (std::size_t i : fields)
        r[i] = stored->second[i];
    m_original->setBuffer(std::move(r));
}

// Copies the stored file family to path+"tmp"+n, taking the first n whose file does not exist, so
// with "tmp1" present it uses "tmp2". The old "bak" moves aside to "baktmp", the copy becomes
// "bak", and "baktmp" is removed.
SyncResult FileSync::BackupPhysical()
{
    if (!m_original)
        return SyncResult::Failure;
    const QString path = m_original->filePath();
    if (!QFileInfo::exists(path))
        return failWith(Status::error(Code::FileNotFound, path));
    int n = 1;
    while (QFileInfo::exists(path + QStringLiteral("tmp") + QString::number(n)))
        ++n;
    const QString copy = path + QStringLiteral("tmp") + QString::number(n);
    const QString bak = path + QStringLiteral("bak");
    const QString bakTmp = path + QStringLiteral("baktmp");

    // Each step stops at a failure so that the previous backup is never lost for a copy that
    // did not happen.
    if (const auto s = copyFileFamily(path, copy); !s) {
        (void)removeFileFamily(copy);
        return failWith(s);
    }
    // A "baktmp" left from an earlier run is removed before the old backup moves there.
    if (QFileInfo::exists(bakTmp))
        (void)removeFileFamily(bakTmp);
    const bool hadBackup = QFileInfo::exists(bak);
    if (hadBackup) {
        if (const auto s = renameFileFamily(bak, bakTmp); !s) {
            (void)removeFileFamily(copy);
            return failWith(s);
        }
    }
    // If the copy cannot become "bak", the previous backup is moved back.
    if (const auto s = renameFileFamily(copy, bak); !s) {
        if (hadBackup)
            (void)renameFileFamily(bakTmp, bak);
        (void)removeFileFamily(copy);
        return failWith(s);
    }
    if (hadBackup)
        (void)removeFileFamily(bakTmp);
    // Nothing opens a backup as a table: its lock file beside it has no use.
    for (const auto& member : existingFamily(bak))
        if (member != bak)
            QFile::remove(member);
    return SyncResult::Success;
}

// ---------------------------------------------------------------------------------------------
// Ending and messages

void FileSync::Kill()
{
    // Runs once; later calls do nothing.
    if (KILLED)
        return;
    // Saves only with SAVEONKILL and no record limit; the save's result is ignored.
    if (SAVEONKILL && RECORDSTOREAD == 0)
        (void)Save();
    LIMITTYPE = LimitType::None;
    FILTER = {};
    // Closes the memory table only when Open opened it here; the maps of the load and save are
    // dropped.
    if (m_targetOpenedHere && m_target && m_target->isOpen())
        m_target->close();
    m_targetOpenedHere = false;
    m_loadedFrom.clear();
    m_replaced.clear();
    KILLED = true;
}

// Appends the runtime code and text when the code is not zero, and for FileSystemError also the
// engine's code and text. Each '|' becomes a line break. The box is informational with a single Ok
// button.
void FileSync::ShowError(const QString& message, const QString& caption)
{
    QString text = message;
    if (m_error.runtimeCode != 0) {
        text += QStringLiteral("|Error(%1) %2").arg(m_error.runtimeCode).arg(m_error.runtimeText);
        if (m_error.runtimeCode == static_cast<int>(Code::FileSystemError))
            text += QStringLiteral("|File Error(%1) %2")
                        .arg(m_error.engineCode)
                        .arg(m_error.engineText);
    }
    text.replace(QLatin1Char('|'), QLatin1Char('\n'));
    MessageRequest request{text, caption, MessageIcon::Information, {MessageButton::Ok},
                           MessageButton::Ok};
    // No box waits for the user while the save holds the stored file's write lock: other
    // stations would wait with it. Save shows these once the transaction has ended.
    if (m_transaction)
        m_deferred.push_back(std::move(request));
    else
        m_messages.show(request);
}

void FileSync::showDeferred()
{
    // Takes the whole list and empties the member before showing the boxes.
    auto deferred = std::move(m_deferred);
    m_deferred.clear();
    for (const auto& request : deferred)
        m_messages.show(request);
}

// ---------------------------------------------------------------------------------------------
// The mirrors of a context

TableMirrors::~TableMirrors()
{
    // Kills and frees every mirror still held.
    DisposeTableMirrors(*this);
}

// Creates the four mirrors, each pairing its memory table with its stored table from the context,
// with messages going to the context's sink.
void CreateTableMirrors(TableMirrors& mirrors, DataContext& context)
{
    auto& tables = context.tables();
    auto& messages = context.messages();
    mirrors.itens = std::make_unique<MirrorITENS>(messages);
    mirrors.itens->Init(tables.table(memiteTable()), tables.table(itensTable()));
    mirrors.lancam = std::make_unique<MirrorLANCAM>(messages);
    mirrors.lancam->Init(tables.table(memlanTable()), tables.table(lancamTable()));
    mirrors.work01 = std::make_unique<MirrorWORK01>(messages);
    mirrors.work01->Init(tables.table(memwk01Table()), tables.table(work01Table()));
    mirrors.servico = std::make_unique<MirrorSERVICO>(messages);
    mirrors.servico->Init(tables.table(memserTable()), tables.table(servicoTable()));
}

void DisposeTableMirrors(TableMirrors& mirrors)
{
    // A null mirror is skipped, so disposing after an explicit dispose does nothing. Kill runs
    // before destruction, so a save on kill still happens.
    const auto dispose = [](auto& mirror) {
        if (!mirror)
            return;
        mirror->Kill();
        mirror.reset();
    };
    dispose(mirrors.itens);
    dispose(mirrors.lancam);
    dispose(mirrors.work01);
    dispose(mirrors.servico);
}

} // namespace startup
