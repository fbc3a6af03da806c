// Where the text note goes: a serial port set up on a pseudo-terminal, a port that cannot be
// opened, the settings read from [Portas], the spool file that refuses a planted link, and
// the printer chosen by name.

#include "printing/note_output.h"
#include "printing/printer_choice.h"

#include "tests/support/data_folder.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace printing;

namespace {

// A pseudo-terminal standing in for the printer's serial port.
struct Pty {
    Pty()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0)
            slave = QString::fromLocal8Bit(::ptsname(master));
        // Hold the slave open so its settings stay while the note's writer opens and closes it.
        if (!slave.isEmpty())
            keeper = ::open(QFile::encodeName(slave).constData(), O_RDWR | O_NOCTTY);
    }
    ~Pty()
    {
        if (keeper >= 0)
            ::close(keeper);
        if (master >= 0)
            ::close(master);
    }
    // Reads what reached the printer until `size` bytes came or nothing comes for a while.
    QByteArray read(qsizetype size) const
    {
        QByteArray got;
        while (got.size() < size) {
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0)
                break;
            char buf[4096];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, n);
        }
        return got;
    }
    int master = -1;
    int keeper = -1;
    QString slave;
};

QString writeIni(const test_support::DataFolder& folder, const QString& portas)
{
    const QString ini = folder.file(QStringLiteral("vestrina.INI"));
    QFile f(ini);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("[Portas]\r\n%1").arg(portas).toUtf8());
    return ini;
}

} // namespace

TEST(NoteOutput, aSerialPortIsSetUpAsConfiguredAndGetsTheNoteUnchanged)
{
    Pty pty;
    if (pty.keeper < 0)
        GTEST_SKIP() << "no pseudo-terminal can be opened here";
    test_support::DataFolder folder;
    // A note larger than the terminal's buffer, with CR LF and printer codes that a terminal
    // would otherwise translate.
    QByteArray note("\x1b\x0f" "ROL\r\n", 7);
    while (note.size() < 20000)
        note += "     002 Camisa Algodao Azul          12,50       25,00\r\n";

    const struct {
        const char* setting;
        speed_t speed;
        tcflag_t size;
        bool parity;
        bool twoStops;
    } cases[] = {{nullptr, B9600, CS8, false, false},
                 {"19200,7,E,2", B19200, CS7, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "default");
        QString portas = QStringLiteral("COM2=%1\r\n").arg(pty.slave);
        if (c.setting)
            portas += QStringLiteral("COM2.Serial=%1\r\n").arg(QString::fromLatin1(c.setting));
        const QString ini = writeIni(folder, portas);

        QByteArray received;
        std::thread reader([&] { received = pty.read(note.size()); });
        const QString error = sendNoteToPort(QStringLiteral("COM2"), note, ini);
        reader.join();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(received, note);

        termios t{};
        ASSERT_EQ(::tcgetattr(pty.keeper, &t), 0);
        EXPECT_EQ(::cfgetospeed(&t), c.speed);
        EXPECT_EQ(bool(t.c_cflag & CSTOPB), c.twoStops);
        // A pseudo-terminal keeps 8 bits without parity whatever it is told: what the port is
        // told is checked on the settings themselves.
        termios told{};
        makeSerialTermios(told, *serialSettingsFor(ini, QStringLiteral("COM2")));
        EXPECT_EQ(told.c_cflag & CSIZE, c.size);
        EXPECT_EQ(bool(told.c_cflag & PARENB), c.parity);
        EXPECT_FALSE(told.c_cflag & PARODD);
        EXPECT_EQ(bool(told.c_cflag & CSTOPB), c.twoStops);
        if (c.size == CS8) {
            EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
        }
        EXPECT_FALSE(t.c_oflag & OPOST) << "output goes out raw";
        EXPECT_FALSE(t.c_iflag & IXON);
    }
    // The port never became the program's controlling terminal.
    EXPECT_NE(::tcgetsid(pty.keeper), ::getsid(0));
}

TEST(NoteOutput, serialSettingsAreReadOrRefusedNeverGuessed)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"9600,8,N,1", true},  {"115200, 8, o, 2", true}, {"9600,8,N", false},
                 {"9601,8,N,1", false}, {"9600,9,N,1", false},     {"9600,8,X,1", false},
                 {"9600,8,N,3", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(parseSerialSettings(QString::fromLatin1(c.text)).has_value(), c.valid) << c.text;

    test_support::DataFolder folder;
    const QString ini = writeIni(folder, QStringLiteral("COM1=/dev/null\r\nCOM1.Serial=abc\r\n"));
    QString error;
    EXPECT_FALSE(serialSettingsFor(ini, QStringLiteral("COM1"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("COM1"))) << error.toStdString();
    EXPECT_EQ(serialSettingsFor(ini, QStringLiteral("COM3")), SerialSettings{});
    // A bad setting stops the note before anything is written.
    EXPECT_FALSE(sendNoteToPort(QStringLiteral("COM1"), "x\r\n", ini).isEmpty());
}

TEST(NoteOutput, aPortThatCannotBeReachedIsNamedInTheMessage)
{
    test_support::DataFolder folder;
    const QString ini = writeIni(folder, QStringLiteral("LPT1=%1\r\n")
                                             .arg(folder.file(QStringLiteral("sem/porta"))));
    const struct {
        const char* port;
    } cases[] = {{"LPT1"}, {"COM4"}};
    for (const auto& c : cases) {
        const QString error = sendNoteToPort(QString::fromLatin1(c.port), "nota\r\n", ini);
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.port))) << error.toStdString();
    }
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("COM4")))) << "never a file by that name";
    EXPECT_EQ(receiptPort(1), QStringLiteral("LPT1"));
    EXPECT_EQ(receiptPort(6), QStringLiteral("COM4"));
    EXPECT_FALSE(receiptPort(0));
    EXPECT_FALSE(receiptPort(7));
}

TEST(NoteOutput, theSpoolFileHoldsOneNoteAndRefusesALink)
{
    test_support::DataFolder folder;
    const QString spool = spoolFilePath(folder.path());
    EXPECT_TRUE(spool.endsWith(QStringLiteral("/ROL.TXT")));
    EXPECT_TRUE(writeSpoolFile(spool, "primeira nota, mais longa\r\n").isEmpty());
    EXPECT_TRUE(writeSpoolFile(spool, "segunda\r\n").isEmpty());
    EXPECT_EQ(readSpoolFile(spool), QByteArray("segunda\r\n")) << "emptied before each note";
    removeSpoolFile(spool);
    EXPECT_FALSE(QFile::exists(spool));

    const QString target = folder.file(QStringLiteral("alvo.txt"));
    {
        QFile t(target);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("intocado");
    }
    ASSERT_TRUE(QFile::link(target, spool));
    EXPECT_FALSE(writeSpoolFile(spool, "nota\r\n").isEmpty());
    EXPECT_FALSE(readSpoolFile(spool));
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), QByteArray("intocado"));
}

TEST(NoteOutput, printersAreChosenByNameAmongTheInstalledOnes)
{
    const QStringList installed{QStringLiteral("Bobina"), QStringLiteral("Laser")};
    const struct {
        const char* wanted;
        QStringList installed;
        const char* systemDefault;
        const char* printer;
        bool notice;
    } cases[] = {
        {"Bobina", installed, "Laser", "Bobina", false},
        {"Bobina   ", installed, "Laser", "Bobina", false},    // a padded settings field
        {"Térmica", installed, "Laser", "Laser", true},        // unknown: the default, told
        {"", installed, "Laser", "Laser", true},               // none: the default, told
        {"Térmica", installed, "", "Bobina", true},            // no default: the first one
        {"Bobina", {}, "", "", false},                         // no printer at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        const PrinterChoice choice = choosePrinter(QString::fromUtf8(c.wanted), c.installed,
                                                   QString::fromLatin1(c.systemDefault));
        EXPECT_EQ(choice.printer, QString::fromLatin1(c.printer));
        EXPECT_EQ(!choice.notice.isEmpty(), c.notice);
        EXPECT_EQ(choice.error.isEmpty(), !c.installed.isEmpty());
        if (c.notice) {
            EXPECT_TRUE(choice.notice.contains(choice.printer));
        }
    }
}
