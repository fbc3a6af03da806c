// CheckForNewVersion: the waiting window, the transfer on a worker thread and the message.
#include "shell/mainframe/ui/version_check_window.h"

#include "shell/app_state.h"
#include "shell/frame_closing.h"
#include "shell/main_frame_rules.h"
#include "startup/message_sink.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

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

// The transfer asks nothing, so it runs on a worker thread of the window's own with copies of
// what it needs; the window stays responsive. Closing the window ends the transfer and waits for
// the thread (a moment, whatever the network does), so no check outlives the window, and no
// answer shows once it is gone. The frame's closing ends the window first, before the frame asks
// anything.
void CheckForNewVersion::onOpened()
{
    m_checking = true;
    const QString work = app().folders.work.isEmpty() ? QDir::tempPath() : app().folders.work;
    m_worker = std::make_unique<VersionCheckThread>(readVersionSource(app().folders.program),
                                                    app().version, work, m_fetch);
    connect(m_worker.get(), &QThread::finished, this, [this] {
        if (!m_worker)
            return;
        const VersionCheckResult result = m_worker->result();   // closing frees the worker
        onResult(result);
    });
    frameClosing(app()).watch(*this, [this] { finish(Response::Cancelled); });
    m_worker->start();
}

void CheckForNewVersion::onClosing()
{
    m_checking = false;
    if (!m_worker)
        return;
    disconnect(m_worker.get(), nullptr, this, nullptr);
    m_worker.reset();   // cancels the transfer and waits for the thread
}

void CheckForNewVersion::onResult(const VersionCheckResult& result)
{
    if (isClosed())
        return;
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
