#pragma once
// A printer stand-in: a FIFO whose bytes another thread takes as a printer port would.

#include <QByteArray>
#include <QString>

#include <future>

namespace test_support {

// Opens the FIFO at `fifo` (made by the test with mkfifo) and reads it on another thread: the
// `expected` bytes, then whatever else arrives shortly after, so an extra byte shows too. The
// reading gives up after 5 s without data, so a missing byte fails the test instead of hanging.
class FifoPrinter {
public:
    FifoPrinter(const QString& fifo, qsizetype expected);
    ~FifoPrinter();
    FifoPrinter(const FifoPrinter&) = delete;
    FifoPrinter& operator=(const FifoPrinter&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Everything taken; waits for the reading to end.
    QByteArray received() { return m_received.get(); }

private:
    int m_fd = -1;
    std::future<QByteArray> m_received;
};

} // namespace test_support
