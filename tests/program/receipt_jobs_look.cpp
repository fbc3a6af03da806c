// Shows, on a real display for a look at it (and pictures of the screen), a receipt that does
// not print when its order is taken, and the same order finished again once the printer is put
// right: a new order of one garment, no tags, printed through the program's own printing on a
// print service of the look's own, the clerk answering the program's message window. The
// first argument picks the receipt and what stands in its way:
//   rolo-recusa     the receipt roll ("Bobina (USB)"), its queue "rolo" rejecting jobs;
//   rolo-parado     the receipt roll, the print service stopped;
//   a4-previa       the A4 note in its preview, its queue "notas" rejecting jobs;
//   a4-ausente      the A4 note, its queue "notas" not there;
//   a4-previa-ausente  the A4 note in its preview, its queue "notas" not there (the preview's
//                   "PDF", or "Imprimir" and "Sim", a PDF instead).
// A second argument gives the screen font's points (0: the default).
// The look reads commands on its input, one a line: "aceita" (the queue accepts jobs), "para" and
// "inicia" (the service stopped and started), "cria" (the queue added), "trabalhos FOLDER" (says
// how many jobs the queue took and writes their documents to FOLDER), "emitido" (says
// SER:RECIBOEMITIDO of the order), "nova" (a new order of one garment on the browse) and "sai";
// and, for another station on the same data folder (a data context of its own), "paga N" (5,00
// taken for order N), "apaga N" (N deleted), "toma N" (N deleted and a new order of Ana's stored
// under its number) and "pedidos" (says every stored order's client, total, paid, owed and
// receipt mark), and "ditos" (says the stock messages told since it was last asked: they go to
// the data's own message sink, not to a window). F11, F4, F10 and the answers are the clerk's.
#include "orders/ui/cadastra_servico.h"
#include "shell/ui/appearance_services.h"
#include "shell/ui/neat_message.h"
#include "tests/orders/ui/order_form_fixture.h"
#include "tests/program/look_printing.h"
#include "tests/support/files.h"
#include "tests/support/private_print_service.h"

#include <QApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString scenario =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("rolo-recusa");
    const bool roll = scenario.startsWith(QLatin1String("rolo"));
    const QString queue = roll ? QStringLiteral("rolo") : QStringLiteral("notas");
    const bool missing = scenario.endsWith(QLatin1String("ausente"));
    const int points = argc > 2 ? std::atoi(argv[2]) : 0;

    test_support::PrivatePrintService service;
    if (!service.error().isEmpty())
        return 1;
    if (!missing && !service.addQueue(queue).isEmpty())
        return 1;
    if (scenario.endsWith(QLatin1String("recusa")) || scenario == QLatin1String("a4-previa")) {
        if (!service.admin(QStringLiteral("cupsreject"),
                           {QStringLiteral("-r"), QStringLiteral("sem papel"), queue})
                 .isEmpty())
            return 1;
    }
    order_form_test::Fixture f;
    shell::AppState& app = f.program.app;
    shell::installAppearanceServices(app);
    if (points > 0) {
        app.screenFont.name = QStringLiteral("DejaVu Sans");
        app.screenFont.size = points;
    }
    if (!f.changeSettings([&](startup::UsuarioRecord& u) {
            u.tipoImpressora = roll ? 3 : 2;
            u.rolImpressora = roll ? queue : QString();
            u.previsaoRol = scenario.startsWith(QLatin1String("a4-previa")) ? 1 : 0;
            u.imprimeDuasVias = 0;
            u.imprimeEtiqueta = 0;
        }))
        return 1;
    app.printerName = roll ? QString() : queue;
    look::printOrdersWithoutTheReceiptWindow(app);
    f.area.showMaximized();
    QCoreApplication::processEvents();
    shell::NeatMessageSink window(app, &f.area);
    const auto newOrder = [&] {
        orders::CadastraServico* form = order_form_test::newOrderForTheClient();
        if (!form || !f.addGarmentsByF2(form, {{1, 3, "1"}}))
            std::printf("a nova ordem não foi aberta\n");
        app.messages = &window;
        if (scenario == QLatin1String("rolo-parado"))
            service.stop();
        std::printf("pronto: F11\n");
        std::fflush(stdout);
    };
    QTimer::singleShot(300, &f.area, [&] {
        if (f.openBrowse())
            newOrder();
    });
    std::size_t toldBefore = 0;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char line[512];
        const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        line[n] = '\0';
        for (const QString& text :
             QString::fromLocal8Bit(line).split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList words = text.simplified().split(u' ');
            const QString command = words.value(0);
            QString said;
            if (command == QLatin1String("aceita"))
                said = service.admin(QStringLiteral("cupsaccept"), {queue});
            else if (command == QLatin1String("para"))
                service.stop();
            else if (command == QLatin1String("inicia"))
                said = service.start();
            else if (command == QLatin1String("cria"))
                said = service.addQueue(queue);
            else if (command == QLatin1String("trabalhos")) {
                const QList<QByteArray> jobs = service.jobDocuments(queue);
                said = QStringLiteral("%1 trabalho(s) na fila %2").arg(jobs.size()).arg(queue);
                for (int i = 0; i < jobs.size() && words.size() > 1; ++i)
                    test_support::writeAll(
                        QDir(words[1]).filePath(QStringLiteral("trabalho%1.pdf").arg(i + 1)),
                        jobs[i]);
            } else if (command == QLatin1String("emitido"))
                said = QStringLiteral("SER:RECIBOEMITIDO = %1")
                           .arg(f.rows(startup::servicoTable(), "CHAVE_06").back().reciboEmitido);
            else if (command == QLatin1String("nova"))
                newOrder();
            else if (command == QLatin1String("paga") || command == QLatin1String("apaga")
                     || command == QLatin1String("toma")) {
                const auto other = command == QLatin1String("paga")    ? order_form_test::Other::Paid
                                   : command == QLatin1String("apaga") ? order_form_test::Other::Deleted
                                                                       : order_form_test::Other::NumberTaken;
                if (!order_form_test::stationOneActs(f, other, words.value(1).toLongLong()))
                    said = QStringLiteral("a outra estação não conseguiu");
            } else if (command == QLatin1String("ditos")) {
                const auto texts = f.texts();
                for (std::size_t i = toldBefore; i < texts.size(); ++i)
                    said += QStringLiteral("\n  ") + texts[i];
                toldBefore = texts.size();
            } else if (command == QLatin1String("pedidos")) {
                for (const auto& o : f.rows(startup::servicoTable(), "CHAVE_06"))
                    said += QStringLiteral("\n  %1 %2: total %3, pago %4, deve %5, recibo %6")
                                .arg(o.numeroServico.raw())
                                .arg(o.nomeCliente.trimmed(),
                                     QString::fromStdString(o.valorServico.toPlainText()),
                                     QString::fromStdString(o.valorPago.toPlainText()),
                                     QString::fromStdString(o.valorDeve.toPlainText()))
                                .arg(o.reciboEmitido);
            }
            else if (command == QLatin1String("sai"))
                application.quit();
            std::printf("%s: %s\n", qPrintable(command),
                        said.isEmpty() ? "feito" : qPrintable(said));
            std::fflush(stdout);
        }
    });
    return application.exec();
}
