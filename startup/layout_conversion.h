#pragma once
// The record-layout conversion of the tables with a layout history (old_layouts.h): recognising
// the layout a stored file has, copying an older file into the current layout, and keeping the
// old file as a backup.

#include "startup/data_context.h"
#include "startup/tables/old_layouts.h"

#include "platform/dates/time_slice.h"
#include "platform/tables/declaration.h"
#include "platform/tables/status.h"
#include "platform/tables/table.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace startup {

class LayoutCopy;
class MessageSink;

// Drives a started copy until step() stops answering Copying; the caller finishes it. The
// program's runner shows the progress window, a test's simply loops.
using CopyRunner = std::function<void(LayoutCopy& copy, const QString& messageName)>;

// The moments of a copy's successful end, at which a test may stop the process to show that
// the next start finds the stored table whole after a stop at any of them.
enum class CopyMoment {
    Held,       // the file is known to be in an older layout and held; nothing is copied yet
    Committed,  // every record is in the temporary file; nothing else has moved
    BackupKept, // the stored file also has its backup name
    Replaced,   // the new file has the table's name
};
using CopyProbe = std::function<void(CopyMoment)>;

// What a conversion run needs: the folder bare file names are taken in (never the process's
// current folder), the owner passwords of the files, the user, and how the copy is shown.
struct LayoutConversion {
    MessageSink& messages;
    QString dataFolder;
    platform::tables::OwnerPasswords owners = platform::tables::OwnerPasswords::defaults();
    CopyRunner runCopy = {};     // empty: the copy runs to its end without a window
    CopyProbe probe = {};        // tests only: told each moment of a copy's start and end
};

// ---------------------------------------------------------------------------------------------
// The copy of one stored file into the current layout.

// Copies every record of the file `filePath`, which has layout `from` (0-based index in
// `layouts`), into the temporary file <base>$tmp in the current layout, committing every 1000
// records; finish() then keeps the old file as <base>$NNN (NNN the layout's number) and renames
// the new one over the table's name, so that the name never lacks a whole file. Only the end of
// the source ends the copy: any failed read, conversion or add stops it, and finish() then
// deletes the temporary file and leaves the stored file as it was.
class LayoutCopy {
public:
    enum class Progress { Copying, SourceEnded, Failed };
    static constexpr int RecordsPerCommit = 1000;
    static constexpr int RecordsPerStep = 25;
    static constexpr int TransactionWaitMs = 1000;

    LayoutCopy(platform::tables::TableSet& tables, const std::vector<LayoutVersion>& layouts,
               int from, QString filePath);
    // A copy dropped before finish() is finished with failure: no temporary file stays behind.
    ~LayoutCopy();
    LayoutCopy(const LayoutCopy&) = delete;
    LayoutCopy& operator=(const LayoutCopy&) = delete;

    // Deletes a temporary file left by an interrupted run, opens the source denying writes to
    // others, creates the temporary target, opens it exclusively and starts its transaction.
    // On failure the state is Failed and finish() cleans up.
    platform::tables::Status start();
    // Copies up to maxRecords records; SourceEnded once every record is copied.
    Progress step(int maxRecords = RecordsPerStep);
    // Copies records, RecordsPerStep at a time, until the slice has gone by or the copy ends:
    // the window's step, as much as fits while it stays responsive.
    Progress stepFor(std::chrono::milliseconds slice = platform::StepSlice);
    // After SourceEnded: commits, gives the stored file the backup name as well (a hard link,
    // or a copy) and renames the new file over the table's name. Otherwise (or when the commit,
    // the backup or the rename fails) rolls back, deletes the temporary file and returns the
    // error; the stored file is then as it was.
    platform::tables::Status finish();

    Progress progress() const { return m_progress; }
    std::int64_t total() const { return m_total; }
    std::int64_t copied() const { return m_copied; }
    // The copied count at each commit made so far, the final one included.
    const std::vector<std::int64_t>& commitPoints() const { return m_commitPoints; }
    // "Registros Processados N de M".
    QString progressText() const;
    // The file the error concerns (empty while there is none).
    const QString& failedFile() const { return m_failedFile; }
    // When a record could not be added because a unique key of the current layout already held
    // its value (two clients whose telephones have the same digits): the lines that name both
    // records and the key. Empty otherwise.
    const QStringList& duplicateLines() const { return m_duplicate; }
    // The records whose value a unique key of the current layout held already and whose text
    // was moved aside (see MovedAside), two lines a pair: the record that kept the value, then
    // the one whose text moved, with the field it is in now.
    const QStringList& movedLines() const { return m_moved; }
    QString tempPath() const;
    QString backupPath() const;
    void setProbe(CopyProbe probe) { m_probe = std::move(probe); }

private:
    Progress fail(platform::tables::Status error, const QString& file);
    void describeDuplicate(const platform::tables::Record& record);
    // Moves the text a unique key refused out of `record` by the current layout's rules; false
    // when no rule applies or it has nowhere to go.
    bool moveAside(platform::tables::Record& record);
    platform::tables::Status finishWithSuccess();
    void finishWithFailure();
    void tell(CopyMoment moment) const;
    void closeBoth();

    platform::tables::TableSet& m_tables;
    const std::vector<LayoutVersion>& m_layouts;
    int m_from;
    QString m_filePath;
    platform::tables::TableInstance* m_source = nullptr;
    platform::tables::TableInstance* m_target = nullptr;
    Progress m_progress = Progress::Failed;
    bool m_started = false;
    bool m_finished = false;
    std::int64_t m_total = 0;
    std::int64_t m_copied = 0;
    std::int64_t m_sinceCommit = 0;
    std::vector<std::int64_t> m_commitPoints;
    platform::tables::Status m_error;
    QString m_failedFile;
    QStringList m_duplicate;
    QStringList m_moved;
    QString m_noRoom;
    CopyProbe m_probe;
};

// ---------------------------------------------------------------------------------------------
// Records and values.

// Carries `record` of layout `from` through every newer layout to the current one: at each step
// the next layout's record starts cleared and each field is assigned to the field of the same
// name (a removed field is dropped, an added one stays cleared, a photo is carried). Returns
// 401 naming the field when a value does not fit the newer field (a ULONG above LONG's range is
// refused, never wrapped); `record` is then left as it was.
platform::tables::Status convertRecord(const std::vector<LayoutVersion>& layouts, int from,
                                       platform::tables::Record& record);

// The value conversion of an assignment between two fields: numbers are rescaled to the target's
// places (rounded half away from zero into a DECIMAL, cut toward zero into an integer field)
// and must fit its range; text goes to text and bytes to bytes. 401 otherwise.
platform::tables::Status assignValue(const platform::tables::FieldDef& from,
                                     const platform::tables::Value& value,
                                     const platform::tables::FieldDef& to,
                                     platform::tables::Value& out);

// ---------------------------------------------------------------------------------------------
// The conversion runs.

// Checks the tables and converts what is in an older layout. With either flag set, or a blank
// label or file name, checks every table with a layout history (tableHistories(), USUARIO
// first) in the data folder, in that order, and stops at the first failure. Otherwise converts
// only the table with that label (compared without case) in the file `fileName`; any other
// label converts nothing. Failed after the message was shown; a stored file is never lost.
LayoutUpgrade UpgradeTableLayouts(const LayoutConversion& conv, bool checkAllTables,
                                  bool atProgramStart, const QString& label,
                                  const QString& fileName);

// One table each: the file `fileName` when given, else the table's own file in the data folder.
LayoutUpgrade UpgradeUsuarioLayouts(const LayoutConversion& conv, const QString& fileName = {});
LayoutUpgrade UpgradeServicoLayouts(const LayoutConversion& conv, const QString& fileName = {});
LayoutUpgrade UpgradeItensLayouts(const LayoutConversion& conv, const QString& fileName = {});
LayoutUpgrade UpgradePagamentoLayouts(const LayoutConversion& conv,
                                      const QString& fileName = {});

// Recognises the layout of the file `filePath` (the first of `layouts`, newest first, it opens
// under) and copies it into the current layout when it is an older one. A file in the current
// layout whose keys are damaged gets its keys rebuilt and is not copied. A missing file whose
// complete copy <base>$tmp sits beside a backup with as many records (an earlier version
// stopped between its renames) gets that copy put in place. NothingConverted when the file is missing
// or already current; Failed, after its message, when no layout matches, the user abandons a
// file another station holds, or the copy fails.
LayoutUpgrade UpgradeTableFile(const LayoutConversion& conv,
                               const std::vector<LayoutVersion>& layouts,
                               const QString& filePath, const QString& messageName);

// Seals the plain file `filePath` of the protected table `decl`, written before the protected
// files were sealed: the file is copied into a sealed file as an older layout is (a table with
// older layouts converts from whichever it has), the plain one kept as its backup.
LayoutUpgrade SealTableFile(const LayoutConversion& conv, const platform::tables::TableDecl& decl,
                            const QString& filePath);

// How long a station waits for another one that is converting the same file: as long as that
// station keeps converting it, up to this bound (a station frozen midway holds it for good).
inline constexpr int OtherConversionWaitMs = 10 * 60 * 1000;

// Waits while another station (or context) converts the file `filePath`: it holds the file for
// the change of its layout (platform::tables::ConversionHold). True when there was such a
// conversion to wait for (it ended, or the bound went by); false at once when there is none.
bool waitForConversionElsewhere(const QString& filePath);

// Installs the conversion as the context's layout-upgrade hook, working in the folder of the
// file the opening routine names, with the context's sink and owner passwords.
void installLayoutConversion(DataContext& ctx, CopyRunner runCopy = {});

// ---------------------------------------------------------------------------------------------
// A table file's family and the conversion's messages.

// The same folder and extension with "$" and the suffix after the base name:
// ".../SERVICO.TPS" with "tmp" gives ".../SERVICO$tmp.TPS".
QString SiblingFileName(const QString& filePath, const QString& suffix);
// Deletes every existing file of the family; nothing to delete is success. 5 when it is in use.
platform::tables::Status RemoveFileFamily(const QString& filePath);

// "Conversão Impossível !", the error's text and the file concerned, with a single Abort button.
void ShowConversionError(MessageSink& messages, const platform::tables::Status& error,
                         const QString& file);
// "Conversão Impossível !" followed by `text` ("|" breaks lines), with a single Abort button.
void ShowConversionMessage(MessageSink& messages, const QString& text);

} // namespace startup
