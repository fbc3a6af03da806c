// The postal-code lookup: configuration, request, transfer through libcurl and the XML reply.
#include "registers/postal_code.h"

#include "platform/ini/ini_file.h"
#include "platform/tls/tls_setup.h"

#include <QDir>
#include <QThreadPool>
#include <QUrl>
#include <QXmlStreamReader>

#include <curl/curl.h>

#include <algorithm>
#include <map>

namespace registers {

namespace {

const QString Section = QStringLiteral("CEP");

// Holds what keepChunk collects for one transfer. tooLong tells a reply stopped at MaxReplyBytes
// apart from any other failure.
struct Download {
    QByteArray body;
    bool tooLong = false;
};

// Keeps what arrives; a short count tells libcurl to stop.
size_t keepChunk(char* data, size_t size, size_t count, void* user)
{
    auto& download = *static_cast<Download*>(user);
    const auto bytes = static_cast<qsizetype>(size * count);
    // The check runs before appending, so the body never grows past MaxReplyBytes. Returning a
    // count other than the chunk's size makes libcurl end the transfer with an error.
    if (download.body.size() + bytes > MaxReplyBytes) {
        download.tooLong = true;
        return 0;
    }
    download.body.append(data, bytes);
    return size * count;
}

// Trims, then keeps at most `width` characters: cut("  Centro  ", 3) gives "Cen".
QString cut(const QString& text, int width)
{
    return text.trimmed().left(width);
}

} // namespace

PostalCodeService readPostalCodeService(const QString& programFolder)
{
    const platform::ini::IniFile ini(QDir(programFolder).filePath(QStringLiteral("vestrina.INI")));
    PostalCodeService service;
    // Consulta defaults to 1, so only an explicit 0 turns the lookup off. SemCriptografia allows
    // plain http only when it is exactly 1.
    service.enabled = ini.intValue(Section, QStringLiteral("Consulta"), 1) != 0;
    service.address = ini.value(Section, QStringLiteral("Endereco"), QString()).trimmed();
    if (service.address.isEmpty())
        service.address = QString::fromLatin1(DefaultPostalCodeAddress);
    service.plainHttpAllowed = ini.intValue(Section, QStringLiteral("SemCriptografia"), 0) == 1;
    // Tempo is clamped to 1…60 seconds before it becomes milliseconds: 0 gives 1000, 300 gives
    // 60000, and a missing key gives 10000.
    const int seconds = std::clamp(ini.intValue(Section, QStringLiteral("Tempo"), 10), 1, 60);
    service.timeoutMs = seconds * 1000;
    service.caFile = ini.value(Section, QStringLiteral("CertificadoCA"), QString()).trimmed();
    return service;
}

// There are three outcomes. An empty string means no code was given (blank, punctuation only, or
// all zeros). Nothing means the text is not a code. Otherwise the result is eight digits.
std::optional<QString> postalCodeDigits(const QString& stored)
{
    QString digits = stored.trimmed();
    // The picture shows the code as "12345.678"; the point and a dash may come with it.
    digits.remove(QLatin1Char('.')).remove(QLatin1Char('-'));
    if (digits.isEmpty())
        return QString();
    if (digits.size() > 8 || !std::all_of(digits.begin(), digits.end(),
                                          [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    if (number == 0)
        return QString();
    // Padded with zeros to eight digits: "1234.567" becomes 1234567 and then "01234567".
    return QStringLiteral("%1").arg(number, 8, 10, QLatin1Char('0'));
}

CheckedPostalCodeRequest postalCodeRequest(const PostalCodeService& service,
                                           const QString& digits)
{
    CheckedPostalCodeRequest checked;
    QString address = service.address.trimmed();
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    const QUrl base(address, QUrl::StrictMode);
    const QString scheme = base.scheme().toLower();
    const bool https = scheme == QLatin1String("https");
    const bool http = scheme == QLatin1String("http");
    if (!base.isValid() || base.host().isEmpty() || !base.userInfo().isEmpty()
        || base.hasQuery() || base.hasFragment() || !(https || http)) {
        checked.error = QStringLiteral("O endereço do serviço de CEP não é válido "
                                       "(vestrina.INI, seção [CEP], chave Endereco).");
        return checked;
    }
    if (http && !service.plainHttpAllowed) {
        checked.error = QStringLiteral("O serviço de CEP deve ser consultado por https:// "
                                       "(vestrina.INI, seção [CEP], chave Endereco).");
        return checked;
    }
    PostalCodeRequest request;
    request.url = base.toEncoded() + "/web_cep.php?cep=" + QUrl::toPercentEncoding(digits)
        + "&formato=xml";
    // The same list limits redirects, so an https address is never followed onto http. Plain http
    // is allowed only when the configuration asked for it.
    request.protocols = http ? QByteArrayLiteral("http,https") : QByteArrayLiteral("https");
    request.timeoutMs = service.timeoutMs;
    request.caFile = service.caFile;
    checked.request = request;
    return checked;
}

// Runs the whole transfer on the calling thread and blocks until it returns; startPostalCodeFetch
// moves it onto a pool thread.
PostalCodeFetch fetchPostalCode(const PostalCodeRequest& request, const std::atomic<bool>* cancel)
{
    platform::tls::initialise();
    PostalCodeFetch result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = QStringLiteral("Não foi possível iniciar a consulta.");
        return result;
    }
    Download download;
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray caFile = request.caFile.toLocal8Bit();
    curl_easy_setopt(curl, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, request.protocols.constData());
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, request.protocols.constData());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    // Without CertificadoCA, libcurl keeps its default set of certificate authorities.
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    // An HTTP status of 400 or above fails the transfer instead of handing back an error page as
    // the body.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Stops libcurl from using signals for its timeouts, which it must not do when it runs on a
    // pool thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The same limit bounds both the connection and the whole transfer.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.timeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMs));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &keepChunk);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    const auto code = static_cast<CURLcode>(platform::tls::performCancellable(curl, cancel));
    curl_easy_cleanup(curl);
    // The size limit is judged first. A reply stopped by keepChunk is never reported as cancelled,
    // and its message takes precedence over libcurl's own text.
    if (code != CURLE_OK || download.tooLong) {
        result.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        result.cancelled = code == CURLE_ABORTED_BY_CALLBACK && !download.tooLong;
        result.error = download.tooLong ? QStringLiteral("A resposta do serviço é grande demais.")
            : errorText[0] ? QString::fromLocal8Bit(errorText)
                           : QString::fromLatin1(curl_easy_strerror(code));
        return result;
    }
    result.ok = true;
    result.body = std::move(download.body);
    return result;
}

// The request is copied into the task, and the shared pointer keeps the cancel flag alive until
// the task ends. `done` runs on the pool's thread, not the caller's, so it must pass the result
// back itself.
void startPostalCodeFetch(const PostalCodeRequest& request,
                          std::shared_ptr<const std::atomic<bool>> cancel,
                          std::function<void(const PostalCodeFetch&)> done)
{
    QThreadPool::globalInstance()->start([request, cancel = std::move(cancel),
                                          done = std::move(done)] {
        const PostalCodeFetch fetch = fetchPostalCode(request, cancel.get());
        platform::tls::endThreadState();
        done(fetch);
    });
}

// Keeps the first occurrence of each wanted element, wherever it sits in the reply. Its text
// includes that of any child elements.
std::optional<PostalAddress> parsePostalCodeReply(const QByteArray& reply)
{
    static const QStringList wanted{QStringLiteral("resultado"), QStringLiteral("uf"),
                                    QStringLiteral("cidade"), QStringLiteral("bairro"),
                                    QStringLiteral("tipo_logradouro"),
                                    QStringLiteral("logradouro")};
    std::map<QString, QString> found;   // the first occurrence of each element
    QXmlStreamReader xml(reply);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        if (!wanted.contains(name) || found.count(name) != 0)
            continue;
        found[name] = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    // A reply cut short or not XML at all is no answer, whatever it held before the fault.
    if (xml.hasError())
        return std::nullopt;
    bool ok = false;
    const auto result = found.find(QStringLiteral("resultado"));
    // Only a resultado that reads as the integer 1 counts as an address; "0", a blank or other
    // text gives nothing.
    if (result == found.end() || result->second.trimmed().toInt(&ok) != 1 || !ok)
        return std::nullopt;
    const auto part = [&](const char* name) {
        const auto it = found.find(QString::fromLatin1(name));
        return it == found.end() ? QString() : it->second.trimmed();
    };
    PostalAddress address;
    // Missing parts become blank. Each part is cut to its width: state 2, city and district 30,
    // street 50.
    address.uf = cut(part("uf"), 2);
    address.cidade = cut(part("cidade"), 30);
    address.bairro = cut(part("bairro"), 30);
    const QString type = part("tipo_logradouro");
    const QString street = part("logradouro");
    // Type and street are joined by one space only when both are present: "Rua" and "das Flores"
    // give "Rua das Flores", and a lone part stands alone.
    address.endereco = cut(type.isEmpty() || street.isEmpty() ? type + street
                                                              : type + QLatin1Char(' ') + street,
                           50);
    return address;
}

// These messages use "|" for the message box's line break.
QString postalCodeMissingMessage()
{
    return QStringLiteral("O CEP deve ser informado para que o endereço seja recuperado.|"
                          "É necessário conexão com a internet.");
}

QString postalCodeNotFoundMessage()
{
    return QStringLiteral("CEP não localizado. Informe um CEP válido.");
}

QString postalCodeUnreachableMessage(const QString& address)
{
    return QStringLiteral("Não foi possível consultar o serviço de CEP (%1).|"
                          "Verifique a conexão com a internet e tente de novo, ou digite o "
                          "endereço.")
        .arg(address.trimmed());
}

} // namespace registers
