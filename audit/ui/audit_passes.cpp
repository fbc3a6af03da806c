// The progress window of the audit maintenance passes and the cut-date window.
#include "audit/ui/audit_passes.h"

#include "platform/dates/time_slice.h"
#include "shell/progress_text.h"
#include "startup/message_sink.h"
#include "startup/tables/audit.h"

#include "shell/app_state.h"
#include "shell/ui/control_font_manager.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace audit {

namespace {

// The number of entries each step() call is asked to handle; runStep repeats steps until its time
// slice is over.
constexpr int EntriesPerCycle = 25;

// The percent text is built in one place, so the label reads the same at 0, during the run and at
// 100.
QString completedText(int percent)
{
    return shell::percentCompletedText(percent);
}

// Every message of these windows is an OK-only box titled "Auditoria".
void tell(shell::AppState& app, const QString& text, startup::MessageIcon icon)
{
    app.messages->show({text, QStringLiteral("Auditoria"), icon, {startup::MessageButton::Ok},
                        startup::MessageButton::Ok});
}

} // namespace

// The window only builds its widgets here; the pass itself is made by `factory` in onOpened, once
// the window can open tables.
AuditPassWindow::AuditPassWindow(shell::ProcedureContext& context, const QString& procedure,
                                 PassFactory factory)
    : ProcedureWindow(context, {procedure, QStringLiteral("Access"), 4, true, false}),
      m_factory(std::move(factory))
{
    setWindowTitle(QStringLiteral("Progresso..."));
    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("PROGRESS:THERMOMETER"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    auto* user = new QLabel;
    user->setObjectName(QStringLiteral("PROGRESS:USERSTRING"));
    m_percent = new QLabel(completedText(0));
    m_percent->setObjectName(QStringLiteral("PROGRESS:PCTTEXT"));
    m_percent->setAlignment(Qt::AlignHCenter);
    m_cancel = new QPushButton(QStringLiteral("Cancela"));
    m_cancel->setObjectName(QStringLiteral("PROGRESS:CANCEL"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(user);
    layout->addWidget(m_percent);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    m_timer = new QTimer(this);
    // The timer has zero interval and is not single-shot, so runStep fires each time the event
    // loop is idle, until end() stops it.
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &AuditPassWindow::runStep);
    connect(m_cancel, &QPushButton::clicked, this, &AuditPassWindow::pressCancel);
    // 50 average characters wide, at the natural height of the layout.
    resize(fontMetrics().averageCharWidth() * 50, sizeHint().height());
}

AuditPassWindow::~AuditPassWindow() = default;

void AuditPassWindow::onOpened()
{
    setWindowTitle(QStringLiteral("Processando Registros"));
    // The factory receives this window, so the pass can open its tables through openTable in this
    // context.
    m_pass = m_factory(*this);
    // A missing pass, or a start() that does not leave it Running, ends the window at once; end()
    // then reports what finish() returns.
    if (!m_pass || m_pass->start() != AuditPass::State::Running) {
        end();
        return;
    }
    // The timer is started only after m_pass is set, so runStep always finds a pass.
    m_timer->start();
}

void AuditPassWindow::runStep()
{
    // A tick queued before end() stopped the timer does nothing.
    if (!m_pass || m_ended)
        return;
    // As many entries as fit in a slice: the window answers between ticks.
    const platform::TimeSlice slice;
    AuditPass::State state;
    // The do-while runs at least one step per tick, even when the slice is already over.
    do
        state = m_pass->step(EntriesPerCycle);
    while (state == AuditPass::State::Running && !slice.over());
    // Progress is shown once per tick, after the steps of that tick.
    m_bar->setValue(m_pass->percent());
    m_percent->setText(completedText(m_pass->percent()));
    if (state != AuditPass::State::Running)
        end();
}

void AuditPassWindow::pressCancel()
{
    // The pass is told to cancel before end() asks it to finish, so finish() can report Cancelled.
    // A second press after the end changes nothing.
    if (m_pass && !m_ended)
        m_pass->cancel();
    end();
}

// Commits a completed pass and says what it did, or that nothing was changed.
void AuditPassWindow::end()
{
    // end() can be reached from onOpened, runStep and pressCancel; m_ended makes only the first
    // call act.
    if (m_ended)
        return;
    m_ended = true;
    // The timer stops before finish(), so no further step runs during the message box.
    m_timer->stop();
    // Without a pass, the outcome counts as Failed, and the failure below is an empty Status.
    const AuditPass::State state = m_pass ? m_pass->finish() : AuditPass::State::Failed;
    if (state == AuditPass::State::Completed) {
        m_bar->setValue(100);
        m_percent->setText(completedText(100));
        tell(app(), m_pass->summary(), startup::MessageIcon::Information);
    } else if (state == AuditPass::State::Cancelled) {
        tell(app(), QStringLiteral("Processo cancelado: nada foi alterado."),
             startup::MessageIcon::Exclamation);
    } else {
        const auto failure = m_pass ? m_pass->failure() : platform::tables::Status{};
        tell(app(),
             QStringLiteral("O processo não pôde ser concluído e nada foi alterado.|%1 (%2) %3")
                 .arg(failure.runtimeText)
                 .arg(failure.runtimeCode)
                 .arg(failure.engineText),
             startup::MessageIcon::Stop);
    }
    // The caller sees Completed only for a completed pass; a cancel or a failure both return
    // Cancelled.
    finish(state == AuditPass::State::Completed ? shell::Response::Completed
                                                : shell::Response::Cancelled);
}

// `backup` picks both the procedure name and the table the search keys are rebuilt in: AuditBck
// when true, Audit otherwise.
AuditPassWindow* makeKeyRebuild(shell::ProcedureContext& context, bool backup)
{
    return new AuditPassWindow(
        context,
        backup ? QStringLiteral("ReprocessExposedKeyBck") : QStringLiteral("ReprocessExposedKey"),
        [backup](AuditPassWindow& window) -> std::unique_ptr<AuditPass> {
            auto& entries = window.openTable(backup ? startup::auditBckTable()
                                                    : startup::auditTable());
            return std::make_unique<RebuildSearchKeys>(window.context().data(), entries);
        });
}

RangCleanAudit::RangCleanAudit(shell::ProcedureContext& context)
    : ProcedureWindow(context, {QStringLiteral("RangCleanAudit"), QStringLiteral("Access"), 4,
                                true, true})
{
    setWindowTitle(QStringLiteral("Exclusão do Arquivo Audit"));
    auto* prompt = new QLabel(QStringLiteral("Exclui Até:"));
    m_cutDate = new QLineEdit;
    m_cutDate->setObjectName(QStringLiteral("GLO:CutDate"));
    // The mask accepts only digits in the dd/mm/yyyy positions, with blanks shown as underscores.
    m_cutDate->setInputMask(QStringLiteral("99/99/9999;_"));
    prompt->setBuddy(m_cutDate);
    setHelpTip(m_cutDate, QStringLiteral("As entradas até esta data vão para o histórico"));
    auto* cancel = new QPushButton(QStringLiteral("Cancela"));
    cancel->setObjectName(QStringLiteral("Cancel"));
    setHelpTip(cancel, QStringLiteral("Fecha sem alterar nada"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("Close"));
    ok->setDefault(true);
    setHelpTip(ok, QStringLiteral("Move as entradas até a data para o histórico"));
    auto* form = new QGridLayout;
    form->addWidget(prompt, 0, 0);
    form->addWidget(m_cutDate, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Cancel closes the window without starting any pass.
    connect(cancel, &QPushButton::clicked, this, [this] { finish(shell::Response::Cancelled); });
    connect(ok, &QPushButton::clicked, this, &RangCleanAudit::pressOk);
}

void RangCleanAudit::onOpened()
{
    shell::growToContents(this);
}

void RangCleanAudit::pressOk()
{
    const auto cut = platform::parseDate(m_cutDate->text().trimmed().toStdString());
    // A date that does not parse, or parses as null (for example an empty field), is refused; the
    // focus goes back to the date field.
    if (!cut || cut->isNull()) {
        tell(app(),
             QStringLiteral("Informe a data até a qual as entradas vão para o histórico."),
             startup::MessageIcon::Exclamation);
        m_cutDate->setFocus();
        return;
    }
    const platform::DayNumber day = *cut;
    // The cut day is captured by value into both lambdas, so the pass window built later still has
    // it.
    callProcedure(
        shell::Request::None,
        [day](shell::ProcedureContext& c) -> shell::ProcedureWindow* {
            return new AuditPassWindow(
                c, QStringLiteral("CleanAudit"),
                [day](AuditPassWindow& window) -> std::unique_ptr<AuditPass> {
                    auto& audit = window.openTable(startup::auditTable());
                    auto& backup = window.openTable(startup::auditBckTable());
                    // The third table is opened by the window alongside Audit and AuditBck, but is
                    // not handed to CleanAudit.
                    window.openTable(startup::auditNewTable());
                    return std::make_unique<CleanAudit>(window.context().data(), audit, backup,
                                                        day);
                });
        },
        [this](shell::Response, int) { finish(shell::Response::Completed); });
}

} // namespace audit
