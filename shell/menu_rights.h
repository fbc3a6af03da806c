#pragma once
// The main menu as data (every entry with its number, label, text, status message, action and
// the right that enables it), the toolbar buttons, and the rules that turn the operator's rights
// mask of "Main" into enabled and disabled entries.

#include <QString>

#include <cstdint>
#include <vector>

namespace shell {

// The rights items of "Main": bit n of the mask is item n of mainRightsItems().
enum class MainRight : int {
    Access = 0,
    Cadastros = 1,
    Usuario = 2,
    Clientes = 3,
    OutrosCad = 4,
    Recebimen = 5,
    Relatorio = 6,
    OutrasRot = 7,
    Exclusao = 8,
    Seguranca = 9,
    PesqUsuar = 10,
    Estorno = 11,
    Fechament = 12,
};

// The procedure name the rights of the frame are kept under.
inline constexpr const char* MainProcedureName = "Main";

// The 139-character list the frame declares to the access control: the 13 named items followed
// by empty slots, 32 in all.
QString mainRightsItems();

// True when bit `bit` of the mask is set; a bit outside 0..31 is never held.
bool hasRight(std::uint32_t mask, int bit);
inline bool hasRight(std::uint32_t mask, MainRight right)
{
    return hasRight(mask, static_cast<int>(right));
}

enum class MenuKind { Menu, Item, Separator };

enum class MenuAction {
    None,            // a menu or separator
    StartProcedure,  // starts `target` with a context of its own
    Cut,
    Copy,
    Paste,
    PrinterSetup,
    Tile,
    Cascade,
    ArrangeIcons,
    CloseFrame,      // "&9-Saída do Sistema": the frame's closing
    HelpIndex,
    HelpSearch,
    HelpOnHelp,
    MenuStyle,       // stores `target` as the menu style and applies it
    OperatorBrowse,
    ChangePassword,
    LockScreen,
    ChangeLogin,
    ConnectedUsers,
    ToolbarCommand,  // does what the frame's toolbar button whose code `target` holds does
};

struct MenuEntry {
    int number = 0;            // -2 … -141, in menu order; -1 is the menu bar
    int parent = -1;           // the menu holding the entry; -1 the menu bar
    MenuKind kind = MenuKind::Item;
    QString useLabel;          // "?CADASTROSCLIENTES"
    QString text;              // with its "&" mnemonic
    QString statusMessage;     // shown in the status bar while the entry is highlighted
    MenuAction action = MenuAction::None;
    QString target;            // the procedure started, or the stored menu-style name
    int rightBit = -1;         // the right that enables the entry; -1 for none
    bool checkedAgain = false; // the dispatch tests the right again when the entry is chosen
};

// Every entry of the menu bar, in menu order (a menu before the entries it holds).
const std::vector<MenuEntry>& mainMenu();
// The entry of that number, or nullptr.
const MenuEntry* findMenuEntry(int number);
// A caption (of a menu entry, a label, a button) as it shows: "&&" is one "&", any other "&"
// marks the shortcut and is dropped ("&Nome" is "Nome").
QString withoutShortcutMarks(QString caption);
// The entry that starts `procedure` as the menu shows it, its menus first, without the "&"
// mnemonics: "A-Cadastros > 2-Roupas". Empty when no entry starts it.
QString menuPathOf(const QString& procedure);
// The top-level menus, left to right.
std::vector<int> topLevelMenus();
// The entries directly inside a menu, in menu order.
std::vector<int> menuChildren(int menu);

// The entries that carry a right of their own, in menu order.
std::vector<int> rightsControlledEntries();
// The rights-controlled entries whose right the mask lacks: the ones the frame disables.
std::vector<int> deniedEntries(std::uint32_t mask);
// True when the entry and every menu above it are allowed by the mask: a disabled menu
// disables everything under it. Every path to an entry's action checks this.
bool entryAllowed(int number, std::uint32_t mask);

// A button of the frame's toolbar.
struct ToolbarButton {
    int code = 0;              // 2000 … 2018
    QString useLabel;          // "?TBARBRWINSERT"
    QString text;
    QString tip;
    QString icon;              // the icon's file name
    QString procedure;         // 2015, 2017, 2018: the procedure started
    QString programKey;        // 2013, 2014, 2016: the [Programas] key of the outside program
};

// The nineteen buttons in code order. Codes 2000 to 2012 are the browse navigation codes the
// frame hands to the active window; 2013 to 2018 are the frame's own.
const std::vector<ToolbarButton>& toolbarButtons();
inline constexpr int FirstNavigationButton = 2000;
inline constexpr int LastNavigationButton = 2012;
inline constexpr int SystemHelpButton = 2014;   // "Ajuda do Sistema": the manual, as F1
inline bool isForwardedToolbarCode(int code)
{
    return code >= FirstNavigationButton && code <= LastNavigationButton;
}

} // namespace shell
