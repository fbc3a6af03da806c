#pragma once
// KeyNavigator: Enter and the arrow keys move the focus between the controls of the windows it
// covers, by the kind of each control; Tab and Shift+Tab follow the tab order, or the overrides
// set for single controls. It moves the focus inside the program only: no key is sent anywhere.

#include "launcher/key_navigation.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <set>

class QWidget;

namespace launcher {

class KeyNavigator final : public QObject {
    Q_OBJECT
public:
    using Covers = std::function<bool(const QWidget* window)>;

    // Covers the windows `covers` accepts, for as long as it lives.
    explicit KeyNavigator(Covers covers, QObject* parent = nullptr);
    // Covers `window`, and lives as long as it does.
    explicit KeyNavigator(QWidget* window);
    ~KeyNavigator() override;

    // The control keeps every key to itself.
    void exclude(QWidget* control);
    // Tab in `from` goes to `to`, and Shift+Tab in `to` back to `from`.
    void setNextTabStop(QWidget* from, QWidget* to);
    // Left and Right stay with lists instead of moving the focus.
    void setKeepListArrows(bool keep) { m_keepListArrows = keep; }

    // The kind of a control, and whether it holds one line of text.
    static ControlKind kindOf(const QWidget* control, bool* singleLine = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void moveFocus(QWidget* from, bool forward);

    Covers m_covers;
    std::set<const QWidget*> m_excluded;
    std::map<QWidget*, QPointer<QWidget>> m_nextTabStop;
    std::map<QWidget*, QPointer<QWidget>> m_previousTabStop;
    bool m_keepListArrows = false;
};

} // namespace launcher
