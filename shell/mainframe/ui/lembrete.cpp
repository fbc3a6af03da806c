// Lembrete: the help reminder and its "do not show again" setting.
#include "shell/mainframe/ui/lembrete.h"

#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "shell/mainframe/ui/mostra_registro.h"
#include "startup/message_sink.h"

#include "platform/ini/ini_file.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {

// The constructor's loop reads exactly three entries, so the loop count there must match the size
// of this array.
const char* const Ways[3] = {
    "1) Você pode pressionar a tecla F1 a qualquer momento para obter a ajuda geral sobre o "
    "sistema.",
    "2) Também pode clicar com o botão direito do mouse em um campo para obter ajuda específica "
    "sobre aquele campo.",
    "3) Finalmente pode clicar no botão Ajuda que aparece no final de cada tela. Será mostrada "
    "uma ajuda sobre aquela tela.",
};

} // namespace

Lembrete::Lembrete(ProcedureContext& context, QWidget* parent)
    : ProcedureWindow(context, {QStringLiteral("Lembrete"), {}, 4, true, false}, parent)
{
    setObjectName(QStringLiteral("Lembrete"));
    setWindowTitle(QStringLiteral("Lembre-se"));
    setAutoFillBackground(true);
    QPalette yellow = palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 0));
    setPalette(yellow);

    auto* layout = new QVBoxLayout(this);
    QFont prompt(QStringLiteral("Arial"), 9);
    prompt.setBold(true);
    // Only the second and third texts get a separator line above them: LINE1 before the second and
    // LINE1:2 before the third.
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            auto* line = new QFrame(this);
            line->setObjectName(i == 1 ? QStringLiteral("LINE1") : QStringLiteral("LINE1:2"));
            line->setFrameShape(QFrame::HLine);
            layout->addWidget(line);
        }
        auto* text = new QLabel(QString::fromUtf8(Ways[i]), this);
        text->setObjectName(QStringLiteral("PROMPT%1").arg(i + 1));
        text->setFont(prompt);
        text->setWordWrap(true);
        layout->addWidget(text);
    }
    m_exit = new QPushButton(QStringLiteral("Saída"), this);
    m_exit->setObjectName(QStringLiteral("Saida"));
    setHelpTip(m_exit, QStringLiteral("Clique aqui para fechar esta tela"));
    m_dontShow = new QCheckBox(QStringLiteral("Não mostra este lembrete outra vez"), this);
    m_dontShow->setObjectName(QStringLiteral("GLO:lembrete"));
    setHelpTip(m_dontShow, QStringLiteral("Marque para não ver mais este lembrete"));
    // Only a stored value of 1 starts the box ticked; any other value leaves it clear.
    m_dontShow->setChecked(reminderSetting(app().folders.program) == 1);
    layout->addWidget(m_exit, 0, Qt::AlignHCenter);
    layout->addWidget(m_dontShow);
    // The flag is raised before finish so that queryClose lets this close through. Afterwards it
    // stays true only if the window really closed, so a refused close leaves every other way of
    // closing blocked again.
    connect(m_exit, &QPushButton::clicked, this, [this] {
        m_exitPressed = true;
        finish(Response::Completed);
        m_exitPressed = isClosed();
    });
}

Lembrete::~Lembrete() = default;

// At its fixed place, as tall as its texts need at that width (the fonts of the screen may be
// larger than the ones it was drawn with).
void Lembrete::onOpened()
{
    // Outside an MDI sub-window the place is left alone and only the focus is set.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        keepOpenUntilFrameCloses(*sub);
        // The place is given in dialog units of the current font, so it scales with the font.
        QRect place = dialogUnitRect(font(), 300, 110, 206, 133);
        const int chrome = sub->height() - height();
        // The height is computed for the widget's own width, which is the place minus the frame's
        // side borders. With a sub-window 30 px taller and 10 px wider than the widget, chrome is
        // 30 and the width is place.width() - 10.
        const int needed = layout()->totalHeightForWidth(place.width() - (sub->width() - width()));
        // This only grows the window; it never shrinks below the designed height.
        place.setHeight(std::max(place.height(), needed + chrome));
        if (QMdiArea* area = sub->mdiArea()) {
            const QRect room = area->viewport()->rect();
            // The window is kept inside the viewport. With a room 800 wide and a place 412 wide at
            // left 450, left becomes 388; a place wider than the room goes to 0.
            place.moveLeft(std::max(0, std::min(place.left(), room.width() - place.width())));
            place.moveTop(std::max(0, std::min(place.top(), room.height() - place.height())));
        }
        sub->setGeometry(place);
    }
    // The focus is on "Saída", so Enter or Space closes the reminder at once.
    m_exit->setFocus();
}

// Only "Saída" closes it, or the frame closing.
bool Lembrete::queryClose()
{
    return m_exitPressed || closingWithFrame();
}

// Written whenever the window closes, changed or not.
void Lembrete::onClosing()
{
    // A failed write is reported, but the close still goes on, since onClosing cannot refuse it.
    platform::ini::IniFile ini(programIniPath(app().folders.program));
    if (!ini.setValue(QStringLiteral("Lembrete"), QStringLiteral("Lembrete"),
                      m_dontShow->isChecked() ? QStringLiteral("1") : QStringLiteral("0")))
        app().messages->show({QStringLiteral("Não foi possível gravar a escolha do lembrete em\n%1")
                                  .arg(QDir::toNativeSeparators(ini.path())),
                              QStringLiteral("Aviso"), startup::MessageIcon::Exclamation,
                              {startup::MessageButton::Ok}, startup::MessageButton::Ok});
}

} // namespace shell
