#pragma once
// The mark an unfinished restore leaves in a data folder, and the refusal of every table of a
// folder that holds one.
//
// The backup script's restore writes the file "RESTAURACAO.INCOMPLETA" into the data folder just
// before its first removal, and removes it only once the whole copy is in place. Between the two
// the folder holds part of the old tables and part of the copy's: a table opened or made then (a
// missing one made anew, empty; a new VESTRINA.SAL) would be taken for the shop's data.
//
// The mark is data only, one JSON object in ASCII: {"formato": 2, "copia": the copy's real path,
// "pasta": the data folder's real path}; a byte of a name that is not UTF-8 is written as
// Python's surrogate escape ("\udcff") and read back as that byte. The previous version's mark,
// "chave=valor" lines, gives only its first "copia=". Its "comando=" is never read: the command
// that repeats the restore is built here, from the backup script beside the programs, the copy
// and the folder, for the folder's owner to type in its own session (the script does not run as
// root). The script (scripts/backup.py) reads the same bytes to the same values: only standard
// JSON, nested no deeper than a mark may be, and whatever either decoder cannot take is a mark
// not understood.

#include "platform/files/shown_name.h"
#include "platform/tables/status.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform::tables {

inline constexpr const char* RestoreMarkName = "RESTAURACAO.INCOMPLETA";

// What the mark of a folder says.
struct RestoreMark {
    QString path;        // the mark itself
    QByteArray copy;     // "copia": the bytes of the copy's path; empty when it could not be read
    QByteArray folder;   // "pasta": the bytes of the folder's path; empty when not said
    // Why the mark could not be read, in Portuguese ("é um link simbólico …", "não pôde ser
    // lida (…)", "não diz a cópia"), the script's words; empty when it was.
    QString fault;
    // The restore that wrote the mark is running now: it holds a lock on the mark from before
    // the mark is named to after it is removed (a restore that repeats one cut short holds the
    // mark it finds from its start), and the lock dies with it. A mark nobody holds was left by
    // a restore cut short, or put there by hand.
    bool running = false;
};

// What the bytes of a mark say (`path` left empty).
RestoreMark restoreMarkValues(const QByteArray& bytes);

// The mark of `folder`, looked at without following a link: whatever is there under the mark's
// name is a mark, a link, a folder or a file that cannot be read included (what can be read of
// it is given). Empty when there is none, or when the folder itself cannot be searched (nothing
// in it can be opened then either). "RESTAURACAO.INCOMPLETA.nova", a mark not yet whole, is none.
// Whether its restore is running now is judged on the file read, held or not, and still under
// the mark's name once seen free; one taken away or replaced meanwhile is looked at again.
std::optional<RestoreMark> unfinishedRestore(const QString& folder);

// Names in the messages of a mark, as every message shows them.
using files::shellQuoted;
using files::shownName;

// The command that puts `copy` into the data folder `folder` again with the backup script
// `script`: every name exactly one shell word (shellQuoted: '…', or $'…' for a name with a
// character a terminal would not print), never "…", so nothing in a name runs; a name that
// starts with "-" is given as "./-…", the same path, never an option.
QString restoreCommand(const QByteArray& script, const QByteArray& copy, const QByteArray& folder);

// Where the backup script of an installation was looked for, and what was found.
struct BackupScriptPlace {
    QString path;         // the script by its absolute path; empty when none was found
    QString configured;   // vestrina.INI, [Programas] "Backup", as set; empty when unset
    QString beside;       // "backup.py" beside the programs, looked for when unset
};
// The backup script of the program folder `programFolder`: [Programas] "Backup" of its
// vestrina.INI when set (used only when it names a file by its absolute path, never replaced by
// another), else "backup.py" in `programsFolder`, the folder of the running programs.
BackupScriptPlace backupScriptOf(const QString& programFolder, const QString& programsFolder);

// The whole message for the user: the folder, the copy, the command that repeats the restore,
// built from the mark's copy alone (or, when the mark cannot be read, why, and to restore a
// copy), and what to do when that copy is lost; for a restore running now, that it is running
// and to wait for it to end. `nothingOpened`: this process has opened no table of the folder,
// and it is said; otherwise, that the program closes without writing anything more there. The
// command is for the folder's owner only ("no terminal do usuário loja, dono da pasta"), typed
// in a session that user logged in to, never through su from root's terminal; never for root,
// which the script refuses. A folder of root's, or one others may write (files::folderWriters),
// gets no command: why, and to ask the administrator of the computer to give it to the shop's
// user alone. The command names "backup.py" beside the programs in `programsFolder` (empty: the
// running program's folder), or a placeholder and where the install puts the script. Every name
// in it is shown as shownName shows it.
QString unfinishedRestoreText(const QString& folder, const RestoreMark& mark,
                              bool nothingOpened = true, const QString& programsFolder = {});

// The engine code of our refusal (with 5, "Acesso negado") to open or create a table in a folder
// an unfinished restore marked; the detail is unfinishedRestoreText of a program that may have
// opened tables of the folder before the mark appeared.
inline constexpr int UnfinishedRestoreRefused = -7;
inline bool refusedForUnfinishedRestore(const Status& s)
{
    return s.is(Code::AccessDenied) && s.engineCode == UnfinishedRestoreRefused;
}
// The refusal when `folder` (a table's) or the data folder `dataFolder` it belongs to holds a
// mark; Ok otherwise.
Status unfinishedRestoreRefusal(const QString& folder, const QString& dataFolder = {});

} // namespace platform::tables
