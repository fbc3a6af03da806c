// vestrina's start: the application's settings and the options of ProgramEntry.
#include "program/vestrina_start.h"

#include "shell/app_state.h"
#include "shell/datafolder/ui/select_path.h"
#include "shell/heap_keeping.h"
#include "shell/mainframe/ui/frame_services.h"
#include "shell/mainframe/ui/main_frame.h"
#include "shell/mainframe/ui/temas.h"
#include "shell/ui/neat_message.h"
#include "shell/ui/program_start.h"
#include "shell/ui/qt_message_sink.h"
#include "program/procedures.h"

#include "platform/files/shown_name.h"

#include <QApplication>
#include <QDebug>


namespace program {

// The program stands on the data-access layer throughout.
using namespace startup;

namespace {

// The program folder, when it is not the executable's (tests, read-only installs).
const char* const ProgramFolderVariable = "VESTRINA_PASTA_PROGRAMA";

} // namespace

void VestrinaStart::prepareApplication()
{
    shell::keepHeapWhileRunning();
    shell::prepareProgram(QStringLiteral("vestrina"));
}

VestrinaStart::VestrinaStart() : m_plainMessages(std::make_unique<shell::QtMessageSink>())
{
    options.programFolder = qEnvironmentVariable(ProgramFolderVariable);
    options.plainMessages = m_plainMessages.get();
    // "MessageHook" 1: every message of the program goes through the program's message window.
    options.programMessages = [this](shell::AppState& app) -> startup::MessageSink* {
        m_plainMessages->answerForNobodyIn(app);
        m_programMessages = std::make_unique<shell::NeatMessageSink>(app);
        app.neatMessage = m_programMessages.get();
        return m_programMessages.get();
    };
    options.main = [](shell::AppState& app) {
        // Escaped as the messages show a name: a shop user's escape sequence never reaches the
        // terminal that started the program.
        qInfo().noquote() << "pasta de dados:" << platform::files::shownPath(app.folders.data);
        shell::applyChosenStyle(app.folders.program, app.messages);
        shell::installFrameServices(app);
        program::registerProcedures(app);
        shell::runMainFrame(app);
    };
    options.selectPath = &shell::datafolder::selectPathAtStart;
    // The boxes of the start (a data folder refused before the login) take the screen font.
    options.styles.start = [this](shell::AppState& app) {
        m_plainMessages->takeScreenFontFrom(app.folders.program);
    };
}

VestrinaStart::~VestrinaStart() = default;

} // namespace program
