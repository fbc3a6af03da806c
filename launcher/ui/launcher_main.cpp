// The launcher's start and end: the shared program folder, its switches, the message box and
// the focus keys of its windows, and the menu window.
#include "launcher/ui/launcher_main.h"

#include "launcher/ui/key_navigator.h"
#include "launcher/ui/launcher_window.h"
#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "shell/program_preferences.h"
#include "shell/ui/neat_message.h"
#include "shell/ui/qt_message_sink.h"
#include "startup/core_dumps.h"
#include "startup/exit_status.h"
#include "startup/owner_passwords.h"
#include "startup/program_halt.h"
#include "startup/table_registry.h"

#include <QCoreApplication>
#include <QDebug>

namespace launcher {

int LauncherMain()
{
    startup::preventCoreDumps();
    shell::AppState app;
    app.folders.program = shell::programFolder();
    shell::QtMessageSink plain;
    if (!shell::ProgramFolderUsable(app.folders.program, plain))
        return startup::ErrorExitCode;
    // By its real path, as the main program takes it: the tables refuse a link on their way.
    app.folders.program = startup::realFolderPath(app.folders.program);
    // The message box keeps the answers the user asked not to be asked again in the program
    // folder's MESSAGES and MESCONTR.
    app.folders.data = app.folders.program;
    (void)shell::screenFontOf(app);
    plain.takeScreenFontFrom(app.folders.program);

    if (auto owners = startup::ownerPasswordsOfTheUser(plain))
        app.ownerPasswords = *owners;
    else
        return startup::ErrorExitCode;
    startup::ProgramHalt halt(plain);
    app.halt = &halt;
    app.messages = &plain;
    shell::NeatMessageSink program(app);
    app.neatMessage = &program;
    app.hooks = shell::readHookSwitches(app.folders.program);
    shell::applyHookSwitches(app, app.hooks, plain, &program);
    // Enter and the arrows move between the message box's buttons as in the menu window.
    KeyNavigator messageKeys([](const QWidget* window) {
        return qobject_cast<const shell::NeatMessageWindow*>(window) != nullptr;
    });

    LauncherWindow window(app, {app.folders.program, QCoreApplication::applicationDirPath()});
    program.setParentWindow(&window);
    window.exec();

    if (!shell::addMissingHookSwitches(app.folders.program, app.hooks))
        qWarning().noquote() << "preferences.ini não gravado:"
                             << shell::preferencesFilePath(app.folders.program);
    return 0;
}

} // namespace launcher
