#pragma once
// Finding where a widget sits in a window's nested box layouts, to put controls beside it.

class QBoxLayout;
class QLayout;
class QWidget;

namespace shell {

// The box layout under `outer` that holds `widget` directly, and its place there.
QBoxLayout* rowHolding(QLayout* outer, QWidget* widget, int* index = nullptr);

} // namespace shell
