#pragma once
// The screen-resolution switch: the login window offers to take a 640 x 480 display to 800 x 600,
// and the main frame puts the saved mode back when the program closes.

#include <QSize>

#include <cstdint>

namespace shell {

class NeatMessageHook;

// The primary display's size in device pixels; empty when there is no screen.
QSize currentDisplaySize();

// Actions: 1 gives 1 when the display is 640 x 480 now, else 0; 2 switches to 800 x 600 (with
// the question first when `ask` is 1) and gives 0 when the user said "Não" or the display was not
// switched, 1 when it was; 3 puts back the mode action 2 replaced and gives 1. Any other action
// gives 0.
//
// A desktop program cannot change the display mode here (the window system keeps that to
// itself), so after "Sim" action 2 tells the user so and reports nothing switched, and action 3
// has nothing to put back.
std::uint8_t SwitchScreenResolution(std::uint8_t action, std::uint8_t ask,
                                    NeatMessageHook& messages,
                                    QSize display = currentDisplaySize());

// What the login window calls: on a 640 x 480 display it offers 800 x 600; true when the display
// was switched, so the frame must call restoreScreenResolution() when it closes.
bool offerResolutionSwitch(NeatMessageHook& messages, QSize display = currentDisplaySize());

// Puts back the display mode offerResolutionSwitch() replaced; nothing when none was replaced.
void restoreScreenResolution(NeatMessageHook& messages, QSize display = currentDisplaySize());

} // namespace shell
