// Telling a window's controls apart for the appearance services.
#include "shell/ui/appearance_internal.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>

namespace shell {

namespace {

// Widgets built of inner widgets that are one control to the user.
bool isCompound(const QWidget* widget)
{
    // These types hold inner widgets of their own, such as a spin box's line edit or an item
    // view's viewport. controlFor uses this test to lift such inner parts to the outer widget.
    return qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget)
        || qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget);
}

bool boolProperty(const QWidget* widget, const char* name)
{
    const QVariant value = widget->property(name);
    // A property that was never set is invalid and reads as false. A value that is set is
    // converted with toBool.
    return value.isValid() && value.toBool();
}

} // namespace

ControlType controlTypeOf(const QWidget* widget)
{
    if (!widget)
        return ControlType::Other;
    // The order of the checks matters: a combo box's inner line edit, tested on its own, is
    // classed as Entry.
    if (qobject_cast<const QLineEdit*>(widget))
        return ControlType::Entry;
    if (qobject_cast<const QAbstractSpinBox*>(widget))
        return ControlType::Spin;
    if (qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget))
        return ControlType::Text;
    if (qobject_cast<const QCheckBox*>(widget))
        return ControlType::Check;
    if (qobject_cast<const QRadioButton*>(widget))
        return ControlType::Radio;
    if (qobject_cast<const QPushButton*>(widget))
        return ControlType::Button;
    // An editable combo becomes DropCombo, and a non-editable one becomes DropList.
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable() ? ControlType::DropCombo : ControlType::DropList;
    // QHeaderView derives from QAbstractItemView, so it must be tested before List or every table
    // header would count as a list.
    if (qobject_cast<const QHeaderView*>(widget))
        return ControlType::Other;
    if (qobject_cast<const QAbstractItemView*>(widget))
        return ControlType::List;
    if (qobject_cast<const QGroupBox*>(widget))
        return ControlType::Group;
    if (qobject_cast<const QTabWidget*>(widget))
        return ControlType::Sheet;
    return ControlType::Other;
}

ControlFacts controlFactsOf(const QWidget* widget, const QWidget* window)
{
    ControlFacts facts;
    facts.type = controlTypeOf(widget);
    if (!widget)
        return facts;
    // A non-editable combo has no line edit, so it reads as not read-only. Other widgets use their
    // "readOnly" property, and a widget without that property reads false.
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        facts.readOnly = combo->lineEdit() && combo->lineEdit()->isReadOnly();
    else
        facts.readOnly = boolProperty(widget, "readOnly");
    facts.required = boolProperty(widget, RequiredProperty);
    // isEnabledTo ignores whether the window itself is disabled: an enabled field in a disabled
    // window is not marked disabled.
    facts.disabled = window ? !widget->isEnabledTo(window) : !widget->isEnabled();
    facts.flat = boolProperty(widget, FlatProperty);
    return facts;
}

// Returns the outermost compound widget around `widget` below `window`. For example, a QLineEdit
// inside a QSpinBox placed directly in the window yields the spin box. It returns null when the
// widget is the window itself or lies in a nested window or MDI sub-window.
QWidget* controlFor(QWidget* window, QWidget* widget)
{
    if (!window || !widget || widget == window)
        return nullptr;
    QWidget* control = widget;
    // A tab bar that belongs to a tab widget counts as that tab widget.
    if (qobject_cast<QTabBar*>(widget) && qobject_cast<QTabWidget*>(widget->parentWidget()))
        control = widget->parentWidget();
    if (control->isWindow() || qobject_cast<QMdiSubWindow*>(control))
        return nullptr;
    QWidget* parent = control->parentWidget();
    // The climb does not stop at the first compound: a combo inside a table's viewport becomes the
    // table.
    for (; parent && parent != window; parent = parent->parentWidget()) {
        if (parent->isWindow() || qobject_cast<QMdiSubWindow*>(parent))
            return nullptr;
        if (isCompound(parent))
            control = parent;
    }
    // A null parent here means the widget was not under `window` at all.
    return parent == window ? control : nullptr;
}

bool inToolBar(const QWidget* widget)
{
    // The search stops at the first window boundary, so a toolbar of an enclosing window does not
    // count.
    for (const QWidget* parent = widget ? widget->parentWidget() : nullptr; parent;
         parent = parent->parentWidget()) {
        if (qobject_cast<const QToolBar*>(parent))
            return true;
        if (parent->isWindow())
            break;
    }
    return false;
}

QList<QWidget*> ownControls(QWidget* window)
{
    QList<QWidget*> controls;
    if (!window)
        return controls;
    // findChildren searches recursively, so inner parts of compound widgets are found here too.
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* child : children) {
        // Keeping only widgets that are their own control drops the inner parts of compound
        // widgets and anything inside nested windows or sub-windows.
        if (controlFor(window, child) == child && !inToolBar(child))
            controls.append(child);
    }
    return controls;
}

QString styleSelectorOf(const QWidget* widget)
{
    // The class name comes from the widget's most-derived type that has meta-object data.
    return styleSelector(widget->metaObject()->className());
}

void setSheetLayer(QWidget* widget, SheetLayer layer, const QString& rules)
{
    const QString sheet = widget->styleSheet();
    const QString changed = withSheetLayer(sheet, layer, rules);
    // setStyleSheet is called only when the layer actually changed the sheet, which avoids
    // restyling the widget again for the same rules.
    if (changed != sheet)
        widget->setStyleSheet(changed);
}

} // namespace shell
