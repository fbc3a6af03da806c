// NeatMessage: the message window and the program's message sink.
#include "shell/ui/neat_message.h"

#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "shell/ui/control_font_manager.h"
#include "shell/ui/held_keys.h"
#include "shell/ui/type_ahead.h"
#include "shell/ui/window_placement.h"
#include "shell/ui/window_position.h"
#include "shell/unattended_closing.h"
#include "startup/data_context.h"
#include "ui_neat_message.h"

#include "platform/tables/table.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace shell {

namespace {

const QString ProcedureName = QStringLiteral("NeatMessage");
constexpr int IconPixels = 32;
constexpr int ScreenMargin = 40;   // pixels left free around a message as wide as the screen
constexpr int TitleBarButtons = 4; // the window's icon, minimise, maximise and close

QColor fromBgr(std::uint32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

QPixmap iconPixmap(const QString& name, const QStyle* style)
{
    QStyle::StandardPixmap standard;
    if (name == NeatIcon::Stop)
        standard = QStyle::SP_MessageBoxCritical;
    else if (name == NeatIcon::Question)
        standard = QStyle::SP_MessageBoxQuestion;
    else if (name == NeatIcon::Exclamation)
        standard = QStyle::SP_MessageBoxWarning;
    else if (name == NeatIcon::Information)
        standard = QStyle::SP_MessageBoxInformation;
    else if (!name.isEmpty())
        return QPixmap(name).scaled(IconPixels, IconPixels, Qt::KeepAspectRatio,
                                    Qt::SmoothTransformation);
    else
        return {};
    return style->standardIcon(standard).pixmap(IconPixels, IconPixels);
}

Qt::Alignment textAlignment(NeatAlignment alignment)
{
    switch (alignment) {
    case NeatAlignment::Center: return Qt::AlignHCenter | Qt::AlignTop;
    case NeatAlignment::Right: return Qt::AlignRight | Qt::AlignTop;
    case NeatAlignment::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

QRect availableArea(const QWidget* near)
{
    const QScreen* screen = near ? near->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

// The window ------------------------------------------------------------------------------------

NeatMessageWindow::NeatMessageWindow(const NeatMessagePlan& plan, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::NeatMessageWindow>()), m_plan(plan)
{
    m_ui->setupUi(this);
    setWindowTitle(m_plan.caption);
    build();
    // The key that brought the message up, still held, answers nothing: it is seen first.
    ignoreHeldKeys(*this);
}

NeatMessageWindow::~NeatMessageWindow() = default;

QLabel* NeatMessageWindow::textLabel() const
{
    return m_ui->Mensaje;
}

QLabel* NeatMessageWindow::iconLabel() const
{
    return m_ui->Icon;
}

QCheckBox* NeatMessageWindow::askAgainBox() const
{
    return m_ui->NoAskAgain;
}

void NeatMessageWindow::build()
{
    const NeatMessageOptions& options = m_plan.options;
    if (options.background) {
        QPalette p = palette();
        p.setColor(QPalette::Window, fromBgr(*options.background));
        setPalette(p);
        setAutoFillBackground(true);
    }

    QLabel* text = m_ui->Mensaje;
    QFont textFont = font();
    textFont.setWeight(static_cast<QFont::Weight>(std::clamp(m_plan.text.weight, 100, 900)));
    textFont.setItalic(m_plan.text.italic);
    textFont.setUnderline(m_plan.text.underline);
    textFont.setStrikeOut(m_plan.text.strikeOut);
    text->setFont(textFont);
    text->setAlignment(textAlignment(m_plan.text.alignment));
    text->setText(m_plan.text.lines.join(QLatin1Char('\n')));

    if (const QPixmap pixmap = iconPixmap(m_plan.icon, style()); !pixmap.isNull()) {
        m_ui->Icon->setPixmap(pixmap);
        m_ui->Icon->setFixedSize(pixmap.size());
        m_ui->Icon->setVisible(true);
    }
    m_ui->NoAskAgain->setVisible(options.askAgain);

    for (const NeatButton& b : m_plan.buttons.buttons) {
        auto* push = new QPushButton(b.text, this);
        push->setAutoDefault(true);   // Enter presses the button that has the focus
        const std::size_t index = m_buttons.size();
        connect(push, &QPushButton::clicked, this, [this, index] { press(index); });
        // Between the two spacers that centre the row.
        m_ui->buttonRow->insertWidget(static_cast<int>(index) + 1, push);
        m_buttons.push_back(push);
    }
    if (m_plan.defaultIndex)
        m_buttons[*m_plan.defaultIndex]->setDefault(true);

    if (m_plan.buttons.autoCloseSeconds > 0)
        QTimer::singleShot(m_plan.buttons.autoCloseSeconds * 1000, this,
                           &NeatMessageWindow::onAutoClose);
    if (options.countdown && options.countdownSeconds > 0) {
        m_secondsLeft = options.countdownSeconds;
        if (m_plan.defaultIndex)
            m_defaultCaption = m_buttons[*m_plan.defaultIndex]->text();
        m_countdown = new QTimer(this);
        m_countdown->setInterval(1000);
        connect(m_countdown, &QTimer::timeout, this, &NeatMessageWindow::onCountdown);
        m_countdown->start();
        showSecondsLeft();   // before the sizes: the caption with the seconds is the widest
    }
    fitToText();
}

// The window takes the height and the button sizes of the message box's rules, in dialog units
// of its font, as its least; across, it takes what the text needs on its own lines in its own
// font (the rules' estimate of it, up to 5.3 units a character, would leave a long line far
// wider than its text, and a one-line text's 4 units a character would wrap it), and no less
// than the title and the buttons need.
void NeatMessageWindow::fitToText()
{
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Dialog units: a quarter of the average character width, an eighth of the line height.
    const QFontMetrics fm(font());
    const double ux = std::max(1, fm.averageCharWidth()) / 4.0;
    const double uy = std::max(1, fm.height()) / 8.0;
    auto px = [ux](int units) { return static_cast<int>(std::lround(units * ux)); };
    auto py = [uy](int units) { return static_cast<int>(std::lround(units * uy)); };

    NeatMetrics metrics;
    metrics.checkBox = m_plan.options.askAgain;
    if (m_ui->Icon->isVisibleTo(this)) {
        metrics.iconWidth = static_cast<int>(std::ceil(m_ui->Icon->width() / ux));
        metrics.iconHeight = static_cast<int>(std::ceil(m_ui->Icon->height() / uy));
    }
    const NeatLayout l = layoutNeatMessage(m_plan.text, m_buttons.size(), metrics);

    const int margin = px(5);
    auto* grid = static_cast<QGridLayout*>(layout());
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setHorizontalSpacing(px(5));
    grid->setVerticalSpacing(py(3));
    m_ui->buttonRow->setSpacing(px(NeatLayout::ButtonGap));
    for (QPushButton* b : m_buttons)
        b->setMinimumSize(std::max(px(NeatLayout::ButtonWidth), b->sizeHint().width()),
                          std::max(py(NeatLayout::ButtonHeight), b->sizeHint().height()));

    // The text on its lines as given; wrapped only when it would not fit on the screen.
    QLabel* text = m_ui->Mensaje;
    const QFontMetrics textMetrics(text->font());
    int textWidth = 0;
    for (const QString& line : m_plan.text.lines)
        textWidth = std::max(textWidth, textMetrics.horizontalAdvance(line));
    textWidth = std::max(textWidth + 2, px(NeatLayout::MinTextWidth));
    const QRect area = availableArea(parentWidget());
    const int besideText = 2 * margin
        + (m_ui->Icon->isVisibleTo(this) ? m_ui->Icon->width() + grid->horizontalSpacing() : 0);
    if (area.isValid() && besideText + textWidth > area.width() - ScreenMargin) {
        textWidth = std::max(px(50), area.width() - ScreenMargin - besideText);
        text->setWordWrap(true);
    }
    text->setMinimumWidth(textWidth);
    const int textHeight = text->wordWrap() ? text->heightForWidth(textWidth)
                                            : text->sizeHint().height();
    text->setMinimumHeight(std::max(py(l.textHeight), textHeight));

    // The title as a window manager writes it (bold, in a face of its own, so with a sixth to
    // spare), with room for the window's icon, its buttons and the margins between them.
    QFont titleFont = font();
    titleFont.setBold(true);
    const QFontMetrics titleMetrics(titleFont);
    const int titleWidth = titleMetrics.horizontalAdvance(windowTitle()) * 7 / 6
        + (TitleBarButtons + 1) * (titleMetrics.height() + 8);

    grid->activate();
    const QSize hint = sizeHint();
    int width = std::max(hint.width(), titleWidth);
    if (area.isValid())
        width = std::min(width, std::max(hint.width(), area.width() - ScreenMargin));
    setFixedSize(width, std::max(hint.height(), py(l.windowHeight)));
}

int NeatMessageWindow::answer() const
{
    if (m_pressed)
        return neatButtonResult(m_plan.buttons, *m_pressed);
    if (m_timedOut)
        return neatButtonResult(m_plan.buttons, 0);
    return neatClosedResult(m_plan.buttons);
}

bool NeatMessageWindow::askAgainTicked() const
{
    return m_plan.options.askAgain && m_ui->NoAskAgain->isChecked();
}

QPushButton* NeatMessageWindow::button(std::size_t index) const
{
    return index < m_buttons.size() ? m_buttons[index] : nullptr;
}

void NeatMessageWindow::press(std::size_t index)
{
    if (index >= m_buttons.size())
        return;
    m_pressed = index;
    accept();
}

void NeatMessageWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Esc answers "&Cancela" when the message offers it, and does nothing otherwise.
        if (m_plan.escapeIndex)
            press(*m_plan.escapeIndex);
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        focusNextPrevChild(false);
        event->accept();
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        focusNextPrevChild(true);
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void NeatMessageWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_plan.focusCheckBox && m_ui->NoAskAgain->isVisible())
        m_ui->NoAskAgain->setFocus();
    else if (m_plan.defaultIndex)
        m_buttons[*m_plan.defaultIndex]->setFocus();
    else if (!m_buttons.empty())
        m_buttons.front()->setFocus();
}

void NeatMessageWindow::onCountdown()
{
    if (--m_secondsLeft <= 0) {
        m_countdown->stop();
        if (m_plan.defaultIndex)
            press(*m_plan.defaultIndex);
        else
            reject();
        return;
    }
    showSecondsLeft();
}

void NeatMessageWindow::showSecondsLeft()
{
    if (m_plan.options.countdownText && m_plan.defaultIndex)
        m_buttons[*m_plan.defaultIndex]->setText(
            QStringLiteral("%1 (%2)").arg(m_defaultCaption).arg(m_secondsLeft));
}

void NeatMessageWindow::onAutoClose()
{
    if (m_pressed)
        return;
    m_timedOut = true;
    accept();
}

// The sink ---------------------------------------------------------------------------------------

NeatMessageSink::NeatMessageSink(AppState& app, QWidget* parent) : m_app(app), m_parent(parent)
{
}

int NeatMessageSink::show(const startup::MessageRequest& request)
{
    return message(neatCallFor(request));
}

int NeatMessageSink::message(const NeatMessageCall& call)
{
    if (nobodyAnswers(m_app)) {
        logUnanswered(call.text);
        return neatClosedResult(planNeatMessage(call).buttons);
    }
    // The hook is off while a message shows: a message raised meanwhile is a plain one.
    if (m_running)
        return showPlain(call);
    m_running = true;
    struct Ending {
        NeatMessageSink& sink;
        ~Ending() { sink.m_running = false; }
    } ending{*this};

    const NeatMessagePlan plan = planNeatMessage(call);
    const NeatMessageOptions& options = plan.options;

    // The statistics tables, opened for the time of the message in a context of its own.
    std::unique_ptr<platform::tables::TableSet> tables;
    std::unique_ptr<startup::DataContext> context;
    std::unique_ptr<NeatMessageStatistics> statistics;
    if (!m_app.folders.data.isEmpty() && m_app.halt) {
        tables = std::make_unique<platform::tables::TableSet>(m_app.folders.data, m_app.tableHooks,
                                                              m_app.ownerPasswords);
        context = std::make_unique<startup::DataContext>(*tables, *this, *m_app.halt);
        context->setLayoutUpgrade(m_app.services.layoutUpgrade);
        context->setLockedFile(m_app.services.lockedFile);
        statistics = std::make_unique<NeatMessageStatistics>(*context, 0);
    }
    auto count = [&](int answer, bool ticked) {
        if (!statistics)
            return;
        if (plan.buttons.counted)
            if (const auto s = statistics->countAnswer(plan.text.text, options.messageNumber); !s)
                raiseStop(neatStatisticsErrorText(s));
        if (ticked)
            if (const auto s = statistics->rememberAnswer(plan.text.text, options.messageNumber,
                                                          answer);
                !s)
                raiseStop(neatStatisticsErrorText(s));
    };

    // A message the user asked not to be asked again answers itself.
    if (options.askAgain && statistics) {
        if (const auto remembered = statistics->rememberedAnswer(
                plan.text.text, options.messageNumber, options.presetAnswer)) {
            for (std::size_t i = 0; i < plan.buttons.buttons.size(); ++i) {
                if (neatButtonResult(plan.buttons, i) == *remembered) {
                    count(*remembered, false);
                    return *remembered;
                }
            }
        }
    }

    NeatMessageWindow window(plan, m_parent);
    const int answer = runWindow(window, true);
    if (window.pressedButton())
        count(answer, window.askAgainTicked());
    return answer;
}

int NeatMessageSink::showPlain(const NeatMessageCall& call)
{
    NeatMessageCall plain = call;
    plain.options = {};
    NeatMessageWindow window(planNeatMessage(plain), m_parent);
    return runWindow(window, false);
}

int NeatMessageSink::runWindow(NeatMessageWindow& window, bool rememberPlace)
{
    // The screen font every window takes, unless it is switched off.
    ControlFontManager fonts(&window);
    if (fonts.applyScreenFont(screenFontOf(m_app)))
        window.fitToText();
    // Centred over the window it belongs to (or the screen), kept on the screen. The place
    // it was left at is written, but a message always opens over its window.
    centreQuestion(&window, m_parent);
    const QString ini = m_app.folders.program.isEmpty()
        ? QString()
        : m_app.folders.program + QStringLiteral("/vestrina.INI");
    // What the user typed before the question came up goes where it was meant to.
    TypeAhead typedAhead;
    typedAhead.deliverTyped();
    // A message is a window a check opens: nothing given blind before it was up answers it.
    dropInputBeforeUp(window);
    QApplication::setOverrideCursor(Qt::ArrowCursor);   // a busy step's wait cursor is no answer
    window.exec();
    QApplication::restoreOverrideCursor();
    typedAhead.replayLater();
    if (rememberPlace && !ini.isEmpty())
        SaveWindowPosition(ProcedureName, ini, &window);
    return window.answer();
}

void NeatMessageSink::raiseStop(const QString& text)
{
    if (m_app.stop) {
        m_app.stop(text);   // returns when the user lets the program go on
        return;
    }
    NeatMessageCall call;
    call.text = text;
    call.literalText = true;
    call.icon = NeatIcon::Stop;
    showPlain(call);
}

} // namespace shell
