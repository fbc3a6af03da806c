// Orders taken one after another at the counter, from the order browse, each finished with
// F11 and its note printed by the program's own text note into the spool file: every note
// shows what was paid on its own order.
#include "orders/order_form_state.h"
#include "orders/ui/pesquisa_baixas.h"
#include "orders/ui/pesquisa_servico.h"
#include "printing/note_output.h"
#include "printing/ui/print_services.h"
#include "platform/report/output/report_outputs.h"
#include "platform/report/page_queue.h"
#include "shell/main_frame_rules.h"
#include "tests/program/program_prints.h"
#include "tests/orders/ui/order_form_fixture.h"
#include "shell/reporting/ui/it_previewer1.h"
#include "shell/reporting/ui/report_windows.h"
#include "tests/shell/reporting/ui/stand_in_printers.h"
#include "tests/shell/ui/open_in_area.h"
#include "tests/support/files.h"
#include "tests/support/pdf_words.h"
#include "tests/support/private_print_service.h"
#include "tests/support/save_dialog_answers.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/qt_waits.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {

using order_form_test::Fixture;
using order_form_test::formOpenedBy;
using order_form_test::labelText;
using order_form_test::newOrderForTheClient;
using order_form_test::press;
using orders::CadastraServico;

// The lines of the spool file that name a state of the note ("SINAL", "PAGO", "2a. VIA"), each
// without its margin.
QStringList stateLines(const QString& note)
{
    QStringList lines;
    static const QRegularExpression state(QStringLiteral("^\\s*(SINAL|PAGO|2a\\. VIA)\\b.*$"));
    for (const QString& line : note.split(QStringLiteral("\r\n"))) {
        if (state.match(line).hasMatch())
            lines << line.simplified();
    }
    return lines;
}

// The one order the browse `from` lists, clicked, and its form opened by `key` (F4, F9): `form`
// is that order's form, null when none opened. A window closed before (a PDF's save dialog, a
// preview) may have left none active: the frame's area is made active first.
void openTheListedOrder(Fixture& f, shell::frames::BrowseWindow* from, Qt::Key key,
                        std::int64_t number, CadastraServico*& form)
{
    form = nullptr;
    QTableView* list = from->listWidget();
    QTRY_COMPARE(list->model()->rowCount(), 1);
    QApplication::setActiveWindow(&f.area);
    list->setFocus();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
    CadastraServico* opened = formOpenedBy(key);
    QVERIFY(opened);
    QCOMPARE(opened->order().numeroServico.raw(), number);
    form = opened;
}

class OrderNotesTest : public QObject {
    Q_OBJECT
private slots:
    void eachOrderPrintsTheNoteOfItsOwnPayments();
    void aNoteRefusedForAnUnmappedPortPrintsAtF11OnceMapped();
    void everyTagOfTheOrderGoesIntoThePdfOfAMissingTagPrinter();
    void tagsNotPrintedWhenTakenPrintAtTheNextF11OfTheOrder_data();
    void tagsNotPrintedWhenTakenPrintAtTheNextF11OfTheOrder();
    void pageJobsRefusedByTheirQueuesPrintAtF11OnceTheyAccept_data();
    void pageJobsRefusedByTheirQueuesPrintAtF11OnceTheyAccept();
    void aReceiptNotPrintedStaysDueAndTheClerkIsToldOnceHowToPrintIt_data();
    void aReceiptNotPrintedStaysDueAndTheClerkIsToldOnceHowToPrintIt();
};

// Three orders in a row, from the order browse: the first leaves a deposit of 10,00, the
// second is paid in full at intake, the third is paid nothing. Only the first note is a
// deposit note; the second is the paid note, the third the open note with no state line.
void OrderNotesTest::eachOrderPrintsTheNoteOfItsOwnPayments()
{
    Fixture f;
    auto& app = f.program.app;
    // The receipt roll through the spool file; no washable tags.
    QVERIFY(f.changeSettings([](startup::UsuarioRecord& u) {
        u.tipoImpressora = 3;
        u.imprimeEtiqueta = 0;
    }));
    // Each text note as the spool file held it when it was written; the other prints by name.
    const QString spool = printing::spoolFilePath(app.folders.work);
    QStringList notes;
    QStringList others;
    app.services.printOrder = [&](shell::ProcedureContext& c, QWidget* parent,
                                  const shell::OrderPrintRequest& r) {
        if (r.procedure != QLatin1String("PrintOrderNoteText")) {
            others << QStringLiteral("%1/%2").arg(r.procedure).arg(r.receiptState);
            return shell::OrderPrintResult{true, {}};
        }
        const shell::OrderPrintResult printed = printing::printOrder(c, parent, r);
        QFile file(spool);
        if (file.open(QIODevice::ReadOnly))
            notes << QString::fromUtf8(file.readAll());
        file.close();
        // VESTRINA_ORDER_NOTES names a folder that keeps each note, for a look at it.
        if (const QString keep = qEnvironmentVariable("VESTRINA_ORDER_NOTES"); !keep.isEmpty())
            QFile::copy(spool, QDir(keep).filePath(QStringLiteral("nota_%1.txt").arg(r.order)));
        QFile::remove(spool);
        return printed;
    };

    auto* browse = f.openBrowse();
    QVERIFY(browse);

    struct Order {
        const char* paid;                    // "" for none
        std::vector<startup::MessageButton> answers;
        QStringList states;                  // the note's state lines
        const char* owed;                    // "Valor Devido" before F11
    };
    const Order orders[] = {
        {"10", {startup::MessageButton::Sim}, {QStringLiteral("SINAL 10,00")}, "15,00"},
        {"25", {}, {QStringLiteral("PAGO 25,00")}, "0,00"},
        {"", {}, {}, "25,00"},
    };
    std::int64_t number = 101;
    for (const Order& o : orders) {
        notes.clear();
        others.clear();
        CadastraServico* form = newOrderForTheClient();
        QVERIFY(form);
        QCOMPARE(form->order().numeroServico.raw(), number);
        QVERIFY(f.addGarmentsByF2(form, {{1, 3, "2"}}));   // 2 x 12,50
        const auto items = *platform::Decimal<9, 2>::parse("25");
        QCOMPARE(orders::orderFormState(app).totalItems, items);
        if (*o.paid)
            QVERIFY(f.payInCashByKeys(form, o.paid, o.answers));
        QCOMPARE(labelText(form, "LOC:ValorDevido"), QString::fromLatin1(o.owed));
        // "É entrega da roupa", asked of the order paid in full: Não, its default.
        f.program.sink.answers.clear();
        QVERIFY(Fixture::leaveForm(form, browse, Qt::Key_F11));

        // The notes' state lines: the deposit's only on the order that left it. One note,
        // printed once, followed by the receipt printer's report of it.
        QStringList states;
        for (const QString& note : notes)
            states << stateLines(note);
        QCOMPARE(states, o.states);
        QCOMPARE(notes.size(), 1);
        QVERIFY(notes.front().contains(
            QRegularExpression(QStringLiteral("Nota Nr\\.:\\s+%1\r\n").arg(number))));
        QCOMPARE(others.size(), 1);
        QVERIFY(others.front().startsWith(QStringLiteral("RelatorioServicoLP1_USB/")));
        const auto stored = f.rows(startup::servicoTable(), "CHAVE_06");
        QCOMPARE(stored.back().numeroServico.raw(), number);
        QCOMPARE(stored.back().reciboEmitido, std::uint8_t{1});
        ++number;
    }
    // The deposit stayed with the first order; none of the others carries one.
    const auto payments = f.rows(startup::pagamentoTable());
    QCOMPARE(payments.size(), std::size_t{2});
    QCOMPARE(payments[0].sinal, QStringLiteral("S"));
    QVERIFY(payments[1].sinal.trimmed().isEmpty());
}

// An order left with a deposit while the receipt roll's port is not mapped: F11 stores it and
// says why no note printed and how to print it. Once the port is mapped, the order opened
// with "F4 Altera" and finished with F11 prints its own note, the deposit note with its amount,
// and counts its receipt as issued; F11 again prints nothing more.
void OrderNotesTest::aNoteRefusedForAnUnmappedPortPrintsAtF11OnceMapped()
{
    Fixture f;
    auto& app = f.program.app;
    QVERIFY(f.changeSettings([](startup::UsuarioRecord& u) {
        u.tipoImpressora = 1;   // the text note to a port
        u.rolPorta = 1;         // LPT1
        u.imprimeEtiqueta = 0;
        u.imprimeDuasVias = 0;
    }));
    // The program's own order prints; the receipt window is only counted.
    int receiptWindows = 0;
    app.services.printOrder = [&](shell::ProcedureContext& c, QWidget* parent,
                                  const shell::OrderPrintRequest& r) {
        if (r.procedure == QLatin1String("MostraRecibo")) {
            ++receiptWindows;
            return shell::OrderPrintResult{true, {}};
        }
        return printing::printOrder(c, parent, r);
    };
    auto* browse = f.openBrowse();
    QVERIFY(browse);

    // The order: 2 x 12,50 with a deposit of 10,00 ("Sim": a deposit).
    CadastraServico* form = newOrderForTheClient();
    QVERIFY(form);
    const std::int64_t number = form->order().numeroServico.raw();
    QVERIFY(f.addGarmentsByF2(form, {{1, 3, "2"}}));
    QVERIFY(f.payInCashByKeys(form, "10", {startup::MessageButton::Sim}));

    // F11 with LPT1 mapped nowhere: stored, not issued, and the operator told why and how.
    f.program.sink.answers.clear();
    auto shown = f.texts().size();
    QVERIFY(Fixture::leaveForm(form, browse, Qt::Key_F11));
    auto texts = f.texts();
    QCOMPARE(texts.size(), shown + 1);
    const QString refusal = texts.back();
    QVERIFY2(refusal.contains(QStringLiteral("LPT1")), qPrintable(refusal));
    QVERIFY2(refusal.contains(QStringLiteral("[Portas]")), qPrintable(refusal));
    QVERIFY2(refusal.contains(QStringLiteral("\"F4 Altera\"")) && refusal.contains(u"F11"),
             qPrintable(refusal));
    auto stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored.back().numeroServico.raw(), number);
    QCOMPARE(stored.back().reciboEmitido, std::uint8_t{0});

    // The port mapped to a device of the shop (a file stands for it).
    const QString device = f.program.workFolder.file(QStringLiteral("lp0"));
    {
        QFile d(device);
        QVERIFY(d.open(QIODevice::WriteOnly));
        QFile ini(shell::programIniPath(app.folders.program));
        QVERIFY(ini.open(QIODevice::Append));
        ini.write(QStringLiteral("\r\n[Portas]\r\nLPT1=%1\r\n").arg(device).toUtf8());
    }

    // "F4 Altera" and F11: the order's own note, with its deposit, and the receipt issued.
    const auto finishFromTheBrowse = [&] {
        CadastraServico* again = nullptr;
        openTheListedOrder(f, browse, Qt::Key_F4, number, again);
        if (!again)
            return;
        QVERIFY(Fixture::leaveForm(again, browse, Qt::Key_F11));
    };
    shown = f.texts().size();
    finishFromTheBrowse();
    QCOMPARE(f.texts().size(), shown);   // nothing to say
    QByteArray note = test_support::readAll(device);
    const QString noteText = QString::fromLatin1(note);
    QVERIFY2(noteText.contains(QRegularExpression(QStringLiteral("SINAL\\s+10,00"))),
             qPrintable(noteText));
    QVERIFY(!noteText.contains(QStringLiteral("2a. VIA")));
    QVERIFY(noteText.contains(
        QRegularExpression(QStringLiteral("Nota Nr\\.:\\s+%1\\b").arg(number))));
    stored = f.rows(startup::servicoTable(), "CHAVE_06");
    QCOMPARE(stored.back().reciboEmitido, std::uint8_t{1});

    // Issued: F11 once more prints no note again.
    finishFromTheBrowse();
    QCOMPARE(test_support::readAll(device), note);
    QCOMPARE(f.texts().size(), shown);
    QCOMPARE(receiptWindows, 2);
}


// An order of two garments, one tag each, finished while the tag printer of the settings is
// nowhere: "Sim" saves one PDF holding both tags (a page each, the order's number on both); the
// tags count as printed, and the operator is told they went to the PDF.
void OrderNotesTest::everyTagOfTheOrderGoesIntoThePdfOfAMissingTagPrinter()
{
    Fixture f;
    auto& app = f.program.app;
    const QString device = f.program.workFolder.file(QStringLiteral("lp0"));
    {
        QFile d(device);
        QVERIFY(d.open(QIODevice::WriteOnly));
    }
    test_support::writeAll(shell::programIniPath(app.folders.program),
                           QStringLiteral("[Portas]\r\nLPT1=%1\r\n").arg(device).toUtf8());
    QVERIFY(f.changeSettings([](startup::UsuarioRecord& u) {
        u.tipoImpressora = 1;   // the note to LPT1, which works
        u.rolPorta = 1;
        u.imprimeDuasVias = 0;
        u.imprimeEtiqueta = 1;
        u.etiquetaImpressora = QStringLiteral("Etiquetadora do balcão");
    }));
    // No printer installed at all: the tag printer is not there.
    shell::reporting::setInstalledPrintersSource(
        [] { return shell::reporting::InstalledPrinters{}; });
    const auto systemPrinters =
        qScopeGuard([] { shell::reporting::setInstalledPrintersSource({}); });
    app.services.printOrder = [&](shell::ProcedureContext& c, QWidget* parent,
                                  const shell::OrderPrintRequest& r) {
        return printing::printOrder(c, parent, r);
    };
    auto* browse = f.openBrowse();
    QVERIFY(browse);
    CadastraServico* form = newOrderForTheClient();
    QVERIFY(form);
    const std::int64_t number = form->order().numeroServico.raw();
    QVERIFY(f.addGarmentsByF2(form, {{1, 3, "1"}, {2, 3, "1"}}));   // trousers and a shirt
    QCOMPARE(f.rows(startup::itensTable()).size(), std::size_t{2});

    // F11: the note prints; the tags' printer is missing and "Sim" saves them as a PDF.
    const QString pdf = f.program.workFolder.file(QStringLiteral("etiquetas.pdf"));
    test_support::SaveDialogAnswers answers(pdf);
    f.program.sink.answers = {startup::MessageButton::Sim};
    const auto shown = f.texts().size();
    QVERIFY(Fixture::leaveForm(form, browse, Qt::Key_F11));
    answers.stop();

    // VESTRINA_ETIQUETAS_PDF names a file that keeps the PDF, for a look at it.
    if (const QString keep = qEnvironmentVariable("VESTRINA_ETIQUETAS_PDF"); !keep.isEmpty())
        QFile::copy(pdf, keep);
    const auto pages = test_support::pdfPages(pdf);
    QCOMPARE(int(pages.size()), 2);
    const QString eight = QStringLiteral("%1").arg(number, 8, 10, QLatin1Char('0'));
    for (const auto& page : pages) {
        QStringList words;
        for (const auto& w : page.words)
            words << w.text;
        QVERIFY2(words.contains(eight), qPrintable(words.join(u' ')));
    }
    // The question about the printer, then the tags named.
    const auto texts = f.texts();
    QCOMPARE(texts.size(), shown + 2);
    QVERIFY(texts[shown].contains(QStringLiteral("Etiquetadora do balcão")));
    QCOMPARE(texts.back(),
             QStringLiteral("As 2 etiquetas laváveis do serviço %1 foram salvas em PDF, e não na "
                            "impressora de etiquetas:\n\nCALCA: 1\nCAMISA: 1\n\nElas contam "
                            "como impressas e não sairão de novo: imprima o arquivo PDF para "
                            "prendê-las às peças.")
                 .arg(number));
    for (const auto& item : f.rows(startup::itensTable()))
        QCOMPARE(item.etiquetaEmitida, std::uint8_t{1});
    QVERIFY(test_support::readAll(device).contains("Nota Nr.:"));
}

// An order of two garments, one tag each, taken while the tag printer is out of reach, then
// finished again once it is back, from a browse as the clerk does. How the tags were left when
// the order was taken, what is done to the order later, and the tags that F11 then prints:
// tags still due print at the next F11 of an order opened with F4 (each tag carrying the
// order's barcode), and only once; a hand-over, a handed-over order, a shop with tags off and
// tags saved to a PDF print none.
void OrderNotesTest::tagsNotPrintedWhenTakenPrintAtTheNextF11OfTheOrder_data()
{
    QTest::addColumn<QString>("taken");   // "refused", "pdf" (saved instead), "handed over"
    QTest::addColumn<QString>("later");   // "F4", "F9", "F4 history" (B-Histórico)
    QTest::addColumn<bool>("tagsOff");    // "Imprime Etiquetas ?" NÃO once the printer is back
    QTest::addColumn<int>("tags");        // tags printed at the later F11
    QTest::newRow("refused, then F4 + F11") << "refused" << "F4" << false << 2;
    QTest::newRow("refused, then a hand-over F9 + F11") << "refused" << "F9" << false << 0;
    QTest::newRow("handed over when taken") << "handed over" << "F4 history" << false << 0;
    QTest::newRow("Imprime Etiquetas NÃO") << "refused" << "F4" << true << 0;
    QTest::newRow("saved to a PDF when taken") << "pdf" << "F4" << false << 0;
}

void OrderNotesTest::tagsNotPrintedWhenTakenPrintAtTheNextF11OfTheOrder()
{
    QFETCH(QString, taken);
    QFETCH(QString, later);
    QFETCH(bool, tagsOff);
    QFETCH(int, tags);
    if (tags > 0
        && (test_support::toolPath("pdftoppm").isEmpty()
            || test_support::toolPath("zbarimg").isEmpty()))
        QSKIP("pdftoppm or zbarimg missing (poppler-utils, zbar-tools)");
    Fixture f;
    auto& app = f.program.app;
    // The note to LPT1, which works; the tags to the tag printer of the settings.
    const QString tagPrinter = QStringLiteral("Etiquetadora do balcão");
    const QString device = f.printNotesToAFileAndTagsTo(tagPrinter);
    QVERIFY(!device.isEmpty());
    // The tag printer is out of reach until it is switched on. The system does not know these
    // printers: the one chosen for each print is recorded, and each tag job is written to a PDF
    // instead of reaching it.
    QStringList installed;
    const test_support::StandInPrinters printers(
        [&installed] { return shell::reporting::InstalledPrinters{installed, {}}; });
    struct Job {
        QString printer;
        QString pdf;
    };
    std::vector<Job> jobs;
    const shell::reporting::PagePrinter printTags =
        [&](QPrinter& printer, const platform::report::PageQueue& pages,
            const std::vector<int>& order, const QString&) {
            Job job{printers.selectedFor(printer),
                    f.program.workFolder.file(QStringLiteral("trabalho%1.pdf").arg(jobs.size()))};
            jobs.push_back(job);
            return platform::report::writePdf(pages, order, job.pdf);
        };
    // The receipt-number window that F4 shows is only taken as shown.
    app.services.printOrder = [&printTags](shell::ProcedureContext& c, QWidget* parent,
                                           const shell::OrderPrintRequest& r) {
        if (r.procedure == QLatin1String("MostraRecibo"))
            return shell::OrderPrintResult{true, {}};
        return printing::printOrder(c, parent, r,
                                    [&printTags](QWidget* p, shell::AppState& a,
                                                 const QString& printer) {
                                        return printing::programPrintWindows(p, a, printer,
                                                                            printTags);
                                    });
    };
    const auto tagsMarked = [&f] {
        int marked = 0;
        for (const auto& item : f.rows(startup::itensTable()))
            marked += item.etiquetaEmitida;
        return marked;
    };

    // Taken: the note prints; the tag printer is not there.
    auto* browse = f.openBrowse();
    QVERIFY(browse);
    CadastraServico* form = newOrderForTheClient();
    QVERIFY(form);
    const std::int64_t number = form->order().numeroServico.raw();
    QVERIFY(f.addGarmentsByF2(form, {{1, 3, "1"}, {2, 3, "1"}}));   // 12,50 and 8,75
    if (taken == QLatin1String("handed over"))
        QVERIFY(f.payInCashByKeys(form, "21,25"));
    const QString pdf = f.program.workFolder.file(QStringLiteral("etiquetas.pdf"));
    test_support::SaveDialogAnswers saveDialog(pdf);
    f.program.sink.answers.clear();
    if (taken == QLatin1String("handed over"))
        f.program.sink.answers = {startup::MessageButton::Sim};   // "É entrega da roupa"
    else if (taken == QLatin1String("pdf"))
        f.program.sink.answers = {startup::MessageButton::Sim};   // a PDF instead
    auto shown = f.texts().size();
    QVERIFY(Fixture::leaveForm(form, browse, Qt::Key_F11));
    saveDialog.stop();
    QVERIFY(test_support::readAll(device).contains("Nota Nr.:"));
    QVERIFY(jobs.empty());
    auto texts = f.texts();
    QVERIFY(texts.size() >= shown + 2);
    QVERIFY(texts[texts.size() - 2].contains(QStringLiteral("\"%1\"").arg(tagPrinter)));
    const QString told = texts.back();
    const QString nextF11 = QStringLiteral("Elas sairão no próximo F11 desta nota (F4), com a "
                                           "impressora de etiquetas ligada.");
    if (taken == QLatin1String("pdf")) {
        QVERIFY2(told.contains(QStringLiteral("foram salvas em PDF")), qPrintable(told));
        QCOMPARE(tagsMarked(), 2);
        QVERIFY(test_support::readAll(pdf).startsWith("%PDF"));
    } else {
        QVERIFY2(told.startsWith(QStringLiteral("As 2 etiquetas laváveis do serviço %1 não "
                                                "foram impressas")
                                     .arg(number)),
                 qPrintable(told));
        // Said only where an F11 will print them: not for an order handed over.
        QCOMPARE(told.endsWith(nextF11), taken == QLatin1String("refused"));
        QCOMPARE(tagsMarked(), 0);
    }

    // The tag printer back (or the tags switched off); the order finished again from a browse.
    installed = {tagPrinter};
    if (tagsOff)
        QVERIFY(f.changeSettings([](startup::UsuarioRecord& u) { u.imprimeEtiqueta = 0; }));
    const auto finishFrom = [&](shell::frames::BrowseWindow* from, Qt::Key key) {
        CadastraServico* again = nullptr;
        openTheListedOrder(f, from, key, number, again);
        if (!again)
            return;
        f.program.sink.answers.clear();
        if (taken == QLatin1String("handed over"))
            f.program.sink.answers = {startup::MessageButton::Sim};   // still handed over
        QVERIFY(Fixture::leaveForm(again, from, Qt::Key_F11));
    };
    shell::frames::BrowseWindow* from = browse;
    if (later == QLatin1String("F4 history")) {
        from = frame_test::openInArea<orders::PesquisaBaixas>(app, f.area);
        QVERIFY(from);
    }
    shown = f.texts().size();
    finishFrom(from, later == QLatin1String("F9") ? Qt::Key_F9 : Qt::Key_F4);
    if (QTest::currentTestFailed())
        return;
    texts = f.texts();
    QStringList saidThen(texts.begin() + qsizetype(shown), texts.end());
    if (tags == 0) {
        QCOMPARE(int(jobs.size()), 0);
        QVERIFY2(saidThen.filter(QStringLiteral("etiqueta")).isEmpty(),
                 qPrintable(saidThen.join(u'|')));
        QCOMPARE(tagsMarked(), taken == QLatin1String("pdf") ? 2 : 0);
        return;
    }
    // One job on the tag printer, a tag a page, each with the order's barcode; nothing said.
    QCOMPARE(int(jobs.size()), 1);
    QCOMPARE(jobs[0].printer, tagPrinter);
    const auto codes = test_support::pdfPageBarcodes(jobs[0].pdf, f.program.workFolder.path());
    const QString barcode = QStringLiteral("I2/5:%1").arg(number, 10, 10, QLatin1Char('0'));
    QCOMPARE(codes, (std::vector<QStringList>(std::size_t(tags), QStringList{barcode})));
    QVERIFY2(saidThen.isEmpty(), qPrintable(saidThen.join(u'|')));
    QCOMPARE(tagsMarked(), 2);

    // Printed: the next F11 prints none.
    finishFrom(browse, Qt::Key_F4);
    QCOMPARE(int(jobs.size()), 1);
}

// An order of two garments, one tag each, taken while the print service's queues of the A4
// note and of the tags reject jobs (as "cupsreject" and "cupsdisable" leave them), then
// finished again with "F4 Altera" and F11 once they accept jobs; and, the guard, taken while
// they accept. Through the program's own printing, down to the print service: a refused job
// is told, the queue named, with the service's words and how to print it later; the tags stay
// due and the note's receipt not issued, and no job is left at the service. Once the queues
// accept, F11 prints the note and the tags (each carrying the order's barcode) once.
void OrderNotesTest::pageJobsRefusedByTheirQueuesPrintAtF11OnceTheyAccept_data()
{
    QTest::addColumn<bool>("refusing");
    QTest::newRow("rejecting jobs when taken") << true;
    QTest::newRow("accepting jobs when taken") << false;
}

void OrderNotesTest::pageJobsRefusedByTheirQueuesPrintAtF11OnceTheyAccept()
{
    QFETCH(bool, refusing);
    if (test_support::toolPath("pdftoppm").isEmpty() || test_support::toolPath("zbarimg").isEmpty())
        QSKIP("pdftoppm or zbarimg missing (poppler-utils, zbar-tools)");
    test_support::PrivatePrintService service;
    QVERIFY2(service.error().isEmpty(), qPrintable(service.error()));
    const QString noteQueue = QStringLiteral("notas");
    const QString tagQueue = QStringLiteral("etiquetas");
    for (const QString& queue : {noteQueue, tagQueue}) {
        QCOMPARE(service.addQueue(queue), QString());
        if (refusing) {
            QCOMPARE(service.admin(QStringLiteral("cupsreject"), {queue}), QString());
            QCOMPARE(service.admin(QStringLiteral("cupsdisable"), {queue}), QString());
        }
    }
    Fixture f;
    auto& app = f.program.app;
    QVERIFY(f.changeSettings([&tagQueue](startup::UsuarioRecord& u) {
        u.tipoImpressora = 2;   // the A4 note
        u.previsaoRol = 0;
        u.imprimeDuasVias = 0;
        u.imprimeEtiqueta = 1;
        u.etiquetaImpressora = tagQueue;
    }));
    app.printerName = noteQueue;
    app.services.printOrder = program_test::programPrints;
    const auto tagsMarked = [&f] {
        int marked = 0;
        for (const auto& item : f.rows(startup::itensTable()))
            marked += item.etiquetaEmitida;
        return marked;
    };
    const auto issued = [&f] {
        return f.rows(startup::servicoTable(), "CHAVE_06").back().reciboEmitido;
    };
    const auto saidSince = [&f](std::size_t shown) {
        const auto texts = f.texts();
        return QStringList(texts.begin() + qsizetype(shown), texts.end());
    };

    auto* browse = f.openBrowse();
    QVERIFY(browse);
    CadastraServico* form = newOrderForTheClient();
    QVERIFY(form);
    const std::int64_t number = form->order().numeroServico.raw();
    QVERIFY(f.addGarmentsByF2(form, {{1, 3, "1"}, {2, 3, "1"}}));   // trousers and a shirt
    f.program.sink.answers.clear();
    auto shown = f.texts().size();
    QVERIFY(Fixture::leaveForm(form, browse, Qt::Key_F11));
    if (refusing) {
        const QStringList said = saidSince(shown);
        QCOMPARE(said.size(), 3);
        // The service's words are the queues' state message: the last one set, "Paused".
        const QString rejecting =
            QStringLiteral("A fila \"%1\" não está aceitando trabalhos de impressão. "
                           "(Texto do sistema: Paused)");
        QCOMPARE(said[0],
                 rejecting.arg(noteQueue)
                     + QStringLiteral("\n\nDepois de corrigir, imprima a nota deste serviço: "
                                      "abra-o em \"9-Movimento\" com \"F4 Altera\" e tecle F11 "
                                      "(um serviço já baixado: \"2ª Via\" no \"B-Histórico\")."));
        QCOMPARE(said[1], rejecting.arg(tagQueue));
        QCOMPARE(said[2],
                 QStringLiteral("As 2 etiquetas laváveis do serviço %1 não foram impressas na "
                                "impressora de etiquetas:\n\nCALCA: 1\nCAMISA: 1\n\nElas "
                                "sairão no próximo F11 desta nota (F4), com a impressora de "
                                "etiquetas ligada.")
                     .arg(number));
        QCOMPARE(tagsMarked(), 0);
        QCOMPARE(issued(), std::uint8_t{0});
        QVERIFY(service.jobDocuments(noteQueue).isEmpty());
        QVERIFY(service.jobDocuments(tagQueue).isEmpty());

        // The queues put back; the order finished again from the browse.
        for (const QString& queue : {noteQueue, tagQueue}) {
            QCOMPARE(service.admin(QStringLiteral("cupsaccept"), {queue}), QString());
            QCOMPARE(service.admin(QStringLiteral("cupsenable"), {queue}), QString());
        }
        CadastraServico* again = nullptr;
        openTheListedOrder(f, browse, Qt::Key_F4, number, again);
        if (!again)
            return;
        shown = f.texts().size();
        QVERIFY(Fixture::leaveForm(again, browse, Qt::Key_F11));
    }
    QVERIFY2(saidSince(shown).isEmpty(), qPrintable(saidSince(shown).join(u'|')));
    QCOMPARE(tagsMarked(), 2);
    QCOMPARE(issued(), std::uint8_t{1});

    // One job on each queue: the note, and the tags a page each with the order's barcode.
    const QList<QByteArray> notes = service.jobDocuments(noteQueue);
    const QList<QByteArray> tags = service.jobDocuments(tagQueue);
    QCOMPARE(notes.size(), 1);
    QCOMPARE(tags.size(), 1);
    QVERIFY(notes.front().startsWith("%PDF"));
    const QString tagJob = f.program.workFolder.file(QStringLiteral("etiquetas.pdf"));
    test_support::writeAll(tagJob, tags.front());
    // VESTRINA_PAGE_JOBS names a folder that keeps the two jobs' documents, for a look at them.
    if (const QString keep = qEnvironmentVariable("VESTRINA_PAGE_JOBS"); !keep.isEmpty()) {
        test_support::writeAll(QDir(keep).filePath(QStringLiteral("nota.pdf")), notes.front());
        test_support::writeAll(QDir(keep).filePath(QStringLiteral("etiquetas.pdf")), tags.front());
    }
    const auto codes = test_support::pdfPageBarcodes(tagJob, f.program.workFolder.path());
    const QString barcode = QStringLiteral("I2/5:%1").arg(number, 10, 10, QLatin1Char('0'));
    QCOMPARE(codes, (std::vector<QStringList>(2, QStringList{barcode})));
}

// An order of one garment, no tags, whose receipt does not print when it is taken, through the
// program's own printing down to a print service of the test's own: on the receipt roll
// ("Bobina (USB)", its text note written to "ROL.TXT" first) with its queue rejecting jobs or
// the print service stopped, and the A4 note ("Papel A4 (USB)") with its queue rejecting jobs
// in its preview, or its printer out of reach answered "Não" in the preview or straight away;
// or the printer out of reach answered "Sim" (a PDF instead) and the PDF saved or its save
// dialog cancelled, the preview's own "PDF" button, and "PDF" chosen in "Selecione uma Saída"
// with its save dialog cancelled before the preview. The clerk is told why and, once, how to
// print it later (F4, F11): a saved PDF is told with "Relatório gravado em …" as no receipt.
// Leaving the preview with "Sair" adds nothing. The receipt is not issued and the service holds
// no job. Once the queue is put right, F4 + F11 prints the receipt once and issues it; a
// second F4 + F11 prints none.
void OrderNotesTest::aReceiptNotPrintedStaysDueAndTheClerkIsToldOnceHowToPrintIt_data()
{
    QTest::addColumn<bool>("roll");      // the receipt roll; else the A4 note
    QTest::addColumn<bool>("preview");   // the note's preview on
    QTest::addColumn<QString>("fault");  // "rejecting", "service stopped", "queue missing"
    // The printer out of reach: "Não", "PDF" ("Sim" and the PDF saved), "PDF cancelled" ("Sim"
    // and the save dialog cancelled); "PDF button": the preview's "PDF" saved, no print asked;
    // "PDF output cancelled": "PDF" chosen in "Selecione uma Saída", its save dialog cancelled,
    // then "Sair" in the preview.
    QTest::addColumn<QString>("answer");
    QTest::newRow("roll, its queue rejecting") << true << false << "rejecting" << "Não";
    QTest::newRow("roll, the print service stopped")
        << true << false << "service stopped" << "Não";
    QTest::newRow("A4 in its preview, its queue rejecting")
        << false << true << "rejecting" << "Não";
    QTest::newRow("A4 in its preview, out of reach, Não")
        << false << true << "queue missing" << "Não";
    QTest::newRow("A4, out of reach, Não") << false << false << "queue missing" << "Não";
    QTest::newRow("A4, out of reach, Sim, PDF saved")
        << false << false << "queue missing" << "PDF";
    QTest::newRow("A4, out of reach, Sim, save dialog cancelled")
        << false << false << "queue missing" << "PDF cancelled";
    QTest::newRow("A4 in its preview, out of reach, Sim, PDF saved")
        << false << true << "queue missing" << "PDF";
    QTest::newRow("A4 in its preview, out of reach, Sim, save dialog cancelled")
        << false << true << "queue missing" << "PDF cancelled";
    QTest::newRow("A4 in its preview, its PDF button")
        << false << true << "queue missing" << "PDF button";
    QTest::newRow("roll, out of reach, Sim, PDF saved")
        << true << false << "queue missing" << "PDF";
    QTest::newRow("A4 in its preview, its output PDF, save dialog cancelled")
        << false << true << "queue missing" << "PDF output cancelled";
}

void OrderNotesTest::aReceiptNotPrintedStaysDueAndTheClerkIsToldOnceHowToPrintIt()
{
    QFETCH(bool, roll);
    QFETCH(bool, preview);
    QFETCH(QString, fault);
    QFETCH(QString, answer);
    const bool pdfSaved = answer == QLatin1String("PDF") || answer == QLatin1String("PDF button");
    test_support::PrivatePrintService service;
    QVERIFY2(service.error().isEmpty(), qPrintable(service.error()));
    const QString queue = roll ? QStringLiteral("rolo") : QStringLiteral("notas");
    if (fault != QLatin1String("queue missing"))
        QCOMPARE(service.addQueue(queue), QString());
    if (fault == QLatin1String("rejecting"))
        QCOMPARE(service.admin(QStringLiteral("cupsreject"),
                               {QStringLiteral("-r"), QStringLiteral("sem papel"), queue}),
                 QString());
    Fixture f;
    auto& app = f.program.app;
    QVERIFY(f.changeSettings([roll, preview, &queue](startup::UsuarioRecord& u) {
        u.tipoImpressora = roll ? 3 : 2;
        u.rolImpressora = roll ? queue : QString();
        u.previsaoRol = preview ? 1 : 0;
        u.imprimeDuasVias = 0;
        u.imprimeEtiqueta = 0;
    }));
    app.printerName = roll ? QString() : queue;
    app.services.printOrder = program_test::programPrints;
    const auto issued = [&f] {
        return f.rows(startup::servicoTable(), "CHAVE_06").back().reciboEmitido;
    };
    const auto saidSince = [&f](std::size_t shown) {
        const auto texts = f.texts();
        return QStringList(texts.begin() + qsizetype(shown), texts.end());
    };
    // With the preview on, "Selecione uma Saída" is answered with its first output, "Papel"
    // ("PDF" the first time, as the row says). A PDF's save dialog is given the file's name and saved, or cancelled, as the row says.
    // Every message goes through the program's message window: a plain box is answered and
    // counted against the test.
    const QString pdf = f.program.workFolder.file(QStringLiteral("nota.pdf"));
    QStringList plainBoxes;
    int saveDialogs = 0;
    bool pdfOutput = answer == QLatin1String("PDF output cancelled");
    QPointer<QFileDialog> named;
    QTimer person;
    person.setInterval(10);
    connect(&person, &QTimer::timeout, this, [&, pdfSaved] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            if (!pdfSaved) {
                ++saveDialogs;
                files->reject();
            } else if (named != files) {
                ++saveDialogs;
                named = files;   // the name typed; saved at the next look
                files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(pdf);
            } else {
                static_cast<QDialog*>(files)->accept();
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            plainBoxes << box->text();
            box->accept();
        } else if (modal && modal->windowTitle() == QStringLiteral("Selecione uma Saída")) {
            if (pdfOutput) {
                pdfOutput = false;
                for (QRadioButton* r : modal->findChildren<QRadioButton*>()) {
                    if (r->text() == QLatin1String("PDF"))
                        r->setChecked(true);
                }
            }
            if (auto* buttons = modal->findChild<QDialogButtonBox*>()) {
                for (QAbstractButton* b : buttons->buttons()) {
                    if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                        b->click();   // "&OK"
                }
            }
        }
    });
    person.start();
    // In the preview: "&Imprimir" (no printer dialog), its "PDF" button, or nothing, then,
    // when it is still open, "Sair".
    enum class InPreview { Print, PdfButton, Nothing };
    std::size_t saidInPreview = 0;
    const auto printInThePreview = [&f, &saidInPreview](InPreview act) {
        test_support::whenShown<shell::reporting::ITPreviewer1>(
            [&f, &saidInPreview, act](shell::reporting::ITPreviewer1& window) {
                if (act == InPreview::Print) {
                    window.findChild<QAction*>(QStringLiteral("FILEPRINT"))->trigger();
                } else if (act == InPreview::PdfButton) {
                    for (QToolButton* b : window.findChildren<QToolButton*>()) {
                        if (b->isVisible() && b->text() == QLatin1String("PDF"))
                            b->click();
                    }
                }
                saidInPreview = f.texts().size();
                if (window.isVisible())
                    window.findChild<QToolButton*>(QStringLiteral("CancelButton"))->click();
            });
    };

    auto* browse = f.openBrowse();
    QVERIFY(browse);
    CadastraServico* form = newOrderForTheClient();
    QVERIFY(form);
    const std::int64_t number = form->order().numeroServico.raw();
    QVERIFY(f.addGarmentsByF2(form, {{1, 3, "1"}}));
    if (fault == QLatin1String("service stopped"))
        service.stop();
    if (preview) {
        printInThePreview(answer == QLatin1String("PDF button") ? InPreview::PdfButton
                          : answer == QLatin1String("PDF output cancelled") ? InPreview::Nothing
                                                                             : InPreview::Print);
    }
    f.program.sink.answers.clear();   // "Não", the default, where the printer is looked for
    if (answer == QLatin1String("PDF") || answer == QLatin1String("PDF cancelled"))
        f.program.sink.answers = {startup::MessageButton::Sim};   // a PDF instead
    auto shown = f.texts().size();
    QVERIFY(Fixture::leaveForm(form, browse, Qt::Key_F11));

    const QString later =
        QStringLiteral("\n\nDepois de corrigir, imprima a nota deste serviço: abra-o em "
                       "\"9-Movimento\" com \"F4 Altera\" e tecle F11 (um serviço já baixado: "
                       "\"2ª Via\" no \"B-Histórico\").");
    const QStringList said = saidSince(shown);
    QVERIFY2(plainBoxes.isEmpty(), qPrintable(plainBoxes.join(u'|')));
    QVERIFY2(said.filter(QStringLiteral("Depois de corrigir")).size() == 1,
             qPrintable(said.join(u'|')));
    const QString saved = QStringLiteral("Relatório gravado em %1.\n\nUm arquivo não conta como "
                                         "nota impressa: o recibo deste serviço continua "
                                         "pendente.")
                              .arg(pdf)
                          + later;
    QCOMPARE(saveDialogs, answer == QStringLiteral("Não") ? 0 : 1);
    QCOMPARE(QFile::exists(pdf), pdfSaved);
    if (pdfSaved)
        QVERIFY(test_support::readAll(pdf).startsWith("%PDF"));
    if (fault == QLatin1String("rejecting")) {
        QCOMPARE(said, QStringList{QStringLiteral("A fila \"%1\" não está aceitando trabalhos de "
                                                  "impressão. (Texto do sistema: sem papel)")
                                       .arg(queue)
                                   + later});
    } else if (answer == QLatin1String("PDF button")) {
        QCOMPARE(said, QStringList{saved});
    } else if (answer == QLatin1String("PDF output cancelled")) {
        QCOMPARE(said, QStringList{QStringLiteral("Nada foi impresso.") + later});
    } else {
        // The printer looked for, "Não" answered or the PDF's save cancelled: nothing printed;
        // "Sim" and the PDF saved: said where, and that it is no receipt.
        QCOMPARE(said.size(), 2);
        QVERIFY2(said[0].contains(QStringLiteral("\"%1\"").arg(queue))
                     && said[0].contains(QStringLiteral("\"Não\" não imprime nada")),
                 qPrintable(said[0]));
        if (fault == QLatin1String("service stopped"))
            QVERIFY2(said[0].startsWith(QStringLiteral("O serviço de impressão (CUPS) não pôde "
                                                       "ser alcançado")),
                     qPrintable(said[0]));
        QCOMPARE(said[1], pdfSaved ? saved : QStringLiteral("Nada foi impresso.") + later);
    }
    // "Sair" said nothing more.
    if (preview)
        QCOMPARE(saidInPreview, f.texts().size());
    QCOMPARE(issued(), std::uint8_t{0});

    // Put right: the queue accepts jobs, the service runs again, the queue is there.
    if (fault == QLatin1String("rejecting"))
        QCOMPARE(service.admin(QStringLiteral("cupsaccept"), {queue}), QString());
    else if (fault == QLatin1String("service stopped"))
        QCOMPARE(service.start(), QString());
    else
        QCOMPARE(service.addQueue(queue), QString());
    QVERIFY(service.jobDocuments(queue).isEmpty());
    QVERIFY(!service.accessLog().contains(QStringLiteral("Create-Job")));

    // "F4 Altera" and F11 (in the preview, "&Imprimir"), from the browse: printed once.
    const auto finishFromTheBrowse = [&] {
        CadastraServico* again = nullptr;
        openTheListedOrder(f, browse, Qt::Key_F4, number, again);
        if (!again)
            return;
        QVERIFY(Fixture::leaveForm(again, browse, Qt::Key_F11));
    };
    if (preview)
        printInThePreview(InPreview::Print);
    shown = f.texts().size();
    finishFromTheBrowse();
    QVERIFY2(saidSince(shown).isEmpty(), qPrintable(saidSince(shown).join(u'|')));
    const QList<QByteArray> jobs = service.jobDocuments(queue);
    QCOMPARE(jobs.size(), 1);
    QVERIFY(jobs.front().startsWith("%PDF"));
    QCOMPARE(issued(), std::uint8_t{1});
    // VESTRINA_RECEIPT_JOB names a file that keeps the job's document, for a look at it.
    if (const QString keep = qEnvironmentVariable("VESTRINA_RECEIPT_JOB"); !keep.isEmpty())
        test_support::writeAll(keep, jobs.front());

    // Issued: F4 + F11 once more prints nothing.
    finishFromTheBrowse();
    QVERIFY2(saidSince(shown).isEmpty(), qPrintable(saidSince(shown).join(u'|')));
    QCOMPARE(service.jobDocuments(queue).size(), 1);
}

} // namespace

UI_TEST_CLASS(OrderNotesTest)
#include "order_notes_uitest.moc"
