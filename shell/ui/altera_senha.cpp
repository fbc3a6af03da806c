// AlteraSenha: change of the logged operator's own password.
#include "shell/ui/altera_senha.h"

#include "shell/access_rights.h"
#include "shell/app_state.h"
#include "shell/ui/access_windows_internal.h"
#include "ui_altera_senha.h"

namespace shell {

AlteraSenha::AlteraSenha(AppState& app, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::AlteraSenha>()), m_app(app)
{
    m_ui->setupUi(this);
    m_ui->operadorText->setText(QStringLiteral("Operador: %1 (%2)")
                                    .arg(app.operatorSession.name, app.operatorSession.login));
    connect(m_ui->okButton, &QPushButton::clicked, this, &AlteraSenha::onOk);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

AlteraSenha::~AlteraSenha() = default;

// Unlike AlteraLogin, no try counter is used, so failed attempts can repeat without a wait.
void AlteraSenha::onOk()
{
    AccessRights rights(m_app);
    const auto result = rights.store().changePassword(
        rights.session(), m_ui->senhaAtualEdit->text(), m_ui->novaSenhaEdit->text(),
        m_ui->confirmaSenhaEdit->text());
    // All three fields are cleared after every attempt, so a retry needs the current password, the
    // new password and its confirmation typed again.
    m_ui->senhaAtualEdit->clear();
    m_ui->novaSenhaEdit->clear();
    m_ui->confirmaSenhaEdit->clear();
    // On failure the store's message is shown, and the focus goes back to the current-password
    // field while the window stays open.
    if (!result) {
        detail::warn(m_app, this, result.message);
        m_ui->senhaAtualEdit->setFocus();
        return;
    }
    // On success an information box comes first, and the window closes with accept only after it
    // is dismissed.
    detail::showAccessMessage(m_app, this, QStringLiteral("Senha alterada."),
                              QStringLiteral("Altera Senha"), startup::MessageIcon::Information);
    accept();
}

} // namespace shell
