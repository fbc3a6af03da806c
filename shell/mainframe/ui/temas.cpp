// Temas: choose a style file, switch styling off and on, and the style sheet put on the program.
#include "shell/mainframe/ui/temas.h"

#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "shell/ui/control_font_manager.h"
#include "startup/message_sink.h"

#include "platform/ini/ini_file.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

namespace {

QString chooseStyleFile(QWidget* parent, const QString& folder)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Selecione Arquivo de Estilo"),
                                        folder,
                                        QStringLiteral("Arquivos de Estilos (*.Sty *.sty *.qss)"));
}

// Puts `sheet` on the whole program. The first sheet of a run, and the last one taken off,
// change the style of every widget, and Qt lays each maximized window of the frame out again by
// restoring and maximizing it, handing the focus on to another control (or another window) as
// it goes: the control the clerk was in, and its window, take the keys back.
void putStyleSheet(const QString& sheet)
{
    const QPointer<QWidget> focus = QApplication::focusWidget();
    QPointer<QMdiSubWindow> window;
    for (QWidget* w = focus; w && !window; w = w->parentWidget())
        window = qobject_cast<QMdiSubWindow*>(w);
    qApp->setStyleSheet(sheet);
    if (window && window->mdiArea() && window->mdiArea()->activeSubWindow() != window)
        window->mdiArea()->setActiveSubWindow(window);
    if (focus && focus->isVisible() && focus->isEnabled() && QApplication::focusWidget() != focus)
        focus->setFocus(Qt::OtherFocusReason);
}

} // namespace

bool applyChosenStyle(const QString& programFolder, startup::MessageSink* messages)
{
    const StyleSheetChoice chosen = readChosenStyleSheet(programFolder);
    putStyleSheet(chosen.sheet);
    if (!chosen.problem.isEmpty() && messages)
        messages->show({chosen.problem, QStringLiteral("Aviso"),
                        startup::MessageIcon::Exclamation, {startup::MessageButton::Ok},
                        startup::MessageButton::Ok});
    return !chosen.sheet.isEmpty();
}

bool applyWindowStylesSwitch(const QString& programFolder)
{
    if (!windowStylesEnabled(programFolder))
        putStyleSheet(QString());
    return !qApp->styleSheet().isEmpty();
}

Temas::Temas(ProcedureContext& context, QWidget* parent)
    : ProcedureWindow(context, {QStringLiteral("Temas"), {}, 4, true, true}, parent),
      m_chooseFile(&chooseStyleFile)
{
    setObjectName(QStringLiteral("Temas"));
    setWindowTitle(QStringLiteral("Seleção de Estilos"));
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* choices = new QVBoxLayout(panel);
    const auto addButton = [this](QLayout* row, const char* name, const char* text,
                                  const char* tip) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        setHelpTip(b, QString::fromUtf8(tip));
        row->addWidget(b);
        return b;
    };
    auto* choose = addButton(choices, "Tema1", "1-Seleciona um tema",
                             "Escolhe o arquivo de estilo das telas do sistema");
    auto* off = addButton(choices, "Tema2", "2-Desativa o tema selecionado",
                          "Volta as telas para a aparência padrão");
    auto* on = addButton(choices, "Tema3", "3-Ativa o tema selecionado",
                         "Aplica às telas o estilo escolhido");
    layout->addWidget(panel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Alt+S is "Saída"'s, as in every window of the frame: "Sim" takes its I.
    auto* ok = addButton(buttons, "OkButton", "S&im", "Confirma a ação");
    auto* cancel = addButton(buttons, "Cancel", "&Saída", "Cancela Esta Operação");
    cancel->setFocusPolicy(Qt::ClickFocus);   // left out of the Tab order
    layout->addLayout(buttons);

    connect(choose, &QPushButton::clicked, this, &Temas::onChooseStyle);
    connect(off, &QPushButton::clicked, this, &Temas::onSwitchOff);
    connect(on, &QPushButton::clicked, this, &Temas::onSwitchOn);
    connect(ok, &QPushButton::clicked, this, [this] { finish(Response::Completed); });
    connect(cancel, &QPushButton::clicked, this, [this] { finish(Response::Cancelled); });
}

Temas::~Temas() = default;

QPushButton* Temas::button(const QString& objectName) const
{
    return findChild<QPushButton*>(objectName);
}

// Once the frames, the screen font and the saved place are on, the window grows to hold its
// buttons.
void Temas::onOpened()
{
    QTimer::singleShot(0, this, [this] { growToContents(this); });
}

// ---- Buttons -----------------------------------------------------------------------------------

// The file dialog opens in the styles folder, or in the program folder while there is none;
// the program's working folder is never changed.
void Temas::onChooseStyle()
{
    const QString program = app().folders.program;
    const QString styles = stylesFolderPath(program);
    const QString file = m_chooseFile(this, QFileInfo(styles).isDir() ? styles : program);
    if (file.isEmpty())
        return;
    if (!writeSetting(stylesIniPath(program), StylesKitSection, QStringLiteral("Theme"),
                      QDir::toNativeSeparators(file).left(255)))
        return;
    applyChosenStyle(program, app().messages);
}

void Temas::onSwitchOff()
{
    const QString program = app().folders.program;
    if (!writeSetting(stylesIniPath(program), StylesKitSection, QStringLiteral("Enabled"),
                      QStringLiteral("0")))
        return;
    applyChosenStyle(program, app().messages);
    writeSetting(programIniPath(program), QStringLiteral("Temas"), QStringLiteral("Estilo"),
                 QStringLiteral("0"));
}

void Temas::onSwitchOn()
{
    const QString program = app().folders.program;
    if (!writeSetting(stylesIniPath(program), StylesKitSection, QStringLiteral("Enabled"),
                      QStringLiteral("1")))
        return;
    applyChosenStyle(program, app().messages);
    writeSetting(programIniPath(program), QStringLiteral("Temas"), QStringLiteral("Estilo"),
                 QStringLiteral("1"));
}

// A setting that could not be written is reported; the file is then as it was.
bool Temas::writeSetting(const QString& file, const QString& section, const QString& key,
                         const QString& value)
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath())
        || !platform::ini::IniFile(file).setValue(section, key, value)) {
        app().messages->show({QStringLiteral("Não foi possível gravar a escolha do estilo em\n%1")
                                  .arg(QDir::toNativeSeparators(file)),
                              QStringLiteral("Aviso"), startup::MessageIcon::Exclamation,
                              {startup::MessageButton::Ok}, startup::MessageButton::Ok});
        return false;
    }
    return true;
}

} // namespace shell
