// An administrator's login against the operator store of the utility's data folder.
#include "bulkdelete/administrator_login.h"

namespace bulkdelete {

// The checks run in order: the store can be read, it holds an operator, the login and password
// match, the operator is an administrator. The first one that fails sets the refusal and returns
// with the session left at its default.
AdministratorLogin loginAdministrator(const QString& dataFolder, const QString& login,
                                      const QString& password,
                                      const platform::access::HashCost& cost)
{
    AdministratorLogin result;
    const platform::access::AccessStore store(dataFolder, cost);
    platform::access::AccessResult error;
    const int operators = store.operatorCount(&error);
    // A negative count means the store could not be read; its error message becomes the refusal.
    if (operators < 0) {
        result.refusal = error.message;
        return result;
    }
    if (operators == 0) {
        result.refusal = QStringLiteral("Nenhum operador está cadastrado nesta pasta de dados. "
                                        "Cadastre o primeiro administrador no programa principal.");
        return result;
    }
    const platform::access::LoginResult found = store.login(login, password);
    if (!found) {
        result.refusal = found.result.message;
        // Only a wrong login or password counts as a refused password try; any other refusal of
        // the store leaves wrongPassword false.
        result.wrongPassword =
            found.result.refusal == platform::access::Refusal::WrongCredentials;
        return result;
    }
    // The password was right, so a non-administrator's refusal is not a wrong try.
    if (!found.session.administrator) {
        result.refusal = QStringLiteral("Somente um administrador pode excluir notas em massa.");
        return result;
    }
    result.session = found.session;
    return result;
}

} // namespace bulkdelete
