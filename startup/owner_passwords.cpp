// The owner-password settings file.
#include "startup/owner_passwords.h"

#include "platform/ini/ini_file.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace startup {

QString ownerPasswordsFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("vestrina/DONOS.INI"));
}

platform::tables::OwnerPasswords readOwnerPasswords(const QString& file, QString* refused)
{
    auto owners = platform::tables::OwnerPasswords::defaults();
    struct stat st {};
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0)
        return owners;   // no settings: the defaults
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        if (refused)
            *refused = QStringLiteral("%1 não foi lido: o arquivo deve ser só do usuário "
                                      "(permissão 600)")
                           .arg(file);
        return owners;
    }
    const platform::ini::IniFile ini(file);
    const auto take = [&ini](const char* key, QByteArray& into) {
        if (const auto v = ini.value(QStringLiteral("Donos"), QString::fromLatin1(key));
            v && !v->isEmpty())
            into = v->toUtf8();
    };
    take("Dados", owners.dataFile);
    take("Cadastros", owners.registers);
    take("Auditoria", owners.audit);
    return owners;
}

platform::tables::OwnerPasswords ownerPasswordsOfTheUser()
{
    QString refused;
    auto owners = readOwnerPasswords(ownerPasswordsFile(), &refused);
    if (!refused.isEmpty())
        qWarning().noquote() << refused;
    return owners;
}

} // namespace startup
