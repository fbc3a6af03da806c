// vestrina: the counter and back-office program of the shop.
#include "startup/program_entry.h"
#include "startup/ui/qt_message_sink.h"
#include "startup/ui/run_main_frame.h"

#include <QApplication>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>

namespace {

// The program folder, when it is not the executable's (tests, read-only installs).
const char* const ProgramFolderVariable = "VESTRINA_PASTA_PROGRAMA";
// For tests only: close the main window as soon as it is shown, and answer the data-folder
// choice with a cancel instead of showing it.
const QString QuitAfterOpenOption = QStringLiteral("--sair-apos-abrir");
const QString CancelFolderChoiceOption = QStringLiteral("--cancelar-escolha-de-pasta");

// Closes every window once a main window is on screen.
void closeWhenMainWindowShows()
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMainWindow*>(widget) && widget->isVisible()) {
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
    QApplication::setApplicationName(QStringLiteral("vestrina"));
    const QStringList arguments = QApplication::arguments();

    startup::QtMessageSink plainMessages;
    startup::ProgramEntryOptions options;
    options.programFolder = qEnvironmentVariable(ProgramFolderVariable);
    options.plainMessages = &plainMessages;
    options.main = [quitAfterOpen = arguments.contains(QuitAfterOpenOption)](shell::AppState& app) {
        if (quitAfterOpen)
            closeWhenMainWindowShows();
        startup::runMainFrame(app);
    };
    if (arguments.contains(CancelFolderChoiceOption))
        options.selectPath = [](shell::AppState&) {};
    startup::ProgramEntry(options);
    return 0;
}
