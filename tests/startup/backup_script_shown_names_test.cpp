// What the backup command shows of a name it did not choose: every character that does not
// print (a control, a format character, a line or paragraph separator, a byte that is not
// UTF-8) written as its escape, in every place a message goes: the output, the destination's
// log and the window.
#include "tests/startup/backup_script_runs.h"
#include "tests/startup/whole_orders.h"
#include "tests/support/files.h"
#include "tests/support/shared_folder.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <chrono>
#include <iterator>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace startup_test;

namespace {

// Runs `argv` (bytes, as a name that is not UTF-8 is given on a command line) to its end: the
// words go through a small python that hands them on unchanged, since a QString cannot hold
// such a byte.
struct BytesRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
BytesRun runBytes(const QByteArrayList& argv, const QProcessEnvironment& env)
{
    QStringList hex{QStringLiteral("-c"),
                    QStringLiteral("import os, sys\n"
                                   "words = [bytes.fromhex(w) for w in sys.argv[1:]]\n"
                                   "os.execv(words[0], words)\n")};
    for (const QByteArray& word : argv)
        hex << QString::fromLatin1(word.toHex());
    QProcess run;
    run.setProcessEnvironment(runEnvironment(env));
    run.start(QStandardPaths::findExecutable(QStringLiteral("python3")), hex);
    BytesRun done;
    if (!run.waitForFinished(ChildBoundMs))
        return done;
    done.exitCode = run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
    done.out = run.readAllStandardOutput();
    done.err = run.readAllStandardError();
    return done;
}

QByteArray pathOf(const QString& path)
{
    return QFile::encodeName(path);
}

// The bytes of the file `path`; empty when there is none.
QByteArray bytesOf(const QByteArray& path)
{
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char block[4096];
    for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;)
        bytes.append(block, n);
    ::close(fd);
    return bytes;
}

// The copies ("VESTRINA-…") in the destination `path`.
QByteArrayList copiesIn(const QByteArray& path)
{
    QByteArrayList found;
    if (DIR* folder = ::opendir(path.constData())) {
        while (const dirent* entry = ::readdir(folder))
            if (QByteArray(entry->d_name).startsWith("VESTRINA-"))
                found << entry->d_name;
        ::closedir(folder);
    }
    return found;
}

testing::AssertionResult madeAt(bool done, const QByteArray& path)
{
    if (done)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "could not make " << path.toHex().toStdString();
}

// One character that does not print, as a name holds it and as every message shows it.
struct Unprinted {
    const char* what;
    QByteArray raw;       // its bytes in a name
    QByteArray escaped;   // as shown
};

} // namespace

// A table of characters that do not print: the line and paragraph separators, NEL (a C1
// control), the zero-width space, the word joiner, the byte order mark, a bidirectional mark,
// ESC, a newline, a byte that is not UTF-8 and a format character above U+FFFF. Each is put,
// between marks of its own, in a name where the command names it: in the destination's path
// (the copy's message and the restore's, on the output, in the log and in the window), in a link
// of the data folder (the copy's refusal, on the error output, in the log and in the window) and
// in a file added to a copy (the restore's refusal). In none of these does a character reach
// what is shown as it is; each shows as its escape. Run as the shop's user where the tests run
// as root, as a window is shown only then. Every character in the same names, so that the row
// makes four runs, not four a character.
TEST(BackupScriptShownNames, everyUnprintedCharacterOfANameShowsAsItsEscapeWherever)
{
    const Unprinted characters[] = {
        {"U+2028", "\xe2\x80\xa8", "\\u2028"},
        {"U+2029", "\xe2\x80\xa9", "\\u2029"},
        {"U+0085", "\xc2\x85", "\\u0085"},
        {"U+200B", "\xe2\x80\x8b", "\\u200b"},
        {"U+2060", "\xe2\x81\xa0", "\\u2060"},
        {"U+FEFF", "\xef\xbb\xbf", "\\ufeff"},
        {"U+202E", "\xe2\x80\xae", "\\u202e"},
        {"ESC", "\x1b", "\\x1b"},
        {"newline", "\n", "\\x0a"},
        {"byte 0xff", "\xff", "\\xff"},
        {"U+E0001", "\xf3\xa0\x80\x81", "\\U000e0001"},
    };
    // Each character between "a" and "z" and its number: "a3" + raw + "z3".
    const auto marked = [](int n, const QByteArray& inside) {
        return "a" + QByteArray::number(n) + inside + "z" + QByteArray::number(n);
    };
    QByteArray name = "nome";
    for (int n = 0; n < int(std::size(characters)); ++n)
        name += "-" + marked(n, characters[n].raw);
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    ASSERT_FALSE(python.isEmpty());
    // The window program: the only one of this desktop, or no window is looked at.
    bool windowShown = true;
    for (const char* other : {"zenity", "kdialog"})
        if (!QStandardPaths::findExecutable(QString::fromLatin1(other),
                                            {QFileInfo(python).absolutePath(),
                                             QStringLiteral("/usr/bin"), QStringLiteral("/bin")})
                 .isEmpty())
            windowShown = false;
    QByteArrayList asShopUser;
    if (::geteuid() == 0)
        asShopUser = {pathOf(QStandardPaths::findExecutable(QStringLiteral("setpriv"))),
                      "--reuid=" + QByteArray::number(ShopUser),
                      "--regid=" + QByteArray::number(ShopGroup), "--clear-groups"};

    test_support::SharedFolder base;
    test_support::SharedFolder tools;
    const QString data = QDir(base.path()).filePath(QStringLiteral("dados"));
    ASSERT_TRUE(QDir().mkpath(data));
    startup_test::seedWholeOrders(data, 1);
    const QByteArray destination = pathOf(base.path()) + "/backup-" + name;
    ASSERT_TRUE(madeAt(::mkdir(destination.constData(), 0755) == 0, destination));
    // The window program notes its words, each window in a file of its own.
    {
        QFile fake(tools.file(QStringLiteral("xmessage")));
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write(QStringLiteral("#!/bin/sh\nf=$(mktemp '%1/janela.XXXXXX')\n"
                                  "printf '%s\\0' \"$@\" > \"$f\"\nmv \"$f\" \"$f.dita\"\n")
                       .arg(tools.path())
                       .toUtf8());
        fake.close();
        ASSERT_TRUE(fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    if (!asShopUser.isEmpty()) {
        ASSERT_TRUE(giveTree(data, ShopUser, ShopGroup));
        ASSERT_TRUE(giveTree(tools.path(), ShopUser, ShopGroup));
        ASSERT_EQ(::lchown(destination.constData(), ShopUser, ShopGroup), 0);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VESTRINA_JANELA_TESTE"), QStringLiteral("1"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("PATH"), tools.path() + QLatin1Char(':')
                                           + QFileInfo(python).absolutePath()
                                           + QStringLiteral(":/usr/bin:/bin"));
    const QByteArray script = pathOf(backupScript());
    const auto run = [&](QByteArrayList words) {
        return runBytes(asShopUser + (QByteArrayList{script} << words), env);
    };
    const QByteArray log = destination + "/backup.log";
    // An output of a run: it never holds a character as it is, and shows each as its escape
    // where it names the path (`names`). A window's lines are broken where they are long: its
    // escapes are looked for with its line breaks taken out.
    const auto showsEscaped = [&](const QByteArray& said, bool names, const char* where) {
        SCOPED_TRACE(where);
        for (int n = 0; n < int(std::size(characters)); ++n) {
            SCOPED_TRACE(characters[n].what);
            EXPECT_FALSE(said.contains(marked(n, characters[n].raw))) << said.toStdString();
            if (names) {
                EXPECT_TRUE(QByteArray(said).replace('\n', "").contains(
                    marked(n, characters[n].escaped)))
                    << said.toStdString();
            }
        }
    };

    // The copy: its message names the destination's path.
    const BytesRun copied = run({"--destino", destination, pathOf(data)});
    ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
    showsEscaped(copied.out, true, "a cópia feita: a saída");
    showsEscaped(copied.err, false, "a cópia feita: a saída de erros");
    showsEscaped(bytesOf(log), true, "a cópia feita: o registro");
    const QByteArrayList made = copiesIn(destination);
    ASSERT_EQ(made.size(), 1);
    const QByteArray copy = destination + "/" + made.front();

    // The restore of that copy: its message names the copy.
    const BytesRun restored = run({"--restaurar", copy, pathOf(data)});
    ASSERT_EQ(restored.exitCode, 0) << restored.err.toStdString();
    showsEscaped(restored.out, true, "a restauração feita: a saída");

    // A link of the data folder, under the name: the copy refuses it, naming it.
    const QByteArray link = pathOf(data) + "/x-" + name;
    ASSERT_TRUE(madeAt(::symlink("alvo", link.constData()) == 0, link));
    if (!asShopUser.isEmpty()) {
        ASSERT_EQ(::lchown(link.constData(), ShopUser, ShopGroup), 0);
    }
    const qsizetype logBefore = bytesOf(log).size();
    const BytesRun linked = run({"--destino", destination, pathOf(data)});
    EXPECT_EQ(linked.exitCode, 1) << linked.err.toStdString();
    showsEscaped(linked.err, true, "o link recusado: a saída de erros");
    showsEscaped(linked.out, false, "o link recusado: a saída");
    showsEscaped(bytesOf(log).mid(logBefore), true, "o link recusado: o registro");

    // A file added to the copy, under the name: the restore refuses the copy, naming it.
    const QByteArray added = copy + "/y-" + name;
    const int fd = ::open(added.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_TRUE(madeAt(fd >= 0, added));
    ::close(fd);
    if (!asShopUser.isEmpty()) {
        ASSERT_EQ(::lchown(added.constData(), ShopUser, ShopGroup), 0);
    }
    const BytesRun refused = run({"--restaurar", copy, pathOf(data)});
    EXPECT_EQ(refused.exitCode, 1) << refused.err.toStdString();
    showsEscaped(refused.err, true, "a cópia recusada: a saída de erros");
    showsEscaped(refused.out, false, "a cópia recusada: a saída");

    // The four windows, as the window program got their words: each names the path. xmessage
    // gets them in Latin-1, where a character it has not would be a "?", and one it has (ESC,
    // NEL) would be its byte.
    if (windowShown) {
        QElapsedTimer waited;
        waited.start();
        QStringList windows;
        while ((windows = QDir(tools.path()).entryList({QStringLiteral("janela.*.dita")})).size()
                   < 4
               && waited.elapsed() < ChildBoundMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(windows.size(), 4);
        for (const QString& window : windows) {
            const QByteArray words = test_support::readAll(tools.file(window));
            showsEscaped(words, true, "a janela");
            for (int n = 0; n < int(std::size(characters)); ++n) {
                SCOPED_TRACE(characters[n].what);
                EXPECT_FALSE(words.contains(marked(n, "?"))) << words.toStdString();
                const QByteArray latin1 = QString::fromUtf8(characters[n].raw).toLatin1();
                if (QString::fromLatin1(latin1) == QString::fromUtf8(characters[n].raw)) {
                    EXPECT_FALSE(words.contains(marked(n, latin1))) << words.toStdString();
                }
            }
        }
    }
    // Names no QString holds are removed here, not left to the temporary folders.
    EXPECT_EQ(runBytes({"/bin/rm", "-rf", destination, link}, env).exitCode, 0);
}
