// The postal-code lookup without windows: the code sent, the request's address, the reading of
// the reply, and transfers from a loopback server over TLS and plain HTTP, cancelled ones too.
#include "registers/postal_code.h"

#include "platform/tls/tls_setup.h"
#include "shell/app_state.h"
#include "shell/version_check.h"
#include "tests/support/cancelled_transfer.h"
#include "tests/support/hanging_resolver.h"
#include "tests/support/loopback_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <openssl/crypto.h>
#include <unistd.h>

#include <cstdlib>
#include <future>

using registers::PostalAddress;
using test_support::Answer;
using test_support::LoopbackServer;

namespace registers {
// Readable addresses in test failures.
inline void PrintTo(const PostalAddress& a, std::ostream* os)
{
    *os << '{' << a.uf.toStdString() << '|' << a.cidade.toStdString() << '|'
        << a.bairro.toStdString() << '|' << a.endereco.toStdString() << '}';
}
} // namespace registers

namespace {

// The service's found reply, as it sends it: Latin-1 with its declaration.
QByteArray foundReply()
{
    return QString::fromUtf8(
               "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
               "<webservicecep>\n"
               "  <uf>SP</uf>\n  <cidade>São Paulo</cidade>\n  <bairro>Sé</bairro>\n"
               "  <tipo_logradouro>Praça</tipo_logradouro>\n"
               "  <logradouro>da Sé</logradouro>\n"
               "  <resultado>1</resultado>\n"
               "  <resultado_txt>sucesso - cep completo</resultado_txt>\n"
               "</webservicecep>\n")
        .toLatin1();
}

TEST(PostalCode, sendsTheCodeAsEightDigitsWithItsLeadingZero)
{
    struct Case {
        const char* stored;
        std::optional<QString> sent;
    };
    const Case cases[] = {
        {"01001000", QStringLiteral("01001000")}, {"1001000", QStringLiteral("01001000")},
        {"12345.678", QStringLiteral("12345678")}, {"12345-678", QStringLiteral("12345678")},
        {"", QString()},                           {"   ", QString()},
        {"00000000", QString()},                   {"123456789", std::nullopt},
        {"1234a678", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registers::postalCodeDigits(QString::fromLatin1(c.stored)), c.sent) << c.stored;
}

TEST(PostalCode, asksOverHttpsAndOverHttpOnlyWhereConfigured)
{
    struct Case {
        const char* address;
        bool plainAllowed;
        const char* url;        // nullptr: refused
        const char* protocols;
    };
    const Case cases[] = {
        {"https://cep.exemplo.com.br", false,
         "https://cep.exemplo.com.br/web_cep.php?cep=01001000&formato=xml", "https"},
        {"https://cep.exemplo.com.br/servico/", false,
         "https://cep.exemplo.com.br/servico/web_cep.php?cep=01001000&formato=xml", "https"},
        {"http://cep.exemplo.com.br", false, nullptr, ""},
        {"http://cep.exemplo.com.br", true,
         "http://cep.exemplo.com.br/web_cep.php?cep=01001000&formato=xml", "http,https"},
        {"ftp://cep.exemplo.com.br", true, nullptr, ""},
        {"https://conta:senha@cep.exemplo.com.br", false, nullptr, ""},
        {"https://cep.exemplo.com.br?x=1", false, nullptr, ""},
        {"cep.exemplo.com.br", false, nullptr, ""},
    };
    for (const auto& c : cases) {
        registers::PostalCodeService service;
        service.address = QString::fromLatin1(c.address);
        service.plainHttpAllowed = c.plainAllowed;
        const auto checked = registers::postalCodeRequest(service, QStringLiteral("01001000"));
        ASSERT_EQ(checked.request.has_value(), c.url != nullptr) << c.address;
        if (!checked.request) {
            EXPECT_FALSE(checked.error.isEmpty());
            continue;
        }
        EXPECT_EQ(checked.request->url, QByteArray(c.url));
        EXPECT_EQ(checked.request->protocols, QByteArray(c.protocols));
    }
}

TEST(PostalCode, readsTheConfigurationWithItsDefaults)
{
    QTemporaryDir folder;
    auto service = registers::readPostalCodeService(folder.path());
    EXPECT_EQ(service.address, QString::fromLatin1(registers::DefaultPostalCodeAddress));
    EXPECT_FALSE(service.plainHttpAllowed);
    EXPECT_EQ(service.timeoutMs, 10000);
    QFile ini(QDir(folder.path()).filePath(QStringLiteral("vestrina.INI")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[CEP]\r\nEndereco=http://cep.local\r\nSemCriptografia=1\r\nTempo=500\r\n"
              "CertificadoCA=/etc/ca.pem\r\n");
    ini.close();
    service = registers::readPostalCodeService(folder.path());
    EXPECT_EQ(service.address, QStringLiteral("http://cep.local"));
    EXPECT_TRUE(service.plainHttpAllowed);
    EXPECT_EQ(service.timeoutMs, 60000);   // at most a minute
    EXPECT_EQ(service.caFile, QStringLiteral("/etc/ca.pem"));
}

TEST(PostalCode, readsTheReplyWithAnXmlParser)
{
    struct Case {
        const char* what;
        QByteArray reply;
        std::optional<PostalAddress> address;
    };
    const QByteArray longStreet =
        "<r><resultado>1</resultado><uf>MG</uf><cidade>Belo Horizonte</cidade>"
        "<bairro>Centro</bairro><tipo_logradouro>Avenida XX</tipo_logradouro>"
        "<logradouro>Presidente Juscelino Kubitschek de Oliveira 1</logradouro></r>";
    const Case cases[] = {
        {"found", foundReply(),
         PostalAddress{QStringLiteral("SP"), QStringLiteral("São Paulo"), QStringLiteral("Sé"),
                       QStringLiteral("Praça da Sé")}},
        {"a 10-character type and a 45-character street cut to fifty", longStreet,
         PostalAddress{QStringLiteral("MG"), QStringLiteral("Belo Horizonte"),
                       QStringLiteral("Centro"),
                       QStringLiteral("Avenida XX Presidente Juscelino Kubitschek de Oliv")}},
        {"a missing part is blank",
         "<r><resultado> 1 </resultado><uf>RJ</uf><cidade>Niterói</cidade></r>",
         PostalAddress{QStringLiteral("RJ"), QStringLiteral("Niterói"), QString(), QString()}},
        {"entities are text", "<r><resultado>1</resultado><bairro>A &amp; B &lt;C&gt;</bairro></r>",
         PostalAddress{QString(), QString(), QStringLiteral("A & B <C>"), QString()}},
        {"resultado 0", "<r><resultado>0</resultado><uf>SP</uf></r>", std::nullopt},
        {"resultado 2", "<r><resultado>2</resultado><uf>SP</uf></r>", std::nullopt},
        {"no resultado", "<r><uf>SP</uf></r>", std::nullopt},
        {"resultado not a number", "<r><resultado>um</resultado></r>", std::nullopt},
        {"an html error page", "<html><body><h1>500</h1><p>resultado</p></body></html>",
         std::nullopt},
        {"cut short", "<r><resultado>1</resultado><uf>SP</uf><cidade>São", std::nullopt},
        {"not xml", "\x01\x02 garbage <<<", std::nullopt},
        {"empty", QByteArray(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registers::parsePostalCodeReply(c.reply), c.address) << c.what;
}

struct Served {
    registers::PostalCodeFetch fetch;
    std::vector<QByteArray> targets;
};

Served fetchFrom(LoopbackServer::Scheme scheme, Answer answer, int timeoutMs,
                 bool trustServer = true)
{
    LoopbackServer server(scheme, [answer](const QByteArray&) { return answer; });
    EXPECT_TRUE(server.listening());
    registers::PostalCodeService service;
    service.address = server.address();
    service.plainHttpAllowed = scheme == LoopbackServer::Scheme::Http;
    service.timeoutMs = timeoutMs;
    if (trustServer)
        service.caFile = server.certificateFile();
    const auto checked = registers::postalCodeRequest(service, QStringLiteral("01001000"));
    EXPECT_TRUE(checked.request.has_value());
    Served served;
    if (checked.request)
        served.fetch = registers::fetchPostalCode(*checked.request);
    served.targets = server.targets();
    return served;
}

TEST(PostalCode, fetchesTheReplyOverTlsAndHttp)
{
    for (const auto scheme : {LoopbackServer::Scheme::Https, LoopbackServer::Scheme::Http}) {
        const Served served = fetchFrom(scheme, Answer{foundReply()}, 5000);
        ASSERT_TRUE(served.fetch.ok) << served.fetch.error.toStdString();
        ASSERT_EQ(served.targets.size(), 1u);
        EXPECT_EQ(served.targets[0], QByteArray("/web_cep.php?cep=01001000&formato=xml"));
        EXPECT_EQ(registers::parsePostalCodeReply(served.fetch.body)->cidade,
                  QStringLiteral("São Paulo"));
    }
}

TEST(PostalCode, aServerNotTrustedOrTooSlowGivesNoReply)
{
    const Served untrusted =
        fetchFrom(LoopbackServer::Scheme::Https, Answer{foundReply()}, 5000, false);
    EXPECT_FALSE(untrusted.fetch.ok);
    EXPECT_TRUE(untrusted.fetch.body.isEmpty());

    const Served slow = fetchFrom(LoopbackServer::Scheme::Http, Answer{foundReply(), 3000}, 300);
    EXPECT_FALSE(slow.fetch.ok);
    EXPECT_TRUE(slow.fetch.timedOut);

    Answer huge{QByteArray(registers::MaxReplyBytes + 1, 'x')};
    const Served tooLong = fetchFrom(LoopbackServer::Scheme::Http, huge, 5000);
    EXPECT_FALSE(tooLong.fetch.ok);
}

// A lookup cancelled (its form closing, the frame closing) while the service, or the name
// server, never answers: the transfer comes back ended by its cancel, over TLS and plain HTTP,
// and does not wait for the resolver's thread. Its own time limit (ten minutes here) never comes
// into it.
TEST(PostalCode, aCancelledTransferComesBackWhateverTheNetworkDoes)
{
    LoopbackServer silent(LoopbackServer::Scheme::Silent, {});
    ASSERT_TRUE(silent.listening());
    const auto requestFor = [](const QString& address) {
        registers::PostalCodeService service;
        service.address = address;
        service.plainHttpAllowed = true;
        service.timeoutMs = 600000;
        return registers::postalCodeRequest(service, QStringLiteral("01001000")).request;
    };
    for (const char* scheme : {"https", "http"}) {
        SCOPED_TRACE(scheme);
        const int before = silent.accepted();
        const auto request =
            requestFor(QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(silent.port()));
        ASSERT_TRUE(request);
        std::atomic<bool> cancel{false};
        const auto fetch = test_support::cancelWhileWaiting(
            [&] { return silent.accepted() > before; }, cancel,
            [&request, &cancel] { return registers::fetchPostalCode(*request, &cancel); },
            [&] { silent.hangUp(); });
        ASSERT_TRUE(fetch.has_value());
        EXPECT_FALSE(fetch->ok);
        EXPECT_TRUE(fetch->cancelled) << fetch->error.toStdString();
        EXPECT_FALSE(fetch->timedOut);
    }

    // The name server never answers: the transfer is back while the lookup is still held.
    test_support::HangingResolver resolver;
    const auto request =
        requestFor(QStringLiteral("https://%1").arg(test_support::HangingHost));
    ASSERT_TRUE(request);
    std::atomic<bool> cancel{false};
    const auto fetch = test_support::cancelWhileWaiting(
        [&] { return resolver.holding() > 0; }, cancel,
        [&request, &cancel] { return registers::fetchPostalCode(*request, &cancel); }, [] {});
    ASSERT_TRUE(fetch.has_value());
    EXPECT_TRUE(fetch->cancelled) << fetch->error.toStdString();
    EXPECT_EQ(resolver.holding(), 1);
}

// ---- The end of a program whose workers used TLS -----------------------------------------------

// Registered before anything touches OpenSSL, so that it runs after any exit handler OpenSSL
// registers: the process ends 0 only while OpenSSL's state is still there (once its clean-up at
// exit has run, initialising it again fails). A worker thread still ending at exit would use
// what that clean-up freed.
void failWhenTlsWasCleanedUp()
{
    if (OPENSSL_init_crypto(0, nullptr) != 1)
        ::_exit(1);
}

// The client form's lookup: one request over TLS on a thread of Qt's global pool.
void lookUpOnThePool(const LoopbackServer& server)
{
    registers::PostalCodeService service;
    service.address = server.address();
    service.caFile = server.certificateFile();
    const auto request = registers::postalCodeRequest(service, QStringLiteral("01001000")).request;
    if (!request)
        ::_exit(2);
    auto answered = std::make_shared<std::promise<registers::PostalCodeFetch>>();
    auto reply = answered->get_future();
    registers::startPostalCodeFetch(*request, nullptr,
                                    [answered](const registers::PostalCodeFetch& fetch) {
                                        answered->set_value(fetch);
                                    });
    if (!reply.get().ok)
        ::_exit(2);
}

// The new-version check on its own thread. The version file's address is the loopback server
// over TLS, whose certificate the check does not trust: the handshake is made and refused.
void checkTheVersionOnItsThread(const LoopbackServer& server)
{
    QTemporaryDir work;
    shell::VersionSource source;
    source.address = server.address() + QStringLiteral("/");
    shell::VersionCheckThread check(source, shell::VersionInfo{}, work.path());
    check.start();
    check.wait();
    if (check.result().verdict != shell::VersionVerdict::NotChecked
        || check.result().reason.isEmpty())
        ::_exit(2);
}

// A program that made a transfer over TLS on a worker thread and then ends: OpenSSL's state is
// not freed under a worker still ending. Each case runs in a fresh child process (threadsafe
// style), so nothing has touched OpenSSL before the child's first line.
TEST(PostalCodeDeathTest, aProgramEndsWithItsTlsStateStillThere)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* worker;
        void (*transfer)(const LoopbackServer&);
    };
    for (const Case c : {Case{"postal-code lookup", &lookUpOnThePool},
                         Case{"version check", &checkTheVersionOnItsThread}}) {
        SCOPED_TRACE(c.worker);
        EXPECT_EXIT(
            {
                std::atexit(&failWhenTlsWasCleanedUp);
                platform::tls::initialise();   // as the program's main starts
                {
                    const LoopbackServer server(LoopbackServer::Scheme::Https,
                                                [](const QByteArray&) {
                                                    return Answer{foundReply()};
                                                });
                    c.transfer(server);
                }
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
