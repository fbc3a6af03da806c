// The frames' domain pieces without windows: the record form's completion and delete with
// their messages, the navigation bar's search that finds nothing, the list-format notation and
// its keys, and the entry history table.
#include "shell/auto_complete.h"
#include "shell/frames/browse_layout.h"
#include "shell/frames/record_form.h"
#include "shell/frames/record_navigator.h"

#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "startup/stock_messages.h"
#include "tests/shell/frames/frames_fixture.h"
#include "tests/support/data_folder.h"
#include "tests/support/files.h"

#include "platform/ini/ini_file.h"
#include "platform/tables/status.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <utility>

using namespace shell;
using namespace shell::frames;
using namespace frames_test;
using startup::MessageButton;

namespace {

// TESTE's write, refused as the transactional routines refuse (message 15, result 1), or
// counted.
struct Writes {
    // Counts every call to the update callback, refused ones included, so a test can tell a retry
    // (two calls) from a single try.
    int updates = 0;
    int removes = 0;
    // When set, update shows stock message 15 for TESTE and returns 1 without writing, while
    // remove returns 1 without showing anything, so on a refused delete every message shown comes
    // from the form.
    bool refuse = false;
};

// Builds the settings of the CadastraTeste form. CHAVE_01 is its one unique key, labelled "Código
// do teste", which is the label the duplicate message names. The callbacks capture w by reference,
// so w must outlive every form made from these settings.
FormSettings testeForm(Writes& w)
{
    FormSettings s;
    s.procedure = QStringLiteral("CadastraTeste");
    s.uniqueKeys = {{QStringLiteral("CHAVE_01"), QStringLiteral("Código do teste")}};
    // The bool argument is ignored. The callback answers 0 when put() stores the table's current
    // record and 1 otherwise, the convention the form reads as success or refusal.
    s.update = [&w](startup::DataContext& data, bool) {
        ++w.updates;
        if (w.refuse) {
            // The stock message is shown before returning 1, so each refused update uses one
            // answer from the sink ahead of whatever the form asks next.
            startup::ShowStockMessageFor(data, 15, QStringLiteral("TESTE"));
            return 1;
        }
        // Writes through the data context's own table set, not the fixture's reference, so the
        // same record buffer the form edits is the one stored.
        return data.tables().table(testeTable()).put() ? 0 : 1;
    };
    // Unlike update, a refused remove shows no message of its own.
    s.remove = [&w](startup::DataContext& data) {
        ++w.removes;
        if (w.refuse)
            return 1;
        return data.tables().table(testeTable()).remove() ? 0 : 1;
    };
    return s;
}

// Returns the caption of each message the sink has shown, in the order shown, so a test can check
// the first dialog or the last one.
std::vector<QString> captions(const frame_test::ScriptedSink& sink)
{
    std::vector<QString> out;
    for (const auto& r : sink.shown)
        out.push_back(r.caption);
    return out;
}

} // namespace

TEST(RecordForm, aDuplicateInsertNamesTheKeyAndStaysOpen)
{
    // The fixture's table holds 5 records, so code 3 below collides on CHAVE_01 and code 6 later
    // does not.
    TesteData d(5);
    Writes w;
    RecordForm form(*d.context, d.table(), testeForm(w), Request::Insert);
    ASSERT_TRUE(form.start());
    // Fills the fields codigo, nome and the third field with a code already in use.
    d.table().rec = {3, QStringLiteral("repetido"), 0};
    // Asks for a navigation before completing, so the test can check that a failed completion
    // clears it back to 0.
    form.setNavigation(2008);
    const Completion done = form.complete();
    // A duplicate leaves the form open with the focus sent to the first field, and the response
    // stays Cancelled until a later completion succeeds.
    EXPECT_FALSE(done.close);
    EXPECT_TRUE(done.focusFirst);
    EXPECT_EQ(form.navigation(), 0);
    EXPECT_EQ(form.response(), Response::Cancelled);
    ASSERT_EQ(d.program.sink.shown.size(), 1u);
    // The message joins the sentence and the key's label with no separator, as the expected text
    // shows.
    EXPECT_EQ(d.program.sink.shown[0].text,
              QStringLiteral("A inclusão deste registro cria uma entrada duplicada para a chave:"
                             "Código do teste"));
    EXPECT_EQ(d.table().rec.nome, QStringLiteral("repetido"));   // the typed record stays
    // The history kept what was typed, for every form of the procedure.
    EXPECT_EQ(form.historyValue(QStringLiteral("NOME")),
              platform::tables::Value(QStringLiteral("repetido")));

    // Changing only the code to an unused one lets the same form complete, so one form survives
    // any number of failed completions.
    d.table().rec.codigo = 6;
    EXPECT_TRUE(form.complete().close);
    EXPECT_EQ(form.response(), Response::Completed);
}

TEST(RecordForm, aChangeWritesOnlyWhatChangedAndAnswersByTheNavigation)
{
    struct Case {
        bool edit;
        int navigation;
        Response response;
        int writes;
    };
    // Each row gives edit, navigation, expected response and expected update calls. An untouched
    // record is never written and answers Cancelled only when 2008 was asked; an edited one is
    // written once and answers Completed for 0 and 2004 alike.
    const Case cases[] = {{false, 0, Response::Completed, 0},
                          {false, 2008, Response::Cancelled, 0},
                          {true, 0, Response::Completed, 1},
                          {true, 2004, Response::Completed, 1}};
    for (const auto& c : cases) {
        TesteData d(5);
        Writes w;
        // get reads the record whose CHAVE_01 matches the code set in rec, so the form starts on
        // record 2 as stored.
        d.table().rec.codigo = 2;
        ASSERT_TRUE(d.table().get(QStringLiteral("CHAVE_01")));
        RecordForm form(*d.context, d.table(), testeForm(w), Request::Change);
        ASSERT_TRUE(form.start());
        if (c.edit)
            d.table().rec.nome = QStringLiteral("novo");
        form.setNavigation(c.navigation);
        EXPECT_TRUE(form.complete().close);
        EXPECT_EQ(form.response(), c.response) << c.navigation;
        EXPECT_EQ(w.updates, c.writes);
        // A completion that closes keeps the navigation asked, unlike the failures above, which
        // reset it to 0.
        EXPECT_EQ(form.navigation(), c.navigation);
    }
}

TEST(RecordForm, aRefusedWriteAsksToTryAgainGiveUpOrStay)
{
    struct Case {
        std::deque<MessageButton> answers;
        bool close;
        int updates;
    };
    // Each refused update shows message 15, answered Ok. The form's question then takes Nao to
    // give up and close, Cancelar to stay open, or Sim to try again; in the last row that second
    // try is refused too (a second Ok) and then given up, so update runs twice.
    const Case cases[] = {
        {{MessageButton::Ok, MessageButton::Nao}, true, 1},         // give up: cancelled
        {{MessageButton::Ok, MessageButton::Cancelar}, false, 1},   // stay open
        {{MessageButton::Ok, MessageButton::Sim, MessageButton::Ok, MessageButton::Nao}, true, 2},
    };
    for (const auto& c : cases) {
        TesteData d(3);
        Writes w;
        w.refuse = true;
        d.table().rec.codigo = 1;
        ASSERT_TRUE(d.table().get(QStringLiteral("CHAVE_01")));
        RecordForm form(*d.context, d.table(), testeForm(w), Request::Change);
        ASSERT_TRUE(form.start());
        d.table().rec.nome = QStringLiteral("x");
        d.program.sink.answers = c.answers;
        const Completion done = form.complete();
        EXPECT_EQ(done.close, c.close);
        // The response is Cancelled in every row, including the one that stays open, since no
        // write succeeded.
        EXPECT_EQ(form.response(), Response::Cancelled);
        EXPECT_EQ(w.updates, c.updates);
        // The last message shown in every row carries the same caption, whichever answer ended it.
        EXPECT_EQ(captions(d.program.sink).back(),
                  QStringLiteral("Erro de Atualização de Registro"));
    }
}

// A text the file cannot store is not written, on an insert or a change: the completion names
// the field and the characters and shows nothing itself (the window tells it at the field), the
// typed record stays; replaced, the record is written.
TEST(RecordForm, aTextTheFileCannotStoreIsNamedAndNothingIsWritten)
{
    // The same checks run for an insert and for a change, each on its own fresh table of 3
    // records.
    for (const Request request : {Request::Insert, Request::Change}) {
        SCOPED_TRACE(request == Request::Insert ? "insert" : "change");
        TesteData d(3);
        Writes w;
        d.table().rec.codigo = 1;
        ASSERT_TRUE(d.table().get(QStringLiteral("CHAVE_01")));
        RecordForm form(*d.context, d.table(), testeForm(w), request);
        ASSERT_TRUE(form.start());
        // For the insert, code 4 is unused among the 3 records, so only the text can stop the
        // write.
        if (request == Request::Insert)
            d.table().rec.codigo = 4;
        // "já" holds characters the file stores, while the arrow and the check mark are the ones
        // it cannot, and they are expected back together and in order of appearance.
        d.table().rec.nome = QStringLiteral("Ligar → já ✓");
        form.setNavigation(2008);
        const Completion done = form.complete();
        EXPECT_FALSE(done.close);
        EXPECT_FALSE(done.focusFirst);   // the window puts the focus on the field instead
        ASSERT_TRUE(done.unstorable.has_value());
        EXPECT_EQ(done.unstorable->field, QStringLiteral("NOME"));
        EXPECT_EQ(done.unstorable->characters, QStringLiteral("→✓"));
        // As with the duplicate, the failed completion resets the navigation asked to 0.
        EXPECT_EQ(form.navigation(), 0);
        // The form shows no message at all here; the completion's unstorable field carries
        // everything the window needs.
        EXPECT_TRUE(d.program.sink.shown.empty());
        EXPECT_EQ(w.updates, 0);
        EXPECT_EQ(d.table().rec.nome, QStringLiteral("Ligar → já ✓"));
        // Still 3 records, so the insert added nothing to the file.
        EXPECT_EQ(d.table().records(), 3);

        // With only storable characters the same form now completes and writes without showing
        // anything.
        d.table().rec.nome = QStringLiteral("Ligar - já ok");
        EXPECT_TRUE(form.complete().close);
        EXPECT_EQ(form.response(), Response::Completed);
        EXPECT_TRUE(d.program.sink.shown.empty());
        // Reads the record back by its key, 4 for the insert and 1 for the change, to check that
        // the replaced text is what was stored.
        d.table().rec.codigo = request == Request::Insert ? 4 : 1;
        ASSERT_TRUE(d.table().get(QStringLiteral("CHAVE_01")));
        EXPECT_EQ(d.table().rec.nome, QStringLiteral("Ligar - já ok"));
    }
}

TEST(RecordForm, deleteAsksFirstAndRetriesOnlyWhenTold)
{
    struct Case {
        std::deque<MessageButton> answers;
        bool refuse;
        Response response;
        int removes;
    };
    // Each row gives the answers, whether remove refuses, the expected response and the expected
    // remove calls. Cancelar at the confirmation removes nothing; Ok removes once; with refusals
    // Ok confirms, Sim retries and Nao gives up, so remove runs twice.
    const Case cases[] = {
        {{MessageButton::Cancelar}, false, Response::Cancelled, 0},
        {{MessageButton::Ok}, false, Response::Completed, 1},
        {{MessageButton::Ok, MessageButton::Sim, MessageButton::Nao}, true, Response::Cancelled, 2},
    };
    for (const auto& c : cases) {
        TesteData d(3);
        Writes w;
        w.refuse = c.refuse;
        d.table().rec.codigo = 2;
        ASSERT_TRUE(d.table().get(QStringLiteral("CHAVE_01")));
        // deleteRecord is called without start(); a delete form needs no start in this test.
        RecordForm form(*d.context, d.table(), testeForm(w), Request::Delete);
        d.program.sink.answers = c.answers;
        EXPECT_EQ(form.deleteRecord(), c.response);
        EXPECT_EQ(w.removes, c.removes);
        // The confirmation is always the first message, whatever follows it.
        EXPECT_EQ(captions(d.program.sink).front(), QStringLiteral("Confirmação de Exclusão"));
        OtherStation other(d.program.app);
        // A second station reading the shared data still finds record 2 exactly when the delete
        // did not complete.
        EXPECT_EQ(other.read(2), c.response != Response::Completed);
    }
}

// A write refused because another station changed or deleted the record this one belongs to
// (told by the write itself) ends the form cancelled, without the frame's own message or a
// question to try again: an insert (changed, 89, or gone, 35), a change and a delete.
TEST(RecordForm, aWriteRefusedForWhatTheRecordBelongsToEndsTheForm)
{
    using platform::tables::Code;
    // Insert is tried with both refusals the add callback can report; change and delete go through
    // update and remove, which answer 3 here instead of testeForm's 0 or 1.
    const std::pair<Request, Code> cases[] = {{Request::Insert, Code::RecordChanged},
                                              {Request::Insert, Code::RecordNotFound},
                                              {Request::Change, Code::RecordChanged},
                                              {Request::Delete, Code::RecordChanged}};
    for (const auto& [request, addRefusal] : cases) {
        TesteData d(3);
        Writes w;
        FormSettings settings = testeForm(w);
        int writes = 0;
        // The add callback returns a Status rather than an int, and the refusal is copied into the
        // lambda so each row carries its own code.
        settings.add = [&writes, refusal = addRefusal](startup::DataContext&) {
            ++writes;
            return platform::tables::Status::error(refusal);
        };
        settings.update = [&writes](startup::DataContext&, bool) {
            ++writes;
            return 3;
        };
        settings.remove = [&writes](startup::DataContext&) {
            ++writes;
            return 3;
        };
        // Loads record 2 so the change and the delete act on a stored record.
        d.table().rec.codigo = 2;
        ASSERT_TRUE(d.table().get(QStringLiteral("CHAVE_01")));
        RecordForm form(*d.context, d.table(), settings, request);
        if (request == Request::Delete) {
            // Only the confirmation is answered; the refused remove must end the form with no
            // retry question, so the caption list holds that one entry.
            d.program.sink.answers = {MessageButton::Ok};
            EXPECT_EQ(form.deleteRecord(), Response::Cancelled);
            EXPECT_EQ(captions(d.program.sink),
                      std::vector<QString>{QStringLiteral("Confirmação de Exclusão")});
        } else {
            ASSERT_TRUE(form.start());
            // A new code and an edited name make sure both insert and change reach their write
            // instead of stopping as unchanged.
            d.table().rec.codigo = 9;
            d.table().rec.nome = QStringLiteral("outro");
            form.setNavigation(2008);
            const Completion done = form.complete();
            EXPECT_TRUE(done.close) << int(request);
            EXPECT_EQ(form.response(), Response::Cancelled);
            // Unlike a refused write handled by the form's own question, this refusal closes the
            // form, yet the navigation is still cleared.
            EXPECT_EQ(form.navigation(), 0);
            EXPECT_TRUE(d.program.sink.shown.empty()) << int(request);
        }
        // One write per row proves the form did not retry after this kind of refusal.
        EXPECT_EQ(writes, 1) << int(request);
    }
}

TEST(RecordForm, titlesAndToolbarFollowTheRequest)
{
    EXPECT_EQ(RecordForm::title(Request::Insert), QStringLiteral("Registo será incluido"));
    EXPECT_EQ(RecordForm::title(Request::Change), QStringLiteral("Registro será alterado"));
    EXPECT_EQ(RecordForm::title(Request::View), QStringLiteral("Visualiza Registro"));
    // A delete form has no title; only insert, change and view get one.
    EXPECT_EQ(RecordForm::title(Request::Delete), QString());
    const auto insert = formToolbar(Request::Insert);
    const auto change = formToolbar(Request::Change);
    const auto view = formToolbar(Request::View);
    // The toolbar codes run from 2000 to 2012. Insert enables only 2000, 2008 and 2011; change
    // enables 2000, 2004 to 2009 and 2011; view enables only 2011.
    for (int code = 2000; code <= 2012; ++code) {
        EXPECT_EQ(insert.isEnabled(code), code == 2000 || code == 2008 || code == 2011) << code;
        const bool saveAndMove = code == 2000 || (code >= 2004 && code <= 2009);
        EXPECT_EQ(change.isEnabled(code), saveAndMove || code == 2011) << code;
        EXPECT_EQ(view.isEnabled(code), code == 2011) << code;
    }
    EXPECT_EQ(change.tips.at(2007), QStringLiteral("Grava alerações e recua uma página"));
    // With these arguments the browse toolbar enables 2000 and 2010 and leaves 2001 and 2011 off.
    const auto browse = browseToolbar(true, false, false);
    EXPECT_TRUE(browse.isEnabled(2000));
    EXPECT_FALSE(browse.isEnabled(2001));
    EXPECT_FALSE(browse.isEnabled(2011));
    EXPECT_TRUE(browse.isEnabled(2010));
}

// A search that matches nothing: after an earlier match of the same search that match stays;
// without one, a catalogue form shows the first record of the order its browse handed over and
// the other forms the record shown before; with no order handed over, the record shown before.
TEST(RecordNavigator, aSearchThatMatchesNothingShowsWhatItsFormAsks)
{
    struct Case {
        const char* what;
        const char* key;
        NoMatchShows rule;
        bool afterMatch;
        int shown;
    };
    // Each row gives its label, the order key handed to the navigator, the rule, whether a match
    // came first and the code expected on screen. 26 is the first record in CHAVE_03's order, 5
    // the record shown before the search and 4 the earlier match.
    const Case cases[] = {
        {"catalogue form, name order handed over", "CHAVE_03", NoMatchShows::FirstInOrder, false,
         26},   // "Ab 00026"
        {"catalogue form, no order handed over", "", NoMatchShows::FirstInOrder, false, 5},
        {"client form", "CHAVE_03", NoMatchShows::RecordBefore, false, 5},
        {"catalogue form, after a match", "CHAVE_03", NoMatchShows::FirstInOrder, true, 4},
    };
    // One table of 30 records serves every row; each row repositions it before searching.
    TesteData d(30);
    auto& t = d.table();
    const std::vector<SearchField> fields{{QStringLiteral("NOME"), QStringLiteral("Nome")}};
    for (const auto& c : cases) {
        // Every row starts on record 5, so "the record shown before" is record 5.
        t.rec.codigo = 5;
        ASSERT_TRUE(t.get(QStringLiteral("CHAVE_01")));
        // An empty key is the case where the browse handed over no order, and it falls back to the
        // record shown before even under FirstInOrder.
        RecordNavigator navigator(t, QString::fromLatin1(c.key), c.rule);
        // Marks record 5 as the record shown, which the RecordBefore rule and the empty-key case
        // return to.
        navigator.noteShown();
        // "zzz" matches no name in the table.
        TextSearchOptions options{QStringLiteral("zzz"), true, 2};
        if (c.afterMatch) {
            options.text = QStringLiteral("ea 0");   // only "Ea 00004"
            ASSERT_TRUE(navigator.search(options, false, fields).found);
        }
        // In the last row the second argument is true, so the failed search is a continuation of
        // the earlier match and keeps that match on screen.
        const auto result = navigator.search(options, c.afterMatch, fields);
        EXPECT_FALSE(result.found) << c.what;
        EXPECT_EQ(result.earlierMatch, c.afterMatch) << c.what;
        EXPECT_TRUE(result.shown) << c.what;
        EXPECT_EQ(t.rec.codigo, c.shown) << c.what;
        // After the failed search the navigator's idea of the shown record follows the table's
        // current record.
        EXPECT_EQ(navigator.shownRecord(), t.currentRecord()) << c.what;
    }
}

TEST(ListFormat, keepsEveryColumnAsWrittenButItsWidth)
{
    struct Case {
        const char* text;
        std::vector<int> widths;
        std::vector<QString> headers;
    };
    // Each row gives the format text, the expected widths and the expected headers, one per
    // column. The first header's leading spaces are kept exactly as written.
    const Case cases[] = {
        {"30L(4)|M*~  Abreviatura da Empresa~@s30@", {30},
         {QStringLiteral("  Abreviatura da Empresa")}},
        {"160C|_M*~Nome~@s40@E(,0FFFFH,,)", {160}, {QStringLiteral("Nome")}},
        {"160L(2)|M~Caminho~@s255@120L(2)|M~Observações~@s128@", {160, 120},
         {QStringLiteral("Caminho"), QStringLiteral("Observações")}},
        {"40R(2)|M~Nº 1~C(0)@n-12.2@20L~A~@s20@", {40, 20},
         {QStringLiteral("Nº 1"), QStringLiteral("A")}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto f = ListFormat::parse(text);
        ASSERT_TRUE(f) << c.text;
        ASSERT_EQ(f->columns.size(), c.widths.size()) << c.text;
        for (std::size_t i = 0; i < c.widths.size(); ++i) {
            EXPECT_EQ(f->columns[i].width, c.widths[i]);
            EXPECT_EQ(f->columns[i].header, c.headers[i]);
        }
        // text() must give back the input unchanged, so every part of a column the parser does not
        // model survives the round trip.
        EXPECT_EQ(f->text(), text);
        std::vector<int> doubled;
        for (int w : c.widths)
            doubled.push_back(2 * w);
        // withWidths replaces only the widths; reparsing its text shows the first column doubled,
        // e.g. 30 becomes 60.
        const auto wider = f->withWidths(doubled);
        ASSERT_TRUE(wider);
        EXPECT_EQ(ListFormat::parse(wider->text())->columns[0].width, 2 * c.widths[0]);
    }
    // Empty text, a column with no width, an X after the width, a header never closed by ~ and a
    // parenthesis never closed each parse to nothing.
    for (const char* bad : {"", "L(4)~x~", "30X~x~", "30L~unclosed", "30L(4"})
        EXPECT_FALSE(ListFormat::parse(QString::fromLatin1(bad))) << bad;
}

TEST(ListFormat, readsEachColumnsPictureAndColours)
{
    struct Case {
        const char* text;
        const char* picture;
        RowColors colors;
    };
    // Colours come from E(...) with four slots. An empty slot gives -1, a value ending in H is
    // hexadecimal (0C0C0C0H is 0xC0C0C0) and a plain one is decimal (16777215 is 0xFFFFFF). One
    // bad slot, or no E at all, leaves every colour at RowColors' default.
    const Case cases[] = {
        {"160C|_M*~Nome~@s40@E(,0FFFFH,,)", "s40", {-1, 0x00FFFF, -1, -1}},
        {"43R(2)|_M*~Código~C(0)@n06@", "n06", {}},
        {"40L~E(1,2)~@n4@E(255,0C0C0C0H,16777215,0H)", "n4", {255, 0xC0C0C0, 0xFFFFFF, 0}},
        {"40L~A~@s4@E(,bad,,)", "s4", {}},
    };
    for (const auto& c : cases) {
        const auto f = ListFormat::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(f) << c.text;
        // The picture is the text between the @ signs, without them.
        EXPECT_EQ(f->columns[0].picture, QString::fromLatin1(c.picture)) << c.text;
        EXPECT_EQ(f->columns[0].colors, c.colors) << c.text;
    }
}

TEST(BrowseLayoutStore, appliesAStoredFormatOnlyAgainstTheSameDesign)
{
    frame_test::Program p;
    const QString ini = programIniPath(p.app.folders.program);
    // The store's number and name are joined into every key it writes, as the expected key names
    // show.
    BrowseLayoutStore store(ini, 9, QStringLiteral("SelectPath"));
    const QString designed = QStringLiteral("160L(2)|M~Caminho~@s255@");
    const QString key = QStringLiteral("ktBrowseFormat9_SelectPath_Browse:1");
    // With nothing stored the design is used as it is, and it is also written as the key's
    // _Default, the design later restores compare against.
    EXPECT_EQ(store.restoreFormat(QStringLiteral("Browse:1"), designed), designed);
    const platform::ini::IniFile file(ini);
    EXPECT_EQ(file.value(QStringLiteral("Preferences"), key + QStringLiteral("_Default"), {}),
              designed);
    // A saved layout is restored as long as the design given still equals the stored _Default.
    ASSERT_TRUE(
        store.saveFormat(QStringLiteral("Browse:1"), QStringLiteral("90L(2)|M~Caminho~@s255@")));
    EXPECT_EQ(store.restoreFormat(QStringLiteral("Browse:1"), designed),
              QStringLiteral("90L(2)|M~Caminho~@s255@"));
    // A new design: the stored layout is ignored and the design becomes the default.
    const QString redesigned = QStringLiteral("100L(2)|M~Pasta~@s255@");
    // The design given differs from _Default, so the saved layout is dropped in favour of the new
    // design, which becomes the new _Default.
    EXPECT_EQ(store.restoreFormat(QStringLiteral("Browse:1"), redesigned), redesigned);
    EXPECT_EQ(file.value(QStringLiteral("Preferences"), key + QStringLiteral("_Default"), {}),
              redesigned);
    // A stored value that is not a format is not applied.
    ASSERT_TRUE(store.saveFormat(QStringLiteral("Browse:1"), QStringLiteral("lixo")));
    EXPECT_EQ(store.restoreFormat(QStringLiteral("Browse:1"), redesigned), redesigned);

    // With no saved tab the answer is 0; a saved one is written as text under its own key and read
    // back as a number.
    EXPECT_EQ(store.selectedTab(QStringLiteral("CurrentTab")), 0);
    ASSERT_TRUE(store.saveSelectedTab(QStringLiteral("CurrentTab"), 2));
    EXPECT_EQ(file.value(QStringLiteral("Preferences"),
                         QStringLiteral("ktSelectedTab9_SelectPath_CurrentTab"), {}),
              QStringLiteral("2"));
    EXPECT_EQ(store.selectedTab(QStringLiteral("CurrentTab")), 2);
}

TEST(AutoCompleteHistory, keepsTheNewestTextsPerProcedureAndControl)
{
    frame_test::Program p;
    const AutoCompleteHistory history(p.app.folders.program);
    const QString proc = QStringLiteral("Cadastra_usuarios");
    const QString name = QStringLiteral("?USU:USUARIOEMPRESA");
    EXPECT_TRUE(history.values(proc, name).isEmpty());   // no file yet: no suggestions
    // "Verde  " is kept without its trailing spaces, a blank text is accepted but kept as nothing,
    // and the second "Azul" moves the first to the front instead of adding another entry; the list
    // is newest first.
    for (const char* text : {"Azul", "Verde  ", "   ", "Azul"})
        EXPECT_TRUE(history.remember(proc, name, QString::fromLatin1(text)));
    EXPECT_EQ(history.values(proc, name),
              (QStringList{QStringLiteral("Azul"), QStringLiteral("Verde")}));
    // Texts are kept apart by procedure and by control name: another control or another procedure
    // sees none of them.
    EXPECT_TRUE(history.values(proc, QStringLiteral("?USU:USUARIOTELS")).isEmpty());
    EXPECT_TRUE(history.values(QStringLiteral("UpdatePaths"), name).isEmpty());

    // A text the field cannot hold is refused and nothing else changes.
    EXPECT_FALSE(history.remember(proc, name, QString(300, QLatin1Char('x'))));
    EXPECT_EQ(history.values(proc, name).size(), 2);

    // Only the newest ones are kept.
    for (int i = 0; i < AutoCompleteHistory::MaxValues + 5; ++i)
        ASSERT_TRUE(history.remember(proc, name, QStringLiteral("texto %1").arg(i)));
    const QStringList kept = history.values(proc, name);
    EXPECT_EQ(kept.size(), AutoCompleteHistory::MaxValues);
    EXPECT_EQ(kept.front(), QStringLiteral("texto %1").arg(AutoCompleteHistory::MaxValues + 4));
    EXPECT_FALSE(kept.contains(QStringLiteral("Azul")));
    // The history is a file of its own in the program folder, made on the first remember.
    EXPECT_TRUE(QFileInfo::exists(
        QDir(p.app.folders.program).filePath(QStringLiteral("EasyAutoEntry.TPS"))));
}

TEST(AutoCompleteHistory, keepsItsTextsSealedAndToTheUserOnlyAndSealsAnOlderClearFile)
{
    frame_test::Program p;
    const QString folder = p.app.folders.program;
    const QString file = QDir(folder).filePath(QStringLiteral("EasyAutoEntry.TPS"));
    const QString proc = QStringLiteral("CadastraClientes");
    const QString name = QStringLiteral("?CLI:NOME");
    const QString phone = QStringLiteral("?CLI:TELEFONES");

    // A history an earlier version wrote in clear.
    {
        // A history made with these passwords leaves the typed text readable in its file, as the
        // next check finds.
        const AutoCompleteHistory clear(folder, platform::tables::OwnerPasswords{});
        ASSERT_TRUE(clear.remember(proc, name, QStringLiteral("JOSÉ DA CLARIDADE")));
    }
    ASSERT_EQ(test_support::filesHolding(folder, QStringLiteral("JOSÉ DA CLARIDADE")),
              QStringList{QStringLiteral("EasyAutoEntry.TPS")});

    // The default owner passwords with only the registers password changed.
    platform::tables::OwnerPasswords owners = platform::tables::OwnerPasswords::defaults();
    owners.registers = "senha da loja";
    const AutoCompleteHistory history(folder, owners);
    // The newer history still reads the text kept in clear, and after its writes no file in the
    // folder holds any text readable, so the clear file was sealed.
    EXPECT_EQ(history.values(proc, name), QStringList{QStringLiteral("JOSÉ DA CLARIDADE")});
    ASSERT_TRUE(history.remember(proc, name, QStringLiteral("MARIA SIGILOSA")));
    ASSERT_TRUE(history.remember(proc, phone, QStringLiteral("(11) 97777-1234")));
    EXPECT_EQ(history.values(proc, name), (QStringList{QStringLiteral("MARIA SIGILOSA"),
                                                        QStringLiteral("JOSÉ DA CLARIDADE")}));
    EXPECT_EQ(history.values(proc, phone), QStringList{QStringLiteral("(11) 97777-1234")});

    // Not even part of the phone number can be found as plain text in any file of the folder.
    for (const char* text : {"JOSÉ DA CLARIDADE", "MARIA SIGILOSA", "97777-1234"})
        EXPECT_EQ(test_support::filesHolding(folder, QString::fromUtf8(text)), QStringList()) << text;
    // Neither the history nor its lock file gives read or write to group or others, while the
    // owner keeps write on the history.
    const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup
        | QFile::ReadOther | QFile::WriteOther;
    EXPECT_EQ(QFileInfo(file).permissions() & others, QFileDevice::Permissions{});
    EXPECT_EQ(QFileInfo(file + QStringLiteral(".lck")).permissions() & others,
              QFileDevice::Permissions{});
    EXPECT_TRUE(QFileInfo(file).permissions().testFlag(QFile::WriteOwner));
    // Another station's passwords read nothing of it.
    EXPECT_TRUE(AutoCompleteHistory(folder).values(proc, name).isEmpty());
}

// A history that can no longer be read is moved aside and a new one made, which the user is
// told once; the texts typed afterwards are kept and offered again at the next start.
TEST(AutoCompleteHistory, anUnreadableHistoryIsMovedAsideToldOnceAndMadeAgain)
{
    const QString proc = QStringLiteral("CadastraClientes");
    const QString name = QStringLiteral("?CLI:NOME");
    const QString historyName = QStringLiteral("EasyAutoEntry.TPS");
    const QString saltName = QStringLiteral("VESTRINA.SAL");
    // A history of a few pages, and the salt it was sealed with.
    test_support::DataFolder original;
    {
        // Four controls of MaxValues texts each make a file of more than four 4096-byte pages,
        // which the flipped damage needs to reach several pages.
        const AutoCompleteHistory history(original.path());
        for (const char* control : {"?CLI:NOME", "?CLI:ENDERECO", "?CLI:BAIRRO", "?CLI:CIDADE"})
            for (int i = 0; i < AutoCompleteHistory::MaxValues; ++i)
                ASSERT_TRUE(history.remember(proc, QString::fromLatin1(control),
                                             QStringLiteral("TEXTO DIGITADO NÚMERO %1").arg(i)));
        ASSERT_EQ(history.values(proc, name).size(), AutoCompleteHistory::MaxValues);
    }
    QFile stored(original.file(historyName));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray bytes = stored.readAll();
    ASSERT_GT(bytes.size(), 4 * 4096);
    QFile storedSalt(original.file(saltName));
    ASSERT_TRUE(storedSalt.open(QIODevice::ReadOnly));
    const QByteArray salt = storedSalt.readAll();

    // Inverts one byte in each 4096-byte page from the second one, 100 bytes in, leaving the first
    // page whole.
    const auto flipped = [&] {
        QByteArray b = bytes;
        for (qsizetype at = 4096 + 100; at < b.size(); at += 4096)
            b[at] = static_cast<char>(~b[at]);
        return b;
    };
    // Bytes of the same length from a fixed seed, so each run gets the same damage.
    const auto randomBytes = [&] {
        QByteArray b(bytes.size(), Qt::Uninitialized);
        std::mt19937 random(20261213);
        for (auto& c : b)
            c = static_cast<char>(random());
        return b;
    };
    // Every byte of the salt changed while the history's bytes stay intact, so only the salt makes
    // it unreadable.
    QByteArray otherSalt = salt;
    for (auto& c : otherSalt)
        c = static_cast<char>(c ^ 0x5A);
    const struct {
        const char* damage;
        QByteArray history;
        QByteArray salt;
    } cases[] = {
        {"bytes trocados em cada página", flipped(), salt},
        {"bytes ao acaso", randomBytes(), salt},
        {"cortado pela metade", bytes.left(bytes.size() / 2 + 100), salt},
        {"de tamanho zero", QByteArray(), salt},
        {"com o sal da pasta trocado", bytes, otherSalt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        test_support::DataFolder folder;
        // Each row gets a fresh folder holding only the damaged history and its salt.
        for (const auto& [file, content] :
             {std::pair{historyName, c.history}, std::pair{saltName, c.salt}}) {
            QFile f(folder.file(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(content), content.size());
        }
        QStringList told;
        AutoCompleteHistory history(folder.path());
        history.tellTheUser([&](const QString& text) { told << text; });
        // The damaged history offers nothing, yet remember works at once, because a new history
        // was made in its place.
        EXPECT_EQ(history.values(proc, name), QStringList());
        EXPECT_TRUE(history.remember(proc, name, QStringLiteral("MARIA DEPOIS DO DANO")));
        EXPECT_TRUE(history.remember(proc, name, QStringLiteral("JOSÉ DEPOIS DO DANO")));
        EXPECT_EQ(history.values(proc, name), (QStringList{QStringLiteral("JOSÉ DEPOIS DO DANO"),
                                                           QStringLiteral("MARIA DEPOIS DO DANO")}));
        // However many calls follow the damage, the user is told once.
        ASSERT_EQ(told.size(), 1);
        // The damaged file is kept byte for byte under danificados, and the message gives its path
        // in the platform's separators.
        const QString aside =
            folder.file(QStringLiteral("danificados/") + historyName + QStringLiteral(".danificado"));
        EXPECT_TRUE(told.front().contains(QDir::toNativeSeparators(aside))) << told.front().toStdString();
        QFile kept(aside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.history);
        // The file alone: no lock file is left beside it.
        EXPECT_EQ(QDir(folder.file(QStringLiteral("danificados"))).entryList(QDir::Files),
                  QStringList{QFileInfo(aside).fileName()});

        // The next start finds the new history whole, and has nothing to tell.
        AutoCompleteHistory next(folder.path());
        // The next start sees both texts typed after the damage and adds nothing to what was told.
        next.tellTheUser([&](const QString& text) { told << text; });
        EXPECT_EQ(next.values(proc, name).size(), 2);
        EXPECT_EQ(told.size(), 1);
    }
}

// A history sealed under other owner passwords than this station's. While this station's are
// not known to be the shop's (its own DONOS.INI is wrong, and its start will be refused), the
// history is not touched: no suggestions, no text kept, nothing moved, made or sealed. Once they
// are the shop's (the owners changed them), it is moved aside, told as sealed under other
// passwords, and a new one made.
TEST(AutoCompleteHistory, aHistoryUnderOtherPasswordsIsTouchedOnlyUnderTheShopsPasswords)
{
    const QString proc = QStringLiteral("SplashLogin");
    const QString login = QStringLiteral("?GLO:Login");
    // Owner passwords that differ from the defaults only in registers, standing for this station's
    // own.
    platform::tables::OwnerPasswords other = platform::tables::OwnerPasswords::defaults();
    other.registers = "senhas da própria estação";
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;   // the history in the program folder
    };
    const Case cases[] = {
        {"sealed under the default passwords",
         [&](const QString& folder) {
             ASSERT_TRUE(AutoCompleteHistory(folder).remember(proc, login, QStringLiteral("gerente")));
         }},
        {"in clear, as an earlier version wrote it",
         [&](const QString& folder) {
             ASSERT_TRUE(AutoCompleteHistory(folder, platform::tables::OwnerPasswords{})
                             .remember(proc, login, QStringLiteral("gerente")));
         }},
        {"not made yet", [](const QString&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::DataFolder folder;
        // Each row starts the folder with a history sealed under the defaults, one in clear, or
        // none.
        c.make(folder.path());
        // The history's files (the folder's salt file is not the history's own).
        const auto historyFiles = [&] {
            std::map<QString, QByteArray> files;
            for (const QString& name : QDir(folder.path()).entryList(
                     {QStringLiteral("EasyAutoEntry*")}, QDir::Files))
                files[name] = test_support::readAll(folder.file(name));
            return files;
        };
        // Snapshots, byte for byte, every file whose name starts with EasyAutoEntry, so any change
        // to the history's files is caught.
        const auto before = historyFiles();

        QStringList told;
        int judged = 0;
        AutoCompleteHistory wrong(folder.path(), other);
        wrong.tellTheUser([&](const QString& text) { told << text; });
        // The judge says this station's passwords are not the shop's; the history must ask it at
        // least once before doing anything.
        wrong.judgePasswordsBy([&] {
            ++judged;
            return false;
        });
        // Nothing is offered, the text is not kept, nothing is told, no file changes and no
        // danificados folder appears.
        EXPECT_EQ(wrong.values(proc, login), QStringList());
        EXPECT_FALSE(wrong.remember(proc, login, QStringLiteral("caixa")));
        EXPECT_EQ(told, QStringList());
        EXPECT_EQ(historyFiles(), before);
        EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("danificados"))));
        EXPECT_GT(judged, 0);
        // Under the right passwords it is all there.
        if (!before.empty()) {
            EXPECT_EQ(AutoCompleteHistory(folder.path()).values(proc, login),
                      QStringList{QStringLiteral("gerente")});
        }
    }

    // The owners changed their passwords: this station's are the shop's now.
    test_support::DataFolder folder;
    // A history sealed under the defaults, then opened with other passwords the judge accepts.
    ASSERT_TRUE(AutoCompleteHistory(folder.path()).remember(proc, login, QStringLiteral("gerente")));
    QStringList told;
    AutoCompleteHistory changed(folder.path(), other);
    changed.tellTheUser([&](const QString& text) { told << text; });
    changed.judgePasswordsBy([] { return true; });
    // The history cannot be read under these passwords, so it is moved aside and offers nothing.
    EXPECT_EQ(changed.values(proc, login), QStringList());
    ASSERT_EQ(told.size(), 1);
    const QString aside = folder.file(QStringLiteral("danificados/EasyAutoEntry.TPS.danificado"));
    EXPECT_TRUE(told[0].startsWith(
        QStringLiteral("O histórico dos textos digitados nos campos (%1) foi gravado sob outras "
                       "senhas dos donos que não as desta estação")
            .arg(folder.file(QStringLiteral("EasyAutoEntry.TPS")))))
        << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(aside));
    // This message is the other-passwords one, with the history's path and where it was moved, and
    // not the unreadable-history one.
    EXPECT_FALSE(told[0].contains(QStringLiteral("não pôde mais ser lido")));
    EXPECT_EQ(QDir(folder.file(QStringLiteral("danificados"))).entryList(QDir::Files),
              QStringList{QStringLiteral("EasyAutoEntry.TPS.danificado")});
    // The new history keeps texts at once and is told nothing more.
    EXPECT_TRUE(changed.remember(proc, login, QStringLiteral("caixa")));
    EXPECT_EQ(changed.values(proc, login), QStringList{QStringLiteral("caixa")});
    EXPECT_EQ(told.size(), 1);
}

// The program folder's disk full: a write of the history fails and is undone whole. The history
// stays as it was (nothing moved aside, nothing made anew), the user is told once for all the
// texts of that save, and once there is room again the earlier texts are still offered.
TEST(AutoCompleteHistory, aWriteTheDiskHasNoRoomForLeavesTheHistoryAsItWasAndIsToldOnce)
{
    const QString proc = QStringLiteral("CadastraClientes");
    const QString name = QStringLiteral("?CLI:NOME");
    const QString street = QStringLiteral("?CLI:ENDERECO");
    test_support::DataFolder base;
    const QString folder = base.file(QStringLiteral("programa"));
    // A 1 MiB disk of its own mounted on the program folder; without root it cannot be mounted and
    // the test is skipped.
    test_support::SmallDisk disk(folder, 1024 * 1024);
    if (!disk.active())
        GTEST_SKIP() << "a small disk of its own needs root to be mounted";
    const QString file = QDir(folder).filePath(QStringLiteral("EasyAutoEntry.TPS"));
    {
        // Three texts written while there is room, then the file's bytes are kept to compare after
        // the failed writes.
        const AutoCompleteHistory history(folder);
        ASSERT_TRUE(history.remember(proc, name, QStringLiteral("MARIA ANTES")));
        ASSERT_TRUE(history.remember(proc, name, QStringLiteral("JOSÉ ANTES")));
        ASSERT_TRUE(history.remember(proc, street, QStringLiteral("RUA ANTES, 1")));
    }
    const QByteArray before = test_support::readAll(file);
    ASSERT_TRUE(disk.fill());

    QStringList told;
    AutoCompleteHistory full(folder);
    full.tellTheUser([&](const QString& text) { told << text; });
    // remember returns a result the disk-full check reads, and its engine text is printed if that
    // check fails.
    const auto first = full.remember(proc, name, QStringLiteral("ANA SEM ESPAÇO"));
    EXPECT_TRUE(platform::tables::diskFull(first)) << first.engineText.toStdString();
    // A second failed save of the same history adds nothing to what was told.
    EXPECT_FALSE(full.remember(proc, street, QStringLiteral("RUA SEM ESPAÇO, 2")));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Disco cheio")));
    // The file is byte for byte as before, nothing was moved aside and no -journal file is left.
    EXPECT_EQ(test_support::readAll(file), before);
    EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("danificados"))));
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-journal")));
    // Read while the disk is full, and after: the texts are there.
    EXPECT_EQ(full.values(proc, name),
              (QStringList{QStringLiteral("JOSÉ ANTES"), QStringLiteral("MARIA ANTES")}));

    disk.makeRoom();
    // A new history after room is made keeps the earlier texts and adds the new one in front.
    const AutoCompleteHistory after(folder);
    ASSERT_TRUE(after.remember(proc, name, QStringLiteral("ANA DEPOIS")));
    EXPECT_EQ(after.values(proc, name),
              (QStringList{QStringLiteral("ANA DEPOIS"), QStringLiteral("JOSÉ ANTES"),
                           QStringLiteral("MARIA ANTES")}));
    EXPECT_EQ(after.values(proc, street), QStringList{QStringLiteral("RUA ANTES, 1")});
    // after has no tellTheUser callback, so this only shows the full history told nothing more.
    EXPECT_EQ(told.size(), 1);
}
