// The backup notice shown as the main frame closes.
#include "shell/ui/backup_reminder.h"

#include "ui_backup_reminder.h"

#include "shell/app_state.h"
#include "shell/ui/control_font_manager.h"
#include "shell/ui/shell_resources.h"

#include <QStyle>
#include <QTimer>

namespace shell {

namespace {

const QString ProcedureName = QStringLiteral("Avisa_backup");
const QString TickerText = QStringLiteral("NÃO DEIXE SEUS DADOS DESAPARECEM. FAÇA BACKUP !");
constexpr int TickerField = 35;      // characters the running-text field holds
constexpr int TickerStepMs = 100;    // a step every tenth of a second

} // namespace

// RunningText --------------------------------------------------------------------------------

RunningText::RunningText(QString text, int visibleWidth)
    : m_text(std::move(text)), m_visibleWidth(visibleWidth)
{
}

// Takes positions m_first..m_last (1-based, inclusive) and pads with blanks to that length, so
// positions past the text's end show as spaces. In the starting state (1, 1) it shows one
// character.
QString RunningText::shown() const
{
    return m_text.mid(m_first - 1, m_last - m_first + 1)
        .leftJustified(m_last - m_first + 1, QLatin1Char(' '));
}

// The end grows by one on every step. The start follows once the span exceeds the width. With
// width 33, after 33 steps the field shows positions 1–34; the 34th step makes last 35 and first
// 2, so 34 characters stay shown. When first passes the text's length, both go back to 1.
void RunningText::step()
{
    ++m_last;
    if (m_last - m_first > m_visibleWidth)
        ++m_first;
    if (m_first > m_text.size()) {
        m_first = 1;
        m_last = 1;
    }
}

// AvisaBackup ----------------------------------------------------------------------------------

AvisaBackup::AvisaBackup(ProcedureContext& context, QWidget* parent)
    : ProcedureWindow(context, {ProcedureName, {}, 4, true, true}, parent),
      m_ui(std::make_unique<Ui::AvisaBackup>()), m_running(TickerText)
{
    initShellResources();   // the notice's picture
    m_ui->setupUi(this);
    m_gradient.GradientBackgroundInit(app().folders.work);

    setHelpTip(m_ui->Image1, QStringLiteral("Faça backup dos seus dados"));
    setHelpTip(m_ui->OkButton, QStringLiteral("Confirma a ação"));
    m_ui->OkButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    setHelpTip(m_ui->CancelButton, QStringLiteral("Cancela a ação"));
    m_ui->CancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // The minimum width is two thirds of 35 'W's measured in the field's own font.
    m_ui->tickertape->setMinimumWidth(
        m_ui->tickertape->fontMetrics().horizontalAdvance(QString(TickerField, QLatin1Char('W')))
        * 2 / 3);
    // The field shows the starting state before the first tick.
    m_ui->tickertape->setText(m_running.shown());

    connect(m_ui->OkButton, &QPushButton::clicked, this, &AvisaBackup::onSim);
    // The notice always hands back "cancelled": the answer is the backup request alone.
    connect(m_ui->CancelButton, &QPushButton::clicked, this,
            [this] { finish(Response::Cancelled); });
    // The timer is parented to the notice, so it is deleted with it; onClosing stops it before
    // that.
    m_ticker = new QTimer(this);
    m_ticker->setInterval(TickerStepMs);
    connect(m_ticker, &QTimer::timeout, this, &AvisaBackup::onTick);
    m_ticker->start();
}

AvisaBackup::~AvisaBackup() = default;

void AvisaBackup::onSim()
{
    // Records the choice and emits before finish(), while the notice still exists for the
    // connection in Avisa_backup.
    m_backupRequested = true;
    emit backupChosen();
    finish(Response::Cancelled);
}

void AvisaBackup::onTick()
{
    m_running.step();
    m_ui->tickertape->setText(m_running.shown());
}

// Once its place and the screen font are on, the notice grows to show its whole text.
void AvisaBackup::onOpened()
{
    // Deferred with a zero-delay timer, so the growth runs after the current event has been
    // handled.
    QTimer::singleShot(0, this, [this] { growToContents(this); });
}

void AvisaBackup::onClosing()
{
    m_ticker->stop();
}

bool Avisa_backup(ProcedureContext& context, QWidget* parent)
{
    bool requested = false;
    // Made without a parent; `parent` goes to exec instead.
    auto* notice = new AvisaBackup(context);
    // The lambda writes into the local by reference. `requested` is read only after exec returns.
    QObject::connect(notice, &AvisaBackup::backupChosen, [&requested] { requested = true; });
    (void)notice->exec(parent);
    return requested;
}

} // namespace shell
