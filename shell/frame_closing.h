#pragma once
// The main frame's word that it starts closing, for the windows waiting on an answer from
// outside the program (the postal-code service, the published version file). The frame gives
// it before it asks anything (typing not saved, the backup), and each window then ends its
// request: no answer comes up over the closing's questions, changes what they ask about, or
// shows after its window is gone. A close the operator then takes back ("Cancelar" to a form's
// question) does not bring the requests back; the operator asks again.

#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>
#include <vector>

namespace shell {

struct AppState;

class FrameClosing {
public:
    // Runs `stop` when the frame starts closing, as long as `owner` lives.
    void watch(QObject& owner, std::function<void()> stop);
    // The frame starts closing: each living owner's `stop` runs, newest first.
    void begin();

private:
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_watchers;
};

// The frame's closing notice of this run.
FrameClosing& frameClosing(AppState& app);

} // namespace shell
