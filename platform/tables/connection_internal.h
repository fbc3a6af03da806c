#pragma once
// One SQLite connection with its cached statements and our collation; used only inside the layer.

#include "platform/tables/declaration.h"
#include "platform/tables/status.h"

#include <QString>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::tables::detail {

// Name of the collation that compares upper-case forms ("camurça" equals "CAMURÇA").
inline constexpr const char* kNoCase = "PTUPPER";
// Compares only the digits of the texts ("(11) 98765-4321" equals "11987654321"); a text
// without any digit but not blank (a letter) comes after every text with digits.
inline constexpr const char* kDigits = "PTDIGITOS";
// Orders names as a Brazilian reader does: first without accents and case ("Ângela" between
// "Ana" and "Bruno"), then, for names equal so far, by the upper-case forms ("JOSE" before
// "JOSÉ"), so names that differ only by an accent stay distinct.
inline constexpr const char* kName = "PTNOME";
// The first part of kName alone: texts that differ only by accents or case are equal.
inline constexpr const char* kFolded = "PTDOBRADO";

// The collation of a key component or order over `field`: none (compared as stored) for a
// field that is not text or a case-sensitive component.
const char* collationFor(const FieldDef& field, bool caseSensitive, Collation collation);

// Compares two UTF-8 texts as SQLite does under `collation` (one of ours, or null for none):
// negative, zero or positive.
int compareCollated(const char* collation, const QByteArray& a, const QByteArray& b);

// Registers our collations on a raw connection (the benchmark's hand-written side).
void registerNoCaseCollation(sqlite3* db);

class Connection {
public:
    // Opens (or, with create, creates) the database file at path; ":memory:" for a memory table.
    // With readOnly the connection can only read the file.
    static std::unique_ptr<Connection> open(const QString& path, bool create, int busyMs,
                                            Status& status, bool readOnly = false);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* db() const { return m_db; }
    // A cached prepared statement, reset and with its bindings cleared; nullptr and status set
    // when the statement cannot be prepared.
    sqlite3_stmt* statement(const std::string& sql, Status& status);
    // The same with `values` bound to its parameters ?1, ?2 … in order.
    sqlite3_stmt* statement(const std::string& sql, const std::vector<Value>& values, Status& status);
    Status exec(const std::string& sql);
    void setBusyTimeout(int ms);
    // The Status for an SQLite result code on this connection.
    Status fail(int rc) const;

private:
    explicit Connection(sqlite3* db) : m_db(db) {}
    sqlite3* m_db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
};

// Maps an SQLite result code (and the connection's message) to a runtime Status.
Status engineStatus(int rc, const QString& engineText);

// Binds a field value to a statement parameter (1-based).
void bindValue(sqlite3_stmt* st, int index, const Value& v);

// Quotes an identifier for SQL: names come only from declarations.
std::string quoted(const QString& name);

// RAII reset of a cached statement, so no read stays open after a call returns.
class StatementReset {
public:
    explicit StatementReset(sqlite3_stmt* st) : m_st(st) {}
    ~StatementReset();
    StatementReset(const StatementReset&) = delete;
    StatementReset& operator=(const StatementReset&) = delete;

private:
    sqlite3_stmt* m_st;
};

} // namespace platform::tables::detail
