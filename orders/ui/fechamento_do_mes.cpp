// The closing window: the warning, the date (the reports' first date, shared), the question
// and the closing itself.
#include "orders/ui/fechamento_do_mes.h"

#include "orders/followup_rules.h"
#include "orders/ui/followup_calls_internal.h"
#include "shell/app_state.h"
#include "shell/reporting/report_range.h"
#include "shell/ui/control_names.h"
#include "shell/ui/entry_typing.h"
#include "startup/tables/fechamento.h"
#include "ui_fechamento_do_mes.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orders {

using shell::Response;
using shell::reporting::RangeField;
using startup::MessageButton;
using startup::MessageIcon;

namespace {

constexpr int WindowStyleKind = 4;

} // namespace

FechamentoDoMes::FechamentoDoMes(shell::ProcedureContext& context, QWidget* parent)
    : ProcedureWindow(context,
                      shell::ProcedureSetup{QStringLiteral("FechamentoDoMes"), {},
                                            WindowStyleKind, true, true},
                      parent),
      m_ui(std::make_unique<Ui::FechamentoDoMes>())
{
    auto* panel = new QWidget;
    m_ui->setupUi(panel);
    const ActionWindow built = buildActionWindow(*this, panel, QStringLiteral("Fechamento do mês"));
    m_ok = built.yes;
    m_cancel = built.no;
    useTable(startup::fechamentoTable());
    // The date shown is the reports' shared first date, trimmed.
    dateEntry()->setText(
        shell::reporting::rangeText(shell::reportRange(app()), RangeField::Data1).trimmed());
    shell::markValueEntry(*dateEntry());
    connect(m_ok, &QPushButton::clicked, this, &FechamentoDoMes::pressOk);
    // The window is 420 pixels wide and takes its height from its size hint.
    resize(420, sizeHint().height());
}

FechamentoDoMes::~FechamentoDoMes() = default;

QLineEdit* FechamentoDoMes::dateEntry() const
{
    return m_ui->Data1;
}

void FechamentoDoMes::onOpened()
{
    dateEntry()->setFocus();
    dateEntry()->selectAll();
}

void FechamentoDoMes::refuseDate()
{
    QApplication::beep();
    dateEntry()->setFocus();
    dateEntry()->selectAll();
}

void FechamentoDoMes::pressOk()
{
    if (isCalling() || isClosed())
        return;
    auto& range = shell::reportRange(app());
    // Text that setRangeText rejects is refused, and the window stays open.
    if (!shell::reporting::setRangeText(range, RangeField::Data1, dateEntry()->text())) {
        refuseDate();
        return;
    }
    // The date is read back in the range's own format. That text is shown in the entry and used in
    // the question.
    const QString shown = shell::reporting::rangeText(range, RangeField::Data1);
    dateEntry()->setText(shown);
    auto& messages = *app().messages;
    if (range.data1 == 0) {
        // Day 0 is no date: it is the date a reversal leaves on a released payment.
        messages.show({QStringLiteral("Informe a data do movimento a fechar."),
                       QStringLiteral("Aviso"), MessageIcon::Exclamation, {MessageButton::Ok},
                       MessageButton::Ok});
        refuseDate();
        return;
    }
    // "Não" is the default button. Any answer but "Sim" returns with the window still open and
    // nothing closed.
    const int answer = messages.show(
        {QStringLiteral("Deseja realmente fechar o movimento de: ") + shown,
         QStringLiteral("Aviso"), MessageIcon::Exclamation,
         {MessageButton::Sim, MessageButton::Nao}, MessageButton::Nao});
    if (answer != static_cast<int>(MessageButton::Sim))
        return;
    // The closing uses the stored day number, not the typed text.
    const ClosingResult result = closeDate(context().data(), platform::DayNumber{range.data1});
    switch (result.outcome) {
    case ClosingOutcome::Closed:
        messages.show({QStringLiteral("Movimento Fechado."), QStringLiteral("Aviso"),
                       MessageIcon::Information, {MessageButton::Ok}, MessageButton::Ok});
        break;
    case ClosingOutcome::AlreadyClosed:
        messages.show({QStringLiteral("Movimento já está fechado."), QStringLiteral("Aviso"),
                       MessageIcon::Question, {MessageButton::Ok}, MessageButton::Ok});
        break;
    // An empty date is refused and the window stays open. The other outcomes fall through to
    // finish, so each opening makes at most one closing attempt.
    case ClosingOutcome::EmptyDate:
        refuseDate();
        return;
    case ClosingOutcome::Failed:
        // The error of the failed write, plainly; nothing was added.
        messages.show({result.status.runtimeText, {}, MessageIcon::Stop, {MessageButton::Ok},
                       MessageButton::Ok});
        break;
    }
    // The window also completes after "already closed" and after a failed write.
    finish(Response::Completed);
}

} // namespace orders
