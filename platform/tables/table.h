#pragma once
// Table instances and the per-context table set: open, create, key rebuild, navigation in key or
// physical order, reads, writes with change detection, views and multi-file transactions.

#include "platform/tables/declaration.h"
#include "platform/tables/hooks.h"
#include "platform/tables/status.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::tables {

namespace detail {
class Connection;
class SidecarLock;
}

// Open modes: the access part in the low nibble, the sharing part in the high one.
namespace OpenMode {
inline constexpr int ReadOnly = 0x00;
inline constexpr int WriteOnly = 0x01;
inline constexpr int ReadWrite = 0x02;
inline constexpr int DenyAll = 0x10;
inline constexpr int DenyWrite = 0x20;
inline constexpr int DenyRead = 0x30;
inline constexpr int DenyNone = 0x40;
inline constexpr int Shared = ReadWrite | DenyNone;      // 66
inline constexpr int Exclusive = ReadWrite | DenyAll;    // 18
} // namespace OpenMode

// Where a record stands in an order: the key values plus the never-reused record position.
struct Position {
    std::vector<Value> keyValues;
    std::int64_t record = 0;
};

// An order built at run time over declared fields (a dynamic index).
struct OrderComponent {
    QString field;
    bool descending = false;
    bool caseSensitive = false;
    Collation collation = Collation::Upper; // of a text field, when case is ignored
};
using Order = std::vector<OrderComponent>;

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, StartsWith };

// One condition of a view's filter, over a bound value.
struct Condition {
    QString field;
    CompareOp op = CompareOp::Equal;
    Value value;
    Collation collation = Collation::Upper; // how a text field compares with the value
};

// The texts a view shares (View::shareTexts): one copy of each distinct text of its fields.
class SharedTexts;

// A row as SQLite handed it over (numbers, UTF-8 text, bytes), kept until a reader takes it:
// each field is then decoded once, straight into the record or the record struct that holds it.
// A row of a view that shares texts gives the shared copy of those fields' texts, whichever
// reader takes it.
class StoredRow {
public:
    struct Cell {
        std::int64_t number = 0;
        std::size_t offset = 0;   // text and bytes: where they start in the bytes of the rows
        int size = 0;
    };
    StoredRow(const Cell* cells, const char* bytes, SharedTexts* texts = nullptr)
        : m_cells(cells), m_bytes(bytes), m_texts(texts)
    {
    }
    std::int64_t number(std::size_t field) const { return m_cells[field].number; }
    QString text(std::size_t field) const
    {
        if (m_texts)
            return sharedText(field);
        return QString::fromUtf8(m_bytes + m_cells[field].offset, m_cells[field].size);
    }
    // The UTF-8 bytes of a text field, valid while the row is.
    std::string_view textBytes(std::size_t field) const
    {
        return {m_bytes + m_cells[field].offset, std::size_t(m_cells[field].size)};
    }
    QByteArray bytes(std::size_t field) const
    {
        const Cell& c = m_cells[field];
        return c.size ? QByteArray(m_bytes + c.offset, c.size) : QByteArray();
    }

private:
    QString sharedText(std::size_t field) const;

    const Cell* m_cells;
    const char* m_bytes;
    SharedTexts* m_texts;
};

// A row a view hands out without touching the table's buffer: its fields and its place in the
// view's order (the order's values and the record position).
struct ViewRow {
    Record values;
    Position position;
};

// The owner passwords by role: compatibility settings, not a security boundary.
struct OwnerPasswords {
    QByteArray dataFile;
    QByteArray registers;
    QByteArray audit;
    static OwnerPasswords defaults();
    QByteArray forRole(OwnerRole role) const;
};

class TableSet;
class View;

// One table of one context: its own record buffer, position and open state.
class TableInstance {
public:
    TableInstance(TableSet& set, const TableDecl& decl);
    virtual ~TableInstance();
    TableInstance(const TableInstance&) = delete;
    TableInstance& operator=(const TableInstance&) = delete;

    const TableDecl& decl() const { return m_decl; }
    TableSet& tableSet() const { return m_set; }

    // The file: a bare name or relative path is taken in the data folder; ".TPS" is added to a
    // name without extension. An empty name goes back to the declaration's.
    void setFileName(const QString& nameOrPath);
    QString filePath() const;

    // Opens the file. Returns 2/3 when it is missing, 5 when the mode is refused (another
    // instance or station holds a conflicting open) or the owner password does not match,
    // 46 when a declared key is missing, 47 when the stored structure differs, 52 when already
    // open. On failure the instance stays closed. A read-only open works in a folder this
    // station may only read: through the sidecar opened for reading, or without one when there
    // is none (nobody can then hold a mode on the file), the file then read-only to SQLite too.
    Status open(int mode = OpenMode::Shared);
    void close();
    bool isOpen() const { return m_conn != nullptr; }
    int openMode() const { return m_mode; }
    // Creates the file empty (an existing one is replaced). Needs nobody else to have it open.
    Status create();
    // Creates the file empty unless a table file is already there (another station made it):
    // then that one stays. A file of no bytes (what a creation killed midway leaves) is first
    // kept aside, under the name given in `setAside`.
    Status createMissing(QString* setAside = nullptr);
    // Rebuilds every declared key. Needs nobody else to have the file open.
    Status buildKeys();
    // For a bulk write into a file only this context uses, inside the context's transaction
    // holding it: suspendKeys() drops the declared keys' indexes, restoreKeys() builds them
    // again from the rows before the commit (once, instead of at every add). A rollback brings
    // them back as they were. Reads in key order stay right meanwhile, only slower. 37 when the
    // transaction does not hold the file; nothing to do for a memory table.
    Status suspendKeys();
    Status restoreKeys();
    // The file of a table with an owner password is not sealed (written before sealing); it
    // opened because its table set reads such files for their conversion.
    bool plainFile() const { return m_plain; }
    // The table has an owner password but its file on disk is a plain table file, written
    // before sealing: it opens only once its conversion has sealed it.
    bool needsSealing() const;

    // The record buffer. A typed table keeps its struct as the buffer; these untyped views
    // follow it. The setters refuse a value the buffer cannot hold as given (a number outside
    // its field, a value of another kind): the field keeps what it held, and add(), put() and a
    // get() or setKeyFrom() by that field give 401 until the field is set again, the buffer is
    // replaced or a record is read. Text too long or outside the code page is refused by the
    // write.
    const Record& buffer() const;
    Value field(const QString& name) const;
    void setBuffer(Record record);
    void setField(const QString& name, Value value);
    void clear();
    // Ok, or the 401 of the first value a setter refused since the buffer was last replaced.
    Status bufferStatus() const;
    // The 401 that add() or put() of the buffer would give now (a setter's refusal, or the
    // first field whose value it cannot hold), without writing anything; Ok otherwise.
    Status checkBuffer() const;

    // Positioning. A SET is followed by next() or previous().
    Status setKey(const QString& key);                          // start (or end) of the key
    Status setKeyFrom(const QString& key);                      // at the buffer's key values
    Status setKeyFrom(const QString& key, std::vector<Value> values); // at a value prefix
    void setPhysical();                                          // file order
    void setPhysicalFrom(std::int64_t record);
    Status setOrder(const Order& order);                         // a dynamic index
    Status resetTo(const Position& position);                    // next() reads that record
    // The caller means to read about `rows` rows from each positioning on: the first read then
    // fetches that many at once (later reads more at a time). Without it, 32.
    void expectRows(int rows);

    // Reads give 36, leaving the buffer and the current record as they were, when a stored
    // number does not fit its field (a damaged or foreign file); a cursor then stands on that
    // row, so the next read goes on after it.
    Status next();
    Status previous();
    // Reads the first record whose key equals the buffer's key values.
    Status get(const QString& key);
    Status getPosition(std::int64_t record);
    // Reads the stored record at a position without touching the buffer or the position;
    // `version`, when given, gets the change of it read (as a watched read would hold it).
    Status peek(std::int64_t record, Record& out, std::int64_t* version = nullptr);
    // Reads the next record with watch: a later put() or remove() fails with 89 when another
    // context or station changed the record meanwhile.
    void watch() { m_watchNext = true; }
    // Whether the current record, read with watch, is still stored as it was read: 89 when
    // another context or station changed it since, 35 when it is gone, Ok when it is unchanged
    // or was not read with watch. Reads its change version only: the buffer, the current record
    // and the watch stay as they were.
    Status unchangedSinceRead();
    std::int64_t records(Status* status = nullptr);

    // Position of the current record, in the file and in a key.
    std::int64_t currentRecord() const { return m_record; }
    // The change of the current record that was read or written last (0 with none), and
    // whether it is watched.
    std::int64_t currentVersion() const { return m_version; }
    bool currentWatched() const { return m_watched; }
    // Makes the stored record at `record`, as read at change `version`, the current record
    // without reading it: the buffer stays as it is. Watched, the next put() or remove() then
    // writes that record only while it is stored at that change (89 otherwise, 35 when gone).
    void setCurrent(std::int64_t record, std::int64_t version, bool watched);
    Position position() const;
    Position positionInKey(const QString& key) const;

    // Writes. A value that does not fit its field gives 401, an instance opened read-only gives
    // 5; nothing is written then.
    Status add();
    Status put();
    Status remove();
    // Deletes every record whose fields of the declared key `key` equal `values` (one value per
    // component, compared as the key compares them): in one statement through the key's index,
    // or record by record through the hooks when hooks watch the table. `removed`, when given,
    // gets how many went. A failure leaves the file as it was, except that with hooks the
    // records already deleted stay deleted until the caller's transaction rolls back. The
    // buffer and the current record stay as they were.
    Status removeByKey(const QString& key, const std::vector<Value>& values,
                       std::int64_t* removed = nullptr);

protected:
    // A typed table keeps its struct as the buffer: these move whole records between it and the
    // untyped record the untyped calls see, and the rest reach one field or a row just read.
    virtual void bufferToTyped() {}
    virtual void typedToBuffer() {}
    virtual Value fieldValue(std::size_t index) const { return m_buffer[index]; }
    virtual void storeField(std::size_t index, Value value) { m_buffer[index] = std::move(value); }
    virtual void loadRow(const StoredRow& row);
    Record& bufferUntyped() { return m_buffer; }

private:
    friend class TableSet;
    friend class View;
    friend class JoinView;
    struct Cursor;
    struct StoredRows;
    struct Statements;
    struct KeyOrder;

    Status ensureOpen() const;
    // Ok when the instance may write now: open for writing, and its folder not marked by a
    // restore (looked for at each write outside a transaction and at the first of each one).
    Status ensureWritable();
    Status validate(const Record& r) const;
    Status validateField(std::size_t index, const Value& v) const;
    // Whether the buffer can hold the value as given; text is checked whole when written.
    Status fitsBuffer(std::size_t index, const Value& v) const;
    // The refusal waiting on one of the key's fields, or Ok.
    Status refusedIn(const KeyDef& key) const;
    // Reads the next row of the cursor in the direction that `accepts` (when given) takes: into
    // `out` when given, else into the buffer as the current record.
    Status readInto(Cursor& c, int direction, const std::function<bool(const Record&)>& accepts,
                    ViewRow* out);
    Status fetchBatch(Cursor& c, int direction);
    // Whether SQLite sorts every row `sql` reads (no index gives its order), asked once per
    // statement while the file is open.
    bool sortsInPlan(sqlite3* db, const std::string& sql);
    // Reads the stored row at a position into m_single.
    Status readSingle(std::int64_t record);
    Status readStored(std::int64_t record, Record& out);
    // 36 when a stored number does not fit its field.
    Status checkStored(const StoredRow& row) const;
    // `columns`: the cursor's fields read (see Cursor::columns; empty: every field). A field not
    // read is left empty or 0, and set so only when it holds something else.
    void decodeRow(const StoredRow& row, Record& out, const std::vector<int>& columns = {}) const;
    // Makes a row just read the current one, watched when the read asked for it.
    void makeCurrent(std::int64_t record, std::int64_t version, const StoredRow& row);
    void makeCurrent(const Cursor& c, std::size_t i, const StoredRow& row);
    // Runs the hooks; an after-hook's failure (see HookCall::failure) is returned.
    Status runHooks(Operation op, bool after, bool viaView, const Record* stored);
    bool hasHooks() const;
    // Runs one add, change or delete: as it is, or, when the table has companions, as one unit
    // with what the hooks write into them (a transaction of its own, or a savepoint inside the
    // context's transaction), undone whole when the write or a hook fails.
    Status inHookedUnit(const std::function<Status()>& write);
    // With hooks on the table: reads the current row as stored into `stored` and runs the
    // before-hooks of a change or delete with it. Returns the read's failure, if any.
    Status runHooksBefore(Operation op, bool viaView, std::optional<Record>& stored);
    // After a change or delete of the current row touched no row: 35 when the row is gone, 89
    // when another station changed it, or the failure of reading it.
    Status whyNoRowChanged();
    // Runs `run` on the connection and schema of the context's transaction when it holds this
    // file (37 otherwise; nothing for a memory table).
    Status inTransactionOnly(
        const std::function<Status(detail::Connection&, const std::string&)>& run);
    Status addImpl();
    Status putImpl(bool viaView);
    Status removeImpl(bool viaView);
    Status schemaStatus();
    // Gives the sealing layer the key of the file at `path` before SQLite opens it, when the
    // table has an owner password: a sealed file must be sealed under it (5 otherwise), a plain
    // one opens only where plain files are read (47 otherwise); with `creating` the file is
    // made sealed.
    Status prepareSeal(const QString& path, bool creating);
    Status createFile(bool replace, QString* setAside);
    Status fillNew(detail::Connection* c);
    detail::Connection* conn(std::string& schema) const;
    // The statement texts on the file under the schema name it has in the connection.
    const Statements& statements(const std::string& schema);
    Status resolveKey(const QString& key, int& index) const;
    void orderByKey(Cursor& c, int key) const;
    void afterWrite();
    // Runs one write statement with `values` bound to its parameters, in the context's
    // transaction when one is open.
    Status stepWrite(detail::Connection* cn, const std::string& sql, const Record& values);
    void onRollback();
    void noteTxnWrite();

    TableSet& m_set;
    const TableDecl& m_decl;
    QString m_fileName;
    QString m_path;
    int m_mode = 0;
    detail::Connection* m_conn = nullptr;
    std::unique_ptr<detail::SidecarLock> m_lock;
    Record m_buffer;
    // Values the setters refused, by field, until the buffer is replaced.
    std::map<std::size_t, Status> m_refused;
    std::int64_t m_record = 0;
    std::int64_t m_version = 0;
    bool m_watchNext = false;
    bool m_watched = false;
    bool m_plain = false;
    std::unique_ptr<Cursor> m_cursor;
    std::string m_selectList;
    std::vector<KeyOrder> m_keyOrders;                      // by declared key
    std::vector<std::pair<std::int64_t, std::int64_t>> m_limits;  // numbers' range, by field
    std::map<std::string, std::unique_ptr<Statements>> m_statements;   // by schema
    std::unordered_map<std::string, bool> m_sortingPlans;   // sortsInPlan()'s answers, by statement
    std::unique_ptr<StoredRows> m_single;                   // a row read by position or key
    Record m_scratch;                                       // a row a view's filter tests
    // What the current record was before the first write of an open transaction.
    std::optional<std::pair<std::int64_t, std::int64_t>> m_txnMemo;
    // The transaction of the set (its serial) in which a write into this file last found the
    // folder without a restore's mark; 0 for none since the open.
    std::uint64_t m_markLookedIn = 0;
    // Where the after-hooks of the running hooked unit put a failure; null outside one.
    Status* m_hookFailure = nullptr;
};

// A filtered, ordered reading of one table that reads into the instance's buffer.
class View {
public:
    // order: a key name, or empty for the physical order; conditions are ANDed; predicate, when
    // given, drops rows after the read.
    View(TableInstance& table, const QString& key, std::vector<Condition> conditions = {},
         std::function<bool(const Record&)> predicate = {});
    View(TableInstance& table, const Order& order, std::vector<Condition> conditions = {},
         std::function<bool(const Record&)> predicate = {});
    ~View();
    Status status() const { return m_status; }   // a bad field name or key shows here
    void set();
    Status setFrom(std::vector<Value> values);
    Status resetTo(const Position& position);
    // As TableInstance::expectRows, for this view.
    void expectRows(int rows);
    // Reads only `fields` (and those of the view's order) from here on: the others are left
    // empty or 0 in the buffer and in the rows handed out, and the predicate sees them so. For
    // a long reading that needs a few fields of wide rows. A row read so is not a record to
    // write back: put() and remove() after it find no current record, and its change version is
    // not read. A name the table lacks shows in status().
    void readOnly(const QStringList& fields);
    // The texts of `fields` in the rows read (into the table's buffer, into the rows handed out
    // and the predicate's) come as one shared copy per distinct text, up to some tens of
    // thousands of them, instead of a new copy in every row: for a long reading of names that
    // repeat from row to row. A name the table lacks, or a field that is not text, shows in
    // status().
    void shareTexts(const QStringList& fields);
    // Read the next (previous) row into the table's buffer as its current record.
    Status next();
    Status previous();
    // Read the next (previous) row into `row` only: the table's buffer and current record stay.
    Status next(ViewRow& row);
    Status previous(ViewRow& row);
    // The file position of the row the view stands on: the row read last, or where resetTo()
    // placed it (0 at the start). Also after a reading of some fields only, which leaves the
    // table without a current record.
    std::int64_t lastRecord() const;
    // Counts the rows; the view's place and the table's buffer stay.
    std::int64_t records(Status* status = nullptr);
    // Where the rows lie in the file: the lowest and the highest position of a row and how many
    // rows there are, found by SQLite without handing a row out (by the key's index alone when
    // the view's order is a key over its fields). No rows: 0, -1 and 0. The view's place and the
    // table's buffer stay.
    struct Positions {
        std::int64_t first = 0;
        std::int64_t last = -1;
        std::int64_t rows = 0;
    };
    Positions positions(Status* status = nullptr);
    Status put();
    Status remove();

private:
    sqlite3_stmt* summary(const std::string& what, detail::Connection*& cn, Status& status);
    Positions walk(Status* status);

    TableInstance& m_table;
    std::unique_ptr<TableInstance::Cursor> m_cursor;
    std::function<bool(const Record&)> m_predicate;
    Status m_status;
};

// The last row's position in file order, read from the end of the file: about how many rows
// the file holds, without counting them (a count of a large file holds a step up for seconds).
// 0 for an empty file; `status` tells of a failed read.
std::int64_t lastPosition(TableInstance& table, Status& status);

// A parent table read in an order, each row with its child rows that share the link fields.
class JoinView {
public:
    JoinView(TableInstance& parent, const QString& parentKey, TableInstance& child,
             const QString& childKey, QStringList parentLinkFields);
    // Moves to the next (parent, child) pair; both buffers hold the pair. Parents without
    // children are skipped (an inner join).
    // 38 when a key or link field is not declared, as the other reads of the join.
    Status next();
    void set();

private:
    TableInstance& m_parent;
    TableInstance& m_child;
    QString m_parentKey;
    QString m_childKey;
    std::vector<std::size_t> m_parentLinks;   // the link fields in the parent
    std::vector<std::size_t> m_childLinks;    // the child key's fields they match
    Status m_status;
    bool m_inParent = false;
};

template <class R> class Table;
template <class R> struct TableDef;

// The tables of one context (a procedure and the forms it calls): one instance per declaration,
// use counters, the saved file error, and the context's transaction.
class TableSet {
public:
    explicit TableSet(QString dataFolder = {}, std::shared_ptr<const HookRegistry> hooks = {},
                      OwnerPasswords owners = OwnerPasswords::defaults());
    ~TableSet();
    TableSet(const TableSet&) = delete;
    TableSet& operator=(const TableSet&) = delete;

    void setDataFolder(const QString& folder);
    const QString& dataFolder() const { return m_dataFolder; }
    const OwnerPasswords& owners() const { return m_owners; }
    const HookRegistry* hooks() const { return m_hooks.get(); }
    void setHooks(std::shared_ptr<const HookRegistry> hooks) { m_hooks = std::move(hooks); }
    // Lock wait of ordinary statements, in milliseconds.
    void setStatementWait(int ms) { m_statementWaitMs = ms; }
    int statementWait() const { return m_statementWaitMs; }
    // Files of tables with an owner password that are not sealed yet open here, so that their
    // conversion can read them; elsewhere they are refused with 47.
    void setPlainFilesReadable(bool readable) { m_plainReadable = readable; }
    bool plainFilesReadable() const { return m_plainReadable; }

    TableInstance& instance(const TableDecl& decl);
    // The file a declaration uses in this context when its instance names none itself (a bare
    // name or a path; empty goes back to the declaration's name in the data folder).
    void setFileName(const TableDecl& decl, const QString& nameOrPath) { m_fileNames[&decl] = nameOrPath; }
    QString fileName(const TableDecl& decl) const
    {
        const auto it = m_fileNames.find(&decl);
        return it == m_fileNames.end() || it->second.isEmpty() ? decl.fileName : it->second;
    }
    template <class R> Table<R>& table(const TableDef<R>& def);

    // Per-table use counter shared by the procedures of this context.
    int& useCounter(const TableDecl& decl) { return m_useCounters[&decl]; }

    // Starts one transaction over the files of the given open instances, waiting at most waitMs
    // for their locks (32 when the wait runs out). Until commit() or rollback(), every operation
    // of this context on those files belongs to the transaction.
    Status begin(const std::vector<TableInstance*>& tables, int waitMs);
    Status commit();
    void rollback();
    bool inTransaction() const { return m_txn != nullptr; }

    // The saved file error of the context, kept until shown.
    void saveError(const Status& s) { m_savedError = s; }
    const Status& savedError() const { return m_savedError; }
    void clearSavedError() { m_savedError = Status::ok(); }

private:
    friend class TableInstance;
    struct FileConn {
        std::unique_ptr<detail::Connection> conn;
        int users = 0;
        bool readOnly = false;
    };
    struct Txn;

    detail::Connection* acquireConnection(const QString& path, bool memory, bool readOnly,
                                          Status& status);
    void releaseConnection(const QString& path);
    void dropTransactionConnections(const QString& path);
    void sweepUnusedConnections();
    detail::Connection* route(const QString& path, std::string& schema) const;
    // Whether the open transaction takes in the file at `path`.
    bool inTransactionOver(const QString& path) const;
    std::uint64_t generation(const QString& path) const;
    void bump(const QString& path) { ++m_generations[path]; }
    TableInstance& addInstance(const TableDecl& decl, std::unique_ptr<TableInstance> inst);

    QString m_dataFolder;
    std::shared_ptr<const HookRegistry> m_hooks;
    OwnerPasswords m_owners;
    int m_statementWaitMs = 5000;
    bool m_plainReadable = false;
    std::map<const TableDecl*, std::unique_ptr<TableInstance>> m_instances;
    std::map<const TableDecl*, int> m_useCounters;
    std::map<const TableDecl*, QString> m_fileNames;
    std::map<QString, FileConn> m_connections;
    std::map<QString, std::uint64_t> m_generations;
    std::unique_ptr<Txn> m_txn;
    std::uint64_t m_txnSerial = 0;   // counts the transactions begun: the open one's serial
    std::map<QString, std::unique_ptr<detail::Connection>> m_txnConnections;
    Status m_savedError;
};

// A transaction that rolls back when it goes out of scope without commit().
class Transaction {
public:
    Transaction(TableSet& set, const std::vector<TableInstance*>& tables, int waitMs)
        : m_set(set), m_status(set.begin(tables, waitMs)) {}
    ~Transaction()
    {
        if (m_status && !m_done)
            m_set.rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    const Status& status() const { return m_status; }
    Status commit()
    {
        m_done = true;
        return m_set.commit();
    }
    void rollback()
    {
        if (m_status && !m_done)
            m_set.rollback();
        m_done = true;
    }

private:
    TableSet& m_set;
    Status m_status;
    bool m_done = false;
};

// The SQLite VFS the table files are opened through, registered on the first call: tools that
// reach a table file with SQLite itself (tests, benchmarks) open it through this one, and read
// sealed files only after the layer has opened or created them with their owner password.
const char* sealingVfsName();

// Starts deriving the keys of the sealed files of `folder` under each of `passwords` (those
// this process has not derived yet), each on a thread of its own: the derivation is slow on
// purpose, and the program makes it while the operator types the login instead of before the
// window shows. A table open that needs a key still being derived waits for it; nothing opens
// with a key that is not finished. Empty passwords are skipped.
void deriveFolderKeysAhead(const QString& folder, const std::vector<QByteArray>& passwords);

// For tests: runs on the deriving thread before each derivation started ahead (a test holds
// one back with it). An empty function removes it.
void setFolderKeyAheadHook(std::function<void()> hook);

// The file path of a table name: absolute names stay, others go in the folder; ".TPS" is added
// to a name without extension; "\" and "/" are both accepted.
QString tableFilePath(const QString& folder, const QString& nameOrPath);

} // namespace platform::tables
