// The three bulk-deletion windows.
#include "exchange/ui/exclusao_lancamentos.h"

#include "exchange/ui/window_parts.h"
#include "shell/app_state.h"
#include "shell/frames/report_range.h"
#include "shell/ui/progress_bar.h"
#include "startup/message_sink.h"

#include <QApplication>
#include <QEvent>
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

namespace frames = shell::frames;
using startup::MessageButton;
using startup::MessageIcon;

namespace {

const QString Caption = QStringLiteral("Exclusão em Massa");
constexpr int WindowStyleKind = 4;

struct EntrySpec {
    const char* control;
    frames::RangeField field;
};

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
    const bool dates = kind != DeletionKind::ByDeliverer;
    const auto addEntry = [&](int row, int column, const QString& prompt, const char* control,
                              frames::RangeField field) {
        auto* label = new QLabel(prompt, panel);
        auto* edit = new QLineEdit(panel);
        edit->setObjectName(QString::fromLatin1(control));
        edit->setMaxLength(frames::rangeFieldLength(field));
        label->setBuddy(edit);
        grid->addWidget(label, row, column, Qt::AlignRight);
        grid->addWidget(edit, row, column + 1);
        setHelpTip(edit, frames::defaultRangeTip(field));
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
            if (frames::setRangeText(app().reportRange, field, edit->text()))
                edit->setText(frames::rangeText(app().reportRange, field));
        });
        m_entries[QString::fromLatin1(control)] = edit;
    };
    addEntry(0, 0, QStringLiteral("Entregador, de:"), "Numero1", frames::RangeField::Numero1);
    addEntry(0, 2, QStringLiteral("Até:"), "Numero2", frames::RangeField::Numero2);
    if (dates) {
        addEntry(1, 0,
                 kind == DeletionKind::ByExitDate ? QStringLiteral("Data da Saída, de:")
                                                  : QStringLiteral("Data do Lançamento, de:"),
                 "Data1", frames::RangeField::Data1);
        addEntry(1, 2, QStringLiteral("Até:"), "Data2", frames::RangeField::Data2);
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
    if (!dates) {
        auto* panel2 = new QFrame(this);
        panel2->setObjectName(QStringLiteral("Panel2"));
        panel2->setFrameShape(QFrame::StyledPanel);
        warningLayout = new QVBoxLayout(panel2);
        warningParent = panel2;
        layout->addWidget(panel2);
    }
    QLabel* warning = note(QString::fromUtf8(warningOf(kind)), warningParent, warningLayout);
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
    refresh();
}

QLineEdit* ExclusaoLancamentos::entry(const QString& control) const
{
    const auto it = m_entries.find(control);
    return it == m_entries.end() ? nullptr : it->second;
}

// The right is the main frame's: without it the window closes at once.
void ExclusaoLancamentos::onOpened()
{
    if (!holdsDeletionRight(app())) {
        frame().showAccessRestricted(this);
        QTimer::singleShot(0, this, [this] { finish(shell::Response::Cancelled); });
        return;
    }
    refresh();
    if (QLineEdit* first = entry(QStringLiteral("Numero1")))
        first->setFocus();
}

// Another window may have changed the shared range values meanwhile.
void ExclusaoLancamentos::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_running)
        refresh();
    ProcedureWindow::changeEvent(event);
}

void ExclusaoLancamentos::refresh()
{
    static const std::pair<const char*, frames::RangeField> fields[] = {
        {"Numero1", frames::RangeField::Numero1}, {"Numero2", frames::RangeField::Numero2},
        {"Data1", frames::RangeField::Data1}, {"Data2", frames::RangeField::Data2}};
    for (const auto& [control, field] : fields)
        if (QLineEdit* e = entry(QString::fromLatin1(control)))
            e->setText(frames::rangeText(app().reportRange, field));
}

// Every entry is taken in turn; one that is not a value keeps the focus and nothing runs.
bool ExclusaoLancamentos::acceptAll()
{
    const bool taken = takeRangeEntries(
        app().reportRange, {{entry(QStringLiteral("Numero1")), frames::RangeField::Numero1},
                            {entry(QStringLiteral("Numero2")), frames::RangeField::Numero2},
                            {entry(QStringLiteral("Data1")), frames::RangeField::Data1},
                            {entry(QStringLiteral("Data2")), frames::RangeField::Data2}});
    refresh();
    if (!taken)
        if (auto* focused = qobject_cast<QLineEdit*>(focusWidget()))
            focused->selectAll();
    return taken;
}

void ExclusaoLancamentos::pressOk()
{
    if (m_running || isClosed())
        return;
    if (!holdsDeletionRight(app())) {
        frame().showAccessRestricted(this);
        return;
    }
    if (!acceptAll())
        return;
    // The run keeps these bounds whatever another window does to the shared values.
    const shell::ReportRange& range = app().reportRange;
    DeletionBounds bounds{range.numero1, range.numero2, range.data1, range.data2};
    if (m_kind == DeletionKind::ByDeliverer)
        bounds.data1 = bounds.data2 = 0;
    const QString folder = context().tables().dataFolder();
    std::int64_t orders = 0;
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
            const auto p = deletion.step();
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
    progress.hide();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto outcome = deletion.finish();
    QApplication::restoreOverrideCursor();
    m_running = false;
    if (!reachedEnd)
        tell(deletionCancelledText(), false);
    else if (!outcome)
        tell(deletionFailedText(outcome, deletion.failedTable()), false);
    else
        tell(deletionDoneText(deletion.removed()), true);
}

void ExclusaoLancamentos::tell(const QString& text, bool good)
{
    app().messages->show({text, Caption, good ? MessageIcon::Information : MessageIcon::Exclamation,
                          {MessageButton::Ok}, MessageButton::Ok});
}

} // namespace exchange
