#pragma once
// The program's start and shut-down: the process-wide values, the choice of the data folder,
// the runs of the main frame (again on another folder while Shift is held), the version shown
// in the frame's title, and opening documents and addresses with the desktop.

#include "shell/app_state.h"
#include "startup/program_halt.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace startup {
class DataContext;
class MessageSink;
} // namespace startup

namespace program {

// A service another part of the program provides: set up at start, ended at shut-down.
// An empty function does nothing.
struct ProgramService {
    std::function<void(shell::AppState&)> start;
    std::function<void(shell::AppState&)> stop;
};

struct ProgramEntryOptions {
    // The program folder (vestrina.INI, preferences.ini …); empty: the executable's folder.
    QString programFolder;
    // Main: runs the main frame on app.folders.data and returns once the user has closed it.
    std::function<void(shell::AppState&)> main;
    // SelectPath: asks the user for the data folder. On a choice it gives the folder to
    // app.dataPaths (SetPath) and sets its chosen mark; on cancel it leaves the mark cleared.
    // Empty: plainFolderChoice.
    std::function<void(shell::AppState&)> selectPath;
    // Whether Shift is held at this moment (asked as each run of Main ends). Empty: the
    // keyboard's state.
    std::function<bool()> shiftHeld;
    // Whether Shift is held as the program starts: the folder choice opens even when
    // [Preserved] names the folder. Empty: the keyboard's state.
    std::function<bool()> shiftHeldAtStart;
    // The plain message box (empty: a QMessageBox), and the program's message window that
    // "MessageHook" 1 installs, made once the program's values exist (empty, or a null
    // answer: the plain box stands in).
    startup::MessageSink* plainMessages = nullptr;
    std::function<startup::MessageSink*(shell::AppState&)> programMessages;
    // How a halt ends the process.
    startup::ProgramHalt::Ending haltEnding = &startup::ProgramHalt::exitProcess;
    ProgramService styles;         // the window styles: set up before the data folder is chosen
    ProgramService autoComplete;   // the fields' entry history: started, and stopped at the end
    ProgramService accessControl;  // operators and rights: set up; its tables closed at the end
};

// How ProgramEntry ended.
enum class ProgramEnd {
    SecondCopy,     // the program already runs for this user: told, then ended at once
    NoDataFolder,   // no data folder was chosen: ended at once, without the shut-down steps
    NoWorkFolder,   // the private work folder could not be made: told, then ended at once
    OwnerPasswordsRefused,   // DONOS.INI exists but cannot be used: told, then ended at once
    NoProgramFolder,   // the program folder is missing and not created, or cannot be written
    ShutDown,       // the main frame ran and the shut-down steps were done
};

// The program: creates the process-wide values (they outlive every run of Main), makes sure it
// is the user's only running copy (the lock is held until it returns), sets up the services,
// reads the data folder from [Preserved] of vestrina.INI or asks for it, runs Main, runs it
// again on a folder chosen anew while Shift is held when it returns, then shuts down and
// writes the hook switches back to preferences.ini. Asked to end by the system (SIGTERM,
// SIGHUP) or the desktop session, or left without its X server, once its folders are known, it
// closes as the frame's closing does with nobody to answer and shuts down; where it cannot
// return from there (a window of the start or a question open, the X server gone), the process
// ends in place with status 0, every table closed (shell/unattended_closing.h). A data folder
// that is missing and cannot be created once chosen ends the program through the halt (message
// "Caminho não encontrado, saindo do programa !").
ProgramEnd ProgramEntry(const ProgramEntryOptions& options);

// The plain folder choice: a folder dialog starting at the manager's data folder.
void plainFolderChoice(shell::AppState& app);

// Opens every registered data table of the context through OpenTableChecked, in registration
// order, so that a missing file is created empty (after the layout conversion had its say).
// Returns with all of them open, or does not return (the halt of OpenTableChecked).
void openRegisteredTables(startup::DataContext& context);

// The main frame's title: the title text, "  Versão ", the first number right-aligned in three
// places, ".", the second in four digits, ".", the third in two, " Compilação ", the build
// number, two blanks and the build date ("Controle de Vestrinaia-KTW  Versão  48.0030.01
// Compilação 1252  23/11/2023"). Without the version, the title text alone.
QString frameTitleText(const shell::VersionInfo& version);

// What the desktop would be asked to open for a document text: an http or https address, or
// an absolute path ("\" or "/") of a file or folder that exists. Anything else (relative
// paths, other schemes, commands) is refused: nullopt.
std::optional<QUrl> shellOpenTarget(const QString& document);
// Opens the document with the desktop's default application for it, without a shell. Returns
// false when it was refused (see shellOpenTarget) or the desktop could not open it.
bool OpenWithShell(const QString& document);

} // namespace program
