// NeatMessage: the message window and the program's message sink.
#include "shell/ui/neat_message.h"

#include "shell/app_state.h"
#include "startup/data_context.h"
#include "shell/ui/window_position.h"

#include "platform/tables/table.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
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
const QString AskAgainText = QStringLiteral("Não pergunte novamente");
constexpr int IconPixels = 32;
constexpr int ScreenMargin = 40;   // pixels left free around a message as wide as the screen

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
    : QDialog(parent), m_plan(plan)
{
    setObjectName(ProcedureName);
    setWindowTitle(m_plan.caption);
    setModal(true);
    build();
}

NeatMessageWindow::~NeatMessageWindow() = default;

void NeatMessageWindow::build()
{
    const NeatMessageOptions& options = m_plan.options;
    if (options.background) {
        QPalette p = palette();
        p.setColor(QPalette::Window, fromBgr(*options.background));
        setPalette(p);
        setAutoFillBackground(true);
    }

    // Dialog units: a quarter of the average character width, an eighth of the line height.
    const QFontMetrics fm(font());
    const double ux = std::max(1, fm.averageCharWidth()) / 4.0;
    const double uy = std::max(1, fm.height()) / 8.0;
    auto px = [ux](int units) { return static_cast<int>(std::lround(units * ux)); };
    auto py = [uy](int units) { return static_cast<int>(std::lround(units * uy)); };

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("Mensaje"));
    m_text->setTextFormat(Qt::PlainText);   // text from data is never markup
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont textFont = font();
    textFont.setWeight(static_cast<QFont::Weight>(std::clamp(m_plan.text.weight, 100, 900)));
    textFont.setItalic(m_plan.text.italic);
    textFont.setUnderline(m_plan.text.underline);
    textFont.setStrikeOut(m_plan.text.strikeOut);
    m_text->setFont(textFont);
    m_text->setAlignment(textAlignment(m_plan.text.alignment));
    m_text->setText(m_plan.text.lines.join(QLatin1Char('\n')));

    NeatMetrics metrics;
    const QPixmap pixmap = iconPixmap(m_plan.icon, style());
    if (!pixmap.isNull()) {
        m_icon = new QLabel(this);
        m_icon->setObjectName(QStringLiteral("Icon"));
        m_icon->setPixmap(pixmap);
        metrics.iconWidth = static_cast<int>(std::ceil(pixmap.width() / ux));
        metrics.iconHeight = static_cast<int>(std::ceil(pixmap.height() / uy));
    }
    metrics.checkBox = options.askAgain;
    m_askAgain = new QCheckBox(AskAgainText, this);
    m_askAgain->setObjectName(QStringLiteral("NoAskAgain"));
    m_askAgain->setVisible(options.askAgain);

    for (const NeatButton& b : m_plan.buttons.buttons) {
        auto* push = new QPushButton(b.text, this);
        push->setAutoDefault(true);   // Enter presses the button that has the focus
        const std::size_t index = m_buttons.size();
        connect(push, &QPushButton::clicked, this, [this, index] { press(index); });
        m_buttons.push_back(push);
    }

    const NeatLayout l = layoutNeatMessage(m_plan.text, m_buttons.size(), metrics);

    // From units to pixels. A message wider than the screen wraps its text instead, and the
    // text always gets the height it needs, so nothing is cut off.
    int windowWidth = px(l.windowWidth);
    int textWidth = px(l.textWidth);
    const QRect area = availableArea(parentWidget());
    if (const int widest = area.width() - ScreenMargin; area.isValid() && windowWidth > widest) {
        textWidth = std::max(px(50), textWidth - (windowWidth - widest));
        windowWidth = px(l.textX) + textWidth + px(5);
    }
    int buttonWidth = px(NeatLayout::ButtonWidth);
    for (const QPushButton* b : m_buttons)
        buttonWidth = std::max(buttonWidth, b->sizeHint().width());
    const int buttonHeight = std::max(py(NeatLayout::ButtonHeight), m_buttons.empty()
                                          ? 0 : m_buttons.front()->sizeHint().height());
    const int gap = px(NeatLayout::ButtonGap);
    const int count = static_cast<int>(m_buttons.size());
    const int rowWidth = count * (buttonWidth + gap) - gap;
    windowWidth = std::max(windowWidth, rowWidth + px(10));

    const int textHeight = std::max(py(l.textHeight), m_text->heightForWidth(textWidth));
    const int grow = textHeight - py(l.textHeight);
    m_text->setGeometry(px(l.textX), py(l.textY), textWidth, textHeight);
    if (m_icon)
        m_icon->setGeometry(px(l.iconX), std::max(0, (py(l.textY) + textHeight
                                                      - pixmap.height()) / 2),
                            pixmap.width(), pixmap.height());
    m_askAgain->setGeometry(px(l.textX), py(l.checkBoxY) + grow, textWidth,
                            m_askAgain->sizeHint().height());
    const int top = py(l.buttonsTop) + grow;
    const int left = (windowWidth - rowWidth) / 2;
    for (int i = 0; i < count; ++i)
        m_buttons[static_cast<std::size_t>(i)]->setGeometry(left + i * (buttonWidth + gap), top,
                                                            buttonWidth, buttonHeight);
    const int windowHeight = std::max(py(l.windowHeight) + grow,
                                      top + buttonHeight + py(5));
    setFixedSize(windowWidth, windowHeight);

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
        showSecondsLeft();
    }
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
    return m_plan.options.askAgain && m_askAgain->isChecked();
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
    if (m_plan.focusCheckBox && m_askAgain->isVisible())
        m_askAgain->setFocus();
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
    // The hook is off while a message shows: a message raised meanwhile is a plain one.
    if (m_running)
        return showPlain(call);
    m_running = true;
    struct Ending {
        NeatMessageSink& sink;
        ~Ending()
        {
            resetAfterMessage(sink.m_app.messageOptions);
            sink.m_running = false;
        }
    } ending{*this};

    const NeatMessagePlan plan = planNeatMessage(call, m_app.messageOptions);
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
    NeatMessageWindow window(planNeatMessage(call, {}), m_parent);
    return runWindow(window, false);
}

int NeatMessageSink::runWindow(NeatMessageWindow& window, bool rememberPlace)
{
    // Centred on the parent (or the screen), then the remembered place, kept on the screen.
    const QRect area = availableArea(m_parent);
    const QPoint centre = m_parent ? m_parent->window()->frameGeometry().center() : area.center();
    window.move(centre - QPoint(window.width() / 2, window.height() / 2));
    const QString ini = m_app.folders.program.isEmpty()
        ? QString()
        : m_app.folders.program + QStringLiteral("/vestrina.INI");
    if (rememberPlace && !ini.isEmpty())
        startup::RestoreWindowPosition(ProcedureName, ini, &window);
    if (area.isValid()) {
        const int x = std::clamp(window.x(), area.left(),
                                 std::max(area.left(), area.right() - window.width()));
        const int y = std::clamp(window.y(), area.top(),
                                 std::max(area.top(), area.bottom() - window.height()));
        window.move(x, y);
    }
    QApplication::setOverrideCursor(Qt::ArrowCursor);   // a busy step's wait cursor is no answer
    window.exec();
    QApplication::restoreOverrideCursor();
    if (rememberPlace && !ini.isEmpty())
        startup::SaveWindowPosition(ProcedureName, ini, &window);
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
