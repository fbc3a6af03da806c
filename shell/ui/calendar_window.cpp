// CalendarWindow: the month grid, the month and year spins, "Dia Atual" and the picker's keys.
#include "shell/ui/calendar_window.h"

#include "shell/calendar.h"
#include "shell/app_state.h"
#include "startup/message_sink.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace shell {

// The cell array is sized by the window's count but filled and read by the grid's 1-based cell
// numbers, so the two counts must match.
static_assert(CalendarWindow::Cells == CalendarGrid::Cells);

namespace {

// Labels for grid columns 0 to 6, in this order.
const char* const ColumnHeaders[7] = {"2º", "3º", "4º", "5º", "6º", "Sá", "Do"};

// The keys the picker takes wherever the focus is.
bool isPickerKey(int key)
{
    // Only these keys are taken from children by the event filter. So arrows and PageUp/PageDown
    // move the date even while a spin box has the focus; any other key reaches the child as usual.
    switch (key) {
    case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp: case Qt::Key_PageDown:
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Escape: case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

} // namespace

// `date` is written back even on cancel. reject() has already put the picker back on its starting
// date, so a cancelled pick leaves the value as it was.
bool CalendarWindow::pick(platform::DayNumber& date, int position, AppState* app, QWidget* parent)
{
    CalendarWindow window(date, platform::today(), app, parent);
    window.place(position);
    const bool chosen = window.exec() == QDialog::Accepted;
    date = window.date();
    return chosen;
}

CalendarWindow::CalendarWindow(platform::DayNumber date, platform::DayNumber today, AppState* app,
                               QWidget* parent)
    : QDialog(parent), m_picker(std::make_unique<CalendarPicker>(date, today)),
      m_today(today.value), m_app(app)
{
    setObjectName(QStringLiteral("CalendarWindow"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setSpacing(1);
    for (int column = 0; column < 7; ++column) {
        auto* header = new QLabel(QString::fromUtf8(ColumnHeaders[column]), this);
        header->setAlignment(Qt::AlignCenter);
        grid->addWidget(header, 0, column);
    }
    // Cells are numbered from 1. Row 0 holds the headers, so cell 8 goes to row 2, column 0.
    for (int cell = 1; cell <= CalendarGrid::Cells; ++cell) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("DAYSTRING%1").arg(cell));
        // The cells never take the focus, so the keys keep going to the spins or the window, where
        // they are handled.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setFixedSize(26, 20);
        connect(button, &QPushButton::clicked, this, [this, cell] { onCellClicked(cell); });
        m_cells[static_cast<std::size_t>(cell - 1)] = button;
        grid->addWidget(button, (cell - 1) / 7 + 1, (cell - 1) % 7);
    }
    layout->addLayout(grid);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("Mês"), this));
    m_month = new QSpinBox(this);
    m_month->setObjectName(QStringLiteral("MONTHNUMBER"));
    m_month->setRange(0, 13);   // 0 and 13 roll over into the year before and after
    m_month->setToolTip(QStringLiteral("Muda o mês"));
    controls->addWidget(m_month);
    controls->addWidget(new QLabel(QStringLiteral("Ano"), this));
    m_year = new QSpinBox(this);
    m_year->setObjectName(QStringLiteral("YEARNUMBER"));
    m_year->setRange(1800, 9999);
    m_year->setKeyboardTracking(false);   // a year typed digit by digit is taken when complete
    m_year->setToolTip(QStringLiteral("Muda o ano"));
    controls->addWidget(m_year);
    m_todayButton = new QPushButton(QStringLiteral("Dia Atual"), this);
    m_todayButton->setObjectName(QStringLiteral("TODAYBUTTON"));
    m_todayButton->setAutoDefault(false);
    controls->addWidget(m_todayButton);
    layout->addLayout(controls);

    // refresh() blocks these signals while it sets the spins, so only the user's changes reach the
    // picker.
    connect(m_month, &QSpinBox::valueChanged, this, &CalendarWindow::onMonthChanged);
    connect(m_year, &QSpinBox::valueChanged, this, &CalendarWindow::onYearChanged);
    connect(m_todayButton, &QPushButton::clicked, this, &CalendarWindow::onToday);
    // Installed on the children that exist at this point, including the spin boxes' inner editors.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    // Passing true draws the first month without the refusal beep.
    refresh(true);
}

CalendarWindow::~CalendarWindow() = default;

platform::DayNumber CalendarWindow::date() const
{
    return m_picker->date();
}

// ---- Keys, clicks and spins --------------------------------------------------------------------

bool CalendarWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isPickerKey(key->key()))
            return false;
        // Enter in a spin takes what was typed there first.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The key arrives at the spin's inner editor, so the loop climbs the parents to find
            // the spin. interpretText commits a typed value before accept(): valueChanged runs
            // onMonthChanged or onYearChanged first. This matters for the year, which ignores
            // digits until editing ends.
            for (QObject* o = watched; o; o = o->parent()) {
                if (auto* spin = qobject_cast<QAbstractSpinBox*>(o)) {
                    spin->interpretText();
                    break;
                }
            }
        }
        // takeKey's true consumes the key, so the child never sees it.
        return takeKey(key->key());
    }
    // A right click on any child cancels, as on the window itself.
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        onEscape();
        return true;
    }
    return false;
}

void CalendarWindow::keyPressEvent(QKeyEvent* event)
{
    // Reached when the dialog itself has the key; any key not taken falls back to QDialog's
    // handling.
    if (!takeKey(event->key()))
        QDialog::keyPressEvent(event);
}

void CalendarWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        onEscape();
        return;
    }
    QDialog::mousePressEvent(event);
}

bool CalendarWindow::takeKey(int key)
{
    using K = CalendarPicker::Key;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return true;
    case Qt::Key_Escape:
        onEscape();
        return true;
    // The picker's answer goes to refresh, which beeps and shows the refusal when the move is not
    // allowed.
    case Qt::Key_Left: refresh(m_picker->press(K::Left)); return true;
    case Qt::Key_Right: refresh(m_picker->press(K::Right)); return true;
    case Qt::Key_Up: refresh(m_picker->press(K::Up)); return true;
    case Qt::Key_Down: refresh(m_picker->press(K::Down)); return true;
    case Qt::Key_PageUp: refresh(m_picker->press(K::PageUp)); return true;
    case Qt::Key_PageDown: refresh(m_picker->press(K::PageDown)); return true;
    default:
        return false;
    }
}

void CalendarWindow::onMonthChanged(int month)
{
    // refresh writes the picker's month and year back into the spins, so a value the picker
    // adjusted shows as it was taken.
    refresh(m_picker->setMonth(month));
}

void CalendarWindow::onYearChanged(int year)
{
    refresh(m_picker->setYear(year));
}

void CalendarWindow::onToday()
{
    // m_today was fixed when the window was built, so "Dia Atual" goes to that day, not to the
    // clock at the moment of the click.
    m_picker->goToToday(platform::DayNumber{m_today});
    refresh(true);
}

void CalendarWindow::onCellClicked(int cell)
{
    // The window closes only when the picker accepts the cell.
    if (m_picker->pick(cell))
        accept();
}

void CalendarWindow::onEscape()
{
    reject();
}

// Esc, the right mouse button and the close box all give the starting date back.
void CalendarWindow::reject()
{
    // Restored before QDialog::reject, so date() returns the starting date once exec has returned.
    m_picker->restoreStart();
    QDialog::reject();
}

// ---- Display -----------------------------------------------------------------------------------

void CalendarWindow::refresh(bool accepted)
{
    setWindowTitle(m_picker->title());
    {
        // The blockers end at the closing brace, before the grid is redrawn.
        const QSignalBlocker monthBlock(m_month);
        const QSignalBlocker yearBlock(m_year);
        m_month->setValue(m_picker->month());
        m_year->setValue(m_picker->year());
    }
    const CalendarGrid grid = m_picker->grid();
    for (int cell = 1; cell <= CalendarGrid::Cells; ++cell) {
        QPushButton* button = dayCell(cell);
        const int day = grid.days[static_cast<std::size_t>(cell - 1)];
        // A 0 in the grid is an empty cell and shows no number.
        button->setText(day == 0 ? QString() : QString::number(day));
        // The day being chosen stands out raised; the starting date is blue and bold.
        button->setFlat(cell != grid.currentCell);
        QFont font = this->font();
        font.setBold(cell == grid.startCell);
        button->setFont(font);
        // The palette starts from the window's own each time, so a cell that stops being the
        // starting date loses the blue.
        QPalette palette = this->palette();
        if (cell == grid.startCell)
            palette.setColor(QPalette::ButtonText, QColor(0, 0, 255));
        button->setPalette(palette);
    }
    if (accepted)
        return;
    QApplication::beep();
    // Any '|' in the refusal text becomes a line break. The message goes through the program's
    // message sink when there is one, and a plain QMessageBox otherwise.
    const QString text = calendarRefusalText().replace(QLatin1Char('|'), QLatin1Char('\n'));
    if (m_app && m_app->messages) {
        m_app->messages->show({text, calendarRefusalTitle(), startup::MessageIcon::Information,
                               {startup::MessageButton::Ok}, startup::MessageButton::Ok});
    } else {
        QMessageBox::information(this, calendarRefusalTitle(), text);
    }
}

void CalendarWindow::place(int position)
{
    // Position 0 leaves the window where Qt puts it.
    if (position == 0)
        return;
    adjustSize();
    // Unit is the font height over 8. Positive positions put the top below the point, negative
    // ones above it. For example, font height 16 gives a unit of 2: position 100 gives top 160,
    // and position -300 with height 200 gives 300 - 200 - 10 = 90.
    const double unit = fontMetrics().height() / 8.0;   // one dialog unit down
    int top = position > 0 ? position + static_cast<int>(30 * unit)
                           : -position - height() - static_cast<int>(5 * unit);
    // The top is kept inside the screen's available area. The max keeps the upper bound at or
    // above the lower one when the window is taller than the area.
    if (const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen())
        top = std::clamp(top, screen->availableGeometry().top(),
                         std::max(screen->availableGeometry().top(),
                                  screen->availableGeometry().bottom() - height()));
    // Horizontally the window lines up with the parent's top-level window, or keeps its own x when
    // there is no parent.
    move(parentWidget() ? parentWidget()->window()->x() : x(), top);
}

} // namespace shell
