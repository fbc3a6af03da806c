// The printing windows and services offscreen: the order prints reach the printer they name
// with their copies, the text note goes to its port or spool file, nothing prints without a
// printer, the receipt-number window, the label form's papers and the selection windows.

#include "printing/ui/label_windows.h"
#include "printing/ui/mostra_recibo.h"
#include "printing/ui/print_services.h"
#include "shell/reporting/report_range.h"
#include "shell/reporting/ui/it_previewer1.h"
#include "shell/reporting/ui/report_windows.h"

#include "printing/note_output.h"
#include "printing/order_reports.h"
#include "platform/report/page_queue.h"
#include "shell/app_state.h"
#include "tests/printing/labels_fixture.h"
#include "tests/shell/reporting/ui/stand_in_printers.h"
#include "tests/support/mdi_windows.h"
#include "tests/support/files.h"
#include "tests/support/private_print_service.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/qt_waits.h"
#include "tests/support/save_dialog_answers.h"
#include "tests/support/stand_in_lp.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace printing;
using namespace printing_test;
using test_support::SaveDialogAnswers;

namespace {

// What reached the "printer": its name, the pages sent (copies included) and their text.
struct Printed {
    QString printer;
    int pagesSent = 0;
    QString text;
};

class CountingDelivery final : public shell::reporting::ReportDelivery {
public:
    CountingDelivery(QString printer, std::vector<Printed>& log)
        : m_printer(std::move(printer)), m_log(log)
    {
    }
    bool preview(platform::report::PageQueue& pages, const shell::reporting::PreviewCall&) override
    {
        return print(pages, platform::report::allPages(pages), {});
    }
    bool print(platform::report::PageQueue& pages, const std::vector<int>& order,
               const QString&) override
    {
        Printed p{m_printer, int(order.size()), {}};
        for (int i = 0; i < pages.size(); ++i)
            p.text += pages.pageText(i);
        m_log.push_back(p);
        return true;
    }
    bool writeFile(shell::reporting::ReportOutput, platform::report::PageQueue&,
                   const QString&) override
    {
        return false;
    }

private:
    QString m_printer;
    std::vector<Printed>& m_log;
};

shell::OrderPrintRequest request(const char* procedure, int state = OpenNote)
{
    shell::OrderPrintRequest r;
    r.procedure = QString::fromLatin1(procedure);
    r.deliverer = Deliverer;
    r.order = std::int32_t(OrderNumber);
    r.receiptState = state;
    r.receiptPrinter = QStringLiteral("Bobina");
    r.labelPrinter = QStringLiteral("Etiquetas");
    return r;
}

} // namespace

class PrintingWindowsTest : public QObject {
    Q_OBJECT

private:
    struct Fixture {
        Fixture()
        {
            program.app.operatorSession.administrator = true;   // every right
            writeShop(context);
            windows = [this](QWidget*, shell::AppState&, const QString& printer) {
                PrintWindows w;
                w.questions = std::make_unique<report_frame_test::ScriptedQuestions>();
                w.delivery = std::make_unique<CountingDelivery>(printer, printed);
                return w;
            };
        }
        void setShop(const std::function<void(startup::UsuarioRecord&)>& change)
        {
            auto& usuario = context.useTable(startup::usuarioTable());
            QVERIFY(usuario.getPosition(1));
            change(usuario.rec);
            QVERIFY(usuario.put());
            context.releaseTable(usuario);
        }
        shell::OrderPrintResult print(const shell::OrderPrintRequest& r)
        {
            return printOrder(context, nullptr, r, windows);
        }

        frame_test::Program program;
        shell::ProcedureContext context{program.app};
        std::vector<Printed> printed;
        PrintWindowsFactory windows;
    };

private slots:
    void orderPrintsReachTheirPrinterWithTheirCopies()
    {
        Fixture f;
        f.program.app.printerName = QStringLiteral("Laser da loja");
        // The paid note hands back the paid total it printed: 35,00 less the last deposit.
        const shell::OrderPrintResult paid = f.print(request(GraphicNoteProcedure, PaidNote));
        QVERIFY(paid.printed);
        QVERIFY(paid.paidTotal);
        QCOMPARE(paid.paidTotal->raw(), 3000);
        const shell::OrderPrintResult tag = f.print(request(WashableTagProcedure));
        QVERIFY(tag.printed);
        QVERIFY(!tag.paidTotal);
        QCOMPARE(f.printed.size(), std::size_t(2));
        QCOMPARE(f.printed[0].printer, QStringLiteral("Laser da loja"));
        QCOMPARE(f.printed[0].pagesSent, 1);
        QVERIFY(f.printed[0].text.contains(QStringLiteral("PAGO")));
        QCOMPARE(f.printed[1].printer, QStringLiteral("Etiquetas"));
        QCOMPARE(f.printed[1].pagesSent, 1);

        // Two copies asked for by the settings, whatever the caller wanted.
        f.setShop([](startup::UsuarioRecord& u) { u.imprimeDuasVias = 1; });
        QVERIFY(f.print(request(GraphicNoteProcedure, PaidNote)).printed);
        QCOMPARE(f.printed.back().pagesSent, 2);
        QCOMPARE(f.context.procedures().size(), 0);

        // No such order: nothing printed, "Nada a Imprimir." told.
        auto missing = request(GraphicNoteProcedure);
        missing.order = 999;
        QVERIFY(!f.print(missing).printed);
        QCOMPARE(f.printed.size(), std::size_t(3));

        // A name the printing does not know: stock message 6.
        QVERIFY(!f.print(request("ImprimeOutraCoisa")).printed);
        QVERIFY(!f.program.sink.shown.empty());
        QVERIFY(f.program.sink.shown.back().text.contains(QStringLiteral("ImprimeOutraCoisa")));
    }

    // The tags of an order come out once per piece, as many as its garment says, whether the
    // shop prints its receipts in two copies or in one.
    void theTagsComeOutOncePerPieceWhateverTheReceiptsCopies_data()
    {
        QTest::addColumn<bool>("twoCopies");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<int>("tagsPerPiece");
        QTest::addColumn<int>("tags");
        QTest::newRow("two copies, 2 pieces of 1 tag") << true << "2" << 1 << 2;
        QTest::newRow("two copies, 1 piece of 1 tag") << true << "1" << 1 << 1;
        QTest::newRow("two copies, 3 pieces of 2 tags") << true << "3" << 2 << 6;
        QTest::newRow("one copy, 2 pieces of 1 tag") << false << "2" << 1 << 2;
        QTest::newRow("one copy, 1 piece of 1 tag") << false << "1" << 1 << 1;
    }

    void theTagsComeOutOncePerPieceWhateverTheReceiptsCopies()
    {
        QFETCH(bool, twoCopies);
        QFETCH(QString, quantity);
        QFETCH(int, tagsPerPiece);
        QFETCH(int, tags);
        Fixture f;
        f.setShop([twoCopies](startup::UsuarioRecord& u) {
            u.imprimeDuasVias = twoCopies ? 1 : 0;
            u.imprimeEtiqueta = 1;
        });
        constexpr std::int64_t Tagged = OrderNumber + 10;
        test_support::ShopData data;
        data.garment(9, QStringLiteral("Camiseta"), 2, std::uint8_t(tagsPerPiece));
        const QByteArray pieces = quantity.toLatin1();
        order(data, Tagged).item({QStringLiteral("Camiseta")}, pieces.constData(), "10",
                                 [](startup::ItensRecord& i) { i.emiteEtiqueta = 1; });
        QVERIFY(data.writeTo(f.context.data()));
        auto r = request(WashableTagProcedure);
        r.order = std::int32_t(Tagged);
        QVERIFY(f.print(r).printed);
        QCOMPARE(f.printed.size(), std::size_t(1));
        QCOMPARE(f.printed[0].printer, QStringLiteral("Etiquetas"));
        QCOMPARE(f.printed[0].pagesSent, tags);
    }

    // The graphic note of a shop that prints two copies ("1-Imprimir Duas Vias do Recibo ?")
    // hands the printer two copies, printed directly or from the preview, whose "Cópias" shows
    // them; one copy with the setting off. The program's own preview and printer path, with
    // the pages recorded where they would go to the printer.
    void theGraphicNoteHandsThePrinterTheCopiesOfTheSettings_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("twoCopies");
        QTest::newRow("preview, two copies") << true << true;
        QTest::newRow("preview, one copy") << true << false;
        QTest::newRow("direct, two copies") << false << true;
        QTest::newRow("direct, one copy") << false << false;
    }

    void theGraphicNoteHandsThePrinterTheCopiesOfTheSettings()
    {
        QFETCH(bool, preview);
        QFETCH(bool, twoCopies);
        Fixture f;
        f.setShop([twoCopies](startup::UsuarioRecord& u) {
            u.tipoImpressora = 2;
            u.imprimeDuasVias = twoCopies ? 1 : 0;
        });
        f.program.app.printerName = QStringLiteral("Laser da loja");
        const test_support::StandInPrinters printers([] {
            return shell::reporting::InstalledPrinters{{QStringLiteral("Laser da loja")},
                                                       QStringLiteral("Laser da loja")};
        });
        std::vector<std::vector<int>> sent;
        QStringList printedOn;
        const shell::reporting::PagePrinter record =
            [&](QPrinter& printer, const platform::report::PageQueue&,
                const std::vector<int>& order, const QString&) {
                sent.push_back(order);
                printedOn << printers.selectedFor(printer);
                return platform::report::OutputStatus{};
            };
        // "Papel" at "Selecione uma Saída"; the rest is the program's.
        f.windows = [&record](QWidget* parent, shell::AppState& app, const QString& printer) {
            PrintWindows w = programPrintWindows(parent, app, printer, record);
            w.questions = std::make_unique<report_frame_test::ScriptedQuestions>();
            return w;
        };
        // In the preview: its "Cópias" read, then "&Imprimir".
        int copiesShown = 0;
        if (preview)
            test_support::whenShown<shell::reporting::ITPreviewer1>(
                [&copiesShown](shell::reporting::ITPreviewer1& window) {
                    copiesShown =
                        window.findChild<QSpinBox*>(QStringLiteral("ITP:CopiesToPrint"))->value();
                    window.findChild<QAction*>(QStringLiteral("FILEPRINT"))->trigger();
                });

        auto note = request(GraphicNoteProcedure, PaidNote);
        note.preview = preview;
        QVERIFY(f.print(note).printed);
        const int copies = twoCopies ? 2 : 1;
        if (preview)
            QCOMPARE(copiesShown, copies);
        QCOMPARE(sent, std::vector<std::vector<int>>{std::vector<int>(std::size_t(copies), 0)});
        QCOMPARE(printedOn, QStringList{QStringLiteral("Laser da loja")});
    }

    void theTextNoteGoesToItsPortOrSpoolFile()
    {
        Fixture f;
        const QString spool = spoolFilePath(f.program.app.folders.work);

        // "Bobina (USB)": the note into the spool file, then the receipt roll prints and
        // removes it.
        f.setShop([](startup::UsuarioRecord& u) { u.tipoImpressora = 3; });
        const shell::OrderPrintResult deposit = f.print(request(TextNoteProcedure, DepositNote));
        QVERIFY(deposit.printed);
        QVERIFY(deposit.paidTotal);
        QCOMPARE(deposit.paidTotal->raw(), 3500);
        QVERIFY(QFile::exists(spool));
        QVERIFY(f.print(request(ReceiptRollProcedure)).printed);
        QVERIFY(!QFile::exists(spool));
        QCOMPARE(f.printed.back().printer, QStringLiteral("Bobina"));
        QVERIFY(f.printed.back().text.contains(QStringLiteral("SINAL")));
        // Nothing spooled: nothing printed, and no file is left.
        QVERIFY(!f.print(request(ReceiptRollProcedure)).printed);
        QVERIFY(!QFile::exists(spool));

        // A port: LPT1 mapped to a device of the shop (here a file that stands for it).
        const QString device = f.program.workFolder.file(QStringLiteral("lp0"));
        {
            QFile d(device);
            QVERIFY(d.open(QIODevice::WriteOnly));
        }
        QFile ini(QDir(f.program.app.folders.program).filePath(QStringLiteral("vestrina.INI")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Portas]\r\nLPT1=%1\r\n").arg(device).toUtf8());
        ini.close();
        f.setShop([](startup::UsuarioRecord& u) {
            u.tipoImpressora = 1;
            u.rolPorta = 1;
        });
        QVERIFY(f.print(request(TextNoteProcedure, SecondCopy)).printed);
        QFile written(device);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        QVERIFY(bytes.startsWith(QByteArray("\x1b\x0f", 2)));
        QVERIFY(bytes.contains("2a. VIA"));

        // An unmapped port: one message naming it, nothing written anywhere.
        f.setShop([](startup::UsuarioRecord& u) { u.rolPorta = 5; });
        const auto before = f.program.sink.shown.size();
        QVERIFY(!f.print(request(TextNoteProcedure)).printed);
        QCOMPARE(f.program.sink.shown.size(), before + 1);
        QVERIFY(f.program.sink.shown.back().text.contains(QStringLiteral("COM3")));
        // ... with the file to add it to and the line to add.
        QVERIFY(f.program.sink.shown.back().text.contains(ini.fileName()));
        QVERIFY(f.program.sink.shown.back().text.contains(QStringLiteral("[Portas]")));
        QVERIFY(f.program.sink.shown.back().text.contains(QStringLiteral("COM3=fila:NOME_DA_FILA")));
    }

    // A receipt printer on Linux is a CUPS queue: the port of the settings mapped to it in
    // [Portas] sends the whole note, printer codes and all, as one raw job.
    void theTextNoteReachesAPrintQueueThroughItsPort()
    {
        Fixture f;
        const test_support::StandInLp lp;
        test_support::writeAll(QDir(f.program.app.folders.program).filePath(QStringLiteral("vestrina.INI")),
                               "[Portas]\r\nLPT1=fila:bobina_balcao\r\n");
        f.setShop([](startup::UsuarioRecord& u) {
            u.tipoImpressora = 1;
            u.rolPorta = 1;
        });
        const auto before = f.program.sink.shown.size();
        QVERIFY(f.print(request(TextNoteProcedure, DepositNote)).printed);
        QCOMPARE(f.program.sink.shown.size(), before);   // nothing to say
        QCOMPARE(lp.jobCount(), 1);
        QCOMPARE(lp.arguments(0), (QStringList{QStringLiteral("-d"), QStringLiteral("bobina_balcao"),
                                               QStringLiteral("<file>"), QStringLiteral("-o"),
                                               QStringLiteral("raw")}));
        const QByteArray job = lp.job(0);
        QVERIFY(job.startsWith(QByteArray("\x1b\x0f", 2)));
        QVERIFY(job.contains("SINAL"));
        QVERIFY(job.contains("Nota Nr.:"));
        QVERIFY(job.endsWith("\r\n"));
        if (const QByteArray keep = qgetenv("VESTRINA_GUARDA_NOTA"); !keep.isEmpty())
            test_support::writeAll(QString::fromLocal8Bit(keep), job);

        // A queue that refuses the job: told once, with the queue's own words.
        const test_support::StandInLp refusing(1);
        QVERIFY(!f.print(request(TextNoteProcedure)).printed);
        QCOMPARE(f.program.sink.shown.size(), before + 1);
        QVERIFY(f.program.sink.shown.back().text.contains(QStringLiteral("bobina_balcao")));
        QVERIFY(f.program.sink.shown.back().text.contains(QStringLiteral("a fila recusou")));
    }

    // The print service of the test's own answers, with no queue: no printer is installed.
    void withNoPrinterNothingIsPrinted()
    {
        test_support::PrivatePrintService service;
        QVERIFY2(service.error().isEmpty(), qPrintable(service.error()));
        Fixture f;
        QVERIFY(!printOrder(f.context, nullptr, request(WashableTagProcedure)).printed);
        QCOMPARE(f.program.sink.shown.size(), std::size_t(1));
        QVERIFY(f.program.sink.shown.back().text.contains(QStringLiteral("Nenhuma impressora")));
        // With no printer named and none installed: said so, with the PDF offered instead,
        // in a message titled with the print's name; "Não", the default, and the note is
        // told how to be printed later.
        auto untagged = request(GraphicNoteProcedure);
        QVERIFY(!printOrder(f.context, nullptr, untagged).printed);
        QCOMPARE(f.program.sink.shown.size(), std::size_t(3));
        const auto& asked = f.program.sink.shown[1];
        QCOMPARE(asked.caption, QStringLiteral("Rol de Roupas"));
        QVERIFY(asked.text.startsWith(
            QStringLiteral("Nenhuma impressora está instalada neste computador.")));
        QVERIFY(asked.text.contains(QStringLiteral("arquivo PDF")));
        QVERIFY(f.program.sink.shown.back().text.startsWith(
            QStringLiteral("Nada foi impresso.\n\nDepois de corrigir, imprima a nota")));
    }

    // The print service out of reach (stopped, or its socket gone) is told as such, not as a
    // computer without printers: a tag for the tag printer of the settings names the service
    // and the printer, an A4 note for the system's default printer the service alone, and the
    // label form's printer choice the service. The guard: a service that answers with no
    // queue is told as no printer installed.
    void aPrintServiceOutOfReachIsNotToldAsNoPrinterInstalled_data()
    {
        QTest::addColumn<QString>("service");
        QTest::newRow("stopped") << "stopped";
        QTest::newRow("its socket gone") << "socket gone";
        QTest::newRow("answering, with no queue") << "no queue";
    }

    void aPrintServiceOutOfReachIsNotToldAsNoPrinterInstalled()
    {
        QFETCH(QString, service);
        test_support::PrivatePrintService cups;
        QVERIFY2(cups.error().isEmpty(), qPrintable(cups.error()));
        if (service == QLatin1String("stopped"))
            cups.stop();
        else if (service == QLatin1String("socket gone"))
            QVERIFY(QFile::remove(cups.socket()));
        Fixture f;
        const auto& shown = f.program.sink.shown;
        QVERIFY(!printOrder(f.context, nullptr, request(WashableTagProcedure)).printed);
        QVERIFY(!printOrder(f.context, nullptr, request(GraphicNoteProcedure)).printed);
        const QString cause = service == QLatin1String("no queue")
                                  ? QStringLiteral("Nenhuma impressora está instalada neste "
                                                   "computador")
                                  : QStringLiteral("O serviço de impressão (CUPS) não pôde ser "
                                                   "alcançado");
        // The tag's question, the note's question, and ("Não") how to print the note later.
        QVERIFY(shown.size() >= 2);
        QCOMPARE(shown[0].text.section(QStringLiteral("\n\n"), 0, 0),
                 cause + QStringLiteral(": a impressora \"Etiquetas\" indicada na configuração "
                                        "não está acessível."));
        QCOMPARE(shown[1].text.section(QStringLiteral("\n\n"), 0, 0), cause + u'.');
        for (const auto& asked : {shown[0], shown[1]})
            QCOMPARE(asked.text.contains(QStringLiteral("inicie o serviço de impressão antes")),
                     service != QLatin1String("no queue"));
        QCOMPARE(shown.size(), std::size_t(3));

        // The label form's printer button ("...").
        QMdiArea area;
        area.resize(1000, 750);
        area.show();
        f.context.setGlobalRequest(shell::Request::Insert);
        auto* form = new UpdateDynaLbls(f.context);
        QVERIFY(form->openInArea(area));
        form->findChild<QPushButton*>(QStringLiteral("SelectPrinter"))->click();
        QCOMPARE(shown.size(), std::size_t(4));
        QCOMPARE(shown.back().text, cause + u'.');
        form->pressCancel();
        test_support::closeAreaWindows(area, true);
    }

    // A printer the settings name that is not there: the message, titled with the print's
    // name, names it; "Insiste" looks again, "Não" prints nothing, and only "Sim" writes a PDF,
    // where the operator points the save dialog. Qt's dialog never opens on a PDF file.
    void aPrinterNotThereIsNamedAndAPdfIsWrittenOnlyWhenAsked()
    {
        // A print service of the test's own, with no queue.
        test_support::PrivatePrintService service;
        QVERIFY2(service.error().isEmpty(), qPrintable(service.error()));
        Fixture f;
        auto& sink = f.program.sink;
        const auto tag = [] {
            auto r = request(WashableTagProcedure);
            r.labelPrinter = QStringLiteral("Etiquetadora do balcão");
            return r;
        }();
        sink.answers = {startup::MessageButton::Tentar, startup::MessageButton::Nao};
        QVERIFY(!printOrder(f.context, nullptr, tag).printed);
        QCOMPARE(sink.shown.size(), std::size_t(2));
        for (const auto& m : sink.shown) {
            QCOMPARE(m.caption, QStringLiteral("Etiqueta Lavável"));
            QVERIFY(m.text.startsWith(QStringLiteral("Nenhuma impressora está instalada neste "
                                                     "computador: a impressora \"Etiquetadora do balcão\" "
                                                     "indicada na configuração não está "
                                                     "acessível.")));
            QVERIFY(m.text.contains(QStringLiteral("salvar em um arquivo PDF")));
            QCOMPARE(m.buttons, (std::vector<startup::MessageButton>{
                                    startup::MessageButton::Sim, startup::MessageButton::Tentar,
                                    startup::MessageButton::Nao}));
            QCOMPARE(m.defaultButton, startup::MessageButton::Nao);
        }

        // "Sim": the save dialog, the file named there, and the operator told where it went.
        const QString pdf = f.program.workFolder.file(QStringLiteral("etiqueta.pdf"));
        SaveDialogAnswers answers(pdf);
        sink.answers = {startup::MessageButton::Sim};
        QVERIFY(!printOrder(f.context, nullptr, tag).printed);
        answers.stop();
        QCOMPARE(sink.shown.size(), std::size_t(3));
        QCOMPARE(answers.seen.size(), 2);
        QCOMPARE(answers.seen[0], QStringLiteral("Salvar PDF"));
        QVERIFY2(answers.seen[1].contains(QStringLiteral("etiqueta.pdf")),
                 qPrintable(answers.seen.join(u'|')));
        QVERIFY(test_support::readAll(pdf).startsWith("%PDF"));

        // The graphic note on the page printer of the printer set-up: the same, under its name;
        // where its PDF went is said in the program's message window, as no receipt.
        f.program.app.printerName = QStringLiteral("Laser da loja");
        const QString notePdf = f.program.workFolder.file(QStringLiteral("nota.pdf"));
        SaveDialogAnswers noteAnswers(notePdf);
        sink.answers = {startup::MessageButton::Sim};
        const auto before = sink.shown.size();
        QVERIFY(!printOrder(f.context, nullptr, request(GraphicNoteProcedure, PaidNote)).printed);
        noteAnswers.stop();
        QCOMPARE(sink.shown.size(), before + 2);
        QCOMPARE(sink.shown[before].caption, QStringLiteral("Rol de Roupas"));
        QVERIFY(sink.shown[before].text.contains(QStringLiteral("\"Laser da loja\"")));
        QVERIFY2(sink.shown.back().text.startsWith(
                     QStringLiteral("Relatório gravado em %1.").arg(notePdf))
                     && sink.shown.back().text.contains(QStringLiteral("continua pendente")),
                 qPrintable(sink.shown.back().text));
        QVERIFY2(test_support::readAll(notePdf).startsWith("%PDF"),
                 qPrintable(noteAnswers.seen.join(u'|')));
        if (const QByteArray keep = qgetenv("VESTRINA_GUARDA_NOTA_PDF"); !keep.isEmpty())
            QFile::copy(notePdf, QString::fromLocal8Bit(keep));
        QCOMPARE(f.context.procedures().size(), 0);
    }

    void theReceiptWindowShowsTheNumberAndTicks()
    {
        Fixture f;
        QMdiArea area;
        area.resize(800, 600);
        area.show();
        auto* window = new MostraRecibo(f.context, 1234);
        QVERIFY(window->openInArea(area));
        QCOMPARE(window->numberLabel()->text().trimmed(), QStringLiteral("1234"));
        QCOMPARE(window->okButton()->text(), QStringLiteral("&Sim"));
        QTRY_VERIFY(window->tickerLabel()->text().size() > 3);
        QVERIFY(QStringLiteral("ATENÇÃO !!!").startsWith(window->tickerLabel()->text()));
        QTest::keyClick(window, Qt::Key_Escape);
        // Closed, the window may be deleted while the wait runs the event loop.
        const QPointer windowLeft1(window);
        QTRY_VERIFY(!windowLeft1 || windowLeft1->isClosed());
        test_support::closeAreaWindows(area, true);
    }

    void theLabelFormWritesThePaperChosen()
    {
        Fixture f;
        QMdiArea area;
        area.resize(1000, 750);
        area.show();
        f.context.setGlobalRequest(shell::Request::Insert);
        auto* form = new UpdateDynaLbls(f.context);
        QVERIFY(form->openInArea(area));
        QCOMPARE(form->paperCombo()->currentText(), QStringLiteral("1    8.5x11"));
        QVERIFY(form->paperSizeGroup()->isHidden());
        const struct {
            int index;
            double width;
            double height;
            bool sizes;
        } cases[] = {{2, 8.268, 11.693, false}, {3, 8.5, 11, true}, {1, 8.5, 14, false}};
        for (const auto& c : cases) {
            form->paperCombo()->setCurrentIndex(c.index);
            emit form->paperCombo()->activated(c.index);
            QCOMPARE(form->spin(QStringLiteral("PAPERWIDTH"))->value(), c.width);
            QCOMPARE(form->spin(QStringLiteral("PAPERHEIGHT"))->value(), c.height);
            QCOMPARE(!form->paperSizeGroup()->isHidden(), c.sizes);
        }
        form->paperCombo()->setCurrentIndex(2);
        emit form->paperCombo()->activated(2);
        form->pressOk();
        // Closed, the window may be deleted while the wait runs the event loop.
        const QPointer formLeft2(form);
        QTRY_VERIFY(!formLeft2 || formLeft2->isClosed());

        // A new definition left as it was primed closes without a question and stores nothing.
        const auto shown = f.program.sink.shown.size();
        f.context.setGlobalRequest(shell::Request::Insert);
        auto* untouched = new UpdateDynaLbls(f.context);
        QVERIFY(untouched->openInArea(area));
        untouched->pressCancel();
        // Closed, the window may be deleted while the wait runs the event loop.
        const QPointer untouchedLeft3(untouched);
        QTRY_VERIFY(!untouchedLeft3 || untouchedLeft3->isClosed());
        QCOMPARE(f.program.sink.shown.size(), shown);
        auto& table = f.context.useTable(startup::dynalblsTable());
        QCOMPARE(table.records(), std::int64_t{1});
        table.setPhysical();
        QVERIFY(table.next());
        QCOMPARE(table.rec.labelName.trimmed(), QStringLiteral("Nova Definição"));
        QCOMPARE(table.rec.paperHeight.raw(), 11693);
        QCOMPARE(table.rec.labelWidth.raw(), 3500);
        f.context.releaseTable(table);
        test_support::closeAreaWindows(area, true);
    }

    void selectionWindowsOpenWithTheirDefaults()
    {
        Fixture f;
        installPrintingProcedures(f.program.app, f.windows);
        for (const char* name : {"BrowseDynaLbls", "UpdateDynaLbls", "SelecionaEtiquetasClientes",
                                 "SelecionaEtiquetasAniver"})
            QVERIFY2(f.program.app.services.procedures.count(QString::fromLatin1(name)), name);
        QVERIFY(f.program.app.services.printOrder);

        // Opened for the first time: every neighbourhood and every postal code, no choice.
        auto selections = std::make_shared<LabelSelections>();
        auto* first = new LabelSelectionWindow(
            f.context, LabelSelectionWindow::Kind::Address, selections);
        first->show();
        QCOMPARE(first->entry(QStringLiteral("GLO:CEP1"))->text(), QStringLiteral("00000000"));
        QCOMPARE(first->entry(QStringLiteral("GLO:CEP2"))->text(), QStringLiteral("99999999"));
        QVERIFY(!first->bairroRadio()->isChecked() && !first->cepRadio()->isChecked());
        first->cancelButton()->click();
        const QPointer firstLeft(first);
        QTRY_VERIFY(!firstLeft || firstLeft->isClosed());
        delete firstLeft.data();

        // Opened again after a postal-code run: its kind and postal codes as left.
        QVERIFY(selections->addressShown);
        selections->address.kind = QStringLiteral("C");
        selections->address.cep1 = QStringLiteral("20000000");
        auto* window = new LabelSelectionWindow(
            f.context, LabelSelectionWindow::Kind::Address, selections);
        window->show();
        QCOMPARE(window->entry(QStringLiteral("GLO:BAIRRO1"))->text(), QString());
        QCOMPARE(window->entry(QStringLiteral("GLO:BAIRRO2"))->text(), QString());
        QCOMPARE(window->entry(QStringLiteral("GLO:CEP1"))->text(), QStringLiteral("20000000"));
        QCOMPARE(window->entry(QStringLiteral("GLO:Etiqueta"))->text(), QStringLiteral("1"));
        QVERIFY(window->cepRadio()->isChecked());
        QVERIFY(!window->entry(QStringLiteral("GLO:BAIRRO1"))->isEnabled());
        window->bairroRadio()->click();
        QVERIFY(window->entry(QStringLiteral("GLO:BAIRRO1"))->isEnabled());
        QVERIFY(!window->entry(QStringLiteral("GLO:CEP2"))->isEnabled());
        window->cancelButton()->click();
        // Closed, the window may be deleted while the wait runs the event loop.
        const QPointer windowLeft4(window);
        QTRY_VERIFY(!windowLeft4 || windowLeft4->isClosed());
        delete windowLeft4.data();

        // The birthdays: another window's period is not this one's; the first time the days
        // of the current month, then what the window was closed with.
        shell::reportRange(f.program.app).data1 = platform::dayNumberFromDate(2024, 12, 1)->value;
        shell::reportRange(f.program.app).data2 = 0;
        const QDate today = QDate::currentDate();
        const auto openBirthdays = [&](const QString& typed) {
            auto* birthdays = new LabelSelectionWindow(
                f.context, LabelSelectionWindow::Kind::Birthday, selections);
            QStringList shown;
            QTimer::singleShot(0, birthdays, [&, birthdays] {
                shown << birthdays->entry(QStringLiteral("Data1"))->text()
                      << birthdays->entry(QStringLiteral("Data2"))->text();
                if (!typed.isEmpty()) {
                    QLineEdit* data1 = birthdays->entry(QStringLiteral("Data1"));
                    QTest::mouseClick(data1, Qt::LeftButton);
                    QTest::keyClick(data1, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(data1, typed);
                }
                QTest::mouseClick(birthdays->cancelButton(), Qt::LeftButton);
            });
            birthdays->exec(nullptr);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return shown;
        };
        const QString monthFirst = today.toString(QStringLiteral("01/MM/yyyy"));
        const QString monthLast = QDate(today.year(), today.month(), today.daysInMonth())
                                      .toString(QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(openBirthdays(QStringLiteral("01/12/2024")),
                 QStringList({monthFirst, monthLast}));
        shell::reportRange(f.program.app).data1 = 0;
        QCOMPARE(openBirthdays({}), QStringList({QStringLiteral("01/12/2024"), monthLast}));

        // Opened as the menu opens it, the first date has the focus with its whole value
        // selected: what the clerk types at once replaces it.
        QMdiArea area;
        area.resize(1000, 750);
        area.show();
        QApplication::setActiveWindow(&area);
        QVERIFY(QTest::qWaitForWindowActive(&area));
        auto context = std::make_unique<shell::ProcedureContext>(f.program.app);
        auto* typed = new LabelSelectionWindow(*context, LabelSelectionWindow::Kind::Birthday,
                                               selections);
        typed->adoptContext(std::move(context));
        QVERIFY(typed->openInArea(area));
        QLineEdit* from = typed->entry(QStringLiteral("Data1"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(from));
        QCOMPARE(from->selectedText(), QStringLiteral("01/12/2024"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("05/12/2024"));
        QCOMPARE(from->text(), QStringLiteral("05/12/2024"));
        typed->cancelButton()->click();
        test_support::closeAreaWindows(area, true);
    }
    // The neighbourhood range the window opens with takes every client with a neighbourhood,
    // whatever it begins with, and leaves out the one without: the labels of the selection
    // taken from the window with "Bairro" chosen and the bounds left alone.
    void theOpeningNeighbourhoodRangeTakesEveryFilledInNeighbourhood()
    {
        Fixture f;
        {
            test_support::ShopData shop;
            client(shop, 11, "Fábio", "Água Rasa", "03181000", "");
            client(shop, 12, "Gilda", "1º de Maio", "03181001", "");
            client(shop, 13, "Hugo", "(Centro)", "03181002", "");
            client(shop, 14, "Ivo", "", "03181003", "");
            QVERIFY(shop.writeTo(f.context.data()));
        }
        auto selections = std::make_shared<LabelSelections>();
        QMdiArea area;
        area.resize(1000, 750);
        area.show();
        auto context = std::make_unique<shell::ProcedureContext>(f.program.app);
        auto* window = new LabelSelectionWindow(*context, LabelSelectionWindow::Kind::Address,
                                                selections);
        window->adoptContext(std::move(context));
        QVERIFY(window->openInArea(area));
        QCOMPARE(window->entry(QStringLiteral("GLO:BAIRRO1"))->text(), QString());
        QCOMPARE(window->entry(QStringLiteral("GLO:BAIRRO2"))->text(), QString());
        QCOMPARE(window->entry(QStringLiteral("GLO:BAIRRO1"))->placeholderText(),
                 QStringLiteral("o primeiro"));
        QCOMPARE(window->entry(QStringLiteral("GLO:BAIRRO2"))->placeholderText(),
                 QStringLiteral("o último"));
        QTest::mouseClick(window->bairroRadio(), Qt::LeftButton);
        QTest::mouseClick(window->okButton(), Qt::LeftButton);
        // The picker: the run itself is not wanted here, only the values the window took.
        BrowseDynaLbls* picker = nullptr;
        QTRY_VERIFY((picker = test_support::openWindow<BrowseDynaLbls>()) != nullptr);
        picker->pressClose();
        const QPointer windowLeft(window);
        QTRY_VERIFY(!windowLeft || windowLeft->isClosed());
        test_support::closeAreaWindows(area, true);
        const AddressSelection& a = selections->address;
        QCOMPARE(a.kind, QStringLiteral("B"));
        QCOMPARE(a.bairro1, QString());
        QCOMPARE(a.bairro2, QString());
        const QStringList names =
            record(*makeAddressLabels(f.context, letterThreeAcross(), a), 3).names;
        for (const char* name : {"Fábio", "Gilda", "Hugo"})
            QVERIFY2(names.contains(QString::fromUtf8(name)), qPrintable(names.join(u'|')));
        QVERIFY2(!names.contains(QStringLiteral("Ivo")), qPrintable(names.join(u'|')));
        // By neighbourhood: the sign and the digit before the letters.
        const auto at = [&names](const char* name) {
            return names.indexOf(QString::fromUtf8(name));
        };
        QVERIFY2(at("Hugo") < at("Gilda") && at("Gilda") < at("Fábio"),
                 qPrintable(names.join(u'|')));
    }

    // The whole address run from its window: the picker, the preview question, the labels
    // read, and the end on the printer (none here: told, nothing printed).
    // The label browse: a missing insert, change or delete right hides the button (shown again
    // when the right is granted and the window comes back to the front), and the two name tabs
    // drag their thumb to the names in between.
    void theLabelBrowseHidesForbiddenButtonsAndStepsThroughNames()
    {
        Fixture f;
        std::uint32_t mask = 1u | 2u;   // access and insert
        f.program.app.services.accessMask = [&mask](const QString&, const QString&) {
            return mask;
        };
        std::vector<startup::DynalblsRecord> definitions;
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            for (int n = 1; n <= 2; ++n) {
                startup::DynalblsRecord d;
                d.labelName = QStringLiteral("%1 Etiqueta %2").arg(QChar::fromLatin1(letter)).arg(n);
                d.labelType = letter % 2 == 0 ? 1 : 2;
                d.paperName = QStringLiteral("9   A4");
                definitions.push_back(d);
            }
        }
        report_frame_test::addRows(f.context, startup::dynalblsTable(), definitions);
        QMdiArea area;
        area.resize(1000, 750);
        area.show();
        auto context = std::make_unique<shell::ProcedureContext>(f.program.app);
        auto* browse = new BrowseDynaLbls(*context);
        browse->adoptContext(std::move(context));
        QVERIFY(browse->openInArea(area));
        QCoreApplication::processEvents();
        QVERIFY(browse->insertButton()->isVisible());
        QVERIFY(!browse->changeButton()->isVisible());
        QVERIFY(!browse->deleteButton()->isVisible());
        QTest::keyClick(browse->listWidget(), Qt::Key_F4);   // no right: nothing opens
        QVERIFY(!test_support::openWindow<UpdateDynaLbls>());
        mask = 0xF;
        browse->comeToFront();
        QTRY_VERIFY(browse->changeButton()->isVisible());
        QVERIFY(browse->deleteButton()->isVisible());
        mask = 1u | 8u;
        browse->comeToFront();
        QTRY_VERIFY(!browse->insertButton()->isVisible());
        QVERIFY(!browse->changeButton()->isVisible());
        QVERIFY(browse->deleteButton()->isVisible());

        const auto highlighted = [browse] {
            const QTableView* list = browse->listWidget();
            return list->model()->index(list->currentIndex().row(), 0).data().toString();
        };
        // The thumb released half-way: a name half-way through the order's names.
        const auto dragThumb = [browse](int position) {
            QScrollBar* thumb = browse->thumbBar();
            thumb->setSliderDown(true);
            thumb->setSliderPosition(position);
            thumb->setSliderDown(false);
            QCoreApplication::processEvents();
        };
        QCOMPARE(highlighted().left(1), QStringLiteral("A"));
        QVERIFY(browse->thumbBar()->isVisible());
        dragThumb(50);
        const QChar all = highlighted().front();
        QVERIFY2(all >= u'K' && all <= u'O', qPrintable(highlighted()));
        browse->tabBar()->setCurrentIndex(1);   // "&2-Matricial": the even letters
        QCoreApplication::processEvents();
        browse->listWidget()->setFocus();
        QTest::keyClick(browse->listWidget(), Qt::Key_Home);
        QCOMPARE(highlighted().left(1), QStringLiteral("B"));
        QVERIFY(browse->thumbBar()->isVisible());
        dragThumb(60);
        const QChar matrix = highlighted().front();
        QVERIFY2(matrix >= u'L' && matrix <= u'R' && (matrix.unicode() - 'A') % 2 == 1,
                 qPrintable(highlighted()));
        test_support::closeAreaWindows(area, true);
    }

    void anAddressRunPicksItsDefinitionAndPrintsNothingWithoutAPrinter()
    {
        // A print service of the test's own, with no queue.
        test_support::PrivatePrintService service;
        QVERIFY2(service.error().isEmpty(), qPrintable(service.error()));
        Fixture f;
        startup::DynalblsRecord d;
        d.labelName = QStringLiteral("Pimaco");
        d.labelType = 2;
        d.paperName = QStringLiteral("9   A4");
        d.paperWidth = *platform::Decimal<5, 3>::fromRaw(8268);
        d.paperHeight = *platform::Decimal<5, 3>::fromRaw(11693);
        d.labelWidth = *platform::Decimal<5, 3>::fromRaw(2600);
        d.labelHeight = *platform::Decimal<5, 3>::fromRaw(1000);
        report_frame_test::addRows(f.context, startup::dynalblsTable(), {d});
        QMdiArea area;
        area.resize(1000, 750);
        area.show();
        auto context = std::make_unique<shell::ProcedureContext>(f.program.app);
        auto* window = new LabelSelectionWindow(*context, LabelSelectionWindow::Kind::Address,
                                                std::make_shared<LabelSelections>());
        window->adoptContext(std::move(context));
        QVERIFY(window->openInArea(area));
        // The preview question is answered "&Não" (print) as soon as it shows.
        QStringList asked;
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&asked] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            asked << box->text();
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == QStringLiteral("&Não"))
                    b->click();
            }
        });
        answer.start(20);
        window->okButton()->click();
        BrowseDynaLbls* picker = nullptr;
        QTRY_VERIFY((picker = test_support::openWindow<BrowseDynaLbls>()) != nullptr);
        QTRY_VERIFY(picker->selectButton()->isEnabled());
        const QModelIndex type = picker->listWidget()->model()->index(0, 1);
        const auto* delegate =
            qobject_cast<QStyledItemDelegate*>(picker->listWidget()->itemDelegateForColumn(1));
        QVERIFY(delegate);
        QCOMPARE(delegate->displayText(type.data(), QLocale()), QStringLiteral("Laser"));
        picker->pressSelect();
        // Closed, the window may be deleted while the wait runs the event loop.
        const QPointer windowLeft6(window);
        QTRY_VERIFY_WITH_TIMEOUT(!windowLeft6 || windowLeft6->isClosed(), 20000);
        QCOMPARE(asked, QStringList{QStringLiteral("Deseja uma PREVISÃO deste relatório ?")});
        QVERIFY(!f.program.sink.shown.empty());
        QVERIFY(f.program.sink.shown.back().text.contains(QStringLiteral("Nenhuma impressora")));
        test_support::closeAreaWindows(area, true);
    }
};

UI_TEST_CLASS(PrintingWindowsTest)
#include "printing_uitest.moc"
