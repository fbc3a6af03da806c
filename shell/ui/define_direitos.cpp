// DefineDireitos: rights of one procedure per operator.
#include "shell/ui/define_direitos.h"

#include "shell/access_rights.h"
#include "shell/app_state.h"
#include "shell/ui/access_windows_internal.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace shell {

namespace {

// Shown in place of the store's own message whenever the refusal is NotAdministrator.
const QString OnlyAdministrators =
    QStringLiteral("Somente um administrador pode definir os direitos de acesso.");

} // namespace

bool DefineDireitos::allowed(AppState& app, QWidget* parent)
{
    AccessRights rights(app);
    // The refusal also reaches the caller through the return value, so the dialog is not opened
    // when this is false.
    const auto result = rights.store().canDefineRights(rights.session());
    if (!result)
        detail::warn(app, parent,
                     result.refusal == platform::access::Refusal::NotAdministrator
                         ? OnlyAdministrators
                         : result.message);
    return bool(result);
}

DefineDireitos::DefineDireitos(AppState& app, const QString& procedure, const QString& items,
                               QWidget* parent)
    : QDialog(parent), m_app(app), m_procedure(procedure),
      m_items(platform::access::RightsItems::parse(items)), m_bits(m_items.namedBits())
{
    setWindowTitle(QStringLiteral("Direitos de Acesso - %1").arg(procedure));
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral("Marque o que cada operador pode fazer em %1. "
                                           "Sem \"Access\" o operador não entra na rotina; "
                                           "administradores têm todos os direitos.\n"
                                           "Estes direitos valem só para %1: os de cada janela "
                                           "(pesquisas, cadastros, exportações) são definidos "
                                           "dentro dela, com Ctrl+F8.")
                                .arg(procedure),
                            this);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    layout->addWidget(note);
    // The columns are the named bits only, one per entry of m_bits, so the header at column c
    // names bit m_bits[c].
    m_grid = new QTableWidget(0, static_cast<int>(m_bits.size()), this);
    QStringList headers;
    for (int bit : m_bits)
        headers << m_items.name(bit);
    m_grid->setHorizontalHeaderLabels(headers);
    // No editor opens on a cell; the check boxes still toggle because the items are
    // user-checkable.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("&Sim"), this);
    ok->setToolTip(QStringLiteral("Grava os direitos"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Saída"), this);
    cancel->setToolTip(QStringLiteral("Cancela Esta Operação"));
    // With auto-default off on "Saída", Enter presses "Sim", the default button.
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &DefineDireitos::onOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 400);
    // load() runs last because it fills m_grid, which must exist by then.
    load();
}

void DefineDireitos::load()
{
    AccessRights rights(m_app);
    auto store = rights.store();
    platform::access::AccessResult error;
    m_operators = store.operators(rights.session(), &error);
    if (error) {
        // Stored masks are read only when the operator list came back without error, into m_stored
        // keyed by operator id.
        for (const auto& [id, mask] : store.storedRights(rights.session(), m_procedure, &error))
            m_stored[id] = mask;
    }
    if (!error) {
        detail::warn(m_app, this, error.refusal == platform::access::Refusal::NotAdministrator
                                      ? OnlyAdministrators
                                      : error.message);
        // On a failure the grid is left with no rows, so nothing can be saved.
        m_operators.clear();
    }
    m_grid->setRowCount(static_cast<int>(m_operators.size()));
    QStringList rows;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const auto& op = m_operators[r];
        rows << QStringLiteral("%1 (%2)").arg(op.name, op.login);
        // An operator with no stored entry gets 0 here, because map::operator[] inserts a zero
        // mask; an administrator shows every bit set.
        const auto mask = op.administrator ? ~platform::access::RightsMask{0} : m_stored[op.id];
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            auto* cell = new QTableWidgetItem;
            // Without ItemIsEnabled an administrator's cell cannot be toggled, so that row always
            // shows every item checked.
            cell->setFlags(op.administrator ? Qt::ItemIsUserCheckable
                                            : Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            // Column c tests bit m_bits[c]; for example bit 3 checks the cell when the mask has
            // 0x8 set.
            cell->setCheckState(mask & (1u << m_bits[c]) ? Qt::Checked : Qt::Unchecked);
            m_grid->setItem(r, c, cell);
        }
    }
    m_grid->setVerticalHeaderLabels(rows);
}

void DefineDireitos::onOk()
{
    std::vector<std::pair<std::int32_t, platform::access::RightsMask>> changed;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const auto& op = m_operators[r];
        // Administrators' rows are never written, because their rights are not taken from the
        // stored masks.
        if (op.administrator)
            continue;
        // Bits without a column (unnamed slots) keep what they held.
        platform::access::RightsMask mask = m_stored[op.id];
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            const auto bit = platform::access::RightsMask{1} << m_bits[c];
            // Each column sets or clears only its own bit; for example, stored 0b1010 with bit 1
            // unchecked and bit 2 checked gives 0b1100.
            mask = m_grid->item(r, c)->checkState() == Qt::Checked ? mask | bit : mask & ~bit;
        }
        // Only masks that differ from what was read are sent, so an unchanged grid writes nothing.
        if (mask != m_stored[op.id])
            changed.emplace_back(op.id, mask);
    }
    // If nothing changed, the dialog is accepted without calling the store.
    if (!changed.empty()) {
        AccessRights rights(m_app);
        if (const auto result = rights.store().grant(rights.session(), m_procedure, changed);
            !result) {
            detail::warn(m_app, this, result.refusal == platform::access::Refusal::NotAdministrator
                                          ? OnlyAdministrators
                                          : result.message);
            return;   // nothing was written
        }
    }
    // The dialog closes only after a successful write; a refused grant leaves the grid open for
    // another try.
    accept();
}

} // namespace shell
