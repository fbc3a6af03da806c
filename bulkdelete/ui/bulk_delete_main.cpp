// The utility's start and end: the shared program folder, the message box and the window.
#include "bulkdelete/ui/bulk_delete_main.h"

#include "bulkdelete/ui/selecao_exclusao.h"
#include "bulkdelete/utility_settings.h"
#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "shell/program_preferences.h"
#include "shell/ui/neat_message.h"
#include "shell/ui/qt_message_sink.h"
#include "startup/core_dumps.h"
#include "startup/owner_passwords.h"
#include "startup/exit_status.h"
#include "startup/program_halt.h"

namespace bulkdelete {

// Core dumps are turned off before any password is read. The program folder and the owner
// passwords are checked with a plain Qt message sink, because the neat sink needs the AppState it
// is built on; a failure of either returns the error exit code before the window opens.
int BulkDeleteMain()
{
    startup::preventCoreDumps();
    shell::AppState app;
    app.folders.program = shell::programFolder();
    app.folders.userConfig = userConfigFolder();
    shell::QtMessageSink plain;
    if (!shell::ProgramFolderUsable(app.folders.program, plain))
        return startup::ErrorExitCode;
    (void)shell::screenFontOf(app);
    if (auto owners = startup::ownerPasswordsOfTheUser(plain))
        app.ownerPasswords = *owners;
    else
        return startup::ErrorExitCode;
    // The halt and the stop built on it are set before the neat message sink, which replaces the
    // plain one for everything after.
    startup::ProgramHalt halt(plain);
    app.halt = &halt;
    app.stop = shell::plainStop(plain, halt);
    shell::NeatMessageSink messages(app);
    app.neatMessage = &messages;
    app.messages = &messages;

    SelecaoExclusao window(app, settingsFilePath(app.folders.userConfig));
    // Message boxes are given the window as their parent only once it has been built.
    messages.setParentWindow(&window);
    window.exec();
    // Exits with the error code only when the window reports it ended on an error, else 0.
    return window.endedOnError() ? startup::ErrorExitCode : 0;
}

} // namespace bulkdelete
