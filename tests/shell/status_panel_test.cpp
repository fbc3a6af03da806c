// The status panel's texts and the quick-access panel's rights.
#include "shell/status_panel.h"

#include "shell/menu_rights.h"
#include "tests/support/data_folder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace shell;

TEST(StatusPanel, dateTimeLineNamesTheWeekdayOfTheDayNumber)
{
    // The time part is dereferenced, so these must form a valid time; the 59 seconds are dropped,
    // not rounded, giving 08:05.
    const auto time = platform::clockTimeFromParts(8, 5, 59);
    // 81517 leaves 2 when divided by 7, two days after a Sunday, hence Terça; 81697 is 180 days
    // later and equals 7 × 11671, hence Domingo.
    EXPECT_EQ(statusDateTimeLine(platform::DayNumber{81517}, *time),
              QStringLiteral("Terça, 05/03/2024 - 08:05"));
    // A day number divisible by 7 is a Sunday.
    EXPECT_EQ(statusDateTimeLine(platform::DayNumber{81697}, *platform::clockTimeFromParts(23, 59)),
              QStringLiteral("Domingo, 01/09/2024 - 23:59"));
}

TEST(StatusPanel, homePageTextComesFromMeuSiteOrIsTheMakersAddress)
{
    test_support::DataFolder folder;
    // With no MEUSITE.INI in the folder, the text is the maker's address.
    EXPECT_EQ(homePageText(folder.path()), QString::fromLatin1(MakerSite));

    QFile file(folder.file("MEUSITE.INI"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Nome holds 90 characters and the text keeps the first 80; likewise an operator name of 50
    // characters is cut to 40.
    file.write("[Site]\r\nNome=" + QByteArray(90, 'w') + "\r\n");
    file.close();
    EXPECT_EQ(homePageText(folder.path()), QString(80, QLatin1Char('w')));
    EXPECT_EQ(statusOperatorName(QString(50, QLatin1Char('n'))).size(), 40);
}

TEST(QuickAccessPanel, buttonsFollowTheMenuRights)
{
    // Each right is one bit at its enum position, so a mask is the OR of the rights an operator
    // holds.
    const auto bit = [](MainRight r) { return 1u << static_cast<int>(r); };
    const std::uint32_t all = ~0u;
    const std::uint32_t enterOnly = bit(MainRight::Access);
    const std::uint32_t registers =
        enterOnly | bit(MainRight::Cadastros) | bit(MainRight::OutrosCad);
    struct Case { const char* procedure; std::uint32_t mask; bool allowed; };
    // The cases show that a menu procedure needs both its menu's bit and its own, while a
    // procedure outside the menu needs only Access, and a mask of 0 refuses it.
    const Case cases[] = {
        {"PesquisaClientes", all, true},
        {"PesquisaClientes", registers, false},        // needs "Clientes" too
        {"PesquisaRoupas", registers, true},
        {"PesquisaRoupas", enterOnly, false},          // the "Cadastros" menu is closed
        {"PesquisaPreco", enterOnly | bit(MainRight::Cadastros), true},
        {"Exporta_movimento", enterOnly, true},        // not in the menu: the frame's right
        {"Exporta_movimento", 0, false},
        {"PesquisaServico", registers | bit(MainRight::Recebimen), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quickAccessAllowed(QString::fromLatin1(c.procedure), c.mask), c.allowed)
            << c.procedure << " " << c.mask;

    // The panel has 11 buttons in a fixed order, checked at both ends.
    ASSERT_EQ(quickAccessButtons().size(), 11u);
    EXPECT_EQ(quickAccessButtons().front().procedure, QStringLiteral("PesquisaEntregador"));
    EXPECT_EQ(quickAccessButtons().back().text, QStringLiteral("6-Exporta para o Livro Caixa"));
}
