// Pieces the data-exchange windows share.
#include "exchange/ui/window_parts.h"

#include "platform/ini/ini_file.h"
#include "shell/app_state.h"
#include "shell/menu_rights.h"
#include "shell/reporting/report_range.h"
#include "shell/ui/procedure_window.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace exchange {

namespace {

// Section and key under which vestrina.INI keeps the last export folder; lastExportFolder reads
// this pair and rememberExportFolder writes it.
const QString Section = QStringLiteral("Exportacao");
const QString FolderKey = QStringLiteral("Pasta");

// The INI is looked for in the program folder, not the data folder.
QString iniPath(const shell::AppState& app)
{
    return QDir(app.folders.program).filePath(QStringLiteral("vestrina.INI"));
}

} // namespace

void addYesNoButtons(shell::ProcedureWindow& window, QBoxLayout* layout, QPushButton*& yes,
                     QPushButton*& no)
{
    yes = new QPushButton(QStringLiteral("&Sim"), &window);
    yes->setObjectName(QStringLiteral("OkButton"));
    yes->setIcon(window.style()->standardIcon(QStyle::SP_DialogOkButton));
    yes->setDefault(true);
    yes->setAutoDefault(true);
    shell::ProcedureFrame::setHelpTip(yes, QStringLiteral("Confirma a ação"));
    no = new QPushButton(QStringLiteral("&Não"), &window);
    no->setObjectName(QStringLiteral("CancelButton"));
    no->setIcon(window.style()->standardIcon(QStyle::SP_DialogCancelButton));
    no->setFocusPolicy(Qt::ClickFocus);   // Tab passes it by
    shell::ProcedureFrame::setHelpTip(no, QStringLiteral("Cancela a ação"));
    // The stretch goes in before the buttons, so both sit at the right end of the layout with
    // "&Sim" left of "&Não".
    layout->addStretch();
    layout->addWidget(yes);
    layout->addWidget(no);
}

bool takeRangeEntries(shell::ReportRange& range, const RangeEntries& entries)
{
    // Entries are read in the order given. A null edit is skipped as if it had been read. The loop
    // stops at the first text setRangeText refuses, and the range values set for the entries
    // before it stay.
    for (const auto& [edit, field] : entries) {
        if (!edit || shell::reporting::setRangeText(range, field, edit->text()))
            continue;
        QApplication::beep();
        edit->setFocus();
        return false;
    }
    return true;
}

QString exportRightsItems()
{
    // The text holds 32 bar-separated fields: "Access" followed by 31 empty ones.
    return QStringLiteral("Access") + QString(31, QLatin1Char('|'));
}

bool holdsDeletionRight(shell::AppState& app)
{
    // With no access service, an administrator gets every bit set and anyone else none, so the
    // answer then is just whether the operator is an administrator.
    std::uint32_t mask = 0;
    if (const auto& access = app.services.accessMask)
        mask = access(QString::fromLatin1(shell::MainProcedureName), shell::mainRightsItems());
    else
        mask = app.operatorSession.administrator ? ~std::uint32_t{0} : 0;
    // Both bits are needed: Exclusão without Access counts as not held.
    return shell::hasRight(mask, shell::MainRight::Access)
        && shell::hasRight(mask, shell::MainRight::Exclusao);
}

QString lastExportFolder(const shell::AppState& app)
{
    const platform::ini::IniFile ini(iniPath(app));
    const QString folder = ini.value(Section, FolderKey, QString());
    // A folder never saved, or one that no longer exists, gives the program folder instead.
    return !folder.isEmpty() && QDir(folder).exists() ? folder : app.folders.program;
}

void rememberExportFolder(const shell::AppState& app, const QString& folder)
{
    // The result of setValue is dropped, so a failed write shows nothing here; the next
    // lastExportFolder then returns whatever the file still holds.
    platform::ini::IniFile ini(iniPath(app));
    (void)ini.setValue(Section, FolderKey, folder);
}

} // namespace exchange
