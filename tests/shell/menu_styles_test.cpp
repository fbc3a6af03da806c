// The menu styles: one for every entry of "&X-Estilos de Menu", each with colours of its own,
// and the plain look for "OFF" and for names no style has.
#include "shell/menu_styles.h"

#include "shell/menu_rights.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

using namespace shell;

TEST(MenuStyles, everyMenuEntryHasAStyleOfItsOwn)
{
    std::vector<QString> stored;
    for (const MenuEntry& entry : mainMenu()) {
        if (entry.action == MenuAction::MenuStyle)
            stored.push_back(entry.target);
    }
    ASSERT_EQ(stored.size(), std::size_t{19});
    ASSERT_EQ(menuStyles().size(), stored.size());
    std::set<QString> sheets;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        EXPECT_EQ(QString::fromLatin1(menuStyles()[i].name), stored[i]);
        ASSERT_NE(findMenuStyle(stored[i]), nullptr) << stored[i].toStdString();
        sheets.insert(menuStyleSheet(stored[i]));
    }
    EXPECT_EQ(sheets.size(), stored.size());
}

// Two styles that only differed in a colour nobody sees at first (a disabled entry's, say)
// would look the same: the bar, the open menu, the highlight or the border tells each apart.
TEST(MenuStyles, eachStyleDiffersInWhatTheMenusShow)
{
    const auto seen = [](const MenuStyle& s) {
        return std::make_tuple(QString::fromLatin1(s.barTop), QString::fromLatin1(s.barBottom),
                               QString::fromLatin1(s.barText), QString::fromLatin1(s.menu),
                               QString::fromLatin1(s.highlight), QString::fromLatin1(s.border),
                               s.barLine, QString::fromLatin1(s.barHighlight));
    };
    const auto& styles = menuStyles();
    for (std::size_t a = 0; a < styles.size(); ++a) {
        for (std::size_t b = a + 1; b < styles.size(); ++b)
            EXPECT_NE(seen(styles[a]), seen(styles[b])) << styles[a].name << " " << styles[b].name;
    }
}

TEST(MenuStyles, offEmptyAndUnknownNamesKeepThePlainLook)
{
    for (const char* name : {MenuStyleOff, "", "Luna Blue", "xplunablue"}) {
        EXPECT_EQ(findMenuStyle(QString::fromLatin1(name)), nullptr) << name;
        EXPECT_TRUE(menuStyleSheet(QString::fromLatin1(name)).isEmpty()) << name;
    }
}
