// The cash-book export window.
#include "exchange/ui/exporta_movimento.h"

#include "exchange/cash_book.h"
#include "exchange/ui/window_parts.h"
#include "platform/dates/dates.h"
#include "shell/app_state.h"
#include "shell/reporting/report_range.h"
#include "shell/ui/calendar_window.h"
#include "shell/ui/entry_typing.h"
#include "startup/tables/clientes.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "startup/tables/usuario.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace exchange {

using startup::MessageButton;
using startup::MessageIcon;

namespace {

constexpr int WindowStyleKind = 4;
constexpr std::uint32_t Yellow = 0x00FFFF;   // blue-green-red

} // namespace

// Opens the four tables the export reads, installs the default folder dialog, and builds two date
// rows over the OK and cancel buttons.
ExportaMovimento::ExportaMovimento(shell::ProcedureContext& context, QWidget* parent)
    : ProcedureWindow(context, {QStringLiteral("Exporta_movimento"), exportRightsItems(),
                                WindowStyleKind, true, true},
                      parent)
{
    setWindowTitle(QStringLiteral("Exporta o Movimento para Integração com o Livro Caixa"));
    useTable(startup::clientesTable());
    useTable(startup::pagamentoTable());
    useTable(startup::servicoTable());
    useTable(startup::usuarioTable());
    // pickFolder is a public member so tests can replace it. The default returns an empty string
    // on cancel, which pressOk takes as giving up.
    pickFolder = [](QWidget* parentWidget, const QString& start) {
        return QFileDialog::getExistingDirectory(
            parentWidget, QStringLiteral("Pasta do arquivo do Livro Caixa"), start);
    };

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Both entries take the length of range field Data1 and are sized to fit "00/00/00000".
    // Finishing an edit runs acceptDates, so a typed day reaches the shared range as soon as the
    // entry loses focus or Enter is pressed.
    const auto dateRow = [&](int row, const QString& prompt, const char* name,
                             const char* buttonName) {
        auto* label = new QLabel(prompt, this);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(shell::reporting::rangeFieldLength(shell::reporting::RangeField::Data1));
        shell::markValueEntry(*edit);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")));
        label->setBuddy(edit);
        auto* pick = new QPushButton(QStringLiteral("..."), this);
        pick->setObjectName(QString::fromLatin1(buttonName));
        setHelpTip(pick, QStringLiteral("Selecionar a data"));
        grid->addWidget(label, row, 0, Qt::AlignRight);
        grid->addWidget(edit, row, 1);
        grid->addWidget(pick, row, 2);
        connect(pick, &QPushButton::clicked, this, [this, edit, pick] { pickDate(edit, pick); });
        connect(edit, &QLineEdit::editingFinished, this, [this] { acceptDates(); });
        return edit;
    };
    m_data1 = dateRow(0, QStringLiteral("Data, de:"), "Data1", "DateButton");
    m_data2 = dateRow(1, QStringLiteral("Até:"), "Data2", "DateButton_2");
    // The empty fourth column takes the spare width, so the label, entry and button keep their
    // natural sizes at the left.
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    addYesNoButtons(*this, buttons, m_ok, m_cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &ExportaMovimento::pressOk);
    connect(m_cancel, &QPushButton::clicked, this,
            [this] { finish(shell::Response::Cancelled); });
}

// The days this window was last closed with; the first time, and for a blank day, today.
void ExportaMovimento::onOpened()
{
    shell::reporting::openWindowRange(app(), procedureName(), [](shell::ReportRange& range) {
        range.data1 = range.data2 = platform::today().value;
    });
    // Marks that the window range was opened, so onClosing writes the days back only for a window
    // that got this far.
    m_opened = true;
    shell::ReportRange& range = shell::reportRange(app());
    const std::int32_t today = platform::today().value;
    // A kept range can still hold 0 for a blank day. That day is shown as today rather than left
    // blank.
    if (range.data1 == 0)
        range.data1 = today;
    if (range.data2 == 0)
        range.data2 = today;
    refresh();
    shell::focusToTypeOver(m_data1);
    // Wide enough for its whole title, in the font the window has now.
    const int wanted = fontMetrics().horizontalAdvance(windowTitle()) + 6 * fontMetrics().height();
    if (auto* host = parentWidget(); host && host->width() < wanted)
        host->resize(wanted, host->height());
}

void ExportaMovimento::onClosing()
{
    if (m_opened)
        shell::reporting::keepWindowRange(app(), procedureName());
}

void ExportaMovimento::refresh()
{
    // Both entries are rewritten from the shared range, so text that was refused gives way to the
    // value still stored.
    m_data1->setText(shell::reporting::rangeText(shell::reportRange(app()), shell::reporting::RangeField::Data1));
    m_data2->setText(shell::reporting::rangeText(shell::reportRange(app()), shell::reporting::RangeField::Data2));
}

bool ExportaMovimento::acceptDates()
{
    // Both entries are taken together. After the refresh, a refusal selects the text of the entry
    // that has the focus so the operator can type over it.
    const bool taken = takeRangeEntries(shell::reportRange(app()),
                                        {{m_data1, shell::reporting::RangeField::Data1},
                                         {m_data2, shell::reporting::RangeField::Data2}});
    refresh();
    if (!taken)
        if (auto* focused = qobject_cast<QLineEdit*>(focusWidget()))
            focused->selectAll();
    return taken;
}

void ExportaMovimento::pickDate(QLineEdit* entry, QPushButton* button)
{
    // A typed day that is refused blocks the calendar, so the calendar always starts from a stored
    // value.
    if (!acceptDates())
        return;
    shell::ReportRange& range = shell::reportRange(app());
    std::int32_t& value = entry == m_data1 ? range.data1 : range.data2;
    platform::DayNumber day{value};
    // The screen y of the button's bottom edge, so the calendar opens just below the button.
    // Cancelling the calendar leaves the day unchanged.
    const int below = button->mapToGlobal(QPoint(0, button->height())).y();
    if (shell::CalendarWindow::pick(day, below, &app(), this))
        value = day.value;
    refresh();
}

void ExportaMovimento::tell(const QString& text, const QString& caption, MessageIcon icon,
                            std::optional<std::uint32_t> background)
{
    // One OK button only. A background also makes the text weight 700 (bold), which only the
    // missing-CNPJ stop uses.
    startup::MessageRequest request{text, caption, icon, {MessageButton::Ok}, MessageButton::Ok};
    if (background) {
        request.options.background = background;
        request.options.fontStyle = 700;
    }
    app().messages->show(request);
}

void ExportaMovimento::pressOk()
{
    // A window already closed, or days that were refused, export nothing.
    if (isClosed() || !acceptDates())
        return;
    // The export keeps these days whatever another window does to the shared values.
    const std::int32_t first = shell::reportRange(app()).data1;
    const std::int32_t last = shell::reportRange(app()).data2;
    auto& set = context().tables();
    // The CNPJ is asked for before anything else.
    if (readShopCnpj(set.table(startup::usuarioTable())).trimmed().isEmpty()) {
        tell(missingCnpjText(), missingCnpjCaption(), MessageIcon::Stop, Yellow);
        return;
    }
    const QString folder = pickFolder(this, lastExportFolder(app()));
    if (folder.isEmpty())
        return;
    CashBookExport exportRun(set.table(startup::pagamentoTable()),
                             set.table(startup::servicoTable()),
                             set.table(startup::clientesTable()),
                             set.table(startup::usuarioTable()), folder, first, last);
    bool reachedEnd = false;
    // Each step writes through WriteCashBookFile behind the progress window. If start does not
    // report Writing, no step runs and reachedEnd stays false.
    if (exportRun.start() == CashBookExport::Progress::Writing) {
        reachedEnd = runExportSteps(
            exportRun, [&exportRun] { return exportRun.WriteCashBookFile(); },
            QStringLiteral("Exportando Movimento. Aguarde..."), this);
    }
    // finish runs whatever the steps did, and its result alone decides success.
    const bool written = exportRun.finish();
    const MessageIcon note = MessageIcon::Exclamation;
    // Messages are chosen in order: a written file with its path, then a recorded failure, then a
    // cancel while still writing. Any other outcome is read as no data between the two days.
    if (written) {
        rememberExportFolder(app(), folder);
        tell(QStringLiteral("O arquivo de exportação para o Livro Caixa foi gerado: %1\n"
                            "Entre no programa do Livro Caixa e importe os dados indicando o "
                            "arquivo acima.")
                 .arg(QDir::toNativeSeparators(exportRun.filePath())),
             QStringLiteral("Aviso"), MessageIcon::Information);
    } else if (exportRun.failure() != CashBookExport::Failure::None) {
        tell(exportRun.failureText() + QStringLiteral("\nO arquivo não foi gerado."),
             QStringLiteral("Aviso"), note);
    } else if (!reachedEnd && exportRun.progress() == CashBookExport::Progress::Writing) {
        tell(QStringLiteral("Exportação cancelada: o arquivo não foi gerado."),
             QStringLiteral("Aviso"), note);
    } else {
        tell(QStringLiteral("O arquivo de exportação para a o livro Caixa não foi gerado. "
                            "Verifique se existem dados a exportar no intervalo de datas "
                            "informado"),
             QStringLiteral("Aviso"), note);
    }
}

} // namespace exchange
