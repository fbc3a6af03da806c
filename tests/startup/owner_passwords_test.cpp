// The owner-password settings every program reads.
#include "startup/owner_passwords.h"

#include "tests/support/data_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>

using platform::tables::OwnerPasswords;

namespace {

void writeSettings(const QString& path, const QByteArray& text, QFile::Permissions permissions)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    ASSERT_TRUE(f.setPermissions(permissions));
}

} // namespace

TEST(OwnerPasswordSettings, aPrivateFileSetsThePasswordsItNamesAndOthersKeepTheirDefaults)
{
    test_support::DataFolder folder;
    const QString file = folder.file(QStringLiteral("DONOS.INI"));
    const auto defaults = OwnerPasswords::defaults();
    struct Case {
        const char* what;
        QFile::Permissions permissions;
        bool read;
    };
    const Case cases[] = {
        {"the user's alone (600)", QFile::ReadOwner | QFile::WriteOwner, true},
        {"readable by the group (640)", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup,
         false},
        {"readable by anyone (644)",
         QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeSettings(file, "[Donos]\nDados=segredo da loja\nAuditoria=\n", c.permissions);
        QString refused;
        const OwnerPasswords owners = startup::readOwnerPasswords(file, &refused);
        EXPECT_EQ(owners.dataFile, c.read ? QByteArray("segredo da loja") : defaults.dataFile);
        EXPECT_EQ(owners.registers, defaults.registers);   // not named
        EXPECT_EQ(owners.audit, defaults.audit);           // named empty
        EXPECT_EQ(refused.isEmpty(), c.read) << refused.toStdString();
    }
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
        QFile::remove(file);
        QDir().rmdir(file);
        ASSERT_TRUE(c.make());
        QString refused;
        EXPECT_EQ(startup::readOwnerPasswords(file, &refused).dataFile,
                  OwnerPasswords::defaults().dataFile);
        EXPECT_TRUE(refused.startsWith(file)) << refused.toStdString();
        EXPECT_TRUE(refused.contains(c.reason)) << refused.toStdString();
    }
}
