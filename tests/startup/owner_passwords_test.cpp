// The owner-password settings every program reads.
#include "startup/owner_passwords.h"

#include "startup/data_context.h"
#include "startup/exit_status.h"
#include "startup/layout_conversion.h"
#include "startup/program_halt.h"
#include "startup/table_opening.h"
#include "startup/tables/blobs.h"
#include "startup/tables/clientes.h"
#include "tests/support/data_folder.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/scripted_sink.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>

using platform::tables::OwnerPasswords;

namespace {

// Writes `text` over anything already at `path`, then sets exactly `permissions`. Being a void
// helper, a failed ASSERT_TRUE here only leaves the helper, so the calling test keeps running and
// fails its later checks too.
void writeSettings(const QString& path, const QByteArray& text, QFile::Permissions permissions)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    // The bits are set only after the write, so the file can be written even when the case asks
    // for read-only modes; the reader judges the file by these final bits.
    ASSERT_TRUE(f.setPermissions(permissions));
}

} // namespace

TEST(OwnerPasswordSettings, aPrivateFileSetsThePasswordsItNamesAndOthersKeepTheirDefaults)
{
    test_support::DataFolder folder;
    const QString file = folder.file(QStringLiteral("DONOS.INI"));
    // The defaults are the baseline each password is compared with when the file does not change
    // it.
    const auto defaults = OwnerPasswords::defaults();
    struct Case {
        const char* what;
        QFile::Permissions permissions;
        bool read;
    };
    // Only mode 600 is read; adding read for the group or for others is enough for the file to be
    // refused.
    const Case cases[] = {
        {"the user's alone (600)", QFile::ReadOwner | QFile::WriteOwner, true},
        {"readable by the group (640)", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup,
         false},
        {"readable by anyone (644)",
         QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The file names Dados with a value, names Auditoria with an empty value and leaves
        // Cadastros out. The checks below show that only a named, non-empty value replaces its
        // default.
        writeSettings(file, "[Donos]\nDados=segredo da loja\nAuditoria=\n", c.permissions);
        QString refused;
        // The refusal reason comes back through the out-string; for a file that is read, it stays
        // empty.
        const OwnerPasswords owners = startup::readOwnerPasswords(file, &refused);
        EXPECT_EQ(owners.dataFile, c.read ? QByteArray("segredo da loja") : defaults.dataFile);
        EXPECT_EQ(owners.registers, defaults.registers);   // not named
        EXPECT_EQ(owners.audit, defaults.audit);           // named empty
        // The reason is printed on failure so a wrong refusal shows what the reader objected to.
        EXPECT_EQ(refused.isEmpty(), c.read) << refused.toStdString();
    }
    // A settings file that does not exist is no refusal: the defaults come back and the message
    // stays empty.
    QString refused;
    EXPECT_EQ(startup::readOwnerPasswords(folder.file(QStringLiteral("NADA.INI")), &refused).dataFile,
              defaults.dataFile);
    EXPECT_TRUE(refused.isEmpty());
}

// A settings file that exists but cannot be used is refused naming the file and what is wrong
// with it, whatever the passwords it holds.
TEST(OwnerPasswordSettings, aFileThatCannotBeUsedIsRefusedSayingWhy)
{
    test_support::DataFolder folder;
    const QString file = folder.file(QStringLiteral("DONOS.INI"));
    const QString real = folder.file(QStringLiteral("REAL.INI"));
    writeSettings(real, "[Donos]\nDados=segredo\n", QFile::ReadOwner | QFile::WriteOwner);
    struct Case {
        const char* what;
        std::function<bool()> make;
        QString reason;
    };
    // Three ways a file at the path is unusable: a symbolic link, even one to a private file; a
    // directory; and a file the group can write (620).
    const Case cases[] = {
        {"a link to a private file", [&] { return QFile::link(real, file); },
         QStringLiteral("é um link")},
        {"a folder", [&] { return QDir().mkdir(file); }, QStringLiteral("não é um arquivo comum")},
        {"open to the group",
         [&] {
             writeSettings(file, "[Donos]\nDados=segredo\n",
                           QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup);
             return true;
         },
         QStringLiteral("permissão 620")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left at the path. QFile::remove handles a file or link and
        // rmdir handles the folder; whichever does not apply just fails and is ignored.
        QFile::remove(file);
        QDir().rmdir(file);
        // If the case cannot be built, the checks that follow would test nothing, so the case
        // stops here.
        ASSERT_TRUE(c.make());
        QString refused;
        EXPECT_EQ(startup::readOwnerPasswords(file, &refused).dataFile,
                  OwnerPasswords::defaults().dataFile);
        // The refusal starts with the path itself and then carries the case's reason somewhere in
        // its text.
        EXPECT_TRUE(refused.startsWith(file)) << refused.toStdString();
        EXPECT_TRUE(refused.contains(c.reason)) << refused.toStdString();
    }
}

namespace {

// A data folder whose registers and orders were sealed under the default passwords.
void sealedFolder(const QString& folder)
{
    // Creating the two tables through a set built with the default passwords seals them under
    // those passwords; each create must succeed.
    platform::tables::TableSet set(folder, {}, OwnerPasswords::defaults());
    for (const auto* decl : {&startup::clientesTable().decl(), &startup::blobsTable().decl()}) {
        auto& t = set.instance(*decl);
        ASSERT_TRUE(t.create());
    }
}

// One station's context over `folder` with `owners`; its halts throw.
struct Station {
    // Members are built in declaration order, so tables and sink exist before halt and ctx take
    // them. Reordering these fields would hand unbuilt members to the later ones.
    Station(const QString& folder, const OwnerPasswords& owners) : tables(folder, {}, owners) {}
    platform::tables::TableSet tables;
    test_support::ScriptedSink sink;
    // throwHalted turns a halt into a thrown ProgramHalted, which the tests catch instead of the
    // process ending.
    startup::ProgramHalt halt{sink, &startup::ProgramHalt::throwHalted};
    startup::DataContext ctx{tables, sink, halt};
};

} // namespace

TEST(OwnerPasswordSettings, passwordsThatDoNotOpenTheFolderAreSaidSoInsteadOfALockOrADiskError)
{
    test_support::DataFolder folder;
    sealedFolder(folder.path());
    // Only the registers and data-file passwords are changed; the rest stay at the defaults.
    OwnerPasswords other = OwnerPasswords::defaults();
    other.registers = "outra senha";
    other.dataFile = "outra senha";
    // The expected message names the station's own settings file, which ownerPasswordsFile
    // resolves from this process's environment.
    const QString told = QStringLiteral("As senhas dos donos desta estação (arquivo %1) não abrem "
                                        "os arquivos desta pasta.")
                             .arg(startup::ownerPasswordsFile());
    // The message must also name the folder's salt file, so the user can tell which folder was
    // refused.
    const QString salt = folder.file(QStringLiteral("VESTRINA.SAL"));

    // Opening a table: one message that says so, and the program ends with an error status.
    {
        Station s(folder.path(), other);
        try {
            // Opening BLOBS with the wrong passwords must halt with ErrorExitCode and show exactly
            // one message under the owner-password caption, not a lock or disk error.
            startup::OpenTableChecked(s.ctx, s.tables.instance(startup::blobsTable().decl()));
            ADD_FAILURE() << "the program went on";
        } catch (const startup::ProgramHalted& h) {
            EXPECT_EQ(h.code(), startup::ErrorExitCode);
        }
        ASSERT_EQ(s.sink.shown.size(), 1u);
        EXPECT_EQ(s.sink.shown[0].caption, QStringLiteral("Senhas dos Donos"));
        EXPECT_TRUE(s.sink.shown[0].text.startsWith(told)) << s.sink.shown[0].text.toStdString();
        EXPECT_TRUE(s.sink.shown[0].text.contains(salt)) << s.sink.shown[0].text.toStdString();
    }
    // The conversion at start takes no such file for one another station holds.
    {
        Station s(folder.path(), other);
        // The layout conversion reports Failed by return value rather than by halting, and still
        // shows the same single message.
        const startup::LayoutConversion conv{s.sink, folder.path(), other};
        EXPECT_EQ(startup::UpgradeTableLayouts(conv, true, true, {}, {}),
                  startup::LayoutUpgrade::Failed);
        ASSERT_EQ(s.sink.shown.size(), 1u);
        EXPECT_EQ(s.sink.shown[0].caption, QStringLiteral("Senhas dos Donos"));
        EXPECT_TRUE(s.sink.shown[0].text.startsWith(told));
    }
    // The check the main frame makes after the login: the right passwords pass.
    {
        Station s(folder.path(), OwnerPasswords::defaults());
        // With the passwords the folder was sealed under, the check neither throws nor shows
        // anything.
        startup::CheckOwnerPasswords(s.ctx, folder.path());
        EXPECT_TRUE(s.sink.shown.empty());
    }
    // The same passwords, but the folder's salt file replaced by other bytes.
    {
        test_support::DataFolder copy;
        // Only the .TPS tables are copied. VESTRINA.SAL is then written fresh with 16 fixed bytes,
        // so the passwords are right but the salt differs, and the check must halt naming the
        // copy's salt file.
        for (const QString& name : QDir(folder.path()).entryList({QStringLiteral("*.TPS")}))
            ASSERT_TRUE(QFile::copy(folder.file(name), copy.file(name)));
        QFile replaced(copy.file(QStringLiteral("VESTRINA.SAL")));
        ASSERT_TRUE(replaced.open(QIODevice::WriteOnly));
        replaced.write(QByteArray(16, '\x5a'));
        replaced.close();
        Station s(copy.path(), OwnerPasswords::defaults());
        EXPECT_THROW(startup::CheckOwnerPasswords(s.ctx, copy.path()), startup::ProgramHalted);
        ASSERT_EQ(s.sink.shown.size(), 1u);
        EXPECT_TRUE(s.sink.shown[0].text.startsWith(told));
        EXPECT_TRUE(s.sink.shown[0].text.contains(copy.file(QStringLiteral("VESTRINA.SAL"))));
    }
}

// A station with a DONOS.INI of its own on a folder sealed under the default passwords has no
// other station's file to copy (none has one): it is told to remove its own. On a folder sealed
// under other passwords it is still told to copy the file of a station that opens it.
TEST(OwnerPasswordSettings, aStationsOwnFileOnADefaultFolderIsToldToGo)
{
    test_support::DataFolder defaultFolder;
    sealedFolder(defaultFolder.path());
    test_support::DataFolder config;
    // Points XDG_CONFIG_HOME at a temporary folder for this scope, so the station's own DONOS.INI
    // resolves and is written there, as the next assert confirms.
    const test_support::ScopedEnvironment configHome("XDG_CONFIG_HOME",
                                                     QFile::encodeName(config.path()));
    // The vestrina folder must exist before the settings file can be written into it.
    ASSERT_TRUE(QDir().mkpath(config.file(QStringLiteral("vestrina"))));
    const QString own = startup::ownerPasswordsFile();
    ASSERT_EQ(own, config.file(QStringLiteral("vestrina/DONOS.INI")));
    writeSettings(own, "[Donos]\nDados=segredo desta estação\nCadastros=segredo desta estação\n",
                  QFile::ReadOwner | QFile::WriteOwner);
    // Read without an out-string; the assert below ensures this station really has passwords other
    // than the defaults.
    OwnerPasswords station = startup::readOwnerPasswords(own);
    ASSERT_NE(station.registers, OwnerPasswords::defaults().registers);

    const QString removeIt = QStringLiteral("Esta pasta usa as senhas padrão, que valem nas "
                                            "estações sem DONOS.INI: remova o arquivo %1 desta "
                                            "estação e abra o programa de novo.")
                                 .arg(own);
    {
        // On the folder sealed under the defaults, the one message starts with the wrong-passwords
        // line naming the station's file, ends with the advice to remove it, and never suggests
        // copying.
        Station s(defaultFolder.path(), station);
        EXPECT_THROW(startup::CheckOwnerPasswords(s.ctx, defaultFolder.path()),
                     startup::ProgramHalted);
        ASSERT_EQ(s.sink.shown.size(), 1u);
        const QString& text = s.sink.shown[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("As senhas dos donos desta estação (arquivo "
                                                   "%1) não abrem os arquivos desta pasta.\n\n")
                                        .arg(own)))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(removeIt)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("copie"))) << text.toStdString();
    }
    // A folder sealed under this station's passwords, opened by a station with other ones.
    {
        // The inner block destroys the sealing set before the check opens the folder; only
        // CLIENTES is created, sealed with this station's passwords.
        test_support::DataFolder otherFolder;
        {
            platform::tables::TableSet set(otherFolder.path(), {}, station);
            ASSERT_TRUE(set.instance(startup::clientesTable().decl()).create());
        }
        // This station differs from the sealing one only in the registers password. The folder is
        // not a default one, so the message asks to copy a file and not to remove one.
        OwnerPasswords third = station;
        third.registers = "terceira senha";
        Station s(otherFolder.path(), third);
        EXPECT_THROW(startup::CheckOwnerPasswords(s.ctx, otherFolder.path()),
                     startup::ProgramHalted);
        ASSERT_EQ(s.sink.shown.size(), 1u);
        EXPECT_TRUE(s.sink.shown[0].text.contains(QStringLiteral("copie o DONOS.INI de uma "
                                                                 "estação que abre a pasta")))
            << s.sink.shown[0].text.toStdString();
        EXPECT_FALSE(s.sink.shown[0].text.contains(removeIt));
    }
}
