#pragma once
// The memory of a window's state, position and size in a section of an INI file: the rules
// without widgets, so they can be checked on plain values.

#include <QRect>
#include <QString>

#include <optional>

namespace platform::ini {
class IniDocument;
}

namespace startup {

// A window as it stands: what SaveWindowPosition stores and RestoreWindowPosition changes.
struct WindowState {
    bool maximized = false;
    bool minimized = false;
    bool resizable = true;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What to store: "Maximize" and "Minimize" always; each of the others only when set, and its
// key removed from the section when not.
struct WindowPositionKeys {
    bool maximize = false;
    bool minimize = false;
    std::optional<int> xPos;
    std::optional<int> yPos;
    std::optional<int> width;
    std::optional<int> height;
};

// What to do to the window, in this order: leave the maximized state when `unmaximize`, move to
// `x`/`y` and resize to `width`/`height` (each only when set), maximize when `maximize`, and
// finally always leave the minimized state.
struct WindowRestoreSteps {
    bool unmaximize = false;
    std::optional<int> x;
    std::optional<int> y;
    std::optional<int> width;
    std::optional<int> height;
    bool maximize = false;
};

// Position and size are kept only for a window that is neither maximized nor minimized (its
// normal place would be lost otherwise); the size only for a resizable one.
WindowPositionKeys windowPositionKeys(const WindowState& window);

// The steps that bring `current` back to what `section` of `ini` holds; nullopt (change nothing)
// when "Maximize" is neither "Yes" nor "No", as in a section never written. A number that is
// not a number, or a size below 1, counts as missing. When `visibleArea` is given and the
// stored place would leave the window wholly outside it (a screen that is gone), the stored
// position is dropped and the window keeps the one it has.
std::optional<WindowRestoreSteps> windowRestoreSteps(const platform::ini::IniDocument& ini,
                                                     const QString& section,
                                                     const WindowState& current,
                                                     const std::optional<QRect>& visibleArea = {});

// Writes the keys of `window` into `section` of `iniFile` in one read-modify-write. Returns
// false when the file could not be written; it is then left as it was (a window whose place is
// not remembered is no reason to bother the user, so callers may ignore the result).
bool SaveWindowPosition(const QString& section, const QString& iniFile, const WindowState& window);

// Reads `section` of `iniFile` (a missing or unreadable file changes nothing) and returns the
// steps for `current`, as windowRestoreSteps().
std::optional<WindowRestoreSteps> RestoreWindowPosition(
    const QString& section, const QString& iniFile, const WindowState& current,
    const std::optional<QRect>& visibleArea = {});

} // namespace startup
