// Text-line and block files, and bytes sent to files and ports, checked byte for byte.
#include "platform/textout/device_map.h"
#include "platform/textout/queue_refusal.h"
#include "platform/textout/raw_block_file.h"
#include "platform/textout/target_output.h"
#include "platform/textout/text_line_file.h"
#include "tests/support/fifo_printer.h"
#include "tests/support/files.h"
#include "tests/support/stand_in_lp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::textout;
using test_support::FifoPrinter;
using test_support::readAll;
using test_support::StandInLp;
using test_support::withFileSizeLimit;
using test_support::writeAll;

namespace {

// Fixture that gives each test its own temporary directory, so files made through path() never
// carry over from one test to the next and are removed when the fixture is destroyed.
class TextOutTest : public ::testing::Test {
protected:
    // Joins a bare name onto the temporary directory, giving an absolute path that the tests pass
    // to the writers and later read back.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

TEST(TextOutBytes, lineEndAndFormFeedRules)
{
    struct Case { QByteArray text; bool lineEnd; QByteArray bytes; };
    // Each case is traced through lineBytesForWrite. With a line end the text keeps its trailing
    // blanks and gains CR LF. Without one it is cut after the last non-blank, so "   " becomes
    // nothing. A lone form feed, or one followed only by blanks, gets no CR LF even when asked; a
    // blank before it or a second form feed brings the CR LF back. Control bytes, an embedded NUL
    // and bytes above 127 pass through unchanged.
    const Case cases[] = {
        {"ABC", true, "ABC\r\n"},
        {"ABC  ", true, "ABC  \r\n"},          // with the line end the text goes as given
        {"ABC  ", false, "ABC"},               // without it, up to the last non-blank
        {"", true, "\r\n"},
        {"   ", true, "   \r\n"},
        {"", false, ""},
        {"   ", false, ""},
        {"\f", true, "\f"},                    // a lone form feed never gets a line end
        {"\f   ", true, "\f"},
        {" \f", true, " \f\r\n"},
        {"\f\f", true, "\f\f\r\n"},
        {"\x1b@\x1b!\x08", false, "\x1b@\x1b!\x08"},
        {QByteArray("\x1bp\0\x19\xfa", 5), false, QByteArray("\x1bp\0\x19\xfa", 5)},
        {"Cal\xe7" "a", true, "Cal\xe7" "a\r\n"},
    };
    // The failure message prints the text as hex plus the flag, because many of these texts are
    // control bytes that would not print readably.
    for (const auto& c : cases)
        EXPECT_EQ(lineBytesForWrite(c.text, c.lineEnd), c.bytes)
            << c.text.toHex().toStdString() << " " << c.lineEnd;

    // Trailing blanks are trimmed before the size cap is checked, so a text of exactly
    // MaxTextWriteBytes fits, and so does that text plus three blanks with no line end. Adding CR
    // LF, or one more non-blank byte, gives an empty optional instead.
    const QByteArray atCap(MaxTextWriteBytes, 'x');
    EXPECT_EQ(lineBytesForWrite(atCap, false)->size(), MaxTextWriteBytes);
    EXPECT_FALSE(lineBytesForWrite(atCap, true));              // the CR LF would not fit
    EXPECT_FALSE(lineBytesForWrite(atCap + 'x', false));
    EXPECT_EQ(lineBytesForWrite(atCap + "   ", false)->size(), MaxTextWriteBytes);
}

TEST(TextOutDevices, portNamesAndTheirMappings)
{
    struct Name { const char* target; const char* device; };
    // Case and surrounding blanks are ignored, and one trailing colon is accepted but two are not.
    // LPT0 and COM10 are refused, as are names with an extension, PRN and the empty string; each
    // of these maps to no device.
    const Name names[] = {{"LPT1", "LPT1"}, {"lpt2:", "LPT2"}, {" Com3 ", "COM3"},
                          {"COM4:", "COM4"}, {"COMPRAS.TXT", nullptr}, {"LPT1.TXT", nullptr},
                          {"LPT0", nullptr}, {"COM10", nullptr}, {"PRN", nullptr},
                          {"LPT1::", nullptr}, {"", nullptr}};
    for (const auto& n : names) {
        const auto device = DeviceMap::deviceName(QString::fromUtf8(n.target));
        // A missing device is shown as "-" on both sides, so a mismatch prints as two readable
        // strings instead of failing on a null pointer.
        EXPECT_EQ(device ? device->toStdString() : "-", n.device ? n.device : "-") << n.target;
    }

    QTemporaryDir dir;
    const QString ini = dir.filePath("vestrina.INI");
    // The INI text exercises several parsing rules at once. Keys match whatever their case, blanks
    // around the value are trimmed, and a "FILA:" prefix in any case names a queue. Backslashes in
    // a device path become slashes, and an empty value such as LPT2= leaves the port unmapped.
    writeAll(ini, "[Portas]\r\nlpt1=/dev/usb/lp0\r\nCOM1 = FILA:Balcao \r\nLPT2=\r\n"
                  "COM2=\\dev\\ttyS1\r\nImpressora=/dev/null\r\n");
    const DeviceMap map = DeviceMap::fromIniFile(ini);
    struct Case { const char* target; TargetKind kind; const char* path; };
    // A port mapped to a path resolves as Device. One mapped with the queue prefix resolves as
    // Queue, with the prefix removed. A port with no mapping, or an empty one, is UnmappedDevice
    // with an empty path. Anything that is not a port name is a File, with backslashes turned into
    // slashes and the drive letter kept.
    const Case cases[] = {
        {"LPT1:", TargetKind::Device, "/dev/usb/lp0"},
        {"com1", TargetKind::Queue, "Balcao"},
        {"COM2", TargetKind::Device, "/dev/ttyS1"},
        {"LPT2", TargetKind::UnmappedDevice, ""},
        {"COM4", TargetKind::UnmappedDevice, ""},
        {"COMPRAS.TXT", TargetKind::File, "COMPRAS.TXT"},
        {"C:\\LOJA\\ROL.TXT", TargetKind::File, "C:/LOJA/ROL.TXT"},
    };
    for (const auto& c : cases) {
        const ResolvedTarget r = map.resolve(c.target);
        EXPECT_EQ(r.kind, c.kind) << c.target;
        EXPECT_EQ(r.path, c.path) << c.target;
    }
    // A missing INI file gives an empty map rather than an error, so every port comes out
    // unmapped.
    EXPECT_EQ(DeviceMap::fromIniFile(dir.filePath("missing.INI")).resolve("LPT1").kind,
              TargetKind::UnmappedDevice);
}

TEST_F(TextOutTest, appendsToAFileAndNeverOverwritesItsStart)
{
    // The file starts with a line that must survive, since every write appends and none truncates.
    const QString file = path("CAIXA.EXP");
    writeAll(file, "linha antiga\r\n");
    const DeviceMap none;
    // Backslashes between folders are accepted.
    const QString windowsStyle = QString(file).replace(u'/', u'\\');
    // A backslash path reaches the same file as its slash form, as the combined content checked
    // below shows.
    EXPECT_EQ(writeLineToTarget(windowsStyle, "ABC", true, none).code(), 0);
    EXPECT_EQ(writeLineToTarget(file, "\f", true, none).code(), 0);
    EXPECT_EQ(writeLineToTarget(file, "\x1b@  ", false, none).code(), 0);
    EXPECT_EQ(writeLineToTarget(file, "", true, none).code(), 0);
    // Expected content traced piece by piece: "ABC" gains CR LF, the lone form feed gains nothing,
    // and the escape bytes lose their two blanks with no line end. The empty text gives a bare CR
    // LF.
    EXPECT_EQ(readAll(file), "linha antiga\r\nABC\r\n\f\x1b@\r\n");

    const QString created = path("ROL.TXT");
    // A file that does not yet exist in an existing folder is created by the first write.
    EXPECT_EQ(writeLineToTarget(created, "ABC", true, none).code(), 0);
    EXPECT_EQ(readAll(created), "ABC\r\n");
}

TEST_F(TextOutTest, aMissingFolderCannotBeOpened)
{
    // The folder is missing, so the write fails with CannotOpen, code 1 and a message. The folder
    // is not created either, so a write never builds directory trees.
    const auto outcome = writeLineToTarget(path("sem/pasta/ROL.TXT"), "ABC", true, DeviceMap());
    EXPECT_EQ(outcome.result, WriteResult::CannotOpen);
    EXPECT_EQ(outcome.code(), 1);
    EXPECT_FALSE(outcome.text.isEmpty());
    EXPECT_FALSE(QDir(path("sem")).exists());
}

TEST_F(TextOutTest, unmappedPortsAreRefusedAndQueuesGetEachWriteAsOneJob)
{
    const QString ini = path("vestrina.INI");
    // COM1 goes to a queue and LPT2 to a device path that does not exist. LPT1 and COM4 are left
    // out on purpose.
    writeAll(ini, "[Portas]\r\nCOM1=fila:balcao\r\nLPT2=" + QFile::encodeName(path("lp-ausente"))
                      + "\r\n");
    const DeviceMap map = DeviceMap::fromIniFile(ini);
    EXPECT_EQ(map.sourceFile(), ini);
    // The lp object records every job handed to it, with its bytes and arguments, so the queue
    // write can be checked without printing anything.
    const StandInLp lp;
    const QString before = QDir::currentPath();
    // The working directory becomes the temporary one. If a port name were ever treated as a
    // relative file name, that file would appear here and the listing at the end would catch it.
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    const auto unmapped = writeLineToTarget("LPT1", "ABC", true, map);
    const auto com4 = writeLineToTarget("COM4", "ABC", true, map);
    const auto queue = writeLineToTarget("COM1:", "ABC", true, map);
    const auto absent = writeLineToTarget("lpt2", "ABC", true, map);
    // The directory is restored before any assertion runs, because a failing ASSERT would return
    // early and leave it changed for later tests.
    QDir::setCurrent(before);

    // The unmapped port: the file, the section and the lines that would map it.
    EXPECT_EQ(unmapped.code(), 1);
    // The refusal names the port and the INI file path, then the section and two sample lines: one
    // mapping the port to a queue and one to a device.
    for (const QString& part : {QStringLiteral("A porta LPT1 não está configurada"), ini,
                                QStringLiteral("[Portas]"), QStringLiteral("LPT1=fila:NOME_DA_FILA"),
                                QStringLiteral("LPT1=/dev/usb/lp0")})
        EXPECT_TRUE(unmapped.text.contains(part)) << unmapped.text.toStdString();
    // The sample device index is one below the port number: LPT1 suggests lp0, and COM4 suggests
    // ttyS3.
    EXPECT_TRUE(com4.text.contains("COM4=/dev/ttyS3")) << com4.text.toStdString();
    // The queue: the one write is one job, raw, on that queue.
    EXPECT_EQ(queue.code(), 0) << queue.text.toStdString();
    ASSERT_EQ(lp.jobCount(), 1);
    EXPECT_EQ(lp.job(0), "ABC\r\n");
    EXPECT_EQ(lp.arguments(0), (QStringList{"-d", "balcao", "<file>", "-o", "raw"}));
    // A mapped device path that does not exist fails with code 1 instead of being created as a
    // file.
    EXPECT_EQ(absent.code(), 1);
    // No file named after the port, nor the missing device, was created.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"vestrina.INI"});
}

TEST_F(TextOutTest, aPortGetsExactlyTheBytesWithoutSeeking)
{
    // A FIFO stands in for the printer: seeking it fails, so any seek would show as code 4.
    const QString fifo = path("lp0");
    // Permissions 0600 keep the FIFO to the test user. mkfifo returns 0 on success, and the ASSERT
    // stops the test on anything else.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    DeviceMap map;
    // setDevice maps a port in code, without an INI file, and reports whether the mapping was
    // accepted.
    ASSERT_TRUE(map.setDevice("LPT1", fifo));

    {
        // The reader is given the number of bytes it is to take, 5 here for "ABC" plus CR LF.
        FifoPrinter printer(fifo, 5);
        ASSERT_TRUE(printer.isOpen());
        // Lower case with a trailing colon still reaches the LPT1 mapping.
        EXPECT_EQ(writeLineToTarget("lpt1:", "ABC", true, map).code(), 0);
        EXPECT_EQ(printer.received(), "ABC\r\n");
    }
    {
        // More than a pipe holds at once: the write waits for the printer to take it.
        QByteArray note;
        // Numbered lines are added until the text passes 300000 bytes, well above what a pipe
        // buffers at once. A write that returned before the reader drained the pipe would
        // therefore arrive short.
        for (int i = 0; note.size() < 300000; ++i)
            note += "Linha " + QByteArray::number(i) + " da nota\r\n";
        FifoPrinter printer(fifo, note.size());
        // writeBytesToTarget sends the bytes exactly as given, with no line end or trimming added.
        EXPECT_EQ(writeBytesToTarget("LPT1", note, map).code(), 0);
        EXPECT_EQ(printer.received(), note);
    }
}

TEST_F(TextOutTest, aPortThatDoesNotTakeTheBytesFailsInsteadOfHanging)
{
    const QString fifo = path("lp0");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    DeviceMap map;
    ASSERT_TRUE(map.setDevice("COM2", fifo));
    // Nobody reading: the port cannot be opened.
    EXPECT_EQ(writeLineToTarget("COM2", "ABC", true, map).code(), 1);

    // A reader that never reads: the pipe fills and the write gives up after the timeout.
    const int stalled = ::open(QFile::encodeName(fifo).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(stalled, 0);
    // The fourth argument bounds how long the write may wait. After 200 ms with the pipe still
    // full, it stops and reports ShortWrite.
    const auto outcome = writeBytesToTarget("COM2", QByteArray(1 << 20, 'x'), map,
                                            std::chrono::milliseconds(200));
    ::close(stalled);
    EXPECT_EQ(outcome.result, WriteResult::ShortWrite);
    EXPECT_FALSE(outcome.text.isEmpty());
}

TEST_F(TextOutTest, aShortWriteIsReportedAndTakenBackOffTheFile)
{
    const QString file = path("CAIXA.EXP");
    writeAll(file, "linha antiga\r\n");
    WriteOutcome outcome;
    // The file already holds 14 bytes, and the 502-byte line cannot fit under a 100-byte limit.
    // The partial write is then cut back, leaving the file exactly as it was.
    withFileSizeLimit(100, [&] {
        outcome = writeLineToTarget(file, QByteArray(500, 'x'), true, DeviceMap());
    });
    EXPECT_EQ(outcome.result, WriteResult::ShortWrite);
    EXPECT_EQ(readAll(file), "linha antiga\r\n");

    // MaxTextWriteBytes plus CR LF is over the cap, so nothing reaches the file and the outcome is
    // code 2.
    const auto tooLong = writeLineToTarget(file, QByteArray(MaxTextWriteBytes, 'x'), true,
                                           DeviceMap());
    EXPECT_EQ(tooLong.code(), 2);
    EXPECT_EQ(readAll(file), "linha antiga\r\n");
}

TEST_F(TextOutTest, printToQueueHandsTheWholeDocumentToLp)
{
    // A stand-in for lp that records its arguments and the file it was given.
    const QString fakeLp = path("lp");
    // The script writes each argument on its own line to one file and copies its third argument,
    // the job file after -d and the queue, to another. The args check can then show the job file
    // is an absolute path.
    writeAll(fakeLp, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\ncat \"$3\" > '%2'\n")
                         .arg(path("args"), path("printed"))
                         .toUtf8());
    QFile::setPermissions(fakeLp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QByteArray note = "NOTA\r\nLinha 1\r\n\f";
    // The document ends in a form feed with no line end, and must arrive at lp byte for byte.
    EXPECT_EQ(printToQueue("balcao", note, fakeLp).code(), 0);
    EXPECT_EQ(readAll(path("printed")), note);
    EXPECT_TRUE(readAll(path("args")).startsWith("-d\nbalcao\n/"));
    EXPECT_TRUE(readAll(path("args")).endsWith("\n-o\nraw\n"));

    // A queue name that starts with a dash, an empty one, or a program that does not exist each
    // give code 1. A dash name is refused rather than passed where lp could read it as an option.
    EXPECT_EQ(printToQueue("-o evil", note, fakeLp).code(), 1);
    EXPECT_EQ(printToQueue("", note, fakeLp).code(), 1);
    EXPECT_EQ(printToQueue("balcao", note, path("no-lp-here")).code(), 1);
    // lp refusing the queue, as CUPS says it in the C locale (which lp must be run in: in the
    // shop's pt_BR it would speak CUPS's own translation, which the message does not know).
    const QString failingLp = path("lp-fails");
    writeAll(failingLp, QStringLiteral("#!/bin/sh\necho \"$LC_ALL\" > '%1'\n"
                                       "echo 'lp: Error - The printer or class does not exist.' "
                                       ">&2\nexit 1\n")
                            .arg(path("locale"))
                            .toUtf8());
    QFile::setPermissions(failingLp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Both the value and whether LC_ALL was set are saved, so it can be restored exactly,
    // including being unset.
    const QByteArray locale = qgetenv("LC_ALL");
    const bool localeSet = qEnvironmentVariableIsSet("LC_ALL");
    // It is set to pt_BR so the script's record can prove that printToQueue runs lp under LC_ALL=C
    // anyway.
    qputenv("LC_ALL", "pt_BR.UTF-8");
    const auto refused = printToQueue("balcao", note, failingLp);
    if (localeSet)
        qputenv("LC_ALL", locale);
    else
        qunsetenv("LC_ALL");
    // A nonzero exit from lp with a known message gives code 3 and the Portuguese text, with lp's
    // own line quoted after it.
    EXPECT_EQ(refused.code(), 3);
    EXPECT_EQ(refused.text,
              QStringLiteral("A fila \"balcao\" não foi encontrada, ou o serviço de impressão "
                             "não responde. (Texto do sistema: lp: Error - The printer or class "
                             "does not exist.)"));
    EXPECT_EQ(readAll(path("locale")), "C\n");
}

// The usual refusals of lp are told in Portuguese, each with lp's own words after it; a
// refusal it does not know claims no cause.
TEST(TextOutQueues, theUsualRefusalsOfLpAreToldInPortuguese)
{
    struct Case {
        const char* lp;     // what lp wrote on its error output
        const char* told;   // the message before "(Texto do sistema: …)"
    };
    // The leading "Error - " is optional, and a full program path before the colon is accepted. A
    // missing job file is told apart from the service being unreachable. Text that matches no
    // known refusal falls back to the plain "refused" sentence.
    const Case cases[] = {
        {"lp: Error - The printer or class does not exist.",
         "A fila \"nota\" não foi encontrada, ou o serviço de impressão não responde."},
        {"lp: The printer or class does not exist.",
         "A fila \"nota\" não foi encontrada, ou o serviço de impressão não responde."},
        {"lp: Error - scheduler not responding.",
         "O serviço de impressão (CUPS) não pôde ser alcançado para imprimir na fila \"nota\"."},
        {"lp: Unable to connect to host.",
         "O serviço de impressão (CUPS) não pôde ser alcançado para imprimir na fila \"nota\"."},
        {"/usr/bin/lp: Connection refused",
         "O serviço de impressão (CUPS) não pôde ser alcançado para imprimir na fila \"nota\"."},
        {"lp: Destination \"nota\" is not accepting jobs.",
         "A fila \"nota\" não está aceitando trabalhos de impressão."},
        {"lp: The printer or class is not shared.",
         "A fila \"nota\" não está compartilhada para outros computadores."},
        {"lp: Forbidden", "O serviço de impressão não permitiu que este usuário imprima na "
                          "fila \"nota\"."},
        {"lp: Unauthorized", "O serviço de impressão não permitiu que este usuário imprima na "
                             "fila \"nota\"."},
        {"lp: Quota limit reached.",
         "A cota de impressão deste usuário na fila \"nota\" foi atingida."},
        {"lp: Too many active jobs.", "A fila \"nota\" já tem trabalhos demais esperando."},
        // The file's own reason is not the service's socket.
        {"lp: Error - unable to access \"/run/user/1000/vestrina-aB3x.prn\" - No such file or "
         "directory",
         "O arquivo preparado para a fila \"nota\" não pôde ser lido pelo programa de "
         "impressão."},
        {"lp: a fila recusou o trabalho", "A fila \"nota\" recusou a impressão."},
    };
    for (const Case& c : cases) {
        const QString lp = QString::fromUtf8(c.lp);
        // The error output arrives with its trailing newline and exit code 1. The expected text
        // quotes lp's line without that newline.
        EXPECT_EQ(queueRefusalText(QStringLiteral("nota"), lp + u'\n', 1),
                  QString::fromUtf8(c.told) + QStringLiteral(" (Texto do sistema: %1)").arg(lp))
            << c.lp;
    }
    // Nothing said: the exit code, and no cause.
    EXPECT_EQ(queueRefusalText(QStringLiteral("nota"), QStringLiteral("  \n"), 4),
              QStringLiteral("A fila \"nota\" recusou a impressão. (O programa de impressão "
                             "terminou com o código 4, sem dizer por quê.)"));
}

// A print command that cannot be started, or that never finishes handing over its job, is
// told in Portuguese as its refusals are: the queue named, the system's own words after.
TEST_F(TextOutTest, aPrintCommandThatCannotStartOrNeverFinishesIsToldInPortuguese)
{
    const QByteArray note = "NOTA\r\n";
    const QString missing = path("no-lp-here");
    // A program that cannot be started gives code 1. The message names the program path and the
    // queue, then the system's own text.
    const auto notStarted = printToQueue("balcao", note, missing);
    EXPECT_EQ(notStarted.code(), 1);
    EXPECT_TRUE(notStarted.text.startsWith(
        QStringLiteral("O programa de impressão %1 não pôde ser iniciado para imprimir na fila "
                       "\"balcao\". (Texto do sistema: ")
            .arg(missing)))
        << notStarted.text.toStdString();

    // A stand-in that waits on its input, which nothing ever closes.
    const QString hangingLp = path("lp-hangs");
    // The script replaces itself with cat, which waits on its input. printToQueue never closes
    // that input, so the script never exits on its own.
    writeAll(hangingLp, "#!/bin/sh\nexec cat\n");
    QFile::setPermissions(hangingLp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A 3000 ms timeout is reported as "3 s", and the process is stopped, giving code 3.
    const auto timedOut =
        printToQueue("balcao", note, hangingLp, std::chrono::milliseconds(3000));
    EXPECT_EQ(timedOut.code(), 3);
    EXPECT_EQ(timedOut.text,
              QStringLiteral("O programa de impressão não terminou de entregar o trabalho à "
                             "fila \"balcao\" em 3 s e foi interrompido."));
}

TEST_F(TextOutTest, textLinesAreWrittenWithCrLfInTheirCodePage)
{
    struct Case { TextEncoding encoding; QByteArray bytes; };
    // Windows-1252 gives the cedilla and the euro one byte each, while UTF-8 uses two and three.
    // Every line ends in CR LF.
    const Case cases[] = {
        {TextEncoding::Windows1252, "Cal\xe7" "a azul\r\n\r\nR$ 10,00 \x80\r\n"},
        {TextEncoding::Utf8, "Cal\xc3\xa7" "a azul\r\n\r\nR$ 10,00 \xe2\x82\xac\r\n"},
    };
    for (const auto& c : cases) {
        // The encoding's integer value is part of the file name, so each case writes a fresh file.
        const QString file = path(QStringLiteral("TEXTO%1").arg(int(c.encoding)));
        TextLineFile text(file, c.encoding);
        // Opening creates the file when it is missing, as the exists check right after shows.
        ASSERT_TRUE(text.open());
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_TRUE(text.append(QString::fromUtf8("Calça azul")));
        // An empty string writes a bare CR LF, which reads back as an empty line.
        EXPECT_TRUE(text.append(QString()));
        EXPECT_TRUE(text.append(QString::fromUtf8("R$ 10,00 €")));
        text.close();
        EXPECT_EQ(readAll(file), c.bytes);

        TextLineFile again(file, c.encoding);
        ASSERT_TRUE(again.open());
        EXPECT_EQ(again.readLine(), QString::fromUtf8("Calça azul"));
        EXPECT_EQ(again.readLine(), QString());
        EXPECT_EQ(again.readLine(), QString::fromUtf8("R$ 10,00 €"));
        // At end of file readLine gives nullopt while lastStatus still reports success. That is
        // how a caller tells the end from an error.
        EXPECT_EQ(again.readLine(), std::nullopt);
        EXPECT_TRUE(again.lastStatus());
    }

    TextLineFile oem(path("ROL.TXT"), TextEncoding::Oem850);
    // Emptied truncates the file on open, so the Oem850 bytes below are the file's whole content.
    ASSERT_TRUE(oem.open(OpenContents::Emptied));
    EXPECT_TRUE(oem.append(QString::fromUtf8("Calça ação")));
    oem.close();
    EXPECT_EQ(readAll(path("ROL.TXT")), "Cal\x87" "a a\x87\xc6o\r\n");
}

TEST_F(TextOutTest, textLinesRefuseWhatTheFileCannotHold)
{
    const QString file = path("M_F.TXT");
    TextLineFile text(file, TextEncoding::Windows1252);
    ASSERT_TRUE(text.open());
    ASSERT_TRUE(text.append(u"primeira"));
    struct Case { QString line; FileError error; };
    // A character the code page lacks gives NotRepresentable. A CR or LF inside the text gives
    // LineBreak, and each refusal carries a message.
    const Case cases[] = {{QString::fromUtf8("seta → aqui"), FileError::NotRepresentable},
                          {QString::fromUtf8("日本"), FileError::NotRepresentable},
                          {"duas\r\nlinhas", FileError::LineBreak},
                          {"com\nLF", FileError::LineBreak}};
    for (const auto& c : cases) {
        const FileStatus status = text.append(c.line);
        EXPECT_EQ(status.error, c.error) << c.line.toStdString();
        EXPECT_FALSE(status.text.isEmpty());
    }
    // The file already holds 10 bytes, so 52 more cannot fit under a 20-byte limit and give
    // WriteFailed. None of the refused lines leave bytes behind.
    withFileSizeLimit(20, [&] {
        EXPECT_EQ(text.append(QString(50, u'x')).error, FileError::WriteFailed);
    });
    text.close();
    EXPECT_EQ(readAll(file), "primeira\r\n");

    // A file never opened refuses both append and readLine with NotOpen. readLine also sets
    // lastStatus to NotOpen.
    TextLineFile closed(file);
    EXPECT_EQ(closed.append(u"x").error, FileError::NotOpen);
    EXPECT_EQ(closed.readLine(), std::nullopt);
    EXPECT_EQ(closed.lastStatus().error, FileError::NotOpen);

    TextLineFile nowhere(path("sem/pasta/ROL.TXT"));
    // A missing folder gives OpenFailed, and nothing is created.
    EXPECT_EQ(nowhere.open().error, FileError::OpenFailed);
}

TEST_F(TextOutTest, textLinesReadLfCrLfAndALastLineWithoutEnd)
{
    const QString file = path("TEXTO");
    // LF, CR LF, an empty line and a final line with no end are all read as lines. The single byte
    // in "três" is decoded by the default encoding.
    writeAll(file, "um\r\ndois\ntr\xeas\r\n\r\nfim sem quebra");
    TextLineFile text(file);
    ASSERT_TRUE(text.open());
    QStringList lines;
    while (const auto line = text.readLine())
        lines.append(*line);
    EXPECT_TRUE(text.lastStatus());
    EXPECT_EQ(lines, (QStringList{"um", "dois", QString::fromUtf8("três"), "", "fim sem quebra"}));

    // A line added after a last line without its end does not run into it.
    ASSERT_TRUE(text.append(u"nova"));
    text.close();
    EXPECT_EQ(readAll(file), "um\r\ndois\ntr\xeas\r\n\r\nfim sem quebra\r\nnova\r\n");

    // A UTF-8 file with a line that is not UTF-8: that line is an error, the next one reads.
    writeAll(path("utf8.txt"), "ok\r\nruim \xe7\r\ndepois\r\n");
    TextLineFile utf8(path("utf8.txt"), TextEncoding::Utf8);
    ASSERT_TRUE(utf8.open());
    EXPECT_EQ(utf8.readLine(), "ok");
    // A line that is not valid UTF-8 gives nullopt with InvalidText, yet reading goes on with the
    // next line. A loop that stops at nullopt must check lastStatus to tell this from the end of
    // the file.
    EXPECT_EQ(utf8.readLine(), std::nullopt);
    EXPECT_EQ(utf8.lastStatus().error, FileError::InvalidText);
    EXPECT_EQ(utf8.readLine(), "depois");
}

TEST_F(TextOutTest, rawBlocksAre4096BytesWithAShorterLastOne)
{
    QByteArray content;
    // The byte i*7, wrapped to char, makes a pattern that includes zero and high bytes, so blocks
    // must come through as raw bytes.
    for (int i = 0; i < 2 * 4096 + 100; ++i)
        content.append(char(i * 7));
    struct Case { qsizetype size; QList<qsizetype> blocks; };
    // Sizes are traced into blocks: 0 bytes give none, 4096 give one full block, and 4097 give
    // 4096 plus 1. 8292 give two full blocks and 100.
    const Case cases[] = {{0, {}}, {1, {1}}, {4096, {4096}}, {4097, {4096, 1}},
                          {2 * 4096 + 100, {4096, 4096, 100}}};
    for (const auto& c : cases) {
        const QString file = path(QStringLiteral("page%1.wmf").arg(c.size));
        writeAll(file, content.left(c.size));
        RawBlockFile raw(file);
        ASSERT_TRUE(raw.open());
        QByteArray joined;
        QList<qsizetype> sizes;
        // readBlock gives nullopt after the last block, and the joined blocks must equal the
        // file's bytes.
        while (const auto block = raw.readBlock()) {
            sizes.append(block->size());
            joined += *block;
        }
        EXPECT_TRUE(raw.lastStatus());
        EXPECT_EQ(sizes, c.blocks) << c.size;
        EXPECT_EQ(joined, content.left(c.size));
    }
}

TEST_F(TextOutTest, rawBlocksAreWrittenInSequence)
{
    const QString file = path("novo.wmf");
    RawBlockFile raw(file);
    // Opening creates a missing file, as the exists check right after shows.
    ASSERT_TRUE(raw.open());   // created when missing
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(raw.append(QByteArray(4096, 'a')));
    EXPECT_TRUE(raw.append(QByteArray("\0fim", 4)));
    // After 4100 bytes, a 1000-byte block would pass the 4200-byte limit, so it gives WriteFailed.
    // The final size of 4100 shows it left nothing behind.
    withFileSizeLimit(4200, [&] {
        EXPECT_EQ(raw.append(QByteArray(1000, 'z')).error, FileError::WriteFailed);
    });
    // Reading starts at the first block even after the appends, so appending does not move the
    // read position.
    EXPECT_EQ(raw.readBlock(), QByteArray(4096, 'a'));
    EXPECT_EQ(raw.readBlock(), QByteArray("\0fim", 4));
    EXPECT_EQ(raw.readBlock(), std::nullopt);
    raw.close();
    EXPECT_EQ(QFileInfo(file).size(), 4100);

    // Emptied truncates the file to 0 bytes, so the first readBlock already gives nullopt.
    ASSERT_TRUE(raw.open(OpenContents::Emptied));
    EXPECT_EQ(raw.readBlock(), std::nullopt);
    EXPECT_EQ(QFileInfo(file).size(), 0);
}

TEST_F(TextOutTest, deletesFilesOnly)
{
    writeAll(path("WORK01.TPS"), "x");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("pasta"));
    // deleteFile accepts backslash paths and returns true once the file is removed.
    EXPECT_TRUE(deleteFile(QString(path("WORK01.TPS")).replace(u'/', u'\\')));
    EXPECT_FALSE(QFile::exists(path("WORK01.TPS")));
    // It returns false for a file that no longer exists and for a directory, and the directory
    // stays in place.
    EXPECT_FALSE(deleteFile(path("WORK01.TPS")));
    EXPECT_FALSE(deleteFile(path("pasta")));
    EXPECT_TRUE(QDir(path("pasta")).exists());
}
