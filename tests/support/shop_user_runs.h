#pragma once
// The programs started by the tests as the shop's user: the programs refuse root, so a suite run
// as root starts them as "nobody" (through the as_user launcher, whose path the test target
// gives as AS_USER_PROGRAM), in folders given to that user. Run as another user, the tests start
// them as they are.

#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <unistd.h>

namespace test_support {

// The shop's user of the tests run as root, and its group.
constexpr uid_t ShopUserId = 65534;
constexpr gid_t ShopGroupId = 65534;

// The command that starts `program` with `arguments` with the real and effective user ids
// given (the as_user launcher); the test must run as root.
inline QStringList withUserIds(uid_t real, uid_t effective, const QString& program,
                               const QStringList& arguments)
{
    return QStringList{QStringLiteral(AS_USER_PROGRAM), QString::number(real),
                       QString::number(effective), program}
        + arguments;
}

// The command that starts `program` with `arguments` as the shop's user: through as_user when
// the test runs as root, as it is otherwise.
inline QStringList asShopUser(const QString& program, const QStringList& arguments)
{
    if (::geteuid() != 0)
        return QStringList{program} + arguments;
    return withUserIds(ShopUserId, ShopUserId, program, arguments);
}

// Gives `folder` and everything under it (links not followed) to the shop's user when the test
// runs as root; nothing otherwise.
inline testing::AssertionResult giveToShopUser(const QString& folder)
{
    if (::geteuid() != 0)
        return testing::AssertionSuccess();
    QStringList paths{folder};
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    for (const QString& path : paths)
        if (::lchown(QFile::encodeName(path).constData(), ShopUserId, ShopGroupId) != 0)
            return testing::AssertionFailure() << "chown " << path.toStdString();
    return testing::AssertionSuccess();
}

} // namespace test_support
