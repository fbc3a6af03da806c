// The sealing VFS of the protected table files and their keys.
//
// On disk a sealed database keeps SQLite's page layout with 40 reserved bytes per page:
//   page 1: bytes 0..99 the clear file header, in which bytes 72..91 (left to applications by
//           SQLite, always zero to it) hold the owner role (1 byte; its high bit set when every
//           page of the file is sealed, pages of zeros included), the file id (8 bytes) and a
//           proof of the key (11 bytes); bytes 100..size-41 encrypted;
//   other pages: bytes 0..size-41 encrypted;
//   every page: the nonce (24 bytes) and the tag (16 bytes) in its last 40 bytes.
// The associated data is the page number (4 bytes, little-endian), on page 1 followed by the
// 100 header bytes as stored, so the header cannot be changed unseen either. The page images a
// rollback journal keeps are sealed exactly like the pages of the database, so a journal never
// holds a page in clear. Files sealed before pages of zeros were sealed too (no high bit in
// the role byte) may hold such pages as they are, and read them so. SQLite sees the pages in clear, with bytes 72..91 and the reserved
// bytes zero.
#include "platform/tables/page_cipher_internal.h"

#include "platform/tables/owner_check.h"
#include "platform/tables/restore_mark.h"
#include "platform/tables/table.h"

#include <sodium.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform::tables::detail {

class FolderKey {
public:
    FolderKey() : m_bytes(static_cast<unsigned char*>(sodium_malloc(crypto_kdf_KEYBYTES))) {}
    ~FolderKey() { sodium_free(m_bytes); }
    FolderKey(const FolderKey&) = delete;
    FolderKey& operator=(const FolderKey&) = delete;
    unsigned char* bytes() const { return m_bytes; }

private:
    unsigned char* m_bytes;
};

namespace {

constexpr int kHeaderSize = 100;
constexpr int kReserveOffset = 20;   // SQLite: bytes reserved at the end of each page
constexpr int kRoleOffset = 72;
constexpr unsigned char kRoleMask = 0x7f;
constexpr unsigned char kZeroPagesSealed = 0x80;
constexpr int kIdOffset = 73;
constexpr int kProofOffset = 81;
constexpr int kProofSize = 11;
constexpr int kOwnedEnd = 92;
constexpr int kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr int kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr int kMinPageSize = 1024;   // above the 512-byte journal headers this VFS asks for
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "VESTRINA";
static_assert(kNonceSize + kTagSize == kSealReserve);
static_assert(kProofOffset + kProofSize == kOwnedEnd);

// A file's key in locked memory, with what its header carries.
struct FileKey {
    unsigned char* key = static_cast<unsigned char*>(
        sodium_malloc(crypto_aead_xchacha20poly1305_ietf_KEYBYTES));
    int role = 0;
    std::uint64_t id = 0;
    unsigned char proof[kProofSize] = {};
    std::atomic<int> pageSize{0};   // known once the database's header was read or written
    bool zeroPagesSealed = true;    // false for a file that keeps its pages of zeros in clear
    ~FileKey() { sodium_free(key); }
};

std::shared_ptr<FileKey> deriveFileKey(const FolderKey& folder, int role, std::uint64_t id)
{
    auto k = std::make_shared<FileKey>();
    if (!k->key)
        return nullptr;
    k->role = role;
    k->id = id;
    if (crypto_kdf_derive_from_key(k->key, crypto_aead_xchacha20poly1305_ietf_KEYBYTES, id,
                                   kKdfContext, folder.bytes())
        != 0)
        return nullptr;
    static const unsigned char label[] = "vestrina: prova da chave";
    unsigned char full[16];
    crypto_generichash(full, sizeof full, label, sizeof label - 1, k->key,
                       crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
    std::memcpy(k->proof, full, kProofSize);
    sodium_memzero(full, sizeof full);
    return k;
}

std::uint64_t readLe64(const unsigned char* p)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

void writeLe64(unsigned char* p, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

int pageSizeOf(const unsigned char* header)
{
    const int v = (header[16] << 8) | header[17];
    return v == 1 ? 65536 : v;
}

bool isSqliteHeader(const unsigned char* header)
{
    return std::memcmp(header, "SQLite format 3", 16) == 0;
}

// A header SQLite wrote for a file sealed by this VFS.
bool isSealedHeader(const unsigned char* header)
{
    return isSqliteHeader(header) && header[kReserveOffset] == kSealReserve
        && (header[kRoleOffset] & kRoleMask) >= 1 && (header[kRoleOffset] & kRoleMask) <= 3
        && readLe64(header + kIdOffset) != 0;
}

bool allZero(const unsigned char* p, int n)
{
    return std::all_of(p, p + n, [](unsigned char c) { return c == 0; });
}

// The associated data of page `pgno`: its number, on page 1 followed by the header as stored.
// Returns its length.
int associatedData(std::uint32_t pgno, const unsigned char* page, unsigned char* ad)
{
    for (int i = 0; i < 4; ++i)
        ad[i] = static_cast<unsigned char>(pgno >> (8 * i));
    if (pgno != 1)
        return 4;
    std::memcpy(ad + 4, page, kHeaderSize);
    return 4 + kHeaderSize;
}

// Seals the clear page `page` (page number `pgno`, `size` bytes) in place.
bool sealPage(const FileKey& key, unsigned char* page, int size, std::uint32_t pgno)
{
    if (!key.zeroPagesSealed && allZero(page, size))
        return true;   // such a file keeps its pages of zeros as they are
    const int start = pgno == 1 ? kHeaderSize : 0;
    if (pgno == 1) {
        if (page[kReserveOffset] != kSealReserve || pageSizeOf(page) != size
            || size < kMinPageSize)
            return false;   // a file made without room for the seal would lose its data
        page[kRoleOffset] = static_cast<unsigned char>(
            key.role | (key.zeroPagesSealed ? kZeroPagesSealed : 0));
        writeLe64(page + kIdOffset, key.id);
        std::memcpy(page + kProofOffset, key.proof, kProofSize);
    }
    unsigned char ad[4 + kHeaderSize];
    const int adSize = associatedData(pgno, page, ad);
    unsigned char* nonce = page + size - kSealReserve;
    unsigned char* tag = nonce + kNonceSize;
    randombytes_buf(nonce, kNonceSize);
    unsigned long long tagSize = 0;
    return crypto_aead_xchacha20poly1305_ietf_encrypt_detached(
               page + start, tag, &tagSize, page + start,
               static_cast<unsigned long long>(size - kSealReserve - start), ad,
               static_cast<unsigned long long>(adSize), nullptr, nonce, key.key)
        == 0;
}

// Opens the sealed page `page` in place; false when its tag does not verify.
bool openPage(const FileKey& key, unsigned char* page, int size, std::uint32_t pgno)
{
    if (!key.zeroPagesSealed && allZero(page, size))
        return true;
    const int start = pgno == 1 ? kHeaderSize : 0;
    unsigned char ad[4 + kHeaderSize];
    const int adSize = associatedData(pgno, page, ad);
    const unsigned char* nonce = page + size - kSealReserve;
    const unsigned char* tag = nonce + kNonceSize;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt_detached(
            page + start, nullptr, page + start,
            static_cast<unsigned long long>(size - kSealReserve - start), tag, ad,
            static_cast<unsigned long long>(adSize), nonce, key.key)
        != 0)
        return false;
    std::memset(page + size - kSealReserve, 0, kSealReserve);
    if (pgno == 1)
        std::memset(page + kRoleOffset, 0, kOwnedEnd - kRoleOffset);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The keys this process was given.

// A derivation's outcome: the key, or why there is none.
struct Derivation {
    std::shared_ptr<const FolderKey> key;
    Status status;
    std::array<unsigned char, crypto_pwhash_SALTBYTES> salt {};   // the salt it was derived with
};

struct Registry {
    std::mutex mutex;
    // (canonical folder, role) -> the folder keys given for it
    std::map<std::pair<std::string, int>, std::vector<std::shared_ptr<const FolderKey>>> folders;
    // canonical path -> the role and key a file made there is sealed with
    std::map<std::string, std::pair<int, std::shared_ptr<const FolderKey>>> creations;
    // (canonical folder, password digest) -> its derived key, and the salt it was derived with
    std::map<std::pair<std::string, std::string>, Derivation> derived;
    // (canonical folder, password digest) -> a derivation under way on a thread of its own
    std::map<std::pair<std::string, std::string>, std::shared_future<Derivation>> pending;
    std::function<void()> aheadHook;
    // Last, so the threads are joined while the rest is still there (at exit too).
    std::vector<std::jthread> workers;
};

Registry& registry()
{
    static Registry r;
    return r;
}

std::string canonicalFolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                                                          : path.substr(0, std::max<std::size_t>(slash, 1));
    char resolved[PATH_MAX];
    return realpath(folder.c_str(), resolved) ? std::string(resolved) : folder;
}

std::string canonicalPathOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return canonicalFolderOf(path) + "/" + name;
}

std::string nativePath(const QString& path)
{
    return QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString();
}

// The key of the sealed file whose header is `header`, among those given for its folder and
// role; nullptr when none of them is its own.
std::shared_ptr<FileKey> keyForHeader(const std::string& path, const unsigned char* header)
{
    const int role = header[kRoleOffset] & kRoleMask;
    const std::uint64_t id = readLe64(header + kIdOffset);
    std::vector<std::shared_ptr<const FolderKey>> candidates;
    {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        const auto it = r.folders.find({canonicalFolderOf(path), role});
        if (it != r.folders.end())
            candidates = it->second;
    }
    for (auto c = candidates.rbegin(); c != candidates.rend(); ++c) {
        auto key = deriveFileKey(**c, role, id);
        if (key && sodium_memcmp(key->proof, header + kProofOffset, kProofSize) == 0) {
            key->zeroPagesSealed = (header[kRoleOffset] & kZeroPagesSealed) != 0;
            return key;
        }
    }
    return nullptr;
}

sqlite3_vfs* baseVfs = nullptr;

// The first 100 bytes of the open file `file`: 0 when read, 2 when it has no bytes, -1 otherwise.
int readHeaderOf(sqlite3_file* file, unsigned char* header)
{
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return -1;
    if (size == 0)
        return 2;
    return file->pMethods->xRead(file, header, kHeaderSize, 0) == SQLITE_OK ? 0 : -1;
}

// Reads the first 100 bytes of the file at `path`, never a link: 0 when read, 1 when the file is
// missing, 2 when it has no bytes, -1 otherwise. The file is opened through the default VFS,
// never with a descriptor of our own: closing one would drop the locks SQLite holds on it in
// this process (the default VFS keeps such a descriptor open until they are gone).
int readHeader(const std::string& path, unsigned char* header)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? 1 : -1;
    if (!S_ISREG(st.st_mode))
        return -1;
    if (st.st_size == 0)
        return 2;
    (void)cipherVfsName();   // the default VFS found
    std::vector<char> file(static_cast<std::size_t>(baseVfs->szOsFile));
    auto* f = reinterpret_cast<sqlite3_file*>(file.data());
    // A file name as SQLite hands them to a VFS: followed by empty parameters.
    std::string name = path;
    name.append(4, '\0');
    int outFlags = 0;
    if (baseVfs->xOpen(baseVfs, name.c_str(), f,
                       SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_NOFOLLOW,
                       &outFlags)
        != SQLITE_OK) {
        if (f->pMethods)
            f->pMethods->xClose(f);
        return -1;
    }
    const int result = readHeaderOf(f, header);
    f->pMethods->xClose(f);
    return result;
}

// The keys of the sealed databases open in this process, by file (device and inode), one for
// every connection open on it: where a journal being opened finds its database's key without
// opening the database again, whichever of the connections on the file writes it.
std::map<std::pair<dev_t, ino_t>, std::vector<std::weak_ptr<FileKey>>>& openDatabases()
{
    static std::map<std::pair<dev_t, ino_t>, std::vector<std::weak_ptr<FileKey>>> open;
    return open;
}

std::optional<std::pair<dev_t, ino_t>> fileIdOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return std::pair{st.st_dev, st.st_ino};
}

// ---------------------------------------------------------------------------------------------
// The VFS.

struct CipherFile {
    sqlite3_file base;                 // SQLite's view; pMethods first
    sqlite3_file* real = nullptr;      // the default VFS's file, placed right after this struct
    bool journal = false;              // a rollback journal (page images after their numbers)
    std::shared_ptr<FileKey> key;      // null: the file passes through unchanged
    int pageSize = 0;
    bool headerChecked = false;        // page 1 has been seen with room for the seal
};

CipherFile* cipher(sqlite3_file* f)
{
    return reinterpret_cast<CipherFile*>(f);
}

sqlite3_file* realOf(sqlite3_file* f)
{
    return cipher(f)->real;
}

int realRead(CipherFile* f, void* buffer, int amount, sqlite3_int64 offset)
{
    return f->real->pMethods->xRead(f->real, buffer, amount, offset);
}

int realWrite(CipherFile* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    return f->real->pMethods->xWrite(f->real, buffer, amount, offset);
}

// The page number a journal's page image at `offset` carries in the 4 bytes before it.
bool journalPageNumber(CipherFile* f, sqlite3_int64 offset, std::uint32_t& pgno)
{
    unsigned char b[4];
    if (offset < 4 || realRead(f, b, 4, offset - 4) != SQLITE_OK)
        return false;
    pgno = (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8)
        | b[3];
    return pgno != 0;
}

// Reads and opens the whole page `pgno` of a database into `page`.
int readDatabasePage(CipherFile* f, unsigned char* page, std::uint32_t pgno)
{
    const sqlite3_int64 offset = sqlite3_int64(pgno - 1) * f->pageSize;
    const int rc = realRead(f, page, f->pageSize, offset);
    if (rc != SQLITE_OK)
        return rc;   // past the end SQLite gets zeros and its short-read code, as always
    if (pgno == 1)
        f->headerChecked = page[kReserveOffset] == kSealReserve;
    return openPage(*f->key, page, f->pageSize, pgno) ? SQLITE_OK : SQLITE_IOERR_DATA;
}

int cipherRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    CipherFile* f = cipher(file);
    if (!f->key)
        return realRead(f, buffer, amount, offset);
    auto* out = static_cast<unsigned char*>(buffer);
    if (f->journal) {
        std::uint32_t pgno = 0;
        if (amount != f->pageSize || !journalPageNumber(f, offset, pgno))
            return realRead(f, buffer, amount, offset);
        const int rc = realRead(f, buffer, amount, offset);
        if (rc != SQLITE_OK)
            return rc;
        return openPage(*f->key, out, amount, pgno) ? SQLITE_OK : SQLITE_IOERR_DATA;
    }
    if (offset + amount <= kHeaderSize) {
        // A look at the clear header: the bytes that are ours read as zero.
        const int rc = realRead(f, buffer, amount, offset);
        for (sqlite3_int64 i = std::max<sqlite3_int64>(offset, kRoleOffset);
             i < std::min<sqlite3_int64>(offset + amount, kOwnedEnd); ++i)
            out[i - offset] = 0;
        return rc;
    }
    const int size = f->pageSize;
    const std::uint32_t pgno = static_cast<std::uint32_t>(offset / size) + 1;
    if (offset % size == 0 && amount == size)
        return readDatabasePage(f, out, pgno);
    if ((offset + amount - 1) / size != offset / size)
        return SQLITE_IOERR_READ;
    std::vector<unsigned char> page(static_cast<std::size_t>(size));
    const int rc = readDatabasePage(f, page.data(), pgno);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
        return rc;
    std::memcpy(out, page.data() + offset % size, static_cast<std::size_t>(amount));
    return rc;
}

int cipherWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    CipherFile* f = cipher(file);
    if (!f->key)
        return realWrite(f, buffer, amount, offset);
    const auto* in = static_cast<const unsigned char*>(buffer);
    if (f->journal) {
        std::uint32_t pgno = 0;
        if (amount != f->pageSize || !journalPageNumber(f, offset, pgno))
            return realWrite(f, buffer, amount, offset);
        std::vector<unsigned char> page(in, in + amount);
        if (!sealPage(*f->key, page.data(), amount, pgno))
            return SQLITE_IOERR_WRITE;
        return realWrite(f, page.data(), amount, offset);
    }
    if (offset == 0 && amount >= kHeaderSize && f->pageSize == 0) {
        f->pageSize = pageSizeOf(in);
        f->key->pageSize = f->pageSize;
    }
    const int size = f->pageSize;
    if (size < kMinPageSize)
        return SQLITE_IOERR_WRITE;
    const std::uint32_t pgno = static_cast<std::uint32_t>(offset / size) + 1;
    std::vector<unsigned char> page(static_cast<std::size_t>(size));
    if (offset % size == 0 && amount == size) {
        std::memcpy(page.data(), in, static_cast<std::size_t>(size));
    } else {
        // Part of a page: the stored page is opened, changed and sealed again.
        if ((offset + amount - 1) / size != offset / size)
            return SQLITE_IOERR_WRITE;
        const int rc = readDatabasePage(f, page.data(), pgno);
        if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
            return rc;
        std::memcpy(page.data() + offset % size, in, static_cast<std::size_t>(amount));
    }
    if (pgno == 1)
        f->headerChecked = page[kReserveOffset] == kSealReserve || allZero(page.data(), size);
    else if (!f->headerChecked)
        return SQLITE_IOERR_WRITE;
    if (!sealPage(*f->key, page.data(), size, pgno))
        return SQLITE_IOERR_WRITE;
    return realWrite(f, page.data(), size, sqlite3_int64(pgno - 1) * size);
}

int cipherClose(sqlite3_file* file)
{
    CipherFile* f = cipher(file);
    const int rc = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
    f->~CipherFile();
    return rc;
}

int cipherTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int cipherSync(sqlite3_file* f, int flags)
{
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int cipherFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int cipherLock(sqlite3_file* f, int level)
{
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int cipherUnlock(sqlite3_file* f, int level)
{
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int cipherCheckReserved(sqlite3_file* f, int* out)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
// A file control of ours: whether the file is sealed (an int set to 1 or 0).
constexpr int kSealedQuery = 0x5e1ad0;

int cipherFileControl(sqlite3_file* f, int op, void* arg)
{
    if (op == kSealedQuery) {
        *static_cast<int*>(arg) = cipher(f)->key ? 1 : 0;
        return SQLITE_OK;
    }
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int cipherSectorSize(sqlite3_file* f)
{
    // Sealed files: journal headers of 512 bytes, never as long as a page image.
    return cipher(f)->key ? 512 : realOf(f)->pMethods->xSectorSize(realOf(f));
}
int cipherDevice(sqlite3_file* f)
{
    const int flags = realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
    return cipher(f)->key ? flags & ~SQLITE_IOCAP_BATCH_ATOMIC : flags;
}
int cipherShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, out);
}
int cipherShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void cipherShmBarrier(sqlite3_file* f)
{
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int cipherShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
int cipherFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    // A mapped page would bypass the seal: sealed files are always read.
    if (cipher(f)->key) {
        *out = nullptr;
        return SQLITE_OK;
    }
    return realOf(f)->pMethods->xFetch(realOf(f), offset, amount, out);
}
int cipherUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
{
    if (cipher(f)->key)
        return SQLITE_OK;
    return realOf(f)->pMethods->xUnfetch(realOf(f), offset, page);
}

const sqlite3_io_methods cipherMethods = {
    3,           cipherClose,         cipherRead,      cipherWrite,       cipherTruncate,
    cipherSync,  cipherFileSize,      cipherLock,      cipherUnlock,      cipherCheckReserved,
    cipherFileControl, cipherSectorSize, cipherDevice, cipherShmMap,      cipherShmLock,
    cipherShmBarrier,  cipherShmUnmap,   cipherFetch,  cipherUnfetch,
};

// Finds the key of the database just opened as `real` at `path`. SQLITE_OK with a null key for
// a plain file.
int databaseKey(const std::string& path, sqlite3_file* real, std::shared_ptr<FileKey>& key,
                int& pageSize)
{
    unsigned char header[kHeaderSize];
    const int read = readHeaderOf(real, header);
    if (read == 2) {
        auto& r = registry();
        std::shared_ptr<const FolderKey> folder;
        int role = 0;
        {
            std::lock_guard lock(r.mutex);
            const auto it = r.creations.find(canonicalPathOf(path));
            if (it == r.creations.end())
                return SQLITE_OK;   // a new plain file
            role = it->second.first;
            folder = it->second.second;
        }
        std::uint64_t id = 0;
        while (id == 0)
            randombytes_buf(&id, sizeof id);
        key = deriveFileKey(*folder, role, id);
        return key ? SQLITE_OK : SQLITE_NOMEM;
    }
    if (read < 0 || !isSealedHeader(header))
        return SQLITE_OK;   // plain, or not ours: SQLite says what it is
    key = keyForHeader(path, header);
    if (!key)
        return SQLITE_AUTH;   // sealed under a key this process was not given
    pageSize = pageSizeOf(header);
    return SQLITE_OK;
}

// Finds the key of the journal of the database at `path`: the key of a connection this process
// has open on the database, else the one its header names among the keys given. SQLITE_OK with
// a null key for the journal of a plain database; SQLITE_AUTH when the database is sealed and
// no key of it is known, for such a journal is never written or read in clear.
int journalKey(const std::string& path, std::shared_ptr<FileKey>& key)
{
    if (const auto id = fileIdOf(path)) {
        auto& r = registry();
        std::lock_guard lock(r.mutex);
        const auto it = openDatabases().find(*id);
        if (it != openDatabases().end())
            for (const auto& k : it->second)
                if ((key = k.lock()))
                    return SQLITE_OK;
    }
    unsigned char header[kHeaderSize];
    if (readHeader(path, header) != 0 || !isSealedHeader(header))
        return SQLITE_OK;
    key = keyForHeader(path, header);
    if (!key)
        return SQLITE_AUTH;
    key->pageSize = pageSizeOf(header);
    return SQLITE_OK;
}

int cipherOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* f = new (file) CipherFile();
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(CipherFile));
    f->real->pMethods = nullptr;
    const auto fail = [f, file](int rc) {
        if (f->real->pMethods)
            f->real->pMethods->xClose(f->real);
        f->~CipherFile();
        file->pMethods = nullptr;
        return rc;
    };
    const bool database = name && (flags & SQLITE_OPEN_MAIN_DB);
    f->journal = name && (flags & SQLITE_OPEN_MAIN_JOURNAL);
    if (f->journal) {
        std::string path(name);
        static const std::string suffix = "-journal";
        if (path.size() > suffix.size()
            && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            path.resize(path.size() - suffix.size());
        const int found = journalKey(path, f->key);
        if (found != SQLITE_OK)
            return fail(found);
        f->pageSize = f->key ? f->key->pageSize.load() : 0;
    }
    int rc = baseVfs->xOpen(baseVfs, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK)
        return fail(rc);
    if (database) {
        const std::string path(name);
        rc = databaseKey(path, f->real, f->key, f->pageSize);
        if (rc != SQLITE_OK)
            return fail(rc);
        f->headerChecked = f->key && f->pageSize != 0;
        if (f->key) {
            if (f->pageSize)
                f->key->pageSize = f->pageSize;
            if (const auto id = fileIdOf(path)) {
                auto& r = registry();
                std::lock_guard lock(r.mutex);
                auto& open = openDatabases();
                for (auto& [file, keys] : open)
                    std::erase_if(keys, [](const auto& k) { return k.expired(); });
                std::erase_if(open, [](const auto& entry) { return entry.second.empty(); });
                open[*id].push_back(f->key);
            }
        }
    }
    f->base.pMethods = &cipherMethods;
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    return baseVfs->xDelete(baseVfs, name, syncDir);
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return baseVfs->xAccess(baseVfs, name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return baseVfs->xFullPathname(baseVfs, name, size, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name)
{
    return baseVfs->xDlOpen(baseVfs, name);
}
void vfsDlError(sqlite3_vfs*, int size, char* out)
{
    baseVfs->xDlError(baseVfs, size, out);
}
void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return baseVfs->xDlSym(baseVfs, handle, symbol);
}
void vfsDlClose(sqlite3_vfs*, void* handle)
{
    baseVfs->xDlClose(baseVfs, handle);
}
int vfsRandomness(sqlite3_vfs*, int size, char* out)
{
    return baseVfs->xRandomness(baseVfs, size, out);
}
int vfsSleep(sqlite3_vfs*, int micro)
{
    return baseVfs->xSleep(baseVfs, micro);
}
int vfsCurrentTime(sqlite3_vfs*, double* out)
{
    return baseVfs->xCurrentTime(baseVfs, out);
}
int vfsLastError(sqlite3_vfs*, int size, char* out)
{
    return baseVfs->xGetLastError ? baseVfs->xGetLastError(baseVfs, size, out) : 0;
}
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return baseVfs->xCurrentTimeInt64(baseVfs, out);
}

sqlite3_vfs cipherVfs;

} // namespace

const char* cipherVfsName()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            std::abort();   // no randomness: nothing may be sealed
        baseVfs = sqlite3_vfs_find(nullptr);
        cipherVfs = sqlite3_vfs{};
        cipherVfs.iVersion = 2;
        cipherVfs.szOsFile = static_cast<int>(sizeof(CipherFile)) + baseVfs->szOsFile;
        cipherVfs.mxPathname = baseVfs->mxPathname;
        cipherVfs.zName = "vestrina-selo";
        cipherVfs.xOpen = cipherOpen;
        cipherVfs.xDelete = vfsDelete;
        cipherVfs.xAccess = vfsAccess;
        cipherVfs.xFullPathname = vfsFullPathname;
        cipherVfs.xDlOpen = vfsDlOpen;
        cipherVfs.xDlError = vfsDlError;
        cipherVfs.xDlSym = vfsDlSym;
        cipherVfs.xDlClose = vfsDlClose;
        cipherVfs.xRandomness = vfsRandomness;
        cipherVfs.xSleep = vfsSleep;
        cipherVfs.xCurrentTime = vfsCurrentTime;
        cipherVfs.xGetLastError = vfsLastError;
        cipherVfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        sqlite3_vfs_register(&cipherVfs, 0);
    });
    return cipherVfs.zName;
}

namespace {

// Whether the folder holds a file sealed by this VFS (under whatever key).
bool holdsSealedFile(const std::string& folder)
{
    const QDir dir(QFile::decodeName(QByteArray::fromStdString(folder)));
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        unsigned char header[kHeaderSize];
        if (readHeader(nativePath(dir.filePath(name)), header) == 0 && isSealedHeader(header))
            return true;
    }
    return false;
}

enum class SaltState { Read, Missing, Damaged, Failed, RestoreUnfinished };

// The folder's salt: read from its salt file, or made when the folder has neither a salt file
// nor a sealed file (written aside, then linked in place, so a station reading it never sees
// half of one and two stations never make two). A folder whose sealed files lost their salt
// never gets a new one: those files open only with the salt they were sealed under.
SaltState folderSalt(const std::string& folder, unsigned char* salt)
{
    const std::string path = folder + "/" + kSaltFileName;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st {};
            const bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
                && st.st_size == crypto_pwhash_SALTBYTES
                && pread(fd, salt, crypto_pwhash_SALTBYTES, 0) == crypto_pwhash_SALTBYTES;
            ::close(fd);
            return ok ? SaltState::Read : SaltState::Damaged;
        }
        if (errno == ELOOP)
            return SaltState::Damaged;   // a link where the salt file belongs
        if (errno != ENOENT)
            return SaltState::Failed;
        if (holdsSealedFile(folder))
            return SaltState::Missing;
        // A folder in the middle of a restore gets its salt file with the rest of the copy.
        if (unfinishedRestore(QFile::decodeName(QByteArray::fromStdString(folder))))
            return SaltState::RestoreUnfinished;
        // Named for this thread: the keys of one folder are derived on several threads at
        // once, and each may be the one that makes the salt.
        const std::string temp = path + "." + std::to_string(getpid()) + "."
            + std::to_string(::gettid()) + ".novo";
        const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               0644);
        if (out < 0)
            return SaltState::Failed;
        unsigned char made[crypto_pwhash_SALTBYTES];
        randombytes_buf(made, sizeof made);
        const bool written = ::write(out, made, sizeof made) == sizeof made && fsync(out) == 0;
        ::close(out);
        if (written && ::link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST) {
            ::unlink(temp.c_str());
            return SaltState::Failed;
        }
        ::unlink(temp.c_str());
        if (!written)
            return SaltState::Failed;
    }
    return SaltState::Failed;
}

} // namespace

namespace {

// The identity of a folder key: the canonical folder and a digest of the password.
std::pair<std::string, std::string> keyId(const std::string& folder, const QByteArray& password)
{
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest,
                       reinterpret_cast<const unsigned char*>(password.constData()),
                       static_cast<unsigned long long>(password.size()), nullptr, 0);
    return {folder, std::string(reinterpret_cast<const char*>(digest), sizeof digest)};
}

std::string canonicalFolder(const QString& folderPath)
{
    return canonicalFolderOf(nativePath(folderPath) + "/x");
}

// Reads (or makes) the salt of `folder` and runs the Argon2id derivation.
Derivation derive(const std::string& folder, const QByteArray& password)
{
    Derivation d;
    unsigned char salt[crypto_pwhash_SALTBYTES];
    switch (folderSalt(folder, salt)) {
    case SaltState::Read: break;
    case SaltState::Missing:
        d.status = Status::error(Code::FileSystemError,
                                 QStringLiteral("falta o %1 dos arquivos cifrados da pasta: "
                                                "restaure-o de uma cópia de segurança da pasta")
                                     .arg(QString::fromLatin1(kSaltFileName)),
                                 SQLITE_AUTH);
        return d;
    case SaltState::Damaged:
        d.status = Status::error(Code::FileSystemError,
                                 QStringLiteral("%1 danificado: restaure-o de uma cópia de "
                                                "segurança da pasta de dados")
                                     .arg(QString::fromLatin1(kSaltFileName)),
                                 SQLITE_AUTH);
        return d;
    case SaltState::RestoreUnfinished:
        d.status = unfinishedRestoreRefusal(QFile::decodeName(QByteArray::fromStdString(folder)));
        if (d.status)   // the restore ended meanwhile: its salt file is there now
            d.status = Status::error(Code::FileLocked, QStringLiteral("restauração terminando"));
        return d;
    case SaltState::Failed:
        d.status = Status::error(
            Code::AccessDenied,
            QStringLiteral("sal da pasta de dados ilegível: %1")
                .arg(QDir(QFile::decodeName(QByteArray::fromStdString(folder)))
                         .filePath(QString::fromLatin1(kSaltFileName))));
        return d;
    }
    auto key = std::make_shared<FolderKey>();
    if (!key->bytes()
        || crypto_pwhash(key->bytes(), crypto_kdf_KEYBYTES, password.constData(),
                         static_cast<unsigned long long>(password.size()), salt,
                         crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                         crypto_pwhash_ALG_ARGON2ID13)
            != 0) {
        d.status = Status::error(Code::FileSystemError,
                                 QStringLiteral("memória insuficiente para a chave da pasta"));
        return d;
    }
    d.key = std::move(key);
    std::copy(std::begin(salt), std::end(salt), d.salt.begin());
    return d;
}

// Whether the salt file of `folder` now holds another salt than `salt` (a restore brought the
// VESTRINA.SAL of a copy): a salt file that cannot be read is no other one, as the derivation
// tells why.
bool saltChanged(const std::string& folder, const std::array<unsigned char, crypto_pwhash_SALTBYTES>& salt)
{
    const std::string path = folder + "/" + kSaltFileName;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char now[crypto_pwhash_SALTBYTES];
    struct stat st {};
    const bool read = fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
        && st.st_size == crypto_pwhash_SALTBYTES
        && pread(fd, now, sizeof now, 0) == static_cast<ssize_t>(sizeof now);
    ::close(fd);
    return read && sodium_memcmp(now, salt.data(), sizeof now) != 0;
}

} // namespace

// States of a folder key in this process: not derived; under way (in `pending`, on a thread
// started by deriveFolderKeysAhead); derived (in `derived`, while the folder keeps the salt it
// was derived with: a folder restored from a copy with another VESTRINA.SAL gets its key derived
// again). A derivation under way moves to `derived` and leaves `pending` under one hold of the
// mutex, so a caller finds it in the one or the other; one that failed only leaves `pending`,
// and the next caller tries again.
std::shared_ptr<const FolderKey> folderKey(const QString& folderPath, const QByteArray& password,
                                           Status& status)
{
    (void)cipherVfsName();   // libsodium ready
    const std::string folder = canonicalFolder(folderPath);
    const auto id = keyId(folder, password);
    auto& r = registry();
    std::shared_future<Derivation> underWay;
    std::optional<std::array<unsigned char, crypto_pwhash_SALTBYTES>> derivedWith;
    {
        std::lock_guard lock(r.mutex);
        if (const auto it = r.derived.find(id); it != r.derived.end())
            derivedWith = it->second.salt;
        else if (const auto it = r.pending.find(id); it != r.pending.end())
            underWay = it->second;
    }
    if (derivedWith && !saltChanged(folder, *derivedWith)) {
        std::lock_guard lock(r.mutex);
        return r.derived.at(id).key;
    }
    Derivation d = underWay.valid() ? underWay.get() : derive(folder, password);
    if (!d.key) {
        status = d.status;
        return nullptr;
    }
    std::lock_guard lock(r.mutex);
    r.derived.insert_or_assign(id, d);
    return d.key;
}

bool isPlainFile(const QString& path)
{
    unsigned char header[kHeaderSize];
    return readHeader(nativePath(path), header) == 0 && isSqliteHeader(header)
        && !isSealedHeader(header);
}

bool isSealed(sqlite3* db)
{
    int sealed = 0;
    return sqlite3_file_control(db, "main", kSealedQuery, &sealed) == SQLITE_OK && sealed == 1;
}

Sealing sealingOf(const QString& path, int role, const FolderKey& key)
{
    unsigned char header[kHeaderSize];
    switch (readHeader(nativePath(path), header)) {
    case 1: return Sealing::Missing;
    case 2: return Sealing::Empty;
    case 0: break;
    default: return Sealing::Unreadable;
    }
    if (!isSqliteHeader(header))
        return Sealing::Unreadable;
    if (!isSealedHeader(header))
        return Sealing::Plain;
    if ((header[kRoleOffset] & kRoleMask) != role)
        return Sealing::WrongKey;
    const auto fileKey = deriveFileKey(key, role, readLe64(header + kIdOffset));
    return fileKey && sodium_memcmp(fileKey->proof, header + kProofOffset, kProofSize) == 0
        ? Sealing::Sealed
        : Sealing::WrongKey;
}

QString sealedUnderAnotherKey(const QString& folderPath, int role, const FolderKey& key)
{
    const QDir dir(folderPath);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QString path = dir.filePath(name);
        unsigned char header[kHeaderSize];
        if (readHeader(nativePath(path), header) == 0 && isSealedHeader(header)
            && (header[kRoleOffset] & kRoleMask) == role && sealingOf(path, role, key) == Sealing::WrongKey)
            return path;
    }
    return {};
}

bool holdsSealedFileOf(const QString& folderPath, int role)
{
    const QDir dir(folderPath);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        unsigned char header[kHeaderSize];
        if (readHeader(nativePath(dir.filePath(name)), header) == 0 && isSealedHeader(header)
            && (header[kRoleOffset] & kRoleMask) == role)
            return true;
    }
    return false;
}

void addFolderKey(const QString& path, int role, std::shared_ptr<const FolderKey> key)
{
    auto& r = registry();
    const std::string folder = canonicalFolderOf(nativePath(path));
    std::lock_guard lock(r.mutex);
    auto& keys = r.folders[{folder, role}];
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
        keys.push_back(std::move(key));
}

void sealWhenCreated(const QString& path, int role, std::shared_ptr<const FolderKey> key)
{
    addFolderKey(path, role, key);
    auto& r = registry();
    const std::string file = canonicalPathOf(nativePath(path));
    std::lock_guard lock(r.mutex);
    r.creations[file] = {role, std::move(key)};
}

} // namespace platform::tables::detail

namespace platform::tables {

const char* sealingVfsName()
{
    return detail::cipherVfsName();
}

QString fileSealedUnderOtherPasswords(const QString& folder, const OwnerPasswords& owners)
{
    for (const OwnerRole role : {OwnerRole::DataFile, OwnerRole::Register, OwnerRole::Audit}) {
        const QByteArray password = owners.forRole(role);
        const int number = static_cast<int>(role);
        if (password.isEmpty() || !detail::holdsSealedFileOf(folder, number))
            continue;
        Status failed;
        const auto key = detail::folderKey(folder, password, failed);
        if (!key)
            return {};
        if (QString other = detail::sealedUnderAnotherKey(folder, number, *key); !other.isEmpty())
            return other;
    }
    return {};
}

void deriveFolderKeysAhead(const QString& folderPath, const std::vector<QByteArray>& passwords)
{
    using namespace detail;
    (void)cipherVfsName();   // libsodium ready
    const std::string folder = canonicalFolder(folderPath);
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    for (const QByteArray& password : passwords) {
        const auto id = keyId(folder, password);
        if (password.isEmpty() || r.derived.count(id) || r.pending.count(id))
            continue;
        auto promise = std::make_shared<std::promise<Derivation>>();
        r.pending.emplace(id, promise->get_future().share());
        r.workers.emplace_back([&r, folder, password, id, promise, hook = r.aheadHook] {
            // Behind the windows the program is opening: they come first on a busy machine.
            (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
            if (hook)
                hook();
            Derivation d = derive(folder, password);
            {
                std::lock_guard lock(r.mutex);
                if (d.key)
                    r.derived.emplace(id, d);
                r.pending.erase(id);
            }
            promise->set_value(std::move(d));
        });
    }
}

void setFolderKeyAheadHook(std::function<void()> hook)
{
    auto& r = detail::registry();
    std::lock_guard lock(r.mutex);
    r.aheadHook = std::move(hook);
}

} // namespace platform::tables
