// The program's closing with nobody to answer.
#include "shell/unattended_closing.h"

#include "shell/app_state.h"

#include <QDebug>

namespace shell {

void UnattendedClosing::begin(UnattendedCause cause)
{
    if (m_underway)
        return;
    m_underway = true;
    // Copies: the frame lets go of its closing as it closes.
    const auto closeFrame = m_closeFrame;
    const auto leaveFrame = m_leaveFrame;
    const auto endInPlace = m_endInPlace;
    if (cause == UnattendedCause::DisplayLost) {
        if (leaveFrame)
            leaveFrame();
    } else if (closeFrame && closeFrame()) {
        return;
    }
    if (endInPlace)
        endInPlace();
}

UnattendedClosing& unattendedClosing(AppState& app)
{
    return app.part<UnattendedClosing>();
}

bool nobodyAnswers(AppState& app)
{
    return unattendedClosing(app).underway();
}

void logUnanswered(const QString& text)
{
    qWarning().noquote() << "mensagem sem ninguém para responder:" << text;
}

} // namespace shell
