#pragma once
// The appearance objects every window gets when it opens, and the main frame's background
// texts, as the services the program reaches through AppState.

#include "shell/shell_services.h"

#include <memory>
#include <vector>

namespace shell {

struct AppState;
class FrameBackground;

// Fills app.services.appearance (appearanceFactory) and app.services.frameBackground
// (makeFrameBackground).
void installAppearanceServices(AppState& app);

// Makes, for one window, its WindowPlacement, ControlStyler (every group of the standard rules),
// FocusHighlighter and, when the request asks for it, its ControlFontManager, in that order.
// They act by themselves when the window is first shown: the screen font held in `app` at that
// moment (unless switched off), then the frames, and once the show has finished (after the
// window's saved position was put back) the placement. The focus mark follows the focus from
// the start. `app` must outlive every window.
AppearanceFactory appearanceFactory(const AppState& app);

// The frame's background on `area` (its MDI area) with `texts`: text margins of 5 pixels, each
// text in its typeface with a light copy up and left and a dark copy down and right, and a click
// on a clickable text given as event 1400 (the frame takes no action on it).
std::unique_ptr<FrameBackground> makeFrameBackground(QWidget& area,
                                                     const std::vector<FrameBackgroundText>& texts);

} // namespace shell
