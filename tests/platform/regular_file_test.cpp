// Regular files only, links refused unless allowed, a size limit on whole-file reads, the
// locks of one open, the link that keeps a folder from being reached, and the making of a
// folder with every level above it and the message of one that could not be made.
#include "platform/files/regular_file.h"

#include "platform/files/broken_link.h"
#include "platform/files/file_lock.h"
#include "platform/files/folder_creation.h"
#include "tests/support/data_folder.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform::files;

TEST(RegularFile, wholeReadsTakeOnlyRegularFilesWithinTheLimit)
{
    test_support::DataFolder folder;
    const QString ten = folder.file(QStringLiteral("dez.qss"));
    const QString eleven = folder.file(QStringLiteral("onze.qss"));
    const QString link = folder.file(QStringLiteral("link.qss"));
    const QString pipe = folder.file(QStringLiteral("cano.qss"));
    test_support::writeAll(ten, "0123456789");
    test_support::writeAll(eleven, "0123456789A");
    ASSERT_TRUE(QFile::link(ten, link));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);

    struct Case {
        QString path;
        LastLink lastLink;
        std::optional<QByteArray> content;
        const char* reason;
    };
    const Case cases[] = {
        {ten, LastLink::Refuse, QByteArray("0123456789"), ""},
        {QString(ten).append(QStringLiteral("x")), LastLink::Refuse, std::nullopt, "dez.qssx: "},
        {eleven, LastLink::Refuse, std::nullopt, "onze.qss tem mais de 10 bytes."},
        {link, LastLink::Follow, QByteArray("0123456789"), ""},
        {link, LastLink::Refuse, std::nullopt, "link.qss é um link simbólico"},
        {pipe, LastLink::Follow, std::nullopt, "cano.qss não é um arquivo comum"},
        {folder.path(), LastLink::Follow, std::nullopt, "não é um arquivo comum"},
        {QStringLiteral("/dev/zero"), LastLink::Follow, std::nullopt,
         "/dev/zero não é um arquivo comum"},
    };
    for (const auto& c : cases) {
        QString error;
        const auto read = readRegularFile(c.path, 10, c.lastLink, &error);
        EXPECT_EQ(read, c.content) << c.path.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        EXPECT_EQ(error.isEmpty(), bool(c.content)) << c.path.toStdString();
    }
}

TEST(RegularFile, writableOpensCreateNewFilesAndNeverGoThroughALink)
{
    test_support::DataFolder folder;
    const QString fresh = folder.file(QStringLiteral("NOVO.lck"));
    OpenedFile made = openRegularFile(fresh, OpenMode::ReadWriteCreate);
    ASSERT_TRUE(made) << made.error.toStdString();
    ASSERT_EQ(::write(made.fd.get(), "x", 1), 1);
    made.fd.reset();
    EXPECT_TRUE(openRegularFile(fresh, OpenMode::ReadWriteCreate)) << "an existing file opens";
    EXPECT_EQ(QFileInfo(fresh).size(), 1) << "and keeps its content";

    const QString target = folder.file(QStringLiteral("alvo.txt"));
    const QString planted = folder.file(QStringLiteral("PLANTADO.lck"));
    ASSERT_TRUE(QFile::link(target, planted));
    for (const OpenMode mode : {OpenMode::ReadWriteCreate, OpenMode::ReadWrite}) {
        const OpenedFile refused = openRegularFile(planted, mode);
        EXPECT_FALSE(refused);
        EXPECT_TRUE(refused.error.contains(QStringLiteral("link simbólico")));
        EXPECT_FALSE(QFile::exists(target)) << "a dangling link is not followed to create";
    }

    const OpenedFile missingFolder =
        openFolder(folder.file(QStringLiteral("falta/CONECTADOS")), true);
    EXPECT_FALSE(missingFolder);
    EXPECT_FALSE(missingFolder.error.isEmpty());
    EXPECT_TRUE(openFolder(folder.file(QStringLiteral("CONECTADOS")), true));
    EXPECT_TRUE(openFolder(folder.file(QStringLiteral("CONECTADOS")), false)) << "once made";
}

// Locks belong to one open of the file: a second open in the same process is refused as another
// station would be, shared locks live side by side, and closing an open lets its locks go.
TEST(FileLock, twoOpensInOneProcessExcludeEachOtherByteByByte)
{
    test_support::DataFolder folder;
    const QString path = folder.file(QStringLiteral("TRAVA.lck"));
    OpenedFile first = openRegularFile(path, OpenMode::ReadWriteCreate);
    const OpenedFile second = openRegularFile(path, OpenMode::ReadWrite);
    ASSERT_TRUE(first && second);
    const int a = first.fd.get();
    const int b = second.fd.get();
    const LockRange byte1{1, 1};
    const LockRange byte2{2, 1};

    EXPECT_EQ(lockedByOthers(b, byte1), false);
    ASSERT_TRUE(tryLock(a, LockType::Shared, byte1));
    EXPECT_EQ(lockedByOthers(a, byte1), false) << "its own lock is no other's";
    EXPECT_EQ(lockedByOthers(b, byte1), true);
    EXPECT_TRUE(tryLock(b, LockType::Shared, byte1)) << "shared beside shared";
    EXPECT_FALSE(tryLock(b, LockType::Exclusive, byte1));
    EXPECT_TRUE(tryLock(b, LockType::Exclusive, byte2)) << "another byte is free";
    EXPECT_FALSE(tryLock(a, LockType::Shared)) << "the whole file takes in the held byte";

    unlock(b);
    ASSERT_TRUE(tryLock(a, LockType::Exclusive, byte2));
    EXPECT_TRUE(waitLock(a, LockType::Exclusive, byte1)) << "an open changes its own lock";
    first.fd.reset();
    EXPECT_EQ(lockedByOthers(b), false) << "closing the open let its locks go";
    EXPECT_TRUE(tryLock(b, LockType::Exclusive));
}

// The link told when a folder cannot be reached through the links on its way: the first one
// that leads nowhere, whether its target is missing or the links loop; a folder merely missing,
// or reached through links that work, has none.
TEST(BrokenLink, theFirstLinkOnTheWayThatLeadsNowhereIsFound)
{
    test_support::DataFolder folder;
    const auto at = [&](const char* name) { return folder.file(QString::fromLatin1(name)); };
    QDir().mkpath(at("real/dados"));
    const struct {
        const char* link;
        const char* target;   // relative targets are taken from the link's folder
    } links[] = {{"bom", "real"},          {"desligado", "disco/dados"}, {"cadeia", "desligado"},
                 {"eu", "eu"},             {"a", "b"},                   {"b", "a"},
                 {"real/volta", "../a"}};
    for (const auto& l : links)
        ASSERT_TRUE(QFile::link(QString::fromLatin1(l.target), at(l.link))) << l.link;

    using Kind = BrokenLink::Kind;
    struct Case {
        const char* path;
        std::optional<Kind> kind;
        const char* link;
        const char* target;
    };
    const Case cases[] = {
        {"real/dados", std::nullopt, "", ""},
        {"nada/dados", std::nullopt, "", ""},
        {"bom/dados", std::nullopt, "", ""},
        {"bom/nada", std::nullopt, "", ""},
        {"desligado", Kind::LeadsNowhere, "desligado", "disco/dados"},
        {"cadeia/dados", Kind::LeadsNowhere, "cadeia", "desligado"},
        {"eu", Kind::Loop, "eu", "eu"},
        {"eu/dados", Kind::Loop, "eu", "eu"},
        {"a", Kind::Loop, "a", "b"},
        {"bom/volta/dados", Kind::Loop, "bom/volta", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto found = brokenLink(at(c.path));
        ASSERT_EQ(found.has_value(), c.kind.has_value());
        if (!found)
            continue;
        EXPECT_EQ(found->kind, *c.kind);
        EXPECT_EQ(found->link, at(c.link));
        EXPECT_EQ(found->target, at(c.target));
    }
}

// A folder made with every level above it; one that cannot be made is told with the level the
// system refused, its reason in Portuguese and the mend: a folder this user may not make there
// is made by the administrator of the computer, who gives it to this user (no command).
TEST(FolderCreation, aFolderThatCannotBeMadeIsToldWithWhereWhyAndTheMend)
{
    test_support::DataFolder root;
    const QString deep = root.file(QStringLiteral("srv/vestrina/dados"));
    EXPECT_EQ(makeFolders(deep), std::nullopt);
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_EQ(makeFolders(deep), std::nullopt);   // there already

    // A file where a level belongs.
    test_support::writeAll(root.file(QStringLiteral("arquivo")), "não é pasta");
    const auto inFile = makeFolders(root.file(QStringLiteral("arquivo/dados/loja")));
    ASSERT_TRUE(inFile);
    EXPECT_EQ(inFile->level, root.file(QStringLiteral("arquivo")));
    EXPECT_EQ(inFile->error, ENOTDIR);
    EXPECT_EQ(folderNotMadeText(*inFile, QStringLiteral("abra o programa de novo")),
              QStringLiteral("A pasta \"%1\" não pôde ser criada: \"%2\" já existe e não é uma "
                             "pasta.\n\nVerifique o caminho e o disco.\n\n"
                             "Depois, abra o programa de novo.")
                  .arg(root.file(QStringLiteral("arquivo/dados/loja")),
                       root.file(QStringLiteral("arquivo"))));

    // A level this user may not write: whose folder refused it, and to ask the administrator
    // of the computer to make it for this user; no command, whatever the name.
    const FolderNotMade refused{QStringLiteral("/srv/vestrina/dados $(id) 'x'"),
                                QStringLiteral("/srv/vestrina"), EACCES};
    const QString text = folderNotMadeText(refused, QStringLiteral("escolha a pasta de novo"));
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "A pasta \"/srv/vestrina/dados $(id) 'x'\" não pôde ser criada: ao criar "
        "\"/srv/vestrina\", sem permissão de acesso.\n\nEste usuário (")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Peça ao administrador do computador que crie a "
                                             "pasta \"/srv/vestrina/dados $(id) 'x'\" e a dê a "
                                             "este usuário")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\nDepois, escolha a pasta de novo.")))
        << text.toStdString();
    for (const char* command : {"sudo", "mkdir", "chown", "no terminal"})
        EXPECT_FALSE(text.contains(QLatin1String(command))) << text.toStdString();
}

// A folder named relative to the current folder is made there, as mkdir -p makes it (the climb
// to the top level once went on above the current folder for ever).
TEST(FolderCreation, aRelativeFolderIsMadeInTheCurrentFolder)
{
    test_support::DataFolder root;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    const auto made = makeFolders(QStringLiteral("dados/loja"));
    QDir::setCurrent(before);
    EXPECT_EQ(made, std::nullopt);
    EXPECT_TRUE(QFileInfo(root.file(QStringLiteral("dados/loja"))).isDir());
}
