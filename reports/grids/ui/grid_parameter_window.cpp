// The grid parameter windows.
#include "reports/grids/ui/grid_parameter_window.h"

#include "reports/grids/grid_fill.h"
#include "shell/app_state.h"
#include "shell/called_procedures.h"
#include "shell/reporting/report_range.h"
#include "shell/frames/ui/auto_complete_entries.h"
#include "shell/reporting/ui/report_windows.h"
#include "shell/ui/entry_typing.h"
#include "shell/ui/leaving_entry.h"
#include "shell/ui/procedure_calls.h"
#include "startup/message_sink.h"
#include "startup/tables/clientes.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>


namespace reports::grids {

namespace {

// Entries: name, width in digits (0: the client's 40 characters), tip.
struct EntrySpec {
    const char* name;
    // 0 for the client entry, which gets no validator and a 40-character limit; otherwise the
    // digit count that sets the limit, the validator and the zero padding.
    int digits;
    const char* tip;
};
// Indexed by field: 0 is the client, 1 and 2 the first range, 3 and 4 the starting month and year,
// 5 and 6 the closing ones. Fields 1..6 map to numero1..numero6 through rangeValue.
const EntrySpec Entries[7] = {
    {"?Cliente1", 0, "Primeiro limite do código"}, {"?Numero1", 6, "Limite menor"},
    {"?Numero2", 6, "Limite superior"},            {"?Numero3", 2, "Limite menor"},
    {"?Numero4", 4, "Limite superior"},            {"?Numero5", 2, "Limite menor"},
    {"?Numero6", 4, "Limite superior"}};

// Returns the numeroN member for fields 1..6 and nullptr for any other; every caller passes only
// 1..6 and dereferences the result at once.
std::int32_t* rangeValue(shell::ReportRange& range, int field)
{
    switch (field) {
    case 1: return &range.numero1;
    case 2: return &range.numero2;
    case 3: return &range.numero3;
    case 4: return &range.numero4;
    case 5: return &range.numero5;
    case 6: return &range.numero6;
    }
    return nullptr;
}

// Zero-pads to the digit count, e.g. 7 with 2 digits gives "07"; the width is a minimum, so 12345
// with 4 digits stays "12345".
QString shown(std::int32_t value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

} // namespace

// Built once; the window puts an empty item before these, so a month's combo index equals its
// number, with January as 1.
const QStringList& GridParameterWindow::monthNames()
{
    static const QStringList names = {
        QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
        QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
        QStringLiteral("Julho"),   QStringLiteral("Agôsto"),    QStringLiteral("Setembro"),
        QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
    return names;
}

GridParameterWindow::GridParameterWindow(shell::ProcedureContext& context, FillKind kind,
                                         QWidget* parent)
    : ProcedureWindow(context, shell::ProcedureSetup{parameterWindowName(kind), {}, 4, true, true},
                      parent),
      m_kind(kind)
{
    setWindowTitle(parameterWindowCaption(kind));
    setObjectName(parameterWindowName(kind));
    const bool monthly = kind == FillKind::MonthlyItemMovement;

    auto* group = new QGroupBox(QStringLiteral("Selecione o período"), this);
    auto* grid = new QGridLayout(group);
    // Creates one field's entry, stores it in m_entries and returns it, so label() can take it as
    // buddy before the grid places it. The pattern accepts zero up to that many digits, so an
    // empty entry is allowed and reads as 0.
    const auto makeEntry = [&](int field) {
        const EntrySpec& entry = Entries[field];
        auto* e = new QLineEdit(group);
        e->setObjectName(QString::fromLatin1(entry.name));
        const int chars = entry.digits ? entry.digits : 40;
        e->setMaxLength(chars);
        if (entry.digits) {
            e->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("\\d{0,%1}").arg(entry.digits)), e));
            e->setAlignment(Qt::AlignRight);
            shell::markValueEntry(*e);
        }
        setHelpTip(e, QString::fromUtf8(entry.tip));
        m_entries[field] = e;
        return e;
    };
    const auto label = [&](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, group);
        l->setBuddy(buddy);
        return l;
    };
    int row = 0;
    grid->addWidget(label(QStringLiteral("Entregador, de:"), makeEntry(1)), row, 0);
    grid->addWidget(m_entries[1], row, 1);
    grid->addWidget(label(QStringLiteral("Até:"), makeEntry(2)), row, 2);
    grid->addWidget(m_entries[2], row, 3);
    ++row;
    grid->addWidget(label(QStringLiteral("Cliente:"), makeEntry(0)), row, 0);
    auto* clientRow = new QHBoxLayout;
    clientRow->addWidget(m_entries[0], 1);
    m_lookup = new QPushButton(QStringLiteral("..."), group);
    m_lookup->setObjectName(QStringLiteral("?CallLookup:3"));
    clientRow->addWidget(m_lookup);
    grid->addLayout(clientRow, row, 1, 1, 3);
    ++row;
    // The monthly window replaces field 3 with the month combo and builds no entries 3, 5 or 6;
    // the loops over fields skip those empty slots.
    if (monthly) {
        m_month = new QComboBox(group);
        m_month->setObjectName(QStringLiteral("?Mes_texto"));
        // Index 0 is the empty item, meaning no month chosen; indices 1..12 are the months.
        m_month->addItem(QString());
        m_month->addItems(monthNames());
        setHelpTip(m_month, QStringLiteral("Escolha o mês a processar"));
        grid->addWidget(label(QStringLiteral("Mês:"), m_month), row, 0);
        grid->addWidget(m_month, row, 1);
        grid->addWidget(label(QStringLiteral("Ano:"), makeEntry(4)), row, 2);
        grid->addWidget(m_entries[4], row, 3);
    } else {
        auto* from = new QHBoxLayout;
        from->addWidget(makeEntry(3));
        from->addWidget(new QLabel(QStringLiteral("/"), group));
        from->addWidget(makeEntry(4));
        from->addStretch();
        grid->addWidget(label(QStringLiteral("Mês/Ano, de:"), m_entries[3]), row, 0);
        grid->addLayout(from, row, 1);
        auto* to = new QHBoxLayout;
        to->addWidget(makeEntry(5));
        to->addWidget(new QLabel(QStringLiteral("/"), group));
        to->addWidget(makeEntry(6));
        to->addStretch();
        grid->addWidget(label(QStringLiteral("Até:"), m_entries[5]), row, 2);
        grid->addLayout(to, row, 3);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    m_ok = new QPushButton(QStringLiteral("&Sim"), this);
    m_ok->setObjectName(QStringLiteral("?OkButton"));
    m_ok->setDefault(true);
    setHelpTip(m_ok, QStringLiteral("Confirma a ação"));
    m_cancel = new QPushButton(QStringLiteral("&Não"), this);
    m_cancel->setObjectName(QStringLiteral("?CancelButton"));
    m_cancel->setFocusPolicy(Qt::ClickFocus);
    setHelpTip(m_cancel, QStringLiteral("Cancela a ação"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // Each entry goes into the shared values as it is left, so what was typed stays for the
    // window's next opening even when it is cancelled.
    for (int field = 1; field < 7; ++field) {
        if (QLineEdit* e = m_entries[field]) {
            connect(e, &QLineEdit::editingFinished, this, [this, field] {
                // Nothing is written once the window is closed; empty text stores 0.
                if (!isClosed())
                    *rangeValue(shell::reportRange(app()), field) =
                        m_entries[field]->text().toInt();
            });
        }
    }
    if (m_month) {
        connect(m_month, &QComboBox::currentIndexChanged, this, [this](int index) {
            // Only changes made after onOpened reach numero3; the index stored is the month
            // number, or 0 for the empty item.
            if (!isClosed() && m_opened)
                shell::reportRange(app()).numero3 = index;
        });
    }
    // The client goes into the shared values as it is left (for "&Não" too), and is looked up
    // as it is left for another control.
    connect(m_entries[0], &QLineEdit::editingFinished, this, &GridParameterWindow::onClientLeft);
    shell::markCancelButton(*m_cancel);
    // On leaving the client entry, the typed text, cut to 40 characters, is stored and checked.
    // The result is true for an empty or found name, and false when the browse was opened instead.
    shell::checkOnLeaving(*this, *m_entries[0], [this] {
        shell::reportRange(app()).cliente1 = m_entries[0]->text().left(40);
        return checkClient([](bool) {});
    });
    connect(m_ok, &QPushButton::clicked, this, &GridParameterWindow::onOk);
    connect(m_cancel, &QPushButton::clicked, this,
            [this] { finish(shell::Response::Cancelled); });
    connect(m_lookup, &QPushButton::clicked, this, &GridParameterWindow::onLookup);
    // The client entry offers the names typed here before.
    m_autoComplete = new shell::frames::AutoCompleteEntries(app(), parameterWindowName(kind), this);
    m_autoComplete->add(m_entries[0], QStringLiteral("?Cliente1"));
    useTable(startup::clientesTable());
    fitToFont();
    refresh();
}

// Entries as wide as their digits (the client's as 32 characters) and the lookup button as its
// text, in the font the window shows now: the screen font is applied after the window is made.
void GridParameterWindow::fitToFont()
{
    // A digit entry is fixed at the width of one digit more than it holds, plus 12 pixels (seven
    // zeros for a 6-digit number). The client entry gets only a minimum, so it can grow with the
    // window.
    for (int field = 0; field < 7; ++field) {
        QLineEdit* e = m_entries[field];
        if (!e)
            continue;
        const int digits = Entries[field].digits;
        const QFontMetrics metrics(e->font());
        const int width = digits ? metrics.horizontalAdvance(QString(digits + 1, u'0'))
                                 : metrics.horizontalAdvance(QString(32, u'N'));
        e->setMinimumWidth(width + 12);
        if (digits)
            e->setMaximumWidth(width + 12);
    }
    const QFontMetrics metrics(m_lookup->font());
    m_lookup->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("...")) + 24);
}

// The base class handles the event first; a font change then resizes the entries to the new font.
void GridParameterWindow::changeEvent(QEvent* event)
{
    ProcedureWindow::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitToFont();
}

// nullptr outside 0..6, and also for the slots the monthly window does not build.
QLineEdit* GridParameterWindow::entry(int field) const
{
    return field >= 0 && field < 7 ? m_entries[field] : nullptr;
}

void GridParameterWindow::onOpened()
{
    context().setGlobalRequest(shell::Request::None);
    context().setGlobalResponse(shell::Response::None);
    const bool monthly = m_kind == FillKind::MonthlyItemMovement;
    // Loads this window's saved values into the shared range, passing a filler that sets the whole
    // first range and the current month into fields 3 and 4, and into 5 and 6 outside the monthly
    // window.
    shell::reporting::openWindowRange(app(), parameterWindowName(m_kind),
                                   [monthly](shell::ReportRange& range) {
                                       shell::reporting::wholeDelivererRange(range.numero1,
                                                                          range.numero2);
                                       shell::reporting::currentMonth(range.numero3, range.numero4);
                                       if (!monthly)
                                           shell::reporting::currentMonth(range.numero5,
                                                                       range.numero6);
                                   });
    // From here on the month combo writes numero3, and onClosing keeps the values.
    m_opened = true;
    refresh();
    m_entries[1]->setFocus();
    m_entries[1]->selectAll();
}

void GridParameterWindow::onClosing()
{
    // Keeps the window's values only when onOpened ran, so a window closed before opening saves
    // nothing.
    if (m_opened)
        shell::reporting::keepWindowRange(app(), parameterWindowName(m_kind));
}

void GridParameterWindow::refresh()
{
    shell::ReportRange& range = shell::reportRange(app());
    for (int field = 1; field < 7; ++field) {
        if (m_entries[field])
            m_entries[field]->setText(shown(*rangeValue(range, field), Entries[field].digits));
    }
    m_entries[0]->setText(range.cliente1.left(40));
    // Clears the modified flag, so onClientLeft writes the client back only after the user edits
    // it.
    m_entries[0]->setModified(false);
    if (m_month) {
        const QSignalBlocker quiet(m_month);
        // A numero3 outside 1..12, e.g. 0 or 13, selects the empty item; the blocker keeps this
        // from firing the handler that writes numero3.
        m_month->setCurrentIndex(range.numero3 >= 1 && range.numero3 <= 12 ? range.numero3 : 0);
    }
}

// The client entry left after a change keeps its text in the shared values, also when it is
// left for "&Não"; the name is looked up by the entry's check (a name no client has opens the
// client browse, and leaving the browse without a choice puts the focus back on the entry).
void GridParameterWindow::onClientLeft()
{
    QLineEdit* client = m_entries[0];
    // Skips while closed, while a procedure is being called, or when the text is unchanged since
    // the last refresh.
    if (isClosed() || isCalling() || !client->isModified())
        return;
    shell::reportRange(app()).cliente1 = client->text().left(40);
}

void GridParameterWindow::refuse(QWidget* field, const QString& message)
{
    // Beeps, then refresh shows the values takeEntries already stored, zero-padded as read. With
    // an empty message, no box is shown and only the focus moves.
    QApplication::beep();
    refresh();
    if (!message.isEmpty() && app().messages) {
        app().messages->show({message, windowTitle(), startup::MessageIcon::Exclamation,
                              {startup::MessageButton::Ok}, startup::MessageButton::Ok});
    } else if (!message.isEmpty()) {
        shell::reporting::showPlainMessage(this, windowTitle(), message, true);
    }
    field->setFocus();
}

// Stores every entry in the shared values before checking, so refused values stay there too; each
// number is trimmed and read with toInt.
bool GridParameterWindow::takeEntries()
{
    shell::ReportRange& range = shell::reportRange(app());
    for (int field = 1; field < 7; ++field) {
        if (m_entries[field])
            *rangeValue(range, field) = m_entries[field]->text().trimmed().toInt();
    }
    range.cliente1 = m_entries[0]->text().left(40);
    const bool monthly = m_kind == FillKind::MonthlyItemMovement;
    if (monthly)
        range.numero3 = m_month->currentIndex();   // 0 when no month was chosen
    GridSelection selection{range.numero1, range.numero2, range.cliente1, range.numero3,
                            range.numero4, range.numero5, range.numero6};
    PeriodError error;
    if (!gridPeriod(selection, monthly, &error)) {
        // In the monthly window, error field 3 means the month combo, because no entry 3 exists
        // there; any other field names its entry.
        QWidget* field = error.field == 3 && monthly ? static_cast<QWidget*>(m_month)
                                                     : m_entries[error.field];
        refuse(field, error.message);
        return false;
    }
    return true;
}

void GridParameterWindow::onOk()
{
    // Typed entries are completed before takeEntries reads them, and the client is checked only
    // after the period has passed.
    if (isCalling() || isClosed() || !shell::completeTypedEntries(*this) || !takeEntries())
        return;
    // The check may answer at once or only after the client browse closes; the values are
    // remembered and the window finishes only when a client is accepted.
    checkClient([this](bool accepted) {
        if (!accepted)
            return;
        m_autoComplete->rememberAll();
        finish(shell::Response::Completed);
    });
}

bool GridParameterWindow::checkClient(const std::function<void(bool)>& then)
{
    const QString typed = shell::reportRange(app()).cliente1;
    // A blank name, spaces only included, means every client and is accepted at once.
    if (typed.trimmed().isEmpty()) {
        then(true);   // every client
        return true;
    }
    auto& clientes = context().tables().table(startup::clientesTable());
    clientes.rec.nome = typed;
    // Looks the typed name up through the key named CHAVE_02 on the client record.
    if (clientes.get(QStringLiteral("CHAVE_02"))) {
        then(true);   // the name as typed, whatever its case
        return true;
    }
    // Opened by the check, also in "&Sim"'s reading of the client.
    const shell::OpenedByCheck opened(this);
    // A name not found opens the client browse and returns false; then gets the outcome later,
    // with the focus sent back to the entry when nothing was chosen.
    callClientBrowse([this, then](bool chosen) {
        if (!chosen)
            m_entries[0]->setFocus();
        then(chosen);
    });
    return false;
}

void GridParameterWindow::onLookup()
{
    // Stores the typed text first so the browse starts from it; after the browse, the focus moves
    // on whatever the outcome.
    shell::reportRange(app()).cliente1 = m_entries[0]->text().left(40);
    callClientBrowse([this](bool) { focusNextChild(); });
}

void GridParameterWindow::callClientBrowse(const std::function<void(bool)>& then)
{
    auto& clientes = context().tables().table(startup::clientesTable());
    clientes.rec.nome = shell::reportRange(app()).cliente1;
    const auto called = shell::callNamedProcedure(
        *this, QString::fromLatin1(shell::called::PesquisaClientes), shell::Request::Select,
        [this, then](shell::Response response, int) {
            const bool chosen = response == shell::Response::Completed;
            // Only a Completed response counts as a choice; the global response is then set to
            // Cancelled whatever the answer.
            context().setGlobalResponse(shell::Response::Cancelled);
            if (chosen) {
                // The chosen client's name, cut to 40 characters, replaces the shared client, and
                // refresh shows it.
                shell::reportRange(app()).cliente1 =
                    context().tables().table(startup::clientesTable()).rec.nome.left(40);
            }
            refresh();
            then(chosen);
        });
    // When the browse procedure is not defined, the continuation runs at once with false, so no
    // caller waits for an answer.
    if (called == shell::NamedCall::NotDefined)
        then(false);
}

} // namespace reports::grids
