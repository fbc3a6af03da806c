// The client browse and form offscreen, in an MDI area as in the main frame: the form's checks
// and its writes, the delete through the cascade and what refuses it, the postal-code lookup
// against a loopback server, the select mode other parts reach by name, the letters and the
// details, the map page and the audit keys, and remarks holding characters the file cannot.
#include "registers/client_map.h"
#include "registers/ui/cadastra_clientes.h"
#include "registers/ui/client_procedures.h"
#include "registers/ui/pesquisa_clientes.h"
#include "registers/ui/postal_code_lookup.h"
#include "shell/frames/ui/vcf_search_options.h"
#include "shell/reporting/report_range.h"

#include "shell/app_state.h"
#include "shell/frame_closing.h"
#include "shell/main_frame_rules.h"
#include "startup/layout_conversion.h"
#include "startup/tables/clientes.h"
#include "startup/tables/old_layouts.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "tests/support/loopback_server.h"
#include "tests/registers/ui/registers_fixture.h"
#include "tests/support/files.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/qt_waits.h"

#include "platform/ini/ini_file.h"

#include <QApplication>
#include <QAbstractItemModel>
#include <QButtonGroup>
#include <QClipboard>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

using namespace shell;
using registers::CadastraClientes;
using registers::PesquisaClientes;
using test_support::Answer;
using test_support::LoopbackServer;
using startup::ClientesRecord;
using startup::MessageButton;

namespace {

using registers_test::openWindow;
using ClientRows = std::vector<ClientesRecord>;

ClientesRecord client(std::uint32_t code, const char* name, const char* phone,
                      const char* city = "")
{
    ClientesRecord c;
    c.codigo = code;
    c.nome = QString::fromUtf8(name);
    c.telefones = QString::fromUtf8(phone);
    c.cidade = QString::fromUtf8(city);
    c.status = 1;
    return c;
}

struct Fixture : registers_test::Fixture {
    Fixture() { registers::installClientProcedures(program.app); }

    void writeIni(const QString& section, const QString& key, const QString& value)
    {
        platform::ini::IniFile ini(programIniPath(program.app.folders.program));
        QVERIFY(ini.setValue(section, key, value));
    }
    // The postal-code service at `server`, which holds its answers until the test lets them go.
    void askTheHeldService(LoopbackServer& server)
    {
        server.holdAnswers();
        writeIni(QStringLiteral("CEP"), QStringLiteral("Endereco"), server.address());
        writeIni(QStringLiteral("CEP"), QStringLiteral("CertificadoCA"), server.certificateFile());
        writeIni(QStringLiteral("CEP"), QStringLiteral("Tempo"), QStringLiteral("60"));
    }
    PesquisaClientes* openBrowse() { return open<PesquisaClientes>(); }
    CadastraClientes* openForm(PesquisaClientes* browse, void (frames::BrowseWindow::*press)())
    {
        (browse->*press)();
        return openWindow<CadastraClientes>();
    }
    static bool settled(PesquisaClientes* browse)
    {
        return QTest::qWaitFor([&] { return !browse->isCalling() && !browse->isUpdating(); });
    }
    static std::vector<QString> listTexts(PesquisaClientes* browse)
    {
        std::vector<QString> out;
        for (int r = 0; r < browse->listWidget()->model()->rowCount(); ++r)
            out.push_back(browse->listWidget()->model()->index(r, 0).data().toString());
        return out;
    }
    QString lastText() const
    {
        return program.sink.shown.empty() ? QString() : program.sink.shown.back().text;
    }
    ClientRows clients() { return other.rows(startup::clientesTable()); }
    std::optional<ClientesRecord> storedClient(std::uint32_t code)
    {
        for (const auto& c : clients())
            if (c.codigo == code)
                return c;
        return std::nullopt;
    }
    // An order of the client with one item and one payment.
    void addOrder(std::int32_t number, std::int32_t client, std::uint8_t receipt = 0,
                  std::int32_t entered = 0)
    {
        startup::ServicoRecord order;
        order.codigoEntregador = 1;
        order.numeroServico = platform::Decimal<9, 0>::fromRaw(number).value();
        order.codigoCliente = client;
        order.reciboEmitido = receipt;
        order.dataLancamento = platform::DayNumber{entered};
        startup::ItensRecord item;
        item.codigoEntregador = 1;
        item.numeroServico = platform::Decimal<7, 0>::fromRaw(number).value();
        startup::PagamentoRecord payment;
        payment.codigoEntregador = 1;
        payment.numeroServico = order.numeroServico;
        QVERIFY(other.add(startup::servicoTable(), std::vector{order}));
        QVERIFY(other.add(startup::itensTable(), std::vector{item}));
        QVERIFY(other.add(startup::pagamentoTable(), std::vector{payment}));
    }
};

QString textOf(const platform::tables::Value& value)
{
    const auto* text = std::get_if<QString>(&value);
    return text ? text->trimmed() : QString();
}

constexpr std::size_t NameField = 1;
constexpr std::size_t PhoneField = 8;

// A field of the browse's highlighted row.
QString highlighted(PesquisaClientes* browse, std::size_t field)
{
    const auto& rows = browse->list().rows();
    const int row = browse->list().selected();
    return row < 0 ? QString() : textOf(rows.at(static_cast<std::size_t>(row)).record.at(field));
}

QLineEdit* field(CadastraClientes* form, const char* name)
{
    return form->entry(QString::fromLatin1(name));
}

// The service's reply for one address.
QByteArray reply(int result, const char* state, const char* city, const char* district,
                 const char* type, const char* street)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><webservicecep>"
                          "<uf>%2</uf><cidade>%3</cidade><bairro>%4</bairro>"
                          "<tipo_logradouro>%5</tipo_logradouro><logradouro>%6</logradouro>"
                          "<resultado>%1</resultado></webservicecep>")
        .arg(result)
        .arg(QString::fromUtf8(state), QString::fromUtf8(city), QString::fromUtf8(district),
             QString::fromUtf8(type), QString::fromUtf8(street))
        .toUtf8();
}

// The postal-code service answers a request it held, and the program runs what the answer
// posts, as it would while a message is up (test_support::runWhileUp).
bool letTheServiceAnswer(LoopbackServer& server)
{
    server.releaseAnswers();
    return QThreadPool::globalInstance()->waitForDone(test_support::WaitBoundMs)
        && test_support::postedCallsRanWhileUp();
}

} // namespace

class ClientWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void theFormRequiresNameAndPhoneAndKeepsPhonesApart();
    void changeAndViewWorkOnTheStoredClient();
    void aClientWithOrdersIsNotDeletedAndOneWithoutIs();
    void thePostalCodeFillsTheAddressFromTheLatestReplyOnly();
    void aLookupWithoutTheServiceSaysSoAndCanBeTurnedOff();
    void aLookupStillWaitingWhenTheFormClosesIsShownToNobody();
    void aLookupStillWaitingWhenTheClerkLeavesTheClientFillsNoOtherClient_data();
    void aLookupStillWaitingWhenTheClerkLeavesTheClientFillsNoOtherClient();
    void selectModeHandsTheChosenClientToACallerByName();
    void lettersPositionTheListAndTheDetailsFollowTheHighlight();
    void theMapOpensTheEncodedEmbedAddressInTheBrowser();
    void auditKeysReachTheAuditTrailOrSayItIsMissing();
    void missingRightsDisableOnlyTheGuardedButtons();
    void aFullMobileNumberIsTypedAndKeptAndItsDigitsAreTheClientsKey();
    void accentedNamesStayUnderTheirLetter();
    void twinPhonesOfAnOldFileAreNamedShownAndCorrected();
    void aClientAddedUnderOwnerPasswordsIsInNoFileInClear();
    void theRemarksTakeNoMoreThanTheirHundredCharactersAsTheyAreTyped();
    void remarksTheFileCannotHoldAreNamedAndNothingIsStored_data();
    void remarksTheFileCannotHoldAreNamedAndNothingIsStored();
};

void ClientWindowsTest::theFormRequiresNameAndPhoneAndKeepsPhonesApart()
{
    Fixture f;
    auto* browse = f.openBrowse();
    QCOMPARE(browse->windowTitle(), QStringLiteral("Pesquisa CLIENTES"));
    QVERIFY(!browse->viewButton()->isEnabled());   // an empty list: nothing to view

    auto* form = f.openForm(browse, &frames::BrowseWindow::pressInsert);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Registo será incluido"));
    QCOMPARE(form->statusChoice()->checkedId(), 0);   // "1-Verde"
    // Name and phone are required, each refused with its message and focus.
    form->pressOk();
    QVERIFY(!form->isClosed());
    QCOMPARE(f.lastText(), QStringLiteral("Informe o nome do cliente."));
    field(form, "NOME")->setText(QStringLiteral("Ana Souza"));
    form->pressOk();
    QVERIFY(!form->isClosed());
    QCOMPARE(f.lastText(), QStringLiteral("Informe o telefone do cliente."));
    field(form, "TELEFONES")->setText(QStringLiteral("33334444"));
    field(form, "DATANASCIMENTO")->setText(QStringLiteral("31/03/1975"));
    field(form, "CEP")->setText(QStringLiteral("01001000"));
    form->pressOk();
    QVERIFY(Fixture::settled(browse));

    auto stored = f.clients();
    QCOMPARE(stored.size(), std::size_t{1});
    QCOMPARE(stored[0].codigo, 1u);                 // the very first client
    QCOMPARE(stored[0].status, std::uint8_t{1});
    QCOMPARE(stored[0].dataDiaMesAno, QStringLiteral("31/03"));
    QCOMPARE(stored[0].cep, QStringLiteral("01001000"));
    QCOMPARE(Fixture::listTexts(browse), std::vector<QString>{QStringLiteral("Ana Souza")});

    // A second client with the same phone: message 24 naming "Telefone", the form stays with
    // what was typed, and nothing is stored.
    QVERIFY(f.other.add(startup::clientesTable(), ClientRows{client(7, "Zé", "77778888")}));
    form = f.openForm(browse, &frames::BrowseWindow::pressInsert);
    QVERIFY(form);
    field(form, "NOME")->setText(QStringLiteral("Beto"));
    field(form, "TELEFONES")->setText(QStringLiteral("33334444"));
    form->pressOk();
    QVERIFY(!form->isClosed());
    QCOMPARE(f.program.sink.shown.back().caption, QStringLiteral("Erro de Chave Duplicada"));
    QCOMPARE(f.lastText(), QStringLiteral("A inclusão deste registro cria uma entrada duplicada "
                                          "para a chave:Telefone"));
    QCOMPARE(field(form, "NOME")->text(), QStringLiteral("Beto"));
    QCOMPARE(field(form, "TELEFONES")->text(), QStringLiteral("33334444"));
    QCOMPARE(f.clients().size(), std::size_t{2});
    // A new phone goes in under the code after the highest.
    field(form, "TELEFONES")->setText(QStringLiteral("55556666"));
    form->pressOk();
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.storedClient(8)->nome, QStringLiteral("Beto"));

    // A cancelled insert leaves nothing.
    form = f.openForm(browse, &frames::BrowseWindow::pressInsert);
    field(form, "NOME")->setText(QStringLiteral("Desiste"));
    form->pressCancel();
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.clients().size(), std::size_t{3});
}

void ClientWindowsTest::changeAndViewWorkOnTheStoredClient()
{
    Fixture f;
    QVERIFY(f.other.add(startup::clientesTable(), ClientRows{client(1, "Ana", "11112222"),
                                                             client(2, "Beto", "33334444")}));
    auto* browse = f.openBrowse();
    QCOMPARE(browse->list().selected(), 0);

    // Another client's phone is refused on a change too, and nothing is written.
    auto* form = f.openForm(browse, &frames::BrowseWindow::pressChange);
    QCOMPARE(form->windowTitle(), QStringLiteral("Registro será alterado"));
    QCOMPARE(field(form, "NOME")->text(), QStringLiteral("Ana"));
    field(form, "TELEFONES")->setText(QStringLiteral("33334444"));
    form->pressOk();
    QVERIFY(!form->isClosed());
    QCOMPARE(f.lastText(), QStringLiteral("Este telefone já pertence a outro cliente (código "
                                          "000002)."));
    QCOMPARE(f.storedClient(1)->telefones, QStringLiteral("11112222"));
    field(form, "TELEFONES")->setText(QStringLiteral("99990000"));
    field(form, "DATANASCIMENTO")->setText(QStringLiteral("31/02/1980"));
    form->pressOk();
    QVERIFY(!form->isClosed());
    QCOMPARE(f.lastText(), QStringLiteral("Data inválida: informe dia/mês/ano."));
    field(form, "DATANASCIMENTO")->clear();
    form->statusChoice()->button(2)->click();
    form->pressOk();
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.storedClient(1)->telefones, QStringLiteral("99990000"));
    QCOMPARE(f.storedClient(1)->status, std::uint8_t{3});
    QCOMPARE(f.storedClient(1)->dataDiaMesAno, QString());

    // "F10 Consulta": read-only, and OK leaves as "&Saída" does.
    browse->pressView();
    form = openWindow<CadastraClientes>();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Somente consulta"));
    QVERIFY(field(form, "NOME")->isReadOnly());
    QVERIFY(!form->findAddressButton()->isEnabled());
    form->okButton()->click();
    QVERIFY(Fixture::settled(browse));
    QVERIFY(form->isClosed() || !openWindow<CadastraClientes>());
    QCOMPARE(f.storedClient(1)->nome, QStringLiteral("Ana"));
}

void ClientWindowsTest::aClientWithOrdersIsNotDeletedAndOneWithoutIs()
{
    Fixture f;
    QVERIFY(f.other.add(startup::clientesTable(),
                        ClientRows{client(1, "Ana", "1"), client(2, "Beto", "2"),
                                   client(3, "Caio", "3")}));
    f.addOrder(10, 1);
    f.addOrder(11, 1);
    f.addOrder(20, 2, 1);   // paid and printed or not, an order keeps its client
    auto* browse = f.openBrowse();

    struct Case {
        int row;
        const char* refusal;   // nullptr: deleted
    };
    const Case cases[] = {
        {0, "Este cliente tem 2 notas de serviço. Não pode ser excluído."},
        {1, "Este cliente tem 1 nota de serviço. Não pode ser excluído."},
        {2, nullptr},
    };
    for (const auto& c : cases) {
        browse->list().TakeNewSelection(c.row);
        f.program.sink.shown.clear();
        f.program.sink.answers = {MessageButton::Ok};
        browse->pressDelete();
        QVERIFY(Fixture::settled(browse));
        if (c.refusal) {
            // Refused before the question: the one message says why.
            QCOMPARE(f.program.sink.shown.size(), std::size_t{1});
            QCOMPARE(f.lastText(), QString::fromUtf8(c.refusal));
            QCOMPARE(f.clients().size(), std::size_t{3});
        } else {
            QCOMPARE(f.program.sink.shown.front().caption,
                     QStringLiteral("Confirmação de Exclusão"));
        }
    }
    QVERIFY(!f.storedClient(3));
    QCOMPARE(f.clients().size(), std::size_t{2});
    QCOMPARE(f.other.rows(startup::servicoTable(), "CHAVE_06").size(), std::size_t{3});
    QCOMPARE(f.other.rows(startup::itensTable()).size(), std::size_t{3});
    QCOMPARE(f.other.rows(startup::pagamentoTable()).size(), std::size_t{3});
    QCOMPARE(Fixture::listTexts(browse),
             (std::vector<QString>{QStringLiteral("Ana"), QStringLiteral("Beto")}));
}

void ClientWindowsTest::thePostalCodeFillsTheAddressFromTheLatestReplyOnly()
{
    Fixture f;
    // Each postal code has its reply; "slow" ones wait past the lookup's time limit.
    LoopbackServer server(LoopbackServer::Scheme::Https, [](const QByteArray& target) {
        if (target.contains("cep=01001000"))
            return Answer{reply(1, "SP", "São Paulo", "Sé", "Praça", "da Sé")};
        if (target.contains("cep=20040002"))
            return Answer{reply(1, "RJ", "Rio de Janeiro", "Centro", "Avenida", "Rio Branco")};
        if (target.contains("cep=30130000"))   // answered late, after a newer request
            return Answer{reply(1, "MG", "Belo Horizonte", "Centro", "Avenida", "Afonso Pena"),
                          1500};
        if (target.contains("cep=99999999"))
            return Answer{reply(0, "", "", "", "", "")};
        if (target.contains("cep=88888888"))   // an answer, but not the service's XML
            return Answer{"\x01<<not xml at all", 0, "text/html"};
        if (target.contains("cep=66666666"))   // not even HTTP
            return Answer{"\x01<<not http either", 0, "text/html", true};
        return Answer{reply(1, "XX", "Tarde", "Demais", "Rua", "Lenta"), 4000};
    });
    QVERIFY(server.listening());
    f.writeIni(QStringLiteral("CEP"), QStringLiteral("Endereco"), server.address());
    f.writeIni(QStringLiteral("CEP"), QStringLiteral("CertificadoCA"), server.certificateFile());
    f.writeIni(QStringLiteral("CEP"), QStringLiteral("Tempo"), QStringLiteral("1"));

    auto* browse = f.openBrowse();
    auto* form = f.openForm(browse, &frames::BrowseWindow::pressInsert);
    QVERIFY(form);
    registers::PostalCodeLookup& lookup = form->postalCodeLookup();
    QSignalSpy found(&lookup, &registers::PostalCodeLookup::found);
    QSignalSpy notFound(&lookup, &registers::PostalCodeLookup::notFound);
    QSignalSpy dropped(&lookup, &registers::PostalCodeLookup::dropped);
    const auto address = [&] {
        return QStringList{field(form, "UF")->text(), field(form, "CIDADE")->text(),
                           field(form, "BAIRRO")->text(), field(form, "ENDERECO")->text(),
                           field(form, "NUMERO")->text(), field(form, "COMPLEMENTO")->text()};
    };

    // Blank: the first message, and no request.
    form->pressFindAddress();
    QCOMPARE(f.lastText(), registers::postalCodeMissingMessage());
    QCOMPARE(f.program.sink.shown.back().options.alignment, QLatin1Char('C'));
    QCOMPARE(f.program.sink.shown.back().options.fontStyle, 700);
    QVERIFY(server.targets().empty());

    // Found (over TLS): state, city, district and street exactly; number and complement stay.
    field(form, "NUMERO")->setText(QStringLiteral("12"));
    field(form, "COMPLEMENTO")->setText(QStringLiteral("ap 3"));
    field(form, "CEP")->setText(QStringLiteral("01001000"));
    form->pressFindAddress();
    QVERIFY(found.wait(5000));
    const QStringList filled{QStringLiteral("SP"), QStringLiteral("São Paulo"),
                             QStringLiteral("Sé"), QStringLiteral("Praça da Sé"),
                             QStringLiteral("12"), QStringLiteral("ap 3")};
    QCOMPARE(address(), filled);
    QCOMPARE(server.targets().back(), QByteArray("/web_cep.php?cep=01001000&formato=xml"));

    // Result 0 and garbage are answers without an address; a reply that is not HTTP or never
    // comes in time means the service was not reached, and the postal code may be right.
    QSignalSpy unreachable(&lookup, &registers::PostalCodeLookup::unreachable);
    struct Case { const char* code; bool reached; };
    const Case cases[] = {{"99999999", true}, {"88888888", true}, {"66666666", false},
                          {"77777777", false}};
    for (const auto& c : cases) {
        const auto before = f.program.sink.shown.size();
        field(form, "CEP")->setText(QString::fromLatin1(c.code));
        form->pressFindAddress();
        QVERIFY2((c.reached ? notFound : unreachable).wait(5000), c.code);
        QCOMPARE(f.program.sink.shown.size(), before + 1);
        QCOMPARE(f.lastText(),
                 c.reached ? QStringLiteral("CEP não localizado. Informe um CEP válido.")
                           : registers::postalCodeUnreachableMessage(server.address()));
        QCOMPARE(address(), filled);
    }

    // An older reply that arrives after a newer request is dropped without a word.
    const auto before = f.program.sink.shown.size();
    field(form, "CEP")->setText(QStringLiteral("30130000"));
    form->pressFindAddress();
    field(form, "CEP")->setText(QStringLiteral("20040002"));
    form->pressFindAddress();
    // Whichever reply comes first, only the newer request's is shown.
    const auto foundBefore = found.count();
    QTRY_COMPARE_WITH_TIMEOUT(found.count(), foundBefore + 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(dropped.count(), 1, 5000);
    QCOMPARE(field(form, "CIDADE")->text(), QStringLiteral("Rio de Janeiro"));
    QCOMPARE(field(form, "ENDERECO")->text(), QStringLiteral("Avenida Rio Branco"));
    QCOMPARE(f.program.sink.shown.size(), before);

    // The lookup writes nothing; OK stores the values shown.
    QVERIFY(f.clients().empty());
    field(form, "NOME")->setText(QStringLiteral("Ana"));
    field(form, "TELEFONES")->setText(QStringLiteral("1234"));
    form->pressOk();
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.storedClient(1)->cidade, QStringLiteral("Rio de Janeiro"));
    QCOMPARE(f.storedClient(1)->numero, QStringLiteral("12"));
}

// No network: the service's port answers nothing. The clerk is told that the service could not
// be reached, not that the postal code is wrong. With the lookup turned off the button stays
// disabled and nothing is asked.
void ClientWindowsTest::aLookupWithoutTheServiceSaysSoAndCanBeTurnedOff()
{
    Fixture f;
    QString closed;
    {
        LoopbackServer gone(LoopbackServer::Scheme::Http, [](const QByteArray&) {
            return Answer{};
        });
        QVERIFY(gone.listening());
        closed = gone.address();
    }
    f.writeIni(QStringLiteral("CEP"), QStringLiteral("Endereco"), closed);
    f.writeIni(QStringLiteral("CEP"), QStringLiteral("SemCriptografia"), QStringLiteral("1"));
    f.writeIni(QStringLiteral("CEP"), QStringLiteral("Tempo"), QStringLiteral("2"));
    auto* browse = f.openBrowse();
    auto* form = f.openForm(browse, &frames::BrowseWindow::pressInsert);
    QVERIFY(form);
    QSignalSpy unreachable(&form->postalCodeLookup(), &registers::PostalCodeLookup::unreachable);
    field(form, "CEP")->setText(QStringLiteral("01001000"));
    form->findAddressButton()->click();
    QVERIFY2(unreachable.wait(5000),
             qPrintable(field(form, "CEP")->text() + QStringLiteral(" / ") + f.lastText()));
    QCOMPARE(f.lastText(), QStringLiteral("Não foi possível consultar o serviço de CEP (%1).|"
                                          "Verifique a conexão com a internet e tente de novo, "
                                          "ou digite o endereço.")
                               .arg(closed));
    QCOMPARE(field(form, "CIDADE")->text().trimmed(), QString());
    form->pressCancel();
    QVERIFY(Fixture::settled(browse));

    f.writeIni(QStringLiteral("CEP"), QStringLiteral("Consulta"), QStringLiteral("0"));
    form = f.openForm(browse, &frames::BrowseWindow::pressInsert);
    QVERIFY(form);
    QVERIFY(form->findAddressButton()->isVisible());
    QVERIFY(!form->findAddressButton()->isEnabled());
    const auto told = f.program.sink.shown.size();
    field(form, "CEP")->setText(QStringLiteral("01001000"));
    form->pressFindAddress();
    QVERIFY(!form->postalCodeLookup().pending());
    QCOMPARE(f.program.sink.shown.size(), told);
}

// A lookup still waiting when the form's close begins ("Saída", or the frame closing) is ended:
// its answer, coming once the form is closed (over the frame's backup notice) or while the
// frame's question about the typing is up, is shown to nobody and changes nothing stored. A
// close the clerk takes back ("Cancelar") leaves the form as it was, and a new lookup then works.
void ClientWindowsTest::aLookupStillWaitingWhenTheFormClosesIsShownToNobody()
{
    enum class Closer { Saida, Frame };
    enum class Reply { Address, NotHttp };   // an address, or no answer from the service
    enum class AnswersAt { Question, AfterClose };
    struct Case {
        const char* what;
        Closer closer;
        Reply reply;
        AnswersAt at;
        std::optional<MessageButton> answer;   // to the frame's "Alteração Cancelada"
    };
    const Case cases[] = {
        {"Saída", Closer::Saida, Reply::NotHttp, AnswersAt::AfterClose, std::nullopt},
        {"the frame, Não", Closer::Frame, Reply::NotHttp, AnswersAt::AfterClose,
         MessageButton::Nao},
        {"the frame, Sim", Closer::Frame, Reply::Address, AnswersAt::Question,
         MessageButton::Sim},
        {"the frame, Cancelar", Closer::Frame, Reply::Address, AnswersAt::Question,
         MessageButton::Cancelar},
    };
    for (const auto& c : cases) {
        test_support::AskingSink sink;   // outlives the windows, whose contexts hold it
        Fixture f;
        LoopbackServer server(LoopbackServer::Scheme::Https, [&c](const QByteArray&) {
            return c.reply == Reply::Address
                ? Answer{reply(1, "SP", "São Paulo", "Sé", "Praça", "da Sé")}
                : Answer{"\x01<<not http", 0, "text/html", true};
        });
        QVERIFY(server.listening());
        f.askTheHeldService(server);
        bool answered = false;
        sink.answers = &f.program.sink;
        sink.askedCaption = QStringLiteral("Alteração Cancelada");   // the question about typing
        sink.whileAsked = [&] {
            if (c.at == AnswersAt::Question && !answered)
                answered = letTheServiceAnswer(server);
        };
        f.program.app.messages = &sink;   // before any window's context takes it

        auto* browse = f.openBrowse();
        QPointer<CadastraClientes> form = f.openForm(browse, &frames::BrowseWindow::pressInsert);
        QVERIFY2(form, c.what);
        field(form, "NOME")->setText(QStringLiteral("Ana"));
        field(form, "TELEFONES")->setText(QStringLiteral("1234"));
        field(form, "CEP")->setText(QStringLiteral("01001000"));
        form->pressFindAddress();
        QVERIFY2(form->postalCodeLookup().pending(), c.what);
        QVERIFY2(QTest::qWaitFor([&] { return server.targets().size() == 1; },
                                 test_support::WaitBoundMs),
                 c.what);
        f.program.sink.shown.clear();
        if (c.answer)
            f.program.sink.answers = {*c.answer};

        bool closes = true;
        if (c.closer == Closer::Frame) {
            // The frame's steps: its notice, each window settled, then each closed.
            ProcedureWindow* window = form;   // as the frame sees it
            shell::frameClosing(f.program.app).begin();
            closes = window->settleForFrameClosing();
            QCOMPARE(closes, c.answer != MessageButton::Cancelar);
            if (closes)
                QVERIFY2(window->closeWithFrame(), c.what);
        } else {
            form->pressCancel();   // "&Saída"
        }
        if (c.at == AnswersAt::AfterClose) {
            QVERIFY2(form && form->isClosed(), c.what);   // closed, not yet deleted
            answered = letTheServiceAnswer(server);    // as over the frame's backup notice
        }
        QVERIFY2(answered, c.what);
        QVERIFY2(test_support::postedCallsRanWhileUp(), c.what);
        std::vector<QString> captions;
        for (const auto& shown : f.program.sink.shown)
            captions.push_back(shown.caption);
        QCOMPARE(captions, c.answer ? std::vector<QString>{QStringLiteral("Alteração Cancelada")}
                                    : std::vector<QString>{});
        if (c.answer == MessageButton::Sim) {
            const auto stored = f.storedClient(1);
            QVERIFY2(stored, c.what);
            QCOMPARE(stored->nome, QStringLiteral("Ana"));
            QCOMPARE(stored->cidade.trimmed(), QString());
            QCOMPARE(stored->endereco.trimmed(), QString());
        } else {
            QVERIFY2(f.clients().empty(), c.what);
        }
        if (closes)
            continue;
        // The form stays as the clerk left it; the lookup asked again fills the address.
        QVERIFY(form && !form->isClosed());
        QVERIFY(!form->postalCodeLookup().pending());
        QCOMPARE(field(form, "CIDADE")->text().trimmed(), QString());
        QSignalSpy found(&form->postalCodeLookup(), &registers::PostalCodeLookup::found);
        form->pressFindAddress();
        QVERIFY(found.wait(test_support::WaitBoundMs));
        QCOMPARE(field(form, "CIDADE")->text(), QStringLiteral("São Paulo"));
    }
}

// "1-Clientes", Enter on a client, a new telephone typed, a postal code and "Endereço"; then,
// the service not having answered yet, the clerk leaves the client at once: each move of the
// bar, a search, a search repeated (Ctrl+S); and "Não" to saving the typing. The answer that
// comes afterwards belonged to the first client: the client shown keeps its own address, and
// "OK" stores that, never the first client's.
namespace {

// How the clerk leaves the client shown.
enum class Leaving { Move, Search, SearchAgain };

} // namespace

Q_DECLARE_METATYPE(Leaving)
Q_DECLARE_METATYPE(shell::frames::NavigatorMove)

void ClientWindowsTest::aLookupStillWaitingWhenTheClerkLeavesTheClientFillsNoOtherClient_data()
{
    using frames::NavigatorMove;
    QTest::addColumn<Leaving>("way");
    QTest::addColumn<NavigatorMove>("move");   // the bar's button clicked, for Leaving::Move
    QTest::addColumn<int>("opensOn");          // the row Enter is pressed on (0 Ana, 1 Beto …)
    QTest::addColumn<QString>("asked");        // the client the lookup is asked for
    QTest::addColumn<QString>("reached");      // the client shown once the clerk left it
    const QString ana = QStringLiteral("Ana Souza");
    const QString beto = QStringLiteral("Beto Souza");
    const QString caio = QStringLiteral("Caio Lima");
    QTest::newRow("|<") << Leaving::Move << NavigatorMove::First << 1 << beto << ana;
    QTest::newRow("<<") << Leaving::Move << NavigatorMove::TenBack << 1 << beto << ana;
    QTest::newRow("<") << Leaving::Move << NavigatorMove::Previous << 1 << beto << ana;
    QTest::newRow(">") << Leaving::Move << NavigatorMove::Next << 1 << beto << caio;
    QTest::newRow(">>") << Leaving::Move << NavigatorMove::TenForward << 1 << beto << caio;
    QTest::newRow(">|") << Leaving::Move << NavigatorMove::Last << 1 << beto << caio;
    QTest::newRow("? Lima") << Leaving::Search << NavigatorMove::First << 1 << beto << caio;
    QTest::newRow("Ctrl+S after ? Souza")
        << Leaving::SearchAgain << NavigatorMove::First << 2 << ana << beto;
}

void ClientWindowsTest::aLookupStillWaitingWhenTheClerkLeavesTheClientFillsNoOtherClient()
{
    QFETCH(Leaving, way);
    QFETCH(frames::NavigatorMove, move);
    QFETCH(int, opensOn);
    QFETCH(QString, asked);
    QFETCH(QString, reached);
    // Three clients, each with an address of its own; the service answers with another one.
    const auto stored = [](std::uint32_t code, const char* name, const char* phone,
                           const char* uf, const char* city, const char* district,
                           const char* street) {
        ClientesRecord c = client(code, name, phone, city);
        c.uf = QString::fromUtf8(uf);
        c.bairro = QString::fromUtf8(district);
        c.endereco = QString::fromUtf8(street);
        return c;
    };
    const ClientRows shop{
        stored(1, "Ana Souza", "11110001", "PR", "Curitiba", "Batel", "Rua Bispo Dom José"),
        stored(2, "Beto Souza", "11110002", "BA", "Salvador", "Barra", "Avenida Oceânica"),
        stored(3, "Caio Lima", "11110003", "RS", "Pelotas", "Centro", "Rua XV de Novembro")};
    const auto ownAddress = [&shop](const QString& name) {
        for (const auto& c : shop)
            if (c.nome == name)
                return QStringList{c.uf, c.cidade, c.bairro, c.endereco};
        return QStringList{};
    };
    Fixture f;
    QVERIFY(f.other.add(startup::clientesTable(), shop));
    LoopbackServer server(LoopbackServer::Scheme::Https, [](const QByteArray&) {
        return Answer{reply(1, "SP", "São Paulo", "Sé", "Praça", "da Sé")};
    });
    QVERIFY(server.listening());
    f.askTheHeldService(server);
    QString searchFor;
    QTimer searchOptions;   // the clerk's answer to the search window, each time it is up
    QObject::connect(&searchOptions, &QTimer::timeout, [&searchFor] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* options = w->findChild<VCFSearchOptions*>();
            if (!options || !options->isVisible() || options->isClosed())
                continue;
            // Typed over whatever the window offers, and Enter, as the clerk answers it.
            QTest::keyClick(options->textEntry(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(options->textEntry(), searchFor);
            QTest::keyClick(options->textEntry(), Qt::Key_Return);
            return;
        }
    });
    searchOptions.start(20);
    QApplication::setActiveWindow(&f.area);   // the bar's keys go to the active window
    QVERIFY(QTest::qWaitForWindowActive(&f.area));

    auto* browse = f.openBrowse();
    browse->listWidget()->setCurrentIndex(browse->listWidget()->model()->index(opensOn, 0));
    QTest::keyClick(browse->listWidget(), Qt::Key_Return);
    QPointer<CadastraClientes> form = openWindow<CadastraClientes>();
    QVERIFY(form);
    if (way == Leaving::SearchAgain) {
        searchFor = QStringLiteral("Souza");
        QTest::mouseClick(form->searchButton(), Qt::LeftButton);
    }
    QCOMPARE(field(form, "NOME")->text(), asked);

    // The new telephone, the postal code, "Endereço": the service holds its answer.
    QLineEdit* phone = field(form, "TELEFONES");
    phone->setFocus();
    phone->selectAll();
    QTest::keyClicks(phone, QStringLiteral("11119999"));
    QLineEdit* cep = field(form, "CEP");
    cep->setFocus();
    QTest::keyClick(cep, Qt::Key_Home);
    QTest::keyClicks(cep, QStringLiteral("01001000"));
    QTest::mouseClick(form->findAddressButton(), Qt::LeftButton);
    QVERIFY(form->postalCodeLookup().pending());
    QVERIFY(QTest::qWaitFor([&] { return server.targets().size() == 1; },
                            test_support::WaitBoundMs));

    // At once the clerk leaves the client, and answers "Não" to saving the typing.
    f.program.sink.shown.clear();
    f.program.sink.answers = {MessageButton::Nao};
    switch (way) {
    case Leaving::Move:
        QTest::mouseClick(form->moveButton(move), Qt::LeftButton);
        break;
    case Leaving::Search:
        searchFor = QStringLiteral("Lima");
        QTest::mouseClick(form->searchButton(), Qt::LeftButton);
        break;
    case Leaving::SearchAgain:
        // The frame active again once the search window is gone, as the window system
        // makes it.
        QApplication::setActiveWindow(&f.area);
        QVERIFY(QTest::qWaitForWindowActive(&f.area));
        field(form, "NOME")->setFocus();
        QTest::keyClick(field(form, "NOME"), Qt::Key_S, Qt::ControlModifier);
        break;
    }
    QCOMPARE(field(form, "NOME")->text(), reached);
    QVERIFY(letTheServiceAnswer(server));

    // The client reached shows its own address, and nothing came up but the question.
    const QStringList shown{field(form, "UF")->text(), field(form, "CIDADE")->text(),
                            field(form, "BAIRRO")->text(), field(form, "ENDERECO")->text()};
    QCOMPARE(shown, ownAddress(reached));
    std::vector<QString> captions;
    for (const auto& message : f.program.sink.shown)
        captions.push_back(message.caption);
    QCOMPARE(captions, std::vector<QString>{QStringLiteral("The record has changed")});
    QVERIFY(!form->postalCodeLookup().pending());

    // "OK" stores what the form shows: every client keeps its own address.
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(Fixture::settled(browse));
    QVERIFY(!form || form->isClosed());
    for (const auto& before : shop) {
        const auto now = f.storedClient(before.codigo);
        QVERIFY(now);
        QCOMPARE(now->cidade.trimmed(), before.cidade);
        QCOMPARE(now->endereco.trimmed(), before.endereco);
        QCOMPARE(now->telefones.trimmed(), before.telefones);
    }
}

void ClientWindowsTest::selectModeHandsTheChosenClientToACallerByName()
{
    Fixture f;
    QVERIFY(f.other.add(startup::clientesTable(),
                        ClientRows{client(1, "Ana", "1"), client(2, "Beto", "2")}));

    // A caller of another part: it knows the lookup only by its name.
    auto context = std::make_unique<ProcedureContext>(f.program.app);
    auto* caller = new ProcedureWindow(*context, ProcedureSetup{QStringLiteral("Chamador"), {}});
    caller->adoptContext(std::move(context));
    QVERIFY(caller->openInArea(f.area));
    const ProcedureFactory byName = f.program.app.services.procedures.at(
        QStringLiteral("PesquisaClientes"));
    const ProcedureWindow::Factory make = [byName](ProcedureContext& c) {
        return qobject_cast<ProcedureWindow*>(byName(c));
    };
    std::optional<Response> answer;
    const auto call = [&] {
        answer.reset();
        // The caller's own typing in the buffer does not position the list.
        caller->context().tables().table(startup::clientesTable()).rec.nome =
            QStringLiteral("Beto");
        caller->callProcedure(Request::Select, make,
                              [&](Response response, int) { answer = response; });
        return openWindow<PesquisaClientes>();
    };

    auto* lookup = call();
    QVERIFY(lookup);
    QVERIFY(lookup->selectButton()->isVisible() && lookup->selectButton()->isEnabled());
    QCOMPARE(lookup->list().selected(), 0);
    lookup->list().TakeNewSelection(1);
    QTest::keyClick(lookup->listWidget(), Qt::Key_Return);   // Enter picks in select mode
    QTRY_VERIFY(answer.has_value());
    QCOMPARE(*answer, Response::Completed);
    QCOMPARE(caller->context().tables().table(startup::clientesTable()).rec.codigo, 2u);

    lookup = call();
    QVERIFY(lookup);
    lookup->closeButton()->click();
    QTRY_VERIFY(answer.has_value());
    QCOMPARE(*answer, Response::Cancelled);
}

void ClientWindowsTest::lettersPositionTheListAndTheDetailsFollowTheHighlight()
{
    Fixture f;
    const char* names[] = {"1 Digito", "Ana", "Beto", "Bia", "Caio", "Duda"};
    ClientRows rows;
    for (std::uint32_t i = 0; i < std::size(names); ++i) {
        rows.push_back(client(i + 1, names[i], ""));
        rows.back().telefones = QString::number(500 + i);
        rows.back().cidade = QStringLiteral("Cidade %1").arg(i + 1);
    }
    QVERIFY(f.other.add(startup::clientesTable(), rows));
    auto* browse = f.openBrowse();
    QCOMPARE(browse->letterSheet()->count(), 26);
    QCOMPARE(browse->letterSheet()->tabText(25), QStringLiteral("Z"));
    QVERIFY(browse->selectButton()->isVisible() && !browse->selectButton()->isEnabled());

    browse->letterSheet()->setCurrentIndex(1);   // "B"
    QCOMPARE(highlighted(browse, NameField), QStringLiteral("Beto"));
    QCOMPARE(browse->detail(QStringLiteral("CLI:CIDADE"))->text(), QStringLiteral("Cidade 3"));
    QCOMPARE(browse->detail(QStringLiteral("CLI:TELEFONES:2"))->text(), QStringLiteral("502"));
    const int next = browse->list().selected() + 1;
    browse->listWidget()->setCurrentIndex(browse->listWidget()->model()->index(next, 0));
    QCOMPARE(highlighted(browse, NameField), QStringLiteral("Bia"));
    QCOMPARE(browse->detail(QStringLiteral("CLI:CIDADE"))->text(), QStringLiteral("Cidade 4"));

    // On the phone tab nothing lies at a letter: the last phones, the last one highlighted.
    browse->tabBar()->setCurrentIndex(1);
    browse->letterSheet()->setCurrentIndex(2);   // "C"
    QCOMPARE(highlighted(browse, PhoneField), QStringLiteral("505"));
    QCOMPARE(browse->list().selected(), static_cast<int>(browse->list().rows().size()) - 1);
    QCOMPARE(browse->locatorEntry()->text(), QStringLiteral("C"));

    // The letter and the sort are stored, and the browse opens at them again.
    browse->closeButton()->click();
    QTRY_VERIFY(browse->isClosed());
    platform::ini::IniFile ini(programIniPath(f.program.app.folders.program));
    QCOMPARE(ini.value(QStringLiteral("Preferences"),
                       QStringLiteral("ktSelectedTab14_PesquisaClientes_LocatorSheet"), {}),
             QStringLiteral("3"));
    QVERIFY(ini.setValue(QStringLiteral("Preferences"),
                         QStringLiteral("ktSelectedTab14_PesquisaClientes_CurrentTab"),
                         QStringLiteral("1")));
    browse = f.openBrowse();
    QCOMPARE(browse->letterSheet()->currentIndex(), 2);
    QCOMPARE(highlighted(browse, NameField), QStringLiteral("Caio"));
}

void ClientWindowsTest::theMapOpensTheEncodedEmbedAddressInTheBrowser()
{
    Fixture f;
    ClientesRecord ana = client(1, "Ana & \"Filhos\" <ME>", "1", "São Paulo");
    ana.endereco = QStringLiteral("Rua São João #12 & <fundos>");
    ana.numero = QStringLiteral("12");
    ana.bairro = QStringLiteral("Jardim Ípsilon");
    ana.uf = QStringLiteral("SP");
    QVERIFY(f.other.add(startup::clientesTable(),
                        ClientRows{ana, client(2, "Beto sem bairro", "2", "Campinas")}));
    auto* browse = f.openBrowse();
    std::vector<QUrl> opened;
    browse->setUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });

    // Without a key the map is not configured.
    browse->pressMap();
    QCOMPARE(f.lastText(), registers::mapNotConfiguredMessage());
    QVERIFY(opened.empty());

    f.writeIni(QStringLiteral("Mapa"), QStringLiteral("Chave"), QStringLiteral("chave-123"));
    browse->pressMap();
    QCOMPARE(opened.size(), std::size_t{1});
    const QString address = registers::clientMapAddress(*f.storedClient(1));
    QCOMPARE(address, QStringLiteral("Rua São João #12 & <fundos>,12,Jardim Ípsilon,São Paulo,SP"));
    QCOMPARE(opened[0].toEncoded(),
             QByteArray(registers::DefaultMapEndpoint) + "?key=chave-123&q="
                 + QUrl::toPercentEncoding(address));
    QCOMPARE(shell::reportRange(f.program.app).cliente1, QStringLiteral("Ana & \"Filhos\" <ME>"));

    // A client without a district: the message, and no map.
    browse->list().TakeNewSelection(1);
    browse->pressMap();
    QCOMPARE(f.lastText(), registers::incompleteAddressMessage());
    QCOMPARE(opened.size(), std::size_t{1});
}

void ClientWindowsTest::auditKeysReachTheAuditTrailOrSayItIsMissing()
{
    Fixture f;
    QVERIFY(f.other.add(startup::clientesTable(), ClientRows{client(1, "Ana", "1", "Campinas")}));
    auto* browse = f.openBrowse();
    QApplication::setActiveWindow(browse->window());

    // Until the audit trail is there: stock message 6 naming the procedure.
    QTest::keyClick(browse->listWidget(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(f.lastText().contains(QStringLiteral("BrowseAuditRecord")));

    QStringList calls;
    f.program.app.services.browseAuditRecord = [&](ProcedureContext&, QWidget*,
                                                   platform::tables::TableInstance& table) {
        calls << table.decl().label + QLatin1Char(' ')
                + textOf(table.field(QStringLiteral("NOME")));
    };
    f.program.app.services.browseAuditField =
        [&](ProcedureContext&, QWidget*, platform::tables::TableInstance& table,
            const QString& field, const QString& picture) {
            calls << field + QLatin1Char(' ') + picture;
            table.setField(QStringLiteral("CIDADE"), QStringLiteral("Restaurada"));
        };
    QTest::keyClick(browse->listWidget(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QLineEdit* city = browse->detail(QStringLiteral("CLI:CIDADE"));
    city->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(city));
    QTest::keyClick(city, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(calls, (QStringList{QStringLiteral("CLIENTES Ana"),
                                 QStringLiteral("CLI:CIDADE @s30")}));
    QCOMPARE(city->text(), QStringLiteral("Restaurada"));
}

void ClientWindowsTest::missingRightsDisableOnlyTheGuardedButtons()
{
    Fixture f;
    QVERIFY(f.other.add(startup::clientesTable(), ClientRows{client(1, "Ana", "1")}));
    f.program.app.services.accessMask = [](const QString&, const QString&) { return 1u; };
    auto* browse = f.openBrowse();
    QVERIFY(!browse->insertButton()->isEnabled());
    QVERIFY(!browse->changeButton()->isEnabled());
    QVERIFY(!browse->deleteButton()->isEnabled());
    QVERIFY(browse->viewButton()->isEnabled());
    QVERIFY(browse->mapButton()->isEnabled());
    browse->pressInsert();
    browse->pressDelete();
    QVERIFY(!openWindow<CadastraClientes>());
    QCOMPARE(f.clients().size(), std::size_t{1});

    // Without "Access" the browse does not open, whoever starts it.
    f.program.app.services.accessMask = [](const QString&, const QString&) { return 0u; };
    auto context = std::make_unique<ProcedureContext>(f.program.app);
    auto* refused = new PesquisaClientes(*context);
    refused->adoptContext(std::move(context));
    QVERIFY(!refused->openInArea(f.area));
}


namespace {

// Types into a field as a clerk does: a click into it, the keys, then Tab.
void typeInto(QLineEdit* entry, const QString& text)
{
    QTest::mouseClick(entry, Qt::LeftButton);
    entry->selectAll();
    QTest::keyClicks(entry, text);
    QTest::keyClick(entry, Qt::Key_Tab);
}

// Opens the form to insert a client and types its fields, as the user does.
CadastraClientes* typeNewClient(Fixture& f, PesquisaClientes* browse,
                                std::initializer_list<std::pair<const char*, QString>> typed)
{
    auto* form = f.openForm(browse, &frames::BrowseWindow::pressInsert);
    if (form)
        for (const auto& [name, text] : typed)
            typeInto(field(form, name), text);
    return form;
}

} // namespace

void ClientWindowsTest::aFullMobileNumberIsTypedAndKeptAndItsDigitsAreTheClientsKey()
{
    Fixture f;
    auto* browse = f.openBrowse();
    auto* form = typeNewClient(f, browse, {{"NOME", QStringLiteral("Zeca Lima")},
                                           {"TELEFONES", QStringLiteral("(11) 98765-4321")},
                                           {"CELULAR", QStringLiteral("(11) 91234-5678")}});
    QVERIFY(form);
    QCOMPARE(field(form, "TELEFONES")->text(), QStringLiteral("(11) 98765-4321"));
    form->pressOk();
    QVERIFY(Fixture::settled(browse));
    const auto stored = f.storedClient(1);
    QVERIFY(stored);
    QCOMPARE(stored->telefones, QStringLiteral("(11) 98765-4321"));
    QCOMPARE(stored->celular, QStringLiteral("(11) 91234-5678"));

    // The same number typed without its punctuation is the same telephone.
    form = f.openForm(browse, &frames::BrowseWindow::pressInsert);
    QVERIFY(form);
    typeInto(field(form, "NOME"), QStringLiteral("Outro"));
    typeInto(field(form, "TELEFONES"), QStringLiteral("11987654321"));
    form->pressOk();
    QVERIFY(!form->isClosed());
    QCOMPARE(f.program.sink.shown.back().caption, QStringLiteral("Erro de Chave Duplicada"));
    QCOMPARE(f.clients().size(), std::size_t{1});
    form->pressCancel();
    QVERIFY(Fixture::settled(browse));
}

void ClientWindowsTest::accentedNamesStayUnderTheirLetter()
{
    Fixture f;
    QVERIFY(f.other.add(startup::clientesTable(),
                        ClientRows{client(1, "Vanessa", "1111"), client(2, "Érica", "2222"),
                                   client(3, "Ângela", "3333"), client(4, "bruno", "4444"),
                                   client(5, "Eduardo", "5555")}));
    auto* browse = f.openBrowse();
    QCOMPARE(Fixture::listTexts(browse),
             (std::vector<QString>{QStringLiteral("Ângela"), QStringLiteral("bruno"),
                                   QStringLiteral("Eduardo"), QStringLiteral("Érica"),
                                   QStringLiteral("Vanessa")}));
    // The letter E holds both names that begin with it, the accented one included.
    QTabBar* letters = browse->letterSheet();
    QTest::mouseClick(letters, Qt::LeftButton, {}, letters->tabRect(4).center());   // "E"
    QCOMPARE(highlighted(browse, NameField), QStringLiteral("Eduardo"));
    QTest::mouseClick(letters, Qt::LeftButton, {}, letters->tabRect(0).center());   // "A"
    QCOMPARE(highlighted(browse, NameField), QStringLiteral("Ângela"));
}

// An old CLIENTES file where two clients have telephones with the same digits, which the
// current key holds once: opening the browse converts it, names both, and the second's form
// shows its telephone under "Obs.", where the shop corrects it.
void ClientWindowsTest::twinPhonesOfAnOldFileAreNamedShownAndCorrected()
{
    Fixture f;
    // As the main frame does: a table in an older layout is converted when it is opened.
    f.program.app.services.layoutUpgrade = [&f](const QString& label, const QString& path) {
        const startup::LayoutConversion conv{f.program.sink, QFileInfo(path).path(),
                                             f.program.app.ownerPasswords};
        return startup::UpgradeTableLayouts(conv, false, false, label, path);
    };
    {
        namespace tables = platform::tables;
        const tables::TableDecl& older = startup::clientesLayouts().front().decl;
        tables::TableSet set(f.program.app.folders.data, {}, f.program.app.ownerPasswords);
        auto& t = set.instance(older);
        QVERIFY(t.create());
        QVERIFY(t.open());
        const auto at = [&](const char* name) {
            return static_cast<std::size_t>(older.fieldIndex(QLatin1String(name)));
        };
        const std::pair<const char*, const char*> rows[] = {{"MARIA DA SILVA", "3456-7890"},
                                                            {"JOÃO PEREIRA", "34567890"}};
        std::int64_t code = 0;
        for (const auto& [name, phone] : rows) {
            tables::Record r = tables::clearedRecord(older);
            r[at("CODIGO")] = ++code;
            r[at("NOME")] = QString::fromUtf8(name);
            r[at("TELEFONES")] = QString::fromUtf8(phone);
            r[at("STATUS")] = std::int64_t{1};
            t.setBuffer(r);
            QVERIFY(t.add());
        }
        t.close();
    }

    auto* browse = f.openBrowse();
    QVERIFY(browse);
    QCOMPARE(f.program.sink.shown.back().caption, QStringLiteral("Conversão"));
    QVERIFY2(f.lastText().contains(QStringLiteral(
                 "Código: 1  Cliente: MARIA DA SILVA  Telefones: 3456-7890\n"
                 "Código: 2  Cliente: JOÃO PEREIRA  OBS: Telefone repetido: 34567890")),
             qPrintable(f.lastText()));
    QCOMPARE(Fixture::listTexts(browse), (std::vector<QString>{QStringLiteral("JOÃO PEREIRA"),
                                                               QStringLiteral("MARIA DA SILVA")}));
    QCOMPARE(browse->list().selected(), 0);

    auto* form = f.openForm(browse, &frames::BrowseWindow::pressChange);
    QVERIFY(form);
    QCOMPARE(field(form, "NOME")->text(), QStringLiteral("JOÃO PEREIRA"));
    QCOMPARE(field(form, "TELEFONES")->text(), QString());
    QVERIFY(form->remarks()->isVisible());
    QCOMPARE(form->remarks()->toPlainText(), QStringLiteral("Telefone repetido: 34567890"));

    // The shop gives João a telephone of his own and clears the note.
    typeInto(field(form, "TELEFONES"), QStringLiteral("98888-7777"));
    QTest::mouseClick(form->remarks()->viewport(), Qt::LeftButton);
    QTest::keyClick(form->remarks(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form->remarks(), Qt::Key_Delete);
    form->pressOk();
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.storedClient(2)->telefones, QStringLiteral("98888-7777"));
    QCOMPARE(f.storedClient(2)->obs, QString());
    QCOMPARE(f.storedClient(1)->telefones, QStringLiteral("3456-7890"));
}

// The name and telephone typed for a new client go to the client table and to the entry history
// of the program folder: neither keeps them in clear.
void ClientWindowsTest::aClientAddedUnderOwnerPasswordsIsInNoFileInClear()
{
    Fixture f;
    f.program.app.ownerPasswords.registers = "senha da loja";
    f.program.app.ownerPasswords.dataFile = "senha dos dados";
    registers_test::Station shop(f.program.app);   // a station with the same passwords
    auto* browse = f.openBrowse();
    auto* form = typeNewClient(f, browse, {{"NOME", QStringLiteral("Zulmira Sigilosa")},
                                           {"TELEFONES", QStringLiteral("(11) 97777-1234")},
                                           {"BAIRRO", QStringLiteral("Vila Discreta")}});
    QVERIFY(form);
    form->pressOk();
    QVERIFY(Fixture::settled(browse));
    const auto stored = shop.rows(startup::clientesTable());
    QCOMPARE(stored.size(), std::size_t{1});
    QCOMPARE(stored.front().nome, QStringLiteral("Zulmira Sigilosa"));

    // The next client's form offers what was typed: the history is kept, sealed.
    form = f.openForm(browse, &frames::BrowseWindow::pressInsert);
    QVERIFY(form);
    QVERIFY(field(form, "NOME")->completer());
    QCOMPARE(field(form, "NOME")->completer()->model()->rowCount(), 1);
    form->pressCancel();
    QVERIFY(Fixture::settled(browse));

    // The data folder lies inside the program folder here: every file of both is looked at.
    for (const char* text : {"Zulmira Sigilosa", "97777-1234", "Vila Discreta"})
        QVERIFY2(test_support::filesHolding(f.program.app.folders.program,
                                            QString::fromUtf8(text))
                     .isEmpty(),
                 qPrintable(test_support::filesHolding(f.program.app.folders.program,
                                                       QString::fromUtf8(text))
                                .join(QLatin1Char(' '))));
}


// "Obs." holds 100 characters: keys typed beyond them, and the end of a longer paste, are
// dropped where they go in, so the change is written whole instead of failing at the write.
void ClientWindowsTest::theRemarksTakeNoMoreThanTheirHundredCharactersAsTheyAreTyped()
{
    Fixture f;
    QVERIFY(f.other.add(startup::clientesTable(), ClientRows{client(1, "Ana", "11112222")}));
    auto* browse = f.openBrowse();
    auto* form = f.openForm(browse, &frames::BrowseWindow::pressChange);
    QVERIFY(form);
    QPlainTextEdit* obs = form->remarks();
    QTest::mouseClick(obs->viewport(), Qt::LeftButton);
    const QString ninetyFive = QString(95, u'a');
    QTest::keyClicks(obs, ninetyFive);
    QTest::keyClicks(obs, QStringLiteral("bcdefghijk"));
    QCOMPARE(obs->toPlainText(), ninetyFive + QStringLiteral("bcdef"));
    QCOMPARE(obs->textCursor().position(), 100);

    // Pasted into the middle: what fits goes in, the rest of the paste is dropped.
    QTest::keyClick(obs, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(obs, Qt::Key_Delete);
    QTest::keyClicks(obs, QStringLiteral("inicio fim"));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(obs, Qt::Key_Left);
    QApplication::clipboard()->setText(QString(120, u'x'));
    QTest::keyClick(obs, Qt::Key_V, Qt::ControlModifier);
    const QString pasted = QStringLiteral("inicio ") + QString(90, u'x') + QStringLiteral("fim");
    QCOMPARE(obs->toPlainText(), pasted);

    form->pressOk();
    QVERIFY(Fixture::settled(browse));
    QVERIFY2(f.program.sink.shown.empty(), qPrintable(f.lastText()));
    QCOMPARE(f.storedClient(1)->obs, pasted);
}

// "Ligar antes → portaria ✓" pasted into "Obs.", then OK, on a new client and on a stored one:
// the message names the field as the form labels it and both characters, the focus is on the
// remarks, everything typed stays and nothing is stored. With the characters replaced, OK
// stores the client with its remarks.
void ClientWindowsTest::remarksTheFileCannotHoldAreNamedAndNothingIsStored_data()
{
    QTest::addColumn<bool>("insert");
    QTest::newRow("inclusão") << true;
    QTest::newRow("alteração") << false;
}

void ClientWindowsTest::remarksTheFileCannotHoldAreNamedAndNothingIsStored()
{
    QFETCH(bool, insert);
    Fixture f;
    QVERIFY(f.other.add(startup::clientesTable(), ClientRows{client(1, "Ana", "11112222")}));
    auto* browse = f.openBrowse();
    auto* form = f.openForm(browse, insert ? &frames::BrowseWindow::pressInsert
                                           : &frames::BrowseWindow::pressChange);
    QVERIFY(form);
    if (insert) {
        QTest::mouseClick(field(form, "NOME"), Qt::LeftButton);
        QTest::keyClicks(field(form, "NOME"), QStringLiteral("Beto Lima"));
        QTest::mouseClick(field(form, "TELEFONES"), Qt::LeftButton);
        QTest::keyClicks(field(form, "TELEFONES"), QStringLiteral("33334444"));
    }
    QPlainTextEdit* obs = form->remarks();
    QTest::mouseClick(obs->viewport(), Qt::LeftButton);
    const QString pasted = QStringLiteral("Ligar antes → portaria ✓");
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(obs, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(obs->toPlainText(), pasted);

    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(!form->isClosed());
    QCOMPARE(f.program.sink.texts(),
             std::vector<QString>{QStringLiteral(
                 "O campo \"Obs.\" tem caracteres que o arquivo não guarda: → ✓. Troque-os e "
                 "grave de novo.")});
    QCOMPARE(form->focusWidget(), static_cast<QWidget*>(obs));
    QCOMPARE(obs->toPlainText(), pasted);
    const QString name = insert ? QStringLiteral("Beto Lima") : QStringLiteral("Ana");
    QCOMPARE(field(form, "NOME")->text(), name);
    const std::uint32_t code = insert ? 2 : 1;
    if (insert)
        QVERIFY(!f.storedClient(code));
    else
        QCOMPARE(f.storedClient(code)->obs, QString());

    QTest::keyClick(obs, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(obs, QStringLiteral("Ligar antes - portaria ok"));
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.program.sink.shown.size(), std::size_t{1});
    QVERIFY(f.storedClient(code));
    QCOMPARE(f.storedClient(code)->obs, QStringLiteral("Ligar antes - portaria ok"));
    QCOMPARE(f.storedClient(code)->nome, name);
}

UI_TEST_CLASS(ClientWindowsTest)
#include "clients_uitest.moc"
