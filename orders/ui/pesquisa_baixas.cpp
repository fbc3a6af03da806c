// The settled orders' browse: the frame's browse with the order's payments below it, the
// second copy and the view buttons.
#include "orders/ui/pesquisa_baixas.h"

#include "orders/followup_rules.h"
#include "orders/order_form_state.h"
#include "orders/ui/followup_calls_internal.h"
#include "orders/ui/order_browses_internal.h"
#include "shell/app_state.h"
#include "shell/called_procedures.h"
#include "shell/frames/ui/browse_page_model.h"
#include "shell/ui/layout_rows.h"
#include "shell/ui/procedure_calls.h"
#include "startup/message_sink.h"
#include "startup/order_marks.h"
#include "startup/tables/clientes.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "startup/tables/usuario.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>

namespace orders {

namespace frames = shell::frames;
using shell::Request;

namespace {

constexpr int SecondCopyBit = 1;
constexpr int ConsultaBit = 2;
constexpr int InsertBit = 3;
constexpr int ChangeBit = 4;
constexpr int DeleteBit = 5;

// The column of the order's situation, which no field holds.
const QString SituationColumn = QStringLiteral("SITUACAO");

} // namespace

QString PesquisaBaixas::rightsItems()
{
    return QStringLiteral("Access|2a Via|Consulta|Inclui|Altera|Exclui")
        + QString(26, QLatin1Char('|'));
}

frames::BrowseWindowSettings PesquisaBaixas::browseSettings()
{
    frames::BrowseWindowSettings s;
    s.setup = {QStringLiteral("PesquisaBaixas"), rightsItems(), 1, true, true};
    s.title = QStringLiteral("Pesquisa BAIXAS");
    s.layoutNumber = 14;
    // "Situação:" marks the cancelled orders, in red: settled as well, never delivered.
    s.listFormat = QStringLiteral(
        "40R(1)|_M*~Nota:~C@N8.@60C|_M~Entrada:~C(1)@d06@60C(1)|_M~Saída:~@D06@"
        "130L(1)|_M*~Cliente:~L(0)@s50@48R(1)|_M*~Valor Pago:~@N10.`2@"
        "62C|_M*~Situação:~C(0)@s10@E(0FFH,,,)120L|_M*~Usuário:~L(4)@s30@");
    s.columnFields = {QStringLiteral("NUMEROSERVICO"), QStringLiteral("DATALANCAMENTO"),
                      QStringLiteral("DATAENTREGA"),   QStringLiteral("NOMECLIENTE"),
                      QStringLiteral("VALORPAGO"),     SituationColumn,
                      QStringLiteral("USUARIOENTREGA")};
    s.tabs = orderTabs();
    s.list.sorts = orderSorts(1);
    s.insert.right = 1u << InsertBit;
    s.change.right = 1u << ChangeBit;
    s.remove.right = 1u << DeleteBit;
    // The payments of the highlighted order, each with its own date and amount.
    frames::ChildListSettings payments = orderChildList();
    payments.listControl = QStringLiteral("Pagamentos");
    payments.listFormat = QStringLiteral(
        "60C|_M~Pagto:~C(1)@d06@60R(1)|_M~Valor:~R(1)@N-13.`2@90L(1)|_M~Forma:~L(1)@s20@");
    payments.columnFields = {QStringLiteral("DATAPAGAMENTO"), QStringLiteral("VALORPARCELA"),
                             QStringLiteral("FORMAPAGAMENTO")};
    payments.listTip = QStringLiteral("Pagamentos da nota iluminada");
    s.child = payments;
    s.singleCopy = true;
    return s;
}

PesquisaBaixas::PesquisaBaixas(shell::ProcedureContext& context, QWidget* parent)
    : BrowseWindow(context,
                   [this] {
                       frames::BrowseWindowSettings s = browseSettings();
                       s.form = [this](shell::ProcedureContext& c) { return makeForm(c); };
                       return s;
                   }(),
                   parent)
{
    useTable(startup::clientesTable());
    useTable(startup::usuarioTable());
    auto& pagamento = useTable(startup::pagamentoTable());
    auto& servico = useTable(startup::servicoTable());
    m_servico = &servico;
    attachTable(servico);
    attachChildTable(pagamento);
    orderFormState(app()).handOverMode = false;
    orderFormState(app()).consultMode = false;

    m_secondCopy = keyButton(*this, "OK:2", QStringLiteral("F9    2ª Via"),
                             QStringLiteral("Imprime a 2ª via da nota iluminada"), Qt::Key_F9,
                             [this] { pressSecondCopy(); });
    m_consult = keyButton(*this, "Consulta", QStringLiteral("F10 Consulta"),
                          QStringLiteral("Consulta a nota iluminada"), Qt::Key_F10,
                          [this] { pressConsult(); });
    shell::addButtonsAfter(*this, deleteButton(), {m_secondCopy, m_consult});
    QAbstractItemModel* model = listWidget()->model();
    if (auto* page = dynamic_cast<frames::BrowsePageModel*>(model)) {
        const int situation = int(browseSettings().columnFields.indexOf(SituationColumn));
        page->setCellText([situation](const frames::PageRow& row,
                                      int column) -> std::optional<QString> {
            if (column != situation)
                return std::nullopt;
            startup::ServicoRecord order;
            startup::servicoTable().fromRecord(row.record, order);
            return startup::isCancelledOrder(order) ? startup::cancelledMark() : QString();
        });
    }
    connect(model, &QAbstractItemModel::modelReset, this, &PesquisaBaixas::showButtons);
    connect(listWidget()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PesquisaBaixas::showButtons);
    resize(900, 560);
}

void PesquisaBaixas::onOpened()
{
    BrowseWindow::onOpened();
    // Only "&Saída" closes the history: its title bar has neither a close button nor the menu
    // that closes.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowMinMaxButtonsHint);
        sub->show();
    }
    fitListWidth(*listWidget());
    showButtons();
}

void PesquisaBaixas::showButtons()
{
    const bool rows = list().hasRows();
    m_secondCopy->setEnabled(rows && holdsRight(*this, SecondCopyBit));
    m_consult->setEnabled(rows && holdsRight(*this, ConsultaBit));
}

// A change or a delete acts on the settled order the clerk sees in the list: one another
// station changed or reopened since it was read is shown again as stored.
bool PesquisaBaixas::mayActOnHighlighted(Request)
{
    return orderAsListed(list(), 1);
}

// The order form by its name. A new order is taken in as the order browse takes it; a delete
// is refused here for an order whose receipt was printed or whose movement is on a closed date.
shell::ProcedureWindow* PesquisaBaixas::makeForm(shell::ProcedureContext& c)
{
    const Request request = c.globalRequest();
    if (request == Request::Delete || request == Request::Insert)
        orderFormState(app()).handOverMode = false;
    if (request == Request::Delete && !mayDeleteOrder(c, *m_servico))
        return nullptr;
    orderFormState(app()).consultMode = m_consulting;
    return shell::makeNamedProcedureWindow(c, QString::fromLatin1(shell::called::CadastraServico));
}

void PesquisaBaixas::pressConsult()
{
    if (!holdsRight(*this, ConsultaBit) || !browseIdle(*this) || !list().hasRows())
        return;
    m_consulting = true;
    callOrderForm(*this, [this](shell::ProcedureContext& c) { return makeForm(c); }, [this] {
        m_consulting = false;
        orderFormState(app()).consultMode = false;
        refresh(true);
        listWidget()->setFocus();
    });
}

// The second copy needs the "2a Via" right of the operator logged in, nothing more: it prints
// through the order printing service and the browse stays open.
void PesquisaBaixas::pressSecondCopy()
{
    if (!holdsRight(*this, SecondCopyBit) || !browseIdle(*this) || !list().hasRows())
        return;
    if (!list().SyncSelectedRecord()) {
        refresh(true);
        return;
    }
    startup::ServicoRecord order;
    startup::servicoTable().fromRecord(m_servico->buffer(), order);
    shell::OrderPrintRequest print;
    print.procedure = QString::fromLatin1(shell::called::PrintOrderNoteText);
    print.deliverer = order.codigoEntregador;
    print.order = static_cast<std::int32_t>(order.numeroServico.raw());
    // The copy is of the row listed, read again at its place: deleted since (its number perhaps
    // taken by a new order), it is told and nothing prints.
    print.record = m_servico->currentRecord();
    print.receiptState = 1;
    OrderFormState& form = orderFormState(app());
    form.receiptState = 1;
    if (const auto& printOrder = app().services.printOrder) {
        if (const auto paid = printOrder(context(), this, print).paidTotal)
            form.totalPaid = *paid;
    } else {
        shell::procedureNotDefined(context(), print.procedure);
    }
    refresh(true);
}

} // namespace orders
