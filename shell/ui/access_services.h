#pragma once
// Wires the access control into the services every window reaches through AppState: the rights
// mask, the access-denied message, the rights window, the login window, the logout and the
// security menu's windows.

#include "shell/shell_services.h"

#include <functional>

class QWidget;

namespace shell {

struct AppState;

// `resolutionOffer`, when given, is run by each login window before it takes input (the offer to
// switch a 640 x 480 display); true when it switched.
void installAccessServices(AppState& app,
                           std::function<bool(QWidget* parent)> resolutionOffer = {});

// One pass of the login window: LoggedIn, Refused after four refused tries, Cancelled when the
// operator left or the program already runs for this user.
LoginOutcome runLoginWindow(AppState& app, QWidget* parent,
                            const std::function<bool(QWidget*)>& resolutionOffer = {});

// The rights window of a procedure; refused to anyone but an administrator.
void runDefineRights(AppState& app, QWidget* parent, const QString& procedure,
                     const QString& items);

// The window of one "&H-Segurança" entry.
void runSecurityWindow(AppState& app, QWidget* parent, SecurityAction action);

} // namespace shell
