#pragma once
// What the data-access services need of one context: its tables, the message sink, the halt, the
// current error and the layout conversion.

#include "platform/tables/status.h"

#include <QString>

#include <functional>
#include <vector>

namespace platform::tables {
class TableInstance;
class TableSet;
}

namespace startup {

class MessageSink;
class ProgramHalt;

// What the record-layout conversion reports for one table file.
enum class LayoutUpgrade { Converted, NothingConverted, Failed };
// Converts the file `filePath` of the table labelled `label` to its current layout.
using LayoutUpgradeHook =
    std::function<LayoutUpgrade(const QString& label, const QString& filePath)>;

// What the operator answers when a table file stays locked by another station past every wait.
enum class LockedFileAnswer { Retry, Quit };
// Why the file cannot be had: `Locked`, another station keeps it locked (one frozen in the
// middle of a commit: a suspended computer, a stalled network mount); `InUse`, another open
// holds it (a station that opened it for itself alone, a backup copying the folder).
enum class LockedFileCause { Locked, InUse };
// Asks the operator about the table file `filePath` that stays unavailable past every wait.
using LockedFileHook =
    std::function<LockedFileAnswer(const QString& filePath, LockedFileCause cause)>;
// Told that the table file `filePath` is being created by another station and is waited for.
using CreationElsewhereHook = std::function<void(const QString& filePath)>;

// One procedure's data context. The procedure's context owns it next to its TableSet, declared
// after the TableSet so that it goes first. While it lives it is attached to the halt, which
// closes the tables opened through it before the program ends.
class DataContext {
public:
    DataContext(platform::tables::TableSet& tables, MessageSink& messages, ProgramHalt& halt);
    ~DataContext();
    DataContext(const DataContext&) = delete;
    DataContext& operator=(const DataContext&) = delete;

    platform::tables::TableSet& tables() const { return m_tables; }
    MessageSink& messages() const { return m_messages; }
    ProgramHalt& halt() const { return m_halt; }

    // The current error: the outcome of this context's last file operation. note() records it
    // and gives it back.
    const platform::tables::Status& lastError() const { return m_lastError; }
    const platform::tables::Status& note(platform::tables::Status status);

    // The layout conversion run for a table that cannot be opened as declared. By default
    // nothing is converted.
    const LayoutUpgradeHook& layoutUpgrade() const { return m_layoutUpgrade; }
    void setLayoutUpgrade(LayoutUpgradeHook hook);

    // Who is asked when a table stays locked by another station after the opening's own
    // retry. Empty (the default, for callers with nobody to ask): the table cannot be used,
    // as with any other error.
    const LockedFileHook& lockedFile() const { return m_lockedFile; }
    void setLockedFile(LockedFileHook hook) { m_lockedFile = std::move(hook); }

    // Who is told when a table this context would create is being created by another station,
    // before its file is waited for (once per creation). Empty by default.
    const CreationElsewhereHook& creationElsewhere() const { return m_creationElsewhere; }
    void setCreationElsewhere(CreationElsewhereHook hook)
    {
        m_creationElsewhere = std::move(hook);
    }

    // How long the opening waits for another station that is creating a table this context
    // would create, before the operator is asked about it as about a file in use; tests that
    // hold a creation on purpose shorten it.
    static constexpr int DefaultCreationWaitMs = 30000;
    int creationWaitMs() const { return m_creationWaitMs; }
    void setCreationWaitMs(int ms) { m_creationWaitMs = ms; }

    // How long a transaction of this context's own changes (the integrity operations, the
    // message statistics) waits for the locks of its files before it gives up; tests that hold
    // a lock on purpose shorten it.
    static constexpr int DefaultTransactionWaitMs = 2000;
    int transactionWaitMs() const { return m_transactionWaitMs; }
    void setTransactionWaitMs(int ms) { m_transactionWaitMs = ms; }

    // Tables opened through the opening routines, closed again by closeAll().
    void trackOpen(platform::tables::TableInstance& table);
    void forgetOpen(platform::tables::TableInstance& table);
    // Rolls back the open transaction and closes every tracked table, clearing its use counter.
    void closeAll();

private:
    platform::tables::TableSet& m_tables;
    MessageSink& m_messages;
    ProgramHalt& m_halt;
    platform::tables::Status m_lastError;
    LayoutUpgradeHook m_layoutUpgrade;
    LockedFileHook m_lockedFile;
    CreationElsewhereHook m_creationElsewhere;
    int m_creationWaitMs = DefaultCreationWaitMs;
    int m_transactionWaitMs = DefaultTransactionWaitMs;
    std::vector<platform::tables::TableInstance*> m_open;
};

} // namespace startup
