#pragma once
// SERVICO, one service order per order note (prefix SER), with its memory mirror MEMSER and the
// bulk-deletion temporary SERX, which keep the same fields and keys.

#include "platform/tables/typed.h"

namespace startup {

struct ServicoRecord {
    platform::Decimal<9, 0> numeroServico;        // order number ("Nota:") from the receipt book
    std::int32_t codigoEntregador = 0;            // deliverer whose receipt book numbers the order
    std::uint32_t numeroTalao = 0;                // receipt book ("Talão:")
    std::int32_t codigoCliente = 0;               // CLI:CODIGO (a ULONG there)
    QString nomeCliente;                          // STRING(50), copied from the client
    QString telefone;                             // STRING(15)
    platform::ClockTime horaInicialColeta;        // collection window
    platform::ClockTime horaFinalColeta;
    platform::DayNumber dataColeta;
    QString tipoColeta;                           // "B" balcão, "D" domicílio
    platform::DayNumber dataPrevistaEntrega;      // promised delivery ("Previsão Entrega:")
    platform::ClockTime horaInicialEntrega;       // delivery window
    platform::ClockTime horaFinalEntrega;
    platform::DayNumber dataEntrega;              // hand-over
    QString tipoEntrega;                          // "B" balcão, "D" domicílio
    std::uint8_t baixaServico = 0;                // 0 open, 1 settled (or cancelled)
    platform::Decimal<9, 2> valorServico;         // sum of the items
    platform::Decimal<9, 2> valorPago;            // sum of the payments
    platform::Decimal<9, 2> valorDeve;            // still owed
    QString usuarioRecebimento;                   // STRING(30) operators
    QString usuarioEntrega;
    QString usuarioPagamento;
    platform::DayNumber dataLancamento;           // entry date, a day number kept in a LONG
    std::uint8_t pagoAntecipado = 0;
    std::uint8_t reciboEmitido = 0;               // 1 once the receipt was printed
    std::uint8_t sinal = 0;                       // the client left a deposit
    QString obs;                                  // STRING(255)
    QString estorno;                              // "E" once reversed
    QString nossoNumero;                          // STRING(10) the shop's own number ("Nosso Nº:")
    // 1 while the order is being typed (from F2 until it is completed), 0 once completed;
    // orders stored before the flag existed count as completed.
    std::uint8_t incompleto = 0;
};

const platform::tables::TableDef<ServicoRecord>& servicoTable();
// In-memory mirror of SERVICO (file name "MEMSERVI"), content kept per context.
const platform::tables::TableDef<ServicoRecord>& memserTable();
// Work copy of the bulk deletion ("EXCSERV"); the utility points it at its own folder.
const platform::tables::TableDef<ServicoRecord>& serxTable();

} // namespace startup
