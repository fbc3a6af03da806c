// The owner-password settings file.
#include "startup/owner_passwords.h"

#include "startup/exit_status.h"

#include "startup/data_context.h"
#include "startup/message_sink.h"
#include "startup/program_halt.h"

#include "platform/files/shown_name.h"
#include "platform/ini/ini_file.h"
#include "platform/tables/owner_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <cerrno>
#include <cstring>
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
    // Every return starts from the defaults, refusals included. The caller tells a refusal apart
    // only by `refused`.
    auto owners = platform::tables::OwnerPasswords::defaults();
    struct stat st {};
    const QByteArray name = QFile::encodeName(file);
    QString wrong;
    // lstat examines a symbolic link itself, not its target, which lets the link test below see
    // it.
    if (::lstat(name.constData(), &st) != 0) {
        // A missing file is not an error: the defaults come back and `refused` is left untouched.
        if (errno == ENOENT)
            return owners;   // no settings: the defaults
        wrong = QStringLiteral("não pôde ser examinado (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    } else if (S_ISLNK(st.st_mode)) {
        wrong = QStringLiteral("é um link; deve ser o próprio arquivo");
    } else if (!S_ISREG(st.st_mode)) {
        wrong = QStringLiteral("não é um arquivo comum");
    } else if (st.st_uid != ::geteuid()) {
        wrong = QStringLiteral("pertence a outro usuário (%1); deve ser do usuário que usa o "
                               "programa (%2)")
                    .arg(st.st_uid)
                    .arg(::geteuid());
    } else if ((st.st_mode & 077) != 0) {
        wrong = QStringLiteral("pode ser lido ou alterado por outros usuários (permissão %1); "
                               "deve ter a permissão 600")
                    .arg(st.st_mode & 0777, 3, 8, QLatin1Char('0'));
    } else if (const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC); fd < 0) {
        wrong = QStringLiteral("não pôde ser lido (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    } else {
        ::close(fd);
    }
    // On any refusal the file's contents are never read.
    if (!wrong.isEmpty()) {
        if (refused)
            *refused = QStringLiteral("%1\n%2").arg(file, wrong);
        return owners;
    }
    const platform::ini::IniFile ini(file);
    // A missing or empty key keeps its default, and a value is kept as UTF-8 bytes.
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

std::optional<platform::tables::OwnerPasswords> ownerPasswordsOfTheUser(MessageSink& messages)
{
    QString refused;
    auto owners = readOwnerPasswords(ownerPasswordsFile(), &refused);
    // An empty `refused` means the file was usable or absent.
    if (refused.isEmpty())
        return owners;
    // Going on with the default passwords would seal new tables under keys the other stations
    // do not have.
    messages.show({QStringLiteral("As senhas dos donos dos arquivos não podem ser lidas: o "
                                  "arquivo\n%1.\n\nCorrija o arquivo e abra o programa de novo.")
                       .arg(refused),
                   QStringLiteral("Senhas dos Donos"), MessageIcon::Stop, {MessageButton::Ok},
                   MessageButton::Ok});
    // Nothing is returned after the message, so the caller ends the program.
    return std::nullopt;
}

QString ownerPasswordsMismatchText(const QString& file)
{
    const QString passwords = ownerPasswordsFile();
    const QFileInfo sealed(file);
    const QString folder = platform::files::shownPath(sealed.absolutePath());
    const QString salt = platform::files::shownPath(
        QDir(sealed.absolutePath()).filePath(QStringLiteral("VESTRINA.SAL")));
    // Whether this station has a DONOS.INI at all. Without one, the text adds that it is using the
    // default passwords.
    const bool own = QFileInfo::exists(passwords);
    const QString missing =
        own ? QString()
            : QStringLiteral(" Esta estação não tem esse arquivo e usa as senhas padrão.");
    const QString head =
        QStringLiteral("As senhas dos donos desta estação (arquivo %1) não abrem os arquivos "
                       "desta pasta.%2\n\nPasta de dados: %3 (o arquivo %4 é um deles).\n\n")
            .arg(platform::files::shownPath(passwords), missing, folder,
                 platform::files::shownPath(sealed.fileName()));
    // No station of such a folder has a DONOS.INI to copy: this one's must go.
    if (own
        && platform::tables::fileSealedUnderOtherPasswords(
               sealed.absolutePath(), platform::tables::OwnerPasswords::defaults())
               .isEmpty()) {
        return head
            + QStringLiteral("Esta pasta usa as senhas padrão, que valem nas estações sem "
                             "DONOS.INI: remova o arquivo %1 desta estação e abra o programa "
                             "de novo.")
                  .arg(platform::files::shownPath(passwords));
    }
    return head
        + QStringLiteral("Todas as estações de uma pasta usam as mesmas senhas: copie o "
                         "DONOS.INI de uma estação que abre a pasta para %1 (com a permissão "
                         "600). Se as senhas já são as mesmas, o arquivo %2 foi trocado: "
                         "restaure-o da cópia de segurança da pasta.")
              .arg(platform::files::shownPath(passwords), salt);
}

void RefuseOwnerPasswords(DataContext& ctx, const QString& file)
{
    ctx.messages().show({ownerPasswordsMismatchText(file), QStringLiteral("Senhas dos Donos"),
                         MessageIcon::Stop, {MessageButton::Ok}, MessageButton::Ok});
    // The message comes before the halt, so the user sees why the program ends.
    ctx.halt().halt(ErrorExitCode, {});
}

void CheckOwnerPasswords(DataContext& ctx, const QString& folder)
{
    // A non-empty result names one file the context's passwords do not open, and that file is what
    // the refusal text shows.
    if (const QString other =
            platform::tables::fileSealedUnderOtherPasswords(folder, ctx.tables().owners());
        !other.isEmpty())
        RefuseOwnerPasswords(ctx, other);
}

} // namespace startup
