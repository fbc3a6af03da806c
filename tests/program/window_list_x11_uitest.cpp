// The frame's window list and its status panel as a clerk meets them, in the program itself on
// an X server with a window manager, the clerk's keys and clicks sent through the server. The
// client browse of "A-Cadastros" waits for the new client's form it opened by F2; with the form
// minimised, or a window maximised over it, "E-Window" (Alt+E) and the browse's number bring the
// form forward with the keys, and the letters typed then go into its first entry. The brand
// browse placed over the corner of "Usuário Atual" (the status panel, lower left of the frame)
// with its buttons on the panel; a click on the strip of the panel left in sight leaves every
// button in sight and under the pointer. A browse opened after a click on the panel comes over
// it, its buttons and letter tabs in sight. The list names the windows a clerk works in by
// their titles (not the status panel, which takes no keys), and each one chosen by its number
// takes the keys.
#include "shell/mainframe/ui/main_frame.h"
#include "shell/mainframe/ui/mostra_registro.h"
#include "tests/program/x11_clerk.h"
#include "tests/support/qt_test_classes.h"

#include <QMdiArea>
#include <QMenu>
#include <QTabBar>

#include <utility>
#include <vector>

namespace {

using shell::MostraRegistro;
using x11_clerk::Clerk;
using x11_clerk::hostOf;
using x11_clerk::hostOfProcedure;
using x11_clerk::mainFrame;

const QString ClientBrowse = QStringLiteral("PesquisaClientes");
const QString ClientForm = QStringLiteral("CadastraClientes");
const QString GarmentBrowse = QStringLiteral("PesquisaRoupas");
const QString BrandBrowse = QStringLiteral("PesquisaMarcas");

// The browse opened from "A-Cadastros" by its key, the keyboard in it.
void openBrowse(Clerk& clerk, const QString& browse, const char* menuKey)
{
    clerk.waitUntil(QStringLiteral("the main frame with the keyboard"), &Clerk::frameUp);
    clerk.input.altKey("a");
    clerk.input.key(menuKey);
    clerk.waitUntil(browse, [browse] { return Clerk::hasTheKeys(Clerk::procedureWindow(browse)); });
}

// The entries of the window list open now: its number and the title it reads.
std::vector<std::pair<int, QString>> listEntries()
{
    std::vector<std::pair<int, QString>> entries;
    auto* list = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    for (QAction* action : list ? list->actions() : QList<QAction*>()) {
        const QString text = action->text();
        if (action->isCheckable() && text.size() > 3 && text.at(0) == u'&' && text.at(1).isDigit()
            && text.at(2) == u' ')
            entries.emplace_back(text.at(1).digitValue(), text.mid(3));
    }
    return entries;
}

// Alt+E: "E-Window" open.
void openTheList(Clerk& clerk)
{
    clerk.input.altKey("e");
    clerk.waitUntil(QStringLiteral("\"E-Window\" open"), [] {
        auto* list = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return list && list->title() == QLatin1String("&E-Window") && list->isVisible();
    });
}

// The number the list gives the window of procedure `name`, by the title the list reads; 0 when
// it lists it not. The list is open.
int listNumberOf(Clerk& clerk, const QString& name)
{
    return clerk.gui([name] {
        QMdiSubWindow* sub = hostOfProcedure(name);
        for (const auto& [number, title] : listEntries())
            if (sub && title == sub->windowTitle())
                return number;
        return 0;
    });
}

// What of `sub`'s window lies over `panel` and is not what the screen shows at its middle:
// buttons and tab bars.
QStringList coveredOver(QMdiSubWindow* sub, QMdiSubWindow* panel, bool& anyOver)
{
    QStringList faults;
    anyOver = false;
    QList<QWidget*> controls;
    for (auto* button : sub->widget()->findChildren<QPushButton*>())
        controls << button;
    for (auto* tabs : sub->widget()->findChildren<QTabBar*>())
        controls << tabs;
    for (QWidget* control : controls) {
        if (!control->isVisible()
            || !QRect(control->mapTo(sub->parentWidget(), QPoint()), control->size())
                    .intersects(panel->geometry()))
            continue;
        anyOver = true;
        QWidget* seen = QApplication::widgetAt(control->mapToGlobal(control->rect().center()));
        if (seen != control && !control->isAncestorOf(seen))
            faults << QStringLiteral("%1 \"%2\" covered by %3")
                          .arg(QString::fromLatin1(control->metaObject()->className()),
                               qobject_cast<QPushButton*>(control)
                                   ? qobject_cast<QPushButton*>(control)->text()
                                   : control->objectName(),
                               seen ? QString::fromLatin1(seen->metaObject()->className())
                                    : QStringLiteral("nothing"));
    }
    return faults;
}

} // namespace

class WindowListX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void theBrowsesNumberBringsForwardItsForm_data();
    void theBrowsesNumberBringsForwardItsForm();
    void aClickOnTheStatusPanelLeavesAWindowsButtonsInSight();
    void aWindowOpenedAfterAClickOnThePanelComesOverIt();
    void theListNamesTheWorkWindowsAndEachChosenTakesTheKeys();
};

void WindowListX11Test::theBrowsesNumberBringsForwardItsForm_data()
{
    QTest::addColumn<bool>("minimised");   // else the garment browse maximised over it
    QTest::newRow("the form minimised") << true;
    QTest::newRow("a maximised window over it") << false;
}

void WindowListX11Test::theBrowsesNumberBringsForwardItsForm()
{
    QFETCH(bool, minimised);
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList& wrong) {
        openBrowse(clerk, ClientBrowse, "1");
        clerk.input.key("F2");
        clerk.waitUntil(QStringLiteral("the new client's form, the focus in an entry"), [] {
            return Clerk::hasTheKeys(Clerk::procedureWindow(ClientForm))
                && qobject_cast<QLineEdit*>(Clerk::focus());
        });
        const QString firstEntry = clerk.gui([] { return Clerk::focus()->objectName(); });
        if (minimised) {
            clerk.click([] {
                return Clerk::titleButtonOf(Clerk::procedureWindow(ClientForm),
                                            QStyle::SC_TitleBarMinButton);
            });
            clerk.waitUntil(QStringLiteral("the form minimised"), [] {
                QMdiSubWindow* form = hostOfProcedure(ClientForm);
                return form && form->isMinimized() && mainFrame()->isActiveWindow();
            });
        } else {
            openBrowse(clerk, GarmentBrowse, "2");
            clerk.click([] {
                return Clerk::titleButtonOf(Clerk::procedureWindow(GarmentBrowse),
                                            QStyle::SC_TitleBarMaxButton);
            });
            clerk.waitUntil(QStringLiteral("the garment browse maximised with the keys"), [] {
                QMdiSubWindow* garments = hostOfProcedure(GarmentBrowse);
                return garments && garments->isMaximized()
                    && Clerk::hasTheKeys(Clerk::procedureWindow(GarmentBrowse));
            });
        }
        openTheList(clerk);
        const int number = listNumberOf(clerk, ClientBrowse);
        if (number < 1 || number > 9) {
            wrong << QStringLiteral("the browse is number %1 of the list").arg(number);
            return;
        }
        clerk.input.key(QByteArray::number(number).constData());
        clerk.waitUntil(QStringLiteral("the form forward, restored, with the keys"), [] {
            QMdiSubWindow* form = hostOfProcedure(ClientForm);
            return form && !form->isMinimized() && !QApplication::activePopupWidget()
                && mainFrame()->mdiArea()->activeSubWindow() == form
                && mainFrame()->mdiArea()->subWindowList(QMdiArea::StackingOrder).last() == form
                && Clerk::hasTheKeys(Clerk::procedureWindow(ClientForm))
                && mainFrame()->isActiveWindow();
        });
        clerk.input.type(QStringLiteral("Joana"));
        clerk.waitForTyping(QStringLiteral("Joana"));
        const QString typed = clerk.gui([firstEntry] {
            auto* entry = qobject_cast<QLineEdit*>(Clerk::focus());
            return entry && entry->objectName() == firstEntry ? entry->text() : QString();
        });
        if (typed != QLatin1String("Joana"))
            wrong << QStringLiteral("the form's first entry %1 shows \"%2\"").arg(firstEntry, typed);
        // Out of the way of the frame's close: the form, then the browses, ended.
        clerk.gui([] {
            for (const QString& name : {ClientForm, GarmentBrowse, ClientBrowse})
                if (QMdiSubWindow* sub = hostOfProcedure(name))
                    qobject_cast<shell::ProcedureWindow*>(sub->widget())
                        ->finish(shell::Response::Cancelled);
        });
        clerk.waitUntil(QStringLiteral("the windows ended"), [] {
            return !hostOfProcedure(ClientForm) && !hostOfProcedure(GarmentBrowse)
                && !hostOfProcedure(ClientBrowse);
        });
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void WindowListX11Test::aClickOnTheStatusPanelLeavesAWindowsButtonsInSight()
{
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList& wrong) {
        openBrowse(clerk, BrandBrowse, "8");
        // The browse's lower left corner on the panel's, a strip of the panel left in sight on
        // its left: the browse's bottom buttons lie over the panel.
        constexpr int Strip = 40;
        const QStringList overPanel = clerk.gui([] {
            auto* status = Clerk::open<MostraRegistro>();
            QMdiSubWindow* panel = hostOf(status);
            QMdiSubWindow* sub = hostOfProcedure(BrandBrowse);
            sub->move(panel->x() + Strip, panel->geometry().bottom() - sub->height() + 1);
            QStringList names;
            for (auto* button : sub->widget()->findChildren<QPushButton*>())
                if (button->isVisible()
                    && QRect(button->mapTo(sub->parentWidget(), QPoint()), button->size())
                           .intersects(panel->geometry()))
                    names << button->text();
            return names;
        });
        if (overPanel.isEmpty()) {
            wrong << QStringLiteral("no button of the browse lies over the status panel");
            return;
        }
        clerk.click([] {
            QMdiSubWindow* panel = hostOf(Clerk::open<MostraRegistro>());
            return panel ? Clerk::onScreen(panel, QPoint(Strip / 2, panel->height() / 2))
                         : QPoint();
        });
        clerk.waitUntil(QStringLiteral("the panel made active by the click"), [] {
            return mainFrame()->mdiArea()->activeSubWindow() == hostOf(Clerk::open<MostraRegistro>());
        });
        // Every button of the browse over the panel is the widget under the pointer at its
        // middle; the panel lies under every window.
        const QStringList covered = clerk.gui([] {
            QMdiSubWindow* panel = hostOf(Clerk::open<MostraRegistro>());
            QMdiSubWindow* sub = hostOfProcedure(BrandBrowse);
            QStringList faults;
            for (auto* button : sub->widget()->findChildren<QPushButton*>()) {
                if (!button->isVisible()
                    || !QRect(button->mapTo(sub->parentWidget(), QPoint()), button->size())
                            .intersects(panel->geometry()))
                    continue;
                QWidget* seen = QApplication::widgetAt(button->mapToGlobal(button->rect().center()));
                if (seen != button && !button->isAncestorOf(seen))
                    faults << QStringLiteral("\"%1\" covered by %2")
                                  .arg(button->text(),
                                       seen ? QString::fromLatin1(seen->metaObject()->className())
                                            : QStringLiteral("nothing"));
            }
            if (mainFrame()->mdiArea()->subWindowList(QMdiArea::StackingOrder).value(0) != panel)
                faults << QStringLiteral("the panel is not under every window");
            return faults;
        });
        wrong << covered;
        clerk.gui([] {
            if (QMdiSubWindow* sub = hostOfProcedure(BrandBrowse))
                qobject_cast<shell::ProcedureWindow*>(sub->widget())
                    ->finish(shell::Response::Cancelled);
        });
        clerk.waitUntil(QStringLiteral("the brand browse ended"),
                        [] { return !hostOfProcedure(BrandBrowse); });
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void WindowListX11Test::aWindowOpenedAfterAClickOnThePanelComesOverIt()
{
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList& wrong) {
        // The brand browse open, out of the panel's way: the clerk's window before the click.
        openBrowse(clerk, BrandBrowse, "8");
        clerk.gui([] {
            QMdiSubWindow* panel = hostOf(Clerk::open<MostraRegistro>());
            QMdiSubWindow* sub = hostOfProcedure(BrandBrowse);
            sub->move(panel->geometry().right() + 1, 0);
        });
        clerk.click([] {
            QMdiSubWindow* panel = hostOf(Clerk::open<MostraRegistro>());
            return panel ? Clerk::onScreen(panel, panel->rect().center()) : QPoint();
        });
        clerk.waitUntil(QStringLiteral("the panel made active by the click"), [] {
            return mainFrame()->mdiArea()->activeSubWindow()
                == hostOf(Clerk::open<MostraRegistro>());
        });
        openBrowse(clerk, ClientBrowse, "1");
        // The browse's lower left corner on the panel's: its buttons and letter tabs lie over
        // the panel, and are what the screen shows there.
        clerk.gui([] {
            QMdiSubWindow* panel = hostOf(Clerk::open<MostraRegistro>());
            QMdiSubWindow* sub = hostOfProcedure(ClientBrowse);
            sub->move(panel->x(), panel->geometry().bottom() - sub->height() + 1);
        });
        clerk.gui([] {});
        bool anyOver = false;
        wrong << clerk.gui([&anyOver] {
            QMdiSubWindow* panel = hostOf(Clerk::open<MostraRegistro>());
            QStringList faults = coveredOver(hostOfProcedure(ClientBrowse), panel, anyOver);
            if (mainFrame()->mdiArea()->subWindowList(QMdiArea::StackingOrder).value(0) != panel)
                faults << QStringLiteral("the panel is not under every window");
            return faults;
        });
        if (!anyOver)
            wrong << QStringLiteral("nothing of the browse lies over the status panel");
        clerk.gui([] {
            for (const QString& name : {ClientBrowse, BrandBrowse})
                if (QMdiSubWindow* sub = hostOfProcedure(name))
                    qobject_cast<shell::ProcedureWindow*>(sub->widget())
                        ->finish(shell::Response::Cancelled);
        });
        clerk.waitUntil(QStringLiteral("the browses ended"), [] {
            return !hostOfProcedure(ClientBrowse) && !hostOfProcedure(BrandBrowse);
        });
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void WindowListX11Test::theListNamesTheWorkWindowsAndEachChosenTakesTheKeys()
{
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    const QStringList wrong = x11_clerk::runLoggedIn(shop, [&](Clerk& clerk, QStringList& wrong) {
        openBrowse(clerk, ClientBrowse, "1");
        openBrowse(clerk, GarmentBrowse, "2");
        openTheList(clerk);
        const auto entries = clerk.gui([] { return listEntries(); });
        clerk.input.key("Escape");
        clerk.waitUntil(QStringLiteral("the list closed"),
                        [] { return !QApplication::activePopupWidget(); });
        // Each entry reads the title of a window of the frame, one that is no procedure's bare
        // name; the status panel is none of them.
        const QStringList faults = clerk.gui([&entries] {
            QStringList faults;
            const QString panelTitle = hostOf(Clerk::open<MostraRegistro>())->windowTitle();
            for (const auto& [number, title] : entries) {
                QMdiSubWindow* found = nullptr;
                for (QMdiSubWindow* sub : mainFrame()->mdiArea()->subWindowList())
                    if (sub->windowTitle() == title)
                        found = sub;
                auto* window = found ? qobject_cast<shell::ProcedureWindow*>(found->widget())
                                     : nullptr;
                if (title == panelTitle || !found
                    || (window && title == window->procedureName()))
                    faults << QStringLiteral("entry %1 reads \"%2\"").arg(number).arg(title);
            }
            return faults;
        });
        wrong << faults;
        if (entries.size() < 2)
            wrong << QStringLiteral("the list holds %1 entries").arg(entries.size());
        // Each chosen by its number: its window forward, active, with the keys.
        for (const auto& [number, title] : entries) {
            openTheList(clerk);
            clerk.input.key(QByteArray::number(number).constData());
            clerk.waitUntil(QStringLiteral("\"%1\" chosen: active with the keys").arg(title),
                            [title] {
                                QMdiSubWindow* active = mainFrame()->mdiArea()->activeSubWindow();
                                return !QApplication::activePopupWidget() && active
                                    && active->windowTitle() == title
                                    && Clerk::hasTheKeys(active->widget())
                                    && mainFrame()->isActiveWindow();
                            });
        }
        clerk.gui([] {
            for (const QString& name : {GarmentBrowse, ClientBrowse})
                if (QMdiSubWindow* sub = hostOfProcedure(name))
                    qobject_cast<shell::ProcedureWindow*>(sub->widget())
                        ->finish(shell::Response::Cancelled);
        });
        clerk.waitUntil(QStringLiteral("the browses ended"), [] {
            return !hostOfProcedure(GarmentBrowse) && !hostOfProcedure(ClientBrowse);
        });
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

UI_TEST_CLASS(WindowListX11Test)
#include "window_list_x11_uitest.moc"
