#pragma once
// BLOBS, the sponsor and notice records shown by the main frame and the order form (prefix BLO).
// The program only reads it.

#include "platform/tables/typed.h"

#include <QByteArray>

namespace startup {

struct BlobsRecord {
    QString patrocinador;                 // STRING(20) sponsor
    QString ktw;                          // STRING(20)
    QString name;                         // STRING(40) record name
    QString descricao;                    // STRING(50)
    platform::DayNumber dataInicio;       // period, day numbers kept in LONGs
    platform::DayNumber dataFinal;
    std::int32_t corTextoPat = 0;         // colours, blue-green-red
    std::int32_t corFundoPat = 0;
    QString mensagem;                     // STRING(255)
    QString mensagemKtw;                  // STRING(255) the maker's message
    QString homePagePat;                  // STRING(50)
    QString reservado;                    // bytes 706 to 725 of the record, unused
    QByteArray dummyMemo;                 // binary memo of 10 bytes
};

const platform::tables::TableDef<BlobsRecord>& blobsTable();

} // namespace startup
