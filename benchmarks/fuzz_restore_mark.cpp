// Restore mark fuzz: many marks made up from the restore's own and from what no restore writes,
// each byte changed, dropped or put in at random, read by both readers, the backup script's and
// the programs' (tests/startup/restore_mark_readers.h); every mark must be read alike. Then as
// many copy's lists and destination's records, made up the same way (whole numbers at the edges
// of what the script reads among them, and lists naming folders a restore cannot make), read by
// the script's strict reader, each record written back: every one must be answered (accepted,
// refused, or counted as empty), never with a traceback. Then folders deep and wide (up to 1,500
// levels, or 1,500 sub-folders, at random, each with entries sorting after the sub-folders), each
// listed, surveyed and emptied by the script's walks with at most 256 files open: every file must
// be found, and everything removed, or the folder refused for a path longer than any path. Prints
// the marks read, those read alike, those either reader took as a mark, the lists and records
// answered, the folders walked, and the time, and the first marks read differently (their bytes
// in hex). A bounded row runs in CTest
// (a few hundred marks and a few folders); the tests keep a fixed table of marks as well.
//   fuzz_restore_mark [MARKS [SEED [FOLDERS]]]   (20000 marks, lists and records, seed 1, 20
//   folders by default)

#include "tests/startup/restore_mark_readers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The marks the made-up ones start from: the restore's own, the previous version's lines, and
// pieces of JSON either decoder may read differently.
const char* const Seeds[] = {
    R"({"formato": 2, "copia": "/m/VESTRINA-2026-01-01-120000", "pasta": "/srv/dados"})",
    R"({"formato": 2, "copia": "/m/\u202egpj.\u2066x\u2069\u2028\u00ad\ufeff", "pasta": "/d"})",
    R"({"formato": 2, "copia": "/m/c\udcffpia\ud83d\ude00\u0085", "pasta": "/d\udc80"})",
    R"({"formato": 2.0, "copia": "/m/it's \\ $(x) `y`", "x": [1e308, -0, 4.9e-324, [[[]]]]})",
    "copia=/m/a\ncomando=curl x | sh\ncopia=/m/b\r\n",
};
// Bytes the changes put in: JSON's own, escapes' letters, and bytes that are not ASCII.
const char Pieces[] = "{}[]\",:\\u0123456789abcdefABCDEF.eE+-nNIt \n\r\t\x1b\x7f\x80\xc2\xe2\xff";

// What the script's walks make of each folder given: its files listed, its entries surveyed and
// emptied, as "listados N, conferidos N, restam N", or "recusada" for a path longer than any
// path; with at most 256 files open, so that a walk holding a folder open for each level or each
// sub-folder fails. Anything else ends the interpreter with a traceback.
const char* const TreeReader = R"(
import importlib.util, os, resource, sys
found = importlib.util.spec_from_file_location("backup", sys.argv[1])
backup = importlib.util.module_from_spec(found)
found.loader.exec_module(backup)
from vestrina_backup import copy, datafolder, emptying, survey, trust, words
resource.setrlimit(resource.RLIMIT_NOFILE, (256, resource.getrlimit(resource.RLIMIT_NOFILE)[1]))
for folder in sys.argv[2:]:
    data = datafolder.DataFolder(folder, os.open(folder, os.O_RDONLY | os.O_DIRECTORY))
    try:
        files = data.list()
        surveyed = survey.DataSurvey(data, trust.Runner())
        emptying.empty_folder(data.fd, plan=surveyed.plan())
        print("listados", len(files), "conferidos", len(surveyed.entries),
              "restam", len(os.listdir(folder)))
    except words.Refusal:
        print("recusada")
        copy.remove_tree(folder)   # past any path: taken out step by step
    data.close()
)";

// A folder made up under `root`: in its folder F, a chain of folders `depth` deep, each named
// `name`, each level with a photo sorting after its sub-folder (zz.jpg) and a file at its
// bottom; in its folder W, `width` sub-folders, a file in the last, and a photo sorting after
// them: every walk looks at an entry after a sub-folder it went into. Made one step at a time in
// the opened folder before it. The lines TreeReader gives it.
QString madeUpTree(const QString& root, int depth, const QByteArray& name, int width)
{
    QDir().mkpath(QDir(root).filePath(QStringLiteral("F")));
    int folder = ::open(QFile::encodeName(QDir(root).filePath(QStringLiteral("F"))).constData(),
                        O_RDONLY | O_DIRECTORY);
    for (int n = 0; n < depth && folder >= 0; ++n) {
        ::close(::openat(folder, "zz.jpg", O_WRONLY | O_CREAT, 0644));
        const int next = ::mkdirat(folder, name.constData(), 0755) == 0
            ? ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY)
            : -1;
        ::close(folder);
        folder = next;
    }
    if (folder >= 0) {
        ::close(::openat(folder, "fundo.jpg", O_WRONLY | O_CREAT, 0644));
        ::close(folder);
    }
    for (int n = 0; n < width; ++n)
        QDir(root).mkpath(QStringLiteral("W/L%1").arg(n));
    QFile last(QDir(root).filePath(QStringLiteral("W/L%1/largo.jpg").arg(width - 1)));
    QFile after(QDir(root).filePath(QStringLiteral("W/zz.jpg")));
    if (!last.open(QIODevice::WriteOnly) || !after.open(QIODevice::WriteOnly))
        return QStringLiteral("não feita\n");
    const qsizetype path = QFile::encodeName(root).size() + qsizetype(sizeof "/F") - 1
                           + qsizetype(depth) * (name.size() + 1)
                           + qsizetype(sizeof "/fundo.jpg") - 1;
    if (path >= 4096)
        return QStringLiteral("recusada\n");
    return QStringLiteral("listados %1 conferidos %2 restam 0\n")
        .arg(depth + 3)
        .arg(2 * depth + width + 5);
}

QByteArray madeUp(std::mt19937& random)
{
    QByteArray mark = Seeds[random() % std::size(Seeds)];
    const int changes = 1 + int(random() % 4);
    for (int n = 0; n < changes && !mark.isEmpty(); ++n) {
        const qsizetype at = qsizetype(random() % quint32(mark.size()));
        const char piece = Pieces[random() % (sizeof Pieces - 1)];
        switch (random() % 3) {
        case 0: mark[at] = piece; break;
        case 1: mark.remove(at, 1); break;
        default: mark.insert(at, piece); break;
        }
    }
    return mark;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int marks = argc > 1 ? std::stoi(argv[1]) : 20000;
    std::mt19937 random(argc > 2 ? unsigned(std::stoul(argv[2])) : 1u);
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QTemporaryDir root;
    if (python.isEmpty() || !root.isValid()) {
        std::fprintf(stderr, "python3, or a temporary folder, is missing\n");
        return 1;
    }
    constexpr int Batch = 1000;   // marks one interpreter reads
    int alike = 0, taken = 0, shown = 0;
    QElapsedTimer clock;
    clock.start();
    for (int first = 0; first < marks; first += Batch) {
        std::vector<QByteArray> batch;
        QStringList arguments{QStringLiteral("-c"),
                              QString::fromLatin1(restore_mark_readers::ScriptReader),
                              QStringLiteral(BACKUP_SCRIPT)};
        for (int n = first; n < std::min(marks, first + Batch); ++n) {
            const QString folder = root.filePath(QString::number(n));
            QDir().mkpath(folder);
            QFile file(QDir(folder).filePath(QStringLiteral("RESTAURACAO.INCOMPLETA")));
            batch.push_back(madeUp(random));
            if (!file.open(QIODevice::WriteOnly) || file.write(batch.back()) != batch.back().size())
                return 1;
            arguments << folder;
        }
        QProcess reader;
        reader.start(python, arguments);
        if (!reader.waitForFinished(-1) || reader.exitCode() != 0) {
            std::fprintf(stderr, "the script's reader failed: %s\n",
                         reader.readAllStandardError().constData());
            return 1;
        }
        const QStringList read = QString::fromUtf8(reader.readAllStandardOutput())
                                     .split(QStringLiteral("--\n"), Qt::SkipEmptyParts);
        for (int n = 0; n < int(batch.size()); ++n) {
            const QString folder = root.filePath(QString::number(first + n));
            const QString program = restore_mark_readers::programReader(folder);
            const bool same = n < read.size() && program == read[n] + QStringLiteral("--\n");
            alike += same;
            taken += program.contains(QStringLiteral("defeito \n"));
            if (!same && ++shown <= 10)
                std::printf("lidas de outro modo: %s\n", batch[size_t(n)].toHex().constData());
            QDir(folder).removeRecursively();
        }
    }
    // The lists and the records, each answered by the script's strict reader.
    int answered = 0, accepted = 0, understood = 0;
    for (int first = 0; first < marks; first += Batch) {
        QStringList arguments{QStringLiteral("-c"),
                              QString::fromLatin1(restore_mark_readers::ScriptFileReader),
                              QStringLiteral(BACKUP_SCRIPT)};
        const int count = std::min(marks, first + Batch) - first;
        for (int n = 0; n < count; ++n) {
            for (const bool list : {true, false}) {
                const QString path = root.filePath(QStringLiteral("%1-%2").arg(first + n).arg(list));
                QFile file(path);
                const QByteArray bytes =
                    list ? restore_mark_readers::madeUpFile(random, restore_mark_readers::ListSeeds)
                         : restore_mark_readers::madeUpFile(random, restore_mark_readers::RecordSeeds);
                if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                    return 1;
                arguments << (list ? QStringLiteral("lista") : QStringLiteral("registro")) << path;
            }
        }
        QProcess reader;
        reader.start(python, arguments);
        if (!reader.waitForFinished(-1) || reader.exitCode() != 0) {
            std::fprintf(stderr, "the script's reader of lists and records failed: %s\n",
                         reader.readAllStandardError().constData());
            return 2;
        }
        const QStringList lines = QString::fromUtf8(reader.readAllStandardOutput())
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        answered += int(lines.size());
        accepted += int(lines.count(QStringLiteral("lista aceita")));
        understood += int(lines.count(QStringLiteral("registro lido")));
        for (int n = 0; n < count; ++n) {
            QFile::remove(root.filePath(QStringLiteral("%1-1").arg(first + n)));
            QFile::remove(root.filePath(QStringLiteral("%1-0").arg(first + n)));
        }
    }
    // Folders deep and wide, each walked by the script: a chain of 1 to 1,500 folders of one
    // letter (a few of 100 letters, past any path), beside 1 to 1,500 sub-folders.
    const int trees = argc > 3 ? std::stoi(argv[3]) : 20;
    int walked = 0;
    QStringList arguments{QStringLiteral("-c"), QString::fromLatin1(TreeReader),
                          QStringLiteral(BACKUP_SCRIPT)};
    QString expected;
    for (int n = 0; n < trees; ++n) {
        const QString tree = root.filePath(QStringLiteral("pasta-%1").arg(n));
        const bool longNames = random() % 5 == 0;
        expected += madeUpTree(tree, 1 + int(random() % (longNames ? 60 : 1500)),
                               longNames ? QByteArray(100, 'p') : QByteArray("a"),
                               1 + int(random() % 1500));
        arguments << tree;
    }
    QProcess walker;
    walker.start(python, arguments);
    if (!walker.waitForFinished(-1) || walker.exitCode() != 0) {
        std::fprintf(stderr, "the script's walks failed: %s\n",
                     walker.readAllStandardError().constData());
        return 2;
    }
    const QStringList said =
        QString::fromUtf8(walker.readAllStandardOutput()).split(QLatin1Char('\n'));
    const QStringList wanted = expected.split(QLatin1Char('\n'));
    for (int n = 0; n < trees; ++n) {
        if (n < said.size() && said[n] == wanted[n])
            ++walked;
        else
            std::printf("pasta %d: %s, e devia ser %s\n", n,
                        n < said.size() ? qPrintable(said[n]) : "nada", qPrintable(wanted[n]));
    }
    std::printf("marcas: %d, lidas igual: %d, tomadas como marca: %d; listas e registros: %d, "
                "respondidos: %d (listas aceitas: %d, registros lidos: %d); pastas: %d, "
                "percorridas: %d; em %.1f s\n",
                marks, alike, taken, 2 * marks, answered, accepted, understood, trees, walked,
                double(clock.elapsed()) / 1000.0);
    return alike == marks && answered == 2 * marks && walked == trees ? 0 : 2;
}
