// The client form's postal-code lookup in the program itself, on an X server with a window
// manager, the clerk's keys and clicks sent through the server: the lookup asked for one client
// and the clerk moved on to the next one with the navigation bar before the service answered. The
// answer belongs to the first client: it fills nothing on the next one, and "OK" stores that
// client as it was.
#include "registers/ui/cadastra_clientes.h"
#include "registers/ui/pesquisa_clientes.h"
#include "registers/ui/postal_code_lookup.h"
#include "tests/program/x11_clerk.h"
#include "tests/support/loopback_server.h"
#include "tests/support/qt_test_classes.h"

#include "platform/ini/ini_file.h"
#include "shell/main_frame_rules.h"
#include "startup/tables/clientes.h"

#include <QLineEdit>
#include <QThreadPool>

namespace {

using registers::CadastraClientes;
using registers::PesquisaClientes;
using test_support::Answer;
using test_support::LoopbackServer;
using x11_clerk::Clerk;
using x11_clerk::storedCity;

// The client form's entry of `field`, while the form is open.
QLineEdit* entryOf(const char* field)
{
    auto* form = Clerk::open<CadastraClientes>();
    return form ? form->entry(QString::fromLatin1(field)) : nullptr;
}

QString textOf(const char* field)
{
    QLineEdit* entry = entryOf(field);
    return entry ? entry->text().trimmed() : QString();
}

} // namespace

class ClientAddressX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void theAnswerForOneClientFillsNotTheNextOne();
};

// "A-Cadastros" › "1-Clientes" by their letters, Enter on the first client (Ana), a new
// telephone typed, the postal code typed, a click on "Endereço"; the service holds its answer.
// At once a click on the bar's ">" and on "Não" to saving the typing: the form shows Maria. The
// service then answers: Maria's address stays hers (none), and "OK" stores none for her.
void ClientAddressX11Test::theAnswerForOneClientFillsNotTheNextOne()
{
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    LoopbackServer server(LoopbackServer::Scheme::Https, [](const QByteArray&) {
        return Answer{QByteArrayLiteral(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><webservicecep><uf>SP</uf>"
            "<cidade>São Paulo</cidade><bairro>Sé</bairro><tipo_logradouro>Praça"
            "</tipo_logradouro><logradouro>da Sé</logradouro><resultado>1</resultado>"
            "</webservicecep>")};
    });
    QVERIFY(server.listening());
    server.holdAnswers();
    platform::ini::IniFile ini(shell::programIniPath(shop.program));
    QVERIFY(ini.setValue(QStringLiteral("CEP"), QStringLiteral("Endereco"), server.address()));
    QVERIFY(ini.setValue(QStringLiteral("CEP"), QStringLiteral("CertificadoCA"),
                         server.certificateFile()));
    QVERIFY(ini.setValue(QStringLiteral("CEP"), QStringLiteral("Tempo"), QStringLiteral("60")));

    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList& wrong) {
        clerk.input.altKey("a");
        clerk.input.key("1");
        clerk.waitUntil(QStringLiteral("the client browse"), [] {
            return Clerk::hasTheKeys(Clerk::procedureWindow(QStringLiteral("PesquisaClientes")));
        });
        clerk.input.key("Return");
        clerk.waitUntil(QStringLiteral("the client form on Ana"), [] {
            return Clerk::hasTheKeys(Clerk::open<CadastraClientes>())
                && textOf("NOME") == x11_clerk::OtherClientName;
        });

        // A new telephone over the one shown, then the postal code, then "Endereço". Each entry
        // is clicked into, made ready (all of it selected, the cursor at its start) and typed in
        // until it shows `shown`.
        const auto typeInto = [&clerk](const char* field, const std::function<void()>& ready,
                                       const QString& typed, const QString& shown) {
            clerk.clickOn([field] { return static_cast<QWidget*>(entryOf(field)); });
            clerk.waitUntil(QStringLiteral("the focus in ") + QString::fromLatin1(field),
                            [field] { return Clerk::focus() == entryOf(field); });
            ready();
            clerk.input.type(typed);
            clerk.waitUntil(QString::fromLatin1(field) + QStringLiteral(" typed"),
                            [field, shown] { return textOf(field) == shown; });
        };
        typeInto("TELEFONES", [&clerk] { clerk.input.ctrlKey("a"); },
                 QStringLiteral("1133339999"), QStringLiteral("1133339999"));
        typeInto("CEP", [&clerk] { clerk.input.key("Home"); }, QStringLiteral("01001000"),
                 QStringLiteral("01001.000"));
        clerk.clickOn([] {
            auto* form = Clerk::open<CadastraClientes>();
            return form ? static_cast<QWidget*>(form->findAddressButton()) : nullptr;
        });
        clerk.waitUntil(QStringLiteral("the service asked"),
                        [&server] { return server.targets().size() == 1; });

        // At once ">", and "Não" to saving the typing.
        clerk.clickOn([] {
            auto* form = Clerk::open<CadastraClientes>();
            return form ? static_cast<QWidget*>(
                              form->moveButton(shell::frames::NavigatorMove::Next))
                        : nullptr;
        });
        clerk.waitUntil(QStringLiteral("the question about the typing"),
                        [] { return Clerk::questionButton(QStringLiteral("Não")) != nullptr; });
        clerk.clickOn([] {
            return static_cast<QWidget*>(Clerk::questionButton(QStringLiteral("Não")));
        });
        clerk.waitUntil(QStringLiteral("the client form on Maria"), [] {
            return !Clerk::question() && textOf("NOME") == x11_clerk::ClientName;
        });

        // The service answers; what the answer posted has run once its transfer has ended.
        server.releaseAnswers();
        clerk.waitUntil(QStringLiteral("the service's answer taken"), [] {
            return QThreadPool::globalInstance()->activeThreadCount() == 0;
        });
        clerk.gui([] {});
        const QStringList address = clerk.gui([] {
            return QStringList{textOf("UF"), textOf("CIDADE"), textOf("BAIRRO"),
                               textOf("ENDERECO")};
        });
        if (address != QStringList{QString(), QString(), QString(), QString()})
            wrong << QStringLiteral("Maria shows the address \"%1\"")
                         .arg(address.join(QStringLiteral(", ")));

        // "OK": Maria is stored as she was.
        clerk.clickOn([] {
            auto* form = Clerk::open<CadastraClientes>();
            return form ? static_cast<QWidget*>(form->okButton()) : nullptr;
        });
        clerk.waitUntil(QStringLiteral("the client form closed"),
                        [] { return Clerk::ended<CadastraClientes>(); });
        if (const QString city = clerk.gui([&shop] { return storedCity(shop.data, 7); });
            !city.isEmpty())
            wrong << QStringLiteral("Maria stored with the city \"%1\"").arg(city);
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
}

UI_TEST_CLASS(ClientAddressX11Test)
#include "client_address_x11_uitest.moc"
