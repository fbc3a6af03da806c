// The fill processes of the grid reports.
//
// States: NotStarted → Reading (tables open; each step reads for its slice: the orders of the
// selection, then their items, then the blank rows of the orders without items) → Ended
// (outcome set; the tables released by finish()). The orders and their items are read by the
// reading the collected reports use, and every row is summed into the crosstab as it is made.
#include "reports/grids/grid_fill.h"

#include "platform/codepage/text_clip.h"
#include "startup/order_marks.h"
#include "platform/tables/typed.h"
#include "shell/procedure_context.h"
#include "shell/progress_text.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"
#include "startup/tables/work01.h"


#include <algorithm>

namespace reports::grids {

using platform::DayNumber;
using platform::tables::CompareOp;
using platform::tables::Status;

namespace {

constexpr int FirstYear = 1801;
constexpr int LastYear = 9999;

QString padded(const QString& text, int width)
{
    return text.leftJustified(width, u' ', true);
}

bool validMonth(std::int32_t month)
{
    return month >= 1 && month <= 12;
}

bool validYear(std::int32_t year)
{
    return year >= FirstYear && year <= LastYear;
}

bool readsItems(FillKind kind)
{
    return kind != FillKind::OrderTotals;
}

QString readError(const QString& table, const Status& status)
{
    return QStringLiteral("Erro: (%1) %2 tentando acessar um registro do arquivo %3.")
        .arg(status.runtimeCode)
        .arg(status.runtimeText, table);
}

} // namespace

std::optional<GridPeriod> gridPeriod(const GridSelection& s, bool monthly, PeriodError* error)
{
    const auto refuse = [error](const QString& message, int field) -> std::optional<GridPeriod> {
        if (error)
            *error = {message, field};
        return std::nullopt;
    };
    const QString badMonth = QStringLiteral("O mês deve estar entre 1 e 12.");
    const QString badYear = QStringLiteral("O ano deve ter quatro dígitos, de %1 a %2.")
                                .arg(FirstYear)
                                .arg(LastYear);
    if (!validMonth(s.numero3))
        return refuse(badMonth, 3);
    if (!validYear(s.numero4))
        return refuse(badYear, 4);
    const int lastMonth = monthly ? s.numero3 : s.numero5;
    const int lastYear = monthly ? s.numero4 : s.numero6;
    if (!monthly && !validMonth(lastMonth))
        return refuse(badMonth, 5);
    if (!monthly && !validYear(lastYear))
        return refuse(badYear, 6);
    const auto first = platform::dayNumberFromDate(s.numero4, s.numero3, 1);
    const auto lastDay = platform::lastDayOfMonth(lastYear, lastMonth);
    const auto last = lastDay ? platform::dayNumberFromDate(lastYear, lastMonth, *lastDay)
                              : std::nullopt;
    if (!first || !last)
        return refuse(badYear, 4);
    return GridPeriod{*first, *last};
}

QString yearMonthKey(DayNumber day)
{
    const auto date = platform::dateFromDayNumber(day);
    if (!date)
        return padded(QString(), 6);
    return padded(QString::number(date->year) + QString::number(date->month), 6);
}

QString dayKey(DayNumber day)
{
    const auto date = platform::dateFromDayNumber(day);
    if (!date)
        return padded(QString(), 6);
    return padded(QStringLiteral("%1").arg(date->day, 2, 10, QLatin1Char('0')), 6);
}

QString garmentFabricText(const QString& roupa, const QString& tecido)
{
    QString garment = roupa;
    while (garment.endsWith(u' '))
        garment.chop(1);
    return (garment + u' ' + padded(tecido, 15)).left(30);
}

GridFill::GridFill(shell::ProcedureContext& context, const GridMember& member,
                   const GridSelection& selection)
    : m_context(context), m_member(member), m_kind(member.fill), m_selection(selection)
{
}

GridFill::~GridFill()
{
    finish();
}

bool GridFill::start()
{
    if (m_state != State::NotStarted)
        return m_state == State::Reading;
    PeriodError periodError;
    const auto period =
        gridPeriod(m_selection, m_kind == FillKind::MonthlyItemMovement, &periodError);
    if (!period) {
        fail(periodError.message);
        return false;
    }
    m_period = *period;
    m_servico = &m_context.useTable(startup::servicoTable());
    if (readsItems(m_kind))
        m_itens = &m_context.useTable(startup::itensTable());
    for (const auto* table : {static_cast<platform::tables::TableInstance*>(m_servico),
                              static_cast<platform::tables::TableInstance*>(m_itens)}) {
        if (table && !table->isOpen()) {
            fail(QStringLiteral("Erro: o arquivo %1 não pôde ser aberto.")
                     .arg(table->decl().label));
            return false;
        }
    }

    // By entry date: only the orders of the period are read, however large the file.
    OrderItemsReading::Orders orders;
    orders.key = QStringLiteral("CHAVE_07");
    orders.conditions = {
        {QStringLiteral("CODIGOENTREGADOR"), CompareOp::GreaterEqual,
         std::int64_t(m_selection.numero1)},
        {QStringLiteral("CODIGOENTREGADOR"), CompareOp::LessEqual, std::int64_t(m_selection.numero2)},
        {QStringLiteral("DATALANCAMENTO"), CompareOp::GreaterEqual, std::int64_t(m_period.first.value)},
        {QStringLiteral("DATALANCAMENTO"), CompareOp::LessEqual, std::int64_t(m_period.last.value)}};
    orders.daysInKeyOrder = {m_period.first.value, m_period.last.value};
    // No condition on the client when none was chosen: every name is taken. One client's orders
    // are few and strewn over the period: their items are looked up order by order.
    m_lookUp = !m_selection.cliente1.trimmed().isEmpty();
    if (m_lookUp) {
        orders.conditions.push_back(
            {QStringLiteral("NOMECLIENTE"), CompareOp::Equal, m_selection.cliente1});
    }
    OrderItemsReading::Items items;
    items.lookUpEachOrder = m_lookUp;
    if (m_itens) {
        // What the rows take of orders and items.
        orders.fields = {QStringLiteral("CODIGOENTREGADOR"), QStringLiteral("NUMEROSERVICO"),
                         QStringLiteral("CODIGOCLIENTE"),    QStringLiteral("NOMECLIENTE"),
                         QStringLiteral("DATALANCAMENTO"),   QStringLiteral("VALORSERVICO"),
                         QStringLiteral("VALORPAGO")};
        if (!m_lookUp) {
            items.fields = {QStringLiteral("CODIGOENTREGADOR"), QStringLiteral("NUMEROSERVICO"),
                            QStringLiteral("NOMEROUPA"),        QStringLiteral("NOMETECIDO"),
                            QStringLiteral("QUANTIDADE"),       QStringLiteral("PRECOTOTAL")};
        }
    }
    m_reading = std::make_unique<OrderItemsReading>(*m_servico, m_itens, std::move(orders),
                                                    std::move(items));
    m_pass = Pass::Orders;
    m_state = State::Reading;
    return true;
}

std::int64_t GridFill::recordsRead() const
{
    return m_reading ? m_reading->ordersRead() + m_reading->itemsRead()
                     : m_ordersRead + m_itemsRead;
}

std::int64_t GridFill::ordersRead() const
{
    return m_reading ? m_reading->ordersRead() : m_ordersRead;
}

std::int64_t GridFill::itemsSpan() const
{
    return m_reading ? m_reading->itemsSpan() : m_itemsSpan;
}

// An order of the selection: the order grids sum its row at once; the item grids keep it for
// its items.
bool GridFill::takeOrder(const startup::ServicoRecord& order)
{
    if (!m_itens) {
        if (!cancelledOrder(order))
            sumRow(orderPart(order), nullptr);
        return false;
    }
    const quint64 id = orderKey(order.codigoEntregador, order.numeroServico.raw());
    const bool known = m_pending.contains(id);
    m_pending.insert(id, {orderPart(order), false});
    return !known;
}

// The orders are read, and the items' reading placed.
void GridFill::ordersDone()
{
    if (!m_itens) {
        end(m_rows > 0 ? FillOutcome::Completed : FillOutcome::Cancelled);
        return;
    }
    if (m_pending.isEmpty()) {
        end(FillOutcome::Cancelled);   // nothing matched
        return;
    }
    m_pass = Pass::Items;
}

FillProgress GridFill::step()
{
    const platform::TimeSlice slice(m_slice, m_clock);
    if (m_state == State::Reading && m_pass == Pass::Orders) {
        const auto prepared = m_reading->prepare(
            slice, [this](const startup::ServicoRecord& order) { return takeOrder(order); },
            [this](std::uint64_t id) { return m_pending.contains(id); });
        if (prepared == OrderItemsReading::Step::Failed) {
            const auto& failure = m_reading->failure();
            fail(readError(failure.table, failure.status));
        } else if (prepared == OrderItemsReading::Step::Ready) {
            ordersDone();
        }
        updatePercent();
        if (prepared != OrderItemsReading::Step::Ready || slice.over())
            return progress();
    }
    for (std::int64_t n = 0; m_state == State::Reading; ++n) {
        if (n > 0 && slice.over())
            break;
        if (!(m_pass == Pass::Items ? readItem() : sumBlank()))
            break;
    }
    updatePercent();
    return progress();
}

// The orders' share of the bar, then the items', as far as the reading has gone.
void GridFill::updatePercent()
{
    constexpr int OrdersShare = 40;
    if (m_state != State::Reading || !m_reading)
        return;
    int percent = 0;
    if (!m_itens)
        percent = m_reading->preparedPercent();
    else if (m_pass == Pass::Orders)
        percent = m_reading->preparedPercent() * OrdersShare / 100;
    else if (m_pass == Pass::Items)
        percent = OrdersShare
                + int(std::min<std::int64_t>(m_reading->itemsDone(), m_reading->itemsSpan())
                      * (99 - OrdersShare) / std::max<std::int64_t>(1, m_reading->itemsSpan()));
    else
        percent = 99;
    m_percent = std::max(m_percent, std::min(percent, 99));
}

void GridFill::cancel()
{
    if (m_state == State::Reading)
        end(FillOutcome::Cancelled);
}

FillProgress GridFill::progress() const
{
    FillProgress p;
    p.percent = m_percent;
    p.finished = m_state != State::Reading;
    p.text = shell::progressLineText(m_percent, p.finished && m_outcome == FillOutcome::Completed);
    return p;
}

// Reads the next item of the part read and sums it when its order is in the selection. False
// when the items have ended.
bool GridFill::readItem()
{
    const auto read = m_reading->next();
    if (read == OrderItemsReading::ItemStep::Failed) {
        fail(readError(QStringLiteral("ITENS"), m_reading->failure().status));
        return false;
    }
    if (read == OrderItemsReading::ItemStep::End) {
        m_reading->close();
        m_pass = Pass::Blanks;
        m_blank = m_pending.cbegin();
        return true;
    }
    const startup::ItensRecord& item = m_reading->item();
    const auto order = m_pending.find(orderKey(item.codigoEntregador, item.numeroServico.raw()));
    if (order == m_pending.end())
        return true;   // an item of an order outside the selection
    order->anyItem = true;
    takeItem(order->part, item);
    return true;
}

// Every item was read: the next order of the selection without any item has its blank row
// (not in the monthly grid). False when the orders have ended.
bool GridFill::sumBlank()
{
    if (m_kind == FillKind::MonthlyItemMovement)
        m_blank = m_pending.cend();
    for (int n = 0; m_blank != m_pending.cend() && n < 1024; ++n, ++m_blank) {
        if (!m_blank->anyItem) {
            sumRow(m_blank->part, nullptr);
            ++m_blank;
            return true;
        }
    }
    if (m_blank != m_pending.cend())
        return true;
    end(m_rows > 0 ? FillOutcome::Completed : FillOutcome::Cancelled);
    return false;
}

// The order grids leave cancelled orders out: an order is settled at hand-over only when paid
// in full, so a settled order that owes something (or is worth nothing) was cancelled.
bool GridFill::cancelledOrder(const startup::ServicoRecord& order) const
{
    return m_kind == FillKind::OrderTotals && order.baixaServico != 0
        && !startup::isPaidInFull(order);
}

// The order's part of its rows, made once for all its items, as a work table would have kept
// it (texts without trailing blanks).
startup::Work01Record GridFill::orderPart(const startup::ServicoRecord& order)
{
    startup::Work01Record part;
    part.codigoEntregador = order.codigoEntregador;
    part.codigoCliente = order.codigoCliente;
    part.valorTotalServico = *platform::Decimal<11, 2>::fromRaw(order.valorServico.raw());
    part.valorTotalPago = *platform::Decimal<11, 2>::fromRaw(order.valorPago.raw());
    if (m_kind != FillKind::ItemFabricMovement)
        part.cliente = platform::clipped(order.nomeCliente.left(30));
    auto key = m_columnKeys.constFind(order.dataLancamento.value);
    if (key == m_columnKeys.constEnd()) {
        key = m_columnKeys.insert(
            order.dataLancamento.value,
            platform::clipped(m_kind == FillKind::MonthlyItemMovement
                                  ? dayKey(order.dataLancamento)
                                  : yearMonthKey(order.dataLancamento)));
    }
    part.anoMes = *key;
    return part;
}

// An item of an order in range: its row (none for an item without garment in the monthly
// grid).
bool GridFill::takeItem(const startup::Work01Record& part, const startup::ItensRecord& item)
{
    if (m_kind == FillKind::MonthlyItemMovement && item.nomeRoupa.trimmed().isEmpty())
        return false;
    sumRow(part, &item);
    return true;
}

// One row: the order's part with the item's fields (blank without an item, and in the order
// totals grids), summed into the model as the grid reads it.
void GridFill::sumRow(const startup::Work01Record& part, const startup::ItensRecord* item)
{
    startup::Work01Record row = part;
    if (m_kind != FillKind::OrderTotals && item) {
        row.roupa = platform::clipped(item->nomeRoupa);
        row.tecido = platform::clipped(item->nomeTecido);
        row.quantidade = item->quantidade;
        row.valor = item->precoTotal;
        if (m_kind == FillKind::ItemFabricMovement)
            row.roupaTecido = platform::clipped(garmentFabricText(row.roupa, row.tecido));
    }
    if (const auto f = workFigures(m_member, row))
        m_model.add(f->rowTitle, f->columnKey, f->value, f->quantity);
    ++m_rows;
}

void GridFill::fail(const QString& text)
{
    m_error = text;
    end(FillOutcome::Failed);
}

void GridFill::end(FillOutcome outcome)
{
    m_outcome = outcome;
    m_state = State::Ended;
    if (outcome == FillOutcome::Completed)
        m_percent = 100;
}

FillOutcome GridFill::finish()
{
    if (m_state == State::Reading)
        end(FillOutcome::Cancelled);
    // A run that did not complete leaves no half-summed grid behind.
    if (m_outcome != FillOutcome::Completed)
        m_model = CrosstabModel();
    if (m_reading) {
        m_ordersRead = m_reading->ordersRead();
        m_itemsRead = m_reading->itemsRead();
        m_itemsSpan = m_reading->itemsSpan();
        m_reading.reset();
    }
    m_pending.clear();
    m_pending.squeeze();
    m_columnKeys.clear();
    const auto release = [this](auto*& table) {
        if (table)
            m_context.releaseTable(*table);
        table = nullptr;
    };
    release(m_itens);
    release(m_servico);
    return m_outcome;
}

} // namespace reports::grids
