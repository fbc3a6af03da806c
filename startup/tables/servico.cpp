// SERVICO, MEMSER and SERX: the one list of the order's columns and keys.
#include "startup/tables/servico.h"

#include "startup/tables/old_layouts.h"

namespace startup {

using namespace platform::tables;

namespace {

using R = ServicoRecord;

// The single column list for SERVICO, MEMSER and SERX, so the three cannot drift apart; each call
// returns a new vector, and each table definition calls it once when first built.
std::vector<Column<R>> servicoColumns()
{
    // Same order as the stored fields of servicoFields29, with INCOMPLETO last. TELEFONE is 15
    // characters here against 10 in every stored layout before SERVICOVER5, and DATALANCAMENTO
    // goes through longDate because the day number sits in a LONG, as in the old layouts.
    return {column("NUMEROSERVICO", &R::numeroServico),
            column("CODIGOENTREGADOR", &R::codigoEntregador).picture("@N06"),
            column("NUMEROTALAO", &R::numeroTalao).picture("@N06B"),
            column("CODIGOCLIENTE", &R::codigoCliente),
            text("NOMECLIENTE", &R::nomeCliente, 50),
            text("TELEFONE", &R::telefone, 15).picture("@S15"),
            column("HORAINICIALCOLETA", &R::horaInicialColeta),
            column("HORAFINALCOLETA", &R::horaFinalColeta),
            column("DATACOLETA", &R::dataColeta),
            text("TIPOCOLETA", &R::tipoColeta, 1),
            column("DATAPREVISTAENTREGA", &R::dataPrevistaEntrega).picture("@D06B"),
            column("HORAINICIALENTREGA", &R::horaInicialEntrega),
            column("HORAFINALENTREGA", &R::horaFinalEntrega),
            column("DATAENTREGA", &R::dataEntrega).picture("@D06B"),
            text("TIPOENTREGA", &R::tipoEntrega, 1),
            column("BAIXASERVICO", &R::baixaServico),
            column("VALORSERVICO", &R::valorServico).picture("@N10.`2"),
            column("VALORPAGO", &R::valorPago).picture("@N10.`2B"),
            column("VALORDEVE", &R::valorDeve).picture("@N10.`2B"),
            text("USUARIORECEBIMENTO", &R::usuarioRecebimento, 30),
            text("USUARIOENTREGA", &R::usuarioEntrega, 30),
            text("USUARIOPAGAMENTO", &R::usuarioPagamento, 30),
            longDate("DATALANCAMENTO", &R::dataLancamento).picture("@D06B"),
            column("PAGOANTECIPADO", &R::pagoAntecipado),
            column("RECIBOEMITIDO", &R::reciboEmitido),
            column("SINAL", &R::sinal),
            text("OBS", &R::obs, 255),
            text("ESTORNO", &R::estorno, 1),
            text("NOSSONUMERO", &R::nossoNumero, 10),
            column("INCOMPLETO", &R::incompleto)};
}

// Only the deliverer and order number pair is unique: two deliverers' receipt books may carry
// the same number. The INDICE_* orders are built by the procedures that use them.
std::vector<KeyDef> servicoKeys()
{
    // CHAVE_06 is the only key that refuses duplicates and CHAVE_04 the only byName one. The five
    // dynamicKey entries carry no fields here; they appear only in the current layout, not in
    // servicoKeys7 or servicoKeys8.
    return {dupKey("CHAVE_01", {"BAIXASERVICO", "NUMEROSERVICO"}),
            dupKey("CHAVE_02", {"DATACOLETA"}),
            dupKey("CHAVE_03", {"CODIGOCLIENTE"}),
            byName(dupKey("CHAVE_04", {"BAIXASERVICO", "NOMECLIENTE"})),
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

// The stored order file, with the data-file owner role; servicoLayouts uses its decl() as
// SERVICOVER5.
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
    // Same columns and keys as SERVICO, but flagged memory and given no owner role; its prefix is
    // the whole label MEMSER rather than three letters.
    static const TableDef<ServicoRecord> def{
        {.label = "MEMSER", .prefix = "MEMSER", .file = "MEMSERVI", .codePage = CodePage::Oem,
         .memory = true},
        servicoColumns(), servicoKeys()};
    return def;
}

const TableDef<ServicoRecord>& serxTable()
{
    // Shares SERVICO's columns, keys, code page and owner role under its own file EXCSERV and
    // prefix SERX, so one ServicoRecord fits both tables.
    static const TableDef<ServicoRecord> def{
        {.label = "SERX", .prefix = "SERX", .file = "EXCSERV", .codePage = CodePage::Oem,
         .owner = OwnerRole::DataFile},
        servicoColumns(), servicoKeys()};
    return def;
}

// ---------------------------------------------------------------------------------------------
// Earlier layouts of SERVICO, as the files of earlier versions store them.

namespace {

// The header every stored SERVICO layout shares; it matches servicoTable's label, prefix, file,
// code page and owner role, so the versions differ only in fields and keys.
constexpr StoredFile ServicoFile{"SERVICO", "SER", "SERVICO", CodePage::Oem, OwnerRole::DataFile};

// The 29 fields (486 bytes) every layout up to SERVICOVER3 has.
std::vector<StoredField> servicoFields29()
{
    using enum FieldType;
    // Here TELEFONE is 10 characters and NUMEROTALAO a ULong; DATALANCAMENTO is a plain Long
    // holding the day number.
    return {{"NUMEROSERVICO", Decimal, 9, 0}, {"CODIGOENTREGADOR", Long},
            {"NUMEROTALAO", ULong},           {"CODIGOCLIENTE", Long},
            {"NOMECLIENTE", String, 50},      {"TELEFONE", String, 10},
            {"HORAINICIALCOLETA", Time},      {"HORAFINALCOLETA", Time},
            {"DATACOLETA", Date},             {"TIPOCOLETA", String, 1},
            {"DATAPREVISTAENTREGA", Date},    {"HORAINICIALENTREGA", Time},
            {"HORAFINALENTREGA", Time},       {"DATAENTREGA", Date},
            {"TIPOENTREGA", String, 1},       {"BAIXASERVICO", Byte},
            {"VALORSERVICO", Decimal, 9, 2},  {"VALORPAGO", Decimal, 9, 2},
            {"VALORDEVE", Decimal, 9, 2},     {"USUARIORECEBIMENTO", String, 30},
            {"USUARIOENTREGA", String, 30},   {"USUARIOPAGAMENTO", String, 30},
            {"DATALANCAMENTO", Long},         {"PAGOANTECIPADO", Byte},
            {"RECIBOEMITIDO", Byte},          {"SINAL", Byte},
            {"OBS", String, 255},             {"ESTORNO", String, 1},
            {"NOSSONUMERO", String, 10}};
}

// SERVICOVER4: the 29 fields and INCOMPLETO.
std::vector<StoredField> servicoFields30()
{
    // Copies the 29 shared fields, then appends one Byte, so SERVICOVER4 is 486 + 1 = 487 bytes.
    auto fields = servicoFields29();
    fields.push_back({"INCOMPLETO", FieldType::Byte});
    return fields;
}

// The keys of SERVICOVER1: without CHAVE_08.
std::vector<KeyDef> servicoKeys7()
{
    // The same seven keys that open servicoKeys, but CHAVE_04 lacks byName, so these files keep
    // the client names in their older order.
    return {dupKey("CHAVE_01", {"BAIXASERVICO", "NUMEROSERVICO"}),
            dupKey("CHAVE_02", {"DATACOLETA"}),
            dupKey("CHAVE_03", {"CODIGOCLIENTE"}),
            dupKey("CHAVE_04", {"BAIXASERVICO", "NOMECLIENTE"}),
            dupKey("CHAVE_05", {"BAIXASERVICO", "TELEFONE"}),
            primaryKey("CHAVE_06", {"CODIGOENTREGADOR", "NUMEROSERVICO"}),
            dupKey("CHAVE_07", {"DATALANCAMENTO"})};
}

std::vector<KeyDef> servicoKeys8()
{
    auto keys = servicoKeys7();
    // CHAVE_08, by client and entry date, goes last, the same position it holds in the current key
    // list.
    keys.push_back(dupKey("CHAVE_08", {"CODIGOCLIENTE", "DATALANCAMENTO"}));
    return keys;
}

} // namespace

// Oldest first; each entry pairs a version name with the fields and keys its files store.
const std::vector<LayoutVersion>& servicoLayouts()
{
    // SERVICOVER2 and SERVICOVER3 declare identical fields and keys. For SERVICOVER5, widening
    // TELEFONE from 10 to 15 adds five bytes: 487 + 5 = 492. Only that last entry, the live
    // definition, has byName on CHAVE_04 and the INDICE_* keys.
    static const std::vector<LayoutVersion> layouts = {
        {QStringLiteral("SERVICOVER1"),
         storedLayout(ServicoFile, servicoFields29(), servicoKeys7())},
        {QStringLiteral("SERVICOVER2"),
         storedLayout(ServicoFile, servicoFields29(), servicoKeys8())},
        {QStringLiteral("SERVICOVER3"),
         storedLayout(ServicoFile, servicoFields29(), servicoKeys8())},
        // INCOMPLETO at the end (487 bytes): every converted order counts as completed.
        {QStringLiteral("SERVICOVER4"),
         storedLayout(ServicoFile, servicoFields30(), servicoKeys8())},
        // The telephone in 15 characters (492 bytes), the client names in the order a
        // Brazilian reader expects.
        {QStringLiteral("SERVICOVER5"), servicoTable().decl()}};
    return layouts;
}

} // namespace startup
