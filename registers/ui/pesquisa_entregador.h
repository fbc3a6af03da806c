#pragma once
// PesquisaEntregador: the deliverers in code order on the browse frame, the way into their form
// (insert, change, delete) and so to the receipt books they are handed. Guarded by the
// operator's rights "Access|Inclui|Altera|Exclui" however it is started.

#include "shell/frames/ui/browse_window.h"

namespace registers {

class PesquisaEntregador final : public shell::frames::BrowseWindow {
    Q_OBJECT
public:
    explicit PesquisaEntregador(shell::ProcedureContext& context, QWidget* parent = nullptr);

    // The browse's settings (the form factory aside).
    static shell::frames::BrowseWindowSettings browseSettings();
};

} // namespace registers
