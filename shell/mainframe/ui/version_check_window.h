#pragma once
// CheckForNewVersion: the waiting window "Aviso" while the published version file is fetched
// on a worker thread, then one message: a newer version, the latest already, or that the check
// could not be made. Closed before the answer, or with the frame closing, it ends the transfer
// and shows nothing.

#include "shell/ui/procedure_window.h"
#include "shell/version_check.h"

#include <memory>

namespace shell {

class CheckForNewVersion final : public ProcedureWindow {
    Q_OBJECT
public:
    // `fetch` makes the transfer (libcurl; tests pass a fake).
    explicit CheckForNewVersion(ProcedureContext& context, QWidget* parent = nullptr,
                                VersionFetcher fetch = fetchWithCurl);
    ~CheckForNewVersion() override;

    // Whether the check is still running.
    bool isChecking() const { return m_checking; }

signals:
    // The check is over and its message was answered.
    void checked(shell::VersionVerdict verdict);

protected:
    void onOpened() override;
    void onClosing() override;

private:
    void onResult(const VersionCheckResult& result);

    VersionFetcher m_fetch;
    std::unique_ptr<VersionCheckThread> m_worker;
    bool m_checking = false;
};

} // namespace shell
