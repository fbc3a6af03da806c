#pragma once
// Runs of the backup command (scripts/backup.py) for its tests: the command as an install has it,
// run to its end with what it said by the shop's user (the script refuses root), and a server with
// the shop user's data folder beside root's own files.

#include "tests/startup/whole_orders.h"
#include "tests/support/files.h"
#include "tests/support/shared_folder.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace startup_test {

struct ScriptRun {
    int exitCode = -1;
    QString out;
    QString err;
    qint64 elapsedMs = 0;
};

// The environment of a run: no message window in a test unless the test asks for one, and no
// closing station unless the test names one.
inline QProcessEnvironment runEnvironment(QProcessEnvironment env)
{
    env.remove(QStringLiteral("VESTRINA_ESTACAO_FECHANDO"));
    if (!env.contains(QStringLiteral("VESTRINA_JANELA_TESTE"))) {
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    return env;
}

// The bound of every wait for a child (a run, a station) to do what the test waits for: python
// alone may take 10 to 25 seconds to start on a loaded machine.
constexpr int ChildBoundMs = 60000;

// Waits for a started run to end (at most `boundMs`), and what it said.
inline ScriptRun finish(QProcess& script, const QElapsedTimer& clock = QElapsedTimer(),
                        int boundMs = ChildBoundMs)
{
    ScriptRun run;
    if (!script.waitForFinished(boundMs))
        return run;
    run.elapsedMs = clock.isValid() ? clock.elapsed() : 0;
    run.exitCode = script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    run.out = QString::fromUtf8(script.readAllStandardOutput());
    run.err = QString::fromUtf8(script.readAllStandardError());
    return run;
}

const QString& backupScript();

// The shop's user of the tests run as root ("nobody" here): the owner of the data folder and of
// the destination there, and the user the script's runs are made as.
constexpr uid_t ShopUser = 65534;
constexpr gid_t ShopGroup = 65534;

// Gives `root` and everything under it (links not followed) to `uid` and `gid`. An entry that is
// theirs already is left as it is (a change of owner, even to the same one, takes a file's
// setuid and setgid bits away).
inline testing::AssertionResult giveTree(const QString& root, uid_t uid, gid_t gid)
{
    QStringList paths{root};
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    for (const QString& path : paths) {
        const QByteArray name = QFile::encodeName(path);
        struct stat st {};
        if (::lstat(name.constData(), &st) == 0 && st.st_uid == uid && st.st_gid == gid)
            continue;
        if (::lchown(name.constData(), uid, gid) != 0)
            return testing::AssertionFailure() << "chown " << path.toStdString();
    }
    return testing::AssertionSuccess();
}

// `program` and its `arguments` as the shop's user runs them. The script refuses root: run from
// a test running as root, the command is started as the shop's user. On a data folder of that
// user's (the last argument, as the script takes it), with that user's rights alone; on a folder
// the test made as root, with the rights to read and write it too, which a shop's own data folder
// gives its owner, but not to give a file another owner: what the run makes is the shop user's, as
// a copy that user makes is (a restore takes only a copy wholly its own). Run otherwise, as it
// is.
inline QStringList asShopsUser(const QString& program, const QStringList& arguments)
{
    if (::geteuid() != 0)
        return QStringList{program} + arguments;
    struct stat st {};
    const bool shops = !arguments.isEmpty()
        && ::stat(QFile::encodeName(arguments.last()).constData(), &st) == 0
        && st.st_uid == ShopUser;
    QStringList command{QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(ShopUser),
                        QStringLiteral("--regid=%1").arg(ShopGroup),
                        QStringLiteral("--clear-groups")};
    if (!shops) {
        const QString rights =
            QStringLiteral("+dac_override,+dac_read_search,+fowner,+fsetid");
        command << QStringLiteral("--inh-caps=") + rights << QStringLiteral("--ambient-caps=") + rights;
    }
    // A harness runs on the interpreter the script's first line names, which every user reaches
    // (the test's own python3 may be in root's home).
    const bool python = program.endsWith(QStringLiteral("/python3"));
    return command << QStringLiteral("--")
                   << (python ? QStringLiteral("/usr/bin/python3") : program) << arguments;
}

// The words a shell line puts before the backup command to run it with `arguments` as the shop's
// user (asShopsUser); none when the tests do not run as root.
inline QString shopsUserWords(const QStringList& arguments)
{
    QStringList command = asShopsUser(QString(), arguments);
    command = command.mid(0, command.size() - arguments.size() - 1);
    return command.isEmpty() ? QString() : command.join(QLatin1Char(' ')) + QLatin1Char(' ');
}

// Starts the backup command with `arguments`, as the shop's user (asShopsUser).
inline void startScript(QProcess& script, const QStringList& arguments)
{
    const QStringList command = asShopsUser(backupScript(), arguments);
    script.start(command.front(), command.mid(1));
}

// Runs `program` (the backup command, or something that runs it) to its end; the backup
// command itself as the shop's user (asShopsUser): a harness that runs the script as its main
// program goes through runAsShopsUser.
inline ScriptRun runToEnd(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                   int boundMs = ChildBoundMs)
{
    QProcess script;
    script.setProcessEnvironment(runEnvironment(env));
    QElapsedTimer clock;
    clock.start();
    const QStringList command = program == backupScript() ? asShopsUser(program, arguments)
                                                          : QStringList{program} + arguments;
    script.start(command.front(), command.mid(1));
    return finish(script, clock, boundMs);
}

// The backup command with `arguments`, run as the shop's user with that user's rights alone,
// whoever owns the folders it is given (runToEnd gives a run on folders the test made as root
// the rights to read and write them).
inline ScriptRun asShopUserAlone(const QStringList& arguments)
{
    return runToEnd(QStringLiteral("setpriv"),
                    QStringList{QStringLiteral("--reuid=%1").arg(ShopUser),
                                QStringLiteral("--regid=%1").arg(ShopGroup),
                                QStringLiteral("--clear-groups"), QStringLiteral("--"),
                                backupScript()}
                        + arguments);
}

// Runs `program` to its end as the shop's user (asShopsUser): a harness that runs the script as
// its main program, which refuses root.
inline ScriptRun runAsShopsUser(const QString& program, const QStringList& arguments,
                                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    const QStringList command = asShopsUser(program, arguments);
    return runToEnd(command.front(), command.mid(1), env);
}

// A folder of the tests' own that only its owner writes, in a folder every user reaches: the
// shop user's runs reach what is put there, wherever the source tree is (a checkout in a folder
// only root may enter).
inline const test_support::SharedFolder& sharedBin()
{
    static const test_support::SharedFolder bin;
    return bin;
}

// A copy of the file `source` (a harness of the tests) in sharedBin().
inline QString sharedCopy(const QString& source)
{
    const test_support::SharedFolder& bin = sharedBin();
    const QString path = bin.file(QFileInfo(source).fileName());
    if (!QFileInfo::exists(path)
        && (!QFile::copy(source, path) || ::chmod(QFile::encodeName(path).constData(), 0755) != 0))
        ADD_FAILURE() << source.toStdString() << " could not be put in " << bin.path().toStdString();
    return path;
}

// The backup command (scripts/backup.py) and its package (the folder beside it) put into the
// folder `bin` (made when missing), as the install puts them beside the programs: the command's
// path there, empty when they could not be put there.
inline QString installBackupCommand(const QString& bin)
{
    const QFileInfo script(QStringLiteral(BACKUP_SCRIPT));
    const QString package = QStringLiteral("vestrina_backup");
    const QDir from(script.dir().filePath(package));
    const QDir to(QDir(bin).filePath(package));
    if (!QDir().mkpath(to.path()))
        return {};
    const QStringList modules = from.entryList({QStringLiteral("*.py")}, QDir::Files);
    for (const QString& module : modules) {
        if (!QFile::exists(to.filePath(module))
            && !QFile::copy(from.filePath(module), to.filePath(module)))
            return {};
    }
    const QString command = QDir(bin).filePath(script.fileName());
    if (!QFile::exists(command)
        && (!QFile::copy(script.filePath(), command)
            || ::chmod(QFile::encodeName(command).constData(), 0755) != 0))
        return {};
    return modules.isEmpty() ? QString() : command;
}

// The backup command as an install has it (installBackupCommand), in a folder every user reaches.
inline const QString& backupScript()
{
    static const QString script = [] {
        const QString installed = installBackupCommand(sharedBin().path());
        if (installed.isEmpty())
            ADD_FAILURE() << "the backup command could not be put in "
                          << sharedBin().path().toStdString();
        return installed;
    }();
    return script;
}

inline QStringList copies(const QString& destination)
{
    return QDir(destination).entryList({QStringLiteral("VESTRINA-*")},
                                       QDir::Dirs | QDir::Hidden);
}

inline QString accountName(uid_t uid)
{
    const passwd* account = ::getpwuid(uid);
    return account ? QString::fromLocal8Bit(account->pw_name) : QString::number(uid);
}

// Every entry under `root`, by its path there: owner, group, mode, and a file's bytes (a link's
// target); links are not followed.
using Entries = std::map<QString, std::tuple<uid_t, gid_t, mode_t, QByteArray>>;
inline Entries entriesOf(const QString& root)
{
    Entries out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        QByteArray bytes;
        if (S_ISREG(st.st_mode))
            bytes = test_support::readAll(path);
        else if (S_ISLNK(st.st_mode))
            bytes = QFile::encodeName(QFile::symLinkTarget(path));
        out[path.mid(root.size() + 1)] = {st.st_uid, st.st_gid, st.st_mode, bytes};
    }
    return out;
}

// The files a restore puts in a data folder, by path, with their bytes: the tables' lock files
// (never in a copy, kept by a restore), the restore's mark and a copy's list left out.
inline std::map<QString, QByteArray> dataFiles(const QString& root)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = path.mid(root.size() + 1);
        if (!name.endsWith(QStringLiteral(".lck")) && name != QStringLiteral("RESTAURACAO.INCOMPLETA")
            && name != QStringLiteral("LISTA-DA-COPIA.json"))
            out[name] = test_support::readAll(path);
    }
    return out;
}

// What a file of root's holds: no copy and no file of the shop's may ever hold it.
inline const QByteArray RootMark = "só do root: ";
// What the shop's table in the data folder's sub-folder holds.
inline const QByteArray ShopTable = "tabela da loja\n";

// A server as the shop user's runs find it: a folder of root's alone ("so-do-root", 0700) holding
// root's files of the names the run uses (0600), a folder of root's group ("do-grupo-do-root",
// 0770, with a file of that group), the shop's data folder ("dados", with a table in its
// sub-folder "sub") and the shop user's disk ("midia", its destination "backup"), both the shop
// user's; the folders above them open to all.
struct ShopServer {
    test_support::SharedFolder base;
    QString rootOnly;
    QString rootGroup;
    QString data;
    QString media;
    QString destination;
    Entries rootBefore;

    ShopServer()
    {
        rootOnly = QDir(base.path()).filePath(QStringLiteral("so-do-root"));
        data = QDir(base.path()).filePath(QStringLiteral("dados"));
        media = QDir(base.path()).filePath(QStringLiteral("midia"));
        destination = QDir(media).filePath(QStringLiteral("backup"));
        QDir().mkpath(rootOnly);
        for (const char* name : {"X.TPS", "SERVICO.TPS.lck", "backup.lck", "backup.log"}) {
            const QString file = QDir(rootOnly).filePath(QString::fromLatin1(name));
            test_support::writeAll(file, RootMark + name);
            ::chmod(QFile::encodeName(file).constData(), 0600);
        }
        ::chmod(QFile::encodeName(rootOnly).constData(), 0700);
        rootGroup = QDir(base.path()).filePath(QStringLiteral("do-grupo-do-root"));
        QDir().mkpath(rootGroup);
        const QString groupFile = QDir(rootGroup).filePath(QStringLiteral("G.TPS"));
        test_support::writeAll(groupFile, RootMark + "G.TPS");
        ::chmod(QFile::encodeName(groupFile).constData(), 0640);
        ::chmod(QFile::encodeName(rootGroup).constData(), 0770);
        QDir().mkpath(data);
        startup_test::seedWholeOrders(data, 2);
        test_support::writeAll(QDir(data).filePath(QStringLiteral("sub/X.TPS")), ShopTable);
        QDir().mkpath(destination);
        EXPECT_TRUE(giveTree(data, ShopUser, ShopGroup));
        EXPECT_TRUE(giveTree(media, ShopUser, ShopGroup));
        rootBefore = rootsEntries();
    }
    QString path(const char* name) const
    {
        return QDir(base.path()).filePath(QString::fromUtf8(name));
    }
    // Everything of the server but the shop user's data folder and disk.
    Entries rootsEntries() const
    {
        Entries out = entriesOf(base.path());
        std::erase_if(out, [](const auto& entry) {
            return entry.first.startsWith(QStringLiteral("dados"))
                || entry.first.startsWith(QStringLiteral("midia"));
        });
        return out;
    }
};

// Makes `folder` (and the folders on its way) root's, with `mode`.
inline testing::AssertionResult rootsFolder(const QString& folder, mode_t mode)
{
    if (!QDir().mkpath(folder) || ::chmod(QFile::encodeName(folder).constData(), mode) != 0)
        return testing::AssertionFailure() << "mkdir " << folder.toStdString();
    return testing::AssertionSuccess();
}

// The backup command run with the shop user's moves made at fixed points (backup_with_moves.py).
inline ScriptRun runWithMoves(const QStringList& moves, const QStringList& arguments)
{
    return runAsShopsUser(QStandardPaths::findExecutable(QStringLiteral("python3")),
                          QStringList{sharedCopy(QStringLiteral(BACKUP_WITH_MOVES))}
                              << moves << backupScript() << arguments);
}

// The copy of `data` the script makes into `destination`; empty when none was made.
inline QString copyOf(const QString& data, const QString& destination)
{
    const ScriptRun made =
        runToEnd(backupScript(), {QStringLiteral("--destino"), destination, data});
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    const QStringList found = copies(destination);
    return found.size() == 1 ? QDir(destination).filePath(found.front()) : QString();
}

// The entries without the tables' lock files (files, which a restore keeps in the data folder
// and makes for the tables it brings).
inline Entries withoutLocks(Entries entries)
{
    std::erase_if(entries, [](const auto& entry) {
        return entry.first.endsWith(QStringLiteral(".lck")) && S_ISREG(std::get<2>(entry.second));
    });
    return entries;
}

// What a restore says of a copy that does not match its list: `why`, what does not match.
inline QString listMismatchText(const QString& copy, const QString& why)
{
    return QStringLiteral("A cópia \"%1\" não confere com a lista do que foi copiado "
                          "(\"LISTA-DA-COPIA.json\"): %2. Ela foi mudada ou danificada "
                          "depois de feita: restaure outra cópia (a mais recente que "
                          "esteja inteira). Nada foi restaurado.\n")
        .arg(copy, why);
}

// A data folder of two orders with a photo, and the script's copy of it.
struct OrdersAndCopy {
    test_support::SharedFolder base;
    QString data = base.file(QStringLiteral("dados"));
    QString destination = base.file(QStringLiteral("backup"));
    QString copy;

    explicit OrdersAndCopy(const std::function<void(const QString&)>& more = {})
    {
        QDir().mkpath(data);
        QDir().mkpath(destination);
        startup_test::seedWholeOrders(data, 2);
        test_support::writeAll(QDir(data).filePath(QStringLiteral("FOTOS/0001.JPG")), "foto");
        if (more)
            more(data);
        copy = copyOf(data, destination);
    }
};

} // namespace startup_test
