// The order browse: the frame's browse with the order's items below, its details beside them
// (from pesquisa_servico.ui), the four buttons of the order's life and the deliverer's window.
#include "orders/ui/pesquisa_servico.h"

#include "orders/closed_dates.h"
#include "orders/followup_rules.h"
#include "orders/order_form_state.h"
#include "orders/order_numbering.h"
#include "orders/order_totals.h"
#include "orders/ui/followup_calls_internal.h"
#include "orders/ui/order_browses_internal.h"
#include "platform/picture/picture.h"
#include "shell/app_state.h"
#include "shell/called_procedures.h"
#include "shell/reporting/report_range.h"
#include "shell/ui/control_names.h"
#include "shell/ui/layout_rows.h"
#include "shell/ui/procedure_calls.h"
#include "startup/message_sink.h"
#include "startup/stock_messages.h"
#include "startup/tables/clientes.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"
#include "startup/tables/usuario.h"
#include "ui_pesquisa_servico.h"

#include <QAbstractItemModel>
#include <QBoxLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>

namespace orders {

namespace frames = shell::frames;
namespace tables = platform::tables;
using shell::Request;

namespace {

constexpr int AlteraBit = 1;
constexpr int CancelaBit = 2;
constexpr int EntregadBit = 3;
constexpr int EntregaBit = 4;
constexpr int EstornaBit = 5;

// A detail of the highlighted order: its control and its field, shown with the field's picture.
struct Detail {
    const char* control;
    const char* field;
};
constexpr Detail Details[] = {
    {"SER:DataLancamento", "DATALANCAMENTO"},
    {"SER:CodigoEntregador", "CODIGOENTREGADOR"},
    {"SER:NumeroTalao", "NUMEROTALAO"},
    {"SER:Telefone:2", "TELEFONE"},
    {"SER:DataPrevistaEntrega", "DATAPREVISTAENTREGA"},
    {"SER:DataEntrega", "DATAENTREGA"},
    {"SER:ValorServico", "VALORSERVICO"},
    {"SER:ValorPago", "VALORPAGO"},
    {"SER:ValorDeve", "VALORDEVE"},
};

QString shown(const tables::FieldDef& field, const tables::Value& value)
{
    const auto compiled = platform::Picture::compile(field.picture);
    if (const auto* text = std::get_if<QString>(&value))
        return compiled ? compiled->formatText(*text).trimmed() : text->trimmed();
    const auto* n = std::get_if<std::int64_t>(&value);
    if (!n || !compiled)
        return {};
    return compiled->formatNumber(*n, field.places).trimmed();
}

// The orders never completed at the counter show in red italics.
class IncompleteRowsDelegate final : public QStyledItemDelegate {
public:
    IncompleteRowsDelegate(const frames::BrowseList& list, QObject* parent)
        : QStyledItemDelegate(parent), m_list(list)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto& rows = m_list.rows();
        if (index.row() < 0 || std::size_t(index.row()) >= rows.size())
            return;
        startup::ServicoRecord order;
        startup::servicoTable().fromRecord(rows[std::size_t(index.row())].record, order);
        if (!isIncomplete(order))
            return;
        const QColor red(0xC0, 0, 0);
        option->palette.setColor(QPalette::Text, red);
        option->palette.setColor(QPalette::HighlightedText, QColor(0xFF, 0xD0, 0xD0));
        option->font.setItalic(true);
    }

private:
    const frames::BrowseList& m_list;
};

Money money(const tables::TableInstance& table, const char* field)
{
    const tables::Value value = table.field(QString::fromLatin1(field));
    const auto* raw = std::get_if<std::int64_t>(&value);
    return raw ? Money::fromRaw(*raw).value_or(Money{}) : Money{};
}

} // namespace

QString PesquisaServico::rightsItems()
{
    return QStringLiteral("Access|Altera|Cancela|Entregad|Entrega|Estorna")
        + QString(26, QLatin1Char('|'));
}

frames::BrowseWindowSettings PesquisaServico::browseSettings()
{
    frames::BrowseWindowSettings s;
    s.setup = {QStringLiteral("PesquisaServico"), rightsItems(), 1, true, true};
    s.title = QStringLiteral("Pesquisa MOVIMENTO");
    s.layoutNumber = 14;
    // Wide enough for an eight-digit number and a whole client name.
    s.listFormat = QStringLiteral("40C|_M*~Nota:~C(0)@N8@230L(1)|_M*~Cliente:~L(3)@s50@48R|_M*~"
                                  "Valor Serviço:~C(2)@N10.`2@");
    s.columnFields = {QStringLiteral("NUMEROSERVICO"), QStringLiteral("NOMECLIENTE"),
                      QStringLiteral("VALORSERVICO")};
    s.tabs = orderTabs();
    s.list.sorts = orderSorts(0);
    // Taking an order in is not guarded; deleting needs "Estorna".
    s.insert.right = 0;
    s.change.right = 1u << AlteraBit;
    s.remove = {QStringLiteral("Delete:2"), QStringLiteral("F6 Estorna"),
                QStringLiteral("Exclui definitivamente o item iluminado"),
                QKeySequence(Qt::Key_F6), 1u << EstornaBit};
    frames::ChildListSettings items = orderChildList();
    items.listFormat = QStringLiteral(
        "70C|_M*~Nome Roupa:~C(0)@s15@64C|_M*~Nome Tecido:~C(0)@s15@64C|_M*~Nome Cor:~C(0)@s15@"
        "24C|_M*~Quant.:~C(0)@n6.2@52R(1)|_M*~Preço Unitario:~R(4)@N8.`2@32R(1)|_M*~"
        "Preço Total:~R(4)@N8.`2@");
    items.columnFields = {QStringLiteral("NOMEROUPA"), QStringLiteral("NOMETECIDO"),
                          QStringLiteral("NOMECOR"), QStringLiteral("QUANTIDADE"),
                          QStringLiteral("PRECOUNITARIO"), QStringLiteral("PRECOTOTAL")};
    items.listTip = QStringLiteral("Itens da nota iluminada");
    items.list.sorts.front().locator = frames::LocatorKind::Step;
    s.child = items;
    s.singleCopy = true;
    return s;
}

PesquisaServico::PesquisaServico(shell::ProcedureContext& context, QWidget* parent)
    : BrowseWindow(context,
                   [this] {
                       frames::BrowseWindowSettings s = browseSettings();
                       s.form = [this](shell::ProcedureContext& c) { return makeForm(c); };
                       return s;
                   }(),
                   parent),
      m_ui(std::make_unique<Ui::PesquisaServicoDetails>())
{
    useTable(startup::clientesTable());
    useTable(startup::usuarioTable());
    auto& itens = useTable(startup::itensTable());
    auto& servico = useTable(startup::servicoTable());
    m_servico = &servico;
    for (tables::TableInstance* t :
         std::initializer_list<tables::TableInstance*>{&servico, &itens})
        t->clear();
    attachTable(servico);
    attachChildTable(itens);
    // The order-form flags start clean; new orders print their tags.
    auto& flags = orderFormState(app());
    flags.handOverMode = false;
    flags.consultMode = false;
    flags.cancelMode = false;
    flags.printTags = true;
    buildExtras();
}

PesquisaServico::~PesquisaServico() = default;

void PesquisaServico::buildExtras()
{
    m_cancelOrder = keyButton(*this, "Exclui", QStringLiteral("F8 Cancela"),
                              QStringLiteral("Cancela o item iluminado transferindo-o para o "
                                             "histórico"),
                              Qt::Key_F8, [this] { pressCancelOrder(); });
    m_handOver = keyButton(*this, "Entrega", QStringLiteral("F9 Entrega"),
                           QStringLiteral("Entrega as roupas da nota iluminada"), Qt::Key_F9,
                           [this] { pressHandOver(); });
    m_consult = keyButton(*this, "Consulta", QStringLiteral("F10 Consulta"),
                          QStringLiteral("Consulta a nota iluminada"), Qt::Key_F10,
                          [this] { pressConsult(); });
    m_deliverer = keyButton(*this, "Entregador", QStringLiteral("F11 Entregador"),
                            QStringLiteral("Muda o entregador atual"), Qt::Key_F11,
                            [this] { pressDeliverer(); });
    shell::addButtonsAfter(*this, deleteButton(), {m_cancelOrder, m_handOver, m_consult, m_deliverer});

    auto* panel = new QGroupBox;
    m_ui->setupUi(panel);
    shell::applyControlNames(panel);
    if (childRow())
        childRow()->addWidget(panel);

    // The mark keeps its room when hidden: the lists do not jump as the highlight moves.
    QSizePolicy keepRoom = m_ui->LOC_Incompleto->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_ui->LOC_Incompleto->setSizePolicy(keepRoom);
    m_ui->LOC_Incompleto->setVisible(false);
    listWidget()->setItemDelegate(new IncompleteRowsDelegate(list(), listWidget()));

    // The details and the buttons follow every page and every move of the highlight.
    QAbstractItemModel* model = listWidget()->model();
    connect(model, &QAbstractItemModel::dataChanged, this, &PesquisaServico::showDetails);
    connect(model, &QAbstractItemModel::modelReset, this, &PesquisaServico::showDetails);
    connect(listWidget()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PesquisaServico::showDetails);
    resize(780, 600);
}

QLineEdit* PesquisaServico::detail(const QString& control) const
{
    return findChild<QLineEdit*>(control);
}

void PesquisaServico::onOpened()
{
    BrowseWindow::onOpened();
    showDetails();
}

tables::FieldList PesquisaServico::detailFields()
{
    tables::FieldList list{&startup::servicoTable().decl(), {}};
    for (const Detail& d : Details)
        list.names << QString::fromLatin1(d.field);
    return list;
}

// The highlighted order's record, read again; its client becomes the reports' client.
void PesquisaServico::showDetails()
{
    const bool rows = list().hasRows();
    if (rows && browseIdle(*this))
        (void)list().SyncSelectedRecord();
    const auto& decl = m_servico->decl();
    for (const Detail& d : Details) {
        QLineEdit* shownIn = detail(QString::fromLatin1(d.control));
        const tables::FieldDef& def = decl.declaredField(QString::fromLatin1(d.field));
        if (!shownIn)
            continue;
        // What is owed is worked out from the total and the payments, for every order.
        const tables::Value value =
            def.name == QLatin1String("VALORDEVE")
                ? tables::Value(amountOwed(money(*m_servico, "VALORSERVICO"),
                                           money(*m_servico, "VALORPAGO"))
                                    .raw())
                : m_servico->field(def.name);
        shownIn->setText(rows ? shown(def, value) : QString());
        shownIn->setCursorPosition(0);
    }
    startup::ServicoRecord highlighted;
    startup::servicoTable().fromRecord(m_servico->buffer(), highlighted);
    m_ui->LOC_Incompleto->setVisible(rows && isIncomplete(highlighted));
    if (rows) {
        const auto name = m_servico->field(QStringLiteral("NOMECLIENTE"));
        if (const auto* text = std::get_if<QString>(&name))
            shell::reportRange(app()).cliente1 = text->trimmed().left(50);
    }
    // After an insert or a change the orders show in number order again, once the update is
    // over.
    if (m_backToNumber && browseIdle(*this)) {
        m_backToNumber = false;
        if (tabBar()->currentIndex() != 0)
            QMetaObject::invokeMethod(
                this, [this] { tabBar()->setCurrentIndex(0); }, Qt::QueuedConnection);
    }
    m_cancelOrder->setEnabled(rows && holdsRight(*this, CancelaBit));
    m_handOver->setEnabled(rows && holdsRight(*this, EntregaBit));
    m_consult->setEnabled(rows);
    m_deliverer->setEnabled(holdsRight(*this, EntregadBit));
}

// ---- The order form ---------------------------------------------------------------------------

// The order form by its name, with the flags of the button that calls it. A delete is refused
// here, before the form asks, for an order whose receipt was printed or whose movement is on a
// closed date.
shell::ProcedureWindow* PesquisaServico::makeForm(shell::ProcedureContext& c)
{
    auto& flags = orderFormState(app());
    const Request request = c.globalRequest();
    if (request == Request::Delete && !mayDeleteOrder(c, *m_servico))
        return nullptr;
    if (request == Request::Insert && (!delivererRegistered(c) || !todayOpen(c)))
        return nullptr;
    if (m_mode == Mode::Plain && (request == Request::Insert || request == Request::Change))
        m_backToNumber = true;
    if (m_mode == Mode::Plain && request == Request::Insert) {
        flags.handOverMode = false;
        flags.printTags = true;
    } else if (m_mode == Mode::Plain && request == Request::Change) {
        flags.handOverMode = false;
        flags.printTags = false;
    }
    return shell::makeNamedProcedureWindow(c, QString::fromLatin1(shell::called::CadastraServico));
}

// No order is taken on a closed day: refused here, before a number is taken from a book (the
// numbering asks again, for a day closed meanwhile at another station).
bool PesquisaServico::todayOpen(shell::ProcedureContext& c)
{
    const ClosedDateVerdict verdict = newOrderVerdict(c.data(), platform::today());
    if (!verdict.status) {
        startup::SaveFileError(c.data(), verdict.status);
        startup::ShowStockMessageFor(c.data(), 35, QStringLiteral("FECHAMENTO"));
        return false;
    }
    if (verdict.refused())
        app().messages->show({verdict.message(), QStringLiteral("Aviso"),
                              startup::MessageIcon::Stop, {startup::MessageButton::Ok},
                              startup::MessageButton::Ok});
    return !verdict.refused();
}

// A new order is numbered from a deliverer's receipt book: without any deliverer the clerk is
// told what to do instead of being shown an empty deliverer list.
bool PesquisaServico::delivererRegistered(shell::ProcedureContext& c)
{
    bool found = false;
    if (const auto s = anyDelivererRegistered(c.data(), found); !s) {
        startup::SaveFileError(c.data(), s);
        startup::ShowStockMessageFor(c.data(), 35, QStringLiteral("ENTREGADOR"));
        return false;
    }
    if (!found)
        app().messages->show({noDelivererMessage(), QStringLiteral("Aviso"),
                              startup::MessageIcon::Stop, {startup::MessageButton::Ok},
                              startup::MessageButton::Ok});
    return found;
}

// A key that changes, cancels, hands over or deletes the highlighted order acts on the order
// the clerk sees in the list: one another station changed or settled since it was read is
// shown again as stored (the open orders only), and the clerk acts on what he then sees.
bool PesquisaServico::mayActOnHighlighted(Request)
{
    return orderAsListed(list(), 0);
}

void PesquisaServico::callInMode(Mode mode)
{
    if (!browseIdle(*this) || !list().hasRows())
        return;
    // Consulting shows the order as stored, whatever the list showed.
    if (mode != Mode::Consult && !actsOnHighlighted(Request::Change))
        return;
    auto& flags = orderFormState(app());
    flags.printTags = false;
    flags.handOverMode = mode == Mode::HandOver;
    flags.cancelMode = mode == Mode::Cancel;
    flags.consultMode = mode == Mode::Consult;
    m_mode = mode;
    callOrderForm(*this, [this](shell::ProcedureContext& c) { return makeForm(c); },
                  [this] { afterForm(); });
}

// Back from the form: the flags of the call are cleared, the number tab is selected and the
// page read again around the order.
void PesquisaServico::afterForm()
{
    m_mode = Mode::Plain;
    orderFormState(app()).cancelMode = false;
    orderFormState(app()).consultMode = false;
    orderFormState(app()).handOverMode = false;
    frame().readRights();
    if (tabBar()->currentIndex() != 0)
        tabBar()->setCurrentIndex(0);
    refresh(true);
    listWidget()->setFocus();
}

void PesquisaServico::pressCancelOrder()
{
    if (holdsRight(*this, CancelaBit))
        callInMode(Mode::Cancel);
    else
        showDetails();
}

void PesquisaServico::pressHandOver()
{
    if (holdsRight(*this, EntregaBit))
        callInMode(Mode::HandOver);
    else
        showDetails();
}

void PesquisaServico::pressConsult()
{
    callInMode(Mode::Consult);
}

// The deliverer's window runs beside the browse, which goes on meanwhile.
void PesquisaServico::pressDeliverer()
{
    if (!browseIdle(*this) || !holdsRight(*this, EntregadBit)) {
        showDetails();
        return;
    }
    startBeside(*this, shell::called::MudaEntregador);
    frame().readRights();
    showDetails();
}

} // namespace orders
