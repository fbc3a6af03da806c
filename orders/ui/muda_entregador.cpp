// The current deliverer's window: the code entry, its name, the lookup and the two buttons.
#include "orders/ui/muda_entregador.h"

#include "orders/ui/deliverer_entry_internal.h"
#include "orders/ui/followup_calls_internal.h"
#include "shell/app_state.h"
#include "shell/ui/control_names.h"
#include "shell/ui/leaving_entry.h"
#include "startup/tables/entregador.h"
#include "ui_muda_entregador.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace orders {

using shell::Response;

namespace {

// Passed as the window style of this procedure's setup, next to its name.
constexpr int WindowStyleKind = 4;

} // namespace

MudaEntregador::MudaEntregador(shell::ProcedureContext& context, QWidget* parent)
    : ProcedureWindow(context,
                      shell::ProcedureSetup{QStringLiteral("MudaEntregador"), {}, WindowStyleKind,
                                            true, true},
                      parent),
      m_ui(std::make_unique<Ui::MudaEntregador>())
{
    auto* panel = new QWidget;
    m_ui->setupUi(panel);
    // buildActionWindow puts the .ui panel in the window and returns its two buttons; they are
    // kept for okButton and cancelButton.
    const ActionWindow built = buildActionWindow(*this, panel, QStringLiteral("Muda Entregador"));
    m_ok = built.yes;
    m_cancel = built.no;
    useTable(startup::entregadorTable());

    // Opening the window clears the current deliverer.
    m_previousDeliverer = app().currentDeliverer;
    app().currentDeliverer = 0;
    // The entry is built only after the clear, so it starts on code 0, which zeroAllowed lets it
    // keep.
    m_entry = new DelivererEntry(*this, *codeEntry(), *nameDisplay(), app().currentDeliverer,
                                 /*zeroAllowed=*/true);
    m_entry->show();

    connect(m_ui->CallLookup, &QPushButton::clicked, this, &MudaEntregador::pressLookup);
    // F7 fires only while focus is inside this window and goes through the same guard as the
    // lookup button.
    auto* f7 = new QShortcut(QKeySequence(Qt::Key_F7), this);
    f7->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f7, &QShortcut::activated, this, &MudaEntregador::pressLookup);
    connect(m_ok, &QPushButton::clicked, this, &MudaEntregador::pressOk);
}

MudaEntregador::~MudaEntregador() = default;

QLineEdit* MudaEntregador::codeEntry() const
{
    return m_ui->GLO_Entregador;
}

QLineEdit* MudaEntregador::nameDisplay() const
{
    return m_ui->ENT_NOME;
}

void MudaEntregador::onOpened()
{
    // Selecting the whole code lets the first key typed replace it.
    codeEntry()->setFocus();
    codeEntry()->selectAll();
}

void MudaEntregador::pressLookup()
{
    // A lookup is ignored while a procedure is being called, after closing, or while the entry is
    // still busy.
    if (!isCalling() && !isClosed() && !m_entry->busy())
        m_entry->lookUp();
}

void MudaEntregador::pressOk()
{
    // A code typed is taken first; a lookup it opens stops the action.
    if (isCalling() || isClosed() || m_entry->busy() || !shell::completeTypedEntries(*this))
        return;
    // Set before finish, because the closing that follows checks it in onClosing.
    m_chosen = true;
    finish(Response::Completed);
}

void MudaEntregador::onClosing()
{
    // Any code the entry or lookup stored meanwhile is overwritten here.
    if (!m_chosen)
        app().currentDeliverer = m_previousDeliverer;
}

} // namespace orders
