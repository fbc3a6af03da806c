// The menu styles and the style sheet each one gives the frame's menus.
#include "shell/menu_styles.h"

namespace shell {

namespace {

// The rows are filled by position, so each row must list its colours in the field order of
// MenuStyle, and the row order is the order of the style entries in the menu. Only Window2K gives
// a twelfth value, the bar's own highlight. Every other row leaves barHighlight at nullptr, so its
// bar titles are highlighted like menu items. A field added to MenuStyle in the middle would shift
// every row.
std::vector<MenuStyle> buildMenuStyles()
{
    // name, bar top, bar bottom, bar text, menu, text, highlight, highlight text, border,
    // disabled text, line under the bar[, the bar's own highlight].
    return {
        {"WindowsClassic", "#D4D0C8", "#D4D0C8", "#000000", "#D4D0C8", "#000000", "#0A246A",
         "#FFFFFF", "#808080", "#808080", false},
        {"WindowsClassicLight", "#ECE9D8", "#ECE9D8", "#000000", "#F5F4EE", "#000000", "#316AC5",
         "#FFFFFF", "#ACA899", "#ACA899", true},
        {"WindowsClassicLightWhite", "#FFFFFF", "#FFFFFF", "#000000", "#FFFFFF", "#000000",
         "#C1D2EE", "#000000", "#316AC5", "#A0A0A0", true},
        {"VistaBlack", "#4B4B4B", "#1C1C1C", "#FFFFFF", "#2B2B2B", "#F0F0F0", "#3D6099",
         "#FFFFFF", "#000000", "#7A7A7A", false},
        {"VistaAero", "#FAFCFF", "#C9D9EE", "#000000", "#F0F0F0", "#000000", "#CCE4F7",
         "#000000", "#979797", "#8D8D8D", true},
        {"VistaAeroWhite", "#FFFFFF", "#F4F7FC", "#1E395B", "#FFFFFF", "#1E395B", "#DCEBFC",
         "#1E395B", "#7DA2CE", "#9CA9B9", true},
        {"Window2K", "#D6D3CE", "#D6D3CE", "#000000", "#D6D3CE", "#000000", "#08246B",
         "#FFFFFF", "#404040", "#848284", true, "#E8E6E2"},
        {"XPLunaBlue", "#DDECFE", "#9EBEF5", "#000000", "#F6F6F6", "#000000", "#FFEEC2",
         "#000000", "#000080", "#8D8D8D", true},
        {"XPLunaBlueLight", "#F3F8FF", "#C4DDFF", "#15428B", "#FFFFFF", "#15428B", "#FFF4CC",
         "#15428B", "#4B6EAF", "#A0AFC3", true},
        {"XPLunaGreen", "#F2F5E3", "#D5DCB2", "#000000", "#FAFAF2", "#000000", "#FFD08B",
         "#000000", "#3F5D38", "#8D8D8D", true},
        {"XPLunaGreenLight", "#F9FBF0", "#E7EDD0", "#2C4A1E", "#FFFFFF", "#2C4A1E", "#E2EAC5",
         "#2C4A1E", "#7A9650", "#A3AD8F", true},
        {"XPLunaSilver", "#F3F3F7", "#BFBED0", "#000000", "#FDFAFF", "#000000", "#FFE6A0",
         "#000000", "#4B4B6F", "#8D8D8D", true},
        {"XPEnergyBlue", "#1F4FA8", "#0B2F7A", "#FFFFFF", "#E8F0FC", "#0B2F7A", "#3C7FD8",
         "#FFFFFF", "#0B2F7A", "#8FA3C4", false},
        {"VistaEnergyBlue", "#4A7CC9", "#123A7E", "#FFFFFF", "#F2F6FD", "#123A7E", "#9DC4F0",
         "#000000", "#3D7BAD", "#9AAAC0", false},
        {"EnergyBlueLight", "#DAE7F8", "#B9D0F1", "#10306A", "#F7FAFE", "#10306A", "#A9C8EE",
         "#10306A", "#5A8BD1", "#9AAAC0", true},
        {"BabyBlue", "#BFE0FF", "#A0D0FF", "#003366", "#E6F3FF", "#003366", "#7FBFFF",
         "#000000", "#4A90D9", "#7F9DB9", true},
        {"BabyBlueWhite", "#FFFFFF", "#E8F4FF", "#003366", "#FFFFFF", "#003366", "#CDE8FF",
         "#003366", "#8CC4F0", "#9FB5CC", true},
        {"AUTO", "palette(light)", "palette(button)", "palette(button-text)", "palette(base)",
         "palette(text)", "palette(highlight)", "palette(highlighted-text)", "palette(dark)",
         "palette(mid)", true},
        {"AUTONOBAR", "palette(window)", "palette(window)", "palette(window-text)",
         "palette(window)", "palette(window-text)", "palette(highlight)",
         "palette(highlighted-text)", "palette(mid)", "palette(mid)", false},
    };
}

// Builds one sheet for both the bar and its menus. The placeholders map %1 to barTop, %2 to
// barBottom, %3 to barText and %4 to the line under the bar. %5 to %8 are highlight, highlight
// text, border and disabled text, %9 is the menu background, %10 the menu text and %11 the bar's
// selected title.
QString sheetOf(const MenuStyle& s)
{
    // The table holds Latin-1 literals, so each colour is turned into a QString before it is
    // substituted.
    const auto c = [](const char* colour) { return QString::fromLatin1(colour); };
    // The value is spliced after "background: ", so it carries its own "color:" declaration. For
    // Window2K it yields "#E8E6E2; color: #000000", the bar text colour over the bar highlight.
    // Other styles use the menu item pair, for XPLunaBlue "#FFEEC2; color: #000000".
    const QString barSelected =
        s.barHighlight ? c(s.barHighlight) + QStringLiteral("; color: ") + c(s.barText)
                       : c(s.highlight) + QStringLiteral("; color: ") + c(s.highlightText);
    // The multi-argument arg() replaces %1 to %11 in a single pass, so a substituted colour is
    // never scanned again for placeholders. The argument order here, not the field order, decides
    // which colour lands where.
    return QStringLiteral(
               "QMenuBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, "
               "stop:1 %2); color: %3; border-bottom: %4; }\n"
               "QMenuBar::item { background: transparent; color: %3; padding: 3px 8px; "
               "border: 1px solid transparent; }\n"
               "QMenuBar::item:selected, QMenuBar::item:pressed { background: %11; "
               "border: 1px solid %7; }\n"
               "QMenuBar::item:disabled { color: %8; }\n"
               "QMenu { background: %9; color: %10; border: 1px solid %7; padding: 2px; }\n"
               "QMenu::item { background: transparent; padding: 4px 28px 4px 24px; "
               "border: 1px solid transparent; }\n"
               "QMenu::item:selected { background: %5; color: %6; border: 1px solid %7; }\n"
               "QMenu::item:disabled { color: %8; }\n"
               "QMenu::separator { height: 1px; background: %7; margin: 3px 8px; }\n")
        .arg(c(s.barTop), c(s.barBottom), c(s.barText),
             s.barLine ? QStringLiteral("1px solid %1").arg(c(s.border)) : QStringLiteral("none"),
             c(s.highlight), c(s.highlightText), c(s.border), c(s.disabledText), c(s.menu),
             c(s.text), barSelected);
}

} // namespace

// The table is built on the first call and kept for the rest of the run, so the pointers handed
// out by findMenuStyle stay valid.
const std::vector<MenuStyle>& menuStyles()
{
    static const std::vector<MenuStyle> styles = buildMenuStyles();
    return styles;
}

// The comparison is exact and case-sensitive: "xplunablue" finds nothing, and neither do "OFF" and
// an empty name, because no row has those names.
const MenuStyle* findMenuStyle(const QString& name)
{
    for (const MenuStyle& style : menuStyles()) {
        if (name == QLatin1String(style.name))
            return &style;
    }
    return nullptr;
}

// An empty sheet for an unknown name lets the caller clear any earlier sheet, which brings back
// the platform's plain look.
QString menuStyleSheet(const QString& name)
{
    const MenuStyle* style = findMenuStyle(name);
    return style ? sheetOf(*style) : QString();
}

} // namespace shell
