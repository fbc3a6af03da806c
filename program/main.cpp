// vestrina: the counter and back-office program of the shop.
#include "shell/app_state.h"
#include "shell/datafolder/ui/select_path.h"
#include "shell/mainframe/ui/frame_services.h"
#include "shell/mainframe/ui/main_frame.h"
#include "shell/mainframe/ui/temas.h"
#include "shell/numeric_locale.h"
#include "shell/ui/neat_message.h"
#include "shell/ui/qt_message_sink.h"
#include "shell/ui/qt_translations.h"
#include "program/procedures.h"
#include "program/program_entry.h"

#include <QApplication>
#include <QDebug>
#include <QStringList>
#include <QTimer>

#include <memory>

namespace {

// The program folder, when it is not the executable's (tests, read-only installs).
const char* const ProgramFolderVariable = "VESTRINA_PASTA_PROGRAMA";
// For tests only: close the first window the program shows (the data-folder choice, a message,
// the login, or the frame when a session is already open), and answer the data-folder choice
// with a cancel instead of showing it. Neither opens anything a user could not open.
const QString QuitAfterOpenOption = QStringLiteral("--sair-apos-abrir");
const QString CancelFolderChoiceOption = QStringLiteral("--cancelar-escolha-de-pasta");

// Closes every window once one is on screen, and says which one it was.
void closeWhenAWindowShows()
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->isWindow()) {
                qInfo().noquote() << "janela aberta:" << widget->metaObject()->className();
                timer->stop();
                timer->deleteLater();
                QApplication::closeAllWindows();
                return;
            }
        }
    });
    timer->start();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    shell::keepNumbersInCLocale();
    QApplication::setApplicationName(QStringLiteral("vestrina"));
    if (!shell::installQtTranslations())
        qWarning().noquote() << "traduções do Qt (pt_BR) ausentes em"
                             << shell::qtTranslationsFolder();
    const QStringList arguments = QApplication::arguments();
    if (arguments.contains(QuitAfterOpenOption))
        closeWhenAWindowShows();

    shell::QtMessageSink plainMessages;
    std::unique_ptr<shell::NeatMessageSink> programMessages;
    startup::ProgramEntryOptions options;
    options.programFolder = qEnvironmentVariable(ProgramFolderVariable);
    options.plainMessages = &plainMessages;
    // "MessageHook" 1: every message of the program goes through the program's message window.
    options.programMessages = [&programMessages](shell::AppState& app) -> startup::MessageSink* {
        programMessages = std::make_unique<shell::NeatMessageSink>(app);
        app.neatMessage = programMessages.get();
        return programMessages.get();
    };
    options.main = [](shell::AppState& app) {
        qInfo().noquote() << "pasta de dados:" << app.folders.data;
        shell::applyChosenStyle(app.folders.program, app.messages);
        shell::installFrameServices(app);
        startup::registerProcedures(app);
        shell::runMainFrame(app);
    };
    options.selectPath = &shell::frames::selectPathAtStart;
    if (arguments.contains(CancelFolderChoiceOption))
        options.selectPath = [](shell::AppState&) {};
    startup::ProgramEntry(options);
    return 0;
}
