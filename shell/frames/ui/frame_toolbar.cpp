// The navigation toolbar of the main frame, set up by the active browse or form.
#include "shell/frames/ui/frame_toolbar.h"

#include "shell/ui/toolbar_host.h"

#include <QAction>
#include <QWidget>

namespace shell::frames {

void applyToolbar(QWidget* window, const ToolbarSetup& setup)
{
    const auto* host = window ? dynamic_cast<const ToolbarHost*>(window->window()) : nullptr;
    if (!host)
        return;
    for (const auto& [code, enabled] : setup.enabled) {
        if (QAction* action = host->toolbarAction(code)) {
            action->setEnabled(enabled);
            if (const auto tip = setup.tips.find(code); tip != setup.tips.end())
                action->setToolTip(tip->second);
        }
    }
}

} // namespace shell::frames
