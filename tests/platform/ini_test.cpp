// INI files shared with other programs: lookups, line-preserving changes, encodings, failures.
#include "platform/ini/ini_file.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <functional>

using platform::ini::IniDocument;
using platform::ini::IniEntry;
using platform::ini::IniFile;
using test_support::readAll;
using test_support::writeAll;

namespace {

// A file as another Windows program leaves it: comments, blank lines, odd spacing and case,
// a line that is no key, a section written twice.
const QByteArray SharedFile =
    "; configuração da loja\r\n"
    "orphan=before any section\r\n"
    "[Preserved]\r\n"
    "GLO:DefaultPath = C:\\Lavanderia\\Dados \r\n"
    "GLO:SetDefaultPath=1\r\n"
    "this line has no equals sign\r\n"
    "\r\n"
    "[Portas]\r\n"
    "  LPT1=/dev/usb/lp0\r\n"
    "COM1=\"  fila:balcao  \"\r\n"
    "COM2='x'\r\n"
    "=no key\r\n"
    "[broken section\r\n"
    "COM1=second copy, never read\r\n"
    "\r\n"
    "[preserved]\r\n"
    "GLO:DefaultPath=from the second copy\r\n"
    "Extra=2\r\n";

class IniFileTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("vestrina.INI")) const
    {
        return m_dir.filePath(name);
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(IniFileTest, readsValuesAsWindowsProgramsWroteThem)
{
    writeAll(path(), SharedFile);
    const IniFile ini(path());
    EXPECT_EQ(ini.value("Preserved", "GLO:DefaultPath"), "C:\\Lavanderia\\Dados");
    EXPECT_EQ(ini.value("PRESERVED", "glo:defaultpath"), "C:\\Lavanderia\\Dados");
    EXPECT_EQ(ini.value("portas", "lpt1"), "/dev/usb/lp0");
    EXPECT_EQ(ini.value("Portas", "COM1"), "  fila:balcao  ");   // quotes keep the blanks
    EXPECT_EQ(ini.value("Portas", "COM2"), "x");
    EXPECT_EQ(ini.value("Preserved", "Extra"), std::nullopt);     // only in the second copy
    EXPECT_EQ(ini.value("", "orphan"), std::nullopt);             // before any section
    EXPECT_EQ(ini.value("Preserved", "this line has no equals sign"), std::nullopt);
    EXPECT_EQ(ini.value("Portas", "COM3", "nenhuma"), "nenhuma");
    EXPECT_EQ(ini.value("Nada", "LPT1", "nenhuma"), "nenhuma");

    EXPECT_EQ(ini.sections(), (QStringList{"Preserved", "Portas"}));
    const QList<IniEntry> ports{{"LPT1", "/dev/usb/lp0"}, {"COM1", "  fila:balcao  "},
                                {"COM2", "x"}};
    EXPECT_EQ(ini.entries("PORTAS"), ports);
    EXPECT_TRUE(ini.entries("Nada").isEmpty());
}

TEST_F(IniFileTest, changesRewriteOnlyTheLinesTheyTouch)
{
    writeAll(path(), SharedFile);
    IniFile ini(path());
    ASSERT_TRUE(ini.setValue("preserved", "glo:defaultpath", "/srv/lavanderia"));
    ASSERT_TRUE(ini.setValue("Portas", "COM3", "/dev/ttyS2"));
    ASSERT_TRUE(ini.setValue("Temas", "Tema", "Azul"));
    QByteArray expected = SharedFile;
    expected.replace("GLO:DefaultPath = C:\\Lavanderia\\Dados \r\n",
                     "GLO:DefaultPath = /srv/lavanderia\r\n");
    // After the section's last key line; a "[" line without "]" does not end the section.
    expected.replace("COM1=second copy, never read\r\n",
                     "COM1=second copy, never read\r\nCOM3=/dev/ttyS2\r\n");
    expected += "\r\n[Temas]\r\nTema=Azul\r\n";
    EXPECT_EQ(readAll(path()), expected);
    EXPECT_EQ(ini.value("Preserved", "GLO:DefaultPath"), "/srv/lavanderia");
}

TEST_F(IniFileTest, deletesKeysAndSections)
{
    writeAll(path(), SharedFile);
    IniFile ini(path());
    ASSERT_TRUE(ini.removeKey("PORTAS", "com1"));
    ASSERT_TRUE(ini.removeKey("Portas", "absent"));
    ASSERT_TRUE(ini.removeKey("Absent", "absent"));
    ASSERT_TRUE(ini.removeSection("preserved"));   // both copies go
    EXPECT_EQ(readAll(path()),
              "; configuração da loja\r\n"
              "orphan=before any section\r\n"
              "[Portas]\r\n"
              "  LPT1=/dev/usb/lp0\r\n"
              "COM2='x'\r\n"
              "=no key\r\n"
              "[broken section\r\n"
              "\r\n");
    // Every line of the key goes, so no older copy shows through.
    EXPECT_EQ(ini.value("Portas", "COM1"), std::nullopt);
    EXPECT_EQ(ini.sections(), QStringList{"Portas"});
}

TEST_F(IniFileTest, missingFileGivesDefaultsAndIsCreatedByTheFirstWrite)
{
    IniFile ini(path());
    EXPECT_EQ(ini.value("Portas", "LPT1", "padrão"), "padrão");
    EXPECT_EQ(ini.intValue("SelectPath", "XPos", 7), 7);
    EXPECT_TRUE(ini.sections().isEmpty());
    ASSERT_TRUE(ini.removeKey("Portas", "LPT1"));
    EXPECT_FALSE(QFile::exists(path()));            // nothing to change, nothing written

    ASSERT_TRUE(ini.setValue("Portas", "LPT1", "/dev/usb/lp0"));
    EXPECT_EQ(readAll(path()), "[Portas]\r\nLPT1=/dev/usb/lp0\r\n");

    IniFile nowhere(m_dir.filePath("no/such/folder/x.ini"));
    EXPECT_FALSE(nowhere.setValue("a", "b", "c"));
    EXPECT_FALSE(nowhere.errorString().isEmpty());
    EXPECT_FALSE(QDir(m_dir.filePath("no")).exists());
}

TEST_F(IniFileTest, emptySectionNameIsASectionOfItsOwn)
{
    writeAll(path(), "top=ignored\n[]\nkey=in the nameless section\n[Outra]\nkey=other\n");
    IniFile ini(path());
    EXPECT_EQ(ini.value("", "key"), "in the nameless section");
    EXPECT_EQ(ini.value("", "top"), std::nullopt);
    EXPECT_EQ(ini.sections(), (QStringList{"", "Outra"}));
    ASSERT_TRUE(ini.setValue("", "novo", "1"));
    // The file's own LF line ends are kept and used for the new line.
    EXPECT_EQ(readAll(path()),
              "top=ignored\n[]\nkey=in the nameless section\nnovo=1\n[Outra]\nkey=other\n");

    IniFile fresh(path("fresh.ini"));
    ASSERT_TRUE(fresh.setValue("", "k", "v"));
    EXPECT_EQ(readAll(path("fresh.ini")), "[]\r\nk=v\r\n");
}

TEST_F(IniFileTest, anotherWritersKeysSurviveOurWrites)
{
    IniFile first(path());
    IniFile second(path());
    ASSERT_TRUE(first.setValue("Main", "XPos", "10"));
    ASSERT_TRUE(second.setValue("Main", "YPos", "20"));
    // A program that knows nothing of our lock rewrites the file in between.
    writeAll(path(), readAll(path()) + "[Lembrete]\r\nData=05/03/2024\r\n");
    ASSERT_TRUE(first.setValue("Main", "Width", "640"));
    ASSERT_TRUE(second.removeKey("Main", "XPos"));
    EXPECT_EQ(first.value("Main", "YPos"), "20");
    EXPECT_EQ(first.value("Main", "Width"), "640");
    EXPECT_EQ(first.value("Main", "XPos"), std::nullopt);
    EXPECT_EQ(second.value("Lembrete", "Data"), "05/03/2024");
}

TEST_F(IniFileTest, severalChangesInOneEdit)
{
    IniFile ini(path());
    ASSERT_TRUE(ini.edit([](IniDocument& doc) {
        return doc.setValue("Main", "Maximize", "No") && doc.setValue("Main", "XPos", "3")
            && doc.removeKey("Main", "Width") == false;
    }));
    EXPECT_EQ(readAll(path()), "[Main]\r\nMaximize=No\r\nXPos=3\r\n");
    // Giving up writes nothing.
    EXPECT_FALSE(ini.edit([](IniDocument& doc) {
        doc.setValue("Main", "XPos", "99");
        return false;
    }));
    EXPECT_EQ(ini.value("Main", "XPos"), "3");
}

TEST_F(IniFileTest, valuesThatNeedQuotesReadBackExactly)
{
    IniFile ini(path());
    const QString values[] = {"  leading and trailing  ", "\"quoted\"", "'single'", "\"\"",
                              "a \"middle\" quote", "", "ação;comentário=não", "\"open only"};
    for (const auto& v : values) {
        ASSERT_TRUE(ini.setValue("Valores", "v", v)) << v.toStdString();
        EXPECT_EQ(ini.value("Valores", "v"), v) << v.toStdString();
    }
}

TEST_F(IniFileTest, refusesNamesAndValuesThatCannotBeOneLine)
{
    writeAll(path(), SharedFile);
    IniFile ini(path());
    struct Case { QString section; QString key; QString value; };
    const Case cases[] = {{"Portas", "LPT1", "two\r\nlines"}, {"Portas", "a=b", "x"},
                          {"Portas", "", "x"}, {"Portas", "  ", "x"}, {"Por]tas", "k", "x"},
                          {"Portas", "[k]", "x"}, {"Portas", ";k", "x"},
                          {"Por\ntas", "k", "x"}, {"Portas", "k\n", "x"}};
    for (const auto& c : cases) {
        EXPECT_FALSE(ini.setValue(c.section, c.key, c.value)) << c.key.toStdString();
        EXPECT_FALSE(ini.errorString().isEmpty());
    }
    EXPECT_EQ(readAll(path()), SharedFile);
}

TEST_F(IniFileTest, readsWindows1252FilesAndWritesUtf8)
{
    // "Descrição" and "Calça" as an old Windows program wrote them.
    const QByteArray ansi = "[Produtos]\r\nNome=Descri\xe7\xe3o\r\nPe\xe7" "a=Cal\xe7" "a\r\n";
    writeAll(path(), ansi);
    IniFile ini(path());
    EXPECT_EQ(ini.value("Produtos", "Nome"), QString::fromUtf8("Descrição"));
    EXPECT_EQ(ini.value("Produtos", QString::fromUtf8("PEÇA")), QString::fromUtf8("Calça"));
    ASSERT_TRUE(ini.removeKey("Produtos", "absent"));
    EXPECT_EQ(readAll(path()), ansi);               // unchanged, still in its own encoding
    ASSERT_TRUE(ini.setValue("Produtos", "Cor", QString::fromUtf8("Azul-marinho ã")));
    EXPECT_EQ(readAll(path()), QString::fromUtf8("[Produtos]\r\nNome=Descrição\r\nPeça=Calça\r\n"
                                                 "Cor=Azul-marinho ã\r\n").toUtf8());

    // A UTF-8 file with a byte-order mark keeps it.
    writeAll(path("bom.ini"), "\xEF\xBB\xBF[S]\r\nk=\xC3\xA7\r\n");
    IniFile bom(path("bom.ini"));
    EXPECT_EQ(bom.value("S", "k"), QString::fromUtf8("ç"));
    ASSERT_TRUE(bom.setValue("S", "j", "1"));
    EXPECT_EQ(readAll(path("bom.ini")), "\xEF\xBB\xBF[S]\r\nk=\xC3\xA7\r\nj=1\r\n");
}

TEST_F(IniFileTest, keepsALastLineWithoutLineEnd)
{
    writeAll(path(), "[S]\r\na=1");
    IniFile ini(path());
    ASSERT_TRUE(ini.setValue("S", "a", "2"));
    EXPECT_EQ(readAll(path()), "[S]\r\na=2");
    ASSERT_TRUE(ini.setValue("S", "b", "3"));
    EXPECT_EQ(readAll(path()), "[S]\r\na=2\r\nb=3\r\n");
}

TEST_F(IniFileTest, readsWholeNumbersAsWindowsDoes)
{
    writeAll(path(), "[Main]\nA=12\nB=-5\nC=+7\nD=640px\nE=abc\nF=\nG=99999999999\n"
                     "H=-2147483648\n");
    const IniFile ini(path());
    struct Case { const char* key; int expected; };
    const Case cases[] = {{"A", 12}, {"B", -5}, {"C", 7}, {"D", 640}, {"E", -1}, {"F", -1},
                          {"G", -1}, {"H", -2147483647 - 1}, {"missing", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ini.intValue("Main", c.key, -1), c.expected) << c.key;
}

TEST_F(IniFileTest, aFailedWriteLeavesTheFileAsItWas)
{
    writeAll(path(), SharedFile);
    IniFile ini(path());
    // A file-size limit makes the write of the new contents fail midway, even for root.
    bool written = true;
    test_support::withFileSizeLimit(SharedFile.size() + 100, [&] {
        written = ini.setValue("Portas", "LPT2", QString(4000, u'x'));
    });
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_FALSE(written);
    EXPECT_FALSE(ini.errorString().isEmpty());
    EXPECT_EQ(readAll(path()), SharedFile);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"vestrina.INI"});
}

TEST_F(IniFileTest, anUnreadableFileIsNeverReplaced)
{
    // A folder where the file should be: it cannot be read, so nothing may be written over it.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("vestrina.INI"));
    IniFile ini(path());
    EXPECT_EQ(ini.value("Portas", "LPT1", "d"), "d");
    EXPECT_FALSE(ini.setValue("Portas", "LPT1", "x"));
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

TEST(IniPaths, acceptsBackslashesAndSlashes)
{
    EXPECT_EQ(platform::ini::normalizePath("..\\ESTILOS\\ESTILOS.INI"), "../ESTILOS/ESTILOS.INI");
    EXPECT_EQ(platform::ini::normalizePath("/srv/loja/vestrina.INI"), "/srv/loja/vestrina.INI");
    EXPECT_EQ(platform::ini::normalizePath("dados\\sub/arq.ini"), "dados/sub/arq.ini");
}

namespace {

int g_warnings = 0;

void countWarnings(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtWarningMsg)
        ++g_warnings;
}

// The bytes this process has read so far, as the kernel counts them.
qint64 bytesReadSoFar()
{
    long long read = -1;
    if (FILE* io = std::fopen("/proc/self/io", "r")) {
        if (std::fscanf(io, "rchar: %lld", &read) != 1)
            read = -1;
        std::fclose(io);
    }
    return read;
}

// Sets the file's times an hour back, as a settings file that has been there a while.
void ageFile(const QString& path)
{
    const timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), old, 0), 0);
}

} // namespace

// What is not a regular file of at most 1 MiB reads as empty at once, told once, and is never
// written over: a pipe would block the start for ever, a device never end.
TEST_F(IniFileTest, onlyRegularFilesUpTo1MiBAreRead)
{
    struct Case {
        const char* what;
        std::function<bool(const QString&)> make;
    };
    const Case cases[] = {
        {"a pipe", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
        {"a link to an endless device",
         [](const QString& p) { return QFile::link(QStringLiteral("/dev/zero"), p); }},
        {"a file over 1 MiB",
         [](const QString& p) {
             writeAll(p, "[Portas]\r\nLPT1=/dev/usb/lp0\r\n" + QByteArray(1024 * 1024, ';'));
             return true;
         }},
    };
    const auto previous = qInstallMessageHandler(countWarnings);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QString::fromLatin1(c.what).replace(' ', '_') + ".INI");
        ASSERT_TRUE(c.make(file));
        g_warnings = 0;
        IniFile ini(file);
        EXPECT_EQ(ini.value("Portas", "LPT1", "d"), "d");
        EXPECT_EQ(ini.sections(), QStringList{});
        EXPECT_EQ(g_warnings, 1);
        EXPECT_FALSE(ini.setValue("Portas", "LPT1", "x"));
        EXPECT_EQ(g_warnings, 1);
    }
    qInstallMessageHandler(previous);
    // At the limit it is read.
    QByteArray atLimit = "[Portas]\r\nLPT1=/dev/usb/lp0\r\n;";
    atLimit += QByteArray(1024 * 1024 - atLimit.size(), ';');
    writeAll(path(), atLimit);
    ASSERT_EQ(QFileInfo(path()).size(), 1024 * 1024);
    EXPECT_EQ(IniFile(path()).value("Portas", "LPT1", "d"), "/dev/usb/lp0");
}

// A lookup reads the file only when it changed since the last one: thousands of lookups in a
// large file read it once, and a change, even of the same size, is seen. The reads are the
// kernel's count of the bytes the process read, which no slow build or busy machine changes.
TEST_F(IniFileTest, unchangedFileIsNotReadAgainForEveryLookup)
{
    QByteArray text = "[Portas]\r\nLPT1=/dev/usb/lp0\r\n";
    for (int i = 0; i < 20000; ++i)
        text += "Chave" + QByteArray::number(i) + "=um valor qualquer de teste\r\n";
    writeAll(path(), text);
    ageFile(path());
    const qint64 readBefore = bytesReadSoFar();
    ASSERT_GE(readBefore, 0) << "the kernel's count of the bytes read is missing";
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(IniFile(path()).value("Portas", "LPT1", "d"), "/dev/usb/lp0");
    EXPECT_LT(bytesReadSoFar() - readBefore, 2 * text.size()) << "the file was read again";

    writeAll(path(), QByteArray(text).replace("lp0", "lp1"));
    ageFile(path());
    EXPECT_EQ(IniFile(path()).value("Portas", "LPT1", "d"), "/dev/usb/lp1");
}
