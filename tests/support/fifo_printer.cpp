// Reading a FIFO on another thread, as a printer takes the bytes sent to its port.
#include "tests/support/fifo_printer.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace test_support {

FifoPrinter::FifoPrinter(const QString& fifo, qsizetype expected)
{
    // Read-write: the FIFO is open for writers at once, without waiting for one (Linux).
    m_fd = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC);
    m_received = std::async(std::launch::async, [fd = m_fd, expected] {
        QByteArray received;
        char buffer[8192];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, received.size() < expected ? 5000 : 100) <= 0)
                break;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            received.append(buffer, n);
        }
        return received;
    });
}

FifoPrinter::~FifoPrinter()
{
    if (m_received.valid())
        m_received.wait();
    ::close(m_fd);
}

} // namespace test_support
