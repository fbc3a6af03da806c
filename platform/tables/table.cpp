// Table instances and table sets over SQLite.
//
// A table file is one SQLite database holding two tables: "layout" (the structure descriptor
// and the owner verifier) and "rec" (one row per record: the never-reused position "_pos", the
// change version "_ver", then one column per field). Declared keys are indexes named "k_<KEY>";
// keys that leave out empty values are partial indexes.
//
// Instance states: closed (no connection, no sidecar lock) and open (sidecar lock of its mode
// held, the context's connection for the file borrowed). open() moves closed -> open only when
// the stored structure matches the declaration; close() moves back. Reads never keep a
// statement open across calls: a cursor keeps its key position and reads small batches,
// re-seeking from the last row it handed out. An order no index serves would be sorted again
// for every batch: such a cursor reads the rest of its rows in one sorted pass instead (up to a
// memory budget, then on from the last row), and keeps no read open between its reads.
#include "platform/tables/table.h"

#include "platform/tables/connection_internal.h"
#include "platform/tables/page_cipher_internal.h"
#include "platform/tables/file_family.h"
#include "platform/tables/owner_check.h"
#include "platform/tables/restore_mark.h"
#include "platform/tables/file_family_internal.h"
#include "platform/tables/sidecar_lock_internal.h"

#include "platform/codepage/codepage.h"
#include "platform/codepage/text_clip.h"
#include "platform/decimal/decimal.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <tuple>

namespace platform::tables {

using detail::Connection;
using detail::quoted;

namespace {

constexpr int kFirstBatch = 32;
constexpr int kMaxBatch = 256;
// What the rows of one sorted pass may take in memory before the pass stops (the next read then
// sorts what is left), and what a cursor keeps of its room once it drops its rows.
constexpr std::size_t kPassBudget = std::size_t(64) << 20;
constexpr std::size_t kKeptRoom = std::size_t(1) << 20;

std::string indexName(const KeyDef& k)
{
    return quoted(QStringLiteral("k_") + k.name.toUpper());
}

std::string sqlType(const FieldDef& f)
{
    if (f.isText())
        return "TEXT NOT NULL DEFAULT ''";
    if (f.isBytes())
        return "BLOB NOT NULL DEFAULT x''";
    return "INTEGER NOT NULL DEFAULT 0";
}

bool hasDigit(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// The empty-value rule of a key as SQL: true for rows that belong to the key. A key that
// leaves out texts without a digit (telephones) keeps only the texts that have one.
std::string partialClause(const TableDecl& d, const KeyDef& k)
{
    if (k.includeEmpty || k.isDynamic())
        return {};
    std::string s = "(";
    for (int i = 0; i < k.components.size(); ++i) {
        const auto& f = d.fields[static_cast<std::size_t>(d.fieldIndex(k.components[i]))];
        if (i)
            s += " OR ";
        if (f.isText() && k.digitlessLeftOut)
            s += quoted(f.name) + " GLOB '*[0-9]*'";
        else
            s += quoted(f.name) + (f.isText() ? " <> ''" : f.isBytes() ? " <> x''" : " <> 0");
    }
    return s + ")";
}

std::string createIndexSql(const TableDecl& d, const KeyDef& k, const std::string& schema)
{
    std::string s = k.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
    s += schema + "." + indexName(k) + " ON rec(";
    for (int i = 0; i < k.components.size(); ++i) {
        const auto& f = d.fields[static_cast<std::size_t>(d.fieldIndex(k.components[i]))];
        if (i)
            s += ", ";
        s += quoted(f.name);
        if (const char* collation = detail::collationFor(f, k.caseSensitive, k.collation))
            s += std::string(" COLLATE ") + collation;
    }
    s += ")";
    const auto partial = partialClause(d, k);
    if (!partial.empty())
        s += " WHERE " + partial;
    return s;
}

// Drops and creates again the indexes of every declared key of the file under `schema`.
std::string rebuildKeysSql(const TableDecl& d, const std::string& schema)
{
    std::string sql;
    for (const auto& k : d.keys) {
        if (k.isDynamic())
            continue;
        sql += "DROP INDEX IF EXISTS " + schema + "." + indexName(k) + ";"
               + createIndexSql(d, k, schema) + ";";
    }
    return sql;
}

QByteArray ownerVerifier(const QByteArray& salt, const QByteArray& password)
{
    return QCryptographicHash::hash(salt + password, QCryptographicHash::Sha256);
}

// The numbers a field holds: its digits for a DECIMAL, its width for the integers.
std::pair<std::int64_t, std::int64_t> numberLimits(const FieldDef& f)
{
    using Int32 = std::numeric_limits<std::int32_t>;
    switch (f.type) {
    case FieldType::Byte: return {0, 255};
    case FieldType::Short: return {-32768, 32767};
    case FieldType::Long:
    case FieldType::Date:
    case FieldType::Time: return {Int32::min(), Int32::max()};
    case FieldType::ULong: return {0, std::numeric_limits<std::uint32_t>::max()};
    case FieldType::Decimal: {
        const std::int64_t hi = platform::pow10(f.size) - 1;
        return {-hi, hi};
    }
    default: return {0, 0};
    }
}

// Checks that a declaration is well formed (key components name fields).
bool keysResolve(const TableDecl& d)
{
    for (const auto& k : d.keys)
        for (const auto& c : k.components)
            if (d.fieldIndex(c) < 0)
                return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------

OwnerPasswords OwnerPasswords::defaults()
{
    OwnerPasswords o;
    o.dataFile = QByteArrayLiteral("RVO-ZEN");
    o.registers = QByteArrayLiteral("vestrina-cadastros-0123456789-abcdefghijklmnopqrst");
    o.audit = QByteArrayLiteral("vestrina-auditoria-0123456789abcdef");
    return o;
}

QByteArray OwnerPasswords::forRole(OwnerRole role) const
{
    switch (role) {
    case OwnerRole::None: return {};
    case OwnerRole::DataFile: return dataFile;
    case OwnerRole::Register: return registers;
    case OwnerRole::Audit: return audit;
    }
    return {};
}

QString tableFilePath(const QString& folder, const QString& nameOrPath)
{
    QString name = nameOrPath.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".TPS");
    if (QDir::isAbsolutePath(name))
        return QDir::cleanPath(name);
    return QDir::cleanPath(QDir(folder).filePath(name));
}

// ---------------------------------------------------------------------------------------------
// Rows read and cursors

namespace {

Value cellValue(const StoredRow& row, std::size_t index, const FieldDef& f)
{
    if (f.isText())
        return row.text(index);
    if (f.isBytes())
        return row.bytes(index);
    return row.number(index);
}

} // namespace

// Rows as SQLite handed them over, fields after the position and the version of the select
// list. The rows are kept in chunks of a fixed number of rows, each with its own bytes: a long
// sorted pass grows chunk by chunk instead of copying everything it holds whenever it grows.
// Clearing keeps the room of a batch, so a cursor reading batch after batch allocates no more;
// the room of a whole pass goes back.
struct TableInstance::StoredRows {
    static constexpr std::size_t kChunkRows = 256;
    struct Chunk {
        std::vector<StoredRow::Cell> cells;   // every field of each row in turn
        std::string bytes;                    // text and bytes of the chunk's rows
    };
    std::vector<std::int64_t> records;
    std::vector<std::int64_t> versions;
    std::vector<Chunk> chunks;
    std::size_t fields = 0;
    std::size_t textBytes = 0;

    std::size_t size() const { return records.size(); }
    // The room the rows take.
    std::size_t footprint() const
    {
        return textBytes + records.size() * (fields * sizeof(StoredRow::Cell) + 2 * sizeof(std::int64_t));
    }
    void clear()
    {
        if (chunks.size() > 1 || footprint() > kKeptRoom) {
            std::vector<std::int64_t>().swap(records);
            std::vector<std::int64_t>().swap(versions);
            std::vector<Chunk>().swap(chunks);
        } else {
            records.clear();
            versions.clear();
            for (Chunk& c : chunks) {
                c.cells.clear();
                c.bytes.clear();
            }
        }
        textBytes = 0;
    }
    StoredRow row(std::size_t i, SharedTexts* texts = nullptr) const
    {
        const Chunk& c = chunks[i / kChunkRows];
        return StoredRow(c.cells.data() + (i % kChunkRows) * fields, c.bytes.data(), texts);
    }
    // `columns`: the statement's column of each field, -1 for a field not read (it stays 0 or
    // empty); empty: every field in its place after the position and version.
    void append(sqlite3_stmt* st, const TableDecl& d, const std::vector<int>& columns = {})
    {
        fields = d.fields.size();
        const std::size_t k = records.size() / kChunkRows;
        if (k == chunks.size())
            chunks.emplace_back();
        Chunk& chunk = chunks[k];
        if (chunk.cells.capacity() < kChunkRows * fields)
            chunk.cells.reserve(kChunkRows * fields);
        records.push_back(sqlite3_column_int64(st, 0));
        versions.push_back(sqlite3_column_int64(st, 1));
        const std::size_t first = chunk.cells.size();
        chunk.cells.resize(first + fields);
        for (std::size_t i = 0; i < fields; ++i) {
            const int col = columns.empty() ? static_cast<int>(i + 2) : columns[i];
            if (col < 0)
                continue;
            StoredRow::Cell& cell = chunk.cells[first + i];
            const FieldDef& f = d.fields[i];
            if (f.isNumber()) {
                cell.number = sqlite3_column_int64(st, col);
            } else {
                const void* p = f.isText() ? static_cast<const void*>(sqlite3_column_text(st, col))
                                           : sqlite3_column_blob(st, col);
                cell.size = sqlite3_column_bytes(st, col);
                cell.offset = chunk.bytes.size();
                if (p)
                    chunk.bytes.append(static_cast<const char*>(p),
                                       static_cast<std::size_t>(cell.size));
                else
                    cell.size = 0;
                textBytes += static_cast<std::size_t>(cell.size);
            }
        }
    }
};

// The texts a view shares: one copy of each distinct text of its fields, by the bytes stored.
class SharedTexts {
public:
    static constexpr std::size_t kMostTexts = 50'000;
    explicit SharedTexts(std::vector<bool> fields) : m_shared(std::move(fields)) {}

    QString take(std::size_t field, std::string_view bytes)
    {
        if (field >= m_shared.size() || !m_shared[field])
            return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        if (const auto it = m_texts.find(bytes); it != m_texts.end())
            return it->second;
        QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        if (m_texts.size() < kMostTexts)
            m_texts.emplace(std::string(bytes), text);
        return text;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::vector<bool> m_shared;   // per field
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_texts;
};

QString StoredRow::sharedText(std::size_t field) const
{
    return m_texts->take(field, textBytes(field));
}

// An order of a declared key: its fields, their collation and the empty-value rule.
struct TableInstance::KeyOrder {
    std::vector<int> fields;
    std::vector<const char*> collation; // per field; nullptr: compared as stored
    std::string partial;
    bool digitlessLeftOut = false; // a text without a digit is out of the key, as an empty one
    bool valid = true;   // every component names a field
};

struct TableInstance::Cursor {
    enum class At { Start, Values, Record };
    static constexpr int kOtherOrder = -1;

    // The order: a declared key's (`key`) or another.
    int key = kOtherOrder;
    std::vector<int> fields;
    std::vector<const char*> collation;
    std::vector<bool> descending;
    std::string partial;
    // A view's filter, and the number fields it holds to one value ("field = value").
    std::string filter;
    std::vector<Value> filterParams;
    std::vector<std::pair<int, std::int64_t>> fixedNumbers;
    // Where the cursor stands: at the start, at values, or at a record and its order values,
    // which stay in the batch (row `placed`) until a new batch or a position needs them.
    At at = At::Start;
    bool inclusive = false;
    std::vector<Value> values;
    std::int64_t record = 0;
    std::optional<std::size_t> placed;
    // Rows read ahead in one direction, and the next one to hand out.
    StoredRows batch;
    std::size_t next = 0;
    // The batch is the end of a sorted pass: no row follows it in its direction.
    bool lastBatch = false;
    int batchDirection = 0;
    std::uint64_t generation = 0;
    int firstBatch = kFirstBatch;
    int batchSize = kFirstBatch;
    // The batch statements built for this order, by where they start and their size; `sorts`
    // when no index serves the order, so the statement reads every row left in one pass.
    struct Batch {
        std::string sql;
        bool sorts = false;
    };
    std::map<std::tuple<At, std::size_t, int, bool, int, std::string, std::size_t>, Batch> sql;
    // A reading of some fields only: the select list and each field's column in it (-1 when
    // not read). Empty: every field.
    std::string selectList;
    std::vector<int> columns;
    // The texts shared between the rows read; none: a copy in each row.
    std::shared_ptr<SharedTexts> texts;

    void setOrder(int keyIndex, std::vector<int> f, std::vector<const char*> nc,
                  std::vector<bool> desc,
                  std::string part)
    {
        key = keyIndex;
        fields = std::move(f);
        collation = std::move(nc);
        descending = std::move(desc);
        partial = std::move(part);
        sql.clear();
    }
    void restart()
    {
        at = At::Start;
        values.clear();
        record = 0;
        placed.reset();
        inclusive = false;
        dropRows();
        batchSize = firstBatch;
    }
    void dropRows()
    {
        batch.clear();
        next = 0;
        lastBatch = false;
    }
    // The order values of the row the cursor stands on.
    std::vector<Value> orderValues(const TableDecl& d) const
    {
        if (!placed)
            return values;
        std::vector<Value> out;
        const StoredRow row = batch.row(*placed);
        for (int f : fields) {
            const auto i = static_cast<std::size_t>(f);
            out.push_back(cellValue(row, i, d.fields[i]));
        }
        return out;
    }
    // The leading order fields the filter holds to the very value the cursor stands on: every
    // row read has those values, so where the reading goes on is told by the fields after them
    // alone. (SQLite seeks a key's index by a row value only over the fields after those an
    // equality holds: with them in the row value it would walk from the start of the range
    // again at every batch.)
    std::size_t fixedLead() const
    {
        std::size_t n = 0;
        while (n < values.size() && n < fields.size()) {
            const auto* v = std::get_if<std::int64_t>(&values[n]);
            const auto held = std::find_if(fixedNumbers.begin(), fixedNumbers.end(),
                                           [&](const auto& f) { return f.first == fields[n]; });
            if (!v || held == fixedNumbers.end() || held->second != *v)
                break;
            ++n;
        }
        return n;
    }
    // Takes the order values out of the batch, before the batch goes.
    void settle(const TableDecl& d)
    {
        if (placed) {
            values = orderValues(d);
            placed.reset();
        }
    }
    void placeAt(std::vector<Value> v, std::int64_t r)
    {
        dropRows();
        values = std::move(v);
        placed.reset();
        record = r;
        at = At::Record;
        inclusive = true;
    }
    // The next read gives the first row at or after a prefix of the order's values.
    void startAt(std::vector<Value> v)
    {
        restart();
        if (v.size() > fields.size())
            v.resize(fields.size());
        values = std::move(v);
        at = values.empty() ? At::Start : At::Values;
        inclusive = true;
    }
    // The next read gives the record at a position of this order.
    Status resetTo(const Position& position)
    {
        if (position.keyValues.size() != fields.size()) {
            dropRows();
            return Status::error(Code::RecordNotAvailable, QStringLiteral("posição de outra ordem"));
        }
        placeAt(position.keyValues, position.record);
        return Status::ok();
    }
    void expectRows(int rows) { firstBatch = batchSize = std::clamp(rows, 1, kMaxBatch); }
};

namespace {

std::string columnExpr(const TableDecl& d, int field, const char* collation)
{
    std::string s = quoted(d.fields[static_cast<std::size_t>(field)].name);
    if (collation)
        s += std::string(" COLLATE ") + collation;
    return s;
}

// The condition "the row comes after (or, inclusive, at) the given values in the traversal",
// over the first n components and then, when withRecord, the record position.
std::string boundary(const TableDecl& d, const std::vector<int>& fields,
                     const std::vector<const char*>& collation, const std::vector<bool>& descending,
                     std::size_t n, bool withRecord, int direction, bool inclusive)
{
    // Ascending in the traversal direction for each component.
    std::vector<std::string> cols;
    std::vector<std::string> bare;   // the columns without their collation
    std::vector<bool> up;
    std::vector<const char*> folded;
    for (std::size_t i = 0; i < n; ++i) {
        cols.push_back(columnExpr(d, fields[i], collation[i]));
        bare.push_back(columnExpr(d, fields[i], nullptr));
        up.push_back(descending[i] ? direction < 0 : direction > 0);
        folded.push_back(collation[i]);
    }
    if (withRecord) {
        cols.push_back("_pos");
        bare.push_back("_pos");
        up.push_back(direction > 0);
        folded.push_back(nullptr);
    }
    if (cols.empty())
        return {};
    const bool uniform = std::all_of(up.begin(), up.end(), [&](bool u) { return u == up[0]; });
    if (uniform) {
        // The collation goes on the parameter, not the column: SQLite seeks an index with a
        // row value only over bare columns, and with "col COLLATE ..." on the left it would
        // seek by the first component alone and walk the rest of the key row by row.
        std::string lhs = "(";
        std::string rhs = "(";
        for (std::size_t i = 0; i < cols.size(); ++i) {
            lhs += (i ? ", " : "") + bare[i];
            rhs += i ? ", ?" : "?";
            if (folded[i])
                rhs += std::string(" COLLATE ") + folded[i];
        }
        const char* op = up[0] ? (inclusive ? " >= " : " > ") : (inclusive ? " <= " : " < ");
        return lhs + ")" + op + rhs + ")";
    }
    // Mixed directions: (c1 > v1) OR (c1 = v1 AND c2 < v2) OR ... ; parameters are numbered
    // ?1..?n so each value binds once.
    std::string s = "(";
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (i)
            s += " OR ";
        s += "(";
        for (std::size_t j = 0; j < i; ++j)
            s += cols[j] + " = ?" + std::to_string(j + 1) + " AND ";
        s += cols[i] + (up[i] ? " > ?" : " < ?") + std::to_string(i + 1) + ")";
    }
    if (inclusive) {
        s += " OR (";
        for (std::size_t j = 0; j < cols.size(); ++j)
            s += (j ? " AND " : "") + cols[j] + " = ?" + std::to_string(j + 1);
        s += ")";
    }
    return s + ")";
}

// Whether SQLite sorts the rows the query reads before it hands them out: no index gives the
// whole order.
bool sortsEveryRow(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    bool sorts = false;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const auto* detail = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
        // "USE TEMP B-TREE FOR ORDER BY", or "... FOR RIGHT PART OF ORDER BY" when an index
        // gives only the first terms: each batch would sort again either way.
        const std::string_view d = detail ? detail : "";
        if (d.starts_with("USE TEMP B-TREE FOR") && d.find("ORDER BY") != std::string_view::npos)
            sorts = true;
    }
    sqlite3_finalize(st);
    return sorts;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TableInstance

// The statement texts of an instance on its file under one schema name, built once: quoting
// every name again on each call cost about a quarter of a bulk insert.
struct TableInstance::Statements {
    std::string select;              // every row, filtered by "AND ..." clauses
    std::string fromRows;            // select without its list: " FROM ... WHERE 1"
    std::string byPosition;
    std::vector<std::string> byKey;  // the first row at a declared key's values
    std::string insert;
    std::string update;
    std::string updateWatched;
    std::string remove;
    std::string removeWatched;
    // Every row at a declared key's values: deleted, or its position read (with hooks); through
    // the key, or without the key's empty-value rule for values the key leaves out.
    std::vector<std::string> removeByKey;
    std::vector<std::string> removeByKeyAll;
    std::vector<std::string> positionsByKey;
    std::vector<std::string> positionsByKeyAll;
    std::string count;
};

TableInstance::TableInstance(TableSet& set, const TableDecl& decl)
    : m_set(set), m_decl(decl), m_buffer(clearedRecord(decl)), m_cursor(std::make_unique<Cursor>()),
      m_single(std::make_unique<StoredRows>())
{
    m_selectList = "_pos, _ver";
    for (const auto& f : decl.fields) {
        m_selectList += ", " + quoted(f.name);
        m_limits.push_back(numberLimits(f));
    }
    for (const auto& k : decl.keys) {
        KeyOrder order;
        for (const auto& c : k.components) {
            const int i = decl.fieldIndex(c);
            order.valid = order.valid && i >= 0;
            order.fields.push_back(i);
            order.collation.push_back(
                i >= 0 ? detail::collationFor(decl.fields[static_cast<std::size_t>(i)],
                                              k.caseSensitive, k.collation)
                       : nullptr);
        }
        if (order.valid)
            order.partial = partialClause(decl, k);
        order.digitlessLeftOut = k.digitlessLeftOut && !k.includeEmpty;
        m_keyOrders.push_back(std::move(order));
    }
    setPhysical();
}

TableInstance::~TableInstance()
{
    close();
}

void TableInstance::setFileName(const QString& nameOrPath)
{
    m_fileName = nameOrPath;
}

QString TableInstance::filePath() const
{
    if (m_decl.memory)
        return QStringLiteral(":memory:");
    return tableFilePath(m_set.dataFolder(), m_fileName.isEmpty() ? m_set.fileName(m_decl) : m_fileName);
}

Connection* TableInstance::conn(std::string& schema) const
{
    if (m_decl.memory) {
        schema = "main";
        return m_conn;
    }
    return m_set.route(m_path, schema);
}

const TableInstance::Statements& TableInstance::statements(const std::string& schema)
{
    auto& slot = m_statements[schema];
    if (slot)
        return *slot;
    slot = std::make_unique<Statements>();
    Statements& st = *slot;
    const std::string table = quoted(QString::fromStdString(schema)) + ".rec";
    st.fromRows = " FROM " + table + " WHERE 1";
    st.select = "SELECT " + m_selectList + st.fromRows;
    st.byPosition = "SELECT " + m_selectList + " FROM " + table + " WHERE _pos = ?";
    for (std::size_t k = 0; k < m_decl.keys.size(); ++k) {
        const KeyOrder& order = m_keyOrders[k];
        std::string sql = st.select;
        if (!order.partial.empty())
            sql += " AND " + order.partial;
        for (std::size_t i = 0; i < order.fields.size() && order.valid; ++i)
            sql += " AND " + columnExpr(m_decl, order.fields[i], order.collation[i]) + " = ?";
        st.byKey.push_back(sql + " ORDER BY _pos LIMIT 1");
        // The key's empty-value rule is part of the condition, or SQLite would not use a
        // partial index for it.
        std::string where;
        for (std::size_t i = 0; i < order.fields.size() && order.valid; ++i)
            where += " AND " + columnExpr(m_decl, order.fields[i], order.collation[i]) + " = ?";
        const std::string all = " FROM " + table + " WHERE 1" + where;
        const std::string inKey = " FROM " + table + " WHERE 1"
            + (order.partial.empty() ? "" : " AND " + order.partial) + where;
        st.removeByKey.push_back("DELETE" + inKey);
        st.removeByKeyAll.push_back("DELETE" + all);
        st.positionsByKey.push_back("SELECT _pos" + inKey);
        st.positionsByKeyAll.push_back("SELECT _pos" + all);
    }
    // The column list is the read list without the position.
    constexpr std::string_view position = "_pos, ";
    st.insert = "INSERT INTO " + table + " (" + m_selectList.substr(position.size())
        + ") VALUES (1";
    std::string set = "UPDATE " + table + " SET _ver = _ver + 1";
    for (const auto& f : m_decl.fields) {
        st.insert += ", ?";
        set += ", " + quoted(f.name) + " = ?";
    }
    st.insert += ")";
    st.update = set + " WHERE _pos = ? RETURNING _ver";
    st.updateWatched = set + " WHERE _pos = ? AND _ver = ? RETURNING _ver";
    st.remove = "DELETE FROM " + table + " WHERE _pos = ?";
    st.removeWatched = st.remove + " AND _ver = ?";
    st.count = "SELECT count(*) FROM " + table;
    return st;
}

Status TableInstance::ensureOpen() const
{
    return isOpen() ? Status::ok() : Status::error(Code::FileNotOpen, m_decl.label);
}

// Whatever other stations allow, an instance opened for reading only never writes.
//
// Nor does it write into a folder a restore marked since it was opened (a row typed into a
// window already open would land among the copy's files). A restore marks the folder only once
// it holds every table of it closed to every other open, and lets them go only after the mark
// is gone: while this instance holds its file, no restore marks the folder. The mark is still
// looked for where a write starts anew, so that one put there otherwise (by hand, or left by a
// restore stopped by a table another station made after its last look) stops the station at
// its next change: at every write outside a transaction, and at the first write of each
// transaction into this file. The rows after that one are not looked at again, which keeps a
// long transaction's rows as cheap as SQLite's own.
Status TableInstance::ensureWritable()
{
    if (auto s = ensureOpen(); !s)
        return s;
    if ((m_mode & 0x0F) == OpenMode::ReadOnly)
        return Status::error(Code::AccessDenied,
                             QStringLiteral("%1 foi aberto só para leitura").arg(m_decl.label));
    if (m_decl.memory || (m_set.m_txn && m_markLookedIn == m_set.m_txnSerial))
        return Status::ok();
    if (auto s = unfinishedRestoreRefusal(QFileInfo(m_path).dir().path(), m_set.dataFolder());
        !s)
        return s;
    if (m_set.inTransactionOver(m_path))
        m_markLookedIn = m_set.m_txnSerial;
    return Status::ok();
}

Status TableInstance::open(int mode)
{
    if (isOpen())
        return Status::error(Code::AlreadyOpen, m_decl.label);
    m_sortingPlans.clear();
    if (!keysResolve(m_decl))
        return Status::error(Code::LayoutMismatch, QStringLiteral("declaração inválida"));
    m_path = filePath();
    if (m_decl.memory) {
        Status s;
        const QString key = QStringLiteral(":memory:%1").arg(reinterpret_cast<quintptr>(this));
        const bool known = m_set.m_connections.count(key) != 0;
        auto conn = known ? m_set.m_connections[key].conn.get()
                          : m_set.acquireConnection(key, true, false, s);
        if (!conn)
            return s;
        m_conn = conn;
        if (const auto st = schemaStatus(); !st) {
            // A new memory table: build its schema now.
            if (const auto cs = create(); !cs) {
                close();
                return cs;
            }
        }
        m_mode = mode;
        return Status::ok();
    }
    const QFileInfo fi(m_path);
    if (!fi.dir().exists())
        return Status::error(Code::PathNotFound, fi.dir().path());
    // A folder in the middle of a restore holds part of a copy: nothing of it is opened, not
    // even a lock file made, until the restore is done.
    if (auto s = unfinishedRestoreRefusal(fi.dir().path(), m_set.dataFolder()); !s)
        return s;
    // A write interrupted under another path of the folder is undone only there: no file of
    // the folder is read here before that.
    if (const QString elsewhere = interruptedWriteFolder(fi.dir().path()); !elsewhere.isEmpty())
        return writeInterruptedElsewhere(elsewhere);
    if (!fi.exists())
        return Status::error(Code::FileNotFound, m_path);
    if (const auto s = prepareSeal(m_path, false); !s)
        return s;
    auto lock = std::make_unique<detail::SidecarLock>();
    if (const auto s = lock->acquire(m_path, mode); !s)
        return s;
    // Without a sidecar (a read-only open in a folder this station may only read) nothing but a
    // read-only connection may touch the file.
    Status s;
    Connection* c = m_set.acquireConnection(m_path, false, !lock->held(), s);
    if (!c)
        return s;
    m_conn = c;
    if (s = schemaStatus(); !s) {
        m_conn = nullptr;
        m_set.releaseConnection(m_path);
        return s;
    }
    m_lock = std::move(lock);
    m_mode = mode;
    removeStaleSuperJournals(fi.dir().path());
    return Status::ok();
}

void TableInstance::close()
{
    if (!m_conn)
        return;
    m_conn = nullptr;
    // A memory table keeps its rows for the life of its context, open or closed: its database
    // stays with the table set.
    if (!m_decl.memory)
        m_set.releaseConnection(m_path);
    m_lock.reset();
    m_cursor->restart();
    m_sortingPlans.clear();
    m_record = 0;
    m_version = 0;
    m_watched = false;
    m_txnMemo.reset();
    m_markLookedIn = 0;
}

// Reads the stored descriptor and owner verifier and checks the declared keys.
Status TableInstance::schemaStatus()
{
    std::string schema;
    Connection* c = conn(schema);
    Status s;
    sqlite3_stmt* st = c->statement("SELECT descriptor, salt, verifier FROM " + quoted(QString::fromStdString(schema))
                                        + ".layout",
                                    s);
    if (!st)
        return s.is(Code::FileSystemError) ? Status::error(Code::LayoutMismatch, s.engineText, s.engineCode) : s;
    detail::StatementReset reset(st);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW)
        return rc == SQLITE_DONE ? Status::error(Code::LayoutMismatch, QStringLiteral("sem descritor"))
                                 : c->fail(rc);
    const QString stored = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    const QByteArray salt(static_cast<const char*>(sqlite3_column_blob(st, 1)), sqlite3_column_bytes(st, 1));
    const QByteArray verifier(static_cast<const char*>(sqlite3_column_blob(st, 2)), sqlite3_column_bytes(st, 2));
    if (stored != m_decl.descriptor())
        return Status::error(Code::LayoutMismatch,
                             QStringLiteral("a estrutura gravada difere da declarada (%1)").arg(m_decl.label));
    const QByteArray password = m_set.owners().forRole(m_decl.owner);
    // A plain file read for its sealing may come from before the owner passwords.
    const bool unprotectedPlain = m_plain && verifier.isEmpty();
    if (!unprotectedPlain
        && (password.isEmpty() != verifier.isEmpty()
            || (!password.isEmpty() && ownerVerifier(salt, password) != verifier)))
        return Status::error(Code::AccessDenied, QStringLiteral("senha do dono do arquivo não confere"));

    sqlite3_stmt* idx = c->statement("SELECT name FROM " + quoted(QString::fromStdString(schema))
                                         + ".sqlite_schema WHERE type = 'index' AND tbl_name = 'rec'",
                                     s);
    if (!idx)
        return s;
    detail::StatementReset resetIdx(idx);
    QStringList present;
    int r = 0;
    while ((r = sqlite3_step(idx)) == SQLITE_ROW)
        present << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(idx, 0)));
    if (r != SQLITE_DONE)
        return c->fail(r);
    for (const auto& k : m_decl.keys)
        if (!k.isDynamic() && !present.contains(QStringLiteral("k_") + k.name.toUpper()))
            return Status::error(Code::KeysNeedRebuild, QStringLiteral("falta a chave %1").arg(k.name));
    return Status::ok();
}

bool TableInstance::needsSealing() const
{
    return !m_decl.memory && !m_set.owners().forRole(m_decl.owner).isEmpty()
        && detail::isPlainFile(filePath());
}

Status TableInstance::prepareSeal(const QString& path, bool creating)
{
    m_plain = false;
    const QByteArray password = m_set.owners().forRole(m_decl.owner);
    if (m_decl.memory || password.isEmpty())
        return Status::ok();
    const int role = static_cast<int>(m_decl.owner);
    Status s;
    auto key = detail::folderKey(QFileInfo(path).absolutePath(), password, s);
    if (!key)
        return s;
    // The key goes to the VFS whatever this file is: the folder's other files of this role
    // (a temporary copy, a journal to roll back) may need it. A key that is not a file's own
    // never opens it.
    detail::addFolderKey(path, role, key);
    if (creating) {
        // A station whose owner password differs from the folder's would seal the new table
        // under a key the other stations do not have.
        if (const QString other = detail::sealedUnderAnotherKey(QFileInfo(path).absolutePath(),
                                                                role, *key);
            !other.isEmpty())
            return Status::error(Code::AccessDenied,
                                 QStringLiteral("senha do dono difere da de %1")
                                     .arg(QFileInfo(other).fileName()),
                                 OwnerPasswordRefused);
        detail::sealWhenCreated(path, role, std::move(key));
        return Status::ok();
    }
    switch (detail::sealingOf(path, role, *key)) {
    case detail::Sealing::Sealed: break;
    case detail::Sealing::Empty: detail::sealWhenCreated(path, role, std::move(key)); break;
    case detail::Sealing::WrongKey:
        return Status::error(Code::AccessDenied,
                             QStringLiteral("senha do dono do arquivo não confere"),
                             OwnerPasswordRefused);
    case detail::Sealing::Plain:
        if (!m_set.plainFilesReadable())
            return Status::error(Code::LayoutMismatch,
                                 QStringLiteral("arquivo sem cifra (%1)").arg(m_decl.label));
        m_plain = true;
        break;
    case detail::Sealing::Missing:
    case detail::Sealing::Unreadable: break;   // SQLite says what it is
    }
    return Status::ok();
}

// Writes the schema and the layout row of a new table into the empty database of `c`.
Status TableInstance::fillNew(Connection* c)
{
    std::string sql = "BEGIN; CREATE TABLE layout(descriptor TEXT NOT NULL, salt BLOB, verifier BLOB); "
                      "CREATE TABLE rec(_pos INTEGER PRIMARY KEY AUTOINCREMENT, _ver INTEGER NOT NULL DEFAULT 1";
    for (const auto& f : m_decl.fields)
        sql += ", " + quoted(f.name) + " " + sqlType(f);
    sql += ");";
    for (const auto& k : m_decl.keys)
        if (!k.isDynamic())
            sql += createIndexSql(m_decl, k, "main") + ";";
    if (auto s = c->exec(sql); !s) {
        (void)c->exec("ROLLBACK");
        return s;
    }
    Status s;
    sqlite3_stmt* st = c->statement("INSERT INTO layout VALUES (?, ?, ?)", s);
    if (!st) {
        (void)c->exec("ROLLBACK");
        return s;
    }
    const QByteArray password = m_set.owners().forRole(m_decl.owner);
    QByteArray salt;
    QByteArray verifier;
    if (!password.isEmpty()) {
        salt.resize(16);
        for (auto& b : salt)
            b = static_cast<char>(QRandomGenerator::system()->bounded(256));
        verifier = ownerVerifier(salt, password);
    }
    detail::bindValue(st, 1, m_decl.descriptor());
    detail::bindValue(st, 2, salt);
    detail::bindValue(st, 3, verifier);
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
        const auto fail = c->fail(rc);
        (void)c->exec("ROLLBACK");
        return fail;
    }
    return c->exec("COMMIT");
}

namespace {

// The name a zero-length table file is kept under when it is set aside: NAME.TPS.vazio, or
// NAME.TPS.vazio2, 3 … when that one is taken.
QString asideName(const QString& path)
{
    QString aside = path + QStringLiteral(".vazio");
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QStringLiteral(".vazio%1").arg(n);
    return aside;
}

// Removes what creations of this table killed midway left: their files under a temporary name.
void removeUnfinishedCreations(const QString& path)
{
    const QFileInfo fi(path);
    QDir dir = fi.dir();
    const QString pattern = fi.fileName() + QStringLiteral(".*.novo*");
    for (const auto& name : dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System))
        (void)dir.remove(name);
}

// Steps a count statement; a failure is left in `s` and counts 0.
std::int64_t countRows(const Connection* cn, sqlite3_stmt* st, Status& s)
{
    if (!st)
        return 0;
    detail::StatementReset reset(st);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW)
        return sqlite3_column_int64(st, 0);
    s = cn->fail(rc);
    return 0;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

} // namespace

Status TableInstance::create()
{
    return createFile(true, nullptr);
}

Status TableInstance::createMissing(QString* setAside)
{
    return createFile(false, setAside);
}

// A new file is written whole under a temporary name beside the table's and only then put in
// place, so a creation killed midway leaves no table file behind: the name holds the old file,
// nothing, or the new table, never half of one.
Status TableInstance::createFile(bool replace, QString* setAside)
{
    if (isOpen() && !m_decl.memory)
        return Status::error(Code::AlreadyOpen, m_decl.label);
    if (!keysResolve(m_decl))
        return Status::error(Code::LayoutMismatch, QStringLiteral("declaração inválida"));
    if (m_decl.memory) {
        Connection* c = m_conn;
        if (!c)
            return open(OpenMode::Shared);
        (void)c->exec("DROP TABLE IF EXISTS layout; DROP TABLE IF EXISTS rec;");
        m_sortingPlans.clear();
        return fillNew(c);
    }
    const QString path = filePath();
    const QFileInfo fi(path);
    if (!fi.dir().exists())
        return Status::error(Code::PathNotFound, fi.dir().path());
    if (auto s = unfinishedRestoreRefusal(fi.dir().path(), m_set.dataFolder()); !s)
        return s;
    if (const QString elsewhere = interruptedWriteFolder(fi.dir().path()); !elsewhere.isEmpty())
        return writeInterruptedElsewhere(elsewhere);
    detail::SidecarLock lock;
    if (const auto s = lock.acquire(path, OpenMode::Exclusive); !s)
        return s;
    if (!replace) {
        const QFileInfo now(path);
        if (now.exists() && now.isFile() && !now.isSymLink() && now.size() > 0)
            return Status::ok();   // another station made it meanwhile: theirs stays
        if (now.exists() && now.isFile() && !now.isSymLink()) {
            // What a creation killed before its end leaves: kept aside, then made again.
            const QString aside = asideName(path);
            if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData())
                != 0)
                return Status::error(Code::AccessDenied,
                                     QStringLiteral("não foi possível pôr de lado %1").arg(path));
            if (setAside)
                *setAside = aside;
        }
    }
    if (const auto s = detail::removeFamilyFiles(path, QStringLiteral("substituir")); !s)
        return s;
    removeUnfinishedCreations(path);
    const QString temp = path + QStringLiteral(".%1.novo").arg(::getpid());
    const auto removeTemp = [&temp] {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
    };
    if (const auto s = prepareSeal(temp, true); !s)
        return s;
    {
        Status s;
        auto own = Connection::open(temp, true, m_set.statementWait(), s);
        if (!own) {
            removeTemp();
            return s;
        }
        if (!m_set.owners().forRole(m_decl.owner).isEmpty()) {
            // Room at the end of every page for its nonce and tag, fixed before the first page.
            int reserve = detail::kSealReserve;
            sqlite3_file_control(own->db(), "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
        }
        if (s = fillNew(own.get()); !s) {
            own.reset();
            removeTemp();
            return s;
        }
    }
    const QByteArray from = QFile::encodeName(temp);
    const QByteArray to = QFile::encodeName(path);
    int placed = replace ? ::rename(from.constData(), to.constData())
                         : ::link(from.constData(), to.constData());
    if (placed != 0 && !replace && errno != EEXIST) {
        // Most network shares have no hard links: under the lock, a name still free is taken.
        placed = QFileInfo::exists(path) || QFileInfo(path).isSymLink()
            ? (errno = EEXIST, -1)
            : ::rename(from.constData(), to.constData());
    }
    const int error = errno;
    removeTemp();
    if (placed != 0 && error != EEXIST)
        return Status::error(Code::AccessDenied,
                             QStringLiteral("não foi possível criar %1").arg(path));
    syncFolder(fi.dir().path());
    return Status::ok();
}

Status TableInstance::buildKeys()
{
    if (m_decl.memory)
        return Status::ok();
    if (isOpen() && (m_mode & 0xF0) != OpenMode::DenyAll)
        return Status::error(Code::AccessDenied, QStringLiteral("a reconstrução pede uso exclusivo"));
    const QString path = isOpen() ? m_path : filePath();
    detail::SidecarLock lock;
    if (!isOpen())
        if (const auto s = lock.acquire(path, OpenMode::Exclusive); !s)
            return s;
    if (!QFileInfo::exists(path))
        return Status::error(Code::FileNotFound, path);
    if (const auto sealed = prepareSeal(path, false); !sealed)
        return sealed;
    Status s;
    auto own = Connection::open(path, false, m_set.statementWait(), s);
    if (!own)
        return s;
    m_sortingPlans.clear();
    const std::string sql =
        "BEGIN IMMEDIATE;" + rebuildKeysSql(m_decl, "main") + "REINDEX; COMMIT;";
    if (s = own->exec(sql); !s) {
        (void)own->exec("ROLLBACK");
        return s;
    }
    return Status::ok();
}

const Record& TableInstance::buffer() const
{
    const_cast<TableInstance*>(this)->typedToBuffer();
    return m_buffer;
}

Value TableInstance::field(const QString& name) const
{
    const int i = m_decl.fieldIndex(name);
    Q_ASSERT(i >= 0);
    return fieldValue(static_cast<std::size_t>(i));
}

// A typed table's struct members hold exactly what their fields allow: a value beyond that
// would arrive wrapped or zeroed, so it never goes in.
void TableInstance::setBuffer(Record record)
{
    m_refused.clear();
    const std::size_t given = record.size();
    const Record cleared = given < m_decl.fields.size() ? clearedRecord(m_decl) : Record();
    for (std::size_t i = 0; i < m_decl.fields.size(); ++i) {
        Value v = i < given ? std::move(record[i]) : cleared[i];
        if (auto s = fitsBuffer(i, v); !s)
            m_refused.emplace(i, std::move(s));
        else
            storeField(i, std::move(v));
    }
}

void TableInstance::setField(const QString& name, Value value)
{
    const int index = m_decl.fieldIndex(name);
    Q_ASSERT(index >= 0);
    const auto i = static_cast<std::size_t>(index);
    if (auto s = fitsBuffer(i, value); !s) {
        m_refused[i] = std::move(s);
        return;
    }
    m_refused.erase(i);
    storeField(i, std::move(value));
}

void TableInstance::clear()
{
    m_refused.clear();
    m_buffer = clearedRecord(m_decl);
    bufferToTyped();
}

Status TableInstance::bufferStatus() const
{
    return m_refused.empty() ? Status::ok() : m_refused.begin()->second;
}

Status TableInstance::refusedIn(const KeyDef& key) const
{
    for (const auto& component : key.components) {
        const auto it = m_refused.find(static_cast<std::size_t>(m_decl.fieldIndex(component)));
        if (it != m_refused.end())
            return it->second;
    }
    return Status::ok();
}

Status TableInstance::resolveKey(const QString& key, int& index) const
{
    index = m_decl.keyIndex(key);
    if (index < 0 || m_decl.keys[static_cast<std::size_t>(index)].isDynamic()
        || !m_keyOrders[static_cast<std::size_t>(index)].valid)
        return Status::error(Code::InvalidKeyFile, QStringLiteral("chave desconhecida: %1").arg(key));
    return Status::ok();
}

// A cursor already in the key's order keeps its statements.
void TableInstance::orderByKey(Cursor& c, int key) const
{
    if (c.key == key)
        return;
    const KeyOrder& k = m_keyOrders[static_cast<std::size_t>(key)];
    c.setOrder(key, k.fields, k.collation, std::vector<bool>(k.fields.size(), false), k.partial);
}

Status TableInstance::setKey(const QString& key)
{
    int k = 0;
    if (auto s = resolveKey(key, k); !s)
        return s;
    m_cursor->restart();
    orderByKey(*m_cursor, k);
    return Status::ok();
}

Status TableInstance::setKeyFrom(const QString& key)
{
    int k = 0;
    if (auto s = resolveKey(key, k); !s)
        return s;
    if (auto s = refusedIn(m_decl.keys[static_cast<std::size_t>(k)]); !s)
        return s;
    std::vector<Value> values;
    for (int f : m_keyOrders[static_cast<std::size_t>(k)].fields)
        values.push_back(fieldValue(static_cast<std::size_t>(f)));
    return setKeyFrom(key, std::move(values));
}

Status TableInstance::setKeyFrom(const QString& key, std::vector<Value> values)
{
    if (auto s = setKey(key); !s)
        return s;
    m_cursor->startAt(std::move(values));
    return Status::ok();
}

void TableInstance::setPhysical()
{
    m_cursor->restart();
    m_cursor->setOrder(Cursor::kOtherOrder, {}, {}, {}, {});
}

void TableInstance::setPhysicalFrom(std::int64_t record)
{
    setPhysical();
    m_cursor->placeAt({}, record);
}

Status TableInstance::setOrder(const Order& order)
{
    auto& c = *m_cursor;
    c.restart();
    c.setOrder(Cursor::kOtherOrder, {}, {}, {}, {});
    for (const auto& comp : order) {
        const int i = m_decl.fieldIndex(comp.field);
        if (i < 0)
            return Status::error(Code::InvalidKeyFile, QStringLiteral("campo desconhecido: %1").arg(comp.field));
        c.fields.push_back(i);
        c.collation.push_back(detail::collationFor(m_decl.fields[static_cast<std::size_t>(i)],
                                                   comp.caseSensitive, comp.collation));
        c.descending.push_back(comp.descending);
    }
    return Status::ok();
}

Status TableInstance::resetTo(const Position& position)
{
    return m_cursor->resetTo(position);
}

void TableInstance::expectRows(int rows)
{
    m_cursor->expectRows(rows);
}

Position TableInstance::position() const
{
    Position p;
    p.record = m_record;
    if (m_cursor->at == Cursor::At::Record)
        p.keyValues = m_cursor->orderValues(m_decl);
    if (p.keyValues.size() != m_cursor->fields.size()) {
        p.keyValues.clear();
        for (int f : m_cursor->fields)
            p.keyValues.push_back(fieldValue(static_cast<std::size_t>(f)));
    }
    return p;
}

Position TableInstance::positionInKey(const QString& key) const
{
    Position p;
    p.record = m_record;
    const int k = m_decl.keyIndex(key);
    if (k >= 0 && m_keyOrders[static_cast<std::size_t>(k)].valid)
        for (int f : m_keyOrders[static_cast<std::size_t>(k)].fields)
            p.keyValues.push_back(fieldValue(static_cast<std::size_t>(f)));
    return p;
}

// SQLite's plan of a statement of the file depends only on the statement and the file's keys,
// which change only through this instance while the file is open: each plan is asked once, not
// again for every view that reads in the same way (a report's views over one stretch of a key
// each, a browse's view made again at each look).
bool TableInstance::sortsInPlan(sqlite3* db, const std::string& sql)
{
    if (const auto it = m_sortingPlans.find(sql); it != m_sortingPlans.end())
        return it->second;
    const bool sorts = sortsEveryRow(db, sql);
    m_sortingPlans.emplace(sql, sorts);
    return sorts;
}

Status TableInstance::fetchBatch(Cursor& c, int direction)
{
    std::string schema;
    Connection* cn = conn(schema);
    c.settle(m_decl);
    // The boundary comes before the filter: its parameters may be numbered ?1..?n, and the
    // filter's plain ones then take the numbers after them.
    const std::size_t lead = c.at == Cursor::At::Start ? 0 : c.fixedLead();
    std::vector<Value> params(c.values.begin() + static_cast<std::ptrdiff_t>(lead), c.values.end());
    if (c.at == Cursor::At::Record)
        params.emplace_back(c.record);
    params.insert(params.end(), c.filterParams.begin(), c.filterParams.end());
    auto& batch =
        c.sql[{c.at, c.values.size(), direction, c.inclusive, c.batchSize, schema, lead}];
    std::string& sql = batch.sql;
    if (sql.empty()) {
        const Statements& st = statements(schema);
        sql = c.selectList.empty() ? st.select : "SELECT " + c.selectList + st.fromRows;
        if (!c.partial.empty())
            sql += " AND " + c.partial;
        std::string bound;
        const auto from = [&](const auto& v) {
            return std::decay_t<decltype(v)>(v.begin() + static_cast<std::ptrdiff_t>(lead), v.end());
        };
        switch (c.at) {
        case Cursor::At::Start: break;
        case Cursor::At::Values:
            bound = boundary(m_decl, from(c.fields), from(c.collation), from(c.descending),
                             c.values.size() - lead, false, direction, true);
            break;
        case Cursor::At::Record:
            bound = boundary(m_decl, from(c.fields), from(c.collation), from(c.descending),
                             c.fields.size() - lead, true, direction, c.inclusive);
            break;
        }
        if (!bound.empty())
            sql += " AND " + bound;
        if (!c.filter.empty())
            sql += " AND " + c.filter;
        sql += " ORDER BY ";
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            const bool up = c.descending[i] ? direction < 0 : direction > 0;
            sql += columnExpr(m_decl, c.fields[i], c.collation[i]) + (up ? " ASC, " : " DESC, ");
        }
        sql += direction > 0 ? "_pos ASC" : "_pos DESC";
        batch.sorts = !c.fields.empty() && sortsInPlan(cn->db(), sql);
        if (!batch.sorts)
            sql += " LIMIT " + std::to_string(c.batchSize);
    }

    Status s;
    sqlite3_stmt* st = cn->statement(sql, params, s);
    if (!st)
        return s;
    detail::StatementReset reset(st);
    c.dropRows();
    int rc = 0;
    bool cut = false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        c.batch.append(st, m_decl, c.columns);
        if (batch.sorts && c.batch.footprint() > kPassBudget) {
            cut = true;
            rc = SQLITE_DONE;
            break;
        }
    }
    if (rc != SQLITE_DONE) {
        c.dropRows();
        return cn->fail(rc);
    }
    c.lastBatch = batch.sorts && !cut;
    c.batchDirection = direction;
    c.generation = m_set.generation(m_path);
    c.batchSize = std::min(c.batchSize * 2, kMaxBatch);
    return Status::ok();
}

Status TableInstance::readInto(Cursor& c, int direction,
                               const std::function<bool(const Record&)>& accepts, ViewRow* out)
{
    if (auto s = ensureOpen(); !s)
        return s;
    if (c.batchDirection != direction || c.generation != m_set.generation(m_path)) {
        c.settle(m_decl);
        c.dropRows();
    }
    for (;;) {
        if (c.next >= c.batch.size()) {
            // A whole sorted pass was handed out: sorting again only to find nothing after it
            // would double the read.
            if (c.lastBatch)
                return Status::error(Code::RecordNotAvailable);
            if (auto s = fetchBatch(c, direction); !s)
                return s;
            if (c.batch.size() == 0)
                return Status::error(Code::RecordNotAvailable);
        }
        const std::size_t i = c.next++;
        const StoredRow row = c.batch.row(i, c.texts.get());
        c.at = Cursor::At::Record;
        c.inclusive = false;
        c.record = c.batch.records[i];
        c.placed = i;
        if (auto s = checkStored(row); !s)
            return s;
        if (!accepts && !out) {
            makeCurrent(c, i, row);
            return Status::ok();
        }
        Record& values = out ? out->values : m_scratch;
        decodeRow(row, values, c.columns);
        if (accepts && !accepts(values))
            continue;
        if (!out) {
            makeCurrent(c, i, row);
            return Status::ok();
        }
        // The order values go out with the row; the cursor keeps them from it.
        c.values.clear();
        for (int f : c.fields)
            c.values.push_back(values[static_cast<std::size_t>(f)]);
        c.placed.reset();
        out->position.keyValues = c.values;
        out->position.record = c.record;
        return Status::ok();
    }
}

Status TableInstance::next()
{
    return readInto(*m_cursor, 1, {}, nullptr);
}

Status TableInstance::previous()
{
    return readInto(*m_cursor, -1, {}, nullptr);
}

Status TableInstance::get(const QString& key)
{
    if (auto s = ensureOpen(); !s)
        return s;
    int k = 0;
    if (auto s = resolveKey(key, k); !s)
        return s;
    if (auto s = refusedIn(m_decl.keys[static_cast<std::size_t>(k)]); !s)
        return s;
    std::string schema;
    Connection* cn = conn(schema);
    Status s;
    sqlite3_stmt* st = cn->statement(statements(schema).byKey[static_cast<std::size_t>(k)], s);
    if (!st)
        return s;
    detail::StatementReset reset(st);
    int p = 1;
    for (int f : m_keyOrders[static_cast<std::size_t>(k)].fields)
        detail::bindValue(st, p++, fieldValue(static_cast<std::size_t>(f)));
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE)
        return Status::error(Code::RecordNotFound);
    if (rc != SQLITE_ROW)
        return cn->fail(rc);
    m_single->clear();
    m_single->append(st, m_decl);
    const StoredRow row = m_single->row(0);
    if (auto bad = checkStored(row); !bad)
        return bad;
    makeCurrent(m_single->records[0], m_single->versions[0], row);
    return Status::ok();
}

Status TableInstance::readSingle(std::int64_t record)
{
    std::string schema;
    Connection* cn = conn(schema);
    Status s;
    sqlite3_stmt* st = cn->statement(statements(schema).byPosition, s);
    if (!st)
        return s;
    detail::StatementReset reset(st);
    sqlite3_bind_int64(st, 1, record);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE)
        return Status::error(Code::RecordNotFound);
    if (rc != SQLITE_ROW)
        return cn->fail(rc);
    m_single->clear();
    m_single->append(st, m_decl);
    return checkStored(m_single->row(0));
}

Status TableInstance::readStored(std::int64_t record, Record& out)
{
    if (auto s = readSingle(record); !s)
        return s;
    decodeRow(m_single->row(0), out);
    return Status::ok();
}

Status TableInstance::peek(std::int64_t record, Record& out, std::int64_t* version)
{
    if (auto s = ensureOpen(); !s)
        return s;
    if (auto s = readStored(record, out); !s)
        return s;
    if (version)
        *version = m_single->versions[0];
    return Status::ok();
}

void TableInstance::setCurrent(std::int64_t record, std::int64_t version, bool watched)
{
    m_record = record;
    m_version = version;
    m_watched = watched;
    m_watchNext = false;
}

Status TableInstance::getPosition(std::int64_t record)
{
    if (auto s = ensureOpen(); !s)
        return s;
    if (auto s = readSingle(record); !s)
        return s;
    makeCurrent(record, m_single->versions[0], m_single->row(0));
    return Status::ok();
}

Status TableInstance::unchangedSinceRead()
{
    if (!m_watched || m_record == 0)
        return Status::ok();
    if (auto s = ensureOpen(); !s)
        return s;
    if (auto s = readSingle(m_record); !s)
        return s;
    return m_single->versions[0] == m_version ? Status::ok()
                                              : Status::error(Code::RecordChanged);
}

Status TableInstance::checkStored(const StoredRow& row) const
{
    for (std::size_t i = 0; i < m_limits.size(); ++i) {
        if (!m_decl.fields[i].isNumber())
            continue;
        const std::int64_t n = row.number(i);
        if (n < m_limits[i].first || n > m_limits[i].second)
            return Status::error(Code::InvalidDataFile,
                                 QStringLiteral("%1:%2 guardado fora da faixa: %3")
                                     .arg(m_decl.prefix, m_decl.fields[i].name)
                                     .arg(n));
    }
    return Status::ok();
}

namespace {

// Whether `v` holds the value of a field that was not read: 0, or an empty text or bytes.
bool isUnreadValue(const Value& v, const FieldDef& f)
{
    if (f.isText()) {
        const auto* t = std::get_if<QString>(&v);
        return t && t->isEmpty();
    }
    if (f.isBytes()) {
        const auto* b = std::get_if<QByteArray>(&v);
        return b && b->isEmpty();
    }
    const auto* n = std::get_if<std::int64_t>(&v);
    return n && *n == 0;
}

} // namespace

void TableInstance::decodeRow(const StoredRow& row, Record& out,
                              const std::vector<int>& columns) const
{
    out.resize(m_decl.fields.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const FieldDef& f = m_decl.fields[i];
        // A row read again and again into one record: its fields not read stay as they are.
        if (!columns.empty() && columns[i] < 0 && isUnreadValue(out[i], f))
            continue;
        out[i] = cellValue(row, i, f);
    }
}

void TableInstance::loadRow(const StoredRow& row)
{
    decodeRow(row, m_buffer);
}

void TableInstance::makeCurrent(std::int64_t record, std::int64_t version, const StoredRow& row)
{
    m_record = record;
    m_version = version;
    m_watched = m_watchNext;
    m_watchNext = false;
    m_refused.clear();
    loadRow(row);
}

// A row read with some fields only is in the buffer but is no record to write back: the
// fields not read would overwrite the stored ones.
void TableInstance::makeCurrent(const Cursor& c, std::size_t i, const StoredRow& row)
{
    makeCurrent(c.batch.records[i], c.batch.versions[i], row);
    if (!c.columns.empty()) {
        m_record = 0;
        m_version = 0;
        m_watched = false;
    }
}

std::int64_t TableInstance::records(Status* status)
{
    if (auto s = ensureOpen(); !s) {
        if (status)
            *status = s;
        return 0;
    }
    std::string schema;
    Connection* cn = conn(schema);
    Status s;
    sqlite3_stmt* st = cn->statement(statements(schema).count, s);
    const std::int64_t n = countRows(cn, st, s);
    if (status)
        *status = s;
    return n;
}

Status TableInstance::validate(const Record& r) const
{
    if (r.size() != m_decl.fields.size())
        return Status::error(Code::ValueDoesNotFit, QStringLiteral("registro incompleto"));
    for (std::size_t i = 0; i < r.size(); ++i)
        if (auto s = validateField(i, r[i]); !s)
            return s;
    return Status::ok();
}

Status TableInstance::checkBuffer() const
{
    if (auto s = bufferStatus(); !s)
        return s;
    return validate(buffer());
}

Status TableInstance::fitsBuffer(std::size_t index, const Value& v) const
{
    const FieldDef& f = m_decl.fields[index];
    if ((f.isText() && std::holds_alternative<QString>(v))
        || (f.isBytes() && std::holds_alternative<QByteArray>(v)))
        return Status::ok();
    return validateField(index, v);
}

Status TableInstance::validateField(std::size_t index, const Value& v) const
{
    const FieldDef& f = m_decl.fields[index];
    const auto refuse = [&](const QString& why, QString unstorable = {}) {
        Status s = Status::error(Code::ValueDoesNotFit,
                                 QStringLiteral("%1:%2 %3").arg(m_decl.prefix, f.name, why));
        s.field = f.name;
        s.unstorable = std::move(unstorable);
        return s;
    };
    if (f.isText()) {
        const auto* s = std::get_if<QString>(&v);
        if (!s)
            return refuse(QStringLiteral("espera texto"));
        const QStringView text = clipped(QStringView(*s));
        const int capacity = f.type == FieldType::CString ? f.size - 1 : f.size;
        if (text.size() > capacity)
            return refuse(QStringLiteral("aceita no máximo %1 caracteres").arg(capacity));
        const auto page = m_decl.codePage == CodePage::Oem ? SingleByteCodePage::Cp850
                                                           : SingleByteCodePage::Cp1252;
        if (!fitsCodePage(text, page))
            return refuse(QStringLiteral("tem caractere que o arquivo não guarda"),
                          charactersOutside(text, page));
        return Status::ok();
    }
    if (f.isBytes()) {
        const auto* b = std::get_if<QByteArray>(&v);
        if (!b)
            return refuse(QStringLiteral("espera bytes"));
        if (f.type == FieldType::Memo && b->size() > f.size)
            return refuse(QStringLiteral("aceita no máximo %1 bytes").arg(f.size));
        return Status::ok();
    }
    const auto* n = std::get_if<std::int64_t>(&v);
    if (!n)
        return refuse(QStringLiteral("espera número"));
    if (*n < m_limits[index].first || *n > m_limits[index].second)
        return refuse(QStringLiteral("fora da faixa"));
    return Status::ok();
}

Status TableInstance::runHooks(Operation op, bool after, bool viaView, const Record* stored)
{
    const HookRegistry* reg = m_set.hooks();
    if (!reg)
        return Status::ok();
    const auto* hooks = reg->find(m_decl.label);
    if (!hooks)
        return Status::ok();
    Status failure;
    const HookCall call{op, after, viaView, m_decl, *this, m_buffer, stored,
                        after && m_hookFailure ? &failure : nullptr};
    for (const auto& h : *hooks) {
        h(call);
        if (!failure)
            return failure;
    }
    return Status::ok();
}

bool TableInstance::hasHooks() const
{
    return m_set.hooks() && m_set.hooks()->find(m_decl.label);
}

Status TableInstance::runHooksBefore(Operation op, bool viaView, std::optional<Record>& stored)
{
    if (!hasHooks())
        return Status::ok();
    Record row;
    if (auto s = readStored(m_record, row); !s)
        return s;
    stored = std::move(row);
    (void)runHooks(op, false, viaView, &*stored);
    return Status::ok();
}

Status TableInstance::whyNoRowChanged()
{
    const auto probe = readSingle(m_record);
    if (probe.is(Code::RecordNotFound))
        return probe;
    return probe ? Status::error(Code::RecordChanged) : probe;
}

void TableInstance::noteTxnWrite()
{
    if (!m_txnMemo && m_set.inTransaction()) {
        std::string schema;
        if (m_set.route(m_path, schema) != m_set.m_connections[m_path].conn.get())
            m_txnMemo = std::make_pair(m_record, m_version);
    }
}

void TableInstance::afterWrite()
{
    m_set.bump(m_path);
}

Status TableInstance::stepWrite(Connection* cn, const std::string& sql, const Record& values)
{
    Status s;
    sqlite3_stmt* st = cn->statement(sql, values, s);
    if (!st)
        return s;
    detail::StatementReset reset(st);
    noteTxnWrite();
    const int rc = sqlite3_step(st);
    return rc == SQLITE_DONE ? Status::ok() : cn->fail(rc);
}

void TableInstance::onRollback()
{
    m_sortingPlans.clear();   // the keys a rollback brought back
    if (m_txnMemo) {
        m_record = m_txnMemo->first;
        m_version = m_txnMemo->second;
        m_txnMemo.reset();
    }
    m_cursor->settle(m_decl);
    m_cursor->dropRows();
}

Status TableInstance::add()
{
    return inHookedUnit([this] { return addImpl(); });
}

Status TableInstance::addImpl()
{
    if (auto s = ensureWritable(); !s)
        return s;
    if (auto s = bufferStatus(); !s)
        return s;
    typedToBuffer();
    if (auto s = validate(m_buffer); !s)
        return s;
    const bool hooked = hasHooks();
    if (hooked)
        (void)runHooks(Operation::Add, false, false, nullptr);
    std::string schema;
    Connection* cn = conn(schema);
    if (auto s = stepWrite(cn, statements(schema).insert, m_buffer); !s)
        return s;
    m_record = sqlite3_last_insert_rowid(cn->db());
    m_version = 1;
    m_watched = false;
    afterWrite();
    if (hooked)
        return runHooks(Operation::Add, true, false, nullptr);
    return Status::ok();
}

Status TableInstance::put()
{
    return inHookedUnit([this] { return putImpl(false); });
}

Status TableInstance::remove()
{
    return inHookedUnit([this] { return removeImpl(false); });
}

Status TableInstance::putImpl(bool viaView)
{
    if (auto s = ensureWritable(); !s)
        return s;
    if (m_record == 0)
        return Status::error(Code::RecordNotAvailable);
    if (auto s = bufferStatus(); !s)
        return s;
    typedToBuffer();
    if (auto s = validate(m_buffer); !s)
        return s;
    std::optional<Record> stored;
    if (auto s = runHooksBefore(Operation::Put, viaView, stored); !s)
        return s;
    std::string schema;
    Connection* cn = conn(schema);
    const Statements& sql = statements(schema);
    Status s;
    sqlite3_stmt* st = cn->statement(m_watched ? sql.updateWatched : sql.update, s);
    if (!st)
        return s;
    detail::StatementReset reset(st);
    int p = 1;
    for (const auto& v : m_buffer)
        detail::bindValue(st, p++, v);
    sqlite3_bind_int64(st, p++, m_record);
    if (m_watched)
        sqlite3_bind_int64(st, p++, m_version);
    noteTxnWrite();
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const std::int64_t newVersion = sqlite3_column_int64(st, 0);
        rc = sqlite3_step(st);
        if (rc != SQLITE_DONE)
            return cn->fail(rc);
        m_version = newVersion;
    } else if (rc == SQLITE_DONE) {
        sqlite3_reset(st);
        return whyNoRowChanged();
    } else {
        return cn->fail(rc);
    }
    afterWrite();
    if (stored)
        return runHooks(Operation::Put, true, viaView, &*stored);
    return Status::ok();
}

Status TableInstance::removeImpl(bool viaView)
{
    if (auto s = ensureWritable(); !s)
        return s;
    if (m_record == 0)
        return Status::error(Code::RecordNotAvailable);
    if (hasHooks())
        typedToBuffer();   // the hooks see the buffer as it stands
    std::optional<Record> stored;
    if (auto s = runHooksBefore(Operation::Delete, viaView, stored); !s)
        return s;
    std::string schema;
    Connection* cn = conn(schema);
    const Statements& sql = statements(schema);
    Status s;
    sqlite3_stmt* st = cn->statement(m_watched ? sql.removeWatched : sql.remove, s);
    if (!st)
        return s;
    detail::StatementReset reset(st);
    sqlite3_bind_int64(st, 1, m_record);
    if (m_watched)
        sqlite3_bind_int64(st, 2, m_version);
    noteTxnWrite();
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE)
        return cn->fail(rc);
    if (sqlite3_changes(cn->db()) == 0)
        return whyNoRowChanged();
    afterWrite();
    if (stored)
        return runHooks(Operation::Delete, true, viaView, &*stored);
    return Status::ok();
}

Status TableInstance::removeByKey(const QString& key, const std::vector<Value>& values,
                                  std::int64_t* removed)
{
    if (removed)
        *removed = 0;
    if (auto s = ensureWritable(); !s)
        return s;
    int k = 0;
    if (auto s = resolveKey(key, k); !s)
        return s;
    const KeyOrder& order = m_keyOrders[static_cast<std::size_t>(k)];
    if (!order.valid || values.size() != order.fields.size())
        return Status::error(Code::InvalidKeyFile, QStringLiteral("valores da chave %1").arg(key));
    // Values that break the key's empty-value rule are not in its index: those rows are found
    // without it.
    bool inKey = order.partial.empty();
    for (std::size_t i = 0; i < values.size() && !inKey; ++i) {
        const Value& v = values[i];
        const auto* number = std::get_if<std::int64_t>(&v);
        const auto* text = std::get_if<QString>(&v);
        const auto* bytes = std::get_if<QByteArray>(&v);
        inKey = number ? *number != 0
            : text     ? (order.digitlessLeftOut ? hasDigit(*text) : !text->isEmpty())
                       : !bytes->isEmpty();
    }
    std::string schema;
    Connection* cn = conn(schema);
    const Statements& sql = statements(schema);
    const auto index = static_cast<std::size_t>(k);
    Status s;
    if (!hasHooks()) {
        const std::string& remove = (inKey ? sql.removeByKey : sql.removeByKeyAll)[index];
        if (s = stepWrite(cn, remove, values); !s)
            return s;
        const auto n = sqlite3_changes64(cn->db());
        if (n > 0)
            afterWrite();
        if (removed)
            *removed = n;
        return Status::ok();
    }
    // With hooks each record is made current and goes through remove(), so the hooks see it as
    // stored; the caller's buffer and current record come back afterwards.
    std::vector<std::int64_t> records;
    {
        const std::string& positions = (inKey ? sql.positionsByKey : sql.positionsByKeyAll)[index];
        sqlite3_stmt* st = cn->statement(positions, values, s);
        if (!st)
            return s;
        detail::StatementReset reset(st);
        int rc = 0;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            records.push_back(sqlite3_column_int64(st, 0));
        if (rc != SQLITE_DONE)
            return cn->fail(rc);
    }
    typedToBuffer();
    const Record buffer = m_buffer;
    const auto refused = m_refused;
    const auto record = m_record;
    const auto version = m_version;
    const bool watched = m_watched;
    std::int64_t n = 0;
    for (const std::int64_t r : records) {
        if (!(s = readSingle(r)))
            break;
        makeCurrent(r, m_single->versions[0], m_single->row(0));
        m_watched = false;
        if (!(s = remove()))
            break;
        ++n;
    }
    setBuffer(buffer);
    m_refused = refused;
    m_record = record;
    m_version = version;
    m_watched = watched;
    if (removed)
        *removed = n;
    return s;
}

// ---------------------------------------------------------------------------------------------
// Views

namespace {

const char* opSql(CompareOp op)
{
    switch (op) {
    case CompareOp::Equal: return " = ?";
    case CompareOp::NotEqual: return " <> ?";
    case CompareOp::Less: return " < ?";
    case CompareOp::LessEqual: return " <= ?";
    case CompareOp::Greater: return " > ?";
    case CompareOp::GreaterEqual: return " >= ?";
    case CompareOp::StartsWith: return " >= ?";
    }
    return " = ?";
}

} // namespace

View::View(TableInstance& table, const QString& key, std::vector<Condition> conditions,
           std::function<bool(const Record&)> predicate)
    : View(table, Order{}, std::move(conditions), std::move(predicate))
{
    if (!m_status || key.isEmpty())
        return;
    int k = 0;
    if (m_status = table.resolveKey(key, k); !m_status)
        return;
    table.orderByKey(*m_cursor, k);
}

View::View(TableInstance& table, const Order& order, std::vector<Condition> conditions,
           std::function<bool(const Record&)> predicate)
    : m_table(table), m_cursor(std::make_unique<TableInstance::Cursor>()), m_predicate(std::move(predicate))
{
    const TableDecl& d = table.decl();
    for (const auto& comp : order) {
        const int i = d.fieldIndex(comp.field);
        if (i < 0) {
            m_status = Status::error(Code::InvalidKeyFile, QStringLiteral("campo desconhecido: %1").arg(comp.field));
            return;
        }
        m_cursor->fields.push_back(i);
        m_cursor->collation.push_back(detail::collationFor(d.fields[static_cast<std::size_t>(i)],
                                                           comp.caseSensitive, comp.collation));
        m_cursor->descending.push_back(comp.descending);
    }
    std::string filter;
    for (auto& cond : conditions) {
        const int i = d.fieldIndex(cond.field);
        if (i < 0) {
            m_status = Status::error(Code::InvalidKeyFile, QStringLiteral("campo desconhecido: %1").arg(cond.field));
            return;
        }
        const auto& f = d.fields[static_cast<std::size_t>(i)];
        const std::string col = columnExpr(d, i, detail::collationFor(f, false, cond.collation));
        if (!filter.empty())
            filter += " AND ";
        if (cond.op == CompareOp::StartsWith) {
            // A prefix range in upper-case order: [prefix, prefix + highest character).
            QString prefix = std::get_if<QString>(&cond.value) ? std::get<QString>(cond.value) : QString();
            filter += "(" + col + " >= ? AND " + col + " < ?)";
            m_cursor->filterParams.emplace_back(prefix);
            m_cursor->filterParams.emplace_back(prefix + QChar(0xFFFF));
        } else {
            filter += col + opSql(cond.op);
            if (const auto* n = std::get_if<std::int64_t>(&cond.value);
                n && cond.op == CompareOp::Equal && f.isNumber())
                m_cursor->fixedNumbers.emplace_back(i, *n);
            m_cursor->filterParams.push_back(std::move(cond.value));
        }
    }
    m_cursor->filter = filter;
}

View::~View() = default;

void View::set()
{
    m_cursor->restart();
}

Status View::setFrom(std::vector<Value> values)
{
    m_cursor->startAt(std::move(values));
    return Status::ok();
}

Status View::resetTo(const Position& position)
{
    return m_cursor->resetTo(position);
}

void View::expectRows(int rows)
{
    m_cursor->expectRows(rows);
}

void View::readOnly(const QStringList& fields)
{
    if (!m_status)
        return;
    const TableDecl& d = m_table.decl();
    std::vector<bool> read(d.fields.size(), false);
    for (const QString& name : fields) {
        const int i = d.fieldIndex(name);
        if (i < 0) {
            m_status = Status::error(Code::InvalidKeyFile,
                                     QStringLiteral("campo desconhecido: %1").arg(name));
            return;
        }
        read[static_cast<std::size_t>(i)] = true;
    }
    for (int f : m_cursor->fields)
        read[static_cast<std::size_t>(f)] = true;
    // No version: a row read so is not written back, and without it a key's index that holds
    // the fields read answers alone, without a look-up of each row in the file.
    std::string list = "_pos, 0";
    std::vector<int> columns(d.fields.size(), -1);
    int column = 2;
    for (std::size_t i = 0; i < d.fields.size(); ++i) {
        if (!read[i])
            continue;
        list += ", " + quoted(d.fields[i].name);
        columns[i] = column++;
    }
    m_cursor->selectList = std::move(list);
    m_cursor->columns = std::move(columns);
    m_cursor->sql.clear();
    m_cursor->restart();
}

void View::shareTexts(const QStringList& fields)
{
    if (!m_status)
        return;
    const TableDecl& d = m_table.decl();
    std::vector<bool> shared(d.fields.size(), false);
    for (const QString& name : fields) {
        const int i = d.fieldIndex(name);
        if (i < 0 || !d.fields[static_cast<std::size_t>(i)].isText()) {
            m_status = Status::error(Code::InvalidKeyFile,
                                     QStringLiteral("campo de texto desconhecido: %1").arg(name));
            return;
        }
        shared[static_cast<std::size_t>(i)] = true;
    }
    m_cursor->texts = std::make_shared<SharedTexts>(std::move(shared));
}

Status View::next()
{
    return m_status ? m_table.readInto(*m_cursor, 1, m_predicate, nullptr) : m_status;
}

Status View::previous()
{
    return m_status ? m_table.readInto(*m_cursor, -1, m_predicate, nullptr) : m_status;
}

Status View::next(ViewRow& row)
{
    return m_status ? m_table.readInto(*m_cursor, 1, m_predicate, &row) : m_status;
}

Status View::previous(ViewRow& row)
{
    return m_status ? m_table.readInto(*m_cursor, -1, m_predicate, &row) : m_status;
}

std::int64_t View::lastRecord() const
{
    return m_cursor->record;
}

// The statement "SELECT <what> FROM ..." over the view's rows as SQLite filters them (the
// filter and the key's empty-value rule), on the table's connection; nullptr and `status` set
// when the table is not open or the statement cannot be made.
sqlite3_stmt* View::summary(const std::string& what, detail::Connection*& cn, Status& status)
{
    if (status = m_table.ensureOpen(); !status)
        return nullptr;
    std::string schema;
    cn = m_table.conn(schema);
    std::string sql = "SELECT " + what + m_table.statements(schema).fromRows;
    if (!m_cursor->partial.empty())
        sql += " AND " + m_cursor->partial;
    if (!m_cursor->filter.empty())
        sql += " AND " + m_cursor->filter;
    return cn->statement(sql, m_cursor->filterParams, status);
}

std::int64_t View::records(Status* status)
{
    // Without a predicate SQLite counts the rows the filter and the key's empty-value rule let
    // through.
    if (m_status && !m_predicate) {
        Status s;
        Connection* cn = nullptr;
        sqlite3_stmt* st = summary("count(*)", cn, s);
        const std::int64_t n = countRows(cn, st, s);
        if (status)
            *status = s;
        return n;
    }
    // A view with a predicate is counted by walking it; only small views are counted this way.
    return walk(status).rows;
}

// Walks a copy of the view's reading from its start: the rows' positions and their number.
View::Positions View::walk(Status* status)
{
    auto kept = std::make_unique<TableInstance::Cursor>(*m_cursor);
    set();
    Positions p;
    Status s;
    ViewRow row;
    while ((s = next(row))) {
        p.first = p.rows == 0 ? row.position.record : std::min(p.first, row.position.record);
        p.last = std::max(p.last, row.position.record);
        ++p.rows;
    }
    m_cursor = std::move(kept);
    if (status)
        *status = s.is(Code::RecordNotAvailable) ? Status::ok() : s;
    return p;
}

View::Positions View::positions(Status* status)
{
    if (!m_status || m_predicate)
        return walk(status);
    Status s;
    Connection* cn = nullptr;
    Positions p;
    if (sqlite3_stmt* st = summary("min(_pos), max(_pos), count(*)", cn, s)) {
        detail::StatementReset reset(st);
        if (const int rc = sqlite3_step(st); rc != SQLITE_ROW) {
            s = cn->fail(rc);
        } else if (const std::int64_t rows = sqlite3_column_int64(st, 2); rows > 0) {
            p = {sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1), rows};
        }
    }
    if (status)
        *status = s;
    return p;
}

Status View::put()
{
    return m_table.inHookedUnit([this] { return m_table.putImpl(true); });
}

Status View::remove()
{
    return m_table.inHookedUnit([this] { return m_table.removeImpl(true); });
}

std::int64_t lastPosition(TableInstance& table, Status& status)
{
    View all(table, QString());
    status = all.status();
    if (!status)
        return 0;
    all.expectRows(1);
    all.set();
    ViewRow row;
    status = all.previous(row);
    if (!status && status.is(Code::RecordNotAvailable)) {
        status = Status::ok();
        return 0;
    }
    return status ? row.position.record : 0;
}

JoinView::JoinView(TableInstance& parent, const QString& parentKey, TableInstance& child,
                   const QString& childKey, QStringList parentLinkFields)
    : m_parent(parent), m_child(child), m_parentKey(parentKey), m_childKey(childKey)
{
    int k = 0;
    if (m_status = child.resolveKey(childKey, k); !m_status)
        return;
    const auto& childFields = child.m_keyOrders[static_cast<std::size_t>(k)].fields;
    if (parentLinkFields.size() > static_cast<qsizetype>(childFields.size())) {
        m_status = Status::error(
            Code::InvalidKeyFile,
            QStringLiteral("a chave %1 tem menos campos que a ligação").arg(childKey));
        return;
    }
    for (qsizetype i = 0; i < parentLinkFields.size(); ++i) {
        const int f = parent.decl().fieldIndex(parentLinkFields[i]);
        if (f < 0) {
            m_status = Status::error(
                Code::InvalidKeyFile,
                QStringLiteral("campo desconhecido: %1").arg(parentLinkFields[i]));
            return;
        }
        m_parentLinks.push_back(static_cast<std::size_t>(f));
        m_childLinks.push_back(static_cast<std::size_t>(childFields[static_cast<std::size_t>(i)]));
    }
    set();
}

void JoinView::set()
{
    if (m_status)
        m_status = m_parent.setKey(m_parentKey);
    m_inParent = false;
}

Status JoinView::next()
{
    if (!m_status)
        return m_status;
    for (;;) {
        if (m_inParent) {
            const auto s = m_child.next();
            if (s) {
                // Still a child of this parent?
                bool same = true;
                for (std::size_t i = 0; i < m_parentLinks.size() && same; ++i)
                    same = m_parent.fieldValue(m_parentLinks[i])
                        == m_child.fieldValue(m_childLinks[i]);
                if (same)
                    return Status::ok();
            } else if (!s.is(Code::RecordNotAvailable)) {
                return s;
            }
            m_inParent = false;
        }
        if (auto s = m_parent.next(); !s)
            return s;
        std::vector<Value> link;
        for (std::size_t f : m_parentLinks)
            link.push_back(m_parent.fieldValue(f));
        if (auto s = m_child.setKeyFrom(m_childKey, std::move(link)); !s)
            return s;
        m_inParent = true;
    }
}

// ---------------------------------------------------------------------------------------------
// TableSet

struct TableSet::Txn {
    Connection* conn = nullptr;
    std::map<QString, std::string> schemas; // path -> schema name in the connection
};

TableSet::TableSet(QString dataFolder, std::shared_ptr<const HookRegistry> hooks, OwnerPasswords owners)
    : m_dataFolder(std::move(dataFolder)), m_hooks(std::move(hooks)), m_owners(std::move(owners))
{
}

TableSet::~TableSet()
{
    if (m_txn)
        rollback();
    m_instances.clear();
    m_txnConnections.clear();
    m_connections.clear();
}

void TableSet::setDataFolder(const QString& folder)
{
    m_dataFolder = folder;
}

TableInstance& TableSet::instance(const TableDecl& decl)
{
    auto it = m_instances.find(&decl);
    if (it != m_instances.end())
        return *it->second;
    return addInstance(decl, std::make_unique<TableInstance>(*this, decl));
}

TableInstance& TableSet::addInstance(const TableDecl& decl, std::unique_ptr<TableInstance> inst)
{
    auto& slot = m_instances[&decl];
    slot = std::move(inst);
    return *slot;
}

Connection* TableSet::acquireConnection(const QString& path, bool memory, bool readOnly,
                                         Status& status)
{
    auto& fc = m_connections[path];
    if (!fc.conn) {
        fc.conn = Connection::open(memory ? QStringLiteral(":memory:") : path, memory,
                                   m_statementWaitMs, status, readOnly);
        if (!fc.conn) {
            m_connections.erase(path);
            return nullptr;
        }
        fc.readOnly = readOnly;
    } else if (fc.readOnly && !readOnly) {
        // Another instance of this context reads the file without a sidecar; the connection
        // they would share cannot write.
        status = Status::error(Code::AccessDenied,
                               QStringLiteral("arquivo aberto só para leitura"));
        return nullptr;
    }
    ++fc.users;
    status = Status::ok();
    return fc.conn.get();
}

void TableSet::releaseConnection(const QString& path)
{
    auto it = m_connections.find(path);
    if (it == m_connections.end())
        return;
    if (--it->second.users <= 0) {
        if (m_txn && m_txn->schemas.count(path))
            return; // the transaction still needs the file; dropped at its end
        m_connections.erase(it);
        dropTransactionConnections(path);
    }
}

// A cached transaction connection is valid while its files stay open here (an open instance's
// lock keeps anyone from replacing them); once a file is let go, it may be replaced.
void TableSet::dropTransactionConnections(const QString& path)
{
    const QString member = path + QLatin1Char('\n');
    for (auto it = m_txnConnections.begin(); it != m_txnConnections.end();) {
        const bool active = m_txn && m_txn->conn == it->second.get();
        it = !active && (it->first.startsWith(member) || it->first.contains(QLatin1Char('\n') + member))
            ? m_txnConnections.erase(it)
            : std::next(it);
    }
}

Connection* TableSet::route(const QString& path, std::string& schema) const
{
    if (m_txn) {
        const auto it = m_txn->schemas.find(path);
        if (it != m_txn->schemas.end()) {
            schema = it->second;
            return m_txn->conn;
        }
    }
    schema = "main";
    const auto it = m_connections.find(path);
    return it == m_connections.end() ? nullptr : it->second.conn.get();
}

bool TableSet::inTransactionOver(const QString& path) const
{
    return m_txn && m_txn->schemas.count(path) != 0;
}

std::uint64_t TableSet::generation(const QString& path) const
{
    const auto it = m_generations.find(path);
    return it == m_generations.end() ? 0 : it->second;
}

Status TableSet::begin(const std::vector<TableInstance*>& given, int waitMs)
{
    if (m_txn)
        return Status::error(Code::FileLocked, QStringLiteral("já existe uma transação aberta"));
    // The companions of a watched table take part, so what its hooks write goes with it.
    std::vector<TableInstance*> tables = given;
    for (auto* t : given) {
        const Companions* companions = m_hooks ? m_hooks->companions(t->decl().label) : nullptr;
        if (!companions)
            continue;
        if (auto s = (*companions)(*this, tables); !s)
            return s;
    }
    std::vector<QString> paths;
    for (auto* t : tables) {
        if (!t->isOpen())
            return Status::error(Code::FileNotOpen, t->decl().label);
        if (t->decl().memory)
            continue;
        if (std::find(paths.begin(), paths.end(), t->m_path) == paths.end())
            paths.push_back(t->m_path);
    }
    if (paths.empty())
        return Status::error(Code::FileNotOpen, QStringLiteral("nenhum arquivo na transação"));
    // Every station takes the files in the same order, so none holds one while waiting for
    // another that a second station holds.
    std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
        const QString fa = QFileInfo(a).fileName().toUpper();
        const QString fb = QFileInfo(b).fileName().toUpper();
        return fa != fb ? fa < fb : a < b;
    });
    QString key;
    for (const auto& p : paths)
        key += p + QLatin1Char('\n');
    auto& slot = m_txnConnections[key];
    if (!slot) {
        Status s;
        slot = Connection::open(paths.front(), false, waitMs, s);
        if (!slot) {
            m_txnConnections.erase(key);
            return s;
        }
        for (std::size_t i = 1; i < paths.size(); ++i) {
            sqlite3_stmt* st = nullptr;
            const std::string sql = "ATTACH DATABASE ? AS t" + std::to_string(i);
            int rc = sqlite3_prepare_v2(slot->db(), sql.c_str(), -1, &st, nullptr);
            if (rc == SQLITE_OK) {
                const QByteArray p = QFile::encodeName(paths[i]);
                rc = sqlite3_bind_text(st, 1, p.constData(), static_cast<int>(p.size()),
                                       SQLITE_TRANSIENT);
                if (rc == SQLITE_OK)
                    rc = sqlite3_step(st);
            }
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE) {
                auto fail = slot->fail(rc);
                m_txnConnections.erase(key);
                return fail;
            }
        }
    }
    slot->setBusyTimeout(waitMs);
    if (auto s = slot->exec("BEGIN IMMEDIATE"); !s) {
        (void)slot->exec("ROLLBACK");
        return s.is(Code::FileLocked) ? s : Status::error(Code::FileLocked, s.engineText, s.engineCode);
    }
    m_txn = std::make_unique<Txn>();
    m_txn->conn = slot.get();
    ++m_txnSerial;
    for (std::size_t i = 0; i < paths.size(); ++i)
        m_txn->schemas[paths[i]] = i == 0 ? "main" : "t" + std::to_string(i);
    return Status::ok();
}

void TableSet::sweepUnusedConnections()
{
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        if (it->second.users > 0) {
            ++it;
            continue;
        }
        const QString path = it->first;
        it = m_connections.erase(it);
        dropTransactionConnections(path);
    }
}

Status TableSet::commit()
{
    if (!m_txn)
        return Status::ok();
    if (auto s = m_txn->conn->exec("COMMIT"); !s) {
        rollback();
        return s;
    }
    for (auto& [decl, inst] : m_instances)
        inst->m_txnMemo.reset();
    m_txn.reset();
    sweepUnusedConnections();
    return Status::ok();
}

void TableSet::rollback()
{
    if (!m_txn)
        return;
    (void)m_txn->conn->exec("ROLLBACK");
    for (auto& [path, schema] : m_txn->schemas)
        bump(path);
    for (auto& [decl, inst] : m_instances)
        if (inst->isOpen() && m_txn->schemas.count(inst->m_path))
            inst->onRollback();
    m_txn.reset();
    sweepUnusedConnections();
}

// Key suspension for a bulk write (declared with the key rebuild; it needs the transaction's
// connection, defined above).
Status TableInstance::suspendKeys()
{
    return inTransactionOnly([this](Connection& c, const std::string& schema) {
        m_sortingPlans.clear();
        std::string sql;
        for (const auto& k : m_decl.keys)
            if (!k.isDynamic())
                sql += "DROP INDEX IF EXISTS " + schema + "." + indexName(k) + ";";
        return c.exec(sql);
    });
}

Status TableInstance::restoreKeys()
{
    return inTransactionOnly([this](Connection& c, const std::string& schema) {
        m_sortingPlans.clear();
        return c.exec(rebuildKeysSql(m_decl, schema));
    });
}

Status TableInstance::inTransactionOnly(
    const std::function<Status(Connection&, const std::string&)>& run)
{
    if (m_decl.memory)
        return Status::ok();
    const auto* txn = m_set.m_txn.get();
    if (!txn || !isOpen() || !txn->schemas.count(m_path))
        return Status::error(Code::FileNotOpen,
                             QStringLiteral("%1 fora da transação").arg(m_decl.label));
    return run(*txn->conn, txn->schemas.at(m_path));
}

// A hooked write as one unit (declared with the other writes; it needs the transaction's
// connection, defined above).
Status TableInstance::inHookedUnit(const std::function<Status()>& write)
{
    const HookRegistry* reg = m_set.hooks();
    if (!reg || !reg->companions(m_decl.label) || m_hookFailure)
        return write();
    static const std::string Savepoint = "SAVEPOINT hooked_write";
    std::unique_ptr<Transaction> own;
    Connection* outer = nullptr;
    if (m_set.inTransaction()) {
        outer = m_set.m_txn->conn;
        if (auto s = outer->exec(Savepoint); !s)
            return s;
    } else {
        own = std::make_unique<Transaction>(m_set, std::vector<TableInstance*>{this},
                                            m_set.statementWait());
        if (!own->status())
            return own->status();
    }
    const auto record = m_record;
    const auto version = m_version;
    const bool watched = m_watched;
    Status failure;
    m_hookFailure = &failure;
    Status s = write();
    m_hookFailure = nullptr;
    if (s && !failure)
        s = failure;
    if (s)
        return outer ? outer->exec("RELEASE hooked_write") : own->commit();
    if (own) {
        own->rollback();
        return s;
    }
    (void)outer->exec("ROLLBACK TO hooked_write");
    (void)outer->exec("RELEASE hooked_write");
    for (auto& [path, schema] : m_set.m_txn->schemas)
        m_set.bump(path);
    m_record = record;
    m_version = version;
    m_watched = watched;
    m_cursor->settle(m_decl);
    m_cursor->dropRows();
    return s;
}

} // namespace platform::tables
