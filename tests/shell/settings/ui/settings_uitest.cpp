// The shop settings browse and form offscreen, in an MDI area as in the main frame: insert,
// change and delete through the form, a change made meanwhile by another station, a text the
// file cannot hold named on its tab, the one record rule, the printer and print-mode rules,
// Enter as Tab, the history copy, and the list layout and tab keys.
#include "shell/settings/ui/cadastra_usuarios.h"
#include "shell/settings/ui/avisa_limita_registros.h"
#include "shell/settings/ui/pesquisa_usuarios.h"

#include "shell/app_state.h"
#include "shell/frames/browse_layout.h"
#include "shell/main_frame_rules.h"
#include "shell/ui/appearance_services.h"
#include "startup/tables/usuario.h"
#include "tests/shell/frame_fixture.h"
#include "tests/support/mdi_windows.h"
#include "tests/support/qt_test_classes.h"

#include "platform/ini/ini_file.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace shell;
using startup::MessageButton;
using startup::UsuarioRecord;

namespace {

using test_support::openWindow;

QLineEdit* entry(QWidget* form, const char* field)
{
    return form->findChild<QLineEdit*>(QStringLiteral("USU:") + QString::fromLatin1(field));
}

// A station of its own on the same data folder.
struct Station {
    explicit Station(AppState& app) : context(app) { context.useTable(startup::usuarioTable()); }
    platform::tables::Table<UsuarioRecord>& usuario()
    {
        return context.tables().table(startup::usuarioTable());
    }
    // Stores the settings record with `abbreviation` as the shop's short name and `printMode`,
    // and whatever else the record holds already.
    bool add(const QString& abbreviation, std::uint8_t printMode)
    {
        usuario().rec.usuarioEmprResu = abbreviation;
        usuario().rec.tipoImpressora = printMode;
        return static_cast<bool>(usuario().add());
    }
    std::vector<UsuarioRecord> records()
    {
        std::vector<UsuarioRecord> out;
        usuario().setPhysical();
        while (usuario().next())
            out.push_back(usuario().rec);
        return out;
    }
    ProcedureContext context;
};

struct Fixture {
    Fixture()
    {
        program.app.operatorSession.administrator = true;   // every right
        area.resize(900, 700);
        area.show();
    }
    // The windows and their contexts go while the program state is still there.
    ~Fixture()
    {
        test_support::closeAreaWindows(area, /*deleteLeft=*/true);
    }
    Pesquisa_usuarios* openBrowse()
    {
        auto context = std::make_unique<ProcedureContext>(program.app);
        auto* browse = new Pesquisa_usuarios(*context);
        browse->adoptContext(std::move(context));
        browse->openInArea(area);
        return browse;
    }
    // Presses a browse button and waits for its form.
    Cadastra_usuarios* openForm(Pesquisa_usuarios* browse, void (frames::BrowseWindow::*press)())
    {
        (browse->*press)();
        return openWindow<Cadastra_usuarios>();
    }
    // Waits until the browse has gone on from its form.
    static bool settled(Pesquisa_usuarios* browse)
    {
        return QTest::qWaitFor([&] { return !browse->isCalling() && !browse->isUpdating(); });
    }
    std::vector<QString> listTexts(Pesquisa_usuarios* browse)
    {
        std::vector<QString> out;
        for (int r = 0; r < browse->listWidget()->model()->rowCount(); ++r)
            out.push_back(browse->listWidget()->model()->index(r, 0).data().toString());
        return out;
    }

    frame_test::Program program;
    QMdiArea area;
};

} // namespace

class SettingsWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void insertChangeAndDeleteGoThroughTheForm();
    void aSecondRecordIsRefusedWithTheNotice();
    void aChangeByAnotherStationShowsTheStoredRecord();
    void aMessageTheFileCannotHoldIsNamedOnItsTab();
    void printModeAndPrinterRulesHoldOnEveryPath();
    void tagsTurnedOffLetOnePrinterServeTheNotes();
    void enterAsTabChangesOnlyAfterAWrite();
    void layoutAndTabKeysAreWrittenAndReadBack();
    void everyButtonShowsItsWholeCaptionAtA14PointScreenFont();
    void theDesignedColumnShowsItsWholeHeading();
};

void SettingsWindowsTest::insertChangeAndDeleteGoThroughTheForm()
{
    Fixture f;
    auto* browse = f.openBrowse();
    QVERIFY(browse->listWidget()->model()->rowCount() == 0);
    QVERIFY(!browse->changeButton()->isEnabled());
    QVERIFY(!browse->deleteButton()->isEnabled());
    QVERIFY(browse->insertButton()->isEnabled());

    auto* form = f.openForm(browse, &frames::BrowseWindow::pressInsert);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Registo será incluido"));
    QVERIFY(!browse->parentWidget()->isEnabled());   // the caller waits for its form
    // The defaults of a new record.
    QCOMPARE(entry(form, "QTDADEDIASENTREGA")->text(), QStringLiteral("2"));
    QCOMPARE(entry(form, "PERCENTUALDOMICILIO")->text(), QStringLiteral("20,00"));
    QCOMPARE(form->printModeChoice()->checkedId(), 0);
    entry(form, "USUARIOEMPRRESU")->setText(QStringLiteral("Lavanderia Azul"));
    entry(form, "USUARIOEMPRESA")->setText(QStringLiteral("Lavanderia Azul Ltda"));
    form->pressOk();
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.listTexts(browse), std::vector<QString>{QStringLiteral("Lavanderia Azul")});
    QVERIFY(browse->changeButton()->isEnabled());

    Station other(f.program.app);
    auto stored = other.records();
    QCOMPARE(stored.size(), std::size_t{1});
    QCOMPARE(stored[0].usuarioEmpresa, QStringLiteral("Lavanderia Azul Ltda"));
    QCOMPARE(stored[0].rolPorta, std::uint8_t{1});
    QCOMPARE(stored[0].etiquetaPorta, std::uint8_t{2});
    QVERIFY(!stored[0].autorEmpresa.isEmpty());   // the maker's data goes with every record

    form = f.openForm(browse, &frames::BrowseWindow::pressChange);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Registro será alterado"));
    QCOMPARE(entry(form, "USUARIOEMPRRESU")->text(), QStringLiteral("Lavanderia Azul"));
    entry(form, "USUARIOEMPRRESU")->setText(QStringLiteral("Lavanderia Verde"));
    form->pressOk();
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.listTexts(browse), std::vector<QString>{QStringLiteral("Lavanderia Verde")});
    QCOMPARE(other.records().at(0).usuarioEmprResu, QStringLiteral("Lavanderia Verde"));

    // Cancel changes nothing.
    form = f.openForm(browse, &frames::BrowseWindow::pressChange);
    entry(form, "USUARIOEMPRRESU")->setText(QStringLiteral("Não gravar"));
    form->pressCancel();
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(other.records().at(0).usuarioEmprResu, QStringLiteral("Lavanderia Verde"));

    // Delete: no window; Cancel to the question keeps the record, OK deletes it.
    f.program.sink.answers = {MessageButton::Cancelar};
    browse->pressDelete();
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(other.records().size(), std::size_t{1});
    f.program.sink.answers = {MessageButton::Ok};
    const auto shownBefore = f.program.sink.shown.size();
    browse->pressDelete();
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.program.sink.shown.size(), shownBefore + 1);   // message 32 only
    QCOMPARE(f.program.sink.shown.back().caption, QStringLiteral("Confirmação de Exclusão"));
    QVERIFY(other.records().empty());
    QCOMPARE(browse->listWidget()->model()->rowCount(), 0);
    QVERIFY(!browse->changeButton()->isEnabled());
}

void SettingsWindowsTest::aSecondRecordIsRefusedWithTheNotice()
{
    Fixture f;
    QVERIFY(Station(f.program.app).add(QStringLiteral("Única"), 1));
    auto* browse = f.openBrowse();
    // The notice runs as a dialog over the browse: answer it once it shows.
    bool noticeShown = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* notice = openWindow<AvisaLimitaRegistros>();
        auto* ok = notice ? notice->findChild<QPushButton*>(QStringLiteral("OkButton")) : nullptr;
        if (!ok || !notice->isVisible())
            return;
        noticeShown = ok->text() == QStringLiteral("&Sim");
        answer.stop();
        ok->click();
    });
    answer.start(20);
    browse->pressInsert();
    QVERIFY(Fixture::settled(browse));
    QVERIFY(noticeShown);
    QVERIFY(!openWindow<Cadastra_usuarios>());
    Station other(f.program.app);
    QCOMPARE(other.records().size(), std::size_t{1});
    QCOMPARE(f.listTexts(browse), std::vector<QString>{QStringLiteral("Única")});
}

void SettingsWindowsTest::aChangeByAnotherStationShowsTheStoredRecord()
{
    Fixture f;
    Station other(f.program.app);
    QVERIFY(other.add(QStringLiteral("Original"), 1));
    auto* browse = f.openBrowse();
    auto* form = f.openForm(browse, &frames::BrowseWindow::pressChange);
    QVERIFY(form);

    // Meanwhile the other station changes the record.
    other.usuario().rec.usuarioEmprResu = QStringLiteral("Da outra estação");
    QVERIFY(other.usuario().put());

    entry(form, "USUARIOEMPRRESU")->setText(QStringLiteral("Minha mudança"));
    form->pressOk();
    QVERIFY(!form->isClosed());   // result 2: the form stays open
    QCOMPARE(f.program.sink.shown.back().caption, QStringLiteral("Registro Não Foi Atualizado"));
    QCOMPARE(entry(form, "USUARIOEMPRRESU")->text(), QStringLiteral("Da outra estação"));
    QCOMPARE(other.records().at(0).usuarioEmprResu, QStringLiteral("Da outra estação"));

    // The user's own value comes back from the last-saved copy, field by field.
    entry(form, "USUARIOEMPRRESU")->setFocus();
    QApplication::setActiveWindow(form->window());
    QWidget* abbreviation = entry(form, "USUARIOEMPRRESU");
    QTRY_COMPARE(QApplication::focusWidget(), abbreviation);
    form->handleToolbar(2011);
    QTRY_COMPARE(entry(form, "USUARIOEMPRRESU")->text(), QStringLiteral("Minha mudança"));
    form->pressOk();
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(other.records().at(0).usuarioEmprResu, QStringLiteral("Minha mudança"));
}

// "→" pasted into "Mensagem 1" of the "6-OBS" tab, then OK from the first tab: the message names
// the field by the label beside it, the tab comes forward with the focus on the entry, and the
// record stays as stored. With the arrow replaced, OK stores it.
void SettingsWindowsTest::aMessageTheFileCannotHoldIsNamedOnItsTab()
{
    Fixture f;
    Station other(f.program.app);
    QVERIFY(other.add(QStringLiteral("Lavanderia Azul"), 1));
    auto* browse = f.openBrowse();
    auto* form = f.openForm(browse, &frames::BrowseWindow::pressChange);
    QVERIFY(form);
    auto* sheet = form->findChild<QTabWidget*>(QStringLiteral("CurrentTab"));
    QVERIFY(sheet);
    const auto clickTab = [sheet](int index) {
        QTest::mouseClick(sheet->tabBar(), Qt::LeftButton, {},
                          sheet->tabBar()->tabRect(index).center());
    };
    QLineEdit* message = entry(form, "MENSAGEM_1");
    clickTab(sheet->count() - 1);
    QVERIFY(sheet->currentWidget()->isAncestorOf(message));
    QTest::mouseClick(message, Qt::LeftButton);
    QApplication::clipboard()->setText(QStringLiteral("Pague → no balcão"));
    QTest::keyClick(message, Qt::Key_V, Qt::ControlModifier);
    clickTab(0);
    QVERIFY(!sheet->currentWidget()->isAncestorOf(message));

    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(!form->isClosed());
    QCOMPARE(f.program.sink.texts(),
             std::vector<QString>{QStringLiteral("O campo \"Mensagem 1\" tem um caractere que o "
                                                 "arquivo não guarda: →. Troque-o e grave de "
                                                 "novo.")});
    QVERIFY(sheet->currentWidget()->isAncestorOf(message));
    QCOMPARE(form->focusWidget(), static_cast<QWidget*>(message));
    QCOMPARE(message->text(), QStringLiteral("Pague → no balcão"));
    QCOMPARE(other.records().at(0).mensagem1, QString());

    QTest::keyClick(message, Qt::Key_Home);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(message, Qt::Key_Right);
    QTest::keyClick(message, Qt::Key_Delete);
    QTest::keyClicks(message, QStringLiteral("-"));
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.program.sink.shown.size(), std::size_t{1});
    QCOMPARE(other.records().at(0).mensagem1, QStringLiteral("Pague - no balcão"));
}

void SettingsWindowsTest::printModeAndPrinterRulesHoldOnEveryPath()
{
    Fixture f;
    Station other(f.program.app);
    QVERIFY(other.add(QStringLiteral("Sem modo"), 0));
    auto* browse = f.openBrowse();
    auto* form = f.openForm(browse, &frames::BrowseWindow::pressChange);
    QVERIFY(form);

    // Print mode 0 is refused by OK and by the toolbar's save-and-move alike.
    entry(form, "USUARIOEMPRRESU")->setText(QStringLiteral("Mudou"));
    form->pressOk();
    QVERIFY(!form->isClosed());
    // The refusal names the field and takes the user to it, on its own tab.
    QCOMPARE(f.program.sink.shown.back().text,
             QStringLiteral("Essa informação é obrigatória. Informe por gentileza.\n"
                            "Tipo de Impressora"));
    QWidget* focused = form->focusWidget();
    QCOMPARE(focused, form->printModeChoice()->buttons().front());
    auto* tabs = form->findChild<QTabWidget*>();
    QVERIFY(tabs && tabs->currentIndex() > 0);
    QVERIFY(tabs->currentWidget()->isAncestorOf(focused));
    form->handleToolbar(2008);
    QTRY_COMPARE(f.program.sink.shown.size(), std::size_t{2});
    QVERIFY(!form->isClosed());
    QCOMPARE(other.records().at(0).usuarioEmprResu, QStringLiteral("Sem modo"));

    // The print mode leads the printer controls: A4 has no port, a preview and no margin; the
    // coil through a printer shows the margin.
    form->printModeChoice()->button(2)->click();
    QVERIFY(form->findChild<QWidget*>(QStringLiteral("USU:MODEM_VELOCIDADE"))->isVisibleTo(form));
    form->printModeChoice()->button(1)->click();
    QVERIFY(!form->findChild<QWidget*>(QStringLiteral("USU:ROL_PORTA"))->isEnabled());
    QVERIFY(form->findChild<QWidget*>(QStringLiteral("USU:PREVISAOROL"))->isEnabled());
    QVERIFY(!form->findChild<QWidget*>(QStringLiteral("USU:MODEM_VELOCIDADE"))->isVisibleTo(form));

    // With tags printed, two blank printer names are no conflict; two equal names are, and the
    // refusal says why and how to go on without a tag printer.
    form->findChild<QRadioButton*>(QStringLiteral("Option7:Radio7"))->click();
    form->setPrinters(QStringLiteral("Termica"), QStringLiteral("Termica"));
    form->pressOk();
    QVERIFY(!form->isClosed());
    QVERIFY(f.program.sink.shown.back().text.startsWith(
        QStringLiteral("A impressora do Rol de Roupas não pode ser a mesma")));
    QVERIFY(f.program.sink.shown.back().text.contains(
        QStringLiteral("As etiquetas laváveis precisam de uma impressora só para elas")));
    QVERIFY(f.program.sink.shown.back().text.contains(
        QStringLiteral("marque NÃO em \"Imprime Etiquetas ?\"")));
    // The message asks for its own look: bold on white; the next message starts plain.
    QCOMPARE(f.program.sink.shown.back().options.fontStyle, 700);
    QCOMPARE(f.program.sink.shown.back().options.background,
             std::optional<std::uint32_t>(0xFFFFFF));
    QCOMPARE(form->sheet()->currentIndex(), 3);   // tab 4
    form->setPrinters(QString(), QString());
    form->pressOk();
    QVERIFY(Fixture::settled(browse));
    const auto stored = other.records().at(0);
    QCOMPARE(stored.usuarioEmprResu, QStringLiteral("Mudou"));
    QCOMPARE(stored.tipoImpressora, std::uint8_t{2});
}

// Settings kept with tags on and one printer for both: the form refuses them until tags are
// turned off, as its message tells; then the printer names stay as they were.
void SettingsWindowsTest::tagsTurnedOffLetOnePrinterServeTheNotes()
{
    Fixture f;
    Station other(f.program.app);
    other.usuario().rec.imprimeEtiqueta = 1;
    other.usuario().rec.etiquetaImpressora = QStringLiteral("Termica");
    other.usuario().rec.rolImpressora = QStringLiteral("Termica");
    QVERIFY(other.add(QStringLiteral("Loja"), 2));
    auto* browse = f.openBrowse();
    auto* form = f.openForm(browse, &frames::BrowseWindow::pressChange);
    QVERIFY(form);

    form->pressOk();
    QVERIFY(!form->isClosed());
    QVERIFY(f.program.sink.shown.back().text.contains(QStringLiteral("Imprime Etiquetas ?")));
    QCOMPARE(form->sheet()->currentIndex(), 3);
    auto* nao = form->findChild<QRadioButton*>(QStringLiteral("USU:ImprimeEtiqueta:Radio8"));
    QVERIFY(nao->isVisible());
    nao->click();
    const auto told = f.program.sink.shown.size();
    form->pressOk();
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.program.sink.shown.size(), told);
    const auto stored = other.records().at(0);
    QCOMPARE(stored.imprimeEtiqueta, std::uint8_t{0});
    QCOMPARE(stored.rolImpressora.trimmed(), QStringLiteral("Termica"));
}

void SettingsWindowsTest::enterAsTabChangesOnlyAfterAWrite()
{
    Fixture f;
    Station other(f.program.app);
    other.usuario().rec.enterTab = 0;
    QVERIFY(other.add({}, 1));
    auto* browse = f.openBrowse();
    auto* form = f.openForm(browse, &frames::BrowseWindow::pressChange);
    QVERIFY(!f.program.app.enterAsTab);
    const auto enterYes = [&] {
        auto* options = form->findChild<QWidget*>(QStringLiteral("USU:ENTERTAB"));
        return options->findChild<QRadioButton*>();
    };
    auto* yes = enterYes();
    QVERIFY(yes && yes->text() == QStringLiteral("Sim"));
    yes->click();
    other.usuario().rec.usuarioTels = QStringLiteral("5555");
    QVERIFY(other.usuario().put());
    form->pressOk();   // refused: changed by the other station
    QVERIFY(!form->isClosed());
    QVERIFY(!f.program.app.enterAsTab);
    yes = enterYes();
    yes->click();
    form->pressOk();
    QVERIFY(Fixture::settled(browse));
    QVERIFY(f.program.app.enterAsTab);
    QCOMPARE(other.records().at(0).enterTab, std::uint8_t{1});
    QCOMPARE(other.records().at(0).usuarioTels, QStringLiteral("5555"));
}

void SettingsWindowsTest::layoutAndTabKeysAreWrittenAndReadBack()
{
    Fixture f;
    const QString ini = programIniPath(f.program.app.folders.program);
    const QString designed = QStringLiteral("30L(4)|M*~  Abreviatura da Empresa~@s30@");
    const QString key = QStringLiteral("ktBrowseFormat11_Pesquisa_usuarios_Browse:1");
    auto* browse = f.openBrowse();
    const platform::ini::IniFile file(ini);
    QCOMPARE(file.value(QStringLiteral("Preferences"), key + QStringLiteral("_Default"), {}),
             designed);
    const int charWidth = browse->listWidget()->fontMetrics().averageCharWidth();
    // Wider than the designed column, which holds its heading.
    browse->listWidget()->setColumnWidth(0, static_cast<int>(std::lround(160 * charWidth / 4.0)));
    browse->pressClose();
    QTRY_VERIFY(!openWindow<Pesquisa_usuarios>());
    QCOMPARE(file.value(QStringLiteral("Preferences"), key, {}),
             QStringLiteral("160L(4)|M*~  Abreviatura da Empresa~@s30@"));
    QCOMPARE(file.value(QStringLiteral("Preferences"),
                        QStringLiteral("ktSelectedTab11_Pesquisa_usuarios_CurrentTab"), {}),
             QStringLiteral("1"));

    // The stored layout is applied while its "_Default" is the designed one.
    browse = f.openBrowse();
    const int wide = browse->listWidget()->columnWidth(0);
    browse->pressClose();
    QTRY_VERIFY(!openWindow<Pesquisa_usuarios>());
    QVERIFY(file.read().value(QStringLiteral("Preferences"), key).has_value());

    // A "_Default" of another design: the stored layout is ignored and the default rewritten.
    QVERIFY(platform::ini::IniFile(ini).setValue(QStringLiteral("Preferences"),
                                                 key + QStringLiteral("_Default"),
                                                 QStringLiteral("10L~Outra~@s10@")));
    browse = f.openBrowse();
    QVERIFY(browse->listWidget()->columnWidth(0) < wide);
    QCOMPARE(file.value(QStringLiteral("Preferences"), key + QStringLiteral("_Default"), {}),
             designed);
    browse->pressClose();
}

// At a large screen font every button of every tab, the small help buttons too, still shows its
// whole caption with room around it.
void SettingsWindowsTest::everyButtonShowsItsWholeCaptionAtA14PointScreenFont()
{
    Fixture f;
    f.program.app.screenFont.size = 14;
    shell::installAppearanceServices(f.program.app);
    auto* browse = f.openBrowse();
    auto* form = f.openForm(browse, &frames::BrowseWindow::pressInsert);
    QVERIFY(form);
    form->window()->resize(1200, 900);
    int checked = 0;
    for (int tab = 0; tab < form->sheet()->count(); ++tab) {
        form->sheet()->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        for (auto* button : form->findChildren<QPushButton*>()) {
            if (!button->isVisible())
                continue;
            QCOMPARE(button->font().pointSize(), 14);
            const QFontMetrics fm(button->font());
            const int caption = fm.horizontalAdvance(QString(button->text()).remove(u'&'));
            QVERIFY2(button->width() >= button->sizeHint().width(),
                     qPrintable(button->objectName()));
            QVERIFY2(button->sizeHint().width() > caption, qPrintable(button->objectName()));
            ++checked;
        }
    }
    QVERIFY(checked >= 10);
    form->pressCancel();
}

// The designed column ("30" dialog units) still shows "  Abreviatura da Empresa" whole, at the
// default and at a 14-point screen font.
void SettingsWindowsTest::theDesignedColumnShowsItsWholeHeading()
{
    for (const int points : {0, 14}) {
        Fixture f;
        if (points > 0)
            f.program.app.screenFont.size = points;
        shell::installAppearanceServices(f.program.app);
        auto* browse = f.openBrowse();
        QHeaderView* header = browse->listWidget()->horizontalHeader();
        if (points > 0)
            QCOMPARE(header->font().pointSize(), points);
        const QString heading = QStringLiteral("  Abreviatura da Empresa");
        QCOMPARE(header->model()->headerData(0, Qt::Horizontal).toString(), heading);
        QVERIFY2(header->sectionSize(0) >= header->fontMetrics().horizontalAdvance(heading),
                 qPrintable(QString::number(points)));
        browse->pressClose();
        QTRY_VERIFY(!openWindow<Pesquisa_usuarios>());
    }
}

UI_TEST_CLASS(SettingsWindowsTest)
#include "settings_uitest.moc"
