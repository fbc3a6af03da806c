// The built program, started offscreen on a temporary program folder by the shop's user (the
// tests run as root start it as "nobody", in folders of that user's): it opens the data folder
// named in vestrina.INI and reaches its main window, or ends at once when no folder is chosen;
// its list of known data folders is the program folder's whatever folder it is started from;
// a second copy of the same user ends at once.
#include "program/preferences.h"
#include "startup/exit_status.h"
#include "startup/table_registry.h"
#include "startup/tables/paths.h"

#include "platform/ini/ini_file.h"
#include "platform/tables/typed.h"
#include "tests/program/program_folders.h"
#include "tests/support/files.h"
#include "tests/support/session_folders.h"
#include "tests/support/shared_folder.h"
#include "tests/support/shop_user_runs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>

namespace {

struct Outcome {
    int exitCode = -1;
    bool finished = false;
    QString output;
};

// One install under a temporary root every user reaches: the program folder, a data folder and
// the user's home (its own runtime folder included, where the single-copy lock goes, and its
// own temporary folder), the shop user's.
struct Install {
    test_support::SharedFolder root;
    QString program = root.file(QStringLiteral("programa"));
    QString data = root.file(QStringLiteral("dados"));
    QString home = root.file(QStringLiteral("home"));
    // What VESTRINA_PASTA_PROGRAMA names, when not the program folder made above.
    QString programVariable;
    std::unique_ptr<test_support::ReadOnlyFolder> readOnly;
    QString readOnlyFolder;

    // Makes `folder` one the program cannot write (a read-only mount for root's tests).
    void makeReadOnly(const QString& folder)
    {
        readOnlyFolder = folder;
        readOnly = std::make_unique<test_support::ReadOnlyFolder>(folder);
    }

    // [Preserved] of vestrina.INI: the data folder and whether to use it without asking.
    void preserve(int setDefaultPath) const
    {
        program_test::writeProgramIni(program, data, setDefaultPath);
    }

    // Starts vestrina with `arguments` from `workingFolder` (the program folder when empty), as
    // the shop's user, the folders it uses given to that user.
    void start(QProcess& process, const QStringList& arguments,
               const QString& workingFolder = {}) const
    {
        test_support::makeSessionFolders(home);
        QDir().mkpath(program);
        for (const QString& folder : {program, programVariable, data, home}) {
            // A read-only mount keeps its owner: it holds back every user but root.
            if (!folder.isEmpty() && folder != readOnlyFolder && QFileInfo::exists(folder)) {
                EXPECT_TRUE(test_support::giveToShopUser(folder));
            }
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VESTRINA_PASTA_PROGRAMA"),
                   programVariable.isEmpty() ? program : programVariable);
        test_support::putSessionFolders(env, home);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(workingFolder.isEmpty() ? program : workingFolder);
        const QStringList command =
            test_support::asShopUser(QStringLiteral(VESTRINA_PROGRAM), arguments);
        process.start(command.front(), command.mid(1));
    }

    // Runs vestrina to its end.
    Outcome run(const QStringList& arguments, const QString& workingFolder = {}) const
    {
        QProcess process;
        start(process, arguments, workingFolder);
        Outcome run;
        run.finished = process.waitForFinished(60000);
        if (!run.finished)
            process.kill();
        process.waitForFinished(5000);
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.output = QString::fromLocal8Bit(process.readAll());
        return run;
    }
};

QStringList tableFilesUnder(const QString& folder)
{
    QStringList found;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir())
            found << tableFilesUnder(entry.filePath());
        else if (entry.suffix().compare(QLatin1String("tps"), Qt::CaseInsensitive) == 0)
            found << entry.filePath();
    }
    return found;
}

} // namespace

// A data folder whose name holds an escape sequence and a line separator (a shop user named
// it): the program names it on its output escaped, as the messages do, so that nothing of the
// name reaches the terminal that started it as a sequence or a line of its own.
TEST(VestrinaProgram, namesTheDataFolderOnItsOutputEscaped)
{
    Install install;
    install.data = install.root.file(QStringLiteral("da\x1b[2Jdos") + QChar(0x2028)
                                     + QStringLiteral("loja"));
    install.preserve(1);
    QDir().mkpath(install.data);
    const Outcome run = install.run({QStringLiteral("--sair-apos-abrir")});
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("pasta de dados: ") + install.root.path()
                                    + QStringLiteral("/da\\x1b[2Jdos\\u2028loja")))
        << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QLatin1Char('\x1b'))) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QChar(0x2028))) << run.output.toStdString();
}

TEST(VestrinaProgram, opensThePreservedDataFolderAndReachesItsLogin)
{
    Install install;
    install.preserve(1);

    // The data folder does not exist yet: "Caminho não encontrado, criar ?" is answered by the
    // plain box's default when nobody is there, so create it first as a user would.
    QDir().mkpath(install.data);
    const Outcome run = install.run({QStringLiteral("--sair-apos-abrir")});
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("pasta de dados: ") + install.data))
        << run.output.toStdString();
    // The first window on an empty operator store is the login asking for the administrator.
    EXPECT_TRUE(run.output.contains(QStringLiteral("janela aberta: shell::SplashLogin")))
        << run.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(install.root.file(
        QStringLiteral("home/data/vestrina/RunTimeF.TPS"))));
    const platform::ini::IniFile prefs(program::preferencesFilePath(install.program));
    for (const char* key : {"MessageHook", "StopHook", "HaltHook"})
        EXPECT_EQ(prefs.value(QStringLiteral("0"), QString::fromLatin1(key)), QStringLiteral("1"));
}

TEST(VestrinaProgram, endsAtOnceWhenNoDataFolderIsChosen)
{
    Install install;
    install.preserve(0);

    const Outcome run = install.run({QStringLiteral("--cancelar-escolha-de-pasta"),
                                     QStringLiteral("--sair-apos-abrir")});
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("pasta de dados:")));
    EXPECT_EQ(tableFilesUnder(install.root.path()), QStringList());
    EXPECT_FALSE(QFileInfo::exists(install.data));
    EXPECT_FALSE(QFileInfo::exists(program::preferencesFilePath(install.program)));
}

// The list of known data folders is the file PATHS of the program folder: started from the
// program folder or from any other, the selection window shows the same rows (the highlighted
// one is remembered as "PreviousPath" when the window closes), and nothing is left in the folder
// the program was started from.
TEST(VestrinaProgram, listsTheProgramFoldersDataFoldersWhereverItIsStartedFrom)
{
    Install install;
    const QString elsewhere = install.root.file(QStringLiteral("outra"));
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(test_support::giveToShopUser(elsewhere));   // the program could leave files there
    QDir().mkpath(install.program);
    {
        platform::tables::TableSet set(install.program);
        auto& paths = set.table(startup::pathsTable());
        ASSERT_TRUE(paths.create());
        ASSERT_TRUE(paths.open());
        paths.rec = {install.data, QStringLiteral("Loja")};
        ASSERT_TRUE(paths.add());
    }
    platform::ini::IniFile ini(program::programIniFilePath(install.program));
    for (const QString& workingFolder : {install.program, elsewhere}) {
        SCOPED_TRACE(workingFolder.toStdString());
        ASSERT_TRUE(ini.edit([](platform::ini::IniDocument& doc) {
            return doc.setValue(QStringLiteral("SelectPath"), QStringLiteral("PreviousPath"),
                                QStringLiteral("x"));
        }));
        const Outcome run = install.run({QStringLiteral("--sair-apos-abrir")}, workingFolder);
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("janela aberta:")))   // the choice
            << run.output.toStdString();
        EXPECT_FALSE(run.output.contains(QStringLiteral("pasta de dados:")));
        EXPECT_EQ(ini.value(QStringLiteral("SelectPath"), QStringLiteral("PreviousPath"), {}),
                  install.data);
    }
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

// A second copy of the same user says so and ends before it asks for or opens a data folder;
// the first copy runs on.
TEST(VestrinaProgram, secondCopyEndsBeforeItsDataFolder)
{
    Install install;
    QDir().mkpath(install.data);
    install.preserve(1);

    QProcess first;
    install.start(first, {});
    QByteArray firstOutput;
    while (!firstOutput.contains("pasta de dados:") && first.waitForReadyRead(60000))
        firstOutput += first.readAll();
    ASSERT_TRUE(firstOutput.contains("pasta de dados:")) << firstOutput.toStdString();

    const Outcome second = install.run({QStringLiteral("--sair-apos-abrir")});
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(10000);
    ASSERT_TRUE(second.finished) << second.output.toStdString();
    EXPECT_EQ(second.exitCode, startup::ErrorExitCode) << second.output.toStdString();
    EXPECT_TRUE(second.output.contains(QStringLiteral("janela aberta: QMessageBox")))
        << second.output.toStdString();
    EXPECT_FALSE(second.output.contains(QStringLiteral("pasta de dados:")))
        << second.output.toStdString();
}

// A program that refuses to start ends with an error status, after saying why, so that a
// launcher or a script can tell: owner passwords it may not read, a program folder that does
// not exist (the question closed: not created), one it cannot write.
TEST(VestrinaProgram, refusalsToStartEndWithAnErrorStatus)
{
    struct Case {
        const char* name;
        std::function<void(Install&)> arrange;
        const char* said;   // in the program's output
    };
    const Case cases[] = {
        {"DONOS.INI open to others",
         [](Install& i) {
             const QString file = QDir(i.home).filePath(QStringLiteral("config/vestrina/DONOS.INI"));
             test_support::writeAll(file, "[Donos]\nCadastros=outra\n");
             QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
         },
         "janela aberta: QMessageBox"},
        {"program folder missing",
         [](Install& i) { i.programVariable = i.root.file(QStringLiteral("ainda-nao/programa")); },
         "janela aberta: QMessageBox"},
        {"data folder read-only",
         [](Install& i) { i.makeReadOnly(i.data); },
         "janela aberta: QMessageBox"},
        {"program folder read-only",
         [](Install& i) {
             i.programVariable = i.root.file(QStringLiteral("bin"));
             QDir().mkpath(i.programVariable);
             i.makeReadOnly(i.programVariable);
         },
         "janela aberta: QMessageBox"},
    };
    for (const auto& c : cases) {
        Install install;
        QDir().mkpath(install.data);
        install.preserve(1);
        c.arrange(install);
        if (install.readOnly && !install.readOnly->active())
            continue;   // neither permissions nor a read-only mount hold this user back
        const Outcome run = install.run({QStringLiteral("--sair-apos-abrir")});
        ASSERT_TRUE(run.finished) << c.name << run.output.toStdString();
        EXPECT_EQ(run.exitCode, startup::ErrorExitCode) << c.name << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QString::fromLatin1(c.said)))
            << c.name << run.output.toStdString();
        EXPECT_FALSE(run.output.contains(QStringLiteral("pasta de dados:")))
            << c.name << run.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(install.root.file(QStringLiteral("ainda-nao"))));
    }
}

// Started on a data folder a restore left half done (its mark, part of the copy: no salt file, a
// table missing), the program says so before its login, naming the copy and the restore to
// repeat, and ends with the error status: nothing in the folder is opened, made or written (no
// missing table made anew, no salt file, no lock file).
TEST(VestrinaProgram, aFolderAnUnfinishedRestoreMarkedIsRefusedWithTheRestoreToRepeat)
{
    Install install;
    // The shop user's folder (as every folder of Install): the restore to repeat is that user's.
    QDir().mkpath(install.data);
    install.preserve(1);
    const QString copy = QStringLiteral("/media/backup/VESTRINA-2026-12-15-070000");
    const QString data = QFileInfo(install.data).canonicalFilePath();
    const QString command = QStringLiteral("--restaurar '%1' '%2'").arg(copy, data);
    test_support::writeAll(QDir(install.data).filePath(QStringLiteral("RESTAURACAO.INCOMPLETA")),
                           QStringLiteral("{\"formato\": 2, \"copia\": \"%1\", \"pasta\": \"%2\"}\n")
                               .arg(copy, data)
                               .toUtf8());
    test_support::writeAll(QDir(install.data).filePath(QStringLiteral("CLIENTES.TPS")),
                           "parte da cópia");
    const auto before = test_support::folderEntries(install.data);

    const Outcome run = install.run({QStringLiteral("--sair-apos-abrir")});
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, startup::ErrorExitCode) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("janela aberta: QMessageBox")))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(
        QStringLiteral("A pasta de dados \"%1\" ficou no meio de uma restauração que não "
                       "terminou: ela tem só parte da cópia \"%2\".")
            .arg(data, copy)))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(command)) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("pasta de dados:")))
        << run.output.toStdString();
    EXPECT_TRUE(test_support::folderEntries(install.data) == before);
}
