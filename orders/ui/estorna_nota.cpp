// The reversal window: the deliverer (validated as it opens), the order number, "&Sim" that
// reverses and "&Não".
#include "orders/ui/estorna_nota.h"

#include "orders/followup_rules.h"
#include "orders/ui/deliverer_entry_internal.h"
#include "orders/ui/followup_calls_internal.h"
#include "shell/app_state.h"
#include "shell/reporting/report_range.h"
#include "shell/ui/control_names.h"
#include "shell/ui/entry_typing.h"
#include "shell/ui/leaving_entry.h"
#include "startup/stock_messages.h"
#include "startup/tables/entregador.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "ui_estorna_nota.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

using shell::Response;
using startup::MessageButton;
using startup::MessageIcon;

namespace {

constexpr int WindowStyleKind = 4;
// The highest order number accepted fits in 32 bits, so the cast when the number is stored into
// the range loses nothing.
constexpr std::int64_t HighestOrder = 999999999;

} // namespace

QString EstornaNota::rightsItems()
{
    return QStringLiteral("Access") + QString(31, QLatin1Char('|'));
}

EstornaNota::EstornaNota(shell::ProcedureContext& context, QWidget* parent)
    : ProcedureWindow(context,
                      shell::ProcedureSetup{QStringLiteral("EstornaNota"), rightsItems(),
                                            WindowStyleKind, true, true},
                      parent),
      m_ui(std::make_unique<Ui::EstornaNota>())
{
    auto* panel = new QWidget;
    m_ui->setupUi(panel);
    // The shared builder supplies the panel, "&Sim" and "&Não". The permissions prompt is added
    // below them.
    const ActionWindow built = buildActionWindow(*this, panel, QStringLiteral("Estorno da Nota de Serviço"));
    m_ok = built.yes;
    m_cancel = built.no;
    auto* prompt =
        new QLabel(QStringLiteral("Pressione Ctrl + F8 para definir permissões de acesso"));
    prompt->setObjectName(QStringLiteral("PROMPT_PERMISSOES"));
    built.layout->addWidget(prompt);
    useTable(startup::entregadorTable());
    useTable(startup::pagamentoTable());
    useTable(startup::servicoTable());

    auto& range = shell::reportRange(app());
    // The entry reads and writes the deliverer in the shared report range's numero1. Zero is
    // refused, so a deliverer must exist.
    m_entry = new DelivererEntry(*this, *delivererEntry(), *nameDisplay(), range.numero1,
                                 /*zeroAllowed=*/false);
    // A stored order number of 0 leaves the entry blank. Any other stored number is shown again
    // from the last reversal.
    numberEntry()->setText(range.numero2 == 0 ? QString() : QString::number(range.numero2));
    shell::markValueEntry(*numberEntry());
    connect(m_ui->VUVULookupDisplay, &QPushButton::clicked, this, &EstornaNota::pressLookup);
    connect(m_ok, &QPushButton::clicked, this, &EstornaNota::pressOk);
}

EstornaNota::~EstornaNota() = default;

QLineEdit* EstornaNota::delivererEntry() const
{
    return m_ui->Numero1;
}

QLineEdit* EstornaNota::numberEntry() const
{
    return m_ui->Numero2;
}

QLineEdit* EstornaNota::nameDisplay() const
{
    return m_ui->ENT_NOME;
}

// Deliverer 1 is proposed and checked at once: without deliverer 1 the lookup opens.
void EstornaNota::onOpened()
{
    // Whatever deliverer the range held is replaced by 1 at each opening.
    shell::reportRange(app()).numero1 = 1;
    m_entry->show();
    delivererEntry()->setFocus();
    // The check is queued so that it runs after the opening has finished. Because the window may
    // have closed or started a call in the meantime, both are checked again. A missing deliverer 1
    // makes accept open the lookup.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!isClosed() && !isCalling())
                m_entry->accept();
        },
        Qt::QueuedConnection);
}

void EstornaNota::pressLookup()
{
    // One call at a time: the lookup is not opened over another call or over a lookup the entry is
    // already running.
    if (!isCalling() && !isClosed() && !m_entry->busy())
        m_entry->lookUp();
}

void EstornaNota::pressOk()
{
    // A code typed is taken first; a lookup it opens stops the action.
    if (isCalling() || isClosed() || m_entry->busy() || !shell::completeTypedEntries(*this))
        return;
    reverse();
}

void EstornaNota::reverse()
{
    // Blank text gives order 0, which goes on to reverseOrder. Only non-numbers, negatives and
    // numbers above 999999999 are refused here.
    const auto number = typedNumber(numberEntry()->text(), HighestOrder);
    if (!number) {
        QApplication::beep();
        numberEntry()->setFocus();
        numberEntry()->selectAll();
        return;
    }
    auto& range = shell::reportRange(app());
    // The number is stored before the reversal, so the next opening shows it whatever the outcome.
    range.numero2 = static_cast<std::int32_t>(*number);
    const auto tell = [this](const QString& text, MessageIcon icon) {
        app().messages->show({text, QStringLiteral("Aviso"), icon, {MessageButton::Ok},
                              MessageButton::Ok});
    };
    const ReversalResult result = reverseOrder(context().data(), range.numero1, *number);
    switch (result.outcome) {
    case ReversalOutcome::Reversed:
        // An order never settled (F11 at a hand-over stored only its delivery date) is not
        // reversed: it only loses that date.
        tell(result.wasSettled ? QStringLiteral("Nota Liberada")
                               : QStringLiteral("A nota não estava baixada: apenas a data de "
                                                "entrega foi apagada."),
             MessageIcon::Information);
        // A second message appears only when the reversal deleted payments.
        if (result.paymentsRemoved > 0)
            tell(QStringLiteral("Pagamento Liberado"), MessageIcon::Information);
        // Only a reversal ends the window. Every other outcome falls through to the deliverer
        // entry, so the operator can correct it and try again.
        finish(Response::Completed);
        return;
    case ReversalOutcome::OrderNotFound:
        tell(QStringLiteral("Nota não localiza, verifique."), MessageIcon::Question);
        break;
    case ReversalOutcome::NotHandedOver:
        tell(QStringLiteral("Nota em aberto: não há entrega a estornar, verifique."),
             MessageIcon::Question);
        break;
    case ReversalOutcome::ClosedDate:
        tell(result.refusal, MessageIcon::Stop);
        break;
    case ReversalOutcome::Changed:
    case ReversalOutcome::Failed:
        // Nothing was written: the operator is told which table failed and may try again.
        startup::SaveFileError(context().data(), result.status);
        startup::ShowStockMessage(context().data(), 31, result.table, QStringLiteral("Put"));
        break;
    }
    // After any refusal or failure the deliverer code is selected for retyping.
    delivererEntry()->setFocus();
    delivererEntry()->selectAll();
}

} // namespace orders
