// The report frame's windows: questions, output choice, progress, and delivery of pages.

#include "shell/reporting/ui/report_windows.h"

#include "platform/report/output/print_service.h"
#include "platform/report/page_queue.h"
#include "shell/reporting/ui/it_previewer1.h"
#include "shell/neat_message.h"
#include "shell/progress_text.h"
#include "shell/ui/control_font_manager.h"
#include "shell/ui/qt_message_sink.h"
#include "shell/ui/window_placement.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace shell::reporting {

namespace {

// Maps the question's icon to the name the message hook takes; Question, and any value not listed,
// comes back as the question icon.
QString neatIcon(ReportQuestion::Icon icon)
{
    switch (icon) {
    case ReportQuestion::Icon::Exclamation:
        return shell::NeatIcon::Exclamation;
    case ReportQuestion::Icon::Information:
        return shell::NeatIcon::Information;
    case ReportQuestion::Icon::Question:
        break;
    }
    return shell::NeatIcon::Question;
}

// The save dialog's filter: PDF and HTML each get their own, while Text and Paper share the text
// filter, which also offers every file.
QString fileFilter(ReportOutput output)
{
    switch (output) {
    case ReportOutput::Pdf:
        return QStringLiteral("PDF (*.pdf *.PDF)");
    case ReportOutput::Html:
        return QStringLiteral("HTML (*.html *.htm)");
    case ReportOutput::Text:
    case ReportOutput::Paper:
        break;
    }
    return QStringLiteral("Texto (*.txt *.TXT);;Todos (*)");
}

// "&OK" and "&Cancela" of a choice dialog, accepting and rejecting it.
QDialogButtonBox* okCancelButtons(QDialog& dialog)
{
    // Parented to the dialog, so the dialog deletes the box; the caller still has to place it in
    // its layout.
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Cancela"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

// The suffix the save dialog adds to a name typed without one; PDF is upper case, like the ".PDF"
// that pdfPresetName gives.
QString defaultSuffix(ReportOutput output)
{
    switch (output) {
    case ReportOutput::Pdf:
        return QStringLiteral("PDF");
    case ReportOutput::Html:
        return QStringLiteral("html");
    case ReportOutput::Text:
    case ReportOutput::Paper:
        break;
    }
    return QStringLiteral("txt");
}

} // namespace

// Holds only the parent: no window exists until showNotice makes one.
WindowNotices::WindowNotices(QWidget* parent) : m_parent(parent) {}

WindowNotices::~WindowNotices() = default;

void WindowNotices::showNotice(const WaitNotice& notice)
{
    // Each notice replaces the window held before: assigning the new one destroys the earlier
    // dialog.
    m_window = std::make_unique<QDialog>(m_parent);
    m_window->setObjectName(QStringLiteral("IndexWindow"));
    m_window->setWindowTitle(notice.title);
    // A title bar with no close or other system buttons, so the notice stays up until closeNotice
    // takes it away.
    m_window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(m_window.get());
    // The two lines, centred and as plain text, so whatever the notice carries is shown as
    // written.
    for (const QString& text : {notice.line1, notice.line2}) {
        auto* line = new QLabel(text, m_window.get());
        line->setTextFormat(Qt::PlainText);
        line->setAlignment(Qt::AlignCenter);
        layout->addWidget(line);
    }
    m_window->setModal(true);
    m_window->show();
    m_window->raise();
    // Drawn now: the work that follows does not return to the event loop until it is done.
    // The window system shows a new window a moment after show() (the window manager frames
    // it first); painted before that, the notice would stay an empty frame for the whole sort.
    QElapsedTimer waited;
    waited.start();
    const QWindow* handle = m_window->windowHandle();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Waits for the window system to expose the window, polling every 5 ms for at most 2000 ms
    // (about 400 rounds); user input stays queued meanwhile, and a missing handle skips the wait.
    while (handle && !handle->isExposed() && waited.elapsed() < 2000) {
        QThread::msleep(5);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // Paints at once rather than scheduling a paint the blocked event loop would not reach.
    m_window->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WindowNotices::closeNotice()
{
    // Destroys the notice window; with none open this does nothing.
    m_window.reset();
}

WindowReportQuestions::WindowReportQuestions(QWidget* parent, shell::NeatMessageHook* messages)
    : m_parent(parent), m_messages(messages), m_notices(parent)
{
}

// Answers with the number of the button pressed, counted from 1; the message hook when there is
// one, otherwise a message box built here.
int WindowReportQuestions::ask(const ReportQuestion& question)
{
    // The hook gets the question's text, caption, icon and button list as they are; a default of 0
    // or 1 becomes 0, a higher one passes unchanged (3 stays 3), and the hook's answer is returned
    // as given.
    if (m_messages) {
        shell::NeatMessageCall call;
        call.text = question.text;
        call.caption = question.title;
        call.icon = neatIcon(question.icon);
        call.buttons = question.buttons;
        // Captions of a list carry no values: 0 is the first button.
        call.defaultButton = question.defaultButton <= 1 ? 0 : question.defaultButton;
        call.options.background = question.background;
        if (question.bold)
            call.options.fontStyle = 700;
        return m_messages->message(call);
    }
    // Without the hook a plain message box stands in, with '|' marking both line breaks and button
    // captions.
    QMessageBox box(m_parent);
    box.setWindowTitle(question.title);
    box.setTextFormat(Qt::PlainText);
    // Each '|' in the text becomes a line break: "Linha 1|Linha 2" shows two lines.
    box.setText(QString(question.text).replace(u'|', u'\n'));
    box.setIcon(question.icon == ReportQuestion::Icon::Question      ? QMessageBox::Question
                : question.icon == ReportQuestion::Icon::Information ? QMessageBox::Information
                                                                     : QMessageBox::Warning);
    std::vector<QAbstractButton*> buttons;
    // Each caption between '|' becomes its own button, all in the accept role: "&Sim|&Não" gives
    // two buttons.
    for (const QString& caption : question.buttons.split(u'|'))
        buttons.push_back(box.addButton(caption, QMessageBox::AcceptRole));
    // A default outside 1..count is ignored, and the box keeps its own default.
    if (question.defaultButton >= 1 && std::size_t(question.defaultButton) <= buttons.size())
        box.setDefaultButton(
            static_cast<QPushButton*>(buttons[std::size_t(question.defaultButton - 1)]));
    box.exec();
    // The answer is the clicked button's position plus one (the second of "&Sim|&Não" gives 2); 0
    // when the box closed without any of them.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i])
            return int(i) + 1;
    }
    return 0;
}

std::optional<ReportOutput> WindowReportQuestions::chooseOutput(
    const std::vector<ReportOutput>& outputs)
{
    // With nothing but paper to offer, paper is the answer and no dialog opens.
    if (outputs.empty())
        return ReportOutput::Paper;
    QDialog dialog(m_parent);
    dialog.setWindowTitle(QStringLiteral("Selecione uma Saída"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* group = new QButtonGroup(&dialog);
    // Paper always comes first and starts checked; the outputs follow in their order. For {Pdf,
    // Html} the radios are Paper (id 0), Pdf (1) and Html (2), and checking Html returns
    // choices[2].
    std::vector<ReportOutput> choices{ReportOutput::Paper};
    choices.insert(choices.end(), outputs.begin(), outputs.end());
    for (std::size_t i = 0; i < choices.size(); ++i) {
        auto* radio = new QRadioButton(reportOutputName(choices[i]), &dialog);
        radio->setChecked(i == 0);
        group->addButton(radio, int(i));
        layout->addWidget(radio);
    }
    auto* buttons = okCancelButtons(dialog);
    layout->addWidget(buttons);
    shell::growToContents(&dialog);   // wide enough for its whole title
    // Fixed at the size it grew to, so the operator cannot shrink it below its title.
    dialog.setFixedSize(dialog.size());
    shell::centreQuestion(&dialog, m_parent);
    // Cancela, or closing the dialog, gives no output at all, which differs from choosing paper.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const int chosen = group->checkedId();
    return chosen >= 0 ? choices[std::size_t(chosen)] : ReportOutput::Paper;
}

QString noPrinterText(const InstalledPrinters& system)
{
    // Which reason is given depends on whether the print service could be asked at all.
    return system.serviceOutOfReach
               ? platform::report::printServiceOutOfReach()
               : QStringLiteral("Nenhuma impressora está instalada neste computador");
}

QString unreachablePrinterText(const QString& wanted, const InstalledPrinters& system,
                               bool offerInstalled)
{
    // Builds the text in parts: why no printer can be used, the question about a PDF, then what
    // each button does.
    const bool none = system.names.isEmpty();
    QString what;
    if (none)
        what = noPrinterText(system);
    if (!wanted.isEmpty()) {
        // With no printer at all the sentence about the wanted printer follows the reason after a
        // colon; with printers installed it stands alone and names the likely causes.
        what += none ? QStringLiteral(": a impressora \"%1\" indicada na configuração não está "
                                      "acessível.")
                     : QStringLiteral("A impressora \"%1\" indicada na configuração não está "
                                      "acessível: está desligada, desconectada ou não está "
                                      "instalada no sistema (CUPS).");
        // The wanted printer's name replaces %1 in whichever sentence was chosen above.
        what = what.arg(wanted);
    } else {
        what += u'.';
    }
    // "Ignora" is explained only when other printers are installed and may be offered, the same
    // condition under which reachPrinter adds that button.
    const QString others = offerInstalled && !none
                               ? QStringLiteral("; \"Ignora\" escolhe outra impressora instalada")
                               : QString();
    const QString before = system.serviceOutOfReach
                               ? QStringLiteral("inicie o serviço de impressão antes")
                               : QStringLiteral("ligue-a ou instale-a antes");
    // %1 is the advice for "Insiste", which differs when the print service is unreachable, and %2
    // the optional "Ignora" clause.
    return what
           + QStringLiteral("\n\nDeseja salvar em um arquivo PDF em vez de imprimir?\n\n"
                            "\"Insiste\" procura a impressora de novo (%1)%2; \"Não\" não "
                            "imprime nada.")
                 .arg(before, others);
}

namespace {

std::function<InstalledPrinters()>& printersSource()
{
    // A replacement for the system's printer list, empty until setInstalledPrintersSource gives
    // one.
    static std::function<InstalledPrinters()> source;
    return source;
}

std::function<void(QPrinter&, const QString&)>& printerSelection()
{
    // A replacement for naming the printer, empty until setPrinterSelection gives one.
    static std::function<void(QPrinter&, const QString&)> select;
    return select;
}

} // namespace

InstalledPrinters installedPrinters()
{
    // A source that has been set answers instead of the system.
    if (printersSource())
        return printersSource()();
    InstalledPrinters system{QPrinterInfo::availablePrinterNames(),
                             QPrinterInfo::defaultPrinterName()};
    // The system lists no printer alike when it has none and when its print service is not
    // there to ask.
    system.serviceOutOfReach =
        system.names.isEmpty() && !platform::report::printServiceReachable();
    return system;
}

void setInstalledPrintersSource(std::function<InstalledPrinters()> source)
{
    printersSource() = std::move(source);
}

void selectPrinter(QPrinter& printer, const QString& name)
{
    // With no replacement set, the name goes straight to the QPrinter.
    if (printerSelection())
        printerSelection()(printer, name);
    else
        printer.setPrinterName(name);
}

void setPrinterSelection(std::function<void(QPrinter& printer, const QString& name)> select)
{
    printerSelection() = std::move(select);
}

// Lists the installed printers and returns the one chosen; an empty string when the dialog is
// cancelled or the list has no current item.
QString choosePrinterDialog(QWidget* parent, const QStringList& installed,
                            const QString& preselected)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SelecioneImpressora"));
    dialog.setWindowTitle(QStringLiteral("Selecione a Impressora"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("Impressoras"));
    list->addItems(installed);
    const auto found = list->findItems(preselected, Qt::MatchExactly);
    // Starts on the preselected printer when the list holds it exactly, otherwise on the first
    // row; an empty list leaves no current row, so the dialog returns nothing.
    list->setCurrentRow(found.isEmpty() ? 0 : list->row(found.constFirst()));
    layout->addWidget(list);
    auto* buttons = okCancelButtons(dialog);
    // A double click on a printer accepts it like "&OK".
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    shell::growToContents(&dialog);   // wide enough for its whole title
    shell::centreQuestion(&dialog, parent);
    if (dialog.exec() != QDialog::Accepted || !list->currentItem())
        return {};
    return list->currentItem()->text();
}

PrinterReach reachPrinter(QWidget* parent, startup::MessageSink* messages, const QString& title,
                          QPrinter& printer, const QString& wanted, bool offerInstalled)
{
    using startup::MessageButton;
    QtMessageSink plain(parent);
    // Questions go to the given sink, or else to a message sink over the parent.
    startup::MessageSink& sink = messages ? *messages : plain;
    for (;;) {
        // Qt would quietly turn an unknown name, or no printer at all, into a PDF file
        // nobody asked for.
        const InstalledPrinters system = installedPrinters();
        const QStringList& installed = system.names;
        // Ready when some printer is installed and either none was wanted or the wanted one is
        // among them.
        if (!installed.isEmpty() && (wanted.isEmpty() || installed.contains(wanted))) {
            // A wanted printer is named; otherwise a printer already named on the QPrinter is
            // kept, and only a blank one takes the default, or the first installed when there is
            // no default.
            if (!wanted.isEmpty())
                selectPrinter(printer, wanted);
            else if (printer.printerName().isEmpty())
                selectPrinter(printer, system.defaultName.isEmpty() ? installed.constFirst()
                                                                    : system.defaultName);
            return PrinterReach::Ready;
        }
        const bool others = offerInstalled && !installed.isEmpty();
        // The buttons are "&Sim", then "Ignora" when installed printers may be offered, then
        // "Insiste" and "&Não", with "&Não" as default. Wanted "X" with {A, B} installed and
        // others offered: "Ignora" opens the list preselected on the default, and choosing B gives
        // Chosen.
        std::vector<MessageButton> buttons{MessageButton::Sim};
        if (others)
            buttons.push_back(MessageButton::Ignorar);
        buttons.push_back(MessageButton::Tentar);
        buttons.push_back(MessageButton::Nao);
        const int answer =
            sink.show({unreachablePrinterText(wanted, system, others), title,
                       startup::MessageIcon::Exclamation, buttons, MessageButton::Nao});
        if (answer == int(MessageButton::Sim))
            return PrinterReach::SavePdf;
        if (others && answer == int(MessageButton::Ignorar)) {
            const QString chosen = choosePrinterDialog(parent, installed, system.defaultName);
            if (chosen.isEmpty())
                continue;   // the question again
            selectPrinter(printer, chosen);
            return PrinterReach::Chosen;
        }
        // "Insiste" goes round again; every other answer, closing the question included, cancels.
        if (answer != int(MessageButton::Tentar))
            return PrinterReach::Cancelled;
    }
}

// Makes a file name from the job title: slashes become hyphens, colons are dropped and spaces are
// collapsed, so "Vendas 01/02: Total" becomes "Vendas 01-02 Total.PDF".
QString pdfPresetName(const QString& jobTitle)
{
    QString name;
    for (const QChar c : jobTitle) {
        if (c == u'/' || c == u'\\')
            name += u'-';
        else if (c != u':')
            name += c;
    }
    return name.simplified() + QStringLiteral(".PDF");
}

QString sendToPrinter(QPrinter& printer, const platform::report::PageQueue& pages,
                      const std::vector<int>& order, const QString& jobTitle,
                      const PagePrinter& print)
{
    // An invalid printer is reported without calling the print function.
    if (!printer.isValid())
        return QStringLiteral("Nenhuma impressora disponível.");
    const auto status = print(printer, pages, order, jobTitle);
    // Empty when the job succeeded, otherwise the status's error text.
    return status ? QString() : status.error;
}

// Keeps the printer name by pointer, so its value is read at each use; pages are printed by
// default through printReportPages behind a progress window over the parent.
WindowReportDelivery::WindowReportDelivery(QWidget* parent, const QString* printerName,
                                           startup::MessageSink* messages)
    : m_parent(parent), m_printerName(printerName), m_messages(messages),
      m_printPages([parent](QPrinter& printer, const platform::report::PageQueue& pages,
                            const std::vector<int>& order, const QString& jobTitle) {
          return printReportPages(parent, printer, pages, order, jobTitle);
      })
{
}

// The preview prints on the same printer as the frame.
bool WindowReportDelivery::preview(platform::report::PageQueue& pages, const PreviewCall& call)
{
    // The call is copied, and only a printer name or message sink it leaves empty is filled in
    // from here.
    PreviewCall withPrinter = call;
    if (withPrinter.printerName.isEmpty())
        withPrinter.printerName = chosenPrinter();
    if (!withPrinter.messages)
        withPrinter.messages = m_messages;
    const bool printed = runITPreviewer1(pages, withPrinter, m_parent);
    // The windows under the closed preview are drawn again before the run drops its pages.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return printed;
}

bool WindowReportDelivery::print(platform::report::PageQueue& pages, const std::vector<int>& order,
                                 const QString& jobTitle)
{
    // With a printer ready or chosen the job goes to it; the PDF answer saves every page (not just
    // `order`) and reports that nothing was printed, as cancelling does.
    QPrinter printer(QPrinter::HighResolution);
    switch (reachPrinter(m_parent, m_messages, jobTitle, printer, chosenPrinter())) {
    case PrinterReach::SavePdf:
        (void)saveReportOutput(m_parent, ReportOutput::Pdf, pages,
                               platform::report::allPages(pages), pdfPresetName(jobTitle));
        return false;
    case PrinterReach::Cancelled:
        return false;
    case PrinterReach::Ready:
    case PrinterReach::Chosen:
        break;
    }
    const QString error = sendToPrinter(printer, pages, order, jobTitle, m_printPages);
    if (error.isEmpty())
        return true;
    // A printing error is shown as a warning titled with the job, and the page is reported not
    // printed.
    showPlainMessage(m_parent, jobTitle, error, true);
    return false;
}

bool WindowReportDelivery::writeFile(ReportOutput output, platform::report::PageQueue& pages,
                                     const QString& presetName)
{
    // A file holds every page, in the order allPages gives; true only when it was written.
    return saveReportOutput(m_parent, output, pages, platform::report::allPages(pages), presetName);
}

void showPlainMessage(QWidget* parent, const QString& title, const QString& text, bool warning)
{
    // Plain text, so the message is shown exactly as given.
    QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Information, title, text,
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

namespace {

// Runs `job` (a file being written, a print job being sent) a time slice at a time behind the
// progress window, the bar counting its pages; "Cancela" or Esc cancels it.
platform::report::OutputStatus runBehindProgress(QWidget* parent, const QString& title,
                                                 const QString& userText,
                                                 platform::report::PageSteps& job)
{
    // A snapshot of the job: its percentage, the text for it and whether it has ended.
    const auto progress = [&job] {
        RunProgress shown;
        shown.percent = job.percent();
        shown.text = shell::percentCompletedText(shown.percent);
        shown.finished = job.ended();
        return shown;
    };
    // Each timer step gives the job one time slice, then reports where it is; the cancel request
    // goes straight to the job.
    ReportProgressWindow window(
        title, userText,
        [&job, &progress] {
            job.step(platform::TimeSlice());
            return progress();
        },
        [&job] { job.cancel(); }, parent);
    // The starting figures show before the first step, then exec() blocks until the window accepts
    // on the step that reports the end.
    window.showProgress(progress());
    window.exec();
    // Closed before the end (the program quitting): what was done is dropped.
    if (!job.ended())
        job.cancel();
    return job.status();
}

} // namespace

platform::report::OutputStatus writeReportFile(QWidget* parent, ReportOutput output,
                                               const platform::report::PageQueue& pages,
                                               const std::vector<int>& order,
                                               const QString& path)
{
    const QString title = QStringLiteral("Gerando Relatório");
    // Only the file's name, not its folder, appears in the progress window.
    const QString userText = QStringLiteral("Gravando %1").arg(QFileInfo(path).fileName());
    // PDF has its own writer; every other output is written as HTML or text, paper included as
    // text.
    std::unique_ptr<platform::report::PageSteps> writing;
    if (output == ReportOutput::Pdf)
        writing = std::make_unique<platform::report::PdfWriting>(pages, order, path);
    else
        writing = std::make_unique<platform::report::FileWriting>(
            output == ReportOutput::Html ? platform::report::FileFormat::Html
                                         : platform::report::FileFormat::Text,
            pages, order, path);
    return runBehindProgress(parent, title, userText, *writing);
}

platform::report::OutputStatus printReportPages(QWidget* parent, QPrinter& printer,
                                                const platform::report::PageQueue& pages,
                                                const std::vector<int>& order,
                                                const QString& jobTitle)
{
    platform::report::PagePrinting printing(printer, pages, order, jobTitle);
    // The printer by its name; a job printed to a file by the file's.
    const QString target = !printer.printerName().isEmpty()
        ? printer.printerName()
        : QFileInfo(printer.outputFileName()).fileName();
    return runBehindProgress(parent, QStringLiteral("Imprimindo Relatório"),
                             target.isEmpty()
                                 ? QStringLiteral("Enviando para a impressora")
                                 : QStringLiteral("Enviando para %1").arg(target),
                             printing);
}

SaveOutcome saveReportFile(QWidget* parent, ReportOutput output,
                           platform::report::PageQueue& pages, const std::vector<int>& order,
                           const QString& presetName, const SaveTelling& telling)
{
    // With no pages to write, no dialog opens and nothing is written.
    if (order.empty())
        return SaveOutcome::NotWritten;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A preset name opens the dialog on that file in the documents folder; without one the dialog
    // opens on the folder itself.
    const QString preset = presetName.isEmpty() ? QString() : QDir(folder).filePath(presetName);
    QFileDialog dialog(parent, QStringLiteral("Salvar %1").arg(reportOutputName(output)),
                       preset.isEmpty() ? folder : preset, fileFilter(output));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix(output));
    // Cancelling the dialog writes nothing and tells nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return SaveOutcome::NotWritten;
    const QString path = dialog.selectedFiles().constFirst();
    const auto status = writeReportFile(parent, output, pages, order, path);
    if (!status && status.error.isEmpty())
        return SaveOutcome::NotWritten;   // the operator stopped the writing: no file
    // A plain message box, unless the caller gave both a later text and a message sink, in which
    // case the sink shows the message with a single "OK".
    const auto tell = [&](const QString& text, bool warning) {
        if (telling.later.isEmpty() || !telling.messages) {
            showPlainMessage(parent, reportOutputName(output), text, warning);
            return;
        }
        telling.messages->show({text, reportOutputName(output),
                                warning ? startup::MessageIcon::Exclamation
                                        : startup::MessageIcon::Information,
                                {startup::MessageButton::Ok}, startup::MessageButton::Ok});
    };
    // A failure shows its error with the hint appended, as a warning.
    if (!status) {
        tell(status.error + telling.later.hint, true);
        return SaveOutcome::Failed;
    }
    QString written =
        QStringLiteral("Relatório gravado em %1.").arg(QDir::toNativeSeparators(path));
    // When the caller has a text for a file saved instead, it and the hint follow the path, and
    // the message becomes a warning rather than information.
    if (!telling.later.savedToFile.isEmpty())
        written += telling.later.savedToFile + telling.later.hint;
    tell(written, !telling.later.savedToFile.isEmpty());
    return SaveOutcome::Written;
}

bool saveReportOutput(QWidget* parent, ReportOutput output, platform::report::PageQueue& pages,
                      const std::vector<int>& order, const QString& presetName)
{
    // True only when the file was written: nothing to write, a cancelled dialog, a stopped writing
    // and a failure all give false.
    return saveReportFile(parent, output, pages, order, presetName) == SaveOutcome::Written;
}

ReportProgressWindow::ReportProgressWindow(const QString& title, const QString& userText,
                                           std::function<RunProgress()> step,
                                           std::function<void()> cancel, QWidget* parent)
    : QDialog(parent), m_step(std::move(step)), m_cancel(std::move(cancel))
{
    setWindowTitle(title);
    setObjectName(QStringLiteral("ProgressWindow"));
    auto* layout = new QVBoxLayout(this);
    auto* user = new QLabel(userText, this);
    user->setObjectName(QStringLiteral("PROGRESS:USERSTRING"));
    user->setTextFormat(Qt::PlainText);
    layout->addWidget(user);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("PROGRESS:THERMOMETER"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    layout->addWidget(m_bar);
    m_percent = new QLabel(this);
    m_percent->setObjectName(QStringLiteral("PROGRESS:PCTTEXT"));
    m_percent->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_percent);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancela"), this);
    cancelButton->setObjectName(QStringLiteral("PROGRESS:CANCEL"));
    // "Cancela" only asks to cancel; the window stays until a later step reports the run finished.
    connect(cancelButton, &QPushButton::clicked, this, [this] { m_cancel(); });
    layout->addWidget(cancelButton, 0, Qt::AlignCenter);
    // A step a time slice long, the next as soon as the window has answered what waits.
    m_timer = new QTimer(this);
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &ReportProgressWindow::onTick);
    // Started here, so steps begin as soon as exec() or another event loop runs.
    m_timer->start();
    shell::growToContents(this);   // wide enough for its whole title
    // In the middle of the window it works for, as its questions open over it.
    shell::centreQuestion(this, parent);
}

void ReportProgressWindow::onTick()
{
    // One step and its display; on the finishing step the timer stops, the closing callback runs
    // and the window accepts, which ends exec().
    const RunProgress progress = m_step();
    show(progress);
    if (progress.finished) {
        m_timer->stop();
        if (m_beforeClosing) {
            m_beforeClosing();
            // Keys pressed while the bar showed, the last step included, reach the window
            // before it goes: the window system is asked for what it holds.
            QGuiApplication::sync();
        }
        accept();
    }
}

void ReportProgressWindow::show(const RunProgress& progress)
{
    m_percent->setText(progress.text);
    // The text is set on every step, but the bar only when its percentage changes.
    if (progress.percent != m_shown) {
        m_shown = progress.percent;
        m_bar->setValue(progress.percent);
    }
}

void ReportProgressWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc asks the run to cancel instead of closing the window; other keys get the dialog's usual
    // handling.
    if (event->key() == Qt::Key_Escape) {
        m_cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Covers the window's close button and any other rejection, so the window never goes while the run
// has not ended.
void ReportProgressWindow::reject()
{
    // Closing the window is a cancel request; the step that follows closes it when granted.
    m_cancel();
}

RunResponse runReport(ReportRunner& runner, QWidget* parent)
{
    // A run that does not start shows no window, but finish() still gives the response.
    if (runner.start()) {
        ReportProgressWindow window(runner.progressTitle(), runner.userText(),
                                    [&runner] { return runner.step(); },
                                    [&runner] { runner.cancel(); }, parent);
        window.exec();
    }
    return runner.finish();
}

CollectionOutcome runSelection(SelectionProcess& process, QWidget* parent)
{
    // Like runReport, but with the selection's own title and line, and a closing callback.
    if (process.start()) {
        ReportProgressWindow window(SelectionProcess::WindowTitle, SelectionProcess::MessageLine,
                                    [&process] { return process.step(); },
                                    [&process] { process.cancel(); }, parent);
        // The collection closes its tables and lets its orders go with the bar still up: an Esc
        // until the window has gone stops the run.
        window.setBeforeClosing([&process] { process.finish(); });
        window.exec();
    }
    // The outcome comes from the finish() after the window has gone; an error text is shown, as a
    // warning, only for a failed collection that has one.
    const CollectionOutcome outcome = process.finish();
    if (outcome == CollectionOutcome::Failed && !process.error().isEmpty())
        showPlainMessage(parent, SelectionProcess::WindowTitle, process.error(), true);
    return outcome;
}

} // namespace shell::reporting
