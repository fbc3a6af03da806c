#pragma once
// ITENS, the garments of an order (prefix ITE), with its memory mirror MEMITE and the
// bulk-deletion temporary ITEX, which keep the same fields and keys but not the photo.

#include "platform/tables/typed.h"

#include <QByteArray>

namespace startup {

struct ItensRecord {
    platform::Decimal<7, 0> numeroServico;      // narrower than SER:NUMEROSERVICO
    std::int32_t codigoEntregador = 0;
    std::uint32_t numeroTalao = 0;
    platform::Decimal<7, 0> roupa;              // ROU:CODIGO
    QString nomeRoupa;                          // STRING(15), copied
    platform::Decimal<7, 0> tecido;             // TEC:CODIGO
    QString nomeTecido;                         // STRING(15), copied
    platform::Decimal<7, 0> cor;                // COR:CODIGO
    QString nomeCor;                            // STRING(15), copied
    platform::Decimal<7, 2> quantidade;
    QString vistoria;                           // STRING(100) inspection remarks ("Vistoria:")
    QString cuidados;                           // STRING(100) care notes ("Cuidados:")
    QString precoTabela;                        // table-price flag
    QString entrega;                            // "Pendurada" or "Dobrada"
    QString atividade;                          // "L/P" wash and iron, "P" iron only
    QString status;
    platform::Decimal<7, 2> precoUnitario;
    platform::Decimal<9, 2> precoTotal;
    std::uint8_t numeroDePecas = 0;
    std::uint8_t emiteEtiqueta = 0;             // print washable tags for this item
    QString marcaDescricao;                     // STRING(30) brands ("Marca:")
    std::uint32_t codigoVistoria = 0;           // VIS:CODIGO
    std::uint8_t etiquetaEmitida = 0;           // tags printed
    QByteArray imagem;                          // photo of the garment; ITENS only
};

const platform::tables::TableDef<ItensRecord>& itensTable();
// In-memory mirror of ITENS without the photo ("MEMITENS"); `imagem` stays empty there.
const platform::tables::TableDef<ItensRecord>& memiteTable();
// Work copy of the bulk deletion without the photo ("EXCITENS").
const platform::tables::TableDef<ItensRecord>& itexTable();

} // namespace startup
