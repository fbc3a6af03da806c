/*
 * Searches a window's nested layouts depth-first for the box layout that holds a widget directly,
 * and inserts buttons right after it there.
 */
#include "shell/ui/layout_rows.h"

#include <QBoxLayout>
#include <QLayout>
#include <QPushButton>

namespace shell {

QBoxLayout* rowHolding(QLayout* outer, QWidget* widget, int* index)
{
    for (int i = 0; outer && i < outer->count(); ++i) {
        QLayout* inner = outer->itemAt(i)->layout();
        if (!inner)
            continue;
        if (auto* box = qobject_cast<QBoxLayout*>(inner); box && box->indexOf(widget) >= 0) {
            if (index)
                *index = box->indexOf(widget);
            return box;
        }
        if (QBoxLayout* found = rowHolding(inner, widget, index))
            return found;
    }
    return nullptr;
}

void addButtonsAfter(QWidget& window, QPushButton* after,
                     std::initializer_list<QPushButton*> buttons)
{
    int at = 0;
    QBoxLayout* row = rowHolding(window.layout(), after, &at);
    for (QPushButton* b : buttons) {
        b->setFocusPolicy(Qt::ClickFocus);
        // Pre-increment keeps the buttons in order: with `after` at index 2, they go to 3, 4, and
        // so on; with no row found, they only lose Tab focus.
        if (row)
            row->insertWidget(++at, b);
    }
}

} // namespace shell
