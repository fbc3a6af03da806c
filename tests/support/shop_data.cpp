// The rows of a test's shop and their writing through the table layer.
#include "tests/support/shop_data.h"

#include "startup/data_context.h"
#include "startup/table_opening.h"
#include "tests/support/table_rows.h"

#include <vector>

namespace test_support {

namespace tables = platform::tables;

// Parsing throws on a text that does not read. raw holds hundredths, so "12,50" gives 1250.
Amount::Amount(const char* text) : raw(platform::Decimal<18, 2>::parse(text).value().raw()) {}

Amount Amount::hundredths(std::int64_t raw)
{
    // No parsing here: 1250 is taken as 12,50.
    Amount a;
    a.raw = raw;
    return a;
}

// --- one order ----------------------------------------------------------------------------

ShopData::Order& ShopData::Order::client(std::int32_t code, const QString& name)
{
    // m_row points into a deque that only grows at its end, so the row stays valid while more
    // orders, items or payments are added.
    m_row->codigoCliente = code;
    m_row->nomeCliente = name;
    return *this;
}

ShopData::Order& ShopData::Order::entered(platform::DayNumber day)
{
    m_row->dataLancamento = day;
    return *this;
}

ShopData::Order& ShopData::Order::delivered(platform::DayNumber day)
{
    m_row->dataEntrega = day;
    return *this;
}

ShopData::Order& ShopData::Order::settled(std::uint8_t baixa)
{
    m_row->baixaServico = baixa;
    return *this;
}

ShopData::Order& ShopData::Order::amounts(Amount valorServico, Amount valorPago)
{
    // Both amounts go into nine-digit, two-place columns. 1250 becomes 12,50, and a wider raw
    // value throws.
    m_row->valorServico = valorServico.as<9>();
    m_row->valorPago = valorPago.as<9>();
    return *this;
}

ShopData::Order& ShopData::Order::remarks(const QString& obs)
{
    m_row->obs = obs;
    return *this;
}

ShopData::Order& ShopData::Order::with(const std::function<void(startup::ServicoRecord&)>& edit)
{
    edit(*m_row);
    return *this;
}

ShopData::Order& ShopData::Order::item(const ItemNames& names, Amount quantidade,
                                       Amount precoTotal,
                                       const std::function<void(startup::ItensRecord&)>& edit)
{
    // The item takes this order's deliverer and number. It is appended to the shop's items after
    // any given earlier.
    auto& row = m_shop->item(m_row->codigoEntregador, m_row->numeroServico.raw(), names,
                             quantidade, precoTotal);
    if (edit)
        edit(row);
    return *this;
}

ShopData::Order& ShopData::Order::payment(
    const QString& forma, Amount valorParcela, platform::DayNumber day,
    const std::function<void(startup::PagamentoRecord&)>& edit)
{
    auto& row = m_shop->payment(m_row->codigoEntregador, m_row->numeroServico.raw(), forma,
                                valorParcela, day);
    if (edit)
        edit(row);
    return *this;
}

// --- rows ---------------------------------------------------------------------------------

startup::ServicoRecord ShopData::orderRow(std::int32_t deliverer, std::int64_t number)
{
    startup::ServicoRecord o;
    o.codigoEntregador = deliverer;
    // With zero places, the raw value is the number itself: 101 stays 101.
    o.numeroServico = platform::Decimal<9, 0>::fromRaw(number).value();
    return o;
}

startup::ItensRecord ShopData::itemRow(std::int32_t deliverer, std::int64_t number,
                                       const ItemNames& names, Amount quantidade,
                                       Amount precoTotal)
{
    startup::ItensRecord i;
    i.codigoEntregador = deliverer;
    // The item's key is narrower than the order's. Its quantity has seven digits and its total
    // nine.
    i.numeroServico = platform::Decimal<7, 0>::fromRaw(number).value();
    i.nomeRoupa = names.roupa;
    i.nomeTecido = names.tecido;
    i.nomeCor = names.cor;
    i.quantidade = quantidade.as<7>();
    i.precoTotal = precoTotal.as<9>();
    return i;
}

startup::PagamentoRecord ShopData::paymentRow(std::int32_t deliverer, std::int64_t number,
                                              const QString& forma, Amount valorParcela,
                                              platform::DayNumber day)
{
    startup::PagamentoRecord p;
    p.codigoEntregador = deliverer;
    p.numeroServico = platform::Decimal<9, 0>::fromRaw(number).value();
    p.formaPagamento = forma;
    p.valorParcela = valorParcela.as<9>();
    p.dataPagamento = day;
    return p;
}

// --- the shop -----------------------------------------------------------------------------

startup::UsuarioRecord& ShopData::settings()
{
    // The row is made the first time it is asked for, and from then on it is written even if left
    // untouched. Later calls return the same row.
    if (!m_settings)
        m_settings.emplace();
    return *m_settings;
}

startup::EntregadorRecord& ShopData::deliverer(std::int32_t code, const QString& name,
                                               std::uint32_t firstNumber,
                                               std::uint32_t lastNumber)
{
    // Codes are not checked, so two deliverers with one code are both kept and both written.
    auto& e = m_deliverers.emplace_back();
    e.codigo = code;
    e.nome = name;
    e.numeroTalao = firstNumber;
    e.numeroTalao1 = lastNumber;
    return e;
}

startup::ClientesRecord& ShopData::client(std::uint32_t code, const QString& name)
{
    auto& c = m_clients.emplace_back();
    c.codigo = code;
    c.nome = name;
    return c;
}

ShopData& ShopData::garment(std::int32_t code, const QString& name, std::uint8_t diasEntregue,
                            std::uint8_t qtdeEtiquetas)
{
    // Catalogue rows return the shop rather than the row, so the calls can be chained as in the
    // header's example.
    m_garments.push_back({code, name, diasEntregue, qtdeEtiquetas});
    return *this;
}

ShopData& ShopData::fabric(std::int32_t code, const QString& name, std::uint8_t diasEntregue)
{
    m_fabrics.push_back({code, name, diasEntregue});
    return *this;
}

ShopData& ShopData::colour(std::int32_t code, const QString& name)
{
    m_colours.push_back({code, name});
    return *this;
}

startup::PrecoRecord& ShopData::price(std::int32_t codigoRoupa, const QString& roupa,
                                      std::int32_t codigoTecido, const QString& tecido,
                                      Amount precoBalcao)
{
    auto& p = m_prices.emplace_back();
    p.codigoRoupa = codigoRoupa;
    p.roupa = roupa;
    p.codigoTecido = codigoTecido;
    p.tecido = tecido;
    p.precoBalcao = precoBalcao.as<7>();
    return p;
}

ShopData::Order ShopData::order(std::int32_t deliverer, std::int64_t number)
{
    // The Order holds a reference to the row just placed in m_orders. That row stays valid because
    // the deque only grows at its end.
    return Order(*this, m_orders.emplace_back(orderRow(deliverer, number)));
}

startup::ItensRecord& ShopData::item(std::int32_t deliverer, std::int64_t number,
                                     const ItemNames& names, Amount quantidade,
                                     Amount precoTotal)
{
    return m_items.emplace_back(itemRow(deliverer, number, names, quantidade, precoTotal));
}

startup::PagamentoRecord& ShopData::payment(std::int32_t deliverer, std::int64_t number,
                                            const QString& forma, Amount valorParcela,
                                            platform::DayNumber day)
{
    return m_payments.emplace_back(paymentRow(deliverer, number, forma, valorParcela, day));
}

// --- writing ------------------------------------------------------------------------------

// Calls `write(def, rows)` for each table that has rows, in a fixed order (the settings and
// registers before the orders, the orders before their items and payments), until one fails.
template <class Write>
tables::Status ShopData::eachTable(Write&& write) const
{
    // Each deque is copied into a vector before it is handed to the writer.
    const auto rowsOf = [](const auto& deque) {
        return std::vector(deque.begin(), deque.end());
    };
    // Settings make zero or one row. An empty list is skipped by both writers.
    std::vector<startup::UsuarioRecord> settings;
    if (m_settings)
        settings.push_back(*m_settings);
    // The first failing status is returned as is, and the tables after it are not touched.
    if (auto s = write(startup::usuarioTable(), settings); !s)
        return s;
    if (auto s = write(startup::entregadorTable(), rowsOf(m_deliverers)); !s)
        return s;
    if (auto s = write(startup::clientesTable(), rowsOf(m_clients)); !s)
        return s;
    if (auto s = write(startup::roupaTable(), rowsOf(m_garments)); !s)
        return s;
    if (auto s = write(startup::tecidoTable(), rowsOf(m_fabrics)); !s)
        return s;
    if (auto s = write(startup::corTable(), rowsOf(m_colours)); !s)
        return s;
    if (auto s = write(startup::precoTable(), rowsOf(m_prices)); !s)
        return s;
    if (auto s = write(startup::servicoTable(), rowsOf(m_orders)); !s)
        return s;
    if (auto s = write(startup::itensTable(), rowsOf(m_items)); !s)
        return s;
    return write(startup::pagamentoTable(), rowsOf(m_payments));
}

tables::Status ShopData::writeTo(startup::DataContext& data) const
{
    return eachTable([&data](const auto& def, const auto& rows) {
        // A table with no rows is neither opened nor created.
        if (rows.empty())
            return tables::Status::ok();
        auto& table = data.tables().table(def);
        // The table is closed through its counter even when adding the rows failed. The status of
        // adding is what gets returned.
        startup::openTableCounted(data, table);
        const auto status = addRows(table, rows);
        startup::closeTableCounted(data, table);
        return status;
    });
}

tables::Status ShopData::createIn(tables::TableSet& set) const
{
    return eachTable([&set](const auto& def, const auto& rows) {
        if (rows.empty())
            return tables::Status::ok();
        auto& table = set.table(def);
        // The table is created first and then opened. It is closed after the rows, whatever their
        // status.
        if (auto s = table.create(); !s)
            return s;
        if (auto s = table.open(); !s)
            return s;
        const auto status = addRows(table, rows);
        table.close();
        return status;
    });
}

} // namespace test_support
