#pragma once
// An X server of the test's own (Xvfb on the first free display) that lets in only the clients
// that show its cookie: the display of another user's graphical session, for the tests of what a
// program started there does. The cookie is kept in an Xauthority file of the fixture's folder
// (mode 600), in an entry for any display. The server ends with the fixture, or when killed, as a
// crashed server does.

#include "tests/support/wait_bound.h"

#include <QByteArray>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace test_support {

class PrivateXServer {
public:
    PrivateXServer()
    {
        if (!m_folder.isValid() || !writeXauthority())
            return;
        // The server names its display on stdout once it listens (-displayfd). It never resets
        // when its last client leaves, as a session's server, whose desktop stays connected,
        // never does: a client arriving during a reset would be dropped unanswered.
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                        QStringLiteral("-noreset"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1366x768x24"), QStringLiteral("-auth"), xauthority()});
        const QDeadlineTimer bound(WaitBoundMs);
        QByteArray told;
        while (!told.contains('\n') && m_server.waitForReadyRead(int(bound.remainingTime())))
            told += m_server.readAllStandardOutput();
        if (told.contains('\n'))
            m_display = QLatin1Char(':') + QString::fromLatin1(told.trimmed());
    }
    ~PrivateXServer()
    {
        m_server.kill();
        m_server.waitForFinished(WaitBoundMs);
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N" once the server listens; empty when it could not start (Xvfb missing, …).
    const QString& display() const { return m_display; }
    // The Xauthority file with the server's cookie.
    QString xauthority() const { return m_folder.filePath(QStringLiteral("Xauthority")); }
    // The server is gone at once, as when it crashes: no client is told goodbye.
    void kill()
    {
        m_server.kill();
        m_server.waitForFinished(WaitBoundMs);
    }
    // What the server said, for a test's failure message.
    QString log() { return QString::fromLocal8Bit(m_server.readAllStandardError()); }

private:
    // One entry: any address and display (the wildcard family, no number), a magic cookie.
    bool writeXauthority()
    {
        QByteArray cookie(16, '\0');
        QRandomGenerator::system()->generate(cookie.begin(), cookie.end());
        QFile file(xauthority());
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            return false;
        QDataStream entry(&file);   // big-endian, as the format has its lengths
        const auto counted = [&entry](const QByteArray& bytes) {
            entry << quint16(bytes.size());
            entry.writeRawData(bytes.constData(), int(bytes.size()));
        };
        entry << quint16(0xffff);
        counted({});
        counted({});
        counted(QByteArrayLiteral("MIT-MAGIC-COOKIE-1"));
        counted(cookie);
        return entry.status() == QDataStream::Ok;
    }

    QTemporaryDir m_folder;
    QProcess m_server;
    QString m_display;
};

} // namespace test_support
