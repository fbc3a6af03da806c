// The screen-resolution switch over Qt's view of the display.
#include "shell/ui/resolution_switch.h"

#include "shell/neat_message.h"

#include <QGuiApplication>
#include <QScreen>

namespace shell {

namespace {

const QString SwitchCaption = QStringLiteral("Modifica Resolução do Vídeo");
const QString SwitchQuestion = QStringLiteral(
    "O programa vai mudar a resolução do seu monitor para 800 x 600. Ao encerrar, a "
    "configuração original será restaurada||  Continua?");
const QString CannotSwitch = QStringLiteral(
    "Não foi possível mudar a resolução do monitor: neste sistema o programa não pode "
    "alterar o modo de vídeo.|Para usar 800 x 600, mude a resolução nas configurações de "
    "vídeo do sistema.");

// An exact match: only a display of 640 x 480 device pixels counts as small.
const QSize SmallDisplay(640, 480);

} // namespace

QSize currentDisplaySize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    // Gives device pixels: a logical 1280 x 720 at a ratio of 1.5 becomes 1920 x 1080.
    return (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize();
}

std::uint8_t SwitchScreenResolution(std::uint8_t action, std::uint8_t ask,
                                    NeatMessageHook& messages, QSize display)
{
    switch (action) {
    case 1:
        return display == SmallDisplay ? 1 : 0;
    case 2: {
        // Any `ask` other than 1 skips the question and goes straight to the refusal.
        if (ask == 1) {
            NeatMessageCall question;
            question.text = SwitchQuestion;
            question.caption = SwitchCaption;
            question.icon = NeatIcon::Question;
            // The buttons are passed as the decimal text of their combined values.
            question.buttons = QString::number(NeatButtonValue::Sim | NeatButtonValue::Nao);
            question.defaultButton = NeatButtonValue::Sim;
            // Any answer other than "Sim", including closing the box, leaves the display as it is.
            if (messages.message(question) != NeatButtonValue::Sim)
                return 0;
        }
        // Once the user agrees, or when there is no question, every path through action 2 tells
        // the user of the refusal and returns 0.
        NeatMessageCall refusal;
        refusal.text = CannotSwitch;
        refusal.caption = SwitchCaption;
        refusal.icon = NeatIcon::Information;
        messages.message(refusal);
        return 0;
    }
    case 3:
        return 1;   // nothing was switched, so nothing is put back
    default:
        return 0;
    }
}

bool offerResolutionSwitch(NeatMessageHook& messages, QSize display)
{
    // The `&&` short-circuits, so the question is asked only on a 640 x 480 display.
    return SwitchScreenResolution(1, 0, messages, display) == 1
        && SwitchScreenResolution(2, 1, messages, display) == 1;
}

void restoreScreenResolution(NeatMessageHook& messages, QSize display)
{
    // The result of action 3 is not used.
    SwitchScreenResolution(3, 0, messages, display);
}

} // namespace shell
