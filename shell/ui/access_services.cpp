// The access control's entries in the program's services.
#include "shell/ui/access_services.h"

#include "shell/access_rights.h"
#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "shell/ui/altera_login.h"
#include "shell/ui/altera_senha.h"
#include "shell/ui/bloqueia_tela.h"
#include "shell/ui/define_direitos.h"
#include "shell/ui/pesquisa_operadores.h"
#include "shell/ui/quem_esta_conectado.h"
#include "shell/ui/splash_login.h"
#include "startup/exit_status.h"
#include "startup/program_halt.h"

namespace shell {

// Reduces the five window outcomes to three: Left and SecondCopy both become Cancelled.
LoginOutcome runLoginWindow(AppState& app, QWidget* parent,
                            const std::function<bool(QWidget*)>& resolutionOffer)
{
    // The login window runs as a procedure of its own context, before the frame opens.
    ProcedureContext context(app);
    // exec blocks until the window closes, and only then is outcome() read.
    SplashLogin window(context, parent, resolutionOffer);
    window.exec();
    switch (window.outcome()) {
    case SplashLogin::Outcome::LoggedIn: return LoginOutcome::LoggedIn;
    case SplashLogin::Outcome::Refused: return LoginOutcome::Refused;
    case SplashLogin::Outcome::Left:
    case SplashLogin::Outcome::SecondCopy: return LoginOutcome::Cancelled;
    case SplashLogin::Outcome::FolderRefused:
        // Once the window is gone: the halt never crosses its event loop.
        app.halt->halt(startup::ErrorExitCode, {});
    }
    // Reached after a FolderRefused halt returns, or for an outcome value the switch does not
    // list.
    return LoginOutcome::Cancelled;
}

void runDefineRights(AppState& app, QWidget* parent, const QString& procedure,
                     const QString& items)
{
    // The rights check runs before the window is built, so a refused operator never gets a
    // DefineDireitos instance.
    if (!DefineDireitos::allowed(app, parent))
        return;
    DefineDireitos window(app, procedure, items, parent);
    window.exec();
}

void runSecurityWindow(AppState& app, QWidget* parent, SecurityAction action)
{
    switch (action) {
    case SecurityAction::OperatorBrowse:
        // Only the operators browse checks rights before opening; the other four security windows
        // open without a check here.
        if (PesquisaOperadores::allowed(app, parent)) {
            PesquisaOperadores window(app, parent);
            window.exec();
        }
        return;
    case SecurityAction::ChangePassword: {
        AlteraSenha window(app, parent);
        window.exec();
        return;
    }
    case SecurityAction::LockScreen: {
        BloqueiaTela window(app, parent);
        window.exec();
        return;
    }
    case SecurityAction::ChangeLogin: {
        AlteraLogin window(app, parent);
        window.exec();
        return;
    }
    case SecurityAction::ConnectedUsers: {
        QuemEstaConectado window(app, parent);
        window.exec();
        return;
    }
    }
}

// Every service captures app by reference, so app must outlive app.services. Each call makes a new
// AccessRights over that same app.
void installAccessServices(AppState& app, std::function<bool(QWidget* parent)> resolutionOffer)
{
    auto& s = app.services;
    s.accessMask = [&app](const QString& procedure, const QString& items) {
        return AccessRights(app).accessMask(procedure, items);
    };
    // The parent widget given by the caller is ignored.
    s.accessRestricted = [&app](QWidget*) { AccessRights(app).showAccessRestricted(); };
    s.defineRights = [&app](QWidget* parent, const QString& procedure, const QString& items) {
        runDefineRights(app, parent, procedure, items);
    };
    // The offer is moved into the login service once, and every later login call passes that same
    // function on.
    s.login = [&app, offer = std::move(resolutionOffer)](QWidget* parent) {
        return runLoginWindow(app, parent, offer);
    };
    s.logout = [&app] { AccessRights(app).logout(); };
    s.security = [&app](QWidget* parent, SecurityAction action) {
        runSecurityWindow(app, parent, action);
    };
}

} // namespace shell
