// Label sheets: the arithmetic of a definition (origin of label k, rows on an A4 sheet, papers),
// the label sequence with blank start labels and copies, the address and birthday selections,
// and the run's rows on the pages the arithmetic says (a sheet as a PDF: ui/printing_pdf_test.cpp).

#include "printing/labels.h"

#include "tests/printing/labels_fixture.h"

using namespace printing;
using namespace printing_test;


TEST(LabelSheet, labelsStandWhereTheDefinitionPutsThem)
{
    auto d = letterThreeAcross();
    d.xPrintAdj = in("0.1");
    d.yPrintAdj = in("-0.05");
    const auto sheet = labelSheet(d);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->columns(), 3);
    EXPECT_EQ(sheet->rows(), 10);
    const struct {
        int index;
        LabelPlace place;
    } cases[] = {{0, {1, 290, 450}},
                 {2, {1, 190 + 2 * 2625 + 100, 450}},
                 {4, {1, 190 + 2625 + 100, 1450}},
                 {29, {1, 190 + 2 * 2625 + 100, 9450}},
                 {30, {2, 290, 450}},
                 {65, {3, 190 + 2 * 2625 + 100, 450 + 1000}}};
    for (const auto& c : cases)
        EXPECT_EQ(labelPlace(*sheet, c.index), c.place) << c.index;
}

TEST(LabelSheet, papersBoundThePrintAreaAndTheLastRowStaysOnTheSheet)
{
    const struct {
        const char* name;
        startup::DynalblsRecord d;
        int paperWidth;
        int paperHeight;
        int columns;
        int rows;
    } cases[] = {
        // The old A4 entry stored 8.5 x 12: the A4 sheet still bounds it.
        {"A4 stored as 8.5x12", definition("9   A4", "8.5", "12", "2.5", "1", "0.7", "0.2"),
         8268, 11693, 3, 10},
        {"A4", definition("9   A4", "8.268", "11.693", "4", "1.5", "0.5", "0.1"), 8268, 11693,
         2, 7},
        {"letter, primed 3.6 wide", definition("1    8.5x11", "3.6", "11", "3.5", "1", "0", "0"),
         8500, 11000, 1, 11},
        {"legal", definition("5   8.5x14", "8.5", "14", "4.25", "2", "0", "0"), 8500, 14000, 2,
         7},
        {"user-defined", definition("256 Definido", "4", "6", "4", "1.5", "0", "0"), 4000, 6000,
         1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sheet = labelSheet(c.d);
        ASSERT_TRUE(sheet);
        const platform::report::PaperSize paper{c.paperWidth, c.paperHeight};
        EXPECT_EQ(sheet->paper, paper);
        EXPECT_EQ(sheet->columns(), c.columns);
        EXPECT_EQ(sheet->rows(), c.rows);
        const LabelPlace last = labelPlace(*sheet, sheet->perPage() - 1);
        EXPECT_EQ(last.page, 1);
        EXPECT_LE(last.y + sheet->labelHeight, c.paperHeight) << "the last row is on the sheet";
        EXPECT_LE(last.x + sheet->labelWidth, c.paperWidth);
    }
    QString why;
    EXPECT_FALSE(labelSheet(definition("1", "8.5", "11", "0", "1", "0", "0"), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(labelSheet(definition("1", "8.5", "11", "2", "1", "10.5", "0"), &why));

    EXPECT_EQ(paperNumber(QStringLiteral("256 Definido")), 256);
    EXPECT_EQ(paperNumber(QStringLiteral("9   A4")), 9);
    EXPECT_EQ(paperNumber(QStringLiteral("A4")), 0);
    EXPECT_EQ(paperEntry(9)->height, in("11.693"));
}

TEST(LabelSheet, sequenceSelectionsAndPostalLines)
{
    for (const auto& [start, blanks] : {std::pair{0, 0}, {1, 0}, {2, 1}, {5, 4}})
        EXPECT_EQ(blankLabels(start), blanks) << start;
    for (const auto& [copies, labels] : {std::pair{0, 1}, {1, 1}, {3, 3}})
        EXPECT_EQ(labelCopies(copies), labels) << copies;
    for (const auto& [cep, line] :
         {std::pair{"02204050", "02204 050"}, {"1234", "00001 234"}, {"", ""}, {"00000000", ""}})
        EXPECT_EQ(postalCodeLine(QString::fromLatin1(cep)), QString::fromLatin1(line)) << cep;

    const auto day = [](int y, int m, int d) { return *platform::dayNumberFromDate(y, m, d); };
    const struct {
        const char* birthday;
        platform::DayNumber from;
        platform::DayNumber to;
        bool in;
    } periods[] = {
        {"20/03", day(2024, 3, 15), day(2024, 3, 10), true},   // only the months count
        {"05/04", day(2024, 3, 15), day(2024, 3, 10), false},
        {"10/12", day(2024, 12, 1), day(2025, 1, 31), true},   // over the year's end
        {"05/01", day(2024, 12, 1), day(2025, 1, 31), true},
        {"05/06", day(2024, 12, 1), day(2025, 1, 31), false},
        {"29/02", day(2024, 2, 1), day(2024, 2, 28), true},
        {"31/12", {}, {}, true},                               // no dates: the whole year
        {"", day(2024, 1, 1), day(2024, 12, 31), false},
    };
    for (const auto& p : periods)
        EXPECT_EQ(inBirthdayPeriod(QString::fromLatin1(p.birthday), {p.from, p.to}), p.in)
            << p.birthday;

    const auto c = client(1, "Ana", "Tijuca", "20511000", "");
    const auto range = [](const char* kind, const char* low, const char* high) {
        AddressSelection s;
        s.kind = QString::fromLatin1(kind);
        (s.kind == u"C" ? s.cep1 : s.bairro1) = QString::fromLatin1(low);
        (s.kind == u"C" ? s.cep2 : s.bairro2) = QString::fromLatin1(high);
        return s;
    };
    const struct {
        AddressSelection s;
        bool in;
    } ranges[] = {{range("B", "a", "ZZZ"), true},
                  {range("B", "U", "ZZZ"), false},
                  {range("B", "", ""), true},     // blank bounds: every neighbourhood
                  {range("B", "T", ""), true},    // a blank last one: to the end
                  {range("B", "", "S"), false},
                  {range("C", "20000000", "20999999"), true},
                  {range("C", "", ""), false},
                  {range("", "", ""), true}};
    for (const auto& r : ranges)
        EXPECT_EQ(inAddressRange(c, r.s), r.in)
            << r.s.kind.toStdString() << " " << r.s.bairro1.toStdString() << "-"
            << r.s.bairro2.toStdString();
    // A client without a neighbourhood is in no neighbourhood range, the whole one neither.
    EXPECT_FALSE(inAddressRange(client(2, "Bia", "", "20511000", ""), range("B", "", "")));
}

TEST_F(Labels, blankStartLabelsAndCopiesFillTheRowsTheArithmeticSays)
{
    AddressSelection s;
    s.kind = QStringLiteral("B");
    s.bairro1 = QStringLiteral("A");
    s.bairro2 = QString(30, u'Z');
    s.start = 5;
    s.copies = 3;
    const auto d = letterThreeAcross();
    auto job = makeAddressLabels(*context, d, s);
    const Recorded run = record(*job, 3);
    // Neighbourhoods in their order, accents and case apart; Caio has none and is left out.
    const QString maria =   // its first 33 characters
        QStringLiteral("Maria da Conceição Albuquerque Figueiredo de Souza").left(33);
    EXPECT_EQ(run.names, QStringList({"-", "-", "-", "-", "Bia", "Bia", "Bia", maria, maria,
                                      maria, "Edu", "Edu", "Edu", "Ana", "Ana", "Ana", "Duda",
                                      "Duda", "Duda"}))
        << run.names.join(u'|').toStdString();
    const auto sheet = *labelSheet(d);
    ASSERT_EQ(run.rows.size(), 7u);
    for (std::size_t r = 0; r < run.rows.size(); ++r) {
        const LabelPlace first = labelPlace(sheet, int(r) * 3);
        EXPECT_EQ(run.rows[r].page, first.page) << r;
        EXPECT_EQ(run.rows[r].box.top(), first.y) << r;
    }
}

// Neighbourhoods that begin with an accented letter are in the ranges, and in the places, their
// letter is in: "Água Rasa" from "A" to thirty "Z" (every client with a neighbourhood, "Água
// Rasa" first), "Ípsilon" from "i" to "J", and a bound typed without accents or in other
// letters takes the same name.
TEST_F(Labels, neighbourhoodRangesTakeAccentedNamesWithTheirLetter)
{
    test_support::ShopData shop;
    client(shop, 6, "Fábio", "Água Rasa", "03181000", "");
    client(shop, 7, "Gil", "Ípsilon", "03181001", "");
    ASSERT_TRUE(shop.writeTo(context->data()));
    struct Case {
        const char* low;
        const char* high;
        QStringList names;   // in label order: by neighbourhood, accents and case apart
    };
    const Case cases[] = {
        {"A", "ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ",
         {"Fábio", "Bia",
          QStringLiteral("Maria da Conceição Albuquerque Figueiredo de Souza").left(33), "Gil",
          "Edu", "Ana", "Duda"}},
        {"i", "J", {"Gil"}},
        {"agua rasa", "AGUA RASA", {"Fábio"}},
        {"Meier", "meier", {"Edu"}},
    };
    for (const Case& c : cases) {
        AddressSelection s;
        s.kind = QStringLiteral("B");
        s.bairro1 = QString::fromUtf8(c.low);
        s.bairro2 = QString::fromUtf8(c.high);
        const QStringList names =
            record(*makeAddressLabels(*context, letterThreeAcross(), s), 3).names;
        EXPECT_EQ(names, c.names) << c.low << " " << names.join(u'|').toStdString();
    }
}

TEST_F(Labels, birthdaysComeDayFirstAndAnEmptyRunPrintsOnlyItsBlankLabels)
{
    const auto d = letterThreeAcross();
    BirthdaySelection march{*platform::dayNumberFromDate(2024, 3, 1),
                            *platform::dayNumberFromDate(2024, 4, 30)};
    EXPECT_EQ(record(*makeBirthdayLabels(*context, d, march), 3).names,
              QStringList({"Caio", "Bia", "Ana"}));

    BirthdaySelection none{*platform::dayNumberFromDate(2024, 7, 1),
                           *platform::dayNumberFromDate(2024, 8, 31)};
    EXPECT_TRUE(record(*makeBirthdayLabels(*context, d, none), 3).names.isEmpty());
    none.start = 4;
    EXPECT_EQ(record(*makeBirthdayLabels(*context, d, none), 3).names,
              QStringList({"-", "-", "-"}));
}
