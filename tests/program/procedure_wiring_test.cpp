// The program's wiring of procedures by name: after the registration vestrina runs at its
// start, every procedure the menu, the toolbar and the quick-access panel start, and every name
// the windows call from code, resolves to a registered procedure, and every order print the
// windows ask the print service for is one it answers.
#include "program/procedures.h"

#include "shell/app_state.h"
#include "shell/called_procedures.h"
#include "shell/menu_rights.h"
#include "shell/status_panel.h"
#include "shell/ui/procedure_calls.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

namespace {

TEST(ProcedureWiring, EveryNameTheProgramStartsOrCallsIsRegistered)
{
    shell::AppState app;
    program::registerProcedures(app);

    struct Source {
        const char* where;
        QStringList names;
    };
    std::vector<Source> sources(4);
    sources[0].where = "menu";
    for (const shell::MenuEntry& entry : shell::mainMenu()) {
        if (entry.action == shell::MenuAction::StartProcedure)
            sources[0].names << entry.target;
    }
    sources[1].where = "toolbar";
    for (const shell::ToolbarButton& button : shell::toolbarButtons()) {
        if (!button.procedure.isEmpty())
            sources[1].names << button.procedure;
    }
    sources[2].where = "quick-access panel";
    for (const shell::QuickAccessButton& button : shell::quickAccessButtons())
        sources[2].names << button.procedure;
    sources[3].where = "called by name";
    for (const char* name : shell::called::All)
        sources[3].names << QString::fromLatin1(name);

    for (const Source& source : sources) {
        // Each source names procedures at all: a table emptied by mistake does not pass.
        EXPECT_FALSE(source.names.isEmpty()) << source.where;
        QStringList missing;
        for (const QString& name : source.names) {
            if (!shell::findProcedure(app, name))
                missing << name;
        }
        EXPECT_TRUE(missing.isEmpty())
            << source.where << " names procedures the program does not register: "
            << missing.join(QStringLiteral(", ")).toStdString();
    }
}

TEST(ProcedureWiring, EveryOrderPrintTheWindowsAskForIsAnswered)
{
    shell::AppState app;
    program::registerProcedures(app);
    ASSERT_TRUE(app.services.printOrder);

    const std::vector<QString>& answered = app.services.printOrderProcedures;
    QStringList missing;
    for (const char* name : shell::called::Prints) {
        if (std::find(answered.begin(), answered.end(), QString::fromLatin1(name))
            == answered.end())
            missing << QString::fromLatin1(name);
    }
    EXPECT_EQ(std::size(shell::called::Prints), 5u);
    EXPECT_TRUE(missing.isEmpty()) << "the print service does not answer: "
                                   << missing.join(QStringLiteral(", ")).toStdString();
}

} // namespace
