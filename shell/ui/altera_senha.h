#pragma once
// AlteraSenha: the operator logged in changes their own password.

#include <QDialog>

#include <memory>

namespace Ui {
class AlteraSenha;
}

namespace shell {

struct AppState;

class AlteraSenha final : public QDialog {
    Q_OBJECT
public:
    explicit AlteraSenha(AppState& app, QWidget* parent = nullptr);
    ~AlteraSenha() override;

private:
    void onOk();

    std::unique_ptr<Ui::AlteraSenha> m_ui;
    AppState& m_app;
};

} // namespace shell
