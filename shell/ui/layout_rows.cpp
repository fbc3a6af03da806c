#include "shell/ui/layout_rows.h"

#include <QBoxLayout>
#include <QLayout>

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

} // namespace shell
