#pragma once
// A station frozen in the middle of a commit (a suspended computer, a stalled mount): a child
// process that holds the write lock of one table file (BEGIN EXCLUSIVE through the table
// layer's own SQLite VFS), so that every other process's open waits and gives up, until the
// test lets it go. For tests that link platform_tables.

#include "platform/tables/table.h"

#include <QFile>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

class FrozenStation {
public:
    // Starts the station on the file of `decl` in `folder` (it must exist) and returns once it
    // holds the lock, or failed to (holding() tells).
    FrozenStation(const QString& folder, const platform::tables::TableDecl& decl,
                  const platform::tables::OwnerPasswords& owners =
                      platform::tables::OwnerPasswords::defaults())
    {
        int ready[2];
        int go[2];
        if (::pipe(ready) != 0)
            return;
        if (::pipe(go) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            holdUntilLetGo(folder, decl, owners, ready[1], go[0]);
        }
        ::close(ready[1]);
        ::close(go[0]);
        m_go = go[1];
        char c = 0;
        m_holding = m_child > 0 && ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~FrozenStation() { release(); }
    FrozenStation(const FrozenStation&) = delete;
    FrozenStation& operator=(const FrozenStation&) = delete;

    bool holding() const { return m_holding; }

    // The station wakes up: it rolls back, closes and ends. Returns once it has ended, so its
    // lock is gone.
    void release()
    {
        if (m_go >= 0)
            ::close(m_go);
        m_go = -1;
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
        m_child = -1;
        m_holding = false;
    }

private:
    [[noreturn]] static void holdUntilLetGo(const QString& folder,
                                            const platform::tables::TableDecl& decl,
                                            const platform::tables::OwnerPasswords& owners,
                                            int ready, int go)
    {
        platform::tables::TableSet set(folder, {}, owners);
        auto& table = set.instance(decl);
        if (!table.open())   // gives this process the folder's key
            ::_exit(2);
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(table.filePath()).constData(), &db,
                            SQLITE_OPEN_READWRITE, platform::tables::sealingVfsName())
                != SQLITE_OK
            || sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            ::_exit(3);
        (void)!::write(ready, "x", 1);
        char c = 0;
        (void)!::read(go, &c, 1);   // end of file once the test lets go, or ends
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ::_exit(0);
    }

    pid_t m_child = -1;
    int m_go = -1;
    bool m_holding = false;
};

} // namespace test_support
