// Shows one printing window in an MDI area that fills the screen, at the screen font given, for
// the seconds given: for looking at it (and taking a picture of the screen) on a real display.
// Arguments: [recibo|modelos|modelo|clientes|aniver|porta|fila|impressora|outra|manual|copias]
// [font points, 0 for the default] [seconds]. "porta", "fila", "impressora" and "manual" show,
// in the program's message window, what the operator is told when the note's port has no line
// in [Portas], when the queue its port is mapped to refuses the note (the system's own lp
// prints to the queue "nota"), when the tag printer of the settings is not there, and when the
// manual is missing; "copias" the preview of the graphic note of a shop that prints two
// copies; "outra" the
// question of a preview's print button when the set-up's printer is gone and two others are
// installed ("Ignora" opens "Selecione a Impressora").
#include "printing/ui/label_windows.h"
#include "printing/ui/mostra_recibo.h"
#include "printing/order_reports.h"
#include "printing/ui/print_services.h"
#include "shell/reporting/report_range.h"
#include "startup/tables/dynalbls.h"
#include "startup/tables/usuario.h"
#include "shell/main_frame_rules.h"
#include "shell/ui/neat_message.h"
#include "shell/reporting/ui/report_windows.h"
#include "tests/printing/printing_fixture.h"
#include "tests/shell/frame_fixture.h"
#include "tests/shell/reporting/report_frame_fixture.h"
#include "tests/shell/ui/look_program.h"
#include "tests/shell/ui/open_in_area.h"
#include "tests/support/mdi_windows.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QPrinter>

#include <QTest>
#include <QTimer>

namespace {

startup::DynalblsRecord definition(const char* name, std::uint8_t type, const char* paper,
                                   int width, int height, int labelW, int labelH)
{
    startup::DynalblsRecord d;
    d.labelName = QString::fromUtf8(name);
    d.labelType = type;
    d.paperName = QString::fromLatin1(paper);
    d.paperWidth = *platform::Decimal<5, 3>::fromRaw(width);
    d.paperHeight = *platform::Decimal<5, 3>::fromRaw(height);
    d.labelWidth = *platform::Decimal<5, 3>::fromRaw(labelW);
    d.labelHeight = *platform::Decimal<5, 3>::fromRaw(labelH);
    d.topMargin = *platform::Decimal<5, 3>::fromRaw(500);
    d.leftMargin = *platform::Decimal<5, 3>::fromRaw(190);
    return d;
}

// A program over folders of its own and the MDI area the windows open in.
struct Look {
    Look()
    {
        program.app.operatorSession.administrator = true;
        area.resize(1000, 750);
    }
    ~Look() { test_support::closeAreaWindows(area, /*deleteLeft=*/true); }
    template <class W, class... Args>
    W* open(Args&&... args)
    {
        return frame_test::openInArea<W>(program.app, area, std::forward<Args>(args)...);
    }
    frame_test::Program program;
    QMdiArea area;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const frame_test::Look look(argc, argv, "recibo");

    Look f;
    shell::AppState& app = f.program.app;
    printing::installPrintingProcedures(app);
    frame_test::lookAppearance(app, look.points);
    shell::ProcedureContext writer(app);
    report_frame_test::addRows(
        writer, startup::dynalblsTable(),
        {definition("Pimaco 6180 (3 colunas)", 2, "1  8.5x11", 8500, 11000, 2625, 1000),
         definition("Formulário contínuo", 1, "256 Definido", 4000, 6000, 3500, 1000),
         definition("A4 Pimaco A4256", 2, "9   A4", 8268, 11693, 2500, 1000)});
    shell::reportRange(app).data1 = platform::dayNumberFromDate(2024, 3, 1)->value;
    shell::reportRange(app).data2 = platform::dayNumberFromDate(2024, 4, 30)->value;
    f.area.showMaximized();
    // The window manager maximises the area in its own time: the windows open in the full area.
    QTest::qWait(800);
    auto selections = std::make_shared<printing::LabelSelections>();
    if (look.which == QLatin1String("modelos")) {
        f.open<printing::BrowseDynaLbls>();
    } else if (look.which == QLatin1String("modelo")) {
        auto context = std::make_unique<shell::ProcedureContext>(app);
        context->setGlobalRequest(shell::Request::Insert);
        auto* form = new printing::UpdateDynaLbls(*context);
        form->adoptContext(std::move(context));
        form->openInArea(f.area);
    } else if (look.which == QLatin1String("clientes")) {
        f.open<printing::LabelSelectionWindow>(printing::LabelSelectionWindow::Kind::Address,
                                               selections);
    } else if (look.which == QLatin1String("aniver")) {
        f.open<printing::LabelSelectionWindow>(printing::LabelSelectionWindow::Kind::Birthday,
                                               selections);
    } else if (look.which == QLatin1String("outra")) {
        static shell::NeatMessageSink window(app, &f.area);
        app.messages = &window;
        shell::reporting::setInstalledPrintersSource([] {
            return shell::reporting::InstalledPrinters{
                {QStringLiteral("Laser do escritório"), QStringLiteral("Jato da recepção")},
                QStringLiteral("Jato da recepção")};
        });
        QTimer::singleShot(300, &f.area, [&f, &app] {
            QPrinter printer;
            (void)shell::reporting::reachPrinter(&f.area, app.messages,
                                                 QStringLiteral("Relatório de Notas Pagas"),
                                                 printer, QStringLiteral("Laser que saiu"), true);
        });
    } else if (look.which == QLatin1String("copias")) {
        // The graphic note of a shop that prints two copies, previewed: "Cópias" shows 2.
        static shell::NeatMessageSink window(app, &f.area);
        app.messages = &window;
        app.printerName = QStringLiteral("Laser da loja");
        shell::reporting::setInstalledPrintersSource([] {
            return shell::reporting::InstalledPrinters{{QStringLiteral("Laser da loja")},
                                                       QStringLiteral("Laser da loja")};
        });
        QTimer::singleShot(300, &f.area, [&f, &app] {
            shell::ProcedureContext context(app);
            startup::UsuarioRecord shop = printing_test::shop();
            shop.tipoImpressora = 2;
            shop.imprimeDuasVias = 1;
            printing_test::writeShop(context, shop);
            shell::OrderPrintRequest r;
            r.procedure = QString::fromLatin1(printing::GraphicNoteProcedure);
            r.deliverer = printing_test::Deliverer;
            r.order = std::int32_t(printing_test::OrderNumber);
            r.preview = true;
            (void)printing::printOrder(context, &f.area, r);
        });
    } else if (look.which == QLatin1String("porta") || look.which == QLatin1String("impressora")
               || look.which == QLatin1String("manual") || look.which == QLatin1String("fila")) {
        static shell::NeatMessageSink window(app, &f.area);
        app.messages = &window;
        QTimer::singleShot(300, &f.area, [&f, &app, which = look.which] {
            if (which == QLatin1String("manual")) {
                const auto manual = shell::shippedDocument(
                    app.folders.program, QCoreApplication::applicationDirPath(),
                    QStringLiteral("Tutorial"), QString::fromLatin1(shell::ManualFile),
                    QStringLiteral("Manual do sistema"));
                app.messages->show({manual.error, QStringLiteral("Atenção"),
                                    startup::MessageIcon::Exclamation,
                                    {startup::MessageButton::Ok}, startup::MessageButton::Ok});
                return;
            }
            shell::ProcedureContext context(app);
            const bool textNote = which == QLatin1String("porta") || which == QLatin1String("fila");
            startup::UsuarioRecord shop = printing_test::shop();
            if (textNote) {
                shop.tipoImpressora = 1;
                shop.rolPorta = 1;
            }
            printing_test::writeShop(context, shop);
            shell::OrderPrintRequest r;
            r.deliverer = printing_test::Deliverer;
            r.order = std::int32_t(printing_test::OrderNumber);
            if (textNote) {
                // LPT1, with no line in [Portas]; or sent to the queue "nota" by the system's lp
                if (which == QLatin1String("fila")) {
                    QFile ini(shell::programIniPath(app.folders.program));
                    if (ini.open(QIODevice::WriteOnly))
                        ini.write("[Portas]\r\nLPT1=fila:nota\r\n");
                }
                r.procedure = QString::fromLatin1(printing::TextNoteProcedure);
            } else {
                r.procedure = QString::fromLatin1(printing::WashableTagProcedure);
                r.labelPrinter = QStringLiteral("Etiquetadora do balcão");
            }
            (void)printing::printOrder(context, &f.area, r);
        });
    } else {
        f.open<printing::MostraRecibo>(std::int64_t{123456});
    }
    QTimer::singleShot(look.seconds * 1000, &application, &QApplication::quit);
    return application.exec();
}
