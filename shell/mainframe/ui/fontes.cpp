// Fontes: switch the screen font on and off, choose it, and keep it in vestrina.INI.
#include "shell/mainframe/ui/fontes.h"

#include "shell/app_state.h"
#include "shell/control_font_rules.h"
#include "shell/main_frame_rules.h"
#include "shell/ui/colors.h"
#include "shell/ui/control_font_manager.h"
#include "startup/message_sink.h"

#include "platform/ini/ini_file.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace shell {

namespace {

// Shown after every click on the choose button: after a choice, after a cancelled dialog and after
// a failed write, because tell comes after the whole choosing block in onChooseFont.
const QString ExplanationText = QStringLiteral(
    "A tela seguinte permite a escolha de um tipo de fonte que será usada em todas as telas do "
    "sistema.\n\nAs telas serão aumentadas ou diminuídas para acomodar o tamanho da fonte "
    "selecionada. Se for o caso, faça testes com diversos tipos de fontes e tamanhos para ver "
    "qual lhe dá uma melhor visibilidade.\n\nPode ser necessário aumentar ou diminuir mais as "
    "telas manualmente. Para isso utilize as guias laterais de cada tela. Essas guias aparecem "
    "quando se pousa o cursor sobre as linhas laterais da tela.Ao fazer isso uma seta de ponta "
    "dupla irá aparecer indicando que a tela pode ter aumentada ou diminuida arrastando-se o "
    "cursor.");

// A square of the colour, for the colour button.
QIcon colorSwatch(const QColor& color, int side)
{
    // The outline stops at side - 1 because a one-pixel pen draws the rectangle one pixel wider
    // and taller than its size; with side 16 it runs from 0 to 15, inside the pixmap.
    QPixmap swatch(side, side);
    swatch.fill(color);
    QPainter painter(&swatch);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, side - 1, side - 1);
    return QIcon(swatch);
}

// Qt's font dialog has no colour field: a colour button goes beside its OK and Cancel, and the
// sample takes the colour chosen.
std::optional<Fontes::Choice> chooseSystemFont(QWidget* parent, const QFont& initial,
                                               const QColor& color)
{
    QFontDialog dialog(initial, parent);
    dialog.setObjectName(QStringLiteral("SelecioneUmaFonte"));
    dialog.setWindowTitle(QStringLiteral("Selecione uma Fonte"));
    // The non-native dialog is what lets findChild reach its button box and sample edit as Qt
    // children.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // Captured by reference in both lambdas; they run only inside dialog.exec(), while this frame
    // is still alive.
    QColor chosen = color;
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    const auto showColor = [&dialog, &chosen] {
        // When the sample edit is not found under this name, the preview keeps its own colour and
        // the choice still works.
        auto* sample = dialog.findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit"));
        if (!sample)
            return;
        QPalette palette = sample->palette();
        palette.setColor(QPalette::Text, chosen);
        sample->setPalette(palette);
    };
    // Without a button box there is no colour button, and the colour passed in comes back
    // unchanged.
    if (buttons) {
        auto* colorButton = buttons->addButton(QStringLiteral("&Cor da Fonte..."),
                                               QDialogButtonBox::ActionRole);
        colorButton->setObjectName(QStringLiteral("CorDaFonte"));
        colorButton->setToolTip(QStringLiteral("Escolhe a cor da fonte de todas as telas"));
        // The swatch is as tall as a line of the button's font, so it grows with the screen font.
        const int side = colorButton->fontMetrics().height();
        colorButton->setIcon(colorSwatch(chosen, side));
        QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&, colorButton, side] {
            const QColor picked = QColorDialog::getColor(
                chosen, &dialog, QStringLiteral("Selecione a Cor da Fonte"),
                QColorDialog::DontUseNativeDialog);
            // A cancelled colour dialog gives an invalid colour, so the previous one stays on the
            // button and the sample.
            if (!picked.isValid())
                return;
            chosen = picked;
            colorButton->setIcon(colorSwatch(chosen, side));
            showColor();
        });
    }
    // This first call tints the sample before the dialog opens, so it starts in the current
    // colour.
    showColor();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return Fontes::Choice{dialog.selectedFont(), chosen};
}

// The family's style of the font's weight and slant, so that the font dialog opens on it: without
// a style name it takes the family's first style, which may be an oblique one. Of several styles
// that match, the shortest name is the plain one ("Book" rather than "Condensed").
QString styleNameOf(const QFont& font)
{
    // Styles whose slant or weight differ are skipped. Of the rest, strict < keeps the earlier
    // name on equal length. With no match the result is empty, and the font keeps no style name.
    QString chosen;
    for (const QString& name : QFontDatabase::styles(font.family())) {
        if (QFontDatabase::italic(font.family(), name) != font.italic()
            || QFontDatabase::weight(font.family(), name) != font.weight())
            continue;
        if (chosen.isEmpty() || name.size() < chosen.size())
            chosen = name;
    }
    return chosen;
}

// Packs weight, italic, underline and strike-out into the single integer kept under FontStyle;
// decodeFontStyle in onChooseFont unpacks it.
int styleOf(const QFont& font)
{
    return encodeFontStyle({font.weight(), font.italic(), font.underline(), font.strikeOut()});
}

} // namespace

// The chooser defaults to the Qt dialog with the colour button; setFontChooser may swap it before
// any click.
Fontes::Fontes(ProcedureContext& context, QWidget* parent)
    : ProcedureWindow(context, {QStringLiteral("Fontes"), {}, 4, true, false}, parent),
      m_chooseFont(&chooseSystemFont)
{
    setObjectName(QStringLiteral("Fontes"));
    setWindowTitle(QStringLiteral("Seleção de Fontes da Telas do Sistema"));
    // The font keys are read once a run, by whichever window opens first.
    (void)screenFontOf(app());

    auto* layout = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(panel);
    auto* choose = new QPushButton(QStringLiteral(" Seleciona uma Fonte"), panel);
    choose->setObjectName(QStringLiteral("SelecionaFonte"));
    setHelpTip(choose, QStringLiteral("Escolhe a fonte de todas as telas do sistema"));
    m_switch = new QPushButton(QStringLiteral(" Ativa/Desativa Seleção de  Fontes"), panel);
    m_switch->setObjectName(QStringLiteral("AtivaDesativaFonte"));
    setHelpTip(m_switch, QStringLiteral("Liga ou desliga a fonte escolhida para as telas"));
    panelLayout->addWidget(choose);
    panelLayout->addWidget(m_switch);
    layout->addWidget(panel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    setHelpTip(ok, QStringLiteral("Fecha esta tela"));
    auto* cancel = new QPushButton(QStringLiteral("Cancela"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));
    setHelpTip(cancel, QStringLiteral("Fecha esta tela"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(choose, &QPushButton::clicked, this, &Fontes::onChooseFont);
    connect(m_switch, &QPushButton::clicked, this, &Fontes::onSwitch);
    connect(ok, &QPushButton::clicked, this, [this] { finish(Response::Completed); });
    connect(cancel, &QPushButton::clicked, this, [this] { finish(Response::Cancelled); });
    // The caption reads app().screenFont.disabled, which is filled by the screenFontOf call above,
    // so it must come after it.
    showSwitchCaption();
    m_fonts = new ControlFontManager(this, this);
}

Fontes::~Fontes() = default;

QPushButton* Fontes::button(const QString& objectName) const
{
    return findChild<QPushButton*>(objectName);
}

// Once the frames and the saved place are on, the window grows to hold its buttons and title.
void Fontes::onOpened()
{
    // The zero timer runs the grow after the current event is handled, once the frames and the
    // saved place are in effect.
    QTimer::singleShot(0, this, [this] { growToContents(this); });
}

void Fontes::showSwitchCaption()
{
    // The caption names what a click would do: while the feature is off, it offers "Ativa".
    m_switch->setText(app().screenFont.disabled ? QStringLiteral(" Ativa Seleção de Fontes")
                                                : QStringLiteral(" Desativa Seleção de Fontes"));
}

// The messages of this window: bold on white, left-aligned, with the seconds left shown.
void Fontes::tell(const QString& text, const QString& caption, startup::MessageIcon icon)
{
    NeatMessageOptions options;
    options.alignment = QLatin1Char('L');
    options.background = 16777215;
    options.fontStyle = 700;
    options.countdownText = true;
    app().messages->show({text, caption, icon, {startup::MessageButton::Ok},
                          startup::MessageButton::Ok, options});
}

// The new value is written at once; when it cannot be, nothing changes.
void Fontes::onSwitch()
{
    // Disabling writes "1" and enabling writes "0". The flag and the caption change only after the
    // write succeeds, so memory and file always agree.
    const bool disable = !app().screenFont.disabled;
    const QString value = disable ? QStringLiteral("1") : QStringLiteral("0");
    if (!writeKeys({{QStringLiteral("Disable"), value}}))
        return;
    app().screenFont.disabled = disable;
    showSwitchCaption();
    tell(disable ? QStringLiteral("Seleção de Fontes Desativada !")
                 : QStringLiteral("Seleção de Fontes Ativada !"),
         QStringLiteral("Controle de Vestrinaia"), startup::MessageIcon::Information);
}

void Fontes::onChooseFont()
{
    ScreenFont& chosen = app().screenFont;
    // While the feature is off, no dialog opens: a Stop message sends the user to the switch
    // first.
    if (chosen.disabled) {
        tell(QStringLiteral("Clique no botão \"Ativa Seleção de Fontes\" primeiro e depois volte "
                            "a clicar neste botão."),
             QStringLiteral("Aviso"), startup::MessageIcon::Stop);
        return;
    }
    // Values still unset come from this window's own font.
    const QFont own = font();
    // Work is done on a copy. app().screenFont changes only once all five keys have been written.
    ScreenFont offered = chosen;
    if (offered.name.isEmpty())
        offered.name = own.family();
    // A font sized in pixels has pointSize -1, so for example a window font of 12 px offers size
    // 8.
    if (offered.size <= 0)
        offered.size = own.pointSize() > 0 ? own.pointSize() : 8;
    // Negative values mark keys still unset. The colour is kept as a BGR integer, here taken from
    // the window's text colour.
    if (offered.color < 0)
        offered.color = static_cast<int>(bgrFromQColor(palette().color(QPalette::WindowText)));
    if (offered.style < 0)
        offered.style = styleOf(own);
    if (offered.charset < 0)
        offered.charset = 1;

    QFont initial(offered.name, offered.size);
    const FontStyle style = decodeFontStyle(offered.style);
    // The weight is held to 100..900, the range QFont::Weight covers; a stored 1000 opens as 900
    // and a stored 0 as 100.
    initial.setWeight(static_cast<QFont::Weight>(std::clamp(style.weight, 100, 900)));
    initial.setItalic(style.italic);
    initial.setUnderline(style.underline);
    initial.setStrikeOut(style.strikeOut);
    // The style name is set last because styleNameOf matches on the weight and italic set just
    // above.
    initial.setStyleName(styleNameOf(initial));

    const QColor color = toQColor(static_cast<BgrColor>(offered.color));
    // When the choice is cancelled, nothing is written or applied, but the explanation below is
    // still shown.
    if (const auto picked = m_chooseFont(this, initial, color)) {
        offered.name = picked->font.family();
        // A pixel-sized font gives -1, in which case the size offered is kept.
        offered.size = picked->font.pointSize() > 0 ? picked->font.pointSize() : offered.size;
        offered.style = styleOf(picked->font);
        // An invalid colour, for instance from a replaced chooser, keeps the colour offered.
        if (picked->color.isValid())
            offered.color = static_cast<int>(bgrFromQColor(picked->color));
        // The dialog never changes the charset, so the offered value is written back: the stored
        // one, or 1 when it was unset.
        if (writeKeys({{QStringLiteral("FontName"), offered.name},
                       {QStringLiteral("FontSize"), QString::number(offered.size)},
                       {QStringLiteral("FontColor"), QString::number(offered.color)},
                       {QStringLiteral("FontStyle"), QString::number(offered.style)},
                       {QStringLiteral("FontCharset"), QString::number(offered.charset)}})) {
            // Windows opened afterwards take this font from the program's screen font.
            chosen = offered;
            // Through the font manager, so the framed buttons take the font too.
            m_fonts->ControlFontManagerSetWindowFont(chosen);
            // The window grows again so its buttons and title fit the new font.
            growToContents(this);
        }
    }
    tell(ExplanationText, QStringLiteral("Aviso"), startup::MessageIcon::Exclamation);
}

// All the keys in one write; a failure is reported and leaves the file as it was.
bool Fontes::writeKeys(const std::vector<std::pair<QString, QString>>& keys)
{
    platform::ini::IniFile ini(programIniPath(app().folders.program));
    // The section is an empty QString. The loop stops at the first key setValue refuses, and edit
    // then reports false. onSwitch passes one key here and onChooseFont passes five.
    const bool written = ini.edit([&](platform::ini::IniDocument& doc) {
        for (const auto& [key, value] : keys)
            if (!doc.setValue(QString(), key, value))
                return false;
        return true;
    });
    if (!written)
        app().messages->show({QStringLiteral("Não foi possível gravar a fonte das telas em\n%1")
                                  .arg(QDir::toNativeSeparators(ini.path())),
                              QStringLiteral("Aviso"), startup::MessageIcon::Exclamation,
                              {startup::MessageButton::Ok}, startup::MessageButton::Ok});
    // Callers change nothing in memory when this is false.
    return written;
}

} // namespace shell
