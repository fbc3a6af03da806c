// The navigation toolbar of the main frame, set up by the active browse or form.
#include "shell/frames/ui/frame_toolbar.h"

#include "shell/ui/main_frame.h"

#include <QAction>

namespace shell::frames {

void applyToolbar(QWidget* window, const ToolbarSetup& setup)
{
    auto* main = window ? qobject_cast<Main*>(window->window()) : nullptr;
    if (!main)
        return;
    for (const auto& [code, enabled] : setup.enabled) {
        if (QAction* action = main->toolbarAction(code)) {
            action->setEnabled(enabled);
            if (const auto tip = setup.tips.find(code); tip != setup.tips.end())
                action->setToolTip(tip->second);
        }
    }
}

} // namespace shell::frames
