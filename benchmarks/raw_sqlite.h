#pragma once
// The hand-written side of the benchmarks that weigh ours against plain SQLite: one connection
// whose every failure stops the run, with "<benchmark>: <what>" on standard error.

#include "platform/tables/declaration.h"

#include <QString>

#include <sqlite3.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace benchmarks {

class RawDatabase {
public:
    // Opens the database at `path` with `flags` through `vfs` (nullptr: SQLite's default one).
    RawDatabase(const QString& path, int flags, const char* vfs = nullptr);
    ~RawDatabase();
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    void exec(const std::string& sql);
    // A prepared statement, finalized with the connection.
    sqlite3_stmt* prepare(const std::string& sql);
    // Steps `st` once; any result but `expected` stops the run.
    void step(sqlite3_stmt* st, int expected = SQLITE_DONE);
    // Runs a statement that returns no row and resets it for the next values.
    void done(sqlite3_stmt* st);
    // Stops the run when SQLite's plan of `sql` does not name `search` ("USING INDEX").
    void expectPlan(const std::string& sql, const char* search);
    // The rows of `<schema>.rec`, a table file's records.
    std::int64_t count(const char* schema);

protected:
    sqlite3* m_db = nullptr;

private:
    std::vector<sqlite3_stmt*> m_prepared;
};

// "INSERT INTO <schema>.rec (_ver, fields...) VALUES (1, ?...)" for a declaration.
std::string insertSql(const char* schema, const platform::tables::TableDecl& decl);
// Binds every field of `record` (a record of that declaration) to the insert, in order.
void bindRow(sqlite3_stmt* st, const platform::tables::Record& record);

// SQLite's plan of `sql` on `db`, its steps joined by "; "; a query it cannot plan stops the run.
std::string queryPlan(sqlite3* db, const std::string& sql);

// Table files of one folder in one connection: `main` opened, each (file, schema) of `attached`
// attached under its schema name. Through the table layer's VFS, with its NOCASE collation:
// the same sealed files, read and written as the layer does (the process holds their folder's
// key once the layer has opened them).
class RawTableFiles : public RawDatabase {
public:
    RawTableFiles(const QString& folder, const char* main,
                  std::initializer_list<std::pair<const char*, const char*>> attached);
};

// The paid-orders report's payments of the days `from` to `to` in its order (deliverer, payment
// form, day, order), in one sorted pass over PAGAMENT.TPS of `folder` with every column read,
// through the date's index. `withOrders`: each payment joined with its order in SERVICO.TPS by
// the order's key (the client the report prints), as the report reads them. Returns the
// seconds; `rows` gets the count.
double sortedPaymentsPass(const QString& folder, std::int64_t from, std::int64_t to,
                          std::int64_t& rows, bool withOrders = false);

} // namespace benchmarks
