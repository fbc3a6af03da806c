#pragma once
// Every record layout a stored USUARIO, SERVICO, ITENS or PAGAMENT file may still have, oldest
// first and current last, as plain declarations used only by the layout conversion.

#include "platform/tables/declaration.h"

#include <QString>

#include <vector>

namespace startup {

struct LayoutVersion {
    QString name;                    // "SERVICOVER1"
    platform::tables::TableDecl decl;
    // Held open as a temporary file while records of older layouts pass through it (the
    // ITENS layout that first carried the photo).
    bool intermediate = false;
};

// Oldest first; the last entry has exactly the current declaration's structure. Layouts whose
// structure equals a newer one stay in the lists: the record conversion steps through each.
// SERVICOVER1..3: the first lacks the key CHAVE_08.
const std::vector<LayoutVersion>& servicoLayouts();
// ITENSVER1..3: the first lacks the photo IMAGEM.
const std::vector<LayoutVersion>& itensLayouts();
// PAGAMENTOVER1..8: 1, 5, 6 and 7 lack the key CHAVE_02.
const std::vector<LayoutVersion>& pagamentoLayouts();
// USUARIOVER1..5: the end fields ETIQUETA_IMPRESSORA, ROL_IMPRESSORA and NUMSANGRIA were added
// one by one; MODEM_VELOCIDADE was a ULONG in the first two.
const std::vector<LayoutVersion>& usuarioLayouts();

} // namespace startup
