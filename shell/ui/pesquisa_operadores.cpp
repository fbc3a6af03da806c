// PesquisaOperadores: operator browse.
#include "shell/ui/pesquisa_operadores.h"

#include "shell/access_rights.h"
#include "shell/app_state.h"
#include "shell/ui/access_windows_internal.h"
#include "shell/ui/cadastra_operador.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace shell {

namespace {

// Made without a parent: adding it to the row gives it one once the row's layout sits in the
// dialog. Not auto-default, so a button taking the focus does not become the one Enter presses.
QPushButton* addButton(QHBoxLayout* row, const QString& text, const QString& tip)
{
    auto* b = new QPushButton(text);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

} // namespace

// Asks the access store whether the current session may define rights. On a refusal it warns
// before returning false: a fixed text when the operator is no administrator, else the store's own
// message.
bool PesquisaOperadores::allowed(AppState& app, QWidget* parent)
{
    AccessRights rights(app);
    const auto result = rights.store().canDefineRights(rights.session());
    if (!result)
        detail::warn(app, parent,
                     result.refusal == platform::access::Refusal::NotAdministrator
                         ? QStringLiteral("Somente um administrador pode cadastrar operadores.")
                         : result.message);
    return bool(result);
}

// Builds a read-only table of login, name and administrator flag, one whole row selected at a
// time, with the name column taking the spare width. Below it is a row of four buttons pushed to
// the right.
PesquisaOperadores::PesquisaOperadores(AppState& app, QWidget* parent)
    : QDialog(parent), m_app(app)
{
    setWindowTitle(QStringLiteral("Pesquisa Usuários"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTableWidget(0, 3, this);
    m_list->setHorizontalHeaderLabels(
        {QStringLiteral("Login"), QStringLiteral("Nome"), QStringLiteral("Administrador")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_list->verticalHeader()->hide();
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    connect(addButton(buttons, QStringLiteral("&Inclui"), QStringLiteral("Inclui um operador")),
            &QPushButton::clicked, this, &PesquisaOperadores::onInsert);
    connect(addButton(buttons, QStringLiteral("&Altera"), QStringLiteral("Altera o operador")),
            &QPushButton::clicked, this, &PesquisaOperadores::onChange);
    connect(addButton(buttons, QStringLiteral("&Exclui"), QStringLiteral("Exclui o operador")),
            &QPushButton::clicked, this, &PesquisaOperadores::onDelete);
    connect(addButton(buttons, QStringLiteral("&Saída"), QStringLiteral("Fecha Esta Tela")),
            &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(buttons);
    // Insert and Delete reach the same handlers as the buttons; a double-click on a row works like
    // "&Altera".
    connect(new QShortcut(Qt::Key_Insert, this), &QShortcut::activated, this,
            &PesquisaOperadores::onInsert);
    connect(new QShortcut(Qt::Key_Delete, this), &QShortcut::activated, this,
            &PesquisaOperadores::onDelete);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, &PesquisaOperadores::onChange);
    resize(560, 360);
    // Loading at the end fills the table and selects its first row, so the buttons have an
    // operator to act on at once.
    reload();
}

void PesquisaOperadores::onInsert()
{
    // An empty operator opens the form for a new one; the list is reread only when the form is
    // accepted.
    CadastraOperador form(m_app, {}, this);
    if (form.exec() == QDialog::Accepted)
        reload();
}

void PesquisaOperadores::onChange()
{
    // -1 when no row is current or the row lies past the loaded operators, so indexing m_operators
    // below stays in range.
    const int row = currentRow();
    if (row < 0)
        return;
    CadastraOperador form(m_app, m_operators[row], this);
    if (form.exec() != QDialog::Accepted)
        return;
    // The operator logged in may have changed their own name or flag.
    AccessRights rights(m_app);
    auto session = rights.session();
    // The session is logged in again only when the edited operator is the one logged in and the
    // store could refresh it; otherwise the session keeps what it had.
    if (session.operatorId == m_operators[row].id && rights.store().refresh(session))
        rights.logIn(session);
    reload();
}

void PesquisaOperadores::onDelete()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const auto& op = m_operators[row];
    if (!detail::confirm(m_app, this,
                         QStringLiteral("Exclui o operador %1 (%2) e os seus direitos?")
                             .arg(op.name, op.login)))
        return;
    AccessRights rights(m_app);
    // A refused removal only warns, and the list is reread either way.
    if (const auto result = rights.store().removeOperator(rights.session(), op.id); !result)
        detail::warn(m_app, this, result.message);   // nothing was removed
    reload();
}

void PesquisaOperadores::reload()
{
    AccessRights rights(m_app);
    platform::access::AccessResult error;
    // The store reports a failure through `error`; the warning shows, and the table still takes
    // whatever list came back.
    m_operators = rights.store().operators(rights.session(), &error);
    if (!error)
        detail::warn(m_app, this, error.message);
    // Table row i always shows m_operators[i], which onChange and onDelete rely on through
    // currentRow.
    m_list->setRowCount(static_cast<int>(m_operators.size()));
    for (int i = 0; i < m_list->rowCount(); ++i) {
        const auto& op = m_operators[i];
        m_list->setItem(i, 0, new QTableWidgetItem(op.login));
        m_list->setItem(i, 1, new QTableWidgetItem(op.name));
        m_list->setItem(i, 2, new QTableWidgetItem(op.administrator ? QStringLiteral("Sim")
                                                                     : QStringLiteral("Não")));
    }
    // The first row is picked only when no row is current, so a row still current after the reload
    // stays selected.
    if (m_list->rowCount() > 0 && m_list->currentRow() < 0)
        m_list->selectRow(0);
}

int PesquisaOperadores::currentRow() const
{
    // Checks the row against m_operators as well as against the table.
    const int row = m_list->currentRow();
    return row >= 0 && row < static_cast<int>(m_operators.size()) ? row : -1;
}

} // namespace shell
