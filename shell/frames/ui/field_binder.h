#pragma once
// The controls of a record form bound to the fields of its table's record buffer: showing the
// record, reading what was typed back (refusing what does not fit), and the text a list shows
// for a field's value.

#include "shell/frames/record_form.h"

#include "platform/tables/table.h"
#include "startup/message_sink.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace shell::frames {

// A value the domain or a control refused: the Portuguese message and the control concerned.
struct Refusal {
    QString message;
    QWidget* control = nullptr;
    startup::MessageOptions look = {};   // how the message box shows the message
};

// Puts the focus on a control, with the tab (of any sheet of its window) that holds it brought
// forward.
void focusControl(QWidget* control);

// Shows a refusal's message (caption "Aviso"), and puts the focus on its control.
void tellRefusal(startup::MessageSink& messages, const Refusal& refusal);

// The text of the label that names a control (its buddy, or the label named as its prompt), as
// the form shows it, without the shortcut's mark and the closing colon ("&Nome:" is "Nome");
// empty when no label names it.
QString promptOf(QWidget* control);

// A text its file cannot store, refused at the control of its field: the message names the field
// as its label does (by the field's declared name when no label names the control, or there is
// no control).
Refusal unstorableTextRefusal(const UnstorableText& text, QWidget* control);

// The text of a value as lists and entries show it: texts as stored, numbers with their
// places after a comma ("20,00"), dates as day/month/year.
QString displayValue(const platform::tables::Value& value, const platform::tables::FieldDef& field);

// Shows `text` in an entry. An entry that has the focus with its whole text selected (as Tab
// leaves it) keeps it selected, so what the user types next replaces it; one being typed in
// keeps its caret where it was, so keys typed ahead follow the digits already typed; any other
// entry shows its text from the start.
void showInEntry(QLineEdit* entry, const QString& text);

class FieldBinder {
public:
    explicit FieldBinder(const platform::tables::TableDecl& decl) : m_decl(decl) {}

    // An entry for a text or number field; text entries take at most the field's size.
    void bindEntry(QLineEdit* entry, const QString& field);
    // A text box for a text field (a memo too), taking at most the field's size as it is typed.
    void bindText(QPlainTextEdit* text, const QString& field);
    // A check box: `on` when ticked, `off` when cleared.
    void bindCheck(QCheckBox* box, const QString& field,
                   platform::tables::Value on = std::int64_t{1},
                   platform::tables::Value off = std::int64_t{0});
    // Radio buttons: the button with the id of the value's place in `values` is checked.
    void bindChoice(QButtonGroup* group, const QString& field,
                    std::vector<platform::tables::Value> values);
    // Anything else: how to show a value and how to read one back.
    void bindCustom(QWidget* control, const QString& field,
                    std::function<void(const platform::tables::Value&)> show,
                    std::function<std::optional<platform::tables::Value>()> read);

    // Shows the buffer's fields in their controls.
    void show(const platform::tables::Record& record) const;
    // Shows one value in the control of a field (the history key).
    void showField(const QString& field, const platform::tables::Value& value) const;
    // Reads every control into `record`; the first value that does not fit its field refuses,
    // and the record is then left as it was.
    std::optional<Refusal> read(platform::tables::Record& record) const;

    // The field of a control (or of the control whose child it is); empty when unbound.
    QString fieldOf(const QWidget* control) const;
    QWidget* controlOf(const QString& field) const;
    // The bound controls in binding order.
    std::vector<QWidget*> controls() const;

private:
    struct Binding {
        QWidget* control = nullptr;
        QString field;
        int index = -1;
        std::function<void(const platform::tables::Value&)> show;
        std::function<std::optional<platform::tables::Value>()> read;
    };
    const platform::tables::FieldDef& def(const QString& field, int& index) const;

    const platform::tables::TableDecl& m_decl;
    std::vector<Binding> m_bindings;
};

} // namespace shell::frames
