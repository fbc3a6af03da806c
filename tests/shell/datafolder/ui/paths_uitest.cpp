// The data-folder windows offscreen: rows of Paths inserted, changed and deleted through the
// entry form (a change made meanwhile by another station included), the question before typed
// text is dropped, a row without a folder refused, relative folders, the refused drive mapping,
// the choice of an existing or a missing folder with the folder remembered for the next
// opening, relative and Windows rows chosen from another working folder, the one-letter
// locator, the choice at program start, and the access parameters window's OK and "Cancela".
#include "shell/datafolder/ui/folder_entry.h"
#include "shell/datafolder/ui/program_setup.h"
#include "shell/datafolder/ui/select_path.h"
#include "shell/datafolder/ui/update_paths.h"

#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "startup/table_registry.h"
#include "startup/tables/paths.h"
#include "tests/shell/frame_fixture.h"
#include "tests/support/files.h"
#include "tests/support/mdi_windows.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/table_rows.h"

#include "platform/ini/ini_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using namespace shell;
using startup::MessageButton;
using startup::PathsRecord;

namespace {

using test_support::openWindow;

// Stands for a second station: its own ProcedureContext on the same AppState opens the Paths
// table, so its reads and writes reach the table beside the window under test, as another user's
// would.
struct Station {
    explicit Station(AppState& app) : context(app) { context.useTable(startup::pathsTable()); }
    platform::tables::Table<PathsRecord>& paths()
    {
        return context.tables().table(startup::pathsTable());
    }
    std::vector<PathsRecord> rows()
    {
        // Reads every row in KEYSORT order by stepping next() until it fails and copying rec after
        // each step.
        std::vector<PathsRecord> out;
        (void)paths().setKey(QStringLiteral("KEYSORT"));
        while (paths().next())
            out.push_back(paths().rec);
        return out;
    }
    // Writes the rows (folder, comments) in one transaction.
    bool add(const std::vector<PathsRecord>& rows)
    {
        // The result of addRows is reduced to bool, so callers see only success or failure.
        return bool(test_support::addRows(paths(), rows));
    }
    ProcedureContext context;
};

// The test process's working folder, moved elsewhere for a while and put back after.
struct WorkingFolder {
    // previous is a member initializer, so it captures the current folder before this body changes
    // it; the destructor restores it even when a failed check returns from the test early.
    explicit WorkingFolder(const QString& folder) { QDir::setCurrent(folder); }
    ~WorkingFolder() { QDir::setCurrent(previous); }
    QString previous = QDir::currentPath();
};

QStringList entriesOf(const QString& folder)
{
    // Hidden entries count and . and .. do not, so comparing these lists proves that nothing at
    // all was created in the folder.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

struct Fixture {
    // program is declared before manager and so is built first, which lets manager take its
    // program, work and common data folders; app.dataPaths then points at manager so every window
    // opened here uses it.
    Fixture()
        : manager({program.app.folders.program, program.app.folders.work,
                   program.app.folders.commonData})
    {
        program.app.dataPaths = &manager;
        area.resize(900, 700);
        area.show();
    }
    ~Fixture()
    {
        // Windows are closed in the body, before the members are destroyed, so they close while
        // the manager and the app they use still exist.
        test_support::closeAreaWindows(area);
    }
    shell::datafolder::SelectPath* openSelect(Request request = Request::None)
    {
        // The window is built with the context by reference and then takes ownership of it through
        // adoptContext, so the context lives as long as the window; Request::Select shows the
        // select button and lets pressing it choose a folder.
        auto context = std::make_unique<ProcedureContext>(program.app);
        context->setGlobalRequest(request);
        auto* window = new shell::datafolder::SelectPath(*context);
        window->adoptContext(std::move(context));
        window->openInArea(area);
        return window;
    }
    static bool settled(shell::datafolder::SelectPath* w)
    {
        // Waits until the window is neither calling a form nor updating its list; qWaitFor returns
        // false after its default timeout, which makes the caller's QVERIFY fail.
        return QTest::qWaitFor([&] { return !w->isCalling() && !w->isUpdating(); });
    }
    QString folder(const QString& name) const
    {
        return QDir(program.app.folders.program).filePath(name);
    }
    std::vector<QString> listed(shell::datafolder::SelectPath* w)
    {
        std::vector<QString> out;
        // Reads column 0 of each model row, the path text the list shows, in list order.
        for (int r = 0; r < w->listWidget()->model()->rowCount(); ++r)
            out.push_back(w->listWidget()->model()->index(r, 0).data().toString());
        return out;
    }
    // The answers the message sink gives to the questions shown, in order; tests queue one per
    // message they expect.
    std::deque<MessageButton>& answers() { return program.sink.answers; }

    frame_test::Program program;
    startup::DataPathManager manager;
    QMdiArea area;
};

} // namespace

// Each private slot is one test, and each builds its own Fixture, so no window, table row or
// choice carries from one test into the next.
class PathsWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void foldersAreInsertedChangedAndDeletedThroughTheForm();
    void typedTextIsNotDroppedWithoutAsking();
    void aRowWithoutAFolderIsRefused();
    void relativeFoldersAndNoDriveMapping();
    void choosingAnExistingOrAMissingFolder();
    void aFolderThatCannotBeMadeIsToldWithWhereWhyAndTheMend();
    void relativeAndWindowsRowsAreTakenAgainstTheProgramFolder();
    void oneLetterWalksThroughThePathsThatBeginWithIt();
    void theChoiceAtProgramStartRunsAsADialog();
    void theListAtStartIsTheProgramFoldersWhateverTheWorkingFolder();
    void accessParametersKeepThePreviousValuesOnCancel();
};

void PathsWindowsTest::foldersAreInsertedChangedAndDeletedThroughTheForm()
{
    Fixture f;
    auto* select = f.openSelect();
    // With an empty table nothing can be changed, and without a Select request the select button
    // stays hidden.
    QVERIFY(!select->changeButton()->isEnabled());
    QVERIFY(!select->selectButton()->isVisible());

    select->pressInsert();
    auto* form = openWindow<shell::datafolder::UpdatePaths>();
    QVERIFY(form);
    form->pathEntry()->setText(f.folder(QStringLiteral("dados")));
    form->findChild<QLineEdit*>(QStringLiteral("PAT:Comments"))->setText(QStringLiteral("Loja"));
    form->pressOk();
    QVERIFY(Fixture::settled(select));
    QCOMPARE(f.listed(select), std::vector<QString>{f.folder(QStringLiteral("dados"))});
    const QDir programFolder(f.program.app.folders.program);
    // Saving the first row writes the table file PATHS.TPS into the program folder.
    QVERIFY(QFileInfo::exists(programFolder.filePath(QStringLiteral("PATHS.TPS"))));

    Station other(f.program.app);
    select->pressChange();
    form = openWindow<shell::datafolder::UpdatePaths>();
    QVERIFY(form);
    // Another station changes the row meanwhile: the form shows its values and stays open.
    auto rows = other.rows();
    QCOMPARE(rows.size(), std::size_t{1});
    other.paths().rec.comments = QStringLiteral("Outra estação");
    QVERIFY(other.paths().put());
    form->findChild<QLineEdit*>(QStringLiteral("PAT:Comments"))->setText(QStringLiteral("Minha"));
    // The form's save meets the other station's change: it fails, the form stays open and reloads
    // the stored comment in place of "Minha"; typing it again and pressing OK then writes over the
    // new values.
    form->pressOk();
    QVERIFY(!form->isClosed());
    QCOMPARE(form->findChild<QLineEdit*>(QStringLiteral("PAT:Comments"))->text(),
             QStringLiteral("Outra estação"));
    form->findChild<QLineEdit*>(QStringLiteral("PAT:Comments"))->setText(QStringLiteral("Minha"));
    form->pressOk();
    QVERIFY(Fixture::settled(select));
    QCOMPARE(other.rows().at(0).comments, QStringLiteral("Minha"));

    // One Ok answer confirms the delete question; the row is then gone from both the table and the
    // list.
    f.answers() = {MessageButton::Ok};
    select->pressDelete();
    QVERIFY(Fixture::settled(select));
    QVERIFY(other.rows().empty());
    QVERIFY(f.listed(select).empty());
}

void PathsWindowsTest::typedTextIsNotDroppedWithoutAsking()
{
    Fixture f;
    auto* select = f.openSelect();
    select->pressInsert();
    auto* form = openWindow<shell::datafolder::UpdatePaths>();
    form->pathEntry()->setText(QStringLiteral("/srv/loja"));
    // Cancel with typed text asks under the caption "Alteração Cancelada": "Cancelar" returns to
    // the form, "Nao" drops the text and writes nothing, and "Sim" saves it as a new row.
    f.answers() = {MessageButton::Cancelar};
    form->pressCancel();
    QVERIFY(!form->isClosed());
    QCOMPARE(f.program.sink.shown.back().caption, QStringLiteral("Alteração Cancelada"));
    f.answers() = {MessageButton::Nao};
    form->pressCancel();
    QVERIFY(Fixture::settled(select));
    Station other(f.program.app);
    QVERIFY(other.rows().empty());

    // "Sim" saves what was typed.
    select->pressInsert();
    form = openWindow<shell::datafolder::UpdatePaths>();
    form->pathEntry()->setText(QStringLiteral("/srv/loja"));
    f.answers() = {MessageButton::Sim};
    form->pressCancel();
    QVERIFY(Fixture::settled(select));
    QCOMPARE(other.rows().size(), std::size_t{1});
}

void PathsWindowsTest::aRowWithoutAFolderIsRefused()
{
    const QString told = QStringLiteral("Informe o caminho da pasta de dados.");
    Fixture f;
    auto* select = f.openSelect();
    select->pressInsert();
    auto* form = openWindow<shell::datafolder::UpdatePaths>();
    QVERIFY(form);
    auto* comments = form->findChild<QLineEdit*>(QStringLiteral("PAT:Comments"));
    // An empty path and one of blanks only are both refused with the same message and the form
    // stays open; a comment alone never makes a row.
    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        form->pathEntry()->setText(blank);
        comments->setText(QStringLiteral("Sem caminho"));
        form->pressOk();
        QVERIFY(!form->isClosed());
        QCOMPARE(f.program.sink.shown.back().text, told);
    }
    Station other(f.program.app);
    QVERIFY(other.rows().empty());
    const QString folder = f.folder(QStringLiteral("dados"));
    form->pathEntry()->setText(folder);
    form->pressOk();
    QVERIFY(Fixture::settled(select));
    QCOMPARE(other.rows().size(), std::size_t{1});

    // A change that blanks the folder is refused too, and the row keeps its folder.
    select->pressChange();
    form = openWindow<shell::datafolder::UpdatePaths>();
    QVERIFY(form);
    form->pathEntry()->clear();
    // Counting the messages before OK shows that exactly one new message, the same refusal, is
    // shown when a change blanks the folder.
    const auto shown = f.program.sink.shown.size();
    form->pressOk();
    QVERIFY(!form->isClosed());
    QCOMPARE(f.program.sink.shown.size(), shown + 1);
    QCOMPARE(f.program.sink.shown.back().text, told);
    // "Nao" to the cancel question drops the blanked text, so the stored row keeps its folder.
    f.answers() = {MessageButton::Nao};
    form->pressCancel();
    QVERIFY(Fixture::settled(select));
    QCOMPARE(other.rows().at(0).path, folder);
}

void PathsWindowsTest::relativeFoldersAndNoDriveMapping()
{
    Fixture f;
    auto* select = f.openSelect();
    select->pressInsert();
    auto* form = openWindow<shell::datafolder::UpdatePaths>();
    form->pathEntry()->setText(f.folder(QStringLiteral("DADOS")));
    // Checking the relative box rewrites a folder inside the program folder as "./DADOS".
    form->relativeBox()->setChecked(true);
    QCOMPARE(form->pathEntry()->text(), QStringLiteral("./DADOS"));
    // pickFolder is replaced so no folder dialog opens; the picked folder lies outside the program
    // folder, so it stays absolute although the relative box is checked.
    form->folderEntry()->pickFolder = [](const QString&) {
        return QStringLiteral("/outro/lugar");
    };
    form->findChild<QPushButton*>(QStringLiteral("xSelectPath"))->click();
    QCOMPARE(form->pathEntry()->text(), QStringLiteral("/outro/lugar"));   // outside: unchanged

    // The drive mapping stays drawn, switched off, its tip sending the shop to the system.
    const auto before = f.program.sink.shown.size();
    // Each drive-mapping control must exist, be disabled and carry the tip; clicking a disabled
    // control does nothing, so no message appears and the mapping line stays empty.
    for (const char* name : {"Button4", "LOC:Path", "Button5"}) {
        auto* control = form->findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(control, name);
        QVERIFY2(!control->isEnabled(), name);
        QVERIFY2(control->toolTip().contains(QStringLiteral("montadas pelo sistema")), name);
        QTest::mouseClick(control, Qt::LeftButton);
    }
    QCOMPARE(f.program.sink.shown.size(), before);
    QVERIFY(form->mappingLine()->text().isEmpty());
}

void PathsWindowsTest::choosingAnExistingOrAMissingFolder()
{
    Fixture f;
    const QString existing = f.folder(QStringLiteral("dados"));
    const QString missing = f.folder(QStringLiteral("nova/loja"));
    {
        Station other(f.program.app);
        // The station lives only in this block; the window then lists its two rows in key order,
        // the existing folder before the missing one.
        QVERIFY(other.add({{existing, {}}, {missing, {}}}));
    }
    auto* select = f.openSelect(Request::Select);
    QVERIFY(select->selectButton()->isVisible());
    Response response = Response::None;
    // Records the response the window finishes with, to tell a completed choice from a cancelled
    // one.
    QObject::connect(select, &ProcedureWindow::finished,
                     [&](Response r, int) { response = r; });
    QCOMPARE(f.listed(select), (std::vector<QString>{existing, missing}));

    // A missing folder answered "Não": the window stays, nothing chosen.
    select->list().TakeNewSelection(1);
    // Row 1 is the missing folder; pathMessageText(1) is the question asked before making it, and
    // "Nao" leaves the window open with nothing chosen.
    f.answers() = {MessageButton::Nao};
    select->pressSelect();
    QVERIFY(!select->isClosed());
    QVERIFY(!f.manager.IsFolderChosen());
    QCOMPARE(f.program.sink.shown.back().text, startup::pathMessageText(1));

    // Answered "Sim": every missing level is made and the folder chosen.
    f.answers() = {MessageButton::Sim};
    // "Sim" makes both missing levels, nova and loja, and chooses the folder; the window closes
    // with Completed and the choice is written under SelectPath/PreviousPath in the ini file at
    // programIniPath of the program folder.
    select->pressSelect();
    QVERIFY(select->isClosed());
    QCOMPARE(response, Response::Completed);
    QVERIFY(f.manager.IsFolderChosen());
    QVERIFY(QFileInfo(missing).isDir());
    QCOMPARE(f.manager.dataFolder(), missing);
    const platform::ini::IniFile ini(programIniPath(f.program.app.folders.program));
    QCOMPARE(ini.value(QStringLiteral("SelectPath"), QStringLiteral("PreviousPath"), {}), missing);

    // The next opening starts at the remembered folder; "Saída" in select mode chooses nothing.
    select = f.openSelect(Request::Select);
    // Opening in select mode clears the earlier choice, and the list starts at row 1, the
    // remembered folder; Close in select mode then finishes as Cancelled and chooses nothing.
    QVERIFY(!f.manager.IsFolderChosen());
    QCOMPARE(select->list().selected(), 1);
    QObject::connect(select, &ProcedureWindow::finished,
                     [&](Response r, int) { response = r; });
    select->pressClose();
    QCOMPARE(response, Response::Cancelled);
    QVERIFY(!f.manager.IsFolderChosen());

    // An existing folder is taken at once.
    select = f.openSelect(Request::Select);
    // No answers are queued here, since an existing folder is chosen without any question.
    select->list().TakeNewSelection(0);
    select->pressSelect();
    QVERIFY(select->isClosed());
    QVERIFY(f.manager.IsFolderChosen());
    QCOMPARE(f.manager.dataFolder(), existing);
}

// The first start of the shop's user: a folder whose parent this user may not write (for root,
// whom permissions do not hold back, a read-only disk) is included through the form and chosen;
// "Sim" to creating it fails, and the failure names the folder, the level refused and why, and
// the mend, before the question comes again. Nothing is made, nothing chosen.
void PathsWindowsTest::aFolderThatCannotBeMadeIsToldWithWhereWhyAndTheMend()
{
    Fixture f;
    const QString srv = f.folder(QStringLiteral("srv"));
    QVERIFY(QDir().mkpath(srv));
    // ReadOnlyFolder keeps srv unwritable while it lives; when that cannot be done the test is
    // skipped, as it needs the failure. The wanted folder is two levels below srv, so the first
    // level to fail is srv/vestrina.
    test_support::ReadOnlyFolder readOnly(srv);
    if (!readOnly.active())
        QSKIP("the folder could not be made read-only for this user");
    const QString wanted = srv + QStringLiteral("/vestrina/dados");

    auto* select = f.openSelect(Request::Select);
    select->pressInsert();
    auto* form = openWindow<shell::datafolder::UpdatePaths>();
    QVERIFY(form);
    // keyClicks types the path key by key, as a user would, instead of setting the text at once.
    QTest::keyClicks(form->pathEntry(), wanted);
    form->pressOk();
    QVERIFY(Fixture::settled(select));
    QCOMPARE(f.listed(select), std::vector<QString>{wanted});

    select->list().TakeNewSelection(0);
    const auto before = f.program.sink.shown.size();
    // Three answers for three messages: "Sim" to the question, Ok to the failure report, and "Nao"
    // when the question comes again, which leaves the window open and nothing chosen.
    f.answers() = {MessageButton::Sim, MessageButton::Ok, MessageButton::Nao};
    select->pressSelect();
    QVERIFY(!select->isClosed());
    QVERIFY(!f.manager.IsFolderChosen());
    QVERIFY(!QFileInfo::exists(srv + QStringLiteral("/vestrina")));
    QCOMPARE(f.program.sink.shown.size(), before + 3);
    QCOMPARE(f.program.sink.shown[before].text, startup::pathMessageText(1));
    QCOMPARE(f.program.sink.shown[before + 2].text, startup::pathMessageText(1));
    const QString told = f.program.sink.shown[before + 1].text;
    // Root is not held back by permissions, so the reason expected depends on the effective user:
    // a permission refusal for others, a read-only disk for root; only the permission case adds
    // the request to the administrator.
    const bool permissions = ::geteuid() != 0;
    QVERIFY2(told.startsWith(QStringLiteral("Erro criando caminho !\n\nA pasta \"%1\" não pôde "
                                            "ser criada: ao criar \"%2/vestrina\", %3.\n\n")
                                 .arg(wanted, srv,
                                      permissions
                                          ? QStringLiteral("sem permissão de acesso")
                                          : QStringLiteral("o disco está somente para leitura"))),
             qPrintable(told));
    if (permissions)
        QVERIFY2(told.contains(QStringLiteral("Peça ao administrador do computador que crie a "
                                              "pasta \"%1\" e a dê a este usuário")
                                   .arg(wanted)),
                 qPrintable(told));
    // The message is meant for a shop user, so it must name no shell command, and it must end by
    // telling the user to answer "Sim" again.
    for (const char* command : {"sudo", "mkdir", "chown", "no terminal"})
        QVERIFY2(!told.contains(QLatin1String(command)), qPrintable(told));
    QVERIFY2(told.endsWith(QStringLiteral("Depois, responda \"Sim\" de novo à pergunta que vem a "
                                          "seguir.")),
             qPrintable(told));
}

// Rows are taken as the program start takes [Preserved]: a relative row inside the program
// folder, wherever the program was started from; a row left by the older Windows program is
// refused with a message, and no folder is made for it anywhere.
void PathsWindowsTest::relativeAndWindowsRowsAreTakenAgainstTheProgramFolder()
{
    // Each case gets a fresh fixture with the working folder moved to an empty folder elsewhere,
    // so a row resolved against the working folder would leave something there, which the last
    // check of each case rules out.
    struct Case {
        const char* row;
        bool exists;                   // the folder is already there, inside the program folder
        std::deque<MessageButton> answers;
        const char* chosen;            // inside the program folder; nullptr: nothing chosen
        const char* told;              // the one message shown, or nullptr
    };
    // Backslashes in a relative row act as separators, so ".\\LOJA\\2024" becomes LOJA/2024 under
    // the program folder and is made after "Sim"; a drive path and a server path are refused with
    // one message and no question.
    const Case cases[] = {
        {"./LOJA", true, {}, "LOJA", nullptr},
        {".\\LOJA\\2024", false, {MessageButton::Sim}, "LOJA/2024",
         "Caminho não encontrado, criar ?"},
        {"C:\\VESTRINA\\DADOS", false, {}, nullptr,
         "O caminho \"C:\\VESTRINA\\DADOS\" é de uma instalação Windows"},
        {"\\\\servidor\\dados", false, {}, nullptr,
         "O caminho \"\\\\servidor\\dados\" é de uma instalação Windows"},
    };
    for (const auto& c : cases) {
        const QString row = QString::fromUtf8(c.row);
        Fixture f;
        test_support::DataFolder elsewhere;
        // started is declared after f and elsewhere, so it is destroyed first and the working
        // folder is restored before those go away.
        WorkingFolder started(elsewhere.path());
        if (c.exists)
            QDir().mkpath(f.folder(QString::fromUtf8(c.chosen)));
        {
            Station other(f.program.app);
            QVERIFY(other.add({{row, {}}}));
        }
        auto* select = f.openSelect(Request::Select);
        const QStringList programBefore = entriesOf(f.program.app.folders.program);
        select->list().TakeNewSelection(0);
        f.answers() = c.answers;
        select->pressSelect();

        // Exactly one message or none per case; the window closes only when a folder is chosen,
        // and a refused row leaves the program folder's entries as they were.
        QCOMPARE(f.program.sink.shown.size(), std::size_t{c.told ? 1u : 0u});
        if (c.told)
            QVERIFY2(f.program.sink.shown[0].text.startsWith(QString::fromUtf8(c.told)), c.row);
        QCOMPARE(f.manager.IsFolderChosen(), c.chosen != nullptr);
        QCOMPARE(select->isClosed(), c.chosen != nullptr);
        if (c.chosen) {
            QCOMPARE(f.manager.dataFolder(), f.folder(QString::fromUtf8(c.chosen)));
            QVERIFY(QFileInfo(f.manager.dataFolder()).isDir());
        } else {
            QCOMPARE(entriesOf(f.program.app.folders.program), programBefore);
        }
        QCOMPARE(entriesOf(elsewhere.path()), QStringList());
    }
}

void PathsWindowsTest::oneLetterWalksThroughThePathsThatBeginWithIt()
{
    Fixture f;
    {
        Station other(f.program.app);
        // Two rows begin with D in different case and one with E, so the key must match regardless
        // of case and skip the E row.
        QVERIFY(other.add({{QStringLiteral("D:\\A"), {}},
                           {QStringLiteral("d:\\b"), {}},
                           {QStringLiteral("E:\\c"), {}}}));
    }
    auto* select = f.openSelect();
    // Starting from row 2, the E row, each press of D moves to the next path beginning with that
    // letter: first "D:\\A", then "d:\\b".
    select->list().TakeNewSelection(2);
    const std::vector<QString> expected{QStringLiteral("D:\\A"), QStringLiteral("d:\\b")};
    for (const auto& path : expected) {
        QTest::keyClick(select->listWidget(), Qt::Key_D, Qt::NoModifier);
        const int row = select->list().selected();
        QCOMPARE(select->listWidget()->model()->index(row, 0).data().toString(), path);
    }
}

void PathsWindowsTest::theChoiceAtProgramStartRunsAsADialog()
{
    Fixture f;
    const QString existing = f.folder(QStringLiteral("dados"));
    {
        Station other(f.program.app);
        QVERIFY(other.add({{existing, {}}}));
    }
    // selectPathAtStart runs the window as a dialog and returns only when it is finished, so the
    // test acts from a timer firing every 20 ms inside that loop; the timer stops once the window
    // is visible, so Select is pressed only once.
    QTimer choose;
    QObject::connect(&choose, &QTimer::timeout, [&] {
        if (auto* select = openWindow<shell::datafolder::SelectPath>(); select && select->isVisible()) {
            choose.stop();
            select->pressSelect();
        }
    });
    choose.start(20);
    shell::datafolder::selectPathAtStart(f.program.app);
    QVERIFY(f.manager.IsFolderChosen());
    QCOMPARE(f.manager.dataFolder(), existing);
}

// At start no data folder is known yet: the list is still the one in the program folder, and
// nothing is left in the folder the program was started from.
void PathsWindowsTest::theListAtStartIsTheProgramFoldersWhateverTheWorkingFolder()
{
    Fixture f;
    // With the data folder cleared, as at start, the list must still come from the program
    // folder's table.
    f.program.app.folders.data.clear();
    const QString known = f.folder(QStringLiteral("dados"));
    {
        Station other(f.program.app);
        QVERIFY(other.add({{known, QStringLiteral("Loja")}}));
    }
    test_support::DataFolder elsewhere;
    // Run once from the program folder and once from elsewhere: both runs must list the same row,
    // Close must choose nothing, and the elsewhere folder must stay empty.
    for (const QString& folder : {f.program.app.folders.program, elsewhere.path()}) {
        WorkingFolder started(folder);
        std::vector<QString> listed;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (auto* select = openWindow<shell::datafolder::SelectPath>(); select && select->isVisible()) {
                look.stop();
                listed = f.listed(select);
                select->pressClose();
            }
        });
        look.start(20);
        shell::datafolder::selectPathAtStart(f.program.app);
        QCOMPARE(listed, std::vector<QString>{known});
        QVERIFY(!f.manager.IsFolderChosen());
    }
    QCOMPARE(entriesOf(elsewhere.path()), QStringList());
}

void PathsWindowsTest::accessParametersKeepThePreviousValuesOnCancel()
{
    Fixture f;
    // The starting values Cancel must leave as they were, even after a new path is typed and the
    // use-at-start box is checked.
    f.program.app.defaultPath = QStringLiteral("/srv/antiga");
    f.program.app.setDefaultPath = 0;
    const auto open = [&] {
        auto context = std::make_unique<ProcedureContext>(f.program.app);
        auto* window = new shell::datafolder::ProgramSetup(*context);
        window->adoptContext(std::move(context));
        window->openInArea(f.area);
        return window;
    };
    auto* setup = open();
    QCOMPARE(setup->pathEntry()->text(), QStringLiteral("/srv/antiga"));
    setup->pathEntry()->setText(QStringLiteral("/srv/nova"));
    setup->useAtStartBox()->setChecked(true);
    setup->cancel();
    QCOMPARE(f.program.app.defaultPath, QStringLiteral("/srv/antiga"));
    QCOMPARE(f.program.app.setDefaultPath, std::uint8_t{0});

    setup = open();
    // The picked folder lies inside the program folder, so with the relative box checked accept
    // stores "./DADOS", and the checked use-at-start box sets setDefaultPath to 1.
    setup->folderEntry()->pickFolder = [&](const QString&) {
        return f.folder(QStringLiteral("DADOS"));
    };
    setup->findChild<QPushButton*>(QStringLiteral("xSelectPath"))->click();
    setup->relativeBox()->setChecked(true);
    setup->useAtStartBox()->setChecked(true);
    setup->accept();
    QCOMPARE(f.program.app.defaultPath, QStringLiteral("./DADOS"));
    QCOMPARE(f.program.app.setDefaultPath, std::uint8_t{1});
}

// The test class is declared in this source file, so the moc output for its Q_OBJECT is included
// right after.
UI_TEST_CLASS(PathsWindowsTest)
#include "paths_uitest.moc"
