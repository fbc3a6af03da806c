// The main frame's panels and small windows under the offscreen platform: the wallpaper and
// style choices, the screen font switch, the help reminder, the quick-access rights, the About
// page, the new-version check and the status panel.
#include "shell/mainframe/ui/fontes.h"
#include "shell/mainframe/ui/lembrete.h"
#include "shell/mainframe/ui/menu_acesso_rapido.h"
#include "shell/mainframe/ui/meu_papel_parede.h"
#include "shell/mainframe/ui/mostra_registro.h"
#include "shell/mainframe/ui/sobre_o_sistema.h"
#include "shell/mainframe/ui/temas.h"
#include "shell/mainframe/ui/version_check_window.h"

#include "shell/app_state.h"
#include "shell/menu_rights.h"
#include "shell/procedure_context.h"
#include "shell/status_panel.h"
#include "shell/ui/appearance_services.h"
#include "tests/shell/frame_fixture.h"
#include "tests/support/loopback_server.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/qt_waits.h"

#include "platform/ini/ini_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <set>

using namespace shell;

namespace {

// Reads the whole file, or gives an empty array when it cannot be opened, so a file that never
// existed compares equal to one that is still missing.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces any earlier content; a failed open records the failure and returns from this helper
// only, so the calling test goes on to its own checks.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A browse the quick-access panel can start.
class FakeBrowse final : public ProcedureWindow {
public:
    // Registered under "PesquisaRoupas" in the quick-access test; only that procedure name is
    // relied on, and the other settings are passed as they stand.
    explicit FakeBrowse(ProcedureContext& context)
        : ProcedureWindow(context, {QStringLiteral("PesquisaRoupas"), {}, 1, false, false})
    {
    }
};

} // namespace

// Each slot builds its own frame_test::Program, context and MDI area, so no window, setting or
// message carries over from one slot to the next.
class PanelsUiTest : public QObject {
    Q_OBJECT
private slots:
    void wallpaperCancelaWritesNothing();
    void wallpaperOkKeepsTheChoiceOrGoesBack();
    void temasSwitchesAndChoosesWithoutTouchingTheOthers();
    void fontesSwitchAndChoice();
    void fontesColourIsChosenBesideTheFontDialog();
    void temasAndFontesHoldTheirButtonsAndTitle();
    void lembreteKeepsTheTickWhenItCloses();
    void quickAccessButtonsFollowTheMenuRights();
    void quickAccessButtonsCarryTheirIcons();
    void aboutPageIsWrittenAndOutsideAddressesGoToTheBrowser();
    void versionCheckTellsTheResult();
    void versionCheckEndsWithItsWindow();
    void statusPanelShowsTheOperatorAndStartsTheQuickAccess();
};

// ---- Wallpaper ---------------------------------------------------------------------------------

void PanelsUiTest::wallpaperCancelaWritesNothing()
{
    frame_test::Program program;
    const QString ini = MeuPapelParede::wallpaperIniPath(program.app.folders.userConfig);
    // Seeds a stored choice with CRLF line ends and a backslashed path, so the window must show
    // that path when it opens.
    writeFile(ini, "[WallPaper]\r\nVesk=C:\\fotos\\antiga.jpg\r\n");
    const QByteArray before = fileBytes(ini);
    ProcedureContext context(program.app);   // outlives the windows in the area
    QMdiArea area;
    area.show();
    QPointer<MeuPapelParede> w = new MeuPapelParede(context);
    // Answers with a new file only when offered exactly the stored path, so the entry changing
    // after LookupFile proves the entry's current text was passed in; any other input gives an
    // empty string.
    w->setFileChooser([](QWidget*, const QString& current) {
        return current == QStringLiteral("C:\\fotos\\antiga.jpg")
            ? QStringLiteral("/fotos/nova.png")
            : QString();
    });
    QVERIFY(w->openInArea(area));
    QCOMPARE(w->pictureEntry()->text(), QStringLiteral("C:\\fotos\\antiga.jpg"));
    QTest::mouseClick(w->button("LookupFile"), Qt::LeftButton);
    // The chosen path is shown with the platform's separators: backslashes on Windows, unchanged
    // elsewhere.
    QCOMPARE(w->pictureEntry()->text(), QDir::toNativeSeparators("/fotos/nova.png"));
    // Attached after the window opened, so the single signal counted is the one Cancel sends.
    QSignalSpy finished(w.data(), &ProcedureWindow::finished);
    QTest::mouseClick(w->button("Cancel"), Qt::LeftButton);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished[0][0].value<Response>(), Response::Cancelled);
    // A byte-for-byte comparison: Cancel neither rewrites nor reformats the file, even though the
    // entry was changed.
    QCOMPARE(fileBytes(ini), before);
    // The sink records every message box the program shows; Cancel shows none.
    QVERIFY(program.sink.shown.empty());
}

void PanelsUiTest::wallpaperOkKeepsTheChoiceOrGoesBack()
{
    frame_test::Program program;
    const QString ini = MeuPapelParede::wallpaperIniPath(program.app.folders.userConfig);
    ProcedureContext context(program.app);   // outlives the windows in the area
    QMdiArea area;
    area.show();
    {
        QPointer<MeuPapelParede> w = new MeuPapelParede(context);
        QVERIFY(w->openInArea(area));
        // A fresh program has no wallpaper file yet, so the entry starts empty.
        QVERIFY(w->pictureEntry()->text().isEmpty());   // no file yet
        w->pictureEntry()->setText(QStringLiteral("/fotos/time.jpg"));
        QTest::mouseClick(w->button("OkButton"), Qt::LeftButton);
        // The "?" default would show up if the key were missing, so a match proves OK wrote the
        // typed path.
        QCOMPARE(platform::ini::IniFile(ini).value("WallPaper", "Vesk", "?"),
                 QStringLiteral("/fotos/time.jpg"));
        // OK also shows the notice that the choice takes effect only at the next start, as the
        // last message.
        QCOMPARE(program.sink.texts().back(),
                 QStringLiteral("Para que a seleção tenha efeito deve sair do sistema e entrar "
                                "outra vez"));
    }
    // A second window reads back what the first one stored.
    QPointer<MeuPapelParede> back = new MeuPapelParede(context);
    QVERIFY(back->openInArea(area));
    QCOMPARE(back->pictureEntry()->text(), QStringLiteral("/fotos/time.jpg"));
    back->backToPrevious()->setChecked(true);
    QTest::mouseClick(back->button("OkButton"), Qt::LeftButton);
    // With "back to previous" ticked, OK leaves the key present but empty: the result is an empty
    // string, not the "?" default.
    QCOMPARE(platform::ini::IniFile(ini).value("WallPaper", "Vesk", "?"), QString());
}

// ---- Styles and fonts --------------------------------------------------------------------------

void PanelsUiTest::temasSwitchesAndChoosesWithoutTouchingTheOthers()
{
    frame_test::Program program;
    // The styles folder sits beside the program folder: keep both inside the test's folder.
    QDir(program.programFolder.path()).mkpath("programa");
    // Moving the program folder one level down makes "../ESTILOS" resolve inside the test's own
    // folder.
    program.app.folders.program = program.programFolder.file("programa");
    const QString program_ = program.app.folders.program;
    QDir(program_).mkpath("../ESTILOS");
    const QString sheet = QDir(stylesFolderPath(program_)).filePath("azul.qss");
    writeFile(sheet, "QPushButton { color: blue; }");
    // Two files are written: the kit file holds Theme and Enabled in section "vestrina", and the
    // program's settings file holds Estilo in section "Temas".
    const QString kit = stylesIniPath(program_);
    const QString settings = QDir(program_).filePath("vestrina.INI");
    ProcedureContext context(program.app);   // outlives the windows in the area
    QMdiArea area;
    area.show();
    QPointer<Temas> w = new Temas(context);
    QString offeredFolder;
    // Records which folder the window offers and answers with the prepared sheet.
    w->setFileChooser([&](QWidget*, const QString& folder) {
        offeredFolder = folder;
        return sheet;
    });
    QVERIFY(w->openInArea(area));

    // Tema1 only chooses: it stores Theme but neither switches styling on nor applies the sheet.
    QTest::mouseClick(w->button("Tema1"), Qt::LeftButton);
    QCOMPARE(offeredFolder, stylesFolderPath(program_));
    const QString theme = platform::ini::IniFile(kit).value("vestrina", "Theme", "");
    // The stored path is normalized before comparing, so a different separator form still matches.
    QCOMPARE(platform::ini::normalizePath(theme), sheet);
    // Called without a default, value is tested for the key's absence; neither switch has been
    // written yet.
    QVERIFY(!platform::ini::IniFile(kit).value("vestrina", "Enabled"));
    QVERIFY(!platform::ini::IniFile(settings).value("Temas", "Estilo"));
    QVERIFY(qApp->styleSheet().isEmpty());   // styling is still off

    // Tema3 switches styling on: both files get 1, and the sheet's text becomes the application's
    // style sheet.
    QTest::mouseClick(w->button("Tema3"), Qt::LeftButton);
    QCOMPARE(platform::ini::IniFile(kit).value("vestrina", "Enabled", ""), QStringLiteral("1"));
    QCOMPARE(platform::ini::IniFile(settings).value("Temas", "Estilo", ""), QStringLiteral("1"));
    QCOMPARE(qApp->styleSheet(), QStringLiteral("QPushButton { color: blue; }"));

    // Tema2 switches it off again: both files get 0 and the application's style sheet is cleared.
    QTest::mouseClick(w->button("Tema2"), Qt::LeftButton);
    QCOMPARE(platform::ini::IniFile(kit).value("vestrina", "Enabled", ""), QStringLiteral("0"));
    QCOMPARE(platform::ini::IniFile(settings).value("Temas", "Estilo", ""), QStringLiteral("0"));
    QVERIFY(qApp->styleSheet().isEmpty());

    // A cancelled choice writes nothing.
    const QByteArray before = fileBytes(kit);
    // A chooser that answers with an empty string stands for a cancelled choice.
    w->setFileChooser([](QWidget*, const QString&) { return QString(); });
    QTest::mouseClick(w->button("Tema1"), Qt::LeftButton);
    QCOMPARE(fileBytes(kit), before);
    QVERIFY(program.sink.shown.empty());

    // A choice that is no style file (a device that never ends) keeps the default look and
    // says why, when styling is switched on and again at the next start.
    w->setFileChooser([](QWidget*, const QString&) { return QStringLiteral("/dev/zero"); });
    // Styling is off at this point, so Tema1 stores the path without reading the file.
    QTest::mouseClick(w->button("Tema1"), Qt::LeftButton);
    QVERIFY(program.sink.shown.empty());   // styling is off: nothing is read
    // Switching on reads the chosen file; it is not a regular file, so the look stays default and
    // exactly one message explains why.
    QTest::mouseClick(w->button("Tema3"), Qt::LeftButton);
    QVERIFY(qApp->styleSheet().isEmpty());
    QCOMPARE(program.sink.shown.size(), std::size_t(1));
    QVERIFY(program.sink.shown[0].text.contains(
        QStringLiteral("/dev/zero não é um arquivo comum")));
    // Applying the stored choice as at start fails in the same way and reports through the given
    // sink, adding a second message.
    QVERIFY(!applyChosenStyle(program_, &program.sink));
    QCOMPARE(program.sink.shown.size(), std::size_t(2));
}

void PanelsUiTest::fontesSwitchAndChoice()
{
    frame_test::Program program;
    const QString settings = QDir(program.app.folders.program).filePath("vestrina.INI");
    ProcedureContext context(program.app);   // outlives the windows in the area
    QMdiArea area;
    area.show();
    QPointer<Fontes> w = new Fontes(context);
    int dialogs = 0;
    // Counts each opening and returns Courier 12 bold, keeping the colour it was given, so the
    // stored values can be traced back to this stub.
    w->setFontChooser([&](QWidget*, const QFont& initial,
                          const QColor& color) -> std::optional<Fontes::Choice> {
        ++dialogs;
        QFont chosen = initial;
        chosen.setFamily(QStringLiteral("Courier"));
        chosen.setPointSize(12);
        chosen.setBold(true);
        return Fontes::Choice{chosen, color};
    });
    QVERIFY(w->openInArea(area));
    // The leading space is part of the caption and must be kept.
    QCOMPARE(w->button("AtivaDesativaFonte")->text(),
             QStringLiteral(" Desativa Seleção de Fontes"));

    // The first press switches selection off: Disable=1 is written under the empty section name,
    // the program's font state is marked disabled, the caption flips and a notice is shown.
    QTest::mouseClick(w->button("AtivaDesativaFonte"), Qt::LeftButton);
    QCOMPARE(platform::ini::IniFile(settings).value("", "Disable", ""), QStringLiteral("1"));
    QVERIFY(program.app.screenFont.disabled);
    QCOMPARE(w->button("AtivaDesativaFonte")->text(), QStringLiteral(" Ativa Seleção de Fontes"));
    QCOMPARE(program.sink.texts().back(), QStringLiteral("Seleção de Fontes Desativada !"));

    // Switched off, choosing only warns.
    QTest::mouseClick(w->button("SelecionaFonte"), Qt::LeftButton);
    // While switched off the font chooser is never called, and the warning carries the caption
    // "Aviso".
    QCOMPARE(dialogs, 0);
    QCOMPARE(program.sink.shown.back().caption, QStringLiteral("Aviso"));
    QVERIFY(!platform::ini::IniFile(settings).value("", "FontName"));

    // A second press switches selection back on, writing Disable=0.
    QTest::mouseClick(w->button("AtivaDesativaFonte"), Qt::LeftButton);
    QCOMPARE(platform::ini::IniFile(settings).value("", "Disable", ""), QStringLiteral("0"));
    QTest::mouseClick(w->button("SelecionaFonte"), Qt::LeftButton);
    QCOMPARE(dialogs, 1);
    QCOMPARE(platform::ini::IniFile(settings).value("", "FontName", ""), QStringLiteral("Courier"));
    QCOMPARE(platform::ini::IniFile(settings).value("", "FontSize", ""), QStringLiteral("12"));
    // The style is stored as the numeric weight of the bold font, 700, and the family and size as
    // the stub set them.
    QCOMPARE(platform::ini::IniFile(settings).value("", "FontStyle", ""), QStringLiteral("700"));
    QCOMPARE(program.app.screenFont.name, QStringLiteral("Courier"));
    // After a choice the window shows the notice that begins "A tela seguinte permite".
    QVERIFY(program.sink.texts().back().startsWith(QStringLiteral("A tela seguinte permite")));
}

// The font dialog carries a colour button: the colour typed in its dialog is stored as
// "FontColor" (blue-green-red), shown on this window at once and on every window opened after.
void PanelsUiTest::fontesColourIsChosenBesideTheFontDialog()
{
    frame_test::Program program;
    // Without the appearance services, windows would not take the screen font or its colour, and
    // the later palette checks would fail.
    shell::installAppearanceServices(program.app);   // windows take the screen font
    const QString settings = QDir(program.app.folders.program).filePath("vestrina.INI");
    ProcedureContext context(program.app);   // outlives the windows in the area
    QMdiArea area;
    area.show();
    QPointer<Fontes> w = new Fontes(context);
    QVERIFY(w->openInArea(area));

    QString fontTitle;
    QString colorTitle;
    // Set up before the press on SelecionaFonte because that press returns only after the dialog
    // closes; the handler drives the dialog and presses its OK.
    test_support::whenShown<QFontDialog>([&](QFontDialog& dialog) {
        fontTitle = dialog.windowTitle();
        // It opens on the window's own font, upright: a plain OK changes nothing but the colour.
        QVERIFY(!dialog.currentFont().italic());
        // The colour button is looked up by object name inside the standard font dialog, where
        // Fontes places it.
        auto* colorButton = dialog.findChild<QPushButton*>(QStringLiteral("CorDaFonte"));
        QVERIFY(colorButton);
        QCOMPARE(colorButton->text(), QStringLiteral("&Cor da Fonte..."));
        // Armed before the colour button is pressed, for the same reason as the font dialog
        // handler.
        test_support::whenShown<QColorDialog>([&](QColorDialog& colors) {
            colorTitle = colors.windowTitle();
            // Of the colour dialog's line edits, only the one already holding a '#' value is typed
            // into; the others are skipped.
            for (QLineEdit* e : colors.findChildren<QLineEdit*>()) {
                if (!e->text().startsWith(QLatin1Char('#')))
                    continue;   // the HTML field
                e->setFocus();
                // Selecting everything first makes the typed value replace the old one instead of
                // being appended to it.
                e->selectAll();
                QTest::keyClicks(e, QStringLiteral("#c00000"));
            }
            auto* box = colors.findChild<QDialogButtonBox*>();
            QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        QTest::mouseClick(colorButton, Qt::LeftButton);
        // The button's icon is a swatch of the chosen colour; its centre pixel in an 8 by 8 pixmap
        // must be the typed red.
        QCOMPARE(colorButton->icon().pixmap(8, 8).toImage().pixelColor(4, 4), QColor(0xc0, 0, 0));
        auto* box = dialog.findChild<QDialogButtonBox*>();
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QTest::mouseClick(w->button("SelecionaFonte"), Qt::LeftButton);
    QCOMPARE(fontTitle, QStringLiteral("Selecione uma Fonte"));
    QCOMPARE(colorTitle, QStringLiteral("Selecione a Cor da Fonte"));
    // Blue-green-red order puts red in the lowest byte: blue 0, green 0 and red 0xc0 give (0 <<
    // 16) | (0 << 8) | 192 = 192.
    QCOMPARE(platform::ini::IniFile(settings).value("", "FontColor", ""), QStringLiteral("192"));
    QCOMPARE(program.app.screenFont.color, 192);
    // The window that made the choice repaints its text in the new colour at once.
    QCOMPARE(w->palette().color(QPalette::WindowText), QColor(0xc0, 0, 0));
    QVERIFY(program.sink.texts().back().startsWith(QStringLiteral("A tela seguinte permite")));

    // A window opened afterwards takes the stored colour through the appearance services.
    QPointer<Temas> later = new Temas(context);
    QVERIFY(later->openInArea(area));
    QCOMPARE(later->palette().color(QPalette::WindowText), QColor(0xc0, 0, 0));
}

// With the frames on the buttons and at the default or a 14-point screen font, each button
// shows its whole caption and the title bar its whole title; a font chosen in Fontes reaches
// its framed buttons at once.
void PanelsUiTest::temasAndFontesHoldTheirButtonsAndTitle()
{
    // Two passes: 0 leaves the screen font at its default, and 14 sets a larger size on the
    // default family.
    for (const int points : {0, 14}) {
        frame_test::Program program;
        shell::installAppearanceServices(program.app);
        if (points > 0) {
            program.app.screenFont.name = QApplication::font().family();
            program.app.screenFont.size = points;
            program.app.screenFontRead = true;
        }
        ProcedureContext context(program.app);   // outlives the windows in the area
        QMdiArea area;
        // A fixed area size keeps the layouts comparable between the two passes and between runs.
        area.resize(1366, 700);
        area.show();
        // A button holds its caption when it is at least as wide and as tall as its size hint.
        const auto holdsAll = [](ProcedureWindow* w) {
            const auto buttons = w->findChildren<QPushButton*>();
            return std::all_of(buttons.begin(), buttons.end(), [](QPushButton* b) {
                return b->width() >= b->sizeHint().width()
                       && b->height() >= b->sizeHint().height();
            });
        };
        // QVERIFY inside this lambda returns only from the lambda, yet still records the failure
        // for the test.
        const auto fits = [&](ProcedureWindow* w) {
            // openInArea places the window inside a QMdiSubWindow, which becomes its parent
            // widget.
            auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
            QVERIFY(sub);
            // Retried, because sizes settle only once the pending layout events have run.
            QTRY_VERIFY(holdsAll(w));
            // The sub-window must be wider than its title's text at the sub-window's own font.
            QVERIFY(sub->width()
                    > QFontMetrics(sub->font()).horizontalAdvance(sub->windowTitle()));
        };
        QPointer<Temas> temas = new Temas(context);
        QVERIFY(temas->openInArea(area));
        fits(temas);
        QPointer<Fontes> fontes = new Fontes(context);
        // This stub only raises the size to 16 points, so any change seen afterwards comes from
        // the size alone.
        fontes->setFontChooser([](QWidget*, const QFont& initial,
                                  const QColor& color) -> std::optional<Fontes::Choice> {
            QFont chosen = initial;
            chosen.setPointSize(16);
            return Fontes::Choice{chosen, color};
        });
        QVERIFY(fontes->openInArea(area));
        fits(fontes);
        // A non-empty style sheet on the button is what marks it as framed.
        QVERIFY(!fontes->button("SelecionaFonte")->styleSheet().isEmpty());   // framed
        QTest::mouseClick(fontes->button("SelecionaFonte"), Qt::LeftButton);
        // Every button of Fontes, not only the one pressed, must take the 16-point font at once
        // and still fit its caption.
        for (auto* b : fontes->findChildren<QPushButton*>()) {
            QCOMPARE(b->font().pointSize(), 16);
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        }
    }
}

// ---- Reminder and quick access -----------------------------------------------------------------

void PanelsUiTest::lembreteKeepsTheTickWhenItCloses()
{
    frame_test::Program program;
    const QString settings = QDir(program.app.folders.program).filePath("vestrina.INI");
    ProcedureContext context(program.app);   // outlives the windows in the area
    QMdiArea area;
    area.show();
    QPointer<Lembrete> w = new Lembrete(context);
    QVERIFY(w->openInArea(area));
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QVERIFY(sub);
    // With no close box, the exit button is the way out, and that is where the tick is saved.
    QVERIFY(!sub->windowFlags().testFlag(Qt::WindowCloseButtonHint));   // no close box
    QVERIFY(!w->dontShowAgain()->isChecked());
    w->dontShowAgain()->setChecked(true);
    QTest::mouseClick(w->exitButton(), Qt::LeftButton);
    // The tick is stored as 1 under key "Lembrete" in section "Lembrete" of the program's settings
    // file.
    QCOMPARE(platform::ini::IniFile(settings).value("Lembrete", "Lembrete", ""),
             QStringLiteral("1"));
}

void PanelsUiTest::quickAccessButtonsFollowTheMenuRights()
{
    frame_test::Program program;
    // Held by reference in the lambda below, so a later change to this mask is seen by every
    // rights check that follows.
    std::uint32_t mask = (1u << int(MainRight::Access)) | (1u << int(MainRight::Cadastros))
                         | (1u << int(MainRight::OutrosCad));
    // Rights come only from the main procedure's entry; any other procedure name gets no rights at
    // all.
    program.app.services.accessMask = [&](const QString& procedure, const QString&) {
        return procedure == QLatin1String(MainProcedureName) ? mask : 0u;
    };
    int started = 0;
    // Maps a procedure name to a factory; the counter shows that a press really went through this
    // registry.
    program.app.services.procedures[QStringLiteral("PesquisaRoupas")] =
        [&](ProcedureContext& context) -> QWidget* {
        ++started;
        return new FakeBrowse(context);
    };
    ProcedureContext context(program.app);   // outlives the windows in the area
    QMdiArea area;
    area.show();
    QPointer<MenuAcessoRapido> w = new MenuAcessoRapido(context);
    QVERIFY(w->openInArea(area));
    QVERIFY(w->button("BUTTON_A:2")->isEnabled());     // B-Roupas
    QVERIFY(!w->button("BUTTON_2")->isEnabled());      // 2-Cadastro de Clientes
    QVERIFY(w->button("BUTTON_6")->isEnabled());       // not in the menu: the frame's right

    // Starting the browse goes through the registered factory exactly once.
    QTest::mouseClick(w->button("BUTTON_A:2"), Qt::LeftButton);
    QCOMPARE(started, 1);
    QVERIFY(!w->parentWidget()->isEnabled());          // the panel waits for the browse
    // Two sub-windows: the quick-access panel and the browse it started.
    QCOMPARE(area.subWindowList().size(), 2);

    // A right taken away meanwhile is checked again at the press.
    mask = 1u << int(MainRight::Access);
    // applyRights reads the mask again and disables the button whose right is gone.
    w->applyRights();
    QVERIFY(!w->button("BUTTON_A:2")->isEnabled());
}

// The six buttons of the daily work and the help button carry their pictures, each its own,
// and keep them at a 14-point screen font; the register buttons have none.
void PanelsUiTest::quickAccessButtonsCarryTheirIcons()
{
    frame_test::Program program;
    shell::installAppearanceServices(program.app);
    program.app.screenFont.name = QApplication::font().family();
    program.app.screenFont.size = 14;
    program.app.screenFontRead = true;
    ProcedureContext context(program.app);   // outlives the windows in the area
    QMdiArea area;
    area.resize(1366, 700);
    area.show();
    QPointer<MenuAcessoRapido> w = new MenuAcessoRapido(context);
    QVERIFY(w->openInArea(area));
    std::set<QByteArray> pictures;
    int withIcon = 0;
    // Uses the icon's raw image bytes at the button's icon size as a key, so two identical
    // pictures give equal keys.
    const auto picture = [](QPushButton* b) {
        const QImage image = b->icon().pixmap(b->iconSize()).toImage();
        return QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    };
    // The table of quick-access buttons drives the check: each entry's control must exist, and it
    // has an icon exactly when the entry names one.
    for (const QuickAccessButton& entry : quickAccessButtons()) {
        QPushButton* b = w->button(entry.control);
        QVERIFY2(b, qPrintable(entry.control));
        QCOMPARE(b->icon().isNull(), entry.icon.isEmpty());
        if (entry.icon.isEmpty())
            continue;
        ++withIcon;
        // insert returns false on a duplicate, so each button must show its own picture.
        QVERIFY2(pictures.insert(picture(b)).second, qPrintable(entry.icon));
        // Retried until the layout has settled at the 14-point font.
        QTRY_VERIFY2(b->width() >= b->sizeHint().width(), qPrintable(entry.text));
    }
    // Exactly six table entries carry a picture.
    QCOMPARE(withIcon, 6);
    auto* help = w->findChild<QPushButton*>(QStringLiteral("BotaoToolTip"));
    QVERIFY(!help->icon().isNull());
    // The help button's picture must also differ from all six.
    QVERIFY(pictures.insert(picture(help)).second);
}

// ---- About, new version, status panel ----------------------------------------------------------

void PanelsUiTest::aboutPageIsWrittenAndOutsideAddressesGoToTheBrowser()
{
    frame_test::Program program;
    const QString page = SobreOSistema::pagePath(program.app.folders.program);
    // Stale content that must be replaced.
    writeFile(page, "antiga");
    ProcedureContext context(program.app);   // outlives the windows in the area
    QMdiArea area;
    area.show();
    QPointer<SobreOSistema> w = new SobreOSistema(context);
    // Creating the window already rewrites the page with the version text, before it is opened.
    QVERIFY(fileBytes(page).contains("Versão: 048.0030.01"));
    QList<QUrl> outside;
    // Records the addresses handed outside instead of starting a browser, and reports success.
    w->setOutsideOpener([&](const QUrl& url) {
        outside << url;
        return true;
    });
    QVERIFY(w->openInArea(area));
    QCOMPARE(w->viewer()->source(), QUrl::fromLocalFile(page));
    QCOMPARE(w->windowTitle(), QStringLiteral("Sobre o Sistema"));

    w->address()->setText(QStringLiteral("https://www.exemplo.com.br/"));
    // An outside address is handed to the opener exactly once, and the viewer keeps showing the
    // local page.
    w->go();
    QCOMPARE(outside, QList<QUrl>{QUrl(QStringLiteral("https://www.exemplo.com.br/"))});
    QCOMPARE(w->viewer()->source(), QUrl::fromLocalFile(page));   // the viewer stays local
    // External links stay off, so the viewer itself never follows an outside link.
    QVERIFY(w->viewer()->openExternalLinks() == false);
}

void PanelsUiTest::versionCheckTellsTheResult()
{
    frame_test::Program program;
    writeFile(QDir(program.app.folders.program).filePath("vestrina.INI"),
              "[Atualizacao]\r\nEndereco=ftps://srv/KTW/\r\nUsuario=loja\r\nSenha=s\r\n");
    ProcedureContext context(program.app);   // outlives the windows in the area
    QMdiArea area;
    area.show();
    // The third argument replaces the download: it writes a small version file at the requested
    // destination and reports success, so no network is used.
    QPointer<CheckForNewVersion> w = new CheckForNewVersion(
        context, nullptr, [](const FetchRequest& request) {
            QFile file(request.destination);
            file.open(QIODevice::WriteOnly);
            file.write("[14]\r\nver=048.0031.00\r\n");
            return FetchResult{true, {}};
        });
    // Attached before opening, since the check starts when the window opens and ends by signal,
    // waited for up to five seconds.
    QSignalSpy checked(w.data(), &CheckForNewVersion::checked);
    QVERIFY(w->openInArea(area));
    QVERIFY(checked.wait(5000));
    // The fetched version is higher than the current one, so the verdict is NewVersion and the
    // message shows both.
    QCOMPARE(checked[0][0].value<VersionVerdict>(), VersionVerdict::NewVersion);
    QVERIFY(program.sink.texts().back().startsWith(
        QStringLiteral("Sua versão atual é: 048.0030.01\nNova versão.......: 048.0031.00")));

    // Without an address the check says it could not be made.
    writeFile(QDir(program.app.folders.program).filePath("vestrina.INI"), "");
    QPointer<CheckForNewVersion> again = new CheckForNewVersion(context);
    QSignalSpy second(again.data(), &CheckForNewVersion::checked);
    QVERIFY(again->openInArea(area));
    QVERIFY(second.wait(5000));
    QCOMPARE(second[0][0].value<VersionVerdict>(), VersionVerdict::NotChecked);
    QVERIFY(program.sink.texts().back().startsWith(
        QStringLiteral("Não foi possível verificar se há uma nova versão.")));
}

// The window closed by its close box while the transfer waits on a server that never answers:
// the transfer ends with the window (its own time limits, ten minutes here, never come into
// it), so nothing of the check still runs once the window is gone, and nothing shows.
void PanelsUiTest::versionCheckEndsWithItsWindow()
{
    frame_test::Program program;
    // A silent server accepts connections but never answers, so the transfer can only end from the
    // client's side.
    test_support::LoopbackServer silent(test_support::LoopbackServer::Scheme::Silent, {});
    QVERIFY(silent.listening());
    // The update address points at the silent server's port on the loopback address.
    writeFile(QDir(program.app.folders.program).filePath("vestrina.INI"),
              QStringLiteral("[Atualizacao]\r\nEndereco=ftps://127.0.0.1:%1/KTW/\r\n")
                  .arg(silent.port())
                  .toLatin1());
    ProcedureContext context(program.app);
    QMdiArea area;
    area.show();
    QPointer<CheckForNewVersion> w =
        new CheckForNewVersion(context, nullptr, [](const FetchRequest& request) {
            // Both time limits are raised to 600 seconds so that, within the wait bound, only
            // closing the window can end the transfer.
            FetchRequest patient = request;
            patient.connectTimeoutSeconds = patient.timeoutSeconds = 600;
            return fetchWithCurl(patient);
        });
    QVERIFY(w->openInArea(area));
    // Waits until the transfer has reached the server, so the close happens during a live
    // connection.
    QVERIFY(QTest::qWaitFor([&] { return silent.accepted() == 1; },
                            test_support::WaitBoundMs));
    QVERIFY(w->isChecking());
    // Closing through the sub-window, as the close box does.
    QVERIFY(qobject_cast<QMdiSubWindow*>(w->parentWidget())->close());
    // The window may already be deleted at this point; if it still exists, it must have stopped
    // checking.
    QVERIFY(!w || !w->isChecking());
    // The server sees the connection ended by the client, proving the transfer itself was stopped.
    QVERIFY(QTest::qWaitFor([&] { return silent.endedByClient() == 1; },
                            test_support::WaitBoundMs));
    // The window is deleted once the pending events run, and no late result shows a message.
    QTRY_VERIFY(!w);
    QVERIFY(program.sink.shown.empty());
}

void PanelsUiTest::statusPanelShowsTheOperatorAndStartsTheQuickAccess()
{
    frame_test::Program program;
    // A name with markup, to check that it is shown as plain text.
    program.app.operatorSession.name = QStringLiteral("<b>Maria</b> da Silva");
    program.app.operatorSession.administrator = true;
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    // The context is created on the heap and handed to the window, so it lives as long as the
    // window; the reference is taken before the move.
    auto context = std::make_unique<ProcedureContext>(program.app);
    QPointer<MostraRegistro> w = new MostraRegistro(*context);
    w->adoptContext(std::move(context));
    QVERIFY(w->openInArea(area));
    QCOMPARE(w->operatorLabel()->text(), QStringLiteral("<b>Maria</b> da Silva"));
    // Plain text format makes the markup show literally instead of being rendered as bold.
    QCOMPARE(w->operatorLabel()->textFormat(), Qt::PlainText);
    QVERIFY(w->dateTimeLabel()->text().contains(QStringLiteral(", ")));
    QCOMPARE(w->homePageLabel()->text(), QStringLiteral("www.vestrinaktw.com.br"));
    // The status panel's sub-window has no frame.
    QVERIFY(w->parentWidget()->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(area.subWindowList().size(), 2);
    // Opening the status panel also opens the quick-access panel as the second sub-window.
    QVERIFY(qobject_cast<MenuAcessoRapido*>(area.subWindowList().at(1)->widget()));
    // Deleting the sub-windows also deletes their widgets, and with the status panel the context
    // it adopted.
    qDeleteAll(area.subWindowList());
}

UI_TEST_CLASS(PanelsUiTest)
#include "panels_uitest.moc"
