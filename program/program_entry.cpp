// The program's start and shut-down.
//
// Start, in this order: the values object; the single running copy (a second copy of the same
// user is told and ends before any window or file of the shop is touched); the folders
// (program, private work folder, user configuration, common application data); the window
// styles; the data-folder manager with the
// registered tables; the data folder ([Preserved], else or with Shift held the folder choice,
// whose folder then stays the default; none chosen ends the program at once), whose owner keys
// are then derived on threads of their own; the station name; RunTimeF created empty (on a
// thread of its own, joined at the end); the entry history; the grid
// reports' folder; the screen font reset; access control; the hook switches. Then Main, again
// while Shift is held, and the shut-down: access control's tables closed, the hook switches
// written back, the entry history stopped. Asked to end by the system or the desktop session,
// or left without its X server, once its folders are known, the program closes as its frame
// closes with nobody to answer, and ends with the same shut-down (shell/unattended_closing.h).
//
// Nothing here changes the working folder: every path is built from one of the folders above.
// The date library needs no setting up (day numbers start on a Sunday and no day is a
// non-working one by default), and dragging whole windows is the window manager's affair.
#include "program/program_entry.h"

#include "shell/main_frame_rules.h"
#include "shell/program_preferences.h"
#include "shell/single_copy.h"
#include "shell/ui/qt_message_sink.h"
#include "shell/unattended_closing.h"
#include "startup/core_dumps.h"
#include "startup/data_context.h"
#include "startup/exit_status.h"
#include "startup/message_sink.h"
#include "startup/owner_passwords.h"
#include "program/preferences.h"
#include "program/program_hooks.h"
#include "program/unattended_end.h"
#include "reports/grids/crosstab_settings.h"
#include "startup/table_opening.h"
#include "startup/table_registry.h"
#include "startup/tables/run_time_f.h"

#include "platform/codepage/text_clip.h"
#include "platform/files/background_cleanup.h"
#include "platform/dates/dates.h"
#include "platform/ini/ini_file.h"
#include "platform/tables/table.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace program {

// The program stands on the data-access layer throughout.
using namespace startup;

namespace {

// Shows every message through whatever box app.messages names at that moment, so that the
// halt follows the message switch.
class CurrentMessages final : public MessageSink {
public:
    explicit CurrentMessages(const shell::AppState& app) : m_app(app) {}
    int show(const MessageRequest& request) override { return m_app.messages->show(request); }

private:
    const shell::AppState& m_app;
};

// The user chose a folder: it stays the default, until the user picks another (Shift held at
// start, or as the frame closes). The first folder ever picked is used without asking at the
// next starts; once the administrator has said whether to ask ("Parâmetros de acesso"), that
// choice stands, and a start that asks offers the folder picked last first. It is written at
// once, so a start after a crash finds it too.
void selectAndKeep(shell::AppState& app, const std::function<void(shell::AppState&)>& select)
{
    select(app);
    if (!app.dataPaths->IsFolderChosen())
        return;
    app.defaultPath = app.dataPaths->dataFolder();
    if (!app.setDefaultPathChosen) {
        app.setDefaultPath = 1;
        app.setDefaultPathChosen = true;
    }
    if (!shell::writePreserved(app.folders.program, app.defaultPath, app.setDefaultPath))
        qWarning().noquote() << "pasta de dados não gravada em"
                             << programIniFilePath(app.folders.program);
}

// The data folder at start: [Preserved] names it and says to use it without asking, or the
// user chooses it (always while Shift is held). A missing folder is created when the user says
// so (see ChooseFolder); one that cannot be used here (a Windows folder left by an older
// install) is told, and the user chooses another. The manager's chosen mark tells the outcome.
void chooseStartFolder(shell::AppState& app, const std::function<void(shell::AppState&)>& select,
                       bool shiftHeld)
{
    DataPathManager& manager = *app.dataPaths;
    manager.ClearFolderChosen();
    const QString wanted = app.defaultPath.trimmed();
    if (shiftHeld || app.setDefaultPath == 0 || wanted.isEmpty()
        || manager.ChooseFolder(wanted, *app.messages) == FolderChoice::Refused)
        selectAndKeep(app, select);
}

// A second copy for the same user: told, with a beep, under "Aviso" with the stop icon.
bool isSecondCopy(shell::AppState& app)
{
    if (shell::takeSingleCopy(app) != shell::SingleCopy::AlreadyRunning)
        return false;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
    app.messages->show({shell::alreadyRunningText(), QStringLiteral("Aviso"), MessageIcon::Stop,
                        {MessageButton::Ok}, MessageButton::Ok});
    return true;
}

// The chosen folder becomes the data folder every context applies to its tables, by its real
// path (a folder reached through a link is used where it is); one that is missing and cannot be
// created ends the program. The folder stays kept as the user named it.
void useChosenFolder(shell::AppState& app)
{
    const QString named = app.dataPaths->dataFolder();
    if (!PathExists(named) && !CreateFolders(named)) {
        ShowPathMessage(*app.messages, 2);
        app.halt->halt(ErrorExitCode, {});
    }
    const QString folder = realFolderPath(named);
    // A folder in the middle of a restore holds part of a copy: nothing of it is opened, and
    // nothing made in it (no missing table anew, no salt file), until the restore is done.
    RefuseWhenRestoreUnfinished(*app.messages, *app.halt, folder);
    // A folder the user may only read, or whose files another system user made: said before
    // the login, which writes there first.
    RefuseWhenNotWritable(*app.messages, *app.halt, folder);
    app.folders.data = folder;
}

// Work that waits for the login window to be drawn: the folder keys' derivations and RunTimeF's
// creation take the memory and processor time its first drawing needs. Run from the login
// window, or when a Main ends without one.
class AfterLoginShown {
public:
    void add(std::function<void()> job) { m_jobs.push_back(std::move(job)); }
    void run()
    {
        for (auto& job : std::exchange(m_jobs, {}))
            job();
    }

private:
    std::vector<std::function<void()>> m_jobs;
};

// The keys of the folder's sealed tables are derived while the login window waits for the
// operator; the first table open waits for its key, or derives it, if it has to.
void deriveKeysAfterLogin(AfterLoginShown& after, const shell::AppState& app)
{
    after.add([folder = app.folders.data, program = app.folders.program,
               owners = app.ownerPasswords] {
        platform::tables::deriveFolderKeysAhead(
            folder, {owners.dataFile, owners.registers, owners.audit});
        // The entry history of the program folder is sealed under the registers' password.
        platform::tables::deriveFolderKeysAhead(program, {owners.registers});
    });
}

QString absoluteFolder(const QString& folder)
{
    return QDir::cleanPath(QDir(platform::ini::normalizePath(folder.trimmed())).absolutePath());
}

// Where the runs' private work folders go: the user's runtime folder, kept in memory, where
// there is one; the system's temporary folder otherwise.
QString workFolderBase()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
}

// The file in a run's work folder that the run holds locked while it lives.
const QString kRunLockName = QStringLiteral("em-uso");

// Holds the lock of this run's work folder until the run ends.
class RunLock {
public:
    explicit RunLock(const QString& folder)
        : m_fd(::open(QFile::encodeName(QDir(folder).filePath(kRunLockName)).constData(),
                      O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0)
            (void)::flock(m_fd, LOCK_EX | LOCK_NB);
    }
    ~RunLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
    int m_fd;
};

// The work folders that runs no longer alive left in `base` (a run that crashed keeps its files,
// and a run that ended while its pages were being removed keeps what was left): those whose lock
// nobody holds, and those with no lock an hour after they were made. Each is moved into this
// run's work folder `ours` at once and removed there behind the windows; what this run leaves of
// it when it ends is found in its own folder by the next start.
void removeDeadRunsWorkFolders(const QString& base, const QString& ours)
{
    const QDir dir(base);
    for (const QFileInfo& entry :
         dir.entryInfoList({QStringLiteral("vestrina-??????")}, QDir::Dirs | QDir::NoSymLinks)) {
        if (entry.ownerId() != ::geteuid() || entry.absoluteFilePath() == QDir(ours).absolutePath())
            continue;
        const QString lockPath = QDir(entry.filePath()).filePath(kRunLockName);
        bool dead = false;
        const int fd = ::open(QFile::encodeName(lockPath).constData(),
                              O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            dead = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            ::close(fd);
        } else {
            dead = errno == ENOENT
                && entry.lastModified().secsTo(QDateTime::currentDateTime()) > 3600;
        }
        if (dead)
            (void)platform::files::BackgroundCleanup::instance().removeFolder(entry.filePath(),
                                                                              ours);
    }
}

// When the program ends, the background cleanup stops at its next file. When it had not
// finished, the work folder stays as it is (with the rest) for the next start to remove; its
// lock goes with the process.
class CleanupAtEnd {
public:
    explicit CleanupAtEnd(QTemporaryDir& work) : m_work(work) {}
    ~CleanupAtEnd()
    {
        if (!platform::files::BackgroundCleanup::instance().stop())
            m_work.setAutoRemove(false);
    }
    CleanupAtEnd(const CleanupAtEnd&) = delete;
    CleanupAtEnd& operator=(const CleanupAtEnd&) = delete;

private:
    QTemporaryDir& m_work;
};

shell::Folders startFolders(const QString& programFolder, const QTemporaryDir& work)
{
    shell::Folders folders;
    folders.program = absoluteFolder(programFolder.trimmed().isEmpty()
                                         ? QCoreApplication::applicationDirPath()
                                         : programFolder);
    folders.work = realFolderPath(work.path());
    folders.userConfig = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QString common = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (common.isEmpty())
        common = QDir::tempPath();
    folders.commonData = realFolderPath(QDir(common).filePath(QStringLiteral("vestrina")));
    return folders;
}

// RunTimeF is left empty at every start; whether that worked is of no consequence. It is made
// on a thread of its own (with its own connection; it asks nothing), so the login window does
// not wait for the derivation of its folder's key.
std::jthread createRunTimeF(const shell::AppState& app)
{
    return std::jthread([folder = app.folders.commonData, owners = app.ownerPasswords] {
        (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);   // windows first
        QDir().mkpath(folder);
        platform::tables::TableSet set(folder, {}, owners);
        (void)set.instance(runTimeFTable().decl()).create();
    });
}

void run(const std::function<void(shell::AppState&)>& step, shell::AppState& app)
{
    if (step)
        step(app);
}

bool keyboardShiftHeld()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

} // namespace

ProgramEnd ProgramEntry(const ProgramEntryOptions& options)
{
    const auto selectPath = options.selectPath ? options.selectPath : &plainFolderChoice;
    const auto shiftHeld = options.shiftHeld ? options.shiftHeld : &keyboardShiftHeld;
    const auto shiftHeldAtStart =
        options.shiftHeldAtStart ? options.shiftHeldAtStart : &keyboardShiftHeld;

    shell::AppState app;
    shell::QtMessageSink ownPlainBox;
    ownPlainBox.answerForNobodyIn(app);
    MessageSink& plain = options.plainMessages ? *options.plainMessages : ownPlainBox;
    app.messages = &plain;
    if (auto owners = ownerPasswordsOfTheUser(plain))
        app.ownerPasswords = *owners;
    else
        return ProgramEnd::OwnerPasswordsRefused;
    CurrentMessages current(app);
    ProgramHalt halt(current, options.haltEnding);
    app.halt = &halt;
    app.stop = plainStop(plain, halt);
    if (isSecondCopy(app))
        return ProgramEnd::SecondCopy;

    // Files that only carry data between two steps of this process stay in a folder of its own.
    startup::preventCoreDumps();
    const QString workBase = workFolderBase();
    QTemporaryDir work(QDir(workBase).filePath(QStringLiteral("vestrina-XXXXXX")));
    std::optional<RunLock> runLock;
    if (work.isValid())
        runLock.emplace(work.path());
    CleanupAtEnd cleanupAtEnd(work);
    if (work.isValid())
        removeDeadRunsWorkFolders(workBase, work.path());
    if (!work.isValid()) {
        plain.show({QStringLiteral("Não foi possível criar a pasta de trabalho do programa em "
                                   "\"%1\": %2")
                        .arg(workBase, work.errorString()),
                    QStringLiteral("Atenção"), MessageIcon::Stop, {MessageButton::Ok},
                    MessageButton::Ok});
        return ProgramEnd::NoWorkFolder;
    }
    app.folders = startFolders(options.programFolder, work);
    if (!shell::ProgramFolderUsable(app.folders.program, plain))
        return ProgramEnd::NoProgramFolder;
    // Its tables (PATHS, the entry history) refuse a link on their way, as the data folder's do.
    app.folders.program = realFolderPath(app.folders.program);

    // The shut-down steps, once the services have started; also where the program ends in
    // place, with nobody to answer (shell/unattended_closing.h).
    bool servicesStarted = false;
    const auto shutDown = [&options, &app] {
        run(options.accessControl.stop, app);
        if (!writeHookSwitches(app.folders.program, app.hooks))
            qWarning().noquote() << "preferences.ini não gravado:"
                                 << preferencesFilePath(app.folders.program);
        run(options.autoComplete.stop, app);
    };
    // Ended by the system, by the end of the desktop session, or by the loss of the X server,
    // the program closes as its frame closes with nobody to answer. Where it cannot go back to
    // its end from there (a window of the start waiting, a question over the frame), it ends in
    // place: what the end of this function and its callers would do, the tables closed first.
    std::jthread runTimeF;   // RunTimeF made empty, on a thread of its own once the login shows
    shell::UnattendedClosing& unattended = shell::unattendedClosing(app);
    unattended.setEndInPlace([&] {
        app.services.loginShown = {};
        if (servicesStarted)
            shutDown();
        app.halt->closeTables();
        if (runTimeF.joinable())
            runTimeF.join();
        if (platform::files::BackgroundCleanup::instance().stop())
            work.remove();
        if (app.singleCopyLock)
            app.singleCopyLock->unlock();
        std::fflush(nullptr);
        // The windows and their loops stay as they are: nothing goes back to what waits there.
        std::_Exit(0);
    });
    const UnattendedEnd unattendedEnd(app);

    run(options.styles.start, app);

    DataPathManager manager({app.folders.program, app.folders.work, app.folders.commonData});
    app.dataPaths = &manager;

    readPreservedPaths(app.folders.program, app);
    chooseStartFolder(app, selectPath, shiftHeldAtStart());
    if (!manager.IsFolderChosen())
        return ProgramEnd::NoDataFolder;
    useChosenFolder(app);
    AfterLoginShown afterLogin;
    app.services.loginShown = [&afterLogin] { afterLogin.run(); };
    deriveKeysAfterLogin(afterLogin, app);

    app.stationName = QSysInfo::machineHostName().left(255);
    afterLogin.add([&runTimeF, &app] { runTimeF = createRunTimeF(app); });
    run(options.autoComplete.start, app);
    reports::grids::crosstabFolder(app).path =
        QDir(app.folders.program).filePath(QStringLiteral("CWRDAT2/"));
    app.screenFont = {};
    app.screenFontRead = false;   // read again by the first window that needs it
    run(options.accessControl.start, app);
    app.hooks = readHookSwitches(app.folders.program);
    MessageSink* programMessages = options.programMessages ? options.programMessages(app) : nullptr;
    applyHookSwitches(app, app.hooks, plain, programMessages);
    servicesStarted = true;

    run(options.main, app);
    afterLogin.run();
    while (!unattended.underway() && shiftHeld()) {
        manager.ClearFolderChosen();
        selectAndKeep(app, selectPath);
        if (!manager.IsFolderChosen())
            break;
        useChosenFolder(app);
        deriveKeysAfterLogin(afterLogin, app);
        run(options.main, app);
        afterLogin.run();
    }
    app.services.loginShown = {};
    unattended.setEndInPlace({});

    shutDown();
    return ProgramEnd::ShutDown;
}

void plainFolderChoice(shell::AppState& app)
{
    const QString folder = QFileDialog::getExistingDirectory(
        nullptr, QStringLiteral("Selecione caminho"), app.dataPaths->dataFolder());
    if (folder.isEmpty())
        return;
    app.dataPaths->SetPath(folder);
    app.dataPaths->SetFolderChosen();
}

void openRegisteredTables(DataContext& context)
{
    for (const platform::tables::TableDecl* decl : registeredDeclarations())
        OpenTableChecked(context, context.tables().instance(*decl));
}

QString frameTitleText(const shell::VersionInfo& version)
{
    const QString title = platform::trimmedEnd(version.titleText);
    if (!version.showInTitle)
        return title;
    const QString number = QStringLiteral("%1.%2.%3")
                               .arg(version.major, 3)
                               .arg(version.minor, 4, 10, QLatin1Char('0'))
                               .arg(version.patch, 2, 10, QLatin1Char('0'));
    const QString date =
        QString::fromStdString(platform::formatDate(platform::DayNumber{version.buildDay}));
    return title + QStringLiteral("  Versão ") + number + QStringLiteral(" Compilação ")
        + QString::number(version.build) + QStringLiteral("  ") + date;
}

std::optional<QUrl> shellOpenTarget(const QString& document)
{
    const QString text = document.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return url.isValid() && !url.host().isEmpty() ? std::optional(url) : std::nullopt;
    const QString path = platform::ini::normalizePath(text);
    if (QDir::isAbsolutePath(path) && QFileInfo::exists(path))
        return QUrl::fromLocalFile(QDir::cleanPath(path));
    return std::nullopt;
}

bool OpenWithShell(const QString& document)
{
    const std::optional<QUrl> target = shellOpenTarget(document);
    if (!target) {
        qWarning().noquote() << "documento recusado para abrir:" << document;
        return false;
    }
    return QDesktopServices::openUrl(*target);
}

} // namespace program
