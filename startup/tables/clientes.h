#pragma once
// CLIENTES, the shop's clients (prefix CLI), an audited table.

#include "platform/tables/typed.h"

namespace startup {

struct ClientesRecord {
    std::uint32_t codigo = 0;                // shown with six digits
    QString nome;                            // STRING(50)
    QString endereco;                        // STRING(50)
    QString numero;                          // STRING(5)
    QString complemento;                     // STRING(15)
    QString cidade;                          // STRING(30)
    QString uf;                              // STRING(2)
    QString bairro;                          // STRING(30)
    QString telefones;                       // STRING(15), unique by its digits when not empty
    platform::DayNumber dataCadastro;        // day numbers kept in LONGs
    platform::DayNumber dataNascimento;
    QString dataDiaMesAno;                   // "dd/mm" of the birth date, for the birthday key
    platform::DayNumber ultimoMovimento;     // date of the client's last order
    QString cep;                             // eight digits
    std::uint8_t status = 0;                 // credit: 1 verde, 2 amarelo, 3 vermelho
    QString celular;                         // STRING(15)
    QString cnpjCpf;                         // STRING(20)
    QString inscricaoEm;                     // STRING(20) state or municipal registration
    QString eMail;                           // STRING(80)
    QString obs;                             // memo of 100 characters
};

const platform::tables::TableDef<ClientesRecord>& clientesTable();

} // namespace startup
