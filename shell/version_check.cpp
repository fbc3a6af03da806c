// The new-version check: configuration, transfer through libcurl and version comparison.
#include "shell/version_check.h"

#include "shell/app_state.h"
#include "shell/status_panel.h"

#include "platform/ini/ini_file.h"
#include "platform/tls/tls_setup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>

namespace shell {

namespace {

// The download is capped at 1 MiB. libcurl's CURLOPT_MAXFILESIZE_LARGE stops it when the server
// announces a larger size, and writeChunk counts the bytes that actually arrive.
constexpr qint64 MaxFileBytes = 1024 * 1024;

const QString Section = QStringLiteral("Atualizacao");

// Shared between fetchWithCurl and writeChunk through CURLOPT_WRITEDATA; `failed` records that
// writeChunk itself refused data, as opposed to libcurl failing.
struct Download {
    QFile* file = nullptr;
    qint64 written = 0;
    bool failed = false;
};

// Writes what arrives; a short count tells libcurl to stop.
size_t writeChunk(char* data, size_t size, size_t count, void* user)
{
    // Returning less than size*count makes libcurl abort with CURLE_WRITE_ERROR. For example,
    // 1,040,000 bytes written plus a 16,384-byte chunk makes 1,056,384, which exceeds 1,048,576,
    // so the transfer stops.
    auto& download = *static_cast<Download*>(user);
    const qint64 bytes = static_cast<qint64>(size * count);
    if (download.written + bytes > MaxFileBytes
        || download.file->write(data, bytes) != bytes) {
        download.failed = true;
        return 0;
    }
    download.written += bytes;
    return size * count;
}

} // namespace

VersionSource readVersionSource(const QString& programFolder)
{
    const platform::ini::IniFile ini(QDir(programFolder).filePath(QStringLiteral("vestrina.INI")));
    VersionSource source;
    // Only the address is trimmed; the account and password are used exactly as stored. Plain FTP
    // is allowed only when the key holds exactly 1.
    source.address = ini.value(Section, QStringLiteral("Endereco"), QString()).trimmed();
    source.user = ini.value(Section, QStringLiteral("Usuario"), QString());
    source.password = ini.value(Section, QStringLiteral("Senha"), QString());
    source.plainFtpAllowed = ini.intValue(Section, QStringLiteral("FtpSemCriptografia"), 0) == 1;
    return source;
}

CheckedSource checkVersionSource(const VersionSource& source)
{
    CheckedSource checked;
    if (source.address.isEmpty()) {
        checked.error = QStringLiteral("O endereço de atualização não foi configurado "
                                       "(vestrina.INI, seção [Atualizacao], chave Endereco).");
        return checked;
    }
    const QUrl url(source.address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The scheme is compared in lower case, and a URL without a host is refused even when it
    // parses.
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("ftps") && scheme != QLatin1String("https")
            && scheme != QLatin1String("ftp"))) {
        checked.error = QStringLiteral("O endereço de atualização não é válido: use um endereço "
                                       "ftps://, https:// ou ftp://.");
        return checked;
    }
    if (!url.userInfo().isEmpty()) {
        checked.error = QStringLiteral("O endereço de atualização não pode conter a conta: use "
                                       "as chaves Usuario e Senha.");
        return checked;
    }
    FetchRequest request;
    request.url = source.address;
    // An address ending in '/' is taken as a folder, and VersionFileName is appended to it.
    if (request.url.endsWith(QLatin1Char('/')))
        request.url += QString::fromLatin1(VersionFileName);
    request.user = source.user;
    request.password = source.password;
    // When plain FTP is not allowed, libcurl must use TLS throughout. ftp is listed among the
    // protocols when the address uses it or plain FTP is allowed, and the same list bounds
    // redirects.
    request.requireTls = !source.plainFtpAllowed;
    request.protocols = source.plainFtpAllowed || scheme == QLatin1String("ftp")
        ? QStringLiteral("ftp,ftps,https")
        : QStringLiteral("ftps,https");
    checked.request = request;
    return checked;
}

FetchResult fetchWithCurl(const FetchRequest& request)
{
    platform::tls::initialise();
    FetchResult result;
    QFile file(request.destination);
    // Truncate empties the file that checkPublishedVersion created under this name.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        result.error = QStringLiteral("Não foi possível criar o arquivo temporário.");
        return result;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = QStringLiteral("Não foi possível iniciar a transferência.");
        return result;
    }
    Download download{&file};
    char errorText[CURL_ERROR_SIZE] = {};
    // These byte arrays, the error buffer and `download` all stay in scope until after the
    // transfer and the cleanup.
    const QByteArray url = request.url.toUtf8();
    const QByteArray protocols = request.protocols.toLatin1();
    const QByteArray user = request.user.toUtf8();
    const QByteArray password = request.password.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols.constData());
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols.constData());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    if (!request.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    // An "ftp://" login switches to TLS before the account is sent, unless plain FTP was allowed.
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     static_cast<long>(request.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    // For FTP this asks for an ASCII transfer.
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 1L);
    // An HTTP status of 400 or above becomes an error, so an error page is never taken as the
    // versions file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // This keeps libcurl from using signals for timeouts, since the transfer runs on a worker
    // thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT,
                     static_cast<long>(request.connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(request.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxFileBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeChunk);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    const auto code =
        static_cast<CURLcode>(platform::tls::performCancellable(curl, request.cancel));
    curl_easy_cleanup(curl);
    file.close();
    if (code != CURLE_OK || download.failed) {
        // A transfer counts as cancelled only when it was aborted and writeChunk had not refused
        // data.
        result.cancelled = code == CURLE_ABORTED_BY_CALLBACK && !download.failed;
        // The text libcurl wrote into the error buffer is preferred; the generic text for the code
        // is used when the buffer is empty.
        const QString detail = errorText[0] ? QString::fromLocal8Bit(errorText)
                                            : QString::fromLatin1(curl_easy_strerror(code));
        result.error = download.failed && code == CURLE_WRITE_ERROR
            ? QStringLiteral("O arquivo de versões não pôde ser gravado ou é grande demais.")
            : QStringLiteral("Falha na transferência do arquivo de versões (%1).").arg(detail);
        return result;
    }
    result.ok = true;
    return result;
}

std::optional<std::vector<int>> parseVersionNumbers(const QString& text)
{
    // "1.2.3" gives {1,2,3}, and spaces around each part are allowed. An empty part ("1..2"), a
    // sign ("+1", "-1") or a non-number makes the whole text invalid, as does empty input.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    std::vector<int> numbers;
    for (const QString& part : trimmed.split(QLatin1Char('.'))) {
        const QString digits = part.trimmed();
        bool ok = false;
        const int n = digits.toInt(&ok);
        if (!ok || n < 0 || digits.startsWith(QLatin1Char('+')))
            return std::nullopt;
        numbers.push_back(n);
    }
    return numbers;
}

int compareVersions(const std::vector<int>& a, const std::vector<int>& b)
{
    // Missing trailing parts count as 0, so {1,2} equals {1,2,0}, and {1,10} is greater than
    // {1,9,9}.
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int x = i < a.size() ? a[i] : 0;
        const int y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

VersionCheckResult checkPublishedVersion(const VersionSource& source, const VersionInfo& running,
                                         const QString& workFolder, const VersionFetcher& fetch,
                                         const std::atomic<bool>* cancel)
{
    VersionCheckResult result;
    const CheckedSource checked = checkVersionSource(source);
    if (!checked.request) {
        result.reason = checked.error;
        return result;
    }
    // XXXXXX is replaced by a unique suffix. The file is closed at once so the fetcher can open it
    // by name, and the QTemporaryFile removes it when this function returns.
    QTemporaryFile file(QDir(workFolder).filePath(QStringLiteral("VERSOES_XXXXXX.INI")));
    if (!file.open()) {
        result.reason = QStringLiteral("Não foi possível criar o arquivo temporário.");
        return result;
    }
    file.close();
    FetchRequest request = *checked.request;
    request.destination = file.fileName();
    request.cancel = cancel;
    const FetchResult fetched = fetch(request);
    if (!fetched.ok) {
        result.reason = fetched.error;
        return result;
    }
    // The published version is read from section "14", key "ver" of the downloaded file.
    const auto published = platform::ini::IniFile(file.fileName())
                               .value(QStringLiteral("14"), QStringLiteral("ver"));
    const QString whole = published.value_or(QString()).trimmed();
    // The text shown is cut to MaxVersionTextLength, but text longer than that is not parsed at
    // all and is reported as not being a version.
    result.published = whole.left(MaxVersionTextLength);
    const auto numbers = whole.size() <= MaxVersionTextLength ? parseVersionNumbers(whole)
                                                              : std::nullopt;
    if (!numbers) {
        // A key that is absent gets its own message; a key that is present but holds something
        // other than a version gets the other.
        result.reason = published
            ? QStringLiteral("A versão publicada (%1) não é um número de versão.")
                  .arg(result.published)
            : QStringLiteral("O arquivo de versões não informa a versão publicada.");
        return result;
    }
    const std::vector<int> current{running.major, running.minor, running.patch};
    // Only a strictly greater published version counts as new. A published "2.1" against a running
    // 2.1.0 gives UpToDate.
    result.verdict = compareVersions(*numbers, current) > 0 ? VersionVerdict::NewVersion
                                                            : VersionVerdict::UpToDate;
    return result;
}

VersionCheckThread::VersionCheckThread(VersionSource source, const VersionInfo& running,
                                       QString workFolder, VersionFetcher fetch)
    : m_source(std::move(source)),
      m_running(std::make_unique<const VersionInfo>(running)),
      m_workFolder(std::move(workFolder)),
      m_fetch(std::move(fetch))
{
}

// The thread is asked to stop and then waited for, because run() reads this object's members and
// writes m_result.
VersionCheckThread::~VersionCheckThread()
{
    cancel();
    wait();
}

void VersionCheckThread::run()
{
    m_result = checkPublishedVersion(m_source, *m_running, m_workFolder, m_fetch, &m_cancel);
    // The TLS state this thread used is released once the check is over.
    platform::tls::endThreadState();
}

QString newVersionMessage(const QString& runningText, const QString& published)
{
    // The pieces are joined with '|' and '||' separators, the same markers notCheckedMessage uses;
    // the published text is trimmed and cut to MaxVersionTextLength.
    return QStringLiteral("Sua versão atual é: ") + runningText.trimmed() + QStringLiteral("|")
        + QStringLiteral("Nova versão.......: ")
        + published.trimmed().left(MaxVersionTextLength) + QStringLiteral("||")
        + QStringLiteral("Saia do programa e entre no site \"%1\" e faça a atualização ")
              .arg(QString::fromLatin1(MakerSite))
        + QStringLiteral("usando o link \"atualizações\".");
}

QString upToDateMessage()
{
    return QStringLiteral("Sua versão já é a mais recente.");
}

QString notCheckedMessage(const QString& reason)
{
    return QStringLiteral("Não foi possível verificar se há uma nova versão.|") + reason;
}

} // namespace shell
