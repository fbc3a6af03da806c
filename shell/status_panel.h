#pragma once
// What the two panels beside the main frame show and start, without widgets: the status
// panel's date-time line and home-page text, and the quick-access panel's buttons with the
// menu right each one is bound to.

#include "platform/dates/dates.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace shell {

// The maker's web address: the home-page text when "MEUSITE.INI" names none, and the site the
// new-version message points to.
inline constexpr const char* MakerSite = "www.vestrinaktw.com.br";

// "Terça, 05/03/2024 - 08:05": the weekday of the day number (a number divisible by 7 is a
// Sunday), the date with leading zeros and the time as hours and minutes of a 24-hour clock.
QString statusDateTimeLine(platform::DayNumber day, platform::ClockTime time);

// [Site] "Nome" of "MEUSITE.INI" in the program folder, cut to 80 characters; MakerSite when
// the file, the section or the key is missing.
QString homePageText(const QString& programFolder);

// The operator's name as the panel shows it: at most 40 characters.
QString statusOperatorName(const QString& fullName);

// One button of the quick-access panel.
struct QuickAccessButton {
    QString control;    // "BUTTON_A", "BUTTON_1" …
    QString text;       // "A-Entregadores"
    QString icon;       // the icon's file name; empty for none
    QString procedure;  // the window procedure it starts
};

// The eleven buttons in control order.
const std::vector<QuickAccessButton>& quickAccessButtons();

// Whether the operator whose rights mask of "Main" is `mainMask` may start `procedure` from the
// panel: the rights of the first menu entry that starts it, with every menu above it (so the
// panel never opens what the menu keeps closed). A procedure the menu does not offer needs only
// the right to use the frame (bit 0).
bool quickAccessAllowed(const QString& procedure, std::uint32_t mainMask);

} // namespace shell
