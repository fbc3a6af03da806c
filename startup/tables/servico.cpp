// SERVICO, MEMSER and SERX: the one list of the order's columns and keys.
#include "startup/tables/servico.h"

namespace startup {

using namespace platform::tables;

namespace {

using R = ServicoRecord;

std::vector<Column<R>> servicoColumns()
{
    return {column("NUMEROSERVICO", &R::numeroServico),
            column("CODIGOENTREGADOR", &R::codigoEntregador),
            column("NUMEROTALAO", &R::numeroTalao),
            column("CODIGOCLIENTE", &R::codigoCliente),
            text("NOMECLIENTE", &R::nomeCliente, 50),
            text("TELEFONE", &R::telefone, 10),
            column("HORAINICIALCOLETA", &R::horaInicialColeta),
            column("HORAFINALCOLETA", &R::horaFinalColeta),
            column("DATACOLETA", &R::dataColeta),
            text("TIPOCOLETA", &R::tipoColeta, 1),
            column("DATAPREVISTAENTREGA", &R::dataPrevistaEntrega),
            column("HORAINICIALENTREGA", &R::horaInicialEntrega),
            column("HORAFINALENTREGA", &R::horaFinalEntrega),
            column("DATAENTREGA", &R::dataEntrega),
            text("TIPOENTREGA", &R::tipoEntrega, 1),
            column("BAIXASERVICO", &R::baixaServico),
            column("VALORSERVICO", &R::valorServico),
            column("VALORPAGO", &R::valorPago),
            column("VALORDEVE", &R::valorDeve),
            text("USUARIORECEBIMENTO", &R::usuarioRecebimento, 30),
            text("USUARIOENTREGA", &R::usuarioEntrega, 30),
            text("USUARIOPAGAMENTO", &R::usuarioPagamento, 30),
            longDate("DATALANCAMENTO", &R::dataLancamento),
            column("PAGOANTECIPADO", &R::pagoAntecipado),
            column("RECIBOEMITIDO", &R::reciboEmitido),
            column("SINAL", &R::sinal),
            text("OBS", &R::obs, 255),
            text("ESTORNO", &R::estorno, 1),
            text("NOSSONUMERO", &R::nossoNumero, 10)};
}

// Only the deliverer and order number pair is unique: two deliverers' receipt books may carry
// the same number. The INDICE_* orders are built by the procedures that use them.
std::vector<KeyDef> servicoKeys()
{
    return {dupKey("CHAVE_01", {"BAIXASERVICO", "NUMEROSERVICO"}),
            dupKey("CHAVE_02", {"DATACOLETA"}),
            dupKey("CHAVE_03", {"CODIGOCLIENTE"}),
            dupKey("CHAVE_04", {"BAIXASERVICO", "NOMECLIENTE"}),
            dupKey("CHAVE_05", {"BAIXASERVICO", "TELEFONE"}),
            primaryKey("CHAVE_06", {"CODIGOENTREGADOR", "NUMEROSERVICO"}),
            dupKey("CHAVE_07", {"DATALANCAMENTO"}),
            dupKey("CHAVE_08", {"CODIGOCLIENTE", "DATALANCAMENTO"}),
            dynamicKey("INDICE_01"),
            dynamicKey("INDICE_02"),
            dynamicKey("INDICE_03"),
            dynamicKey("INDICE_04"),
            dynamicKey("INDICE_G")};
}

} // namespace

const TableDef<ServicoRecord>& servicoTable()
{
    static const TableDef<ServicoRecord> def{
        {.label = "SERVICO", .prefix = "SER", .file = "SERVICO", .codePage = CodePage::Oem,
         .owner = OwnerRole::DataFile},
        servicoColumns(), servicoKeys()};
    return def;
}

const TableDef<ServicoRecord>& memserTable()
{
    static const TableDef<ServicoRecord> def{
        {.label = "MEMSER", .prefix = "MEMSER", .file = "MEMSERVI", .codePage = CodePage::Oem,
         .memory = true},
        servicoColumns(), servicoKeys()};
    return def;
}

const TableDef<ServicoRecord>& serxTable()
{
    static const TableDef<ServicoRecord> def{
        {.label = "SERX", .prefix = "SERX", .file = "EXCSERV", .codePage = CodePage::Oem,
         .owner = OwnerRole::DataFile},
        servicoColumns(), servicoKeys()};
    return def;
}

} // namespace startup
