// OPERADOR and DIREITOS: columns and keys.
#include "platform/access/access_tables.h"

namespace platform::access {

using namespace platform::tables;

// Built on the first call as a function-local static, so every caller shares one definition and
// concurrent first calls still initialise it only once. The login carries its own unique key
// beside the CODIGO primary key.
const TableDef<OperadorRecord>& operadorTable()
{
    using R = OperadorRecord;
    static const TableDef<R> def{
        {.label = "OPERADOR", .prefix = "OPE", .file = "OPERADOR"},
        {column("CODIGO", &R::codigo), text("LOGIN", &R::login, LoginSize),
         text("NOME", &R::nome, NameSize), text("HASHSENHA", &R::hashSenha, 128),
         column("ADMINISTRADOR", &R::administrador)},
        {primaryKey(OperadorCodigoKey, {"CODIGO"}), uniqueKey(OperadorLoginKey, {"LOGIN"})}};
    return def;
}

const TableDef<DireitosRecord>& direitosTable()
{
    using R = DireitosRecord;
    // Keyed by the pair OPERADOR and PROCEDIMENTO, so an operator has one mask row per procedure.
    static const TableDef<R> def{
        {.label = "DIREITOS", .prefix = "DIR", .file = "DIREITOS"},
        {column("OPERADOR", &R::operador), text("PROCEDIMENTO", &R::procedimento, ProcedureSize),
         column("MASCARA", &R::mascara)},
        {primaryKey(DireitosKey, {"OPERADOR", "PROCEDIMENTO"})}};
    return def;
}

} // namespace platform::access
