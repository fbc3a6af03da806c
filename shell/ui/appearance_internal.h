#pragma once
// What the appearance services share about a window's controls: which widgets are the window's
// own controls, of what kind, and in what state the frame rules see them.

#include "shell/control_style_rules.h"

#include <QList>

class QWidget;

namespace shell {

ControlType controlTypeOf(const QWidget* widget);
// With `window` given, a control counts as disabled only when it or a container inside the
// window is disabled, not while the whole window is (a caller waiting on the form it opened).
ControlFacts controlFactsOf(const QWidget* widget, const QWidget* window = nullptr);

// The control of `window` that `widget` belongs to: the widget itself, or the spin box, combo,
// list or text box it is an inner part of, or the set of tabs whose tab bar it is. nullptr when
// `widget` is not inside `window`, lies inside another window (a dialog, an MDI child) or is the
// window itself.
QWidget* controlFor(QWidget* window, QWidget* widget);

// Whether `widget` sits on a tool bar of its window.
bool inToolBar(const QWidget* widget);

// The controls of `window` (not their inner parts, nor anything on a tool bar or in another
// window), in creation order.
QList<QWidget*> ownControls(QWidget* window);

// The style-sheet selector of a widget's own class.
QString styleSelectorOf(const QWidget* widget);

// Sets `layer` of `widget`'s style sheet to `rules` (empty removes it); touches the widget only
// when the sheet changes.
void setSheetLayer(QWidget* widget, SheetLayer layer, const QString& rules);

} // namespace shell
