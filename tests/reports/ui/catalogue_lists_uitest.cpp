// The catalogue lists as the menu starts them: each registered under its menu entry's
// procedure name, run end to end offscreen into a PDF whose text holds the common heading, the
// title and every row of the shop; over several A4 pages, every row whole on paper.

#include "reports/ui/catalogue_lists.h"

#include "platform/report/output/report_outputs.h"
#include "shell/menu_rights.h"
#include "tests/reports/catalogue_lists_fixture.h"
#include "tests/reports/scripted_report_windows.h"
#include "tests/support/pdf_words.h"
#include "tests/support/qt_test_classes.h"

#include <QTemporaryDir>
#include <QTest>

using namespace catalogue_test;
using namespace report_frame_test;

class CatalogueListsUiTest : public QObject {
    Q_OBJECT

private slots:
    void everyListOfTheReportsMenuIsRegistered();
    void eachListRunsIntoAPdfWithHeadingAndRows();
    void everyListPrintsWholeRowsInsideTheMarginsOfA4();
    void aRegisteredProcedureIsKept();
};

// The menu entries of "&C-Relatórios/Listagens" that start a catalogue list.
static QStringList menuLists()
{
    QStringList names;
    for (const shell::MenuEntry& e : shell::mainMenu()) {
        if (e.target.startsWith(QStringLiteral("Listagem")))
            names << e.target;
    }
    return names;
}

void CatalogueListsUiTest::everyListOfTheReportsMenuIsRegistered()
{
    frame_test::Program program;
    reports::installReportProcedures(program.app);
    const QStringList names = menuLists();
    QCOMPARE(names.size(), 5);
    for (const QString& name : names) {
        const auto it = program.app.services.procedures.find(name);
        QVERIFY2(it != program.app.services.procedures.end() && it->second,
                 qPrintable(name));
    }
}

// Reads the PDF's text with pdftotext; blanks between words are brought to one.
static QString pdfText(const QString& path)
{
    return test_support::pdfText(path, {QStringLiteral("-layout")}).simplified();
}

// What a recorded row shows on paper: its values, in order.
static QStringList rowTexts(const QString& recorded)
{
    QStringList texts;
    const QString values = recorded.section(QStringLiteral(": "), 1);
    for (const QString& part : values.split(QStringLiteral("; "))) {
        const QString value = part.section(u'=', 1);
        if (!value.isEmpty())
            texts << value;
    }
    return texts;
}

// Starts the list `procedure` as the menu does, answers the preview question with "&Sim" and
// writes the previewed pages to `pdfPath`, as the preview's PDF button does.
static bool previewIntoPdf(shell::AppState& app, shell::ProcedureContext& context,
                           const QString& procedure, ScriptedQuestions& questions,
                           RecordingDelivery& delivery, const QString& pdfPath)
{
    questions = ScriptedQuestions();
    questions.answers[PreviewQuestion] = {Yes};
    delivery = RecordingDelivery();
    QString pdfError;
    delivery.previewed = [&](platform::report::PageQueue& queue) {
        pdfError =
            platform::report::writePdf(queue, platform::report::allPages(queue), pdfPath).error;
    };
    QWidget* window = app.services.procedures.at(procedure)(context);
    auto* running = qobject_cast<shell::ProcedureWindow*>(window);
    [&] { QVERIFY2(running, qPrintable(procedure)); }();
    if (!running)
        return false;
    const shell::Response response = running->exec(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    [&] {
        QCOMPARE(response, shell::Response::Cancelled);   // looked at, not printed
        QCOMPARE(delivery.previews, 1);
        QVERIFY2(pdfError.isEmpty(), qPrintable(pdfError));
    }();
    return !QTest::currentTestFailed();
}

void CatalogueListsUiTest::eachListRunsIntoAPdfWithHeadingAndRows()
{
    frame_test::Program program;
    auto context = std::make_unique<shell::ProcedureContext>(program.app);
    writeShop(*context);
    QTemporaryDir out;
    ScriptedQuestions questions;
    RecordingDelivery delivery;
    reports::installReportProcedures(program.app, scriptedWindows(questions, delivery));

    for (const ListCase& c : listCases()) {
        const QString pdfPath = out.filePath(c.procedure + QStringLiteral(".PDF"));
        if (!previewIntoPdf(program.app, *context, c.procedure, questions, delivery, pdfPath))
            return;

        const QString text = pdfText(pdfPath);
        QVERIFY2(text.contains(QStringLiteral("CONTROLE DE VESTRINAIA")), qPrintable(text));
        QVERIFY2(text.contains(ShopHeading), qPrintable(text));
        QVERIFY(!text.contains(ShopName));
        QVERIFY2(text.contains(OperatorName), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Página:")), qPrintable(text));
        QVERIFY2(text.contains(c.title), qPrintable(c.title + QStringLiteral(" | ") + text));
        for (const QString& heading : c.headings)
            QVERIFY2(text.contains(heading), qPrintable(heading + QStringLiteral(" | ") + text));
        int at = 0;
        for (const QString& row : c.rows) {
            // The row's values stand on one line, in order, after the row before.
            const QString line = rowTexts(row).join(u' ');
            const int found = text.indexOf(line, at);
            QVERIFY2(found >= 0, qPrintable(c.procedure + QStringLiteral(": ") + line +
                                            QStringLiteral(" | ") + text));
            at = found + int(line.size());
        }
        QCOMPARE(context->procedures().size(), 0);
    }
}

// A whole shop in every list: the PDF's pages are A4, every row of the register is there once,
// no row or heading reaches into a margin, and no two lines of a page overlap. With
// VESTRINA_LISTS_PDF naming a folder, the PDFs stay there to be looked at
// (scripts/render-lists.sh).
void CatalogueListsUiTest::everyListPrintsWholeRowsInsideTheMarginsOfA4()
{
    if (test_support::toolPath("pdftotext").isEmpty())
        QSKIP("pdftotext not installed");
    frame_test::Program program;
    auto context = std::make_unique<shell::ProcedureContext>(program.app);
    writeFullShop(*context);
    QTemporaryDir temporary;
    const QString keep = qEnvironmentVariable("VESTRINA_LISTS_PDF");
    const QDir out(keep.isEmpty() ? temporary.path() : keep);
    QVERIFY(out.exists());
    ScriptedQuestions questions;
    RecordingDelivery delivery;
    reports::installReportProcedures(program.app, scriptedWindows(questions, delivery));

    const platform::report::ReportLayout shopLayout;
    const auto& margins = shopLayout.margins;
    using test_support::points;
    // Each list, its rows, and a word of its first and of its last row in name order.
    struct FullList {
        QString procedure;
        int rows;
        QString first;
        QString last;
    };
    const FullList lists[] = {
        {QStringLiteral("ListagemRoupa"), int(fullShopGarments().size()),
         QStringLiteral("Almofada"), QStringLiteral("Xale")},
        {QStringLiteral("ListagemTecido"), int(fullShopFabrics().size()),
         QStringLiteral("Algodão"), QStringLiteral("Voil")},
        {QStringLiteral("ListagemCor"), int(fullShopColours().size()), QStringLiteral("Açafrão"),
         QStringLiteral("Xadrez")},
        {QStringLiteral("ListagemEntregador"), int(fullShopDeliverers().size()),
         QStringLiteral("Antônio"), QStringLiteral("Sebastião")},
        {QStringLiteral("ListagemPrecos"), 2 * int(fullShopGarments().size()),
         QStringLiteral("Almofada"), QStringLiteral("Xale")},
    };
    for (const FullList& list : lists) {
        const QString pdf = out.filePath(list.procedure + QStringLiteral(".PDF"));
        if (!previewIntoPdf(program.app, *context, list.procedure, questions, delivery, pdf))
            return;
        const auto pages = test_support::pdfPages(pdf);
        QVERIFY2(pages.size() >= 2, qPrintable(list.procedure));
        QCOMPARE(int(pages.size()), delivery.pages.size());
        int rows = 0;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const auto& page = pages[p];
            const QString where = QStringLiteral("%1 page %2").arg(list.procedure).arg(p + 1);
            const platform::report::PaperSize a4 = platform::report::A4;
            QVERIFY2(qAbs(page.width - points(a4.width)) < 0.5, qPrintable(where));
            QVERIFY2(qAbs(page.height - points(a4.height)) < 0.5, qPrintable(where));
            // The lines of the page, top to bottom, each as the box of its words.
            std::vector<std::pair<QRectF, QStringList>> lines;
            for (const auto& w : page.words) {
                const QString word = where + QStringLiteral(": ") + w.text;
                QVERIFY2(w.xMin >= points(margins.left) - 0.01, qPrintable(word));
                QVERIFY2(w.xMax <= page.width - points(margins.right), qPrintable(word));
                QVERIFY2(w.yMin >= points(margins.top) - 0.01, qPrintable(word));
                QVERIFY2(w.yMax <= page.height - points(margins.bottom), qPrintable(word));
                const QRectF box(QPointF(w.xMin, w.yMin), QPointF(w.xMax, w.yMax));
                auto line = std::find_if(lines.begin(), lines.end(), [&](const auto& l) {
                    return qAbs(l.first.top() - box.top()) < 0.5;
                });
                if (line == lines.end())
                    lines.push_back({box, {w.text}});
                else {
                    line->first |= box;
                    line->second << w.text;
                }
            }
            std::sort(lines.begin(), lines.end(),
                      [](const auto& a, const auto& b) { return a.first.top() < b.first.top(); });
            for (std::size_t i = 1; i < lines.size(); ++i) {
                const auto& above = lines[i - 1];
                const auto& below = lines[i];
                // The two heading rows of the price list stand side by side, not in one line.
                const bool besides = below.first.left() >= above.first.right() ||
                                     below.first.right() <= above.first.left();
                QVERIFY2(besides || above.first.bottom() <= below.first.top() + 0.01,
                         qPrintable(where + QStringLiteral(": \"") + above.second.join(u' ') +
                                    QStringLiteral("\" overlaps \"") + below.second.join(u' ') +
                                    u'"'));
            }
            // Detail rows: the lines of the body, from 2 in down.
            rows += int(std::count_if(lines.begin(), lines.end(), [](const auto& line) {
                return line.first.top() >= points(2000) - 0.5;
            }));
        }
        QCOMPARE(rows, list.rows);
        const auto holds = [](const test_support::PdfPage& page, const QString& text) {
            return std::any_of(page.words.begin(), page.words.end(),
                               [&](const auto& w) { return w.text == text; });
        };
        QVERIFY2(holds(pages.front(), list.first), qPrintable(list.procedure));
        QVERIFY2(holds(pages.back(), list.last), qPrintable(list.procedure));
    }
}

void CatalogueListsUiTest::aRegisteredProcedureIsKept()
{
    frame_test::Program program;
    bool ours = false;
    program.app.services.procedures[QStringLiteral("ListagemCor")] =
        [&ours](shell::ProcedureContext&) -> QWidget* {
        ours = true;
        return nullptr;
    };
    reports::installReportProcedures(program.app);
    shell::ProcedureContext context(program.app);
    QCOMPARE(program.app.services.procedures.at(QStringLiteral("ListagemCor"))(context),
             nullptr);
    QVERIFY(ours);
}

UI_TEST_CLASS(CatalogueListsUiTest)
#include "catalogue_lists_uitest.moc"
