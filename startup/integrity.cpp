// The transactional update and delete family and the cascades between the order tables.
//
// Every operation runs inside one transaction over the tables it touches (the context's wait for
// their locks) and ends with a commit or a rollback on every path; the dependent tables are
// opened through the context's use counters and released on every path. A failure anywhere in a
// cascade rolls the whole operation back, so no order is left without its client's change and no
// item or payment is left without its order.
#include "startup/integrity.h"

#include "startup/data_context.h"
#include "startup/held_order.h"
#include "startup/stock_messages.h"
#include "startup/table_opening.h"
#include "startup/tables/clientes.h"
#include "startup/tables/cor.h"
#include "startup/tables/dynalbls.h"
#include "startup/tables/entregador.h"
#include "startup/tables/itens.h"
#include "startup/tables/marca.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/paths.h"
#include "startup/tables/preco.h"
#include "startup/tables/roupa.h"
#include "startup/tables/servico.h"
#include "startup/tables/tecido.h"
#include "startup/tables/usuario.h"
#include "startup/tables/vistoria.h"

#include "platform/tables/typed.h"

#include <QLocale>

#include <limits>
#include <vector>

namespace startup {

using platform::tables::Code;
using platform::tables::Status;
using platform::tables::TableInstance;
using platform::tables::Transaction;

namespace {

enum class Cascade { None, Order, Client };

// What the family needs to know of one table: its label in messages, its typed instance in the
// context, and its cascade.
struct Member {
    const char* label;
    TableInstance& (*table)(DataContext&);
    Cascade cascade = Cascade::None;
};

template <auto Def>
TableInstance& typed(DataContext& ctx)
{
    return ctx.tables().table(Def());
}

auto& servico(DataContext& ctx)
{
    return ctx.tables().table(servicoTable());
}
auto& itens(DataContext& ctx)
{
    return ctx.tables().table(itensTable());
}
auto& pagamento(DataContext& ctx)
{
    return ctx.tables().table(pagamentoTable());
}
auto& clientes(DataContext& ctx)
{
    return ctx.tables().table(clientesTable());
}

// The dependent tables of a cascade, opened for the duration of one operation.
class Dependents {
public:
    Dependents(DataContext& ctx, Cascade cascade) : m_ctx(ctx)
    {
        if (cascade == Cascade::None)
            return;
        m_tables.push_back(&itens(ctx));
        m_tables.push_back(&pagamento(ctx));
        if (cascade == Cascade::Client)
            m_tables.push_back(&servico(ctx));
        for (auto* t : m_tables)
            openTableCounted(ctx, *t);
    }
    ~Dependents()
    {
        for (auto* t : m_tables)
            closeTableCounted(m_ctx, *t);
    }
    const std::vector<TableInstance*>& tables() const { return m_tables; }

private:
    DataContext& m_ctx;
    std::vector<TableInstance*> m_tables;
};

// A failed file operation: saved (which rolls the transaction back) and shown.
int reportFailure(DataContext& ctx, const Status& failed, int message, const QString& text1,
                  const QString& text2 = {})
{
    SaveFileError(ctx, failed);
    ShowStockMessage(ctx, message, text1, text2);
    return 1;
}

// Reads forward from the first row of `values` in `key`, calling `visit` for each row whose key
// starts with those values (compared as numbers); stops at the first other row or the end.
template <class Visit>
int forEachRow(DataContext& ctx, TableInstance& table, const QString& key,
               std::vector<platform::tables::Value> values, const QString& label, Visit visit)
{
    if (auto s = table.setKeyFrom(key, values); !s)
        return reportFailure(ctx, s, 35, label);
    const auto& kd = table.decl().keys[static_cast<std::size_t>(table.decl().keyIndex(key))];
    for (;;) {
        const Status s = table.next();
        if (s.is(Code::RecordNotAvailable))
            return 0;
        if (!s)
            return reportFailure(ctx, s, 35, label);
        const auto& row = table.buffer();
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int f = table.decl().fieldIndex(kd.components[static_cast<int>(i)]);
            if (row[static_cast<std::size_t>(f)] != values[i])
                return 0;
        }
        if (visit() != 0)
            return 1;
    }
}

std::vector<platform::tables::Value> orderKey(std::int32_t deliverer, std::int64_t number)
{
    return {std::int64_t{deliverer}, number};
}

int deleteOrderChildren(DataContext& ctx, TableInstance& child, const char* label)
{
    auto& order = servico(ctx).rec;
    return forEachRow(ctx, child, QStringLiteral("CHAVE_01"),
                      orderKey(order.codigoEntregador, order.numeroServico.raw()), QString::fromLatin1(label),
                      [&] {
                          if (const auto s = child.remove(); !s)
                              return reportFailure(ctx, s, 17, QString::fromLatin1(label));
                          return 0;
                      });
}

// Moves the rows of the old order key to the order's key now in the buffer.
template <class Row, class Number>
int rekeyOrderChildren(DataContext& ctx, platform::tables::Table<Row>& child, const char* label,
                       std::int32_t oldDeliverer, std::int64_t oldNumber, Number Row::*numberField)
{
    const auto& order = servico(ctx).rec;
    return forEachRow(ctx, child, QStringLiteral("CHAVE_01"), orderKey(oldDeliverer, oldNumber),
                      QString::fromLatin1(label), [&] {
                          // An order number wider than the child's field is refused, never cut.
                          const auto number = Number::fromRaw(order.numeroServico.raw());
                          if (!number)
                              return reportFailure(ctx,
                                                   Status::error(Code::ValueDoesNotFit,
                                                                 QStringLiteral("número do serviço")),
                                                   15, QString::fromLatin1(label));
                          child.rec.codigoEntregador = order.codigoEntregador;
                          child.rec.*numberField = *number;
                          if (const auto s = child.put(); !s)
                              return reportFailure(ctx, s, 15, QString::fromLatin1(label));
                          return 0;
                      });
}

int deleteRecord(DataContext& ctx, const Member& m)
{
    TableInstance& table = m.table(ctx);
    const std::int64_t saved = table.currentRecord();
    Dependents dependents(ctx, m.cascade);
    std::vector<TableInstance*> all{&table};
    all.insert(all.end(), dependents.tables().begin(), dependents.tables().end());
    Transaction tx(ctx.tables(), all, ctx.transactionWaitMs());
    if (!tx.status())
        return reportFailure(ctx, tx.status(), 34, QStringLiteral("Delete"), QString::fromLatin1(m.label));
    // The delete works on the record as stored now.
    if (const auto s = table.getPosition(saved); !s)
        return reportFailure(ctx, s, 17, QString::fromLatin1(m.label));
    if (m.cascade == Cascade::Order && (DeleteOrderItems(ctx) != 0 || DeleteOrderPayments(ctx) != 0))
        return 1;
    if (m.cascade == Cascade::Client && DeleteClientOrders(ctx) != 0)
        return 1;
    if (const auto s = table.remove(); !s)
        return reportFailure(ctx, s, 17, QString::fromLatin1(m.label));
    if (const auto s = tx.commit(); !s)
        return reportFailure(ctx, s, 34, QStringLiteral("Delete"), QString::fromLatin1(m.label));
    return 0;
}

// The key an order or a client has in the file now, read inside the update's transaction: its
// items, payments or orders are stored under that key, whatever this context read earlier (a
// snapshot taken before another station changed the key would name another record's rows).
template <class Row>
Status storedRow(platform::tables::Table<Row>& table, const platform::tables::TableDef<Row>& def,
                 Row& out)
{
    platform::tables::Record stored;
    if (auto s = table.peek(table.currentRecord(), stored); !s)
        return s;
    def.fromRecord(stored, out);
    return Status::ok();
}

// The held order's write returns this when the record is gone: not a write to try again.
constexpr int HeldOrderGone = 3;

// `held`: the order a form holds (SERVICO only), armed in the buffer's table before the call.
int updateRecord(DataContext& ctx, const Member& m, bool askToShow,
                 const HeldOrder* held = nullptr)
{
    TableInstance& table = m.table(ctx);
    Dependents dependents(ctx, m.cascade);
    std::vector<TableInstance*> all{&table};
    all.insert(all.end(), dependents.tables().begin(), dependents.tables().end());
    Transaction tx(ctx.tables(), all, ctx.transactionWaitMs());
    if (!tx.status())
        return reportFailure(ctx, tx.status(), 34, QStringLiteral("Update"), QString::fromLatin1(m.label));
    const std::int64_t saved = table.currentRecord();
    // Whatever its change: a change is the put's to find, told as any other station's change.
    if (held) {
        const HeldOrder record{held->position, held->deliverer, held->number, 0};
        if (const Status s = checkHeldOrder(ctx, record); s.is(Code::RecordNotFound)) {
            SaveFileError(ctx, s);
            return HeldOrderGone;
        }
    }

    ServicoRecord oldOrder;
    ClientesRecord oldClient;
    Status read;
    if (m.cascade == Cascade::Order)
        read = storedRow(servico(ctx), servicoTable(), oldOrder);
    else if (m.cascade == Cascade::Client)
        read = storedRow(clientes(ctx), clientesTable(), oldClient);
    if (!read)
        return reportFailure(ctx, read, 15, QString::fromLatin1(m.label));

    if (const auto s = table.put(); !s) {
        SaveFileError(ctx, s);
        if (s.is(Code::RecordChanged)) {
            if (askToShow)
                ShowStockMessageOnly(ctx, 38);
            else
                ShowStockMessageFor(ctx, 15, QStringLiteral("Registro modificado por outra estação"));
            table.watch();
            (void)table.getPosition(saved);
            return 2;
        }
        ShowStockMessageFor(ctx, 15, QString::fromLatin1(m.label));
        return 1;
    }
    if (m.cascade == Cascade::Order) {
        const auto& order = servico(ctx).rec;
        const std::int32_t oldDeliverer = oldOrder.codigoEntregador;
        const std::int64_t oldNumber = oldOrder.numeroServico.raw();
        if (order.codigoEntregador != oldDeliverer || order.numeroServico.raw() != oldNumber) {
            if (RekeyOrderItems(ctx, oldDeliverer, oldNumber) != 0
                || RekeyOrderPayments(ctx, oldDeliverer, oldNumber) != 0)
                return 1;
        }
    }
    if (m.cascade == Cascade::Client && clientes(ctx).rec.codigo != oldClient.codigo
        && RekeyClientOrders(ctx, oldClient.codigo) != 0)
        return 1;
    if (const auto s = tx.commit(); !s)
        return reportFailure(ctx, s, 34, QStringLiteral("Update"), QString::fromLatin1(m.label));
    return 0;
}

const Member& member(const char* label)
{
    static const Member members[] = {
        {"VISTORIA", typed<vistoriaTable>},
        {"USUARIO", typed<usuarioTable>},
        {"TECIDO", typed<tecidoTable>},
        {"SERVICO", typed<servicoTable>, Cascade::Order},
        {"ROUPA", typed<roupaTable>},
        {"Paths", typed<pathsTable>},
        {"PRECO", typed<precoTable>},
        {"PAGAMENTO", typed<pagamentoTable>},
        {"MARCA", typed<marcaTable>},
        {"ITENS", typed<itensTable>},
        {"ENTREGADOR", typed<entregadorTable>},
        {"DYNALBLS", typed<dynalblsTable>},
        {"COR", typed<corTable>},
        {"CLIENTES", typed<clientesTable>, Cascade::Client},
    };
    for (const auto& m : members)
        if (qstrcmp(m.label, label) == 0)
            return m;
    Q_UNREACHABLE();
}

} // namespace

int DeleteOrderItems(DataContext& ctx)
{
    return deleteOrderChildren(ctx, itens(ctx), "ITENS");
}

int DeleteOrderPayments(DataContext& ctx)
{
    return deleteOrderChildren(ctx, pagamento(ctx), "PAGAMENTO");
}

QString ClientOrdersLock(DataContext& ctx)
{
    auto& orders = servico(ctx);
    openTableCounted(ctx, orders);
    std::int64_t count = 0;
    const std::int64_t client = clientes(ctx).rec.codigo;
    const int stopped = forEachRow(ctx, orders, QStringLiteral("CHAVE_08"), {client},
                                   QStringLiteral("SERVICO"), [&] {
                                       ++count;
                                       return 0;
                                   });
    closeTableCounted(ctx, orders);
    if (stopped != 0)
        return QStringLiteral("As notas do cliente não puderam ser lidas. Não pode ser excluído.");
    if (count == 0)
        return {};
    return QStringLiteral("Este cliente tem %1 %2 de serviço. Não pode ser excluído.")
        .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(static_cast<qlonglong>(count)),
             count == 1 ? QStringLiteral("nota") : QStringLiteral("notas"));
}

int DeleteClientOrders(DataContext& ctx)
{
    auto& orders = servico(ctx);
    const std::int64_t client = clientes(ctx).rec.codigo;
    // A client with orders stays: his orders, their items and payments are the shop's records.
    // Read inside the delete's transaction, so an order another station added meanwhile counts.
    if (const QString refusal = ClientOrdersLock(ctx); !refusal.isEmpty()) {
        ctx.messages().show({refusal, QStringLiteral("Aviso"), MessageIcon::Stop,
                             {MessageButton::Ok}, MessageButton::Ok});
        return 1;
    }
    return forEachRow(ctx, orders, QStringLiteral("CHAVE_08"), {client}, QStringLiteral("SERVICO"), [&] {
        if (DeleteOrderItems(ctx) != 0 || DeleteOrderPayments(ctx) != 0)
            return 1;
        if (const auto s = orders.remove(); !s)
            return reportFailure(ctx, s, 17, QStringLiteral("SERVICO"));
        return 0;
    });
}

int RekeyOrderItems(DataContext& ctx, std::int32_t oldDeliverer, std::int64_t oldNumber)
{
    return rekeyOrderChildren(ctx, itens(ctx), "ITENS", oldDeliverer, oldNumber, &ItensRecord::numeroServico);
}

int RekeyOrderPayments(DataContext& ctx, std::int32_t oldDeliverer, std::int64_t oldNumber)
{
    return rekeyOrderChildren(ctx, pagamento(ctx), "PAGAMENTO", oldDeliverer, oldNumber,
                              &PagamentoRecord::numeroServico);
}

int RekeyClientOrders(DataContext& ctx, std::int64_t oldClient)
{
    auto& orders = servico(ctx);
    const std::int64_t newClient = clientes(ctx).rec.codigo;
    return forEachRow(ctx, orders, QStringLiteral("CHAVE_08"), {oldClient}, QStringLiteral("SERVICO"), [&] {
        // SER:CODIGOCLIENTE is a LONG: a client code beyond it is refused, never wrapped.
        if (newClient > std::numeric_limits<std::int32_t>::max())
            return reportFailure(ctx, Status::error(Code::ValueDoesNotFit, QStringLiteral("código do cliente")),
                                 15, QStringLiteral("SERVICO"));
        orders.rec.codigoCliente = static_cast<std::int32_t>(newClient);
        if (const auto s = orders.put(); !s)
            return reportFailure(ctx, s, 15, QStringLiteral("SERVICO"));
        return 0;
    });
}

void SnapKeysSERVICO(DataContext&) {}
void SnapKeysCLIENTES(DataContext&) {}
void SnapKeysVISTORIA(DataContext&) {}
void SnapKeysUSUARIO(DataContext&) {}
void SnapKeysTECIDO(DataContext&) {}
void SnapKeysROUPA(DataContext&) {}
void SnapKeysPaths(DataContext&) {}
void SnapKeysPRECO(DataContext&) {}
void SnapKeysPAGAMENTO(DataContext&) {}
void SnapKeysMARCA(DataContext&) {}
void SnapKeysITENS(DataContext&) {}
void SnapKeysENTREGADOR(DataContext&) {}
void SnapKeysDYNALBLS(DataContext&) {}
void SnapKeysCOR(DataContext&) {}

int TxDeleteVISTORIA(DataContext& ctx) { return deleteRecord(ctx, member("VISTORIA")); }
int TxDeleteUSUARIO(DataContext& ctx) { return deleteRecord(ctx, member("USUARIO")); }
int TxDeleteTECIDO(DataContext& ctx) { return deleteRecord(ctx, member("TECIDO")); }
int TxDeleteSERVICO(DataContext& ctx) { return deleteRecord(ctx, member("SERVICO")); }
int TxDeleteROUPA(DataContext& ctx) { return deleteRecord(ctx, member("ROUPA")); }
int TxDeletePaths(DataContext& ctx) { return deleteRecord(ctx, member("Paths")); }
int TxDeletePRECO(DataContext& ctx) { return deleteRecord(ctx, member("PRECO")); }
int TxDeletePAGAMENTO(DataContext& ctx) { return deleteRecord(ctx, member("PAGAMENTO")); }
int TxDeleteMARCA(DataContext& ctx) { return deleteRecord(ctx, member("MARCA")); }
int TxDeleteITENS(DataContext& ctx) { return deleteRecord(ctx, member("ITENS")); }
int TxDeleteENTREGADOR(DataContext& ctx) { return deleteRecord(ctx, member("ENTREGADOR")); }
int TxDeleteDYNALBLS(DataContext& ctx) { return deleteRecord(ctx, member("DYNALBLS")); }
int TxDeleteCOR(DataContext& ctx) { return deleteRecord(ctx, member("COR")); }
int TxDeleteCLIENTES(DataContext& ctx) { return deleteRecord(ctx, member("CLIENTES")); }

int TxUpdateVISTORIA(DataContext& ctx, bool ask) { return updateRecord(ctx, member("VISTORIA"), ask); }
int TxUpdateUSUARIO(DataContext& ctx, bool ask) { return updateRecord(ctx, member("USUARIO"), ask); }
int TxUpdateTECIDO(DataContext& ctx, bool ask) { return updateRecord(ctx, member("TECIDO"), ask); }
int TxUpdateSERVICO(DataContext& ctx, bool ask) { return updateRecord(ctx, member("SERVICO"), ask); }
int TxUpdateROUPA(DataContext& ctx, bool ask) { return updateRecord(ctx, member("ROUPA"), ask); }
int TxUpdatePaths(DataContext& ctx, bool ask) { return updateRecord(ctx, member("Paths"), ask); }
int TxUpdatePRECO(DataContext& ctx, bool ask) { return updateRecord(ctx, member("PRECO"), ask); }
int TxUpdatePAGAMENTO(DataContext& ctx, bool ask) { return updateRecord(ctx, member("PAGAMENTO"), ask); }
int TxUpdateMARCA(DataContext& ctx, bool ask) { return updateRecord(ctx, member("MARCA"), ask); }
int TxUpdateITENS(DataContext& ctx, bool ask) { return updateRecord(ctx, member("ITENS"), ask); }
int TxUpdateENTREGADOR(DataContext& ctx, bool ask) { return updateRecord(ctx, member("ENTREGADOR"), ask); }
int TxUpdateDYNALBLS(DataContext& ctx, bool ask) { return updateRecord(ctx, member("DYNALBLS"), ask); }
int TxUpdateCOR(DataContext& ctx, bool ask) { return updateRecord(ctx, member("COR"), ask); }
int TxUpdateCLIENTES(DataContext& ctx, bool ask) { return updateRecord(ctx, member("CLIENTES"), ask); }

int TxUpdateHeldSERVICO(DataContext& ctx, HeldOrder& held, bool ask)
{
    auto& table = servico(ctx);
    armHeldOrder(table, held);
    const int result = updateRecord(ctx, member("SERVICO"), ask, &held);
    if (result == 0 || result == 2)
        held = heldOrderAt(table);
    return result;
}

} // namespace startup
