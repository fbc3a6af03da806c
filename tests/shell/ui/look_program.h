#pragma once
// What the look programs share: a window shown on a real display, at the screen font given,
// for the seconds given. Arguments: [which window] [font points, 0 for the default] [seconds].

#include "shell/app_state.h"
#include "shell/ui/appearance_services.h"

#include <QString>

#include <cstdlib>

namespace frame_test {

// The arguments of a look program.
struct Look {
    Look(int argc, char** argv, const char* byDefault)
        : which(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString::fromLatin1(byDefault)),
          points(argc > 2 ? std::atoi(argv[2]) : 0),
          seconds(argc > 3 ? std::atoi(argv[3]) : 20)
    {
    }

    QString which;     // the window to show
    int points = 0;    // the screen font's size; 0 keeps the default font
    int seconds = 20;  // how long the program shows it before it quits
};

// The appearance services, and the screen font at `points` when they are given.
inline void lookAppearance(shell::AppState& app, int points)
{
    shell::installAppearanceServices(app);
    if (points > 0) {
        app.screenFont.name = QStringLiteral("DejaVu Sans");
        app.screenFont.size = points;
    }
}

} // namespace frame_test
