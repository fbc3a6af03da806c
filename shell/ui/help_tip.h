#pragma once
// The help tip of a control: a small white window under the control that stays open until the
// next click or key anywhere in the program, which goes on to where it was meant.

#include <QLabel>

namespace shell {

class HelpTip final : public QLabel {
    Q_OBJECT
public:
    // Shows `text` (plain text, or the markup a tip was stored with) under `control`, in its
    // font, with `caption` as the window's title; closes the tip shown before.
    static void showUnder(QWidget* control, const QString& text, const QString& caption);
    // The tip open now, or null.
    static HelpTip* shown();

    ~HelpTip() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit HelpTip(QWidget* control);
    void fitWidth(const QWidget& control);
    void placeUnder(const QWidget& control);

    bool m_escTaken = false;   // the Esc that closed the tip goes no further
};

} // namespace shell
