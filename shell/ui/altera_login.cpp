// AlteraLogin: change of the operator logged in at this station.
#include "shell/ui/altera_login.h"

#include "shell/access_rights.h"
#include "shell/app_state.h"
#include "shell/ui/access_windows_internal.h"
#include "ui_altera_login.h"

namespace shell {

namespace {
// Shown when a wrong login or password uses the last permitted try; the window is then rejected.
const QString AcessoNegado =
    QStringLiteral("Acesso Negado\nLogin ou senha inválidos vezes demais.");
}

// The throttle is built from app.passwordThrottle, so the try counting here is set up from the
// same source as the login window's.
AlteraLogin::AlteraLogin(AppState& app, QWidget* parent)
    : QDialog(parent),
      m_ui(std::make_unique<Ui::AlteraLogin>()),
      m_app(app),
      m_tries(app.passwordThrottle)
{
    m_ui->setupUi(this);
    m_ui->operadorText->setText(QStringLiteral("Operador atual: %1 (%2)")
                                    .arg(app.operatorSession.name, app.operatorSession.login));
    connect(m_ui->okButton, &QPushButton::clicked, this, &AlteraLogin::onOk);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

AlteraLogin::~AlteraLogin() = default;

// Refused tries count as at the login: the fourth closes the window.
void AlteraLogin::onOk()
{
    // While a wait is pending no login is attempted, and the password field keeps what was typed.
    if (const auto wait = m_tries.mustWait()) {
        detail::warn(m_app, this, *wait);
        return;
    }
    AccessRights rights(m_app);
    const auto result = rights.store().login(m_ui->loginEdit->text(), m_ui->senhaEdit->text());
    // The password is cleared after every attempt, whatever the result.
    m_ui->senhaEdit->clear();
    if (!result) {
        // Because of the short-circuit, refused() runs only for WrongCredentials. Any other
        // refusal shows its own message and does not add to the count.
        if (result.result.refusal == platform::access::Refusal::WrongCredentials
            && m_tries.refused().denied) {
            detail::warn(m_app, this, AcessoNegado);
            reject();
            return;
        }
        detail::warn(m_app, this, result.result.message);
        m_ui->loginEdit->setFocus();
        return;
    }
    // The counter is reset before the new session is stored through logIn.
    m_tries.accepted();
    rights.logIn(result.session);
    accept();
}

} // namespace shell
