// The administrator's login of the utility: one check per OK, the refusal shown in the window.
#include "bulkdelete/ui/login_administrador.h"

#include "ui_login_administrador.h"

#include <QPushButton>

namespace bulkdelete {

LoginAdministrador::LoginAdministrador(QString dataFolder, platform::access::HashCost cost,
                                       platform::access::PasswordThrottle& station,
                                       QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::LoginAdministrador>()),
      m_dataFolder(std::move(dataFolder)), m_cost(cost), m_tries(station)
{
    m_ui->setupUi(this);
    m_ui->RECUSA->hide();
    connect(m_ui->OKBUTTON, &QPushButton::clicked, this, &LoginAdministrador::onOk);
    connect(m_ui->CANCELBUTTON, &QPushButton::clicked, this, &QDialog::reject);
}

LoginAdministrador::~LoginAdministrador() = default;

// The window grows, at its width, for the whole of a refusal wrapped on its lines.
void LoginAdministrador::showWhole()
{
    layout()->activate();
    const int needed = heightForWidth(width());
    if (needed > height())
        resize(width(), needed);
}

void LoginAdministrador::onOk()
{
    const auto refuse = [this](const QString& text) {
        m_ui->RECUSA->setText(text);
        m_ui->RECUSA->show();
        showWhole();
        m_ui->SENHA->clear();
        m_ui->SENHA->setFocus();
    };
    if (const auto wait = m_tries.mustWait()) {
        refuse(*wait);
        return;
    }
    const AdministratorLogin login =
        loginAdministrator(m_dataFolder, m_ui->LOGIN->text(), m_ui->SENHA->text(), m_cost);
    if (login.accepted()) {
        m_tries.accepted();
        m_session = login.session;
        accept();
        return;
    }
    if (login.wrongPassword && m_tries.refused().denied) {
        reject();
        return;
    }
    refuse(login.refusal);
}

} // namespace bulkdelete
