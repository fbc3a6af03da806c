// The controls' own names after setupUi().
#include "shell/ui/control_names.h"

#include <QObject>
#include <QVariant>

namespace shell {

void applyControlNames(QObject* root)
{
    // A missing or empty "controlName" leaves the object's name as setupUi() gave it; findChildren
    // searches recursively, so nested objects are renamed as well as direct children.
    const auto rename = [](QObject* object) {
        const QVariant name = object->property(ControlNameProperty);
        if (name.isValid() && !name.toString().isEmpty())
            object->setObjectName(name.toString());
    };
    rename(root);
    for (QObject* child : root->findChildren<QObject*>())
        rename(child);
}

} // namespace shell
