// QuickHelp: F12 and Ctrl+F12 of every window that offers quick help.
#include "shell/ui/quick_help.h"

#include "shell/app_state.h"
#include "shell/quick_help.h"
#include "shell/ui/popup_help_edit.h"
#include "shell/ui/quick_help_popup.h"

namespace shell {

void QuickHelp(ProcedureContext& context, QWidget* parent, bool show, const QString& application,
               const QString& procedure, const QString& control, const QString& link)
{
    // Application, procedure and control name together select the note.
    const QuickHelpKey key{application, procedure, control};
    // True opens the read-only popup; false opens the editor for the same key and link.
    if (show)
        PopupHelpShow::run(context, parent, key, link);
    else
        PopupHelpEdit::run(context, parent, key, link);
}

void installQuickHelp(AppState& app)
{
    // A service already in place is kept, so a second call, or a service set earlier, wins.
    if (app.services.quickHelp)
        return;
    // The lambda captures nothing. It shows only for QuickHelpMode::Show, edits for any other
    // mode, and adds the fixed application and link.
    app.services.quickHelp = [](ProcedureContext& context, QWidget* parent, QuickHelpMode mode,
                                const QString& procedure, const QString& control) {
        QuickHelp(context, parent, mode == QuickHelpMode::Show,
                  QString::fromLatin1(QuickHelpApplication), procedure, control,
                  QString::fromLatin1(QuickHelpLink));
    };
}

} // namespace shell
