#pragma once
// The access control as the frame and the window procedures see it: the rights of the operator
// logged in at this station, the access-denied message, and the logout.

#include "platform/access/access_store.h"

#include <QString>

#include <cstdint>

namespace shell {

struct AppState;

class AccessRights {
public:
    explicit AccessRights(AppState& app) : m_app(app) {}

    // The rights mask of the operator logged in for the procedure whose "|" item list is
    // `items`: bit n set when the operator holds item n; every bit for an administrator; 0 when
    // nobody is logged in, the operator was removed, or the store cannot be read.
    std::uint32_t accessMask(const QString& procedure, const QString& items) const;
    // Tells the operator that the procedure is not open to them ("AccessRestricted").
    void showAccessRestricted() const;
    static QString accessRestrictedText();

    // The store of the current data folder, at the program's hash cost.
    platform::access::AccessStore store() const;
    // The session of the operator logged in, as the access layer takes it.
    platform::access::Session session() const;
    // Makes the session the logged one and marks this station as connected with it (a change
    // of login keeps the station's mark and renames it).
    void logIn(const platform::access::Session& session);
    // Forgets the operator and takes this station out of the connected list.
    void logout();

private:
    AppState& m_app;
};

} // namespace shell
