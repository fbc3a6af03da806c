// The main menu's tree and the rights rules: which entries a mask disables, and that a
// disabled menu takes everything under it along.
#include "shell/menu_rights.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace shell;

namespace {

// Every one of the 32 bits is set, so this mask holds every right, including any bit that names no
// right.
constexpr std::uint32_t All = ~std::uint32_t{0};

// Gives the full mask with one right taken away; for example, without(6) clears bit 6 and leaves
// 0xFFFFFFBF. A bit outside 0 to 31 would shift out of range, which the language leaves undefined.
std::uint32_t without(int bit)
{
    return All & ~(std::uint32_t{1} << bit);
}

} // namespace

// Each case removes a single right. The vector comparison then requires deniedEntries to return
// exactly that right's entries, in the listed order, with nothing extra and nothing missing.
TEST(MenuRights, eachMissingRightDisablesExactlyItsEntries)
{
    struct Case { MainRight right; std::vector<int> entries; };
    const Case cases[] = {
        {MainRight::Cadastros, {-2}},
        {MainRight::Usuario, {-3}},
        {MainRight::Clientes, {-5}},
        {MainRight::OutrosCad, {-6, -7, -8, -10}},
        {MainRight::Recebimen, {-14}},
        {MainRight::Relatorio, {-23, -24, -26, -27, -28, -29, -30, -31, -33, -35, -36, -40, -42,
                                -44, -50, -51, -54, -55}},
        {MainRight::OutrasRot, {-64}},
        {MainRight::Exclusao, {-67, -68, -69}},
        {MainRight::Seguranca, {-130, -131, -132, -133, -135}},
        {MainRight::PesqUsuar, {-123, -128}},
        {MainRight::Estorno, {-18}},
        {MainRight::Fechament, {-71}},
    };
    // The enum's value is used as the bit number, and the failure message prints that number so a
    // broken case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(deniedEntries(without(static_cast<int>(c.right))), c.entries)
            << "bit " << static_cast<int>(c.right);

    // A mask that holds every right denies no entry at all.
    EXPECT_TRUE(deniedEntries(All).empty());
    EXPECT_EQ(deniedEntries(1), rightsControlledEntries());
    // The case lists above hold 1+1+1+4+1+18+1+3+5+2+1+1 = 39 distinct entries. Matching 39 here
    // means every controlled entry belongs to exactly one of those twelve rights.
    EXPECT_EQ(rightsControlledEntries().size(), 39u);
}

// entryAllowed must look at the entry's menus as well as the entry itself. An entry with no right
// of its own is denied when any menu above it is denied.
TEST(MenuRights, disabledMenuTakesEveryEntryUnderItAlong)
{
    struct Case { std::uint32_t mask; int entry; bool allowed; };
    const Case cases[] = {
        // Entries without a right of their own follow their menus.
        {without(6), -37, false},  {without(6), -43, false},  {without(6), -52, false},
        {without(1), -9, false},   {All, -9, true},           {without(7), -65, false},
        {without(7), -73, false},  {without(7), -83, false},
        // Without "Segurança" the audit is closed, but an operator may still change his
        // password, lock the screen, and give the station back to another login.
        {without(9), -130, false}, {without(9), -135, false}, {without(9), -124, true},
        {without(9), -125, true},  {without(9), -126, true},
        // "PesqUsuar" missing leaves the password, lock and login entries usable.
        {without(10), -124, true}, {without(10), -125, true}, {without(10), -126, true},
        {without(10), -123, false}, {without(10), -128, false},
        // Entries in menus that carry no right need nothing but themselves.
        {1, -114, true},           {1, -20, true},            {1, -96, true},
        {1, -120, true},           {1, -5, false},            {without(3), -7, true},
        {without(8), -68, false},  {without(8), -69, false},  {without(8), -71, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(entryAllowed(c.entry, c.mask), c.allowed) << "entry " << c.entry;
    // An unknown entry number is refused even under the full mask.
    EXPECT_FALSE(entryAllowed(-100, All));   // no such entry
}

TEST(MenuRights, bitsOutsideTheMaskAreNeverHeld)
{
    // Bit 31 is the highest bit a 32-bit mask can hold. Bit 32 and bit -1 must come back false,
    // not wrap around or shift out of range.
    EXPECT_TRUE(hasRight(All, 31));
    EXPECT_FALSE(hasRight(All, 32));
    EXPECT_FALSE(hasRight(All, -1));
    // Access is bit 0, so mask 1 holds it and nothing else.
    EXPECT_TRUE(hasRight(1, MainRight::Access));
    EXPECT_FALSE(hasRight(1, MainRight::Cadastros));
}

TEST(MenuRights, rightsListNamesThirteenItemsInThirtyTwoSlots)
{
    const QString list = mainRightsItems();
    // The string is 139 characters long, counting the 31 '|' separators between its 32 slots.
    EXPECT_EQ(list.size(), 139);
    const QStringList items = list.split(QLatin1Char('|'));
    // There is one slot per bit, so a right's enum value can index its name directly.
    ASSERT_EQ(items.size(), 32);
    EXPECT_EQ(items[0], QStringLiteral("Access"));
    EXPECT_EQ(items[static_cast<int>(MainRight::Relatorio)], QStringLiteral("Relatório"));
    EXPECT_EQ(items[static_cast<int>(MainRight::Exclusao)], QStringLiteral("Exclusão"));
    EXPECT_EQ(items[static_cast<int>(MainRight::Fechament)], QStringLiteral("Fechament"));
    // Slot 13, the one just past the thirteen named items, is empty.
    EXPECT_TRUE(items[13].isEmpty());
}

TEST(MenuRights, menuTreeIsWholeAndWellFormed)
{
    const auto& entries = mainMenu();
    // Numbers -2 to -141 make 140 entries. Removing the five from -100 to -104 and the single -121
    // leaves 134.
    EXPECT_EQ(entries.size(), 134u);   // -2 … -141 but for -100 … -104 and -121
    std::set<int> seen;
    for (const MenuEntry& e : entries) {
        // insert's second member is false when the number was already present, which flags a
        // duplicate entry.
        EXPECT_TRUE(seen.insert(e.number).second) << "twice: " << e.number;
        // A menu comes before what it holds.
        if (e.parent != -1) {
            // This is ASSERT rather than EXPECT because the next line dereferences findMenuEntry's
            // result. An unseen parent would otherwise be a null dereference instead of a test
            // failure.
            ASSERT_TRUE(seen.count(e.parent)) << e.number;
            EXPECT_EQ(findMenuEntry(e.parent)->kind, MenuKind::Menu) << e.number;
        }
        EXPECT_TRUE(e.useLabel.startsWith(QLatin1Char('?'))) << e.number;
        // An entry is a separator exactly when its text is empty; no texted separator and no
        // untexted item are allowed.
        EXPECT_EQ(e.kind == MenuKind::Separator, e.text.isEmpty()) << e.number;
        if (e.action == MenuAction::StartProcedure || e.action == MenuAction::MenuStyle) {
            EXPECT_FALSE(e.target.isEmpty()) << e.number;
        }
        // A rights-controlled item is checked again when chosen; a menu cannot be chosen.
        if (e.rightBit >= 0) {
            // A rights-controlled item must set checkedAgain, and a rights-controlled menu must
            // not.
            EXPECT_EQ(e.checkedAgain, e.kind == MenuKind::Item) << e.number;
        }
    }
    // The top-level menus are compared in order, since menu order is part of the result.
    EXPECT_EQ(topLevelMenus(), (std::vector<int>{-2, -19, -23, -64, -95, -99, -115, -122}));
    EXPECT_EQ(menuChildren(-41), (std::vector<int>{-42, -43}));
    EXPECT_EQ(menuChildren(-107), (std::vector<int>{-108, -109, -110, -111, -112}));
    EXPECT_EQ(menuChildren(-75).size(), 19u);
}

TEST(MenuRights, entriesCarryTheShopsTextsAndProcedures)
{
    struct Case { int number; const char* text; const char* status; const char* target; };
    const Case cases[] = {
        {-5, "&1-Clientes", "inclui, altera e exclui clientes.", "PesquisaClientes"},
        {-8, "&4-Cores", "nclui, altera e exclui cores.", "PesquisaCor"},
        {-18, "&C-Estorna Nota de Serviço", "Permite acesso à nota outra vez", "EstornaNota"},
        {-43, "&1-Resumida", "Entradas no período", "RelatorioRecebimentos_resumido"},
        {-63, "&B-Sangria", "", "RelatorioDeSangria"},
        {-83, "Luna Blue", "", "XPLunaBlue"},
        {-94, "Base on Windows Theme No Bar", "", "AUTONOBAR"},
        {-114, "&9-Saída do Sistema", "Abandona o sistema", ""},
        {-128, "&4-Quem está conectado...", "Mostra os usuários conectados agora.", ""},
        {-135, "&9-Esvazia Arquivo de Auditoria", "Exclui todos os itens do arquivo de auditoria",
         "RangCleanAudit"},
    };
    for (const auto& c : cases) {
        const MenuEntry* e = findMenuEntry(c.number);
        // This is an ASSERT so that a missing number stops the test before the dereferences below.
        ASSERT_NE(e, nullptr) << c.number;
        EXPECT_EQ(e->text, QString::fromUtf8(c.text)) << c.number;
        EXPECT_EQ(e->statusMessage, QString::fromUtf8(c.status)) << c.number;
        EXPECT_EQ(e->target, QString::fromUtf8(c.target)) << c.number;
    }
    // Entry -114 carries no procedure (its target is empty above); its action closes the frame
    // instead.
    EXPECT_EQ(findMenuEntry(-114)->action, MenuAction::CloseFrame);
    EXPECT_EQ(findMenuEntry(-126)->action, MenuAction::ChangeLogin);
}

TEST(MenuRights, toolbarHandsOnlyNavigationCodesToTheActiveWindow)
{
    const auto& buttons = toolbarButtons();
    // Button i carries code 2000 + i, so the 19 buttons run from 2000 to 2018.
    ASSERT_EQ(buttons.size(), 19u);
    for (int i = 0; i < 19; ++i) {
        const ToolbarButton& b = buttons[static_cast<std::size_t>(i)];
        EXPECT_EQ(b.code, 2000 + i);
        // Codes 2000 to 2012, thirteen buttons, go to the active window. Codes 2013 to 2018, six
        // buttons, stay with the frame.
        EXPECT_EQ(isForwardedToolbarCode(b.code), b.code <= 2012) << b.code;
        // The frame's own buttons either start a procedure or an outside program.
        if (b.code > 2012) {
            // Comparing the two isEmpty results with NE means exactly one of the two fields is
            // filled: never both, never neither.
            EXPECT_NE(b.procedure.isEmpty(), b.programKey.isEmpty()) << b.code;
        }
    }
    // A code just below the range is not forwarded, so the check has a lower bound as well as the
    // upper one.
    EXPECT_FALSE(isForwardedToolbarCode(1999));
    // The trailing spaces in the tip are part of the expected text.
    EXPECT_EQ(buttons[0].tip, QStringLiteral("Inclua um Novo Registro    "));
    EXPECT_EQ(buttons[18].text, QStringLiteral("Parâmetros dos Dados"));
    // The last button's tip is a different text from its caption.
    EXPECT_EQ(buttons[18].tip, QStringLiteral("Suporte Online"));
    EXPECT_EQ(buttons[18].procedure, QStringLiteral("ProgramSetup"));
}

// A procedure's entry as the menu shows it, its menus first and the mnemonics gone, for
// messages that send the user there; nothing for a procedure no entry starts.
TEST(MenuRights, aProceduresEntryIsNamedAsTheMenuShowsIt)
{
    // The path drops every '&' and joins the enclosing menu to the entry with " > ".
    EXPECT_EQ(menuPathOf(QStringLiteral("PesquisaRoupas")), QStringLiteral("A-Cadastros > 2-Roupas"));
    EXPECT_EQ(menuPathOf(QStringLiteral("PesquisaPreco")), QStringLiteral("A-Cadastros > 5-Preços"));
    // The parent text is read from the table rather than written out, so the expectation follows
    // whatever entry -65's menu says. QString's copy is taken because remove changes the string it
    // is called on.
    const QString parent = QString(findMenuEntry(findMenuEntry(-65)->parent)->text)
                               .remove(QLatin1Char('&'));
    EXPECT_EQ(menuPathOf(QStringLiteral("ReajustaPrecos")),
              parent + QStringLiteral(" > 1-Reajuste dos Preços"));
    // When no entry starts the procedure, the result is an empty string, not a partial path.
    EXPECT_TRUE(menuPathOf(QStringLiteral("CadastraItensServico")).isEmpty());
}
