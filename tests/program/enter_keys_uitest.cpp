// Enter in the windows of the frame, offscreen, typed as a clerk types. An Enter that picks a
// remembered text from a field's list of earlier texts gives the field that text and nothing
// more: the client form, a catalogue form, the access parameters and a report's client keep
// their windows open, nothing stored and nothing run; the clerk's own Enter next does what Enter
// does there. In the windows of the frame that are no forms, Enter in the field the clerk typed
// in presses the default button the window shows ("OK", "&Sim"), as in a dialog: what the
// button does is done, and the window closes; a walk over every procedure of the program finds
// no such window where Enter presses nothing.
#include "orders/ui/muda_entregador.h"
#include "program/procedures.h"
#include "registers/ui/cadastra_clientes.h"
#include "registers/ui/catalogue_form.h"
#include "registers/ui/reajusta_precos.h"
#include "shell/frames/ui/form_window.h"
#include "shell/mainframe/ui/meu_papel_parede.h"
#include "shell/reporting/report_range.h"
#include "shell/reporting/ui/it_previewer1.h"
#include "shell/reporting/ui/report_frame_window.h"
#include "shell/reporting/ui/report_range_window.h"
#include "shell/ui/entry_history.h"
#include "shell/ui/procedure_calls.h"
#include "tests/shell/frames/ui/mdi_fixture.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/shop_data.h"

#include "platform/ini/ini_file.h"
#include "platform/picture/picture.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using Fixture = mdi_test::Fixture;
using shell::frames::BrowseWindow;
using shell::ProcedureWindow;

// The shop: two deliverers, Maria (of Santos) and the catalogue with one price.
bool writeShop(const QString& data)
{
    test_support::ShopData shop;
    shop.deliverer(1, QStringLiteral("Balcão"), 101, 999);
    shop.deliverer(2, QStringLiteral("Ana Souza"), 1001, 1999);
    auto& maria = shop.client(7, QStringLiteral("Maria da Silva"));
    maria.telefones = QStringLiteral("5551234");
    maria.cidade = QStringLiteral("Santos");
    shop.garment(1, QStringLiteral("CAMISA"), 2, 1).fabric(1, QStringLiteral("ALGODAO"), 2);
    shop.price(1, QStringLiteral("CAMISA"), 1, QStringLiteral("ALGODAO"), "10,00");
    platform::tables::TableSet set(data);
    return bool(shop.createIn(set));
}

// The program's procedures over the shop. The reports started are counted as their windows
// show, and what they show on the way (the choice of output, a question, the preview) is left
// by "Cancela".
struct Counter : Fixture, QObject {
    Counter()
    {
        written = writeShop(program.app.folders.data);
        program::registerProcedures(program.app);
        // The keys go to the active window, and an entry takes its list's choice only with the
        // focus.
        QApplication::setActiveWindow(&area);
        active = QTest::qWaitForWindowActive(&area);
        qApp->installEventFilter(this);
        QObject::connect(&dialogs, &QTimer::timeout, [] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (dialog
                && (qobject_cast<shell::reporting::ITPreviewer1*>(modal)
                    || qobject_cast<QMessageBox*>(modal)
                    || dialog->windowTitle().startsWith(QStringLiteral("Selecione uma Sa"))))
                dialog->reject();
        });
        dialogs.start(10);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show
            && qobject_cast<shell::reporting::ReportProcedure*>(watched))
            ++reportsRun;
        return false;
    }

    // The window of procedure `name` started as the menu starts it.
    ProcedureWindow* start(const char* name)
    {
        return qobject_cast<ProcedureWindow*>(
            shell::startNamedProcedure(menu, QString::fromLatin1(name), &area));
    }
    // What the browse's button opens, once it is open.
    template <class W>
    W* pressFor(const char* browseName, void (BrowseWindow::*press)())
    {
        auto* browse = qobject_cast<BrowseWindow*>(start(browseName));
        if (!browse)
            return nullptr;
        (browse->*press)();
        W* opened = nullptr;
        (void)QTest::qWaitFor(
            [&] { return (opened = test_support::openWindow<W>()) != nullptr; },
            test_support::WaitBoundMs);
        return opened;
    }
    QString storedCity()
    {
        for (const auto& c : other.rows(startup::clientesTable()))
            if (c.codigo == 7)
                return c.cidade.trimmed();
        return QStringLiteral("no Maria");
    }
    QStringList storedFabrics()
    {
        QStringList names;
        for (const auto& t : other.rows(startup::tecidoTable()))
            names << t.tecido.trimmed();
        return names;
    }

    bool written = false;
    bool active = false;
    shell::ProcedureContext menu{program.app};
    QTimer dialogs;
    int reportsRun = 0;
};

// Posted presses and calls run, and a window closing goes.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The window procedure `control` is in.
ProcedureWindow* windowOf(QWidget* control)
{
    QWidget* w = control;
    while (w && !qobject_cast<ProcedureWindow*>(w))
        w = w->parentWidget();
    return qobject_cast<ProcedureWindow*>(w);
}

QString openOrEnded(const QPointer<ProcedureWindow>& window)
{
    return window && !window->isClosed() ? QStringLiteral("open") : QStringLiteral("ended");
}

} // namespace

class EnterKeysTest : public QObject {
    Q_OBJECT
private slots:
    void anEnterPickingARememberedTextSavesNothing_data();
    void anEnterPickingARememberedTextSavesNothing();
    void enterPressesTheDefaultButtonOfAWindowThatIsNoForm_data();
    void enterPressesTheDefaultButtonOfAWindowThatIsNoForm();
    void everyWindowThatIsNoFormTakesEnterOnItsDefaultButton();
};

// A row: the history of one entry, the window it is in opened as the clerk opens it, and what the
// program holds after the pick and after the clerk's own Enter.
struct HistoryRow {
    QString procedure;   // the history's
    QString control;
    QString remembered;
    std::function<QLineEdit*(Counter&)> open;   // the entry, in its open window
    std::function<QString(Counter&)> held;      // what is stored, run or kept
    QString afterPick;
    QString afterEnter;
};
Q_DECLARE_METATYPE(HistoryRow)

void EnterKeysTest::anEnterPickingARememberedTextSavesNothing_data()
{
    QTest::addColumn<HistoryRow>("row");
    QTest::newRow("the client form's city")
        << HistoryRow{QStringLiteral("CadastraClientes"), QStringLiteral("?CLI:CIDADE"),
                      QStringLiteral("Campinas"),
                      [](Counter& c) -> QLineEdit* {
                          auto* form = c.pressFor<registers::CadastraClientes>(
                              "PesquisaClientes", &BrowseWindow::pressChange);
                          return form ? form->entry(QStringLiteral("CIDADE")) : nullptr;
                      },
                      [](Counter& c) { return c.storedCity(); }, QStringLiteral("Santos"),
                      QStringLiteral("Campinas")};
    QTest::newRow("a new fabric's name")
        << HistoryRow{QStringLiteral("CadastraTecido"), QStringLiteral("?TEC:Tecido"),
                      QStringLiteral("SEDA"),
                      [](Counter& c) -> QLineEdit* {
                          auto* form = c.pressFor<registers::CatalogueForm>(
                              "PesquisaTecido", &BrowseWindow::pressInsert);
                          return form ? form->entry(QStringLiteral("TECIDO")) : nullptr;
                      },
                      [](Counter& c) { return c.storedFabrics().join(QLatin1Char(',')); },
                      QStringLiteral("ALGODAO"), QStringLiteral("ALGODAO,SEDA")};
    QTest::newRow("the access parameters' path")
        << HistoryRow{QStringLiteral("ProgramSetup"), QStringLiteral("?GLO:DefaultPath"),
                      QStringLiteral("/srv/loja"),
                      [](Counter& c) -> QLineEdit* {
                          ProcedureWindow* w = c.start("ProgramSetup");
                          return w ? w->findChild<QLineEdit*>(QStringLiteral("GLO:DefaultPath"))
                                   : nullptr;
                      },
                      [](Counter& c) { return c.program.app.defaultPath; }, QString(),
                      QStringLiteral("/srv/loja")};
    QTest::newRow("a report's client")
        << HistoryRow{QStringLiteral("ItensNaoEntregues"), QStringLiteral("?Cliente1"),
                      QStringLiteral("Maria da Silva"),
                      [](Counter& c) -> QLineEdit* {
                          auto* w = qobject_cast<shell::reporting::ReportRangeWindow*>(
                              c.start("ItensNaoEntregues"));
                          return w ? w->entry(shell::reporting::RangeField::Cliente1) : nullptr;
                      },
                      [](Counter& c) {
                          return shell::reportRange(c.program.app).cliente1.trimmed()
                              + QStringLiteral(", %1 reports").arg(c.reportsRun);
                      },
                      QStringLiteral("Maria da Silva, 0 reports"),
                      QStringLiteral("Maria da Silva, 1 reports")};
}

// The clerk types the start of the remembered text; Down highlights it in the list of earlier
// texts and Enter takes it: the entry shows it, nothing is stored or run, the window stays open.
// Then the clerk's own Enter in the entry: stored or run, and the window ends.
void EnterKeysTest::anEnterPickingARememberedTextSavesNothing()
{
    QFETCH(HistoryRow, row);
    Counter c;
    QVERIFY(c.written && c.active);
    shell::rememberEntry(c.program.app, row.procedure, row.control, row.remembered);
    const QPointer<QLineEdit> entry = row.open(c);
    QVERIFY(entry);
    const QPointer<ProcedureWindow> window = windowOf(entry);
    QVERIFY(window);
    entry->setFocus();
    entry->selectAll();
    QTest::keyClicks(entry, row.remembered.left(2));
    QAbstractItemView* list = entry->completer() ? entry->completer()->popup() : nullptr;
    QVERIFY2(list, "the entry offers no history");
    QTRY_VERIFY(list->isVisible());
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    settle();
    QCOMPARE(openOrEnded(window), QStringLiteral("open"));
    QCOMPARE(entry->text(), row.remembered);
    QCOMPARE(row.held(c), row.afterPick);
    QCOMPARE(c.program.sink.texts(), std::vector<QString>{});

    QTest::keyClick(entry, Qt::Key_Return);
    QTRY_COMPARE(row.held(c), row.afterEnter);
    QTRY_COMPARE(openOrEnded(window), QStringLiteral("ended"));
    QCOMPARE(c.program.sink.texts(), std::vector<QString>{});
}

// A row: a window of the frame that is no form, what the clerk types in its first field, and
// what the program holds once Enter has pressed its default button.
struct DefaultRow {
    const char* procedure;
    const char* typed;
    std::function<QString(Counter&)> held;
    QString wanted;
};
Q_DECLARE_METATYPE(DefaultRow)

void EnterKeysTest::enterPressesTheDefaultButtonOfAWindowThatIsNoForm_data()
{
    QTest::addColumn<DefaultRow>("row");
    QTest::newRow("Parâmetros de acesso")
        << DefaultRow{"ProgramSetup", "/srv/outra",
                      [](Counter& c) { return c.program.app.defaultPath; },
                      QStringLiteral("/srv/outra")};
    QTest::newRow("Meu Papel de Parede")
        << DefaultRow{"MeuPapelParede", "/tmp/foto.png",
                      [](Counter& c) {
                          const QString ini = shell::MeuPapelParede::wallpaperIniPath(
                              c.program.app.folders.userConfig);
                          return platform::ini::IniFile(ini).value(QStringLiteral("WallPaper"),
                                                                   QStringLiteral("Vesk"),
                                                                   QString())
                              + QLatin1Char('/')
                              + (c.program.sink.texts().empty() ? QString()
                                                                : c.program.sink.texts().front());
                      },
                      QStringLiteral("/tmp/foto.png/Para que a seleção tenha efeito deve sair "
                                     "do sistema e entrar outra vez")};
    QTest::newRow("Entregues no período")
        << DefaultRow{"ItensASeremEntregues", "2",
                      [](Counter& c) {
                          return QStringLiteral("deliverer %1, %2 reports")
                              .arg(shell::reportRange(c.program.app).numero1)
                              .arg(c.reportsRun);
                      },
                      QStringLiteral("deliverer 2, 1 reports")};
    QTest::newRow("Muda Entregador")
        << DefaultRow{"MudaEntregador", "2",
                      [](Counter& c) { return QString::number(c.program.app.currentDeliverer); },
                      QStringLiteral("2")};
    QTest::newRow("Reajuste de Preços")
        << DefaultRow{"ReajustaPrecos", "10",
                      [](Counter& c) {
                          const auto rows = c.other.rows(startup::precoTable());
                          return rows.empty() ? QString()
                                              : platform::formatPicture(u"@n9.2",
                                                                        rows[0].precoBalcao)
                                                    .trimmed();
                      },
                      QStringLiteral("11,00")};
}

// The window opens by its name, with the focus in its first field; the clerk types over what it
// shows and presses Enter there.
void EnterKeysTest::enterPressesTheDefaultButtonOfAWindowThatIsNoForm()
{
    QFETCH(DefaultRow, row);
    Counter c;
    QVERIFY(c.written && c.active);
    QPointer<ProcedureWindow> window = c.start(row.procedure);
    QVERIFY(window);
    QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget())
                && window->isAncestorOf(QApplication::focusWidget()));
    auto* entry = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    entry->selectAll();
    QTest::keyClicks(entry, QString::fromUtf8(row.typed));
    QTest::keyClick(entry, Qt::Key_Return);
    QTRY_COMPARE(row.held(c), row.wanted);
    QTRY_COMPARE(openOrEnded(window), QStringLiteral("ended"));
}

// The walk: every procedure of the program started by its name as the menu starts it; in each
// window of the frame that is no form nor browse and shows a default button, Enter where the
// focus is as it opens presses that button (a button with the focus presses itself). The press
// is seen and held back, so no window does its work. Lists the windows where Enter pressed
// nothing.
void EnterKeysTest::everyWindowThatIsNoFormTakesEnterOnItsDefaultButton()
{
    Counter c;
    QVERIFY(c.written && c.active);
    // What a window asks as it opens (a printer, a file) is left by "Cancela".
    QTimer dialogs;
    QObject::connect(&dialogs, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    dialogs.start(10);
    QStringList names;
    for (const auto& [name, make] : c.program.app.services.procedures)
        names << name;
    QStringList missed;
    QStringList walked;
    for (const QString& name : names) {
        c.program.sink.shown.clear();
        QWidget* started = shell::startNamedProcedure(c.menu, name, &c.area);
        const QPointer<ProcedureWindow> window = qobject_cast<ProcedureWindow*>(started);
        settle();
        const bool plain = window && !window->isClosed() && window->isVisible()
            && !qobject_cast<shell::frames::FormWindow*>(window.data())
            && !qobject_cast<BrowseWindow*>(window.data());
        QPushButton* button = nullptr;
        for (QPushButton* b : plain ? window->findChildren<QPushButton*>() : QList<QPushButton*>())
            if (b->isDefault() && b->isVisible() && b->isEnabled() && window->frame().ownsControl(b))
                button = b;
        QWidget* focus = plain ? window->focusWidget() : nullptr;
        if (auto* focused = qobject_cast<QPushButton*>(focus); focused && button)
            button = focused;
        if (button && focus) {
            walked << name;
            bool pressed = false;
            // Seen as it is pressed, and its click held back.
            const auto seen = QObject::connect(button, &QAbstractButton::pressed, [&pressed, button] {
                pressed = true;
                button->blockSignals(true);
            });
            QTest::keyClick(focus, Qt::Key_Return);
            settle();
            QObject::disconnect(seen);
            if (window)
                button->blockSignals(false);
            if (!pressed)
                missed << QStringLiteral("%1: Enter on %2 pressed nothing")
                              .arg(name, focus->objectName());
        }
        test_support::closeAreaWindows(c.area);
    }
    qInfo().noquote() << QStringLiteral("walked:") << walked.join(QStringLiteral(", "));
    QVERIFY2(walked.size() >= 10, qPrintable(QStringLiteral("only %1 windows walked").arg(walked.size())));
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QLatin1Char('\n'))));
}

UI_TEST_CLASS(EnterKeysTest)
#include "enter_keys_uitest.moc"
