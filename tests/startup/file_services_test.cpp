// Deleting files by name and writing single texts to files and printer ports.
#include "startup/file_services.h"

#include "platform/ini/ini_file.h"
#include "tests/support/data_folder.h"
#include "tests/support/fifo_printer.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

using test_support::readAll;
using test_support::writeAll;

class FileServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_fifo = m_folder.file("lp0");
        ASSERT_EQ(::mkfifo(QFile::encodeName(m_fifo).constData(), 0600), 0);
        m_ini = m_folder.file("vestrina.INI");
        ASSERT_TRUE(platform::ini::IniFile(m_ini).setValue("Portas", "LPT1", m_fifo));
    }

    test_support::DataFolder m_folder;
    QString m_fifo;
    QString m_ini;
};

} // namespace

TEST_F(FileServicesTest, aPortGetsTheTextAndLineEndWithoutSeeking)
{
    struct Case {
        QByteArray text;
        bool lineEnd;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"ABC", true, "ABC\r\n"},
        {"", true, "\r\n"},
        {"\f", true, "\f"},
        {"\f   ", true, "\f"},
        {"\x1b@\x1bM  ", false, "\x1b@\x1bM"},
        {"  total  ", true, "  total  \r\n"},
    };
    for (const auto& c : cases) {
        test_support::FifoPrinter printer(m_fifo, c.bytes.size());
        ASSERT_TRUE(printer.isOpen());
        // A FIFO cannot be seeked: a seek would show as code 4.
        EXPECT_EQ(startup::WriteTextToFileOrPort("LPT1", c.text, c.lineEnd, m_ini).code(), 0);
        EXPECT_EQ(printer.received().toHex(' '), c.bytes.toHex(' ')) << c.text.toHex(' ').data();
    }
}

TEST_F(FileServicesTest, aFileIsCreatedThenAppendedNeverOverwritten)
{
    const QString file = m_folder.file("ROL.TXT");
    EXPECT_EQ(startup::WriteTextToFileOrPort(file, "ABC", true, m_ini).code(), 0);
    EXPECT_EQ(readAll(file), "ABC\r\n");
    EXPECT_EQ(startup::WriteTextToFileOrPort(file, "", true, m_ini).code(), 0);
    EXPECT_EQ(startup::WriteTextToFileOrPort(file, "\f", true, m_ini).code(), 0);
    EXPECT_EQ(startup::WriteTextToFileOrPort(file + "   ", "fim   ", false, m_ini).code(), 0);
    EXPECT_EQ(readAll(file), "ABC\r\n\r\n\ffim");

    // Names written with "\" and a long existing file: the text still goes to its end.
    const QString shared = m_folder.file("CAIXA.EXP");
    const QByteArray before(100000, 'x');
    writeAll(shared, before);
    const QString windowsName = QString(shared).replace('/', '\\');
    EXPECT_EQ(startup::WriteTextToFileOrPort(windowsName, "novo", true, m_ini).code(), 0);
    EXPECT_EQ(readAll(shared), before + "novo\r\n");
}

TEST_F(FileServicesTest, failuresGiveTheirCodeAndWriteNothing)
{
    // A folder that does not exist: the file cannot be created.
    const auto missing = startup::WriteTextToFileOrPort(m_folder.file("NAOHA/ROL.TXT"), "ABC",
                                                        true, m_ini);
    EXPECT_EQ(missing.code(), 1);
    EXPECT_FALSE(missing.text.isEmpty());

    // A port without a mapping is an error, never a file named after it.
    const auto unmapped = startup::WriteTextToFileOrPort("COM3", "ABC", true, m_ini);
    EXPECT_EQ(unmapped.code(), 1);
    // No INI file at all: no port is mapped.
    EXPECT_EQ(startup::WriteTextToFileOrPort("LPT1", "ABC", true, m_folder.file("NAOHA.INI"))
                  .code(),
              1);

    // A text longer than a write may hand over is refused whole, not cut.
    const QString file = m_folder.file("GRANDE.TXT");
    writeAll(file, "antes\r\n");
    EXPECT_EQ(startup::WriteTextToFileOrPort(file, QByteArray(1024000, 'x'), true, m_ini).code(),
              2);
    EXPECT_EQ(readAll(file), "antes\r\n");
    EXPECT_EQ(
        startup::WriteTextToFileOrPort(file, QByteArray(1024000, 'x'), false, m_ini).code(), 0);

    const QStringList expected{"GRANDE.TXT", "lp0", "vestrina.INI"};
    const auto everything = QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot;
    EXPECT_EQ(QDir(m_folder.path()).entryList(everything, QDir::Name), expected);
}

TEST_F(FileServicesTest, deleteFileSimpleIsTrueWhenTheDeletionFailed)
{
    const QString file = m_folder.file("temporario.jpg");
    writeAll(file, "foto");
    EXPECT_FALSE(startup::DeleteFileSimple(QString(file).replace('/', '\\') + "  "));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(startup::DeleteFileSimple(file));                 // already gone
    EXPECT_TRUE(startup::DeleteFileSimple(m_folder.path()));      // a folder is not deleted
    EXPECT_TRUE(QDir(m_folder.path()).exists());
}
