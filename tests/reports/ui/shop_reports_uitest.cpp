// The shop's reports as the menu starts them: every selection window registered under its
// menu entry's name, each run from its window with typed values into a PDF whose text holds its
// title, groups, lines and totals; the deliverer lookup of a code not on file, "&Não" and a
// refused date.

#include "reports/ui/catalogue_lists.h"
#include "reports/ui/selection_window.h"
#include "shell/reporting/report_range.h"

#include "platform/report/output/report_outputs.h"
#include "shell/menu_rights.h"
#include "tests/reports/scripted_report_windows.h"
#include "tests/reports/shop_reports_fixture.h"
#include "tests/support/pdf_words.h"
#include "shell/reporting/ui/report_windows.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/scripted_sink.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace shop_reports_test;
using namespace report_frame_test;

namespace {

// The procedure names of the shop's reports. The registration test counts the menu entries that
// target these names and checks each has a factory. The focus test opens each one in turn. A
// report added to the menu therefore needs its name added here too.
const QStringList ShopReportNames = {
    "NotasPagas", "Relatorio_canceladas", "RelatorioRecebimentos",
    "RelatorioRecebimentos_resumido", "LimitaCliente", "LimitaAniversariante",
    "Clientes_com_movimento", "Clientes_sem_movimento", "RankingItens_qtde",
    "RankingItens_valor"};

// A deliverer lookup that chooses deliverer 2.
class ChoosesBruno final : public shell::ProcedureWindow {
public:
    // Registered under the lookup's procedure name, this window takes the place of the real
    // deliverer lookup for any selection window that starts it.
    explicit ChoosesBruno(shell::ProcedureContext& context)
        : ProcedureWindow(context, setup())
    {
    }

private:
    // Builds the procedure's setup with only its name set; every other field keeps the value
    // ProcedureSetup gives it by default.
    static shell::ProcedureSetup setup()
    {
        shell::ProcedureSetup s;
        // The name must match the key the test registers this window under, so the selection
        // window finds it as the deliverer lookup.
        s.name = QStringLiteral("LookupEntregador");
        return s;
    }

protected:

    // Plays the clerk choosing a deliverer: it writes code 2 and its name into the deliverer
    // table's current record, where the selection window reads the chosen deliverer back, then
    // ends the lookup as Completed.
    void onOpened() override
    {
        // The table is taken from this window's context, which is the test's shared context, so
        // the selection window that started the lookup sees the record written here.
        auto& entregador = context().tables().table(startup::entregadorTable());
        entregador.rec.codigo = 2;
        entregador.rec.nome = QStringLiteral("Bruno Lima");
        // Queued, so the lookup finishes from the event loop after its opening has returned,
        // instead of closing itself in the middle of being opened.
        QMetaObject::invokeMethod(
            this, [this] { finish(shell::Response::Completed); }, Qt::QueuedConnection);
    }
};

} // namespace

// Each slot runs against a fresh program, context and shop built by init, and cleanup tears them
// down. State therefore never carries from one slot to the next.
class ShopReportsUiTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyShopReportOfTheMenuIsRegistered();
    void eachReportRunsFromItsWindowIntoAPdf_data();
    void eachReportRunsFromItsWindowIntoAPdf();
    void aLongIntakeRunsOverPagesInsideTheMargins();
    void aDelivererNotOnFileIsChosenInTheLookup();
    void naoAndARefusedDateRunNothing();
    void aWindowOpensWithEveryDelivererAndTheCurrentMonthOrItsOwnValues();
    void whatIsTypedAsAWindowOpensReplacesItsFirstValue();
    void everyBoundOpensWholeTheFirstTimeNotWithAnotherWindowsValues();
    void aRunThatSelectsNothingSaysSoOnEveryOutput();
    void theNoPrinterQuestionCarriesTheReportsTitle();
    void theWholeNeighbourhoodRangeTakesEveryFilledInNeighbourhood();
    void escInTheCollectionEndsTheRunWithNothingMoreAsked();

private:
    // Opens `procedure`, lets `type` fill its fields, presses "&Sim" and waits for the window to
    // close; the preview's pages are written to `pdf` when given.
    shell::Response run(const QString& procedure,
                        const std::function<void(reports::SelectionWindow&)>& type,
                        const QString& pdf = {});
    // Opens `procedure`, reads what `names` show (an entry's or a list's text, a choice's value
    // when it is checked, else "-"), lets `act` type, then presses "&Não".
    QStringList openAndCancel(const QString& procedure, const QStringList& names,
                              const std::function<void(reports::SelectionWindow&)>& act);

    // Owns the application state. m_context is built from it and holds on to it, so cleanup must
    // reset m_context first.
    std::unique_ptr<frame_test::Program> m_program;
    std::unique_ptr<shell::ProcedureContext> m_context;
    // Scripted answers keyed by question, together with a record of what was asked. init replaces
    // it for each slot, and the loop tests replace it for each case so counts start at zero.
    ScriptedQuestions m_questions;
    // Counts previews, prints and written files, and holds the `previewed` hook that run sets; it
    // is replaced wherever the counts must start again at zero.
    RecordingDelivery m_delivery;
    // Scratch folder for the PDFs; it is removed with the test object, unless the environment
    // variable sends the PDFs to a folder that is kept.
    QTemporaryDir m_out;
};

// Builds the shop before the procedures are installed, and installs them after the scripted
// questions and delivery are reset. Every selection window then routes its questions and output
// through the fresh m_questions and m_delivery.
void ShopReportsUiTest::init()
{
    m_program = std::make_unique<frame_test::Program>();
    m_context = std::make_unique<shell::ProcedureContext>(m_program->app);
    writeShop(*m_context);
    m_questions = ScriptedQuestions();
    // The preview question is answered Yes by default, so a run ends in the preview and
    // m_delivery.previews counts it.
    m_questions.answers[PreviewQuestion] = {Yes};
    m_delivery = RecordingDelivery();
    reports::installReportProcedures(m_program->app, scriptedWindows(m_questions, m_delivery));
}

void ShopReportsUiTest::cleanup()
{
    // Windows closed during the slot are still queued for deletion. Deleting them now, while the
    // context and program still exist, keeps them from outliving the state they refer to.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Reset in reverse order of construction: the context refers to the program's AppState.
    m_context.reset();
    m_program.reset();
}

// Returns None when the procedure's window is not a SelectionWindow. It throws through `at()` when
// the procedure is not registered at all.
shell::Response ShopReportsUiTest::run(const QString& procedure,
                                       const std::function<void(reports::SelectionWindow&)>& type,
                                       const QString& pdf)
{
    QString pdfError;
    // The hook captures the locals of this call, so it runs only while exec below is running. With
    // an empty `pdf` it records the preview without writing a file.
    m_delivery.previewed = [&](platform::report::PageQueue& queue) {
        // allPages selects every page of the queue, so the file holds the whole preview.
        if (!pdf.isEmpty())
            pdfError =
                platform::report::writePdf(queue, platform::report::allPages(queue), pdf).error;
    };
    QWidget* made = m_program->app.services.procedures.at(procedure)(*m_context);
    auto* window = qobject_cast<reports::SelectionWindow*>(made);
    if (!window)
        return shell::Response::None;
    // Deferred to the event loop so the typing and the click happen once exec has shown the
    // window. Done before exec, they would hit a window that is not yet open.
    QTimer::singleShot(0, window, [window, type] {
        type(*window);
        window->okButton()->click();
    });
    // Blocks in the window's own loop until it finishes, then returns how it ended: Completed
    // after a run, Cancelled after "&Não" or Esc.
    const shell::Response response = window->exec(nullptr);
    // Deletes the closed window now, so the next run or opening in the same slot starts without
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // QVERIFY2 returns from the function it is written in, which must return void. Wrapped in a
    // lambda, a failed PDF write is recorded while run still returns the response.
    [&] { QVERIFY2(pdfError.isEmpty(), qPrintable(pdfError)); }();
    return response;
}

QStringList ShopReportsUiTest::openAndCancel(
    const QString& procedure, const QStringList& names,
    const std::function<void(reports::SelectionWindow&)>& act)
{
    // Looked up with `at()`, so an unregistered name throws instead of returning an empty list.
    QWidget* made = m_program->app.services.procedures.at(procedure)(*m_context);
    auto* window = qobject_cast<reports::SelectionWindow*>(made);
    QStringList shown;
    if (!window)
        return shown;
    // `shown` and `names` are captured by reference; this is sound because the lambda runs inside
    // exec below, before this function returns.
    QTimer::singleShot(0, window, [&, window] {
        // Activating and waiting lets key clicks in `act` reach the window. A failed wait returns
        // only from this lambda, so the cancel click is then skipped.
        QApplication::setActiveWindow(window->window());
        QVERIFY(QTest::qWaitForWindowActive(window->window()));
        // Each name is tried as an entry, then as a list, then as a choice. A name that is none of
        // these adds nothing, so the result can be shorter than `names` and will then fail the
        // caller's compare.
        for (const QString& name : names) {
            if (QLineEdit* edit = window->entry(name))
                shown << edit->text();
            else if (QComboBox* list = window->list(name))
                shown << list->currentText();
            else if (QRadioButton* radio = window->choice(name))
                shown << (radio->isChecked() ? name : QStringLiteral("-"));
        }
        if (act)
            act(*window);
        // A mouse click goes through the same path a clerk's click does, including focus leaving
        // the entry being edited.
        QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    });
    window->exec(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return shown;
}

void ShopReportsUiTest::everyShopReportOfTheMenuIsRegistered()
{
    // Collects the menu entries whose target is one of the shop's reports. For example, ten names
    // each on one entry give ten.
    QStringList onMenu;
    for (const shell::MenuEntry& e : shell::mainMenu()) {
        if (ShopReportNames.contains(e.target))
            onMenu << e.target;
    }
    QCOMPARE(onMenu.size(), ShopReportNames.size());
    for (const QString& name : ShopReportNames) {
        const auto it = m_program->app.services.procedures.find(name);
        // `it->second` tests that the stored factory is not empty, not just that the key exists.
        QVERIFY2(it != m_program->app.services.procedures.end() && it->second, qPrintable(name));
    }
}

namespace {

// Accepts either a line entry or an editable list, whose line edit takes the text. A missing field
// fails the test and returns from here; the caller goes on typing.
void typeInto(reports::SelectionWindow& w, const char* field, const QString& text)
{
    QLineEdit* edit = w.entry(QString::fromLatin1(field));
    if (!edit && w.list(QString::fromLatin1(field)))
        edit = w.list(QString::fromLatin1(field))->lineEdit();
    QVERIFY2(edit, field);
    // setText replaces the whole value at once, with no key events and no Tab; typeKeys below is
    // the variant that goes through the keyboard.
    edit->setText(text);
}

} // namespace

// Each row gives a procedure, what to type into its window, texts the PDF must show in this order,
// and texts it must never show.
void ShopReportsUiTest::eachReportRunsFromItsWindowIntoAPdf_data()
{
    QTest::addColumn<QString>("procedure");
    QTest::addColumn<std::function<void(reports::SelectionWindow&)>>("type");
    QTest::addColumn<QStringList>("shows");     // texts on the pages, in this order
    QTest::addColumn<QStringList>("hides");     // texts nowhere on the pages

    using W = reports::SelectionWindow;
    // The March 2026 period in the dd/MM/yyyy form the date entries take.
    const auto march = [](W& w) {
        typeInto(w, "Data1", QStringLiteral("01/03/2026"));
        typeInto(w, "Data2", QStringLiteral("31/03/2026"));
    };
    // The upper deliverer bound 2 and March; the shown texts must follow one another in the order
    // the report prints its groups and totals.
    QTest::newRow("NotasPagas")
        << QStringLiteral("NotasPagas")
        << std::function<void(W&)>([march](W& w) {
               typeInto(w, "Numero2", QStringLiteral("2"));
               march(w);
           })
        << QStringList{QStringLiteral("Relatório de Notas Pagas, de: 01/03/2026 Até: 31/03/2026"),
                       "Entregador: 000001 Ana Souza", "Forma de Pgto: Cheque",
                       "Data Pgto: 10/03/2026", "103 Maria da Silva 001 1234 5678-9 000123 10,00",
                       "Total Data> 10,00", "SANGRIA", "-20,00", "Total Entregador> 25,00",
                       "Bruno Lima", "Carla Dias", "Total Entregador> 7,00"}
        << QStringList{"Zélia", "Cartão"};
    // The order bounds are typed as 1 and "1.000", with the thousands dot, and the title repeats
    // the upper bound in that form.
    QTest::newRow("Relatorio_canceladas")
        << QStringLiteral("Relatorio_canceladas")
        << std::function<void(W&)>([](W& w) {
               typeInto(w, "Numero2", QStringLiteral("2"));
               typeInto(w, "Numero3", QStringLiteral("1"));
               typeInto(w, "Numero4", QStringLiteral("1.000"));
           })
        << QStringList{QStringLiteral("Relatório de Notas Canceladas, de: 1 Até: 1.000"),
                       "Entregador: 000001 Ana Souza",
                       "103 000001 MARIA DA SILVA 10/03/2026 40,00 Cliente desistiu",
                       "Total Entregador> 40,00", "Bruno Lima", "Carla Dias",
                       "Total Entregador> 12,50"}
        << QStringList{"João", "Zélia"};
    // The bounds the window offers, untouched: its largest order number whole in the title.
    QTest::newRow("Relatorio_canceladas, the bounds its window offers")
        << QStringLiteral("Relatorio_canceladas") << std::function<void(W&)>([](W&) {})
        << QStringList{QStringLiteral("Relatório de Notas Canceladas, de: 0 Até: 999.999.999"),
                       "Entregador: 000001 Ana Souza",
                       "103 000001 MARIA DA SILVA 10/03/2026 40,00 Cliente desistiu"}
        << QStringList{"##"};
    // Blank garment and fabric bounds with March and deliverers up to 2; the hidden garment must
    // fall outside that selection.
    QTest::newRow("RelatorioRecebimentos")
        << QStringLiteral("RelatorioRecebimentos")
        << std::function<void(W&)>([march](W& w) {
               typeInto(w, "Numero2", QStringLiteral("2"));
               march(w);
               typeInto(w, "Produto1", QString());
               typeInto(w, "Produto2", QString());
               typeInto(w, "Nome1", QString());
               typeInto(w, "Nome2", QString());
           })
        << QStringList{QStringLiteral("Relatório de Entradas, de: 01/03/2026 Até: 31/03/2026"),
                       "Entregador: 000001 Ana Souza", QStringLiteral("Roupa: Calça"),
                       "Entrada: 02/03/2026", "Total Data> 10,00", "Total Roupa> 1",
                       "Roupa: Camisa",
                       QStringLiteral("000002 João Pereira 102 1,50 Algodão Azul"),
                       "Total Data> 35,00", "Total Roupa> 3,5", "Roupa: camisa", "Roupa: Terno",
                       "Total Itens> 6,5", "Total Entregador> 95,00", "Bruno Lima",
                       "Total Entregador> 12,50"}
        << QStringList{"Vestido"};
    // Order numbers 100 to 104; the expected lines show each order's status and its total, and
    // orders above 104 stay out.
    QTest::newRow("RelatorioRecebimentos_resumido")
        << QStringLiteral("RelatorioRecebimentos_resumido")
        << std::function<void(W&)>([](W& w) {
               typeInto(w, "Numero2", QStringLiteral("2"));
               typeInto(w, "Numero3", QStringLiteral("100"));
               typeInto(w, "Numero4", QStringLiteral("104"));
           })
        << QStringList{QStringLiteral("Relatório de Entradas (RESUMIDO), de: 100 Até: 104"),
                       "Nota: 101", "* BAIXADA *", "Total da Nota> 30,00", "Nota: 102",
                       "* EM ABERTO *", "Nota: 103", "* CANCELADA *", "Total Entregador> 95,00",
                       "Bruno Lima", "Total Entregador> 62,50"}
        << QStringList{"Nota: 105", "Nota: 200"};
    // With nothing typed, the title must show the window's own whole order range with the
    // thousands dots, and no "##" overflow mark.
    QTest::newRow("RelatorioRecebimentos_resumido, the bounds its window offers")
        << QStringLiteral("RelatorioRecebimentos_resumido") << std::function<void(W&)>([](W&) {})
        << QStringList{QStringLiteral("Relatório de Entradas (RESUMIDO), de: 0 Até: 999.999.999"),
                       "Nota: 101", "Total Entregador> 95,00"}
        << QStringList{"##"};
    // Selects by neighbourhood, with bounds typed as "centro" and "CENTRO". The expected client of
    // Centro can only appear if the bounds are compared without regard to case.
    QTest::newRow("LimitaCliente")
        << QStringLiteral("LimitaCliente")
        << std::function<void(W&)>([](W& w) {
               w.choice(QStringLiteral("B"))->setChecked(true);
               typeInto(w, "BAIRRO1", QStringLiteral("centro"));
               typeInto(w, "BAIRRO2", QStringLiteral("CENTRO"));
           })
        << QStringList{"CLIENTES", "000001 Maria da Silva 25550001", "Rua 1 10 Status: 1",
                       "Centro Rio de Janeiro RJ Cep.: 20000.100", "CNPJ/CPF:",
                       QStringLiteral("Inscrição (E/M):"), "E-mail: cliente1@exemplo.com.br",
                       QStringLiteral("000002 João Pereira"), "01/04/1975"}
        << QStringList{"Carla", "Zélia", "Pedro"};
    // A birthday period that runs from March into April; the listed birthdays are the ones the
    // report must print, in that order.
    QTest::newRow("LimitaAniversariante")
        << QStringLiteral("LimitaAniversariante")
        << std::function<void(W&)>([](W& w) {
               typeInto(w, "Data1", QStringLiteral("20/03/2026"));
               typeInto(w, "Data2", QStringLiteral("05/04/2026"));
           })
        << QStringList{QStringLiteral(
                           "ANIVERSARIANTES NO PERÍODO DE: 20/03/2026 ATÉ: 05/04/2026"),
                       QStringLiteral("01/04/1975 000002 João Pereira"),
                       "02/03/1990 000003 Carla Dias", "15/03/1980 000001 Maria da Silva"}
        << QStringList{"Zélia", "Pedro"};
    QTest::newRow("Clientes_com_movimento")
        << QStringLiteral("Clientes_com_movimento")
        << std::function<void(W&)>([march](W& w) {
               w.choice(QStringLiteral("B"))->setChecked(true);
               march(w);
           })
        << QStringList{"CLIENTES COM MOVIMENTO DE: 01/03/2026 ATÉ 31/03/2026", "Carla Dias",
                       "Maria da Silva", "Status: VERDE", QStringLiteral("João Pereira"),
                       "Status: VERME"}
        << QStringList{"Zélia", "Pedro", "E-mail"};
    QTest::newRow("Clientes_sem_movimento")
        << QStringLiteral("Clientes_sem_movimento")
        << std::function<void(W&)>([march](W& w) {
               w.choice(QStringLiteral("B"))->setChecked(true);
               march(w);
           })
        << QStringList{"CLIENTES SEM MOVIMENTO DE: 01/03/2026 ATÉ 31/03/2026",
                       QStringLiteral("Zélia Gomes"), "Status: AMARE", "Urca"}
        << QStringList{"Maria", "Pedro"};
    // Deliverers 1 to 3, months 03/2026 to 04/2026, and three rows a month. These follow the field
    // order that the later test reads as deliverers, month, year, month, year, rows.
    const auto months = [](W& w) {
        typeInto(w, "Numero1", QStringLiteral("1"));
        typeInto(w, "Numero2", QStringLiteral("3"));
        typeInto(w, "Numero3", QStringLiteral("3"));
        typeInto(w, "Numero4", QStringLiteral("2026"));
        typeInto(w, "Numero5", QStringLiteral("4"));
        typeInto(w, "Numero6", QStringLiteral("2026"));
        typeInto(w, "Numero7", QStringLiteral("3"));
    };
    // Each month lists its rows and then its total. March gives 5 + 1 + 1 = 7 and April 1, so the
    // grand total is 7 + 1 = 8.
    QTest::newRow("RankingItens_qtde")
        << QStringLiteral("RankingItens_qtde") << std::function<void(W&)>(months)
        << QStringList{"Ranking dos Itens - QUANTIDADE", "Roupa/Tecido", "Quantidade",
                       QStringLiteral("Período: 03/2026"), QStringLiteral("Camisa Algodão 5"),
                       QStringLiteral("Calça Linho 1"), QStringLiteral("camisa Algodão 1"), "Total> 7",
                       QStringLiteral("Período: 04/2026"), "Vestido Seda 1", "Total> 1",
                       "Total Geral> 8"}
        << QStringList{QStringLiteral("Terno")};
    // The same months ranked by value: 47,00 + 40,00 + 12,50 = 99,50 for March, and 99,50 + 50,00
    // = 149,50 overall.
    QTest::newRow("RankingItens_valor")
        << QStringLiteral("RankingItens_valor") << std::function<void(W&)>(months)
        << QStringList{"Ranking dos Itens - VALOR", "Valor",
                       QStringLiteral("Camisa Algodão 47,00"),
                       QStringLiteral("Terno Lã 40,00"), "Camisa Seda 12,50", "Total> 99,50",
                       "Vestido Seda 50,00", "Total Geral> 149,50"}
        << QStringList{QStringLiteral("Calça")};
}

void ShopReportsUiTest::eachReportRunsFromItsWindowIntoAPdf()
{
    // The PDF's text is read with pdftotext; without the tool the row is skipped rather than
    // failed.
    if (test_support::toolPath("pdftotext").isEmpty())
        QSKIP("pdftotext not installed");
    QFETCH(QString, procedure);
    QFETCH(std::function<void(reports::SelectionWindow&)>, type);
    QFETCH(QStringList, shows);
    QFETCH(QStringList, hides);
    const QString keep = qEnvironmentVariable("VESTRINA_REPORTS_PDF");
    // The named folder, when the variable is set, keeps every PDF for inspection; otherwise they
    // go to the scratch folder.
    const QDir out(keep.isEmpty() ? m_out.path() : keep);
    const QString pdf = out.filePath(procedure + QStringLiteral(".PDF"));
    const shell::Response response = run(procedure, type, pdf);
    // The run must complete and reach the preview exactly once, which is when the PDF is written.
    QCOMPARE(response, shell::Response::Completed);
    QCOMPARE(m_delivery.previews, 1);
    // -layout keeps each printed line's words together, and simplified() collapses runs of spaces
    // to one, so the expected texts use single spaces.
    const QString text = test_support::pdfText(pdf, {QStringLiteral("-layout")}).simplified();
    QVERIFY2(text.contains(ShopName), qPrintable(text));
    QVERIFY2(text.contains(OperatorName), qPrintable(text));
    int at = 0;
    for (const QString& s : shows) {
        const int found = text.indexOf(s, at);
        QVERIFY2(found >= 0, qPrintable(s + QStringLiteral(" | ") + text.mid(at)));
        // The next text is searched only after this match. A repeated text such as "Total
        // Entregador>" thus matches its successive occurrences in order.
        at = found + int(s.size());
    }
    for (const QString& s : hides)
        QVERIFY2(!text.contains(s), qPrintable(s + QStringLiteral(" | ") + text));
    // No procedure is left open in the context: the window and everything it started have
    // finished.
    QCOMPARE(m_context->procedures().size(), 0);
}

// A month of a busy counter: 360 items over pages; every word of every page inside the margins
// of A4, every page with its heading, and the deliverer's totals at the end. With
// VESTRINA_REPORTS_PDF naming a folder, the PDF stays there to be looked at.
void ShopReportsUiTest::aLongIntakeRunsOverPagesInsideTheMargins()
{
    // Like the other PDF tests, this one is skipped when pdftotext is not installed.
    if (test_support::toolPath("pdftotext").isEmpty())
        QSKIP("pdftotext not installed");
    std::vector<startup::ServicoRecord> orders;
    std::vector<startup::ItensRecord> items;
    const QStringList garments = {"Blusa", "Calça", "Camisa", "Vestido"};
    // 120 orders numbered 1000 to 1119, with three items each: 360 items in all.
    for (int n = 0; n < 120; ++n) {
        // n % 28 keeps the day between 1 and 28, so every order falls inside the month whatever
        // its length.
        orders.push_back(order(1, 1000 + n, 1, QStringLiteral("Maria da Silva"), day(1 + n % 28, 5),
                               0, "30", "0"));
        for (int i = 0; i < 3; ++i) {
            // (n + i) % 4 gives each order three consecutive garments of the four. For example,
            // order 1003 takes indexes 3, 0 and 1.
            items.push_back(item(1, 1000 + n, garments[(n + i) % 4], QStringLiteral("Algodão"),
                                 QStringLiteral("Azul"), "1", "10"));
        }
    }
    // Appended on top of the fixture's shop, so the fixture's own rows are still present.
    addRows(*m_context, startup::servicoTable(), orders);
    addRows(*m_context, startup::itensTable(), items);
    const QString keep = qEnvironmentVariable("VESTRINA_REPORTS_PDF");
    const QDir out(keep.isEmpty() ? m_out.path() : keep);
    const QString pdf = out.filePath(QStringLiteral("RelatorioRecebimentos-maio.PDF"));
    const shell::Response response = run(
        QStringLiteral("RelatorioRecebimentos"),
        [](reports::SelectionWindow& w) {
            typeInto(w, "Data1", QStringLiteral("01/05/2026"));
            typeInto(w, "Data2", QStringLiteral("31/05/2026"));
        },
        pdf);
    QCOMPARE(response, shell::Response::Completed);
    const auto pages = test_support::pdfPages(pdf);
    // 360 item lines cannot fit on two pages; fewer than three pages would mean lines were lost or
    // crowded together.
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    // A default ReportLayout supplies the margins the report is expected to keep; points()
    // converts them into the PDF's units.
    const platform::report::ReportLayout shop;
    using test_support::points;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const auto& page = pages[p];
        const auto holds = [&page](const QString& text) {
            return std::any_of(page.words.begin(), page.words.end(),
                               [&](const auto& w) { return w.text == text; });
        };
        // Every page must repeat the heading, not only the first one.
        QVERIFY2(holds(QStringLiteral("VESTRINAIA")), qPrintable(QString::number(p + 1)));
        for (const auto& w : page.words) {
            const QString where = QStringLiteral("page %1: %2").arg(p + 1).arg(w.text);
            // The 0.01 allows for rounding in the left edge pdftotext reports. The right and
            // bottom edges are checked against the page size less the margins; the top is not
            // checked.
            QVERIFY2(w.xMin >= points(shop.margins.left) - 0.01, qPrintable(where));
            QVERIFY2(w.xMax <= page.width - points(shop.margins.right), qPrintable(where));
            QVERIFY2(w.yMax <= page.height - points(shop.margins.bottom), qPrintable(where));
        }
    }
    const QString text = test_support::pdfText(pdf, {QStringLiteral("-layout")}).simplified();
    // The deliverer's closing totals, 360 items and 3.600,00, must appear together at the end. 400
    // characters of the end are printed when they do not.
    QVERIFY2(text.contains(QStringLiteral("Total Itens> 360 Total Entregador> 3.600,00")),
             qPrintable(text.right(400)));
}

// Deliverer 7 is not on file: the lookup chooses 2, and the upper code left at 0 takes the
// deliverer just read; the report runs for deliverer 2 alone.
void ShopReportsUiTest::aDelivererNotOnFileIsChosenInTheLookup()
{
    // Set after init has installed the real lookup, so this replacement is the one the selection
    // window starts.
    m_program->app.services.procedures[QStringLiteral("LookupEntregador")] =
        [](shell::ProcedureContext& context) -> QWidget* { return new ChoosesBruno(context); };
    const QString pdf = m_out.filePath(QStringLiteral("lookup.PDF"));
    const shell::Response response =
        run(QStringLiteral("Relatorio_canceladas"),
            [](reports::SelectionWindow& w) {
                // Deliverer 7 starts the lookup. Numero2 is typed as 0 so that, once the lookup
                // chooses, the upper bound takes the deliverer just read.
                typeInto(w, "Numero1", QStringLiteral("7"));
                typeInto(w, "Numero2", QStringLiteral("0"));
                typeInto(w, "Numero3", QStringLiteral("1"));
                typeInto(w, "Numero4", QStringLiteral("999"));
            },
            pdf);
    QCOMPARE(response, shell::Response::Completed);
    // Both bounds end at 2: the lower one from the lookup, the upper one copied from it.
    QCOMPARE(shell::reportRange(m_program->app).numero1, 2);
    QCOMPARE(shell::reportRange(m_program->app).numero2, 2);
    const QString text = test_support::pdfText(pdf, {QStringLiteral("-layout")}).simplified();
    QVERIFY2(text.contains(QStringLiteral("Bruno Lima")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Ana Souza")), qPrintable(text));
}

void ShopReportsUiTest::naoAndARefusedDateRunNothing()
{
    QWidget* made =
        m_program->app.services.procedures.at(QStringLiteral("NotasPagas"))(*m_context);
    auto* window = qobject_cast<reports::SelectionWindow*>(made);
    QVERIFY(window);
    QStringList opened;
    QString dateAfterRefusal;
    bool openAfterRefusal = false;
    // The opening values are read first. An impossible date is then typed, the run is tried, and
    // Cancel is pressed, all inside the window's own loop.
    QTimer::singleShot(0, window, [&, window] {
        opened << window->entry(QStringLiteral("Numero1"))->text()
               << window->entry(QStringLiteral("Numero2"))->text();
        // 31/02 does not exist, so pressing OK must be refused instead of running.
        window->entry(QStringLiteral("Data1"))->setText(QStringLiteral("31/02/2026"));
        window->okButton()->click();
        // Read right after click(), which handles the press before returning, so the window must
        // still be open here.
        openAfterRefusal = !window->isClosed();
        dateAfterRefusal = window->entry(QStringLiteral("Data1"))->text();
        window->cancelButton()->click();
    });
    QCOMPARE(window->exec(nullptr), shell::Response::Cancelled);
    // The window opened with every deliverer and the current month; the impossible date was
    // refused and the value before it shown again.
    QCOMPARE(opened, QStringList({"000000", "999999"}));
    QVERIFY(openAfterRefusal);
    // "01" in the format is literal text, so this is the first day of the current month, for
    // example "01/03/2026" in March 2026.
    QCOMPARE(dateAfterRefusal, QDate::currentDate().toString(QStringLiteral("01/MM/yyyy")));
    QCOMPARE(m_delivery.previews, 0);
    // The refusal goes through no scripted question: nothing is recorded as asked.
    QCOMPARE(m_questions.asked.size(), 0);
}

// Another report's leftovers (an order number where this window keeps a year, deliverers 1 to
// 1) never show: the window opens with every deliverer, the current month and ten rows a
// month (an order number as rows cannot be shown); going back to
// the first deliverer leaves the last one alone; what was typed stays for the window's next
// opening, even after "&Não".
void ShopReportsUiTest::aWindowOpensWithEveryDelivererAndTheCurrentMonthOrItsOwnValues()
{
    // Fills the shared range with another report's values, which this window must not show.
    shell::ReportRange& range = shell::reportRange(m_program->app);
    range.numero1 = 1;
    range.numero2 = 1;
    range.numero3 = 500;
    range.numero4 = 99999999;
    range.numero5 = 100000;
    range.numero6 = 99999999;
    range.numero7 = 999;
    range.data1 = 80000;
    const QDate today = QDate::currentDate();
    // The month zero-padded to two digits, for example 3 → "03", as the entries show it.
    const QString month = QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
    const QString year = QString::number(today.year());
    const QStringList fields = {"Numero1", "Numero2", "Numero3", "Numero4",
                                "Numero5", "Numero6", "Numero7"};

    // Opens `procedure`, reads its entries, lets `act` type, then presses "&Não".
    const auto open = [this](const QString& procedure, const QStringList& names,
                             const std::function<void(reports::SelectionWindow&)>& act) {
        return openAndCancel(procedure, names, act);
    };

    // Starts at -1 so that, if the lambda never ran, the compare below fails.
    std::int32_t lastDeliverer = -1;
    QCOMPARE(open(QStringLiteral("RankingItens_qtde"), fields,
                  [&](reports::SelectionWindow& w) {
                      // Into the last deliverer and back to the first one, with the keys.
                      QTest::keyClick(w.entry(QStringLiteral("Numero1")), Qt::Key_Tab);
                      QTest::keyClick(w.entry(QStringLiteral("Numero2")), Qt::Key_Backtab);
                      lastDeliverer = shell::reportRange(m_program->app).numero2;
                      // The rows entry is replaced with 5 through select-all and typing, then left
                      // with Backtab so the value is stored before Cancel is pressed.
                      QLineEdit* rows = w.entry(QStringLiteral("Numero7"));
                      QTest::mouseClick(rows, Qt::LeftButton);
                      QTest::keyClick(rows, Qt::Key_A, Qt::ControlModifier);
                      QTest::keyClicks(rows, QStringLiteral("5"));
                      QTest::keyClick(rows, Qt::Key_Backtab);
                  }),
             QStringList({"000000", "999999", month, year, month, year, "10"}));
    QCOMPARE(lastDeliverer, 999999);
    // The second opening shows the 5 left in the first one, although that opening ended with
    // "&Não".
    QCOMPARE(open(QStringLiteral("RankingItens_qtde"), fields, {}),
             QStringList({"000000", "999999", month, year, month, year, "5"}));

    // The paid orders: the days of the current month.
    const QString first = QStringLiteral("01/%1/%2").arg(month, year);
    // The last day of the current month, zero-padded. For example, February 2026 gives
    // "28/02/2026".
    const QString last = QStringLiteral("%1/%2/%3")
                             .arg(today.daysInMonth(), 2, 10, QLatin1Char('0'))
                             .arg(month, year);
    QCOMPARE(open(QStringLiteral("NotasPagas"), {"Numero1", "Numero2", "Data1", "Data2"}, {}),
             QStringList({"000000", "999999", first, last}));
}

// The clerk starts a report and types at once: every window opens with the focus on its first
// control and, when that is an entry, its whole value selected; what is typed replaces it, and
// the report selects by it.
void ShopReportsUiTest::whatIsTypedAsAWindowOpensReplacesItsFirstValue()
{
    // What each window opens with: the control that has the focus and the text it selects.
    for (const QString& procedure : ShopReportNames) {
        // Each window is opened, activated, and its focus inspected, then cancelled.
        QWidget* made = m_program->app.services.procedures.at(procedure)(*m_context);
        auto* window = qobject_cast<reports::SelectionWindow*>(made);
        QVERIFY2(window, qPrintable(procedure));
        bool active = false;
        bool entryOrChoice = false;   // the focus on an entry, or on the choice before them
        QString text;
        QString selected;
        QTimer::singleShot(0, window, [&, window] {
            QApplication::setActiveWindow(window->window());
            active = QTest::qWaitForWindowActive(window->window());
            QWidget* focus = QApplication::focusWidget();
            // The focus must be inside this window and on an entry or a choice; a button or
            // nothing would fail.
            entryOrChoice = focus && window->isAncestorOf(focus)
                && (qobject_cast<QLineEdit*>(focus) || qobject_cast<QRadioButton*>(focus));
            if (auto* entry = qobject_cast<QLineEdit*>(focus)) {
                text = entry->text();
                selected = entry->selectedText();
            }
            QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
        });
        window->exec(nullptr);
        QVERIFY2(active, qPrintable(procedure));
        QVERIFY2(entryOrChoice, qPrintable(procedure));
        // The selected text must equal the whole text, so the first key typed replaces the value.
        // On a choice, both strings are empty and the check passes.
        QVERIFY2(selected == text, qPrintable(procedure + QStringLiteral(": ") + text));
        // The cancelled window is deleted before the next one opens, so two windows never compete
        // for the focus.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The paid orders of deliverer 2 only: "000002" typed over the first deliverer at once.
    if (test_support::toolPath("pdftotext").isEmpty())
        QSKIP("pdftotext not installed");
    // This part also needs pdftotext, and it is checked only after the focus checks above have
    // run.
    const QString pdf = QDir(m_out.path()).filePath(QStringLiteral("NotasPagas.PDF"));
    QString typed;
    const shell::Response response = run(
        QStringLiteral("NotasPagas"),
        [&typed](reports::SelectionWindow& w) {
            QApplication::setActiveWindow(w.window());
            QVERIFY(QTest::qWaitForWindowActive(w.window()));
            QCOMPARE(QApplication::focusWidget(), w.entry(QStringLiteral("Numero1")));
            // Typed at the focus without selecting first: only because the window selected
            // "000000" as it opened does the entry read "000002" instead of a longer string.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("000002"));
            typed = w.entry(QStringLiteral("Numero1"))->text();
            typeInto(w, "Numero2", QStringLiteral("2"));
            typeInto(w, "Data1", QStringLiteral("01/03/2026"));
            typeInto(w, "Data2", QStringLiteral("31/03/2026"));
        },
        pdf);
    QCOMPARE(typed, QStringLiteral("000002"));
    QCOMPARE(response, shell::Response::Completed);
    // The typed value reached the shared range as deliverer 2.
    QCOMPARE(shell::reportRange(m_program->app).numero1, 2);
    const QString text = test_support::pdfText(pdf, {QStringLiteral("-layout")}).simplified();
    QVERIFY2(text.contains(QStringLiteral("Bruno Lima")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Carla Dias")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Ana Souza")), qPrintable(text));
}

namespace {

// Replaces what an entry holds with `text`, as typed, and leaves it with Tab.
void typeKeys(QLineEdit* edit, const QString& text)
{
    // A null entry fails the test and returns from here, without sending keys anywhere.
    QVERIFY(edit);
    QTest::mouseClick(edit, Qt::LeftButton);
    // Ctrl+A and Delete empty the entry whatever it held and however much of it was selected.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    // Tab leaves the entry, so the window handles the value as it would when a clerk moves on.
    QTest::keyClick(edit, Qt::Key_Tab);
}

} // namespace

// The order numbers, the rows to show, the neighbourhoods and the postal codes open at their
// whole range (and no neighbourhood or postal-code choice) the first time a window opens,
// whatever another window typed or left in the shared values; a window opened again shows what
// it was closed with.
void ShopReportsUiTest::everyBoundOpensWholeTheFirstTimeNotWithAnotherWindowsValues()
{
    // Neighbourhood, postal-code, garment and fabric values are left in the shared range, as
    // another window would leave them.
    shell::ReportRange& range = shell::reportRange(m_program->app);
    range.bairroCep = QStringLiteral("B");
    range.bairro1 = QStringLiteral("Centro");
    range.bairro2 = QStringLiteral("Centro");
    range.cep1 = QStringLiteral("20000100");
    range.cep2 = QStringLiteral("20000100");
    range.produto1 = QStringLiteral("Terno");
    range.nome2 = QStringLiteral("Linho");

    const auto open = [this](const QString& procedure, const QStringList& names,
                             const std::function<void(reports::SelectionWindow&)>& act) {
        return openAndCancel(procedure, names, act);
    };
    const QStringList orders = {"Numero3", "Numero4"};

    // The cancelled orders first: every order number, whatever the shared values held.
    range.numero3 = 500;
    range.numero4 = 400;
    QCOMPARE(open(QStringLiteral("Relatorio_canceladas"), orders,
                  [](reports::SelectionWindow& w) {
                      // The values are typed through the keyboard and the window is then
                      // cancelled; this window keeps 5 and 50 for its next opening.
                      typeKeys(w.entry(QStringLiteral("Numero3")), QStringLiteral("5"));
                      typeKeys(w.entry(QStringLiteral("Numero4")), QStringLiteral("50"));
                  }),
             QStringList({"0", "999.999.999"}));
    // The summary intake after it: its own whole range, not the 5 to 50 just typed.
    QCOMPARE(open(QStringLiteral("RelatorioRecebimentos_resumido"), orders, {}),
             QStringList({"0", "999.999.999"}));
    // Each window opened again: what it was closed with.
    QCOMPARE(open(QStringLiteral("Relatorio_canceladas"), orders, {}), QStringList({"5", "50"}));
    // The summary window's second opening still shows its own whole range, because nothing was
    // typed in it.
    QCOMPARE(open(QStringLiteral("RelatorioRecebimentos_resumido"), orders, {}),
             QStringList({"0", "999.999.999"}));

    // Rows to show: five typed in one ranking, ten in the other's first opening.
    QCOMPARE(open(QStringLiteral("RankingItens_qtde"), {"Numero7"},
                  [](reports::SelectionWindow& w) {
                      // Five rows are typed in the quantity ranking; the value ranking's first
                      // opening must still show ten.
                      typeKeys(w.entry(QStringLiteral("Numero7")), QStringLiteral("5"));
                  }),
             QStringList({"10"}));
    QCOMPARE(open(QStringLiteral("RankingItens_valor"), {"Numero7"}, {}), QStringList({"10"}));
    QCOMPARE(open(QStringLiteral("RankingItens_qtde"), {"Numero7"}, {}), QStringList({"5"}));

    // Neighbourhoods and postal codes: every one, and no choice made.
    const QStringList clientBounds = {"B", "C", "BAIRRO1", "BAIRRO2", "CEP1", "CEP2"};
    // "-" stands for an unchecked choice; the postal codes show in the entry's masked form, from
    // 00000.000 to 99999.999.
    const QStringList wholeClients = {"-", "-", "", "", "00000.000", "99999.999"};
    QCOMPARE(open(QStringLiteral("LimitaCliente"), clientBounds, {}), wholeClients);
    QCOMPARE(open(QStringLiteral("Clientes_sem_movimento"), clientBounds, {}), wholeClients);
    // Garments and fabrics: blank, every name.
    QCOMPARE(open(QStringLiteral("RelatorioRecebimentos"), {"Produto1", "Produto2", "Nome1",
                                                           "Nome2"}, {}),
             QStringList({"", "", "", ""}));
}

// Reversed order numbers select nothing: the preview says "Sem Previsão." whatever output was
// chosen (paper, PDF, HTML or text) and writes no file; printing says "Nada a Imprimir.", each
// as a notice with the information icon. So do a report read from its table (reversed days)
// and the client list (reversed neighbourhoods).
void ShopReportsUiTest::aRunThatSelectsNothingSaysSoOnEveryOutput()
{
    using shell::reporting::ReportOutput;
    // A report to run, and the typing that reverses its bounds so that nothing is selected.
    struct Case {
        const char* procedure;
        std::function<void(reports::SelectionWindow&)> type;
    };
    // Each case puts the upper bound below the lower one: 900 over 100, 31/03 over 01/03, and Z
    // over A.
    const Case reports[] = {
        {"Relatorio_canceladas",
         [](reports::SelectionWindow& w) {
             typeKeys(w.entry(QStringLiteral("Numero3")), QStringLiteral("900"));
             typeKeys(w.entry(QStringLiteral("Numero4")), QStringLiteral("100"));
         }},
        {"RelatorioRecebimentos_resumido",
         [](reports::SelectionWindow& w) {
             typeKeys(w.entry(QStringLiteral("Numero3")), QStringLiteral("900"));
             typeKeys(w.entry(QStringLiteral("Numero4")), QStringLiteral("100"));
         }},
        {"NotasPagas",
         [](reports::SelectionWindow& w) {
             typeKeys(w.entry(QStringLiteral("Data1")), QStringLiteral("31/03/2026"));
             typeKeys(w.entry(QStringLiteral("Data2")), QStringLiteral("01/03/2026"));
         }},
        {"LimitaCliente",
         [](reports::SelectionWindow& w) {
             QTest::mouseClick(w.choice(QStringLiteral("B")), Qt::LeftButton);
             typeKeys(w.entry(QStringLiteral("BAIRRO1")), QStringLiteral("Z"));
             typeKeys(w.entry(QStringLiteral("BAIRRO2")), QStringLiteral("A"));
         }},
    };
    // One way to answer the output questions, and the notice that must follow when there is
    // nothing to report.
    struct Output {
        int previewAnswer;                    // 1 "&Sim", 2 "&Não"
        std::optional<ReportOutput> output;
        const char* note;
    };
    // After Yes, each of the four outputs gives "Sem Previsão."; after No, printing to paper gives
    // "Nada a Imprimir."
    const Output outputs[] = {{Yes, ReportOutput::Paper, "Sem Previsão."},
                              {Yes, ReportOutput::Pdf, "Sem Previsão."},
                              {Yes, ReportOutput::Html, "Sem Previsão."},
                              {Yes, ReportOutput::Text, "Sem Previsão."},
                              {No, ReportOutput::Paper, "Nada a Imprimir."}};
    for (const Case& c : reports) {
        for (const Output& o : outputs) {
            const QString what = QStringLiteral("%1 %2").arg(QString::fromLatin1(c.procedure),
                                                             QString::fromUtf8(o.note));
            // Reset for each of the 4 × 5 = 20 runs, so the asked texts and the counts belong to
            // this run alone.
            m_questions = ScriptedQuestions();
            m_questions.answers[PreviewQuestion] = {o.previewAnswer};
            m_questions.output = o.output;
            m_delivery = RecordingDelivery();
            // No PDF path is given, so even a reached preview would write no file.
            const shell::Response response = run(QString::fromLatin1(c.procedure), c.type);
            QVERIFY2(response == shell::Response::Completed, qPrintable(what));
            QVERIFY2(m_questions.asked.contains(QString::fromUtf8(o.note)),
                     qPrintable(what + QStringLiteral(" | ") + m_questions.asked.join(u'|')));
            // Neither a preview nor a print may be delivered, and no file may be written.
            QVERIFY2(m_delivery.previews + m_delivery.prints == 0, qPrintable(what));
            QVERIFY2(m_delivery.files == 0, qPrintable(what));
            // A notice, titled "NOTA...", with the information icon and "&Ok".
            const auto told = std::find_if(
                m_questions.questions.begin(), m_questions.questions.end(),
                [&](const auto& q) { return q.text == QString::fromUtf8(o.note); });
            QVERIFY2(told != m_questions.questions.end(), qPrintable(what));
            QCOMPARE(told->title, QStringLiteral("NOTA..."));
            QCOMPARE(told->buttons, QStringLiteral("&Ok"));
            QCOMPARE(told->icon, shell::reporting::ReportQuestion::Icon::Information);
        }
    }
}

// Printed without a preview on a computer with no printer: the question is titled with the
// report's title, as its pages show it, and "Sim" offers a PDF named after that title, as the
// grids do; never after the run's internal name.
void ShopReportsUiTest::theNoPrinterQuestionCarriesTheReportsTitle()
{
    // An empty printer list makes the run find no printer. The scope guard restores the default
    // source when the slot returns, including after a failed compare.
    shell::reporting::setInstalledPrintersSource(
        [] { return shell::reporting::InstalledPrinters{}; });
    const auto systemPrinters =
        qScopeGuard([] { shell::reporting::setInstalledPrintersSource({}); });
    test_support::ScriptedSink sink;
    // The sink answers the first message with Sim, which leads to the PDF save dialog.
    sink.answers = {startup::MessageButton::Sim};
    // The procedures are cleared and reinstalled with the real window delivery writing to the
    // sink, while questions still go to the scripted m_questions.
    m_program->app.services.procedures.clear();
    reports::installReportProcedures(m_program->app, [this, &sink](QWidget& parent,
                                                                   shell::AppState&) {
        shell::reporting::ReportWindows w;
        w.questions = std::make_unique<ForwardingQuestions>(m_questions);
        w.delivery = std::make_unique<shell::reporting::WindowReportDelivery>(&parent, nullptr,
                                                                              &sink);
        return w;
    });
    // No to the preview sends the run straight to printing.
    m_questions.answers[PreviewQuestion] = {No};
    // The save dialog: what it offers, then cancelled.
    QString offered;
    // The save dialog is modal and would block the run, so a timer polls every 50 ms, reads the
    // file the dialog offers and rejects it.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&offered] {
        if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            offered = files->selectedFiles().value(0);
            files->reject();
        }
    });
    watch.start(50);
    run(QStringLiteral("NotasPagas"), [](reports::SelectionWindow& w) {
        typeInto(w, "Numero2", QStringLiteral("2"));
        typeInto(w, "Data1", QStringLiteral("01/03/2026"));
        typeInto(w, "Data2", QStringLiteral("31/03/2026"));
    });
    watch.stop();
    // Exactly one message is shown: the no-printer question.
    QCOMPARE(sink.shown.size(), std::size_t{1});
    QCOMPARE(sink.shown[0].caption,
             QStringLiteral("Relatório de Notas Pagas, de: 01/03/2026 Até: 31/03/2026"));
    QVERIFY(sink.shown[0].text.startsWith(QStringLiteral("Nenhuma impressora")));
    // The offered name is the title with ":" dropped and "/" turned into "-". For example, "de:
    // 01/03/2026" becomes "de 01-03-2026".
    QCOMPARE(QFileInfo(offered).fileName(),
             QStringLiteral("Relatório de Notas Pagas, de 01-03-2026 Até 31-03-2026.PDF"));
}

// The neighbourhood bounds a window opens with take every neighbourhood that is filled in,
// whatever it begins with (an accent, a digit, a sign); a client without one stays out. In the
// client list and both movement windows, with the choice "Bairro" and the bounds left alone.
void ShopReportsUiTest::theWholeNeighbourhoodRangeTakesEveryFilledInNeighbourhood()
{
    if (test_support::toolPath("pdftotext").isEmpty())
        QSKIP("pdftotext not installed");
    {
        // Three clients whose neighbourhoods begin with an accent, a digit and a parenthesis,
        // written into the context's data when the block closes.
        test_support::ShopData shop;
        client(shop, 6, QStringLiteral("Fábio Rocha"), QStringLiteral("Água Rasa"),
               QStringLiteral("03181000"), 1, 0);
        client(shop, 7, QStringLiteral("Gilda Prado"), QStringLiteral("1º de Maio"),
               QStringLiteral("03181001"), 1, 0);
        client(shop, 8, QStringLiteral("Hugo Nunes"), QStringLiteral("(Centro)"),
               QStringLiteral("03181002"), 1, 0);
        // May: orders of the three and of Pedro, who has no neighbourhood.
        int number = 300;
        // Orders 301 to 304 on 12 May, the first for each new client and the last for client 4,
        // who has no neighbourhood.
        for (const auto& [code, name] :
             {std::pair{6, "Fábio Rocha"}, {7, "Gilda Prado"}, {8, "Hugo Nunes"},
              {4, "Pedro Alves"}})
            order(shop, 1, ++number, code, QString::fromUtf8(name), day(12, 5), 0, "10", "0");
        QVERIFY(shop.writeTo(m_context->data()));
    }
    struct Case {
        const char* procedure;
        const char* from;   // the period, for the movement windows
        const char* to;
    };
    // Movement in May, when the orders exist; no movement in June, when none of these clients has
    // an order, so all of them qualify.
    const Case cases[] = {
        {"LimitaCliente", nullptr, nullptr},
        {"Clientes_com_movimento", "01/05/2026", "31/05/2026"},
        {"Clientes_sem_movimento", "01/06/2026", "30/06/2026"},
    };
    for (const Case& c : cases) {
        const QString procedure = QString::fromLatin1(c.procedure);
        // Both neighbourhood bounds must open blank, and blank must mean every neighbourhood that
        // is filled in.
        const QStringList bounds =
            openAndCancel(procedure, {QStringLiteral("BAIRRO1"), QStringLiteral("BAIRRO2")}, {});
        QCOMPARE(bounds, QStringList({QString(), QString()}));
        const QString pdf = m_out.filePath(procedure + QStringLiteral("-bairros.PDF"));
        m_delivery = RecordingDelivery();
        const shell::Response response = run(
            procedure,
            [&c](reports::SelectionWindow& w) {
                // Only the choice is set; the neighbourhood bounds stay as the window opened them.
                w.choice(QStringLiteral("B"))->setChecked(true);
                if (c.from) {
                    typeInto(w, "Data1", QString::fromLatin1(c.from));
                    typeInto(w, "Data2", QString::fromLatin1(c.to));
                }
            },
            pdf);
        QCOMPARE(response, shell::Response::Completed);
        const QString text = test_support::pdfText(pdf, {QStringLiteral("-layout")}).simplified();
        for (const char* name : {"Fábio Rocha", "Gilda Prado", "Hugo Nunes"})
            QVERIFY2(text.contains(QString::fromUtf8(name)),
                     qPrintable(procedure + u' ' + QString::fromUtf8(name) + u'|' + text));
        QVERIFY2(!text.contains(QStringLiteral("Pedro Alves")),
                 qPrintable(procedure + u'|' + text));
    }
}

namespace {

// Presses Esc in the window titled `title` as soon as it shows, before it has done any work.
class EscWhenShown final : public QObject {
public:
    // Counts the Esc presses, so the test can tell that the progress window was shown exactly
    // once.
    explicit EscWhenShown(QString title) : m_title(std::move(title)) {}
    int pressed = 0;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Reacts only to a top-level window with the given title becoming shown; every other event
        // passes untouched.
        if (event->type() == QEvent::Show && widget && widget->isWindow()
            && widget->windowTitle() == m_title) {
            // Queued, so Esc arrives after the window has finished showing and is ready for keys.
            QMetaObject::invokeMethod(
                widget,
                [this, widget] {
                    ++pressed;
                    QTest::keyClick(widget, Qt::Key_Escape);
                },
                Qt::QueuedConnection);
        }
        // Returns false so the Show event still reaches the window.
        return false;
    }

private:
    QString m_title;
};

} // namespace

// Esc in the collection's progress window stops the run there: a report of part of the
// selection would read as the whole, so no preview question, no output choice and no "Sem
// Previsão." follow; the selection window closes as after a run.
void ShopReportsUiTest::escInTheCollectionEndsTheRunWithNothingMoreAsked()
{
    // The three reports that collect records behind a progress window.
    for (const char* procedure :
         {"RelatorioRecebimentos", "RelatorioRecebimentos_resumido", "Relatorio_canceladas"}) {
        m_questions = ScriptedQuestions();
        m_delivery = RecordingDelivery();
        // A fresh filter for each report, installed on the whole application because the progress
        // window is created during the run.
        EscWhenShown esc(QStringLiteral("Processando Registros"));
        qApp->installEventFilter(&esc);
        const shell::Response response =
            run(QString::fromLatin1(procedure), [](reports::SelectionWindow& w) {
                typeInto(w, "Numero1", QStringLiteral("1"));
                typeInto(w, "Numero2", QStringLiteral("2"));
                // Windows with dates get March; the others get an order range instead.
                if (w.entry(QStringLiteral("Data1"))) {
                    typeInto(w, "Data1", QStringLiteral("01/03/2026"));
                    typeInto(w, "Data2", QStringLiteral("31/03/2026"));
                } else {
                    typeInto(w, "Numero3", QStringLiteral("1"));
                    typeInto(w, "Numero4", QStringLiteral("999"));
                }
            });
        // Removed before the filter goes out of scope at the end of the iteration.
        qApp->removeEventFilter(&esc);
        // Exactly one Esc: the progress window appeared once and the run did not go on to open it
        // again.
        QVERIFY2(esc.pressed == 1, procedure);
        QVERIFY2(m_questions.asked.isEmpty(), qPrintable(m_questions.asked.join(u'|')));
        QCOMPARE(m_questions.outputChoices, 0);
        QCOMPARE(m_delivery.previews + m_delivery.prints, 0);
        // The run ends as Cancelled, not Completed, even though the selection window closes as it
        // does after a run.
        QCOMPARE(response, shell::Response::Cancelled);
    }
}

UI_TEST_CLASS(ShopReportsUiTest)
#include "shop_reports_uitest.moc"
