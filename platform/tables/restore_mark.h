#pragma once
// The mark an unfinished restore leaves in a data folder, and the refusal of every table of a
// folder that holds one.
//
// The backup script's restore writes the file "RESTAURACAO.INCOMPLETA" into the data folder
// before it removes anything, and removes it only once the whole copy is in place. Between the
// two the folder holds part of the old tables and part of the copy's: a table opened or made
// then (a missing one made anew, empty; a new VESTRINA.SAL) would be taken for the shop's data.
// The mark is UTF-8 text, one "chave=valor" a line: "copia=" the real path of the copy being
// restored, "comando=" the whole command line that repeats the restore.

#include "platform/tables/status.h"

#include <QString>

#include <optional>

namespace platform::tables {

inline constexpr const char* RestoreMarkName = "RESTAURACAO.INCOMPLETA";

// What the mark of a folder says.
struct RestoreMark {
    QString path;      // the mark itself
    QString copy;      // "copia=": empty when it could not be read
    QString command;   // "comando=": empty when it could not be read
    // Why the mark could not be read whole, in Portuguese ("é um link simbólico …", "não
    // pôde ser lida (…)", "não diz o comando …"); empty when it was.
    QString fault;
};

// The mark of `folder`, looked at without following a link: whatever is there under the mark's
// name is a mark, a link, a folder or a file that cannot be read included (what can be read of
// it is given). Empty when there is none, or when the folder itself cannot be searched (nothing
// in it can be opened then either).
std::optional<RestoreMark> unfinishedRestore(const QString& folder);

// The whole message for the user: the folder, the copy, the command that repeats the restore
// (or what to do when the mark does not say), what to do when that copy is lost, and that
// nothing was opened.
QString unfinishedRestoreText(const QString& folder, const RestoreMark& mark);

// The engine code of our refusal (with 5, "Acesso negado") to open or create a table in a folder
// an unfinished restore marked; the detail is unfinishedRestoreText.
inline constexpr int UnfinishedRestoreRefused = -7;
inline bool refusedForUnfinishedRestore(const Status& s)
{
    return s.is(Code::AccessDenied) && s.engineCode == UnfinishedRestoreRefused;
}
// The refusal when `folder` holds a mark; Ok otherwise.
Status unfinishedRestoreRefusal(const QString& folder);

} // namespace platform::tables
