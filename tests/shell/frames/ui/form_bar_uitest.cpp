// The record form's navigation bar and text search on the test table TESTE, offscreen: moves in
// key order and their ends, the order a browse hands over, the question before leaving a changed
// record, a failed save that keeps the form on its record, a new record from "&Inclui", the
// search and its repeat, the history key, and the code an insert form holds until it ends.
#include "shell/frames/ui/form_window.h"
#include "shell/frames/ui/vcf_search_options.h"

#include "shell/app_state.h"
#include "shell/frame_closing.h"
#include "startup/data_context.h"
#include "startup/stock_messages.h"
#include "tests/shell/frames/frames_fixture.h"
#include "tests/support/mdi_windows.h"
#include "tests/support/qt_test_classes.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

using namespace shell;
using namespace shell::frames;
using namespace frames_test;
using startup::MessageButton;

namespace {

// TESTE's write and delete, told as the transactional routines of the real tables tell them.
int updateTeste(startup::DataContext& data, bool)
{
    auto& t = data.tables().table(testeTable());
    const auto s = t.put();
    if (s)
        return 0;
    startup::SaveFileError(data, s);
    if (s.is(platform::tables::Code::RecordChanged)) {
        startup::ShowStockMessageOnly(data, 38);
        const auto record = t.currentRecord();
        t.watch();
        (void)t.getPosition(record);
        return 2;
    }
    startup::ShowStockMessageFor(data, 15, QStringLiteral("TESTE"));
    return 1;
}

class TesteForm final : public FormWindow {
public:
    explicit TesteForm(ProcedureContext& context, bool numbered = false,
                       std::vector<SearchField> searchFields = {{QStringLiteral("NOME"),
                                                                 QStringLiteral("NOME")}})
        : FormWindow(context, formSettings(numbered, std::move(searchFields)))
    {
        attachTable(useTable(testeTable()));
        code = new QLineEdit;
        code->setObjectName(QStringLiteral("TST:CODIGO"));
        fields().bindEntry(code, QStringLiteral("CODIGO"));
        name = new QLineEdit;
        name->setObjectName(QStringLiteral("TST:NOME"));
        fields().bindEntry(name, QStringLiteral("NOME"));
        body()->addWidget(code);
        body()->addWidget(name);
    }
    static FormWindowSettings formSettings(bool numbered, std::vector<SearchField> searchFields)
    {
        FormWindowSettings s;
        s.setup = {QStringLiteral("CadastraTeste"), {}, 2, true, false};
        s.form.update = &updateTeste;
        s.form.uniqueKeys = {{QStringLiteral("CHAVE_01"), QStringLiteral("Código")}};
        if (numbered)
            s.form.autoNumberKey = QStringLiteral("CHAVE_01");
        s.navigationBar = true;
        s.handOverKeys = {QStringLiteral("CHAVE_01"), QStringLiteral("CHAVE_03")};
        s.searchFields = std::move(searchFields);
        s.requiredFields = {QStringLiteral("NOME")};
        return s;
    }
    int shownCode() const { return code->text().toInt(); }
    QLineEdit* code = nullptr;
    QLineEdit* name = nullptr;
    // Where the form notes each time it is told it leaves the record: the code then shown, and
    // how many messages had come up by then.
    using Left = std::vector<std::pair<int, std::size_t>>;
    Left* left = nullptr;
    const std::vector<startup::MessageRequest>* shown = nullptr;

protected:
    void leavingRecord() override
    {
        if (left)
            left->emplace_back(shownCode(), shown->size());
    }
};

struct Fixture {
    explicit Fixture(int rows = 25) : data(rows)
    {
        area.resize(800, 600);
        area.show();
    }
    ~Fixture()
    {
        test_support::closeAreaWindows(area);
    }
    // The form called as a browse calls it, on the record of that code, with the browse's
    // order handed over (code order unless told).
    TesteForm* open(int code, Request request = Request::Change, int order = 1,
                    bool numbered = false,
                    std::vector<SearchField> searchFields = {{QStringLiteral("NOME"),
                                                              QStringLiteral("NOME")}})
    {
        auto& t = data.table();
        t.rec = {};
        t.rec.codigo = code;
        t.watch();
        if (request != Request::Insert)
            (void)t.get(QStringLiteral("CHAVE_01"));
        data.context->setFormCallerOrder(testeTable().decl().label, order);
        data.context->setGlobalRequest(request);
        auto* form = new TesteForm(*data.context, numbered, std::move(searchFields));
        form->openInArea(area);
        return form;
    }
    std::deque<MessageButton>& answers() { return data.program.sink.answers; }
    const std::vector<startup::MessageRequest>& shown() { return data.program.sink.shown; }
    QString storedName(int code)
    {
        OtherStation other(data.program.app);
        return other.read(code) ? other.table().rec.nome : QString();
    }

    TesteData data;
    QMdiArea area;
};

bool enabled(TesteForm* form, NavigatorMove move)
{
    return form->moveButton(move)->isEnabled();
}

// Answers the search options window each time it is open, by `fill`.
void answerSearchOptions(QTimer& timer, std::function<void(VCFSearchOptions*)> fill)
{
    QObject::connect(&timer, &QTimer::timeout, [fill = std::move(fill)] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* options = w->findChild<VCFSearchOptions*>();
            if (!options || !options->isVisible() || options->isClosed())
                continue;
            fill(options);
            return;
        }
    });
    timer.start(20);
}

} // namespace

class FormBarTest : public QObject {
    Q_OBJECT
private slots:
    void movesFollowTheKeyAndStopAtTheEnds();
    void movesFollowTheOrderTheBrowseHandedOver();
    void aChangedRecordIsOfferedForSavingBeforeAMove();
    void aFailedSaveKeepsTheRecordAndSaidaAsks();
    void aRecordStartedWithIncluiIsSavedBeforeTheMove();
    void searchFindsTextWhateverItsCaseAndGoesOn();
    void aSearchListNamingNoTextFieldIsToldAndSearchesNothing();
    void viewStaysViewAndTheHistoryKeyCopiesTheLastSaved();
    void anInsertFormHoldsItsCodeUntilItEnds();
    void everyWayOutOfTheRecordTellsTheFormFirst_data();
    void everyWayOutOfTheRecordTellsTheFormFirst();
};

void FormBarTest::movesFollowTheKeyAndStopAtTheEnds()
{
    Fixture f;
    auto* form = f.open(3);
    QCOMPARE(form->shownCode(), 3);
    QCOMPARE(form->windowTitle(), QStringLiteral("Registro será alterado"));
    QCOMPARE(form->moveButton(NavigatorMove::First)->toolTip(),
             QStringLiteral("First Record [CtrlHome]"));
    QCOMPARE(form->moveButton(NavigatorMove::TenForward)->toolTip(),
             QStringLiteral("Next 10 Records [PgUpKey]"));
    struct Step { NavigatorMove move; int code; bool forwardOpen; bool backwardOpen; };
    const Step steps[] = {
        {NavigatorMove::TenForward, 13, true, true}, {NavigatorMove::TenForward, 23, true, true},
        {NavigatorMove::TenForward, 25, false, true}, {NavigatorMove::Next, 25, false, true},
        {NavigatorMove::Previous, 24, true, true},    {NavigatorMove::TenBack, 14, true, true},
        {NavigatorMove::First, 1, true, false},       {NavigatorMove::Next, 2, true, true},
        {NavigatorMove::Last, 25, false, true},
    };
    for (const auto& s : steps) {
        form->moveTo(s.move);
        QCOMPARE(form->shownCode(), s.code);
        QCOMPARE(enabled(form, NavigatorMove::Next), s.forwardOpen);
        QCOMPARE(enabled(form, NavigatorMove::Last), s.forwardOpen);
        QCOMPARE(enabled(form, NavigatorMove::First), s.backwardOpen);
        QCOMPARE(enabled(form, NavigatorMove::TenBack), s.backwardOpen);
    }
    form->moveTo(NavigatorMove::First);
    form->moveTo(NavigatorMove::Next);
    form->moveTo(NavigatorMove::Next);
    form->moveTo(NavigatorMove::Next);
    form->moveTo(NavigatorMove::Next);   // 5
    form->moveTo(NavigatorMove::TenBack);
    QCOMPARE(form->shownCode(), 1);
    QVERIFY(!enabled(form, NavigatorMove::Previous));
    QVERIFY(f.shown().empty());   // nothing changed: nothing asked

    // Opened for an insert, the bar is off.
    form->pressCancel();
    auto* insert = f.open(0, Request::Insert);
    QVERIFY(!enabled(insert, NavigatorMove::Next));
    QVERIFY(!insert->searchButton()->isEnabled());
    QVERIFY(!insert->barInsertButton()->isEnabled());
}

// The form moves in the order its browse handed over on the same context: code order (1), name
// order (2); with no hand-over, one left on another context, or an order the form does not
// have, it reads on in the file's order.
void FormBarTest::movesFollowTheOrderTheBrowseHandedOver()
{
    Fixture f(30);
    {
        // Code 2 written again: last in the file's order.
        OtherStation other(f.data.program.app);
        QVERIFY(other.read(2));
        const TesteRecord two = other.table().rec;
        QVERIFY(other.table().remove());
        other.table().rec = two;
        QVERIFY(other.table().add());
    }
    struct Case {
        const char* what;
        int order;
        int elsewhere;       // an order handed over on another context
        int next;            // the code after code 1
        int last;
    };
    const Case cases[] = {
        {"code order", 1, 0, 2, 30},
        {"name order", 2, 0, 27, 25},   // "Ba 00001", "Bb 00027" … "Za 00025"
        {"none", 0, 0, 3, 2},
        {"on another context", 0, 2, 3, 2},
        {"not one of the form's", 3, 0, 3, 2},
    };
    for (const auto& c : cases) {
        OtherStation other(f.data.program.app);
        other.context.setFormCallerOrder(testeTable().decl().label, c.elsewhere);
        auto* form = f.open(1, Request::Change, c.order);
        form->moveTo(NavigatorMove::Next);
        QVERIFY2(form->shownCode() == c.next, c.what);
        form->moveTo(NavigatorMove::Last);
        QVERIFY2(form->shownCode() == c.last, c.what);
        form->pressCancel();
        QVERIFY(form->isClosed());
    }
}

void FormBarTest::aChangedRecordIsOfferedForSavingBeforeAMove()
{
    Fixture f;
    auto* form = f.open(3);
    form->name->setText(QStringLiteral("Descartado"));
    f.answers() = {MessageButton::Nao};
    form->moveTo(NavigatorMove::Next);
    QCOMPARE(f.shown().back().caption, QStringLiteral("The record has changed"));
    QCOMPARE(form->shownCode(), 4);
    QCOMPARE(f.storedName(3), nameOf(3));

    form->moveTo(NavigatorMove::Previous);
    form->name->setText(QStringLiteral("Gravado"));
    f.answers() = {MessageButton::Sim};
    form->moveTo(NavigatorMove::Next);
    QCOMPARE(form->shownCode(), 4);
    QCOMPARE(f.storedName(3), QStringLiteral("Gravado"));
    QCOMPARE(form->name->text(), nameOf(4));
}

void FormBarTest::aFailedSaveKeepsTheRecordAndSaidaAsks()
{
    Fixture f;
    auto* form = f.open(3);
    form->code->setText(QStringLiteral("4"));   // a code another record has
    // Save it: the write is refused (message 15), and "Cancelar" to the retry question stays.
    f.answers() = {MessageButton::Sim, MessageButton::Ok, MessageButton::Cancelar};
    form->moveTo(NavigatorMove::Next);
    QCOMPARE(form->code->text(), QStringLiteral("4"));   // still on the record, as typed
    QCOMPARE(f.storedName(3), nameOf(3));
    QVERIFY(!form->isClosed());

    // "Saída" now asks before the changes are dropped; "Cancelar" keeps the form, "Não" closes.
    f.answers() = {MessageButton::Cancelar};
    form->pressCancel();
    QVERIFY(!form->isClosed());
    QCOMPARE(f.shown().back().caption, QStringLiteral("Alteração Cancelada"));
    f.answers() = {MessageButton::Nao};
    form->pressCancel();
    QVERIFY(form->isClosed());
    OtherStation other(f.data.program.app);
    QVERIFY(other.read(3));
    QVERIFY(other.read(4));
    QCOMPARE(other.table().rec.nome, nameOf(4));
}

void FormBarTest::aRecordStartedWithIncluiIsSavedBeforeTheMove()
{
    Fixture f;
    {
        OtherStation other(f.data.program.app);
        QVERIFY(other.read(10));
        QVERIFY(other.table().remove());
    }
    auto* form = f.open(3);
    form->insertFromBar();
    QCOMPARE(form->windowTitle(), QStringLiteral("Registo será incluido"));
    QVERIFY(form->code->text() == QStringLiteral("0"));
    QVERIFY(!form->barInsertButton()->isEnabled());
    QVERIFY(!form->searchButton()->isEnabled());
    // Left blank, the required name refuses the move.
    form->moveTo(NavigatorMove::Next);
    QCOMPARE(form->windowTitle(), QStringLiteral("Registo será incluido"));
    QCOMPARE(f.storedName(10), QString());

    form->code->setText(QStringLiteral("10"));
    form->name->setText(QStringLiteral("Novo dez"));
    form->moveTo(NavigatorMove::Next);   // no question: a new record is saved first
    QCOMPARE(f.storedName(10), QStringLiteral("Novo dez"));
    QCOMPARE(form->shownCode(), 11);
    QCOMPARE(form->windowTitle(), QStringLiteral("Registro será alterado"));
    QVERIFY(form->barInsertButton()->isEnabled());
    QVERIFY(f.shown().empty());
}

void FormBarTest::searchFindsTextWhateverItsCaseAndGoesOn()
{
    Fixture f;
    auto* form = f.open(3);
    QString searchFor = QStringLiteral("ea 000");
    QTimer answer;
    answerSearchOptions(answer, [&](VCFSearchOptions* options) {
        QVERIFY(options->ignoreCaseBox()->isChecked());   // ticked at every call
        // Typed over whatever the window offers, and Enter, as the clerk answers it.
        QTest::keyClick(options->textEntry(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(options->textEntry(), searchFor);
        QTest::keyClick(options->textEntry(), Qt::Key_Return);
    });

    // A changed record is offered for saving first; "Não" drops the change.
    form->name->setText(QStringLiteral("Perdido"));
    f.answers() = {MessageButton::Nao};
    form->searchText(false);
    QCOMPARE(form->shownCode(), 4);   // "Ea 00004"
    QCOMPARE(form->windowTitle(), QStringLiteral("EA 000 was found in NOME field"));
    QCOMPARE(f.data.program.app.textSearch.text, QStringLiteral("EA 000"));
    QCOMPARE(f.storedName(3), nameOf(3));

    // Ctrl+S goes on from the match: no more.
    form->searchText(true);
    QCOMPARE(f.shown().back().caption, QStringLiteral("No Match Found!"));
    QVERIFY(f.shown().back().text.startsWith(
        QStringLiteral("No more matches have been found for the Search String:")));
    QCOMPARE(form->shownCode(), 4);
    QCOMPARE(form->windowTitle(), QStringLiteral("Registro será alterado"));

    // A fresh search that finds nothing leaves the record shown before it.
    form->moveTo(NavigatorMove::Next);
    searchFor = QStringLiteral("zzz");
    form->searchText(false);
    QVERIFY(f.shown().back().text.startsWith(
        QStringLiteral("No match has been found for the Search String:")));
    QCOMPARE(form->shownCode(), 5);
}

void FormBarTest::aSearchListNamingNoTextFieldIsToldAndSearchesNothing()
{
    // NOME would find "Ea 00004"; a misspelled name and a number field beside it stop the
    // search before it reads a record.
    Fixture f;
    auto* form = f.open(3, Request::Change, 1, false,
                        {{QStringLiteral("NOME"), QStringLiteral("NOME")},
                         {QStringLiteral("TST:NOMEE"), QStringLiteral("NOMEE")},
                         {QStringLiteral("CODIGO"), QStringLiteral("CODIGO")}});
    QTimer answer;
    answerSearchOptions(answer, [](VCFSearchOptions* options) {
        QTest::keyClicks(options->textEntry(), QStringLiteral("ea 000"));
        QTest::keyClick(options->textEntry(), Qt::Key_Return);
    });

    QTest::mouseClick(form->searchButton(), Qt::LeftButton);
    QTRY_VERIFY(!f.shown().empty());
    QCOMPARE(f.shown().back().caption, QStringLiteral("Pesquisa"));
    QCOMPARE(f.shown().back().text,
             QStringLiteral("A pesquisa não foi feita: o arquivo TESTE não tem o campo de texto "
                            "TST:NOMEE, CODIGO que este cadastro procura.\n"
                            "Avise o suporte do sistema."));
    QCOMPARE(form->shownCode(), 3);
    QCOMPARE(form->windowTitle(), QStringLiteral("Registro será alterado"));
    QVERIFY(!form->isClosed());
}

void FormBarTest::viewStaysViewAndTheHistoryKeyCopiesTheLastSaved()
{
    Fixture f;
    auto* form = f.open(3);
    form->name->setText(QStringLiteral("Guardado"));
    form->pressOk();
    QVERIFY(form->isClosed());
    QCOMPARE(f.storedName(3), QStringLiteral("Guardado"));

    auto* view = f.open(7, Request::View);
    QCOMPARE(view->windowTitle(), QStringLiteral("Visualiza Registro"));
    view->moveTo(NavigatorMove::Next);
    QCOMPARE(view->shownCode(), 8);
    QCOMPARE(view->windowTitle(), QStringLiteral("Visualiza Registro"));
    view->name->setText(QStringLiteral("Não grava"));
    view->pressOk();   // OK does nothing in a view
    QVERIFY(!view->isClosed());
    view->copyFromHistory();   // nor does the history
    QCOMPARE(view->name->text(), QStringLiteral("Não grava"));
    f.answers() = {MessageButton::Nao};
    view->pressCancel();
    QVERIFY(view->isClosed());
    QCOMPARE(f.storedName(8), nameOf(8));

    auto* form2 = f.open(9);
    QApplication::setActiveWindow(&f.area);
    form2->name->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form2->name));
    QTest::keyPress(form2->name, Qt::Key_Shift, Qt::ControlModifier);
    QCOMPARE(form2->name->text(), QStringLiteral("Guardado"));
}

// An insert form with the auto-number option shows the code it holds; "&Saída" gives it back
// and OK stores the record under it. A record started with "&Inclui" holds a code the same way
// until the form ends.
void FormBarTest::anInsertFormHoldsItsCodeUntilItEnds()
{
    Fixture f(25);
    auto* insert = f.open(0, Request::Insert, 1, true);
    QCOMPARE(insert->shownCode(), 26);
    QCOMPARE(heldCodes(f.data.program.app), (std::vector<std::int64_t>{26}));
    insert->pressCancel();
    QVERIFY(insert->isClosed());
    QVERIFY(heldCodes(f.data.program.app).empty());
    QCOMPARE(f.storedName(26), QString());

    insert = f.open(0, Request::Insert, 1, true);
    QCOMPARE(insert->shownCode(), 26);
    insert->name->setText(QStringLiteral("Vinte e seis"));
    insert->pressOk();
    QVERIFY(insert->isClosed());
    QCOMPARE(f.storedName(26), QStringLiteral("Vinte e seis"));
    QVERIFY(heldCodes(f.data.program.app).empty());

    auto* form = f.open(3, Request::Change, 1, true);
    form->insertFromBar();
    QCOMPARE(form->shownCode(), 27);
    QCOMPARE(heldCodes(f.data.program.app), (std::vector<std::int64_t>{27}));
    f.answers() = {MessageButton::Nao};   // leave the new record unsaved
    form->pressCancel();
    QVERIFY(form->isClosed());
    QVERIFY(heldCodes(f.data.program.app).empty());
    QCOMPARE(f.storedName(27), QString());
}

UI_TEST_CLASS(FormBarTest)

namespace {

enum class WayOut { Move, Inclui, Search, SearchAgain, Saida, FrameClosing };

} // namespace

Q_DECLARE_METATYPE(WayOut)
Q_DECLARE_METATYPE(shell::frames::NavigatorMove)

void FormBarTest::everyWayOutOfTheRecordTellsTheFormFirst_data()
{
    QTest::addColumn<WayOut>("way");
    QTest::addColumn<NavigatorMove>("move");
    QTest::addColumn<int>("reached");   // the code shown afterwards (-1: the form closed)
    QTest::newRow("|<") << WayOut::Move << NavigatorMove::First << 1;
    QTest::newRow("<<") << WayOut::Move << NavigatorMove::TenBack << 1;
    QTest::newRow("<") << WayOut::Move << NavigatorMove::Previous << 2;
    QTest::newRow(">") << WayOut::Move << NavigatorMove::Next << 4;
    QTest::newRow(">>") << WayOut::Move << NavigatorMove::TenForward << 13;
    QTest::newRow(">|") << WayOut::Move << NavigatorMove::Last << 25;
    QTest::newRow("Inclui") << WayOut::Inclui << NavigatorMove::First << 0;
    QTest::newRow("? 00007") << WayOut::Search << NavigatorMove::First << 7;
    QTest::newRow("Ctrl+S after ? 0001") << WayOut::SearchAgain << NavigatorMove::First << 10;
    QTest::newRow("Saída") << WayOut::Saida << NavigatorMove::First << -1;
    QTest::newRow("the frame's closing notice")
        << WayOut::FrameClosing << NavigatorMove::First << 3;
}

// The form on a record with a name typed; the clerk leaves the record each way there is, and
// answers "Não" where asked to save: the form is told once, while that record is still shown
// and before anything is asked, whatever the way.
void FormBarTest::everyWayOutOfTheRecordTellsTheFormFirst()
{
    QFETCH(WayOut, way);
    QFETCH(NavigatorMove, move);
    QFETCH(int, reached);
    TesteForm::Left left;   // outlives the form, which the fixture closes
    Fixture f;
    QApplication::setActiveWindow(&f.area);   // the bar's keys go to the active window
    QVERIFY(QTest::qWaitForWindowActive(&f.area));
    QString searchFor = QStringLiteral("00007");
    QTimer answer;
    answerSearchOptions(answer, [&searchFor](VCFSearchOptions* options) {
        // Typed over whatever the window offers, and Enter, as the clerk answers it.
        QTest::keyClick(options->textEntry(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(options->textEntry(), searchFor);
        QTest::keyClick(options->textEntry(), Qt::Key_Return);
    });
    QPointer<TesteForm> form = f.open(3);
    QVERIFY(form);
    int from = 3;
    if (way == WayOut::SearchAgain) {
        searchFor = QStringLiteral("0001");
        QTest::mouseClick(form->searchButton(), Qt::LeftButton);
        from = form->shownCode();
        QCOMPARE(from, 1);
        // The frame active again once the search window is gone, as the window system makes it.
        QApplication::setActiveWindow(&f.area);
        QVERIFY(QTest::qWaitForWindowActive(&f.area));
    }
    form->left = &left;
    form->shown = &f.shown();
    form->name->setText(QStringLiteral("Digitado"));
    f.answers() = {MessageButton::Nao};
    switch (way) {
    case WayOut::Move:
        QTest::mouseClick(form->moveButton(move), Qt::LeftButton);
        break;
    case WayOut::Inclui:
        QTest::mouseClick(form->barInsertButton(), Qt::LeftButton);
        break;
    case WayOut::Search:
        QTest::mouseClick(form->searchButton(), Qt::LeftButton);
        break;
    case WayOut::SearchAgain:
        form->name->setFocus();
        QTest::keyClick(form->name, Qt::Key_S, Qt::ControlModifier);
        break;
    case WayOut::Saida:
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
        break;
    case WayOut::FrameClosing:
        frameClosing(f.data.program.app).begin();
        break;
    }
    if (reached < 0)
        QVERIFY(!form || form->isClosed());
    else
        QCOMPARE(form->shownCode(), reached);
    QCOMPARE(left, (TesteForm::Left{{from, 0}}));
}

#include "form_bar_uitest.moc"
