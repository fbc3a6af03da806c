// MeuPapelParede: choose the frame's wallpaper; "OK" keeps the choice, "Cancela" leaves it.
#include "shell/mainframe/ui/meu_papel_parede.h"

#include "shell/app_state.h"
#include "shell/mainframe/ui/mostra_registro.h"
#include "startup/message_sink.h"

#include "platform/ini/ini_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {

// The panel's three texts, in the order the constructor shows them: the first above the picture's
// entry, the other two below it. The prompt lambda turns index 0 into PROMPT1 and indexes 1 and 2
// into PROMPT1:2 and PROMPT1:3.
const char* const Prompts[3] = {
    "O papel de parede do sistema é apresentado pelo Estilo que está ativo no momento, mas você "
    "pode alterar essa imagem colocando em seu lugar uma foto do seu filho, esposa, namorada, "
    "clube de futebol etc.",
    "Para que isso aconteça basta selecionar a imagem deseja acima e clicar no botão OK. Só isso !",
    "Mas se preferir voltar com o papel de parede anterior é só marca a opção abaixo.",
};

// The default chooser is the system open dialog. It starts from the entry's current value and
// shows picture extensions in both cases. It returns an empty string when cancelled, which
// onLookup takes as no change.
QString choosePicture(QWidget* parent, const QString& current)
{
    return QFileDialog::getOpenFileName(
        parent, QStringLiteral("Escolha uma Imagem"), current,
        QStringLiteral("Todos (*.PNG *.png *.JPG *.jpg *.GIF *.gif *.PCX *.pcx *.BMP *.bmp "
                       "*.TIF *.tif)"));
}

} // namespace

// QDir joins folder and file name, so a folder given with or without a trailing separator yields
// the same path.
QString MeuPapelParede::wallpaperIniPath(const QString& userConfigFolder)
{
    return QDir(userConfigFolder).filePath(QStringLiteral("WALLPAPER.INI"));
}

// m_chooseFile starts as the system dialog; setFileChooser may replace it at any time before the
// lookup button is pressed.
MeuPapelParede::MeuPapelParede(ProcedureContext& context, QWidget* parent)
    : ProcedureWindow(context, {QStringLiteral("MeuPapelParede"), {}, 2, true, false}, parent),
      m_chooseFile(&choosePicture)
{
    setObjectName(QStringLiteral("MeuPapelParede"));
    setWindowTitle(QStringLiteral("Meu Papel de Parede"));
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(panel);

    auto* pictureRow = new QHBoxLayout;
    m_picture = new QLineEdit(panel);
    m_picture->setObjectName(QStringLiteral("GLO:MeuPapelParede"));
    m_picture->setMaxLength(255);
    // The entry opens on the value already kept under [WallPaper] "Vesk". OK without a new choice
    // therefore writes that same value back, only trimmed.
    m_picture->setText(platform::ini::IniFile(wallpaperIniPath(app().folders.userConfig))
                           .value(QStringLiteral("WallPaper"), QStringLiteral("Vesk"), QString()));
    auto* lookup = new QPushButton(QStringLiteral("..."), panel);
    lookup->setObjectName(QStringLiteral("LookupFile"));
    setHelpTip(lookup, QStringLiteral("Escolhe a imagem"));
    pictureRow->addWidget(m_picture, 1);
    pictureRow->addWidget(lookup);
    // Each text becomes a word-wrapped label added to the panel's layout. The order of the calls
    // below is the order on screen: first text, picture row, second and third texts, then the
    // check box.
    const auto prompt = [panel, panelLayout](int i) {
        auto* text = new QLabel(QString::fromUtf8(Prompts[i]), panel);
        text->setObjectName(i == 0 ? QStringLiteral("PROMPT1")
                                   : QStringLiteral("PROMPT1:%1").arg(i + 1));
        text->setWordWrap(true);
        panelLayout->addWidget(text);
    };
    prompt(0);
    panelLayout->addLayout(pictureRow);
    prompt(1);
    prompt(2);
    m_previous = new QCheckBox(QStringLiteral("Volta o Papel de Parede Anterior ?"), panel);
    m_previous->setObjectName(QStringLiteral("Numero1"));
    panelLayout->addWidget(m_previous);
    layout->addWidget(panel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancela"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Sized in dialog units of the window's font, so a larger font gives a larger window. For
    // example, with an average character width of 8 and a height of 16, each unit is 2 pixels
    // across and 2 down, so 248 by 149 becomes 496 by 298.
    resize(dialogUnitRect(font(), 0, 0, 248, 149).size());

    connect(lookup, &QPushButton::clicked, this, &MeuPapelParede::onLookup);
    connect(ok, &QPushButton::clicked, this, &MeuPapelParede::onOk);
    // Cancela finishes without touching the INI file.
    connect(cancel, &QPushButton::clicked, this, [this] { finish(Response::Cancelled); });
}

MeuPapelParede::~MeuPapelParede() = default;

QPushButton* MeuPapelParede::button(const QString& objectName) const
{
    return findChild<QPushButton*>(objectName);
}

void MeuPapelParede::onLookup()
{
    // The chooser starts from whatever the entry holds, even a path typed by hand.
    const QString chosen = m_chooseFile(this, m_picture->text());
    // A cancelled choice leaves the entry as it was; a chosen one is shown with the platform's
    // separators.
    if (!chosen.isEmpty())
        m_picture->setText(QDir::toNativeSeparators(chosen));
}

// "OK" keeps the picture (or none, with "Volta o Papel de Parede Anterior ?"); "Cancela" and
// the close box write nothing. A setting that cannot be written is reported and the window
// stays open.
void MeuPapelParede::onOk()
{
    // When the box is checked, an empty value is written whatever the entry holds; otherwise the
    // entry is written trimmed of surrounding spaces.
    const QString picture = m_previous->isChecked() ? QString() : m_picture->text().trimmed();
    platform::ini::IniFile ini(wallpaperIniPath(app().folders.userConfig));
    // The folder is made first so the INI file has a place to go. If either step fails, the path
    // is shown and the method returns before finish, leaving the window open with the user's
    // choice intact.
    if (!QDir().mkpath(app().folders.userConfig)
        || !ini.setValue(QStringLiteral("WallPaper"), QStringLiteral("Vesk"), picture)) {
        app().messages->show({QStringLiteral("Não foi possível gravar o papel de parede em\n%1")
                                  .arg(QDir::toNativeSeparators(ini.path())),
                              QStringLiteral("Aviso"), startup::MessageIcon::Exclamation,
                              {startup::MessageButton::Ok}, startup::MessageButton::Ok});
        return;
    }
    // Once the setting is written, a beep and a notice say the picture shows only after leaving
    // and entering the system again.
    QApplication::beep();
    app().messages->show({QStringLiteral("Para que a seleção tenha efeito deve sair do sistema e "
                                         "entrar outra vez"),
                          QStringLiteral("Aviso"), startup::MessageIcon::Exclamation,
                          {startup::MessageButton::Ok}, startup::MessageButton::Ok});
    finish(Response::Completed);
}

} // namespace shell
