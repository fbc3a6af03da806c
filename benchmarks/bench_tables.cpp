// Table-layer benchmark: our typed tables against hand-written SQLite statements on the same
// files, schema and data, with the ratio ours / raw of each operation and the memory of a full
// scan printed at the end. The sides take turns in rounds and each keeps its best; the ratios
// and the page's own target are judged on the process's CPU time, the wall time printed beside.
//
// Both sides work on the shop's own ITENS and SERVICO, every column of them: the files are made
// by the layer's create() from the declarations in startup/tables, and the raw statements are
// written out from those same declarations (record position and version, every field, each
// key's partial WHERE and upper-case collation, the collation of a row-value bound on its
// parameter, as the layer seeks). The raw side binds and reads the record struct field by field
// as a hand-written program would. Both connections keep SQLite's rollback journal and the
// synchronous level the layer runs with, checked at start; the plans of the raw statements are
// checked to seek their key, and both sides must return the same records before anything is
// timed.
//
// Ours runs twice: on plain files (no owner password) and on sealed ones (the shop's default
// owner password: every page encrypted and authenticated), each against raw SQLite on the plain
// files.

#include "benchmarks/raw_sqlite.h"
#include "benchmarks/summary.h"
#include "platform/codepage/text_clip.h"
#include "platform/tables/connection_internal.h"
#include "platform/tables/typed.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace platform;
using namespace platform::tables;
using startup::ItensRecord;
using startup::ServicoRecord;
using startup::itensTable;
using startup::servicoTable;
using Clock = std::chrono::steady_clock;

// Items written by each insert run and expected by each scan; checkSameResults and both scan
// benchmarks stop or skip when the row count differs from it, and it scales the items-per-second
// figure.
constexpr int kItemRows = 100'000;
// Number of (deliverer, number) pairs drawn once in prepareFixture; get and put on both sides walk
// the same list in the same order, so each side reads and changes the same records.
constexpr int kLookups = 10'000;
// prepareFixture clamps the override to 1000..kOrderRows, so it can only lower the count; the
// count actually used lives in Fixture::orderRows.
constexpr int kOrderRows = 1'000'000;   // BENCH_TABLES_ORDERS may lower it for profiling runs
// Rows of one page: the LIMIT of the forward page statement, the loop count of both page
// benchmarks, the layer's expectRows hint and the rows compared in checkSameResults.
constexpr int kPageRows = 25;
// Every benchmark is registered this many times; the reporter keeps the best time of each name, so
// a slow round caused by other load does not count.
constexpr int kRounds = 3;

// The keys read: the garments of an order, and the open or settled orders by client name.
const char* const kItemsKey = "CHAVE_01";      // CODIGOENTREGADOR, NUMEROSERVICO
const char* const kOrdersKey = "CHAVE_04";     // BAIXASERVICO, NOMECLIENTE

using benchmarks::check;
using benchmarks::die;

// ---------------------------------------------------------------------------------------------
// The hand-written side's statements, written out from a declaration.

const KeyDef& keyOf(const TableDecl& d, const char* name)
{
    // A negative index means the declaration has no key of that name; a dynamic key is refused as
    // well, so the raw statements are always written from a key the declaration lists.
    const int k = d.keyIndex(QString::fromLatin1(name));
    if (k < 0 || d.keys[static_cast<std::size_t>(k)].isDynamic())
        die(d.label.toStdString() + " has no declared key " + name);
    return d.keys[static_cast<std::size_t>(k)];
}

// The name is looked up without a range test; every caller passes a component name of a key from
// the same declaration.
const FieldDef& fieldOf(const TableDecl& d, const QString& name)
{
    return d.fields[static_cast<std::size_t>(d.fieldIndex(name))];
}

// Gives the collation suffix a key applies to one of its fields, or nothing when collationFor
// returns null, in which case the column compares with its default collation.
std::string collated(const KeyDef& k, const FieldDef& f)
{
    const char* collation = detail::collationFor(f, k.caseSensitive, k.collation);
    return collation ? std::string(" COLLATE ") + collation : std::string();
}

// Column order _pos, _ver, then every field in declaration order; Reader starts at column 2 and
// readItem/readServico read the fields in this same order.
std::string selectList(const TableDecl& d)
{
    std::string s = "_pos, _ver";
    for (const auto& f : d.fields)
        s += ", " + detail::quoted(f.name);
    return s;
}

// Rows whose key fields are all empty stay out of a key, so the index is partial and every
// read by the key repeats its condition.
std::string keyRows(const TableDecl& d, const KeyDef& k)
{
    // A key that keeps empty rows has no condition; the constant "1" still lets every statement
    // append " AND ..." after it.
    if (k.includeEmpty)
        return "1";
    // Builds an OR over the components, one "is not empty" test each, so the condition matches the
    // partial index's WHERE and SQLite may use that index.
    std::string s = "(";
    for (const auto& c : k.components) {
        const auto& f = fieldOf(d, c);
        // The size test puts " OR " between terms but not before the first, since s holds only "("
        // until a term is added; text compares with '', bytes with x'' and any other type with 0.
        s += (s.size() > 1 ? " OR " : "") + detail::quoted(f.name)
            + (f.isText() ? " <> ''" : f.isBytes() ? " <> x''" : " <> 0");
    }
    return s + ")";
}

// Each component in key order with its collation and direction, then _pos in the same direction as
// tie-breaker, so rows with equal keys come out in position order, reversed when descending.
std::string keyOrder(const TableDecl& d, const KeyDef& k, bool descending)
{
    const char* dir = descending ? " DESC" : "";
    std::string s;
    for (const auto& c : k.components) {
        const auto& f = fieldOf(d, c);
        s += detail::quoted(f.name) + collated(k, f) + dir + ", ";
    }
    return s + "_pos" + dir;
}

// _pos is not listed, so its value is left to the table; _ver starts at 1; one placeholder per
// field in declaration order, which is the order bindItem and bindServico bind in.
std::string insertSql(const TableDecl& d)
{
    std::string columns = "_ver";
    std::string values = "1";
    for (const auto& f : d.fields) {
        columns += ", " + detail::quoted(f.name);
        values += ", ?";
    }
    return "INSERT INTO rec (" + columns + ") VALUES (" + values + ")";
}

// The whole key in key order.
std::string scanSql(const TableDecl& d, const KeyDef& k)
{
    // Reads every row of the key in key order; prepareFixture checks that its plan uses k_CHAVE_01
    // with no temporary sort.
    return "SELECT " + selectList(d) + " FROM rec WHERE " + keyRows(d, k) + " ORDER BY "
        + keyOrder(d, k, false);
}

// The first record, by position, whose key equals the bound values.
std::string getSql(const TableDecl& d, const KeyDef& k)
{
    // Each component is compared with the key's collation so that the equality matches the index;
    // prepareFixture checks the plan seeks k_CHAVE_01 on both components.
    std::string s = "SELECT " + selectList(d) + " FROM rec WHERE " + keyRows(d, k);
    for (const auto& c : k.components) {
        const auto& f = fieldOf(d, c);
        s += " AND " + detail::quoted(f.name) + collated(k, f) + " = ?";
    }
    // Among rows with the same key the lowest position wins, which is the record the layer's get
    // is compared with.
    return s + " ORDER BY _pos LIMIT 1";
}

// Every field written back, only while the row still has the version read (a watched change).
std::string updateSql(const TableDecl& d)
{
    // Placeholders are the fields first, then _pos and _ver; putRaw binds _pos at the index
    // bindItem returns. When the version no longer matches, no row is updated and RETURNING yields
    // nothing, so putRaw's wait for a row would stop the run.
    std::string s = "UPDATE rec SET _ver = _ver + 1";
    for (const auto& f : d.fields)
        s += ", " + detail::quoted(f.name) + " = ?";
    return s + " WHERE _pos = ? AND _ver = ? RETURNING _ver";
}

// Rows from the bound key values on, forwards or backwards. The collation goes on the
// parameter of the row value, so SQLite seeks the index by every component.
std::string fromSql(const TableDecl& d, const KeyDef& k, const std::string& columns,
                    bool backwards, int limit)
{
    // Builds a row-value comparison, left side the quoted key columns, right side one placeholder
    // per column.
    std::string lhs;
    std::string rhs;
    for (const auto& c : k.components) {
        const auto& f = fieldOf(d, c);
        lhs += (lhs.empty() ? "" : ", ") + detail::quoted(f.name);
        // The collation goes on the placeholder, not the column, as the comment above explains; a
        // component for which collationFor returns null gets a bare "?".
        rhs += (rhs.empty() ? "?" : ", ?") + collated(k, f);
    }
    // Backwards uses <= and a descending order, so the first rows are the one at the bound key and
    // those before it; buildOrders checks both plans seek k_CHAVE_04 on the row value.
    return "SELECT " + columns + " FROM rec WHERE " + keyRows(d, k) + " AND (" + lhs + ")"
        + (backwards ? " <= (" : " >= (") + rhs + ") ORDER BY " + keyOrder(d, k, backwards)
        + " LIMIT " + std::to_string(limit);
}

// The key values of the row at an offset in key order.
std::string keyAtSql(const TableDecl& d, const KeyDef& k)
{
    // Reads only the key's columns; the OFFSET is bound at run time, and buildOrders binds half
    // the row count to find the middle key of the order table.
    std::string columns;
    for (const auto& c : k.components)
        columns += (columns.empty() ? "" : ", ") + detail::quoted(fieldOf(d, c).name);
    return "SELECT " + columns + " FROM rec WHERE " + keyRows(d, k) + " ORDER BY "
        + keyOrder(d, k, false) + " LIMIT 1 OFFSET ?";
}

// SQL text of the raw side, built once in prepareFixture and kept in the fixture; each RawDb
// prepares a text on first use and reuses it afterwards.
struct RawStatements {
    std::string itemsInsert;
    std::string itemsScan;
    std::string itemsGet;
    std::string itemsUpdate;
    std::string ordersInsert;
    std::string ordersPage;
    std::string ordersPageBack;
    std::string ordersKeyAt;
};

// The forward page reads every field for kPageRows rows; the backward page reads only positions,
// up to 40 rows, and is used only to compare positions with the layer's previous().
RawStatements rawStatements()
{
    const TableDecl& items = itensTable();
    const TableDecl& orders = servicoTable();
    const KeyDef& byOrder = keyOf(items, kItemsKey);
    const KeyDef& byName = keyOf(orders, kOrdersKey);
    return {insertSql(items),
            scanSql(items, byOrder),
            getSql(items, byOrder),
            updateSql(items),
            insertSql(orders),
            fromSql(orders, byName, selectList(orders), false, kPageRows),
            fromSql(orders, byName, "_pos", true, 40),
            keyAtSql(orders, byName)};
}

// One raw connection, set up as the layer sets up its own.
class RawDb {
public:
    // `vfs`: the table layer's, to fill the sealed files; raw SQLite's own otherwise.
    explicit RawDb(const QString& path, const char* vfs = nullptr)
    {
        // Opened read-write without the create flag, so the file must already exist; each one is
        // made first by the layer's create(). NOMUTEX: each connection is used by one thread only.
        const QByteArray native = QFile::encodeName(path);
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(native.constData(), &m_db, flags, vfs) != SQLITE_OK)
            die("cannot open " + path.toStdString());
        // Extended result codes give errors a more precise code than the primary one.
        sqlite3_extended_result_codes(m_db, 1);
        // The same 5000 ms busy wait as the layer's connection and transactions are given in this
        // file.
        sqlite3_busy_timeout(m_db, 5000);
        // Registers the layer's no-case collation on this connection, so statements and indexes
        // that name it can be prepared and kept up to date.
        detail::registerNoCaseCollation(m_db);
    }
    // Every cached statement is finalized before the connection is closed.
    ~RawDb()
    {
        for (auto& [sql, st] : m_statements)
            sqlite3_finalize(st);
        sqlite3_close_v2(m_db);
    }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    sqlite3* db() const { return m_db; }
    // Statements are cached by their text: a repeated call returns the same prepared statement, so
    // callers reset it after use. A failed prepare stops the run with SQLite's message and the
    // SQL.
    sqlite3_stmt* prepare(const std::string& sql)
    {
        // operator[] inserts a null entry for a new text, which is what sends it to prepare below.
        auto& st = m_statements[sql];
        const int persistent = SQLITE_PREPARE_PERSISTENT;
        if (!st && sqlite3_prepare_v3(m_db, sql.c_str(), -1, persistent, &st, nullptr) != SQLITE_OK)
            die(std::string("prepare: ") + sqlite3_errmsg(m_db) + " in " + sql);
        return st;
    }
    void exec(const char* sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            die(std::string("exec: ") + sqlite3_errmsg(m_db) + " in " + sql);
    }
    // Stops when SQLite would answer the query with a full scan or a sort instead of the key:
    // `search` is the part of the plan that names the index and the columns it seeks by.
    void expectIndex(const std::string& sql, const char* search)
    {
        // A plan that lacks the expected search text, or that mentions a temporary B-tree (a
        // sort), stops the run before anything is timed.
        const std::string plan = benchmarks::queryPlan(m_db, sql);
        if (plan.find(search) == std::string::npos || plan.find("TEMP B-TREE") != std::string::npos)
            die("plan of " + sql + " does not seek " + search + ": " + plan);
    }

private:
    sqlite3* m_db = nullptr;
    // Owned statements keyed by their SQL text; the destructor finalizes them.
    std::map<std::string, sqlite3_stmt*> m_statements;
};

// Any result other than the expected one stops the run; waiting for SQLITE_ROW thus also stops it
// when a lookup finds nothing.
void step(RawDb& db, sqlite3_stmt* st, int expected)
{
    const int rc = sqlite3_step(st);
    if (rc != expected)
        die(std::string("step: ") + sqlite3_errmsg(db.db()));
}

std::string pragmaText(sqlite3* db, const char* pragma)
{
    sqlite3_stmt* st = nullptr;
    std::string value = "?";
    if (sqlite3_prepare_v2(db, (std::string("PRAGMA ") + pragma).c_str(), -1, &st, nullptr)
            == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return value;
}

// The journal mode and synchronous level a connection writes with.
std::string durability(sqlite3* db)
{
    // Index order follows SQLite's numbering of synchronous levels, 0 to 3.
    static const char* const levels[] = {"OFF", "NORMAL", "FULL", "EXTRA"};
    const std::string level = pragmaText(db, "synchronous");
    // atoi("?") gives 0, so the check against "?" keeps a failed read from being labelled OFF;
    // "2", for instance, prints as "synchronous 2 (FULL)".
    const int n = std::atoi(level.c_str());
    return "journal_mode " + pragmaText(db, "journal_mode") + ", synchronous " + level
        + (n >= 0 && n < 4 && level != "?" ? std::string(" (") + levels[n] + ")" : "");
}

// Binds the fields of a record in layout order, text clipped of trailing blanks as the layer
// stores it.
class Binder {
public:
    // Binds consecutive parameters, starting at 1 as SQLite numbers them; each call moves on by
    // one, so the order of calls is the order of the placeholders.
    explicit Binder(sqlite3_stmt* st) : m_st(st) {}
    Binder& number(std::int64_t v)
    {
        sqlite3_bind_int64(m_st, m_next++, v);
        return *this;
    }
    Binder& text(const QString& s)
    {
        // Trailing blanks are clipped as the layer stores text; the UTF-8 copy is local, so SQLite
        // is told to copy it (TRANSIENT).
        const QByteArray u = platform::clipped(QStringView(s)).toUtf8();
        sqlite3_bind_text(m_st, m_next++, u.constData(), static_cast<int>(u.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Binder& bytes(const QByteArray& b)
    {
        sqlite3_bind_blob(m_st, m_next++, b.constData(), static_cast<int>(b.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    // Index of the next unbound parameter: after n fields it is n + 1, used to place _pos and _ver
    // after the fields and to check that every field was bound.
    int next() const { return m_next; }

private:
    sqlite3_stmt* m_st;
    int m_next = 1;
};

// Reads the fields of a row in layout order, after the position and the version.
class Reader {
public:
    // Reads consecutive columns, starting at 2 because columns 0 and 1 are _pos and _ver in every
    // select list.
    explicit Reader(sqlite3_stmt* st) : m_st(st) {}
    template <class T>
    T integer()
    {
        return static_cast<T>(sqlite3_column_int64(m_st, m_next++));
    }
    template <class D>
    D decimal()
    {
        // fromRaw returns an optional; a stored value it refuses is read as a default-constructed
        // decimal.
        return D::fromRaw(sqlite3_column_int64(m_st, m_next++)).value_or(D{});
    }
    DayNumber day() { return DayNumber{integer<std::int32_t>()}; }
    ClockTime time() { return ClockTime{integer<std::int32_t>()}; }
    QString text()
    {
        // The pointer is taken before the byte count, and only the second call moves on, so both
        // read the same column.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_st, m_next));
        return QString::fromUtf8(p, sqlite3_column_bytes(m_st, m_next++));
    }
    QByteArray bytes()
    {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(m_st, m_next));
        return QByteArray(p, sqlite3_column_bytes(m_st, m_next++));
    }
    // Columns consumed plus two; checkSameResults expects the field count plus two, which proves
    // every field was read.
    int next() const { return m_next; }

private:
    sqlite3_stmt* m_st;
    int m_next = 2;
};

// Must follow the ITENS declaration's field order, because insertSql and updateSql place their
// placeholders in that order; returns the field count plus one, checked in checkSameResults.
int bindItem(sqlite3_stmt* st, const ItensRecord& r)
{
    Binder b(st);
    b.number(r.numeroServico.raw()).number(r.codigoEntregador).number(r.numeroTalao);
    b.number(r.roupa.raw()).text(r.nomeRoupa).number(r.tecido.raw()).text(r.nomeTecido);
    b.number(r.cor.raw()).text(r.nomeCor).number(r.quantidade.raw());
    b.text(r.vistoria).text(r.cuidados).text(r.precoTabela).text(r.entrega).text(r.atividade);
    b.text(r.status).number(r.precoUnitario.raw()).number(r.precoTotal.raw());
    b.number(r.numeroDePecas).number(r.emiteEtiqueta).text(r.marcaDescricao);
    b.number(r.codigoVistoria).number(r.etiquetaEmitida).bytes(r.imagem);
    return b.next();
}

// Same order as bindItem; each decimal is read back with its own precision and scale, so a wrong
// type here would not match what the layer hands out.
int readItem(sqlite3_stmt* st, ItensRecord& r)
{
    Reader c(st);
    r.numeroServico = c.decimal<Decimal<7, 0>>();
    r.codigoEntregador = c.integer<std::int32_t>();
    r.numeroTalao = c.integer<std::uint32_t>();
    r.roupa = c.decimal<Decimal<7, 0>>();
    r.nomeRoupa = c.text();
    r.tecido = c.decimal<Decimal<7, 0>>();
    r.nomeTecido = c.text();
    r.cor = c.decimal<Decimal<7, 0>>();
    r.nomeCor = c.text();
    r.quantidade = c.decimal<Decimal<7, 2>>();
    r.vistoria = c.text();
    r.cuidados = c.text();
    r.precoTabela = c.text();
    r.entrega = c.text();
    r.atividade = c.text();
    r.status = c.text();
    r.precoUnitario = c.decimal<Decimal<7, 2>>();
    r.precoTotal = c.decimal<Decimal<9, 2>>();
    r.numeroDePecas = c.integer<std::uint8_t>();
    r.emiteEtiqueta = c.integer<std::uint8_t>();
    r.marcaDescricao = c.text();
    r.codigoVistoria = c.integer<std::uint32_t>();
    r.etiquetaEmitida = c.integer<std::uint8_t>();
    r.imagem = c.bytes();
    return c.next();
}

// Times and days are bound as their stored integer value; returns the field count plus one like
// bindItem.
int bindServico(sqlite3_stmt* st, const ServicoRecord& r)
{
    Binder b(st);
    b.number(r.numeroServico.raw()).number(r.codigoEntregador).number(r.numeroTalao);
    b.number(r.codigoCliente).text(r.nomeCliente).text(r.telefone);
    b.number(r.horaInicialColeta.value).number(r.horaFinalColeta.value);
    b.number(r.dataColeta.value).text(r.tipoColeta).number(r.dataPrevistaEntrega.value);
    b.number(r.horaInicialEntrega.value).number(r.horaFinalEntrega.value);
    b.number(r.dataEntrega.value).text(r.tipoEntrega).number(r.baixaServico);
    b.number(r.valorServico.raw()).number(r.valorPago.raw()).number(r.valorDeve.raw());
    b.text(r.usuarioRecebimento).text(r.usuarioEntrega).text(r.usuarioPagamento);
    b.number(r.dataLancamento.value).number(r.pagoAntecipado).number(r.reciboEmitido);
    b.number(r.sinal).text(r.obs).text(r.estorno).text(r.nossoNumero).number(r.incompleto);
    return b.next();
}

// Reads in the order bindServico binds; the column count it returns is checked against the
// declaration.
int readServico(sqlite3_stmt* st, ServicoRecord& r)
{
    Reader c(st);
    r.numeroServico = c.decimal<Decimal<9, 0>>();
    r.codigoEntregador = c.integer<std::int32_t>();
    r.numeroTalao = c.integer<std::uint32_t>();
    r.codigoCliente = c.integer<std::int32_t>();
    r.nomeCliente = c.text();
    r.telefone = c.text();
    r.horaInicialColeta = c.time();
    r.horaFinalColeta = c.time();
    r.dataColeta = c.day();
    r.tipoColeta = c.text();
    r.dataPrevistaEntrega = c.day();
    r.horaInicialEntrega = c.time();
    r.horaFinalEntrega = c.time();
    r.dataEntrega = c.day();
    r.tipoEntrega = c.text();
    r.baixaServico = c.integer<std::uint8_t>();
    r.valorServico = c.decimal<Decimal<9, 2>>();
    r.valorPago = c.decimal<Decimal<9, 2>>();
    r.valorDeve = c.decimal<Decimal<9, 2>>();
    r.usuarioRecebimento = c.text();
    r.usuarioEntrega = c.text();
    r.usuarioPagamento = c.text();
    r.dataLancamento = c.day();
    r.pagoAntecipado = c.integer<std::uint8_t>();
    r.reciboEmitido = c.integer<std::uint8_t>();
    r.sinal = c.integer<std::uint8_t>();
    r.obs = c.text();
    r.estorno = c.text();
    r.nossoNumero = c.text();
    r.incompleto = c.integer<std::uint8_t>();
    return c.next();
}

// ---------------------------------------------------------------------------------------------
// Data shared by every benchmark of the run.

struct OrderKey {
    // The two components of the items key, deliverer and order number, in key order.
    std::int32_t entregador = 0;
    Decimal<7, 0> numero;
};

// One instance lives in main and is reached through g by every helper and benchmark.
struct Fixture {
    // The temporary folder and the files under it are removed when the fixture is destroyed.
    QTemporaryDir dir;
    int orderRows = kOrderRows;
    QString folder;         // plain files: both sides
    QString sealedFolder;   // the same files sealed: ours only
    // Switched on by the registered lambdas only for the "_sealed" runs and by main around
    // checkSameResults; every other code path reads false.
    bool sealed = false;    // which of them ours works on now
    RawStatements sql;
    std::vector<ItensRecord> items;
    // Drawn from items, so each pair exists in the file and every get or put finds a record.
    std::vector<OrderKey> lookups;
    // Key values of the order at the middle offset in key order, read after the order table is
    // built; both page benchmarks and the page checks start from it.
    std::int64_t middleBaixa = 0;
    QString middleNome;
};

// Set in main before prepareFixture; nothing may run before that.
Fixture* g = nullptr;

// Always the plain folder: the raw side never works on sealed files.
QString path(const char* name)
{
    return tableFilePath(g->folder, QString::fromLatin1(name));
}

// The folder and owner passwords of our side's run.
QString ourFolder()
{
    // The sealed folder only while a "_sealed" run or the sealed check is under way.
    return g->sealed ? g->sealedFolder : g->folder;
}

OwnerPasswords ourOwners()
{
    // Default-constructed passwords for the plain files, the shop's default owner password for the
    // sealed ones.
    return g->sealed ? OwnerPasswords::defaults() : OwnerPasswords{};
}

// Draws one entry uniformly by remainder; the generator is shared, so the order of calls decides
// the values.
template <class T, std::size_t N>
QString pick(const T (&list)[N], std::mt19937& rng)
{
    return QString::fromUtf8(list[rng() % N]);
}

// Garments of orders numbered in entry order, each order with one to five garments, every field
// filled as the counter fills it; the deliverer is random, so the (deliverer, number) key is not
// the file order.
std::vector<ItensRecord> makeItems()
{
    static const char* const garments[] = {
        "CAMISA", "Calça social", "VESTIDO LONGO", "Paletó", "saia plissada", "BLUSA DE SEDA",
        "Edredom casal", "TERNO 2 PEÇAS", "Jaqueta couro", "CORTINA", "Toalha de mesa", "GRAVATA"};
    static const char* const fabrics[] = {"ALGODÃO", "Seda", "LINHO", "Lã", "POLIÉSTER",
                                          "camurça", "Couro", "VISCOSE", "Jeans", "Cetim"};
    static const char* const colours[] = {"BRANCO", "Preto", "AZUL", "Vermelho",
                                          "bege", "CINZA", "Verde"};
    static const char* const remarks[] = {"", "", "", "Mancha de vinho na manga esquerda",
                                          "Botão faltando no punho", "Fio puxado nas costas"};
    static const char* const care[] = {"", "", "Lavar a seco; não usar alvejante",
                                       "Passar do avesso", "Secar à sombra"};
    static const char* const brands[] = {"", "Hering", "Zara", "Renner", "Aramis", "Forum"};
    // Fixed seed: every run builds the same items in the same order.
    std::mt19937 rng(20240611);
    std::vector<ItensRecord> rows;
    rows.reserve(kItemRows);
    std::int64_t order = 0;
    // The inner loop stops at kItemRows too, so the last order may get fewer garments than were
    // drawn for it.
    while (static_cast<int>(rows.size()) < kItemRows) {
        ++order;
        // Deliverer 1 to 20, drawn per order, so all garments of an order share it.
        const auto entregador = static_cast<std::int32_t>(1 + rng() % 20);
        // One to five garments per order.
        const int count = 1 + static_cast<int>(rng() % 5);
        for (int i = 1; i <= count && static_cast<int>(rows.size()) < kItemRows; ++i) {
            ItensRecord r;
            r.numeroServico = Decimal<7, 0>::fromRaw(order).value();
            r.codigoEntregador = entregador;
            // One pad number per 50 orders: orders 1 to 49 get 1000, order 50 gets 1001.
            r.numeroTalao = static_cast<std::uint32_t>(1000 + order / 50);
            r.roupa = Decimal<7, 0>::fromRaw(1 + rng() % 12).value();
            r.nomeRoupa = pick(garments, rng);
            r.tecido = Decimal<7, 0>::fromRaw(1 + rng() % 10).value();
            r.nomeTecido = pick(fabrics, rng);
            r.cor = Decimal<7, 0>::fromRaw(1 + rng() % 7).value();
            r.nomeCor = pick(colours, rng);
            // Raw quantity 100 to 999 and raw unit price 500 to 9,999.
            const std::int64_t q = 100 + rng() % 900;
            const std::int64_t p = 500 + rng() % 9500;
            r.quantidade = Decimal<7, 2>::fromRaw(q).value();
            r.vistoria = pick(remarks, rng);
            r.cuidados = pick(care, rng);
            r.precoTabela = rng() % 4 ? QStringLiteral("S") : QString();
            r.entrega = rng() % 2 ? QStringLiteral("Pendurada") : QStringLiteral("Dobrada");
            r.atividade = rng() % 3 ? QStringLiteral("L/P") : QStringLiteral("P");
            r.precoUnitario = Decimal<7, 2>::fromRaw(p).value();
            // Rounded product of the two raw values: q 150 and p 1,000 give (150,000 + 50) / 100 =
            // 1,500.
            r.precoTotal = Decimal<9, 2>::fromRaw((q * p + 50) / 100).value();
            r.numeroDePecas = static_cast<std::uint8_t>(1 + rng() % 4);
            r.emiteEtiqueta = static_cast<std::uint8_t>(rng() % 2);
            r.marcaDescricao = pick(brands, rng);
            // A code only when there is a remark; an empty remark keeps 0.
            r.codigoVistoria = r.vistoria.isEmpty() ? 0 : static_cast<std::uint32_t>(1 + rng() % 9);
            r.etiquetaEmitida = r.emiteEtiqueta;
            // One item in ten has a 64-byte image filled with its row index modulo 251: row 260
            // gets bytes of value 9.
            if (rows.size() % 10 == 0)
                r.imagem = QByteArray(64, static_cast<char>(rows.size() % 251));
            rows.push_back(std::move(r));
        }
    }
    return rows;
}

// Splits the code into three base-20 digits plus a suffix: 8421 gives first 1, middle 1, last 1
// and suffix 1, "MARIA DOS SANTOS BRAGA 1". Each code thus gets its own name, in mixed case and
// with accents for the collation to handle.
QString clientName(int code)
{
    static const char* const first[] = {
        "José", "MARIA", "joão", "Ana", "ANTÔNIO", "Francisca", "CARLOS", "Luíza", "PAULO",
        "Márcia", "Pedro", "LÚCIA", "Raimundo", "SANDRA", "Fábio", "Cecília", "RENATO", "Beatriz",
        "Sérgio", "helena"};
    static const char* const middle[] = {
        "da Silva", "DOS SANTOS", "de Oliveira", "SOUZA", "Rodrigues", "FERREIRA", "Alves",
        "PEREIRA", "Gonçalves", "LIMA", "Gomes", "RIBEIRO", "Conceição", "CARVALHO", "Araújo",
        "MELO", "Barbosa", "CASTRO", "Simões", "ROCHA"};
    static const char* const last[] = {
        "Aragão", "BRAGA", "Cardoso", "DUARTE", "Esteves", "FALCÃO", "Guimarães", "HOLANDA",
        "Igreja", "JUSTO", "Leão", "MOTTA", "Nóbrega", "PACHECO", "Quintão", "REZENDE", "Tavares",
        "VALENÇA", "Xavier", "ZANETTI"};
    const int f = code % 20;
    const int m = (code / 20) % 20;
    const int l = (code / 400) % 20;
    return QString::fromUtf8(first[f]) + QLatin1Char(' ') + QString::fromUtf8(middle[m])
        + QLatin1Char(' ') + QString::fromUtf8(last[l]) + QStringLiteral(" %1").arg(code / 8000);
}

// Order i of the shop's history: seven in ten settled, every field filled as the counter does.
ServicoRecord makeOrder(int i, std::mt19937& rng)
{
    static const char* const operators[] = {"MARIA DA SILVA", "João Batista", "ANA PAULA",
                                            "Carlos Eduardo"};
    constexpr std::int32_t hour = 360'000;   // hundredths of a second
    ServicoRecord r;
    // Client 1 to 64,000; the name and phone follow from the code, so a client's orders share
    // them.
    const int client = 1 + static_cast<int>(rng() % 64000);
    // About seven orders in ten are settled.
    const bool settled = rng() % 10 < 7;
    const std::int64_t value = 1000 + rng() % 99000;
    // Settled orders are paid in full; an open order is paid half in one case in four, otherwise
    // nothing.
    const std::int64_t paid = settled ? value : rng() % 4 == 0 ? value / 2 : 0;
    r.numeroServico = Decimal<9, 0>::fromRaw(i + 1).value();
    r.codigoEntregador = static_cast<std::int32_t>(1 + rng() % 20);
    r.numeroTalao = static_cast<std::uint32_t>(1000 + i / 50);
    r.codigoCliente = client;
    r.nomeCliente = clientName(client);
    // "9" and eight digits, zero-padded, derived from the client code.
    r.telefone = QStringLiteral("9%1").arg(client * 7919 % 100'000'000, 8, 10, QLatin1Char('0'));
    r.horaInicialColeta.value = 1 + (8 + static_cast<std::int32_t>(rng() % 8)) * hour;
    r.horaFinalColeta.value = r.horaInicialColeta.value + 2 * hour;
    // The collection day moves on by one every 400 orders.
    r.dataColeta.value = 78000 + i / 400;
    r.tipoColeta = rng() % 3 ? QStringLiteral("B") : QStringLiteral("D");
    r.dataPrevistaEntrega.value = r.dataColeta.value + 3;
    r.horaInicialEntrega.value = 1 + (9 + static_cast<std::int32_t>(rng() % 8)) * hour;
    r.horaFinalEntrega.value = r.horaInicialEntrega.value + 2 * hour;
    // An open order has no delivery day, type, delivery operator or settlement flag.
    r.dataEntrega.value = settled ? r.dataColeta.value + 2 + static_cast<int>(rng() % 5) : 0;
    r.tipoEntrega = settled ? r.tipoColeta : QString();
    // First component of CHAVE_04; every order has a non-empty client name, so none falls out of
    // the partial key and the full scan must meet every order.
    r.baixaServico = settled ? 1 : 0;
    r.valorServico = Decimal<9, 2>::fromRaw(value).value();
    r.valorPago = Decimal<9, 2>::fromRaw(paid).value();
    r.valorDeve = Decimal<9, 2>::fromRaw(value - paid).value();
    r.usuarioRecebimento = pick(operators, rng);
    r.usuarioEntrega = settled ? pick(operators, rng) : QString();
    r.usuarioPagamento = paid ? pick(operators, rng) : QString();
    r.dataLancamento = r.dataColeta;
    r.pagoAntecipado = !settled && paid ? 1 : 0;
    r.reciboEmitido = static_cast<std::uint8_t>(rng() % 2);
    r.sinal = r.pagoAntecipado;
    // Every eighth order carries a note and every 500th a reversal mark.
    if (i % 8 == 0)
        r.obs = QStringLiteral("Cliente pede entrega antes das 18h; ligar antes de sair.");
    if (i % 500 == 0)
        r.estorno = QStringLiteral("E");
    r.nossoNumero = QString::number(i + 1);
    return r;
}

// A real table file made by the layer, then filled by one raw transaction: plain in the raw
// side's folder, or sealed in the sealed one.
template <class R>
void createFile(const TableDef<R>& def, const char* fileName, bool sealed = false)
{
    // Sealed files get the shop's default owner password, plain ones none; the set lives only
    // inside this function.
    TableSet set(sealed ? g->sealedFolder : g->folder, {},
                 sealed ? OwnerPasswords::defaults() : OwnerPasswords{});
    auto& t = set.table(def);
    // The file name is set before create(), so the same declaration can make ITENS, ITENSA or
    // ITENSB.
    t.setFileName(QString::fromLatin1(fileName));
    check(t.create(), "create");
}

// Like path(), but in the folder of the chosen side.
QString pathIn(bool sealed, const char* name)
{
    return tableFilePath(sealed ? g->sealedFolder : g->folder, QString::fromLatin1(name));
}

// The layer makes the file, then one raw transaction writes every item in vector order; sealed
// files are opened through the layer's sealing VFS so their pages are written the way the layer
// reads them.
void fillItems(const char* fileName, bool sealed = false)
{
    createFile(itensTable(), fileName, sealed);
    RawDb db(pathIn(sealed, fileName), sealed ? sealingVfsName() : nullptr);
    db.exec("BEGIN IMMEDIATE");
    sqlite3_stmt* st = db.prepare(g->sql.itemsInsert);
    for (const auto& r : g->items) {
        bindItem(st, r);
        step(db, st, SQLITE_DONE);
        // Reset lets the statement run again; bindItem overwrites every parameter each time.
        sqlite3_reset(st);
    }
    db.exec("COMMIT");
}

// Builds SERVICO on the chosen side, then reads its middle key and checks both page plans.
void buildOrders(bool sealed = false)
{
    createFile(servicoTable(), "SERVICO", sealed);
    RawDb db(pathIn(sealed, "SERVICO"), sealed ? sealingVfsName() : nullptr);
    // A negative cache_size is in KiB, here 256 MiB, for this connection only.
    db.exec("PRAGMA cache_size = -262144");   // eight indexes: keep their pages while filling
    db.exec("BEGIN IMMEDIATE");
    sqlite3_stmt* st = db.prepare(g->sql.ordersInsert);
    // Each call seeds its own generator the same way, so the plain and sealed files get the same
    // orders and the middle key read below is the same both times.
    std::mt19937 rng(19710503);
    for (int i = 0; i < g->orderRows; ++i) {
        bindServico(st, makeOrder(i, rng));
        step(db, st, SQLITE_DONE);
        sqlite3_reset(st);
    }
    db.exec("COMMIT");
    sqlite3_stmt* mid = db.prepare(g->sql.ordersKeyAt);
    // Offset of half the rows in key order: with 1,000,000 orders the key at row 500,000.
    sqlite3_bind_int(mid, 1, g->orderRows / 2);
    step(db, mid, SQLITE_ROW);
    g->middleBaixa = sqlite3_column_int64(mid, 0);
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(mid, 1));
    g->middleNome = QString::fromUtf8(name, sqlite3_column_bytes(mid, 1));
    sqlite3_reset(mid);
    // The plan must seek the index by the row value on both components, forward here and backward
    // below.
    db.expectIndex(g->sql.ordersPage, "k_CHAVE_04 ((BAIXASERVICO,NOMECLIENTE)>");
    db.expectIndex(g->sql.ordersPageBack, "k_CHAVE_04 ((BAIXASERVICO,NOMECLIENTE)<");
}

// Both sides must write with the same durability: what the layer's connections use, read from
// one opened the layer's way, against the raw side's.
void checkDurability()
{
    // The layer's own connection to the plain ITENS file, opened with the same 5000 ms wait.
    Status s;
    const auto ours = detail::Connection::open(path("ITENS"), false, 5000, s);
    check(s, "open ITENS the layer's way");
    RawDb raw(path("ITENS"));
    const std::string mode = durability(ours->db());
    // Compares journal mode and synchronous level as text; any difference stops the run before
    // timing.
    if (mode != durability(raw.db()))
        die("the raw side writes with " + durability(raw.db()) + ", the layer with " + mode);
    std::printf("Both sides: %s\n", mode.c_str());
}

void prepareFixture()
{
    if (!g->dir.isValid())
        die("no temporary folder");
    g->folder = g->dir.filePath(QStringLiteral("simples"));
    g->sealedFolder = g->dir.filePath(QStringLiteral("selados"));
    QDir().mkpath(g->folder);
    QDir().mkpath(g->sealedFolder);
    // A value that is not a number reads as 0 and is raised to 1000.
    if (const char* rows = std::getenv("BENCH_TABLES_ORDERS"))
        g->orderRows = std::clamp(std::atoi(rows), 1000, kOrderRows);
    g->sql = rawStatements();
    g->items = makeItems();
    // Fixed seed; items are drawn with replacement, so a pair may repeat.
    std::mt19937 rng(777);
    for (int i = 0; i < kLookups; ++i) {
        const auto& r = g->items[rng() % g->items.size()];
        g->lookups.push_back({r.codigoEntregador, r.numeroServico});
    }
    // Plain first, then sealed; the durability check needs the plain ITENS.
    fillItems("ITENS");
    fillItems("ITENS", true);
    checkDurability();
    {
        // The raw connection closes at the end of this block, before the order files are built.
        RawDb db(path("ITENS"));
        db.expectIndex(g->sql.itemsScan, "k_CHAVE_01");
        db.expectIndex(g->sql.itemsGet, "k_CHAVE_01 (CODIGOENTREGADOR=? AND NUMEROSERVICO=?)");
    }
    // Times both order builds, plain and sealed, for the line printed below.
    const auto start = Clock::now();
    buildOrders();
    buildOrders(true);
    std::printf("ITENS: %zu fields, %d items; SERVICO: %zu fields, %zu keys, %d orders built in "
                "%.1f s (file %.0f MB)\n",
                itensTable().decl().fields.size(), kItemRows,
                servicoTable().decl().fields.size(), servicoTable().decl().keys.size(),
                g->orderRows, benchmarks::secondsSince(start),
                static_cast<double>(QFileInfo(path("SERVICO")).size()) / 1e6);
}

template <class R>
bool sameRecord(const TableDef<R>& def, const R& a, const R& b)
{
    // Compares through the declaration's record conversion, so every declared field is compared.
    return def.toRecord(a) == def.toRecord(b);
}

// Both sides must hand out the same records in the same order, every field of them, or the
// comparison means nothing; the records read back must be the ones written.
void checkSameResults()
{
    // Field counts plus the two leading columns; Reader::next() must reach these.
    const int itemFields = static_cast<int>(itensTable().decl().fields.size()) + 2;
    const int orderFields = static_cast<int>(servicoTable().decl().fields.size()) + 2;
    // The layer reads the plain or sealed files as g->sealed says; the raw side reads the plain
    // ones, so the sealed check also proves the sealed files hold the same data.
    TableSet set(ourFolder(), {}, ourOwners());
    auto& t = set.table(itensTable());
    check(t.open(), "open ITENS");
    RawDb db(path("ITENS"));
    sqlite3_stmt* scan = db.prepare(g->sql.itemsScan);
    check(t.setKey(QString::fromLatin1(kItemsKey)), "setKey");
    ItensRecord raw;
    int rows = 0;
    // Lockstep: each row the layer hands out is matched with the next raw row.
    while (t.next()) {
        step(db, scan, SQLITE_ROW);
        if (readItem(scan, raw) != itemFields)
            die("the hand-written read of ITENS does not cover its fields");
        // Assumes position n holds items[n-1], the order fillItems inserted them in.
        const auto& written = g->items[static_cast<std::size_t>(t.currentRecord() - 1)];
        if (t.currentRecord() != sqlite3_column_int64(scan, 0)
            || !sameRecord(itensTable(), t.rec, raw) || !sameRecord(itensTable(), raw, written))
            die("the two scans differ");
        ++rows;
    }
    // When the layer's scan ends the raw one must end too, so neither side has extra rows.
    step(db, scan, SQLITE_DONE);
    sqlite3_reset(scan);
    if (rows != kItemRows)
        die("the scan missed items");
    // The insert statement must take exactly the fields, so bindItem must fill every placeholder.
    if (bindItem(db.prepare(g->sql.itemsInsert), g->items.front()) != itemFields - 1)
        die("the hand-written binding of ITENS does not cover its fields");
    sqlite3_stmt* get = db.prepare(g->sql.itemsGet);
    // The first 100 lookups only, enough to compare the two gets without slowing the start.
    for (std::size_t i = 0; i < 100; ++i) {
        t.rec.codigoEntregador = g->lookups[i].entregador;
        t.rec.numeroServico = g->lookups[i].numero;
        check(t.get(QString::fromLatin1(kItemsKey)), "get");
        sqlite3_bind_int64(get, 1, g->lookups[i].entregador);
        sqlite3_bind_int64(get, 2, g->lookups[i].numero.raw());
        step(db, get, SQLITE_ROW);
        readItem(get, raw);
        if (t.currentRecord() != sqlite3_column_int64(get, 0)
            || !sameRecord(itensTable(), t.rec, raw))
            die("the two GETs differ");
        sqlite3_reset(get);
    }

    auto& s = set.table(servicoTable());
    check(s.open(), "open SERVICO");
    // Start key for the page: settled flag and name of the middle order.
    const std::vector<Value> from{g->middleBaixa, g->middleNome};
    check(s.setKeyFrom(QString::fromLatin1(kOrdersKey), from), "setKeyFrom");
    RawDb orders(path("SERVICO"));
    sqlite3_stmt* page = orders.prepare(g->sql.ordersPage);
    Binder(page).number(g->middleBaixa).text(g->middleNome);
    ServicoRecord order;
    // The layer and raw pages are read in step for kPageRows rows.
    for (int i = 0; i < kPageRows; ++i) {
        step(orders, page, SQLITE_ROW);
        check(s.next(), "page next");
        if (readServico(page, order) != orderFields)
            die("the hand-written read of SERVICO does not cover its fields");
        if (s.currentRecord() != sqlite3_column_int64(page, 0)
            || !sameRecord(servicoTable(), s.rec, order))
            die("the two pages differ");
    }
    sqlite3_reset(page);
    // Binding the last order read must fill exactly the insert's placeholders.
    if (bindServico(orders.prepare(g->sql.ordersInsert), order) != orderFields - 1)
        die("the hand-written binding of SERVICO does not cover its fields");
    // Backwards from the same place, past the end of the first batch.
    check(s.setKeyFrom(QString::fromLatin1(kOrdersKey), from), "setKeyFrom");
    sqlite3_stmt* back = orders.prepare(g->sql.ordersPageBack);
    Binder(back).number(g->middleBaixa).text(g->middleNome);
    // Up to 40 rows backwards; each raw position must equal the position the layer's previous()
    // reaches.
    while (sqlite3_step(back) == SQLITE_ROW) {
        check(s.previous(), "page previous");
        if (s.currentRecord() != sqlite3_column_int64(back, 0))
            die("the two pages read backwards differ");
    }
    sqlite3_reset(back);
}

// ---------------------------------------------------------------------------------------------
// The benchmarks, in pairs "<operation>_ours" and "<operation>_raw".

void insertOurs(benchmark::State& state)
{
    // Each iteration makes a fresh ITENSA with timing paused, so the timed part is the adds and
    // the commit; main gives this benchmark two iterations and manual time.
    for (auto _ : state) {
        // The CPU time, judged, is taken over the adds and the commit only, as the wall time.
        state.PauseTiming();
        TableSet set(ourFolder(), {}, ourOwners());
        auto& t = set.table(itensTable());
        t.setFileName(QStringLiteral("ITENSA"));
        check(t.create(), "create");
        check(t.open(), "open");
        state.ResumeTiming();
        const auto start = Clock::now();
        {
            // One transaction for all adds, as the raw side's BEGIN IMMEDIATE ... COMMIT.
            Transaction tx(set, {&t}, 5000);
            check(tx.status(), "begin");
            for (const auto& r : g->items) {
                t.rec = r;
                check(t.add(), "add");
            }
            check(tx.commit(), "commit");
        }
        // Manual time: the wall time of the transaction alone.
        state.SetIterationTime(benchmarks::secondsSince(start));
    }
    state.SetItemsProcessed(state.iterations() * kItemRows);
}

void insertRaw(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Always a plain file: the raw side has no sealed runs.
        createFile(itensTable(), "ITENSB");
        RawDb db(path("ITENSB"));
        state.ResumeTiming();
        const auto start = Clock::now();
        // The connection is new each iteration, so the insert statement is prepared inside the
        // timed part every time.
        db.exec("BEGIN IMMEDIATE");
        sqlite3_stmt* st = db.prepare(g->sql.itemsInsert);
        for (const auto& r : g->items) {
            bindItem(st, r);
            step(db, st, SQLITE_DONE);
            sqlite3_reset(st);
        }
        db.exec("COMMIT");
        state.SetIterationTime(benchmarks::secondsSince(start));
    }
    state.SetItemsProcessed(state.iterations() * kItemRows);
}

// The table is opened once; each iteration setKey starts the scan again from the start of the key.
void scanOurs(benchmark::State& state)
{
    TableSet set(ourFolder(), {}, ourOwners());
    auto& t = set.table(itensTable());
    check(t.open(), "open");
    for (auto _ : state) {
        check(t.setKey(QString::fromLatin1(kItemsKey)), "setKey");
        std::int64_t rows = 0;
        std::int64_t sum = 0;
        Status s;
        // Loop ends on the first status that is not success; the scan counts as complete only when
        // that status is RecordNotAvailable and every item was read.
        while ((s = t.next())) {
            ++rows;
            // The sum touches a number, a text and a blob of each row so their reads cannot be
            // skipped.
            sum += t.rec.quantidade.raw() + t.rec.nomeRoupa.size() + t.rec.imagem.size();
        }
        if (!s.is(Code::RecordNotAvailable) || rows != kItemRows)
            state.SkipWithError("scan stopped early");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kItemRows);
}

// Same scan by hand: the statement runs to SQLITE_DONE and is reset, so the next iteration starts
// over.
void scanRaw(benchmark::State& state)
{
    RawDb db(path("ITENS"));
    sqlite3_stmt* st = db.prepare(g->sql.itemsScan);
    ItensRecord r;
    for (auto _ : state) {
        std::int64_t rows = 0;
        std::int64_t sum = 0;
        int rc = 0;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const std::int64_t pos = sqlite3_column_int64(st, 0);
            const std::int64_t ver = sqlite3_column_int64(st, 1);
            readItem(st, r);
            ++rows;
            // Folds _pos and _ver into the sum so their reads are kept, as the layer reads both
            // too.
            sum += r.quantidade.raw() + r.nomeRoupa.size() + r.imagem.size() + ((pos ^ ver) & 1);
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE || rows != kItemRows)
            state.SkipWithError("scan stopped early");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kItemRows);
}

// The first garment of an order, as the order form reads its items.
void getOurs(benchmark::State& state)
{
    // The key values are set in rec before each get, which reads the first record by position with
    // that key.
    TableSet set(ourFolder(), {}, ourOwners());
    auto& t = set.table(itensTable());
    check(t.open(), "open");
    const QString key = QString::fromLatin1(kItemsKey);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const auto& k : g->lookups) {
            t.rec.codigoEntregador = k.entregador;
            t.rec.numeroServico = k.numero;
            // Every pair comes from the written items, so a failed get stops the run.
            check(t.get(key), "get");
            sum += t.rec.precoTotal.raw() + t.rec.nomeTecido.size();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void getRaw(benchmark::State& state)
{
    RawDb db(path("ITENS"));
    sqlite3_stmt* st = db.prepare(g->sql.itemsGet);
    ItensRecord r;
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const auto& k : g->lookups) {
            sqlite3_bind_int64(st, 1, k.entregador);
            sqlite3_bind_int64(st, 2, k.numero.raw());
            step(db, st, SQLITE_ROW);
            const std::int64_t pos = sqlite3_column_int64(st, 0);
            const std::int64_t ver = sqlite3_column_int64(st, 1);
            readItem(st, r);
            // Reset after the row has been copied into r, ready for the next binding.
            sqlite3_reset(st);
            sum += r.precoTotal.raw() + r.nomeTecido.size() + ((pos ^ ver) & 1);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

// Counts the raw quantity up by one, back to 100 after 999,999: 150 becomes 151, 999,999 becomes
// 100, so each put writes a changed value.
Decimal<7, 2> nextQuantity(Decimal<7, 2> q)
{
    return Decimal<7, 2>::fromRaw(q.raw() >= 999'999 ? 100 : q.raw() + 1).value();
}

// Each round of changes is one transaction: with a commit per change the disk's sync would be
// all there is to measure.
void putOurs(benchmark::State& state)
{
    // Each iteration is one transaction of kLookups changes; the quantities keep counting across
    // iterations.
    TableSet set(ourFolder(), {}, ourOwners());
    auto& t = set.table(itensTable());
    check(t.open(), "open");
    const QString key = QString::fromLatin1(kItemsKey);
    for (auto _ : state) {
        Transaction tx(set, {&t}, 5000);
        check(tx.status(), "begin");
        for (const auto& k : g->lookups) {
            t.rec.codigoEntregador = k.entregador;
            t.rec.numeroServico = k.numero;
            // Watches the record before reading it, so the put is refused if its version changed;
            // the raw update's _ver test is the same condition.
            t.watch();
            check(t.get(key), "get");
            t.rec.quantidade = nextQuantity(t.rec.quantidade);
            check(t.put(), "put");
        }
        check(tx.commit(), "commit");
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void putRaw(benchmark::State& state)
{
    // The quantity read back is the one the last put stored, as on the layer's side.
    RawDb db(path("ITENS"));
    sqlite3_stmt* get = db.prepare(g->sql.itemsGet);
    sqlite3_stmt* upd = db.prepare(g->sql.itemsUpdate);
    ItensRecord r;
    for (auto _ : state) {
        db.exec("BEGIN IMMEDIATE");
        for (const auto& k : g->lookups) {
            sqlite3_bind_int64(get, 1, k.entregador);
            sqlite3_bind_int64(get, 2, k.numero.raw());
            step(db, get, SQLITE_ROW);
            const std::int64_t pos = sqlite3_column_int64(get, 0);
            const std::int64_t ver = sqlite3_column_int64(get, 1);
            readItem(get, r);
            sqlite3_reset(get);
            r.quantidade = nextQuantity(r.quantidade);
            // p is the field count plus one: _pos goes at p and _ver at p + 1, the last two
            // placeholders of updateSql.
            const int p = bindItem(upd, r);
            sqlite3_bind_int64(upd, p, pos);
            sqlite3_bind_int64(upd, p + 1, ver);
            // The RETURNING row first, then SQLITE_DONE; both must come for the change to count.
            step(db, upd, SQLITE_ROW);
            benchmark::DoNotOptimize(sqlite3_column_int64(upd, 0));
            step(db, upd, SQLITE_DONE);
            sqlite3_reset(upd);
        }
        db.exec("COMMIT");
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

// Each iteration reopens the key at the middle order and reads one page forward.
void pageOurs(benchmark::State& state)
{
    TableSet set(ourFolder(), {}, ourOwners());
    auto& t = set.table(servicoTable());
    check(t.open(), "open");
    // The row count is set once, before any page is read.
    t.expectRows(kPageRows);   // as a browse says how many rows its page shows
    const QString key = QString::fromLatin1(kOrdersKey);
    for (auto _ : state) {
        check(t.setKeyFrom(key, {g->middleBaixa, g->middleNome}), "setKeyFrom");
        std::int64_t sum = 0;
        for (int i = 0; i < kPageRows; ++i) {
            check(t.next(), "next");
            sum += t.rec.valorServico.raw() + t.rec.nomeCliente.size();
        }
        benchmark::DoNotOptimize(sum);
    }
}

// Statement prepared once; the start key is bound again each iteration and the statement reset
// after 25 rows, without reaching SQLITE_DONE.
void pageRaw(benchmark::State& state)
{
    RawDb db(path("SERVICO"));
    sqlite3_stmt* st = db.prepare(g->sql.ordersPage);
    ServicoRecord r;
    for (auto _ : state) {
        Binder(st).number(g->middleBaixa).text(g->middleNome);
        std::int64_t sum = 0;
        for (int i = 0; i < kPageRows; ++i) {
            step(db, st, SQLITE_ROW);
            const std::int64_t pos = sqlite3_column_int64(st, 0);
            const std::int64_t ver = sqlite3_column_int64(st, 1);
            readServico(st, r);
            sum += r.valorServico.raw() + r.nomeCliente.size() + ((pos ^ ver) & 1);
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(sum);
    }
}

// ---------------------------------------------------------------------------------------------
// Memory of a full scan of the big table: what the process holds must not follow the rows read.

long maxRssKb()
{
    // On Linux ru_maxrss is the process's peak resident size in kilobytes.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct MemoryReport {
    long rssBefore = 0;
    long maxRssBefore = 0;
    // VmRSS at the last sample taken within the first tenth of the rows.
    long rssAtTenth = 0;
    long rssAfter = 0;
    long maxRssAfter = 0;
    long peakDuringScan = -1;   // VmHWM after resetting it, when the kernel allows
    // Highest VmRSS among the samples taken during the scan.
    long sampledPeak = 0;
    std::int64_t rows = 0;
    double seconds = 0;
};

// Runs after all benchmarks, on ours with g->sealed false, so on the plain SERVICO file.
MemoryReport scanMemory()
{
    using benchmarks::statusKb;
    MemoryReport m;
    TableSet set(ourFolder(), {}, ourOwners());
    auto& t = set.table(servicoTable());
    check(t.open(), "open SERVICO");
    malloc_trim(0);   // freed heap goes back, so what follows is what the scan holds
    m.rssBefore = statusKb("VmRSS");
    m.maxRssBefore = maxRssKb();
    // Writing "5" to clear_refs resets the process's peak resident size; the stream's state tells
    // whether the kernel took it, and otherwise the peak stays -1 and is not printed.
    const bool peakReset = static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5");
    const auto start = Clock::now();
    check(t.setKey(QString::fromLatin1(kOrdersKey)), "setKey");
    Status s;
    std::int64_t sum = 0;
    while ((s = t.next())) {
        sum += t.rec.valorServico.raw();
        // Samples every twentieth of the rows: with 1,000,000 orders every 50,000, so the samples
        // at 50,000 and 100,000 fall in the first tenth and the last of them is kept as the tenth.
        if (++m.rows % (g->orderRows / 20) == 0) {
            const long rss = statusKb("VmRSS");
            m.sampledPeak = std::max(m.sampledPeak, rss);
            if (m.rows <= g->orderRows / 10)
                m.rssAtTenth = rss;
        }
    }
    m.seconds = benchmarks::secondsSince(start);
    benchmark::DoNotOptimize(sum);
    // An end other than RecordNotAvailable is reported through check, which stops the run.
    if (!s.is(Code::RecordNotAvailable))
        check(s, "scan");
    // The partial key holds every order, so a full scan must meet all of them.
    if (m.rows != g->orderRows)
        die("the full scan missed rows");
    m.rssAfter = statusKb("VmRSS");
    m.maxRssAfter = maxRssKb();
    if (peakReset)
        m.peakDuringScan = statusKb("VmHWM");
    return m;
}

// ---------------------------------------------------------------------------------------------
// The summary: the ratio of each operation to raw SQLite, the page's own time, and the memory.

struct Operation {
    // Base of the benchmark names: "_ours", "_sealed" and "_raw" are added to it.
    const char* name;
    const char* caption;
    // Used for both the plain and the sealed runs; g->sealed tells them apart.
    void (*ours)(benchmark::State&);
    void (*raw)(benchmark::State&);
};

// Order of registration in main and of the lines in the summary.
const Operation kOperations[] = {
    {"insert", "add 100,000 items in one transaction", insertOurs, insertRaw},
    {"scan", "scan 100,000 items by (deliverer, number)", scanOurs, scanRaw},
    {"get", "10,000 random GETs by (deliverer, number)", getOurs, getRaw},
    {"put", "10,000 PUTs with watch (one transaction)", putOurs, putRaw},
    {"page", "page of 25 from the middle of the order table", pageOurs, pageRaw},
};

// Judged on the process's CPU seconds (the best of the rounds), so that other work on the
// machine, which stretches the wall time of whichever side it meets, does not decide; the wall
// times are printed beside them.
void printSummary(const benchmarks::BestTimeReporter& rep, const MemoryReport& m)
{
    // Ours on plain files may take at most 1.5 times raw's CPU time, on sealed files twice; a page
    // read must take under 2 ms of CPU (kPageTarget is in seconds).
    constexpr double kRatioTarget = 1.5;
    constexpr double kSealedRatioTarget = 2.0;
    constexpr double kPageTarget = 2e-3;
    benchmarks::Verdict verdict;
    std::printf("\n== ours / raw SQLite on plain files, CPU time (target: ratio <= %.1f; sealed "
                "files <= %.1f) ==\n",
                kRatioTarget, kSealedRatioTarget);
    std::printf("%-48s %10s %10s %10s %7s %7s\n", "", "raw ms", "plain ms", "sealed ms",
                "plain", "sealed");
    for (const auto& op : kOperations) {
        const double* ours = rep.cpuSeconds(std::string(op.name) + "_ours");
        const double* sealed = rep.cpuSeconds(std::string(op.name) + "_sealed");
        const double* raw = rep.cpuSeconds(std::string(op.name) + "_raw");
        // The table line is printed only when all three sides ran; a benchmark filter may leave
        // some out.
        if (ours && sealed && raw)
            std::printf("%-48s %10.3f %10.3f %10.3f %7.2f %7.2f\n", op.caption, *raw * 1e3,
                        *ours * 1e3, *sealed * 1e3, *ours / *raw, *sealed / *raw);
    }
    for (const auto& op : kOperations) {
        const std::string rawName = std::string(op.name) + "_raw";
        const double* raw = rep.cpuSeconds(rawName);
        // Each operation is judged twice against the same raw time: plain, then sealed.
        for (const bool sealedSide : {false, true}) {
            const std::string name = std::string(op.name) + (sealedSide ? "_sealed" : "_ours");
            const double* ours = rep.cpuSeconds(name);
            const std::string caption =
                std::string(op.caption) + (sealedSide ? ", sealed files" : ", plain files");
            // A missing side makes the judgement "not run" instead of a pass or a fail.
            if (!ours || !raw) {
                verdict.notRun(caption);
                continue;
            }
            // CPU seconds of the best rounds: ours 30 ms against raw 24 ms gives 1.25, within the
            // plain target.
            const double ratio = *ours / *raw;
            char figures[160];
            std::snprintf(figures, sizeof figures,
                          "CPU ours %10.3f ms  raw %10.3f ms  ratio %5.2f (wall %.3f / %.3f ms)",
                          *ours * 1e3, *raw * 1e3, ratio, *rep.seconds(name) * 1e3,
                          *rep.seconds(rawName) * 1e3);
            verdict.expect(caption, ratio <= (sealedSide ? kSealedRatioTarget : kRatioTarget),
                           figures);
        }
    }
    // The page reads are judged on their own CPU time, not against raw.
    const auto page = [&](const char* caption, const char* name) {
        const double* cpu = rep.cpuSeconds(name);
        if (!cpu) {
            verdict.notRun(caption);
            return;
        }
        char figures[120];
        std::snprintf(figures, sizeof figures, "CPU %.3f ms, wall %.3f ms (target CPU < %g ms)",
                      *cpu * 1e3, *rep.seconds(name) * 1e3, kPageTarget * 1e3);
        verdict.expect(caption, *cpu < kPageTarget, figures);
    };
    page("page read, ours", "page_ours");
    page("page read, ours on sealed files", "page_sealed");

    std::printf("\n== memory of a full scan of %lld orders (%.2f s) ==\n",
                static_cast<long long>(m.rows), m.seconds);
    std::printf("VmRSS before %ld kB, after 10%% %ld kB, after 100%% %ld kB\n", m.rssBefore,
                m.rssAtTenth, m.rssAfter);
    if (m.peakDuringScan >= 0)
        std::printf("peak RSS during the scan (VmHWM reset before it) %ld kB\n", m.peakDuringScan);
    std::printf("highest sampled VmRSS %ld kB; max RSS of the process before %ld kB, after %ld kB"
                "\n",
                m.sampledPeak, m.maxRssBefore, m.maxRssAfter);
    // Only growth after the first tenth is judged, so warm-up allocations early in the scan do not
    // count.
    const long growth = m.rssAfter - m.rssAtTenth;
    verdict.expect("growth from 10% to 100% of the table", growth < 4096,
                   std::to_string(growth) + " kB (target < 4096 kB, whatever the table's size)");
    verdict.print();
}

} // namespace

// Order: fixture, result checks on plain and sealed files, benchmarks, memory scan, summary.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Fixture fixture;
    // Every helper reaches the fixture through g, so it is set before anything else runs.
    g = &fixture;
    prepareFixture();
    // Both sides must agree on plain and on sealed files before anything is timed.
    for (const bool sealed : {false, true}) {
        g->sealed = sealed;
        checkSameResults();
    }
    // Benchmarks and the memory scan start from the plain files.
    g->sealed = false;

    // Each pair runs in several rounds, ours next to raw, and the summary keeps the best time of
    // each: other work on the machine then weighs on both sides alike.
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& op : kOperations) {
            for (const char* side : {"_ours", "_sealed", "_raw"}) {
                const std::string name = std::string(op.name) + side;
                const bool sealed = std::string(side) == "_sealed";
                // The "_ours" and "_sealed" runs use the same function; the lambda sets g->sealed
                // around it and clears it afterwards.
                auto run = std::string(side) == "_raw" ? op.raw : op.ours;
                auto* b = benchmark::RegisterBenchmark(
                    name.c_str(), [run, sealed](benchmark::State& state) {
                        g->sealed = sealed;
                        run(state);
                        g->sealed = false;
                    });
                // Insert rebuilds a whole file each iteration, so it gets two iterations with
                // manual time; the others run for at least half a second, pages measured in
                // microseconds.
                if (std::string(op.name) == "insert")
                    b->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
                else if (std::string(op.name) == "page")
                    b->MinTime(0.5)->Unit(benchmark::kMicrosecond);
                else
                    b->MinTime(0.5)->Unit(benchmark::kMillisecond);
            }
        }
    }
    // Keeps each benchmark name's best CPU and wall time over the rounds, which printSummary
    // reads.
    benchmarks::BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Runs after all benchmarks so their memory is in the "before" figures and not mixed into the
    // scan.
    const MemoryReport memory = scanMemory();
    printSummary(reporter, memory);
    benchmark::Shutdown();
    return 0;
}
