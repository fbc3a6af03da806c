// ITPreviewer1 on a three-page report: paging, search with hits, marks and what it prints,
// and the settings it leaves in the program's INI file.

#include "shell/reporting/ui/it_previewer1.h"

#include "shell/reporting/ui/report_windows.h"

#include "platform/ini/ini_file.h"
#include "platform/report/page_composer.h"
#include "platform/report/page_queue.h"
#include "tests/support/qt_test_classes.h"
#include "tests/shell/reporting/ui/stand_in_printers.h"
#include "tests/support/private_print_service.h"
#include "tests/support/save_dialog_answers.h"
#include "tests/support/scripted_sink.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <deque>
#include <functional>

using namespace shell::reporting;
using namespace platform::report;

namespace {

// What a label showed each time a message box came up.
class ShownUnderMessages final : public QObject {
public:
    explicit ShownUnderMessages(const QLabel& label) : m_label(label)
    {
        qApp->installEventFilter(this);
    }
    ~ShownUnderMessages() override { qApp->removeEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched))
            texts << m_label.text();
        return false;
    }

private:
    const QLabel& m_label;
};

} // namespace

class ITPreviewer1Test : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pagesThroughButtonsSpinAndList();
    void searchFindsPagesAndTagsThem();
    void printsTheMarkedPagesOnceAndNothingWhenTheDialogIsCancelled();
    void printsOnThePrinterChosenInTheSetUp();
    void aPrinterGoneOffersTheInstalledOnesFromThePrintButtons();
    void aQueueRejectingJobsIsToldAndThePreviewStaysOpenToPrintAgain();
    void theStatusBarSaysHowEachSaveEnded_data();
    void theStatusBarSaysHowEachSaveEnded();
    void keepsItsListLayoutsAndPlace();
    void aStoredPlaceDecidesWhetherItOpensMaximised();
    void aLargeFontLeavesTheListHeadingsAndEntriesWhole();
    void progressWindowStepsTheRunUntilCancelled();

private:
    std::unique_ptr<ITPreviewer1> open(const QString& iniFile = {});
    template <typename T>
    T* child(ITPreviewer1& w, const char* name)
    {
        T* c = w.findChild<T*>(QString::fromLatin1(name));
        if (!c)
            qFatal("no child %s", name);
        return c;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<PageQueue> m_pages;
};

void ITPreviewer1Test::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_pages = std::make_unique<PageQueue>(m_dir->path());
    ReportLayout layout;
    Band header{QStringLiteral("CABECALHO"), BandKind::PageHeader, 1000, {}};
    header.elements.push_back(textElement(1000, 0, QStringLiteral("LISTAGEM DE TESTE")));
    ReportElement number;
    number.kind = ElementKind::PageNumber;
    number.x = 6000;
    number.picture = QStringLiteral("n03");
    header.elements.push_back(number);
    layout.bands.push_back(header);
    layout.bands.push_back(Band{QStringLiteral("DETALHE"), BandKind::Detail, 200,
                                {fieldElement(500, 0, 4000, QStringLiteral("NOME"))}});
    PageComposer composer(layout, *m_pages, {});
    const char* items[] = {"TAPETE", "CORTINA", "ROUPA DE CAMA", "EDREDOM", "roupa social",
                           "SOFA"};
    for (int page = 0; page < 3; ++page) {
        for (int i = 0; i < 2; ++i)
            composer.printBand(QStringLiteral("DETALHE"),
                               BandValues().setText(QStringLiteral("NOME"),
                                                    QString::fromLatin1(items[page * 2 + i])));
        composer.endPage();
    }
    composer.close();
    QCOMPARE(m_pages->size(), 3);
}

void ITPreviewer1Test::cleanup()
{
    m_pages.reset();
    m_dir.reset();
}

std::unique_ptr<ITPreviewer1> ITPreviewer1Test::open(const QString& iniFile)
{
    PreviewCall call;
    call.maximize = false;
    call.exports = {ReportOutput::Text, ReportOutput::Pdf, ReportOutput::Html};
    call.iniFile = iniFile;
    auto w = std::make_unique<ITPreviewer1>(*m_pages, call);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get()))
        qWarning("window not exposed");
    return w;
}

void ITPreviewer1Test::pagesThroughButtonsSpinAndList()
{
    auto w = open();
    QCOMPARE(w->windowTitle(), QStringLiteral("Previsão do Relatório"));
    QCOMPARE(w->state().currentPage(), 1);
    QCOMPARE(child<QLabel>(*w, "OFSTRING")->text().trimmed(), QStringLiteral("de 3"));
    QVERIFY(child<QLabel>(*w, "Status3")->text().startsWith(QStringLiteral("  3 págs., ")));
    // The export buttons in the order of their names.
    QCOMPARE(child<QToolButton>(*w, "Mordane6Button1")->text(), QStringLiteral("HTML"));
    QCOMPARE(child<QToolButton>(*w, "Mordane6Button2")->text(), QStringLiteral("PDF"));
    QCOMPARE(child<QToolButton>(*w, "Mordane6Button3")->text(), QStringLiteral("TEXTO"));

    auto* next = child<QToolButton>(*w, "JumpNextButton");
    auto* spin = child<QSpinBox>(*w, "ITP:CurrentPage");
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(w->state().currentPage(), 2);
    QCOMPARE(spin->value(), 2);
    QTest::mouseClick(child<QToolButton>(*w, "JumpLastButton"), Qt::LeftButton);
    QCOMPARE(w->state().currentPage(), 3);
    QTest::mouseClick(next, Qt::LeftButton);   // no page after the last
    QCOMPARE(w->state().currentPage(), 3);
    spin->setValue(1);
    QCOMPARE(w->state().currentPage(), 1);
    auto* list = child<QTreeWidget>(*w, "List2");
    list->setCurrentItem(list->topLevelItem(1));
    QCOMPARE(w->state().currentPage(), 2);
    QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("2"));
    QTest::keyClick(w.get(), Qt::Key_PageDown);
    QCOMPARE(w->state().currentPage(), 3);
    QTest::keyClick(w.get(), Qt::Key_PageUp);
    QTest::keyClick(w.get(), Qt::Key_PageUp);
    QCOMPARE(w->state().currentPage(), 1);
    QTest::mouseClick(child<QToolButton>(*w, "Zoom100Percent"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(*w, "Status2")->text(), QStringLiteral("Zoom: 100%"));
    QTest::mouseClick(child<QToolButton>(*w, "ZoomInButton"), Qt::LeftButton);
    QCOMPARE(w->state().zoom(), 120);
}

void ITPreviewer1Test::searchFindsPagesAndTagsThem()
{
    auto w = open();
    auto* found = child<QComboBox>(*w, "ITP:FoundPage");
    QVERIFY(!found->isVisible());
    auto* search = child<QLineEdit>(*w, "ITP:SearchString");
    QTest::keyClicks(search, QStringLiteral("roupa"));
    QTest::keyClick(search, Qt::Key_Return);
    QVERIFY(found->isVisible());
    QCOMPARE(found->count(), 2);
    QCOMPARE(w->state().found().at(0).text, QStringLiteral("ROUPA"));
    QCOMPARE(w->state().found().at(1).page, 3);
    QCOMPARE(w->state().currentPage(), 2);   // the first hit is shown, highlighted
    QCOMPARE(child<QLabel>(*w, "Status1")->text(),
             QStringLiteral("Achou 2 págs. contendo \"roupa\""));

    QTest::mouseClick(child<QToolButton>(*w, "TagAllFound"), Qt::LeftButton);
    QVERIFY(!w->state().isMarked(1));
    QVERIFY(w->state().isMarked(2) && w->state().isMarked(3));
    QTest::mouseClick(child<QToolButton>(*w, "UntagAllFound"), Qt::LeftButton);
    QCOMPARE(w->state().markedPages(), (std::vector<int>{0}));

    search->clear();
    QTest::keyClicks(search, QStringLiteral("piano"));
    QTest::mouseClick(child<QToolButton>(*w, "SearchButton"), Qt::LeftButton);
    QVERIFY(!found->isVisible());
    QCOMPARE(child<QLabel>(*w, "Status1")->text(), QStringLiteral("\"piano\" não localizado"));
}

void ITPreviewer1Test::printsTheMarkedPagesOnceAndNothingWhenTheDialogIsCancelled()
{
    auto w = open();
    std::vector<std::vector<int>> sent;
    bool dialogConfirms = false;
    w->setPrintPages([&](const std::vector<int>& order, bool askPrinter) {
        if (askPrinter && !dialogConfirms)
            return ITPreviewer1::PrintOutcome{};
        sent.push_back(order);
        return ITPreviewer1::PrintOutcome{true, {}};
    });
    auto* choice = child<QLineEdit>(*w, "ITP:PagesToPrint");
    QTest::keyClicks(choice, QStringLiteral("1,3"));
    QTest::keyClick(choice, Qt::Key_Return);
    QVERIFY(choice->text().isEmpty());
    child<QSpinBox>(*w, "ITP:CopiesToPrint")->setValue(2);

    // The printer dialog cancelled: nothing printed, the window stays.
    QTest::mouseClick(child<QToolButton>(*w, "PrintAllButton"), Qt::LeftButton);
    QVERIFY(sent.empty());
    QVERIFY(w->isVisible());
    QVERIFY(!w->printed());

    dialogConfirms = true;
    QTest::mouseClick(child<QToolButton>(*w, "PrintAllButton"), Qt::LeftButton);
    QCOMPARE(sent.size(), std::size_t(1));
    QCOMPARE(sent[0], (std::vector<int>{0, 2, 0, 2}));
    QVERIFY(w->printed());
    QVERIFY(!w->isVisible());

    // "Imprime apenas a página mostrada" on page 2.
    auto second = open();
    sent.clear();
    second->setPrintPages([&](const std::vector<int>& order, bool) {
        sent.push_back(order);
        return ITPreviewer1::PrintOutcome{true, {}};
    });
    QTest::mouseClick(child<QToolButton>(*second, "JumpNextButton"), Qt::LeftButton);
    QTest::mouseClick(child<QToolButton>(*second, "PrintOneButton"), Qt::LeftButton);
    QCOMPARE(sent, (std::vector<std::vector<int>>{{1}}));

    // A failed printer leaves the window open and nothing counted as printed.
    auto third = open();
    third->setPrintPages([](const std::vector<int>&, bool) {
        return ITPreviewer1::PrintOutcome{false, QStringLiteral("falhou")};
    });
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            box->reject();
    });
    child<QAction>(*third, "FILEPRINT")->trigger();
    QVERIFY(!third->printed());
    QVERIFY(third->isVisible());
}

// The printer chosen in "Configuração da Impressora" prints, from the preview and from the
// frame alike; one no longer installed prints nothing and is named. Nothing is really printed:
// the printer the pages would go to is recorded.
void ITPreviewer1Test::printsOnThePrinterChosenInTheSetUp()
{
    struct Case {
        QString chosen;
        bool installed;
    };
    std::vector<Case> cases{{QStringLiteral("Impressora-Que-Saiu"), false}};
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    if (!installed.isEmpty())
        cases.push_back({installed.back(), true});
    else
        qInfo("no printer installed: only a chosen printer that is gone is tried");
    for (const Case& c : cases) {
        QStringList printers;
        const PagePrinter record = [&](QPrinter& printer, const PageQueue&,
                                       const std::vector<int>&, const QString&) {
            printers << printer.printerName();
            return platform::report::OutputStatus{};
        };
        QString told;
        const auto answerTheMessage = [&told] {
            QTimer::singleShot(0, [&told] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    told = box->text();
                    box->accept();
                }
            });
        };

        PreviewCall call;
        call.maximize = false;
        call.printerName = c.chosen;
        ITPreviewer1 preview(*m_pages, call);
        preview.setPagePrinter(record);
        preview.show();
        if (!c.installed)
            answerTheMessage();
        child<QAction>(preview, "FILEPRINT")->trigger();   // no printer dialog
        QCOMPARE(preview.printed(), c.installed);

        WindowReportDelivery delivery(nullptr, &c.chosen);
        delivery.setPagePrinter(record);
        if (!c.installed)
            answerTheMessage();
        QCOMPARE(delivery.print(*m_pages, {0, 1}, QStringLiteral("Teste")), c.installed);
        QCOMPARE(printers, c.installed ? QStringList({c.chosen, c.chosen}) : QStringList());
        if (!c.installed)
            QVERIFY(told.contains(c.chosen));
    }
}

// A report sent to a queue of the print service that rejects jobs, from the preview and
// straight from the report frame, through the program's own page printer: the operator is told
// why, in Portuguese with the queue named and the service's words, nothing counts as printed,
// the service holds no job and the preview stays open. Once the queue accepts jobs, the same
// button prints, once, and the preview closes.
void ITPreviewer1Test::aQueueRejectingJobsIsToldAndThePreviewStaysOpenToPrintAgain()
{
    test_support::PrivatePrintService service;
    QVERIFY2(service.error().isEmpty(), qPrintable(service.error()));
    const QString queue = QStringLiteral("relatorios");
    QCOMPARE(service.addQueue(queue), QString());
    QCOMPARE(service.admin(QStringLiteral("cupsreject"), {queue}), QString());
    // Each message box answered once it is up (the progress window of the job comes first).
    QStringList told;
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, this, [&told] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told << box->text();
            box->accept();
        }
    });
    answer.start();

    PreviewCall call;
    call.maximize = false;
    call.printerName = queue;
    call.jobTitle = QStringLiteral("Notas Pagas");
    ITPreviewer1 preview(*m_pages, call);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    child<QAction>(preview, "FILEPRINT")->trigger();   // no printer dialog
    const QString rejecting =
        QStringLiteral("A fila \"relatorios\" não está aceitando trabalhos de impressão. "
                       "(Texto do sistema: Rejecting Jobs)");
    QCOMPARE(told, QStringList{rejecting});
    QVERIFY(!preview.printed());
    QVERIFY(preview.isVisible());

    WindowReportDelivery delivery(nullptr, &queue);
    QVERIFY(!delivery.print(*m_pages, {0, 1}, QStringLiteral("Notas Pagas")));
    QCOMPARE(told, (QStringList{rejecting, rejecting}));
    QVERIFY(service.jobDocuments(queue).isEmpty());

    // The queue accepts jobs again: the preview's print prints, and nothing more is said.
    QCOMPARE(service.admin(QStringLiteral("cupsaccept"), {queue}), QString());
    child<QAction>(preview, "FILEPRINT")->trigger();
    QVERIFY(preview.printed());
    QVERIFY(!preview.isVisible());
    QCOMPARE(told.size(), 2);
    QCOMPARE(service.jobDocuments(queue).size(), 1);
}

// The set-up's printer gone while others are installed: the print buttons' question offers them
// too ("Ignora"), and "Selecione a Impressora" lists exactly the installed printers, the
// system's default chosen; the one picked there prints at once, and is the one printed on.
// Cancelled, the question comes back. "&Imprimir" (no printer dialog) offers only what it did.
void ITPreviewer1Test::aPrinterGoneOffersTheInstalledOnesFromThePrintButtons()
{
    const QStringList installed{QStringLiteral("Laser do escritório"),
                                QStringLiteral("Jato da recepção")};
    // The system would not take printers it does not know: the choice made on each printer is
    // recorded instead.
    const test_support::StandInPrinters printers([installed] {
        return InstalledPrinters{installed, QStringLiteral("Jato da recepção")};
    });
    test_support::ScriptedSink sink;
    int sent = 0;
    QStringList printedOn;
    const PagePrinter record = [&](QPrinter& printer, const PageQueue&, const std::vector<int>&,
                                   const QString&) {
        ++sent;
        printedOn << printers.selectedFor(printer);
        return platform::report::OutputStatus{};
    };
    // What "Selecione a Impressora" shows, then the operator's choice (empty: Cancela).
    QStringList listed;
    QString preselected;
    std::deque<QString> picks;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->windowTitle() != QStringLiteral("Selecione a Impressora"))
            return;
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("Impressoras"));
        listed.clear();
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        preselected = list->currentItem() ? list->currentItem()->text() : QString();
        const QString pick = picks.empty() ? QString() : picks.front();
        if (!picks.empty())
            picks.pop_front();
        if (pick.isEmpty()) {
            dialog->reject();
            return;
        }
        list->setCurrentItem(list->findItems(pick, Qt::MatchExactly).value(0));
        dialog->accept();
    });
    chooser.start(20);

    PreviewCall call;
    call.maximize = false;
    call.printerName = QStringLiteral("Impressora-Que-Saiu");
    call.jobTitle = QStringLiteral("Relatório de Teste");
    call.messages = &sink;
    ITPreviewer1 preview(*m_pages, call);
    preview.setPagePrinter(record);
    preview.show();
    // "Ignora", the dialog cancelled, the question again: "Ignora" and a printer picked.
    sink.answers = {startup::MessageButton::Ignorar, startup::MessageButton::Ignorar};
    picks = {QString(), QStringLiteral("Laser do escritório")};
    QTest::mouseClick(child<QToolButton>(preview, "PrintAllButton"), Qt::LeftButton);
    QCOMPARE(sink.shown.size(), std::size_t{2});
    for (const auto& asked : sink.shown) {
        QCOMPARE(asked.caption, QStringLiteral("Relatório de Teste"));
        QCOMPARE(asked.buttons, (std::vector<startup::MessageButton>{
                                    startup::MessageButton::Sim, startup::MessageButton::Ignorar,
                                    startup::MessageButton::Tentar, startup::MessageButton::Nao}));
        QVERIFY(asked.text.contains(QStringLiteral("\"Impressora-Que-Saiu\"")));
        QVERIFY(asked.text.contains(QStringLiteral("\"Ignora\" escolhe outra impressora "
                                                   "instalada")));
    }
    QCOMPARE(listed, installed);
    QCOMPARE(preselected, QStringLiteral("Jato da recepção"));
    QCOMPARE(sent, 1);
    QCOMPARE(printedOn, QStringList{QStringLiteral("Laser do escritório")});
    QVERIFY(preview.printed());

    // The menu's "&Imprimir" asks for no printer: its question has no "Ignora".
    sink.shown.clear();
    ITPreviewer1 menu(*m_pages, call);
    menu.setPagePrinter(record);
    menu.show();
    sink.answers = {startup::MessageButton::Nao};
    child<QAction>(menu, "FILEPRINT")->trigger();
    QCOMPARE(sink.shown.size(), std::size_t{1});
    QCOMPARE(sink.shown[0].buttons,
             (std::vector<startup::MessageButton>{startup::MessageButton::Sim,
                                                  startup::MessageButton::Tentar,
                                                  startup::MessageButton::Nao}));
    QCOMPARE(sent, 1);
    QVERIFY(!menu.printed());
}

void ITPreviewer1Test::theStatusBarSaysHowEachSaveEnded_data()
{
    QTest::addColumn<bool>("printButton");   // else the "PDF" export button
    QTest::newRow("the PDF button") << false;
    QTest::newRow("a print button, its printer out of reach, Sim") << true;
}

// Every save of a PDF from the preview says in the status bar how it ended: one written says
// so; one that could not be written (a folder that is not there), or whose save dialog was
// cancelled, no longer shows the "PDF gravado." of the one before it, nor while its message is
// up.
void ITPreviewer1Test::theStatusBarSaysHowEachSaveEnded()
{
    QFETCH(bool, printButton);
    const test_support::StandInPrinters none([] { return InstalledPrinters{}; });
    test_support::ScriptedSink sink;
    PreviewCall call;
    call.maximize = false;
    call.exports = {ReportOutput::Text, ReportOutput::Pdf, ReportOutput::Html};
    call.printerName = QStringLiteral("Impressora-Que-Saiu");
    call.messages = &sink;
    ITPreviewer1 preview(*m_pages, call);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QToolButton* pdfButton = nullptr;
    for (QToolButton* b : preview.findChildren<QToolButton*>()) {
        if (b->isVisible() && b->text() == QLatin1String("PDF"))
            pdfButton = b;
    }
    QVERIFY(pdfButton);
    auto* status = child<QLabel>(preview, "Status1");
    const auto press = [&] {
        sink.answers = {startup::MessageButton::Sim};   // a PDF instead of the printer gone
        QTest::mouseClick(printButton ? child<QToolButton>(preview, "PrintAllButton") : pdfButton,
                          Qt::LeftButton);
    };
    // The save dialog given `path` and saved; what it and the message after it showed.
    const auto saveAs = [&](const QString& path) {
        test_support::SaveDialogAnswers person(path);
        press();
        return person.seen;
    };

    const QString written = m_dir->filePath(QStringLiteral("primeiro.pdf"));
    QStringList seen = saveAs(written);
    QCOMPARE(seen.size(), 2);
    QVERIFY(QFileInfo(written).size() > 0);
    QCOMPARE(status->text(), QStringLiteral("PDF gravado."));

    const QString nowhere = m_dir->filePath(QStringLiteral("sem-pasta/segundo.pdf"));
    ShownUnderMessages under(*status);
    seen = saveAs(nowhere);
    QCOMPARE(under.texts, QStringList{QString()});
    QCOMPARE(seen.size(), 2);
    QVERIFY2(!seen[1].startsWith(QStringLiteral("Relatório gravado")), qPrintable(seen[1]));
    QVERIFY(!QFile::exists(nowhere));
    QCOMPARE(status->text(), QStringLiteral("PDF não gravado."));

    const QString third = m_dir->filePath(QStringLiteral("terceiro.pdf"));
    QCOMPARE(saveAs(third).size(), 2);
    QVERIFY(QFileInfo(third).size() > 0);
    QCOMPARE(status->text(), QStringLiteral("PDF gravado."));

    // "Cancelar" in the save dialog.
    QTimer person;
    QObject::connect(&person, &QTimer::timeout, [] {
        if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            files->reject();
    });
    person.start(20);
    press();
    person.stop();
    QCOMPARE(status->text(), QString());
    QVERIFY(preview.isVisible());
    QVERIFY(!preview.printed());
}

void ITPreviewer1Test::keepsItsListLayoutsAndPlace()
{
    const QString ini = m_dir->filePath(QStringLiteral("vestrina.INI"));
    {
        auto w = open(ini);
        child<QTreeWidget>(*w, "List2")->header()->resizeSection(2, 123);
        w->resize(1000, 640);
        child<QToolButton>(*w, "CancelButton")->click();
    }
    platform::ini::IniFile file(ini);
    const QString section = QStringLiteral("Preferences");
    QVERIFY(file.value(section, QStringLiteral("ktBrowseFormat6_ITPreviewer1_List2")));
    QVERIFY(file.value(section, QStringLiteral("ktBrowseFormat6_ITPreviewer1_List2_Default")));
    QVERIFY(file.value(section, QStringLiteral("ktBrowseFormat6_ITPreviewer1_ITP:FoundPage")));
    QVERIFY(file.value(section,
                       QStringLiteral("ktBrowseFormat6_ITPreviewer1_ITP:FoundPage_Default")));
    QVERIFY(file.value(section, QStringLiteral("ktBrowseFormat6_ITPreviewer1_List2"))
                ->endsWith(QStringLiteral(",123")));
    QVERIFY(file.sections().contains(QStringLiteral("ITPreviewer1")));

    auto again = open(ini);
    QCOMPARE(child<QTreeWidget>(*again, "List2")->header()->sectionSize(2), 123);
    QCOMPARE(again->size(), QSize(1000, 640));
}

void ITPreviewer1Test::aStoredPlaceDecidesWhetherItOpensMaximised()
{
    struct Case {
        const char* name;
        bool askedFirst;   // the first preview opened maximised
        bool leftMaximised;   // as the operator closed it
        bool askedAgain;
        bool opensMaximised;
    };
    const Case cases[] = {
        {"asked, left normal", true, false, true, false},
        {"not asked, left maximised", false, true, false, true},
        {"asked, left maximised", true, true, true, true},
    };
    for (const Case& c : cases) {
        const QString ini = m_dir->filePath(QString::fromLatin1(c.name) + QStringLiteral(".INI"));
        const auto openPreview = [&](bool maximize) {
            PreviewCall call;
            call.maximize = maximize;
            call.iniFile = ini;
            auto w = std::make_unique<ITPreviewer1>(*m_pages, call);
            w->show();
            return w;
        };
        {
            auto first = openPreview(c.askedFirst);
            QVERIFY2(first->isMaximized() == c.askedFirst, c.name);   // nothing stored yet
            first->setWindowState(c.leftMaximised ? Qt::WindowMaximized : Qt::WindowNoState);
            child<QToolButton>(*first, "CancelButton")->click();
        }
        auto again = openPreview(c.askedAgain);
        QVERIFY2(again->isMaximized() == c.opensMaximised, c.name);
    }
}

namespace {

// Far more records than a run reads before its cancel, whatever the machine's speed; after the
// first few, `onRunning` is called once (the run is then under way behind its window).
class CountingJob final : public ReportJob {
public:
    static constexpr int Records = 10'000'000;
    int read = 0;
    std::function<void()> onRunning;
    std::int64_t recordsToProcess() override { return Records; }
    ReadOutcome readNext() override
    {
        if (++read == 50 && onRunning)
            onRunning();
        return read <= Records ? ReadOutcome::Record : ReadOutcome::End;
    }
    ReportLayout layout() override
    {
        ReportLayout layout;
        layout.bands.push_back(Band{QStringLiteral("DETALHE"), BandKind::Detail, 200,
                                    {fieldElement(500, 0, 1000, QStringLiteral("N"))}});
        return layout;
    }
    void printRecord(BandPrinter& printer) override
    {
        printer.printBand(QStringLiteral("DETALHE"),
                          BandValues().setNumber(QStringLiteral("N"), read));
    }
};

// Prints without preview and confirms any cancel.
class PrintQuestions final : public ReportQuestions {
public:
    int ask(const ReportQuestion& q) override
    {
        return q.buttons == QStringLiteral("&Sim|&Não|&Cancela") ? 2 : 1;
    }
    std::optional<ReportOutput> chooseOutput(const std::vector<ReportOutput>&) override
    {
        return ReportOutput::Paper;
    }
};

class NoDelivery final : public ReportDelivery {
public:
    int calls = 0;
    bool preview(PageQueue&, const PreviewCall&) override { return ++calls, false; }
    bool print(PageQueue&, const std::vector<int>&, const QString&) override
    {
        return ++calls, true;
    }
    bool writeFile(ReportOutput, PageQueue&, const QString&) override { return ++calls, true; }
};

} // namespace

// At a 14-point font the page list's headings and the two entries still show whole.
void ITPreviewer1Test::aLargeFontLeavesTheListHeadingsAndEntriesWhole()
{
    struct LargeFont {
        QFont before = QApplication::font();
        LargeFont()
        {
            QFont large = before;
            large.setPointSize(14);
            QApplication::setFont(large);
        }
        ~LargeFont() { QApplication::setFont(before); }
    } largeFont;
    auto w = open();
    auto* list = child<QTreeWidget>(*w, "List2");
    const QFontMetrics fm(list->font());
    QCOMPARE(list->font().pointSize(), 14);
    for (int c = 1; c < 3; ++c)
        QVERIFY(list->header()->sectionSize(c)
                > fm.horizontalAdvance(list->headerItem()->text(c)));
    QVERIFY(list->maximumWidth() >= list->header()->length());
    const QString entries[] = {QStringLiteral("2,4-6,9-"), QStringLiteral("roupa social")};
    const char* names[] = {"ITP:PagesToPrint", "ITP:SearchString"};
    for (int i = 0; i < 2; ++i) {
        auto* entry = child<QLineEdit>(*w, names[i]);
        QVERIFY2(entry->width() > fm.horizontalAdvance(entries[i]), names[i]);
    }
}

void ITPreviewer1Test::progressWindowStepsTheRunUntilCancelled()
{
    CountingJob job;
    PrintQuestions questions;
    NoDelivery delivery;
    startup::ReportDisplayStrings texts;
    texts.buttonYesNoCancel = QStringLiteral("&Sim|&Não|&Cancela");
    texts.progWinTitlePrnt = QStringLiteral("Imprimindo Relatório");
    RunSettings settings;
    settings.workFolder = m_dir->path();
    ReportRunner runner(settings, texts, job, questions, delivery);
    QString title;
    // The click comes from the progress window's event loop once the run is under way, not after
    // a time the run may finish in.
    job.onRunning = [&] {
        QTimer::singleShot(0, [&] {
            auto* window =
                qobject_cast<ReportProgressWindow*>(QApplication::activeModalWidget());
            if (!window)
                return;
            title = window->windowTitle();
            window->findChild<QPushButton*>(QStringLiteral("PROGRESS:CANCEL"))->click();
        });
    };
    QCOMPARE(runReport(runner, nullptr), RunResponse::Cancelled);
    QCOMPARE(title, QStringLiteral("Imprimindo Relatório"));
    QVERIFY(job.read > 50);
    QVERIFY(job.read < CountingJob::Records);
    QCOMPARE(delivery.calls, 0);
}

UI_TEST_CLASS(ITPreviewer1Test)
#include "it_previewer1_uitest.moc"
