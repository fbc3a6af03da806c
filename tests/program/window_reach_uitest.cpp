// A walk over the windows of the program, offscreen, on a shop folder with rows in every
// register: every procedure a menu starts, every other procedure of the program (a picker, a
// lookup, a form the windows open by name), the form each browse shows for "F2 Inclui" and, on
// a browse with rows, for "F4 Altera"; a new order without a garment and with one, the garment
// form and the tag pickers it calls; and the windows of their own (the login window, the first
// administrator's, the security menu's and the rights window). In each window every enabled
// button, tab and menu-bar entry on screen is reached by the keyboard: it is a Tab stop, or its
// Alt letter is one no other control of the window marks and the menu bars ruling the window do
// not take, or it has a key of its own (the key its caption or tip names, held by a shortcut of
// the window); so is every button of the frame's own toolbar, by a key or a menu entry. Ctrl+Tab
// counts for a tab sheet only in a window of its own: inside the frame it goes to the next
// window. No control shows a letter a bar takes (pressing it would open the
// bar's menu) nor one another control shows (pressing it would only move the focus).
#include "program/procedures.h"
#include "program/program_entry.h"
#include "startup/message_sink.h"
#include "startup/program_halt.h"

#include "platform/access/password_hash.h"
#include "shell/app_state.h"
#include "shell/frames/ui/browse_window.h"
#include "shell/mainframe/ui/frame_services.h"
#include "shell/mainframe/ui/main_frame.h"
#include "shell/menu_rights.h"
#include "shell/ui/alt_keys.h"
#include "shell/ui/mnemonic_letters.h"
#include "shell/ui/splash_login.h"
#include "orders/ui/cadastra_itens_servico.h"
#include "orders/ui/cadastra_servico.h"
#include "orders/ui/order_rows_pane.h"
#include "platform/access/access_store.h"
#include "startup/tables/marca.h"
#include "startup/tables/vistoria.h"
#include "tests/program/program_folders.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/qt_waits.h"
#include "tests/support/shop_data.h"
#include "tests/support/table_rows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace {

// Answers every message with its default button, or with `answer` while it is set.
class DefaultAnswers final : public startup::MessageSink {
public:
    int show(const startup::MessageRequest& request) override
    {
        return static_cast<int>(answer ? *answer : request.defaultButton);
    }
    std::optional<startup::MessageButton> answer;
};

const QString ClientPhone = QStringLiteral("5551234");

// The shop the walk runs on, with rows in every register its windows list: deliverers with
// their receipt books, clients (one with an address), the catalogue and its prices, brands and
// inspection remarks, orders open, settled and delivered with garments and payments (numbered
// before the receipt books, whose numbers new orders take), and a cash withdrawal. False when a
// row was not written.
bool writeShop(const QString& data)
{
    test_support::ShopData shop;
    shop.settings().imprimeEtiqueta = 0;
    shop.deliverer(1, QStringLiteral("Balcão"), 101, 999);
    shop.deliverer(2, QStringLiteral("Ana Souza"), 1001, 1999);
    auto& maria = shop.client(7, QStringLiteral("Maria da Silva"));
    maria.telefones = ClientPhone;
    maria.endereco = QStringLiteral("Rua das Flores, 12");
    maria.status = 1;
    shop.client(8, QStringLiteral("João Pereira")).telefones = QStringLiteral("5557654");
    shop.client(9, QStringLiteral("Ana Lima")).telefones = QStringLiteral("5550001");
    shop.garment(1, QStringLiteral("CAMISA"), 2, 1)
        .garment(2, QStringLiteral("CALCA"), 3, 1)
        .fabric(1, QStringLiteral("ALGODAO"), 2)
        .fabric(2, QStringLiteral("SEDA"), 3)
        .colour(1, QStringLiteral("PRETO"))
        .colour(2, QStringLiteral("AZUL"));
    shop.price(1, QStringLiteral("CAMISA"), 1, QStringLiteral("ALGODAO"), "10,00");
    shop.price(2, QStringLiteral("CALCA"), 2, QStringLiteral("SEDA"), "25,00");
    const platform::DayNumber today = platform::today();
    const platform::DayNumber before{today.value - 3};
    shop.order(1, 11)
        .client(7, QStringLiteral("Maria da Silva"))
        .entered(before)
        .item({QStringLiteral("CAMISA"), QStringLiteral("ALGODAO"), QStringLiteral("PRETO")},
              "2", "20,00")
        .amounts("20,00", "5,00")
        .payment(QStringLiteral("Dinheiro"), "5,00", before);
    shop.order(1, 12)
        .client(8, QStringLiteral("João Pereira"))
        .entered(before)
        .delivered(today)
        .settled()
        .item({QStringLiteral("CALCA"), QStringLiteral("SEDA"), QStringLiteral("AZUL")}, "1",
              "25,00")
        .amounts("25,00", "25,00")
        .payment(QStringLiteral("Dinheiro"), "25,00", today);
    shop.order(2, 21)
        .client(9, QStringLiteral("Ana Lima"))
        .entered(today)
        .item({QStringLiteral("CAMISA"), QStringLiteral("ALGODAO"), {}}, "1", "10,00")
        .amounts("10,00", "0");
    shop.payment(1, 0, QStringLiteral("Dinheiro"), "15,00", today);   // a withdrawal
    platform::tables::TableSet set(data);
    if (!shop.createIn(set))
        return false;
    const auto rows = [&set](const auto& def, const auto& list) {
        auto& table = set.table(def);
        const bool written =
            table.create() && table.open() && test_support::addRows(table, list);
        table.close();
        return written;
    };
    return rows(startup::marcaTable(),
                std::vector<startup::MarcaRecord>{{1, QStringLiteral("ARMANI")},
                                                  {2, QStringLiteral("ZARA")}})
        && rows(startup::vistoriaTable(),
                std::vector<startup::VistoriaRecord>{{1, QStringLiteral("MANCHA NA GOLA")},
                                                     {2, QStringLiteral("BOTÃO FALTANDO")}});
}

// The key a control's caption or tip names: "F2 Inclui", "F8-Marca", "Próximo [CtrlRight]".
QKeySequence namedKey(const QAbstractButton& button)
{
    static const QRegularExpression leading(QStringLiteral("^(F\\d{1,2})\\b"));
    if (const auto m = leading.match(button.text()); m.hasMatch())
        return QKeySequence(m.captured(1));
    static const QRegularExpression bracket(QStringLiteral("\\[(Ctrl)?([A-Za-z0-9]+?)(Key)?\\]"));
    const auto m = bracket.match(button.toolTip());
    if (!m.hasMatch())
        return {};
    QString key = m.captured(2);
    key.replace(QStringLiteral("PgDn"), QStringLiteral("PgDown"));
    return QKeySequence((m.captured(1).isEmpty() ? QString() : QStringLiteral("Ctrl+")) + key);
}

// A control drawn by another (a list's corner, a tab bar's arrows, a spin box's buttons): no
// control of the window's own.
bool partOfAnother(const QWidget& control, const QWidget& window)
{
    for (const QWidget* w = control.parentWidget(); w && w != &window; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTabBar*>(w)
            || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w))
            return true;
    }
    return false;
}

// A radio button of a set one of whose buttons is a Tab stop: the arrow keys move along the set.
bool byArrows(const QAbstractButton& button, const QList<const QWidget*>& tabStops)
{
    QList<QAbstractButton*> set;
    if (button.group() && button.group()->exclusive())
        set = button.group()->buttons();
    else if (button.autoExclusive() && button.parentWidget())
        for (QAbstractButton* b : button.parentWidget()->findChildren<QAbstractButton*>(
                 Qt::FindDirectChildrenOnly))
            if (b->autoExclusive())
                set << b;
    for (const QAbstractButton* b : set)
        if (tabStops.contains(b))
            return true;
    return false;
}

// The widget inside a window whose controls are walked: a sub-window's own, or the window.
QWidget* contentOf(QWidget& window)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(&window);
    return sub ? sub->widget() : &window;
}

// One control's caption that marks a letter, as the walk reads it.
struct Marked {
    QString what;      // "button", "tab", "label", "group"
    QString caption;
    bool shown;        // on screen and enabled: its letter can be pressed
};

// Every caption of `window`'s own controls that can mark a letter: buttons, tabs, labels with a
// buddy, group boxes; none of a window inside it nor of a menu bar.
std::vector<Marked> markedCaptions(QWidget& window)
{
    const auto own = [&window](const QWidget* w) {
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            if (p == &window)
                return true;
            if (p->isWindow() || qobject_cast<const QMdiSubWindow*>(p)
                || qobject_cast<const QMenuBar*>(p))
                return false;
        }
        return false;
    };
    const auto shows = [&window](const QWidget* w) {
        return w->isVisibleTo(&window) && w->isEnabled();
    };
    std::vector<Marked> marked;
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (own(b) && !partOfAnother(*b, window) && b->isVisibleTo(&window))
            marked.push_back({QStringLiteral("button"), b->text(), shows(b)});
    for (QTabBar* tabs : window.findChildren<QTabBar*>())
        if (own(tabs) && tabs->isVisibleTo(&window))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    marked.push_back({QStringLiteral("tab"), tabs->tabText(i),
                                      shows(tabs) && tabs->isTabEnabled(i)});
    for (QLabel* label : window.findChildren<QLabel*>())
        if (own(label) && label->buddy() && label->isVisibleTo(&window))
            marked.push_back({QStringLiteral("label"), label->text(), shows(label->buddy())});
    for (QGroupBox* group : window.findChildren<QGroupBox*>())
        if (own(group) && group->isVisibleTo(&window))
            marked.push_back({QStringLiteral("group"), group->title(), shows(group)});
    return marked;
}

// What keeps the controls on screen in one window (a sub-window of the frame, or a window of
// its own) from the keyboard, one line each.
QStringList unreachedOnScreen(QWidget& window)
{
    QStringList lines;
    const bool inFrame = qobject_cast<QMdiSubWindow*>(&window) != nullptr;
    QWidget* content = contentOf(window);
    const QString where = window.windowTitle().trimmed() + QStringLiteral(": ");
    const QList<QKeySequence> taken = shell::lettersOfMenuBars(content);
    const QMenuBar* bar = shell::menuBarTakingLetters(content);
    const auto shows = [&window](const QWidget* w) {
        return w->isVisibleTo(&window) && w->isEnabled();
    };

    QList<const QWidget*> tabStops;
    for (QWidget* w = content->nextInFocusChain(); w && w != content; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && window.isAncestorOf(w) && shows(w))
            tabStops << w;
    if (content->focusPolicy() & Qt::TabFocus)
        tabStops << content;
    QList<QKeySequence> keys;
    for (const QShortcut* s : window.findChildren<QShortcut*>())
        if (s->isEnabled())
            keys << s->key();

    // The letters the window's controls on screen mark, each with the captions marking it.
    std::map<int, QStringList> markers;
    for (const Marked& m : markedCaptions(window)) {
        const QKeySequence letter = QKeySequence::mnemonic(m.caption);
        if (letter.isEmpty())
            continue;
        if (taken.contains(letter))
            lines << where + m.what
                    + QStringLiteral(" \"%1\" shows the letter of the menu bar's \"%2\"")
                          .arg(m.caption, letter.toString());
        if (m.shown)
            markers[letter[0].toCombined()] << m.caption;
    }
    for (const auto& [letter, captions] : markers)
        if (captions.size() > 1)
            lines << where
                    + QStringLiteral("\"%1\" share the letter %2")
                          .arg(captions.join(QStringLiteral("\", \"")),
                               QKeySequence(letter).toString());
    const auto letterWorks = [&](const QString& caption, bool ownBar) {
        const QKeySequence letter = QKeySequence::mnemonic(caption);
        return !letter.isEmpty() && (ownBar || !taken.contains(letter))
            && markers[letter[0].toCombined()].size() <= 1;
    };

    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (partOfAnother(*b, window) || !shows(b))
            continue;
        const QKeySequence key = namedKey(*b);
        if (!tabStops.contains(b) && !letterWorks(b->text(), false) && !byArrows(*b, tabStops)
            && !(!key.isEmpty() && keys.contains(key)))
            lines << where + QStringLiteral("button \"%1\" (%2) only by the mouse")
                                 .arg(b->text(), b->objectName());
    }
    for (QTabBar* tabs : window.findChildren<QTabBar*>()) {
        if (!tabs->isVisibleTo(&window))
            continue;
        // Ctrl+Tab turns a sheet's pages in a window of its own; inside the frame the frame
        // takes it for its windows.
        const bool byKeys = tabStops.contains(tabs)
            || (!inFrame && qobject_cast<QTabWidget*>(tabs->parentWidget())
                && !tabStops.isEmpty());
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->isEnabled() && tabs->isTabEnabled(i) && tabs->isTabVisible(i) && !byKeys
                && i != tabs->currentIndex() && !letterWorks(tabs->tabText(i), false))
                lines << where
                        + QStringLiteral("tab \"%1\" only by the mouse").arg(tabs->tabText(i));
        }
    }
    for (QMenuBar* own : window.findChildren<QMenuBar*>()) {
        for (QAction* entry : own->actions())
            if (entry->isVisible() && entry->isEnabled()
                && !letterWorks(entry->text(), own == bar))
                lines << where + QStringLiteral("menu \"%1\" only by the mouse").arg(entry->text());
    }
    return lines;
}

// A tab whose letter works, pressed with Alt in the window: the tab it marks is chosen.
QStringList tabLettersPressed(shell::Main& frame, QMdiSubWindow& sub)
{
    QStringList lines;
    const QList<QKeySequence> taken = shell::lettersOfMenuBars(sub.widget());
    QApplication::setActiveWindow(&frame);
    if (!QTest::qWaitForWindowActive(&frame))
        return {QStringLiteral("the frame never became the active window")};
    frame.mdiArea()->setActiveSubWindow(&sub);
    for (QTabBar* tabs : sub.findChildren<QTabBar*>()) {
        if (!tabs->isVisibleTo(&sub) || !tabs->isEnabled())
            continue;
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            const QKeySequence letter = QKeySequence::mnemonic(tabs->tabText(i));
            if (letter.isEmpty() || taken.contains(letter) || !tabs->isTabEnabled(i)
                || !tabs->isTabVisible(i) || i == was)
                continue;
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && sub.isAncestorOf(focus) ? focus : sub.widget(),
                            Qt::Key(letter[0].key()), Qt::AltModifier);
            QCoreApplication::processEvents();
            if (tabs->currentIndex() != i)
                lines << sub.windowTitle().trimmed()
                             + QStringLiteral(": Alt with the letter of tab \"%1\" left \"%2\"")
                                   .arg(tabs->tabText(i), tabs->tabText(tabs->currentIndex()));
            tabs->setCurrentIndex(was);
            QCoreApplication::processEvents();
        }
    }
    return lines;
}

// What keeps the controls of one window from the keyboard, one line each: those on screen,
// those on each other page of its tab sheets, and, inside the frame, its tabs' letters pressed.
QStringList unreached(shell::Main* frame, QWidget& sub)
{
    QStringList lines = unreachedOnScreen(sub);
    const auto add = [&lines](const QStringList& more) {
        for (const QString& line : more)
            if (!lines.contains(line))
                lines << line;
    };
    for (QTabWidget* sheet : sub.findChildren<QTabWidget*>()) {
        if (!sheet->isVisibleTo(&sub))
            continue;
        const int was = sheet->currentIndex();
        for (int i = 0; i < sheet->count(); ++i) {
            if (i == was || !sheet->isTabEnabled(i) || !sheet->isTabVisible(i))
                continue;
            sheet->setCurrentIndex(i);
            add(unreachedOnScreen(sub));
        }
        sheet->setCurrentIndex(was);
    }
    if (auto* inFrame = qobject_cast<QMdiSubWindow*>(&sub); inFrame && frame)
        add(tabLettersPressed(*frame, *inFrame));
    return lines;
}

// The entries of `menu` and its menus that start a procedure.
void startingEntries(int menu, std::vector<int>& entries)
{
    for (const int child : shell::menuChildren(menu)) {
        const shell::MenuEntry* e = shell::findMenuEntry(child);
        if (e->kind == shell::MenuKind::Menu)
            startingEntries(child, entries);
        else if (e->action == shell::MenuAction::StartProcedure)
            entries.push_back(child);
    }
}

QList<QMdiSubWindow*> windowsOf(const shell::Main& frame)
{
    return frame.mdiArea()->subWindowList();
}

// The window not in `before` that is in the frame, newest; nullptr when none is. With `wait`,
// waits until one comes (a form a browse opens from its update loop).
QMdiSubWindow* newWindow(const shell::Main& frame, const QList<QMdiSubWindow*>& before,
                         bool wait)
{
    QPointer<QMdiSubWindow> found;
    const auto look = [&] {
        for (QMdiSubWindow* sub : windowsOf(frame))
            if (!before.contains(sub) && sub->isVisible() && sub->widget())
                found = sub;
        return !found.isNull();
    };
    QCoreApplication::processEvents();
    if (!look() && wait)
        (void)QTest::qWaitFor(look, 5000);
    QCoreApplication::processEvents();   // the controls shown with it have had their turn
    return found;
}

// Closes every window the walk opened over `before`, newest first.
void closeOpened(shell::Main& frame, const QList<QMdiSubWindow*>& before)
{
    for (int tries = 0; tries < 20; ++tries) {
        QList<QPointer<QMdiSubWindow>> opened;
        for (QMdiSubWindow* sub : windowsOf(frame))
            if (!before.contains(sub))
                opened.prepend(sub);
        if (opened.isEmpty())
            return;
        for (const QPointer<QMdiSubWindow>& sub : opened)
            if (sub)
                sub->close();
        QTest::qWait(20);
    }
}

// The procedures the entries of `menu` start; for 0, every procedure of the program no entry of
// the menu starts.
QStringList procedures(const shell::AppState& app, int menu)
{
    std::vector<int> entries;
    for (const int top : shell::topLevelMenus())
        if (menu == 0 || top == menu)
            startingEntries(top, entries);
    QStringList names;
    for (const int entry : entries)
        names << shell::findMenuEntry(entry)->target;
    if (menu != 0)
        return names;
    QStringList byName;
    for (const auto& [name, make] : app.services.procedures)
        if (!names.contains(name))
            byName << name;
    return byName;
}

// The procedures that open no window inside the frame: the catalogue lists, which ask their
// questions and print; the audit's reprocessing of an exposed key, which only asks; the
// spreadsheet export, which asks for its file.
const QStringList OutsideTheFrame{
    QStringLiteral("ListagemRoupa"),       QStringLiteral("ListagemTecido"),
    QStringLiteral("ListagemCor"),         QStringLiteral("ListagemPrecos"),
    QStringLiteral("ListagemEntregador"),  QStringLiteral("ReprocessExposedKey"),
    QStringLiteral("ReprocessExposedKeyBck"), QStringLiteral("ExportaExcel")};

// Each line of `more` after `prefix`, added to `lines`.
void addAfter(QStringList& lines, const QString& prefix, const QStringList& more)
{
    for (const QString& line : more)
        lines << prefix + line;
}

// The window's control named `name` (its control name: "Selecao:2").
template <class W>
W* control(QWidget& window, const char* name)
{
    return window.findChild<W*>(QString::fromLatin1(name));
}

// Presses Alt with the letter `caption` marks where the focus is in the sub-window, as the clerk
// does with the window in front; false when the caption marks none.
bool pressLetterOf(shell::Main& frame, QMdiSubWindow& sub, const QString& caption)
{
    const QKeySequence letter = QKeySequence::mnemonic(caption);
    if (letter.isEmpty())
        return false;
    QApplication::setActiveWindow(&frame);
    frame.mdiArea()->setActiveSubWindow(&sub);
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && sub.isAncestorOf(focus) ? focus : sub.widget(),
                    Qt::Key(letter[0].key()), Qt::AltModifier);
    return true;
}

// A new order the order browse's F2 opened, walked on as the clerk takes it: the client's
// telephone typed, the garment form F2 opens and the tag pickers its "Seleção" buttons call (on
// the folder's brands and remarks), a garment stored, the order form again with it; then the order given up by the letter of
// "Cancela", answered "Sim". What it found amiss, one line each.
QStringList walkNewOrder(shell::Main& frame, QMdiSubWindow& sub, DefaultAnswers& answers)
{
    QStringList lines;
    auto* form = qobject_cast<orders::CadastraServico*>(sub.widget());
    QLineEdit* phone = form->entry(QStringLiteral("SER:Telefone"));
    if (!phone || !QTest::qWaitFor([form] { return form->isNumbered(); })
        || !test_support::postedCallsRan())
        return {QStringLiteral("the new order was not numbered")};
    phone->setFocus();
    QTest::keyClicks(phone, ClientPhone);
    QTest::keyClick(phone, Qt::Key_Tab);
    (void)test_support::postedCallsRan();
    // F2 takes the order's header in and opens the garment form.
    form->sheet()->setCurrentIndex(0);
    const QList<QMdiSubWindow*> withForm = windowsOf(frame);
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && sub.isAncestorOf(focus) ? focus : form, Qt::Key_F2);
    const QPointer<QMdiSubWindow> item = newWindow(frame, withForm, true);
    auto* itemForm = item ? qobject_cast<orders::CadastraItensServico*>(item->widget()) : nullptr;
    if (!itemForm)
        return {QStringLiteral("F2 on the garment list opened no garment form")};
    addAfter(lines, QStringLiteral("peça › "), unreached(&frame, *item));

    // The brand picker and the remark picker, each from its "Seleção", left by its "Saída".
    for (const char* name : {"Selecao:2", "Selecao"}) {
        const QString button = QString::fromLatin1(name);
        auto* pick = control<QPushButton>(*itemForm, name);
        if (!pick || !pick->isEnabled()) {
            lines << QStringLiteral("peça › no picker button %1").arg(button);
            continue;
        }
        const QList<QMdiSubWindow*> withItem = windowsOf(frame);
        pick->click();
        const QPointer<QMdiSubWindow> tags = newWindow(frame, withItem, true);
        if (!tags) {
            lines << QStringLiteral("peça › %1 opened no picker").arg(button);
            continue;
        }
        addAfter(lines, QStringLiteral("peça › %1 › ").arg(button), unreached(&frame, *tags));
        if (auto* exit = control<QPushButton>(*tags, "Close"))
            exit->click();
        if (!QTest::qWaitFor([&tags] { return !tags || !tags->isVisible(); })
            || !test_support::postedCallsRan())
            return lines << QStringLiteral("peça › %1 stayed open").arg(button);
    }

    // A shirt of cotton in black, one of it, stored by F2.
    for (const auto& [name, text] : {std::pair{"List", "CAMISA"}, std::pair{"List:2", "ALGODAO"},
                                     std::pair{"List:3", "PRETO"}}) {
        if (auto* list = control<QComboBox>(*itemForm, name))
            list->setCurrentIndex(list->findText(QString::fromLatin1(text)));
    }
    auto* quantity = control<QLineEdit>(*itemForm, "ITE:Quantidade");
    if (!quantity)
        return lines << QStringLiteral("peça › no quantity");
    quantity->setFocus();
    quantity->selectAll();
    QTest::keyClicks(quantity, QStringLiteral("1"));
    QTest::keyClick(quantity, Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    if (!QTest::qWaitFor([&] { return !item && !form->garments().isEmpty(); }, 5000)
        || !test_support::postedCallsRan())
        return lines << QStringLiteral("peça › F2 stored no garment");
    addAfter(lines, QStringLiteral("com uma peça › "), unreached(&frame, sub));

    // Given up by the keyboard: "Saída" and Ctrl+F4 send the clerk to "Cancela".
    const QPointer<QMdiSubWindow> order = &sub;
    auto* cancel = control<QPushButton>(*form, "Cancela");
    answers.answer = startup::MessageButton::Sim;
    const bool pressed = cancel && pressLetterOf(frame, sub, cancel->text());
    const auto ended = [&order] { return !order || !order->isVisible(); };
    const bool gone = pressed && QTest::qWaitFor(ended);
    if (!gone) {
        lines << QStringLiteral("com uma peça › the letter of \"%1\" left the order open")
                     .arg(cancel ? cancel->text() : QStringLiteral("Cancela"));
        // Given up by the mouse then, so that the walk goes on.
        if (cancel && order)
            cancel->click();
        (void)QTest::qWaitFor(ended);
    }
    answers.answer.reset();
    return lines;
}

// Walks the windows the procedures `names` open from the frame; what it found amiss, one line
// each.
// The buttons of the frame's toolbar the keyboard does not reach, one line each. A navigation
// button acts on the active window, whose own keys the walk of that window covers; each other
// one is reached by a key of the frame's that does its command, or by an entry of the frame's
// menus that does it, every letter on the way to it marked by no other entry beside it. The
// frame's actions carry the code of the button whose command they do.
QStringList toolbarUnreached(shell::Main& frame)
{
    std::set<int> reached;
    for (const QAction* action : frame.actions())
        if (!action->shortcut().isEmpty() && action->data().isValid())
            reached.insert(action->data().toInt());
    // The entries of `entries` whose letter is theirs alone, and what each opens.
    std::function<void(const QList<QAction*>&)> byLetters = [&](const QList<QAction*>& entries) {
        std::map<int, int> markers;
        for (const QAction* entry : entries)
            if (entry->isVisible() && !entry->isSeparator())
                if (const QKeySequence letter = QKeySequence::mnemonic(entry->text());
                    !letter.isEmpty())
                    ++markers[letter[0].toCombined()];
        for (QAction* entry : entries) {
            const QKeySequence letter = QKeySequence::mnemonic(entry->text());
            if (!entry->isVisible() || entry->isSeparator() || letter.isEmpty()
                || markers[letter[0].toCombined()] > 1)
                continue;
            if (entry->menu())
                byLetters(entry->menu()->actions());
            else if (entry->data().isValid())
                reached.insert(entry->data().toInt());
        }
    };
    byLetters(frame.menuBar()->actions());
    QStringList lines;
    auto* toolbar = frame.findChild<QToolBar*>(QStringLiteral("Toolbar"));
    if (!toolbar)
        return {QStringLiteral("the frame has no toolbar")};
    for (const QAction* button : toolbar->actions()) {
        const int code = button->data().toInt();
        if (!shell::isForwardedToolbarCode(code) && !reached.count(code))
            lines << QStringLiteral("the frame: toolbar button \"%1\" only by the mouse")
                         .arg(button->text());
    }
    return lines;
}

QStringList walk(shell::Main& frame, const QStringList& names, DefaultAnswers& answers)
{
    QStringList lines;
    for (const QString& name : names) {
        const QList<QMdiSubWindow*> before = windowsOf(frame);
        frame.startProcedure(name);
        // A window the frame shows once its procedure's answer comes (a version check) is waited
        // for; one shown outside the frame is not.
        const QPointer<QMdiSubWindow> sub =
            newWindow(frame, before, !OutsideTheFrame.contains(name));
        if (!sub) {
            closeOpened(frame, before);
            if (!OutsideTheFrame.contains(name))
                lines << name + QStringLiteral(" opened no window in the frame");
            continue;
        }
        addAfter(lines, name + QStringLiteral(" › "), unreached(&frame, *sub));
        // A browse's form for a new record, and on a browse with rows for a change.
        auto* browse = qobject_cast<shell::frames::BrowseWindow*>(sub->widget());
        for (const char* step : {"F2", "F4"}) {
            QPushButton* button = !browse || !sub ? nullptr
                : step[1] == '2'                  ? browse->insertButton()
                                                  : browse->changeButton();
            if (!button || !button->isVisible() || !button->isEnabled())
                continue;
            const QList<QMdiSubWindow*> withBrowse = windowsOf(frame);
            button->click();
            const QString prefix =
                name + QStringLiteral(" › %1 › ").arg(QString::fromLatin1(step));
            if (const QPointer<QMdiSubWindow> form = newWindow(frame, withBrowse, true); form) {
                addAfter(lines, prefix, unreached(&frame, *form));
                if (button == browse->insertButton()
                    && qobject_cast<orders::CadastraServico*>(form->widget()))
                    addAfter(lines, prefix, walkNewOrder(frame, *form, answers));
            }
            closeOpened(frame, withBrowse);
            (void)test_support::postedCallsRan();
        }
        closeOpened(frame, before);
    }
    return lines;
}

// Once the program's frame shows, `then` is done with it, once; `watch` looks for it meanwhile.
void whenTheFrameShows(QTimer& watch, const std::function<void(shell::Main&)>& then)
{
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, &watch, [&watch, then] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* frame = qobject_cast<shell::Main*>(w);
            if (!frame || !frame->isVisible())
                continue;
            watch.stop();
            then(*frame);
            return;
        }
    });
    watch.start();
}

// The program run on `programFolder` as the clerk starts it, with its frame's services, its
// messages answered by `plain` and `window`; `prepare` sets up the run before the frame opens.
// What halted the program, empty when it ended.
QString runProgram(const QString& programFolder, DefaultAnswers& plain, DefaultAnswers& window,
                   const std::function<void(shell::AppState&)>& prepare)
{
    program::ProgramEntryOptions o;
    o.programFolder = programFolder;
    o.plainMessages = &plain;
    o.programMessages = [&window](shell::AppState&) -> startup::MessageSink* { return &window; };
    o.haltEnding = &startup::ProgramHalt::throwHalted;
    o.shiftHeld = [] { return false; };
    o.shiftHeldAtStart = [] { return false; };
    o.main = [&prepare](shell::AppState& app) {
        app.passwordCost = platform::access::HashCost::minimum();
        app.services.backupReminder = [](QWidget*) { return false; };
        shell::installFrameServices(app);
        program::registerProcedures(app);
        prepare(app);
        shell::runMainFrame(app);
    };
    try {
        program::ProgramEntry(o);
    } catch (const startup::ProgramHalted& halted) {
        return halted.text();
    }
    return {};
}

} // namespace

class WindowReachTest : public QObject {
    Q_OBJECT
private slots:
    void everyCommandOfAWindowInTheFrameTakesTheKeyboard_data();
    void everyCommandOfAWindowInTheFrameTakesTheKeyboard();
    void everyCommandOfAWindowOfItsOwnTakesTheKeyboard_data();
    void everyCommandOfAWindowOfItsOwnTakesTheKeyboard();
};

// A row for each menu of the frame that starts procedures, and one for the procedures the
// windows start by name (a browse's form, a picker, a lookup): the windows the clerk meets there.
void WindowReachTest::everyCommandOfAWindowInTheFrameTakesTheKeyboard_data()
{
    QTest::addColumn<int>("menu");   // 0: the procedures no menu starts
    for (const int menu : shell::topLevelMenus()) {
        std::vector<int> entries;
        startingEntries(menu, entries);
        if (!entries.empty())
            QTest::newRow(qPrintable(shell::withoutShortcutMarks(shell::findMenuEntry(menu)->text)))
                << menu;
    }
    QTest::newRow("por nome") << 0;
}

void WindowReachTest::everyCommandOfAWindowInTheFrameTakesTheKeyboard()
{
    QFETCH(int, menu);
    program_test::ProgramFolders folders(QStringLiteral("[Lembrete]\r\nLembrete=1\r\n"));
    QVERIFY(writeShop(folders.data));
    DefaultAnswers plain;
    DefaultAnswers window;
    QStringList lines;
    bool walked = false;
    shell::AppState* state = nullptr;

    // A dialog a procedure opens on its own is no window inside the frame: it is closed.
    QTimer dialogs;
    dialogs.setInterval(20);
    QObject::connect(&dialogs, &QTimer::timeout, &dialogs, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            // A report's choice of output: on paper, as it stands, so its window comes.
            if (dialog->windowTitle().startsWith(QStringLiteral("Selecione uma Sa")))
                dialog->accept();
            else
                dialog->reject();
        }
    });
    dialogs.start();
    QTimer watch;
    whenTheFrameShows(watch, [&](shell::Main& frame) {
        lines = walk(frame, procedures(*state, menu), window);
        if (menu == 0)
            lines += toolbarUnreached(frame);
        walked = true;
        frame.close();
    });

    const QString halted = runProgram(folders.program, plain, window, [&state](shell::AppState& app) {
        state = &app;
        // The manager, with every right.
        app.services.login = [&app](QWidget*) {
            app.operatorSession = {1, QStringLiteral("gerente"), QStringLiteral("Gerente"), true};
            return shell::LoginOutcome::LoggedIn;
        };
        app.services.accessMask = [](const QString&, const QString&) { return ~std::uint32_t{0}; };
    });
    QVERIFY2(halted.isEmpty(), qPrintable(QStringLiteral("the program halted: ") + halted));
    QVERIFY(walked);
    for (const QString& line : lines)   // the whole list: a failure's message is cut short
        qInfo().noquote() << line;
    QVERIFY2(lines.isEmpty(), qPrintable(QLatin1Char('\n') + lines.join(QLatin1Char('\n'))));
}

void WindowReachTest::everyCommandOfAWindowOfItsOwnTakesTheKeyboard_data()
{
    QTest::addColumn<bool>("firstStart");   // a folder without operators
    QTest::newRow("primeiro administrador") << true;
    QTest::newRow("login e Segurança") << false;
}

// The windows of their own a clerk meets before the frame and from its "Segurança" menu: the
// first administrator's (a folder without operators) or the login window, then "Altera Senha",
// "Altera Login", "Pesquisa Usuários" with "Cadastra Operador" from its "Inclui", and the rights
// window by Ctrl+F8 in a browse.
void WindowReachTest::everyCommandOfAWindowOfItsOwnTakesTheKeyboard()
{
    QFETCH(bool, firstStart);
    program_test::ProgramFolders folders(QStringLiteral("[Lembrete]\r\nLembrete=1\r\n"));
    QVERIFY(writeShop(folders.data));
    const QString login = QStringLiteral("gerente");
    const QString password = QStringLiteral("Gerente#1");
    if (!firstStart) {
        platform::access::AccessStore access(folders.data);
        QVERIFY(access.createFirstAdministrator(login, QStringLiteral("Gerente"), password,
                                                password));
    }
    DefaultAnswers plain;
    DefaultAnswers window;
    QStringList lines;
    QStringList met;
    bool walked = false;
    bool operatorFormLeft = false;
    shell::AppState* state = nullptr;

    // Each window of its own that comes is walked once, then left: the login window by its
    // entries filled in and "Sim", "Pesquisa Usuários" by its "Inclui" first, every other by
    // Esc's way out.
    const QStringList walkedKinds{
        QStringLiteral("shell::SplashLogin"),      QStringLiteral("shell::AlteraSenha"),
        QStringLiteral("shell::AlteraLogin"),      QStringLiteral("shell::CadastraOperador"),
        QStringLiteral("shell::DefineDireitos"),   QStringLiteral("shell::PesquisaOperadores")};
    QTimer dialogs;
    dialogs.setInterval(20);
    QObject::connect(&dialogs, &QTimer::timeout, &dialogs, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        const QString kind = QString::fromLatin1(dialog->metaObject()->className());
        const bool first = !dialog->property("walked").toBool();
        dialog->setProperty("walked", true);
        if (first && walkedKinds.contains(kind)) {
            met << kind;
            addAfter(lines, kind + QStringLiteral(" › "), unreached(nullptr, *dialog));
        }
        if (kind == QStringLiteral("shell::SplashLogin")) {
            if (!first)
                return;
            QList<QLineEdit*> entries;
            for (QLineEdit* e : dialog->findChildren<QLineEdit*>())
                if (e->isVisible() && e->isEnabled())
                    entries << e;
            const QStringList texts = entries.size() == 4
                ? QStringList{login, QStringLiteral("Gerente"), password, password}
                : QStringList{login, password};
            for (int i = 0; i < entries.size() && i < texts.size(); ++i)
                entries[i]->setText(texts[i]);
            if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OkButton")))
                QTimer::singleShot(0, ok, &QPushButton::click);
        } else if (kind == QStringLiteral("shell::PesquisaOperadores")) {
            if (first) {
                for (QPushButton* b : dialog->findChildren<QPushButton*>())
                    if (shell::withoutShortcutMarks(b->text()) == QStringLiteral("Inclui"))
                        QTimer::singleShot(0, b, &QPushButton::click);
            } else if (operatorFormLeft) {
                QTimer::singleShot(0, dialog, &QDialog::reject);
            }
        } else if (first) {
            if (kind == QStringLiteral("shell::CadastraOperador"))
                operatorFormLeft = true;
            QTimer::singleShot(0, dialog, &QDialog::reject);
        }
    });
    dialogs.start();
    QTimer watch;
    whenTheFrameShows(watch, [&](shell::Main& frame) {
        for (const auto action : {shell::SecurityAction::ChangePassword,
                                  shell::SecurityAction::ChangeLogin,
                                  shell::SecurityAction::OperatorBrowse})
            state->services.security(&frame, action);
        const QList<QMdiSubWindow*> before = windowsOf(frame);
        frame.startProcedure(QStringLiteral("PesquisaClientes"));
        if (const QPointer<QMdiSubWindow> sub = newWindow(frame, before, false); sub) {
            QApplication::setActiveWindow(&frame);
            frame.mdiArea()->setActiveSubWindow(sub);
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && sub->isAncestorOf(focus) ? focus : sub->widget(),
                            Qt::Key_F8, Qt::ControlModifier);
        }
        closeOpened(frame, before);
        walked = true;
        frame.close();
    });

    const QString halted = runProgram(folders.program, plain, window,
                                      [&state](shell::AppState& app) { state = &app; });
    QVERIFY2(halted.isEmpty(), qPrintable(QStringLiteral("the program halted: ") + halted));
    QVERIFY(walked);
    QCOMPARE(met, (QStringList{QStringLiteral("shell::SplashLogin"),
                               QStringLiteral("shell::AlteraSenha"),
                               QStringLiteral("shell::AlteraLogin"),
                               QStringLiteral("shell::PesquisaOperadores"),
                               QStringLiteral("shell::CadastraOperador"),
                               QStringLiteral("shell::DefineDireitos")}));
    for (const QString& line : lines)
        qInfo().noquote() << line;
    QVERIFY2(lines.isEmpty(), qPrintable(QLatin1Char('\n') + lines.join(QLatin1Char('\n'))));
}

UI_TEST_CLASS(WindowReachTest)
#include "window_reach_uitest.moc"
