// CLIENTES: columns, the labels and pictures lists and audit viewers show them with, and keys.
#include "startup/tables/clientes.h"

#include "startup/tables/old_layouts.h"

namespace startup {

using namespace platform::tables;

const TableDef<ClientesRecord>& clientesTable()
{
    using R = ClientesRecord;
    static const TableDef<R> def{
        {.label = "CLIENTES", .prefix = "CLI", .file = "CLIENTES", .codePage = CodePage::Oem,
         .owner = OwnerRole::Register},
        {column("CODIGO", &R::codigo).describe("Código:").picture("@n06"),
         text("NOME", &R::nome, 50).describe("Cliente:").picture("@s50"),
         text("ENDERECO", &R::endereco, 50).describe("Endereço:").picture("@s50"),
         text("NUMERO", &R::numero, 5).describe("Número").picture("@s5"),
         text("COMPLEMENTO", &R::complemento, 15).describe("Complemento").picture("@s15"),
         text("CIDADE", &R::cidade, 30).describe("Cidade:").picture("@s30"),
         text("UF", &R::uf, 2).describe("UF:").picture("@s2"),
         text("BAIRRO", &R::bairro, 30).describe("Bairro:").picture("@s30"),
         text("TELEFONES", &R::telefones, 15).describe("Telefones:").picture("@s15"),
         longDate("DATACADASTRO", &R::dataCadastro).describe("Data Cadastro:").picture("@D06"),
         longDate("DATANASCIMENTO", &R::dataNascimento).describe("Nascimento:").picture("@D06"),
         text("DATADIAMESANO", &R::dataDiaMesAno, 5).describe("DATADIAMESANO").picture("@s5"),
         longDate("ULTIMOMOVIMENTO", &R::ultimoMovimento).describe("Última Movimento")
             .picture("@D06"),
         text("CEP", &R::cep, 8).describe("CEP:").picture("@p#####.###p"),
         column("STATUS", &R::status).describe("Status:").picture("@n3"),
         text("CELULAR", &R::celular, 15).describe("Celular:").picture("@s15"),
         text("CNPJ_CPF", &R::cnpjCpf, 20).describe("CNPJ/CPF:").picture("@s20"),
         text("INSCRICAO_EM", &R::inscricaoEm, 20).describe("Inscrição (E/M):").picture("@s20"),
         text("E_MAIL", &R::eMail, 80).describe("E-mail:").picture("@s80"),
         memo("OBS", &R::obs, 100).describe("OBS:").picture("@s100")},
        // Two clients may not share a telephone, however it is written: CHAVE_04 compares its
        // digits alone, so "(11) 98765-4321" finds "11987654321". Clients without one stay out,
        // and so do those whose telephone has no digit ("SEM FONE", "-"): no telephone either.
        // Names in the order a Brazilian reader expects.
        {primaryKey("CHAVE_01", {"CODIGO"}), byName(dupKey("CHAVE_02", {"NOME"})),
         dupKey("CHAVE_03", {"DATADIAMESANO"}),
         digitlessLeftOut(byDigits(uniqueKey("CHAVE_04", {"TELEFONES"}))),
         dupKey("CHAVE_05", {"CEP"}), dupKey("CHAVE_06", {"BAIRRO"})}};
    return def;
}

// ---------------------------------------------------------------------------------------------
// Earlier layouts of CLIENTES, as the files of earlier versions store them.

namespace {

constexpr StoredFile ClientesFile{"CLIENTES", "CLI", "CLIENTES", CodePage::Oem,
                                  OwnerRole::Register};

} // namespace

const std::vector<LayoutVersion>& clientesLayouts()
{
    using enum FieldType;
    static const std::vector<LayoutVersion> layouts = {
        // 352 bytes: the telephones in 10 characters, CHAVE_04 compared as typed, the names
        // in the upper-case order.
        {QStringLiteral("CLIENTESVER1"),
         storedLayout(ClientesFile,
                      {{"CODIGO", ULong},          {"NOME", String, 50},
                       {"ENDERECO", String, 50},   {"NUMERO", String, 5},
                       {"COMPLEMENTO", String, 15}, {"CIDADE", String, 30},
                       {"UF", String, 2},          {"BAIRRO", String, 30},
                       {"TELEFONES", String, 10},  {"DATACADASTRO", Long},
                       {"DATANASCIMENTO", Long},   {"DATADIAMESANO", String, 5},
                       {"ULTIMOMOVIMENTO", Long},  {"CEP", String, 8},
                       {"STATUS", Byte},           {"CELULAR", String, 10},
                       {"CNPJ_CPF", String, 20},   {"INSCRICAO_EM", String, 20},
                       {"E_MAIL", String, 80},     {"OBS", Memo, 100}},
                      {primaryKey("CHAVE_01", {"CODIGO"}), dupKey("CHAVE_02", {"NOME"}),
                       dupKey("CHAVE_03", {"DATADIAMESANO"}), uniqueKey("CHAVE_04", {"TELEFONES"}),
                       dupKey("CHAVE_05", {"CEP"}), dupKey("CHAVE_06", {"BAIRRO"})})},
        // CHAVE_04 by the digits, but with a telephone without any ("SEM FONE", "-") in it,
        // all such ones taken as the same one.
        {QStringLiteral("CLIENTESVER2"),
         storedLayout(ClientesFile,
                      {{"CODIGO", ULong},          {"NOME", String, 50},
                       {"ENDERECO", String, 50},   {"NUMERO", String, 5},
                       {"COMPLEMENTO", String, 15}, {"CIDADE", String, 30},
                       {"UF", String, 2},          {"BAIRRO", String, 30},
                       {"TELEFONES", String, 15},  {"DATACADASTRO", Long},
                       {"DATANASCIMENTO", Long},   {"DATADIAMESANO", String, 5},
                       {"ULTIMOMOVIMENTO", Long},  {"CEP", String, 8},
                       {"STATUS", Byte},           {"CELULAR", String, 15},
                       {"CNPJ_CPF", String, 20},   {"INSCRICAO_EM", String, 20},
                       {"E_MAIL", String, 80},     {"OBS", Memo, 100}},
                      {primaryKey("CHAVE_01", {"CODIGO"}), byName(dupKey("CHAVE_02", {"NOME"})),
                       dupKey("CHAVE_03", {"DATADIAMESANO"}),
                       byDigits(uniqueKey("CHAVE_04", {"TELEFONES"})),
                       dupKey("CHAVE_05", {"CEP"}), dupKey("CHAVE_06", {"BAIRRO"})})},
        // Two clients whose telephones have the same digits ("3456-7890" and "34567890"): the
        // first keeps it, the other's goes to its remarks, which the client form shows.
        {QStringLiteral("CLIENTESVER3"), clientesTable().decl(), false,
         {MovedAside{QStringLiteral("CHAVE_04"), QStringLiteral("TELEFONES"),
                     QStringLiteral("OBS"), QStringLiteral("Telefone repetido: "),
                     QStringLiteral("CELULAR"),
                     QStringLiteral("Estes clientes têm telefones com os mesmos dígitos, que o "
                                    "cadastro não aceita mais repetidos. O telefone ficou com o "
                                    "primeiro de cada par; o do segundo foi para as observações "
                                    "(\"Obs.\" na ficha do cliente) ou, sem espaço nelas, para o "
                                    "celular:"),
                     QStringLiteral("Corrija-os no cadastro de clientes (a busca da ficha acha "
                                    "\"Telefone repetido\").")}}}};
    return layouts;
}

} // namespace startup
