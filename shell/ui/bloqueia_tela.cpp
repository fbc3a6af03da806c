// BloqueiaTela: screen lock released only by the logged operator's password.
#include "shell/ui/bloqueia_tela.h"

#include "shell/access_rights.h"
#include "shell/app_state.h"
#include "shell/ui/access_windows_internal.h"
#include "ui_bloqueia_tela.h"

#include <QCloseEvent>

namespace shell {

BloqueiaTela::BloqueiaTela(AppState& app, QWidget* parent)
    : QDialog(parent),
      m_ui(std::make_unique<Ui::BloqueiaTela>()),
      m_app(app),
      m_tries(app.passwordThrottle)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowState(windowState() | Qt::WindowFullScreen);
    m_ui->operadorText->setText(
        QStringLiteral("Tela bloqueada por %1 (%2).\nDigite a sua senha para continuar.")
            .arg(app.operatorSession.name, app.operatorSession.login));
    connect(m_ui->okButton, &QPushButton::clicked, this, &BloqueiaTela::onOk);
}

BloqueiaTela::~BloqueiaTela() = default;

void BloqueiaTela::reject()
{
    // Esc does not unlock.
}

void BloqueiaTela::closeEvent(QCloseEvent* event)
{
    if (result() != QDialog::Accepted)
        event->ignore();
}

// Wrong passwords count as at the login; the lock never gives up, but each try past the first
// few waits longer.
void BloqueiaTela::onOk()
{
    if (const auto wait = m_tries.mustWait()) {
        detail::warn(m_app, this, *wait);
        return;
    }
    AccessRights rights(m_app);
    const bool matches = rights.store().confirmPassword(rights.session(), m_ui->senhaEdit->text());
    m_ui->senhaEdit->clear();
    if (!matches) {
        (void)m_tries.refused();
        detail::warn(m_app, this, QStringLiteral("Senha incorreta."));
        m_ui->senhaEdit->setFocus();
        return;
    }
    m_tries.accepted();
    accept();
}

} // namespace shell
