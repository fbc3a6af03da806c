#pragma once
// The postal-code lookup without widgets: where the postal-code service is, the request for one
// postal code (CEP), its transfer through libcurl, and the reading of the service's XML reply
// into the address fields of a client.
//
// Configuration, section [CEP] of vestrina.INI in the program folder:
//   Endereco=https://servidor        the service's address; the request adds
//                                    "/web_cep.php?cep=<8 digits>&formato=xml"
//   SemCriptografia=1                only then may the address be "http://": for a service that
//                                    offers no https
//   Tempo=10                         seconds a lookup waits for the reply (1 to 60)
//   CertificadoCA=/caminho/ca.pem    certificates of a private authority, when the service
//                                    uses one
//   Consulta=0                       turns the lookup off (a shop without internet): the
//                                    form's "Endereço" button stays disabled
// Without Endereco the lookup asks DefaultPostalCodeAddress.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace registers {

inline constexpr const char* DefaultPostalCodeAddress = "https://cep.republicavirtual.com.br";

struct PostalCodeService {
    bool enabled = true;
    QString address;
    bool plainHttpAllowed = false;
    int timeoutMs = 10000;
    QString caFile;
};

// [CEP] of vestrina.INI in the program folder, with the defaults above.
PostalCodeService readPostalCodeService(const QString& programFolder);

// The postal code as the service wants it: the digits of the stored CLI:CEP read as a number and
// written as eight digits ("1001000" -> "01001000"). Empty when the code is blank; nothing when
// it holds anything but digits or more than eight of them.
std::optional<QString> postalCodeDigits(const QString& stored);

// One transfer, ready for libcurl.
struct PostalCodeRequest {
    QByteArray url;
    QByteArray protocols;     // "https", or "http,https" for a service without https
    int timeoutMs = 10000;
    QString caFile;
};

// The request for eight digits, or the Portuguese reason it cannot be made (an address that is
// not https without SemCriptografia, an address that is not one).
struct CheckedPostalCodeRequest {
    std::optional<PostalCodeRequest> request;
    QString error;
};
CheckedPostalCodeRequest postalCodeRequest(const PostalCodeService& service,
                                           const QString& digits);

// The transfer's outcome: the reply's bytes, or why there are none.
struct PostalCodeFetch {
    bool ok = false;
    bool timedOut = false;
    bool cancelled = false;   // ended by its cancel flag: nobody waits for it any more
    QByteArray body;
    QString error;
};

// The largest reply taken; the service answers with a few hundred bytes.
inline constexpr int MaxReplyBytes = 30000;

// Runs the transfer on the calling thread with its own libcurl handle: the time limit of the
// request, redirects only to its protocols, at most MaxReplyBytes. Setting `cancel` ends it
// within a moment, whatever the network does (platform::tls::performCancellable). Asks nothing
// of the user, so it may run on a worker thread.
PostalCodeFetch fetchPostalCode(const PostalCodeRequest& request,
                                const std::atomic<bool>* cancel = nullptr);

// Runs fetchPostalCode on a thread of Qt's global pool and returns at once; `done` gets the
// outcome on that thread, after the thread's TLS state has been ended (so nothing of OpenSSL is
// left to free once the pool thread ends). `cancel`, when given, ends the transfer early.
void startPostalCodeFetch(const PostalCodeRequest& request,
                          std::shared_ptr<const std::atomic<bool>> cancel,
                          std::function<void(const PostalCodeFetch&)> done);

// The address parts a reply gives, cut to the widths of their CLIENTES fields.
struct PostalAddress {
    QString uf;         // 2
    QString cidade;     // 30
    QString bairro;     // 30
    QString endereco;   // 50: the street type, one blank and the street name
    friend bool operator==(const PostalAddress&, const PostalAddress&) = default;
};

// Reads the service's XML reply with a real XML parser: the first <resultado>, <uf>, <cidade>,
// <bairro>, <tipo_logradouro> and <logradouro> anywhere in the document. The address when
// <resultado> is 1 (a missing part is blank); nothing when the result is anything else or
// missing, or the reply is not well-formed XML.
std::optional<PostalAddress> parsePostalCodeReply(const QByteArray& reply);

// The messages of the lookup, with "|" for the message box's line break.
QString postalCodeMissingMessage();
QString postalCodeNotFoundMessage();
// The service at `address` gave no answer (no network, no such host, refused, time limit, an
// error page): the postal code may well be right.
QString postalCodeUnreachableMessage(const QString& address);

} // namespace registers
