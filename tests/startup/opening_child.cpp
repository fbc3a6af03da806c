// A station opening one registered table of a folder as every procedure does, once the test
// says "vai" on its input (so that several stations open at one moment): it says "pronto" when
// it is waiting for the word and "aberto" once the table is open; each message on the way is
// printed as well, and "aguardando" when it finds the table being created by another station
// and waits for it. Ends with 0 when the table is open, 2 when the opening ended the program.
// A number as third argument is how long it waits for the other station's creation, in
// milliseconds. When it is asked about a file in use, it says "em uso" with the file's name and
// answers with the test's next line: "tentar" opens again, anything else leaves the program.
// With "outro-usuario" as third argument it is a station of another system user: run as root,
// it first becomes the unprivileged user "nobody" (ends with 77 when it cannot), and says what
// the start would tell of the folder before the login: "pasta: " and the text, on one line.
//
// With a third argument "ate-fechar" it keeps the table open after "aberto", as a station at
// work does, until a line from the test (or the end of its input); it then ends, letting go of
// it as a closing station's process does.
//
// With a third argument "entra" it then lets the table go and logs in as the program's login does
// (the folder's first administrator made when it has none), marked connected in the folder's
// CONECTADOS as "CAIXA 1"; it says "conectado" and waits for a line from the test: "cai" ends
// the process at once, as a station that crashed (its mark left behind, held by nobody), and
// anything else logs out (the mark removed) and ends.
//
// With a third argument "criando" it is a station in the middle of creating the closed-dates
// table instead: it holds the file for its creation (the lock a creation takes), says
// "criando", and on a line from the test makes the file with one closed month, "122026", puts
// it under the table's name as a creation does and lets go, saying "criado". Ends with 0 then.
#include "platform/access/access_store.h"
#include "platform/access/connected_stations.h"
#include "startup/table_registry.h"
#include "startup/tables/fechamento.h"
#include "tests/startup/printing_sink.h"
#include "tests/support/station.h"
#include "tests/support/station_output.h"

#include "platform/tables/sidecar_lock_internal.h"
#include "platform/tables/table.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <unistd.h>

namespace {

bool waitForWord()
{
    char word[16];
    return std::fgets(word, sizeof word, stdin) != nullptr;
}

// The login of the program at a station: the folder's first administrator made when it has no
// operator yet, then the station marked connected until the test's line.
int logIn(const QString& folder)
{
    using platform::access::AccessStore;
    const AccessStore store(folder, platform::access::HashCost::minimum());
    const QString password = QStringLiteral("senha-da-loja");
    const platform::access::LoginResult in = store.operatorCount() == 0
        ? AccessStore(folder, platform::access::HashCost::minimum())
              .createFirstAdministrator(QStringLiteral("ana"), QStringLiteral("Ana"), password,
                                        password)
        : store.login(QStringLiteral("ana"), password);
    if (!in.session.isValid())
        return 1;
    QString error;
    const auto mark = platform::access::StationMark::connect(folder, QStringLiteral("CAIXA 1"),
                                                             in.session, &error);
    if (!mark) {
        test_support::say(error.toLocal8Bit().constData());
        return 1;
    }
    test_support::say("conectado");
    char line[16] = {};
    if (std::fgets(line, sizeof line, stdin) && QByteArray(line).trimmed() == "cai")
        std::_Exit(0);
    return 0;
}

int holdCreation(const QString& folder)
{
    platform::tables::TableSet tables(folder);
    auto& table = tables.table(startup::fechamentoTable());
    const QString path = table.filePath();
    platform::tables::detail::SidecarLock creating;
    if (!creating.acquire(path, platform::tables::OpenMode::Exclusive) || QFile::exists(path))
        return 1;
    test_support::say("criando");
    if (!waitForWord())
        return 1;
    // Made under a name of its own beside the table's, then linked under the name, as a
    // creation places its finished file.
    platform::tables::TableSet made(folder);
    auto& mine = made.table(startup::fechamentoTable());
    mine.setFileName(QStringLiteral("FECHAMEN.%1.novo").arg(::getpid()));
    if (!mine.create() || !mine.open())
        return 1;
    mine.rec.mesAno = QStringLiteral("122026");
    if (!mine.add())
        return 1;
    mine.close();
    const QString temp = mine.filePath();
    if (::link(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0
        || !QFile::remove(temp) || !QFile::remove(temp + QStringLiteral(".lck")))
        return 1;
    creating.release();
    test_support::say("criado");
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3)
        return 1;
    const QByteArray option = argc > 3 ? QByteArray(argv[3]) : QByteArray();
    if (option == "criando")
        return holdCreation(QString::fromLocal8Bit(argv[1]));
    if (option == "outro-usuario") {
        constexpr gid_t nobody = 65534;
        if (::geteuid() != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0
            || ::setuid(nobody) != 0)
            return 77;
        // The start's own check, its message on one line; its halt is not the end here.
        struct StartSink final : startup::MessageSink {
            int show(const startup::MessageRequest& request) override
            {
                test_support::say(
                    ("pasta: " + request.text.simplified()).toLocal8Bit().constData());
                return static_cast<int>(request.defaultButton);
            }
        } start;
        startup::ProgramHalt halt(start, &startup::ProgramHalt::throwHalted);
        try {
            startup::RefuseWhenNotWritable(start, halt, QString::fromLocal8Bit(argv[1]));
            test_support::say("pasta: ");
        } catch (const startup::ProgramHalted&) {
        }
    }
    const startup::RegisteredTable* registered =
        startup::findRegisteredTable(QString::fromLocal8Bit(argv[2]));
    if (!registered || !registered->decl)
        return 1;
    test_support::Station<startup_test::PrintingSink> station(argv[1]);
    platform::tables::TableInstance& table = station.tables.instance(*registered->decl);
    station.data.setCreationElsewhere([](const QString&) {
        test_support::say("aguardando");
    });
    bool waitGiven = false;
    if (const int wait = option.toInt(&waitGiven); waitGiven)
        station.data.setCreationWaitMs(wait);
    station.data.setLockedFile([](const QString& path, startup::LockedFileCause cause) {
        const QString name = QFileInfo(path).fileName();
        test_support::say(QStringLiteral("%1 %2")
                              .arg(cause == startup::LockedFileCause::InUse
                                       ? QStringLiteral("em uso")
                                       : QStringLiteral("travado"),
                                   name)
                              .toLocal8Bit()
                              .constData());
        char answer[16] = {};
        if (!std::fgets(answer, sizeof answer, stdin))
            return startup::LockedFileAnswer::Quit;
        return QByteArray(answer).trimmed() == "tentar" ? startup::LockedFileAnswer::Retry
                                                       : startup::LockedFileAnswer::Quit;
    });

    test_support::say("pronto");
    if (!waitForWord())
        return 1;
    try {
        startup::OpenTableChecked(station.data, table);
    } catch (const startup::ProgramHalted&) {
        return 2;
    }
    if (!table.isOpen())
        return 2;
    test_support::say("aberto");
    if (option == "ate-fechar")
        (void)waitForWord();
    if (option == "entra") {
        table.close();
        return logIn(QString::fromLocal8Bit(argv[1]));
    }
    return 0;
}
