#pragma once
// The one way a window reaches a procedure by its name: the lookup in the program's registered
// procedures, stock message 6 ("A Procedure <name> não foi definida.") when there is none, the
// window built in a context, and the call or the start. The names called from code are the
// constants of shell/called_procedures.h.

#include "shell/ui/procedure_window.h"

#include <QString>

class QMdiArea;
class QWidget;

namespace shell {

struct AppState;

// The factory registered as `name`, or nullptr when the program has none (no message).
const ProcedureFactory* findProcedure(const AppState& app, const QString& name);

// The window of procedure `name` built in `context`: nullptr when it could not be built, with
// stock message 6 when the program has no such procedure.
QWidget* makeNamedProcedure(ProcedureContext& context, const QString& name);

// The same for a caller that waits on a procedure window: a window of another kind is deleted
// and nullptr returned.
ProcedureWindow* makeNamedProcedureWindow(ProcedureContext& context, const QString& name);

// How a call by name went.
enum class NamedCall {
    Called,       // the callee was built and called: `onFinished` runs once it has ended
    NotDefined,   // the program has no such procedure: stock message 6 was shown
    NotCalled,    // no procedure window was built (or the caller was busy or closed); a window
                  // of another kind shows on its own and lives no longer than the caller
};

// Calls procedure `name` from `caller`, in the caller's context and with `request`, as
// ProcedureWindow::callProcedure does.
NamedCall callNamedProcedure(ProcedureWindow& caller, const QString& name, Request request,
                             ProcedureWindow::Continuation onFinished = {});

// Starts procedure `name` in a context of its own, as the menu does; the caller does not wait
// for it. A procedure window takes the context and opens in `area`, or, without an area, runs as
// a dialog over `dialogParent`. A window of another kind keeps the context until it is deleted
// and shows as a top-level window that is deleted when closed. Returns the window that stays
// open, or nullptr: a dialog that has ended, nothing built, or no such procedure (stock message
// 6, in `caller`'s data).
QWidget* startNamedProcedure(ProcedureContext& caller, const QString& name, QMdiArea* area,
                             QWidget* dialogParent = nullptr);

} // namespace shell
