// PopupHelpEdit: the note's text box, the tag buttons and swatches, OK, Cancela, Testa and
// Exclui Item, and the question when a changed text is left.
#include "shell/ui/popup_help_edit.h"

#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "shell/ui/quick_help_popup.h"
#include "startup/stock_messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace shell {

namespace {

using startup::MessageButton;
using platform::tables::Code;

struct TagButton {
    const char* name;
    const char* text;
    const char* tag;
    const char* font;       // the caption's typeface; empty: the window's
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

const TagButton FormatButtons[] = {
    {"BUTTONBOLD", "B", "<fb>", "", true},
    {"BUTTONUNDERLINE", "U", "<fu>", "", true, false, true},
    {"BUTTONITALIC", "I", "<fi>", "Times New Roman", true, true},
    {"BUTTONCLEAR", "Lim&pa", "<-->", ""},
    {"BUTTONCOLORRED", "&Verm.", "<cr>", ""},
    {"BUTTONCOLORGREEN", "Ver&de", "<cg>", ""},
    {"BUTTONCOLORBLUE", "A&zul", "<cb>", ""},
};

struct Swatch {
    const char* name;
    const char* tip;
    const char* tag;
    QRgb colour;
};

const Swatch Swatches[] = {
    {"REGIONMAROON", "Marrom", "<cm>", qRgb(128, 0, 0)},
    {"REGIONOLIVE", "Oliva", "<co>", qRgb(128, 128, 0)},
    {"REGIONNAVY", "Azul-marinho", "<cn>", qRgb(0, 0, 128)},
    {"REGIONPURPLE", "Roxo", "<cp>", qRgb(128, 0, 128)},
    {"REGIONTEAL", "Azul-petróleo", "<ct>", qRgb(0, 128, 128)},
    {"REGIONSILVER", "Prata", "<cs>", qRgb(192, 192, 192)},
    {"REGIONLIME", "Verde-limão", "<cl>", qRgb(0, 255, 0)},
    {"REGIONYELLOW", "Amarelo", "<cy>", qRgb(255, 255, 0)},
    {"REGIONFUSCHIA", "Fúcsia", "<cf>", qRgb(255, 0, 255)},
    {"REGIONAQUA", "Água", "<ca>", qRgb(0, 255, 255)},
    {"REGIONWHITE", "Branco", "<cw>", qRgb(255, 255, 255)},
};

const TagButton FontButtons[] = {
    {"BUTTONFONT1", "F", "<f1>", "Arial"},
    {"BUTTONFONT2", "F", "<f2>", "Courier"},
    {"BUTTONFONT3", "F", "<f3>", "MS Sans Serif"},
    {"BUTTONFONT4", "F", "<f4>", "Times New Roman"},
    {"BUTTONFONT5", "F", "<f5>", "Wingdings"},
};

const QString FilledBullet = QString(QChar(0x25CF));
const QString CircledOne = QString(QChar(0x2776));

} // namespace

void PopupHelpEdit::run(ProcedureContext& context, QWidget* parent, const QuickHelpKey& key,
                        const QString& link)
{
    PopupHelpEdit editor(context, key, link, parent);
    if (editor.isReady())
        editor.exec();
}

PopupHelpEdit::PopupHelpEdit(ProcedureContext& context, const QuickHelpKey& key,
                             const QString& link, QWidget* parent)
    : QDialog(parent), m_context(context), m_key(key), m_link(link),
      m_showing(&PopupHelpShow::run)
{
    setObjectName(QStringLiteral("PopupHelpEdit"));
    setWindowTitle(QStringLiteral("Ajuda Rápida"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    build();
    m_ready = openNote();
    if (!m_ready)
        return;
    m_text->setPlainText(quickHelpEditorText(m_note.text));
    m_copy = m_note.text;
    m_savedState = m_note.state;
    m_text->setFocus();
}

PopupHelpEdit::~PopupHelpEdit() = default;

QPushButton* PopupHelpEdit::button(const QString& objectName) const
{
    return findChild<QPushButton*>(objectName);
}

void PopupHelpEdit::build()
{
    auto* layout = new QVBoxLayout(this);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("HELPTEXT"));
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::Base, QColor(255, 255, 204));
    m_text->setPalette(palette);
    m_text->setMinimumSize(420, 180);
    layout->addWidget(m_text);

    const auto addTagButton = [this](QLayout* row, const TagButton& b) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setAutoDefault(false);
        QFont font = button->font();
        if (*b.font)
            font.setFamily(QString::fromLatin1(b.font));
        font.setBold(b.bold);
        font.setItalic(b.italic);
        font.setUnderline(b.underline);
        button->setFont(font);
        const QString tag = QString::fromLatin1(b.tag);
        connect(button, &QPushButton::clicked, this, [this, tag] { insertTag(tag); });
        row->addWidget(button);
        return button;
    };

    auto* formats = new QHBoxLayout;
    for (const auto& b : FormatButtons)
        addTagButton(formats, b);
    layout->addLayout(formats);

    auto* swatches = new QHBoxLayout;
    for (const auto& s : Swatches) {
        auto* swatch = new QToolButton(this);
        swatch->setObjectName(QString::fromLatin1(s.name));
        swatch->setToolTip(QString::fromUtf8(s.tip));
        swatch->setFixedSize(20, 16);
        swatch->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; border: 1px solid gray; }")
                .arg(QColor(s.colour).name()));
        const QString tag = QString::fromLatin1(s.tag);
        connect(swatch, &QToolButton::clicked, this, [this, tag] { insertTag(tag); });
        swatches->addWidget(swatch);
    }
    swatches->addStretch();
    layout->addLayout(swatches);

    auto* fonts = new QHBoxLayout;
    for (const auto& b : FontButtons)
        addTagButton(fonts, b);
    auto* bullet = new QPushButton(FilledBullet, this);
    bullet->setObjectName(QStringLiteral("BUTTONBULLET"));
    bullet->setAutoDefault(false);
    connect(bullet, &QPushButton::clicked, this, [this] { insertTag(QStringLiteral("<b0>")); });
    fonts->addWidget(bullet);
    auto* numbered = new QPushButton(CircledOne, this);
    numbered->setObjectName(QStringLiteral("BUTTONBULLETNUMBER"));
    numbered->setAutoDefault(false);
    connect(numbered, &QPushButton::clicked, this, &PopupHelpEdit::onBulletNumber);
    fonts->addWidget(numbered);
    m_bulletNumber = new QSpinBox(this);
    m_bulletNumber->setObjectName(QStringLiteral("BULLETNUMBER"));
    m_bulletNumber->setRange(1, 9);
    fonts->addWidget(m_bulletNumber);
    addTagButton(fonts, {"BUTTONLINE", "&Linha", "<ln>", ""});
    addTagButton(fonts, {"BUTTONHEADER", "Tít&ulo", "<hd>", ""});
    layout->addLayout(fonts);

    auto* names = new QFormLayout;
    const auto nameField = [this, names](const char* object, const char* label,
                                         const QString& value) {
        auto* field = new QLineEdit(value, this);
        field->setObjectName(QString::fromLatin1(object));
        field->setReadOnly(true);
        names->addRow(QString::fromUtf8(label), field);
    };
    nameField("L_HLP:APPLICATIONNAME", "Aplicação", m_key.application);
    nameField("L_HLP:PROCEDURENAME", "Procedure", m_key.procedure);
    nameField("L_HLP:CONTROLNAME", "Controle", m_key.control);
    layout->addLayout(names);

    auto* actions = new QHBoxLayout;
    const auto action = [this, actions](const char* object, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(object));
        b->setAutoDefault(false);
        actions->addWidget(b);
        return b;
    };
    connect(action("BUTTONOK", "&OK"), &QPushButton::clicked, this, &PopupHelpEdit::onOk);
    connect(action("BUTTONCANCEL", "&Cancela"), &QPushButton::clicked, this, &QDialog::close);
    connect(action("BUTTONTEST", "&Testa"), &QPushButton::clicked, this, &PopupHelpEdit::onTest);
    connect(action("BUTTONDELETE", "&Exclui Item"), &QPushButton::clicked, this,
            &PopupHelpEdit::onDelete);
    layout->addLayout(actions);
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
    for (int tries = 1;; ++tries) {
        const auto found = m_store->find(m_key, m_note);
        if (found)
            return true;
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
    return quickHelpStoredText(m_text->toPlainText());
}

bool PopupHelpEdit::changed() const
{
    return currentText() != m_copy;
}

// Writes the note; a failure is shown and the note is left as it was.
bool PopupHelpEdit::write(const QString& text, QuickHelpState state, const char* operation)
{
    if (text.size() > QuickHelpTextLimit) {
        m_context.app().messages->show(
            {QStringLiteral("O texto da ajuda tem %1 caracteres; o limite é %2.")
                 .arg(text.size())
                 .arg(QuickHelpTextLimit),
             QStringLiteral("Ajuda Rápida"), startup::MessageIcon::Exclamation,
             {MessageButton::Ok}, MessageButton::Ok});
        return false;
    }
    const auto written = m_store->save(m_note.id, text, state);
    if (!written) {
        startup::SaveFileError(m_context.data(), written);
        startup::ShowStockMessage(m_context.data(), 31, QString::fromLatin1(operation),
                                  QStringLiteral("L_HLP"));
        return false;
    }
    return true;
}

int PopupHelpEdit::ask(const QString& text, const QString& caption, int buttons, int defaultButton)
{
    std::vector<MessageButton> list;
    for (MessageButton b : {MessageButton::Sim, MessageButton::Nao, MessageButton::Cancelar})
        if (buttons & static_cast<int>(b))
            list.push_back(b);
    return m_context.app().messages->show({text, caption, startup::MessageIcon::Question, list,
                                           static_cast<MessageButton>(defaultButton)});
}

// ---- Buttons -----------------------------------------------------------------------------------

void PopupHelpEdit::insertTag(const QString& tag)
{
    QTextCursor cursor = m_text->textCursor();
    const QString text = m_text->toPlainText();
    const QuickHelpEdit edit =
        insertQuickHelpTag(text, cursor.selectionStart(), cursor.selectionEnd(), tag);
    if (edit.text.size() == text.size() - (cursor.selectionEnd() - cursor.selectionStart())
                               + tag.size()) {
        cursor.insertText(tag);   // keeps the text box's undo
    } else {
        m_text->setPlainText(edit.text);
        cursor = m_text->textCursor();
        cursor.setPosition(edit.caret);
    }
    m_text->setTextCursor(cursor);
    m_text->setFocus();
}

void PopupHelpEdit::onBulletNumber()
{
    insertTag(quickHelpBulletTag(m_bulletNumber->value()));
    m_bulletNumber->setValue(nextQuickHelpBullet(m_bulletNumber->value()));
}

void PopupHelpEdit::onOk()
{
    const QuickHelpState state = changed() ? QuickHelpState::Rebuild : m_savedState;
    if (!write(currentText(), state, "Put"))
        return;
    m_copy = currentText();
    m_closing = true;
    accept();
}

// The note as it stands in the real popup; the copy is kept, so leaving afterwards still asks.
void PopupHelpEdit::onTest()
{
    if (!write(currentText(), QuickHelpState::LayOutOnly, "Put"))
        return;
    m_showing(m_context, this, m_key, m_link);
    m_text->setFocus();
}

void PopupHelpEdit::onDelete()
{
    const int answer =
        ask(QStringLiteral("Deseja excluir este item"), QStringLiteral("Exclui Item"),
            static_cast<int>(MessageButton::Sim) | static_cast<int>(MessageButton::Nao),
            static_cast<int>(MessageButton::Nao));
    if (answer != static_cast<int>(MessageButton::Sim))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto removed = m_store->remove(m_note.id);
    QApplication::restoreOverrideCursor();
    if (!removed) {
        startup::SaveFileError(m_context.data(), removed);
        startup::ShowStockMessage(m_context.data(), 31, QStringLiteral("Delete"),
                                  QStringLiteral("L_HLP"));
        return;
    }
    m_text->clear();
    m_copy.clear();
    m_savedState = QuickHelpState::Rebuild;
    m_closing = true;
    accept();
}

void PopupHelpEdit::keyPressEvent(QKeyEvent* event)
{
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
    if (!m_closing && m_ready && changed()) {
        const int answer = ask(QStringLiteral("Você alterou o texto da ajuda. Deseja gravar o "
                                              "novo texto."),
                               QStringLiteral("Texto Alterado"),
                               static_cast<int>(MessageButton::Sim)
                                   | static_cast<int>(MessageButton::Nao)
                                   | static_cast<int>(MessageButton::Cancelar),
                               static_cast<int>(MessageButton::Sim));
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
    m_closing = true;
    QDialog::closeEvent(event);
}

} // namespace shell
