#pragma once
// The sealing of protected table files. Every page of a sealed database file, and every page
// image its rollback journal keeps, is encrypted and authenticated with XChaCha20-Poly1305
// (libsodium) on its way to the disk, through a VFS of ours over the default one: the nonce and
// the tag of a page take the 40 bytes SQLite reserves at the end of each page, and the page
// number (on page 1 also the clear file header) is the associated data. The key of a file is
// derived from its folder key and a random id kept in the clear header; the folder key is one
// Argon2id derivation of the owner password with the salt file of the folder, made once per
// process and kept in locked memory, wiped at exit. Used only inside the table layer.

#include "platform/tables/status.h"

#include <QByteArray>
#include <QString>

#include <memory>

struct sqlite3;

namespace platform::tables::detail {

// Bytes every page of a sealed file keeps for its nonce (24) and tag (16).
inline constexpr int kSealReserve = 40;

// The salt file of a folder with sealed files.
inline constexpr const char* kSaltFileName = "VESTRINA.SAL";

// The name of the VFS every table connection opens its files through. Registered on first use;
// files it has not been told are sealed pass straight to the default VFS.
const char* cipherVfsName();

// A folder key in locked memory, wiped when the last user lets it go.
class FolderKey;

// The key of the folder `folder` for `password`: the salt file is read (or made, when the
// folder has neither a salt file nor a sealed file) and the Argon2id derivation runs once per
// process for each folder and password. nullptr, with `status` set, when the salt cannot be
// read or made: 90 naming the salt file when it is damaged, or missing beside sealed files.
std::shared_ptr<const FolderKey> folderKey(const QString& folder, const QByteArray& password,
                                           Status& status);

// What the clear header of a file says of it.
enum class Sealing {
    Missing,   // no file
    Empty,     // a file of no bytes: created sealed when written
    Plain,     // a table file that is not sealed (written before sealing, or unprotected)
    Sealed,    // sealed under the key given
    WrongKey,  // sealed under another key
    Unreadable // not a table file at all, or its header cannot be read
};

// Whether the main file of the connection `db` is sealed.
bool isSealed(sqlite3* db);

// Whether the file at `path` is a table file that is not sealed.
bool isPlainFile(const QString& path);

// Looks at the header of the file at `path`: whether it is sealed under `key` for the owner
// role `role` (1 to 3).
Sealing sealingOf(const QString& path, int role, const FolderKey& key);

// The first file of the folder sealed for `role` under another key than `key`; empty when
// every one of them is sealed under `key`.
QString sealedUnderAnotherKey(const QString& folder, int role, const FolderKey& key);

// Whether the folder holds a file sealed for `role`, whatever its key.
bool holdsSealedFileOf(const QString& folder, int role);

// Gives the VFS the key of the files of `role` in the folder of `path`: from now on this
// process reads and writes the sealed files of that role there (and their rollback journals).
// A folder may have several (tables set up with other passwords); each file's header tells
// which one is its own. Files of a folder no key was given for are never opened.
void addFolderKey(const QString& path, int role, std::shared_ptr<const FolderKey> key);

// The file at `path`, empty or missing now, is made sealed under `key` for `role` when it is
// written (a table being created).
void sealWhenCreated(const QString& path, int role, std::shared_ptr<const FolderKey> key);

} // namespace platform::tables::detail
