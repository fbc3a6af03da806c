// The frame's window list and its status panel as a clerk meets them, in the program itself on
// an X server with a window manager, the clerk's keys and clicks sent through the server. The
// client browse of "A-Cadastros" waits for the new client's form it opened by F2; with the form
// minimised, or a window maximised over it, "E-Window" (Alt+E) and the browse's number bring the
// form forward with the keys, and the letters typed then go into its first entry. The brand
// browse placed over the corner of "Usuário Atual" (the status panel, lower left of the frame)
// with its buttons on the panel; a click on the strip of the panel left in sight leaves every
// button in sight and under the pointer.
#include "shell/mainframe/ui/main_frame.h"
#include "shell/mainframe/ui/mostra_registro.h"
#include "tests/program/x11_clerk.h"
#include "tests/support/qt_test_classes.h"

#include <QMdiArea>
#include <QMenu>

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

} // namespace

class WindowListX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void theBrowsesNumberBringsForwardItsForm_data();
    void theBrowsesNumberBringsForwardItsForm();
    void aClickOnTheStatusPanelLeavesAWindowsButtonsInSight();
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
        // The list numbers the area's windows in the order they opened.
        const int number = clerk.gui([] {
            return int(mainFrame()->mdiArea()->subWindowList().indexOf(hostOfProcedure(ClientBrowse)))
                + 1;
        });
        if (number < 1 || number > 9) {
            wrong << QStringLiteral("the browse is number %1 of the list").arg(number);
            return;
        }
        clerk.input.altKey("e");
        clerk.waitUntil(QStringLiteral("\"E-Window\" open"), [] {
            auto* list = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return list && list->title() == QLatin1String("&E-Window") && list->isVisible();
        });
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

UI_TEST_CLASS(WindowListX11Test)
#include "window_list_x11_uitest.moc"
