// CadastraOperador: insert or change one operator.
#include "shell/ui/cadastra_operador.h"

#include "shell/access_rights.h"
#include "shell/app_state.h"
#include "shell/ui/access_windows_internal.h"
#include "ui_cadastra_operador.h"

namespace shell {

CadastraOperador::CadastraOperador(AppState& app, const platform::access::Operator& existing,
                                   QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CadastraOperador>()), m_app(app),
      m_existing(existing)
{
    m_ui->setupUi(this);
    // An id of 0 marks a new operator. onOk makes the same test to pick addOperator or
    // changeOperator.
    const bool insert = existing.id == 0;
    setWindowTitle(insert ? QStringLiteral("Inclusão de Operador")
                          : QStringLiteral("Alteração de Operador"));
    // On change, the form starts with the stored login, name and administrator flag. The password
    // fields start empty.
    m_ui->loginEdit->setText(existing.login);
    m_ui->nomeEdit->setText(existing.name);
    m_ui->administradorCheck->setChecked(existing.administrator);
    m_ui->senhaHint->setText(insert
                                 ? QStringLiteral("O novo operador não tem direito nenhum até que "
                                                  "um administrador os defina.")
                                 : QStringLiteral("Deixe a senha em branco para manter a atual."));
    connect(m_ui->okButton, &QPushButton::clicked, this, &CadastraOperador::onOk);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

CadastraOperador::~CadastraOperador() = default;

void CadastraOperador::onOk()
{
    AccessRights rights(m_app);
    const platform::access::OperatorFields fields{
        m_ui->loginEdit->text(), m_ui->nomeEdit->text(), m_ui->administradorCheck->isChecked(),
        m_ui->senhaEdit->text(), m_ui->confirmaSenhaEdit->text()};
    auto store = rights.store();
    // The store receives the session and the raw fields. A false result carries a message to show
    // and the kind of refusal.
    const auto result = m_existing.id == 0
        ? store.addOperator(rights.session(), fields)
        : store.changeOperator(rights.session(), m_existing.id, fields);
    // Both password fields are cleared whether or not the save succeeded, so after a refusal the
    // user must type them again.
    m_ui->senhaEdit->clear();
    m_ui->confirmaSenhaEdit->clear();
    if (result) {
        accept();
        return;
    }
    detail::warn(m_app, this, result.message);
    using platform::access::Refusal;
    // Focus goes to the field the refusal points at. A duplicate login goes to the login, and the
    // last administrator to the administrator box. A message that mentions "senha" goes to the
    // password; anything else goes to the login.
    if (result.refusal == Refusal::DuplicateLogin)
        m_ui->loginEdit->setFocus();
    else if (result.refusal == Refusal::LastAdministrator)
        m_ui->administradorCheck->setFocus();
    else if (result.message.contains(QStringLiteral("senha")))
        m_ui->senhaEdit->setFocus();
    else
        m_ui->loginEdit->setFocus();
}

} // namespace shell
