/*
 * Fills the service and items tables inside one transaction: each order n gets one service row and
 * itemsPerOrder item rows. Every field comes from n or i by remainders, so deliverers, clients,
 * days, payments and garments repeat in fixed cycles. Any failed add or a failed commit aborts the
 * process instead of returning an error. Both tables are released only after the commit.
 */
#pragma once
// A year of orders (from 01/01/2023) of seven deliverers and 5,000 clients, each with items of
// thirty garments: the grids' benchmark times its fill and the grids' look program shows it.

#include "platform/dates/dates.h"
#include "platform/decimal/decimal.h"
#include "platform/tables/typed.h"
#include "shell/procedure_context.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"

#include <QString>

#include <cstdlib>

namespace test_support {

// Exactly thirty entries, which the % 30 in writeYearOfOrders relies on to stay in bounds.
inline const char* const YearGarments[] = {
    "Camisa", "Calça", "Vestido", "Blusa", "Saia", "Terno", "Paletó", "Casaco", "Jaqueta",
    "Edredom", "Cobertor", "Colcha", "Cortina", "Tapete", "Toalha", "Lençol", "Fronha",
    "Gravata", "Bermuda", "Macacão", "Sobretudo", "Roupão", "Pijama", "Uniforme", "Colete",
    "Moletom", "Cachecol", "Manta", "Almofada", "Capa"};

inline void writeYearOfOrders(shell::ProcedureContext& context, int orders, int itemsPerOrder = 3)
{
    auto& servico = context.useTable(startup::servicoTable());
    auto& itens = context.useTable(startup::itensTable());
    platform::tables::Transaction tx(context.tables(), {&servico, &itens}, 60000);
    // Every order date counts from this day; the dereference expects the date to be valid.
    const platform::DayNumber first = *platform::dayNumberFromDate(2023, 1, 1);
    for (int n = 0; n < orders; ++n) {
        servico.rec = {};
        // Deliverers cycle 1 to 7: order n = 8 gets deliverer 2.
        servico.rec.codigoEntregador = 1 + n % 7;
        // The item rows below reuse the raw value n + 1, which ties each item to its order.
        servico.rec.numeroServico = *platform::Decimal<9, 0>::fromRaw(n + 1);
        servico.rec.nomeCliente = QStringLiteral("Cliente %1").arg(n % 5000);
        // Days wrap after 365 orders: n = 365 lands on the first day again.
        servico.rec.dataLancamento = {first.value + n % 365};
        servico.rec.valorServico = *platform::Decimal<9, 2>::fromRaw(4500);
        // Every third order (n = 0, 3, 6, …) is left unpaid, and the rest are paid in full.
        servico.rec.valorPago = *platform::Decimal<9, 2>::fromRaw(n % 3 ? 4500 : 0);
        if (!servico.add())
            std::abort();
        for (int i = 0; i < itemsPerOrder; ++i) {
            itens.rec = {};
            itens.rec.codigoEntregador = servico.rec.codigoEntregador;
            itens.rec.numeroServico = *platform::Decimal<7, 0>::fromRaw(n + 1);
            // The step of 7 varies the garment within one order: n = 2, i = 1 gives index 9,
            // "Edredom".
            itens.rec.nomeRoupa = QString::fromUtf8(YearGarments[(n + i * 7) % 30]);
            itens.rec.nomeTecido = QStringLiteral("Algodão");
            // Quantity cycles through raw 100, 200 and 300 with n % 3.
            itens.rec.quantidade = *platform::Decimal<7, 2>::fromRaw(100 + (n % 3) * 100);
            itens.rec.precoTotal = *platform::Decimal<9, 2>::fromRaw(1500);
            if (!itens.add())
                std::abort();
        }
    }
    if (!tx.commit())
        std::abort();
    // Released in the reverse order of use, once nothing more is written.
    context.releaseTable(itens);
    context.releaseTable(servico);
}

} // namespace test_support
