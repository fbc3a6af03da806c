// Order-saving benchmark: an order of 5 garments and 2 payments stored whole through the order
// domain (the order, its rows and its totals in one transaction) on a data folder that already
// holds 1,000,000 orders, 3,000,000 garments and 1,000,000 payments, against hand-written
// SQLite storing the same rows on the same three files in one transaction, measured in the
// same run. Both sides keep SQLite's rollback journal and default synchronous level, as the
// table layer does. It prints both medians and the verdict: ours at most twice the
// hand-written median. The goal of under 20 ms per order is printed, not judged.
//
// The files are created by the layer from the shop's declarations and filled once with
// hand-written inserts (the content is the same rows the layer would write). The two sides then
// take turns, each order under a number of its own.

#include "benchmarks/raw_sqlite.h"
#include "benchmarks/summary.h"
#include "orders/order_store.h"
#include "platform/tables/connection_internal.h"
#include "startup/data_context.h"
#include "startup/program_halt.h"
#include "startup/table_opening.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "tests/support/scripted_sink.h"

#include "platform/tables/typed.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace platform;
using namespace platform::tables;
using Clock = std::chrono::steady_clock;
using benchmarks::check;
using benchmarks::bindRow;
using benchmarks::die;
using benchmarks::insertSql;

constexpr int kOrders = 1'000'000;   // BENCH_ORDERS_ORDERS may lower it for trial runs
constexpr int kItemsPerOrder = 3;
constexpr int kDeliverers = 20;
constexpr int kRounds = 31;          // saves per side, taking turns
constexpr double kRatio = 2.0;
constexpr double kGoalMs = 20.0;

// One hand-written connection on SERVICO with ITENS and PAGAMENT attached.
class Raw {
public:
    explicit Raw(const QString& folder)
    {
        const auto path = [&folder](const char* file) {
            return QDir(folder).filePath(QString::fromLatin1(file)).toStdString();
        };
        // Through the table layer's VFS: the same sealed files, read and written as the layer
        // does (this process holds their folder's key once the layer opened them).
        if (sqlite3_open_v2(path("SERVICO.TPS").c_str(), &m_db, SQLITE_OPEN_READWRITE,
                            sealingVfsName())
            != SQLITE_OK)
            die("open SERVICO");
        sqlite3_busy_timeout(m_db, 5000);
        detail::registerNoCaseCollation(m_db);
        exec("ATTACH DATABASE '" + path("ITENS.TPS") + "' AS ite");
        exec("ATTACH DATABASE '" + path("PAGAMENT.TPS") + "' AS pag");
    }
    ~Raw()
    {
        for (sqlite3_stmt* st : m_prepared)
            sqlite3_finalize(st);
        sqlite3_close_v2(m_db);
    }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    void exec(const std::string& sql)
    {
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
            die("exec: " + std::string(sqlite3_errmsg(m_db)) + " in " + sql);
    }
    sqlite3_stmt* prepare(const std::string& sql)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            die("prepare: " + std::string(sqlite3_errmsg(m_db)) + " in " + sql);
        m_prepared.push_back(st);
        return st;
    }
    void step(sqlite3_stmt* st, int expected = SQLITE_DONE)
    {
        if (sqlite3_step(st) != expected)
            die("step: " + std::string(sqlite3_errmsg(m_db)));
    }

private:
    sqlite3* m_db = nullptr;
    std::vector<sqlite3_stmt*> m_prepared;
};

startup::ServicoRecord orderRow(std::int32_t deliverer, std::int64_t number, std::int32_t day)
{
    startup::ServicoRecord o;
    o.numeroServico = *Decimal<9, 0>::fromRaw(number);
    o.codigoEntregador = deliverer;
    o.codigoCliente = static_cast<std::int32_t>(number % 20'000);
    o.nomeCliente = QStringLiteral("CLIENTE %1").arg(o.codigoCliente);
    o.telefone = QStringLiteral("3322%1").arg(number % 10'000, 4, 10, QLatin1Char('0'));
    o.dataColeta.value = day;
    o.dataLancamento.value = day;
    o.dataPrevistaEntrega.value = day + 3;
    o.tipoColeta = QStringLiteral("B");
    o.tipoEntrega = QStringLiteral("B");
    o.usuarioRecebimento = QStringLiteral("BALCAO");
    return o;
}

startup::ItensRecord itemRow(const startup::ServicoRecord& o, int i)
{
    startup::ItensRecord it;
    it.numeroServico = *Decimal<7, 0>::fromRaw(o.numeroServico.raw());
    it.codigoEntregador = o.codigoEntregador;
    it.nomeRoupa = i % 2 ? QStringLiteral("CAMISA") : QStringLiteral("Calça social");
    it.nomeTecido = QStringLiteral("ALGODÃO");
    it.nomeCor = QStringLiteral("AZUL");
    it.atividade = QStringLiteral("L/P");
    it.quantidade = *Decimal<7, 2>::fromRaw(100);
    it.precoUnitario = *Decimal<7, 2>::fromRaw(1250 + 100 * i);
    it.precoTotal = *Decimal<9, 2>::fromRaw(1250 + 100 * i);
    it.emiteEtiqueta = 1;
    return it;
}

startup::PagamentoRecord paymentRow(const startup::ServicoRecord& o, std::int64_t cents)
{
    startup::PagamentoRecord p;
    p.numeroServico = o.numeroServico;
    p.codigoEntregador = o.codigoEntregador;
    p.formaPagamento = QStringLiteral("Dinheiro");
    p.valorParcela = *Decimal<9, 2>::fromRaw(cents);
    p.dataPagamento = o.dataLancamento;
    return p;
}

// The files created by the layer, then filled with the standing orders.
void fill(const QString& folder, int orders)
{
    const auto start = Clock::now();
    TableSet set(folder);
    for (const TableDecl* decl : {&startup::servicoTable().decl(), &startup::itensTable().decl(),
                                  &startup::pagamentoTable().decl()}) {
        check(set.instance(*decl).create(), "create");
        check(set.instance(*decl).open(), "open");
    }

    Raw raw(folder);
    sqlite3_stmt* order = raw.prepare(insertSql("main", startup::servicoTable().decl()));
    sqlite3_stmt* item = raw.prepare(insertSql("ite", startup::itensTable().decl()));
    sqlite3_stmt* payment = raw.prepare(insertSql("pag", startup::pagamentoTable().decl()));
    const std::int32_t firstDay = dayNumberFromDate(2020, 1, 1)->value;
    constexpr int kBatch = 50'000;
    for (int from = 0; from < orders; from += kBatch) {
        raw.exec("BEGIN IMMEDIATE");
        for (int n = from; n < std::min(from + kBatch, orders); ++n) {
            auto o = orderRow(1 + n % kDeliverers, n + 1, firstDay + n / 1000);
            o.valorServico = *Decimal<9, 2>::fromRaw(3 * 1250 + 300);
            o.valorPago = o.valorServico;
            o.baixaServico = n % 3 ? 1 : 0;
            bindRow(order, startup::servicoTable().toRecord(o));
            raw.step(order);
            for (int i = 0; i < kItemsPerOrder; ++i) {
                bindRow(item, startup::itensTable().toRecord(itemRow(o, i)));
                raw.step(item);
            }
            bindRow(payment, startup::pagamentoTable().toRecord(paymentRow(o, o.valorPago.raw())));
            raw.step(payment);
        }
        raw.exec("COMMIT");
    }
    std::printf("%d orders, %d garments and %d payments written in %.1f s\n", orders,
                kItemsPerOrder * orders, orders,
                std::chrono::duration<double>(Clock::now() - start).count());
}

orders::OrderRows newOrder(std::int64_t number)
{
    orders::OrderRows rows;
    rows.order = orderRow(1, number, dayNumberFromDate(2026, 1, 5)->value);
    for (int i = 0; i < 5; ++i)
        rows.items.push_back(itemRow(rows.order, i));
    rows.payments = {paymentRow(rows.order, 3000), paymentRow(rows.order, 4250)};
    return rows;
}

// The hand-written save: the same rows, the same sums and the same update of the order.
class RawSave {
public:
    explicit RawSave(Raw& raw) : m_raw(raw)
    {
        m_order = raw.prepare(insertSql("main", startup::servicoTable().decl()));
        m_item = raw.prepare(insertSql("ite", startup::itensTable().decl()));
        m_payment = raw.prepare(insertSql("pag", startup::pagamentoTable().decl()));
        // The key leaves out rows whose fields are all 0: the condition lets SQLite use it.
        const std::string key = " WHERE (\"CODIGOENTREGADOR\" <> 0 OR \"NUMEROSERVICO\" <> 0)"
                                " AND \"CODIGOENTREGADOR\" = ?1 AND \"NUMEROSERVICO\" = ?2";
        m_sumItems = raw.prepare("SELECT total(\"PRECOTOTAL\") FROM ite.rec" + key);
        m_sumPayments = raw.prepare("SELECT total(\"VALORPARCELA\") FROM pag.rec" + key);
        m_totals = raw.prepare("UPDATE main.rec SET _ver = _ver + 1, \"VALORSERVICO\" = ?3, "
                               "\"VALORPAGO\" = ?4"
                               + key);
    }
    void save(const orders::OrderRows& rows)
    {
        m_raw.exec("BEGIN IMMEDIATE");
        bindRow(m_order, startup::servicoTable().toRecord(rows.order));
        m_raw.step(m_order);
        for (const auto& it : rows.items) {
            bindRow(m_item, startup::itensTable().toRecord(it));
            m_raw.step(m_item);
        }
        for (const auto& p : rows.payments) {
            bindRow(m_payment, startup::pagamentoTable().toRecord(p));
            m_raw.step(m_payment);
        }
        const auto sum = [this, &rows](sqlite3_stmt* st) {
            sqlite3_reset(st);
            sqlite3_bind_int64(st, 1, rows.order.codigoEntregador);
            sqlite3_bind_int64(st, 2, rows.order.numeroServico.raw());
            m_raw.step(st, SQLITE_ROW);
            const auto cents = static_cast<std::int64_t>(sqlite3_column_double(st, 0));
            sqlite3_reset(st);   // a read left open would hold the file against other writers
            return cents;
        };
        const std::int64_t items = sum(m_sumItems);
        const std::int64_t paid = sum(m_sumPayments);
        sqlite3_reset(m_totals);
        sqlite3_bind_int64(m_totals, 1, rows.order.codigoEntregador);
        sqlite3_bind_int64(m_totals, 2, rows.order.numeroServico.raw());
        sqlite3_bind_int64(m_totals, 3, items);
        sqlite3_bind_int64(m_totals, 4, paid);
        m_raw.step(m_totals);
        m_raw.exec("COMMIT");
    }

private:
    Raw& m_raw;
    sqlite3_stmt* m_order = nullptr;
    sqlite3_stmt* m_item = nullptr;
    sqlite3_stmt* m_payment = nullptr;
    sqlite3_stmt* m_sumItems = nullptr;
    sqlite3_stmt* m_sumPayments = nullptr;
    sqlite3_stmt* m_totals = nullptr;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Both sides must have stored the same totals for their orders.
void checkTotals(const QString& folder, std::int64_t oursNumber, std::int64_t rawNumber)
{
    TableSet set(folder);
    auto& orders = set.table(startup::servicoTable());
    check(orders.open(), "open SERVICO");
    std::int64_t totals[2][2] = {};
    for (int side = 0; side < 2; ++side) {
        orders.rec = startup::ServicoRecord{};
        orders.rec.codigoEntregador = 1;
        orders.rec.numeroServico = *Decimal<9, 0>::fromRaw(side ? rawNumber : oursNumber);
        check(orders.get(QStringLiteral("CHAVE_06")), "read a saved order");
        totals[side][0] = orders.rec.valorServico.raw();
        totals[side][1] = orders.rec.valorPago.raw();
    }
    if (totals[0][0] != totals[1][0] || totals[0][1] != totals[1][1] || totals[0][0] != 7250
        || totals[0][1] != 7250)
        die("the two sides stored different totals");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int orders = kOrders;
    if (const char* wanted = std::getenv("BENCH_ORDERS_ORDERS"))
        orders = std::max(1000, std::atoi(wanted));
    QTemporaryDir dir;
    if (!dir.isValid())
        die("temporary folder");
    const QString folder = dir.path();
    fill(folder, orders);

    TableSet set(folder);
    test_support::ScriptedSink sink;
    startup::ProgramHalt halt(sink, &startup::ProgramHalt::throwHalted);
    startup::DataContext data(set, sink, halt);
    // The tables stay open for the run, as the order form keeps them.
    startup::openTableCounted(data, set.table(startup::servicoTable()));
    startup::openTableCounted(data, set.table(startup::itensTable()));
    startup::openTableCounted(data, set.table(startup::pagamentoTable()));
    Raw raw(folder);
    RawSave rawSave(raw);
    std::vector<double> ours;
    std::vector<double> handWritten;
    constexpr std::int64_t kOursFrom = 2'000'000;
    constexpr std::int64_t kRawFrom = 3'000'000;
    constexpr int kWarmUp = 2;
    for (int round = 0; round < kRounds + kWarmUp; ++round) {
        auto rows = newOrder(kOursFrom + round);
        auto start = Clock::now();
        check(orders::saveOrder(data, rows), "saveOrder");
        const double oursMs =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const auto rawRows = newOrder(kRawFrom + round);
        start = Clock::now();
        rawSave.save(rawRows);
        const double rawMs =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (round >= kWarmUp) {
            ours.push_back(oursMs);
            handWritten.push_back(rawMs);
        }
    }
    checkTotals(folder, kOursFrom, kRawFrom);

    const double oursMedian = median(ours);
    const double rawMedian = median(handWritten);
    std::printf("\n== saving an order of 5 garments and 2 payments among %d orders ==\n", orders);
    std::printf("%-34s %9.2f ms (median of %d)\n", "ours (saveOrder)", oursMedian, kRounds);
    std::printf("%-34s %9.2f ms (median of %d)\n", "hand-written SQLite", rawMedian, kRounds);
    std::printf("goal under %.0f ms on a quiet disk: %s\n", kGoalMs,
                oursMedian < kGoalMs ? "reached" : "not reached");
    benchmarks::Verdict verdict;
    char figures[96];
    std::snprintf(figures, sizeof figures, "%.2f ms against %.2f ms: %.2fx", oursMedian, rawMedian,
                  oursMedian / rawMedian);
    verdict.expect("ours at most 2x hand-written SQLite", oursMedian <= kRatio * rawMedian,
                   figures);
    verdict.print();
    return verdict.allMet() ? 0 : 1;
}
