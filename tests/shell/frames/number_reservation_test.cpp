// The auto-number option of the record form on the test table TESTE: the code a new record gets
// and holds until it is saved or given up, the refusals that end in stock messages 25 and 35,
// and a holder killed between the hold and the save (another process).
#include "shell/frames/record_form.h"

#include "shell/app_state.h"
#include "startup/stock_messages.h"
#include "tests/shell/frames/frames_fixture.h"
#include "tests/support/child_lines.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <limits>

using namespace shell;
using namespace shell::frames;
using namespace frames_test;
using startup::MessageButton;

namespace {

FormSettings numberedForm(QString key = QStringLiteral("CHAVE_01"))
{
    FormSettings s;
    s.procedure = QStringLiteral("CadastraTeste");
    s.uniqueKeys = {{QStringLiteral("CHAVE_01"), QStringLiteral("Código do teste")}};
    s.autoNumberKey = std::move(key);
    return s;
}

// An insert form as a browse calls it: the buffer cleared, the form's priming on top.
struct InsertForm {
    InsertForm(ProcedureContext& context, FormSettings settings = numberedForm())
        : table(context.tables().table(testeTable()))
    {
        context.useTable(table);
        table.rec = {};
        settings.prime = [this] {
            table.rec.grupo = 2;
            return true;
        };
        form = std::make_unique<RecordForm>(context, table, std::move(settings), Request::Insert);
    }
    platform::tables::Table<TesteRecord>& table;
    std::unique_ptr<RecordForm> form;
};

// The codes another station lists in code order, through a view as its browse reads them.
std::vector<int> listed(AppState& app)
{
    OtherStation other(app);
    platform::tables::View view(other.table(), QStringLiteral("CHAVE_01"));
    view.set();
    std::vector<int> codes;
    while (view.next())
        codes.push_back(other.table().rec.codigo);
    return codes;
}

std::vector<int> codes(std::initializer_list<int> list)
{
    return list;
}

} // namespace

// A new record gets the highest code plus 1 (lower free codes stay free), held while its form
// is open; a second form meanwhile gets the next one, and no other station lists either.
TEST(AutoNumber, aNewRecordHoldsTheNextCodeAndNobodyListsIt)
{
    TesteData d(5);
    {
        OtherStation other(d.program.app);
        ASSERT_TRUE(other.read(3));
        ASSERT_TRUE(other.table().remove());
    }
    InsertForm first(*d.context);
    ASSERT_TRUE(first.form->start());
    EXPECT_EQ(first.table.rec.codigo, 6);
    EXPECT_EQ(first.table.rec.grupo, 2);   // primed before the code
    OtherStation station(d.program.app);
    InsertForm second(station.context);
    ASSERT_TRUE(second.form->start());
    EXPECT_EQ(second.table.rec.codigo, 7);
    EXPECT_EQ(heldCodes(d.program.app), (std::vector<std::int64_t>{6, 7}));
    EXPECT_EQ(listed(d.program.app), codes({1, 2, 4, 5}));
    EXPECT_TRUE(d.program.sink.shown.empty());
}

// Saved: the record is stored with its code and the hold is gone. Given up (the form ended
// cancelled): nothing is stored, the hold is gone, and the next insert gets the same code.
TEST(AutoNumber, theCodeIsStoredWithTheRecordOrGivenBack)
{
    for (const bool save : {true, false}) {
        TesteData d(5);
        {
            InsertForm insert(*d.context);
            ASSERT_TRUE(insert.form->start());
            ASSERT_EQ(insert.table.rec.codigo, 6);
            insert.table.rec.nome = QStringLiteral("novo");
            if (save) {
                EXPECT_TRUE(insert.form->complete().close);
                EXPECT_EQ(insert.form->response(), Response::Completed);
            }
            insert.form->end();
            EXPECT_TRUE(heldCodes(d.program.app).empty()) << save;
        }
        OtherStation other(d.program.app);
        EXPECT_EQ(other.read(6), save);
        if (save) {
            EXPECT_EQ(other.table().rec.nome, QStringLiteral("novo"));
            EXPECT_EQ(other.table().rec.grupo, 2);
        }
        InsertForm next(*d.context);
        ASSERT_TRUE(next.form->start());
        EXPECT_EQ(next.table.rec.codigo, save ? 7 : 6);
    }
}

// A save the table refuses stores nothing and keeps the code held, so the user can correct
// the record and save it under the same code.
TEST(AutoNumber, aRefusedSaveKeepsTheCodeHeld)
{
    TesteData d(2);
    InsertForm insert(*d.context);
    ASSERT_TRUE(insert.form->start());
    insert.table.rec.nome = QString(31, QLatin1Char('x'));   // one more than NOME holds
    const Completion refused = insert.form->complete();
    EXPECT_FALSE(refused.close);
    EXPECT_EQ(d.program.sink.shown.back().caption, QStringLiteral("Erro de Inclusão de Registro"));
    EXPECT_EQ(heldCodes(d.program.app), (std::vector<std::int64_t>{3}));
    EXPECT_EQ(listed(d.program.app), codes({1, 2}));

    insert.table.rec.nome = QStringLiteral("corrigido");
    EXPECT_TRUE(insert.form->complete().close);
    EXPECT_TRUE(heldCodes(d.program.app).empty());
    EXPECT_EQ(listed(d.program.app), codes({1, 2, 3}));
}

// Three refused tries ask (stock message 25) whether to try three more; "Cancelar" ends the
// form with nothing held or stored. A failed read of the last code is stock message 35.
TEST(AutoNumber, refusedCodesAskToTryAgainAndAnUnreadLastCodeEndsTheForm)
{
    struct Case {
        const char* what;
        const char* key;
        std::deque<MessageButton> answers;
        std::vector<QString> captions;
    };
    const QString tries = QStringLiteral("Erro de Auto Incremento");
    const Case cases[] = {
        {"the counter is full, give up", "CHAVE_01", {MessageButton::Cancelar}, {tries}},
        {"the counter is full, three more, give up", "CHAVE_01",
         {MessageButton::Tentar, MessageButton::Cancelar}, {tries, tries}},
        {"no such key", "CHAVE_09", {}, {QStringLiteral("Erro de Acesso ao Registro")}},
    };
    for (const auto& c : cases) {
        TesteData d(2);
        d.table().rec = {std::numeric_limits<std::int32_t>::max(), QStringLiteral("último"), 0};
        ASSERT_TRUE(d.table().add());
        d.program.sink.answers = c.answers;
        InsertForm insert(*d.context, numberedForm(QString::fromLatin1(c.key)));
        EXPECT_FALSE(insert.form->start()) << c.what;
        EXPECT_EQ(insert.form->response(), Response::Cancelled);
        std::vector<QString> shown;
        for (const auto& m : d.program.sink.shown)
            shown.push_back(m.caption);
        EXPECT_EQ(shown, c.captions) << c.what;
        if (c.captions.front() == tries) {
            EXPECT_TRUE(d.program.sink.shown.front().text.startsWith(
                QStringLiteral("A tentativa de numerar automaticamente este registro falhou.  "
                               "Erro: ")));
            EXPECT_EQ(d.program.sink.shown.front().defaultButton, MessageButton::Cancelar);
        } else {
            EXPECT_TRUE(d.program.sink.shown.front().text.contains(QStringLiteral("TESTE")));
        }
        EXPECT_TRUE(heldCodes(d.program.app).empty()) << c.what;
        EXPECT_EQ(listed(d.program.app).size(), 3u) << c.what;
    }
}

// Another process holds a code and is killed before it saves: no station ever lists a row for
// it; while it lives its code is respected, and once it is gone the next numbering clears its
// reservation away and gives the code again.
TEST(AutoNumber, aKilledHoldersCodeIsNeverListedAndIsClearedAtTheNextNumbering)
{
    TesteData d(3);
    const std::vector<int> stored = listed(d.program.app);
    for (int round = 0; round < 3; ++round) {
        QProcess station;
        station.start(QStringLiteral(FRAMES_CHILD),
                      {d.program.app.folders.data, d.program.app.folders.work});
        ASSERT_TRUE(station.waitForStarted(5000));
        const QString line = test_support::nextLine(station);
        ASSERT_EQ(line, QStringLiteral("reservado 4")) << round << station.readAllStandardError().data();
        EXPECT_EQ(listed(d.program.app), stored);
        {
            InsertForm alive(*d.context);
            ASSERT_TRUE(alive.form->start());
            EXPECT_EQ(alive.table.rec.codigo, 5);   // the living holder's code is respected
        }
        station.kill();
        ASSERT_TRUE(station.waitForFinished(5000));
        EXPECT_EQ(listed(d.program.app), stored);
        EXPECT_EQ(heldCodes(d.program.app), (std::vector<std::int64_t>{4}));   // left behind

        InsertForm next(*d.context);
        ASSERT_TRUE(next.form->start());
        EXPECT_EQ(next.table.rec.codigo, 4);
        EXPECT_EQ(heldCodes(d.program.app), (std::vector<std::int64_t>{4}));   // now this form's
        next.form->end();
        EXPECT_TRUE(heldCodes(d.program.app).empty());
    }
}
