// The backup notice shown as the main frame closes.
#include "shell/ui/backup_reminder.h"

#include "ui_backup_reminder.h"

#include "shell/app_state.h"
#include "shell/ui/shell_resources.h"
#include "shell/ui/window_position.h"

#include <QStyle>
#include <QTimer>

namespace shell {

namespace {

const QString ProcedureName = QStringLiteral("Avisa_backup");
const QString TickerText = QStringLiteral("NÃO DEIXE SEUS DADOS DESAPARECEM. FAÇA BACKUP !");
constexpr int TickerField = 35;      // characters the running-text field holds
constexpr int TickerStepMs = 100;    // a step every tenth of a second

QString positionsFile(const AppState& app)
{
    return app.folders.program.isEmpty() ? QString()
                                         : app.folders.program + QStringLiteral("/vestrina.INI");
}

} // namespace

// RunningText --------------------------------------------------------------------------------

RunningText::RunningText(QString text, int visibleWidth)
    : m_text(std::move(text)), m_visibleWidth(visibleWidth)
{
}

QString RunningText::shown() const
{
    return m_text.mid(m_first - 1, m_last - m_first + 1)
        .leftJustified(m_last - m_first + 1, QLatin1Char(' '));
}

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

AvisaBackup::AvisaBackup(AppState& app, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::AvisaBackup>()), m_app(app),
      m_running(TickerText)
{
    initShellResources();   // the notice's picture
    m_ui->setupUi(this);
    m_gradient.GradientBackgroundInit(m_app.folders.work);

    m_ui->OkButton->setToolTip(QStringLiteral("Confirma a ação"));
    m_ui->OkButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_ui->CancelButton->setToolTip(QStringLiteral("Cancela a ação"));
    m_ui->CancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    m_ui->tickertape->setMinimumWidth(
        m_ui->tickertape->fontMetrics().horizontalAdvance(QString(TickerField, QLatin1Char('W')))
        * 2 / 3);
    m_ui->tickertape->setText(m_running.shown());

    connect(m_ui->OkButton, &QPushButton::clicked, this, &AvisaBackup::onSim);
    connect(m_ui->CancelButton, &QPushButton::clicked, this, &AvisaBackup::reject);
    m_ticker = new QTimer(this);
    m_ticker->setInterval(TickerStepMs);
    connect(m_ticker, &QTimer::timeout, this, &AvisaBackup::onTick);
    m_ticker->start();

    adjustSize();
    if (const QString ini = positionsFile(m_app); !ini.isEmpty())
        RestoreWindowPosition(ProcedureName, ini, this);
}

AvisaBackup::~AvisaBackup() = default;

void AvisaBackup::onSim()
{
    m_backupRequested = true;
    accept();
}

void AvisaBackup::onTick()
{
    m_running.step();
    m_ui->tickertape->setText(m_running.shown());
}

void AvisaBackup::done(int result)
{
    m_ticker->stop();
    if (const QString ini = positionsFile(m_app); !ini.isEmpty())
        SaveWindowPosition(ProcedureName, ini, this);
    QDialog::done(result);
}

bool Avisa_backup(AppState& app, QWidget* parent)
{
    AvisaBackup notice(app, parent);
    notice.exec();
    return notice.backupRequested();
}

} // namespace shell
