// vestrina: the counter and back-office program of the shop.
#include "program/vestrina_start.h"

#include "platform/process/display_check.h"
#include "platform/process/ui/root_refusal.h"
#include "platform/tls/tls_setup.h"
#include "program/program_entry.h"
#include "startup/exit_status.h"

#include <QApplication>
#include <QDebug>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace {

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
    // Run by root, the program stops here: nothing of the shop's was read, made or opened.
    platform::process::refuseRoot("vestrina");
    // Without a display it can open, it says why here, before Qt would abort in English.
    platform::process::refuseWithoutDisplay(argc, argv);
    // Before any thread may use TLS: its state is kept until the process ends.
    platform::tls::initialise();
    QApplication application(argc, argv);
    program::VestrinaStart::prepareApplication();
    const QStringList arguments = QApplication::arguments();
    if (arguments.contains(QuitAfterOpenOption))
        closeWhenAWindowShows();

    program::VestrinaStart start;
    if (arguments.contains(CancelFolderChoiceOption))
        start.options.selectPath = [](shell::AppState&) {};
    switch (program::ProgramEntry(start.options)) {
    case program::ProgramEnd::ShutDown:
    case program::ProgramEnd::NoDataFolder:   // the user cancelled the choice: a normal end
        return 0;
    case program::ProgramEnd::SecondCopy:
    case program::ProgramEnd::NoWorkFolder:
    case program::ProgramEnd::OwnerPasswordsRefused:
    case program::ProgramEnd::NoProgramFolder:
        break;
    }
    return startup::ErrorExitCode;
}
