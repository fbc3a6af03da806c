// Access control against a real temporary data folder: first administrator, login through the
// Argon2id hash, operator upkeep, rights masks, secrets kept out of files and logs, and
// connected stations between processes.
#include "platform/access/access_store.h"
#include "platform/access/access_tables.h"
#include "platform/access/connected_stations.h"
#include "platform/access/password_tries.h"
#include "tests/support/data_folder.h"
#include "tests/support/files.h"
#include "tests/support/child_lines.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/stat.h>

using namespace platform::access;
using platform::tables::TableSet;

namespace {

// Password of the first administrator made by firstAdmin; it is longer than eight characters, so
// it passes the length rule that the tests below check.
const QString AdminPassword = QStringLiteral("Gaveta#2024");

// Each test gets a fresh data folder and a store over it at the minimum hash cost, which keeps
// Argon2id hashing quick; a second store or TableSet on the same folder stands for another station
// or a copy.
struct AccessControl : ::testing::Test {
    test_support::DataFolder folder;
    AccessStore store{folder.path(), HashCost::minimum()};

    // The password is confirmed with itself; a refusal only fails a non-fatal expectation with the
    // store's message, and the session of the refused result is still returned.
    Session firstAdmin()
    {
        auto r = store.createFirstAdministrator(QStringLiteral("ana"), QStringLiteral("Ana Souza"),
                                                AdminPassword, AdminPassword);
        EXPECT_TRUE(r) << r.result.message.toStdString();
        return r.session;
    }

    // The name is the login upper-cased and the password is confirmed with itself; the returned
    // code is what the store writes through the pointer, and it stays 0 when nothing is written.
    std::int32_t addClerk(const Session& admin, const QString& login, const QString& password,
                          bool administrator = false)
    {
        std::int32_t id = 0;
        const auto r = store.addOperator(admin, {login, login.toUpper(), administrator, password,
                                                 password},
                                         &id);
        EXPECT_TRUE(r) << r.message.toStdString();
        return id;
    }

    // A refused login fails a non-fatal expectation naming the login, and the refused result's
    // session is still returned.
    Session loginAs(const QString& login, const QString& password)
    {
        auto r = store.login(login, password);
        EXPECT_TRUE(r) << login.toStdString();
        return r.session;
    }

    // The stored OPERADOR row of a login, read straight from the table.
    OperadorRecord storedRow(const QString& login)
    {
        // Opens the tables apart from the store, so the test sees what reached the file rather
        // than anything the store holds.
        TableSet set(folder.path());
        auto& t = set.table(operadorTable());
        EXPECT_TRUE(t.open());
        // The login goes into the record buffer before get, which looks the row up by the login
        // key and fills t.rec with it.
        t.rec.login = login;
        EXPECT_TRUE(t.get(QString::fromLatin1(OperadorLoginKey)));
        return t.rec;
    }
};

// Item names take bits by position: Access is bit 0 (1), Relatório bit 6 (64), Segurança bit 9
// (512), Fechament bit 12 (4096); the trailing pipes make 32 slots, 13 of them named.
const char* const MainItems = "Access|Cadastros|Usuario|Clientes|OutrosCad|Recebimen|Relatório|"
                              "OutrasRot|Exclusão|Segurança|PesqUsuar|Estorno|Fechament"
                              "|||||||||||||||||||";

} // namespace

TEST_F(AccessControl, emptyStoreTakesItsFirstAdministratorOnceAndOnlyWithAConfirmedPassword)
{
    // Before any table exists the count is 0, the same answer as for an empty table.
    EXPECT_EQ(store.operatorCount(), 0) << "no tables yet counts as empty";

    const QString ana = QStringLiteral("ana");
    // A confirmation that differs and a three-character password are both refused as InvalidInput,
    // and neither leaves an operator behind.
    const auto mismatch = store.createFirstAdministrator(ana, QStringLiteral("Ana"), AdminPassword,
                                                         QStringLiteral("outra"));
    EXPECT_EQ(mismatch.result.refusal, Refusal::InvalidInput);
    const auto tooShort = store.createFirstAdministrator(ana, QStringLiteral("Ana"),
                                                         QStringLiteral("abc"),
                                                         QStringLiteral("abc"));
    EXPECT_EQ(tooShort.result.refusal, Refusal::InvalidInput);
    EXPECT_EQ(store.operatorCount(), 0);

    const Session admin = firstAdmin();
    EXPECT_TRUE(admin.isValid());
    EXPECT_TRUE(admin.administrator);
    EXPECT_EQ(admin.name, QStringLiteral("Ana Souza"));
    EXPECT_EQ(store.operatorCount(), 1);

    // A second station that also saw the empty store is refused and changes nothing.
    const auto late = store.createFirstAdministrator(QStringLiteral("bia"), QStringLiteral("Bia"),
                                                     AdminPassword, AdminPassword);
    // The store checks for emptiness again when it creates, so a second creator gets
    // AlreadyStarted instead of a second administrator.
    EXPECT_EQ(late.result.refusal, Refusal::AlreadyStarted);
    EXPECT_EQ(store.operatorCount(), 1);
    EXPECT_FALSE(store.login(QStringLiteral("bia"), AdminPassword));
}

// A backup copying the folder holds the operators (read, nobody else writing): a login waits a
// moment for it; held past the wait, the refusal says the file is in use by another station or
// a copy of the folder, and the next login, once the copy ended, goes in.
TEST_F(AccessControl, loginWaitsForACopyOfTheFolderAndSaysWhoHoldsTheOperators)
{
    firstAdmin();
    // Read-only with others denied writing: the hold a folder copy keeps on the operators table.
    const int copying = platform::tables::OpenMode::ReadOnly | platform::tables::OpenMode::DenyWrite;
    {
        // Held through a unique_ptr so the thread can release it by reset after 700 ms, while the
        // login on this thread is waiting.
        auto copy = std::make_unique<TableSet>(folder.path());
        ASSERT_TRUE(copy->table(operadorTable()).open(copying));
        std::thread ends([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            copy.reset();
        });
        // Succeeds only because its wait outlasts the 700 ms before the hold is released.
        const auto r = store.login(QStringLiteral("ana"), AdminPassword);
        // Joined before the block ends, because the thread uses copy by reference.
        ends.join();
        EXPECT_TRUE(r) << r.result.message.toStdString();
    }
    // This hold lasts through the whole login, so the wait runs out and the refusal names the
    // holder.
    TableSet copy(folder.path());
    ASSERT_TRUE(copy.table(operadorTable()).open(copying));
    const auto held = store.login(QStringLiteral("ana"), AdminPassword);
    EXPECT_FALSE(held);
    EXPECT_EQ(held.result.message,
              QStringLiteral("O cadastro de operadores está em uso por outra estação ou por uma "
                             "cópia da pasta.\nEspere que ela termine e tente novamente."));
    // Closing releases the hold, and the next login goes in at once.
    copy.table(operadorTable()).close();
    EXPECT_TRUE(store.login(QStringLiteral("ana"), AdminPassword));
}

TEST_F(AccessControl, loginAcceptsOnlyTheRightPairAndRefusesAlikeUnknownLoginsAndWrongPasswords)
{
    firstAdmin();
    // Blanks around the login are dropped and its case is ignored; the session carries the login
    // as stored, in lower case.
    const auto good = store.login(QStringLiteral("  ANA "), AdminPassword);
    ASSERT_TRUE(good) << "login ignores case and surrounding blanks";
    EXPECT_EQ(good.session.login, QStringLiteral("ana"));

    struct Case { const char* login; QString password; };
    // Wrong password case, a trailing blank, an empty password, an empty login, an unknown login
    // and an overlong one all get the same refusal and message, whether the login exists or not.
    const Case refusedCases[] = {{"ana", QStringLiteral("gaveta#2024")},   // password case counts
                                 {"ana", AdminPassword + QLatin1Char(' ')},
                                 {"ana", QString()},
                                 {"", AdminPassword},
                                 {"bia", AdminPassword},
                                 {"ana_com_login_longo", AdminPassword}};
    for (const auto& c : refusedCases) {
        const auto r = store.login(QString::fromUtf8(c.login), c.password);
        EXPECT_FALSE(r) << c.login;
        EXPECT_EQ(r.result.refusal, Refusal::WrongCredentials) << c.login;
        EXPECT_EQ(r.result.message, QStringLiteral("Login ou senha inválidos.")) << c.login;
        EXPECT_FALSE(r.session.isValid());
    }
}

TEST_F(AccessControl, passwordIsKeptOnlyAsAnArgon2idHashAndAcceptedOnlyThroughIt)
{
    firstAdmin();
    // Read straight from the table, so the check covers what is written to disk.
    const OperadorRecord row = storedRow(QStringLiteral("ana"));
    // The stored value is an encoded Argon2id string with its type prefix, and it never holds the
    // password itself.
    EXPECT_TRUE(row.hashSenha.startsWith(QStringLiteral("$argon2id$")))
        << row.hashSenha.toStdString();
    EXPECT_FALSE(row.hashSenha.contains(AdminPassword));

    // The same password hashes differently every time (a fresh salt).
    const auto again = hashPassword(AdminPassword, HashCost::minimum());
    ASSERT_TRUE(again);
    EXPECT_NE(QString::fromLatin1(*again), row.hashSenha);
    EXPECT_TRUE(passwordMatches(AdminPassword, *again));

    // A plain password written where the hash belongs never lets anyone in.
    {
        TableSet set(folder.path());
        auto& t = set.table(operadorTable());
        ASSERT_TRUE(t.open());
        t.rec.login = QStringLiteral("ana");
        ASSERT_TRUE(t.get(QString::fromLatin1(OperadorLoginKey)));
        // The password itself is written into the hash column through the table, skipping the
        // store.
        t.rec.hashSenha = AdminPassword;
        ASSERT_TRUE(t.put());
    }
    // Text in the hash column that is not a hash admits no one, even when it equals the password
    // typed.
    EXPECT_FALSE(store.login(QStringLiteral("ana"), AdminPassword));
    // The raw password bytes passed as the hash are refused the same way.
    EXPECT_FALSE(passwordMatches(AdminPassword, AdminPassword.toLatin1()));
}

TEST_F(AccessControl, hashMadeWithAnotherCostIsRenewedAtTheNextGoodLogin)
{
    firstAdmin();
    const QString before = storedRow(QStringLiteral("ana")).hashSenha;
    // One more operation and twice the memory of the minimum cost, so hashes made at the minimum
    // count as made with another cost.
    const HashCost dearer{HashCost::minimum().operations + 1, HashCost::minimum().memoryBytes * 2};
    // A second store over the same folder stands for a station set up with that cost.
    AccessStore other(folder.path(), dearer);
    EXPECT_FALSE(other.login(QStringLiteral("ana"), QStringLiteral("errada")));
    // A wrong password leaves the stored hash byte for byte as it was.
    EXPECT_EQ(storedRow(QStringLiteral("ana")).hashSenha, before) << "a refusal writes nothing";
    ASSERT_TRUE(other.login(QStringLiteral("ana"), AdminPassword));
    const QString after = storedRow(QStringLiteral("ana")).hashSenha;
    EXPECT_NE(after, before);
    // After the good login the stored hash carries the dearer parameters, so that store no longer
    // wants to renew it.
    EXPECT_FALSE(hashNeedsRenewal(after.toLatin1(), dearer));
    // The encoded hash holds its own Argon2 parameters, so a store of another cost still verifies
    // it.
    EXPECT_TRUE(store.login(QStringLiteral("ana"), AdminPassword));
}

TEST_F(AccessControl, administratorsResetWinsOverTheHashRenewalOfAConcurrentLogin)
{
    const Session admin = firstAdmin();
    const QString login = QStringLiteral("caixa");
    const std::int32_t caixa = addClerk(admin, login, QStringLiteral("balcao-inicial"));
    // A station whose cost differs from the store's renews the hash at every good login; a
    // dear cost keeps the renewal busy long enough for the reset to land in the middle of it.
    AccessStore station(folder.path(), HashCost{3, 32u << 20});
    // The overlap depends on timing, so eight rounds give the reset several chances to land inside
    // a renewal.
    constexpr int Rounds = 8;
    for (int round = 0; round < Rounds; ++round) {
        const QString old = QStringLiteral("antiga-%1-senha").arg(round);
        const QString reset = QStringLiteral("trocada-%1-senha").arg(round);
        // Each round first sets the old password, so the station's login succeeds and starts its
        // renewal.
        ASSERT_TRUE(store.changeOperator(admin, caixa, {login, QStringLiteral("Caixa"), false,
                                                        old, old}));
        // The login's result is ignored: when the reset lands first, it is rightly refused.
        std::thread clerk([&] { (void)station.login(login, old); });
        // A 5 ms head start, so the login is likely inside its slow rehash when the
        // administrator's change arrives.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto changed = store.changeOperator(admin, caixa, {login, QStringLiteral("Caixa"),
                                                                 false, reset, reset});
        // Joined before the checks, so both writes have ended and the row is final.
        clerk.join();
        ASSERT_TRUE(changed) << changed.message.toStdString();
        // The stored hash must verify the reset password; a renewal written after the reset would
        // make it verify the old one.
        EXPECT_TRUE(passwordMatches(reset, storedRow(login).hashSenha.toLatin1()))
            << "round " << round << ": the login wrote the old password over the reset";
        EXPECT_FALSE(store.login(login, old)) << "round " << round;
    }
}

TEST_F(AccessControl, changeOfPasswordNeedsTheCurrentOneAndReplacesIt)
{
    const Session admin = firstAdmin();
    const QString fresh = QStringLiteral("nova-senha");
    // A wrong current password is refused as WrongCredentials.
    EXPECT_EQ(store.changePassword(admin, QStringLiteral("errada"), fresh, fresh).refusal,
              Refusal::WrongCredentials);
    const QString typo = QStringLiteral("nova-senhA");
    // A confirmation that differs from the new password only in the case of one letter is refused
    // as InvalidInput.
    EXPECT_EQ(store.changePassword(admin, AdminPassword, fresh, typo).refusal,
              Refusal::InvalidInput);
    EXPECT_TRUE(store.login(QStringLiteral("ana"), AdminPassword)) << "refusals changed nothing";

    ASSERT_TRUE(store.changePassword(admin, AdminPassword, fresh, fresh));
    EXPECT_FALSE(store.login(QStringLiteral("ana"), AdminPassword));
    EXPECT_TRUE(store.login(QStringLiteral("ana"), fresh));
    // confirmPassword checks against the stored hash, so after the change only the new password
    // confirms the session.
    EXPECT_TRUE(store.confirmPassword(admin, fresh)) << "the screen lock asks for the new one";
    EXPECT_FALSE(store.confirmPassword(admin, AdminPassword));
}

TEST_F(AccessControl, newPasswordsNeedEightCharactersAndAnOlderShortOneLogsInReported)
{
    const Session admin = firstAdmin();
    const std::int32_t caixa = addClerk(admin, QStringLiteral("caixa"), QStringLiteral("balcao01"));
    const QString seven = QStringLiteral("1234567");
    const QString tooShort = QStringLiteral("A senha precisa ter pelo menos 8 caracteres.");
    // Four ways of setting a password share the rule and the message; the first-administrator call
    // is made on a started store and still gets InvalidInput, so the length is checked before the
    // store's state.
    const AccessResult refusals[] = {
        store.createFirstAdministrator(QStringLiteral("bia"), QStringLiteral("Bia"), seven, seven)
            .result,
        store.addOperator(admin, {QStringLiteral("bia"), QStringLiteral("Bia"), false,
                                  QStringLiteral("1234"), QStringLiteral("1234")}),
        store.changeOperator(admin, caixa, {QStringLiteral("caixa"), QStringLiteral("Caixa"),
                                            false, seven, seven}),
        store.changePassword(admin, AdminPassword, seven, seven),
    };
    for (const auto& r : refusals) {
        EXPECT_EQ(r.refusal, Refusal::InvalidInput);
        EXPECT_EQ(r.message, tooShort);
    }
    // The refusals changed no stored password.
    EXPECT_TRUE(store.login(QStringLiteral("caixa"), QStringLiteral("balcao01")));
    EXPECT_TRUE(store.login(QStringLiteral("ana"), AdminPassword));

    // A four-character password kept from before the rule still logs in, and is reported.
    {
        // Writes a hash of a four-character password straight into the row, as a row made before
        // the rule would hold.
        TableSet set(folder.path());
        auto& t = set.table(operadorTable());
        ASSERT_TRUE(t.open());
        t.rec.login = QStringLiteral("caixa");
        ASSERT_TRUE(t.get(QString::fromLatin1(OperadorLoginKey)));
        t.rec.hashSenha = QString::fromLatin1(*hashPassword(QStringLiteral("1234"),
                                                            HashCost::minimum()));
        ASSERT_TRUE(t.put());
    }
    const auto old = store.login(QStringLiteral("caixa"), QStringLiteral("1234"));
    ASSERT_TRUE(old);
    // The login goes in and sets passwordTooShort so the caller can ask for a change; a long
    // password leaves the flag clear.
    EXPECT_TRUE(old.passwordTooShort);
    EXPECT_FALSE(store.login(QStringLiteral("ana"), AdminPassword).passwordTooShort);
    EXPECT_TRUE(AccessStore::shortPasswordQuestion().contains(QStringLiteral("8 caracteres")));
    const Session clerk = old.session;
    // The clerk's own session may replace the short password by giving it as the current one;
    // afterwards the flag no longer comes up.
    ASSERT_TRUE(store.changePassword(clerk, QStringLiteral("1234"), QStringLiteral("balcao02"),
                                     QStringLiteral("balcao02")));
    EXPECT_FALSE(store.login(QStringLiteral("caixa"), QStringLiteral("balcao02"))
                     .passwordTooShort);
}

TEST(PasswordTries, refusalsPastTheFreeOnesWaitLongerAndLongerUntilAGoodPassword)
{
    using std::chrono::milliseconds;
    using std::chrono::seconds;
    // A fake clock: the lambda captures now by reference, so moving now moves the throttle's time.
    PasswordThrottle::Clock::time_point now{seconds{1000}};
    // One throttle for the station holds the count of refusals across every window opened on it.
    PasswordThrottle station([&] { return now; });

    // Refusals in a row, the wait each one sets, and whether its window gives up.
    struct Step {
        seconds wait;
        bool denied;
    };
    // Waits follow the station's running count: refusals 1 to 3 wait 0, then 1, 2, 4, 8, 16 s,
    // then 30 s where doubling would give 32; each window is denied at its fourth refusal, the 4th
    // and the 8th overall.
    const Step steps[] = {{seconds{0}, false},  {seconds{0}, false},  {seconds{0}, false},
                          {seconds{1}, true},   {seconds{2}, false},  {seconds{4}, false},
                          {seconds{8}, false},  {seconds{16}, true},  {seconds{30}, false},
                          {seconds{30}, false}};
    // Kept in an optional so a new window can be built in place by emplace when a denied one
    // closes.
    std::optional<PasswordTries> window(std::in_place, station);
    int inWindow = 0;
    for (const auto& step : steps) {
        // Each step begins once the previous wait has run out, so no wait is asked.
        ASSERT_EQ(window->mustWait(), std::nullopt);
        const auto verdict = window->refused();
        EXPECT_EQ(verdict.wait, step.wait) << station.refusals();
        EXPECT_EQ(verdict.denied, step.denied) << station.refusals();
        EXPECT_EQ(station.waitLeft(), step.wait);
        if (step.wait > seconds{0}) {
            // A try that comes too soon is told to wait, and is not counted.
            now += step.wait / 2;
            const auto told = window->mustWait();
            ASSERT_TRUE(told);
            EXPECT_TRUE(told->contains(QStringLiteral("Aguarde"))) << told->toStdString();
            now += step.wait - step.wait / 2;
        }
        // With RefusalsBeforeDenial at 3, the fourth refusal in a window passes the test and opens
        // a new window.
        if (++inWindow > PasswordTries::RefusalsBeforeDenial) {
            window.emplace(station);   // the denied window closed; the next one opens
            inWindow = 0;
        }
    }
    // Ten refusals over three windows: the count lives in the throttle, not in the window.
    EXPECT_EQ(station.refusals(), 10) << "closing windows does not start the count again";
    // A huge count gives the longest wait instead of growing further.
    EXPECT_EQ(PasswordThrottle::waitAfter(1'000'000), PasswordThrottle::LongestWait);
    // Seconds are rounded up: 1 ms reads as 1 segundo in the singular, 29,001 ms as 30 segundos.
    EXPECT_EQ(PasswordThrottle::waitMessage(milliseconds{1}),
              QStringLiteral("Senha errada vezes demais. Aguarde 1 segundo e tente de novo."));
    EXPECT_EQ(PasswordThrottle::waitMessage(milliseconds{29'001}),
              QStringLiteral("Senha errada vezes demais. Aguarde 30 segundos e tente de novo."));

    // A good password resets the station's count to 0, so the next refusal is free again.
    window->accepted();
    EXPECT_EQ(station.refusals(), 0);
    EXPECT_EQ(window->refused().wait, seconds{0}) << "a good password starts the count again";
}

TEST(AccessRightsItems, itemListsGiveBitsByPosition)
{
    struct Case {
        QString list;
        QStringList granted;
        RightsMask mask;
        int count;
    };
    // Slot positions give bits: Access and Relatório give 1 + 64 = 65; names are matched without
    // regard to case, so fechament gives 4096; in the four-name list with 24 more pipes (28 slots)
    // Access and Cancela give 1 + 8 = 9 and an unknown name adds nothing; blanks around Finaliza
    // are dropped, giving 2 in three slots; an empty list has one unnamed slot; 41 slots are cut
    // to 32.
    const Case cases[] = {
        {QString::fromUtf8(MainItems),
         {QStringLiteral("Access"), QStringLiteral("Relatório")}, 65, 32},
        {QString::fromUtf8(MainItems), {QStringLiteral("fechament"), QStringLiteral("Segurança")},
         4096 + 512, 32},
        {QStringLiteral("Access|2a Via|Finaliza|Cancela") + QString(24, QLatin1Char('|')),
         {QStringLiteral("Access"), QStringLiteral("Cancela"), QStringLiteral("Inexistente")}, 9,
         28},
        {QStringLiteral("Access| Finaliza |"), {QStringLiteral("Finaliza")}, 2, 3},
        {QString(), {QStringLiteral("Access")}, 0, 1},
        {QStringLiteral("Access") + QString(40, QLatin1Char('|')), {QStringLiteral("Access")}, 1,
         32},
    };
    for (const auto& c : cases) {
        const auto items = RightsItems::parse(c.list);
        EXPECT_EQ(items.maskOf(c.granted), c.mask) << c.list.toStdString();
        EXPECT_EQ(items.count(), c.count) << c.list.toStdString();
        // namesIn gives one name per set bit that has a name, so its size equals the bit count of
        // each expected mask.
        EXPECT_EQ(items.namesIn(c.mask).size(), qsizetype(std::popcount(c.mask)));
    }
    const auto main = RightsItems::parse(QString::fromUtf8(MainItems));
    // 32 slots fill every bit; three slots give 7.
    EXPECT_EQ(main.slotMask(), 0xFFFFFFFFu);
    EXPECT_EQ(main.namedBits().size(), 13);
    EXPECT_EQ(main.name(9), QStringLiteral("Segurança"));
    EXPECT_EQ(RightsItems::parse(QStringLiteral("Access|A|B")).slotMask(), 7u);
}

TEST_F(AccessControl, rightsMasksFollowGrantsInsideTheProcedureSlotsAndAdministratorsHoldAll)
{
    const Session admin = firstAdmin();
    const std::int32_t caixa = addClerk(admin, QStringLiteral("caixa"), QStringLiteral("balcao01"));
    const auto main = RightsItems::parse(QString::fromUtf8(MainItems));
    const auto form = RightsItems::parse(QStringLiteral("Access|2a Via|Finaliza|Cancela"));

    // A new operator holds nothing until granted.
    EXPECT_EQ(store.rightsFor(caixa, QStringLiteral("Main"), main), 0u)
        << "a new operator holds nothing until granted";
    // An administrator gets all 32 bits for any procedure and any list, even the four-slot form,
    // without grants.
    EXPECT_EQ(store.rightsFor(admin.operatorId, QStringLiteral("Main"), main), 0xFFFFFFFFu);
    EXPECT_EQ(store.rightsFor(admin.operatorId, QStringLiteral("Qualquer"), form), 0xFFFFFFFFu);

    struct Case {
        const char* procedure;
        RightsMask granted;
        const RightsItems* items;
        RightsMask expected;
    };
    // What is stored is cut to the list's slots when read: 0xFF over four slots gives 0x0F.
    const Case cases[] = {
        {"Main", 1 | 64 | 4096, &main, 1 | 64 | 4096},
        {"CadastraServico", 0xFFu, &form, 0x0Fu},   // bits past the list's slots are not rights
        {"CadastraServico", 2, &form, 2},           // an item without Access: the form stays shut
        {"PesquisaClientes", 0, &main, 0},
    };
    for (const auto& c : cases) {
        const QString procedure = QString::fromLatin1(c.procedure);
        ASSERT_TRUE(store.grant(admin, caixa, procedure, c.granted)) << c.procedure;
        EXPECT_EQ(store.rightsFor(caixa, procedure, *c.items), c.expected) << c.procedure;
        // The lower-cased procedure name finds the same grant.
        EXPECT_EQ(store.rightsFor(caixa, procedure.toLower(), *c.items), c.expected)
            << "procedure names ignore case";
    }
    EXPECT_EQ(store.rightsFor(caixa, QStringLiteral("Main"), main), 1u | 64u | 4096u)
        << "grants of other procedures leave Main alone";
    // An operator code with no row holds nothing.
    EXPECT_EQ(store.rightsFor(9999, QStringLiteral("Main"), main), 0u) << "unknown operator";

    // Several operators in one change, all or nothing.
    const std::int32_t outro = addClerk(admin, QStringLiteral("outro"), QStringLiteral("balcao02"));
    // One unknown code refuses the whole change with NotFound, and the known operator in it keeps
    // 0.
    const auto bad = store.grant(admin, QStringLiteral("Main"), {{outro, 3}, {4242, 3}});
    EXPECT_EQ(bad.refusal, Refusal::NotFound);
    EXPECT_EQ(store.rightsFor(outro, QStringLiteral("Main"), main), 0u);
    ASSERT_TRUE(store.grant(admin, QStringLiteral("Main"), {{outro, 3}, {caixa, 1}}));
    EXPECT_EQ(store.rightsFor(outro, QStringLiteral("Main"), main), 3u);
    EXPECT_EQ(store.rightsFor(caixa, QStringLiteral("Main"), main), 1u);
}

TEST_F(AccessControl, nonAdministratorCanNeitherDefineRightsNorManageOperators)
{
    const Session admin = firstAdmin();
    const std::int32_t caixa = addClerk(admin, QStringLiteral("caixa"), QStringLiteral("balcao01"));
    const Session clerk = loginAs(QStringLiteral("caixa"), QStringLiteral("balcao01"));
    const auto main = RightsItems::parse(QString::fromUtf8(MainItems));
    // The clerk holds bit 0 of Main, so the check at the end shows that nothing the clerk tried
    // changed it.
    ASSERT_TRUE(store.grant(admin, caixa, QStringLiteral("Main"), 1));

    EXPECT_EQ(store.canDefineRights(clerk).refusal, Refusal::NotAdministrator);
    EXPECT_EQ(store.grant(clerk, caixa, QStringLiteral("Main"), 0xFFFFFFFFu).refusal,
              Refusal::NotAdministrator);
    // storedRights reports its refusal through the pointer and returns an empty list.
    AccessResult error;
    EXPECT_TRUE(store.storedRights(clerk, QStringLiteral("Main"), &error).empty());
    EXPECT_EQ(error.refusal, Refusal::NotAdministrator);
    EXPECT_EQ(store.addOperator(clerk, {QStringLiteral("x"), QStringLiteral("X"), true,
                                        QStringLiteral("12345678"), QStringLiteral("12345678")})
                  .refusal,
              Refusal::NotAdministrator);
    EXPECT_EQ(store.removeOperator(clerk, admin.operatorId).refusal, Refusal::NotAdministrator);
    // The operator list comes back empty for a non-administrator session.
    EXPECT_TRUE(store.operators(clerk).empty());
    EXPECT_EQ(store.rightsFor(caixa, QStringLiteral("Main"), main), 1u) << "nothing changed";

    // A session that claims to be an administrator is checked against the store.
    Session forged = clerk;
    // The flag in the session is not trusted: the store checks its own row, so the forged session
    // is still refused.
    forged.administrator = true;
    EXPECT_EQ(store.grant(forged, caixa, QStringLiteral("Main"), 0xFFFFFFFFu).refusal,
              Refusal::NotAdministrator);

    // An administrator demoted at another station loses the power at once.
    const std::int32_t chefe =
        addClerk(admin, QStringLiteral("chefe"), QStringLiteral("chefe123"), true);
    const Session boss = loginAs(QStringLiteral("chefe"), QStringLiteral("chefe123"));
    EXPECT_TRUE(store.canDefineRights(boss));
    // A change with empty password fields demotes the operator and keeps the password, and the
    // session made before the demotion loses the power at its next check.
    ASSERT_TRUE(store.changeOperator(
        admin, chefe, {QStringLiteral("chefe"), QStringLiteral("Chefe"), false, {}, {}}));
    EXPECT_EQ(store.canDefineRights(boss).refusal, Refusal::NotAdministrator);
    // With the flag gone and no grants made, the demoted operator holds 0.
    EXPECT_EQ(store.rightsFor(chefe, QStringLiteral("Main"), main), 0u);
    EXPECT_TRUE(store.login(QStringLiteral("chefe"), QStringLiteral("chefe123")))
        << "a change without a password keeps the password";
}

TEST_F(AccessControl, operatorUpkeepKeepsOneAdministratorAndTakesRightsAwayWithTheOperator)
{
    const Session admin = firstAdmin();
    const auto main = RightsItems::parse(QString::fromUtf8(MainItems));

    // No operator may remove their own account.
    EXPECT_EQ(store.removeOperator(admin, admin.operatorId).refusal, Refusal::OwnAccount);
    // Demoting the only administrator is refused, so there is always one.
    EXPECT_EQ(store.changeOperator(admin, admin.operatorId,
                                   {QStringLiteral("ana"), QStringLiteral("Ana"), false, {}, {}})
                  .refusal,
              Refusal::LastAdministrator);
    // Logins ignore case, so ANA clashes with the existing ana.
    EXPECT_EQ(store.addOperator(admin, {QStringLiteral("ANA"), QStringLiteral("Outra Ana"), false,
                                        QStringLiteral("12345678"), QStringLiteral("12345678")})
                  .refusal,
              Refusal::DuplicateLogin);
    // A tab inside a login is refused as InvalidInput.
    EXPECT_EQ(store.addOperator(admin, {QStringLiteral("novo\tlogin"), QStringLiteral("N"), false,
                                        QStringLiteral("12345678"), QStringLiteral("12345678")})
                  .refusal,
              Refusal::InvalidInput);

    const std::int32_t caixa = addClerk(admin, QStringLiteral("caixa"), QStringLiteral("balcao01"));
    // 0x7FF is bits 0 to 10, the first eleven Main items.
    ASSERT_TRUE(store.grant(admin, caixa, QStringLiteral("Main"), 0x7FF));
    ASSERT_TRUE(store.removeOperator(admin, caixa));
    EXPECT_FALSE(store.login(QStringLiteral("caixa"), QStringLiteral("balcao01")));
    {
        TableSet set(folder.path());
        auto& rights = set.table(direitosTable());
        ASSERT_TRUE(rights.open());
        // Removing an operator also deletes their rows in the rights table.
        EXPECT_EQ(rights.records(), 0) << "the removed operator's rights went with them";
    }

    // The next operator may take the freed code: it must not inherit the old rights.
    const std::int32_t next = addClerk(admin, QStringLiteral("novo"), QStringLiteral("balcao03"));
    // A later operator that may reuse the removed code starts with no rights.
    EXPECT_EQ(store.rightsFor(next, QStringLiteral("Main"), main), 0u);

    const auto list = store.operators(admin);
    ASSERT_EQ(list.size(), 2u);
    // The list holds ana, still an administrator, and then novo.
    EXPECT_EQ(list[0].login, QStringLiteral("ana"));
    EXPECT_TRUE(list[0].administrator);
    EXPECT_EQ(list[1].login, QStringLiteral("novo"));

    // With a second administrator the first may step down.
    const std::int32_t chefe =
        addClerk(admin, QStringLiteral("chefe"), QStringLiteral("chefe123"), true);
    // With chefe as a second administrator, the demotion no longer leaves the store without one.
    ASSERT_TRUE(store.changeOperator(
        admin, admin.operatorId, {QStringLiteral("ana"), QStringLiteral("Ana"), false, {}, {}}));
    const Session boss = loginAs(QStringLiteral("chefe"), QStringLiteral("chefe123"));
    // The new administrator may remove the former one but not themselves, leaving chefe and novo.
    EXPECT_EQ(store.removeOperator(boss, boss.operatorId).refusal, Refusal::OwnAccount);
    EXPECT_TRUE(store.removeOperator(boss, admin.operatorId));
    EXPECT_EQ(store.operatorCount(), 2);
    (void)chefe;
}

namespace {

// Qt may call the handler from any thread that logs, so the list is guarded by this mutex.
std::mutex logMutex;
QStringList capturedLog;

// Keeps each message as its category and text, the only parts searched below.
void captureLog(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    const std::lock_guard lock(logMutex);
    capturedLog << QStringLiteral("%1: %2").arg(QString::fromLatin1(context.category), text);
}

} // namespace

TEST_F(AccessControl, noPasswordOrHashReachesIniFilesOrTheLog)
{
    // The list is global, so it is emptied before the handler is installed.
    capturedLog.clear();
    // The previous handler is kept and put back before the checks, so later tests log as before.
    const auto previous = qInstallMessageHandler(captureLog);
    const Session admin = firstAdmin();
    const QString clerkPassword = QStringLiteral("s3nha-do-caixa");
    addClerk(admin, QStringLiteral("caixa"), clerkPassword);
    EXPECT_TRUE(store.login(QStringLiteral("caixa"), clerkPassword));
    EXPECT_FALSE(store.login(QStringLiteral("caixa"), QStringLiteral("senha-errada")));
    // An INI written beside the tables, so the scan below covers an INI file too.
    QFile ini(folder.file(QStringLiteral("vestrina.INI")));   // a shop INI beside the tables
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Preserved]\nDefaultPath=C:\\LAVA\n");
    ini.close();
    qInstallMessageHandler(previous);

    // The stored hashes are read after the handler is restored, so that reading is not logged.
    const QStringList secrets = {AdminPassword, clerkPassword, QStringLiteral("senha-errada"),
                                 storedRow(QStringLiteral("ana")).hashSenha,
                                 storedRow(QStringLiteral("caixa")).hashSenha};
    // A non-empty log shows the handler saw the logins, so finding no secret in it means
    // something.
    EXPECT_FALSE(capturedLog.isEmpty()) << "logins are logged";
    const QString log = capturedLog.join(QLatin1Char('\n'));
    for (const auto& secret : secrets)
        EXPECT_FALSE(log.contains(secret)) << log.toStdString();

    // Every file under the folder, subfolders included, is read whole.
    QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const bool iniFile = path.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive);
        for (const auto& secret : secrets) {
            // Hashes start with '$' and are searched only in INI files, since the operator table
            // holds them; passwords are searched in every file.
            const bool isHash = secret.startsWith(QLatin1Char('$'));
            if (isHash && !iniFile)
                continue;   // the hashes live in OPERADOR.TPS, and only there
            EXPECT_FALSE(bytes.contains(secret.toUtf8())) << path.toStdString();
        }
    }
}

TEST_F(AccessControl, stationMarksListTheConnectedOperatorsAndGoAwayAtLogout)
{
    const Session admin = firstAdmin();
    QString error;
    // Returns a handle that holds the mark, or an empty result with a reason in error.
    auto mark = StationMark::connect(folder.path(), QStringLiteral("CAIXA 1"), admin, &error);
    ASSERT_TRUE(mark) << error.toStdString();
    // Lists the operators from the marks in the folder, with station, login, name and connection
    // time.
    auto list = connectedOperators(folder.path());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].station, QStringLiteral("CAIXA 1"));
    EXPECT_EQ(list[0].login, QStringLiteral("ana"));
    EXPECT_EQ(list[0].name, QStringLiteral("Ana Souza"));
    EXPECT_TRUE(list[0].since.isValid());

    // Another user on the same computer gets a mark of its own.
    Session other{7, QStringLiteral("bia"), QStringLiteral("Bia"), false};
    // The same station name with another operator gets its own mark file, so two entries are
    // listed.
    auto second = StationMark::connect(folder.path(), QStringLiteral("CAIXA 1"), other);
    ASSERT_TRUE(second);
    EXPECT_NE(second->filePath(), mark->filePath());
    EXPECT_EQ(connectedOperators(folder.path()).size(), 2u);

    // A change of login renames the operator behind the same mark.
    ASSERT_TRUE(second->update(admin));
    list = connectedOperators(folder.path());
    ASSERT_EQ(list.size(), 2u);
    // After update, the second mark shows the administrator's login.
    EXPECT_EQ(list[1].login, QStringLiteral("ana"));

    // Dropping the handles removes the marks and leaves the marks folder empty.
    second.reset();
    mark.reset();
    EXPECT_TRUE(connectedOperators(folder.path()).empty());
    EXPECT_TRUE(QDir(connectedFolder(folder.path())).isEmpty());
}

namespace {

// A station process that marks itself connected and waits to be killed.
struct StationProcess {
    QProcess process;
    StationProcess(const QString& folder, const QString& station, const QString& login)
    {
        // ACCESS_CHILD is the path of the child program; the arguments follow its order: data
        // folder, station, login.
        process.start(QStringLiteral(ACCESS_CHILD), {folder, station, login});
    }
    // Ready only when the child starts within 5 s and its first line is "pronto", which it prints
    // after its mark is connected.
    bool ready()
    {
        if (!process.waitForStarted(5000))
            return false;
        return test_support::nextLine(process) == QStringLiteral("pronto");
    }
    bool killed()
    {
        process.kill();   // SIGKILL: no logout runs
        return process.waitForFinished(5000);
    }
    ~StationProcess()
    {
        // A child still running when a test ends early is killed, so it never outlives the test.
        if (process.state() != QProcess::NotRunning)
            killed();
    }
};

} // namespace

TEST_F(AccessControl, killedStationNoLongerShowsAsConnected)
{
    // The child connects as operator 1 with the given login as its name.
    StationProcess station(folder.path(), QStringLiteral("BALCAO"), QStringLiteral("caixa"));
    ASSERT_TRUE(station.ready());
    auto list = connectedOperators(folder.path());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].station, QStringLiteral("BALCAO"));
    EXPECT_EQ(list[0].login, QStringLiteral("caixa"));

    // The killed process no longer holds its mark, so the listing leaves it out and deletes the
    // stale file.
    ASSERT_TRUE(station.killed());
    EXPECT_TRUE(connectedOperators(folder.path()).empty());
    EXPECT_TRUE(QDir(connectedFolder(folder.path())).isEmpty()) << "the stale mark is cleared";

    // A station that starts again after a crash takes its own stale mark over.
    StationProcess crashed(folder.path(), QStringLiteral("BALCAO"), QStringLiteral("caixa"));
    ASSERT_TRUE(crashed.ready());
    ASSERT_TRUE(crashed.killed());
    // Connecting under the same station name reuses BALCAO.lck, and the listing shows the new
    // session's name.
    Session caixa{3, QStringLiteral("caixa"), QStringLiteral("Caixa"), false};
    auto mark = StationMark::connect(folder.path(), QStringLiteral("BALCAO"), caixa);
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->filePath().endsWith(QStringLiteral("/BALCAO.lck")));
    list = connectedOperators(folder.path());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, QStringLiteral("Caixa"));
}

TEST_F(AccessControl, plantedLinksAndOddFilesInTheSharedFolderAreRefusedAndLeftUntouched)
{
    // Another user's file, outside the data folder, that a planted link points at.
    const QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // A file outside the data folder, checked after every case to prove nothing was written
    // through a link.
    const QString victim = QDir(elsewhere.path()).filePath(QStringLiteral("de-outro.txt"));
    const QByteArray victimText = "dados de outro usuário\n";
    test_support::writeAll(victim, victimText);
    // A path that a dangling link points at; it must not be created.
    const QString missing = QDir(elsewhere.path()).filePath(QStringLiteral("novo.txt"));
    const QString connected = connectedFolder(folder.path());
    const QString mark = QDir(connected).filePath(QStringLiteral("CAIXA.lck"));
    const Session caixa{3, QStringLiteral("caixa"), QStringLiteral("Caixa"), false};

    struct Case {
        const char* what;
        std::function<bool()> plant;
        const char* reason;
    };
    // Five things planted where the mark or the marks folder belongs: a link to the outside file,
    // a dangling link, a pipe, the folder as a link, and the folder as a plain file; each must be
    // refused with its reason.
    const Case cases[] = {
        {"link at the station's mark",
         [&] { return QDir().mkpath(connected) && QFile::link(victim, mark); },
         "link simbólico"},
        {"link to a file that does not exist yet",
         [&] { return QDir().mkpath(connected) && QFile::link(missing, mark); },
         "link simbólico"},
        {"pipe at the station's mark",
         [&] {
             // A named pipe made by mkfifo, mode 0666, at the mark's path.
             return QDir().mkpath(connected)
                 && ::mkfifo(QFile::encodeName(mark).constData(), 0666) == 0;
         },
         "não é um arquivo comum"},
        {"CONECTADOS a link to another folder",
         [&] { return QFile::link(elsewhere.path(), connected); }, "link simbólico"},
        {"CONECTADOS a file", [&] {
             QFile f(connected);
             return f.open(QIODevice::WriteOnly);
         },
         "não é uma pasta"},
    };
    for (const auto& c : cases) {
        // The plant must succeed, or the case would test nothing.
        ASSERT_TRUE(c.plant()) << c.what;
        QString error;
        EXPECT_FALSE(StationMark::connect(folder.path(), QStringLiteral("CAIXA"), caixa, &error))
            << c.what;
        EXPECT_TRUE(error.startsWith(
            QStringLiteral("Não foi possível registrar a estação como conectada: ")))
            << c.what;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        EXPECT_TRUE(connectedOperators(folder.path()).empty()) << c.what;
        // The outside file keeps its text, the dangling target is not created, and the outside
        // folder still holds exactly one file.
        EXPECT_EQ(test_support::readAll(victim), victimText) << c.what;
        EXPECT_FALSE(QFile::exists(missing)) << c.what;
        EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::System).size(), 1)
            << c.what;
        const QFileInfo planted(connected);
        // A link or plain file is removed and a real folder removed with its contents, so the next
        // case starts without the previous plant.
        ASSERT_TRUE(planted.isSymLink() || planted.isFile() ? QFile::remove(connected)
                                                            : QDir(connected).removeRecursively())
            << c.what;
    }

    // The store's creation guard: a link there leaves the store unmade and the target as it was.
    ASSERT_TRUE(QFile::link(victim, folder.file(QStringLiteral("ACESSO.lck"))));
    const auto first = store.createFirstAdministrator(
        QStringLiteral("ana"), QStringLiteral("Ana"), AdminPassword, AdminPassword);
    // The store refuses with a Storage error naming the link, writes nothing through it, and stays
    // empty.
    EXPECT_EQ(first.result.refusal, Refusal::Storage);
    EXPECT_TRUE(first.result.message.contains(QStringLiteral("ACESSO.lck é um link simbólico")))
        << first.result.message.toStdString();
    EXPECT_EQ(test_support::readAll(victim), victimText);
    EXPECT_EQ(store.operatorCount(), 0);
}
