// Reading and replacing a shared INI file on disk.
#include "platform/ini/ini_file.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <set>

namespace platform::ini {

// What the file was when it was last read: a file with the same identity, size and times is
// not read again, unless it changed so recently that a change within the same tick of the
// file system's clock could hide behind the same times.
struct IniFileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {};
    timespec changed {};
    bool operator==(const IniFileStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size
            && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec
            && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

namespace {

IniFileStamp stampOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}


// Our own programs (main program, launcher, utility) may change one file at the same moment;
// the lock beside the file keeps their read-modify-write cycles from crossing. Programs that do
// not know the lock still never see a half-written file, thanks to the rename.
constexpr int LockWaitMs = 5000;

// No settings file of ours comes near this; a larger one is not read at all.
constexpr qint64 MaxBytes = 1024 * 1024;

// The documents read in this process, by path, with the stamp of the file they came from.
struct Cache {
    std::mutex mutex;
    std::map<QString, std::pair<IniFileStamp, IniDocument>> documents;
    std::set<QString> refusalsTold;
};

Cache& cache()
{
    static Cache c;
    return c;
}

// Tells once per file why it is read as empty.
void tellRefusal(const QString& path, const QString& why)
{
    auto& c = cache();
    std::lock_guard lock(c.mutex);
    if (c.refusalsTold.insert(path).second)
        qWarning().noquote() << QStringLiteral("Arquivo INI %1 lido como vazio: %2").arg(path, why);
}

} // namespace

QString normalizePath(const QString& path)
{
    QString result = path;
    result.replace(u'\\', u'/');
    return result;
}

IniFile::IniFile(const QString& path)
    : m_path(normalizePath(path))
{
}

// Only a regular file of at most MaxBytes is read (a link to one is followed): a pipe or a
// device would block the program or never end.
IniFile::ReadOutcome IniFile::readBytes(QByteArray& bytes, IniFileStamp* stamp) const
{
    const QByteArray name = QFile::encodeName(m_path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed;
    struct stat st {};
    ReadOutcome outcome = ReadOutcome::Failed;
    if (::fstat(fd, &st) != 0) {
        outcome = ReadOutcome::Failed;
    } else if (!S_ISREG(st.st_mode)) {
        tellRefusal(m_path, QStringLiteral("não é um arquivo comum"));
        outcome = ReadOutcome::Refused;
    } else if (st.st_size > MaxBytes) {
        tellRefusal(m_path, QStringLiteral("tem mais de 1 MiB"));
        outcome = ReadOutcome::Refused;
    } else {
        bytes.resize(static_cast<qsizetype>(st.st_size) + 1);
        qsizetype total = 0;
        for (;;) {
            const ssize_t n = ::read(fd, bytes.data() + total,
                                     static_cast<size_t>(bytes.size() - total));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                outcome = n == 0 ? ReadOutcome::Read : ReadOutcome::Failed;
                break;
            }
            total += n;
            if (total == bytes.size()) {
                if (total > MaxBytes) {   // grew past the limit while read
                    tellRefusal(m_path, QStringLiteral("tem mais de 1 MiB"));
                    outcome = ReadOutcome::Refused;
                    break;
                }
                bytes.resize(std::min<qsizetype>(bytes.size() * 2, MaxBytes + 1));
            }
        }
        bytes.resize(outcome == ReadOutcome::Read ? total : 0);
        if (stamp)
            *stamp = stampOf(st);
    }
    ::close(fd);
    return outcome;
}

IniDocument IniFile::read() const
{
    // Unchanged since the last read in this process: the document read then.
    struct stat st {};
    if (::stat(QFile::encodeName(m_path).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
        auto& c = cache();
        std::lock_guard lock(c.mutex);
        const auto it = c.documents.find(m_path);
        if (it != c.documents.end() && it->second.first == stampOf(st)
            && std::time(nullptr) - st.st_mtim.tv_sec > 2)
            return it->second.second;
    }
    QByteArray bytes;
    IniFileStamp stamp;
    if (readBytes(bytes, &stamp) != ReadOutcome::Read)
        return {};
    IniDocument doc = IniDocument::fromBytes(bytes);
    auto& c = cache();
    std::lock_guard lock(c.mutex);
    c.documents[m_path] = {stamp, doc};
    return doc;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    return read().value(section, key);
}

QString IniFile::value(const QString& section, const QString& key,
                       const QString& defaultValue) const
{
    return read().value(section, key, defaultValue);
}

int IniFile::intValue(const QString& section, const QString& key, int defaultValue) const
{
    const auto text = value(section, key);
    if (!text)
        return defaultValue;
    qsizetype i = 0;
    bool negative = false;
    if (i < text->size() && (text->at(i) == u'-' || text->at(i) == u'+'))
        negative = text->at(i++) == u'-';
    qint64 number = 0;
    const qsizetype firstDigit = i;
    for (; i < text->size() && text->at(i).isDigit() && text->at(i) <= u'9'; ++i) {
        number = number * 10 + (text->at(i).unicode() - u'0');
        if (number > qint64(std::numeric_limits<int>::max()) + 1)
            return defaultValue;
    }
    if (i == firstDigit)
        return defaultValue;
    number = negative ? -number : number;
    if (number > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(number);
}

QList<IniEntry> IniFile::entries(const QString& section) const
{
    return read().entries(section);
}

QStringList IniFile::sections() const
{
    return read().sections();
}

bool IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    return edit([&](IniDocument& doc) {
        if (doc.setValue(section, key, value))
            return true;
        m_error = QStringLiteral("Nome ou valor inválido para o arquivo INI: [%1] %2")
                      .arg(section, key);
        return false;
    });
}

bool IniFile::removeKey(const QString& section, const QString& key)
{
    return edit([&](IniDocument& doc) {
        doc.removeKey(section, key);
        return true;
    });
}

bool IniFile::removeSection(const QString& section)
{
    return edit([&](IniDocument& doc) {
        doc.removeSection(section);
        return true;
    });
}

bool IniFile::edit(const std::function<bool(IniDocument&)>& change)
{
    m_error.clear();
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(LockWaitMs)) {
        m_error = lock.error() == QLockFile::LockFailedError
            ? QStringLiteral("Arquivo INI em uso por outro programa: %1").arg(m_path)
            : QStringLiteral("Não foi possível gravar o arquivo INI: %1").arg(m_path);
        return false;
    }

    QByteArray before;
    const ReadOutcome outcome = readBytes(before);
    if (outcome == ReadOutcome::Failed || outcome == ReadOutcome::Refused) {
        // Writing now would replace contents we could not see.
        m_error = QStringLiteral("Não foi possível ler o arquivo INI: %1").arg(m_path);
        return false;
    }
    const IniDocument original = IniDocument::fromBytes(before);
    IniDocument doc = original;
    if (!change(doc)) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("Alteração do arquivo INI cancelada: %1").arg(m_path);
        return false;
    }
    // Nothing changed: leave the file alone (and in its own encoding).
    if (doc.toText() == original.toText())
        return true;
    const QByteArray after = doc.toBytes();

    // flush() is checked on its own: commit() in Qt 6.4 does not report a write error that
    // only shows while flushing its buffer, and would put a cut file in place of the old one.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(after) != after.size() || !file.flush()
        || !file.commit()) {
        m_error = QStringLiteral("Não foi possível gravar o arquivo INI %1: %2")
                      .arg(m_path, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace platform::ini
