// CLIENTES: columns, the labels the audit viewers show for them, and keys.
#include "startup/tables/clientes.h"

namespace startup {

using namespace platform::tables;

const TableDef<ClientesRecord>& clientesTable()
{
    using R = ClientesRecord;
    static const TableDef<R> def{
        {.label = "CLIENTES", .prefix = "CLI", .file = "CLIENTES", .codePage = CodePage::Oem,
         .owner = OwnerRole::Register},
        {column("CODIGO", &R::codigo).describe("Código:"),
         text("NOME", &R::nome, 50).describe("Cliente:"),
         text("ENDERECO", &R::endereco, 50).describe("Endereço:"),
         text("NUMERO", &R::numero, 5).describe("Número"),
         text("COMPLEMENTO", &R::complemento, 15).describe("Complemento"),
         text("CIDADE", &R::cidade, 30).describe("Cidade:"),
         text("UF", &R::uf, 2).describe("UF:"),
         text("BAIRRO", &R::bairro, 30).describe("Bairro:"),
         text("TELEFONES", &R::telefones, 10).describe("Telefones:"),
         longDate("DATACADASTRO", &R::dataCadastro).describe("Data Cadastro:"),
         longDate("DATANASCIMENTO", &R::dataNascimento).describe("Nascimento:"),
         text("DATADIAMESANO", &R::dataDiaMesAno, 5).describe("DATADIAMESANO"),
         longDate("ULTIMOMOVIMENTO", &R::ultimoMovimento).describe("Última Movimento"),
         text("CEP", &R::cep, 8).describe("CEP:"),
         column("STATUS", &R::status).describe("Status:"),
         text("CELULAR", &R::celular, 10).describe("Celular:"),
         text("CNPJ_CPF", &R::cnpjCpf, 20).describe("CNPJ/CPF:"),
         text("INSCRICAO_EM", &R::inscricaoEm, 20).describe("Inscrição (E/M):"),
         text("E_MAIL", &R::eMail, 80).describe("E-mail:"),
         memo("OBS", &R::obs, 100).describe("OBS:")},
        // Two clients may not share a telephone; clients without one stay out of CHAVE_04.
        {primaryKey("CHAVE_01", {"CODIGO"}), dupKey("CHAVE_02", {"NOME"}),
         dupKey("CHAVE_03", {"DATADIAMESANO"}), uniqueKey("CHAVE_04", {"TELEFONES"}),
         dupKey("CHAVE_05", {"CEP"}), dupKey("CHAVE_06", {"BAIRRO"})}};
    return def;
}

} // namespace startup
