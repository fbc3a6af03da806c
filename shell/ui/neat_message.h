#pragma once
// NeatMessage, the program's own message window, and the message sink of the whole program
// built on it: every message of every procedure and of data access shows in this window.

#include "shell/neat_message.h"
#include "startup/message_sink.h"

#include <QDialog>
#include <QPointer>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace Ui {
class NeatMessageWindow;
}

namespace shell {

struct AppState;

// The window of one message, built from its plan: the text (always plain text), the icon, the
// check box and the buttons. It is at least as large as the message box's rules make it, and
// large enough for its whole text, its title and its buttons in the window's font; a text too
// wide for the screen wraps.
class NeatMessageWindow final : public QDialog {
    Q_OBJECT
public:
    explicit NeatMessageWindow(const NeatMessagePlan& plan, QWidget* parent = nullptr);
    ~NeatMessageWindow() override;

    // The index of the button that ended the window; nothing when it was closed or timed out.
    std::optional<std::size_t> pressedButton() const { return m_pressed; }
    // What the message returns: the pressed button's value, the "Continua" button's when its
    // time ran out, else the closed-window answer (neatClosedResult).
    int answer() const;
    bool askAgainTicked() const;

    std::size_t buttonCount() const { return m_buttons.size(); }
    QPushButton* button(std::size_t index) const;
    QLabel* textLabel() const;
    QLabel* iconLabel() const;
    QCheckBox* askAgainBox() const;
    // Presses the button at `index` as a click would.
    void press(std::size_t index);
    // Sizes the window to its contents again (after its font changed).
    void fitToText();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void onCountdown();
    void showSecondsLeft();
    void onAutoClose();

    std::unique_ptr<Ui::NeatMessageWindow> m_ui;
    NeatMessagePlan m_plan;
    std::vector<QPushButton*> m_buttons;
    QTimer* m_countdown = nullptr;
    int m_secondsLeft = 0;
    QString m_defaultCaption;
    std::optional<std::size_t> m_pressed;
    bool m_timedOut = false;
};

// The message sink of the program and the hook windows call with format codes and button
// lists. Each message opens Messages and MesControls in the data folder for its statistics (when
// a data folder and the halt are known), keeps its window place under "NeatMessage" in
// vestrina.INI (when the program folder is known) and takes its look from the options the
// request carries. A message asked for while one is showing (the table opening's own messages,
// the stop request) shows in a plain window: no statistics, no options.
class NeatMessageSink final : public startup::MessageSink, public NeatMessageHook {
public:
    explicit NeatMessageSink(AppState& app, QWidget* parent = nullptr);

    // A stock message of data access; its text is shown as it stands.
    int show(const startup::MessageRequest& request) override;
    int message(const NeatMessageCall& call) override;

    // The window messages are centred on and modal to (the main frame once it is open).
    void setParentWindow(QWidget* parent) { m_parent = parent; }

private:
    int showPlain(const NeatMessageCall& call);
    int runWindow(NeatMessageWindow& window, bool rememberPlace);
    void raiseStop(const QString& text);

    AppState& m_app;
    QPointer<QWidget> m_parent;
    bool m_running = false;
};

} // namespace shell
