// The chosen style sheet: only a regular file within the size limit is taken; anything else
// leaves the default look with the reason.
#include "shell/style_choice.h"

#include "tests/support/data_folder.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace shell;

TEST(StyleChoice, onlyARegularStyleFileWithinTheLimitIsTaken)
{
    test_support::DataFolder root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("programa")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("ESTILOS")));
    // The styles folder lies beside the program folder, not inside it: programa and ESTILOS are
    // siblings under the root.
    const QString program = root.file(QStringLiteral("programa"));
    const QString styles = stylesFolderPath(program);
    EXPECT_EQ(styles, root.file(QStringLiteral("ESTILOS")));
    test_support::writeAll(QDir(styles).filePath(QStringLiteral("azul.qss")), "QPushButton { color: blue; }");
    // enorme.qss is one byte over MaxStyleSheetBytes and limite.qss is exactly at it, so the limit
    // itself is accepted and only a larger file is refused.
    test_support::writeAll(QDir(styles).filePath(QStringLiteral("enorme.qss")),
              QByteArray(MaxStyleSheetBytes + 1, ' '));
    test_support::writeAll(QDir(styles).filePath(QStringLiteral("limite.qss")),
              QByteArray(MaxStyleSheetBytes, ' '));
    // A named pipe in the styles folder gives a file that exists but is not a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(QDir(styles).filePath(QStringLiteral("cano.qss")))
                           .constData(),
                       0666),
              0);

    struct Case {
        const char* enabled;
        const char* theme;
        qsizetype sheetSize;
        const char* problem;   // empty: none
    };
    // Enabled=0 yields no sheet even with a valid theme, and an empty theme yields none either,
    // both without a problem; azul.qss is taken whole, 28 bytes; /dev/zero is named in its problem
    // as written; a missing file's problem starts with its name and a colon.
    const Case cases[] = {
        {"0", "azul.qss", 0, ""},
        {"1", "", 0, ""},
        {"1", "azul.qss", 28, ""},
        {"1", "limite.qss", MaxStyleSheetBytes, ""},
        {"1", "enorme.qss", 0, "enorme.qss tem mais de 1048576 bytes."},
        {"1", "/dev/zero", 0, "/dev/zero não é um arquivo comum"},
        {"1", "cano.qss", 0, "cano.qss não é um arquivo comum"},
        {"1", "falta.qss", 0, "falta.qss: "},
    };
    for (const auto& c : cases) {
        // The ini is rewritten whole for each case, with CRLF lines under the vestrina section, so
        // no key carries over from the case before.
        test_support::writeAll(stylesIniPath(program),
                  QByteArray("[vestrina]\r\nTheme=") + c.theme + "\r\nEnabled=" + c.enabled
                      + "\r\n");
        const StyleSheetChoice chosen = readChosenStyleSheet(program);
        // A refused file leaves the sheet empty, size 0, so the default look stays.
        EXPECT_EQ(chosen.sheet.size(), c.sheetSize) << c.theme;
        if (*c.problem == '\0') {
            EXPECT_TRUE(chosen.problem.isEmpty()) << chosen.problem.toStdString();
        } else {
            // Every refusal begins with the same line saying the default look stays, followed by
            // the case's own reason.
            EXPECT_TRUE(chosen.problem.startsWith(
                QStringLiteral("O arquivo de estilo escolhido não pôde ser usado; as telas ficam "
                               "com a aparência padrão.\n")))
                << chosen.problem.toStdString();
            EXPECT_TRUE(chosen.problem.contains(QString::fromUtf8(c.problem)))
                << chosen.problem.toStdString();
        }
    }
}
