// A station that stops in the middle of one write over several files, always at the same
// moment: it deletes the first order of a folder (the order, its items and its payments in one
// transaction) and ends, as if killed, just before the second of the files is written, when
// the first one has its part of the write and the super-journal that ties them is in the
// folder. Ends with 3 when it stopped there, 2 when a table cannot be opened, 4 when the
// deletion ended without the stop.
#include "startup/integrity.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "tests/startup/printing_sink.h"
#include "tests/support/station.h"

#include <sqlite3.h>

#include <cstring>
#include <set>
#include <unistd.h>

namespace {

constexpr int Stopped = 3;

// A file system layer between SQLite and the real one that watches the writes of a commit.
sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs stoppingVfs;
sqlite3_io_methods stoppingMethods;
bool superJournalMade = false;
std::set<const void*> databasesWritten;

struct StoppingFile {
    sqlite3_file base;
    sqlite3_file* real;
    int flags;
};

sqlite3_file* real(sqlite3_file* f)
{
    return reinterpret_cast<StoppingFile*>(f)->real;
}

int fileWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
{
    if (superJournalMade && (reinterpret_cast<StoppingFile*>(f)->flags & SQLITE_OPEN_MAIN_DB)) {
        databasesWritten.insert(f);
        if (databasesWritten.size() == 2)
            ::_exit(Stopped);
    }
    return real(f)->pMethods->xWrite(real(f), data, amount, offset);
}

int fileClose(sqlite3_file* f)
{
    return real(f)->pMethods->xClose(real(f));
}
int fileRead(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset)
{
    return real(f)->pMethods->xRead(real(f), data, amount, offset);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return real(f)->pMethods->xTruncate(real(f), size);
}
int fileSync(sqlite3_file* f, int flags)
{
    return real(f)->pMethods->xSync(real(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
int fileLock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xLock(real(f), level);
}
int fileUnlock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
int fileReserved(sqlite3_file* f, int* out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int fileSector(sqlite3_file* f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int fileDevice(sqlite3_file* f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int fileShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int fileShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void fileShmBarrier(sqlite3_file* f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}
int fileShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
int fileFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int fileUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
{
    return real(f)->pMethods->xUnfetch(real(f), offset, page);
}

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* f = reinterpret_cast<StoppingFile*>(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->flags = flags;
    f->base.pMethods = nullptr;
    const int rc = realVfs->xOpen(realVfs, name, f->real, flags, outFlags);
    if (f->real->pMethods) {
        stoppingMethods.iVersion = f->real->pMethods->iVersion;
        f->base.pMethods = &stoppingMethods;
    }
    if (rc == SQLITE_OK && (flags & SQLITE_OPEN_SUPER_JOURNAL))
        superJournalMade = true;
    return rc;
}

// Made the default before the tables layer takes the default as the one beneath its own.
void installStoppingVfs()
{
    realVfs = sqlite3_vfs_find(nullptr);
    stoppingVfs = *realVfs;
    stoppingVfs.zName = "parada-no-meio";
    stoppingVfs.szOsFile = static_cast<int>(sizeof(StoppingFile)) + realVfs->szOsFile;
    stoppingVfs.xOpen = vfsOpen;
    stoppingMethods = sqlite3_io_methods{3,           fileClose,       fileRead,     fileWrite,
                                         fileTruncate, fileSync,        fileSize,     fileLock,
                                         fileUnlock,  fileReserved,    fileControl,  fileSector,
                                         fileDevice,  fileShmMap,      fileShmLock,  fileShmBarrier,
                                         fileShmUnmap, fileFetch,      fileUnfetch};
    sqlite3_vfs_register(&stoppingVfs, 1);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
        return 1;
    installStoppingVfs();
    test_support::Station<startup_test::PrintingSink> station(argv[1]);
    if (!station.open(startup::servicoTable(), startup::itensTable(), startup::pagamentoTable()))
        return 2;
    auto& orders = station.tables.table(startup::servicoTable());
    orders.setPhysical();
    if (!orders.next())
        return 4;
    orders.watch();
    if (!orders.get(QStringLiteral("CHAVE_06")))
        return 4;
    (void)startup::TxDeleteSERVICO(station.data);
    return 4;
}
