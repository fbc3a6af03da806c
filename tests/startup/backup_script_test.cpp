// The backup command (scripts/backup.py) on a real data folder: it stops while a station has a
// table open for writing and copies nothing; with every station closed it copies each file but
// the lock files, a table's journal with it, and the copy opens with every row.
#include "startup/tables/clientes.h"
#include "startup/tables/preco.h"
#include "tests/support/data_folder.h"
#include "tests/support/table_rows.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

struct ScriptRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ScriptRun backUp(const QString& data, const QString& destination)
{
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));   // no message window in a test
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    script.setProcessEnvironment(env);
    script.start(QStringLiteral(BACKUP_SCRIPT),
                 {QStringLiteral("--destino"), destination, data});
    ScriptRun run;
    if (!script.waitForFinished(60000))
        return run;
    run.exitCode = script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    run.out = QString::fromUtf8(script.readAllStandardOutput());
    run.err = QString::fromUtf8(script.readAllStandardError());
    return run;
}

QStringList copies(const QString& destination)
{
    return QDir(destination).entryList({QStringLiteral("VESTRINA-*")},
                                       QDir::Dirs | QDir::Hidden);
}

QStringList filesOf(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
}

startup::ClientesRecord client(std::uint32_t code, const char* name)
{
    startup::ClientesRecord c;
    c.codigo = code;
    c.nome = QString::fromUtf8(name);
    c.telefones = QString::number(code);
    return c;
}

} // namespace

TEST(BackupScript, stopsWhileAStationWritesAndOtherwiseCopiesTheWholeFolder)
{
    test_support::DataFolder data;
    test_support::DataFolder destination;
    {
        platform::tables::TableSet set(data.path());
        auto& clientes = set.table(startup::clientesTable());
        ASSERT_TRUE(clientes.create());
        ASSERT_TRUE(clientes.open());
        ASSERT_TRUE(test_support::addRows(clientes, std::vector{client(1, "Ângela"),
                                                                client(2, "Beto")}));
        auto& preco = set.table(startup::precoTable());
        ASSERT_TRUE(preco.create());

        // A station with the clients open: nothing is copied, and the table is named.
        const ScriptRun refused = backUp(data.path(), destination.path());
        EXPECT_EQ(refused.exitCode, 2) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("está aberta para gravação")))
            << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("CLIENTES"))) << refused.err.toStdString();
        EXPECT_EQ(copies(destination.path()), QStringList());
        // The station goes on writing as before.
        ASSERT_TRUE(test_support::addRows(clientes, std::vector{client(3, "Caio")}));
    }

    // Every station closed; an interrupted write left its journal beside the prices.
    {
        QFile journal(data.file(QStringLiteral("PRECO.TPS-journal")));
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        ASSERT_EQ(journal.write(QByteArray(512, '\0')), 512);
    }
    const QStringList before = filesOf(data.path());
    const ScriptRun done = backUp(data.path(), destination.path());
    ASSERT_EQ(done.exitCode, 0) << done.err.toStdString();
    const QStringList made = copies(destination.path());
    ASSERT_EQ(made.size(), 1);
    const QString copy = QDir(destination.path()).filePath(made.front());
    QStringList expected;
    for (const QString& name : before)
        if (!name.endsWith(QStringLiteral(".lck")))
            expected << name;
    EXPECT_EQ(filesOf(copy), expected);
    EXPECT_TRUE(expected.contains(QStringLiteral("PRECO.TPS-journal")));
    EXPECT_TRUE(done.out.contains(QStringLiteral("A tabela \"PRECO.TPS\" tinha uma gravação "
                                                 "interrompida")))
        << done.out.toStdString();
    EXPECT_TRUE(QFile::exists(destination.file(QStringLiteral("backup.log"))));

    // The copy is a data folder of its own, with every client.
    QFile::remove(QDir(copy).filePath(QStringLiteral("PRECO.TPS-journal")));
    platform::tables::TableSet restored(copy);
    auto& clientes = restored.table(startup::clientesTable());
    ASSERT_TRUE(clientes.open());
    QStringList names;
    clientes.setPhysical();
    while (clientes.next())
        names << clientes.rec.nome.trimmed();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Ângela"), QStringLiteral("Beto"),
                                  QStringLiteral("Caio")}));
}
