// The receipt-number window.

#include "printing/ui/mostra_recibo.h"

#include "shell/called_procedures.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace printing {

namespace {

// A step every five hundredths of a second.
constexpr int StepMs = 50;

// Copies the widget's current font, makes it bold and scales its point size by `factor`, so a
// 10-point font at 1.4 becomes 14 points; the caller's own font is left unchanged.
QFont boldFont(const QWidget& w, double factor)
{
    QFont f = w.font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * factor);
    return f;
}

} // namespace

// Builds three parts from top to bottom: the sunken dark ticker panel, the raised panel with the
// prompt and the order number, and the default "&Sim" button; the timer is made here but only
// started once the window opens.
MostraRecibo::MostraRecibo(shell::ProcedureContext& context, std::int64_t orderNumber,
                           QWidget* parent)
    : ProcedureWindow(context, {QString::fromLatin1(shell::called::MostraRecibo), {}, 4, true, false},
                      parent)
{
    setWindowTitle(QStringLiteral("Nº do Recibo"));
    auto* layout = new QVBoxLayout(this);

    auto* tickerPanel = new QFrame(this);
    tickerPanel->setObjectName(QStringLiteral("TTPANEL"));
    tickerPanel->setFrameShape(QFrame::Panel);
    tickerPanel->setFrameShadow(QFrame::Sunken);
    tickerPanel->setStyleSheet(QStringLiteral("QFrame#TTPANEL { background: #000080; }"));
    auto* tickerLayout = new QVBoxLayout(tickerPanel);
    tickerLayout->setContentsMargins(2, 2, 2, 2);
    m_tickerLine = new QLabel(tickerPanel);
    m_tickerLine->setObjectName(QStringLiteral("TT:TICKERTAPE"));
    m_tickerLine->setTextFormat(Qt::PlainText);
    m_tickerLine->setFont(boldFont(*this, 1.0));
    m_tickerLine->setStyleSheet(QStringLiteral("color: yellow;"));
    // Keeps the ticker line at least 24 average characters wide, so the moving text has room even
    // before the first resize sets the ticker's width.
    m_tickerLine->setMinimumWidth(m_tickerLine->fontMetrics().averageCharWidth() * 24);
    tickerLayout->addWidget(m_tickerLine);
    layout->addWidget(tickerPanel);

    auto* numberPanel = new QFrame(this);
    numberPanel->setObjectName(QStringLiteral("Panel1"));
    numberPanel->setFrameShape(QFrame::Panel);
    numberPanel->setFrameShadow(QFrame::Raised);
    auto* numberLayout = new QVBoxLayout(numberPanel);
    auto* prompt = new QLabel(QStringLiteral("Nº do Recibo:"), numberPanel);
    prompt->setObjectName(QStringLiteral("PROMPT1"));
    prompt->setFont(boldFont(*this, 1.4));
    prompt->setAlignment(Qt::AlignCenter);
    numberLayout->addWidget(prompt);
    // The order number is shown as plain decimal digits, with no padding or separators.
    m_number = new QLabel(QString::number(orderNumber), numberPanel);
    m_number->setObjectName(QStringLiteral("SER:NUMEROSERVICO"));
    QFont big = boldFont(*this, 2.0);
    big.setFamily(QStringLiteral("Arial"));
    m_number->setFont(big);
    m_number->setAlignment(Qt::AlignCenter);
    numberLayout->addWidget(m_number);
    layout->addWidget(numberPanel);

    m_ok = new QPushButton(QStringLiteral("&Sim"), this);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    m_ok->setFont(boldFont(*this, 1.0));
    m_ok->setStyleSheet(QStringLiteral("color: green;"));
    m_ok->setDefault(true);
    setHelpTip(m_ok, QStringLiteral("Confirma a ação"));
    // The button ends the window with the same response as Escape, so a caller cannot tell the two
    // apart.
    connect(m_ok, &QPushButton::clicked, this, [this] { finish(shell::Response::Cancelled); });
    layout->addWidget(m_ok, 0, Qt::AlignHCenter);

    // A tick every 50 ms moves the ticker one step; because the timer starts in onOpened, nothing
    // moves before the window is on screen.
    m_timer = new QTimer(this);
    m_timer->setInterval(StepMs);
    connect(m_timer, &QTimer::timeout, this, &MostraRecibo::tick);
    // Shows the ticker's starting text at once, so the line is not blank until the first tick.
    m_tickerLine->setText(m_ticker.shown());
}

void MostraRecibo::onOpened()
{
    m_ok->setFocus();
    m_timer->start();
}

void MostraRecibo::tick()
{
    // Each timeout advances the ticker by one step and shows its new visible text.
    m_tickerLine->setText(m_ticker.step());
}

void MostraRecibo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        finish(shell::Response::Cancelled);
        return;
    }
    // Any other key goes to the base window, so its own handling still applies.
    ProcedureWindow::keyPressEvent(event);
}

// The visible width follows the line's width: a character per five dialog units (a dialog
// unit is a quarter of the font's average character).
void MostraRecibo::resizeEvent(QResizeEvent* event)
{
    ProcedureWindow::resizeEvent(event);
    // The average width is never below 1, so the division below cannot be by zero.
    const int average = std::max(1, fontMetrics().averageCharWidth());
    // Width in characters = pixels × 4 / (5 × average); a 240-pixel line with an 8-pixel average
    // gives 960 / 40 = 24 characters, and integer division drops any remainder.
    m_ticker.setWidth(m_tickerLine->width() * 4 / (5 * average));
}

bool showMostraRecibo(shell::ProcedureContext& context, QWidget* parent,
                      std::int64_t orderNumber)
{
    // The window is built without a parent, and `exec` runs it over `parent`; the result is true
    // in every case once it closes.
    auto* window = new MostraRecibo(context, orderNumber);
    window->exec(parent);
    return true;
}

} // namespace printing
