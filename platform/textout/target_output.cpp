// Appending writes to files and unseeked writes to ports, with POSIX calls: QFile seeks to the
// end in append mode, which a FIFO or character device refuses.
#include "platform/textout/target_output.h"

#include "platform/textout/queue_refusal.h"

#include "platform/codepage/text_clip.h"
#include "platform/ini/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::textout {

namespace {

using Clock = std::chrono::steady_clock;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

WriteOutcome failure(WriteResult result, const QString& text)
{
    return {result, text};
}

// Writes everything or reports why not. A port that stops taking bytes (printer offline) is
// waited for until the deadline, then reported instead of blocking the caller for ever.
WriteOutcome writeAll(int fd, QByteArrayView bytes, const QString& label,
                      Clock::time_point deadline)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - Clock::now());
            pollfd waitFor{fd, POLLOUT, 0};
            const int ready = left.count() > 0 ? ::poll(&waitFor, 1, int(left.count())) : 0;
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready > 0 && !(waitFor.revents & (POLLERR | POLLHUP | POLLNVAL)))
                continue;
            return failure(WriteResult::ShortWrite,
                           QStringLiteral("%1 não recebeu os dados a tempo").arg(label));
        }
        const int error = n < 0 ? errno : EIO;
        return failure(WriteResult::ShortWrite, QStringLiteral("Não foi possível gravar tudo em "
                                                               "%1: %2")
                                                    .arg(label, systemError(error)));
    }
    return {};
}

WriteOutcome writeToPath(const QString& path, QByteArrayView bytes, bool device,
                         const QString& label, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    // O_NONBLOCK: opening a serial port does not wait for a carrier, and a FIFO nobody reads
    // fails at once instead of hanging. A device is never created.
    int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (!device)
        flags |= O_CREAT;
    const QByteArray native = QFile::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(native.constData(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return failure(WriteResult::CannotOpen, QStringLiteral("Não foi possível abrir ou criar "
                                                               "%1: %2")
                                                    .arg(label, systemError(errno)));

    // Only a regular file has an end to move to; ports are written where they stand.
    struct stat info{};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    off_t endBefore = 0;
    if (regular) {
        endBefore = ::lseek(fd, 0, SEEK_END);
        if (endBefore < 0) {
            const int error = errno;
            ::close(fd);
            return failure(WriteResult::CannotSeekEnd, QStringLiteral("Não foi possível ir ao "
                                                                      "fim de %1: %2")
                                                           .arg(label, systemError(error)));
        }
    }

    WriteOutcome outcome = writeAll(fd, bytes, label, deadline);
    if (!outcome && regular) {
        // Take a partly written text back off a file, unless someone appended after it.
        struct stat after{};
        if (::fstat(fd, &after) == 0 && after.st_size > endBefore
            && after.st_size <= endBefore + off_t(bytes.size()))
            (void)::ftruncate(fd, endBefore);
    }
    if (::close(fd) != 0 && outcome)
        outcome = failure(WriteResult::CloseFailed, QStringLiteral("Não foi possível fechar "
                                                                   "%1: %2")
                                                        .arg(label, systemError(errno)));
    return outcome;
}

bool usableQueueName(const QString& queue)
{
    if (queue.isEmpty() || queue.startsWith(u'-'))
        return false;
    for (const QChar ch : queue) {
        if (ch.unicode() < 0x21 || ch == u'/' || ch == u'\\' || ch == u'#' || ch.unicode() == 0x7F)
            return false;
    }
    return true;
}

} // namespace

std::optional<QByteArray> lineBytesForWrite(QByteArrayView text, bool addLineEnd)
{
    const QByteArrayView withoutBlanks = clipped(text);
    QByteArray bytes;
    if (!addLineEnd || withoutBlanks == QByteArrayView("\f")) {
        bytes = withoutBlanks.toByteArray();
    } else {
        bytes.reserve(text.size() + 2);
        bytes.append(text);
        bytes.append("\r\n");
    }
    if (bytes.size() > MaxTextWriteBytes)
        return std::nullopt;
    return bytes;
}

WriteOutcome writeBytesToTarget(const QString& target, QByteArrayView bytes,
                                const DeviceMap& devices, std::chrono::milliseconds deviceTimeout)
{
    const ResolvedTarget resolved = devices.resolve(target);
    switch (resolved.kind) {
    case TargetKind::UnmappedDevice:
        return failure(WriteResult::CannotOpen,
                       unmappedPortText(resolved.device, devices.sourceFile()));
    case TargetKind::Queue:
        // Each write is one print job of its own.
        return printToQueue(resolved.path, bytes, {}, deviceTimeout);
    case TargetKind::Device:
        return writeToPath(resolved.path, bytes, true,
                           QStringLiteral("%1 (%2)").arg(resolved.device, resolved.path),
                           deviceTimeout);
    case TargetKind::File:
        break;
    }
    return writeToPath(resolved.path, bytes, false, resolved.path, deviceTimeout);
}

WriteOutcome writeLineToTarget(const QString& target, QByteArrayView text, bool addLineEnd,
                               const DeviceMap& devices, std::chrono::milliseconds deviceTimeout)
{
    const auto bytes = lineBytesForWrite(text, addLineEnd);
    if (!bytes)
        return failure(WriteResult::ShortWrite,
                       QStringLiteral("Texto longo demais para gravar em %1 (máximo de %2 bytes)")
                           .arg(target)
                           .arg(MaxTextWriteBytes));
    return writeBytesToTarget(target, *bytes, devices, deviceTimeout);
}

WriteOutcome printToQueue(const QString& queue, QByteArrayView bytes, const QString& lpProgram,
                          std::chrono::milliseconds timeout)
{
    if (!usableQueueName(queue))
        return failure(WriteResult::CannotOpen,
                       QStringLiteral("Nome de fila de impressão inválido: \"%1\"").arg(queue));
    // The job's text stays in the user's runtime folder (in memory) where there is one.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString base = !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
    QTemporaryFile spool(base + QStringLiteral("/vestrina-XXXXXX.prn"));
    if (!spool.open() || spool.write(bytes.data(), bytes.size()) != bytes.size()
        || !spool.flush())
        return failure(WriteResult::ShortWrite,
                       QStringLiteral("Não foi possível preparar a impressão para a fila %1: %2")
                           .arg(queue, spool.errorString()));
    spool.close();

    // The bytes already speak the printer's language: "-o raw" keeps CUPS from filtering them.
    const QString program = lpProgram.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("lp"))
                                                : lpProgram;
    if (program.isEmpty())
        return failure(WriteResult::CannotOpen,
                       QStringLiteral("O programa lp do CUPS não foi encontrado: instale o "
                                      "pacote cups-client para imprimir na fila %1.")
                           .arg(queue));
    QProcess lp;
    // lp speaks the user's language where CUPS has it translated: in the C locale its refusals
    // are the words queueRefusalText knows, and it tells them in Portuguese.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.remove(QStringLiteral("LANGUAGE"));
    lp.setProcessEnvironment(environment);
    lp.setProgram(program);
    lp.setArguments({QStringLiteral("-d"), queue, spool.fileName(), QStringLiteral("-o"),
                     QStringLiteral("raw")});
    lp.start();
    if (!lp.waitForStarted(int(timeout.count())))
        return failure(WriteResult::CannotOpen,
                       queueCommandNotStartedText(queue, program, lp.errorString()));
    if (!lp.waitForFinished(int(timeout.count()))) {
        lp.kill();
        lp.waitForFinished(1000);
        return failure(WriteResult::CloseFailed,
                       queueCommandTimedOutText(queue, int((timeout.count() + 999) / 1000)));
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        return failure(WriteResult::CloseFailed,
                       queueRefusalText(queue,
                                        QString::fromLocal8Bit(lp.readAllStandardError()),
                                        lp.exitCode()));
    return {};
}

bool deleteFile(const QString& path)
{
    const QString normalized = ini::normalizePath(path);
    const QFileInfo info(normalized);
    if (!info.exists() || info.isDir())
        return false;
    return QFile::remove(normalized);
}

} // namespace platform::textout
