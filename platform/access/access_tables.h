#pragma once
// The two tables of access control, kept in the data folder and shared by every station:
// OPERADOR (prefix OPE), the operators, and DIREITOS (prefix DIR), each operator's rights mask
// per procedure.

#include "platform/tables/typed.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace platform::access {

struct OperadorRecord {
    std::int32_t codigo = 0;          // LONG, never reused; DIREITOS points at it
    QString login;                    // STRING(12), unique, case ignored
    QString nome;                     // STRING(40) full name, shown by the status panel
    QString hashSenha;                // STRING(128) Argon2id hash string, never the password
    std::uint8_t administrador = 0;   // 1: holds every right and defines the others'
};

struct DireitosRecord {
    std::int32_t operador = 0;        // OPE:CODIGO
    QString procedimento;             // STRING(40) the procedure's name, as it declares its items
    std::uint32_t mascara = 0;        // ULONG: bit n = item n of the procedure's list
};

inline constexpr int LoginSize = 12;
inline constexpr int NameSize = 40;
inline constexpr int ProcedureSize = 40;

const platform::tables::TableDef<OperadorRecord>& operadorTable();
const platform::tables::TableDef<DireitosRecord>& direitosTable();

// Key names.
inline constexpr const char* OperadorCodigoKey = "CHAVE_CODIGO";
inline constexpr const char* OperadorLoginKey = "CHAVE_LOGIN";
inline constexpr const char* DireitosKey = "CHAVE_OPERADOR";

} // namespace platform::access
