#pragma once
// Puts a browse's or a form's toolbar set-up on the main frame's navigation toolbar, when the
// window lives in the main frame.

#include "shell/frames/toolbar_setup.h"

class QWidget;

namespace shell::frames {

// Enables and disables the buttons 2000 to 2012 of the main frame that holds `window`, and
// gives them the tips of the set-up. Does nothing outside a main frame.
void applyToolbar(QWidget* window, const ToolbarSetup& setup);

} // namespace shell::frames
