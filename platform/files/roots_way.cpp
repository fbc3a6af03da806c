// The one rule of a command for root: a way only root (and the folder's owner) controls.
#include "platform/files/roots_way.h"

#include "platform/files/folder_creation.h"
#include "platform/files/shown_name.h"

#include <QList>

#include <cerrno>
#include <cstdint>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace platform::files {

namespace {

QByteArray groupName(gid_t gid)
{
    if (const group* entry = ::getgrgid(gid))
        return QByteArray(entry->gr_name);
    return QByteArray::number(gid);
}

// The entries of a POSIX access list, as the kernel keeps it in "system.posix_acl_access":
// a version word, then (tag, permissions, id) of 8 bytes each, little-endian.
struct AclEntry {
    std::uint16_t tag = 0;
    std::uint16_t permissions = 0;
    std::uint32_t id = 0;
};
constexpr std::uint16_t AclUser = 0x02, AclGroup = 0x08;
constexpr std::uint16_t AclWrite = 0x02;

QList<AclEntry> accessList(const QByteArray& path)
{
    QByteArray bytes(4096, '\0');
    const ssize_t size =
        ::lgetxattr(path.constData(), "system.posix_acl_access", bytes.data(), bytes.size());
    QList<AclEntry> entries;
    const auto word = [&](qsizetype at, int length) {
        std::uint32_t value = 0;
        for (int i = length - 1; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    for (qsizetype at = 4; size > 0 && at + 8 <= size; at += 8)
        entries.append({static_cast<std::uint16_t>(word(at, 2)),
                        static_cast<std::uint16_t>(word(at + 2, 2)), word(at + 4, 4)});
    return entries;
}

// Who besides its owner may write the level `path` (`st`), in Portuguese; empty when none.
QString writers(const QByteArray& path, const struct stat& st)
{
    const bool folder = S_ISDIR(st.st_mode);
    const QString name = shownName(path);
    const QString in =
        (folder ? QStringLiteral("na pasta \"%1\"") : QStringLiteral("no arquivo \"%1\"")).arg(name);
    if (st.st_mode & S_IWOTH)
        return QStringLiteral("qualquer usuário pode gravar %1").arg(in);
    if (!(st.st_mode & S_IWGRP))
        return {};
    // With a list, the group bits are its mask: a named entry that writes is the one to tell.
    const QString list = folder ? QStringLiteral("a lista de acesso da pasta \"%1\" deixa %2 "
                                                 "gravar nela")
                                : QStringLiteral("a lista de acesso do arquivo \"%1\" deixa %2 "
                                                 "gravar nele");
    const QList<AclEntry> entries = accessList(path);
    for (const std::uint16_t tag : {AclUser, AclGroup})
        for (const AclEntry& entry : entries)
            if (entry.tag == tag && (entry.permissions & AclWrite))
                return list.arg(
                    name, tag == AclUser
                              ? QStringLiteral("o usuário %1").arg(shownName(accountName(entry.id)))
                              : QStringLiteral("o grupo \"%1\"").arg(shownName(groupName(entry.id))));
    return QStringLiteral("o grupo \"%1\" pode gravar %2").arg(shownName(groupName(st.st_gid)), in);
}

bool ownedAsAllowed(const struct stat& st, uid_t owner)
{
    return st.st_uid == 0 || st.st_uid == owner;
}

// Why the level `path` (`st`, not followed) lets someone else change what is below it; empty
// when it does not. `stickyPasses`: a sticky folder others write is no fault here (the next
// level was found root's or the owner's).
QString levelFault(const QByteArray& path, const struct stat& st, uid_t owner, bool stickyPasses)
{
    const bool folder = S_ISDIR(st.st_mode);
    if (!ownedAsAllowed(st, owner))
        return (folder ? QStringLiteral("a pasta \"%1\" é do usuário %2, que pode mudá-la")
                       : QStringLiteral("o arquivo \"%1\" é do usuário %2, que pode mudá-lo"))
            .arg(shownName(path), shownName(accountName(st.st_uid)));
    if (folder && stickyPasses && (st.st_mode & S_ISVTX))
        return {};
    return writers(path, st);
}

QString missing(const QByteArray& path)
{
    return QStringLiteral("\"%1\" não existe").arg(shownName(path));
}

QString kindFault(const QByteArray& path, const struct stat& st, bool file)
{
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("\"%1\" é um link simbólico").arg(shownName(path));
    if (file && !S_ISREG(st.st_mode))
        return QStringLiteral("\"%1\" não é um arquivo comum").arg(shownName(path));
    if (!file && !S_ISDIR(st.st_mode))
        return QStringLiteral("\"%1\" não é uma pasta").arg(shownName(path));
    return {};
}

} // namespace

QByteArray accountName(uid_t uid)
{
    if (const passwd* account = ::getpwuid(uid))
        return QByteArray(account->pw_name);
    return "#" + QByteArray::number(uid);
}

QString wayNotRoots(const QByteArray& path, WayEnd end, uid_t owner)
{
    if (!path.startsWith('/'))
        return QStringLiteral("o caminho \"%1\" não começa em /").arg(shownName(path));
    // The levels from the top down: "/", "/srv", "/srv/vestrina", the path itself last.
    QList<QByteArray> levels{"/"};
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty())
            continue;
        if (part == "." || part == "..")
            return QStringLiteral("o caminho \"%1\" tem \".\" ou \"..\"").arg(shownName(path));
        levels << (levels.size() == 1 ? "/" + part : levels.last() + "/" + part);
    }
    const auto look = [](const QByteArray& level, struct stat& st) {
        return ::lstat(level.constData(), &st) == 0 ? 0 : errno;
    };
    struct stat st {};
    if (const int error = look(levels[0], st))
        return systemReason(error);
    // Each folder above the path's own level, with the level below it looked at.
    for (qsizetype i = 0; i + 1 < levels.size(); ++i) {
        if (QString kind = kindFault(levels[i], st, false); !kind.isEmpty())
            return kind;
        struct stat next {};
        const int nextError = look(levels[i + 1], next);
        // What the command makes is made in a folder no one else may write, a sticky one
        // neither: anyone who can write there can put a link at the name first.
        if (end == WayEnd::Made && nextError == ENOENT)
            return levelFault(levels[i], st, owner, false);
        if (nextError != 0)
            return nextError == ENOENT ? missing(levels[i + 1]) : systemReason(nextError);
        const bool stickyPasses = !S_ISLNK(next.st_mode) && ownedAsAllowed(next, owner);
        if (QString fault = levelFault(levels[i], st, owner, stickyPasses); !fault.isEmpty())
            return fault;
        st = next;
    }
    // The path itself (for "/", the root folder: root's, and nothing above it).
    const QByteArray& last = levels.last();
    switch (end) {
    case WayEnd::ActedOn:
    case WayEnd::Made:
        return S_ISLNK(st.st_mode) ? kindFault(last, st, false) : QString();
    case WayEnd::Folder:
    case WayEnd::File:
        if (QString kind = kindFault(last, st, end == WayEnd::File); !kind.isEmpty())
            return kind;
        return levelFault(last, st, owner, false);
    }
    return {};
}

} // namespace platform::files
