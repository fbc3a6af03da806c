// The fill processes of the grid reports.
//
// States: NotStarted → Reading (tables open, the order view positioned at the period's first
// day; the first steps count what will be read, one count a step) → Ended (outcome set; the tables released by
// finish()). The orders are read by entry date. Their items are read either by key with each
// order or, when the period holds most of the items anyway, in file order after the orders
// (each matched to its order through a table in memory), which reads the file without seeking.
// Every row is summed into the crosstab as it is made.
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
using platform::tables::Condition;
using platform::tables::Status;
using platform::tables::Value;
using platform::tables::View;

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

// An order by its deliverer and its number (below 10^9).
quint64 orderId(std::int32_t deliverer, std::int64_t number)
{
    return (quint64(quint32(deliverer)) << 32) | quint32(number);
}

// The items of a file as far as their positions go: the last one's position, read from the end
// of the file order. Counting a large file's rows would hold a step up for seconds.
std::int64_t lastPosition(platform::tables::TableInstance& table, Status& status)
{
    View all(table, QString());
    status = all.status();
    if (!status)
        return 0;
    all.set();
    platform::tables::ViewRow row;
    status = all.previous(row);
    if (!status && status.is(platform::tables::Code::RecordNotAvailable)) {
        status = Status::ok();
        return 0;
    }
    return status ? row.position.record : 0;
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
                   const GridSelection& selection, ItemReading items)
    : m_context(context), m_member(member), m_kind(member.fill), m_selection(selection),
      m_itemReading(items)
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
        m_error = periodError.message;
        end(FillOutcome::Failed);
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

    const Value low = std::int64_t(m_selection.numero1);
    const Value high = std::int64_t(m_selection.numero2);
    const Value firstDay = std::int64_t(m_period.first.value);
    std::vector<Condition> orderConditions = {
        {QStringLiteral("CODIGOENTREGADOR"), CompareOp::GreaterEqual, low},
        {QStringLiteral("CODIGOENTREGADOR"), CompareOp::LessEqual, high},
        {QStringLiteral("DATALANCAMENTO"), CompareOp::GreaterEqual, firstDay},
        {QStringLiteral("DATALANCAMENTO"), CompareOp::LessEqual,
         std::int64_t(m_period.last.value)}};
    // No condition on the client when none was chosen: every name is taken.
    if (!m_selection.cliente1.trimmed().isEmpty()) {
        orderConditions.push_back(
            {QStringLiteral("NOMECLIENTE"), CompareOp::Equal, m_selection.cliente1});
    }
    // By entry date: only the orders of the period are read, however large the file. The
    // item grids read them first, in steps like the items, keeping each for its items.
    m_orders = std::make_unique<View>(*m_servico, QStringLiteral("CHAVE_07"), orderConditions);
    m_orders->expectRows(4096);
    Status status = m_orders->status() ? m_orders->setFrom({firstDay}) : m_orders->status();
    if (!status) {
        fail(readError(QStringLiteral("SERVICO"), status));
        return false;
    }
    // What the run reads is counted by the first steps, so the window is up and answers before
    // any count is made.
    m_pass = Pass::Sizing;
    m_sized = 0;
    m_state = State::Reading;
    return true;
}

// One count of the sizing: the items of the file (for the choice of how to read them), then the
// orders of the selection, which SQLite counts in the entry-date key's range; then the bar knows
// what the way of reading the items goes through. The order totals grids read the orders once.
void GridFill::sizeStep()
{
    Status status;
    if (m_sized++ == 0 && m_itens && m_itemReading != ItemReading::ByOrder) {
        m_itemsInFile = lastPosition(*m_itens, status);
        if (!status)
            fail(readError(QStringLiteral("ITENS"), status));
        return;
    }
    const std::int64_t orders = ordersToRead(status);
    if (!status) {
        fail(readError(QStringLiteral("SERVICO"), status));
        return;
    }
    if (m_itens) {
        if (m_itemReading == ItemReading::Automatic)
            m_itemReading = cheapestReading(orders);
        m_total = orders > 0 ? orders + itemPassRecords(orders) : 0;
        m_pass = Pass::Counting;
    } else {
        m_total = orders;
        m_pass = Pass::Orders;
    }
}

// The orders of the selection, counted before the first step. With no client chosen and every
// deliverer of the file in range, they are the period's orders, which SQLite counts on the
// entry-date key's index alone; otherwise it counts the selection's rows.
std::int64_t GridFill::ordersToRead(Status& status)
{
    if (m_selection.cliente1.trimmed().isEmpty() && m_selection.numero1 > 0) {
        View byDeliverer(*m_servico, QStringLiteral("CHAVE_06"));
        platform::tables::ViewRow first;
        platform::tables::ViewRow last;
        byDeliverer.set();
        Status read = byDeliverer.next(first);
        if (read) {
            byDeliverer.set();
            read = byDeliverer.previous(last);
        }
        const auto deliverer = [this](const platform::tables::ViewRow& row) {
            const auto* v = std::get_if<std::int64_t>(&row.values[std::size_t(
                m_servico->decl().fieldIndex(QStringLiteral("CODIGOENTREGADOR")))]);
            return v ? *v : 0;
        };
        if (read && deliverer(first) >= m_selection.numero1
            && deliverer(last) <= m_selection.numero2) {
            View period(*m_servico, QStringLiteral("CHAVE_07"),
                        {{QStringLiteral("DATALANCAMENTO"), CompareOp::GreaterEqual,
                          std::int64_t(m_period.first.value)},
                         {QStringLiteral("DATALANCAMENTO"), CompareOp::LessEqual,
                          std::int64_t(m_period.last.value)}});
            return period.records(&status);
        }
    }
    return m_orders->records(&status);
}

// The records the item pass reads after the orders: every item of the file in file order,
// else each order once more as its items are read.
std::int64_t GridFill::itemPassRecords(std::int64_t orders) const
{
    return m_itemReading == ItemReading::InFileOrder ? m_itemsInFile : orders;
}

// The orders of the item grid's selection are in memory: their items are read the way that
// reads less (chosen by start() from SQLite's count). The total now follows the orders read,
// should another station have changed some since they were counted.
bool GridFill::startReading()
{
    const std::int64_t orders = m_counted;
    m_orders.reset();
    if (m_itemReading == ItemReading::Automatic)
        m_itemReading = cheapestReading(orders);
    m_total = orders + itemPassRecords(orders);
    m_pass = Pass::Items;
    switch (m_itemReading) {
    case ItemReading::InFileOrder:
        m_items = std::make_unique<View>(*m_itens, QString());
        m_items->expectRows(4096);
        m_items->set();
        break;
    case ItemReading::ByNumberRange:
        m_range = m_ranges.begin();
        if (!openNextRange() && m_state == State::Reading)
            finishItems();
        break;
    case ItemReading::ByOrder:
    case ItemReading::Automatic:
        m_itens->expectRows(8);   // the items of one order
        // In the order the orders were entered: an order's items were written right after the
        // last one's, so neighbouring look-ups read neighbouring pages (in key order they would
        // skip from deliverer to deliverer all over the file).
        m_lookup = 0;
        break;
    }
    return m_state == State::Reading;
}

// Counts the next order of the selection. False when the run has ended.
bool GridFill::countOrder()
{
    platform::tables::ViewRow row;
    const Status status = m_orders->next(row);
    if (status) {
        ++m_counted;
        ++m_read;
        const auto& decl = m_servico->decl();
        const auto number = [&](const char* field) {
            const auto* v = std::get_if<std::int64_t>(
                &row.values[std::size_t(decl.fieldIndex(QString::fromLatin1(field)))]);
            return v ? *v : 0;
        };
        const auto deliverer = std::int32_t(number("CODIGOENTREGADOR"));
        const std::int64_t order = number("NUMEROSERVICO");
        auto [range, added] = m_ranges.try_emplace(deliverer, NumberRange{order, order});
        range->second.low = std::min(range->second.low, order);
        range->second.high = std::max(range->second.high, order);
        ++range->second.orders;
        // The item grids keep the order for its items: the orders are read once.
        if (m_itens) {
            startup::servicoTable().fromRecord(row.values, m_order);
            const quint64 id = orderId(m_order.codigoEntregador, m_order.numeroServico.raw());
            if (!m_pending.contains(id))
                m_lookups.push_back(id);   // in the order they were entered
            m_pending.insert(id, {orderPart(m_order), false});
        }
        return true;
    }
    if (status.runtimeCode != int(platform::tables::Code::RecordNotAvailable)) {
        fail(readError(QStringLiteral("SERVICO"), status));
        return false;
    }
    if (m_counted == 0) {
        end(FillOutcome::Cancelled);   // nothing matched
        return false;
    }
    return startReading();
}

// The way of reading the items that should take least. Measured here, looking up an order's
// items costs about 25 times the reading of one item in file order. The deliverers take the
// orders in turn, so one deliverer's number range is strewn over the whole period's part of the
// file: read by number range, the same pages are read again for every deliverer. One client's
// orders are few, and are looked up one by one.
ItemReading GridFill::cheapestReading(std::int64_t orders) const
{
    if (!m_selection.cliente1.trimmed().isEmpty())
        return ItemReading::ByOrder;
    const double inFileOrder = double(m_itemsInFile);
    const double byOrder = 25.0 * double(orders);
    return byOrder <= inFileOrder ? ItemReading::ByOrder : ItemReading::InFileOrder;
}

// Opens the items of the next deliverer's number range; false when there is none left.
bool GridFill::openNextRange()
{
    if (m_range == m_ranges.end())
        return false;
    const Value deliverer = std::int64_t(m_range->first);
    const Value low = m_range->second.low;
    m_items = std::make_unique<View>(
        *m_itens, QStringLiteral("CHAVE_01"),
        std::vector<Condition>{
            {QStringLiteral("CODIGOENTREGADOR"), CompareOp::Equal, deliverer},
            {QStringLiteral("NUMEROSERVICO"), CompareOp::GreaterEqual, low},
            {QStringLiteral("NUMEROSERVICO"), CompareOp::LessEqual, m_range->second.high}});
    m_items->expectRows(4096);
    const Status status =
        m_items->status() ? m_items->setFrom({deliverer, low}) : m_items->status();
    if (!status) {
        fail(readError(QStringLiteral("ITENS"), status));
        return false;
    }
    return true;
}

FillProgress GridFill::step(std::int64_t maxRecords)
{
    const platform::TimeSlice slice(m_slice, m_clock);
    if (m_state == State::Reading && m_pass == Pass::Sizing) {
        sizeStep();
        return progress();
    }
    // The orders are read for the slice, whatever the records asked for; a step reads at least
    // one record.
    bool read = false;
    while (m_state == State::Reading && m_pass == Pass::Counting) {
        read = true;
        if (!countOrder() || slice.over())
            break;
    }
    for (std::int64_t n = 0; m_state == State::Reading && m_pass != Pass::Counting; ++n) {
        if (maxRecords > 0 ? n >= maxRecords : read && slice.over())
            break;
        read = true;
        if (!readRecord())
            break;
    }
    if (m_percent < 100 && m_total > 0)
        m_percent = std::max(m_percent, int(std::min<std::int64_t>(100, m_read * 100 / m_total)));
    return progress();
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

// Reads the next record of the pass. False when the run has ended.
bool GridFill::readRecord()
{
    return m_pass == Pass::Orders ? readOrder() : readItem();
}

// Reads the next order in range of an order totals grid and sums its row.
bool GridFill::readOrder()
{
    const Status status = m_orders->next();
    if (!status) {
        if (status.runtimeCode != int(platform::tables::Code::RecordNotAvailable)) {
            fail(readError(QStringLiteral("SERVICO"), status));
            return false;
        }
        end(m_rows > 0 ? FillOutcome::Completed : FillOutcome::Cancelled);
        return false;
    }
    ++m_read;
    const startup::ServicoRecord& order = m_servico->rec;
    if (!cancelledOrder(order))
        sumRow(orderPart(order), nullptr);
    return true;
}

// The items of one order by ITE:CHAVE_01; an order without items has one blank row (not in
// the monthly grid).
bool GridFill::orderItems(const startup::Work01Record& part, std::int32_t deliverer,
                          std::int64_t number)
{
    Status status = m_itens->setKeyFrom(QStringLiteral("CHAVE_01"),
                                        {Value(std::int64_t(deliverer)), Value(number)});
    bool anyItem = false;
    while (status) {
        status = m_itens->next();
        if (!status)
            break;
        const startup::ItensRecord& item = m_itens->rec;
        if (item.codigoEntregador != deliverer || item.numeroServico.raw() != number)
            break;
        anyItem = true;
        takeItem(part, item);
    }
    if (!status && status.runtimeCode != int(platform::tables::Code::RecordNotAvailable)) {
        fail(readError(QStringLiteral("ITENS"), status));
        return false;
    }
    if (!anyItem && m_kind != FillKind::MonthlyItemMovement)
        sumRow(part, nullptr);
    return true;
}

// Reads the next item (in file order, or of the deliverer's number range) and sums it when
// its order is in the selection.
bool GridFill::readItem()
{
    if (m_itemReading == ItemReading::ByOrder) {
        if (m_lookup >= m_lookups.size()) {
            end(m_rows > 0 ? FillOutcome::Completed : FillOutcome::Cancelled);
            return false;
        }
        const PendingOrder& order = m_pending[m_lookups[m_lookup++]];
        ++m_read;
        return orderItems(order.part, order.part.codigoEntregador,
                          std::int64_t(m_lookups[m_lookup - 1] & 0xffffffffu));
    }
    const Status status = m_items->next();
    if (!status) {
        if (status.runtimeCode != int(platform::tables::Code::RecordNotAvailable)) {
            fail(readError(QStringLiteral("ITENS"), status));
            return false;
        }
        if (m_itemReading == ItemReading::ByNumberRange) {
            // The deliverer's orders without items count as read too.
            m_read += std::max<std::int64_t>(0, m_range->second.orders - m_range->second.met);
            ++m_range;
            if (openNextRange())
                return true;
            if (m_state != State::Reading)
                return false;
        }
        finishItems();
        return false;
    }
    if (m_itemReading == ItemReading::InFileOrder)
        ++m_read;
    const startup::ItensRecord& item = m_itens->rec;
    const auto order = m_pending.find(orderId(item.codigoEntregador, item.numeroServico.raw()));
    if (order == m_pending.end())
        return true;   // an item of an order outside the selection
    if (!order->anyItem && m_itemReading == ItemReading::ByNumberRange) {
        ++m_read;
        ++m_range->second.met;
    }
    order->anyItem = true;
    takeItem(order->part, item);
    return true;
}

// Every item was read: the orders of the selection without any item have their blank row.
void GridFill::finishItems()
{
    if (m_kind != FillKind::MonthlyItemMovement) {
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
            if (!it->anyItem)
                sumRow(it->part, nullptr);
        }
    }
    m_pending.clear();
    end(m_rows > 0 ? FillOutcome::Completed : FillOutcome::Cancelled);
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
    m_pending.clear();
    m_pending.squeeze();
    m_columnKeys.clear();
    m_ranges.clear();
    m_lookups.clear();
    m_lookups.shrink_to_fit();
    m_orders.reset();
    m_items.reset();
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
