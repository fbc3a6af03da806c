/*
 * Builds the shop data as a test_support::ShopData through small wrappers around its chained
 * builder. shopData assembles deliverers, clients, orders with their items, and payments.
 * writeShop sets the operator name and then writes that data into the procedure's tables, throwing
 * on failure. The standalone order, item and payment helpers return single records for tests that
 * add rows themselves. march gives the range those reports share.
 */
#pragma once
// A small shop for the reports over orders, items, payments and clients: two deliverers on
// file and one that is not, five clients in two neighbourhoods written in different cases,
// seven orders of March and April 2026 in every state, their items and payments (a cash
// withdrawal among them).

#include "shell/app_state.h"
#include "startup/tables/clientes.h"
#include "startup/tables/entregador.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "tests/shell/reporting/report_frame_fixture.h"
#include "tests/support/shop_data.h"

#include <stdexcept>

namespace shop_reports_test {

inline const QString ShopName = QStringLiteral("Lavanderia Sol Nascente");
inline const QString OperatorName = QStringLiteral("MARIA DAS DORES");

// Returns the raw day number and dereferences the conversion unchecked, so only valid dates may be
// passed; the year defaults to 2026.
inline std::int32_t day(int d, int m, int y = 2026)
{
    return platform::dayNumberFromDate(y, m, d)->value;
}

template <int D, int P>
platform::Decimal<D, P> money(const char* text)
{
    // The parsed value is dereferenced unchecked, so the text has to parse at D digits and P
    // places.
    return *platform::Decimal<D, P>::parse(text);
}

inline platform::DayNumber date(int d, int m, int y = 2026)
{
    return platform::DayNumber{day(d, m, y)};
}

// A client of the shop: address and contacts follow from the code.
inline void client(test_support::ShopData& shop, std::uint32_t code, const QString& name,
                   const QString& bairro, const QString& cep, std::uint8_t status,
                   std::int32_t birth)
{
    auto& c = shop.client(code, name);
    c.endereco = QStringLiteral("Rua %1").arg(code);
    c.numero = QString::number(code * 10);
    c.bairro = bairro;
    c.cidade = QStringLiteral("Rio de Janeiro");
    c.uf = QStringLiteral("RJ");
    c.cep = cep;
    c.status = status;
    c.telefones = QStringLiteral("2555000%1").arg(code);
    c.dataNascimento = platform::DayNumber{birth};
    // A birth of 0 means no birth date, so client 4 keeps an empty day-and-month field; otherwise
    // the field keeps the first five characters of the formatted date.
    if (birth)
        c.dataDiaMesAno = QString::fromStdString(platform::formatDate(c.dataNascimento)).left(5);
    c.eMail = QStringLiteral("cliente%1@exemplo.com.br").arg(code);
}

inline test_support::ShopData::Order order(test_support::ShopData& shop, std::int32_t deliverer,
                                           int number, std::int32_t clientCode,
                                           const QString& clientName, std::int32_t entry,
                                           std::uint8_t settled, const char* total,
                                           const char* paid)
{
    // Chains the builder steps in a fixed sequence and returns the builder, so callers can go on
    // adding delivery, remarks or items.
    return shop.order(deliverer, number)
        .client(clientCode, clientName)
        .entered(platform::DayNumber{entry})
        .settled(settled)
        .amounts(total, paid);
}

// An order, item or payment row on its own, for a test that adds it to the shop.
inline startup::ServicoRecord order(std::int32_t deliverer, int number, std::int32_t clientCode,
                                    const QString& clientName, std::int32_t entry,
                                    std::uint8_t settled, const char* total, const char* paid)
{
    // A throwaway shop only hosts the builder; the row is returned and the shop is discarded with
    // everything else in it.
    test_support::ShopData shop;
    return order(shop, deliverer, number, clientCode, clientName, entry, settled, total, paid)
        .row();
}

inline startup::ItensRecord item(std::int32_t deliverer, int number, const QString& garment,
                                 const QString& fabric, const QString& colour,
                                 const char* quantity, const char* total)
{
    return test_support::ShopData::itemRow(deliverer, number, {garment, fabric, colour},
                                           quantity, total);
}

inline startup::PagamentoRecord payment(std::int32_t deliverer, int number, const QString& form,
                                        const char* amount, std::int32_t paidOn)
{
    return test_support::ShopData::paymentRow(deliverer, number, form, amount,
                                              platform::DayNumber{paidOn});
}

inline const QString LongRemarks =
    QStringLiteral("Cliente desistiu do servico e levou as pecas de volta sem pagar o resto");

inline test_support::ShopData shopData()
{
    test_support::ShopData shop;
    shop.settings() = report_frame_test::shopSettings(ShopName);
    shop.deliverer(1, QStringLiteral("Ana Souza"));
    shop.deliverer(2, QStringLiteral("Bruno Lima"));
    client(shop, 1, QStringLiteral("Maria da Silva"), QStringLiteral("Centro"),
           QStringLiteral("20000100"), 1, day(15, 3, 1980));
    client(shop, 2, QStringLiteral("João Pereira"), QStringLiteral("centro"),
           QStringLiteral("20000200"), 3, day(1, 4, 1975));
    client(shop, 3, QStringLiteral("Carla Dias"), QStringLiteral("Botafogo"),
           QStringLiteral("22250040"), 0, day(2, 3, 1990));
    client(shop, 4, QStringLiteral("Pedro Alves"), QString(), QString(), 2, 0);
    client(shop, 5, QStringLiteral("Zélia Gomes"), QStringLiteral("Urca"),
           QStringLiteral("22290000"), 2, day(20, 12, 1985));
    const QString camisa = QStringLiteral("Camisa");
    const QString algodao = QStringLiteral("Algodão");
    const QString seda = QStringLiteral("Seda");
    const QString branco = QStringLiteral("Branco");
    // The only order with a delivery date, paid in full, with two items that sum to its total.
    order(shop, 1, 101, 1, QStringLiteral("Maria da Silva"), day(2, 3), 1, "30", "30")
        .delivered(date(5, 3))
        .item({camisa, algodao, branco}, "2", "20")
        .item({QStringLiteral("Calça"), QStringLiteral("Linho"), QStringLiteral("Azul")}, "1",
              "10");
    // Underpaid (25 owed, 5 paid), with two shirt items that differ only in the case of the
    // garment name.
    order(shop, 1, 102, 2, QStringLiteral("João Pereira"), day(2, 3), 0, "25", "5")
        .item({camisa, algodao, QStringLiteral("Azul")}, "1,5", "15")
        .item({QStringLiteral("camisa"), algodao, QStringLiteral("Verde")}, "1", "10");
    // The same client code as order 101, under a name in capitals, with long remarks.
    order(shop, 1, 103, 1, QStringLiteral("MARIA DA SILVA"), day(10, 3), 1, "40", "10")
        .remarks(LongRemarks)
        .item({QStringLiteral("Terno"), QStringLiteral("Lã"), QStringLiteral("Preto")}, "1",
              "40");
    // Deliverer 2 reuses order number 101; the total is zero though its item costs 12,5.
    order(shop, 2, 101, 3, QStringLiteral("Carla Dias"), day(31, 3), 1, "0", "0")
        .item({camisa, seda, branco}, "1", "12,5");
    // Paid in full yet marked unsettled, and the only order entered in April.
    order(shop, 2, 104, 5, QStringLiteral("Zélia Gomes"), day(1, 4), 0, "50", "50")
        .item({QStringLiteral("Vestido"), seda, QStringLiteral("Vermelho")}, "1", "50");
    // An order with no items and nothing paid.
    order(shop, 1, 105, 2, QStringLiteral("João Pereira"), day(15, 3), 1, "20", "0");
    // Deliverer 3 has no deliverer record, so this order points at a deliverer that is not on
    // file.
    order(shop, 3, 200, 1, QStringLiteral("Maria da Silva"), day(20, 3), 0, "12", "0")
        .item({camisa, algodao, branco}, "1,5", "12");
    // The payments in the order the counter took them, a withdrawal among them.
    shop.payment(1, 101, QStringLiteral("Dinheiro"), "30", date(5, 3));
    // payment hands back the stored row, so the cheque details are filled in after it is added.
    auto& cheque = shop.payment(1, 103, QStringLiteral("Cheque"), "10", date(10, 3));
    cheque.nrCheque = QStringLiteral("000123");
    cheque.nrBanco = QStringLiteral("001");
    cheque.nrAgencia = QStringLiteral("1234");
    cheque.nrContaCorrente = QStringLiteral("5678-9");
    shop.payment(1, 102, QStringLiteral("Dinheiro"), "5", date(5, 3));
    // Order number 0 and a negative amount make this row the cash withdrawal.
    shop.payment(1, 0, QStringLiteral("SANGRIA"), "-20", date(5, 3));
    shop.payment(2, 101, QStringLiteral("Dinheiro"), "7", date(31, 3));
    shop.payment(2, 104, QStringLiteral("Cartão"), "50", date(1, 4));
    return shop;
}

inline void writeShop(shell::ProcedureContext& context)
{
    // The operator name is set before the write, whether or not the write succeeds.
    context.app().operatorSession.name = OperatorName;
    // A failed write raises its runtime text as an exception, so the test stops before running any
    // report.
    if (const auto status = shopData().writeTo(context.data()); !status)
        throw std::runtime_error(status.runtimeText.toStdString());
}

// The range of every March report: deliverers 1 to 3, orders 1 to 999, the whole month.
inline shell::ReportRange march()
{
    shell::ReportRange r;
    r.numero1 = 1;
    r.numero2 = 3;
    r.numero3 = 1;
    r.numero4 = 999;
    // Both ends of the date range fall in 2026, the default year of day.
    r.data1 = day(1, 3);
    r.data2 = day(31, 3);
    return r;
}

} // namespace shop_reports_test
