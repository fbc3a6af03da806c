// CheckForNewVersion: the waiting window, the transfer on a worker thread and the message.
#include "shell/mainframe/ui/version_check_window.h"

#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "startup/message_sink.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace shell {

CheckForNewVersion::CheckForNewVersion(ProcedureContext& context, QWidget* parent,
                                       VersionFetcher fetch)
    : ProcedureWindow(context, {QStringLiteral("CheckForNewVersion"), {}, 4, true, false}, parent),
      m_fetch(std::move(fetch))
{
    setObjectName(QStringLiteral("CheckForNewVersion"));
    setWindowTitle(QStringLiteral("Aviso"));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(QStringLiteral("Verificando atualizações. Aguarde ..."), this);
    prompt->setObjectName(QStringLiteral("PROMPT1"));
    layout->addWidget(prompt);
    auto* busy = new QProgressBar(this);
    busy->setObjectName(QStringLiteral("IMAGE1"));
    busy->setRange(0, 0);   // moving while the transfer runs
    busy->setTextVisible(false);
    layout->addWidget(busy);
}

CheckForNewVersion::~CheckForNewVersion() = default;

// The transfer asks nothing, so it runs on a worker thread with copies of what it needs; the
// window stays responsive, and a result that arrives after the window closed is dropped.
void CheckForNewVersion::onOpened()
{
    m_checking = true;
    const VersionSource source = readVersionSource(app().folders.program);
    const VersionInfo running = app().version;
    const QString work = app().folders.work.isEmpty() ? QDir::tempPath() : app().folders.work;
    auto result = std::make_shared<VersionCheckResult>();
    QThread* worker = QThread::create([source, running, work, fetch = m_fetch, result] {
        *result = checkPublishedVersion(source, running, work, fetch);
    });
    connect(worker, &QThread::finished, this, [this, result] { onResult(*result); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void CheckForNewVersion::onResult(const VersionCheckResult& result)
{
    m_checking = false;
    if (QWidget* host = parentWidget())
        host->hide();
    else
        hide();
    NeatMessageOptions options;
    options.alignment = QLatin1Char('C');
    options.fontStyle = 700;
    QString text;
    switch (result.verdict) {
    case VersionVerdict::NewVersion:
        options.background = 16777215;   // white
        text = newVersionMessage(versionText(app().version), result.published);
        break;
    case VersionVerdict::UpToDate:
        options.background = 152 | (251 << 8) | (152 << 16);   // pale green
        text = upToDateMessage();
        break;
    case VersionVerdict::NotChecked:
        options.background = 16777215;
        text = notCheckedMessage(result.reason);
        break;
    }
    text.replace(QLatin1Char('|'), QLatin1Char('\n'));
    app().messages->show({text, QStringLiteral("Aviso"),
                          startup::MessageIcon::Exclamation, {startup::MessageButton::Ok},
                          startup::MessageButton::Ok, options});
    emit checked(result.verdict);
    finish(Response::Completed);
}

} // namespace shell
