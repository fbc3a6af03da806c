#pragma once
// ProgressBar: a coloured, smooth progress bar with a caption written across it that stays
// readable over both the filled and the empty part; and ProgressWindow, the window that drives
// a long process step by step from a timer behind such a bar, with a cancel button.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace shell {

// The control itself: range, position, colours and caption; it repaints from them.
class ProgressBarControl final : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBarControl(QWidget* parent = nullptr);

    void setVertical(bool vertical);
    void setSmooth(bool smooth);
    void setRange(int low, int high);
    void setPosition(int position);
    void setBarColor(const QColor& colour);
    void setBackColor(const QColor& colour);
    void setCaption(const QString& caption);

    int position() const { return m_position; }
    const QString& caption() const { return m_caption; }
    // The share of the bar that is filled, 0 to 1.
    double filled() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_vertical = false;
    bool m_smooth = true;
    int m_low = 0;
    int m_high = 100;
    int m_position = 0;
    QColor m_bar = QColor(0, 255, 0);
    QColor m_back = Qt::white;
    QString m_caption;
};

// The object a process window keeps: it creates the control over the window's own progress
// control and moves it on each timer step. Colours are blue-green-red values (0x00BBGGRR).
class ProgressBar {
public:
    virtual ~ProgressBar();

    bool vertical = false;
    bool smooth = true;
    int rangeLow = 0;
    int rangeHigh = 0;
    std::uint32_t barColor = 0x00FF00;
    std::uint32_t backColor = 0xFFFFFF;
    QString caption;            // the caption last drawn (up to 127 characters)
    int width = 0;
    int height = 0;

    // Creates the control at (x, y) with that size on `window`. Returns false, creating
    // nothing, when there is no window; the other calls then do nothing.
    bool ProgressBarCreate(QWidget* window, int x, int y, int barWidth, int barHeight);
    // Creates the control exactly over `control` (the window's own progress control) and hides
    // that one.
    bool ProgressBarCreateOver(QWidget* control);
    void ProgressBarSetRange(int low, int high);
    void ProgressBarSetBarColor(std::uint32_t colour);
    void ProgressBarSetBackColor(std::uint32_t colour);
    // Moves the bar; the caption stays.
    void ProgressBarSetPosition(int position);
    // Writes a caption across the bar. With `replace` and the same caption as now, nothing
    // changes; otherwise the old caption goes and the new one (cut to 127 characters) shows.
    virtual void ProgressBarSetText(const QString& text, bool replace = true);
    // Destroys the control; a second call does nothing.
    void ProgressBarDestroy();

    ProgressBarControl* control() const { return m_control; }

private:
    QPointer<ProgressBarControl> m_control;
};

// One bounded step of a long process: how far it got (0 to 100), what to say, whether it ended.
struct ProgressStep {
    int percent = 0;
    QString caption;
    bool done = false;
};

// Runs a long process from a timer: each tick calls `step` once and shows its progress, so the
// window stays responsive; "&Cancela" stops after the running step. The process's own start()
// and finish() are the caller's, before and after run().
class ProgressWindow final : public QDialog {
    Q_OBJECT
public:
    using Step = std::function<ProgressStep()>;

    ProgressWindow(const QString& title, Step step, QWidget* parent = nullptr);
    ~ProgressWindow() override;

    // Shows the window modal and runs the steps; true when the process reached its end, false
    // when the user cancelled.
    bool run();
    bool cancelled() const { return m_cancelled; }
    // The line above the bar that says what runs ("Exportando Movimento. Aguarde..."); none
    // is shown while it is empty.
    void setUserText(const QString& text);
    ProgressBar& bar() { return m_bar; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void reject() override;

private:
    void onTick();

    Step m_step;
    ProgressBar m_bar;
    QWidget* m_place = nullptr;
    QLabel* m_userText = nullptr;
    QLabel* m_caption = nullptr;
    QPushButton* m_cancel = nullptr;
    QTimer* m_timer = nullptr;
    bool m_cancelled = false;
    bool m_done = false;
};

} // namespace shell
