// The program's own implementations of the services the frame and the windows reach.
#include "shell/mainframe/ui/frame_services.h"

#include "shell/mainframe/ui/main_frame.h"

#include "shell/app_state.h"
#include "shell/ui/access_services.h"
#include "shell/ui/appearance_services.h"
#include "shell/ui/arquivo_travado.h"
#include "shell/ui/backup_reminder.h"
#include "shell/ui/resolution_switch.h"
#include "shell/procedure_context.h"
#include "startup/layout_conversion.h"
#include "startup/owner_passwords.h"
#include "shell/ui/reorganiza_arquivos_dc.h"

#include <QFileInfo>

namespace shell {

namespace {

// The layout conversion of one table file, with the progress window, in the file's folder.
startup::LayoutUpgradeHook layoutUpgrade(AppState& app)
{
    return [&app](const QString& label, const QString& filePath) {
        const startup::LayoutConversion conv{*app.messages, QFileInfo(filePath).path(),
                                             app.ownerPasswords,
                                             conversionWindowRunner()};
        return startup::UpgradeTableLayouts(conv, false, false, label, filePath);
    };
}

} // namespace

void installFrameServices(AppState& app)
{
    auto& s = app.services;
    const ShellServices given = s;
    installAccessServices(app, [&app](QWidget*) {
        return app.neatMessage && offerResolutionSwitch(*app.neatMessage);
    });
    installAppearanceServices(app);
    // On the frame's thread and in its context: the notice's name follows the frame's in the
    // procedure queue.
    s.backupReminder = [&app](QWidget* parent) {
        if (auto* frame = qobject_cast<Main*>(parent))
            return Avisa_backup(frame->context(), parent);
        ProcedureContext context(app);
        return Avisa_backup(context, parent);
    };
    s.restoreScreenResolution = [&app] {
        if (app.neatMessage)
            restoreScreenResolution(*app.neatMessage);
    };
    s.layoutUpgrade = layoutUpgrade(app);
    // A table another station keeps locked: the operator waits for it or leaves.
    s.lockedFile = [&app](const QString& filePath, startup::LockedFileCause cause) {
        return askLockedFile(app, filePath, cause);
    };
    // The frame checks every table with a layout history before its login.
    s.upgradeTableLayouts = [&app](ProcedureContext& context) {
        // Passwords that open none of the folder's files are told as such, before anything
        // else would take them for files in use or damaged.
        startup::CheckOwnerPasswords(context.data(), app.folders.data);
        const startup::LayoutConversion conv{*app.messages, app.folders.data, app.ownerPasswords,
                                             conversionWindowRunner()};
        (void)startup::UpgradeTableLayouts(conv, true, true, {}, {});
    };

    // What was given before wins.
    const auto keep = [](auto& now, const auto& before) {
        if (before)
            now = before;
    };
    keep(s.accessMask, given.accessMask);
    keep(s.accessRestricted, given.accessRestricted);
    keep(s.defineRights, given.defineRights);
    keep(s.login, given.login);
    keep(s.logout, given.logout);
    keep(s.security, given.security);
    keep(s.appearance, given.appearance);
    keep(s.frameBackground, given.frameBackground);
    keep(s.backupReminder, given.backupReminder);
    keep(s.restoreScreenResolution, given.restoreScreenResolution);
    keep(s.quickHelp, given.quickHelp);
    keep(s.upgradeTableLayouts, given.upgradeTableLayouts);
    keep(s.layoutUpgrade, given.layoutUpgrade);
    keep(s.lockedFile, given.lockedFile);
}

} // namespace shell
