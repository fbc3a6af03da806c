// The 100 keys a browse gives to the positions of its scroll thumb.
#include "startup/step_strings.h"
#include "startup/step_values.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

QStringList hundredTexts(startup::StepStrings& steps)
{
    QStringList texts;
    for (int i = 0; i < startup::StepStrings::Steps; ++i)
        texts << steps.NextStepString();
    return texts;
}

} // namespace

TEST(StepValues, hundredEvenValuesFromLowToHigh)
{
    startup::StepValues steps;
    steps.InitStepValues(0, 99);
    for (int k = 0; k < 100; ++k)
        EXPECT_EQ(steps.NextStepValue(), k);
    EXPECT_EQ(steps.NextStepValue(), 100);   // past the last call the line goes on

    // The last value is the high one exactly, whatever the rounding of the step.
    steps.InitStepValues(0.1, 1000.7);
    double value = 0;
    for (int k = 0; k < 100; ++k)
        value = steps.NextStepValue();
    EXPECT_EQ(value, 1000.7);
}

TEST(StepValues, twoBrowsesKeepTheirOwnSteps)
{
    startup::StepValues first;
    startup::StepValues second;
    first.InitStepValues(0, 99);
    EXPECT_EQ(first.NextStepValue(), 0);
    second.InitStepValues(1000, 1990);
    EXPECT_EQ(first.NextStepValue(), 1);
    EXPECT_EQ(second.NextStepValue(), 1000);
    EXPECT_EQ(second.NextStepValue(), 1010);
    EXPECT_EQ(first.NextStepValue(), 2);
}

TEST(StepStrings, characterSetsInAscendingCode)
{
    using S = startup::StepStrings;
    EXPECT_EQ(S::punctuationMarks().size(), 30);
    EXPECT_EQ(S::characterSet(S::Letters), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(S::characterSet(S::Digits | S::Letters), "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(S::characterSet(S::Letters | S::LowerCase),
              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(S::characterSet(S::LowerCase), "");   // lower case only goes with letters
    EXPECT_EQ(S::characterSet(S::Punctuation | S::Digits),
              QString::fromUtf8(" !\"#$%&'()*+,-./0123456789:;=?@[\\]^_`|~£"));
}

TEST(StepStrings, camisaToCasacoGivesHundredAscendingKeys)
{
    startup::StepStrings steps;
    steps.InitStepStrings("CAMISA", "CASACO", 10, 0, true);
    EXPECT_EQ(steps.prefix(), "CA");
    const QStringList texts = hundredTexts(steps);
    ASSERT_EQ(texts.size(), 100);
    EXPECT_EQ(texts.front(), "CAMISA");
    EXPECT_EQ(texts.back(), "CASACO");
    for (int i = 1; i < texts.size(); ++i) {
        EXPECT_TRUE(texts[i].startsWith("CA")) << texts[i].toStdString();
        EXPECT_LT(texts[i - 1].toStdString(), texts[i].toStdString()) << i;
    }
}

TEST(StepStrings, keysStayInOrderAcrossTheWholeRange)
{
    struct Case {
        const char* low;
        const char* high;
        int keyLength;
        std::uint8_t classes;
    };
    // Wide ranges pass through values with an empty place in the middle ("M" then "no
    // character" then "Z"), which must not put a key after the ones that follow it.
    const Case cases[] = {
        {"", "", 4, startup::StepStrings::Letters},
        {"A", "ZZZZ", 4, startup::StepStrings::Letters},
        {"ana", "Zelia", 20, startup::StepStrings::Letters},
        {"0001", "9", 6, startup::StepStrings::Digits},
        {" ", "~~~~", 4, startup::StepStrings::Punctuation | startup::StepStrings::Digits},
        {"abacaxi", "uva", 12, startup::StepStrings::Letters | startup::StepStrings::LowerCase},
    };
    for (const auto& c : cases) {
        startup::StepStrings steps;
        steps.InitStepStrings(c.low, c.high, c.keyLength, c.classes, false);
        const QStringList texts = hundredTexts(steps);
        for (int i = 1; i < texts.size(); ++i) {
            // Compared by character code, as the set is ordered.
            EXPECT_LE(QString::compare(texts[i - 1], texts[i], Qt::CaseSensitive), 0)
                << c.low << ".." << c.high << ": " << texts[i - 1].toStdString() << " > "
                << texts[i].toStdString();
        }
    }
}

TEST(StepStrings, textsAreCutToTheKeyAndUpperCasedForUpperCaseLetters)
{
    startup::StepStrings steps;
    // Key length 3: "camisa" is "cam", "casaco" is "cas"; upper-cased after the prefix.
    steps.InitStepStrings("camisa", "casaco", 3, startup::StepStrings::Letters, false);
    EXPECT_EQ(steps.prefix(), "ca");
    EXPECT_EQ(steps.NextStepString(), "caM");
    for (int i = 2; i < 100; ++i)
        steps.NextStepString();
    EXPECT_EQ(steps.NextStepString(), "caS");

    // A short high text covers every key that starts with it: padded with the last character.
    steps.InitStepStrings("AB", "B", 4, startup::StepStrings::Letters, false);
    EXPECT_EQ(steps.prefix(), "");
    const QStringList texts = hundredTexts(steps);
    EXPECT_EQ(texts.back(), "BZZZ");
}

TEST(StepStrings, twoBrowsesKeepTheirOwnSteps)
{
    startup::StepStrings clientes;
    startup::StepStrings produtos;
    clientes.InitStepStrings("ANA", "ZULMIRA", 10, 0, true);
    EXPECT_EQ(clientes.NextStepString(), "ANA");
    produtos.InitStepStrings("CALCA", "CAMISA", 10, 0, true);
    EXPECT_EQ(produtos.NextStepString(), "CALCA");
    EXPECT_EQ(clientes.prefix(), "");
    EXPECT_NE(clientes.NextStepString().left(2), "CA");
}
