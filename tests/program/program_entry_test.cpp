// The program start and shut-down against real folders: the hook switches of preferences.ini,
// the single running copy, the choice of the data folder, the tables of a first start, the
// restart loop, the stop and halt handlers, the frame title and the documents the desktop may
// open.
#include "program/program_entry.h"

#include "shell/main_frame_rules.h"
#include "shell/single_copy.h"
#include "startup/data_context.h"
#include "startup/exit_status.h"
#include "startup/message_sink.h"
#include "program/preferences.h"
#include "program/program_hooks.h"
#include "reports/grids/crosstab_settings.h"
#include "startup/table_mirrors.h"
#include "startup/table_registry.h"
#include "startup/thread_hooks.h"

#include "platform/files/background_cleanup.h"
#include "platform/ini/ini_file.h"
#include "platform/tables/table.h"
#include "tests/support/data_folder.h"
#include "tests/support/files.h"
#include "tests/startup/whole_orders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <optional>
#include <vector>

using startup::MessageButton;
using program::ProgramEnd;
using startup::ProgramHalted;

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Answers with the scripted buttons in turn, then "Não" when offered, else the default; keeps
// every message shown.
class AnswerSink final : public startup::MessageSink {
public:
    int show(const startup::MessageRequest& request) override
    {
        shown.push_back(request);
        if (!answers.empty()) {
            const MessageButton answer = answers.front();
            answers.pop_front();
            return static_cast<int>(answer);
        }
        for (MessageButton b : request.buttons)
            if (b == MessageButton::Nao)
                return static_cast<int>(b);
        return static_cast<int>(request.defaultButton);
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto& m : shown)
            out << m.text;
        return out;
    }
    std::deque<MessageButton> answers;
    std::vector<startup::MessageRequest> shown;
};

using test_support::writeAll;

QStringList tableFiles(const QString& folder)
{
    QStringList files =
        QDir(folder).entryList({QStringLiteral("*.TPS"), QStringLiteral("*.tps")}, QDir::Files);
    files.sort();
    return files;
}

// One start of the program: its program folder, the user's answers and what Main saw.
struct Start {
    test_support::DataFolder root;
    QString program = root.file(QStringLiteral("programa"));
    AnswerSink plain;                        // the plain box
    AnswerSink window;                       // the program's message window
    std::deque<std::optional<QString>> picks; // the folder choice: a folder, or nullopt (cancel)
    std::deque<bool> shift;                  // Shift as read after each run of Main, then up
    QStringList mainRuns;                    // the data folder of each run of Main
    int folderChoices = 0;
    int serviceStops = 0;
    std::function<void(shell::AppState&)> duringMain;
    bool shiftAtStart = false;

    Start()
    {
        QDir().mkpath(program);
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.file(QStringLiteral("xdg-data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.file(QStringLiteral("xdg-config"))));
        // The single-copy lock goes to a runtime folder of this start's own, so that starts
        // running side by side in other test processes do not see each other.
        const QString runtime = root.file(QStringLiteral("xdg-runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    }

    QString commonData() const { return root.file(QStringLiteral("xdg-data/vestrina")); }

    // [Preserved] as this start left it: "GLO:DefaultPath|GLO:SetDefaultPath".
    QString keptFolder() const
    {
        const auto doc = platform::ini::IniFile(program::programIniFilePath(program)).read();
        return doc.value(QStringLiteral("Preserved"), QStringLiteral("GLO:DefaultPath"))
                   .value_or(QString())
            + QLatin1Char('|')
            + doc.value(QStringLiteral("Preserved"), QStringLiteral("GLO:SetDefaultPath"))
                  .value_or(QString());
    }

    void preserved(const QString& defaultPath, const QString& setDefaultPath)
    {
        writeAll(program::programIniFilePath(program),
                 QStringLiteral("[Preserved]\r\nGLO:DefaultPath=%1\r\nGLO:SetDefaultPath=%2\r\n")
                     .arg(defaultPath, setDefaultPath)
                     .toUtf8());
    }

    program::ProgramEntryOptions options()
    {
        program::ProgramEntryOptions o;
        o.programFolder = program;
        o.plainMessages = &plain;
        o.programMessages = [this](shell::AppState&) -> startup::MessageSink* { return &window; };
        o.haltEnding = &startup::ProgramHalt::throwHalted;
        o.main = [this](shell::AppState& app) {
            mainRuns << app.folders.data;
            if (duringMain)
                duringMain(app);
        };
        o.selectPath = [this](shell::AppState& app) {
            ++folderChoices;
            if (picks.empty())
                return;
            const std::optional<QString> pick = picks.front();
            picks.pop_front();
            if (pick) {
                app.dataPaths->SetPath(*pick);
                app.dataPaths->SetFolderChosen();
            }
        };
        o.shiftHeldAtStart = [this] { return shiftAtStart; };
        o.shiftHeld = [this] {
            if (shift.empty())
                return false;
            const bool held = shift.front();
            shift.pop_front();
            return held;
        };
        o.accessControl.stop = [this](shell::AppState&) { ++serviceStops; };
        o.autoComplete.stop = [this](shell::AppState&) { ++serviceStops; };
        return o;
    }

    ProgramEnd run() { return program::ProgramEntry(options()); }
};

} // namespace

// ---- preferences.ini -------------------------------------------------------------------------

TEST(ProgramEntry, hookSwitchesAreAppliedAndWrittenBackAsRead)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> file;     // nullopt: no preferences.ini
        bool programWindow;                 // messages go to the program's window
        bool haltHook;
        const char* written[3];
    };
    const Case cases[] = {
        {"missing file", std::nullopt, true, true, {"1", "1", "1"}},
        {"halt hook off", "[0]\r\nMessageHook=1\r\nStopHook=1\r\nHaltHook=0\r\n", true, false,
         {"1", "1", "0"}},
        {"halt hook 7", "[0]\r\nHaltHook=7\r\n", true, false, {"1", "1", "7"}},
        {"message hook off", "[0]\r\nMessageHook=0\r\n", false, true, {"0", "1", "1"}},
        {"256 is a byte 0", "[0]\r\nMessageHook=256\r\nStopHook=x\r\n", false, true,
         {"0", "0", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start s;
        s.preserved(s.root.file(QStringLiteral("dados")), QStringLiteral("1"));
        QDir().mkpath(s.root.file(QStringLiteral("dados")));
        const QString prefs = program::preferencesFilePath(s.program);
        if (c.file)
            writeAll(prefs, *c.file + "[Launcher]\r\nAtalho=2\r\n");
        bool seen = false;
        s.duringMain = [&](shell::AppState& app) {
            seen = true;
            EXPECT_EQ(app.messages, c.programWindow ? static_cast<startup::MessageSink*>(&s.window)
                                                    : &s.plain);
            EXPECT_EQ(app.halt->hookInstalled(), c.haltHook);
        };
        EXPECT_EQ(s.run(), ProgramEnd::ShutDown);
        EXPECT_TRUE(seen);

        const platform::ini::IniFile ini(prefs);
        EXPECT_EQ(ini.value("0", "MessageHook"), QString::fromLatin1(c.written[0]));
        EXPECT_EQ(ini.value("0", "StopHook"), QString::fromLatin1(c.written[1]));
        EXPECT_EQ(ini.value("0", "HaltHook"), QString::fromLatin1(c.written[2]));
        if (c.file) {
            EXPECT_EQ(ini.value("Launcher", "Atalho"), QStringLiteral("2"));
        }
    }
}

TEST(ProgramHooks, otherSwitchValuesLeaveTheCurrentChoiceAlone)
{
    AnswerSink plain;
    AnswerSink window;
    startup::ProgramHalt halt(plain, &startup::ProgramHalt::throwHalted);
    struct Case {
        std::uint8_t value;
        bool windowAfter;
        bool haltHookAfter;
    };
    // Before each case: the window and the halt hook installed.
    for (const Case& c : {Case{7, true, true}, Case{0, false, false}, Case{1, true, true},
                          Case{255, true, true}}) {
        SCOPED_TRACE(c.value);
        shell::AppState app;
        app.halt = &halt;
        app.messages = &window;
        halt.setHookInstalled(true);
        program::applyHookSwitches(app, {c.value, c.value, c.value}, plain, &window);
        EXPECT_EQ(app.messages == &window, c.windowAfter);
        EXPECT_EQ(halt.hookInstalled(), c.haltHookAfter);
        EXPECT_EQ(static_cast<bool>(app.stop), c.value == 0 || c.value == 1);
    }
}

TEST(ProgramHooks, stopAsksToLeaveAndAbortHaltsAtOnce)
{
    struct Case {
        QString text;
        MessageButton answer;
        QString shown;
        bool halts;
    };
    const Case cases[] = {
        {{}, MessageButton::Ignorar, QStringLiteral("Sair?"), false},
        {QStringLiteral("Registro travado"), MessageButton::Ignorar,
         QStringLiteral("Registro travado"), false},
        {{}, MessageButton::Abortar, QStringLiteral("Sair?"), true},
        // A full disk under the message statistics: the halt says so, and ends as an error.
        {QStringLiteral("Erro durante o ADD() ao arquivo de Mensagens: disco cheio"),
         MessageButton::Abortar,
         QStringLiteral("Erro durante o ADD() ao arquivo de Mensagens: disco cheio"), true},
    };
    for (const auto& c : cases) {
        AnswerSink sink;
        sink.answers = {c.answer};
        startup::ProgramHalt halt(sink, &startup::ProgramHalt::throwHalted);
        std::optional<int> haltCode;
        QString haltText;
        try {
            program::StopHookHandler(sink, halt, c.text);
        } catch (const ProgramHalted& h) {
            haltCode = h.code();
            haltText = h.text();
        }
        EXPECT_EQ(haltCode.has_value(), c.halts) << c.shown.toStdString();
        if (c.halts) {
            EXPECT_EQ(*haltCode, startup::ErrorExitCode);
            EXPECT_EQ(haltText, QStringLiteral("O programa foi encerrado em \"Abortar\": ")
                                    + c.shown);
        }
        ASSERT_EQ(sink.shown.size(), 1u);
        const auto& m = sink.shown.front();
        EXPECT_EQ(m.text, c.shown);
        EXPECT_EQ(m.caption, QStringLiteral("Parar"));
        EXPECT_EQ(m.icon, startup::MessageIcon::Stop);
        EXPECT_EQ(m.buttons, (std::vector{MessageButton::Abortar, MessageButton::Ignorar}));
        EXPECT_EQ(m.defaultButton, MessageButton::Ignorar);
    }
}

TEST(ProgramEntry, installedHandlersShowThroughTheProgramWindow)
{
    Start s;
    s.preserved(s.program, QStringLiteral("1"));
    s.duringMain = [&](shell::AppState& app) {
        app.stop(QString());   // "Ignorar" by default: carries on
        EXPECT_EQ(s.window.texts(), QStringList{QStringLiteral("Sair?")});
        try {
            app.halt->halt(3, QStringLiteral("Falha no disco"));
            ADD_FAILURE() << "the halt returned";
        } catch (const ProgramHalted& h) {
            EXPECT_EQ(h.code(), 3);
        }
        ASSERT_EQ(s.window.shown.size(), 2u);
        EXPECT_EQ(s.window.shown[1].caption, QStringLiteral("Suspender"));
        EXPECT_EQ(s.window.shown[1].text, QStringLiteral("Falha no disco"));
        EXPECT_FALSE(app.halt->hookInstalled());   // the hook ran once and uninstalled itself
    };
    EXPECT_EQ(s.run(), ProgramEnd::ShutDown);
    EXPECT_TRUE(s.plain.shown.empty());
}

// ---- the single running copy -----------------------------------------------------------------

// The lock lives in a folder only this user may write to: the runtime folder when it is private,
// else the user's cache folder, never a shared one where another user could hold the name.
TEST(SingleCopy, lockLivesInAFolderOnlyTheUserCanWrite)
{
    test_support::DataFolder root;
    const auto folderWith = [&](const char* name, QFile::Permissions permissions) {
        const QString folder = root.file(QString::fromLatin1(name));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, permissions);
        return folder;
    };
    const auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QString own = folderWith("proprio", owner);
    const QString readable = folderWith("legivel", owner | QFile::ReadGroup | QFile::ExeGroup
                                                      | QFile::ReadOther | QFile::ExeOther);
    const QString shared = folderWith("compartilhada", owner | QFile::WriteOther
                                                           | QFile::ReadOther | QFile::ExeOther);
    const QString group = folderWith("grupo", owner | QFile::WriteGroup | QFile::ReadGroup
                                                  | QFile::ExeGroup);
    const QString cache = folderWith("cache", owner);
    // A folder every user writes, as /tmp is (sticky: only an entry's owner removes it).
    const QString everyones = folderWith("todos", owner);
    ASSERT_EQ(::chmod(QFile::encodeName(everyones).constData(), 01777), 0);
    const QString link = root.file(QStringLiteral("atalho"));
    ASSERT_TRUE(QFile::link(own, link));
    writeAll(root.file(QStringLiteral("arquivo")), "x");

    struct Case {
        QString runtime;
        QString cache;
        QString lock;   // empty: no lock at all
    };
    const QString inCache = cache + QStringLiteral("/vestrina/VESTRINAIA");
    const Case cases[] = {
        {own, cache, own + QStringLiteral("/VESTRINAIA")},
        {readable, cache, readable + QStringLiteral("/VESTRINAIA")},
        {shared, cache, inCache},
        {group, cache, inCache},
        {link, cache, inCache},
        {root.file(QStringLiteral("arquivo")), cache, inCache},
        {root.file(QStringLiteral("falta")), cache, inCache},
        {QString(), cache, inCache},
        {shared, shared, QString()},
        {everyones, QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runtime.toStdString() + " | " + c.cache.toStdString());
        EXPECT_EQ(shell::singleCopyLockPath(c.runtime, c.cache), c.lock);
    }
    EXPECT_FALSE(QFileInfo::exists(root.file(QStringLiteral("compartilhada/vestrina"))));
    if (::geteuid() == 0) {
        // Root sees a folder of another user as not its own.
        ASSERT_EQ(::chown(QFile::encodeName(own).constData(), 65534, 65534), 0);
        EXPECT_EQ(shell::singleCopyLockPath(own, cache), inCache);
    }
}

// The check comes first: a second copy is told and ends before the data folder is asked for or
// anything is written; the first copy holds the lock while it chooses the folder and runs.
TEST(SingleCopy, secondCopyEndsBeforeTheDataFolderIsChosen)
{
    Start s;
    const QString lockPath = shell::singleCopyLockPath();
    ASSERT_TRUE(lockPath.startsWith(s.root.file(QStringLiteral("xdg-runtime/"))));
    {
        QLockFile firstCopy(lockPath);
        ASSERT_TRUE(firstCopy.tryLock(0));
        EXPECT_EQ(s.run(), ProgramEnd::SecondCopy);
        ASSERT_EQ(s.plain.shown.size(), 1u);
        EXPECT_EQ(s.plain.shown[0].text,
                  QStringLiteral("Este programa já está ativo, provavelmente está minimizado. "
                                 "Portanto, não é necessário processá-lo outra vez.\nVerifique."));
        EXPECT_EQ(s.plain.shown[0].caption, QStringLiteral("Aviso"));
        EXPECT_EQ(s.plain.shown[0].icon, startup::MessageIcon::Stop);
        EXPECT_EQ(s.folderChoices, 0);
        EXPECT_TRUE(s.mainRuns.isEmpty());
        EXPECT_EQ(QDir(s.program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList());
        EXPECT_FALSE(QFileInfo::exists(s.commonData()));
    }

    s.plain.shown.clear();
    bool heldWhileChoosing = false;
    bool heldWhileRunning = false;
    auto options = s.options();
    options.selectPath = [&](shell::AppState& app) {
        heldWhileChoosing = app.singleCopyLock && app.singleCopyLock->isLocked();
        app.dataPaths->SetPath(s.program);
        app.dataPaths->SetFolderChosen();
    };
    options.main = [&](shell::AppState& app) {
        heldWhileRunning = app.singleCopyLock && app.singleCopyLock->isLocked()
            && QFileInfo(app.singleCopyLock->fileName()) == QFileInfo(lockPath);
    };
    EXPECT_EQ(program::ProgramEntry(options), ProgramEnd::ShutDown);
    EXPECT_TRUE(heldWhileChoosing);
    EXPECT_TRUE(heldWhileRunning);
    EXPECT_TRUE(s.plain.shown.empty());
    QLockFile next(lockPath);
    EXPECT_TRUE(next.tryLock(0));   // the ended copy let go of it
}

// ---- the data folder -------------------------------------------------------------------------

TEST(ProgramEntry, preservedFolderIsUsedWithoutAskingOrCreatedOnSim)
{
    struct Case {
        const char* name;
        QString defaultPath;         // "@" stands for the temporary root
        bool exists;
        std::vector<MessageButton> answers;
        QString dataFolder;          // relative to the root
    };
    const Case cases[] = {
        {"existing", "@/dados", true, {}, "dados"},
        {"missing, Sim", "@/novo/dados/2024", false, {MessageButton::Sim}, "novo/dados/2024"},
        {"relative to the program folder", ".\\DADOS", false, {MessageButton::Sim},
         "programa/DADOS"},
        {"backslashes", "@\\loja\\dados\\", true, {}, "loja/dados"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start s;
        QString path = c.defaultPath;
        path.replace(QLatin1Char('@'), s.root.path());
        const QString expected = s.root.file(c.dataFolder);
        if (c.exists)
            QDir().mkpath(expected);
        s.preserved(path, QStringLiteral("1"));
        s.plain.answers.assign(c.answers.begin(), c.answers.end());

        EXPECT_EQ(s.run(), ProgramEnd::ShutDown);
        EXPECT_EQ(s.mainRuns, QStringList{expected});
        EXPECT_TRUE(QFileInfo(expected).isDir());
        EXPECT_EQ(s.folderChoices, 0);
        EXPECT_EQ(s.plain.texts(), c.exists ? QStringList()
                                            : QStringList{QStringLiteral(
                                                  "Caminho não encontrado, criar ?")});
        if (!c.exists) {
            EXPECT_EQ(s.plain.shown.front().caption, QStringLiteral("Atenção"));
            EXPECT_EQ(s.plain.shown.front().defaultButton, MessageButton::Sim);
        }
        EXPECT_EQ(tableFiles(s.commonData()), QStringList{QStringLiteral("RunTimeF.TPS")});
    }
}

TEST(ProgramEntry, folderThatCannotBeCreatedIsAskedAgainUntilNao)
{
    const QString ask = QStringLiteral("Caminho não encontrado, criar ?");
    Start s;
    writeAll(s.root.file(QStringLiteral("arquivo")), "not a folder");
    s.preserved(s.root.file(QStringLiteral("arquivo/dados")), QStringLiteral("1"));
    // The failure says which folder, where and why.
    const QString failed =
        QStringLiteral("Erro criando caminho !\n\nA pasta \"%1\" não pôde ser criada: \"%2\" já "
                       "existe e não é uma pasta.\n\nVerifique o caminho e o disco.\n\nDepois, "
                       "responda \"Sim\" de novo à pergunta que vem a seguir.")
            .arg(s.root.file(QStringLiteral("arquivo/dados")),
                 s.root.file(QStringLiteral("arquivo")));
    s.plain.answers = {MessageButton::Sim, MessageButton::Ok, MessageButton::Sim,
                       MessageButton::Ok, MessageButton::Nao};

    EXPECT_EQ(s.run(), ProgramEnd::NoDataFolder);
    EXPECT_EQ(s.plain.texts(), (QStringList{ask, failed, ask, failed, ask}));
    EXPECT_TRUE(s.mainRuns.isEmpty());
    EXPECT_EQ(s.folderChoices, 0);
    // Ended before the shut-down: nothing written, no service stopped, nothing created.
    EXPECT_FALSE(QFileInfo::exists(program::preferencesFilePath(s.program)));
    EXPECT_EQ(s.serviceStops, 0);
    EXPECT_FALSE(QFileInfo::exists(s.commonData()));
    EXPECT_EQ(QDir(s.program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("vestrina.INI")});
}

// A folder of the older Windows program cannot be here: it is told once, nothing is made for
// it (no folder called "C:" in the program folder), and the user chooses the folder instead.
// A DONOS.INI that exists but cannot be used ends the start with a message naming it and what
// is wrong: going on with the default passwords would seal tables the other stations cannot open.
TEST(ProgramEntry, ownerPasswordFileThatCannotBeUsedEndsTheStartSayingWhy)
{
    Start s;
    s.preserved(s.root.file(QStringLiteral("dados")), QStringLiteral("1"));
    QDir().mkpath(s.root.file(QStringLiteral("dados")));
    const QString donos = s.root.file(QStringLiteral("xdg-config/vestrina/DONOS.INI"));
    QDir().mkpath(QFileInfo(donos).path());
    writeAll(donos, "[Donos]\nDados=segredo da loja\n");
    QFile::setPermissions(donos, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

    EXPECT_EQ(s.run(), ProgramEnd::OwnerPasswordsRefused);
    ASSERT_EQ(s.plain.shown.size(), 1u);
    EXPECT_EQ(s.plain.shown[0].caption, QStringLiteral("Senhas dos Donos"));
    EXPECT_TRUE(s.plain.shown[0].text.contains(donos)) << s.plain.shown[0].text.toStdString();
    EXPECT_TRUE(s.plain.shown[0].text.contains(QStringLiteral("permissão 604")));
    // The path on a line of its own, and what is wrong with the file as a sentence about it.
    EXPECT_EQ(s.plain.shown[0].text,
              QStringLiteral("As senhas dos donos dos arquivos não podem ser lidas: o arquivo\n%1\n"
                             "pode ser lido ou alterado por outros usuários (permissão 604); deve "
                             "ter a permissão 600.\n\nCorrija o arquivo e abra o programa de novo.")
                  .arg(donos));
    EXPECT_TRUE(s.mainRuns.isEmpty());
    EXPECT_TRUE(tableFiles(s.commonData()).isEmpty());

    // Made private, the next start goes on.
    QFile::setPermissions(donos, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(s.run(), ProgramEnd::ShutDown);
}

TEST(ProgramEntry, windowsFolderInPreservedIsToldAndTheChoiceIsShown)
{
    for (const char* given : {"C:\\VESTRINA\\DADOS", "\\\\servidor\\dados", "c:"}) {
        SCOPED_TRACE(given);
        Start s;
        s.preserved(QString::fromLatin1(given), QStringLiteral("1"));
        const QString picked = s.root.file(QStringLiteral("escolhida"));
        s.picks = {picked};

        EXPECT_EQ(s.run(), ProgramEnd::ShutDown);
        ASSERT_EQ(s.plain.shown.size(), 1u);
        EXPECT_TRUE(s.plain.shown[0].text.startsWith(
            QStringLiteral("O caminho \"%1\" é de uma instalação Windows")
                .arg(QString::fromLatin1(given))));
        EXPECT_EQ(s.plain.shown[0].caption, QStringLiteral("Atenção"));
        EXPECT_EQ(s.folderChoices, 1);
        EXPECT_EQ(s.mainRuns, QStringList{picked});
        EXPECT_EQ(QDir(s.program).entryList({QStringLiteral("*:*")}, QDir::AllEntries),
                  QStringList());
    }
}

TEST(ProgramEntry, folderChoiceIsAskedUnlessPreservedSaysOtherwise)
{
    struct Case {
        const char* name;
        std::optional<QString> setDefaultPath;   // nullopt: no vestrina.INI at all
        QString defaultPath;
        bool picks;
    };
    const Case cases[] = {
        {"no vestrina.INI, cancel", std::nullopt, {}, false},
        {"SetDefaultPath 0, cancel", QStringLiteral("0"), QStringLiteral("/nao/usar"), false},
        {"blank path, pick", QStringLiteral("1"), QString(), true},
        {"SetDefaultPath empty, pick", QString(), QStringLiteral("/nao/usar"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start s;
        if (c.setDefaultPath)
            s.preserved(c.defaultPath, *c.setDefaultPath);
        const QString picked = s.root.file(QStringLiteral("escolhida"));
        s.picks = {c.picks ? std::optional(picked) : std::nullopt};

        const ProgramEnd end = s.run();
        EXPECT_EQ(s.folderChoices, 1);
        EXPECT_TRUE(s.plain.shown.empty());
        if (c.picks) {
            EXPECT_EQ(end, ProgramEnd::ShutDown);
            EXPECT_EQ(s.mainRuns, QStringList{picked});
            EXPECT_TRUE(QFileInfo(picked).isDir());   // a chosen folder that is gone is made
        } else {
            EXPECT_EQ(end, ProgramEnd::NoDataFolder);
            EXPECT_TRUE(s.mainRuns.isEmpty());
            EXPECT_EQ(s.serviceStops, 0);
            EXPECT_FALSE(QFileInfo::exists(program::preferencesFilePath(s.program)));
        }
    }
}

// Once the administrator has switched off "use the default folder at start", every start asks,
// and the folder picked becomes the default without switching it back on.
TEST(ProgramEntry, aSwitchedOffDefaultFolderIsAskedAtEveryStart)
{
    Start s;
    const QString first = s.root.file(QStringLiteral("loja1"));
    const QString second = s.root.file(QStringLiteral("loja2"));
    s.preserved(s.root.file(QStringLiteral("antiga")), QStringLiteral("0"));
    const auto kept = [&] { return s.keptFolder(); };

    s.picks = {first, second};
    EXPECT_EQ(s.run(), ProgramEnd::ShutDown);
    EXPECT_EQ(s.folderChoices, 1);
    EXPECT_EQ(kept(), first + QStringLiteral("|0"));

    EXPECT_EQ(s.run(), ProgramEnd::ShutDown);
    EXPECT_EQ(s.folderChoices, 2);
    EXPECT_EQ(s.mainRuns, (QStringList{first, second}));
    EXPECT_EQ(kept(), second + QStringLiteral("|0"));
}

// A folder picked once is used at the next starts without asking, until Shift held at start (or
// as the frame closes) picks another; cancelling that choice ends the program as any cancelled
// choice does.
TEST(ProgramEntry, aPickedFolderStaysTheDefaultUntilShiftPicksAnother)
{
    Start s;
    const QString first = s.root.file(QStringLiteral("loja1"));
    const QString second = s.root.file(QStringLiteral("loja2"));
    const QString third = s.root.file(QStringLiteral("loja3"));
    const auto kept = [&] { return s.keptFolder(); };

    s.picks = {first};
    EXPECT_EQ(s.run(), ProgramEnd::ShutDown);
    EXPECT_EQ(s.folderChoices, 1);
    EXPECT_EQ(kept(), first + QStringLiteral("|1"));

    EXPECT_EQ(s.run(), ProgramEnd::ShutDown);   // asked nothing
    EXPECT_EQ(s.folderChoices, 1);
    EXPECT_EQ(s.mainRuns, (QStringList{first, first}));

    s.shiftAtStart = true;
    s.picks = {second};
    EXPECT_EQ(s.run(), ProgramEnd::ShutDown);
    EXPECT_EQ(s.folderChoices, 2);
    EXPECT_EQ(s.mainRuns.back(), second);
    EXPECT_EQ(kept(), second + QStringLiteral("|1"));

    // Shift as the frame closes: the folder chosen then is the next start's.
    s.shiftAtStart = false;
    s.shift = {true, false};
    s.picks = {third};
    EXPECT_EQ(s.run(), ProgramEnd::ShutDown);
    EXPECT_EQ(s.mainRuns.mid(3), (QStringList{second, third}));
    EXPECT_EQ(kept(), third + QStringLiteral("|1"));

    s.shiftAtStart = true;
    s.picks = {std::nullopt};
    EXPECT_EQ(s.run(), ProgramEnd::NoDataFolder);
    EXPECT_EQ(s.mainRuns.size(), 5);
    EXPECT_EQ(kept(), third + QStringLiteral("|1"));
    s.shiftAtStart = false;
    EXPECT_EQ(s.run(), ProgramEnd::ShutDown);
    EXPECT_EQ(s.mainRuns.back(), third);
}

// ---- the tables of a start -------------------------------------------------------------------

TEST(ProgramEntry, firstStartCreatesEveryRegisteredTableAndSecondConvertsNothing)
{
    Start s;
    const QString data = s.root.file(QStringLiteral("dados"));
    QDir().mkpath(data);
    s.preserved(data, QStringLiteral("1"));
    QStringList conversions;
    std::vector<std::int64_t> counts;
    s.duringMain = [&](shell::AppState& app) {
        platform::tables::TableSet tables(app.folders.data, app.tableHooks, app.ownerPasswords);
        startup::DataContext context(tables, *app.messages, *app.halt);
        context.setLayoutUpgrade([&](const QString& label, const QString&) {
            conversions << label;
            return startup::LayoutUpgrade::NothingConverted;
        });
        ASSERT_TRUE(app.dataPaths->ApplyDataPath(tables));
        program::openRegisteredTables(context);
        for (const auto* decl : startup::registeredDeclarations()) {
            auto& table = tables.instance(*decl);
            EXPECT_TRUE(table.isOpen()) << decl->label.toStdString();
            counts.push_back(table.records());
        }
        context.closeAll();
    };

    QStringList expectedFiles;
    QStringList labels;
    for (const auto& t : startup::registeredTables()) {
        if (!t.decl)
            continue;
        expectedFiles << startup::registeredFileName(t);
        if (t.label != QLatin1String("RESERVAS"))   // one layout only: nothing to convert
            labels << t.label;
    }
    expectedFiles.sort();

    ASSERT_EQ(s.run(), ProgramEnd::ShutDown);
    EXPECT_EQ(tableFiles(data), expectedFiles);
    EXPECT_EQ(expectedFiles.size(), 31);
    EXPECT_EQ(conversions, labels);   // each missing file was offered to the conversion first
    EXPECT_EQ(counts, std::vector<std::int64_t>(31, 0));
    EXPECT_TRUE(s.plain.shown.empty());
    EXPECT_TRUE(s.window.shown.empty());

    conversions.clear();
    counts.clear();
    ASSERT_EQ(s.run(), ProgramEnd::ShutDown);
    EXPECT_TRUE(conversions.isEmpty());
    EXPECT_EQ(tableFiles(data), expectedFiles);
    EXPECT_EQ(counts, std::vector<std::int64_t>(31, 0));
}

// The data folder reached through a link: on a second disk, or an external disk linked into the
// home folder. The tables refuse a link on their way, so the program uses the folder by its real
// path, taken when the folder is opened; the folder stays kept by the name the user gave it. A
// new folder gets its tables, an existing one opens whole, a write stopped midway there is
// undone under the link, and a folder truly moved since such a write is still refused.
TEST(ProgramEntry, aDataFolderReachedThroughALinkIsUsedByItsRealPath)
{
    Start s;
    const QString disk = s.root.file(QStringLiteral("segundo-disco"));
    const QString real = disk + QStringLiteral("/dados");
    const QString link = s.root.file(QStringLiteral("dados"));
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QFile::link(real, link));
    QString used;
    std::optional<QString> refusal;
    std::vector<std::int64_t> orderCounts;
    s.duringMain = [&](shell::AppState& app) {
        used = app.folders.data;
        platform::tables::TableSet tables(app.folders.data, app.tableHooks, app.ownerPasswords);
        startup::DataContext context(tables, *app.messages, *app.halt);
        // As every procedure's context applies it.
        ASSERT_TRUE(startup::ApplyDataPath(tables, app.folders.data, app.dataPaths->folders()));
        try {
            program::openRegisteredTables(context);
        } catch (const ProgramHalted&) {
            refusal = s.window.shown.empty() ? QString() : s.window.shown.back().caption;
            context.closeAll();
            return;
        }
        orderCounts.push_back(tables.instance(startup::servicoTable().decl()).records());
        context.closeAll();
    };
    const auto run = [&] {
        used.clear();
        refusal.reset();
        s.window.shown.clear();
        s.plain.shown.clear();
        return s.run();
    };

    // A new folder, picked in the selection window by its link: made on the second disk.
    s.picks = {link};
    ASSERT_EQ(run(), ProgramEnd::ShutDown);
    EXPECT_EQ(refusal, std::nullopt);
    EXPECT_EQ(used, real);
    EXPECT_EQ(tableFiles(real).size(), 31);
    EXPECT_TRUE(s.window.texts().isEmpty()) << s.window.texts().join(u'|').toStdString();
    EXPECT_EQ(s.keptFolder(), link + QStringLiteral("|1"));   // the folder as the user named it

    // The same folder, now holding orders, at the next start by the kept link: it opens whole.
    startup_test::seedWholeOrders(real, 3);
    ASSERT_EQ(run(), ProgramEnd::ShutDown);
    EXPECT_EQ(refusal, std::nullopt);
    EXPECT_EQ(used, real);
    EXPECT_EQ(orderCounts.back(), 3);

    // A station stopped in the middle of a write there (it reached the folder by its real path):
    // through the link it is the same folder, and the write is undone.
    const auto stopAWrite = [&] {
        startup_test::stopAWriteMidway(QStringLiteral(INTERRUPTED_WRITE_CHILD), real);
    };
    ASSERT_NO_FATAL_FAILURE(stopAWrite());
    ASSERT_EQ(run(), ProgramEnd::ShutDown);
    EXPECT_EQ(refusal, std::nullopt) << s.window.texts().join(u'|').toStdString();
    EXPECT_EQ(orderCounts.back(), 3);

    // Stopped again, then the folder moved on its disk and the link put on its new place: the
    // write is refused there, naming the path it was made under.
    ASSERT_NO_FATAL_FAILURE(stopAWrite());
    const QString moved = disk + QStringLiteral("/dados-movida");
    ASSERT_TRUE(QDir().rename(real, moved));
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(moved, link));
    EXPECT_EQ(run(), ProgramEnd::ShutDown);
    EXPECT_EQ(used, moved);
    EXPECT_EQ(refusal, QStringLiteral("Gravação Interrompida"));
    ASSERT_FALSE(s.window.shown.empty());
    EXPECT_TRUE(s.window.shown.back().text.contains(
        QStringLiteral("quando a pasta estava em %1.").arg(real)))
        << s.window.shown.back().text.toStdString();
}

// A link whose folder is not there (the external disk not plugged in) is named with where it
// leads, and nothing is created in its place: the user chooses again.
TEST(ProgramEntry, aLinkToAFolderNotThereIsToldAndNothingIsCreated)
{
    Start s;
    const QString target = s.root.file(QStringLiteral("disco-externo/dados"));
    const QString link = s.root.file(QStringLiteral("dados"));
    ASSERT_TRUE(QFile::link(target, link));
    s.preserved(link, QStringLiteral("1"));
    EXPECT_EQ(s.run(), ProgramEnd::NoDataFolder);
    EXPECT_EQ(s.folderChoices, 1);
    ASSERT_EQ(s.plain.shown.size(), 1u);
    EXPECT_EQ(s.plain.shown[0].text,
              QStringLiteral("O caminho \"%1\" é um link simbólico para \"%2\", que não existe (um "
                             "disco externo desligado ou não montado?). Ligue o disco, ou corrija "
                             "o link, e escolha a pasta de novo.")
                  .arg(link, target));
    EXPECT_FALSE(QFileInfo::exists(s.root.file(QStringLiteral("disco-externo"))));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// Links that point at one another never reach a folder, though each target is there: the data
// folder (or a folder on its way) and the program folder made so are told as a loop, with the
// link to mend (the user's own: no command, nor the administrator).
TEST(ProgramEntry, aFolderThatIsALoopOfLinksIsToldAsALoop)
{
    const QString loopText = QStringLiteral(
        "O caminho \"%1\" é um link simbólico para \"%2\", mas os links formam um laço (um aponta "
        "para o outro) e nunca chegam a uma pasta. Corrija o link para que aponte para a pasta "
        "certa e %3.");
    enum class Folder { Data, Program };
    struct Case {
        const char* what;
        Folder folder;
        const char* link;     // the link at fault, under the test's root
        const char* target;   // where it points, under the test's root
        const char* named;    // the folder as given, under the test's root
        const char* other;    // a link from the target back, when the loop has two
        ProgramEnd end;
        const char* then;
    };
    const Case cases[] = {
        {"the data folder, two links pointing at each other", Folder::Data, "dados",
         "dados-antigos", "dados", "dados-antigos", ProgramEnd::NoDataFolder,
         "escolha a pasta de novo"},
        {"a folder on the data folder's way, a link to itself", Folder::Data, "loja", "loja",
         "loja/dados", nullptr, ProgramEnd::NoDataFolder, "escolha a pasta de novo"},
        {"the program folder, two links pointing at each other", Folder::Program, "programa",
         "programa-velho", "programa", "programa-velho", ProgramEnd::NoProgramFolder,
         "abra o programa de novo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start s;
        const QString link = s.root.file(QString::fromLatin1(c.link));
        const QString target = s.root.file(QString::fromLatin1(c.target));
        const QString named = s.root.file(QString::fromLatin1(c.named));
        if (c.folder == Folder::Data) {
            s.preserved(named, QStringLiteral("1"));
        } else {
            ASSERT_TRUE(QDir(s.program).removeRecursively());
        }
        ASSERT_TRUE(QFile::link(target, link));
        if (c.other) {
            ASSERT_TRUE(QFile::link(link, s.root.file(QString::fromLatin1(c.other))));
        }

        EXPECT_EQ(s.run(), c.end);
        ASSERT_EQ(s.plain.shown.size(), 1u);
        EXPECT_EQ(s.plain.shown[0].text, loopText.arg(link, target, QString::fromLatin1(c.then)));
        EXPECT_EQ(s.folderChoices, c.folder == Folder::Data ? 1 : 0);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
}

// ---- the restart loop ------------------------------------------------------------------------

TEST(ProgramEntry, shiftHeldRunsMainAgainOnAFolderChosenAnew)
{
    Start s;
    const QString first = s.root.file(QStringLiteral("loja1"));
    const QString second = s.root.file(QStringLiteral("loja2"));
    const QString third = s.root.file(QStringLiteral("loja3"));
    QDir().mkpath(first);
    s.preserved(first, QStringLiteral("1"));
    s.shift = {true, true, true};
    s.picks = {second, third, std::nullopt};

    EXPECT_EQ(s.run(), ProgramEnd::ShutDown);
    EXPECT_EQ(s.mainRuns, (QStringList{first, second, third}));
    EXPECT_EQ(s.folderChoices, 3);
    // Cancelling the choice ends through the normal shut-down.
    EXPECT_EQ(s.serviceStops, 2);
    EXPECT_TRUE(QFileInfo::exists(program::preferencesFilePath(s.program)));

    Start once;
    once.preserved(once.program, QStringLiteral("1"));
    once.shift = {false, true};
    EXPECT_EQ(once.run(), ProgramEnd::ShutDown);
    EXPECT_EQ(once.mainRuns.size(), 1);
    EXPECT_EQ(once.folderChoices, 0);
}

TEST(ProgramEntry, chosenFolderThatCannotBeMadeHaltsTheProgram)
{
    Start s;
    writeAll(s.root.file(QStringLiteral("arquivo")), "not a folder");
    s.preserved(s.program, QStringLiteral("1"));
    s.shift = {true};
    s.picks = {s.root.file(QStringLiteral("arquivo/dados"))};
    try {
        s.run();
        ADD_FAILURE() << "the program did not halt";
    } catch (const ProgramHalted& h) {
        EXPECT_EQ(h.code(), startup::ErrorExitCode);
        EXPECT_TRUE(h.text().isEmpty());
    }
    EXPECT_EQ(s.mainRuns.size(), 1);
    EXPECT_EQ(s.window.texts(),
              QStringList{QStringLiteral("Caminho não encontrado, saindo do programa !")});
}

TEST(ProgramEntry, startValuesAreSetBeforeMain)
{
    Start s;
    s.preserved(s.program, QStringLiteral("1"));
    s.duringMain = [&](shell::AppState& app) {
        EXPECT_EQ(app.folders.program, s.program);
        EXPECT_EQ(app.folders.commonData, s.commonData());
        EXPECT_TRUE(QFileInfo(app.folders.work).isDir());
        EXPECT_NE(app.folders.work, QDir::tempPath());
        EXPECT_EQ(reports::grids::crosstabFolder(app).path,
                  s.program + QStringLiteral("/CWRDAT2/"));
        EXPECT_EQ(app.helpTips.popupText, QStringLiteral("&O que é isto ?"));
        EXPECT_EQ(app.helpTips.noHelpText, QStringLiteral("Sem Ajuda para este Tópico"));
        EXPECT_EQ(app.helpTips.caption, QStringLiteral("Controle de Vestrinaia"));
        EXPECT_EQ(app.dataPaths->DataFolderWithSlash(), s.program + QLatin1Char('/'));
        EXPECT_TRUE(app.dataPaths->IsFolderChosen());
    };
    QString work;
    auto options = s.options();
    const auto main = options.main;
    options.main = [&](shell::AppState& app) {
        work = app.folders.work;
        main(app);
    };
    EXPECT_EQ(program::ProgramEntry(options), ProgramEnd::ShutDown);
    EXPECT_EQ(s.mainRuns.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(work));   // the private work folder goes with the process
}

// The run's private work folder lives in the user's runtime folder (in memory); the folders
// of runs that died are removed at the next start, those of live runs stay; and a core dump,
// which would hold the clients read so far, is never written.
TEST(ProgramEntry, workFolderIsInTheRuntimeFolderAndDeadRunsLeaveNothingBehind)
{
    Start s;
    s.preserved(s.program, QStringLiteral("1"));
    const QString runtime = s.root.file(QStringLiteral("xdg-runtime"));
    const auto leftover = [&](const char* name) {
        const QString folder = QDir(runtime).filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        writeAll(QDir(folder).filePath(QStringLiteral("WORK01.TPS")), "nomes de clientes");
        writeAll(QDir(folder).filePath(QStringLiteral("em-uso")), "");
        return folder;
    };
    const QString dead = leftover("vestrina-AbC123");
    const QString live = leftover("vestrina-XyZ789");
    const int held = ::open(QFile::encodeName(QDir(live).filePath(QStringLiteral("em-uso"))).constData(),
                            O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    QString work;
    rlimit core{};
    s.duringMain = [&](shell::AppState& app) {
        work = app.folders.work;
        ::getrlimit(RLIMIT_CORE, &core);
    };
    EXPECT_EQ(s.run(), ProgramEnd::ShutDown);
    EXPECT_EQ(QFileInfo(work).path(), runtime);
    EXPECT_EQ(core.rlim_cur, rlim_t{0});
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_TRUE(QFileInfo::exists(QDir(live).filePath(QStringLiteral("WORK01.TPS"))));
    ::close(held);
}

// The program ends while the pages of a report are still being removed behind its windows: it
// ends at once, and the pages not yet removed stay in its work folder, whose lock goes with it.
// The next start moves that folder into its own at once and removes it behind; so does a start
// after a run that died with the pages still there.
TEST(ProgramEntry, pagesStillBeingRemovedAtTheEndGoAtTheNextStart)
{
    auto& cleanup = platform::files::BackgroundCleanup::instance();
    Start s;
    s.preserved(s.program, QStringLiteral("1"));
    const QString runtime = s.root.file(QStringLiteral("xdg-runtime"));
    QString first;
    s.duringMain = [&](shell::AppState& app) {
        first = app.folders.work;
        const QString pages = QDir(first).filePath(QStringLiteral("pages-AbC123"));
        QDir().mkpath(pages);
        for (int n = 1; n <= 50; ++n)
            writeAll(QDir(pages).filePath(QStringLiteral("page%1.vpg").arg(n, 5, 10, QLatin1Char('0'))),
                     "página");
        cleanup.hold();   // the removal has not got far when the program ends
        cleanup.removeFolder(pages);
    };
    EXPECT_EQ(s.run(), ProgramEnd::ShutDown);
    cleanup.release();
    ASSERT_TRUE(QFileInfo(first).isDir()) << "left for the next start";
    const QStringList left =
        QDir(first).entryList({QStringLiteral("apagar-pages-AbC123")}, QDir::Dirs);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(QDir(QDir(first).filePath(left.front())).entryList(QDir::Files).size(), 50);

    QString second;
    s.duringMain = [&](shell::AppState& app) {
        second = app.folders.work;
        EXPECT_FALSE(QFileInfo::exists(first)) << "moved into this run's folder at once";
        cleanup.waitUntilIdle();
        EXPECT_TRUE(QDir(second).entryList({QStringLiteral("apagar-*")}, QDir::Dirs).isEmpty());
    };
    EXPECT_EQ(s.run(), ProgramEnd::ShutDown);
    EXPECT_NE(second, first);
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_EQ(QDir(runtime).entryList({QStringLiteral("vestrina-*")}, QDir::Dirs), QStringList());
}

TEST(ProgramEntry, everyContextGetsItsTableMirrorsAtStartAndLosesThemAtEnd)
{
    test_support::DataFolder folder;
    AnswerSink sink;
    startup::ProgramHalt halt(sink, &startup::ProgramHalt::throwHalted);
    const shell::AppState app;
    platform::tables::TableSet tables(folder.path());
    startup::DataContext context(tables, sink, halt);
    startup::TableMirrors mirrors;
    startup::OnThreadStart(app.threadHooks, mirrors, context);
    EXPECT_TRUE(mirrors.itens && mirrors.lancam && mirrors.work01 && mirrors.servico);
    startup::OnThreadEnd(app.threadHooks, mirrors);
    EXPECT_FALSE(mirrors.itens || mirrors.lancam || mirrors.work01 || mirrors.servico);
    EXPECT_TRUE(sink.shown.empty());
}

// ---- title and documents ---------------------------------------------------------------------

TEST(ProgramEntry, frameTitleShowsTheVersionInItsFixedWidths)
{
    shell::AppState app;
    app.version = {QStringLiteral("x"), 1, 2, 3, 4, 5, false};
    shell::SetGlobalDefaults(app);
    EXPECT_EQ(program::frameTitleText(app.version),
              QStringLiteral("Controle de Vestrinaia-KTW  Versão  48.0030.01 Compilação 1252  "
                             "23/11/2023"));

    shell::VersionInfo other{QStringLiteral("Loja %1   "), 5, 7, 3, 9, 81414, true};
    EXPECT_EQ(program::frameTitleText(other),
              QStringLiteral("Loja %1  Versão   5.0007.03 Compilação 9  23/11/2023"));
    other.showInTitle = false;
    EXPECT_EQ(program::frameTitleText(other), QStringLiteral("Loja %1"));
}

TEST(ProgramEntry, onlyWebAddressesAndExistingAbsolutePathsGoToTheDesktop)
{
    test_support::DataFolder folder;
    const QString file = folder.file(QStringLiteral("nota.pdf"));
    writeAll(file, "%PDF");
    QString backslashed = file;
    backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
    struct Case {
        QString document;
        std::optional<QUrl> target;
    };
    const Case cases[] = {
        {QStringLiteral("https://www.exemplo.com.br/ajuda"),
         QUrl(QStringLiteral("https://www.exemplo.com.br/ajuda"))},
        {QStringLiteral("  http://exemplo.com  "), QUrl(QStringLiteral("http://exemplo.com"))},
        {file, QUrl::fromLocalFile(file)},
        {backslashed, QUrl::fromLocalFile(file)},
        {folder.path(), QUrl::fromLocalFile(folder.path())},
        {folder.file(QStringLiteral("falta.pdf")), std::nullopt},
        {QStringLiteral("nota.pdf"), std::nullopt},
        {QStringLiteral("C:\\vestrina\\ajuda.html"), std::nullopt},
        {QStringLiteral("file://") + file, std::nullopt},
        {QStringLiteral("javascript:alert(1)"), std::nullopt},
        {QStringLiteral("ftp://exemplo.com/x"), std::nullopt},
        {QStringLiteral("http://"), std::nullopt},
        {QStringLiteral("rm -rf /"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(program::shellOpenTarget(c.document), c.target) << c.document.toStdString();
    EXPECT_FALSE(program::OpenWithShell(QStringLiteral("nota.pdf")));
}
