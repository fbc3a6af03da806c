#pragma once
// The help tip a window test sees: the tip window showing now, with its text.

#include <QApplication>
#include <QLabel>

namespace frame_test {

inline QLabel* shownTip()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* label = qobject_cast<QLabel*>(widget);
        if (label && label->isVisible() && label->windowType() == Qt::ToolTip)
            return label;
    }
    return nullptr;
}

} // namespace frame_test
