// The text order note: its bytes in both layouts and every receipt state against golden files,
// the order as read from the tables, the amounts of the deposit and paid notes, wide values,
// the notices and the fixed texts.

#include "printing/text_note.h"
#include "printing/ticker.h"

#include "tests/printing/printing_fixture.h"

#include <QList>

using namespace printing;
using namespace printing_test;

namespace {

// Reads the order and expects a good status; an absent order gives a default OrderNote, so the
// test goes on and fails on its values.
OrderNote readNote(shell::ProcedureContext& context, std::int64_t number = OrderNumber)
{
    platform::tables::Status status;
    auto note = readOrderNote(context, Deliverer, number, &status);
    EXPECT_TRUE(status) << status.runtimeText.toStdString();
    return note.value_or(OrderNote{});
}

// Keeps only the writes that end a line, so the comparisons work line by line and ignore writes
// that end none.
QList<QByteArray> textLines(const std::vector<NoteWrite>& writes)
{
    QList<QByteArray> lines;
    for (const NoteWrite& w : writes) {
        if (w.lineEnd)
            lines << w.bytes;
    }
    return lines;
}

} // namespace

TEST_F(PrintingTest, theNoteMatchesItsGoldenBytesInBothLayoutsAndEveryState)
{
    const OrderNote note = readNote(*context);
    const struct {
        NoteLayout layout;
        int state;
        const char* file;
    } cases[] = {
        {NoteLayout::Port, OpenNote, "note_port_open.bin"},
        {NoteLayout::Port, SecondCopy, "note_port_second_copy.bin"},
        {NoteLayout::Port, DepositNote, "note_port_deposit.bin"},
        {NoteLayout::Port, PaidNote, "note_port_paid.bin"},
        {NoteLayout::File, OpenNote, "note_file_open.txt"},
        {NoteLayout::File, SecondCopy, "note_file_second_copy.txt"},
        {NoteLayout::File, DepositNote, "note_file_deposit.txt"},
        {NoteLayout::File, PaidNote, "note_file_paid.txt"},
    };
    // With PRINTING_UPDATE_GOLDEN set, golden() first rewrites each file with the bytes just made,
    // so the comparison then holds by construction.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray bytes = noteBytes(textNote(note, shop(), c.state, c.layout, Today, Now));
        const QByteArray expected = golden(QString::fromLatin1(c.file), bytes);
        // An empty result means the golden file could not be opened.
        ASSERT_FALSE(expected.isEmpty()) << "golden file missing";
        EXPECT_EQ(bytes, expected);
    }
    // Any other state prints as an open note.
    EXPECT_EQ(textNote(note, shop(), 7, NoteLayout::Port, Today, Now),
              textNote(note, shop(), OpenNote, NoteLayout::Port, Today, Now));
}

// The note of a cancelled order, in both layouts and every state, carries "NOTA CANCELADA" once,
// under the state's line (alone in the heading of an open note), in bold wide letters on a port;
// the rest of the note is the ordinary one's. The order's cancellation is read with it.
TEST_F(PrintingTest, theNoteOfACancelledOrderSaysSo)
{
    OrderNote note = readNote(*context);
    EXPECT_FALSE(note.cancelled);
    for (const NoteLayout layout : {NoteLayout::Port, NoteLayout::File}) {
        for (const int state : {int(OpenNote), int(SecondCopy), int(DepositNote), int(PaidNote)}) {
            SCOPED_TRACE(state);
            // The same note is printed with the flag off and then on, so the only difference
            // between the two runs is the cancellation.
            note.cancelled = false;
            const QList<QByteArray> ordinary =
                textLines(textNote(note, shop(), state, layout, Today, Now));
            note.cancelled = true;
            const auto writes = textNote(note, shop(), state, layout, Today, Now);
            QList<QByteArray> lines = textLines(writes);
            // The margin is 5 blanks on a port and 3 in a file, the same margins the width test
            // below uses.
            const qsizetype at = lines.indexOf(QByteArray(layout == NoteLayout::Port ? 5 : 3, ' ')
                                               + "NOTA CANCELADA");
            // At least 1, because the line above the cancelled line is read next.
            ASSERT_GE(at, 1);
            EXPECT_EQ(lines.count(lines[at]), 1);
            // Under the state's line, or under the heading's rule of an open note.
            EXPECT_EQ(lines[at - 1].trimmed().startsWith("-"), state == OpenNote);
            if (layout == NoteLayout::Port) {
                const QByteArray bytes = noteBytes(writes);
                const qsizetype line = bytes.indexOf("NOTA CANCELADA");
                const QByteArray wideOn("\x1b\x57\x01", 3);
                const QByteArray wideOff("\x1b\x57\x00", 3);
                // The last wide-on before the text must come after the last wide-off, so wide
                // letters are in force when the text prints.
                EXPECT_GT(bytes.lastIndexOf(wideOn, line), bytes.lastIndexOf(wideOff, line))
                    << "wide letters";
            }
            // Taking out the cancelled line, and for an open note its extra first line, must leave
            // exactly the ordinary note's lines.
            lines.removeAt(at);
            if (state == OpenNote)
                lines.removeAt(0);   // the heading's rule
            EXPECT_EQ(lines, ordinary);
        }
    }
}

TEST_F(PrintingTest, theOrderIsReadWithTheCatalogueNamesAndEveryItem)
{
    const OrderNote note = readNote(*context);
    // All four items are read, including the one with quantity 0 and the one whose garment left
    // the catalogue.
    ASSERT_EQ(note.items.size(), 4u);
    EXPECT_EQ(note.items[0].roupa.trimmed(), QStringLiteral("Camisa"));
    EXPECT_EQ(note.items[0].tecido.trimmed(), QStringLiteral("Algodão"));
    EXPECT_EQ(note.items[1].tecido.trimmed(), QStringLiteral("Couro"));
    EXPECT_TRUE(note.items[2].roupa.trimmed().isEmpty()) << "a garment gone from the catalogue";
    EXPECT_EQ(note.items[2].quantity, 0);
    EXPECT_EQ(note.payments.size(), 3u);
    EXPECT_TRUE(note.homeDelivery);
    // The client's name has 50 characters (5+1+2+1+9+1+11+1+10+1+2+1+5), so it is read whole.
    EXPECT_EQ(note.clientName.trimmed().size(), 50);

    platform::tables::Status status;
    // A missing order gives an empty result with a good status.
    EXPECT_FALSE(readOrderNote(*context, Deliverer, 999, &status));
    EXPECT_TRUE(status) << "a missing order is no error";
    const OrderNote empty = readNote(*context, OrderNumber + 1);
    EXPECT_TRUE(empty.items.empty());
    EXPECT_TRUE(empty.payments.empty());
    // After the reads, none of the four tables is still counted as in use.
    for (const auto* decl : {&startup::servicoTable().decl(), &startup::itensTable().decl(),
                             &startup::pagamentoTable().decl(), &startup::roupaTable().decl()})
        EXPECT_EQ(context->tables().useCounter(*decl), 0) << decl->label.toStdString();
}

TEST(TextNote, depositAndPaidAmountsFollowThePayments)
{
    OrderNote note;
    // Amounts are in cents: the deposit note sums every payment, 1000+500+2000 = 3500, and the
    // paid note takes off only the last deposit, 3500-500 = 3000.
    note.payments = {{1000, true}, {500, true}, {2000, false}};
    EXPECT_EQ(stateAmount(note, DepositNote), 3500);
    EXPECT_EQ(stateAmount(note, PaidNote), 3000) << "only the last deposit is taken off";
    // Open notes and second copies carry no amount at all.
    EXPECT_FALSE(stateAmount(note, OpenNote));
    EXPECT_FALSE(stateAmount(note, SecondCopy));

    OrderNote unpaid;
    EXPECT_EQ(stateAmount(unpaid, DepositNote), 0);
    const auto writes = textNote(unpaid, {}, DepositNote, NoteLayout::File, Today, Now);
    // With no payments the deposit amount is 0 and the second line shows it as blanks after
    // "SINAL".
    EXPECT_EQ(textLines(writes).at(1), QByteArray("     SINAL           ")) << "blank amount";
}

TEST(TextNote, wideNumbersTakeTheBlanksBesideThemAndLoseNoDigit)
{
    OrderNote note;
    note.number = 123456789;
    NoteItem big;
    big.roupa = QStringLiteral("Edredom");
    big.tecido = QStringLiteral("Pluma");
    big.cor = QStringLiteral("Branco");
    big.quantity = 100;
    big.unitPrice = 9999999;      // 99.999,99
    big.totalPrice = 999999999;   // 9.999.999,99
    note.items = {big};
    for (const NoteLayout layout : {NoteLayout::Port, NoteLayout::File}) {
        SCOPED_TRACE(int(layout));
        const int margin = layout == NoteLayout::Port ? 5 : 3;
        const QByteArray all = noteBytes(textNote(note, {}, OpenNote, layout, Today, Now));
        EXPECT_TRUE(all.contains("Nota Nr.: 123456789"));
        EXPECT_TRUE(all.contains("99.999,99"));
        EXPECT_TRUE(all.contains("9.999.999,99"));
        EXPECT_TRUE(all.contains("TOTAL: 9.999.999,99"));
        // Every line, margin included, fits the layout's width even with the widest values,
        // because wide numbers take the blanks beside them.
        for (const QByteArray& line : textLines(textNote(note, {}, OpenNote, layout, Today, Now)))
            EXPECT_LE(line.size(), margin + noteWidth(layout)) << line.toStdString();
    }
    // A value that fits stands where its column puts it: columns 32-38 and 43-50.
    note.items[0].unitPrice = 1250;
    note.items[0].totalPrice = 2500;
    const auto lines = textLines(textNote(note, {}, OpenNote, NoteLayout::Port, Today, Now));
    const auto it = std::find_if(lines.begin(), lines.end(),
                                 [](const QByteArray& l) { return l.contains("Edredom"); });
    ASSERT_NE(it, lines.end());
    // After the 5-blank margin the quantity 100 hundredths prints as "001", and the prices are
    // right-aligned to end at columns 38 and 50.
    EXPECT_EQ(*it, QByteArray("     001 Edredom Pluma Branco         12,50       25,00"));
}

TEST(TextNote, fabricNoticesFollowTheFabricAndTheSetting)
{
    const struct {
        const char* fabric;
        bool setting;
        bool leather;
        bool dyeing;
    } cases[] = {
        {"couro", true, true, false},     {"Couro   ", true, true, false},
        {"CAMURÇA", true, true, false},   {"camurça", true, true, false},
        {"tingir", true, false, true},    {"couro", false, false, false},
        {"tingir", false, false, false},  {"Algodão", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fabric);
        OrderNote note;
        NoteItem i;
        i.tecido = QString::fromUtf8(c.fabric);
        i.quantity = 100;
        note.items = {i};
        // The match ignores case and trailing blanks, camurça counts as leather, and the setting
        // off raises neither notice.
        const FabricNotices n = fabricNotices(note, c.setting, true);
        EXPECT_EQ(n.leather, c.leather);
        EXPECT_EQ(n.dyeing, c.dyeing);
        note.items[0].quantity = 0;
        EXPECT_FALSE(fabricNotices(note, c.setting, true).leather) << "quantity 0 raises nothing";
    }
}

TEST(TextNote, fixedTextsHaveTheirLinesAndFitTheLayout)
{
    const struct {
        QStringList (*text)(NoteLayout);
        int portLines;
        int fileLines;
    } cases[] = {{leatherNotice, 16, 19},
                 {dyeingNotice, 14, 16},
                 {stainedAcknowledgement, 4, 4},
                 {termsOfService, 13, 16}};
    for (const auto& c : cases) {
        for (const NoteLayout layout : {NoteLayout::Port, NoteLayout::File}) {
            const QStringList lines = c.text(layout);
            // On failure the second line is shown, to tell which fixed text failed.
            EXPECT_EQ(lines.size(), layout == NoteLayout::Port ? c.portLines : c.fileLines)
                << lines.value(1).toStdString();
            for (const QString& line : lines)
                EXPECT_LE(line.size(), noteWidth(layout)) << line.toStdString();
        }
    }
    // Accents and the ordinal signs fold to plain letters, and the case is kept.
    EXPECT_EQ(foldAccents(QStringLiteral("Conceição ÇÃO ª º")),
              QStringLiteral("Conceicao CAO a o"));
}

// Whole pieces keep the note's three digits; kilos keep their decimals, so the total printed
// under the lines is their sum.
TEST(TextNote, quantitiesPrintWholeInThreeDigitsAndKilosWithTheirDecimals)
{
    // Quantities are hundredths. Whole pieces pad to three digits (200 gives "002"), kilos drop
    // trailing zeros (150 gives "1,5"), 123400 gives "1234" with no digit lost, and -100 gives
    // "-01".
    const std::pair<std::int64_t, const char*> cases[] = {
        {200, "002"}, {0, "000"}, {150, "1,5"}, {450, "4,5"}, {125, "1,25"}, {123400, "1234"},
        {-100, "-01"}};
    for (const auto& [hundredths, shown] : cases)
        EXPECT_EQ(printing::quantityDigits(hundredths), QString::fromLatin1(shown)) << hundredths;
}

TEST(Ticker, theAttentionLineCyclesThroughItsTextAndWidth)
{
    printing::Ticker ticker;
    // Step 9, the tenth, shows all 11 characters of "ATENÇÃO !!!", one more per step from "A"; the
    // text then slides off to the left.
    EXPECT_EQ(ticker.shown(), QStringLiteral("A"));
    QStringList shown;
    for (int i = 0; i < 44; ++i)
        shown << ticker.step();
    EXPECT_EQ(shown.at(9), QStringLiteral("ATENÇÃO !!!")) << "letter by letter from the left";
    EXPECT_EQ(shown.at(42), QStringLiteral("!")) << "slides left to its last character";
    EXPECT_EQ(shown.at(43), QStringLiteral("A")) << "a cycle has 44 steps";
    // After the width is narrowed, the visible span is at most 5 characters.
    ticker.setWidth(5);
    for (int i = 0; i < 6; ++i)
        ticker.step();
    EXPECT_LE(ticker.end() - ticker.start(), 5);
}
