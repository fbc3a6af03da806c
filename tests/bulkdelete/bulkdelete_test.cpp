// The utility's rules: the bounds each option needs, the orders its bounds (included) take from
// a real folder, the entries' values, the remembered folder and the administrator's login.
#include "bulkdelete/administrator_login.h"
#include "bulkdelete/deletion_request.h"
#include "bulkdelete/utility_settings.h"

#include "tests/bulkdelete/operators.h"
#include "tests/exchange/order_fixture.h"
#include "tests/support/data_folder.h"
#include "tests/support/files.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace bulkdelete;
using exchange_test::day;

// Each case names the first empty bound of its request's chosen option, or none; both sides map
// "no name" to "-", so a missing name and a nullptr expectation compare equal and any mismatch
// prints as readable text.
TEST(DeletionRequest, theFirstEmptyBoundOfTheChosenOptionIsNamed)
{
    struct Case {
        DeletionRequest request;
        const char* empty;   // nullptr: all filled
    };
    // -1 stands for a blank entry.
    const auto request = [](DeletionOption option, std::initializer_list<std::int32_t> values) {
        DeletionRequest r;
        r.option = option;
        // Values fill the slots in this order: numero1, numero2, data1, data2, numero3, numero4,
        // data3, data4. A shorter list leaves the later slots at their default, so there can be at
        // most eight values. For example, {-1, -1, -1, -1, 1, -1} sets only numero3 to 1.
        Bound* fields[] = {&r.numero1, &r.numero2, &r.data1, &r.data2,
                           &r.numero3, &r.numero4, &r.data3, &r.data4};
        int i = 0;
        for (const auto v : values)
            *fields[i++] = v < 0 ? Bound{} : Bound{v};
        return r;
    };
    using O = DeletionOption;
    // In {1, 9, -1, 5}, numero1 and numero2 are filled and data1 is blank, so "DATA1" is named
    // before data2 is even looked at.
    const Case cases[] = {
        {request(O::ByExitDate, {-1, -1, -1, -1}), "NUMERO1"},   // nothing filled: the first one
        {request(O::ByExitDate, {1, 9, -1, 5}), "DATA1"},
        {request(O::ByExitDate, {1, 9, 4, 5}), nullptr},
        // The counter's 0 is a deliverer code like any other.
        {request(O::ByExitDate, {0, 0, 4, 5}), nullptr},
        // Option 2 looks only at its own two bounds.
        {request(O::ByDeliverer, {-1, -1, -1, -1, 1, -1}), "NUMERO4"},
        {request(O::ByDeliverer, {-1, -1, -1, -1, 0, 3}), nullptr},
        {request(O::ByEntryDate, {-1, -1, -1, -1, -1, -1, 7, -1}), "DATA4"},
        {request(O::ByEntryDate, {-1, -1, -1, -1, -1, -1, 7, 9}), nullptr},
    };
    for (const auto& c : cases) {
        // The returned name, if any, is turned into a std::string, so it can sit beside the
        // expected C string in one EXPECT_EQ.
        const auto empty = firstEmptyBound(c.request);
        EXPECT_EQ(empty ? empty->toStdString() : std::string("-"),
                  c.empty ? std::string(c.empty) : std::string("-"));
    }
}

// Each case deletes from a freshly written shop folder and checks that exactly the listed orders
// are gone. Orders lying on a bound count as inside it.
TEST(DeletionRequest, eachOptionRemovesTheOrdersInsideItsBoundsTheBoundsIncluded)
{
    struct Case {
        const char* name;
        DeletionRequest request;
        QStringList gone;
    };
    // exit never sets an option, so it keeps the request's default; the "exit date" case depends
    // on that default.
    DeletionRequest exit;
    exit.numero1 = 1;
    exit.numero2 = 4;
    exit.data1 = day(2020, 1, 1);
    exit.data2 = day(2020, 1, 31);
    DeletionRequest deliverer;
    deliverer.option = DeletionOption::ByDeliverer;
    deliverer.numero3 = 1;
    deliverer.numero4 = 3;
    DeletionRequest entry;
    entry.option = DeletionOption::ByEntryDate;
    entry.data3 = day(2019, 12, 20);
    entry.data4 = day(2020, 2, 1);
    // Copied from deliverer, so it keeps ByDeliverer. With both bounds at 2, only that deliverer's
    // orders (B, C, F) are removed.
    DeletionRequest equal = deliverer;
    equal.numero3 = equal.numero4 = 2;
    DeletionRequest counter = deliverer;
    counter.numero3 = 0;
    counter.numero4 = 1;
    // The bounds 3 to 1 are not swapped: a lower bound above the upper one matches nothing, so
    // nothing is removed.
    DeletionRequest reversed = deliverer;
    reversed.numero3 = 3;
    reversed.numero4 = 1;
    const Case cases[] = {
        // A left on the 1st and D on the 31st, the bounds; C has not left.
        {"exit date", exit, {"A", "B", "D", "F"}},
        {"deliverers 1 to 3", deliverer, {"A", "B", "C", "D", "F"}},
        // Entry date alone, delivered or not; A and E were entered on the bounds.
        {"entry date", entry, {"A", "B", "C", "D", "E", "F"}},
        {"equal bounds: that deliverer", equal, {"B", "C", "F"}},
        {"from the counter's 0 to 1", counter, {"A"}},
        {"a lower bound above the upper one", reversed, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for every case, so one case's deletions cannot change what the next case
        // finds.
        test_support::DataFolder folder;
        exchange_test::writeOrders(folder.path(), exchange_test::shopOrders());
        const auto before = exchange_test::snapshot(folder.path());
        exchange::BulkDeletion run(folder.path(), selectionOf(c.request));
        ASSERT_TRUE(run.start());
        // The run advances one step per call until Done. ASSERT_NE ends the test at the first
        // Failed instead of letting the loop spin.
        while (run.step() != exchange::BulkDeletion::Progress::Done)
            ASSERT_NE(run.progress(), exchange::BulkDeletion::Progress::Failed);
        // The snapshot is compared only after finish() succeeds.
        ASSERT_TRUE(run.finish());
        EXPECT_EQ(exchange_test::snapshot(folder.path()),
                  exchange_test::keptSnapshot(before, c.gone));
    }
}

// Checks the confirmation, end and error texts. Codes are zero-padded to six digits, dates are
// written dd/mm/yyyy, and 1200 is printed as "1.200".
TEST(DeletionRequest, textsNameTheBoundsTheCountAndTheEnd)
{
    DeletionRequest r;
    r.numero1 = 0;
    r.numero2 = 9;
    r.data1 = day(2020, 1, 1);
    r.data2 = day(2020, 1, 31);
    EXPECT_EQ(confirmationText(r, 1200, QStringLiteral("/srv/loja/dados")),
              QStringLiteral("Exclusão por Data de Saída: notas dos entregadores de 000000 a "
                             "000009, com saída de 01/01/2020 a 31/01/2020.\nOs limites "
                             "informados entram na exclusão.\n\n"
                             "1.200 notas serão excluídas da pasta\n/srv/loja/dados\ncom seus "
                             "itens e pagamentos.\nConfirma a exclusão?"));
    // data1 and data2 are still set from before, but the entry-date text names only data3 and
    // data4.
    r.option = DeletionOption::ByEntryDate;
    r.data3 = day(2020, 3, 1);
    r.data4 = day(2020, 3, 31);
    EXPECT_TRUE(confirmationText(r, 1, QStringLiteral("/srv/loja")).startsWith(
        QStringLiteral("Exclusão por Data de Lançamento: notas lançadas de 01/03/2020 a "
                       "31/03/2020, havendo saída ou não.")));
    // A count of 1 switches the sentence to the singular, "nota será excluída".
    EXPECT_TRUE(confirmationText(r, 1, QStringLiteral("/srv/loja"))
                    .contains(QStringLiteral("1 nota será excluída")));
    // The three counts are orders, items and payments, in that order. Each word follows its own
    // count: 1 gives "pagamento".
    EXPECT_EQ(doneText({2, 3, 1}),
              QStringLiteral("Trabalho Encerrado.\n2 notas excluídas, com 3 itens e 1 pagamento."));
    using platform::tables::Code;
    // An access-denied status is shown with the table it came from and ends with advice to close
    // the system on every station.
    const QString inUse = runErrorText(platform::tables::Status::error(Code::AccessDenied),
                                       QStringLiteral("ITENS"));
    EXPECT_TRUE(inUse.startsWith(QStringLiteral("Error: Acesso negado\nArquivo: ITENS.")));
    EXPECT_TRUE(inUse.endsWith(QStringLiteral("Feche o sistema em todas as estações e tente de "
                                              "novo.")));
}

TEST(DeletionRequest, entriesTakeSixDigitCodesTheCountersZeroAndDatesAndBlankIsEmpty)
{
    struct Case {
        const char* text;
        std::optional<Bound> code;
        std::optional<Bound> day;
    };
    const std::int32_t jan1 = day(2020, 1, 1);
    // std::nullopt means the text is refused; Bound{} means it is accepted as blank. The empty
    // date mask counts as blank only for dates. "1234567" has too many digits, and 31/02/2020 is
    // not a real day.
    const Case cases[] = {
        {"", Bound{}, Bound{}},
        {"  /  /    ", std::nullopt, Bound{}},   // a date entry's mask with nothing typed
        {"0", 0, std::nullopt},
        {"000000", 0, std::nullopt},
        {"000012", 12, std::nullopt},
        {"999999", 999999, std::nullopt},
        {"1234567", std::nullopt, std::nullopt},
        {"12a", std::nullopt, std::nullopt},
        {"01/01/2020", std::nullopt, jan1},
        {"31/02/2020", std::nullopt, std::nullopt},
        {"01/01/", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Every text goes through both parsers, so each case states what both of them give.
        EXPECT_EQ(parseDeliverer(QString::fromLatin1(c.text)), c.code);
        EXPECT_EQ(parseDay(QString::fromLatin1(c.text)), c.day);
    }
    EXPECT_EQ(formatDeliverer(12), QStringLiteral("000012"));
    EXPECT_EQ(formatDeliverer(0), QStringLiteral("000000"));
    // A blank bound formats to an empty string, never to "000000".
    EXPECT_EQ(formatDeliverer(Bound{}), QString());
    EXPECT_EQ(formatDay(Bound{}), QString());
    EXPECT_EQ(formatDay(jan1), QStringLiteral("01/01/2020"));
}

TEST(UtilitySettings, theFolderIsTakenWithoutItsClosingSlashAndMustHoldTheOrderTables)
{
    struct Trim {
        const char* typed;
        const char* taken;
    };
    // Spaces around the path are trimmed, backslashes become slashes, and exactly one closing
    // slash is dropped. "/" stays the root, and "//" keeps one slash.
    const Trim trims[] = {{"/srv/dados/", "/srv/dados"}, {"  /srv/dados  ", "/srv/dados"},
                          {"C:\\LAVANDERIA\\DADOS\\", "C:/LAVANDERIA/DADOS"}, {"/", "/"},
                          {"/srv/dados//", "/srv/dados/"}};
    for (const auto& t : trims)
        EXPECT_EQ(trimmedFolder(QString::fromLatin1(t.typed)), QString::fromLatin1(t.taken));

    test_support::DataFolder folder;
    EXPECT_EQ(folderProblem(QString()), QStringLiteral("Informe o caminho da base de dados."));
    EXPECT_TRUE(folderProblem(folder.file(QStringLiteral("nada")))->contains(
        QStringLiteral("não existe")));
    // A folder typed through links that loop is told as a loop, not as missing.
    const QString loop = folder.file(QStringLiteral("laco"));
    // A link that points at itself makes the loop that folderProblem must report.
    ASSERT_TRUE(QFile::link(loop, loop));
    EXPECT_EQ(folderProblem(loop + QStringLiteral("/dados")),
              QStringLiteral("O caminho \"%1\" é um link simbólico para \"%1\", mas os links "
                             "formam um laço (um aponta para o outro) e nunca chegam a uma pasta. "
                             "Corrija o link para que aponte para a pasta certa e informe a "
                             "pasta de novo.")
                  .arg(loop));
    // With only SERVICO.TPS present, the message lists both missing tables in order.
    test_support::writeAll(folder.file(QStringLiteral("SERVICO.TPS")), "x");
    EXPECT_TRUE(folderProblem(folder.path())->endsWith(QStringLiteral("falta ITENS.TPS, "
                                                                      "PAGAMENT.TPS.")));
    test_support::writeAll(folder.file(QStringLiteral("ITENS.TPS")), "x");
    test_support::writeAll(folder.file(QStringLiteral("PAGAMENT.TPS")), "x");
    // Once all three tables are present, no problem is returned.
    EXPECT_FALSE(folderProblem(folder.path()));
}

TEST(UtilitySettings, theFolderIsRememberedPerUserAndFirstTakenFromTheMainProgram)
{
    test_support::DataFolder config;
    test_support::DataFolder program;
    const QString settings = settingsFilePath(config.file(QStringLiteral("apagalote")));
    // With no settings file and no program INI, the folder comes back empty.
    EXPECT_EQ(readDataFolder(settings, program.path()), QString());
    test_support::writeAll(program.file(QStringLiteral("vestrina.INI")),
                           "[Preserved]\r\nGLO:DefaultPath=/srv/loja\r\n");
    // Until the utility has its own setting, it falls back to GLO:DefaultPath in the [Preserved]
    // section of the main program's INI.
    EXPECT_EQ(readDataFolder(settings, program.path()), QStringLiteral("/srv/loja"));
    ASSERT_TRUE(writeDataFolder(settings, QStringLiteral("/srv/outra")));
    // Once written, the utility's own setting takes precedence over the program's INI.
    EXPECT_EQ(readDataFolder(settings, program.path()), QStringLiteral("/srv/outra"));
    // The file is written as a [PathExclui] section with Pasta= and CRLF line ends.
    EXPECT_EQ(test_support::readAll(settings), QByteArray("[PathExclui]\r\nPasta=/srv/outra\r\n"));
}

TEST(AdministratorLogin, onlyAnAdministratorOfTheFolderIsAccepted)
{
    test_support::DataFolder folder;
    // The minimum hash cost keeps the password hashing fast in these tests.
    const auto cost = platform::access::HashCost::minimum();
    // At this point the folder has no operator store at all: the login is refused and no
    // OPERADOR.TPS is created.
    const AdministratorLogin none = loginAdministrator(folder.path(), QStringLiteral("gerente"),
                                                       bulkdelete_test::AdminPassword, cost);
    EXPECT_FALSE(none.accepted());
    EXPECT_TRUE(none.refusal.startsWith(QStringLiteral("Nenhum operador")));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("OPERADOR.TPS"))))
        << "the utility never starts a store";

    bulkdelete_test::addOperators(folder.path());
    struct Case {
        const char* login;
        QString password;
        bool accepted;
        bool wrongPassword;
    };
    // The login name matches regardless of case. The administrator with the wrong password is
    // flagged wrongPassword, while the clerk is refused for their role, not their password.
    const Case cases[] = {{"gerente", bulkdelete_test::AdminPassword, true, false},
                          {"GERENTE", bulkdelete_test::AdminPassword, true, false},
                          {"gerente", bulkdelete_test::ClerkPassword, false, true},
                          {"caixa", bulkdelete_test::ClerkPassword, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        const AdministratorLogin r =
            loginAdministrator(folder.path(), QString::fromLatin1(c.login), c.password, cost);
        EXPECT_EQ(r.accepted(), c.accepted) << r.refusal.toStdString();
        EXPECT_EQ(r.wrongPassword, c.wrongPassword);
        // A valid session comes with acceptance and never without it.
        EXPECT_EQ(r.session.isValid(), c.accepted);
    }
}
