#pragma once
// LoginAdministrador: the login the utility asks before it deletes: an administrator of the
// chosen data folder. Refused tries count at the station as at every login of the system.

#include "bulkdelete/administrator_login.h"
#include "platform/access/password_tries.h"

#include <QDialog>

#include <memory>

namespace Ui {
class LoginAdministrador;
}

namespace bulkdelete {

class LoginAdministrador final : public QDialog {
    Q_OBJECT
public:
    LoginAdministrador(QString dataFolder, platform::access::HashCost cost,
                       platform::access::PasswordThrottle& station, QWidget* parent = nullptr);
    ~LoginAdministrador() override;

    // The administrator, once the window was accepted.
    const platform::access::Session& session() const { return m_session; }

private:
    void onOk();
    void showWhole();

    std::unique_ptr<Ui::LoginAdministrador> m_ui;
    QString m_dataFolder;
    platform::access::HashCost m_cost;
    platform::access::PasswordTries m_tries;
    platform::access::Session m_session;
};

} // namespace bulkdelete
