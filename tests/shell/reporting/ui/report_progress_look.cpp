// Shows a report reading behind its progress window, in an MDI area that fills the screen, at
// the screen font given, for the seconds given: for looking at the bar and its percentage (and
// taking a picture of the screen) on a real display. 3,000 garments of which 2,000 are in the
// report's range (1 and 2 delivery days), each printed in 2 ms: the run lasts about 4 s.
// With "PDF" or "HTML" as the window, 600 pages full of text are written as that file behind the
// progress window instead (into the system's temporary folder, removed at the end); with
// "IMPRESSAO", the same pages go out as a print job (to a PDF file in that folder); with "FILA",
// three of them shown in the preview are printed on a queue of a print service of the look's own
// that rejects jobs, and the preview stays behind what the operator is told.
// Arguments: [Progresso|PDF|HTML|IMPRESSAO|FILA] [font points, 0 for the default] [seconds].
#include "shell/reporting/ui/report_frame_window.h"

#include "platform/report/band_printer.h"
#include "platform/report/page_queue.h"
#include "tests/shell/reporting/ui/full_pages.h"
#include "shell/reporting/ui/report_windows.h"
#include "shell/reporting/common_heading.h"
#include "startup/tables/roupa.h"
#include "tests/shell/reporting/report_frame_fixture.h"
#include "tests/shell/ui/look_program.h"
#include "tests/support/private_print_service.h"
#include "shell/reporting/ui/it_previewer1.h"

#include <QAction>
#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QMdiArea>
#include <QTimer>

#include <chrono>
#include <thread>

namespace {

using namespace shell::reporting;

class SlowGarments final : public TableReportJob {
public:
    explicit SlowGarments(shell::ProcedureContext& context)
        : TableReportJob(context, {&context.tables().table(startup::roupaTable())},
                         {QStringLiteral("CHAVE_02"),
                          {},
                          {{QStringLiteral("DIASENTREGUE"), platform::tables::CompareOp::LessEqual,
                            std::int64_t{2}}}}),
          m_roupa(context.tables().table(startup::roupaTable()))
    {
    }
    platform::report::ReportLayout layout() override
    {
        using namespace platform::report;
        auto layout = layoutWithCommonHeading({QStringLiteral("ROUPAS"), {}, {}, {}, {}});
        layout.bands.push_back(Band{QStringLiteral("DETALHE"), BandKind::Detail, 115,
                                    {fieldElement(300, 0, 2000, QStringLiteral("NOME"))}});
        return layout;
    }
    void printRecord(platform::report::BandPrinter& printer) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        platform::report::BandValues values;
        values.setText(QStringLiteral("NOME"), m_roupa.rec.roupa);
        printer.printBand(QStringLiteral("DETALHE"), values);
    }

private:
    platform::tables::Table<startup::RoupaRecord>& m_roupa;
};

// Prints without a preview; the printer is never reached in the seconds shown.
class NoPreview final : public ReportQuestions {
public:
    int ask(const ReportQuestion&) override { return 2; }
    std::optional<ReportOutput> chooseOutput(const std::vector<ReportOutput>&) override
    {
        return ReportOutput::Paper;
    }
};

class NoDelivery final : public ReportDelivery {
public:
    bool preview(platform::report::PageQueue&, const PreviewCall&) override { return false; }
    bool print(platform::report::PageQueue&, const std::vector<int>&, const QString&) override
    {
        return true;
    }
    bool writeFile(ReportOutput, platform::report::PageQueue&, const QString&) override
    {
        return false;
    }
};

// Pages full of text: a PDF of them takes some seconds to write.
void fullPages(platform::report::PageQueue& pages, int count)
{
    pages.setDocumentName(QStringLiteral("ListagemRoupa"));
    (void)test_support::appendFullPages(pages, count);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const frame_test::Look look(argc, argv, "Progresso");
    frame_test::Program program;
    frame_test::lookAppearance(program.app, look.points);
    shell::ProcedureContext context(program.app);
    std::vector<startup::RoupaRecord> rows;
    for (int i = 1; i <= 3000; ++i)
        rows.push_back({i, QStringLiteral("Peca %1").arg(i, 4, 10, QLatin1Char('0')),
                        std::uint8_t(1 + i % 3), 1});
    report_frame_test::addRows(context, startup::roupaTable(), rows);

    QMdiArea area;
    area.showMaximized();
    QCoreApplication::processEvents();
    if (look.which == QStringLiteral("PDF") || look.which == QStringLiteral("HTML")) {
        const bool pdf = look.which == QStringLiteral("PDF");
        QTemporaryDir folder;
        platform::report::PageQueue pages;
        fullPages(pages, 600);
        QTimer::singleShot(look.seconds * 1000, &application, &QApplication::quit);
        QTimer::singleShot(500, &area, [&] {
            (void)writeReportFile(&area, pdf ? ReportOutput::Pdf : ReportOutput::Html, pages,
                                  platform::report::allPages(pages),
                                  folder.filePath(pdf ? QStringLiteral("ListagemRoupa.PDF")
                                                      : QStringLiteral("ListagemRoupa.html")));
        });
        return application.exec();
    }
    if (look.which == QStringLiteral("IMPRESSAO")) {   // a print job, landing in a PDF file
        QTemporaryDir folder;
        platform::report::PageQueue pages;
        fullPages(pages, 600);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("impressao.pdf")));
        QTimer::singleShot(look.seconds * 1000, &application, &QApplication::quit);
        QTimer::singleShot(500, &area, [&] {
            (void)printReportPages(&area, printer, pages, platform::report::allPages(pages),
                                   QStringLiteral("ListagemRoupa"));
        });
        return application.exec();
    }
    if (look.which == QStringLiteral("FILA")) {   // a queue rejecting jobs
        test_support::PrivatePrintService service;
        const QString queue = QStringLiteral("relatorios");
        if (!service.error().isEmpty() || !service.addQueue(queue).isEmpty()
            || !service.admin(QStringLiteral("cupsreject"), {queue}).isEmpty())
            return 1;
        platform::report::PageQueue pages;
        fullPages(pages, 3);
        PreviewCall call;
        call.printerName = queue;
        call.jobTitle = QStringLiteral("Notas Pagas");
        ITPreviewer1 preview(pages, call, &area);
        preview.show();
        QTimer::singleShot(look.seconds * 1000, &application, &QApplication::quit);
        QTimer::singleShot(800, &preview, [&preview] {
            if (auto* print = preview.findChild<QAction*>(QStringLiteral("FILEPRINT")))
                print->trigger();
        });
        return application.exec();
    }
    ReportProcedureSettings settings;
    settings.procedureName = QStringLiteral("ListagemRoupa");
    settings.userText = QStringLiteral("Listagem de Roupas");
    auto* report = new ReportProcedure(
        context, settings,
        [](shell::ProcedureContext& c) { return std::make_unique<SlowGarments>(c); },
        [](QWidget&, shell::AppState&) {
            ReportWindows w;
            w.questions = std::make_unique<NoPreview>();
            w.delivery = std::make_unique<NoDelivery>();
            return w;
        });
    if (!report->openInArea(area))
        return 1;
    QTimer::singleShot(look.seconds * 1000, &application, &QApplication::quit);
    return application.exec();
}
