// Ports, serial settings and the spool file of the text note.

#include "printing/note_output.h"

#include "platform/files/regular_file.h"
#include "platform/ini/ini_file.h"
#include "platform/textout/device_map.h"
#include "platform/textout/target_output.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace printing {

namespace textout = platform::textout;

namespace {

// Maps a baud rate to its termios speed constant. Any other rate gives nullopt, so
// parseSerialSettings rejects "300,8,N,1" and a parsed baud always has a constant.
std::optional<speed_t> speedOf(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return std::nullopt;
    }
}

// errno is read here, so this must be called right after the failing system call, before anything
// else can overwrite it.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

std::optional<QString> receiptPort(int rolPorta)
{
    static const char* const ports[] = {"LPT1", "LPT2", "COM1", "COM2", "COM3", "COM4"};
    // Values count from 1, so 3 picks ports[2], "COM3"; 0 and 7 give nullopt.
    if (rolPorta < 1 || rolPorta > 6)
        return std::nullopt;
    return QString::fromLatin1(ports[rolPorta - 1]);
}

std::optional<SerialSettings> parseSerialSettings(QStringView text)
{
    // Exactly four comma-separated fields, each trimmed before it is read: "9600, 8, n, 1" passes
    // with parity upper-cased to 'N', while "9600,8,N" and "9600,9,N,1" fail.
    const auto parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    SerialSettings s;
    bool ok = false;
    s.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || !speedOf(s.baud))
        return std::nullopt;
    s.dataBits = parts[1].trimmed().toInt(&ok);
    if (!ok || s.dataBits < 5 || s.dataBits > 8)
        return std::nullopt;
    const QString parity = parts[2].trimmed().toString().toUpper();
    if (parity != u"N" && parity != u"E" && parity != u"O")
        return std::nullopt;
    // Parity is N, E or O at this point, so its first character is the whole value.
    s.parity = char(parity.at(0).unicode());
    s.stopBits = parts[3].trimmed().toInt(&ok);
    if (!ok || (s.stopBits != 1 && s.stopBits != 2))
        return std::nullopt;
    return s;
}

std::optional<SerialSettings> serialSettingsFor(const QString& iniFile, const QString& port,
                                                QString* error)
{
    const auto value = platform::ini::IniFile(iniFile).value(textout::DeviceMap::Section.toString(),
                                                        port + QStringLiteral(".Serial"));
    // A missing or blank key yields the default 9600 8N1, not an error; only a value that is
    // present but unreadable fails.
    if (!value || value->trimmed().isEmpty())
        return SerialSettings{};
    if (auto settings = parseSerialSettings(*value))
        return settings;
    if (error)
        *error = QStringLiteral("A configuração \"%1\" da porta %2 não é válida (use, por "
                                "exemplo, 9600,8,N,1).")
                     .arg(value->trimmed(), port);
    return std::nullopt;
}

void makeSerialTermios(termios& t, const SerialSettings& settings)
{
    ::cfmakeraw(&t);
    // The B9600 fallback only matters for settings not produced by parseSerialSettings, since a
    // parsed baud always maps.
    const speed_t speed = speedOf(settings.baud).value_or(B9600);
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    // Size, parity, stop and hardware flow bits are cleared before being set, so nothing left from
    // the port's earlier state survives, and RTS/CTS flow control stays off.
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    switch (settings.dataBits) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    default: t.c_cflag |= CS8; break;
    }
    // 'E' sets PARENB alone (even parity); 'O' sets PARENB and PARODD.
    if (settings.parity != 'N')
        t.c_cflag |= PARENB;
    if (settings.parity == 'O')
        t.c_cflag |= PARODD;
    if (settings.stopBits == 2)
        t.c_cflag |= CSTOPB;
    // No modem lines and no software flow control: the printer takes what it is sent.
    t.c_cflag |= CLOCAL | CREAD;
    // All three software flow bits are cleared explicitly, so XON/XOFF bytes in the note are
    // passed through as data.
    t.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
}

QString applySerialSettings(int fd, const SerialSettings& settings)
{
    // The current attributes are read first, so fields makeSerialTermios leaves alone keep their
    // values; TCSANOW applies the change at once.
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return systemError();
    makeSerialTermios(t, settings);
    if (::tcsetattr(fd, TCSANOW, &t) != 0)
        return systemError();
    return {};
}

QString sendNoteToPort(const QString& port, const QByteArray& bytes, const QString& iniFile)
{
    const auto devices = textout::DeviceMap::fromIniFile(iniFile);
    // Only a Device target is opened here, just to set it up, and then closed. The bytes
    // themselves go through writeBytesToTarget for every kind of target. Settings are read before
    // the open, so a bad setting fails without touching the device.
    const textout::ResolvedTarget target = devices.resolve(port);
    if (target.kind == textout::TargetKind::Device) {
        QString error;
        const auto settings = serialSettingsFor(iniFile, target.device, &error);
        if (!settings)
            return error;
        // O_NOCTTY: the port never becomes the program's terminal; O_NONBLOCK: no wait for a
        // carrier. A device that is not a terminal (a parallel port) needs no set-up.
        const QByteArray native = QFile::encodeName(target.path);
        const int fd = ::open(native.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return QStringLiteral("Não foi possível abrir %1 (%2): %3")
                .arg(target.device, target.path, systemError());
        if (::isatty(fd)) {
            const QString why = applySerialSettings(fd, *settings);
            if (!why.isEmpty()) {
                ::close(fd);
                return QStringLiteral("Não foi possível configurar %1 (%2): %3")
                    .arg(target.device, target.path, why);
            }
        }
        ::close(fd);
    }
    const auto outcome = textout::writeBytesToTarget(port, bytes, devices);
    // A successful outcome gives an empty reason; otherwise its text is returned unchanged.
    return outcome ? QString() : outcome.text;
}

QString spoolFilePath(const QString& workFolder)
{
    return QDir(workFolder).filePath(QStringLiteral("ROL.TXT"));
}

QString writeSpoolFile(const QString& path, const QByteArray& bytes)
{
    auto opened =
        platform::files::openRegularFile(path, platform::files::OpenMode::ReadWriteCreate);
    if (!opened)
        return opened.error;
    const int fd = opened.fd.get();
    QString error;
    // An existing file is emptied first, so a note shorter than the previous one leaves no tail of
    // it.
    if (::ftruncate(fd, 0) != 0) {
        error = systemError();
    } else {
        qsizetype done = 0;
        // Loops until every byte is out. A short write resumes at `done`, EINTR retries, and a
        // write of zero bytes is reported as a full disk instead of looping forever.
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = n < 0 ? systemError() : QStringLiteral("disco cheio");
                break;
            }
            done += n;
        }
    }
    if (!error.isEmpty()) {
        // The descriptor is closed before the partial file is removed, so a later readSpoolFile
        // never finds half a note.
        opened.fd.reset();
        removeSpoolFile(path);
        return QStringLiteral("Não foi possível gravar %1: %2")
            .arg(QDir::toNativeSeparators(path), error);
    }
    return {};
}

std::optional<QByteArray> readSpoolFile(const QString& path)
{
    // Reads at most 16 * 1024 * 1024 bytes, with LastLink::Refuse for a link as the final path
    // component.
    return platform::files::readRegularFile(path, 16 * 1024 * 1024,
                                            platform::files::LastLink::Refuse);
}

void removeSpoolFile(const QString& path)
{
    // A link planted under the name is removed as the link; nothing it points to is touched.
    (void)QFile::remove(path);
}

} // namespace printing
