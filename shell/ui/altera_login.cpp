// AlteraLogin: change of the operator logged in at this station.
#include "shell/ui/altera_login.h"

#include "shell/access_rights.h"
#include "shell/app_state.h"
#include "shell/ui/access_windows_internal.h"
#include "ui_altera_login.h"

namespace shell {

AlteraLogin::AlteraLogin(AppState& app, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::AlteraLogin>()), m_app(app)
{
    m_ui->setupUi(this);
    m_ui->operadorText->setText(QStringLiteral("Operador atual: %1 (%2)")
                                    .arg(app.operatorSession.name, app.operatorSession.login));
    connect(m_ui->okButton, &QPushButton::clicked, this, &AlteraLogin::onOk);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

AlteraLogin::~AlteraLogin() = default;

void AlteraLogin::onOk()
{
    AccessRights rights(m_app);
    const auto result = rights.store().login(m_ui->loginEdit->text(), m_ui->senhaEdit->text());
    m_ui->senhaEdit->clear();
    if (!result) {
        detail::warn(m_app, this, result.result.message);
        m_ui->loginEdit->setFocus();
        return;
    }
    rights.logIn(result.session);
    accept();
}

} // namespace shell
