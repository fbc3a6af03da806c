#pragma once
// The two readers of a restore's mark, side by side: the backup script's and the programs'. Each
// says what it made of a mark in the same lines, so that the test of the mark and the tool that
// feeds both readers many made-up marks (benchmarks/fuzz_restore_mark.cpp) compare them alike.

#include "platform/tables/restore_mark.h"

#include <QString>

namespace restore_mark_readers {

// What the script's reader makes of the mark in each folder given, one "key value" a line:
// "copia" and "pasta" as the hex of their bytes, "defeito" why it cannot be read, and the copy as
// the script's messages show it and its shell quoting; each folder's lines ended by "--". One
// interpreter reads every folder given: a table of marks does not wait for one to start per
// mark.
inline const char* const ScriptReader = R"(
import importlib.util, os, sys
found = importlib.util.spec_from_file_location("backup", sys.argv[1])
backup = importlib.util.module_from_spec(found)
found.loader.exec_module(backup)
for folder in sys.argv[2:]:
    mark = backup.read_restore_mark(os.open(folder, os.O_RDONLY | os.O_DIRECTORY))
    for key in ("copia", "pasta"):
        print(key, os.fsencode(mark.get(key) or "").hex())
    print("defeito", mark.get("defeito") or "")
    print("mostrada", backup.printable(mark.get("copia") or ""))
    print("citada", backup.shell_quoted(mark.get("copia") or ""))
    print("--")
)";

// What the programs' reader makes of the mark in `folder`, in the lines of ScriptReader.
inline QString programReader(const QString& folder)
{
    const auto mark = platform::tables::unfinishedRestore(folder);
    if (!mark)
        return QStringLiteral("sem marca");
    return QStringLiteral("copia %1\npasta %2\ndefeito %3\nmostrada %4\ncitada %5\n")
        .arg(QString::fromLatin1(mark->copy.toHex()), QString::fromLatin1(mark->folder.toHex()),
             mark->fault, platform::tables::shownName(mark->copy),
             mark->copy.isEmpty() ? QStringLiteral("''")
                                  : platform::tables::shellQuoted(mark->copy))
        + QStringLiteral("--\n");
}

} // namespace restore_mark_readers
