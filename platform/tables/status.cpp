// Texts of the runtime codes.
#include "platform/tables/status.h"

#include <sqlite3.h>

namespace platform::tables {

// Maps each runtime code of Code to its fixed Portuguese text; Status::error calls it to fill
// runtimeText, so the two always agree.
QString codeText(int code)
{
    switch (code) {
    // Success carries no text, so an empty runtimeText goes with code 0.
    case 0: return {};
    case 2: return QStringLiteral("Arquivo não encontrado");
    case 3: return QStringLiteral("Caminho não encontrado");
    case 5: return QStringLiteral("Acesso negado");
    case 32: return QStringLiteral("Arquivo travado");
    case 33: return QStringLiteral("Registro não disponível");
    case 35: return QStringLiteral("Registro não encontrado");
    case 36: return QStringLiteral("Arquivo de dados inválido");
    case 37: return QStringLiteral("Arquivo não está aberto");
    case 38: return QStringLiteral("Arquivo de chaves inválido");
    case 40: return QStringLiteral("Chave duplicada");
    case 43: return QStringLiteral("Registro já está preso");
    case 46: return QStringLiteral("Chaves precisam ser reconstruídas");
    case 47: return QStringLiteral("Estrutura do arquivo não combina");
    case 52: return QStringLiteral("Arquivo já está aberto");
    case 73: return QStringLiteral("Arquivo de memo ausente");
    case 89: return QStringLiteral("Registro alterado por outra estação");
    case 90: return QStringLiteral("Erro do sistema de arquivos");
    case 401: return QStringLiteral("Valor não cabe no campo");
    // Any code outside the list still gets a text with its number: 7 gives "Erro 7".
    default: return QStringLiteral("Erro %1").arg(code);
    }
}

bool diskFull(const Status& s)
{
    // SQLite's extended result codes keep the primary code in the low byte, so masking also
    // catches SQLITE_FULL's extended forms.
    return s.is(Code::FileSystemError) && (s.engineCode & 0xFF) == SQLITE_FULL;
}

} // namespace platform::tables
