// Procedures reached by name.
#include "shell/ui/procedure_calls.h"

#include "shell/app_state.h"

#include <QMdiArea>
#include <QObject>
#include <QWidget>

#include <memory>
#include <utility>

namespace shell {

namespace {

// A share of the context a window that is not a procedure window works through, kept for as
// long as the window lives (a procedure window's frame keeps its own).
class ContextHolder final : public QObject {
public:
    ContextHolder(std::shared_ptr<ProcedureContext> context, QObject* window)
        : QObject(window), m_context(std::move(context))
    {
    }

private:
    std::shared_ptr<ProcedureContext> m_context;
};

} // namespace

const ProcedureFactory* findProcedure(const AppState& app, const QString& name)
{
    const auto it = app.services.procedures.find(name);
    return it == app.services.procedures.end() || !it->second ? nullptr : &it->second;
}

QWidget* makeNamedProcedure(ProcedureContext& context, const QString& name)
{
    const ProcedureFactory* factory = findProcedure(context.app(), name);
    if (!factory) {
        procedureNotDefined(context, name);
        return nullptr;
    }
    return (*factory)(context);
}

ProcedureWindow* makeNamedProcedureWindow(ProcedureContext& context, const QString& name)
{
    QWidget* made = makeNamedProcedure(context, name);
    if (auto* procedure = qobject_cast<ProcedureWindow*>(made))
        return procedure;
    delete made;   // a caller waits only on a procedure window
    return nullptr;
}

NamedCall callNamedProcedure(ProcedureWindow& caller, const QString& name, Request request,
                             ProcedureWindow::Continuation onFinished)
{
    const ProcedureFactory* registered = findProcedure(caller.app(), name);
    if (!registered) {
        procedureNotDefined(caller.context(), name);
        return NamedCall::NotDefined;
    }
    const ProcedureFactory factory = *registered;
    bool called = false;
    caller.callProcedure(
        request,
        [&caller, &factory, &called](ProcedureContext& context) -> ProcedureWindow* {
            QWidget* made = factory(context);
            if (auto* procedure = qobject_cast<ProcedureWindow*>(made)) {
                called = true;
                return procedure;
            }
            if (made) {
                // A window that is not a procedure lives no longer than its caller, and keeps
                // the context it works through as long as it lives.
                new ContextHolder(context.share(), made);
                made->setParent(&caller, Qt::Window);
                made->setAttribute(Qt::WA_DeleteOnClose);
                made->show();
            }
            return nullptr;
        },
        std::move(onFinished));
    return called ? NamedCall::Called : NamedCall::NotCalled;
}

QWidget* startNamedProcedure(ProcedureContext& caller, const QString& name, QMdiArea* area,
                             QWidget* dialogParent)
{
    const ProcedureFactory* registered = findProcedure(caller.app(), name);
    if (!registered) {
        procedureNotDefined(caller, name);
        return nullptr;
    }
    // Shared: the procedure's window keeps it, and so does every window that works through it.
    auto context = std::make_shared<ProcedureContext>(caller.app());
    QWidget* made = (*registered)(*context);
    if (!made)
        return nullptr;
    if (auto* procedure = qobject_cast<ProcedureWindow*>(made)) {
        procedure->adoptContext(std::move(context));
        if (area) {
            procedure->openInArea(*area);
            return procedure;
        }
        (void)procedure->exec(dialogParent);
        return nullptr;
    }
    new ContextHolder(std::move(context), made);
    made->setAttribute(Qt::WA_DeleteOnClose);
    made->show();
    return made;
}

} // namespace shell
