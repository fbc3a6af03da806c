#pragma once
// CalendarWindow, the month-view date picker a window opens beside a date field: it edits the
// caller's day number in place.

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;
class QSpinBox;

namespace platform {
struct DayNumber;
}

namespace shell {

struct AppState;
class CalendarPicker;

class CalendarWindow final : public QDialog {
    Q_OBJECT
public:
    static constexpr int Cells = 37;   // the day cells, seven a row, Monday first

    // Opens the picker on `date` (today when 0) and runs it until a day is clicked, Enter keeps
    // the date shown, or Esc and the right mouse button give the starting date back; `date`
    // then holds the result. `position` places the picker: above 0, its top goes 30 dialog units
    // below that screen y (the calling control's); below 0, it ends 5 units above |position|;
    // 0 leaves the default place. Returns true unless the picker was left with Esc.
    static bool pick(platform::DayNumber& date, int position, AppState* app, QWidget* parent);

    // `app` shows the refusal of years before 1801 through the program's messages (a plain box
    // when null).
    CalendarWindow(platform::DayNumber date, platform::DayNumber today, AppState* app,
                   QWidget* parent = nullptr);
    ~CalendarWindow() override;

    platform::DayNumber date() const;
    QPushButton* dayCell(int cell) const { return m_cells[static_cast<std::size_t>(cell - 1)]; }
    QSpinBox* monthSpin() const { return m_month; }
    QSpinBox* yearSpin() const { return m_year; }
    QPushButton* todayButton() const { return m_todayButton; }

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool takeKey(int key);
    void onMonthChanged(int month);
    void onYearChanged(int year);
    void onToday();
    void onCellClicked(int cell);
    void onEscape();
    void refresh(bool accepted);
    void place(int position);

    std::unique_ptr<CalendarPicker> m_picker;
    std::int32_t m_today = 0;
    AppState* m_app = nullptr;
    std::array<QPushButton*, Cells> m_cells{};
    QSpinBox* m_month = nullptr;
    QSpinBox* m_year = nullptr;
    QPushButton* m_todayButton = nullptr;
};

} // namespace shell
