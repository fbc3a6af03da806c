#pragma once
// LookupEntregador: the deliverers by name, without regard to case, for a window that holds a
// deliverer code. Called with request 4 it answers 1 only when a deliverer was chosen with
// "F5 Este" (its whole record then in the context's ENTREGADOR buffer), and 2 otherwise; called
// with any other request it only lists, and "&Saída" answers 1.

#include "shell/frames/ui/browse_window.h"

namespace registers {

class LookupEntregador final : public shell::frames::BrowseWindow {
    Q_OBJECT
public:
    explicit LookupEntregador(shell::ProcedureContext& context, QWidget* parent = nullptr);

    static shell::frames::BrowseWindowSettings browseSettings();
};

} // namespace registers
