#pragma once
// Opening a procedure in a window test as the main frame does: in a context of its own over
// the program state, in the MDI area.

#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "shell/ui/procedure_window.h"

#include <QMdiArea>

#include <memory>
#include <utility>

namespace frame_test {

// The window of class `W` made from `args` in a context of its own, open in `area`; nullptr
// when it did not open there.
template <class W, class... Args>
W* openInArea(shell::AppState& app, QMdiArea& area, Args&&... args)
{
    auto context = std::make_unique<shell::ProcedureContext>(app);
    auto* window = new W(*context, std::forward<Args>(args)...);
    window->adoptContext(std::move(context));
    return window->openInArea(area) ? window : nullptr;
}

} // namespace frame_test
