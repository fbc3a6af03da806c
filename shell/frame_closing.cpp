// The main frame's closing notice.
#include "shell/frame_closing.h"

#include "shell/app_state.h"

#include <algorithm>

namespace shell {

namespace {

template <class Watchers>
void dropGone(Watchers& watchers)
{
    watchers.erase(std::remove_if(watchers.begin(), watchers.end(),
                                  [](const auto& watcher) { return watcher.first.isNull(); }),
                   watchers.end());
}

} // namespace

void FrameClosing::watch(QObject& owner, std::function<void()> stop)
{
    dropGone(m_watchers);
    m_watchers.emplace_back(&owner, std::move(stop));
}

void FrameClosing::begin()
{
    // A stop may close its window, and with it others: each owner is asked again just before.
    const auto watchers = m_watchers;
    for (auto it = watchers.rbegin(); it != watchers.rend(); ++it) {
        if (it->first)
            it->second();
    }
    dropGone(m_watchers);
}

FrameClosing& frameClosing(AppState& app)
{
    return app.part<FrameClosing>();
}

} // namespace shell
