// The built program, started offscreen on a temporary program folder: it opens the data folder
// named in vestrina.INI and reaches its main window, or ends at once when no folder is chosen.
#include "startup/program/preferences.h"
#include "startup/table_registry.h"

#include "platform/ini/ini_file.h"
#include "tests/support/data_folder.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode = -1;
    bool finished = false;
    QString output;
};

// Starts vestrina with the program folder `program` and the user folders under `home`.
Outcome runVestrina(const QString& program, const QString& home, const QStringList& arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VESTRINA_PASTA_PROGRAMA"), program);
    env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral("config")));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(VESTRINA_PROGRAM), arguments);
    Outcome run;
    run.finished = process.waitForFinished(60000);
    if (!run.finished)
        process.kill();
    process.waitForFinished(5000);
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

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

TEST(VestrinaProgram, opensThePreservedDataFolderAndReachesItsLogin)
{
    test_support::DataFolder root;
    const QString program = root.file(QStringLiteral("programa"));
    const QString data = root.file(QStringLiteral("dados"));
    test_support::writeAll(
        startup::programIniFilePath(program),
        QStringLiteral("[Preserved]\r\nGLO:DefaultPath=%1\r\nGLO:SetDefaultPath=1\r\n")
            .arg(data)
            .toUtf8());

    // The data folder does not exist yet: "Caminho não encontrado, criar ?" is answered by the
    // plain box's default when nobody is there, so create it first as a user would.
    QDir().mkpath(data);
    const Outcome run = runVestrina(program, root.file(QStringLiteral("home")),
                                    {QStringLiteral("--sair-apos-abrir")});
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("pasta de dados: ") + data)) << run.output.toStdString();
    // The first window on an empty operator store is the login asking for the administrator.
    EXPECT_TRUE(run.output.contains(QStringLiteral("janela aberta: shell::SplashLogin")))
        << run.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(root.file(QStringLiteral("home/data/vestrina/RunTimeF.TPS"))));
    const platform::ini::IniFile prefs(startup::preferencesFilePath(program));
    for (const char* key : {"MessageHook", "StopHook", "HaltHook"})
        EXPECT_EQ(prefs.value(QStringLiteral("0"), QString::fromLatin1(key)), QStringLiteral("1"));
}

TEST(VestrinaProgram, endsAtOnceWhenNoDataFolderIsChosen)
{
    test_support::DataFolder root;
    const QString program = root.file(QStringLiteral("programa"));
    test_support::writeAll(
        startup::programIniFilePath(program),
        QStringLiteral("[Preserved]\r\nGLO:DefaultPath=%1\r\nGLO:SetDefaultPath=0\r\n")
            .arg(root.file(QStringLiteral("dados")))
            .toUtf8());

    const Outcome run = runVestrina(program, root.file(QStringLiteral("home")),
                                {QStringLiteral("--cancelar-escolha-de-pasta"),
                                 QStringLiteral("--sair-apos-abrir")});
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("pasta de dados:")));
    EXPECT_EQ(tableFilesUnder(root.path()), QStringList());
    EXPECT_FALSE(QFileInfo::exists(root.file(QStringLiteral("dados"))));
    EXPECT_FALSE(QFileInfo::exists(startup::preferencesFilePath(program)));
}
