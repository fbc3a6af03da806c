// The owner-password settings every program reads.
#include "startup/owner_passwords.h"

#include "tests/support/data_folder.h"

#include <gtest/gtest.h>

#include <QFile>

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
