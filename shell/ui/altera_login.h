#pragma once
// AlteraLogin: another operator takes over this station without closing the program. The
// caller reads the rights again afterwards.

#include "platform/access/password_tries.h"

#include <QDialog>

#include <memory>

namespace Ui {
class AlteraLogin;
}

namespace shell {

struct AppState;

class AlteraLogin final : public QDialog {
    Q_OBJECT
public:
    explicit AlteraLogin(AppState& app, QWidget* parent = nullptr);
    ~AlteraLogin() override;

private:
    void onOk();

    std::unique_ptr<Ui::AlteraLogin> m_ui;
    AppState& m_app;
    platform::access::PasswordTries m_tries;
};

} // namespace shell
