#pragma once
// The one way procedures open a data table: recovery, conversion, creation, key rebuild, and the
// halt when a table cannot be used at all.

#include <QString>

namespace platform::tables {
class TableInstance;
struct Status;
}

namespace startup {

class DataContext;
class MessageSink;
class ProgramHalt;

// Opens `table` for the context: with mode 66 (shared read-write) when useDefaultMode is set,
// else with `mode`. Returns with the table open, or does not return: the program halts after a
// stock message (1 unknown layout, 2 answered "Não", 3 key rebuild failed, 4 creation refused or
// failed, 5 open after creation failed, 30 any other error, then the halt "Disk Error").
// A missing file is created empty when createAllowed is set and skipCreation is not; a file that
// exists is never replaced. A file another station keeps locked past the waits (32) is put to
// the context's locked-file hook, when it has one, until it opens or the answer is Quit (the
// halt with no text, and no message 30).
void OpenTableChecked(DataContext& ctx, platform::tables::TableInstance& table,
                      bool createAllowed = true, bool skipCreation = false, int mode = 0,
                      bool useDefaultMode = true);

// Creates the table's file (an existing file not in use is replaced by an empty one), then opens
// it with mode 66, or `mode` when useDefaultMode is clear. When another station holds the file
// open, so the creation is refused, opens that file instead. Returns true with the table open;
// on failure halts after stock message 4 (creation) or 5 (open).
bool CreateAndOpenTable(DataContext& ctx, platform::tables::TableInstance& table, int mode = 0,
                        bool useDefaultMode = true);

// Runs the context's layout conversion for the table's file and opens it again with `mode`.
// Returns false when the table is now open, true when it is still not open; a table the
// conversion does not know is left alone (true).
bool ConvertAndReopenTable(DataContext& ctx, platform::tables::TableInstance& table, int mode);

// The use-counter convention of a context: the first user opens the table through
// OpenTableChecked, the last one closes it, so nested procedures share one open.
void openTableCounted(DataContext& ctx, platform::tables::TableInstance& table);
// Does nothing for a table whose counter is already 0.
void closeTableCounted(DataContext& ctx, platform::tables::TableInstance& table);

// When this user may not write the folder `folder` (its permissions, or a mount that is
// read-only), or the file `filePath` in it when one is given, the message that says so; empty
// otherwise.
QString readOnlyFolderText(const QString& folder, const QString& filePath = {});

// When this user may write in the folder `folder` but not the table file `filePath` in it, or
// its lock file, because it belongs to another system user (the folder made by one user, then
// opened to others): the message that names that user and the file; empty otherwise.
QString otherUsersFilesText(const QString& folder, const QString& filePath);
// The same for the whole folder, as the start checks it before the login: the first table file
// (or lock file) of `folder` that belongs to another system user and that this user may not
// write; empty when there is none, or when this user may not write in the folder itself.
QString otherUsersFolderText(const QString& folder);

// When this user cannot write the table file `filePath` of `folder` (without one: the folder's
// table files, as the start checks them before the login), shows why and ends the program with
// ErrorExitCode: the files another system user's ("Arquivos de Outro Usuário"), or the folder,
// or the file, read-only for this user ("Pasta Somente Leitura"). Returns otherwise.
void RefuseWhenNotWritable(MessageSink& messages, ProgramHalt& halt, const QString& folder,
                           const QString& filePath = {});

// Tells that the folder of `file` holds a write interrupted while the folder was at
// `writtenFolder` (another path), to be opened once there, and ends the program.
[[noreturn]] void RefuseWriteInterruptedElsewhere(DataContext& ctx, const QString& file,
                                                  const QString& writtenFolder);

// Tells the refusal `refusal` (platform::tables::refusedForUnfinishedRestore) of a data folder
// an unfinished restore marked, in the box "Restauração Incompleta" and in the program's log.
void ShowUnfinishedRestore(MessageSink& messages, const platform::tables::Status& refusal);
// Tells it so and ends the program with ErrorExitCode.
[[noreturn]] void RefuseUnfinishedRestore(MessageSink& messages, ProgramHalt& halt,
                                          const platform::tables::Status& refusal);
// When `folder` holds the mark of a restore that has not finished, refuses it as above, before
// any table of it is opened or made; returns otherwise. Every program checks the data folder so
// before its first table, and every table open checks it again.
void RefuseWhenRestoreUnfinished(MessageSink& messages, ProgramHalt& halt, const QString& folder);

// The spooled order note "ROL.TXT" in the process's private work folder.
QString rolFilePath(const QString& privateWorkFolder);

} // namespace startup
