// The grid reports as the menu starts them: registered under "&6-Grades", run end to end into
// a PDF read back with pdftotext, the paper run's single preview, a cancelled file dialog, the
// settings window's effect on the grid, and the parameter windows' checks and client lookup.

#include "reports/grids/ui/crosstab_settings_window.h"
#include "reports/grids/ui/grid_parameter_window.h"
#include "reports/grids/ui/grid_procedures.h"
#include "reports/grids/ui/grid_report_procedure.h"
#include "reports/grids/ui/qt_text_measurer.h"
#include "shell/reporting/report_range.h"

#include "platform/report/output/report_outputs.h"
#include "platform/report/page_queue.h"
#include "shell/menu_rights.h"
#include "startup/tables/clientes.h"
#include "tests/reports/grids/grids_fixture.h"
#include "tests/reports/scripted_report_windows.h"
#include "tests/support/pdf_words.h"
#include "tests/support/qt_test_classes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QComboBox>
#include <QDir>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace grids_test;
using namespace reports::grids;
using report_frame_test::RecordingDelivery;
using report_frame_test::ScriptedQuestions;
using report_frame_test::scriptedWindows;

namespace {

shell::ProcedureSetup browseSetup()
{
    shell::ProcedureSetup setup;
    setup.name = QStringLiteral("PesquisaClientes");
    return setup;
}

// A client browse that picks `name` as soon as it opens.
class PickingBrowse final : public shell::ProcedureWindow {
public:
    PickingBrowse(shell::ProcedureContext& context, QString name, int& calls)
        : ProcedureWindow(context, browseSetup()),
          m_name(std::move(name))
    {
        ++calls;
    }

protected:
    void onOpened() override
    {
        QTimer::singleShot(0, this, [this] {
            if (m_name.isEmpty()) {
                finish(shell::Response::Cancelled);
                return;
            }
            context().tables().table(startup::clientesTable()).rec.nome = m_name;
            finish(shell::Response::Completed);
        });
    }

private:
    QString m_name;
};

QStringList pageTexts(const std::vector<platform::report::Page>& pages)
{
    QStringList texts;
    for (const auto& page : pages) {
        for (const auto& item : page.items) {
            if (const auto* t = std::get_if<platform::report::TextItem>(&item))
                texts << t->text;
        }
    }
    return texts;
}

} // namespace

class GridsUiTest : public QObject {
    Q_OBJECT

private slots:
    void everyGridOfTheMenuIsRegistered();
    void aGridRunsIntoAPdf();
    void theMonthlyGridPrintsKilosWithTheirDecimals();
    void aPaperRunPreviewsOnceAndACancelledFileDialogMakesNothing();
    void aSelectionWithoutOrdersSaysSoOnEveryOutput();
    void theProgressCountsTheSelectionAndCancelMakesNothing();
    void aSecondGridWaitsForTheFirst();
    void theSettingsWindowChangesTheGrid();
    void theParameterWindowRefusesMonthsAndLooksClientsUp();
    void theParameterWindowTakesEachEntryAsItIsLeft();

private:
    struct Run {
        frame_test::Program program;
        std::unique_ptr<shell::ProcedureContext> context;
        ScriptedQuestions questions;
        RecordingDelivery delivery;
        QString chosenFile;
        QString client;           // the client chosen in the parameter window
        GridSelection selection = firstTenMonths();   // the months and deliverers chosen
        bool preview = true;      // the settings' preview switch
        int selections = 0;
        int settingsShown = 0;
        // Called when the settings window would show, with the run's progress window.
        std::function<void(QWidget*)> atSettings;
        // Called once the selection is confirmed, with the run's progress window.
        std::function<void(shell::ProcedureWindow&)> afterSelection;
    };
    static shell::Response runGrid(Run& run, const QString& procedure);
};

void GridsUiTest::everyGridOfTheMenuIsRegistered()
{
    frame_test::Program program;
    reports::installGridProcedures(program.app);
    QStringList names;
    for (const shell::MenuEntry& e : shell::mainMenu()) {
        if (e.target.startsWith(QStringLiteral("Grade")))
            names << e.target;
    }
    QCOMPARE(names.size(), 5);
    for (const QString& name : names) {
        QVERIFY2(findGridMember(name), qPrintable(name));
        const auto it = program.app.services.procedures.find(name);
        QVERIFY2(it != program.app.services.procedures.end() && it->second, qPrintable(name));
    }
}

// Runs `procedure` over the three months with January to October 2023 chosen in its
// parameter window and the settings confirmed as they are.
shell::Response GridsUiTest::runGrid(Run& run, const QString& procedure)
{
    GridWindows windows;
    windows.windows = scriptedWindows(run.questions, run.delivery);
    windows.choosePdfFile = [&run](QWidget*, const QString& proposed) {
        return proposed.endsWith(QStringLiteral("RelatorioGrade.PDF")) ? run.chosenFile
                                                                        : QString();
    };
    windows.confirmSettings = [&run](QWidget* parent, CrosstabSettings& settings) {
        ++run.settingsShown;
        if (run.atSettings)
            run.atSettings(parent);
        settings.preview = run.preview;
        settings.copies = 2;
        return true;
    };
    windows.askSelection = [&run](shell::ProcedureWindow& caller, FillKind,
                                  std::function<void(bool)> done) {
        ++run.selections;
        const GridSelection s = run.selection;
        shell::ReportRange& range = shell::reportRange(caller.app());
        range.numero1 = s.numero1;
        range.numero2 = s.numero2;
        range.numero3 = s.numero3;
        range.numero4 = s.numero4;
        range.numero5 = s.numero5;
        range.numero6 = s.numero6;
        range.cliente1 = run.client;
        done(true);
        if (run.afterSelection)
            run.afterSelection(caller);
    };
    reports::installGridProcedures(run.program.app, windows);
    QWidget* made = run.program.app.services.procedures.at(procedure)(*run.context);
    auto* window = qobject_cast<shell::ProcedureWindow*>(made);
    if (!window)
        return shell::Response::None;
    const shell::Response response = window->exec(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return response;
}

// With VESTRINA_GRIDS_PDF naming a folder, the PDF and its first page as PNG stay there.
void GridsUiTest::aGridRunsIntoAPdf()
{
    if (test_support::toolPath("pdftotext").isEmpty())
        QSKIP("pdftotext not installed");
    Run run;
    run.context = std::make_unique<shell::ProcedureContext>(run.program.app);
    writeOrders(*run.context, threeMonths());
    QTemporaryDir temporary;
    const QString keep = qEnvironmentVariable("VESTRINA_GRIDS_PDF");
    const QDir out(keep.isEmpty() ? temporary.path() : keep);
    run.questions.output = shell::reporting::ReportOutput::Pdf;
    run.chosenFile = out.filePath(QStringLiteral("grade.pdf.bak"));

    QCOMPARE(runGrid(run, QStringLiteral("GradeMovimentoItensCT")), shell::Response::Completed);
    const QString pdf = out.filePath(QStringLiteral("grade.pdf.bak.PDF"));
    QVERIFY(QFileInfo::exists(pdf));
    QCOMPARE(run.delivery.previews + run.delivery.prints, 0);   // a PDF run only writes the file
    QVERIFY(run.questions.asked.contains(QStringLiteral("Relatório PDF gerado: ||") +
                                         QDir::toNativeSeparators(pdf)));
    // The message stands out: white, in bold, with the information icon.
    const auto told = std::find_if(run.questions.questions.begin(), run.questions.questions.end(),
                                   [](const shell::reporting::ReportQuestion& q) {
                                       return q.text.startsWith(u"Relatório PDF gerado");
                                   });
    QVERIFY(told != run.questions.questions.end());
    QCOMPARE(told->background, std::optional<std::uint32_t>(0xFFFFFF));
    QVERIFY(told->bold);
    QCOMPARE(told->icon, shell::reporting::ReportQuestion::Icon::Information);
    // Nothing of the run is left in the work folder.
    QVERIFY(QDir(run.program.app.folders.work)
                .entryList({QStringLiteral("grade-*")}, QDir::Dirs)
                .isEmpty());

    const QString text = test_support::pdfText(pdf, {QStringLiteral("-layout")}).simplified();
    for (const char* word :
         {"Grade Movimento de Itens - GERAL", "MAIOR valor encontrado", "MENOR valor encontrado",
          "Página: 1", "Roupa JAN/2023 FEV/2023 OUT/2023 GERAL",
          "Camisa 35,00 3,00 25,00 2,00 60,00 5,00", "Blusa 12,50 3,00 12,50 3,00",
          "TOTAL 45,00 4,00 12,50 3,00 40,00 3,00 97,50 10,00"})
        QVERIFY2(text.contains(QString::fromUtf8(word)), qPrintable(QString::fromUtf8(word) +
                                                                    QStringLiteral(" | ") + text));
    const auto pages = test_support::pdfPages(pdf);
    QCOMPARE(int(pages.size()), 1);
    QVERIFY(pages[0].width > pages[0].height);   // landscape A4
    if (!keep.isEmpty()) {
        // The grid of `member` over `model`, with its default settings, into the PDF `name`.
        QtTextMeasurer measurer;
        const auto writeGrid = [&](const QString& member, const CrosstabModel& model,
                                   const QString& name) {
            const GridMember& grid = *findGridMember(member);
            const CrosstabSettings settings = defaultSettings(grid);
            const LayoutInput in{&grid, &settings, &model, QStringLiteral(" - GERAL"), {}};
            const CrosstabLayout layout = layoutCrosstab(in, measurer);
            platform::report::PageQueue queue(temporary.path());
            for (const auto& page : drawCrosstab(in, layout, measurer))
                QVERIFY(queue.append(page));
            QVERIFY(platform::report::writePdf(queue, platform::report::allPages(queue),
                                               out.filePath(name)));
        };
        // A grid two years wide and sixty rows long, to look at its bands and pages.
        CrosstabModel wide;
        for (int i = 0; i < 60; ++i) {
            for (int m = 0; m < 24; ++m) {
                wide.add(QStringLiteral("Cliente número %1").arg(i + 1),
                         QStringLiteral("%1%2").arg(2022 + m / 12).arg(m % 12 + 1),
                         (i + 1) * 1234 + m * 99, 100 + (i % 3) * 100);
            }
        }
        wide.sort(RowOrder::Title);
        writeGrid(QStringLiteral("GradeNotasEmAbertoCT"), wide, QStringLiteral("largo.pdf"));
        // Three busy months of the item grid: totals of tens of thousands of items.
        CrosstabModel busy;
        for (int i = 0; i < 20; ++i) {
            for (int m = 1; m <= 3; ++m)
                busy.add(QStringLiteral("Roupa %1").arg(i + 1), QStringLiteral("2023%1 ").arg(m),
                         (i + 1) * 152375 + m * 99, 619933 + i * 100);
        }
        busy.sort(RowOrder::Title);
        writeGrid(QStringLiteral("GradeMovimentoItensCT"), busy, QStringLiteral("totais.pdf"));
    }
    if (!keep.isEmpty() && !test_support::toolPath("pdftoppm").isEmpty()) {
        QProcess::execute(test_support::toolPath("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                           pdf, out.filePath(QStringLiteral("grade"))});
    }
}

// January of a shop that weighs some garments: 2,5 kg print as "2,50" (not "3"), the row of
// 11,5 kg as "11,50" and the month's 12,5 as "12,50", so each total is the sum of the figures
// printed above it; the whole month stays on one landscape page.
void GridsUiTest::theMonthlyGridPrintsKilosWithTheirDecimals()
{
    if (test_support::toolPath("pdftotext").isEmpty())
        QSKIP("pdftotext not installed");
    Run run;
    run.context = std::make_unique<shell::ProcedureContext>(run.program.app);
    writeOrders(*run.context,
                {{1, 301, "Ana Souza", 2023, 1, 10, 3500, 3500,
                  {{"Camisa", "Seda", 250, 2500}, {"Calça", "Linho", 100, 1000}}},
                 {1, 302, "Bruno Lima", 2023, 1, 20, 9000, 9000,
                  {{"Camisa", "Seda", 650, 6500}, {"Camisa", "Algodão", 250, 2500}}}});
    QTemporaryDir out;
    run.questions.output = shell::reporting::ReportOutput::Pdf;
    run.chosenFile = out.filePath(QStringLiteral("mensal"));
    QCOMPARE(runGrid(run, QStringLiteral("GradeMovimentoItens_M_CT")),
             shell::Response::Completed);
    const QString pdf = out.filePath(QStringLiteral("mensal.PDF"));
    QVERIFY(QFileInfo::exists(pdf));
    const QString text = test_support::pdfText(pdf, {QStringLiteral("-layout")}).simplified();
    for (const char* line :
         {"Grade Movimento de Itens-Mensal - MENSAL - Janeiro", "Roupa 10 20 GERAL",
          "Calça 10,00 1,00 10,00 1,00", "Camisa 25,00 2,50 90,00 9,00 115,00 11,50",
          "TOTAL 35,00 3,50 90,00 9,00 125,00 12,50"})
        QVERIFY2(text.contains(QString::fromUtf8(line)),
                 qPrintable(QString::fromUtf8(line) + QStringLiteral(" | ") + text));
    QCOMPARE(int(test_support::pdfPages(pdf).size()), 1);
}

// The progress window of the fill shows how far the fill has read (the days of its orders, then
// the part of the item file holding their items) in hundredths, and it is full when the fill
// ends. Esc or "Cancela" before the fill's end ends the run without the settings
// window, without a grid and without a PDF file.
void GridsUiTest::theProgressCountsTheSelectionAndCancelMakesNothing()
{
    {
        Run run;
        run.context = std::make_unique<shell::ProcedureContext>(run.program.app);
        writeOrders(*run.context, threeMonths());
        QTemporaryDir out;
        run.questions.output = shell::reporting::ReportOutput::Pdf;
        run.chosenFile = out.filePath(QStringLiteral("grade.pdf"));
        QString seen;
        run.atSettings = [&seen](QWidget* window) {
            auto* bar = window->findChild<QProgressBar*>(QStringLiteral("PROGRESS:THERMOMETER"));
            auto* text = window->findChild<QLabel*>(QStringLiteral("PROGRESS:PCTTEXT"));
            if (bar && text)
                seen = QStringLiteral("%1/%2 %3").arg(bar->value()).arg(bar->maximum()).arg(
                    text->text());
        };
        QCOMPARE(runGrid(run, QStringLiteral("GradeMovimentoItensCT")),
                 shell::Response::Completed);
        QCOMPARE(seen, QStringLiteral("100/100 Processo Completado"));
    }
    for (const bool escape : {true, false}) {
        Run run;
        run.context = std::make_unique<shell::ProcedureContext>(run.program.app);
        writeOrders(*run.context, threeMonths());
        QTemporaryDir out;
        run.questions.output = shell::reporting::ReportOutput::Pdf;
        run.chosenFile = out.filePath(QStringLiteral("grade.pdf"));
        QString title;
        QString step;
        run.afterSelection = [&](shell::ProcedureWindow& window) {
            auto* cancel = window.findChild<QPushButton*>(QStringLiteral("PROGRESS:CANCEL"));
            QVERIFY(cancel);
            title = window.windowTitle();
            step = static_cast<GridReportProcedure&>(window).stepName();
            if (escape)
                QTest::keyClick(cancel, Qt::Key_Escape);   // the focus is on "Cancela"
            else
                QTest::mouseClick(cancel, Qt::LeftButton);
        };
        QCOMPARE(runGrid(run, QStringLiteral("GradeMovimentoItensCT")),
                 shell::Response::Cancelled);
        QCOMPARE(title, QStringLiteral("Processando Registros"));
        QCOMPARE(step, QStringLiteral("fill"));
        QCOMPARE(run.settingsShown, 0);
        QVERIFY(run.questions.asked.isEmpty());
        QCOMPARE(run.delivery.previews + run.delivery.prints, 0);
        QVERIFY(QDir(out.path()).entryList(QDir::Files).isEmpty());
    }
}

void GridsUiTest::aPaperRunPreviewsOnceAndACancelledFileDialogMakesNothing()
{
    using shell::reporting::ReportOutput;
    const QString none =
        QStringLiteral("Nenhum registro localizado. Relatório não será impresso.");
    struct Case {
        const char* grid;
        std::optional<ReportOutput> output;   // nullopt: the chooser's "&Cancela"
        bool preview;
        const char* client;
        int previews;
        int prints;
        const char* word;         // a word of the pages; nullptr: nothing printed
        QStringList asked;
    };
    const Case cases[] = {
        {"GradeNotasEmAbertoCT", ReportOutput::Paper, true, "", 1, 0,
         "Carla Mendes Albuquerque Figue", {}},
        {"GradeMovimentoItens_M_CT", ReportOutput::Paper, true, "", 1, 0, "MENSAL", {}},
        {"GradeMovimentoItensTecidoCT", ReportOutput::Paper, false, "", 0, 1,
         "Vestido de gala Crepe de chine", {}},
        // Bruno Lima's orders are all open: the paid grid has no row to print.
        {"GradeNotasPagasCT", ReportOutput::Paper, true, "Bruno Lima", 0, 0, nullptr, {none}},
        // PDF chosen and the file dialog cancelled: the run ends without a word.
        {"GradeNotasPagasCT", ReportOutput::Pdf, true, "", 0, 0, nullptr, {}},
        // "&Cancela" in the output chooser: nothing is asked, filled or printed.
        {"GradeMovimentoItensCT", std::nullopt, true, "", 0, 0, nullptr, {}},
    };
    for (const Case& c : cases) {
        Run run;
        run.context = std::make_unique<shell::ProcedureContext>(run.program.app);
        writeOrders(*run.context, threeMonths());
        run.questions.output = c.output;
        run.preview = c.preview;
        run.client = QString::fromUtf8(c.client);
        const shell::Response response = runGrid(run, QString::fromLatin1(c.grid));
        const QString what = QString::fromLatin1(c.grid);
        QVERIFY2(run.delivery.previews == c.previews, qPrintable(what));
        QVERIFY2(run.delivery.prints == c.prints, qPrintable(what));
        // The two copies of the settings: in the preview's "Cópias", or each page twice.
        if (c.previews > 0)
            QVERIFY2(run.delivery.previewCopies == 2, qPrintable(what));
        if (c.prints > 0)
            QVERIFY2(run.delivery.printOrder.size() == 2 * std::size_t(run.delivery.pages.size()),
                     qPrintable(what));
        QCOMPARE(run.selections, c.output ? 1 : 0);
        QCOMPARE(run.questions.asked, c.asked);
        if (c.word) {
            QVERIFY2(run.delivery.pages.join(u' ').contains(QString::fromUtf8(c.word)),
                     qPrintable(run.delivery.pages.join(u' ')));
        } else {
            QCOMPARE(response, shell::Response::Cancelled);
        }
    }
    // The file name a PDF is written under: ".PDF" added unless the name ends in ".pdf".
    QCOMPARE(pdfFileName(QStringLiteral("/tmp/Grade")), QStringLiteral("/tmp/Grade.PDF"));
    QCOMPARE(pdfFileName(QStringLiteral("/tmp/grade.pdf")), QStringLiteral("/tmp/grade.pdf"));
    QCOMPARE(pdfFileName(QStringLiteral("/tmp/a.PDF.txt")), QStringLiteral("/tmp/a.PDF.txt.PDF"));
}

// A selection no order falls in (a month without orders) ends the run with the grids' notice,
// on paper as to a PDF file, without the settings window, a preview, a print or a file.
void GridsUiTest::aSelectionWithoutOrdersSaysSoOnEveryOutput()
{
    using shell::reporting::ReportOutput;
    const QString none =
        QStringLiteral("Nenhum registro localizado. Relatório não será impresso.");
    struct Case {
        const char* grid;
        ReportOutput output;
    };
    const Case cases[] = {
        {"GradeMovimentoItens_M_CT", ReportOutput::Pdf},
        {"GradeMovimentoItens_M_CT", ReportOutput::Paper},
        {"GradeNotasEmAbertoCT", ReportOutput::Paper},
        {"GradeNotasEmAbertoCT", ReportOutput::Pdf},
        {"GradeMovimentoItensCT", ReportOutput::Paper},
    };
    for (const Case& c : cases) {
        const QString what = QStringLiteral("%1 %2").arg(QString::fromLatin1(c.grid)).arg(
            c.output == ReportOutput::Pdf ? "PDF" : "Papel");
        Run run;
        run.context = std::make_unique<shell::ProcedureContext>(run.program.app);
        writeOrders(*run.context, threeMonths());   // January, February and October 2023
        QTemporaryDir out;
        run.questions.output = c.output;
        run.chosenFile = out.filePath(QStringLiteral("vazia"));
        run.selection.numero3 = 5;   // May 2023 (to June for the grids of a period)
        run.selection.numero5 = 6;
        QCOMPARE(runGrid(run, QString::fromLatin1(c.grid)), shell::Response::Cancelled);
        QVERIFY2(run.questions.asked == QStringList{none},
                 qPrintable(what + u'|' + run.questions.asked.join(u'|')));
        const auto told = run.questions.questions.back();
        QCOMPARE(told.buttons, QStringLiteral("&Cancela"));
        QCOMPARE(told.icon, shell::reporting::ReportQuestion::Icon::Exclamation);
        QVERIFY2(run.settingsShown == 0, qPrintable(what));
        QVERIFY2(run.delivery.previews + run.delivery.prints == 0, qPrintable(what));
        QVERIFY2(QDir(out.path()).entryList(QDir::Files).isEmpty(), qPrintable(what));
    }
}

// Only one grid runs at a time: another context running a grid refuses this one before it
// asks anything or touches a work table.
void GridsUiTest::aSecondGridWaitsForTheFirst()
{
    Run run;
    run.context = std::make_unique<shell::ProcedureContext>(run.program.app);
    writeOrders(*run.context, threeMonths());
    shell::ProcedureContext running(run.program.app);
    running.procedures().push(QStringLiteral("GradeNotasPagasCT"));
    QCOMPARE(runGrid(run, QStringLiteral("GradeMovimentoItensCT")), shell::Response::Cancelled);
    QCOMPARE(run.selections, 0);
    QCOMPARE(run.questions.outputChoices, 0);
    QCOMPARE(run.questions.asked.size(), 1);
    running.procedures().pop();
    QCOMPARE(runGrid(run, QStringLiteral("GradeMovimentoItensCT")), shell::Response::Cancelled);
    QCOMPARE(run.selections, 1);   // looked at in the preview, not printed
}

void GridsUiTest::theSettingsWindowChangesTheGrid()
{
    CrosstabModel model;
    model.add(QStringLiteral("Blusa"), QStringLiteral("20232 "), 1250, 300);
    model.add(QStringLiteral("Camisa"), QStringLiteral("20231 "), 2000, 200);
    model.add(QStringLiteral("Camisa"), QStringLiteral("20231 "), 1500, 100);
    model.sort(RowOrder::Title);
    const GridMember& member = *findGridMember(QStringLiteral("GradeMovimentoItensCT"));
    struct Case {
        const char* what;
        std::function<void(CrosstabSettingsWindow&)> change;
        std::function<bool(const CrosstabLayout&, const std::vector<platform::report::Page>&)>
            shows;
    };
    const auto texts = [](const std::vector<platform::report::Page>& p) { return pageTexts(p); };
    const Case cases[] = {
        {"titles",
         [](CrosstabSettingsWindow& w) {
             w.titleEntry()->setText(QStringLiteral("Peças do trimestre"));
             w.rowHeadingEntry()->setText(QStringLiteral("Peça"));
         },
         [&](const CrosstabLayout&, const auto& p) {
             return texts(p).contains(QStringLiteral("Peças do trimestre - GERAL")) &&
                    texts(p).contains(QStringLiteral("Peça"));
         }},
        {"fonts",
         [](CrosstabSettingsWindow& w) {
             w.fontBox()->setCurrentFont(QFont(QStringLiteral("DejaVu Serif")));
             w.fontSizeBox()->setValue(14);
         },
         [](const CrosstabLayout&, const auto& p) {
             for (const auto& item : p[0].items) {
                 const auto* t = std::get_if<platform::report::TextItem>(&item);
                 if (t && t->text == QStringLiteral("Camisa"))
                     return t->font.pointSize == 14 && t->font.family.contains("Serif");
             }
             return false;
         }},
        {"minimum count",
         [](CrosstabSettingsWindow& w) { w.minCountBox()->setValue(2); },
         [&](const CrosstabLayout&, const auto& p) {
             return texts(p).contains(QStringLiteral("*")) &&
                    !texts(p).contains(QStringLiteral("12,50"));
         }},
        {"totals off",
         [](CrosstabSettingsWindow& w) {
             w.rowTotalsBox()->setChecked(false);
             w.colTotalsBox()->setChecked(false);
             w.grandTotalBox()->setChecked(false);
         },
         [&](const CrosstabLayout&, const auto& p) {
             return !texts(p).contains(QStringLiteral("GERAL")) &&
                    !texts(p).contains(QStringLiteral("TOTAL"));
         }},
        // Without page numbers the header keeps its logo legends and the title its texts.
        {"page numbers off",
         [](CrosstabSettingsWindow& w) { QTest::mouseClick(w.pageNumbersBox(), Qt::LeftButton); },
         [&](const CrosstabLayout&, const auto& p) {
             const QStringList t = texts(p);
             return t.contains(QStringLiteral("MAIOR valor encontrado")) &&
                    t.contains(QStringLiteral("MENOR valor encontrado")) &&
                    t.contains(QStringLiteral("Grade Movimento de Itens - GERAL")) &&
                    !t.join(u' ').contains(QStringLiteral("Página"));
         }},
        {"paper",
         [](CrosstabSettingsWindow& w) {
             w.paperBox()->setCurrentIndex(int(PaperKind::A3));
             w.landscapeBox()->setChecked(false);
         },
         [](const CrosstabLayout& l, const auto& p) {
             return l.paper.width == 11693 && p[0].height == 16535;
         }},
    };
    QtTextMeasurer measurer;
    for (const Case& c : cases) {
        CrosstabSettingsWindow window(defaultSettings(member));
        c.change(window);
        const CrosstabSettings settings = window.settings();
        const LayoutInput in{&member, &settings, &model, QStringLiteral(" - GERAL"), {}};
        const CrosstabLayout layout = layoutCrosstab(in, measurer);
        const auto pages = drawCrosstab(in, layout, measurer);
        QVERIFY2(!pages.empty() && c.shows(layout, pages), c.what);
    }

    // The choice is kept for the next run of the same grid.
    QTemporaryDir folder;
    const QString ini = settingsFile(folder.path());
    CrosstabSettingsWindow window(defaultSettings(member));
    window.minCountBox()->setValue(3);
    window.titleEntry()->setText(QStringLiteral("Movimento"));
    window.landscapeBox()->setChecked(false);
    QVERIFY(saveSettings(member, window.settings(), ini));
    const CrosstabSettings read = loadSettings(member, ini);
    QCOMPARE(read.minCount, 3);
    QCOMPARE(read.look(LookSet::ReportTitle).text, QStringLiteral("Movimento"));
    QVERIFY(!read.landscape);
    const GridMember& other = *findGridMember(QStringLiteral("GradeNotasPagasCT"));
    QCOMPARE(loadSettings(other, ini).minCount, 0);
}

void GridsUiTest::theParameterWindowRefusesMonthsAndLooksClientsUp()
{
    frame_test::Program program;
    auto context = std::make_unique<shell::ProcedureContext>(program.app);
    startup::ClientesRecord ana;
    ana.codigo = 7;
    ana.nome = QStringLiteral("ANA SOUZA");
    report_frame_test::addRows(*context, startup::clientesTable(), {ana});
    int browseCalls = 0;
    QString pick = QStringLiteral("Bruno Lima de Albuquerque Figueiredo Sobrinho Neto");
    program.app.services.procedures[QStringLiteral("PesquisaClientes")] =
        [&](shell::ProcedureContext& c) -> QWidget* {
        return new PickingBrowse(c, pick, browseCalls);
    };

    struct Case {
        FillKind kind;
        QString client;
        QString month;            // the twins' first month, or the monthly window's list text
        QString browsePick;       // what the client browse chooses; empty: it is cancelled
        shell::Response response;
        QString cliente1;         // what the window leaves
        int browseCalls;
        int numero3;
    };
    const Case cases[] = {
        {FillKind::ItemMovement, QString(), QStringLiteral("01"), QString(),
         shell::Response::Completed, QString(), 0, 1},
        {FillKind::ItemMovement, QStringLiteral("ana souza"), QStringLiteral("01"), QString(),
         shell::Response::Completed, QStringLiteral("ana souza"), 0, 1},
        {FillKind::OrderTotals, QStringLiteral("Bru"), QStringLiteral("01"), pick,
         shell::Response::Completed, pick.left(40), 1, 1},
        {FillKind::ItemFabricMovement, QStringLiteral("Ninguém"), QStringLiteral("01"), QString(),
         shell::Response::Cancelled, QStringLiteral("Ninguém"), 1, 1},
        {FillKind::ItemMovement, QString(), QStringLiteral("13"), QString(),
         shell::Response::Cancelled, QString(), 0, 13},
        {FillKind::MonthlyItemMovement, QString(), QStringLiteral("Agôsto"), QString(),
         shell::Response::Completed, QString(), 0, 8},
        {FillKind::MonthlyItemMovement, QString(), QString(), QString(),
         shell::Response::Cancelled, QString(), 0, 0},
    };
    for (const Case& c : cases) {
        browseCalls = 0;
        pick = c.browsePick;
        program.sink.shown.clear();
        auto* window = new GridParameterWindow(*context, c.kind);
        QCOMPARE(window->windowTitle(), parameterWindowCaption(c.kind));
        QTimer::singleShot(0, window, [&, window] {
            window->entry(1)->setText(QStringLiteral("1"));
            window->entry(2)->setText(QStringLiteral("999999"));
            window->entry(0)->setText(c.client);
            window->entry(4)->setText(QStringLiteral("2023"));
            if (c.kind == FillKind::MonthlyItemMovement) {
                window->monthList()->setCurrentText(c.month);
            } else {
                window->entry(3)->setText(c.month);
                window->entry(5)->setText(QStringLiteral("12"));
                window->entry(6)->setText(QStringLiteral("2023"));
            }
            window->okButton()->click();
            // A refused entry or a cancelled lookup leaves the window open: "&Não" closes it.
            QTimer::singleShot(50, window, [window] {
                if (!window->isClosed())
                    window->cancelButton()->click();
            });
        });
        const shell::Response response = window->exec(nullptr);
        const QString what = c.client + u'/' + c.month;
        QVERIFY2(response == c.response, qPrintable(what));
        QCOMPARE(shell::reportRange(program.app).cliente1, c.cliente1);
        QCOMPARE(browseCalls, c.browseCalls);
        QCOMPARE(shell::reportRange(program.app).numero3, c.numero3);
        const bool refused = c.numero3 == 0 || c.numero3 == 13;
        QCOMPARE(program.sink.shown.size(), std::size_t(refused ? 1 : 0));
    }
}

// Each entry goes into the shared values as it is left; the client is checked as it is left
// after a change (a cancelled lookup puts the focus back on it); "&Não" keeps what was typed
// for the window's next opening. A window opened for the first time shows every deliverer and
// the current month, not another report's leftovers.
void GridsUiTest::theParameterWindowTakesEachEntryAsItIsLeft()
{
    frame_test::Program program;
    auto context = std::make_unique<shell::ProcedureContext>(program.app);
    int browseCalls = 0;
    program.app.services.procedures[QStringLiteral("PesquisaClientes")] =
        [&](shell::ProcedureContext& c) -> QWidget* {
        return new PickingBrowse(c, QString(), browseCalls);   // the operator cancels
    };
    shell::ReportRange& range = shell::reportRange(program.app);
    range.numero1 = 1;
    range.numero2 = 1;
    range.numero4 = 99999999;   // an order number another report left
    const QDate today = QDate::currentDate();
    const QString month = QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
    const QString year = QString::number(today.year());

    auto* window = new GridParameterWindow(*context, FillKind::OrderTotals);
    QStringList opened;
    int numero1AfterTab = -1;
    int callsAfterLeaving = -1;
    int callsAfterLeavingAgain = -1;
    bool focusBack = false;
    QTimer::singleShot(0, window, [&, window] {
        QApplication::setActiveWindow(window->window());
        QVERIFY(QTest::qWaitForWindowActive(window->window()));
        for (int field = 1; field < 7; ++field)
            opened << window->entry(field)->text();
        // The window opened on "Entregador, de:", its text selected: typing replaces it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        numero1AfterTab = range.numero1;
        QTest::mouseClick(window->entry(0), Qt::LeftButton);
        QTest::keyClicks(window->entry(0), QStringLiteral("Ninguem"));
        QTest::keyClick(window->entry(0), Qt::Key_Tab);
        QTimer::singleShot(100, window, [&, window] {
            callsAfterLeaving = browseCalls;
            focusBack = QApplication::focusWidget() == window->entry(0);
            // Left again without a change: no second lookup.
            QTest::keyClick(window->entry(0), Qt::Key_Tab);
            QTimer::singleShot(100, window, [&, window] {
                callsAfterLeavingAgain = browseCalls;
                QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
            });
        });
    });
    QCOMPARE(window->exec(nullptr), shell::Response::Cancelled);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(opened, QStringList({QStringLiteral("000000"), QStringLiteral("999999"), month, year,
                                  month, year}));
    QCOMPARE(numero1AfterTab, 5);
    QCOMPARE(callsAfterLeaving, 1);
    QVERIFY(focusBack);
    QCOMPARE(callsAfterLeavingAgain, 1);

    // Opened again: what was typed; another report's window leaves it alone.
    range.numero1 = 1;
    range.numero2 = 1;
    auto* again = new GridParameterWindow(*context, FillKind::OrderTotals);
    QStringList reopened;
    QString client;
    QTimer::singleShot(0, again, [&, again] {
        for (int field = 1; field < 7; ++field)
            reopened << again->entry(field)->text();
        client = again->entry(0)->text();
        QTest::mouseClick(again->cancelButton(), Qt::LeftButton);
    });
    QCOMPARE(again->exec(nullptr), shell::Response::Cancelled);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(reopened, QStringList({QStringLiteral("000005"), QStringLiteral("999999"), month,
                                    year, month, year}));
    QCOMPARE(client, QStringLiteral("Ninguem"));
    QCOMPARE(browseCalls, 1);   // leaving by "&Não" checks nothing
}

UI_TEST_CLASS(GridsUiTest)
#include "grids_uitest.moc"
