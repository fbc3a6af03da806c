#pragma once
// BloqueiaTela: the screen lock. It covers the screen until the operator logged in types their
// password again; it cannot be closed otherwise.

#include "platform/access/password_tries.h"

#include <QDialog>

#include <memory>

namespace Ui {
class BloqueiaTela;
}

namespace shell {

struct AppState;

class BloqueiaTela final : public QDialog {
    Q_OBJECT
public:
    explicit BloqueiaTela(AppState& app, QWidget* parent = nullptr);
    ~BloqueiaTela() override;

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void onOk();

    std::unique_ptr<Ui::BloqueiaTela> m_ui;
    AppState& m_app;
    platform::access::PasswordTries m_tries;
};

} // namespace shell
