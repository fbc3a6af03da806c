// Table-layer benchmark: our typed tables against hand-written SQLite statements on the same
// files, schema and data, with the ratio ours / raw of each operation and the memory of a full
// scan printed at the end.
//
// Both sides use one file layout, made by the layer's create(): table "rec" with the record
// position and version, one column per field, and each declared key as an index (upper-case
// collation on text, partial WHERE for keys that leave out empty values). The raw statements
// repeat the key's WHERE so SQLite picks the same index and put the collation of a row-value
// bound on its parameter, as the layer does; their plans are checked at start, and both sides
// must return the same rows before anything is timed.

#include "platform/tables/connection_internal.h"
#include "platform/tables/typed.h"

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
#include <unistd.h>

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
using Clock = std::chrono::steady_clock;

constexpr int kItemRows = 100'000;
constexpr int kLookups = 10'000;
constexpr int kOrderRows = 1'000'000;   // BENCH_TABLES_ORDERS may lower it for profiling runs
constexpr int kPageRows = 25;
constexpr int kRounds = 3;

// ---------------------------------------------------------------------------------------------
// Declarations shaped like ITENS (garments of an order) and SERVICO (service orders).

struct ItensRecord {
    Decimal<7, 0> numeroServico;
    std::int32_t codigoEntregador = 0;
    std::int16_t numeroItem = 0;
    QString nomeRoupa;
    QString nomeTecido;
    QString cor;
    Decimal<7, 2> quantidade;
    Decimal<7, 2> precoUnitario;
    Decimal<9, 2> precoTotal;
    std::uint8_t numeroDePecas = 0;
    DayNumber dataEntrega;
    QByteArray imagem;
};

const TableDef<ItensRecord>& itensTable()
{
    static const TableDef<ItensRecord> def{
        {.label = "ITENS", .prefix = "ITE", .file = "ITENS", .codePage = CodePage::Oem,
         .owner = OwnerRole::DataFile},
        {column("NUMEROSERVICO", &ItensRecord::numeroServico),
         column("CODIGOENTREGADOR", &ItensRecord::codigoEntregador),
         column("NUMEROITEM", &ItensRecord::numeroItem),
         text("NOMEROUPA", &ItensRecord::nomeRoupa, 15),
         text("NOMETECIDO", &ItensRecord::nomeTecido, 15), text("COR", &ItensRecord::cor, 10),
         column("QUANTIDADE", &ItensRecord::quantidade),
         column("PRECOUNITARIO", &ItensRecord::precoUnitario),
         column("PRECOTOTAL", &ItensRecord::precoTotal),
         column("NUMERODEPECAS", &ItensRecord::numeroDePecas),
         column("DATAENTREGA", &ItensRecord::dataEntrega), blob("IMAGEM", &ItensRecord::imagem)},
        {dupKey("CHAVE_01", {"CODIGOENTREGADOR", "NUMEROSERVICO"}),
         primaryKey("CHAVE_02", {"CODIGOENTREGADOR", "NUMEROSERVICO", "NUMEROITEM"}),
         dupKey("CHAVE_03", {"NOMEROUPA"})}};
    return def;
}

struct ServicoRecord {
    Decimal<9, 0> numeroServico;
    std::int32_t codigoEntregador = 0;
    std::int32_t codigoCliente = 0;
    QString nomeCliente;
    std::uint8_t baixaServico = 0;   // 0 open, 1 settled
    Decimal<9, 2> valorServico;
    Decimal<9, 2> valorPago;
    std::int16_t quantidadePecas = 0;
    DayNumber dataEntrada;
};

const TableDef<ServicoRecord>& servicoTable()
{
    static const TableDef<ServicoRecord> def{
        {.label = "SERVICO", .prefix = "SER", .file = "SERVICO", .codePage = CodePage::Oem,
         .owner = OwnerRole::DataFile},
        {column("NUMEROSERVICO", &ServicoRecord::numeroServico),
         column("CODIGOENTREGADOR", &ServicoRecord::codigoEntregador),
         column("CODIGOCLIENTE", &ServicoRecord::codigoCliente),
         text("NOMECLIENTE", &ServicoRecord::nomeCliente, 50),
         column("BAIXASERVICO", &ServicoRecord::baixaServico),
         column("VALORSERVICO", &ServicoRecord::valorServico),
         column("VALORPAGO", &ServicoRecord::valorPago),
         column("QUANTIDADEPECAS", &ServicoRecord::quantidadePecas),
         longDate("DATAENTRADA", &ServicoRecord::dataEntrada)},
        {dupKey("CHAVE_04", {"BAIXASERVICO", "NOMECLIENTE"}), dupKey("CHAVE_05", {"DATAENTRADA"}),
         primaryKey("CHAVE_06", {"CODIGOENTREGADOR", "NUMEROSERVICO"})}};
    return def;
}

// ---------------------------------------------------------------------------------------------
// The hand-written side: statements written out for these two layouts.

const char* const kItensInsert =
    "INSERT INTO rec (_ver, NUMEROSERVICO, CODIGOENTREGADOR, NUMEROITEM, NOMEROUPA, NOMETECIDO, "
    "COR, QUANTIDADE, PRECOUNITARIO, PRECOTOTAL, NUMERODEPECAS, DATAENTREGA, IMAGEM) "
    "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
#define ITENS_COLUMNS                                                                      \
    "_pos, _ver, NUMEROSERVICO, CODIGOENTREGADOR, NUMEROITEM, NOMEROUPA, NOMETECIDO, COR, " \
    "QUANTIDADE, PRECOUNITARIO, PRECOTOTAL, NUMERODEPECAS, DATAENTREGA, IMAGEM"
const char* const kItensScan = "SELECT " ITENS_COLUMNS " FROM rec "
                               "WHERE (CODIGOENTREGADOR <> 0 OR NUMEROSERVICO <> 0) "
                               "ORDER BY CODIGOENTREGADOR, NUMEROSERVICO, _pos";
const char* const kItensGet =
    "SELECT " ITENS_COLUMNS " FROM rec "
    "WHERE (CODIGOENTREGADOR <> 0 OR NUMEROSERVICO <> 0 OR NUMEROITEM <> 0) "
    "AND CODIGOENTREGADOR = ? AND NUMEROSERVICO = ? AND NUMEROITEM = ?";
const char* const kItensUpdate =
    "UPDATE rec SET _ver = _ver + 1, NUMEROSERVICO = ?, CODIGOENTREGADOR = ?, NUMEROITEM = ?, "
    "NOMEROUPA = ?, NOMETECIDO = ?, COR = ?, QUANTIDADE = ?, PRECOUNITARIO = ?, PRECOTOTAL = ?, "
    "NUMERODEPECAS = ?, DATAENTREGA = ?, IMAGEM = ? WHERE _pos = ? AND _ver = ? RETURNING _ver";
#undef ITENS_COLUMNS

const char* const kServicoInsert =
    "INSERT INTO rec (_ver, NUMEROSERVICO, CODIGOENTREGADOR, CODIGOCLIENTE, NOMECLIENTE, "
    "BAIXASERVICO, VALORSERVICO, VALORPAGO, QUANTIDADEPECAS, DATAENTRADA) "
    "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char* const kServicoPage =
    "SELECT _pos, _ver, NUMEROSERVICO, CODIGOENTREGADOR, CODIGOCLIENTE, NOMECLIENTE, BAIXASERVICO, "
    "VALORSERVICO, VALORPAGO, QUANTIDADEPECAS, DATAENTRADA FROM rec "
    "WHERE (BAIXASERVICO <> 0 OR NOMECLIENTE <> '') "
    "AND (BAIXASERVICO, NOMECLIENTE) >= (?, ? COLLATE PTUPPER) "
    "ORDER BY BAIXASERVICO, NOMECLIENTE COLLATE PTUPPER, _pos LIMIT 25";
const char* const kServicoPageBack =
    "SELECT _pos FROM rec WHERE (BAIXASERVICO <> 0 OR NOMECLIENTE <> '') "
    "AND (BAIXASERVICO, NOMECLIENTE) <= (?, ? COLLATE PTUPPER) "
    "ORDER BY BAIXASERVICO DESC, NOMECLIENTE COLLATE PTUPPER DESC, _pos DESC LIMIT 40";
const char* const kServicoMiddle =
    "SELECT BAIXASERVICO, NOMECLIENTE FROM rec WHERE (BAIXASERVICO <> 0 OR NOMECLIENTE <> '') "
    "ORDER BY BAIXASERVICO, NOMECLIENTE COLLATE PTUPPER, _pos LIMIT 1 OFFSET ?";

[[noreturn]] void die(const std::string& what)
{
    std::fprintf(stderr, "bench_tables: %s\n", what.c_str());
    std::exit(1);
}

void check(const Status& s, const char* what)
{
    if (!s)
        die(std::string(what) + ": " + std::to_string(s.runtimeCode) + " "
            + s.runtimeText.toStdString() + " / " + s.engineText.toStdString());
}

// One raw connection, set up as the layer sets up its own.
class RawDb {
public:
    explicit RawDb(const QString& path)
    {
        const QByteArray native = QFile::encodeName(path);
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(native.constData(), &m_db, flags, nullptr) != SQLITE_OK)
            die("cannot open " + path.toStdString());
        sqlite3_extended_result_codes(m_db, 1);
        sqlite3_busy_timeout(m_db, 5000);
        detail::registerNoCaseCollation(m_db);
    }
    ~RawDb()
    {
        for (auto& [sql, st] : m_statements)
            sqlite3_finalize(st);
        sqlite3_close_v2(m_db);
    }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    sqlite3* db() const { return m_db; }
    sqlite3_stmt* prepare(const char* sql)
    {
        auto& st = m_statements[sql];
        const int persistent = SQLITE_PREPARE_PERSISTENT;
        if (!st && sqlite3_prepare_v3(m_db, sql, -1, persistent, &st, nullptr) != SQLITE_OK)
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
    void expectIndex(const char* sql, const char* search)
    {
        sqlite3_stmt* st = nullptr;
        const std::string explain = std::string("EXPLAIN QUERY PLAN ") + sql;
        if (sqlite3_prepare_v2(m_db, explain.c_str(), -1, &st, nullptr) != SQLITE_OK)
            die(std::string("explain: ") + sqlite3_errmsg(m_db));
        std::string plan;
        while (sqlite3_step(st) == SQLITE_ROW)
            plan += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + "; ";
        sqlite3_finalize(st);
        if (plan.find(search) == std::string::npos || plan.find("TEMP B-TREE") != std::string::npos)
            die(std::string("plan of ") + sql + " does not seek " + search + ": " + plan);
    }

private:
    sqlite3* m_db = nullptr;
    std::map<const char*, sqlite3_stmt*> m_statements;
};

void step(RawDb& db, sqlite3_stmt* st, int expected)
{
    const int rc = sqlite3_step(st);
    if (rc != expected)
        die(std::string("step: ") + sqlite3_errmsg(db.db()));
}

// Text is stored clipped of trailing blanks, as the layer stores it.
void bindText(sqlite3_stmt* st, int i, const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    const QByteArray u = QStringView(s).left(n).toUtf8();
    sqlite3_bind_text(st, i, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

QString textAt(sqlite3_stmt* st, int c)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    return QString::fromUtf8(p, sqlite3_column_bytes(st, c));
}

template <class D>
D decimalAt(sqlite3_stmt* st, int c)
{
    return D::fromRaw(sqlite3_column_int64(st, c)).value_or(D{});
}

void bindItem(sqlite3_stmt* st, const ItensRecord& r)
{
    sqlite3_bind_int64(st, 1, r.numeroServico.raw());
    sqlite3_bind_int64(st, 2, r.codigoEntregador);
    sqlite3_bind_int64(st, 3, r.numeroItem);
    bindText(st, 4, r.nomeRoupa);
    bindText(st, 5, r.nomeTecido);
    bindText(st, 6, r.cor);
    sqlite3_bind_int64(st, 7, r.quantidade.raw());
    sqlite3_bind_int64(st, 8, r.precoUnitario.raw());
    sqlite3_bind_int64(st, 9, r.precoTotal.raw());
    sqlite3_bind_int64(st, 10, r.numeroDePecas);
    sqlite3_bind_int64(st, 11, r.dataEntrega.value);
    const auto blobSize = static_cast<int>(r.imagem.size());
    sqlite3_bind_blob(st, 12, r.imagem.constData(), blobSize, SQLITE_TRANSIENT);
}

// Reads the columns after _pos and _ver.
void readItem(sqlite3_stmt* st, ItensRecord& r)
{
    r.numeroServico = decimalAt<Decimal<7, 0>>(st, 2);
    r.codigoEntregador = sqlite3_column_int(st, 3);
    r.numeroItem = static_cast<std::int16_t>(sqlite3_column_int(st, 4));
    r.nomeRoupa = textAt(st, 5);
    r.nomeTecido = textAt(st, 6);
    r.cor = textAt(st, 7);
    r.quantidade = decimalAt<Decimal<7, 2>>(st, 8);
    r.precoUnitario = decimalAt<Decimal<7, 2>>(st, 9);
    r.precoTotal = decimalAt<Decimal<9, 2>>(st, 10);
    r.numeroDePecas = static_cast<std::uint8_t>(sqlite3_column_int(st, 11));
    r.dataEntrega.value = sqlite3_column_int(st, 12);
    const auto* b = static_cast<const char*>(sqlite3_column_blob(st, 13));
    r.imagem = QByteArray(b, sqlite3_column_bytes(st, 13));
}

void readServico(sqlite3_stmt* st, ServicoRecord& r)
{
    r.numeroServico = decimalAt<Decimal<9, 0>>(st, 2);
    r.codigoEntregador = sqlite3_column_int(st, 3);
    r.codigoCliente = sqlite3_column_int(st, 4);
    r.nomeCliente = textAt(st, 5);
    r.baixaServico = static_cast<std::uint8_t>(sqlite3_column_int(st, 6));
    r.valorServico = decimalAt<Decimal<9, 2>>(st, 7);
    r.valorPago = decimalAt<Decimal<9, 2>>(st, 8);
    r.quantidadePecas = static_cast<std::int16_t>(sqlite3_column_int(st, 9));
    r.dataEntrada.value = sqlite3_column_int(st, 10);
}

// ---------------------------------------------------------------------------------------------
// Data shared by every benchmark of the run.

struct ItemKey {
    std::int32_t entregador = 0;
    Decimal<7, 0> numero;
    std::int16_t item = 0;
};

struct Fixture {
    QTemporaryDir dir;
    int orderRows = kOrderRows;
    QString folder;
    std::vector<ItensRecord> items;
    std::vector<ItemKey> lookups;
    std::int64_t middleBaixa = 0;
    QString middleNome;
};

Fixture* g = nullptr;

QString path(const char* name)
{
    return tableFilePath(g->folder, QString::fromLatin1(name));
}

// Garments of orders numbered in entry order, each order with one to five garments; the
// deliverer is random, so the (deliverer, number) key is not the file order.
std::vector<ItensRecord> makeItems()
{
    static const char* const garments[] = {
        "CAMISA", "Calça social", "VESTIDO LONGO", "Paletó", "saia plissada", "BLUSA DE SEDA",
        "Edredom casal", "TERNO 2 PEÇAS", "Jaqueta couro", "CORTINA", "Toalha de mesa", "GRAVATA"};
    static const char* const fabrics[] = {"ALGODÃO", "Seda", "LINHO", "Lã", "POLIÉSTER",
                                          "camurça", "Couro", "VISCOSE", "Jeans", "Cetim"};
    static const char* const colours[] = {"BRANCO", "Preto", "AZUL", "Vermelho",
                                          "bege", "CINZA", "Verde"};
    std::mt19937 rng(20240611);
    std::vector<ItensRecord> rows;
    rows.reserve(kItemRows);
    std::int64_t order = 0;
    while (static_cast<int>(rows.size()) < kItemRows) {
        ++order;
        const auto entregador = static_cast<std::int32_t>(1 + rng() % 20);
        const int count = 1 + static_cast<int>(rng() % 5);
        for (int i = 1; i <= count && static_cast<int>(rows.size()) < kItemRows; ++i) {
            ItensRecord r;
            r.numeroServico = Decimal<7, 0>::fromRaw(order).value();
            r.codigoEntregador = entregador;
            r.numeroItem = static_cast<std::int16_t>(i);
            r.nomeRoupa = QString::fromUtf8(garments[rng() % std::size(garments)]);
            r.nomeTecido = QString::fromUtf8(fabrics[rng() % std::size(fabrics)]);
            r.cor = QString::fromUtf8(colours[rng() % std::size(colours)]);
            const std::int64_t q = 100 + rng() % 900;
            const std::int64_t p = 500 + rng() % 9500;
            r.quantidade = Decimal<7, 2>::fromRaw(q).value();
            r.precoUnitario = Decimal<7, 2>::fromRaw(p).value();
            r.precoTotal = Decimal<9, 2>::fromRaw((q * p + 50) / 100).value();
            r.numeroDePecas = static_cast<std::uint8_t>(1 + rng() % 4);
            r.dataEntrega.value = static_cast<std::int32_t>(81000 + rng() % 1000);
            if (rows.size() % 10 == 0)
                r.imagem = QByteArray(64, static_cast<char>(rows.size() % 251));
            rows.push_back(std::move(r));
        }
    }
    return rows;
}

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

// A real table file made by the layer, then filled by one raw transaction.
template <class R>
void createFile(const TableDef<R>& def, const char* fileName)
{
    TableSet set(g->folder);
    auto& t = set.table(def);
    t.setFileName(QString::fromLatin1(fileName));
    check(t.create(), "create");
}

void fillItems(const char* fileName)
{
    createFile(itensTable(), fileName);
    RawDb db(path(fileName));
    db.exec("BEGIN IMMEDIATE");
    sqlite3_stmt* st = db.prepare(kItensInsert);
    for (const auto& r : g->items) {
        bindItem(st, r);
        step(db, st, SQLITE_DONE);
        sqlite3_reset(st);
    }
    db.exec("COMMIT");
}

void buildOrders()
{
    createFile(servicoTable(), "SERVICO");
    RawDb db(path("SERVICO"));
    db.exec("PRAGMA cache_size = -65536");
    db.exec("BEGIN IMMEDIATE");
    sqlite3_stmt* st = db.prepare(kServicoInsert);
    std::mt19937 rng(19710503);
    for (int i = 0; i < g->orderRows; ++i) {
        const int client = 1 + static_cast<int>(rng() % 64000);
        const bool settled = rng() % 10 < 7;
        const std::int64_t value = 1000 + rng() % 99000;
        sqlite3_bind_int64(st, 1, i + 1);
        sqlite3_bind_int64(st, 2, 1 + rng() % 20);
        sqlite3_bind_int64(st, 3, client);
        bindText(st, 4, clientName(client));
        sqlite3_bind_int64(st, 5, settled ? 1 : 0);
        sqlite3_bind_int64(st, 6, value);
        sqlite3_bind_int64(st, 7, settled ? value : 0);
        sqlite3_bind_int64(st, 8, 1 + rng() % 12);
        sqlite3_bind_int64(st, 9, 78000 + i / 400);
        step(db, st, SQLITE_DONE);
        sqlite3_reset(st);
    }
    db.exec("COMMIT");
    sqlite3_stmt* mid = db.prepare(kServicoMiddle);
    sqlite3_bind_int(mid, 1, g->orderRows / 2);
    step(db, mid, SQLITE_ROW);
    g->middleBaixa = sqlite3_column_int64(mid, 0);
    g->middleNome = textAt(mid, 1);
    sqlite3_reset(mid);
    db.expectIndex(kServicoPage, "k_CHAVE_04 ((BAIXASERVICO,NOMECLIENTE)>");
}

void prepareFixture()
{
    if (!g->dir.isValid())
        die("no temporary folder");
    g->folder = g->dir.path();
    if (const char* rows = std::getenv("BENCH_TABLES_ORDERS"))
        g->orderRows = std::clamp(std::atoi(rows), 1000, kOrderRows);
    g->items = makeItems();
    std::mt19937 rng(777);
    for (int i = 0; i < kLookups; ++i) {
        const auto& r = g->items[rng() % g->items.size()];
        g->lookups.push_back({r.codigoEntregador, r.numeroServico, r.numeroItem});
    }
    fillItems("ITENS");
    {
        RawDb db(path("ITENS"));
        db.expectIndex(kItensScan, "k_CHAVE_01");
        db.expectIndex(kItensGet,
                       "k_CHAVE_02 (CODIGOENTREGADOR=? AND NUMEROSERVICO=? AND NUMEROITEM=?)");
    }
    const auto start = Clock::now();
    buildOrders();
    std::printf("Built %d orders in %.1f s (file %.0f MB)\n", g->orderRows,
                std::chrono::duration<double>(Clock::now() - start).count(),
                static_cast<double>(QFileInfo(path("SERVICO")).size()) / 1e6);
}

// Both sides must hand out the same rows in the same order, or the comparison means nothing.
void checkSameResults()
{
    TableSet set(g->folder);
    auto& t = set.table(itensTable());
    check(t.open(), "open ITENS");
    RawDb db(path("ITENS"));
    std::vector<std::int64_t> ours;
    check(t.setKey("CHAVE_01"), "setKey");
    while (t.next())
        ours.push_back(t.currentRecord());
    std::vector<std::int64_t> raw;
    sqlite3_stmt* st = db.prepare(kItensScan);
    while (sqlite3_step(st) == SQLITE_ROW)
        raw.push_back(sqlite3_column_int64(st, 0));
    sqlite3_reset(st);
    if (ours != raw || static_cast<int>(ours.size()) != kItemRows)
        die("the two scans differ");

    auto& s = set.table(servicoTable());
    check(s.open(), "open SERVICO");
    check(s.setKeyFrom("CHAVE_04", {g->middleBaixa, g->middleNome}), "setKeyFrom");
    RawDb orders(path("SERVICO"));
    sqlite3_stmt* page = orders.prepare(kServicoPage);
    sqlite3_bind_int64(page, 1, g->middleBaixa);
    bindText(page, 2, g->middleNome);
    for (int i = 0; i < kPageRows; ++i) {
        step(orders, page, SQLITE_ROW);
        check(s.next(), "page next");
        if (s.currentRecord() != sqlite3_column_int64(page, 0))
            die("the two pages differ");
    }
    sqlite3_reset(page);
    // Backwards from the same place, past the end of the first batch.
    check(s.setKeyFrom("CHAVE_04", {g->middleBaixa, g->middleNome}), "setKeyFrom");
    sqlite3_stmt* back = orders.prepare(kServicoPageBack);
    sqlite3_bind_int64(back, 1, g->middleBaixa);
    bindText(back, 2, g->middleNome);
    while (sqlite3_step(back) == SQLITE_ROW) {
        check(s.previous(), "page previous");
        if (s.currentRecord() != sqlite3_column_int64(back, 0))
            die("the two pages read backwards differ");
    }
    sqlite3_reset(back);
}

// ---------------------------------------------------------------------------------------------
// The benchmarks, in pairs "<operation>_ours" and "<operation>_raw".

double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void insertOurs(benchmark::State& state)
{
    for (auto _ : state) {
        TableSet set(g->folder);
        auto& t = set.table(itensTable());
        t.setFileName(QStringLiteral("ITENSA"));
        check(t.create(), "create");
        check(t.open(), "open");
        const auto start = Clock::now();
        {
            Transaction tx(set, {&t}, 5000);
            check(tx.status(), "begin");
            for (const auto& r : g->items) {
                t.rec = r;
                check(t.add(), "add");
            }
            check(tx.commit(), "commit");
        }
        state.SetIterationTime(seconds(start));
    }
    state.SetItemsProcessed(state.iterations() * kItemRows);
}

void insertRaw(benchmark::State& state)
{
    for (auto _ : state) {
        createFile(itensTable(), "ITENSB");
        RawDb db(path("ITENSB"));
        const auto start = Clock::now();
        db.exec("BEGIN IMMEDIATE");
        sqlite3_stmt* st = db.prepare(kItensInsert);
        for (const auto& r : g->items) {
            bindItem(st, r);
            step(db, st, SQLITE_DONE);
            sqlite3_reset(st);
        }
        db.exec("COMMIT");
        state.SetIterationTime(seconds(start));
    }
    state.SetItemsProcessed(state.iterations() * kItemRows);
}

void scanOurs(benchmark::State& state)
{
    TableSet set(g->folder);
    auto& t = set.table(itensTable());
    check(t.open(), "open");
    for (auto _ : state) {
        check(t.setKey("CHAVE_01"), "setKey");
        std::int64_t rows = 0;
        std::int64_t sum = 0;
        Status s;
        while ((s = t.next())) {
            ++rows;
            sum += t.rec.quantidade.raw() + t.rec.nomeRoupa.size() + t.rec.imagem.size();
        }
        if (!s.is(Code::RecordNotAvailable) || rows != kItemRows)
            state.SkipWithError("scan stopped early");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kItemRows);
}

void scanRaw(benchmark::State& state)
{
    RawDb db(path("ITENS"));
    sqlite3_stmt* st = db.prepare(kItensScan);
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
            sum += r.quantidade.raw() + r.nomeRoupa.size() + r.imagem.size() + ((pos ^ ver) & 1);
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE || rows != kItemRows)
            state.SkipWithError("scan stopped early");
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kItemRows);
}

void getOurs(benchmark::State& state)
{
    TableSet set(g->folder);
    auto& t = set.table(itensTable());
    check(t.open(), "open");
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const auto& k : g->lookups) {
            t.rec.codigoEntregador = k.entregador;
            t.rec.numeroServico = k.numero;
            t.rec.numeroItem = k.item;
            check(t.get("CHAVE_02"), "get");
            sum += t.rec.precoTotal.raw() + t.rec.nomeTecido.size();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void getRaw(benchmark::State& state)
{
    RawDb db(path("ITENS"));
    sqlite3_stmt* st = db.prepare(kItensGet);
    ItensRecord r;
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const auto& k : g->lookups) {
            sqlite3_bind_int64(st, 1, k.entregador);
            sqlite3_bind_int64(st, 2, k.numero.raw());
            sqlite3_bind_int64(st, 3, k.item);
            step(db, st, SQLITE_ROW);
            const std::int64_t pos = sqlite3_column_int64(st, 0);
            const std::int64_t ver = sqlite3_column_int64(st, 1);
            readItem(st, r);
            sqlite3_reset(st);
            sum += r.precoTotal.raw() + r.nomeTecido.size() + ((pos ^ ver) & 1);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

Decimal<7, 2> nextQuantity(Decimal<7, 2> q)
{
    return Decimal<7, 2>::fromRaw(q.raw() >= 999'999 ? 100 : q.raw() + 1).value();
}

// Each round of changes is one transaction: with a commit per change the disk's sync would be
// all there is to measure.
void putOurs(benchmark::State& state)
{
    TableSet set(g->folder);
    auto& t = set.table(itensTable());
    check(t.open(), "open");
    for (auto _ : state) {
        Transaction tx(set, {&t}, 5000);
        check(tx.status(), "begin");
        for (const auto& k : g->lookups) {
            t.rec.codigoEntregador = k.entregador;
            t.rec.numeroServico = k.numero;
            t.rec.numeroItem = k.item;
            t.watch();
            check(t.get("CHAVE_02"), "get");
            t.rec.quantidade = nextQuantity(t.rec.quantidade);
            check(t.put(), "put");
        }
        check(tx.commit(), "commit");
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void putRaw(benchmark::State& state)
{
    RawDb db(path("ITENS"));
    sqlite3_stmt* get = db.prepare(kItensGet);
    sqlite3_stmt* upd = db.prepare(kItensUpdate);
    ItensRecord r;
    for (auto _ : state) {
        db.exec("BEGIN IMMEDIATE");
        for (const auto& k : g->lookups) {
            sqlite3_bind_int64(get, 1, k.entregador);
            sqlite3_bind_int64(get, 2, k.numero.raw());
            sqlite3_bind_int64(get, 3, k.item);
            step(db, get, SQLITE_ROW);
            const std::int64_t pos = sqlite3_column_int64(get, 0);
            const std::int64_t ver = sqlite3_column_int64(get, 1);
            readItem(get, r);
            sqlite3_reset(get);
            r.quantidade = nextQuantity(r.quantidade);
            bindItem(upd, r);
            sqlite3_bind_int64(upd, 13, pos);
            sqlite3_bind_int64(upd, 14, ver);
            step(db, upd, SQLITE_ROW);
            benchmark::DoNotOptimize(sqlite3_column_int64(upd, 0));
            step(db, upd, SQLITE_DONE);
            sqlite3_reset(upd);
        }
        db.exec("COMMIT");
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

void pageOurs(benchmark::State& state)
{
    TableSet set(g->folder);
    auto& t = set.table(servicoTable());
    check(t.open(), "open");
    for (auto _ : state) {
        check(t.setKeyFrom("CHAVE_04", {g->middleBaixa, g->middleNome}), "setKeyFrom");
        std::int64_t sum = 0;
        for (int i = 0; i < kPageRows; ++i) {
            check(t.next(), "next");
            sum += t.rec.valorServico.raw() + t.rec.nomeCliente.size();
        }
        benchmark::DoNotOptimize(sum);
    }
}

void pageRaw(benchmark::State& state)
{
    RawDb db(path("SERVICO"));
    sqlite3_stmt* st = db.prepare(kServicoPage);
    ServicoRecord r;
    for (auto _ : state) {
        sqlite3_bind_int64(st, 1, g->middleBaixa);
        bindText(st, 2, g->middleNome);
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

long statusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

long maxRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct MemoryReport {
    long rssBefore = 0;
    long maxRssBefore = 0;
    long rssAtTenth = 0;
    long rssAfter = 0;
    long maxRssAfter = 0;
    long peakDuringScan = -1;   // VmHWM after resetting it, when the kernel allows
    long sampledPeak = 0;
    std::int64_t rows = 0;
    double seconds = 0;
};

MemoryReport scanMemory()
{
    MemoryReport m;
    TableSet set(g->folder);
    auto& t = set.table(servicoTable());
    check(t.open(), "open SERVICO");
    malloc_trim(0);   // freed heap goes back, so what follows is what the scan holds
    m.rssBefore = statusKb("VmRSS");
    m.maxRssBefore = maxRssKb();
    const bool peakReset = static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5");
    const auto start = Clock::now();
    check(t.setKey("CHAVE_04"), "setKey");
    Status s;
    std::int64_t sum = 0;
    while ((s = t.next())) {
        sum += t.rec.valorServico.raw();
        if (++m.rows % (g->orderRows / 20) == 0) {
            const long rss = statusKb("VmRSS");
            m.sampledPeak = std::max(m.sampledPeak, rss);
            if (m.rows <= g->orderRows / 10)
                m.rssAtTenth = rss;
        }
    }
    m.seconds = seconds(start);
    benchmark::DoNotOptimize(sum);
    if (!s.is(Code::RecordNotAvailable))
        check(s, "scan");
    if (m.rows != g->orderRows)
        die("the full scan missed rows");
    m.rssAfter = statusKb("VmRSS");
    m.maxRssAfter = maxRssKb();
    if (peakReset)
        m.peakDuringScan = statusKb("VmHWM");
    return m;
}

// ---------------------------------------------------------------------------------------------
// The summary: keeps the best time per iteration of each benchmark and prints the ratios.

class SummaryReporter final : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so a saved run reads cleanly.
    SummaryReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration)
                continue;
            const double secs =
                r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            auto [it, added] = m_seconds.emplace(r.run_name.function_name, secs);
            if (!added)
                it->second = std::min(it->second, secs);
        }
    }
    const double* seconds(const std::string& name) const
    {
        const auto it = m_seconds.find(name);
        return it == m_seconds.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, double> m_seconds;
};

struct Operation {
    const char* name;
    const char* caption;
    void (*ours)(benchmark::State&);
    void (*raw)(benchmark::State&);
};

const Operation kOperations[] = {
    {"insert", "add 100,000 items in one transaction", insertOurs, insertRaw},
    {"scan", "scan 100,000 items by (deliverer, number)", scanOurs, scanRaw},
    {"get", "10,000 random GETs by primary key", getOurs, getRaw},
    {"put", "10,000 PUTs with watch (one transaction)", putOurs, putRaw},
    {"page", "page of 25 from the middle of the order table", pageOurs, pageRaw},
};

void printSummary(const SummaryReporter& rep, const MemoryReport& m)
{
    constexpr double kRatioTarget = 1.5;
    constexpr double kPageTarget = 2e-3;
    std::printf("\n== ours / raw SQLite (target: ratio <= %.1f) ==\n", kRatioTarget);
    bool allMet = true;
    for (const auto& op : kOperations) {
        const double* ours = rep.seconds(std::string(op.name) + "_ours");
        const double* raw = rep.seconds(std::string(op.name) + "_raw");
        if (!ours || !raw) {
            std::printf("%-48s not run\n", op.caption);
            continue;
        }
        const double ratio = *ours / *raw;
        const bool met = ratio <= kRatioTarget;
        allMet = allMet && met;
        std::printf("%-48s ours %10.3f ms  raw %10.3f ms  ratio %5.2f  %s\n", op.caption,
                    *ours * 1e3, *raw * 1e3, ratio, met ? "ok" : "ABOVE TARGET");
    }
    if (const double* page = rep.seconds("page_ours")) {
        const bool met = *page < kPageTarget;
        allMet = allMet && met;
        std::printf("%-48s %.3f ms (target < 2 ms)  %s\n", "page read, ours", *page * 1e3,
                    met ? "ok" : "ABOVE TARGET");
    }
    std::printf("\n== memory of a full scan of %lld orders (%.2f s) ==\n",
                static_cast<long long>(m.rows), m.seconds);
    std::printf("VmRSS before %ld kB, after 10%% %ld kB, after 100%% %ld kB\n", m.rssBefore,
                m.rssAtTenth, m.rssAfter);
    if (m.peakDuringScan >= 0)
        std::printf("peak RSS during the scan (VmHWM reset before it) %ld kB\n", m.peakDuringScan);
    std::printf("highest sampled VmRSS %ld kB; max RSS of the process before %ld kB, after %ld kB"
                "\n",
                m.sampledPeak, m.maxRssBefore, m.maxRssAfter);
    const long growth = m.rssAfter - m.rssAtTenth;
    const bool flat = growth < 4096;
    allMet = allMet && flat;
    std::printf("growth from 10%% to 100%% of the table: %ld kB  %s\n", growth,
                flat ? "ok (does not follow the table's size)" : "GROWS WITH THE TABLE");
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("\nload average at the end: %.2f %.2f %.2f (%ld processors)\n", load[0], load[1],
                    load[2], sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("\n%s\n", allMet ? "all targets met" : "some targets missed");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Fixture fixture;
    g = &fixture;
    prepareFixture();
    checkSameResults();

    // Each pair runs in several rounds, ours next to raw, and the summary keeps the best time of
    // each: other work on the machine then weighs on both sides alike.
    for (int round = 0; round < kRounds; ++round) {
        for (const auto& op : kOperations) {
            for (const bool ours : {true, false}) {
                const std::string name = std::string(op.name) + (ours ? "_ours" : "_raw");
                auto* b = benchmark::RegisterBenchmark(name.c_str(), ours ? op.ours : op.raw);
                if (std::string(op.name) == "insert")
                    b->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
                else if (std::string(op.name) == "page")
                    b->MinTime(0.5)->Unit(benchmark::kMicrosecond);
                else
                    b->MinTime(0.5)->Unit(benchmark::kMillisecond);
            }
        }
    }
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const MemoryReport memory = scanMemory();
    printSummary(reporter, memory);
    benchmark::Shutdown();
    return 0;
}
