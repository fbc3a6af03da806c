// Shows, on a real display for a look at it (and a picture of the screen), what the clerk is
// told when the print service refuses the order's page jobs: a new order of two tagged garments
// finished with F11 while the queues of the A4 note ("notas") and of the tags ("etiquetas"), on
// a print service of the look's own, reject jobs; the program's message window then says so of
// the note and of the tags, one message after another. Arguments: [font points, 0 for the
// default] [seconds].
#include "orders/ui/cadastra_servico.h"
#include "shell/ui/appearance_services.h"
#include "shell/ui/neat_message.h"
#include "tests/orders/ui/order_form_fixture.h"
#include "tests/program/look_printing.h"
#include "tests/support/private_print_service.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int points = argc > 1 ? std::atoi(argv[1]) : 0;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 40;

    test_support::PrivatePrintService service;
    for (const QString& queue : {QStringLiteral("notas"), QStringLiteral("etiquetas")}) {
        if (!service.error().isEmpty() || !service.addQueue(queue).isEmpty()
            || !service.admin(QStringLiteral("cupsreject"), {queue}).isEmpty()
            || !service.admin(QStringLiteral("cupsdisable"), {queue}).isEmpty())
            return 1;
    }
    order_form_test::Fixture f;
    shell::AppState& app = f.program.app;
    shell::installAppearanceServices(app);
    if (points > 0) {
        app.screenFont.name = QStringLiteral("DejaVu Sans");
        app.screenFont.size = points;
    }
    if (!f.changeSettings([](startup::UsuarioRecord& u) {
            u.tipoImpressora = 2;
            u.previsaoRol = 0;
            u.imprimeDuasVias = 0;
            u.imprimeEtiqueta = 1;
            u.etiquetaImpressora = QStringLiteral("etiquetas");
        }))
        return 1;
    app.printerName = QStringLiteral("notas");
    look::printOrdersWithoutTheReceiptWindow(app);
    f.area.showMaximized();
    QCoreApplication::processEvents();
    shell::NeatMessageSink window(app, &f.area);
    QTimer::singleShot(300, &f.area, [&] {
        if (!f.openBrowse())
            return;
        orders::CadastraServico* form = order_form_test::newOrderForTheClient();
        if (!form || !f.addGarmentsByF2(form, {{1, 3, "1"}, {2, 3, "1"}}))
            return;
        app.messages = &window;
        order_form_test::press(Qt::Key_F11);
    });
    QTimer::singleShot(seconds * 1000, &application, &QApplication::quit);
    return application.exec();
}
