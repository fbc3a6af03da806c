// What the stations tell a user who cannot go on alone, and the names in their messages. A folder
// the user cannot make, a link it cannot mend, a data folder of root's or one others write: what
// is wrong, whose it is, and to ask the administrator of the computer, with no command to paste.
// The one command still given, the restore that completes a marked folder, is the folder
// owner's, for that user's own session, every name in it one shell word; and every name a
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
#include <QTemporaryDir>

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

// What no message of the programs gives: a command for root, or one another user would run.
void givesNoAdministratorsCommand(const QString& text)
{
    for (const char* word : {"sudo", "su -", "runuser", "chown", "chmod", "mkdir", "ln -s",
                             "umount", "como root", "no terminal:"})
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

// "Erro criando caminho !": a folder the shop's user may not make, in a folder of root's or of
// another user's, with a name a shell would read otherwise: what was refused and why, whose
// folder refused it, and to ask the administrator of the computer to make it and give it to this
// user. No command: the way to it may be another user's to change after the message.
TEST(AdministratorsMessages, aFolderTheUserCannotMakeIsForTheAdministratorWithNoCommand)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "other users' folders are made by root";
    const test_support::SharedFolder base;
    const auto at = [&](const QString& name) { return base.file(name); };
    makeFolder(at(QStringLiteral("raiz")), 0, 0755);
    makeFolder(at(QStringLiteral("outro")), OtherUser, 0755);
    const QString odd = QStringLiteral("dados $(id) `id` \"a'b\" \\ -x") + QChar(0x2028);
    const QString oddShown = QStringLiteral("dados $(id) `id` \"a'b\" \\ -x\\u2028");
    struct Case {
        const char* what;
        QString folder;
        QString said;
    };
    const Case cases[] = {
        {"uma pasta do root", at(QStringLiteral("raiz/vestrina/dados")),
         QStringLiteral("A pasta \"%1\" não pôde ser criada: ao criar \"%2\", sem permissão de "
                        "acesso.\n\nEste usuário (%3) não pode criar pastas ali: a pasta \"%4\" é "
                        "do usuário root. Peça ao administrador do computador que crie a pasta "
                        "\"%1\" e a dê a este usuário, ou escolha uma pasta que este usuário "
                        "possa criar.\n\nDepois, escolha a pasta de novo.")
             .arg(at(QStringLiteral("raiz/vestrina/dados")), at(QStringLiteral("raiz/vestrina")),
                  userNamed(ShopUser), at(QStringLiteral("raiz")))},
        {"uma pasta de outro usuário, com um nome que o shell leria de outro modo",
         at(QStringLiteral("outro/") + odd),
         QStringLiteral("não pode criar pastas ali: a pasta \"%1\" é do usuário %2. Peça ao "
                        "administrador do computador que crie a pasta \"%3\"")
             .arg(at(QStringLiteral("outro")), userNamed(OtherUser),
                  at(QStringLiteral("outro/") + oddShown))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = asShopUser([&] {
            const auto failure = platform::files::makeFolders(c.folder);
            return failure ? platform::files::folderNotMadeText(
                                 *failure, QStringLiteral("escolha a pasta de novo"))
                           : QStringLiteral("(criada)");
        });
        EXPECT_TRUE(text.contains(c.said)) << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0x2028))) << text.toStdString();
        givesNoAdministratorsCommand(text);
    }
}

// A link that leads nowhere or into a loop: the user who may replace it is told to mend it; one
// in a folder it may not write (root's), or another user's link in a shared sticky folder (only
// that user, or the folder's owner, may replace it: named), is for the administrator of the
// computer. No "ln -s" to paste.
TEST(AdministratorsMessages, aLinkTheUserCannotMendIsForTheAdministratorWithNoCommand)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "other users' folders are made by root";
    const test_support::SharedFolder base;
    const auto at = [&](const QString& name) { return base.file(name); };
    makeFolder(at(QStringLiteral("raiz")), 0, 0755);
    makeFolder(at(QStringLiteral("loja")), ShopUser, 0755);
    makeFolder(at(QStringLiteral("comum")), 0, 01777);
    using Kind = platform::files::BrokenLink::Kind;
    struct Case {
        const char* what;
        QString link;
        uid_t linkOwner;
        Kind kind;
        QString said;   // empty: the user mends it itself
    };
    const QString loopName = QStringLiteral("laço $(id)");
    const Case cases[] = {
        {"um laço na pasta do usuário", at(QStringLiteral("loja/") + loopName), ShopUser,
         Kind::Loop, {}},
        {"um disco desligado, link na pasta do usuário", at(QStringLiteral("loja/disco")),
         ShopUser, Kind::LeadsNowhere, {}},
        {"um laço numa pasta do root", at(QStringLiteral("raiz/") + loopName), 0, Kind::Loop,
         QStringLiteral("Este usuário (%1) não pode corrigir o link: ele está na pasta \"%2\", do "
                        "usuário root, em que este usuário não pode gravar. Peça ao administrador "
                        "do computador que o corrija para que aponte para a pasta certa, e depois "
                        "escolha a pasta de novo.")
             .arg(userNamed(ShopUser), at(QStringLiteral("raiz")))},
        {"um disco desligado, link de outro usuário numa pasta sticky",
         at(QStringLiteral("comum/disco")), OtherUser, Kind::LeadsNowhere,
         QStringLiteral("Ligue o disco e escolha a pasta de novo.\n\nSe é o link que está "
                        "errado, este usuário (%1) não pode corrigi-lo: o link é do usuário %2, e "
                        "na pasta \"%3\" só o dono de cada arquivo (ou o da pasta, o usuário "
                        "root) pode trocá-lo. Peça ao administrador do computador que o corrija.")
             .arg(userNamed(ShopUser), userNamed(OtherUser), at(QStringLiteral("comum")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString target = c.kind == Kind::Loop ? c.link : at(QStringLiteral("desligado"));
        ASSERT_TRUE(QFile::link(target, c.link));
        ASSERT_EQ(::lchown(QFile::encodeName(c.link).constData(), c.linkOwner, c.linkOwner), 0);
        const QString text = asShopUser([&] {
            const auto link = platform::files::brokenLink(c.link + QStringLiteral("/dados"));
            return link ? platform::files::brokenLinkText(*link,
                                                          QStringLiteral("escolha a pasta de novo"))
                        : QStringLiteral("(nenhum link quebrado)");
        });
        EXPECT_TRUE(text.startsWith(QStringLiteral("O caminho \"%1\" é um link simbólico para")
                                        .arg(c.link)))
            << text.toStdString();
        if (c.said.isEmpty()) {
            EXPECT_TRUE(text.contains(QStringLiteral("corrija o link"), Qt::CaseInsensitive))
                << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("administrador"))) << text.toStdString();
        } else {
            EXPECT_TRUE(text.contains(c.said)) << text.toStdString();
        }
        givesNoAdministratorsCommand(text);
    }
}

// The stations' "Restauração Incompleta": the command is the folder owner's, named, for a
// session that user logged in to (never su from root's terminal), never root's. A folder of
// root's, or one its group or everyone may write (a shared sticky folder holding a planted
// mark), gets no command: why, and to ask the administrator of the computer.
TEST(AdministratorsMessages, theRestoresCommandIsTheFolderOwnersAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "other users' folders are made by root";
    const test_support::SharedFolder base;
    const test_support::SharedFolder programs;
    const QString script = programs.file(QStringLiteral("backup.py"));
    test_support::writeAll(script, "#!/bin/sh\n");
    const auto at = [&](const QString& name) { return base.file(name); };
    makeFolder(at(QStringLiteral("dados")), ShopUser, 0755);
    makeFolder(at(QStringLiteral("outro")), OtherUser, 0755);
    makeFolder(at(QStringLiteral("outro/dados")), ShopUser, 0755);
    makeFolder(at(QStringLiteral("raiz")), 0, 0755);
    makeFolder(at(QStringLiteral("comum")), 0, 01777);
    makeFolder(at(QStringLiteral("grupo")), ShopUser, 0775);
    const QString owners =
        QStringLiteral("no terminal do usuário %1, dono da pasta (entre no computador como esse "
                       "usuário, na tela de entrada; não com su num terminal do root):\n\n")
            .arg(userNamed(ShopUser));
    struct Case {
        const char* what;
        QString folder;
        QString none;   // with no command, why; empty: the owner's command
    };
    const Case cases[] = {
        {"a pasta da loja", at(QStringLiteral("dados")), {}},
        {"a pasta da loja dentro da pasta de outro usuário", at(QStringLiteral("outro/dados")), {}},
        {"uma pasta do root", at(QStringLiteral("raiz")),
         QStringLiteral("\n\nNenhum comando de restauração é dado para ela: a pasta é do root, e "
                        "a cópia de segurança nunca é feita pelo root. Peça ao administrador do "
                        "computador que dê a pasta \"%1\" ao usuário da loja; então esse usuário, "
                        "na sessão dele, restaure de novo a cópia de segurança.")
             .arg(at(QStringLiteral("raiz")))},
        {"uma pasta compartilhada, com o bit sticky, com uma marca plantada",
         at(QStringLiteral("comum")),
         QStringLiteral("\n\nNenhum comando de restauração é dado para ela: a pasta é do root")},
        {"uma pasta da loja em que o grupo grava", at(QStringLiteral("grupo")),
         QStringLiteral("\n\nNenhum comando de restauração é dado para ela: o grupo \"%1\" pode "
                        "gravar nela, além do dono dela, o usuário %2. Uma pasta em que outros "
                        "usuários gravam não serve de pasta de dados: peça ao administrador do "
                        "computador que deixe a pasta \"%3\" só para o usuário %2")
             .arg(groupNamed(ShopUser), userNamed(ShopUser), at(QStringLiteral("grupo")))},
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
            givesNoAdministratorsCommand(text);
            if (!c.none.isEmpty()) {
                EXPECT_TRUE(text.contains(c.none)) << text.toStdString();
                EXPECT_FALSE(text.contains(QStringLiteral("--restaurar"))) << text.toStdString();
                EXPECT_FALSE(text.contains(QStringLiteral("no terminal"))) << text.toStdString();
                continue;
            }
            EXPECT_TRUE(text.contains(owners + QStringLiteral("'%1' --restaurar '%2' '%3'\n\n")
                                                   .arg(script,
                                                        told.copy.isEmpty()
                                                            ? QStringLiteral("COPIA")
                                                            : QString::fromUtf8(told.copy),
                                                        c.folder)))
                << text.toStdString();
        }
    }
}

// A table of names a shell would read otherwise ($(…), backquotes, both quotes, a backslash, a
// newline, U+2028, a leading "-"), in the data folder's name and the copy's, through every
// message of the stations that gives a command (the restore of a mark that names its copy, and
// of one that cannot be read). Each command, run by bash with the script replaced by a stand-in
// that writes its arguments, gives the script exactly the copy and the folder (a copy named with
// a leading "-" as "./-…", the same path and no option) and runs nothing else: no file appears
// where the shell runs. The messages give no command for root, nor another user's.
TEST(AdministratorsMessages, everyCommandGivenNamesEachPathAsOneShellWordAndRunsNothingElse)
{
    const test_support::SharedFolder base;
    const test_support::SharedFolder programs;
    const QString standIn = programs.file(QStringLiteral("backup.py"));
    test_support::writeAll(standIn, "#!/bin/bash\nprintf '%s\\0' \"$@\" > \"$ARGUMENTOS\"\n");
    ASSERT_EQ(::chmod(QFile::encodeName(standIn).constData(), 0755), 0);
    const QByteArray names[] = {
        "$(touch ran-dollar)",
        "`touch ran-backquote`",
        "a\"b'c\"d'",
        "back\\slash\\",
        "new\nline; touch ran-newline",
        "sep" + QString(QChar(0x2028)).toUtf8() + "arator",
        "-rf $(touch ran-dash)",
    };
    int row = 0;
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.toHex().toStdString());
        const QByteArray folder = QFile::encodeName(base.path()) + "/" + name;
        ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(folder.constData(), ShopUser, ShopUser), 0);
        }
        platform::tables::RestoreMark absolute, relative, unreadable;
        absolute.copy = "/media/backup/" + name;
        relative.copy = name;
        unreadable.fault = QStringLiteral("não diz a cópia");
        for (platform::tables::RestoreMark told : {absolute, relative, unreadable}) {
            told.path = QFile::decodeName(folder + "/RESTAURACAO.INCOMPLETA");
            const QString text = platform::tables::unfinishedRestoreText(
                QFile::decodeName(folder), told, true, programs.path());
            givesNoAdministratorsCommand(text);
            EXPECT_TRUE(text.contains(QStringLiteral("no terminal do usuário")))
                << text.toStdString();
            // The command: the one line that starts with the script's word.
            const QString word = platform::files::shellQuoted(QFile::encodeName(standIn));
            QStringList commands;
            for (const QString& line : text.split(QLatin1Char('\n')))
                if (line.startsWith(word + QLatin1Char(' ')))
                    commands << line;
            ASSERT_EQ(commands.size(), 1) << text.toStdString();
            QTemporaryDir where;
            ASSERT_TRUE(where.isValid());
            const QString said = QDir(where.path()).filePath(QStringLiteral(".argumentos"));
            QProcess shell;
            shell.setWorkingDirectory(where.path());
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("ARGUMENTOS"), said);
            shell.setProcessEnvironment(environment);
            shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), commands[0]});
            ASSERT_TRUE(shell.waitForFinished(60000));
            EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
            const QByteArray copy = told.copy.isEmpty() ? QByteArray("COPIA")
                : told.copy.startsWith('-')              ? "./" + told.copy
                                                         : told.copy;
            EXPECT_EQ(test_support::readAll(said),
                      QByteArray("--restaurar") + '\0' + copy + '\0' + folder + '\0')
                << commands[0].toStdString();
            // Nothing else ran: the folder the shell ran in holds only what the stand-in wrote.
            EXPECT_EQ(QDir(where.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                   | QDir::Hidden),
                      QStringList{QStringLiteral(".argumentos")})
                << commands[0].toStdString();
            ++row;
        }
    }
    EXPECT_EQ(row, 21);
}

// A table of names holding what a screen or a terminal does not print as it is (the line and
// paragraph separators, NEL, zero-width characters, the word joiner, a byte-order mark, a
// bidirectional mark, ESC, a newline, a byte that is not UTF-8, a language tag beyond the BMP),
// through every station message that shows a file or folder name: each shows as its escape, and
// nothing of it raw. A byte that is not UTF-8 reaches as bytes only the restore mark's names
// (the others carry names as text, where the system's decoding already replaced it).
TEST(AdministratorsMessages, everyNameInTheStationsMessagesShowsWhatIsNotPrintedEscaped)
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
             const QString folder = folderNamed("", root ? ShopUser : ::geteuid());
             return platform::tables::unfinishedRestoreText(folder, mark);
         }},
        {"a pasta de uma restauração incompleta", false,
         [&](const QByteArray& name) {
             platform::tables::RestoreMark mark;
             const QString folder = folderNamed(name, root ? ShopUser : ::geteuid());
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

// A mark's copy name with line separators around a forged line of where to type and a script of
// the shop user's: in the message, all of it stays inside the copy's name on one line, and the
// only command line is the real one.
TEST(AdministratorsMessages, aCopyNameCannotForgeALineOfTheRestoresMessage)
{
    const test_support::SharedFolder data;
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(data.path()).constData(), ShopUser, ShopUser), 0);
    }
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
    EXPECT_TRUE(text.contains(QStringLiteral("\"/media/backup/VESTRINA\\u2028\\u2028(no "
                                             "terminal, como root):\\u2028\\u2028/home/loja/"
                                             "mau.sh\\u2028\"")))
        << text.toStdString();
}
