// Reading and replacing a shared INI file on disk.
#include "platform/ini/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <limits>

namespace platform::ini {

namespace {

// Our own programs (main program, launcher, utility) may change one file at the same moment;
// the lock beside the file keeps their read-modify-write cycles from crossing. Programs that do
// not know the lock still never see a half-written file, thanks to the rename.
constexpr int LockWaitMs = 5000;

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

IniFile::ReadOutcome IniFile::readBytes(QByteArray& bytes) const
{
    QFile file(m_path);
    if (!file.exists())
        return ReadOutcome::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return ReadOutcome::Failed;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError ? ReadOutcome::Read : ReadOutcome::Failed;
}

IniDocument IniFile::read() const
{
    QByteArray bytes;
    if (readBytes(bytes) != ReadOutcome::Read)
        return {};
    return IniDocument::fromBytes(bytes);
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
    if (outcome == ReadOutcome::Failed) {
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
