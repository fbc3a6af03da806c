#pragma once
// The two readers of a restore's mark, side by side: the backup script's and the programs'. Each
// says what it made of a mark in the same lines, so that the test of the mark and the tool that
// feeds both readers many made-up marks (benchmarks/fuzz_restore_mark.cpp) compare them alike.
// Beside them, the script's strict reader of a copy's list and of a destination's record, fed
// made-up files by the same tool and by a bounded row of the tests: each file is answered, never
// with a traceback.

#include "platform/tables/restore_mark.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <iterator>
#include <random>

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
from vestrina_backup import marks, words
for folder in sys.argv[2:]:
    mark = marks.read_restore_mark(os.open(folder, os.O_RDONLY | os.O_DIRECTORY))
    for key in ("copia", "pasta"):
        print(key, os.fsencode(mark.get(key) or "").hex())
    print("defeito", mark.get("defeito") or "")
    print("mostrada", words.printable(mark.get("copia") or ""))
    print("citada", marks.shell_quoted(mark.get("copia") or ""))
    print("--")
)";

// What the script makes of each copy's list and destination's record given (pairs of "lista" or
// "registro" and the file's path), one line a file: "lista aceita" or "lista recusada" (refused
// as a copy that does not match its list, or naming what a restore into the list's folder cannot
// make there), "registro lido" or "registro vazio" (not understood, counted as empty), the record
// then written back as a closing run joining the queue writes it. Anything else the script
// raises ends the interpreter with a traceback.
inline const char* const ScriptFileReader = R"(
import importlib.util, os, sys
found = importlib.util.spec_from_file_location("backup", sys.argv[1])
backup = importlib.util.module_from_spec(found)
found.loader.exec_module(backup)
from vestrina_backup import check, datafolder, destination, reader
pairs = sys.argv[2:]
for kind, path in zip(pairs[::2], pairs[1::2]):
    if kind == "lista":
        with open(path, "rb") as f:
            raw = f.read()
        folder = os.path.dirname(path)
        data = datafolder.DataFolder(folder, os.open(folder, os.O_RDONLY))
        try:
            files, folders = reader.copy_list_entries(raw)
            print("lista", "recusada" if check.unmakeable(check.CopyPlan(files, folders, {}, data), data) else "aceita")
        except reader.ListMismatch:
            print("lista recusada")
        data.close()
    else:
        fd = os.open(path, os.O_RDWR)
        print("registro", "lido" if destination.destination_record(fd) else "vazio")
        destination.join_queue(fd)
        os.close(fd)
)";

// Files to start made-up ones from: a copy's list as the copy writes it, and what no copy writes
// (a folder without its parent, paths out of the copy, numbers past a double or of another type,
// deep nesting); a destination's record, and what no copy writes.
inline const char* const ListSeeds[] = {
    R"({"formato": 1, "pastas": ["FOTOS", "FOTOS/2026"], "arquivos": [{"nome": "SERVICO.TPS", "tamanho": 8192, "sha256": "0000000000000000000000000000000000000000000000000000000000000000"}, {"nome": "FOTOS/2026/a.jpg", "tamanho": 4, "sha256": "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"}]})",
    R"({"formato": 1, "pastas": ["A/B", "/abs", "..", ".", "x//y"], "arquivos": []})",
    R"({"formato": 1, "pastas": [], "arquivos": [{"nome": "a", "tamanho": 1e999, "sha256": "0"}, {"nome": "b", "tamanho": true, "sha256": null}]})",
    R"({"formato": true, "pastas": [[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]], "arquivos": {"nome": "\ud800\u0000"}})",
    R"({"formato": 1, "pastas": ["T01.TPS.lck", "LISTA-DA-COPIA.json", "F/VESTRINA-2025-01-01-000000", "F", "a"], "arquivos": [{"nome": "F/x.lck", "tamanho": <n>, "sha256": "0000000000000000000000000000000000000000000000000000000000000000"}, {"nome": "a", "tamanho": 0, "sha256": "0000000000000000000000000000000000000000000000000000000000000000"}]})",
    R"({"formato": 1, "pastas": ["<long>", "F", "F/<long>"], "arquivos": [{"nome": "F/<long>/x", "tamanho": <n>, "sha256": "0000000000000000000000000000000000000000000000000000000000000000"}]})",
};
inline const char* const RecordSeeds[] = {
    R"({"fila": 3, "copia": {"pasta": "/srv/dados", "nome": "VESTRINA-2026-01-01-120000", "fila": 2}})",
    R"({"fila": 1e999, "copia": {"fila": -1, "nome": 7}})",
    R"([[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]])",
    R"({"fila": true, "copia": [], "x": NaN})",
    R"({"fila": <n>, "copia": {"pasta": "/srv/dados", "nome": "VESTRINA-2026-01-01-120000", "fila": <n>}})",
};
// Bytes the changes put in: JSON's own, escapes' letters, and bytes that are not ASCII.
inline const char FilePieces[] = "{}[]\",:\\u0123456789abcdefABCDEF.eE+-nNIt/ \n\r\t\x1b\x7f\x80\xc2\xe2\xff";

// A whole number at an edge of what the script reads: about 2^53 either way, 0, -1, or one of up
// to 5,000 digits.
inline QByteArray edgeWhole(std::mt19937& random)
{
    const char* const edges[] = {"9007199254740991", "9007199254740992", "9007199254740993",
                                 "-9007199254740992", "-9007199254740993", "0", "-1"};
    const std::size_t pick = random() % (std::size(edges) + 2);
    if (pick < std::size(edges))
        return edges[pick];
    QByteArray digits(qsizetype(1 + random() % 5000), '9');
    return pick == std::size(edges) ? digits : "-" + digits;
}

// A file made up from one of `seeds`: each "<n>" a whole number at an edge (edgeWhole), each
// "<long>" a name of 200 to 400 letters, then one to four bytes changed, dropped or put in at
// random.
template <std::size_t N>
QByteArray madeUpFile(std::mt19937& random, const char* const (&seeds)[N])
{
    QByteArray file = seeds[random() % N];
    for (qsizetype at = file.indexOf("<n>"); at >= 0; at = file.indexOf("<n>"))
        file.replace(at, 3, edgeWhole(random));
    for (qsizetype at = file.indexOf("<long>"); at >= 0; at = file.indexOf("<long>"))
        file.replace(at, 6, QByteArray(qsizetype(200 + random() % 201), 'n'));
    const int changes = 1 + int(random() % 4);
    for (int n = 0; n < changes && !file.isEmpty(); ++n) {
        const qsizetype at = qsizetype(random() % quint32(file.size()));
        const char piece = FilePieces[random() % (sizeof FilePieces - 1)];
        switch (random() % 3) {
        case 0: file[at] = piece; break;
        case 1: file.remove(at, 1); break;
        default: file.insert(at, piece); break;
        }
    }
    return file;
}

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
