// PopupHelpShow: the note's runs drawn as formatted text (never as markup), sized to the note.
#include "shell/ui/quick_help_popup.h"

#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "startup/message_sink.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>
#include <QVBoxLayout>

#include <algorithm>

namespace shell {

namespace {

// Sizes in dialog units of the popup's font.
constexpr int WidthUnits = 170;
// Height cap for the popup in dialog units; a taller note scrolls.
constexpr int MaxHeightUnits = 110;
// Extra width added for the vertical scroll bar when it is needed.
constexpr int ScrollBarUnits = 15;
// Lines moved by PgDn and PgUp.
constexpr int PageLines = 11;

// Pale yellow for the note's body and full yellow behind framed header lines.
const QColor Background(255, 255, 204);
const QColor HeaderBackground(255, 255, 0);

// Red sits in the low byte. charFormat calls this only for values from 0 to 0xFFFFFF.
QColor colourOf(std::int32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The bullets: a filled circle, or a negative circled digit 1 to 9.
QString bulletText(const QString& digit)
{
    // Text that is not a number from 1 to 9 (toInt gives 0 when it fails) gets the filled circle;
    // 1 gives U+2776 and 9 gives U+277E.
    const int n = digit.toInt();
    return n >= 1 && n <= 9 ? QString(QChar(0x2775 + n)) : QString(QChar(0x25CF));
}

QTextCharFormat charFormat(const QuickHelpRun& run, const QFont& popupFont)
{
    // Bullets always use the popup's font, as do runs with no font name.
    QFont font = run.fontName.isEmpty() || run.piece == QuickHelpPiece::Bullet
        ? popupFont
        : QFont(run.fontName);
    // The point size is at least 1, so 0 or a negative size becomes 1.
    font.setPointSize(std::max(1, run.fontSize));
    // The low 12 bits hold the weight: 0 means regular, and other values are clamped to 100
    // through 900, so 1000 becomes 900 and 50 becomes 100.
    const int weight = run.fontStyle & 0xFFF;
    font.setWeight(static_cast<QFont::Weight>(weight <= 0 ? QuickHelpRegular
                                                          : std::clamp(weight, 100, 900)));
    font.setItalic((run.fontStyle & QuickHelpItalic) != 0);
    font.setUnderline((run.fontStyle & QuickHelpUnderline) != 0);
    QTextCharFormat format;
    format.setFont(font);
    // A colour outside 0 to 0xFFFFFF, such as a negative value, leaves the text in the palette's
    // black.
    if (run.fontColor >= 0 && run.fontColor <= 0xFFFFFF)
        format.setForeground(colourOf(run.fontColor));
    return format;
}

void say(ProcedureContext& context, const QString& text, const QString& caption)
{
    // Each warning from the popup shows an exclamation icon and OK alone.
    context.app().messages->show({text, caption, startup::MessageIcon::Exclamation,
                                  {startup::MessageButton::Ok}, startup::MessageButton::Ok});
}

} // namespace

void PopupHelpShow::run(ProcedureContext& context, QWidget* parent, const QuickHelpKey& key,
                        const QString& link)
{
    QuickHelpShowing showing;
    {
        // The store lives only inside these braces, so it is released before any message or the
        // popup shows.
        QuickHelpStore store(context.data(), context.app().folders.program, link);
        // The wait cursor covers opening and preparing, and it is restored before any message box
        // appears.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto opened = store.open();
        if (opened)
            showing = prepareQuickHelp(store, key);
        QApplication::restoreOverrideCursor();
        if (!opened) {
            say(context,
                QStringLiteral("A pasta da ajuda rápida não pode ser usada:\n%1")
                    .arg(store.folder()),
                QStringLiteral("Ajuda Rápida"));
            return;
        }
    }
    if (showing.error) {
        // Error texts use '|' for line breaks.
        say(context, showing.error->message.replace(QLatin1Char('|'), QLatin1Char('\n')),
            showing.error->caption);
        return;
    }
    // The popup is modal; run returns only when it closes.
    PopupHelpShow popup(showing.runs, parent);
    popup.exec();
}

PopupHelpShow::PopupHelpShow(const std::vector<QuickHelpRun>& runs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("PopupHelpShow"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    m_view = new QTextEdit(this);
    m_view->setReadOnly(true);
    m_view->setAcceptRichText(false);
    // With no text interaction, selection does not consume clicks or keys, and eventFilter handles
    // them instead.
    m_view->setTextInteractionFlags(Qt::NoTextInteraction);
    m_view->setFrameShape(QFrame::NoFrame);
    QPalette palette = m_view->palette();
    palette.setColor(QPalette::Base, Background);
    palette.setColor(QPalette::Text, Qt::black);
    m_view->setPalette(palette);
    layout->addWidget(m_view);
    setStyleSheet(QStringLiteral("PopupHelpShow { border: 1px solid black; }"));
    // Mouse presses arrive at the viewport and keys at the view, so both are filtered.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    draw(runs);
    // The size is fixed before positioning, because the clamp below needs the final width and
    // height.
    fitSize();
    const QPoint at = QCursor::pos();
    if (const QScreen* screen = QGuiApplication::screenAt(at)) {
        const QRect area = screen->availableGeometry();
        // The popup opens at the cursor but is pulled back so its right and bottom edges stay
        // inside the screen's available area. max keeps the left or top edge in place when the
        // popup is larger than the area.
        move(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())),
             std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
}

PopupHelpShow::~PopupHelpShow() = default;

// Each line of runs becomes one block: a rule, a framed yellow header, or text with its
// bullet. The texts go in with insertText and a character format, so nothing in a note is
// ever read as markup.
void PopupHelpShow::draw(const std::vector<QuickHelpRun>& runs)
{
    QTextDocument* document = m_view->document();
    // Each draw starts from an empty document.
    document->clear();
    document->setDocumentMargin(5);
    QTextCursor cursor(document);
    // needBlock stays false until a line is written, so the first line uses the document's initial
    // block rather than leaving an empty one.
    bool needBlock = false;
    m_lines = 0;
    for (std::size_t i = 0; i < runs.size();) {
        std::size_t end = i;
        // Adjacent runs with the same line number form one line; runs of one line that are not
        // adjacent make two lines.
        while (end < runs.size() && runs[end].line == runs[i].line)
            ++end;
        // m_lines counts every line, rules included; keyPressEvent divides by it to size one
        // line's scroll step.
        ++m_lines;
        const auto has = [&](QuickHelpPiece piece) {
            return std::any_of(runs.begin() + i, runs.begin() + end,
                               [piece](const auto& r) { return r.piece == piece; });
        };
        const bool header = has(QuickHelpPiece::Header);
        const bool rule = has(QuickHelpPiece::Rule);
        if (needBlock)
            cursor.insertBlock();
        QTextBlockFormat block;
        // A rule line draws a full-width horizontal rule with 5-pixel margins above and below;
        // text runs on that line are not drawn.
        if (rule) {
            block.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                              QTextLength(QTextLength::PercentageLength, 100));
            block.setTopMargin(5);
            block.setBottomMargin(5);
            cursor.setBlockFormat(block);
            needBlock = true;
            i = end;
            continue;
        }
        if (header) {
            QTextTableFormat frame;
            frame.setBorder(1);
            frame.setBorderBrush(Qt::black);
            frame.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            frame.setCellSpacing(0);
            frame.setCellPadding(2);
            frame.setBackground(HeaderBackground);
            frame.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            // A header becomes a one-cell table holding the centred text.
            cursor.insertTable(1, 1, frame);
            block.setAlignment(Qt::AlignHCenter);
        }
        cursor.setBlockFormat(block);
        for (std::size_t r = i; r < end; ++r) {
            const QuickHelpRun& run = runs[r];
            const QString text = run.piece == QuickHelpPiece::Bullet
                ? bulletText(run.text) + QLatin1Char(' ')
                : run.text;
            cursor.insertText(text, charFormat(run, font()));
        }
        if (header) {
            cursor.movePosition(QTextCursor::End);   // the block after the table
            // The cursor already stands in the empty block after the table, so the next line
            // writes there without a new block.
            needBlock = false;
        } else {
            needBlock = true;
        }
        i = end;
    }
}

void PopupHelpShow::fitSize()
{
    const QFontMetricsF metrics(font());
    // A dialog unit is a quarter of the average character width across and an eighth of the line
    // height down. An average width of 6 and a height of 13 give a width of 255 and a height cap
    // of 178.
    const double across = metrics.averageCharWidth() / 4.0;
    const double down = metrics.height() / 8.0;
    int width = static_cast<int>(WidthUnits * across);
    m_view->document()->setTextWidth(width - 2);
    const int content = static_cast<int>(m_view->document()->size().height());
    const int maxHeight = static_cast<int>(MaxHeightUnits * down);
    // Nine dialog units are added to the content for the space around the text.
    int height = content + static_cast<int>(9 * down);
    // Past the cap, the height is capped, the width grows by 15 units (22 pixels in the example),
    // and the scroll bar is always shown.
    if (content > maxHeight) {
        height = maxHeight;
        width += static_cast<int>(ScrollBarUnits * across);
        m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else {
        m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Two pixels are added for the 1-pixel layout margin on each side.
    setFixedSize(width + 2, height + 2);
}

bool PopupHelpShow::eventFilter(QObject* watched, QEvent* event)
{
    // A left click anywhere on the note closes the popup.
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        // Keys go to keyPressEvent first. Returning isAccepted lets keys it ignores, such as Home
        // without Ctrl, go on to the view.
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return event->isAccepted();
    }
    return QDialog::eventFilter(watched, event);
}

// Down and Up move a line, PgDn and PgUp eleven, Ctrl+End and Ctrl+Home to the ends.
void PopupHelpShow::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* bar = m_view->verticalScrollBar();
    // One line's step is the whole scroll span divided by the lines. A maximum of 300, a page step
    // of 178 and 20 lines give 23, so PgDn moves 253; both max calls keep the step and the divisor
    // at least 1.
    const int line = std::max(1, (bar->maximum() + bar->pageStep()) / std::max(1, m_lines));
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Down: bar->setValue(bar->value() + line); break;
    case Qt::Key_Up: bar->setValue(bar->value() - line); break;
    case Qt::Key_PageDown: bar->setValue(bar->value() + line * PageLines); break;
    case Qt::Key_PageUp: bar->setValue(bar->value() - line * PageLines); break;
    case Qt::Key_End:
    case Qt::Key_Home:
        // Without Ctrl, Home and End are left ignored.
        if (!control) {
            event->ignore();
            return;
        }
        bar->setValue(event->key() == Qt::Key_End ? bar->maximum() : bar->minimum());
        break;
    default:
        // Other keys get the dialog's own handling, where Escape closes the popup.
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace shell
