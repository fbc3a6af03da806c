// Window state, position and size kept in an INI section ("Maximize", "Minimize", "XPos",
// "YPos", "Width", "Height").
#include "startup/window_position.h"

#include "platform/ini/ini_document.h"
#include "platform/ini/ini_file.h"

namespace startup {

namespace {

// Key names of the section; Yes and No are the words written for the two flags, and reading
// Maximize compares them without regard to case.
const QString MaximizeKey = QStringLiteral("Maximize");
const QString MinimizeKey = QStringLiteral("Minimize");
const QString XPosKey = QStringLiteral("XPos");
const QString YPosKey = QStringLiteral("YPos");
const QString WidthKey = QStringLiteral("Width");
const QString HeightKey = QStringLiteral("Height");
const QString Yes = QStringLiteral("Yes");
const QString No = QStringLiteral("No");

// The whole number a key holds: optional sign and digits, nothing else but blanks.
std::optional<int> numberAt(const platform::ini::IniDocument& ini, const QString& section,
                            const QString& key)
{
    const auto text = ini.value(section, key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    // toInt accepts only an optional sign and digits, so " 42 " gives 42 once trimmed, while
    // "42px" or an empty value gives nullopt, as does a missing key.
    const int number = text->trimmed().toInt(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

std::optional<int> sizeAt(const platform::ini::IniDocument& ini, const QString& section,
                          const QString& key)
{
    const auto size = numberAt(ini, section, key);
    // Zero and negative sizes count as missing too, so a stored Width of 0 leaves the current
    // width alone.
    return size && *size > 0 ? size : std::nullopt;
}

bool writeKey(platform::ini::IniDocument& ini, const QString& section, const QString& key,
              const std::optional<int>& value)
{
    // An unset value removes the key rather than writing it, so a position stored for an earlier
    // normal window does not outlive a save of a maximized one; only setValue can report failure.
    if (value)
        return ini.setValue(section, key, QString::number(*value));
    ini.removeKey(section, key);
    return true;
}

} // namespace

WindowPositionKeys windowPositionKeys(const WindowState& window)
{
    WindowPositionKeys keys;
    keys.maximize = window.maximized;
    keys.minimize = window.minimized;
    // The geometry of a maximized or minimized window is not its normal place, so only the two
    // flags are kept and the position keys are removed on save.
    if (!window.maximized && !window.minimized) {
        keys.xPos = window.x;
        keys.yPos = window.y;
        if (window.resizable) {
            keys.width = window.width;
            keys.height = window.height;
        }
    }
    return keys;
}

std::optional<WindowRestoreSteps> windowRestoreSteps(const platform::ini::IniDocument& ini,
                                                     const QString& section,
                                                     const WindowState& current,
                                                     const std::optional<QRect>& visibleArea)
{
    // A missing key reads as empty, which matches neither word, so an unwritten section changes
    // nothing.
    const QString maximize = ini.value(section, MaximizeKey, QString()).trimmed();
    const bool yes = maximize.compare(Yes, Qt::CaseInsensitive) == 0;
    if (!yes && maximize.compare(No, Qt::CaseInsensitive) != 0)
        return std::nullopt;

    WindowRestoreSteps steps;
    steps.unmaximize = !yes && current.maximized;
    steps.x = numberAt(ini, section, XPosKey);
    steps.y = numberAt(ini, section, YPosKey);
    if (current.resizable) {
        steps.width = sizeAt(ini, section, WidthKey);
        steps.height = sizeAt(ini, section, HeightKey);
    }
    // A maximized window left maximized is not maximized again.
    steps.maximize = yes && !current.maximized;

    // Only a position read from the file is checked. A missing size falls back to the current one,
    // and max(..., 1) keeps a zero size from giving an empty rectangle, which intersects nothing.
    // Example: XPos 3000, YPos 100, current size 800x600, visible area 0,0 1920x1080: the
    // rectangle misses it, so both coordinates are dropped and any stored size still applies.
    if (visibleArea && (steps.x || steps.y)) {
        const QRect placed(steps.x.value_or(current.x), steps.y.value_or(current.y),
                           std::max(steps.width.value_or(current.width), 1),
                           std::max(steps.height.value_or(current.height), 1));
        if (!placed.intersects(*visibleArea)) {
            steps.x.reset();
            steps.y.reset();
        }
    }
    return steps;
}

bool SaveWindowPosition(const QString& section, const QString& iniFile, const WindowState& window)
{
    const WindowPositionKeys keys = windowPositionKeys(window);
    platform::ini::IniFile file(iniFile);
    // Every key is written inside one edit; the && chain stops at the first failed write and hands
    // false back to edit.
    return file.edit([&](platform::ini::IniDocument& ini) {
        return ini.setValue(section, MaximizeKey, keys.maximize ? Yes : No)
            && ini.setValue(section, MinimizeKey, keys.minimize ? Yes : No)
            && writeKey(ini, section, XPosKey, keys.xPos)
            && writeKey(ini, section, YPosKey, keys.yPos)
            && writeKey(ini, section, WidthKey, keys.width)
            && writeKey(ini, section, HeightKey, keys.height);
    });
}

std::optional<WindowRestoreSteps> RestoreWindowPosition(const QString& section,
                                                        const QString& iniFile,
                                                        const WindowState& current,
                                                        const std::optional<QRect>& visibleArea)
{
    // The file is read into a document once, and the rules are left to windowRestoreSteps.
    return windowRestoreSteps(platform::ini::IniFile(iniFile).read(), section, current,
                              visibleArea);
}

} // namespace startup
