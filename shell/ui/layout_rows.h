#pragma once
// Finding where a widget sits in a window's nested box layouts, to put controls beside it.

#include <initializer_list>

class QBoxLayout;
class QLayout;
class QPushButton;
class QWidget;

namespace shell {

// The box layout under `outer` that holds `widget` directly, and its place there.
QBoxLayout* rowHolding(QLayout* outer, QWidget* widget, int* index = nullptr);

// Puts `buttons` into the row of `after` in `window`'s layout, right after it, out of the Tab
// order.
void addButtonsAfter(QWidget& window, QPushButton* after,
                     std::initializer_list<QPushButton*> buttons);

} // namespace shell
