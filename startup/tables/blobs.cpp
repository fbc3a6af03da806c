// BLOBS: columns and key.
#include "startup/tables/blobs.h"

namespace startup {

using namespace platform::tables;

// The stored record keeps 20 unnamed bytes (706 to 725) after the home page; the RESERVADO
// text field holds their place so the record stays 726 bytes and the fields keep their offsets.
const TableDef<BlobsRecord>& blobsTable()
{
    using R = BlobsRecord;
    static const TableDef<R> def{
        {.label = "BLOBS", .prefix = "BLO", .file = "BLOBS.TPS", .owner = OwnerRole::DataFile},
        {text("PATROCINADOR", &R::patrocinador, 20), text("KTW", &R::ktw, 20),
         text("NAME", &R::name, 40), text("DESCRICAO", &R::descricao, 50),
         longDate("DATAINICIO", &R::dataInicio), longDate("DATAFINAL", &R::dataFinal),
         column("CORTEXTOPAT", &R::corTextoPat), column("CORFUNDOPAT", &R::corFundoPat),
         text("MENSAGEM", &R::mensagem, 255), text("MENSAGEMKTW", &R::mensagemKtw, 255),
         text("HOMEPAGEPAT", &R::homePagePat, 50), text("RESERVADO", &R::reservado, 20),
         binaryMemo("DUMMYMEMO", &R::dummyMemo, 10)},
        {dupKey("NAME_KEY", {"NAME"})}};
    return def;
}

} // namespace startup
