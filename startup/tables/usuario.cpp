// USUARIO: the 78 columns of the settings record (2452 bytes) and no keys.
#include "startup/tables/usuario.h"

#include "startup/tables/old_layouts.h"

namespace startup {

using namespace platform::tables;

namespace {

using R = UsuarioRecord;

// The 78 columns in stored order: the first 75 match usuarioFields75, then come
// ETIQUETA_IMPRESSORA, ROL_IMPRESSORA and NUMSANGRIA, the last added in USUARIOVER5. Each text
// width equals the String length of the stored field.
std::vector<Column<R>> usuarioColumns()
{
    // HORAFECHAMENTOZ goes through longTime, and DATAINICIOVERAO and DATAFIMVERAO through
    // longDate, because every stored layout keeps them as Long. SALDOANTERIOR and
    // PERCENTUALDOMICILIO are Decimal 11,2 and 5,2 in those layouts.
    return {text("USUARIOEMPRESA", &R::usuarioEmpresa, 50),
            text("USUARIOENDERECO", &R::usuarioEndereco, 50),
            text("USUARIOENDERECO2", &R::usuarioEndereco2, 50),
            text("USUARIOBAIRRO", &R::usuarioBairro, 15),
            text("USUARIOBAIRRO2", &R::usuarioBairro2, 15),
            text("USUARIOCIDADE", &R::usuarioCidade, 15),
            text("USUARIOCIDADE2", &R::usuarioCidade2, 15),
            text("USUARIOESTADO", &R::usuarioEstado, 2),
            text("USUARIOESTADO2", &R::usuarioEstado2, 2),
            text("USUARIOCEP", &R::usuarioCep, 8),
            text("USUARIOCEP2", &R::usuarioCep2, 8),
            text("USUARIOEMPRRESU", &R::usuarioEmprResu, 30),
            text("USUARIOCGC", &R::usuarioCgc, 25),
            text("USUARIOCGC2", &R::usuarioCgc2, 25),
            text("USUARIOINSCREST", &R::usuarioInscrEst, 20),
            text("USUARIOINSCRMUN", &R::usuarioInscrMun, 20),
            text("USUARIOINSCRMUN2", &R::usuarioInscrMun2, 20),
            text("USUARIOTELS", &R::usuarioTels, 30),
            text("USUARIOTELS2", &R::usuarioTels2, 30),
            text("USUARIOFAX", &R::usuarioFax, 14),
            text("USUARIOFAX2", &R::usuarioFax2, 14),
            column("SALDOANTERIOR", &R::saldoAnterior),
            text("EMAIL", &R::email, 30),
            text("EMAIL2", &R::email2, 30),
            text("TIPODOESTABELECIMENTO", &R::tipoDoEstabelecimento, 10),
            column("MODEM_PORTA", &R::modemPorta),
            column("MODEM_VELOCIDADE", &R::modemVelocidade),
            column("MODEM_DATABITS", &R::modemDataBits),
            column("MODEM_STOPBITS", &R::modemStopBits),
            text("MODEM_PARIDADE", &R::modemParidade, 1),
            text("RODAPE_CUPOM_1", &R::rodapeCupom1, 40),
            text("RODAPE_CUPOM_2", &R::rodapeCupom2, 40),
            text("RODAPE_CUPOM_3", &R::rodapeCupom3, 40),
            text("RODAPE_CUPOM_4", &R::rodapeCupom4, 40),
            text("RODAPE_CUPOM_5", &R::rodapeCupom5, 40),
            text("RODAPE_CUPOM_6", &R::rodapeCupom6, 40),
            text("RODAPE_CUPOM_7", &R::rodapeCupom7, 40),
            text("RODAPE_CUPOM_8", &R::rodapeCupom8, 40),
            text("TROCATURNO", &R::trocaTurno, 1),
            longTime("HORAFECHAMENTOZ", &R::horaFechamentoZ),
            longDate("DATAINICIOVERAO", &R::dataInicioVerao),
            longDate("DATAFIMVERAO", &R::dataFimVerao),
            text("AUTOREMPRESA", &R::autorEmpresa, 40),
            text("AUTORENDERECO", &R::autorEndereco, 40),
            text("AUTORBAIRRO", &R::autorBairro, 15),
            text("AUTORCIDADE", &R::autorCidade, 15),
            text("AUTORESTADO", &R::autorEstado, 2),
            text("AUTORCEP", &R::autorCep, 8),
            text("AUTORTELEFONE", &R::autorTelefone, 10),
            text("AUTORFAX", &R::autorFax, 10),
            text("FUNDOPRINCIPAL", &R::fundoPrincipal, 160),
            text("FUNDOJANELA", &R::fundoJanela, 160),
            column("ENTERTAB", &R::enterTab),
            text("MENSAGEM_1", &R::mensagem1, 70),
            text("MENSAGEM_2", &R::mensagem2, 70),
            text("MENSAGEM_3", &R::mensagem3, 70),
            text("MENSAGEM_4", &R::mensagem4, 70),
            text("MENSAGEM_5", &R::mensagem5, 70),
            text("MENSAGEM_6", &R::mensagem6, 70),
            text("MENSAGEM_7", &R::mensagem7, 70),
            column("IMPRIMENOTA", &R::imprimeNota),
            column("IMPRIMEDUASVIAS", &R::imprimeDuasVias),
            column("QTDADEDIASENTREGA", &R::qtdadeDiasEntrega),
            column("PERCENTUALDOMICILIO", &R::percentualDomicilio),
            text("PENDURADADOBRADA", &R::penduradaDobrada, 10),
            column("IMPRIMEOBSCOURO", &R::imprimeObsCouro),
            column("IMPRIMEVISTORIA", &R::imprimeVistoria),
            column("TIPOIMPRESSORA", &R::tipoImpressora),
            column("USACEP", &R::usaCep),
            text("HORARIO", &R::horario, 42),
            text("HORARIO1", &R::horario1, 42),
            column("PREVISAOROL", &R::previsaoRol),
            column("ETIQUETA_PORTA", &R::etiquetaPorta),
            column("ROL_PORTA", &R::rolPorta),
            column("IMPRIMEETIQUETA", &R::imprimeEtiqueta),
            text("ETIQUETA_IMPRESSORA", &R::etiquetaImpressora, 255),
            text("ROL_IMPRESSORA", &R::rolImpressora, 255),
            column("NUMSANGRIA", &R::numSangria)};
}

} // namespace

// One record, read sequentially: the settings have no key.
const TableDef<UsuarioRecord>& usuarioTable()
{
    // With no keys, the settings row is reached only by reading in file order. The code page is
    // ANSI, where the order tables here use OEM, and no owner role is given.
    static const TableDef<UsuarioRecord> def{
        {.label = "USUARIO", .prefix = "USU", .file = "USUARIO", .codePage = CodePage::Ansi},
        usuarioColumns(), {}};
    // Every call returns this same definition.
    return def;
}

// ---------------------------------------------------------------------------------------------
// Earlier layouts of USUARIO, as the files of earlier versions store them.

namespace {

// The header every stored USUARIO layout shares; no layout change touched its label, prefix, file
// or code page.
constexpr StoredFile UsuarioFile{"USUARIO", "USU", "USUARIO", CodePage::Ansi, OwnerRole::None};

// The 75 fields (1935 bytes) every layout has, MODEM_VELOCIDADE of the given type.
std::vector<StoredField> usuarioFields75(FieldType speed)
{
    using enum FieldType;
    // The fields in the order the file holds them; moving or dropping an entry here would shift
    // the reading of every field after it. Only MODEM_VELOCIDADE depends on the version passed in.
    return {
            {"USUARIOEMPRESA", String, 50}, {"USUARIOENDERECO", String, 50},
            {"USUARIOENDERECO2", String, 50}, {"USUARIOBAIRRO", String, 15},
            {"USUARIOBAIRRO2", String, 15}, {"USUARIOCIDADE", String, 15},
            {"USUARIOCIDADE2", String, 15}, {"USUARIOESTADO", String, 2},
            {"USUARIOESTADO2", String, 2}, {"USUARIOCEP", String, 8},
            {"USUARIOCEP2", String, 8}, {"USUARIOEMPRRESU", String, 30},
            {"USUARIOCGC", String, 25}, {"USUARIOCGC2", String, 25},
            {"USUARIOINSCREST", String, 20}, {"USUARIOINSCRMUN", String, 20},
            {"USUARIOINSCRMUN2", String, 20}, {"USUARIOTELS", String, 30},
            {"USUARIOTELS2", String, 30}, {"USUARIOFAX", String, 14},
            {"USUARIOFAX2", String, 14}, {"SALDOANTERIOR", Decimal, 11, 2},
            {"EMAIL", String, 30}, {"EMAIL2", String, 30},
            {"TIPODOESTABELECIMENTO", String, 10}, {"MODEM_PORTA", Byte},
            {"MODEM_VELOCIDADE", speed}, {"MODEM_DATABITS", Byte},
            {"MODEM_STOPBITS", Byte}, {"MODEM_PARIDADE", String, 1},
            {"RODAPE_CUPOM_1", String, 40}, {"RODAPE_CUPOM_2", String, 40},
            {"RODAPE_CUPOM_3", String, 40}, {"RODAPE_CUPOM_4", String, 40},
            {"RODAPE_CUPOM_5", String, 40}, {"RODAPE_CUPOM_6", String, 40},
            {"RODAPE_CUPOM_7", String, 40}, {"RODAPE_CUPOM_8", String, 40},
            {"TROCATURNO", String, 1}, {"HORAFECHAMENTOZ", Long},
            {"DATAINICIOVERAO", Long}, {"DATAFIMVERAO", Long},
            {"AUTOREMPRESA", String, 40}, {"AUTORENDERECO", String, 40},
            {"AUTORBAIRRO", String, 15}, {"AUTORCIDADE", String, 15},
            {"AUTORESTADO", String, 2}, {"AUTORCEP", String, 8},
            {"AUTORTELEFONE", String, 10}, {"AUTORFAX", String, 10},
            {"FUNDOPRINCIPAL", String, 160}, {"FUNDOJANELA", String, 160},
            {"ENTERTAB", Byte}, {"MENSAGEM_1", String, 70},
            {"MENSAGEM_2", String, 70}, {"MENSAGEM_3", String, 70},
            {"MENSAGEM_4", String, 70}, {"MENSAGEM_5", String, 70},
            {"MENSAGEM_6", String, 70}, {"MENSAGEM_7", String, 70},
            {"IMPRIMENOTA", Byte}, {"IMPRIMEDUASVIAS", Byte},
            {"QTDADEDIASENTREGA", Short}, {"PERCENTUALDOMICILIO", Decimal, 5, 2},
            {"PENDURADADOBRADA", String, 10}, {"IMPRIMEOBSCOURO", Byte},
            {"IMPRIMEVISTORIA", Byte}, {"TIPOIMPRESSORA", Byte},
            {"USACEP", Byte}, {"HORARIO", String, 42},
            {"HORARIO1", String, 42}, {"PREVISAOROL", Byte},
            {"ETIQUETA_PORTA", Byte}, {"ROL_PORTA", Byte},
            {"IMPRIMEETIQUETA", Byte}};
}

// The first 75 fields followed by the `added` ones the layout had at its end.
TableDecl usuarioLayout(FieldType speed, std::vector<StoredField> added)
{
    // Starts from the 75 shared fields, with the version's speed type.
    auto fields = usuarioFields75(speed);
    // The extra fields go after them in the order given: USUARIOVER4 passes etiqueta then rol,
    // giving 77 fields.
    fields.insert(fields.end(), added.begin(), added.end());
    // The empty key list matches the keyless current table, so no version declares a key.
    return storedLayout(UsuarioFile, std::move(fields), {});
}

} // namespace

// Five versions, oldest first; the last is the live definition from usuarioTable, so the first
// call here builds that too.
const std::vector<LayoutVersion>& usuarioLayouts()
{
    // Plain locals: they are built on every call, but only the first call uses them, to initialize
    // the static vector; later calls leave the vector as it was.
    const StoredField etiqueta{"ETIQUETA_IMPRESSORA", FieldType::String, 255};
    const StoredField rol{"ROL_IMPRESSORA", FieldType::String, 255};
    // USUARIOVER1 is the 75 fields, 1935 bytes, with MODEM_VELOCIDADE as ULong. At one byte per
    // character, USUARIOVER2 appends ETIQUETA_IMPRESSORA for 1935 + 255 = 2190 bytes. USUARIOVER3
    // only changes MODEM_VELOCIDADE to Long. USUARIOVER4 appends ROL_IMPRESSORA for 2445, so
    // NUMSANGRIA takes the remaining 7 bytes of the current 2452.
    static const std::vector<LayoutVersion> layouts = {
        {QStringLiteral("USUARIOVER1"), usuarioLayout(FieldType::ULong, {})},
        {QStringLiteral("USUARIOVER2"), usuarioLayout(FieldType::ULong, {etiqueta})},
        {QStringLiteral("USUARIOVER3"), usuarioLayout(FieldType::Long, {etiqueta})},
        {QStringLiteral("USUARIOVER4"), usuarioLayout(FieldType::Long, {etiqueta, rol})},
        {QStringLiteral("USUARIOVER5"), usuarioTable().decl()}};
    // The reference outlives every call, so callers may keep it.
    return layouts;
}

} // namespace startup
