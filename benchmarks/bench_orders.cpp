// Order-saving benchmark: a new order of 5 garments and 2 payments stored as the counter's
// order form stores it, on a data folder that already holds 1,000,000 orders, 3,000,000
// garments and 1,000,000 payments: the number taken from the deliverer's book with the order
// added (one transaction over SERVICO and ENTREGADOR), each garment and each payment added
// with the order's totals summed again and stored after the closed-date check (one transaction
// each over SERVICO, the row's table and FECHAMENTO), and the order written at the end
// (TxUpdateSERVICO). Against it, hand-written SQLite doing the same writes in the same
// transactions on the same files, measured in the same run, the sides taking turns. Both keep
// SQLite's rollback journal and default synchronous level, as the table layer does. It prints
// both medians and the verdict: ours at most twice the hand-written median. The goal of under
// 20 ms per order is printed, not judged.
//
// The files are created by the layer from the shop's declarations and filled once with
// hand-written inserts (the content is the same rows the layer would write).

#include "benchmarks/raw_sqlite.h"
#include "benchmarks/summary.h"
#include "orders/order_numbering.h"
#include "orders/order_rows.h"
#include "platform/tables/connection_internal.h"
#include "startup/data_context.h"
#include "startup/integrity.h"
#include "startup/program_halt.h"
#include "startup/table_opening.h"
#include "startup/tables/entregador.h"
#include "startup/tables/fechamento.h"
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
using benchmarks::median;

constexpr int kOrders = 1'000'000;   // BENCH_ORDERS_ORDERS may lower it for trial runs
constexpr int kItemsPerOrder = 3;
constexpr int kDeliverers = 20;
constexpr int kRounds = 31;          // orders per side, taking turns
constexpr double kRatio = 2.0;
constexpr double kGoalMs = 20.0;
// The books of deliverers 1 (ours) and 2 (hand-written) start here: numbers no standing order
// has.
constexpr std::int64_t kOursFrom = 2'000'000;
constexpr std::int64_t kRawFrom = 3'000'000;

// One hand-written connection on SERVICO with ITENS, PAGAMENT, ENTREGAD and FECHAMEN attached.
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
        exec("ATTACH DATABASE '" + path("ENTREGAD.TPS") + "' AS ent");
        exec("ATTACH DATABASE '" + path("FECHAMEN.TPS") + "' AS fec");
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
                                  &startup::pagamentoTable().decl(),
                                  &startup::entregadorTable().decl(),
                                  &startup::fechamentoTable().decl()}) {
        check(set.instance(*decl).create(), "create");
        check(set.instance(*decl).open(), "open");
    }

    Raw raw(folder);
    sqlite3_stmt* order = raw.prepare(insertSql("main", startup::servicoTable().decl()));
    sqlite3_stmt* item = raw.prepare(insertSql("ite", startup::itensTable().decl()));
    sqlite3_stmt* payment = raw.prepare(insertSql("pag", startup::pagamentoTable().decl()));
    const std::int32_t firstDay = dayNumberFromDate(2020, 1, 1)->value;
    {
        // Deliverers 1 and 2, whose books give the two sides their numbers, and a closed month
        // long before the new orders.
        sqlite3_stmt* deliverer = raw.prepare(insertSql("ent", startup::entregadorTable().decl()));
        for (std::int32_t d = 1; d <= kDeliverers; ++d) {
            startup::EntregadorRecord e;
            e.codigo = d;
            e.nome = QStringLiteral("ENTREGADOR %1").arg(d);
            e.numeroTalao = std::uint32_t(d == 1 ? kOursFrom : d == 2 ? kRawFrom : 0);
            e.numeroTalao1 = std::uint32_t(d <= 2 ? 9'999'999 : 0);
            bindRow(deliverer, startup::entregadorTable().toRecord(e));
            raw.step(deliverer);
            sqlite3_reset(deliverer);
        }
        sqlite3_stmt* closed = raw.prepare(insertSql("fec", startup::fechamentoTable().decl()));
        startup::FechamentoRecord f;
        f.mesAno = QStringLiteral("122019");
        f.dataFechamento.value = firstDay - 1;
        bindRow(closed, startup::fechamentoTable().toRecord(f));
        raw.step(closed);
    }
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

// What the counter types into a new order: 5 garments, 2 payments, then the order's own fields.
struct NewOrder {
    std::vector<startup::ItensRecord> items;
    std::vector<startup::PagamentoRecord> payments;
};

NewOrder newOrder(std::int32_t deliverer, std::int64_t number)
{
    const startup::ServicoRecord o = orderRow(deliverer, number, dayNumberFromDate(2026, 1, 5)->value);
    NewOrder n;
    for (int i = 0; i < 5; ++i)
        n.items.push_back(itemRow(o, i));
    n.payments = {paymentRow(o, 3000), paymentRow(o, 4250)};
    return n;
}

// The order form's fields, typed once the order has its number.
void typeOrderFields(startup::ServicoRecord& o)
{
    const startup::ServicoRecord typed =
        orderRow(o.codigoEntregador, o.numeroServico.raw(), dayNumberFromDate(2026, 1, 5)->value);
    o.codigoCliente = typed.codigoCliente;
    o.nomeCliente = typed.nomeCliente;
    o.telefone = typed.telefone;
    o.dataColeta = typed.dataColeta;
    o.dataLancamento = typed.dataLancamento;
    o.dataPrevistaEntrega = typed.dataPrevistaEntrega;
    o.incompleto = 0;
}

// Ours: what the order form calls, in its order. Returns the order's number.
std::int64_t saveAsTheFormDoes(startup::DataContext& data)
{
    auto& servico = data.tables().table(startup::servicoTable());
    auto& itens = data.tables().table(startup::itensTable());
    auto& pagamento = data.tables().table(startup::pagamentoTable());
    const orders::NumberingResult numbered =
        orders::AllocateOrderNumber(data, 1, startup::ServicoRecord{}, QStringLiteral("BALCAO"),
                                    platform::today());
    if (numbered.outcome != orders::NumberingOutcome::Numbered)
        die("AllocateOrderNumber");
    // The order the form holds from its numbering on, watched.
    startup::HeldOrder held = startup::heldOrderAt(servico);
    startup::armHeldOrder(servico, held);
    const NewOrder typed = newOrder(1, numbered.number);
    for (const auto& item : typed.items) {
        itens.rec = item;
        if (orders::addOrderRow(data, orders::OrderRowKind::Garment, &held).outcome
            != orders::RowWriteOutcome::Written)
            die("addOrderRow ITENS");
    }
    for (const auto& payment : typed.payments) {
        pagamento.rec = payment;
        if (orders::addOrderRow(data, orders::OrderRowKind::Payment, &held).outcome
            != orders::RowWriteOutcome::Written)
            die("addOrderRow PAGAMENTO");
    }
    typeOrderFields(servico.rec);
    startup::armHeldOrder(servico, held);
    if (startup::TxUpdateSERVICO(data, false) != 0)
        die("TxUpdateSERVICO");
    return numbered.number;
}

// The hand-written side: the same writes in the same transactions on the same files.
class RawSave {
public:
    explicit RawSave(Raw& raw) : m_raw(raw)
    {
        const auto& sdecl = startup::servicoTable().decl();
        m_book = raw.prepare("SELECT \"NUMEROTALAO\", \"NUMEROTALAO1\" FROM ent.rec"
                             " WHERE \"CODIGO\" = ?1");
        m_hasOrders = raw.prepare("SELECT 1 FROM main.rec WHERE (\"CODIGOENTREGADOR\" <> 0 OR"
                                  " \"NUMEROSERVICO\" <> 0) AND \"CODIGOENTREGADOR\" = ?1 LIMIT 1");
        m_order = raw.prepare(insertSql("main", sdecl));
        m_storeBook = raw.prepare("UPDATE ent.rec SET _ver = _ver + 1, \"NUMEROTALAO\" = ?2"
                                  " WHERE \"CODIGO\" = ?1");
        m_item = raw.prepare(insertSql("ite", startup::itensTable().decl()));
        m_payment = raw.prepare(insertSql("pag", startup::pagamentoTable().decl()));
        // The key leaves out rows whose fields are all 0: the condition lets SQLite use it.
        const std::string key = " WHERE (\"CODIGOENTREGADOR\" <> 0 OR \"NUMEROSERVICO\" <> 0)"
                                " AND \"CODIGOENTREGADOR\" = ?1 AND \"NUMEROSERVICO\" = ?2";
        m_findOrder = raw.prepare("SELECT _pos, \"DATALANCAMENTO\" FROM main.rec" + key);
        m_closed = raw.prepare("SELECT max(\"DATAFECHAMENTO\") FROM fec.rec");
        m_sumItems = raw.prepare("SELECT total(\"PRECOTOTAL\") FROM ite.rec" + key);
        m_sumPayments = raw.prepare("SELECT total(\"VALORPARCELA\") FROM pag.rec" + key);
        m_totals = raw.prepare("UPDATE main.rec SET _ver = _ver + 1, \"VALORSERVICO\" = ?2, "
                               "\"VALORPAGO\" = ?3, \"VALORDEVE\" = ?4 WHERE _pos = ?1");
        std::string update = "UPDATE main.rec SET _ver = _ver + 1";
        for (std::size_t i = 0; i < sdecl.fields.size(); ++i) {
            if (sdecl.fields[i].inRecord())
                update += ", \"" + sdecl.fields[i].name.toStdString() + "\" = ?"
                          + std::to_string(i + 1);
        }
        m_orderPos = int(sdecl.fields.size()) + 1;
        m_update = raw.prepare(update + " WHERE _pos = ?" + std::to_string(m_orderPos));
        m_readOrder = raw.prepare("SELECT \"VALORSERVICO\", \"VALORPAGO\", \"VALORDEVE\""
                                  " FROM main.rec WHERE _pos = ?1");
    }

    std::int64_t save(std::int32_t deliverer)
    {
        // The number from the book, with the order added.
        m_raw.exec("BEGIN IMMEDIATE");
        sqlite3_bind_int64(m_book, 1, deliverer);
        m_raw.step(m_book, SQLITE_ROW);
        const std::int64_t talao = sqlite3_column_int64(m_book, 0);
        sqlite3_reset(m_book);
        sqlite3_bind_int64(m_hasOrders, 1, deliverer);
        const bool hasOrders = sqlite3_step(m_hasOrders) == SQLITE_ROW;
        sqlite3_reset(m_hasOrders);
        const std::int64_t number = hasOrders ? talao + 1 : talao;
        startup::ServicoRecord order;
        order.codigoEntregador = deliverer;
        order.numeroServico = *Decimal<9, 0>::fromRaw(number);
        order.usuarioRecebimento = QStringLiteral("BALCAO");
        order.tipoColeta = QStringLiteral("B");
        order.tipoEntrega = QStringLiteral("B");
        order.incompleto = 1;
        bindRow(m_order, startup::servicoTable().toRecord(order));
        m_raw.step(m_order);
        sqlite3_reset(m_order);
        const std::int64_t position = sqlite3_last_insert_rowid(sqlite3_db_handle(m_order));
        sqlite3_bind_int64(m_storeBook, 1, deliverer);
        sqlite3_bind_int64(m_storeBook, 2, number);
        m_raw.step(m_storeBook);
        sqlite3_reset(m_storeBook);
        m_raw.exec("COMMIT");

        // Each garment and payment with the order's totals.
        const NewOrder typed = newOrder(deliverer, number);
        for (const auto& item : typed.items)
            addRow(m_item, startup::itensTable().toRecord(item), deliverer, number);
        for (const auto& payment : typed.payments)
            addRow(m_payment, startup::pagamentoTable().toRecord(payment), deliverer, number);

        // The order's own fields, over the order as stored.
        m_raw.exec("BEGIN IMMEDIATE");
        sqlite3_bind_int64(m_readOrder, 1, position);
        m_raw.step(m_readOrder, SQLITE_ROW);
        startup::ServicoRecord stored = order;
        stored.valorServico = *Decimal<9, 2>::fromRaw(sqlite3_column_int64(m_readOrder, 0));
        stored.valorPago = *Decimal<9, 2>::fromRaw(sqlite3_column_int64(m_readOrder, 1));
        stored.valorDeve = *Decimal<9, 2>::fromRaw(sqlite3_column_int64(m_readOrder, 2));
        sqlite3_reset(m_readOrder);
        typeOrderFields(stored);
        bindRow(m_update, startup::servicoTable().toRecord(stored));
        sqlite3_bind_int64(m_update, m_orderPos, position);
        m_raw.step(m_update);
        sqlite3_reset(m_update);
        m_raw.exec("COMMIT");
        return number;
    }

private:
    void addRow(sqlite3_stmt* insert, const Record& row, std::int32_t deliverer,
                std::int64_t number)
    {
        m_raw.exec("BEGIN IMMEDIATE");
        sqlite3_bind_int64(m_findOrder, 1, deliverer);
        sqlite3_bind_int64(m_findOrder, 2, number);
        m_raw.step(m_findOrder, SQLITE_ROW);
        const std::int64_t position = sqlite3_column_int64(m_findOrder, 0);
        const std::int64_t entered = sqlite3_column_int64(m_findOrder, 1);
        sqlite3_reset(m_findOrder);
        m_raw.step(m_closed, SQLITE_ROW);
        const bool closed = sqlite3_column_int64(m_closed, 0) >= entered && entered != 0;
        sqlite3_reset(m_closed);
        if (closed)
            die("a closed date refused the hand-written row");
        bindRow(insert, row);
        m_raw.step(insert);
        sqlite3_reset(insert);
        const auto sum = [&](sqlite3_stmt* st) {
            sqlite3_bind_int64(st, 1, deliverer);
            sqlite3_bind_int64(st, 2, number);
            m_raw.step(st, SQLITE_ROW);
            const auto cents = static_cast<std::int64_t>(sqlite3_column_double(st, 0));
            sqlite3_reset(st);   // a read left open would hold the file against other writers
            return cents;
        };
        const std::int64_t items = sum(m_sumItems);
        const std::int64_t paid = sum(m_sumPayments);
        sqlite3_bind_int64(m_totals, 1, position);
        sqlite3_bind_int64(m_totals, 2, items);
        sqlite3_bind_int64(m_totals, 3, paid);
        sqlite3_bind_int64(m_totals, 4, items - paid);
        m_raw.step(m_totals);
        sqlite3_reset(m_totals);
        m_raw.exec("COMMIT");
    }

    Raw& m_raw;
    sqlite3_stmt* m_book = nullptr;
    sqlite3_stmt* m_hasOrders = nullptr;
    sqlite3_stmt* m_order = nullptr;
    sqlite3_stmt* m_storeBook = nullptr;
    sqlite3_stmt* m_item = nullptr;
    sqlite3_stmt* m_payment = nullptr;
    sqlite3_stmt* m_findOrder = nullptr;
    sqlite3_stmt* m_closed = nullptr;
    sqlite3_stmt* m_sumItems = nullptr;
    sqlite3_stmt* m_sumPayments = nullptr;
    sqlite3_stmt* m_totals = nullptr;
    sqlite3_stmt* m_update = nullptr;
    sqlite3_stmt* m_readOrder = nullptr;
    int m_orderPos = 0;
};

// Both sides must have stored the same totals for their orders.
void checkTotals(const QString& folder, std::int64_t oursNumber, std::int64_t rawNumber)
{
    TableSet set(folder);
    auto& orders = set.table(startup::servicoTable());
    check(orders.open(), "open SERVICO");
    std::int64_t totals[2][2] = {};
    for (int side = 0; side < 2; ++side) {
        orders.rec = startup::ServicoRecord{};
        orders.rec.codigoEntregador = side ? 2 : 1;
        orders.rec.numeroServico = *Decimal<9, 0>::fromRaw(side ? rawNumber : oursNumber);
        check(orders.get(QStringLiteral("CHAVE_06")), "read a saved order");
        totals[side][0] = orders.rec.valorServico.raw();
        totals[side][1] = orders.rec.valorPago.raw();
    }
    if (totals[0][0] != totals[1][0] || totals[0][1] != totals[1][1] || totals[0][0] != 7250
        || totals[0][1] != 7250 || orders.rec.incompleto != 0)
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
    startup::openTableCounted(data, set.table(startup::entregadorTable()));
    startup::openTableCounted(data, set.table(startup::fechamentoTable()));
    Raw raw(folder);
    RawSave rawSave(raw);
    std::vector<double> ours;
    std::vector<double> handWritten;
    std::int64_t oursLast = 0;
    std::int64_t rawLast = 0;
    constexpr int kWarmUp = 2;
    for (int round = 0; round < kRounds + kWarmUp; ++round) {
        auto start = Clock::now();
        oursLast = saveAsTheFormDoes(data);
        const double oursMs =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        start = Clock::now();
        rawLast = rawSave.save(2);
        const double rawMs =
            std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (round >= kWarmUp) {
            ours.push_back(oursMs);
            handWritten.push_back(rawMs);
        }
    }
    checkTotals(folder, oursLast, rawLast);

    const double oursMedian = median(ours);
    const double rawMedian = median(handWritten);
    std::printf("\n== a new order of 5 garments and 2 payments, as the order form stores it, among "
                "%d orders (9 transactions a side, taking turns) ==\n", orders);
    std::printf("%-34s %9.2f ms (median of %d)\n", "ours (the form's calls)", oursMedian, kRounds);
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
