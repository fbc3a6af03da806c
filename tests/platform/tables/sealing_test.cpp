// Protected table files on disk: sealed pages in the file and in its journal, the owner password
// they answer to, their keys derived ahead of the first open, and damage reported as damage.
#include "tests/platform/tables/sample_tables.h"

#include "tests/support/data_folder.h"

#include "platform/tables/connection_internal.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace sample;

namespace {

const QString kClient = QStringLiteral("MARIA APARECIDA SIGILOSA");

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A SERVICO file of 300 orders for `kClient` (several pages), written with `owners`.
void seedOrders(const QString& folder, const OwnerPasswords& owners)
{
    TableSet set(folder, {}, owners);
    auto& t = set.table(orderTable());
    ASSERT_TRUE(t.create());
    ASSERT_TRUE(t.open());
    for (int n = 1; n <= 300; ++n) {
        t.rec = OrderRow{dec<Decimal<9, 0>>(n), 1, kClient, 0, dec<Decimal<9, 2>>(n * 100)};
        ASSERT_TRUE(t.add());
    }
}

OwnerPasswords withoutPasswords()
{
    return OwnerPasswords{};
}

void flipByte(const QString& path, qint64 offset)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(offset));
    char c = 0;
    ASSERT_TRUE(f.getChar(&c));
    ASSERT_TRUE(f.seek(offset));
    ASSERT_TRUE(f.putChar(static_cast<char>(c ^ 0x20)));
}

// Reads every row in file order and in each key's: 0, or the code of the read that failed.
int readAll(TableInstance& t)
{
    for (const char* key : {"", "CHAVE_01", "CHAVE_04", "CHAVE_06"}) {
        if (*key)
            (void)t.setKey(QString::fromLatin1(key));
        else
            t.setPhysical();
        for (;;) {
            const Status s = t.next();
            if (s)
                continue;
            if (!s.is(Code::RecordNotAvailable))
                return s.runtimeCode;
            break;
        }
    }
    return 0;
}

} // namespace

TEST(SealedTables, noClientNameReachesTheDiskInTheFileOrInItsHotJournal)
{
    const QByteArray name = kClient.toUtf8();
    // The same rows without an owner password show the name: the search below would see it.
    test_support::DataFolder plain;
    seedOrders(plain.path(), withoutPasswords());
    EXPECT_TRUE(bytesOf(plain.file(QStringLiteral("SERVICO.TPS"))).contains(name));

    test_support::DataFolder folder;
    seedOrders(folder.path(), OwnerPasswords::defaults());
    const QString file = folder.file(QStringLiteral("SERVICO.TPS"));
    EXPECT_FALSE(bytesOf(file).contains(name));

    // A change under way: the journal holds the pages as they were, the name on them.
    TableSet set(folder.path());
    auto& t = set.table(orderTable());
    ASSERT_TRUE(t.open());
    ASSERT_TRUE(set.begin({&t}, 2000));
    for (int n = 1; n <= 300; n += 7) {
        ASSERT_TRUE(t.getPosition(n));
        t.rec.nomeCliente = QStringLiteral("OUTRO NOME");
        ASSERT_TRUE(t.put());
    }
    const QByteArray journal = bytesOf(file + QStringLiteral("-journal"));
    set.rollback();
    ASSERT_GT(journal.size(), 4096);
    EXPECT_FALSE(journal.contains(name));
    EXPECT_FALSE(bytesOf(file).contains(name));

    // SQLite on its own cannot read it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY,
                              nullptr),
              SQLITE_OK);
    EXPECT_NE(sqlite3_exec(db, "SELECT count(*) FROM rec", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    // With the password every row is there as written.
    ASSERT_TRUE(t.getPosition(8));
    EXPECT_EQ(t.rec.nomeCliente, kClient);
    EXPECT_EQ(t.records(), 300);
}

TEST(SealedTables, anotherPasswordIsRefusedAndNeverReadsTheRows)
{
    test_support::DataFolder folder;
    seedOrders(folder.path(), OwnerPasswords::defaults());
    OwnerPasswords other = OwnerPasswords::defaults();
    other.dataFile = QByteArrayLiteral("OUTRA");
    TableSet set(folder.path(), {}, other);
    auto& t = set.table(orderTable());
    const Status s = t.open();
    EXPECT_EQ(s.runtimeCode, static_cast<int>(Code::AccessDenied)) << s.runtimeText.toStdString();
    EXPECT_FALSE(t.isOpen());
    // Nor does it make a table of that owner there, which the other stations could not open.
    const Status created = set.table(paymentTable()).create();
    EXPECT_EQ(created.runtimeCode, static_cast<int>(Code::AccessDenied));
    EXPECT_TRUE(created.engineText.contains(QStringLiteral("SERVICO.TPS")))
        << created.engineText.toStdString();
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("PAGAMENT.TPS"))));
    // The right one still opens it in the same program, and makes the new table.
    TableSet right(folder.path());
    EXPECT_TRUE(right.table(orderTable()).open());
    EXPECT_TRUE(right.table(paymentTable()).create());
}

TEST(SealedTables, aKeyDerivedAheadIsWaitedForAndIsThePasswordsOwn)
{
    test_support::DataFolder folder;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<int> heldBack{0};
    // Whatever happens below, the derivation is let go before the test ends.
    const auto letGo = qScopeGuard([&] {
        if (heldBack > 0 && released.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            release.set_value();
    });
    setFolderKeyAheadHook([&] {
        ++heldBack;
        released.wait();
    });
    const OwnerPasswords owners = OwnerPasswords::defaults();
    deriveFolderKeysAhead(folder.path(), {owners.dataFile, QByteArray()});
    setFolderKeyAheadHook({});

    // A station writing the orders meanwhile waits for the key: no page is written before it.
    std::atomic<bool> written{false};
    std::thread station([&] {
        seedOrders(folder.path(), owners);
        written = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(heldBack, 1);   // one derivation: the empty password has none
    EXPECT_FALSE(written);
    EXPECT_LE(QFileInfo(folder.file(QStringLiteral("SERVICO.TPS"))).size(), 0);
    release.set_value();
    station.join();
    ASSERT_TRUE(written);

    // Another station, deriving its own key from the password, reads the 300 orders.
    QProcess other;
    other.start(QStringLiteral(TABLES_CHILD), {QStringLiteral("contar"), folder.path()});
    ASSERT_TRUE(other.waitForFinished(60000));
    EXPECT_EQ(QString::fromLocal8Bit(other.readAllStandardOutput()).trimmed(),
              QStringLiteral("300"));

    // A key derived ahead from another password never opens the file.
    OwnerPasswords wrong = owners;
    wrong.dataFile = QByteArrayLiteral("OUTRA");
    deriveFolderKeysAhead(folder.path(), {wrong.dataFile});
    TableSet set(folder.path(), {}, wrong);
    const Status refused = set.table(orderTable()).open();
    EXPECT_EQ(refused.runtimeCode, static_cast<int>(Code::AccessDenied));
    EXPECT_FALSE(set.table(orderTable()).isOpen());
}

TEST(SealedTables, keysDerivedAheadTogetherOnANewFolderAllFindItsSalt)
{
    // The owner passwords are derived on threads of their own; on a folder with no salt yet,
    // both make it at the same moment, and neither may fail for the other's doing so.
    const OwnerPasswords owners = OwnerPasswords::defaults();
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        test_support::DataFolder folder;
        std::atomic<int> arrived{0};
        setFolderKeyAheadHook([&] {
            ++arrived;
            while (arrived < 2)
                std::this_thread::yield();
        });
        deriveFolderKeysAhead(folder.path(), {QByteArrayLiteral("OUTRA"), owners.dataFile});
        setFolderKeyAheadHook({});
        seedOrders(folder.path(), owners);   // waits for its key, derived alongside the other
        if (testing::Test::HasFatalFailure())
            return;
        TableSet set(folder.path(), {}, owners);
        ASSERT_TRUE(set.table(orderTable()).open());
        EXPECT_EQ(set.table(orderTable()).records(), 300);
    }
}

TEST(SealedTables, aChangedByteInAnyPageIsDamageNeverData)
{
    test_support::DataFolder seeded;
    seedOrders(seeded.path(), OwnerPasswords::defaults());
    const QString seededFile = seeded.file(QStringLiteral("SERVICO.TPS"));
    const qint64 pages = QFileInfo(seededFile).size() / 4096;
    ASSERT_GT(pages, 5);
    for (qint64 page = 0; page < pages; ++page) {
        for (const int within : {40, 1500, 4090}) {   // the header or records, the tag
            if (page > 0 && within == 40)
                continue;
            SCOPED_TRACE(QStringLiteral("page %1, byte %2").arg(page + 1).arg(within)
                             .toStdString());
            // The same folder, its salt included, with one byte changed.
            test_support::DataFolder folder;
            for (const char* name : {"SERVICO.TPS", "VESTRINA.SAL"})
                ASSERT_TRUE(QFile::copy(seeded.file(QString::fromLatin1(name)),
                                        folder.file(QString::fromLatin1(name))));
            const QString file = folder.file(QStringLiteral("SERVICO.TPS"));
            flipByte(file, page * 4096 + within);

            TableSet set(folder.path());
            auto& t = set.table(orderTable());
            const Status s = t.open();
            const int code = s ? readAll(t) : s.runtimeCode;
            // What the layer reads is either whole or damage; the first page always is read.
            EXPECT_TRUE(code == 0 || code == static_cast<int>(Code::InvalidDataFile)) << code;
            if (page == 0) {
                EXPECT_EQ(code, static_cast<int>(Code::InvalidDataFile));
            }
            t.close();
            // Every page is checked when SQLite walks the whole file.
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db,
                                      SQLITE_OPEN_READONLY, sealingVfsName()),
                      SQLITE_OK);
            detail::registerNoCaseCollation(db);
            const int rc = sqlite3_exec(db, "PRAGMA integrity_check", nullptr, nullptr, nullptr);
            EXPECT_EQ(sqlite3_extended_errcode(db), SQLITE_IOERR_DATA) << rc;
            sqlite3_close(db);
        }
    }
}

TEST(SealedTables, aFileWrittenWithoutSealIsRefusedUntilConverted)
{
    test_support::DataFolder folder;
    seedOrders(folder.path(), withoutPasswords());
    TableSet set(folder.path());
    auto& t = set.table(orderTable());
    EXPECT_EQ(t.open().runtimeCode, static_cast<int>(Code::LayoutMismatch));
    EXPECT_TRUE(t.needsSealing());
    // A conversion reads it as it is.
    TableSet conversion(folder.path());
    conversion.setPlainFilesReadable(true);
    auto& source = conversion.table(orderTable());
    const Status opened = source.open(OpenMode::ReadOnly | OpenMode::DenyWrite);
    ASSERT_TRUE(opened) << opened.runtimeText.toStdString() << " " << opened.engineText.toStdString();
    EXPECT_TRUE(source.plainFile());
    EXPECT_EQ(source.records(), 300);
}

// The salt file goes with the sealed files: a folder that lost it (or holds a damaged one)
// never gets a new one, which would seal new tables under a salt the backup does not have;
// every open and creation there is refused naming the file and the way back.
TEST(SealedTables, aMissingOrDamagedSaltIsRefusedNamingItAndNeverMadeAgain)
{
    test_support::DataFolder seeded;
    seedOrders(seeded.path(), OwnerPasswords::defaults());
    struct Case {
        const char* what;
        QByteArray salt;   // empty: no salt file
    };
    const Case cases[] = {
        {"deleted", {}},
        {"cut short", QByteArrayLiteral("abc")},
        {"replaced by a longer file", QByteArray(40, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder of its own: the key of a folder is derived once per process.
        test_support::DataFolder folder;
        ASSERT_TRUE(QFile::copy(seeded.file(QStringLiteral("SERVICO.TPS")),
                                folder.file(QStringLiteral("SERVICO.TPS"))));
        const QString saltFile = folder.file(QStringLiteral("VESTRINA.SAL"));
        if (!c.salt.isEmpty()) {
            QFile f(saltFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.salt);
        }
        TableSet set(folder.path());
        const Status opened = set.table(orderTable()).open();
        EXPECT_EQ(opened.runtimeCode, static_cast<int>(Code::FileSystemError));
        EXPECT_TRUE(opened.engineText.contains(QStringLiteral("VESTRINA.SAL")))
            << opened.engineText.toStdString();
        EXPECT_TRUE(opened.engineText.contains(QStringLiteral("restaure-o de uma cópia de segurança")));
        const Status created = set.table(paymentTable()).create();
        EXPECT_EQ(created.runtimeCode, static_cast<int>(Code::FileSystemError));
        EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("PAGAMENT.TPS"))));
        EXPECT_EQ(bytesOf(saltFile), c.salt);
    }

    // A folder with no sealed file (only an unprotected table) gets its salt.
    test_support::DataFolder fresh;
    TableSet set(fresh.path());
    ASSERT_TRUE(set.table(fabricTable()).create());
    EXPECT_TRUE(set.table(orderTable()).create());
    EXPECT_EQ(QFileInfo(fresh.file(QStringLiteral("VESTRINA.SAL"))).size(), 16);
}


namespace {

// The numbers (from 1) of the pages of the file that hold nothing but zeros.
std::vector<qint64> zeroPages(const QString& path)
{
    const QByteArray bytes = bytesOf(path);
    std::vector<qint64> pages;
    for (qint64 p = 0; p * 4096 < bytes.size(); ++p)
        if (bytes.mid(p * 4096, 4096).count('\0') == 4096)
            pages.push_back(p + 1);
    return pages;
}

// Whether PRAGMA integrity_check finds the sealed file whole.
bool wholeFile(const QString& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY,
                        sealingVfsName())
        != SQLITE_OK)
        return false;
    detail::registerNoCaseCollation(db);
    std::string report;
    const int rc = sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "";
            return 0;
        },
        &report, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK && report == "ok";
}

} // namespace

// A page of zeros is sealed like any other, so a page that power loss zeroed is damage, never
// a page of zeros read as data; files written before, which keep such pages in clear, still
// open and read whole.
TEST(SealedTables, pagesOfZerosAreSealedAndAZeroedPageIsDamage)
{
    const QByteArray zeros(9000, '\0');   // a photo whose last overflow page is all zeros
    test_support::DataFolder seeded;
    {
        TableSet set(seeded.path());
        auto& t = set.table(itemTable());
        ASSERT_TRUE(t.create());
        ASSERT_TRUE(t.open());
        t.rec.numeroServico = dec<Decimal<7, 0>>(1);
        t.rec.imagem = zeros;
        ASSERT_TRUE(t.add());
    }
    const QString seededFile = seeded.file(QStringLiteral("ITENS.TPS"));
    EXPECT_TRUE(zeroPages(seededFile).empty());
    {
        TableSet set(seeded.path());
        auto& t = set.table(itemTable());
        ASSERT_TRUE(t.open());
        ASSERT_TRUE(t.getPosition(1));
        EXPECT_EQ(t.rec.imagem, zeros);
    }
    const qint64 pages = QFileInfo(seededFile).size() / 4096;
    for (qint64 page = 2; page <= pages; ++page) {
        SCOPED_TRACE(page);
        test_support::DataFolder folder;
        for (const char* name : {"ITENS.TPS", "VESTRINA.SAL"})
            ASSERT_TRUE(QFile::copy(seeded.file(QString::fromLatin1(name)),
                                    folder.file(QString::fromLatin1(name))));
        const QString file = folder.file(QStringLiteral("ITENS.TPS"));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek((page - 1) * 4096));
            f.write(QByteArray(4096, '\0'));
        }
        TableSet set(folder.path());
        auto& t = set.table(itemTable());
        const Status opened = t.open();   // also gives the folder's key to the checks below
        if (page == pages) {   // the photo's last page
            ASSERT_TRUE(opened);
            EXPECT_EQ(t.getPosition(1).runtimeCode, static_cast<int>(Code::InvalidDataFile));
        }
        EXPECT_FALSE(wholeFile(file));
    }

    // A file of the same rows written before, its last photo page of zeros kept in clear.
    test_support::DataFolder before;
    for (const char* name : {"ITENS.TPS", "VESTRINA.SAL"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(TABLES_FIXTURES "/zero_page/") + QString::fromLatin1(name),
                                before.file(QString::fromLatin1(name))));
    const QString file = before.file(QStringLiteral("ITENS.TPS"));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_FALSE(zeroPages(file).empty());
    TableSet set(before.path());
    auto& t = set.table(itemTable());
    ASSERT_TRUE(t.open());
    EXPECT_TRUE(wholeFile(file));
    ASSERT_TRUE(t.getPosition(1));
    EXPECT_EQ(t.rec.imagem, zeros);
    EXPECT_EQ(t.rec.nomeRoupa, QStringLiteral("CAMISA"));
    t.rec.numeroServico = dec<Decimal<7, 0>>(3);
    t.rec.imagem = zeros;
    EXPECT_TRUE(t.add());
    EXPECT_EQ(t.records(), 3);
    ASSERT_TRUE(t.getPosition(2));
    EXPECT_EQ(t.rec.imagem, QByteArray(300, 'x'));
}

// A folder restored, while this program runs, from a copy that brings another VESTRINA.SAL (the
// copy of another folder, or of this one before its salt was made anew): the key this process
// derived with the old salt is not the folder's any more, and the next open derives it again
// from the new salt instead of refusing the owner's right password.
TEST(SealedTables, aFolderRestoredWithAnotherSaltOpensWithTheKeyTakenAgain)
{
    test_support::DataFolder folder;
    test_support::DataFolder copy;
    seedOrders(folder.path(), OwnerPasswords::defaults());
    seedOrders(copy.path(), OwnerPasswords::defaults());
    const QString salt = QStringLiteral("VESTRINA.SAL");
    ASSERT_NE(bytesOf(folder.file(salt)), bytesOf(copy.file(salt)));
    {
        TableSet set(folder.path());
        auto& t = set.table(orderTable());
        ASSERT_TRUE(t.open());
        EXPECT_EQ(t.records(), 300);
    }
    // The restore: the copy's files in place of the folder's.
    for (const QString& name : {salt, QStringLiteral("SERVICO.TPS")}) {
        ASSERT_TRUE(QFile::remove(folder.file(name)));
        ASSERT_TRUE(QFile::copy(copy.file(name), folder.file(name)));
    }
    TableSet set(folder.path());
    auto& t = set.table(orderTable());
    const Status s = t.open();
    ASSERT_TRUE(s) << s.runtimeText.toStdString() << " " << s.engineText.toStdString();
    EXPECT_EQ(t.records(), 300);
    ASSERT_TRUE(t.getPosition(8));
    EXPECT_EQ(t.rec.nomeCliente, kClient);
}
