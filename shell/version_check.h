#pragma once
// The new-version check without widgets: where the published version file comes from, its
// transfer (libcurl, or a fake in tests), and the comparison of the published version with the
// running one.
//
// Configuration, section [Atualizacao] of vestrina.INI in the program folder:
//   Endereco=ftps://servidor/public_html/KTW/   the folder of "VERSOES.INI" (ending in "/"), or
//                                               the file's full address
//   Usuario=conta                               the account (empty: anonymous)
//   Senha=senha                                 its password
//   FtpSemCriptografia=1                        only then may an "ftp://" address log in without
//                                               TLS; otherwise "ftp://" requires TLS (AUTH TLS)
// Addresses start with "ftps://", "https://" or "ftp://"; an address carrying an account
// ("ftp://conta:senha@servidor") is refused, so the password stays in its own key.

#include <QString>
#include <QThread>

#include <atomic>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace shell {

struct VersionInfo;

struct VersionSource {
    QString address;
    QString user;
    QString password;
    bool plainFtpAllowed = false;
};

// [Atualizacao] of vestrina.INI in the program folder; empty values when missing.
VersionSource readVersionSource(const QString& programFolder);

// One transfer: the file at `url` into the file `destination`, over the listed protocols only.
struct FetchRequest {
    QString url;
    QString user;
    QString password;
    QString protocols;        // libcurl's list: "ftps,https", "ftp,ftps,https", "file" …
    bool requireTls = true;   // an "ftp://" login must switch to TLS first
    QString destination;
    const std::atomic<bool>* cancel = nullptr;   // when set, the transfer ends early
    int connectTimeoutSeconds = 20;   // to reach the server and log in
    int timeoutSeconds = 60;          // for the whole transfer
};

struct FetchResult {
    bool ok = false;
    QString error;            // why it failed, in Portuguese, never with the password
    bool cancelled = false;   // ended by the request's cancel flag: nobody waits for it any more
};

using VersionFetcher = std::function<FetchResult(const FetchRequest& request)>;

// The transfer through libcurl: text mode for FTP, the request's time limits, at most 1 MB,
// redirects only to the allowed protocols; the request's cancel flag ends it within a moment,
// whatever the network does (platform::tls::performCancellable). Asks nothing, so it may run on
// a worker thread.
FetchResult fetchWithCurl(const FetchRequest& request);

// The request for `source`, or the Portuguese reason it cannot be made (no address, a scheme
// that is not allowed, an account inside the address).
struct CheckedSource {
    std::optional<FetchRequest> request;   // destination left empty
    QString error;
};
CheckedSource checkVersionSource(const VersionSource& source);

// "048.0030.01", "48.30.1", "48.31": the numbers between the dots (blanks around each ignored);
// nothing when the text is empty or any part is not a number.
std::optional<std::vector<int>> parseVersionNumbers(const QString& text);
// Below 0, 0 or above 0 as `a` is older than, the same as or newer than `b`; a missing
// trailing number counts as 0 (48.30 equals 48.30.0).
int compareVersions(const std::vector<int>& a, const std::vector<int>& b);

enum class VersionVerdict { NewVersion, UpToDate, NotChecked };

struct VersionCheckResult {
    VersionVerdict verdict = VersionVerdict::NotChecked;
    QString published;   // the "ver" text as published, blanks around it removed, cut to
                         // MaxVersionTextLength
    QString reason;      // NotChecked: why
};

// The published version file is "VERSOES.INI"; its [14] "ver" names the published version.
inline constexpr const char* VersionFileName = "VERSOES.INI";
// The longest published version text taken; a longer "ver" is not a version, and no message
// shows more of it than this.
inline constexpr int MaxVersionTextLength = 32;

// Fetches the version file into a temporary file of `workFolder` (removed afterwards) and
// compares [14] "ver" with the running version. A failed transfer, a file without that key or
// a version that is not a number give NotChecked; only a published version newer than the
// running one gives NewVersion. Asks nothing, so it may run on a worker thread.
// `cancel`, when given, goes with the request to the transfer.
VersionCheckResult checkPublishedVersion(const VersionSource& source, const VersionInfo& running,
                                         const QString& workFolder,
                                         const VersionFetcher& fetch = fetchWithCurl,
                                         const std::atomic<bool>* cancel = nullptr);

// The check on a thread of its own, owned by whoever shows it: start() runs
// checkPublishedVersion there (QThread::finished tells when result() is ready) and ends the
// thread's TLS state before the thread ends. Destroying it cancels the transfer and waits for
// the thread, so nothing of the check outlives its owner.
class VersionCheckThread final : public QThread {
public:
    VersionCheckThread(VersionSource source, const VersionInfo& running, QString workFolder,
                       VersionFetcher fetch = fetchWithCurl);
    ~VersionCheckThread() override;
    VersionCheckThread(const VersionCheckThread&) = delete;
    VersionCheckThread& operator=(const VersionCheckThread&) = delete;

    // Ends the transfer early; the result then says the check was not made.
    void cancel() { m_cancel = true; }
    // The outcome, once the thread has finished.
    const VersionCheckResult& result() const { return m_result; }

protected:
    void run() override;

private:
    VersionSource m_source;
    std::unique_ptr<const VersionInfo> m_running;
    QString m_workFolder;
    VersionFetcher m_fetch;
    std::atomic<bool> m_cancel{false};
    VersionCheckResult m_result;
};

// The messages of the window, with "|" for the message box's line breaks.
QString newVersionMessage(const QString& runningText, const QString& published);
QString upToDateMessage();
QString notCheckedMessage(const QString& reason);

} // namespace shell
