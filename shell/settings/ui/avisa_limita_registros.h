#pragma once
// AvisaLimitaRegistros: the notice that the shop settings table holds one record only, shown
// instead of the settings form when an insert is asked while the record exists.

#include "shell/ui/procedure_window.h"

namespace shell {

class AvisaLimitaRegistros final : public ProcedureWindow {
    Q_OBJECT
public:
    explicit AvisaLimitaRegistros(ProcedureContext& context, QWidget* parent = nullptr);

    // Shows the notice over `parent` until the user closes it; it always answers Cancelled.
    static void run(ProcedureContext& context, QWidget* parent);
};

} // namespace shell
