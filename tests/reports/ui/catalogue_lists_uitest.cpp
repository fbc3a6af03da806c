// The catalogue lists as the menu starts them: each registered under its menu entry's
// procedure name, run end to end offscreen into a PDF whose text holds the common heading, the
// title and every row of the shop.

#include "reports/ui/catalogue_lists.h"

#include "platform/report/output/report_outputs.h"
#include "shell/menu_rights.h"
#include "tests/reports/catalogue_lists_fixture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace catalogue_test;
using namespace report_frame_test;

class CatalogueListsUiTest : public QObject {
    Q_OBJECT

private slots:
    void everyListOfTheReportsMenuIsRegistered();
    void eachListRunsIntoAPdfWithHeadingAndRows();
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
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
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

void CatalogueListsUiTest::eachListRunsIntoAPdfWithHeadingAndRows()
{
    frame_test::Program program;
    auto context = std::make_unique<shell::ProcedureContext>(program.app);
    writeShop(*context);
    QTemporaryDir out;
    ScriptedQuestions questions;
    RecordingDelivery delivery;
    reports::installReportProcedures(program.app, [&](QWidget&, shell::AppState&) {
        // The windows hand everything to the test's operator and delivery.
        struct Questions final : reports::ReportQuestions {
            ScriptedQuestions& to;
            explicit Questions(ScriptedQuestions& q) : to(q) {}
            int ask(const reports::ReportQuestion& q) override { return to.ask(q); }
            std::optional<reports::ReportOutput> chooseOutput(
                const std::vector<reports::ReportOutput>& o) override
            {
                return to.chooseOutput(o);
            }
        };
        struct Delivery final : reports::ReportDelivery {
            RecordingDelivery& to;
            explicit Delivery(RecordingDelivery& d) : to(d) {}
            bool preview(platform::report::PageQueue& p, const reports::PreviewCall& c) override
            {
                return to.preview(p, c);
            }
            bool print(platform::report::PageQueue& p, const std::vector<int>& o,
                       const QString& t) override
            {
                return to.print(p, o, t);
            }
            bool writeFile(reports::ReportOutput o, platform::report::PageQueue& p,
                           const QString& n) override
            {
                return to.writeFile(o, p, n);
            }
        };
        shell::frames::ReportWindows w;
        w.questions = std::make_unique<Questions>(questions);
        w.delivery = std::make_unique<Delivery>(delivery);
        return w;
    });

    for (const ListCase& c : listCases()) {
        questions = ScriptedQuestions();
        questions.answers[PreviewQuestion] = {Yes};
        delivery = RecordingDelivery();
        const QString pdfPath = out.filePath(c.procedure + QStringLiteral(".PDF"));
        QString pdfError;
        delivery.previewed = [&](platform::report::PageQueue& queue) {
            pdfError = platform::report::writePdf(queue, platform::report::allPages(queue),
                                                  pdfPath).error;
        };

        QWidget* window = program.app.services.procedures.at(c.procedure)(*context);
        auto* procedure = qobject_cast<shell::ProcedureWindow*>(window);
        QVERIFY2(procedure, qPrintable(c.procedure));
        QCOMPARE(procedure->exec(nullptr), shell::Response::Cancelled);   // looked at, not printed
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(delivery.previews, 1);
        QVERIFY2(pdfError.isEmpty(), qPrintable(pdfError));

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

QTEST_MAIN(CatalogueListsUiTest)
#include "catalogue_lists_uitest.moc"
