#pragma once
// QuickHelp, the one entry of F12 (show the note of the control last selected) and Ctrl+F12
// (edit it), and its place among the services every window procedure reaches.

#include <QString>

class QWidget;

namespace shell {

struct AppState;
class ProcedureContext;

// Shows (`show` true) or edits the note of `control` of `procedure` in `application`, from
// the quick-help tables in the folder `link` of the program folder, in the caller's context;
// returns when the popup or the editor closes.
void QuickHelp(ProcedureContext& context, QWidget* parent, bool show, const QString& application,
               const QString& procedure, const QString& control, const QString& link);

// Fills app.services.quickHelp, unless a service is already set, with QuickHelp for the program
// "vestrina" and the link "vestrinaia.lhl". `app` must outlive every window.
void installQuickHelp(AppState& app);

} // namespace shell
