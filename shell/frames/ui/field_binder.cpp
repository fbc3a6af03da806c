// Controls bound to record fields, and the display text of field values.
#include "shell/frames/ui/field_binder.h"

#include "platform/codepage/text_clip.h"
#include "platform/dates/dates.h"
#include "platform/decimal/decimal.h"
#include "shell/menu_rights.h"
#include "shell/ui/entry_typing.h"
#include "startup/stock_messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextCursor>

#include <algorithm>
#include <stdexcept>

namespace shell::frames {

namespace tables = platform::tables;
using tables::FieldType;
using tables::Value;

namespace {

// The digits a number field holds: DECIMAL's own, 3 for a byte, 5 for a short, 10 otherwise.
int digitsOf(const tables::FieldDef& f)
{
    // The digit counts feed both the range check in parseNumber and the "até %1 dígitos" message
    // in read, so the two always agree; only DECIMAL takes its width from the declaration, and
    // Long, ULong, Time and Date all fall to 10.
    switch (f.type) {
    case FieldType::Decimal: return f.size;
    case FieldType::Byte: return 3;
    case FieldType::Short: return 5;
    default: return 10;
    }
}

// The characters a text field holds: a CSTRING keeps one byte for its end.
int textLength(const tables::FieldDef& f)
{
    // A CSTRING of size 21 holds 20 characters; any other text type holds its size as it stands.
    return f.type == FieldType::CString ? f.size - 1 : f.size;
}

// A text box takes no more characters than its field holds: what is typed or pasted beyond that
// is dropped where it went in (the end of what was pasted), with a beep, as an entry does.
void holdToLength(QPlainTextEdit* text, int length)
{
    // The check runs after every change, so only the last edit can overflow. With length 10 and 5
    // characters pasted so that the caret ends at 8 in a text of 13, excess is 3: positions 5 to 8
    // are removed, leaving 10 characters with the caret at 5.
    QObject::connect(text, &QPlainTextEdit::textChanged, text, [text, length] {
        const qsizetype excess = text->toPlainText().size() - length;
        if (excess <= 0)
            return;
        QTextCursor cursor = text->textCursor();
        const int end = cursor.position();
        // Clamped at 0 so the selection never starts before the text.
        cursor.setPosition(std::max<int>(0, end - int(excess)));
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        // The removal emits textChanged again; once the text is back within length that second
        // call returns at once.
        cursor.removeSelectedText();
        text->setTextCursor(cursor);
        QApplication::beep();
    });
}

// A number typed the Brazilian way into a number field, checked against the field's range.
std::optional<Value> parseNumber(const QString& text, const tables::FieldDef& f)
{
    const QString t = text.trimmed();
    // A blank entry reads as zero for every number type, a date included, so clearing an entry
    // never refuses.
    if (t.isEmpty())
        return Value(std::int64_t{0});
    if (f.type == FieldType::Date) {
        // A date is stored as its day number; text parseDate cannot read gives nullopt, which read
        // turns into the "Data inválida" message.
        const auto day = platform::parseDate(t.toStdString());
        return day ? std::optional<Value>(Value(std::int64_t{day->value})) : std::nullopt;
    }
    // Only DECIMAL has places; every other type parses as a whole number, and the checks below
    // compare the raw integer.
    const int places = f.type == FieldType::Decimal ? f.places : 0;
    const auto raw = platform::parseScaled(t.toStdString(), places);
    // Digits come first, then the type's range: a byte passes the 3-digit check up to 999 but 256
    // to 999 fail below, and a short passes 40000 on digits but fails its range.
    if (!raw || !platform::fitsDigits(*raw, digitsOf(f)))
        return std::nullopt;
    if (f.type == FieldType::Byte && (*raw < 0 || *raw > 255))
        return std::nullopt;
    if (f.type == FieldType::Short && (*raw < -32768 || *raw > 32767))
        return std::nullopt;
    // A ULong is only kept from going negative here; its upper bound is digitsOf's 10 digits.
    if (f.type == FieldType::ULong && *raw < 0)
        return std::nullopt;
    // Time shares Long's 32-bit range, so a 10-digit value such as 9999999999 passes the digit
    // check yet fails here.
    if ((f.type == FieldType::Long || f.type == FieldType::Time)
        && (*raw < INT32_MIN || *raw > INT32_MAX))
        return std::nullopt;
    return Value(*raw);
}

} // namespace

// Every ancestor is walked, so with tab widgets nested inside one another, each one brings forward
// the page that holds the control.
void focusControl(QWidget* control)
{
    for (QWidget* a = control->parentWidget(); a; a = a->parentWidget()) {
        auto* tabs = qobject_cast<QTabWidget*>(a);
        if (!tabs)
            continue;
        // A tab page is not a direct child of its QTabWidget, so the climb from the control stops
        // at the first widget the tabs can index.
        for (QWidget* page = control; page && page != tabs; page = page->parentWidget()) {
            if (tabs->indexOf(page) >= 0) {
                tabs->setCurrentWidget(page);
                break;
            }
        }
    }
    // Focus is set last, after every page holding the control is current.
    control->setFocus();
}

void tellRefusal(startup::MessageSink& messages, const Refusal& refusal)
{
    // A refusal without a text was already settled with the user (a question answered "Não").
    if (!refusal.message.isEmpty())
        messages.show({refusal.message, QStringLiteral("Aviso"), startup::MessageIcon::Stop,
                       {startup::MessageButton::Ok}, startup::MessageButton::Ok, refusal.look});
    // The focus moves even when no message was shown.
    if (refusal.control)
        focusControl(refusal.control);
}

QString promptOf(QWidget* control)
{
    if (!control)
        return {};
    // The label whose buddy the control is; else the one a form layout puts beside it; else the
    // one named as its prompt, in any case ("USU:EMPRESA" has "USU:Empresa:Prompt", or
    // "USU_Empresa_Prompt" before the control names are applied).
    const QLabel* label = nullptr;
    // Labels are gathered across the whole window, since a buddy can sit outside the control's
    // parent.
    const auto labels = control->window()->findChildren<QLabel*>();
    for (const QLabel* l : labels) {
        if (l->buddy() == control) {
            label = l;
            break;
        }
    }
    if (!label && control->parentWidget()) {
        for (const QFormLayout* form : control->parentWidget()->findChildren<QFormLayout*>()) {
            // labelForField returns any widget; only a QLabel counts as a prompt.
            if ((label = qobject_cast<const QLabel*>(form->labelForField(control))))
                break;
        }
    }
    const QString name = control->objectName();
    if (!label && !name.isEmpty()) {
        const auto named = std::find_if(labels.begin(), labels.end(), [&name](const QLabel* l) {
            const QString prompt = l->objectName();
            return prompt.compare(name + QStringLiteral(":Prompt"), Qt::CaseInsensitive) == 0
                || prompt.compare(name + QStringLiteral("_Prompt"), Qt::CaseInsensitive) == 0;
        });
        if (named != labels.end())
            label = *named;
    }
    if (!label)
        return {};
    QString text = withoutShortcutMarks(label->text()).trimmed();
    // Trimming before and after the chop turns "Nome :" into "Nome".
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

Refusal unstorableTextRefusal(const UnstorableText& text, QWidget* control)
{
    QString label = promptOf(control);
    // With no label, the message names the field as declared.
    if (label.isEmpty())
        label = text.field;
    return Refusal{startup::unstorableTextMessage(label, text.characters), control};
}

void showInEntry(QLineEdit* entry, const QString& text)
{
    // What the program shows is no typing: nothing is left to check in the entry.
    entry->setModified(false);
    // An entry without focus shows its text from position 0, so a long value is seen from its
    // start rather than its end.
    if (!entry->hasFocus()) {
        if (entry->text() != text)
            entry->setText(text);
        entry->setCursorPosition(0);
        return;
    }
    // An empty focused entry counts as wholly selected, so the new text is selected and the next
    // key replaces it.
    const bool wholeSelected =
        entry->text().isEmpty() || entry->selectedText() == entry->text();
    // The caret is taken before setText, which moves it to the end.
    const int caret = entry->cursorPosition();
    // Unchanged text is not set again, so the selection and caret are not reset needlessly.
    if (entry->text() != text)
        entry->setText(text);
    if (wholeSelected)
        entry->selectAll();
    else
        entry->setCursorPosition(std::min(caret, static_cast<int>(text.size())));
}

QString displayValue(const Value& value, const tables::FieldDef& field)
{
    if (const auto* s = std::get_if<QString>(&value))
        return *s;
    // A value holding neither a text nor an integer shows as empty.
    if (!std::get_if<std::int64_t>(&value))
        return {};
    const std::int64_t n = tables::asInt(value);
    // A zero date shows blank rather than as a day.
    if (field.type == FieldType::Date)
        return n == 0 ? QString()
                      : QString::fromStdString(platform::formatDate(platform::DayNumber{
                            static_cast<std::int32_t>(n)}));
    // With 2 places, 2000 shows as "20,00": the point that scaledToPlainText writes becomes a
    // comma. A DECIMAL with no places falls to a plain number.
    if (field.type == FieldType::Decimal && field.places > 0)
        return QString::fromStdString(platform::scaledToPlainText(n, field.places))
            .replace(QLatin1Char('.'), QLatin1Char(','));
    return QString::number(n);
}

const tables::FieldDef& FieldBinder::def(const QString& field, int& index) const
{
    // The index is written out even when negative, before the throw; binding a field the
    // declaration lacks is refused at once rather than when the record is shown.
    index = m_decl.fieldIndex(field);
    if (index < 0)
        throw std::logic_error("unknown field bound: " + field.toStdString());
    return m_decl.fields[static_cast<std::size_t>(index)];
}

void FieldBinder::bindEntry(QLineEdit* entry, const QString& field)
{
    int index = 0;
    const tables::FieldDef& f = def(field, index);
    // Text entries get a maximum length; number fields are marked as value entries instead.
    if (f.isText())
        entry->setMaxLength(textLength(f));
    else if (f.isNumber())
        markValueEntry(*entry);   // a number, an amount or a date: typed over after a click
    // The field definition is captured by copy, so both lambdas keep its type, size and places for
    // the life of the binding.
    m_bindings.push_back(
        {entry, field, index,
         [entry, f](const Value& v) { showInEntry(entry, displayValue(v, f)); },
         [entry, f]() -> std::optional<Value> {
             // Text never refuses; only number fields can make read return a refusal.
             if (f.isText())
                 return Value(platform::clipped(entry->text()));
             return parseNumber(entry->text(), f);
         }});
}

void FieldBinder::bindText(QPlainTextEdit* text, const QString& field)
{
    int index = 0;
    const tables::FieldDef& f = def(field, index);
    // A length of zero or less sets no limit.
    if (f.isText() && textLength(f) > 0)
        holdToLength(text, textLength(f));
    m_bindings.push_back({text, field, index,
                          [text](const Value& v) {
                              const auto* s = std::get_if<QString>(&v);
                              // A value that is not a text clears the box.
                              text->setPlainText(s ? *s : QString());
                          },
                          [text]() -> std::optional<Value> {
                              // A text box reads its text whatever the field's type, and never
                              // refuses.
                              return Value(platform::clipped(text->toPlainText()));
                          }});
}

void FieldBinder::bindCheck(QCheckBox* box, const QString& field, Value on, Value off)
{
    int index = 0;
    // Called only to get the index, and to throw on an unknown field.
    def(field, index);
    m_bindings.push_back({box, field, index,
                          [box, on](const Value& v) { box->setChecked(v == on); },
                          [box, on, off]() -> std::optional<Value> {
                              // Read always yields `on` or `off`, so a stored value that is
                              // neither is replaced by `off` on the next read.
                              return box->isChecked() ? on : off;
                          }});
}

void FieldBinder::bindChoice(QButtonGroup* group, const QString& field, std::vector<Value> values)
{
    int index = 0;
    def(field, index);
    // The first button carries the binding's show and read and stands for the group in focus and
    // in fieldOf.
    QWidget* first = group->buttons().isEmpty() ? nullptr : group->buttons().front();
    m_bindings.push_back(
        {first, field, index,
         [group, values](const Value& v) {
             for (std::size_t i = 0; i < values.size(); ++i) {
                 if (values[i] == v) {
                     // Button ids must match positions in `values`; a matching value with no
                     // button of that id leaves the buttons as they are.
                     if (auto* b = group->button(static_cast<int>(i)))
                         b->setChecked(true);
                     return;
                 }
             }
             // A stored value none of the choices has: nothing is checked.
             const bool exclusive = group->exclusive();
             // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted
             // while all are cleared, then restored.
             group->setExclusive(false);
             for (auto* b : group->buttons())
                 b->setChecked(false);
             group->setExclusive(exclusive);
         },
         [group, values]() -> std::optional<Value> {
             // checkedId is -1 when nothing is checked.
             const int id = group->checkedId();
             if (id < 0 || id >= static_cast<int>(values.size()))
                 return std::nullopt;   // keeps what the record holds
             return values[static_cast<std::size_t>(id)];
         }});
    // The other buttons of the group belong to the same field (history key, focus).
    for (QAbstractButton* b : group->buttons())
        if (b != first)
            m_bindings.push_back({b, field, index, {}, {}});
}

void FieldBinder::bindCustom(QWidget* control, const QString& field,
                             std::function<void(const Value&)> show,
                             std::function<std::optional<Value>()> read)
{
    int index = 0;
    const tables::FieldDef& f = def(field, index);
    // A line entry bound to a number field is marked just as bindEntry marks one.
    if (auto* entry = qobject_cast<QLineEdit*>(control); entry && f.isNumber())
        markValueEntry(*entry);
    m_bindings.push_back({control, field, index, std::move(show), std::move(read)});
}

void FieldBinder::show(const tables::Record& record) const
{
    // Bindings without a show, such as a choice's other buttons, are skipped, as is any index
    // beyond the record's size; those controls keep what they showed.
    for (const auto& b : m_bindings)
        if (b.show && b.index < static_cast<int>(record.size()))
            b.show(record[static_cast<std::size_t>(b.index)]);
}

void FieldBinder::showField(const QString& field, const Value& value) const
{
    // The field is matched case-insensitively, and every binding of the field is shown, in binding
    // order.
    for (const auto& b : m_bindings)
        if (b.show && b.field.compare(field, Qt::CaseInsensitive) == 0)
            b.show(value);
}

std::optional<Refusal> FieldBinder::read(tables::Record& record) const
{
    // Work is done on a copy, so a refusal leaves the caller's record untouched.
    tables::Record out = record;
    for (const auto& b : m_bindings) {
        if (!b.read)
            continue;
        // Bindings are read in binding order, and the first refusal wins.
        const auto v = b.read();
        const auto& f = m_decl.fields[static_cast<std::size_t>(b.index)];
        if (!v) {
            // A button control that yields no value, as a choice with nothing checked does, is
            // skipped rather than refused.
            if (qobject_cast<QAbstractButton*>(b.control))
                continue;   // no choice made: the field keeps its value
            // The message uses digitsOf, so a Short field is told "até 5 dígitos".
            return Refusal{f.type == FieldType::Date
                               ? QStringLiteral("Data inválida: informe dia/mês/ano.")
                               : QStringLiteral("Valor inválido: informe um número de até %1 "
                                                "dígitos.")
                                     .arg(digitsOf(f)),
                           b.control};
        }
        // If two bindings share a field, the later one's value is stored.
        out[static_cast<std::size_t>(b.index)] = *v;
    }
    record = std::move(out);
    return std::nullopt;
}

QString FieldBinder::fieldOf(const QWidget* control) const
{
    // Each ancestor is checked against every binding, so a widget inside a bound control maps to
    // the nearest bound ancestor.
    for (const QWidget* w = control; w; w = w->parentWidget())
        for (const auto& b : m_bindings)
            if (b.control == w)
                return b.field;
    return {};
}

QWidget* FieldBinder::controlOf(const QString& field) const
{
    // The first binding of the field wins; for a choice that is its first button.
    for (const auto& b : m_bindings)
        if (b.field.compare(field, Qt::CaseInsensitive) == 0)
            return b.control;
    return nullptr;
}

std::vector<QWidget*> FieldBinder::controls() const
{
    std::vector<QWidget*> out;
    for (const auto& b : m_bindings)
        if (b.control)
            out.push_back(b.control);
    return out;
}

} // namespace shell::frames
