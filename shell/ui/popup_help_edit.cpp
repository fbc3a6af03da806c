// PopupHelpEdit: the note's text box, the tag buttons and swatches, OK, Cancela, Testa and
// Exclui Item, and the question when a changed text is left.
#include "shell/ui/popup_help_edit.h"

#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "shell/ui/control_names.h"
#include "shell/ui/quick_help_popup.h"
#include "startup/stock_messages.h"
#include "ui_popup_help_edit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace shell {

namespace {

using startup::MessageButton;
using platform::tables::Code;

// The tag each button or swatch of the window inserts.
struct TagButton {
    const char* name;
    const char* tag;
};

// Each row pairs a control's object name with the tag it types: connectButtons looks each name up
// and connects that control's click to insertTag with the tag. Another tag button needs only its
// control in the form and a row here.
constexpr TagButton TagButtons[] = {
    {"BUTTONBOLD", "<fb>"},         {"BUTTONUNDERLINE", "<fu>"},   {"BUTTONITALIC", "<fi>"},
    {"BUTTONCLEAR", "<-->"},        {"BUTTONCOLORRED", "<cr>"},    {"BUTTONCOLORGREEN", "<cg>"},
    {"BUTTONCOLORBLUE", "<cb>"},    {"REGIONMAROON", "<cm>"},      {"REGIONOLIVE", "<co>"},
    {"REGIONNAVY", "<cn>"},         {"REGIONPURPLE", "<cp>"},      {"REGIONTEAL", "<ct>"},
    {"REGIONSILVER", "<cs>"},       {"REGIONLIME", "<cl>"},        {"REGIONYELLOW", "<cy>"},
    {"REGIONFUSCHIA", "<cf>"},      {"REGIONAQUA", "<ca>"},        {"REGIONWHITE", "<cw>"},
    {"BUTTONFONT1", "<f1>"},        {"BUTTONFONT2", "<f2>"},       {"BUTTONFONT3", "<f3>"},
    {"BUTTONFONT4", "<f4>"},        {"BUTTONFONT5", "<f5>"},       {"BUTTONBULLET", "<b0>"},
    {"BUTTONLINE", "<ln>"},         {"BUTTONHEADER", "<hd>"},
};

} // namespace

void PopupHelpEdit::run(ProcedureContext& context, QWidget* parent, const QuickHelpKey& key,
                        const QString& link)
{
    // The editor is built on the stack and shown only when openNote succeeded. Otherwise it is
    // destroyed unseen, because openNote has already reported why.
    PopupHelpEdit editor(context, key, link, parent);
    if (editor.isReady())
        editor.exec();
}

PopupHelpEdit::PopupHelpEdit(ProcedureContext& context, const QuickHelpKey& key,
                             const QString& link, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::PopupHelpEdit>()), m_context(context),
      m_key(key), m_link(link), m_showing(&PopupHelpShow::run)
{
    m_ui->setupUi(this);
    applyControlNames(this);
    m_ui->L_HLP_APPLICATIONNAME->setText(m_key.application);
    m_ui->L_HLP_PROCEDURENAME->setText(m_key.procedure);
    m_ui->L_HLP_CONTROLNAME->setText(m_key.control);
    connectButtons();
    // A failed openNote returns before any text is set, leaving m_ready false and the text box
    // empty. closeEvent then skips its question because of m_ready.
    m_ready = openNote();
    if (!m_ready)
        return;
    // The box shows the editor form of the stored text. m_copy keeps the stored form, and
    // currentText converts the box back with quickHelpStoredText, so changed() compares stored
    // form with stored form.
    m_ui->HELPTEXT->setPlainText(quickHelpEditorText(m_note.text));
    m_copy = m_note.text;
    // The note's own state is kept so that OK without changes, or "Não" on leaving, writes it back
    // as it was instead of forcing Rebuild.
    m_savedState = m_note.state;
    m_ui->HELPTEXT->setFocus();
}

PopupHelpEdit::~PopupHelpEdit() = default;

QPlainTextEdit* PopupHelpEdit::textBox() const
{
    return m_ui->HELPTEXT;
}

QPushButton* PopupHelpEdit::button(const QString& objectName) const
{
    return findChild<QPushButton*>(objectName);
}

void PopupHelpEdit::connectButtons()
{
    for (const TagButton& b : TagButtons) {
        // Looked up as QAbstractButton so the colour swatches (REGION*) are found along with the
        // push buttons.
        auto* button = findChild<QAbstractButton*>(QString::fromLatin1(b.name));
        const QString tag = QString::fromLatin1(b.tag);
        connect(button, &QAbstractButton::clicked, this, [this, tag] { insertTag(tag); });
    }
    connect(m_ui->BUTTONBULLETNUMBER, &QPushButton::clicked, this, &PopupHelpEdit::onBulletNumber);
    connect(m_ui->BUTTONOK, &QPushButton::clicked, this, &PopupHelpEdit::onOk);
    connect(m_ui->BUTTONCANCEL, &QPushButton::clicked, this, &QDialog::close);
    connect(m_ui->BUTTONTEST, &QPushButton::clicked, this, &PopupHelpEdit::onTest);
    connect(m_ui->BUTTONDELETE, &QPushButton::clicked, this, &PopupHelpEdit::onDelete);
}

// ---- The note ----------------------------------------------------------------------------------

// The note of the control, or a new empty one. Numbering is retried three times at a go (two
// stations may take the same number); after that the user chooses between three more tries
// and giving up, and an editor without its note does not open.
bool PopupHelpEdit::openNote()
{
    auto& data = m_context.data();
    m_store = std::make_unique<QuickHelpStore>(data, m_context.app().folders.program, m_link);
    if (!m_store->open()) {
        m_context.app().messages->show(
            {QStringLiteral("A pasta da ajuda rápida não pode ser usada:\n%1")
                 .arg(m_store->folder()),
             QStringLiteral("Ajuda Rápida"), startup::MessageIcon::Exclamation, {MessageButton::Ok},
             MessageButton::Ok});
        return false;
    }
    // Each pass repeats find before create, so a note another station created meanwhile is found
    // on the next pass. With tries counting from 1, passes 1 and 2 fail quietly and pass 3 asks
    // with stock message 25. "Tentar" runs passes 4 and 5 quietly and asks again at 6.
    for (int tries = 1;; ++tries) {
        const auto found = m_store->find(m_key, m_note);
        if (found)
            return true;
        // Any find failure other than a missing record ends the opening at once with stock message
        // 35, without trying to create.
        if (!found.is(Code::RecordNotFound)) {
            startup::SaveFileError(data, found);
            startup::ShowStockMessageFor(data, 35, QStringLiteral("Zudoz:Help"));
            return false;
        }
        const auto created = m_store->create(m_key, m_note);
        if (created)
            return true;
        if (tries % 3 == 0) {
            startup::SaveFileError(data, created);
            if (startup::ShowStockMessageOnly(data, 25) != static_cast<int>(MessageButton::Tentar))
                return false;
        }
    }
}

QString PopupHelpEdit::currentText() const
{
    return quickHelpStoredText(m_ui->HELPTEXT->toPlainText());
}

bool PopupHelpEdit::changed() const
{
    return currentText() != m_copy;
}

// Writes the note; a failure is shown and the note is left as it was.
bool PopupHelpEdit::write(const QString& text, QuickHelpState state, const char* operation)
{
    // The limit is checked on the stored form before anything is written, so an over-long text
    // never reaches the store. The message shows both the length and the limit.
    if (text.size() > QuickHelpTextLimit) {
        m_context.app().messages->show(
            {QStringLiteral("O texto da ajuda tem %1 caracteres; o limite é %2.")
                 .arg(text.size())
                 .arg(QuickHelpTextLimit),
             QStringLiteral("Ajuda Rápida"), startup::MessageIcon::Exclamation,
             {MessageButton::Ok}, MessageButton::Ok});
        return false;
    }
    auto written = m_store->save(m_note.id, text, state);
    if (!written) {
        // The editor's one text box has no label of its own; its messages call it so.
        written.fieldLabel = QStringLiteral("Texto da ajuda");
        startup::SaveFileError(m_context.data(), written);
        // The operation name ("Put", and "Delete" from onDelete) is passed to stock message 31 as
        // text.
        startup::ShowStockMessage(m_context.data(), 31, QString::fromLatin1(operation),
                                  QStringLiteral("L_HLP"));
        return false;
    }
    return true;
}

int PopupHelpEdit::ask(const QString& text, const QString& caption, int buttons, int defaultButton)
{
    std::vector<MessageButton> list;
    // Buttons are taken from the bit mask in a fixed order, Sim, Não, Cancelar. The answer is the
    // message's return value, compared by callers with the MessageButton cast to int.
    for (MessageButton b : {MessageButton::Sim, MessageButton::Nao, MessageButton::Cancelar})
        if (buttons & static_cast<int>(b))
            list.push_back(b);
    return m_context.app().messages->show({text, caption, startup::MessageIcon::Question, list,
                                           static_cast<MessageButton>(defaultButton)});
}

// ---- Buttons -----------------------------------------------------------------------------------

void PopupHelpEdit::insertTag(const QString& tag)
{
    QTextCursor cursor = m_ui->HELPTEXT->textCursor();
    const QString text = m_ui->HELPTEXT->toPlainText();
    const QuickHelpEdit edit =
        insertQuickHelpTag(text, cursor.selectionStart(), cursor.selectionEnd(), tag);
    // When the new text is exactly the old length minus the selection plus the tag, the helper
    // only replaced the selection with the tag. For example, 10 characters with 3..5 selected and
    // "<fb>" give 10 - 2 + 4 = 12, and the cursor inserts it in place. Any other length means the
    // helper changed more, so the whole text is replaced and the caret is set to edit.caret, which
    // loses the box's undo history.
    if (edit.text.size() == text.size() - (cursor.selectionEnd() - cursor.selectionStart())
                               + tag.size()) {
        cursor.insertText(tag);   // keeps the text box's undo
    } else {
        m_ui->HELPTEXT->setPlainText(edit.text);
        cursor = m_ui->HELPTEXT->textCursor();
        cursor.setPosition(edit.caret);
    }
    m_ui->HELPTEXT->setTextCursor(cursor);
    m_ui->HELPTEXT->setFocus();
}

void PopupHelpEdit::onBulletNumber()
{
    // The tag uses the number shown now, then the spin box moves to the next bullet number for the
    // following press.
    insertTag(quickHelpBulletTag(m_ui->BULLETNUMBER->value()));
    m_ui->BULLETNUMBER->setValue(nextQuickHelpBullet(m_ui->BULLETNUMBER->value()));
}

void PopupHelpEdit::onOk()
{
    // Only a changed text forces Rebuild; an unchanged one keeps the state it was opened or saved
    // with.
    const QuickHelpState state = changed() ? QuickHelpState::Rebuild : m_savedState;
    if (!write(currentText(), state, "Put"))
        return;
    // m_copy and m_closing are set before accept, so the close that follows does not ask about the
    // text.
    m_copy = currentText();
    m_closing = true;
    accept();
}

// The note as it stands in the real popup; the copy is kept, so leaving afterwards still asks.
void PopupHelpEdit::onTest()
{
    // Test writes with LayOutOnly and leaves m_copy alone. A later Cancela still sees a change,
    // and "Não" writes back m_copy with m_savedState, undoing the test.
    if (!write(currentText(), QuickHelpState::LayOutOnly, "Put"))
        return;
    m_showing(m_context, this, m_key, m_link);
    m_ui->HELPTEXT->setFocus();
}

void PopupHelpEdit::onDelete()
{
    const int answer =
        ask(QStringLiteral("Deseja excluir este item"), QStringLiteral("Exclui Item"),
            static_cast<int>(MessageButton::Sim) | static_cast<int>(MessageButton::Nao),
            static_cast<int>(MessageButton::Nao));
    if (answer != static_cast<int>(MessageButton::Sim))
        return;
    // The wait cursor covers only the removal and is restored before any error message shows.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto removed = m_store->remove(m_note.id);
    QApplication::restoreOverrideCursor();
    if (!removed) {
        startup::SaveFileError(m_context.data(), removed);
        startup::ShowStockMessage(m_context.data(), 31, QStringLiteral("Delete"),
                                  QStringLiteral("L_HLP"));
        return;
    }
    // Clearing the box and the copy leaves nothing that compares as changed.
    m_ui->HELPTEXT->clear();
    m_copy.clear();
    m_savedState = QuickHelpState::Rebuild;
    m_closing = true;
    accept();
}

void PopupHelpEdit::keyPressEvent(QKeyEvent* event)
{
    // Only a bare F12 tests. Escape goes through close(), so closeEvent asks about a changed text,
    // as Cancela does.
    if (event->key() == Qt::Key_F12 && event->modifiers() == Qt::NoModifier) {
        onTest();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Leaving with a changed text asks whether to keep it: "Sim" saves it, "Não" puts back the
// text the editor opened with (undoing a test), "Cancelar" stays.
void PopupHelpEdit::closeEvent(QCloseEvent* event)
{
    // m_closing is already set after OK or delete, and an editor that never got its note has
    // nothing to save, so neither asks.
    if (!m_closing && m_ready && changed()) {
        const int answer = ask(QStringLiteral("Você alterou o texto da ajuda. Deseja gravar o "
                                              "novo texto."),
                               QStringLiteral("Texto Alterado"),
                               static_cast<int>(MessageButton::Sim)
                                   | static_cast<int>(MessageButton::Nao)
                                   | static_cast<int>(MessageButton::Cancelar),
                               static_cast<int>(MessageButton::Sim));
        // "Cancelar" leaves written false, so the close is ignored. A failed write also keeps the
        // editor open, with the text still in the box.
        bool written = false;
        if (answer == static_cast<int>(MessageButton::Sim))
            written = write(currentText(), QuickHelpState::Rebuild, "Put");
        else if (answer == static_cast<int>(MessageButton::Nao))
            written = write(m_copy, m_savedState, "Put");
        if (!written) {
            event->ignore();
            return;
        }
    }
    // Set even when nothing was asked, so a repeated close event goes straight through.
    m_closing = true;
    QDialog::closeEvent(event);
}

} // namespace shell
