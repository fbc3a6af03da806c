#pragma once
// A small shop for the reports over orders, items, payments and clients: two deliverers on
// file and one that is not, five clients in two neighbourhoods written in different cases,
// seven orders of March and April 2026 in every state, their items and payments (a cash
// withdrawal among them).

#include "shell/app_state.h"
#include "shell/reporting/report_range.h"
#include "startup/tables/clientes.h"
#include "startup/tables/entregador.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "tests/shell/reporting/report_frame_fixture.h"

namespace shop_reports_test {

inline const QString ShopName = QStringLiteral("Lavanderia Sol Nascente");
inline const QString OperatorName = QStringLiteral("MARIA DAS DORES");

inline std::int32_t day(int d, int m, int y = 2026)
{
    return platform::dayNumberFromDate(y, m, d)->value;
}

template <int D, int P>
platform::Decimal<D, P> money(const char* text)
{
    return *platform::Decimal<D, P>::parse(text);
}

inline startup::ClientesRecord client(std::uint32_t code, const QString& name,
                                      const QString& bairro, const QString& cep,
                                      std::uint8_t status, std::int32_t birth)
{
    startup::ClientesRecord c;
    c.codigo = code;
    c.nome = name;
    c.endereco = QStringLiteral("Rua %1").arg(code);
    c.numero = QString::number(code * 10);
    c.bairro = bairro;
    c.cidade = QStringLiteral("Rio de Janeiro");
    c.uf = QStringLiteral("RJ");
    c.cep = cep;
    c.status = status;
    c.telefones = QStringLiteral("2555000%1").arg(code);
    c.dataNascimento = platform::DayNumber{birth};
    if (birth)
        c.dataDiaMesAno = QString::fromStdString(platform::formatDate(c.dataNascimento)).left(5);
    c.eMail = QStringLiteral("cliente%1@exemplo.com.br").arg(code);
    return c;
}

inline startup::ServicoRecord order(std::int32_t deliverer, int number, std::int32_t clientCode,
                                    const QString& clientName, std::int32_t entry,
                                    std::uint8_t settled, const char* total, const char* paid,
                                    const QString& remarks = {}, std::int32_t delivered = 0)
{
    startup::ServicoRecord o;
    o.codigoEntregador = deliverer;
    o.numeroServico = *platform::Decimal<9, 0>::fromInteger(number);
    o.codigoCliente = clientCode;
    o.nomeCliente = clientName;
    o.dataLancamento = platform::DayNumber{entry};
    o.dataEntrega = platform::DayNumber{delivered};
    o.baixaServico = settled;
    o.valorServico = money<9, 2>(total);
    o.valorPago = money<9, 2>(paid);
    o.obs = remarks;
    return o;
}

inline startup::ItensRecord item(std::int32_t deliverer, int number, const QString& garment,
                                 const QString& fabric, const QString& colour,
                                 const char* quantity, const char* total)
{
    startup::ItensRecord i;
    i.codigoEntregador = deliverer;
    i.numeroServico = *platform::Decimal<7, 0>::fromInteger(number);
    i.nomeRoupa = garment;
    i.nomeTecido = fabric;
    i.nomeCor = colour;
    i.quantidade = money<7, 2>(quantity);
    i.precoTotal = money<9, 2>(total);
    return i;
}

inline startup::PagamentoRecord payment(std::int32_t deliverer, int number, const QString& form,
                                        const char* amount, std::int32_t paidOn,
                                        const QString& cheque = {})
{
    startup::PagamentoRecord p;
    p.codigoEntregador = deliverer;
    p.numeroServico = *platform::Decimal<9, 0>::fromInteger(number);
    p.formaPagamento = form;
    p.valorParcela = money<9, 2>(amount);
    p.dataPagamento = platform::DayNumber{paidOn};
    p.nrCheque = cheque;
    if (!cheque.isEmpty()) {
        p.nrBanco = QStringLiteral("001");
        p.nrAgencia = QStringLiteral("1234");
        p.nrContaCorrente = QStringLiteral("5678-9");
    }
    return p;
}

inline const QString LongRemarks =
    QStringLiteral("Cliente desistiu do servico e levou as pecas de volta sem pagar o resto");

inline void writeShop(shell::ProcedureContext& context)
{
    using report_frame_test::addRows;
    context.app().operatorSession.name = OperatorName;
    addRows(context, startup::usuarioTable(), {report_frame_test::shopSettings(ShopName)});
    startup::EntregadorRecord ana;
    ana.codigo = 1;
    ana.nome = QStringLiteral("Ana Souza");
    startup::EntregadorRecord bruno;
    bruno.codigo = 2;
    bruno.nome = QStringLiteral("Bruno Lima");
    addRows(context, startup::entregadorTable(), {ana, bruno});
    addRows(context, startup::clientesTable(),
            {client(1, QStringLiteral("Maria da Silva"), QStringLiteral("Centro"),
                    QStringLiteral("20000100"), 1, day(15, 3, 1980)),
             client(2, QStringLiteral("João Pereira"), QStringLiteral("centro"),
                    QStringLiteral("20000200"), 3, day(1, 4, 1975)),
             client(3, QStringLiteral("Carla Dias"), QStringLiteral("Botafogo"),
                    QStringLiteral("22250040"), 0, day(2, 3, 1990)),
             client(4, QStringLiteral("Pedro Alves"), QString(), QString(), 2, 0),
             client(5, QStringLiteral("Zélia Gomes"), QStringLiteral("Urca"),
                    QStringLiteral("22290000"), 2, day(20, 12, 1985))});
    addRows(context, startup::servicoTable(),
            {order(1, 101, 1, QStringLiteral("Maria da Silva"), day(2, 3), 1, "30", "30", {},
                   day(5, 3)),
             order(1, 102, 2, QStringLiteral("João Pereira"), day(2, 3), 0, "25", "5"),
             order(1, 103, 1, QStringLiteral("MARIA DA SILVA"), day(10, 3), 1, "40", "10",
                   LongRemarks),
             order(2, 101, 3, QStringLiteral("Carla Dias"), day(31, 3), 1, "0", "0"),
             order(2, 104, 5, QStringLiteral("Zélia Gomes"), day(1, 4), 0, "50", "50"),
             order(1, 105, 2, QStringLiteral("João Pereira"), day(15, 3), 1, "20", "0"),
             order(3, 200, 1, QStringLiteral("Maria da Silva"), day(20, 3), 0, "12", "0")});
    addRows(context, startup::itensTable(),
            {item(1, 101, QStringLiteral("Camisa"), QStringLiteral("Algodão"),
                  QStringLiteral("Branco"), "2", "20"),
             item(1, 101, QStringLiteral("Calça"), QStringLiteral("Linho"), QStringLiteral("Azul"),
                  "1", "10"),
             item(1, 102, QStringLiteral("Camisa"), QStringLiteral("Algodão"),
                  QStringLiteral("Azul"), "1,5", "15"),
             item(1, 102, QStringLiteral("camisa"), QStringLiteral("Algodão"),
                  QStringLiteral("Verde"), "1", "10"),
             item(1, 103, QStringLiteral("Terno"), QStringLiteral("Lã"), QStringLiteral("Preto"),
                  "1", "40"),
             item(2, 101, QStringLiteral("Camisa"), QStringLiteral("Seda"),
                  QStringLiteral("Branco"), "1", "12,5"),
             item(2, 104, QStringLiteral("Vestido"), QStringLiteral("Seda"),
                  QStringLiteral("Vermelho"), "1", "50"),
             item(3, 200, QStringLiteral("Camisa"), QStringLiteral("Algodão"),
                  QStringLiteral("Branco"), "1,5", "12")});
    addRows(context, startup::pagamentoTable(),
            {payment(1, 101, QStringLiteral("Dinheiro"), "30", day(5, 3)),
             payment(1, 103, QStringLiteral("Cheque"), "10", day(10, 3), QStringLiteral("000123")),
             payment(1, 102, QStringLiteral("Dinheiro"), "5", day(5, 3)),
             payment(1, 0, QStringLiteral("SANGRIA"), "-20", day(5, 3)),
             payment(2, 101, QStringLiteral("Dinheiro"), "7", day(31, 3)),
             payment(2, 104, QStringLiteral("Cartão"), "50", day(1, 4))});
}

// The range of every March report: deliverers 1 to 3, orders 1 to 999, the whole month.
inline shell::ReportRange march()
{
    shell::ReportRange r;
    r.numero1 = 1;
    r.numero2 = 3;
    r.numero3 = 1;
    r.numero4 = 999;
    r.data1 = day(1, 3);
    r.data2 = day(31, 3);
    return r;
}

} // namespace shop_reports_test
