// The report range window: the range entries, "&Sim" that runs the report and "&Não".

#include "shell/reporting/ui/report_range_window.h"

#include "shell/reporting/report_range.h"
#include "shell/ui/entry_history.h"
#include "shell/ui/entry_typing.h"
#include "shell/ui/leaving_entry.h"
#include "startup/tables/clientes.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace shell::reporting {

using shell::ProcedureContext;
using shell::ProcedureSetup;
using shell::ProcedureWindow;
using shell::Request;
using shell::Response;

namespace {

// The kind the appearance services style a plain window as.
constexpr int WindowStyleKind = 4;
// The client entry's history of names.
const QString ClientHistory = QStringLiteral("?Cliente1");

} // namespace

ReportRangeWindow::ReportRangeWindow(ProcedureContext& context, ReportRangeSetup setup,
                                     Factory report, Factory clientLookup, QWidget* parent)
    : ProcedureWindow(
          context, ProcedureSetup{setup.procedureName, {}, WindowStyleKind, true, false}, parent),
      m_setup(std::move(setup)), m_report(std::move(report)),
      m_clientLookup(std::move(clientLookup))
{
    setWindowTitle(m_setup.title);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(m_setup.groupCaption, this);
    auto* form = new QFormLayout(group);
    for (const RangeEntry& e : m_setup.entries) {
        auto* edit = new QLineEdit(group);
        edit->setObjectName(rangeFieldName(e.field).mid(1));
        edit->setMaxLength(rangeFieldLength(e.field));
        if (e.field != RangeField::Cliente1)
            shell::markValueEntry(*edit);   // a code or a date
        setHelpTip(edit, e.tip.isEmpty() ? defaultRangeTip(e.field) : e.tip);
        shell::checkOnLeaving(*this, *edit, [this, field = e.field] { return onEdited(field); });
        m_entries[e.field] = edit;
        if (e.field == RangeField::Cliente1 && m_clientLookup) {
            // The client offers the names accepted here before.
            shell::offerEntryHistory(app(), m_setup.procedureName, edit, ClientHistory);
            auto* row = new QHBoxLayout;
            row->addWidget(edit, 1);
            m_lookup = new QPushButton(QStringLiteral("..."), group);
            m_lookup->setObjectName(QStringLiteral("CallLookup"));
            connect(m_lookup, &QPushButton::clicked, this, &ReportRangeWindow::onLookup);
            row->addWidget(m_lookup);
            form->addRow(e.prompt, row);
        } else {
            form->addRow(e.prompt, edit);
        }
    }
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QString::fromUtf8(RangeOkCaption), this);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    m_ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_ok->setDefault(true);
    setHelpTip(m_ok, QString::fromUtf8(RangeOkTip));
    m_cancelButton = new QPushButton(QString::fromUtf8(RangeCancelCaption), this);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    m_cancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    m_cancelButton->setFocusPolicy(Qt::ClickFocus);   // Tab passes it by
    shell::markCancelButton(*m_cancelButton);          // leaving an entry for it takes nothing
    setHelpTip(m_cancelButton, QString::fromUtf8(RangeCancelTip));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &ReportRangeWindow::onOk);
    connect(m_cancelButton, &QPushButton::clicked, this,
            [this] { finish(Response::Cancelled); });

    if (m_clientLookup)
        useTable(startup::clientesTable());
    refresh();
}

QLineEdit* ReportRangeWindow::entry(RangeField field) const
{
    const auto it = m_entries.find(field);
    return it == m_entries.end() ? nullptr : it->second;
}

// The window opens with its own values (the whole range of deliverers and the current month
// the first time), the focus on its first entry with its value selected: what the user types
// at once replaces it.
void ReportRangeWindow::onOpened()
{
    openWindowRange(app(), m_setup.procedureName, [this](shell::ReportRange& range) {
        rangeWindowDefaults(range, m_setup.entries);
    });
    m_opened = true;
    refresh();
    if (!m_setup.entries.empty())
        shell::focusToTypeOver(entry(m_setup.entries.front().field));
}

void ReportRangeWindow::onClosing()
{
    if (m_opened)
        keepWindowRange(app(), m_setup.procedureName);
}

// Another range window may have changed the shared values meanwhile.
void ReportRangeWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refresh();
    ProcedureWindow::changeEvent(event);
}

// A value typed goes into the range; false when it was refused, or when the client it names
// is none (the client browse opens, as the entry is accepted however it is left, or by "&Sim").
bool ReportRangeWindow::onEdited(RangeField field)
{
    QLineEdit* edit = entry(field);
    if (!edit || isClosed())
        return false;
    if (!setRangeText(shell::reportRange(app()), field, edit->text())) {
        refuse(edit);
        return false;
    }
    edit->setText(rangeText(shell::reportRange(app()), field));
    if (field == RangeField::Cliente1 && clientUnknown()) {
        lookUpUnknownClient(m_accepting);
        return false;
    }
    return true;
}

// A client typed that names no client opens the client browse first; leaving it without a
// choice puts the focus back on the client, and the report does not run.
void ReportRangeWindow::onOk()
{
    if (isCalling() || isClosed())
        return;
    m_accepting = true;
    const bool accepted = shell::completeTypedEntries(*this) && acceptAll();
    m_accepting = false;
    if (!accepted)
        return;
    if (!clientUnknown()) {
        runReport();
        return;
    }
    lookUpUnknownClient(true);
}

// The client browse a name of no client opens, as a check opens it: a choice takes the client's
// name (and runs the report, when "&Sim" read the name); leaving it without one puts the focus
// back on the client.
void ReportRangeWindow::lookUpUnknownClient(bool thenRun)
{
    const shell::OpenedByCheck opened(this);
    lookUpClient([this, thenRun](bool chosen) {
        if (chosen) {
            if (thenRun)
                runReport();
        } else if (QLineEdit* edit = entry(RangeField::Cliente1)) {
            edit->setFocus();
            edit->selectAll();
        }
    });
}

void ReportRangeWindow::runReport()
{
    if (m_clientLookup && entry(RangeField::Cliente1))
        shell::rememberEntry(app(), m_setup.procedureName, ClientHistory,
                             entry(RangeField::Cliente1)->text());
    callProcedure(Request::None, m_report,
                  [this](Response, int) { finish(Response::Completed); });
}

bool ReportRangeWindow::clientUnknown()
{
    const QString typed = shell::reportRange(app()).cliente1.trimmed();
    if (!m_clientLookup || !entry(RangeField::Cliente1) || typed.isEmpty())
        return false;
    auto& clientes = context().tables().table(startup::clientesTable());
    clientes.rec = {};
    clientes.rec.nome = typed;
    if (!clientes.get(QStringLiteral("CHAVE_02")))
        return true;
    return clientes.rec.nome.trimmed().toUpper() != typed.toUpper();
}

bool ReportRangeWindow::acceptAll()
{
    for (const RangeEntry& e : m_setup.entries) {
        QLineEdit* edit = entry(e.field);
        if (!setRangeText(shell::reportRange(app()), e.field, edit->text())) {
            refuse(edit);
            return false;
        }
    }
    refresh();
    return true;
}

// The client browse gets the typed name in CLI:NOME and gives back the chosen client's.
void ReportRangeWindow::onLookup()
{
    QLineEdit* edit = entry(RangeField::Cliente1);
    if (!edit || !m_clientLookup || isCalling())
        return;
    if (!setRangeText(shell::reportRange(app()), RangeField::Cliente1, edit->text())) {
        refuse(edit);
        return;
    }
    lookUpClient({});
}

void ReportRangeWindow::lookUpClient(std::function<void(bool chosen)> then)
{
    auto& clientes = context().tables().table(startup::clientesTable());
    clientes.rec.nome = shell::reportRange(app()).cliente1;
    callProcedure(Request::Select, m_clientLookup,
                  [this, &clientes, then = std::move(then)](Response response, int) {
                      const bool chosen = response == Response::Completed;
                      if (chosen) {
                          shell::reportRange(app()).cliente1 =
                              clientes.rec.nome.left(rangeFieldLength(RangeField::Cliente1));
                      }
                      refresh();
                      if (then)
                          then(chosen);
                  });
}

void ReportRangeWindow::refresh()
{
    for (const auto& [field, edit] : m_entries) {
        if (edit->hasFocus() && edit->isModified())
            continue;   // what the operator is typing stays until it is taken
        // A value selected to be typed over stays selected.
        const bool selected = edit->hasSelectedText() && edit->selectedText() == edit->text();
        const QString text = rangeText(shell::reportRange(app()), field);
        if (edit->text() != text)
            edit->setText(text);
        if (selected)
            edit->selectAll();
        edit->setModified(false);
    }
}

void ReportRangeWindow::refuse(QLineEdit* edit)
{
    QApplication::beep();
    edit->setModified(false);
    refresh();
    edit->setFocus();
    edit->selectAll();
}

} // namespace shell::reporting
