// The appearance services on real widgets: the focus mark, the screen font, the control frames,
// the placement of new windows and the frame's background texts.
#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "shell/control_style_rules.h"
#include "shell/ui/appearance_services.h"
#include "shell/ui/control_font_manager.h"
#include "shell/ui/control_styler.h"
#include "shell/ui/focus_highlighter.h"
#include "shell/ui/frame_background.h"
#include "shell/ui/window_placement.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/qt_waits.h"

#include <QApplication>
#include <QFile>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A small form: two entries, a label and a button, laid out.
struct Form {
    // The window is declared before the child pointers because members are initialised in
    // declaration order, so it exists when each child takes it as parent; the children are then
    // owned by the window and deleted with it, never through these pointers.
    QWidget window;
    QLineEdit* name = new QLineEdit(&window);
    QLineEdit* phone = new QLineEdit(&window);
    QLabel* title = new QLabel(QStringLiteral("Cliente"), &window);
    QPushButton* ok = new QPushButton(QStringLiteral("&Sim"), &window);

    // Rows go in the order title, name, phone, ok. Later tests reach this same QFormLayout through
    // window.layout() to append rows, and move(40, 40) starts the window at a known on-screen
    // corner.
    Form()
    {
        auto* layout = new QFormLayout(&window);
        layout->addRow(title);
        layout->addRow(QStringLiteral("Nome"), name);
        layout->addRow(QStringLiteral("Telefone"), phone);
        layout->addRow(ok);
        window.move(40, 40);
    }

    // Returns whether the window became the active one, so callers wrap it in QVERIFY; the focus
    // checks below need an active window before setFocus produces focus changes.
    bool open()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

// Processing events right after setFocus delivers the focus change, so anything watching focus has
// reacted before the caller's next check.
void focusOn(QWidget* widget)
{
    widget->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

} // namespace

// QtTest runs each private slot as one test; a slot ending in _data supplies rows to the test of
// the same name, which reads them with QFETCH.
class AppearanceTest : public QObject {
    Q_OBJECT

private slots:
    void focusHighlighterColoursTheFocusedFieldAndRestoresIt();
    void focusHighlighterFramesInputFieldsOnly();
    void fontManagerPutsTheScreenFontOnEveryControl();
    void fontManagerLeavesTheWindowAloneWhenSwitchedOff();
    void stylerFramesControlsAndFollowsTheirState();
    void buttonsKeepTheirPaddingAndWholeCaptionAtEveryScreenFont_data();
    void buttonsKeepTheirPaddingAndWholeCaptionAtEveryScreenFont();
    void placementBringsWindowsIntoSight();
    void aWindowGrownForItsTitleStaysInsideTheFrame();
    void aWindowOfItsOwnGrownForItsTitleStaysOnItsScreen_data();
    void aWindowOfItsOwnGrownForItsTitleStaysOnItsScreen();
    void frameBackgroundTurnsAClickOnTheTitleIntoAnEvent();
    void factoryAppliesEverythingWhenTheWindowOpens();
};

void AppearanceTest::focusHighlighterColoursTheFocusedFieldAndRestoresIt()
{
    Form form;
    // The field's own sheet is set before the highlighter exists; the checks below expect the
    // highlight to be appended after it and removed again on focus out.
    const QString ownSheet = QStringLiteral("QLineEdit { color: blue; }");
    form.name->setStyleSheet(ownSheet);
    form.phone->setProperty(shell::RequiredProperty, true);
    shell::FocusHighlighterSettings settings;
    settings.changeColor = true;
    settings.backgroundColorRequired = shell::colors::LightPink;
    shell::FocusHighlighter highlighter(&form.window, settings);
    QVERIFY(form.open());

    focusOn(form.name);
    QCOMPARE(highlighter.highlighted(), form.name);
    QVERIFY(form.name->styleSheet().startsWith(ownSheet));
    QVERIFY(form.name->styleSheet().contains(QStringLiteral("background-color: #ffff00")));
    QVERIFY(form.name->styleSheet().contains(QStringLiteral("font-weight: bold")));

    // Focus out: the field gets its own sheet back; a required field takes the required colour.
    focusOn(form.phone);
    QCOMPARE(highlighter.highlighted(), form.phone);
    // The name field's sheet must equal its own sheet exactly, so every part the highlighter added
    // must be gone.
    QCOMPARE(form.name->styleSheet(), ownSheet);
    QVERIFY(form.phone->styleSheet().contains(QStringLiteral("background-color: #ffddee")));

    // A button takes the focus: nothing stays marked.
    focusOn(form.ok);
    QCOMPARE(highlighter.highlighted(), nullptr);
    // The phone field had no sheet of its own, so taking its highlight away leaves it empty.
    QVERIFY(form.phone->styleSheet().isEmpty());
    QCOMPARE(highlighter.box(), nullptr);
}

void AppearanceTest::focusHighlighterFramesInputFieldsOnly()
{
    Form form;
    // Default settings leave changeColor off, so focus draws a box but never touches the field's
    // style sheet.
    shell::FocusHighlighter highlighter(&form.window);   // as every window: box only
    QVERIFY(form.open());

    focusOn(form.name);
    QCOMPARE(highlighter.highlighted(), form.name);
    QVERIFY(form.name->styleSheet().isEmpty());           // no colour in the standard set-up
    QWidget* box = highlighter.box();
    QVERIFY(box);
    // The box is a sibling of the field under the same parent, so both geometries are in the same
    // coordinates and can be compared directly.
    QCOMPARE(box->parentWidget(), form.name->parentWidget());
    QVERIFY(box->geometry().contains(form.name->geometry()));
    // The margins come from the positions actually shown and must be equal on opposite sides. For
    // example, a field at (100, 40) with its box at (97, 38) gives across 3 and down 2, so the box
    // must be the field's rectangle grown by 3 to the left and right and by 2 at the top and
    // bottom.
    const int across = form.name->x() - box->x();
    const int down = form.name->y() - box->y();
    QVERIFY(across > 0 && down > 0);
    QCOMPARE(box->geometry(), form.name->geometry().adjusted(-across, -down, across, down));

    // The box follows the field when the window grows.
    form.window.resize(form.window.width() + 200, form.window.height());
    // QTRY_COMPARE polls while events run, because the box is only moved after the resize has gone
    // through the layout.
    QTRY_COMPARE(highlighter.box()->geometry(),
                 form.name->geometry().adjusted(-across, -down, across, down));

    // A hidden field is never framed.
    form.name->hide();
    // After the hide, neither the earlier mark on this field nor the new highlight call leaves a
    // highlighted field or a box.
    QCOMPARE(highlighter.canHighlight(form.name), false);
    highlighter.highlight(form.name);
    QCOMPARE(highlighter.highlighted(), nullptr);
    QCOMPARE(highlighter.box(), nullptr);
}

void AppearanceTest::fontManagerPutsTheScreenFontOnEveryControl()
{
    Form form;
    // A bold title and a fixed-typeface label are set before the font is applied, to check which
    // of their own settings survive it.
    QFont bold = form.title->font();
    bold.setBold(true);
    form.title->setFont(bold);
    auto* code = new QLabel(QStringLiteral("0001"), &form.window);
    QFont fixed = code->font();
    fixed.setFamily(QStringLiteral("Courier"));
    code->setFont(fixed);
    static_cast<QFormLayout*>(form.window.layout())->addRow(code);
    QVERIFY(form.open());
    const QPoint corner = form.window.pos();
    const QSize before = form.window.size();

    shell::ScreenFont screenFont;
    screenFont.name = QStringLiteral("DejaVu Serif");
    screenFont.size = form.window.font().pointSize() + 6;
    screenFont.disabled = false;
    shell::ControlFontManager fonts(&form.window);
    QVERIFY(fonts.applyScreenFont(screenFont));

    for (QWidget* control : {static_cast<QWidget*>(form.name), static_cast<QWidget*>(form.phone),
                             static_cast<QWidget*>(form.ok), static_cast<QWidget*>(form.title)}) {
        QCOMPARE(control->font().family(), screenFont.name);
        QCOMPARE(control->font().pointSize(), screenFont.size);
    }
    QVERIFY(form.title->font().bold());                       // its own weight stays
    QCOMPARE(code->font().family(), QStringLiteral("Courier")); // its own typeface stays
    QCOMPARE(code->font().pointSize(), screenFont.size);
    // The window grows to fit the larger controls, but its top-left corner stays where it was.
    QVERIFY(form.window.width() > before.width());
    QVERIFY(form.window.height() > before.height());
    QCOMPARE(form.window.pos(), corner);

    // At closing the window goes back to its design size where it is now.
    fonts.restoreWindow();
    // expandedTo allows for a minimum size larger than the recorded one. For example, a recorded
    // 200x150 with a minimum of 210x140 must come back as 210x150.
    QCOMPARE(form.window.size(), before.expandedTo(form.window.minimumSize()));
    QVERIFY(!fonts.isInited());
}

void AppearanceTest::fontManagerLeavesTheWindowAloneWhenSwitchedOff()
{
    Form form;
    QVERIFY(form.open());
    const QFont design = form.name->font();
    shell::ScreenFont screenFont;
    screenFont.name = QStringLiteral("DejaVu Serif");
    screenFont.size = 20;
    screenFont.disabled = true;
    shell::ControlFontManager fonts(&form.window);
    // With the font's own disabled flag set, applyScreenFont returns false and the fonts are
    // untouched.
    QVERIFY(!fonts.applyScreenFont(screenFont));
    QCOMPARE(form.name->font(), design);

    screenFont.disabled = false;
    // disable() on the manager refuses the font even though the font itself is not disabled.
    fonts.disable();
    QVERIFY(!fonts.applyScreenFont(screenFont));
    QCOMPARE(form.name->font(), design);

    // Nothing chosen: every window keeps its design font.
    fonts.enable();
    // Only the disabled flag is set on a default-constructed font; applying it counts as success
    // yet changes nothing.
    shell::ScreenFont nothingChosen;
    nothingChosen.disabled = false;
    QVERIFY(fonts.applyScreenFont(nothingChosen));
    QCOMPARE(form.name->font(), design);

    QSignalSpy refreshed(&fonts, &shell::ControlFontManager::refreshRequested);
    fonts.refresh();
    // refresh() emits refreshRequested through the event queue: nothing has arrived right after
    // the call, and the spy's wait runs the loop for up to 1000 ms until it does.
    QCOMPARE(refreshed.count(), 0);                           // queued
    QVERIFY(refreshed.wait(1000));
}

void AppearanceTest::stylerFramesControlsAndFollowsTheirState()
{
    // The button face is read from a resource; the test first checks that it exists and that its
    // size is 80x26.
    QVERIFY(QFile::exists(QStringLiteral(":/shell/Button1.bmp")));
    QCOMPARE(QImage(QStringLiteral(":/shell/Button1.bmp")).size(), QSize(80, 26));

    Form form;
    form.phone->setProperty(shell::RequiredProperty, true);
    const QString ownSheet = QStringLiteral("QLineEdit { color: blue; }");
    form.name->setStyleSheet(ownSheet);
    auto* list = new QListWidget(&form.window);
    static_cast<QFormLayout*>(form.window.layout())->addRow(list);
    shell::ControlStyler styler(&form.window);
    styler.addRules(shell::allStandardStyleRules());
    QCOMPARE(styler.apply(), 4);                              // two entries, the list, the button
    QVERIFY(form.name->styleSheet().startsWith(ownSheet));
    QVERIFY(form.name->styleSheet().contains(QStringLiteral("background-color: #ffffff")));
    QVERIFY(form.phone->styleSheet().contains(QStringLiteral("background-color: #ffff8e")));
    QVERIFY(form.ok->styleSheet().contains(QStringLiteral("url(:/shell/Button1.bmp)")));
    QVERIFY(form.title->styleSheet().isEmpty());

    // A field made read-only is framed again at once.
    form.name->setReadOnly(true);
    // The styler reacts to the read-only change by itself, with no second apply().
    QVERIFY(form.name->styleSheet().contains(QStringLiteral("background-color: #ffddee")));
    // Clearing the required property also re-styles the field at once, back to the plain #ffffff
    // background.
    form.phone->setProperty(shell::RequiredProperty, false);
    QVERIFY(form.phone->styleSheet().contains(QStringLiteral("background-color: #ffffff")));
    // A disabled list turns pink; a whole window disabled while it waits for a form does not.
    list->setEnabled(false);
    QVERIFY(list->styleSheet().contains(QStringLiteral("background-color: #ffddee")));
    list->setEnabled(true);
    form.window.setEnabled(false);
    QVERIFY(list->styleSheet().contains(QStringLiteral("background-color: #ffffff")));
    form.window.setEnabled(true);

    // clear() gives each control back the sheet it had before apply(): the name field keeps its
    // own sheet and the button is left with none.
    styler.clear();
    QCOMPARE(form.name->styleSheet(), ownSheet);
    QVERIFY(form.ok->styleSheet().isEmpty());
}

void AppearanceTest::buttonsKeepTheirPaddingAndWholeCaptionAtEveryScreenFont_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("chosenWhileOpen");   // the "Fontes" window's choice, windows open
    // A size of -1 means no chosen size, so its row name uses a separate label. Only positive
    // sizes get the second row, because the chosen-while-open case needs a real size to apply.
    // That makes 13 rows in all.
    for (const int points : {-1, 8, 10, 12, 14, 18, 24}) {
        const QByteArray size = points < 0 ? QByteArray("padrão") : QByteArray::number(points);
        QTest::newRow(size + " ao abrir") << points << false;
        if (points > 0)
            QTest::newRow(size + " com a janela aberta") << points << true;
    }
}

// The face image leaves room around the caption, and the caption shows whole, whatever the
// screen font and whenever it was chosen.
void AppearanceTest::buttonsKeepTheirPaddingAndWholeCaptionAtEveryScreenFont()
{
    QFETCH(int, points);
    QFETCH(bool, chosenWhileOpen);
    shell::AppState app;
    app.screenFont.size = chosenWhileOpen ? -1 : points;
    shell::installAppearanceServices(app);
    Form form;
    auto* insert = new QPushButton(QStringLiteral("F2 Inclui"), &form.window);
    static_cast<QFormLayout*>(form.window.layout())->addRow(insert);
    // The returned appearance objects are held until the end of the test.
    auto objects =
        app.services.appearance(form.window, shell::AppearanceRequest{QStringLiteral("Teste")});
    QVERIFY(form.open());
    if (chosenWhileOpen) {
        shell::ScreenFont chosen;
        chosen.size = points;
        // A temporary manager applies the chosen font and is destroyed at the end of the
        // statement; processEvents then lets the resulting updates happen before the measurements.
        shell::ControlFontManager(&form.window).applyScreenFont(chosen);
        QCoreApplication::processEvents();
    }
    for (QPushButton* button : {form.ok, insert}) {
        // Only an explicit size can be compared; -1 leaves the button's default size.
        if (points > 0)
            QCOMPARE(button->font().pointSize(), points);
        const QFontMetrics fm(button->font());
        // The ampersand only marks the mnemonic and is not drawn, so it is taken out before
        // measuring.
        const QString caption = QString(button->text()).remove(QLatin1Char('&'));
        const auto room = shell::facePadding(fm.height());
        QVERIFY(room.horizontal > 0);
        // The size hint must hold the caption plus the face padding on both sides. For example, a
        // 60-pixel caption with room.horizontal of 8 needs a width of at least 76.
        QVERIFY2(button->sizeHint().width() >= fm.horizontalAdvance(caption) + 2 * room.horizontal,
                 qPrintable(caption));
        QVERIFY(button->sizeHint().height() >= fm.height() + 2 * room.vertical);
        QVERIFY(button->width() >= button->sizeHint().width());
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // The style's contents rectangle is where the caption is drawn, so it must also fit the
        // caption's full width and height.
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        QVERIFY2(contents.width() >= fm.horizontalAdvance(caption), qPrintable(caption));
        QVERIFY(contents.height() >= fm.height());
    }
}

void AppearanceTest::placementBringsWindowsIntoSight()
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget lost;
    lost.resize(200, 150);
    // Starts the window 3000 pixels past the work area's bottom-right corner, well out of sight.
    lost.move(work.right() + 3000, work.bottom() + 3000);
    lost.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lost));
    shell::WindowPlacement(&lost).WindowPlacementFit();
    // frameGeometry includes the window decorations, so the whole frame must end up inside the
    // work area.
    QVERIFY(work.contains(lost.frameGeometry()));

    QWidget tall;
    tall.resize(200, work.height() + 300);
    tall.move(work.topLeft() + QPoint(10, 10));
    tall.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tall));
    shell::WindowPlacement(&tall).WindowPlacementFit();
    // A window taller than the work area is cut down to its height and pinned to its top.
    QVERIFY(tall.frameGeometry().height() <= work.height());
    QCOMPARE(tall.frameGeometry().top(), work.top());

    QMdiArea frame;
    frame.resize(600, 400);
    auto* form = new QWidget;
    QMdiSubWindow* child = frame.addSubWindow(form);
    child->resize(200, 150);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const QSize area = frame.viewport()->size();
    // The child, 200 wide, starts 50 pixels from the right edge, so 150 pixels overflow. With a
    // viewport 598 wide it starts at x 548 and must end at 398, keeping y 10.
    child->move(area.width() - 50, 10);
    shell::WindowPlacement(form).WindowPlacementFit();
    QCOMPARE(child->pos(), QPoint(area.width() - 200, 10));

    // A child wider than the area goes to x 0 and keeps its width and y.
    child->resize(area.width() + 100, 150);
    child->move(30, 20);
    shell::WindowPlacement(form).WindowPlacementFit();
    QCOMPARE(child->pos(), QPoint(0, 20));
    QCOMPARE(child->width(), area.width() + 100);             // a child's size never changes
}

// A window of the frame placed at the area's right edge, then grown to hold its whole title
// (as "Seleção de Fontes da Telas do Sistema" is once open): it moves left to stay in sight
// rather than running past the edge; one that fits keeps its corner.
void AppearanceTest::aWindowGrownForItsTitleStaysInsideTheFrame()
{
    QMdiArea frame;
    frame.resize(700, 400);
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    layout->addWidget(new QPushButton(QStringLiteral("Seleciona uma Fonte"), form));
    form->setWindowTitle(QStringLiteral("Seleção de Fontes da Telas do Sistema"));
    QMdiSubWindow* child = frame.addSubWindow(form);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const QSize area = frame.viewport()->size();
    child->resize(180, 120);
    child->move(area.width() - 180, 30);
    shell::growToContents(form);
    QVERIFY(child->width() > 180);
    QCOMPARE(child->geometry().right(), area.width() - 1);
    QCOMPARE(child->y(), 30);

    child->resize(180, 120);
    // Here there is room to the right, so growing leaves the corner as it was.
    child->move(20, 30);
    shell::growToContents(form);
    QVERIFY(child->width() > 180);
    QCOMPARE(child->pos(), QPoint(20, 30));
}

// A window of its own in a large screen font (as the bulk deletion's, with its long title):
// the window manager draws its title in its own font, not the window's, so the window grows to
// hold the title in the program's font, and never past its screen's width, where its right side
// would be out of sight.
void AppearanceTest::aWindowOfItsOwnGrownForItsTitleStaysOnItsScreen_data()
{
    QTest::addColumn<int>("words");
    // Six repetitions of the word give a short title, while 40 are meant to run past the screen
    // width.
    QTest::newRow("a title shorter than the screen") << 6;
    QTest::newRow("a title longer than the screen") << 40;
}

void AppearanceTest::aWindowOfItsOwnGrownForItsTitleStaysOnItsScreen()
{
    QFETCH(int, words);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QPushButton(QStringLiteral("OK"), &window));
    QStringList title;
    for (int i = 0; i < words; ++i)
        title << QStringLiteral("Exclusão");
    window.setWindowTitle(title.join(u' '));
    QFont large = window.font();
    large.setPointSize(28);
    window.setFont(large);
    window.resize(120, 80);
    shell::growToContents(&window);

    const int screen = window.screen()->availableGeometry().width();
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The width wanted is the title measured in the application font made bold, not in the
    // window's 28-point font.
    const int wanted = QFontMetrics(bold).horizontalAdvance(window.windowTitle());
    QVERIFY2(window.width() <= screen, qPrintable(QString::number(window.width())));
    QVERIFY(window.width() >= std::min(wanted, screen));
    // This checks the premise: measured in the window's own large font, the title is wider than
    // the screen, so growing by that font would push the window past it.
    QVERIFY(QFontMetrics(large).horizontalAdvance(window.windowTitle()) > screen);
}

void AppearanceTest::frameBackgroundTurnsAClickOnTheTitleIntoAnEvent()
{
    QMdiArea frame;
    frame.resize(800, 500);
    // Built from an empty argument, the frame background holds two texts, the first being the
    // title labelled STRING1.
    const auto background = shell::makeFrameBackground(frame, shell::frameBackgroundTexts({}));
    QCOMPARE(background->texts().size(), std::size_t(2));
    const shell::FrameText& title = background->texts().front();
    QCOMPARE(title.label, QStringLiteral("STRING1"));
    QCOMPARE(title.color, shell::colors::Black);
    QCOMPARE(title.lightColor, shell::colors::White);
    QCOMPARE(title.darkColor, shell::colors::Silver);

    auto* form = new QWidget;
    frame.addSubWindow(form)->setGeometry(500, 300, 200, 150);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // The layer is painted at once so that the hot-spot areas read below match what was drawn.
    background->layer()->repaint();

    // The title is centred at the top: margin 5, light offset 1, 20 pixels down.
    const QRect area = background->hotSpotArea(QStringLiteral("String1"));
    QVERIFY(!area.isEmpty());
    // The expected top is 5 + 1 + 20 = 26.
    QCOMPARE(area.top(), 5 + 1 + 20);
    // The centre may be up to 6 pixels from the middle of the layer.
    QVERIFY(qAbs(area.center().x() - background->layer()->width() / 2) <= 6);
    QVERIFY(background->hotSpotArea(QStringLiteral("String2")).isEmpty());   // no hot-spot

    QSignalSpy clicks(background.get(), &shell::FrameBackground::hotSpotClicked);
    QTest::mouseClick(background->layer(), Qt::LeftButton, {}, area.center());
    // The click is not emitted during the mouse event but posted, so nothing arrives until the
    // spy's wait runs the event loop.
    QCOMPARE(clicks.count(), 0);                                // posted, not sent
    QVERIFY(clicks.wait(1000));
    // The first signal argument is compared with 1400, and the second is the button that was
    // clicked.
    QCOMPARE(clicks.at(0).at(0).toInt(), 1400);
    QCOMPARE(clicks.at(0).at(1).value<Qt::MouseButton>(), Qt::LeftButton);

    // This point is 2 pixels inside the bottom-left corner, away from any hot spot. The press
    // there followed by a release on the title checks that a press moved onto the title does not
    // count either.
    const QPoint corner(2, background->layer()->height() - 2);
    QTest::mouseClick(background->layer(), Qt::LeftButton, {}, corner);
    QTest::mousePress(background->layer(), Qt::LeftButton, {}, corner);
    QTest::mouseRelease(background->layer(), Qt::LeftButton, {}, area.center());
    // postedCallsRan flushes any posted calls, so a wrongly posted click would show up in the
    // count on the next line.
    QVERIFY(test_support::postedCallsRan());
    QCOMPARE(clicks.count(), 1);   // neither a click elsewhere nor a press moved off counts

    // A text added again under its label replaces the old one; the frame follows a resize.
    shell::FrameText changed = title;
    changed.text = QStringLiteral("Outro título");
    // Adding under an existing label replaces that text rather than adding one, so the count stays
    // 2.
    background->addText(changed);
    QCOMPARE(background->texts().size(), std::size_t(2));
    frame.resize(1000, 500);
    // The layer follows the viewport's size only after the resize has been processed, hence the
    // polling comparison.
    QTRY_COMPARE(background->layer()->size(), frame.viewport()->size());
    background->layer()->repaint();
    QVERIFY(qAbs(background->hotSpotArea(QStringLiteral("String1")).center().x()
                 - background->layer()->width() / 2) <= 6);

    // The layer stays below the MDI windows.
    frame.addSubWindow(new QWidget)->show();
    // The point (550, 350) lies inside the subwindow set to (500, 300, 200, 150), so the widget
    // found there must not be the background layer.
    QVERIFY(frame.viewport()->childAt(QPoint(550, 350)) != background->layer());
}

void AppearanceTest::factoryAppliesEverythingWhenTheWindowOpens()
{
    shell::AppState app;
    app.screenFont.name = QStringLiteral("DejaVu Serif");
    app.screenFont.size = 15;
    app.screenFont.disabled = false;
    shell::installAppearanceServices(app);
    const auto& factory = app.services.appearance;
    QVERIFY(app.services.frameBackground);

    Form form;
    // The window starts far off any screen, so the placement object must bring it into sight once
    // it opens.
    form.window.move(20000, 20000);
    auto objects = factory(form.window, shell::AppearanceRequest{QStringLiteral("Teste"), 0, true});
    QCOMPARE(objects.size(), std::size_t(4));
    QVERIFY(qobject_cast<shell::WindowPlacement*>(objects[0].get()));
    QVERIFY(qobject_cast<shell::ControlStyler*>(objects[1].get()));
    QVERIFY(qobject_cast<shell::FocusHighlighter*>(objects[2].get()));
    QVERIFY(qobject_cast<shell::ControlFontManager*>(objects[3].get()));
    QVERIFY(form.name->styleSheet().isEmpty());                 // nothing before the window opens

    QVERIFY(form.open());
    QCOMPARE(form.name->font().pointSize(), 15);
    QVERIFY(form.name->styleSheet().contains(QStringLiteral("border")));
    // Polled, because the window is placed only after it is shown.
    QTRY_VERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(
        form.window.frameGeometry()));

    const auto withoutFonts =
        factory(form.window, shell::AppearanceRequest{QStringLiteral("Aviso"), 0, false});
    QCOMPARE(withoutFonts.size(), std::size_t(3));
}

UI_TEST_CLASS(AppearanceTest)
#include "appearance_uitest.moc"
