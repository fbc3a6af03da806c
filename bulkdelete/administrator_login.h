#pragma once
// The login the utility asks before it deletes anything: an administrator of the chosen data
// folder's operator store. The utility never creates the first administrator.

#include "platform/access/access_store.h"
#include "platform/access/password_hash.h"

#include <QString>

namespace bulkdelete {

struct AdministratorLogin {
    platform::access::Session session;   // valid only when accepted
    QString refusal;                     // the Portuguese message; empty when accepted
    bool wrongPassword = false;          // the refusal counts as a refused password try
    bool accepted() const { return refusal.isEmpty(); }
};

// Checks the login and password against the operator store of `dataFolder`. Refused when the
// store has no operator (or cannot be read), when the login or password is wrong, and when the
// operator is not an administrator. Writes nothing but what a good login renews (its hash).
AdministratorLogin loginAdministrator(const QString& dataFolder, const QString& login,
                                      const QString& password,
                                      const platform::access::HashCost& cost);

} // namespace bulkdelete
