// Commands for root and the names in the stations' messages. Root is told a command that makes,
// gives or changes a path only where nobody else can change the way to it between the message
// and the paste; the restore's command carries no process of another user; and every name a
// message shows has what a screen or terminal would not print as it is escaped.
#include "startup/table_opening.h"
#include "tests/startup/access_fixture.h"
#include "tests/support/files.h"
#include "tests/support/shared_folder.h"

#include "platform/files/broken_link.h"
#include "platform/files/folder_creation.h"
#include "platform/files/shown_name.h"
#include "platform/tables/restore_mark.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

constexpr uid_t ShopUser = 65534;   // nobody: the shop's user of these rows
constexpr uid_t OtherUser = 1;      // daemon: another user of the machine

QString userNamed(uid_t uid)
{
    return QString::fromLocal8Bit(::getpwuid(uid)->pw_name);
}

QString groupNamed(gid_t gid)
{
    return QString::fromLocal8Bit(::getgrgid(gid)->gr_name);
}

void makeFolder(const QString& path, uid_t owner, mode_t mode, gid_t group = 0)
{
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::mkdir(name.constData(), 0700), 0) << path.toStdString();
    ASSERT_EQ(::chown(name.constData(), owner, owner == 0 ? group : owner), 0);
    ASSERT_EQ(::chmod(name.constData(), mode), 0);
}

void grantByList(const QString& path, uid_t user)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("setfacl"),
                                {QStringLiteral("-m"),
                                 QStringLiteral("u:%1:rwx").arg(userNamed(user)), path}),
              0);
}

// No message hands root a command that runs as another user.
void handsRootNoOtherUsersProcess(const QString& text)
{
    for (const char* word : {"runuser", "su -", "su ", "sudo -u"})
        EXPECT_FALSE(text.contains(QLatin1String(word))) << word << "\n" << text.toStdString();
}

// What `body` gives, computed in a child that runs as the shop's user.
QString asShopUser(const std::function<QString()>& body)
{
    int out[2];
    if (::pipe(out) != 0)
        return QStringLiteral("(sem pipe)");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        if (::setgid(ShopUser) != 0 || ::setuid(ShopUser) != 0)
            ::_exit(2);
        const QByteArray text = body().toUtf8();
        (void)!::write(out[1], text.constData(), text.size());
        ::_exit(0);
    }
    ::close(out[1]);
    QByteArray text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, got);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return QString::fromUtf8(text);
}

} // namespace

// "Erro criando caminho !": the administrator's commands that make a folder and give it to this
// user only where nobody but root can change the way to it. A link of the shop user's on the
// way (swapped after the message, it would have root make and give away another folder), a
// folder of the shop user's above a root folder, an access list that lets the shop user write a
// level, a group of another user that writes it, a shared sticky folder where the folder would
// be made: no command, why, and a folder to use instead.
TEST(RootsWay, theAdministratorsCommandsForAFolderNotMadeOnlyOnAWayOnlyRootControls)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "other users' folders are made by root";
    const test_support::SharedFolder base;
    const QString shop = userNamed(ShopUser);
    const auto at = [&](const QString& name) { return base.file(name); };
    makeFolder(at(QStringLiteral("alvo")), 0, 0700);       // root's, where a link would lead
    makeFolder(at(QStringLiteral("loja")), ShopUser, 0755);
    ASSERT_TRUE(QFile::link(at(QStringLiteral("alvo")), at(QStringLiteral("loja/atalho"))));
    makeFolder(at(QStringLiteral("loja/raiz")), 0, 0755);
    ASSERT_TRUE(QFile::link(at(QStringLiteral("alvo")), at(QStringLiteral("atalho"))));
    makeFolder(at(QStringLiteral("lista")), 0, 0755);
    grantByList(at(QStringLiteral("lista")), ShopUser);
    makeFolder(at(QStringLiteral("grupo")), 0, 0775, OtherUser);
    makeFolder(at(QStringLiteral("comum")), 0, 01777);
    makeFolder(at(QStringLiteral("raiz")), 0, 0755);
    struct Case {
        const char* what;
        QString folder;
        QString why;   // empty: the commands are given
    };
    const Case cases[] = {
        {"um link do usuário da loja no caminho", at(QStringLiteral("loja/atalho/dados")),
         QStringLiteral("a pasta \"%1\" é do usuário %2, que pode mudá-la")
             .arg(at(QStringLiteral("loja")), shop)},
        {"um link do root no caminho", at(QStringLiteral("atalho/dados")),
         QStringLiteral("\"%1\" é um link simbólico").arg(at(QStringLiteral("atalho")))},
        {"uma pasta do usuário da loja acima de uma pasta do root",
         at(QStringLiteral("loja/raiz/dados")),
         QStringLiteral("a pasta \"%1\" é do usuário %2, que pode mudá-la")
             .arg(at(QStringLiteral("loja")), shop)},
        {"uma lista de acesso na pasta acima", at(QStringLiteral("lista/dados")),
         QStringLiteral("a lista de acesso da pasta \"%1\" deixa o usuário %2 gravar nela")
             .arg(at(QStringLiteral("lista")), shop)},
        {"o grupo de outro usuário grava na pasta acima", at(QStringLiteral("grupo/dados")),
         QStringLiteral("o grupo \"%1\" pode gravar na pasta \"%2\"")
             .arg(groupNamed(OtherUser), at(QStringLiteral("grupo")))},
        {"uma pasta compartilhada com o bit sticky", at(QStringLiteral("comum/dados")),
         QStringLiteral("qualquer usuário pode gravar na pasta \"%1\"")
             .arg(at(QStringLiteral("comum")))},
        {"um caminho só do root", at(QStringLiteral("raiz/loja/dados")), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::files::FolderNotMade failure{c.folder, QFileInfo(c.folder).path(),
                                                     EACCES};
        const QString text =
            platform::files::folderNotMadeText(failure, QStringLiteral("escolha a pasta de novo"));
        handsRootNoOtherUsersProcess(text);
        EXPECT_TRUE(text.endsWith(QStringLiteral("\n\nDepois, escolha a pasta de novo.")))
            << text.toStdString();
        if (c.why.isEmpty()) {
            EXPECT_TRUE(text.contains(QStringLiteral("sudo mkdir -p '%1' && sudo chown")
                                          .arg(c.folder)))
                << text.toStdString();
            continue;
        }
        EXPECT_FALSE(text.contains(QStringLiteral("sudo"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("nenhum comando é dado ao administrador para "
                                                 "essa pasta: o caminho dela não é só do root "
                                                 "(%1)")
                                      .arg(c.why)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Use outra pasta: uma que este usuário possa "
                                                 "criar, ou uma num caminho em que só o root "
                                                 "grave")))
            << text.toStdString();
    }
}

// The stations' "Restauração Incompleta": the command that repeats the restore, the same words
// whoever types it and never another user's process on root's terminal (the script run by root
// does the work as the folder's owner). Root's only where nobody but root and the owner can
// change the way to the folder; elsewhere the owner's own run and why not root's; for a folder
// others may write (a shared sticky folder holding a planted mark) or root's on a way another
// user can change, no command at all.
TEST(RootsWay, theRestoresCommandIsRootsOnlyOnAWayOnlyRootAndTheFoldersOwnerControl)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "other users' folders are made by root";
    const test_support::SharedFolder base;
    const test_support::SharedFolder programs;
    const QString shop = userNamed(ShopUser);
    const auto at = [&](const QString& name) { return base.file(name); };
    makeFolder(at(QStringLiteral("dados")), ShopUser, 0755);
    makeFolder(at(QStringLiteral("outro")), OtherUser, 0755);
    makeFolder(at(QStringLiteral("outro/dados")), ShopUser, 0755);
    makeFolder(at(QStringLiteral("lista")), 0, 0755);
    grantByList(at(QStringLiteral("lista")), OtherUser);
    makeFolder(at(QStringLiteral("lista/dados")), ShopUser, 0755);
    makeFolder(at(QStringLiteral("loja")), ShopUser, 0755);
    makeFolder(at(QStringLiteral("loja/dados")), 0, 0755);
    makeFolder(at(QStringLiteral("comum")), 0, 01777);
    makeFolder(at(QStringLiteral("comum/dados")), ShopUser, 0755);
    makeFolder(at(QStringLiteral("grupo")), ShopUser, 0775);
    enum class Run { Root, Owner, None };
    struct Case {
        const char* what;
        QString folder;
        Run run;
        QString why;
    };
    const Case cases[] = {
        {"a pasta da loja num caminho do root", at(QStringLiteral("dados")), Run::Root, {}},
        {"a pasta da loja numa pasta sticky do root", at(QStringLiteral("comum/dados")),
         Run::Root, {}},
        {"a pasta da loja dentro da pasta de outro usuário", at(QStringLiteral("outro/dados")),
         Run::Owner,
         QStringLiteral("a pasta \"%1\" é do usuário %2, que pode mudá-la")
             .arg(at(QStringLiteral("outro")), userNamed(OtherUser))},
        {"uma lista de acesso deixa outro usuário gravar acima da pasta da loja",
         at(QStringLiteral("lista/dados")), Run::Owner,
         QStringLiteral("a lista de acesso da pasta \"%1\" deixa o usuário %2 gravar nela")
             .arg(at(QStringLiteral("lista")), userNamed(OtherUser))},
        {"uma pasta do root dentro de uma pasta da loja", at(QStringLiteral("loja/dados")),
         Run::None,
         QStringLiteral("a pasta \"%1\" é do usuário %2, que pode mudá-la")
             .arg(at(QStringLiteral("loja")), shop)},
        {"uma pasta compartilhada, com o bit sticky, com uma marca plantada",
         at(QStringLiteral("comum")), Run::None,
         QStringLiteral("qualquer usuário pode gravar na pasta \"%1\"")
             .arg(at(QStringLiteral("comum")))},
        {"uma pasta da loja em que o grupo grava", at(QStringLiteral("grupo")), Run::None,
         QStringLiteral("o grupo \"%1\" pode gravar na pasta \"%2\"")
             .arg(groupNamed(ShopUser), at(QStringLiteral("grupo")))},
    };
    platform::tables::RestoreMark mark;
    mark.copy = "/media/backup/VESTRINA-2026-12-15-070000";
    platform::tables::RestoreMark unreadable;
    unreadable.fault = QStringLiteral("não diz a cópia");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (platform::tables::RestoreMark told : {mark, unreadable}) {
            told.path = QDir(c.folder).filePath(QStringLiteral("RESTAURACAO.INCOMPLETA"));
            const QString text =
                platform::tables::unfinishedRestoreText(c.folder, told, true, programs.path());
            handsRootNoOtherUsersProcess(text);
            const QString command = QStringLiteral("' --restaurar '%1' '%2'")
                                        .arg(told.copy.isEmpty() ? QStringLiteral("COPIA")
                                                                 : QString::fromUtf8(told.copy),
                                             c.folder);
            switch (c.run) {
            case Run::Root:
                EXPECT_TRUE(text.contains(QStringLiteral("no terminal, como root")))
                    << text.toStdString();
                EXPECT_TRUE(text.contains(command)) << text.toStdString();
                EXPECT_FALSE(text.contains(QStringLiteral("Não como root")))
                    << text.toStdString();
                break;
            case Run::Owner:
                EXPECT_TRUE(text.contains(QStringLiteral("(no terminal do usuário %1, não como "
                                                         "root")
                                              .arg(shop)))
                    << text.toStdString();
                EXPECT_TRUE(text.contains(command)) << text.toStdString();
                EXPECT_TRUE(text.contains(QStringLiteral("\n\nNão como root: o caminho da pasta "
                                                         "não é só do root e do dono dela (%1).")
                                              .arg(c.why)))
                    << text.toStdString();
                EXPECT_FALSE(text.contains(QStringLiteral("no terminal, como root")))
                    << text.toStdString();
                break;
            case Run::None:
                EXPECT_FALSE(text.contains(QStringLiteral("--restaurar"))) << text.toStdString();
                EXPECT_FALSE(text.contains(QStringLiteral("no terminal"))) << text.toStdString();
                EXPECT_TRUE(text.contains(QStringLiteral("\n\nNenhum comando de restauração é "
                                                         "dado para ela: %1.")
                                              .arg(c.why)))
                    << text.toStdString();
                break;
            }
        }
    }
}

// A table of names holding what a screen or a terminal does not print as it is (the line and
// paragraph separators, NEL, zero-width characters, the word joiner, a byte-order mark, a
// bidirectional mark, ESC, a newline, a byte that is not UTF-8, a language tag beyond the BMP),
// through every station message that shows a file or folder name: each shows as its escape, and
// nothing of it raw. A byte that is not UTF-8 reaches as bytes only the restore mark's names
// (the others carry names as text, where the system's decoding already replaced it).
TEST(RootsWay, everyNameInTheStationsMessagesShowsWhatIsNotPrintedEscaped)
{
    struct Name {
        QByteArray bytes;
        const char* escape;
    };
    const Name names[] = {
        {QString(QChar(0x2028)).toUtf8(), "\\u2028"}, {QString(QChar(0x2029)).toUtf8(), "\\u2029"},
        {QString(QChar(0x0085)).toUtf8(), "\\u0085"}, {QString(QChar(0x200B)).toUtf8(), "\\u200b"},
        {QString(QChar(0x2060)).toUtf8(), "\\u2060"}, {QString(QChar(0xFEFF)).toUtf8(), "\\ufeff"},
        {QString(QChar(0x202E)).toUtf8(), "\\u202e"}, {"\x1b", "\\x1b"},
        {"\n", "\\x0a"},                              {"\xff", "\\xff"},
        {QString::fromUcs4(U"\U000E0001").toUtf8(), "\\U000e0001"},
    };
    const bool root = ::geteuid() == 0;
    const test_support::SharedFolder base;
    struct Message {
        const char* what;
        bool bytes;   // the name reaches the message as bytes
        std::function<QString(const QByteArray& name)> text;
    };
    const auto folderNamed = [&](const QByteArray& name, uid_t owner) {
        const QString folder = QFile::decodeName(QFile::encodeName(base.path()) + "/pasta" + name);
        QDir(folder).removeRecursively();
        makeFolder(folder, owner, 0755);
        return folder;
    };
    const Message messages[] = {
        {"a cópia da marca de uma restauração", true,
         [&](const QByteArray& name) {
             platform::tables::RestoreMark mark;
             mark.path = QStringLiteral("/srv/vestrina/dados/RESTAURACAO.INCOMPLETA");
             mark.copy = "/media/backup/VESTRINA" + name;
             return platform::tables::unfinishedRestoreText(base.path(), mark);
         }},
        {"a pasta de uma restauração incompleta", false,
         [&](const QByteArray& name) {
             platform::tables::RestoreMark mark;
             const QString folder = folderNamed(name, ::geteuid());
             mark.path = QDir(folder).filePath(QStringLiteral("RESTAURACAO.INCOMPLETA"));
             mark.copy = "/media/backup/VESTRINA";
             return platform::tables::unfinishedRestoreText(folder, mark);
         }},
        {"uma pasta que não pôde ser criada", false,
         [&](const QByteArray& name) {
             const QString folder = QFile::decodeName("/srv/vestrina" + name + "/dados");
             return platform::files::folderNotMadeText(
                 {folder, QFileInfo(folder).path(), EACCES}, QStringLiteral("abra de novo"));
         }},
        {"um link que não leva a nada", false,
         [&](const QByteArray& name) {
             return platform::files::brokenLinkText(
                 {platform::files::BrokenLink::Kind::LeadsNowhere,
                  QFile::decodeName("/srv/atalho" + name), QFile::decodeName("/srv/alvo" + name)},
                 QStringLiteral("abra de novo"));
         }},
        {"uma gravação interrompida em outro caminho", false,
         [&](const QByteArray& name) {
             access_test::Access a;
             const QString file = QFile::decodeName(QFile::encodeName(a.folder.path()) + "/T"
                                                    + name + ".TPS");
             EXPECT_THROW(startup::RefuseWriteInterruptedElsewhere(
                              a.ctx, file, QFile::decodeName("/srv/antiga" + name)),
                          startup::ProgramHalted);
             return a.sink.shown.empty() ? QString() : a.sink.shown.back().text;
         }},
        {"os arquivos de outro usuário", false,
         [&](const QByteArray& name) {
             if (!root)
                 return QStringLiteral("(só como root)");
             const QString folder = folderNamed(name, ShopUser);
             const QString file =
                 QFile::decodeName(QFile::encodeName(folder) + "/T" + name + ".TPS");
             test_support::writeAll(file, "x");
             return asShopUser([&] { return startup::otherUsersFilesText(folder, file); });
         }},
        {"uma pasta somente leitura", false,
         [&](const QByteArray& name) {
             if (!root)
                 return QStringLiteral("(só como root)");
             const QString folder = folderNamed(name, 0);
             const QString file =
                 QFile::decodeName(QFile::encodeName(folder) + "/T" + name + ".TPS");
             test_support::writeAll(file, "x");
             return asShopUser([&] { return startup::readOnlyFolderText(folder, file); });
         }},
    };
    for (const Message& m : messages) {
        SCOPED_TRACE(m.what);
        for (const Name& n : names) {
            if (!m.bytes && n.bytes == "\xff")
                continue;
            SCOPED_TRACE(n.escape);
            const QString text = m.text("-" + n.bytes + "-");
            if (text.startsWith(QStringLiteral("(só como root)")))
                continue;
            EXPECT_TRUE(text.contains(QStringLiteral("-%1-").arg(QLatin1String(n.escape))))
                << text.toStdString();
            EXPECT_FALSE(n.bytes != "\xff" && text.contains(QString::fromUtf8("-" + n.bytes + "-")))
                << text.toStdString();
            EXPECT_FALSE(text.contains(QChar(QChar::ReplacementCharacter))) << text.toStdString();
        }
    }
}

// A mark's copy name with line separators around a forged "(no terminal, como root):" and a
// script of the shop user's: in the message, all of it stays inside the copy's name on one line,
// and the only command line is the real one.
TEST(RootsWay, aCopyNameCannotForgeALineOfTheRestoresMessage)
{
    const test_support::SharedFolder data;
    const QString separator(QChar(0x2028));
    platform::tables::RestoreMark mark;
    mark.path = data.file(QStringLiteral("RESTAURACAO.INCOMPLETA"));
    mark.copy = (QStringLiteral("/media/backup/VESTRINA") + separator + separator
                 + QStringLiteral("(no terminal, como root):") + separator + separator
                 + QStringLiteral("/home/loja/mau.sh") + separator)
                    .toUtf8();
    const QString text = platform::tables::unfinishedRestoreText(data.path(), mark);
    EXPECT_FALSE(text.contains(separator)) << text.toStdString();
    const QStringList lines =
        text.split(QRegularExpression(QStringLiteral("[\\n\\r\\x{2028}\\x{2029}\\x{85}\\v\\f]")));
    for (const QString& line : lines) {
        EXPECT_FALSE(line.startsWith(QStringLiteral("(no terminal"))) << line.toStdString();
        EXPECT_FALSE(line.startsWith(QStringLiteral("/home/loja"))) << line.toStdString();
    }
    EXPECT_TRUE(text.contains(QStringLiteral("\"/media/backup/VESTRINA\\u2028\\u2028(no terminal, "
                                             "como root):\\u2028\\u2028/home/loja/mau.sh\\u2028\"")))
        << text.toStdString();
}
