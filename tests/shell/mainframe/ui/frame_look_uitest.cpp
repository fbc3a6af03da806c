// The main frame's look under the offscreen platform: the menu styles of "&X-Estilos de Menu"
// and the one the frame opens with, the menus at the screen font, the printer set-up, the window
// styles switch of [Temas] "Estilo" and where the style file choice starts.
#include "shell/mainframe/ui/main_frame.h"
#include "shell/mainframe/ui/printer_setup.h"
#include "shell/mainframe/ui/temas.h"

#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "shell/menu_rights.h"
#include "shell/menu_styles.h"
#include "shell/style_choice.h"
#include "tests/shell/frame_fixture.h"
#include "tests/support/files.h"
#include "tests/support/private_print_service.h"
#include "tests/support/qt_test_classes.h"

#include "platform/ini/ini_file.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QMdiArea>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <set>

using namespace shell;

namespace {

// A program whose login lets the operator in with every right. The help reminder is turned
// off: a dialog's event loop (the print dialog over a real printer) would start it.
struct Shop : frame_test::Program {
    Shop()
    {
        QVERIFY(platform::ini::IniFile(programIniPath(app.folders.program))
                    .setValue(QStringLiteral("Lembrete"), QStringLiteral("Lembrete"),
                              QStringLiteral("1")));
        app.services.login = [this](QWidget*) {
            app.operatorSession = {7, QStringLiteral("caixa"), QStringLiteral("Caixa"), false};
            return LoginOutcome::LoggedIn;
        };
        app.services.accessMask = [](const QString&, const QString&) {
            return ~std::uint32_t{0};
        };
    }
};

// What the operator sees of the menus: the bar with "&A-Cadastros" highlighted and that menu
// open with its first entry highlighted.
QByteArray menusPicture(Main& frame)
{
    QMenu* menu = frame.menuAction(-2)->menu();
    frame.menuBar()->setActiveAction(frame.menuAction(-2));
    QCoreApplication::processEvents();
    menu->setActiveAction(frame.menuAction(-3));
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QImage& image : {frame.menuBar()->grab().toImage(), menu->grab().toImage()})
        hash.addData(QByteArrayView(image.constBits(), image.sizeInBytes()));
    menu->hide();
    frame.menuBar()->setActiveAction(nullptr);
    return hash.result();
}

// Rejects the next print dialog that opens, and tells its title and confirm button.
struct PrintDialogWatch {
    PrintDialogWatch()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            title = dialog->windowTitle();
            if (auto* box = dialog->findChild<QDialogButtonBox*>())
                okText = box->button(QDialogButtonBox::Ok)->text();
            dialog->reject();
        });
        timer.start();
    }
    QTimer timer;
    QString title;
    QString okText;
};

} // namespace

class FrameLookTest : public QObject {
    Q_OBJECT
private slots:
    void eachMenuStyleChangesTheMenusAndIsKept();
    void frameOpensWithTheKeptMenuStyle();
    void menusFollowTheFramesScreenFont();
    void printerSetupOpensThePrintDialog();
    void estiloSwitchesTheWindowStylesAtOpening();
    void styleFileChoiceStartsInAFolderThatExists();
};

void FrameLookTest::eachMenuStyleChangesTheMenusAndIsKept()
{
    Shop shop;
    Main frame(shop.app);
    QVERIFY(frame.open());
    std::set<QByteArray> pictures{menusPicture(frame)};   // the plain look
    int styles = 0;
    for (const MenuEntry& entry : mainMenu()) {
        if (entry.action != MenuAction::MenuStyle)
            continue;
        ++styles;
        frame.choose(entry.number);
        QCOMPARE(readMenuTheme(shop.app.folders.program), entry.target);
        QCOMPARE(frame.menuBar()->styleSheet(), menuStyleSheet(entry.target));
        QVERIFY2(pictures.insert(menusPicture(frame)).second, qPrintable(entry.target));
    }
    QCOMPARE(styles, 19);
    QVERIFY(frame.close());
}

void FrameLookTest::frameOpensWithTheKeptMenuStyle()
{
    struct Case { const char* kept; const char* applied; };
    const Case cases[] = {{"VistaBlack", "VistaBlack"}, {nullptr, MenuStyleOff},
                          {"EstiloQueNaoExiste", "EstiloQueNaoExiste"}};
    for (const auto& c : cases) {
        Shop shop;
        if (c.kept)
            QVERIFY(writeMenuTheme(shop.app.folders.program, QString::fromLatin1(c.kept)));
        Main frame(shop.app);
        QVERIFY(frame.open());
        const QString sheet = menuStyleSheet(QString::fromLatin1(c.applied));
        QCOMPARE(frame.menuBar()->property("menuTheme").toString(),
                 QString::fromLatin1(c.applied));
        QCOMPARE(frame.menuBar()->styleSheet(), sheet);
        QCOMPARE(frame.menuAction(-99)->menu()->styleSheet(), sheet);
        QVERIFY(frame.close());
    }
}

void FrameLookTest::menusFollowTheFramesScreenFont()
{
    Shop shop;
    Main frame(shop.app);
    QVERIFY(frame.open());
    QFont screenFont = frame.font();
    screenFont.setPointSize(14);
    frame.setFont(screenFont);
    for (const int number : {-2, -39, -75, -95}) {
        QCOMPARE(frame.menuAction(number)->menu()->font().pointSize(), 14);
        QCOMPARE(frame.menuAction(number)->menu()->fontInfo().pointSize(), 14);
    }
    QVERIFY(frame.close());
}

// The entry opens the print dialog over the system's printers, or says that there is none, or
// that the print service could not be reached (a print service of the test's own, with no
// queue, then stopped); never "Procedure não definida".
void FrameLookTest::printerSetupOpensThePrintDialog()
{
    Shop shop;
    Main frame(shop.app);
    QVERIFY(frame.open());
    test_support::PrivatePrintService service;
    QVERIFY2(service.error().isEmpty(), qPrintable(service.error()));
    for (const bool running : {true, false}) {
        if (!running)
            service.stop();
        // Without a printer the entry says so, titled with its name.
        const auto before = shop.sink.shown.size();
        frame.choose(-24);
        QCOMPARE(shop.sink.shown.size(), before + 1);
        QCOMPARE(shop.sink.shown.back().caption, QString::fromUtf8(PrinterSetupTitle));
        const QString told = shop.sink.shown.back().text;
        QVERIFY2(told.startsWith(running ? QStringLiteral("Nenhuma impressora está instalada")
                                         : QStringLiteral("O serviço de impressão (CUPS) não "
                                                          "pôde ser alcançado")),
                 qPrintable(told));
    }

    // Over a printer: the dialog confirms a choice rather than printing, and a cancel keeps the
    // printer chosen before.
    shop.app.printerName = QStringLiteral("Balcao");
    PrintDialogWatch watch;
    QVERIFY(!runPrinterSetup(shop.app, &frame, {QStringLiteral("Balcao")}));
    QCOMPARE(watch.title, QString::fromUtf8(PrinterSetupTitle));
    QCOMPARE(watch.okText, QStringLiteral("&OK"));
    QCOMPARE(shop.app.printerName, QStringLiteral("Balcao"));
    QVERIFY(frame.close());
}

void FrameLookTest::estiloSwitchesTheWindowStylesAtOpening()
{
    const QString started = QStringLiteral("QPushButton { color: blue; }");
    struct Case { const char* settings; bool kept; };
    const Case cases[] = {{nullptr, false}, {"[Temas]\r\nEstilo=0\r\n", false},
                          {"[Temas]\r\nEstilo=1\r\n", true}};
    for (const auto& c : cases) {
        Shop shop;
        if (c.settings)
            test_support::writeAll(programIniPath(shop.app.folders.program), c.settings);
        qApp->setStyleSheet(started);   // as the program's start leaves it
        Main frame(shop.app);
        QVERIFY(frame.open());
        QCOMPARE(qApp->styleSheet(), c.kept ? started : QString());
        QVERIFY(frame.close());
    }
    qApp->setStyleSheet(QString());
}

void FrameLookTest::styleFileChoiceStartsInAFolderThatExists()
{
    frame_test::Program program;
    QDir(program.programFolder.path()).mkpath(QStringLiteral("programa"));
    program.app.folders.program = program.programFolder.file(QStringLiteral("programa"));
    const QString styles = stylesFolderPath(program.app.folders.program);
    ProcedureContext context(program.app);
    QMdiArea area;
    area.show();
    QPointer<Temas> window = new Temas(context);
    QStringList offered;
    window->setFileChooser([&](QWidget*, const QString& folder) {
        offered << folder;
        return QString();
    });
    QVERIFY(window->openInArea(area));
    QTest::mouseClick(window->button(QStringLiteral("Tema1")), Qt::LeftButton);
    QDir().mkpath(styles);
    QTest::mouseClick(window->button(QStringLiteral("Tema1")), Qt::LeftButton);
    QCOMPARE(offered, (QStringList{program.app.folders.program, styles}));
    QVERIFY(program.sink.shown.empty());
}

UI_TEST_CLASS(FrameLookTest)
#include "frame_look_uitest.moc"
