// The new-version check: configuration, the version comparison, and the transfer through a
// fake, through libcurl on a local file, and through libcurl against a server and a name server
// of the test's own that never answer (no network).
#include "shell/version_check.h"

#include "shell/app_state.h"
#include "tests/support/cancelled_transfer.h"
#include "tests/support/data_folder.h"
#include "tests/support/hanging_resolver.h"
#include "tests/support/loopback_server.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

using namespace shell;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A transport that "downloads" fixed contents, or fails.
VersionFetcher fakeServer(std::optional<QByteArray> contents, FetchRequest* seen = nullptr)
{
    return [contents, seen](const FetchRequest& request) {
        if (seen)
            *seen = request;
        if (!contents)
            return FetchResult{false, QStringLiteral("Falha na transferência do arquivo de versões "
                                                     "(Could not resolve host).")};
        writeFile(request.destination, *contents);
        return FetchResult{true, {}};
    };
}

VersionSource server()
{
    return {QStringLiteral("ftps://atualiza.exemplo.com.br/public_html/KTW/"),
            QStringLiteral("conta"), QStringLiteral("segredo"), false};
}

} // namespace

TEST(VersionCheck, publishedVersionsAreComparedAsNumbers)
{
    const VersionInfo running;   // 48.30.1
    struct Case { const char* published; VersionVerdict verdict; };
    const Case cases[] = {
        {"048.0030.01", VersionVerdict::UpToDate},
        {"  48.30.1  ", VersionVerdict::UpToDate},
        {"48.30.1.0", VersionVerdict::UpToDate},
        {"48.29.9", VersionVerdict::UpToDate},      // older than the running one
        {"48.30.2", VersionVerdict::NewVersion},
        {"48.31", VersionVerdict::NewVersion},
        {"049.0000.00", VersionVerdict::NewVersion},
        {"48.30.1 beta", VersionVerdict::NotChecked},
        {"", VersionVerdict::NotChecked},
    };
    test_support::DataFolder work;
    for (const auto& c : cases) {
        const QByteArray file = QByteArray("[14]\r\nver=") + c.published + "\r\n";
        const auto result = checkPublishedVersion(server(), running, work.path(), fakeServer(file));
        EXPECT_EQ(result.verdict, c.verdict) << c.published;
    }
    EXPECT_TRUE(QDir(work.path()).isEmpty());   // the temporary copy is gone
}

TEST(VersionCheck, aFailureOrAMissingEntryIsNeverANewVersion)
{
    const VersionInfo running;
    test_support::DataFolder work;
    const auto failed = checkPublishedVersion(server(), running, work.path(),
                                              fakeServer(std::nullopt));
    EXPECT_EQ(failed.verdict, VersionVerdict::NotChecked);
    EXPECT_TRUE(failed.reason.contains(QStringLiteral("Could not resolve host")));

    for (const QByteArray& file : {QByteArray("[13]\r\nver=49\r\n"), QByteArray("[14]\r\nv=49\r\n"),
                                   QByteArray()}) {
        const auto result = checkPublishedVersion(server(), running, work.path(), fakeServer(file));
        EXPECT_EQ(result.verdict, VersionVerdict::NotChecked) << file.constData();
        EXPECT_EQ(result.reason,
                  QStringLiteral("O arquivo de versões não informa a versão publicada."));
    }
    EXPECT_EQ(notCheckedMessage(failed.reason).left(50),
              QStringLiteral("Não foi possível verificar se há uma nova versão.|"));

    // A reply far longer than any version reaches the message cut to a version's length.
    const QString endless(200'000, QLatin1Char('9'));
    for (const QString& ver : {endless, QStringLiteral("48.30.2") + QString(40, QLatin1Char(' '))
                                            + QStringLiteral(".1")}) {
        const auto result = checkPublishedVersion(server(), running, work.path(),
                                                  fakeServer("[14]\r\nver=" + ver.toLatin1()));
        EXPECT_EQ(result.verdict, VersionVerdict::NotChecked);
        EXPECT_EQ(result.published, ver.left(MaxVersionTextLength));
        EXPECT_LT(notCheckedMessage(result.reason).size(), 150)
            << result.reason.left(80).toStdString();
    }
}

TEST(VersionCheck, onlyEncryptedAddressesUnlessPlainFtpIsAllowed)
{
    struct Case {
        const char* address;
        bool plainAllowed;
        const char* url;         // nullptr: refused
        const char* protocols;
        bool requireTls;
    };
    const Case cases[] = {
        {"ftps://srv/pasta/", false, "ftps://srv/pasta/VERSOES.INI", "ftps,https", true},
        {"https://srv/v/VERSOES.INI", false, "https://srv/v/VERSOES.INI", "ftps,https", true},
        {"ftp://srv/pasta/", false, "ftp://srv/pasta/VERSOES.INI", "ftp,ftps,https", true},
        {"ftp://srv/pasta/", true, "ftp://srv/pasta/VERSOES.INI", "ftp,ftps,https", false},
        {"http://srv/pasta/", true, nullptr, "", false},
        {"file:///tmp/", true, nullptr, "", false},
        {"ftps://conta:senha@srv/", false, nullptr, "", false},
        {"", false, nullptr, "", false},
    };
    for (const auto& c : cases) {
        const VersionSource source{QString::fromLatin1(c.address), "conta", "segredo",
                                   c.plainAllowed};
        const CheckedSource checked = checkVersionSource(source);
        if (!c.url) {
            EXPECT_FALSE(checked.request) << c.address;
            EXPECT_FALSE(checked.error.isEmpty());
            EXPECT_FALSE(checked.error.contains(QStringLiteral("senha@")));
            continue;
        }
        ASSERT_TRUE(checked.request) << c.address;
        EXPECT_EQ(checked.request->url, QString::fromLatin1(c.url));
        EXPECT_EQ(checked.request->protocols, QString::fromLatin1(c.protocols));
        EXPECT_EQ(checked.request->requireTls, c.requireTls) << c.address;
        EXPECT_EQ(checked.request->user, QStringLiteral("conta"));
    }
}

TEST(VersionCheck, sourceIsReadFromTheProgramSettings)
{
    test_support::DataFolder folder;
    EXPECT_TRUE(readVersionSource(folder.path()).address.isEmpty());
    writeFile(folder.file("vestrina.INI"),
              "[Atualizacao]\r\nEndereco=ftp://srv/KTW/\r\nUsuario=loja\r\nSenha=x1\r\n"
              "FtpSemCriptografia=1\r\n");
    const VersionSource source = readVersionSource(folder.path());
    EXPECT_EQ(source.address, QStringLiteral("ftp://srv/KTW/"));
    EXPECT_EQ(source.user, QStringLiteral("loja"));
    EXPECT_EQ(source.password, QStringLiteral("x1"));
    EXPECT_TRUE(source.plainFtpAllowed);
    FetchRequest seen;
    (void)checkPublishedVersion(source, VersionInfo{}, folder.path(),
                                fakeServer(QByteArray("[14]\r\nver=1\r\n"), &seen));
    EXPECT_EQ(seen.url, QStringLiteral("ftp://srv/KTW/VERSOES.INI"));
    EXPECT_EQ(seen.password, QStringLiteral("x1"));
}

TEST(VersionCheck, curlTransfersOnlyOverTheAllowedProtocols)
{
    test_support::DataFolder folder;
    writeFile(folder.file("VERSOES.INI"), "[14]\r\nver=048.0031.00\r\n");
    FetchRequest request;
    request.url = QUrl::fromLocalFile(folder.file("VERSOES.INI")).toString();
    request.destination = folder.file("copia.ini");
    request.protocols = QStringLiteral("file");
    const FetchResult ok = fetchWithCurl(request);
    ASSERT_TRUE(ok.ok) << ok.error.toStdString();
    QFile copy(request.destination);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("[14]\r\nver=048.0031.00\r\n"));

    request.protocols = QStringLiteral("ftps,https");
    const FetchResult refused = fetchWithCurl(request);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.isEmpty());

    request.url = QUrl::fromLocalFile(folder.file("nao_existe.ini")).toString();
    request.protocols = QStringLiteral("file");
    EXPECT_FALSE(fetchWithCurl(request).ok);
}

// A check cancelled (its window closed, the frame closing) while the server, or the name server,
// never answers: the transfer comes back ended by its cancel, every protocol the check speaks,
// and does not wait for the resolver's thread. Its own time limits (ten minutes here) never come
// into it.
TEST(VersionCheck, aCancelledTransferComesBackWhateverTheNetworkDoes)
{
    using test_support::LoopbackServer;
    LoopbackServer silent(LoopbackServer::Scheme::Silent, {});
    ASSERT_TRUE(silent.listening());
    test_support::DataFolder folder;
    const auto requestFor = [&](const QString& url, std::atomic<bool>& cancel) {
        FetchRequest request;
        request.url = url;
        request.protocols = QStringLiteral("ftp,ftps,https");
        request.requireTls = false;
        request.destination = folder.file("VERSOES.INI");
        request.connectTimeoutSeconds = request.timeoutSeconds = 600;
        request.cancel = &cancel;
        return request;
    };
    for (const char* scheme : {"https", "ftps", "ftp"}) {
        SCOPED_TRACE(scheme);
        const int before = silent.accepted();
        std::atomic<bool> cancel{false};
        const FetchRequest request = requestFor(
            QStringLiteral("%1://127.0.0.1:%2/KTW/VERSOES.INI").arg(scheme).arg(silent.port()),
            cancel);
        const auto fetched = test_support::cancelWhileWaiting(
            [&] { return silent.accepted() > before; }, cancel,
            [request] { return fetchWithCurl(request); }, [&] { silent.hangUp(); });
        ASSERT_TRUE(fetched.has_value());
        EXPECT_FALSE(fetched->ok);
        EXPECT_TRUE(fetched->cancelled) << fetched->error.toStdString();
        EXPECT_FALSE(fetched->error.isEmpty());
    }

    // The name server never answers: the transfer is back while the lookup is still held.
    test_support::HangingResolver resolver;
    std::atomic<bool> cancel{false};
    const FetchRequest request = requestFor(
        QStringLiteral("ftps://%1/KTW/VERSOES.INI").arg(test_support::HangingHost), cancel);
    const auto fetched = test_support::cancelWhileWaiting(
        [&] { return resolver.holding() > 0; }, cancel,
        [request] { return fetchWithCurl(request); }, [] {});
    ASSERT_TRUE(fetched.has_value());
    EXPECT_TRUE(fetched->cancelled) << fetched->error.toStdString();
    EXPECT_EQ(resolver.holding(), 1);
}

TEST(VersionCheck, messagesPutEachVersionOnItsOwnLine)
{
    EXPECT_EQ(newVersionMessage(QStringLiteral("048.0030.01 "), QStringLiteral("048.0031.00")),
              QStringLiteral("Sua versão atual é: 048.0030.01|Nova versão.......: 048.0031.00||"
                             "Saia do programa e entre no site \"www.vestrinaktw.com.br\" e faça a "
                             "atualização usando o link \"atualizações\"."));
    EXPECT_EQ(upToDateMessage(), QStringLiteral("Sua versão já é a mais recente."));
    EXPECT_TRUE(newVersionMessage(QStringLiteral("048.0030.01"), QString(5000, QLatin1Char('9')))
                    .contains(QStringLiteral("Nova versão.......: ")
                              + QString(MaxVersionTextLength, QLatin1Char('9')) + "||"));
}
