// The hand-written SQLite side of the benchmarks.
#include "benchmarks/raw_sqlite.h"

#include "benchmarks/summary.h"
#include "platform/tables/connection_internal.h"
#include "platform/tables/table.h"

#include <QDir>
#include <QFile>

namespace benchmarks {

// Any result other than SQLITE_OK stops the run, naming the path.
RawDatabase::RawDatabase(const QString& path, int flags, const char* vfs)
{
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, vfs) != SQLITE_OK)
        die("cannot open " + path.toStdString());
}

RawDatabase::~RawDatabase()
{
    // Every statement handed out by prepare is finalized here, before the connection is closed.
    for (sqlite3_stmt* st : m_prepared)
        sqlite3_finalize(st);
    sqlite3_close_v2(m_db);
}

void RawDatabase::exec(const std::string& sql)
{
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        die("exec: " + std::string(sqlite3_errmsg(m_db)) + " in " + sql);
}

// Each call adds a new statement to m_prepared, and it lives until the connection is destroyed.
// Preparing inside a loop therefore keeps every copy.
sqlite3_stmt* RawDatabase::prepare(const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        die("prepare: " + std::string(sqlite3_errmsg(m_db)) + " in " + sql);
    m_prepared.push_back(st);
    return st;
}

void RawDatabase::step(sqlite3_stmt* st, int expected)
{
    // The default expected result, SQLITE_DONE, suits statements that return no row. Pass
    // SQLITE_ROW to read a row.
    if (sqlite3_step(st) != expected)
        die("step: " + std::string(sqlite3_errmsg(m_db)));
}

void RawDatabase::done(sqlite3_stmt* st)
{
    step(st);
    // The reset lets the statement run again. bindRow resets again before binding, so either order
    // of calls works.
    sqlite3_reset(st);
}

void RawDatabase::expectPlan(const std::string& sql, const char* search)
{
    const std::string plan = queryPlan(m_db, sql);
    if (plan.find(search) == std::string::npos)
        die("plan of " + sql + " does not use " + search + ": " + plan);
}

std::int64_t RawDatabase::count(const char* schema)
{
    // Prepares a fresh statement on every call, and it is kept until destruction like any other.
    sqlite3_stmt* st = prepare(std::string("SELECT count(*) FROM ") + schema + ".rec");
    step(st, SQLITE_ROW);
    return sqlite3_column_int64(st, 0);
}

// _ver is always inserted as 1, and the field names are quoted in declaration order. Fields A and
// B give: INSERT INTO s.rec (_ver, "A", "B") VALUES (1, ?, ?).
std::string insertSql(const char* schema, const platform::tables::TableDecl& decl)
{
    std::string names = "_ver";
    std::string values = "1";
    for (const auto& f : decl.fields) {
        names += ", \"" + f.name.toStdString() + "\"";
        values += ", ?";
    }
    return std::string("INSERT INTO ") + schema + ".rec (" + names + ") VALUES (" + values + ")";
}

void bindRow(sqlite3_stmt* st, const platform::tables::Record& record)
{
    // The reset comes first, so a statement that has just been stepped can be bound again.
    sqlite3_reset(st);
    for (std::size_t i = 0; i < record.size(); ++i) {
        // SQLite numbers parameters from 1, and field i fills placeholder i + 1, after the fixed
        // _ver.
        const int p = static_cast<int>(i) + 1;
        if (const auto* n = std::get_if<std::int64_t>(&record[i])) {
            sqlite3_bind_int64(st, p, *n);
        } else if (const auto* s = std::get_if<QString>(&record[i])) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because this
            // QByteArray goes out of scope at the end of the branch.
            const QByteArray utf8 = s->toUtf8();
            sqlite3_bind_text(st, p, utf8.constData(), static_cast<int>(utf8.size()),
                              SQLITE_TRANSIENT);
        } else if (const auto* b = std::get_if<QByteArray>(&record[i])) {
            sqlite3_bind_blob(st, p, b->constData(), static_cast<int>(b->size()),
                              SQLITE_TRANSIENT);
        } else {
            // Any other field type is bound as NULL.
            sqlite3_bind_null(st, p);
        }
    }
}

std::string queryPlan(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &st, nullptr)
        != SQLITE_OK)
        die("explain: " + std::string(sqlite3_errmsg(db)));
    std::string plan;
    while (sqlite3_step(st) == SQLITE_ROW)
        plan += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + "; ";
    sqlite3_finalize(st);
    return plan;
}

RawTableFiles::RawTableFiles(const QString& folder, const char* main,
                             std::initializer_list<std::pair<const char*, const char*>> attached)
    : RawDatabase(QDir(folder).filePath(QString::fromLatin1(main)), SQLITE_OPEN_READWRITE,
                  platform::tables::sealingVfsName())
{
    // The collation is registered on this connection before anything is attached, so queries on
    // the attached schemas can use it too.
    platform::tables::detail::registerNoCaseCollation(m_db);
    for (const auto& [file, schema] : attached) {
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(QString::fromLatin1(file)));
        // The path is placed between single quotes in the SQL text.
        exec("ATTACH DATABASE '" + path.toStdString() + "' AS " + schema);
    }
}

double sortedPaymentsPass(const QString& folder, std::int64_t from, std::int64_t to,
                          std::int64_t& rows, bool withOrders)
{
    const auto start = std::chrono::steady_clock::now();
    // The seconds counted include opening PAGAMENT.TPS and attaching SERVICO.TPS, not only the
    // query.
    RawTableFiles db(folder, "PAGAMENT.TPS", {});
    if (withOrders) {
        const QByteArray path =
            QFile::encodeName(QDir(folder).filePath(QStringLiteral("SERVICO.TPS")));
        db.exec("ATTACH DATABASE '" + path.toStdString() + "' AS servico");
    }
    // Each payment's order by its key (deliverer, number), as the report looks its client up;
    // a payment whose order is missing keeps its row.
    const std::string order = withOrders ? ", o.CODIGOCLIENTE" : "";
    const std::string join =
        withOrders ? " LEFT JOIN servico.rec o ON o.CODIGOENTREGADOR = p.CODIGOENTREGADOR"
                     " AND o.NUMEROSERVICO = p.NUMEROSERVICO"
                   : "";
    const std::string sql =
        "SELECT p._pos, p._ver, p.NUMEROSERVICO, p.CODIGOENTREGADOR, p.FORMAPAGAMENTO,"
        " p.VALORPARCELA, p.NRBANCO, p.NOMEBANCO, p.NRAGENCIA, p.NRCONTACORRENTE, p.NRCHEQUE,"
        " p.SINAL, p.DATAPAGAMENTO" + order + " FROM main.rec p" + join +
        " WHERE p.CODIGOENTREGADOR >= 1 AND p.CODIGOENTREGADOR <= 999999"
        " AND p.DATAPAGAMENTO <> 0 AND p.DATAPAGAMENTO >= ?1 AND p.DATAPAGAMENTO <= ?2"
        " ORDER BY p.CODIGOENTREGADOR, p.FORMAPAGAMENTO COLLATE PTUPPER, p.DATAPAGAMENTO,"
        " p.NUMEROSERVICO, p._pos";
    sqlite3_stmt* st = db.prepare(sql);
    sqlite3_bind_int64(st, 1, from);
    sqlite3_bind_int64(st, 2, to);
    // 13 payment columns, plus the client code when the orders are joined.
    const int columns = withOrders ? 14 : 13;
    rows = 0;
    std::int64_t sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        // Each column is read, adding its byte length for text and its integer value otherwise, so
        // no value goes unfetched. A zero sum with rows present means the columns came back empty,
        // and the run stops.
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                sum += sqlite3_column_bytes(st, c);
            else
                sum += sqlite3_column_int64(st, c);
        }
    }
    sqlite3_reset(st);
    if (rows > 0 && sum == 0)
        die("the sorted pass read nothing");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace benchmarks
