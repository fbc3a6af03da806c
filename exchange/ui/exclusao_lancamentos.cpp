// The three bulk-deletion windows.
#include "exchange/ui/exclusao_lancamentos.h"

#include "exchange/ui/window_parts.h"
#include "shell/app_state.h"
#include "shell/reporting/report_range.h"
#include "shell/ui/entry_typing.h"
#include "shell/ui/progress_bar.h"
#include "startup/message_sink.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace exchange {

using startup::MessageButton;
using startup::MessageIcon;

namespace {

// Both the window title and the caption of every message this window shows.
const QString Caption = QStringLiteral("Exclusão em Massa");
constexpr int WindowStyleKind = 4;

struct EntrySpec {
    const char* control;
    shell::reporting::RangeField field;
};

// The bold warning shown under the entries; the by-deliverer text has no leading newline because
// it sits in its own framed panel. A value outside the three kinds gets an empty text.
const char* warningOf(DeletionKind kind)
{
    switch (kind) {
    case DeletionKind::ByExitDate:
        return "\nA exclusão só se dará quando houver data da saída da roupa";
    case DeletionKind::ByDeliverer:
        return "Atenção ao processar esta rotina. TODAS as notas no intervalo de entregadores "
               "selecionado serão excluídas, sem mais nenhum critério, inclusive as em aberto.";
    case DeletionKind::ByEntryDate:
        return "\nA exclusão se dará pela data da nota, mesmo que não tenha havido saída da "
               "roupa.";
    }
    return "";
}

} // namespace

// These names are the keys the procedures are registered under and the name each window opens
// with, so changing one changes how the procedure is called.
QString ExclusaoLancamentos::procedureName(DeletionKind kind)
{
    switch (kind) {
    case DeletionKind::ByExitDate: return QStringLiteral("Exclusao_lancamentos");
    case DeletionKind::ByDeliverer: return QStringLiteral("Exclusao_lancamentos_entre");
    case DeletionKind::ByEntryDate: return QStringLiteral("Exclusao_lancamentos_geral");
    }
    return {};
}

ExclusaoLancamentos::ExclusaoLancamentos(shell::ProcedureContext& context, DeletionKind kind,
                                         QWidget* parent)
    : ProcedureWindow(context, {procedureName(kind), {}, WindowStyleKind, true, true}, parent),
      m_kind(kind)
{
    setWindowTitle(Caption);
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    // Only the by-deliverer deletion lacks the date pair, so it shows two entries and the other
    // kinds show four.
    const bool dates = kind != DeletionKind::ByDeliverer;
    const auto addEntry = [&](int row, int column, const QString& prompt, const char* control,
                              shell::reporting::RangeField field, const QString& name) {
        auto* label = new QLabel(prompt, panel);
        auto* edit = new QLineEdit(panel);
        edit->setObjectName(QString::fromLatin1(control));
        // The entry can hold no more characters than the range field keeps.
        edit->setMaxLength(shell::reporting::rangeFieldLength(field));
        shell::markValueEntry(*edit);   // a code or a date
        label->setBuddy(edit);
        grid->addWidget(label, row, column, Qt::AlignRight);
        grid->addWidget(edit, row, column + 1);
        setHelpTip(edit, shell::reporting::defaultRangeTip(field));
        // A value typed is shown as it is kept; a blank entry stays blank.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
            // A non-blank text that the range accepts is rewritten in its kept form; a blank or
            // refused text is left as typed, for acceptAll to catch at "&Sim".
            if (!edit->text().trimmed().isEmpty() && shell::reporting::setRangeText(m_range, field, edit->text()))
                edit->setText(shell::reporting::rangeText(m_range, field));
        });
        m_entries[QString::fromLatin1(control)] = edit;
        // m_order follows the calls below, so entries are checked as Numero1, Numero2, then Data1
        // and Data2 when there are dates.
        m_order.push_back({edit, field, name});
    };
    addEntry(0, 0, QStringLiteral("Entregador, de:"), "Numero1", shell::reporting::RangeField::Numero1,
             QStringLiteral("Entregador, de"));
    addEntry(0, 2, QStringLiteral("Até:"), "Numero2", shell::reporting::RangeField::Numero2,
             QStringLiteral("Entregador, até"));
    if (dates) {
        const QString dayPrompt = kind == DeletionKind::ByExitDate
            ? QStringLiteral("Data da Saída") : QStringLiteral("Data do Lançamento");
        addEntry(1, 0, dayPrompt + QStringLiteral(", de:"), "Data1", shell::reporting::RangeField::Data1,
                 dayPrompt + QStringLiteral(", de"));
        addEntry(1, 2, QStringLiteral("Até:"), "Data2", shell::reporting::RangeField::Data2,
                 dayPrompt + QStringLiteral(", até"));
    }
    layout->addWidget(panel);

    const auto note = [this](const QString& text, QWidget* parentWidget, QLayout* into) {
        auto* label = new QLabel(text, parentWidget);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        into->addWidget(label);
        return label;
    };
    QWidget* warningParent = this;
    QLayout* warningLayout = layout;
    // Without dates the warnings go in a framed panel of their own; otherwise they sit directly in
    // the window's layout.
    if (!dates) {
        auto* panel2 = new QFrame(this);
        panel2->setObjectName(QStringLiteral("Panel2"));
        panel2->setFrameShape(QFrame::StyledPanel);
        warningLayout = new QVBoxLayout(panel2);
        warningParent = panel2;
        layout->addWidget(panel2);
    }
    QLabel* warning = note(QString::fromUtf8(warningOf(kind)), warningParent, warningLayout);
    // Only the kind's warning is bold; the backup note keeps the normal font.
    QFont strong = warning->font();
    strong.setBold(true);
    warning->setFont(strong);
    note(QStringLiteral("\nNão deixe de fazer backup antes de processar esta rotina."),
         warningParent, warningLayout);

    auto* buttons = new QHBoxLayout;
    addYesNoButtons(*this, buttons, m_ok, m_cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &ExclusaoLancamentos::pressOk);
    connect(m_cancel, &QPushButton::clicked, this,
            [this] { finish(shell::Response::Cancelled); });
}

// Gives nullptr for a name never created; without dates, "Data1" and "Data2" give nullptr.
QLineEdit* ExclusaoLancamentos::entry(const QString& control) const
{
    const auto it = m_entries.find(control);
    return it == m_entries.end() ? nullptr : it->second;
}

// The right is the main frame's: without it the window closes at once. The entries open
// blank: a range is typed for each run, never taken over from another window.
void ExclusaoLancamentos::onOpened()
{
    if (!holdsDeletionRight(app())) {
        frame().showAccessRestricted(this);
        // Finishing waits for the event loop, so the window is closed only after the opening has
        // returned.
        QTimer::singleShot(0, this, [this] { finish(shell::Response::Cancelled); });
        return;
    }
    if (QLineEdit* first = entry(QStringLiteral("Numero1")))
        shell::focusToTypeOver(first);
}

// Every entry is taken in turn. One left blank is named and keeps the focus; one that is not a
// value keeps the focus with its text selected; nothing runs then.
bool ExclusaoLancamentos::acceptAll()
{
    // Stops at the first bad entry; the entries before it have already written their values into
    // m_range and been rewritten.
    for (const Entry& e : m_order) {
        if (e.edit->text().trimmed().isEmpty()) {
            app().messages->show({QStringLiteral("Essa informação é obrigatória. Informe por "
                                                 "gentileza.\n")
                                      + e.name,
                                  Caption, MessageIcon::Exclamation, {MessageButton::Ok},
                                  MessageButton::Ok});
            e.edit->setFocus();
            return false;
        }
        if (!shell::reporting::setRangeText(m_range, e.field, e.edit->text())) {
            QApplication::beep();
            e.edit->setFocus();
            e.edit->selectAll();
            return false;
        }
        e.edit->setText(shell::reporting::rangeText(m_range, e.field));
    }
    return true;
}

void ExclusaoLancamentos::pressOk()
{
    // A press while a deletion is running, or after closing, does nothing.
    if (m_running || isClosed())
        return;
    // The right is checked again at each press, not only when the window opened.
    if (!holdsDeletionRight(app())) {
        frame().showAccessRestricted(this);
        return;
    }
    if (!acceptAll())
        return;
    // The bounds are copied from the values acceptAll has just stored.
    DeletionBounds bounds{m_range.numero1, m_range.numero2, m_range.data1, m_range.data2};
    if (m_kind == DeletionKind::ByDeliverer)
        bounds.data1 = bounds.data2 = 0;
    const QString folder = context().tables().dataFolder();
    std::int64_t orders = 0;
    // The count uses the same selection the deletion will, so the number asked about is the number
    // to be removed; a failure here is reported against the SERVICO table.
    if (const auto s = countSelectedOrders(folder, selectionFor(m_kind, bounds), orders,
                                           app().ownerPasswords);
        !s) {
        tell(deletionFailedText(s, QStringLiteral("SERVICO")), false);
        return;
    }
    if (orders == 0) {
        tell(nothingToDeleteText(m_kind, bounds), true);
        return;
    }
    // Nao is the default answer, so only an explicit Sim goes on to the deletion.
    const int answer = app().messages->show({deletionQuestion(m_kind, bounds, orders), Caption,
                                             MessageIcon::Question,
                                             {MessageButton::Sim, MessageButton::Nao},
                                             MessageButton::Nao});
    if (answer != static_cast<int>(MessageButton::Sim))
        return;
    run(bounds);
}

// From start() to finish() the three tables are held and nothing is asked; the outcome is told
// once they are let go.
void ExclusaoLancamentos::run(const DeletionBounds& bounds)
{
    // Set before start() so a second press cannot begin another run; every path out of run clears
    // it.
    m_running = true;
    BulkDeletion deletion(context().tables().dataFolder(), selectionFor(m_kind, bounds),
                          app().ownerPasswords);
    if (const auto s = deletion.start(); !s) {
        m_running = false;
        tell(deletionFailedText(s, deletion.failedTable()), false);
        return;
    }
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    shell::ProgressWindow progress(
        QStringLiteral("Excluindo NOTAS"),
        [&deletion, &br] {
            const auto p = deletion.stepFor();
            const bool selecting = p == BulkDeletion::Progress::Selecting;
            const auto count = [&br](std::int64_t n) {
                return br.toString(static_cast<qlonglong>(n));
            };
            return shell::ProgressStep{
                deletion.percent(),
                selecting ? QStringLiteral("Selecionando Nota #: %1")
                                .arg(count(deletion.ordersSelected()))
                          : QStringLiteral("Excluindo Nota #: %1")
                                .arg(count(deletion.removed().orders)),
                p == BulkDeletion::Progress::Done || p == BulkDeletion::Progress::Failed};
        },
        this);
    const bool reachedEnd = progress.run();
    // finish() is called even after Cancela, so the held tables are let go in every case; the wait
    // cursor shows while it works.
    progress.hide();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto outcome = deletion.finish();
    QApplication::restoreOverrideCursor();
    m_running = false;
    // A cancelled run is reported as cancelled even when finish() also failed; only a run that
    // reached its end reports the failure or the counts removed.
    if (!reachedEnd)
        tell(deletionCancelledText(), false);
    else if (!outcome)
        tell(deletionFailedText(outcome, deletion.failedTable()), false);
    else
        tell(deletionDoneText(deletion.removed()), true);
}

void ExclusaoLancamentos::tell(const QString& text, bool good)
{
    // A good outcome shows the information icon, any other the exclamation icon; both offer a
    // single OK.
    app().messages->show({text, Caption, good ? MessageIcon::Information : MessageIcon::Exclamation,
                          {MessageButton::Ok}, MessageButton::Ok});
}

} // namespace exchange
