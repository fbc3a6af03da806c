#pragma once
// The menu styles of "&X-Estilos de Menu": for each stored name, the colours of the menu bar and
// of the menus (bar, text, highlighted item, borders), and the Qt style sheet the frame puts on
// its menu bar and menus. The table in menu_styles.cpp is the one place the styles are kept.

#include <QString>

#include <vector>

namespace shell {

// The name stored when no style is chosen: the plain look of the platform.
inline constexpr const char* MenuStyleOff = "OFF";

// One style. Colours are style-sheet colours: "#RRGGBB", or "palette(role)" for the styles
// that follow the desktop's own colours.
struct MenuStyle {
    const char* name;            // the name stored in MENUTHEME.INI ("XPLunaBlue")
    const char* barTop;          // the menu bar, a vertical gradient from top to bottom
    const char* barBottom;
    const char* barText;
    const char* menu;            // the background of an open menu
    const char* text;
    const char* highlight;       // the item under the mouse or the keyboard
    const char* highlightText;
    const char* border;          // around an open menu and the highlighted item
    const char* disabledText;
    bool barLine;                // a line under the menu bar
    // The menu bar's own highlighted title, when it is not filled like a menu's item: shown
    // in the bar's text colour over this background, framed by the border.
    const char* barHighlight = nullptr;
};

// The nineteen styles, in the order of their menu entries.
const std::vector<MenuStyle>& menuStyles();

// The style of a stored name, or nullptr ("OFF", empty or unknown: the plain look).
const MenuStyle* findMenuStyle(const QString& name);

// The style sheet of the menu bar and its menus for a stored name; empty for the plain look.
QString menuStyleSheet(const QString& name);

} // namespace shell
