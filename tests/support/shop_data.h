#pragma once
// The rows of a shop a test starts from: the shop's settings, deliverers, clients, the catalogue
// (garments, fabrics, colours), prices, and orders with their items and payments. A test names
// what it asserts on; every other field keeps its record's empty value. The rows are written
// through the table layer, each table in one transaction, in the order the test gave them.
//
//     test_support::ShopData shop;
//     shop.deliverer(1, QStringLiteral("Ana Souza"));
//     shop.client(7, QStringLiteral("Maria da Silva")).telefones = QStringLiteral("5551234");
//     shop.garment(1, QStringLiteral("CALCA"), 2, 1).fabric(3, QStringLiteral("SEDA"), 4);
//     shop.price(1, QStringLiteral("CALCA"), 3, QStringLiteral("SEDA"), "12,50");
//     shop.order(1, 101)
//         .client(7, QStringLiteral("Maria da Silva"))
//         .item({QStringLiteral("CALCA"), QStringLiteral("SEDA")}, "1", "12,50")
//         .payment(QStringLiteral("Dinheiro"), "12,50", day);
//     ASSERT_TRUE(shop.writeTo(context.data()));

#include "platform/dates/dates.h"
#include "platform/decimal/decimal.h"
#include "platform/tables/typed.h"
#include "startup/tables/clientes.h"
#include "startup/tables/cor.h"
#include "startup/tables/entregador.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/preco.h"
#include "startup/tables/roupa.h"
#include "startup/tables/servico.h"
#include "startup/tables/tecido.h"
#include "startup/tables/usuario.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

namespace startup {
class DataContext;
}

namespace test_support {

// An amount or a quantity of two decimal places: "12,50" as the counter types it, or a number
// of hundredths. A text that does not read as one, or an amount too wide for its column,
// throws.
struct Amount {
    Amount(const char* text);   // NOLINT: written as text wherever a test names an amount
    static Amount hundredths(std::int64_t raw);

    template <int D>
    platform::Decimal<D, 2> as() const
    {
        return platform::Decimal<D, 2>::fromRaw(raw).value();
    }

    std::int64_t raw = 0;

private:
    Amount() = default;
};

// The catalogue names an item copies (garment, fabric, colour).
struct ItemNames {
    QString roupa{};
    QString tecido{};
    QString cor{};
};

class ShopData {
public:
    // One order: its fields, and its items and payments written after those given before.
    class Order {
    public:
        Order& client(std::int32_t code, const QString& name);   // code 0: the name alone
        Order& entered(platform::DayNumber day);                  // entry date
        Order& delivered(platform::DayNumber day);                // hand-over date
        Order& settled(std::uint8_t baixa = 1);
        Order& amounts(Amount valorServico, Amount valorPago);
        Order& remarks(const QString& obs);
        // Any other field of the order.
        Order& with(const std::function<void(startup::ServicoRecord&)>& edit);

        Order& item(const ItemNames& names, Amount quantidade, Amount precoTotal,
                    const std::function<void(startup::ItensRecord&)>& edit = {});
        Order& payment(const QString& forma, Amount valorParcela, platform::DayNumber day = {},
                       const std::function<void(startup::PagamentoRecord&)>& edit = {});

        startup::ServicoRecord& row() { return *m_row; }

    private:
        friend class ShopData;
        Order(ShopData& shop, startup::ServicoRecord& row) : m_shop(&shop), m_row(&row) {}
        ShopData* m_shop;
        startup::ServicoRecord* m_row;
    };

    // The rows alone, keyed as their tables keep them (ITENS holds the order number narrower).
    static startup::ServicoRecord orderRow(std::int32_t deliverer, std::int64_t number);
    static startup::ItensRecord itemRow(std::int32_t deliverer, std::int64_t number,
                                        const ItemNames& names, Amount quantidade,
                                        Amount precoTotal);
    static startup::PagamentoRecord paymentRow(std::int32_t deliverer, std::int64_t number,
                                               const QString& forma, Amount valorParcela,
                                               platform::DayNumber day = {});

    // The shop's settings row (USUARIO), written once asked for.
    startup::UsuarioRecord& settings();
    startup::EntregadorRecord& deliverer(std::int32_t code, const QString& name,
                                         std::uint32_t firstNumber = 0,
                                         std::uint32_t lastNumber = 0);
    startup::ClientesRecord& client(std::uint32_t code, const QString& name);
    ShopData& garment(std::int32_t code, const QString& name, std::uint8_t diasEntregue = 0,
                      std::uint8_t qtdeEtiquetas = 0);
    ShopData& fabric(std::int32_t code, const QString& name, std::uint8_t diasEntregue = 0);
    ShopData& colour(std::int32_t code, const QString& name);
    // A price row with its counter price; the other prices are set on the row.
    startup::PrecoRecord& price(std::int32_t codigoRoupa, const QString& roupa,
                                std::int32_t codigoTecido, const QString& tecido,
                                Amount precoBalcao = "0");
    Order order(std::int32_t deliverer, std::int64_t number);
    // An item or a payment on its own: of an order given later, of one never stored, or a cash
    // withdrawal (order 0), kept in the order of the calls among the others.
    startup::ItensRecord& item(std::int32_t deliverer, std::int64_t number,
                               const ItemNames& names, Amount quantidade, Amount precoTotal);
    startup::PagamentoRecord& payment(std::int32_t deliverer, std::int64_t number,
                                      const QString& forma, Amount valorParcela,
                                      platform::DayNumber day = {});

    const std::deque<startup::ClientesRecord>& clients() const { return m_clients; }
    const std::deque<startup::PrecoRecord>& prices() const { return m_prices; }
    const std::deque<startup::ServicoRecord>& orders() const { return m_orders; }
    const std::deque<startup::ItensRecord>& items() const { return m_items; }
    const std::deque<startup::PagamentoRecord>& payments() const { return m_payments; }

    // Writes the rows into the tables of a data context, each opened and released by its use
    // counter as a procedure does (created when missing). The first failure is returned.
    platform::tables::Status writeTo(startup::DataContext& data) const;
    // Creates afresh in `set` each table that has rows, and writes them; the tables are left
    // closed.
    platform::tables::Status createIn(platform::tables::TableSet& set) const;

private:
    template <class Write>
    platform::tables::Status eachTable(Write&& write) const;

    std::optional<startup::UsuarioRecord> m_settings;
    std::deque<startup::EntregadorRecord> m_deliverers;
    std::deque<startup::ClientesRecord> m_clients;
    std::deque<startup::RoupaRecord> m_garments;
    std::deque<startup::TecidoRecord> m_fabrics;
    std::deque<startup::CorRecord> m_colours;
    std::deque<startup::PrecoRecord> m_prices;
    std::deque<startup::ServicoRecord> m_orders;
    std::deque<startup::ItensRecord> m_items;
    std::deque<startup::PagamentoRecord> m_payments;
};

} // namespace test_support
