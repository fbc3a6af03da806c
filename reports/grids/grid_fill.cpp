// The fill processes of the grid reports.
//
// States: NotStarted → Reading (tables open, the orders in range counted, the order view
// positioned) → Ended (outcome set; the tables released by finish()). Orders and items are read
// side by side in the order of the deliverer code and the order number, so each order's items
// come without a search, and every row is summed into the crosstab as it is made.
#include "reports/grids/grid_fill.h"

#include "platform/codepage/text_clip.h"
#include "platform/tables/typed.h"
#include "shell/procedure_context.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"
#include "startup/tables/work01.h"

#include <QElapsedTimer>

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
    std::vector<Condition> orderConditions = {
        {QStringLiteral("CODIGOENTREGADOR"), CompareOp::GreaterEqual, low},
        {QStringLiteral("CODIGOENTREGADOR"), CompareOp::LessEqual, high},
        {QStringLiteral("DATALANCAMENTO"), CompareOp::GreaterEqual,
         std::int64_t(m_period.first.value)},
        {QStringLiteral("DATALANCAMENTO"), CompareOp::LessEqual,
         std::int64_t(m_period.last.value)}};
    // No condition on the client when none was chosen: every name is taken.
    if (!m_selection.cliente1.trimmed().isEmpty()) {
        orderConditions.push_back(
            {QStringLiteral("NOMECLIENTE"), CompareOp::Equal, m_selection.cliente1});
    }
    m_orders = std::make_unique<View>(*m_servico, QStringLiteral("CHAVE_06"), orderConditions);
    m_orders->expectRows(4096);
    Status status = m_orders->status();
    // The progress counts the orders that will be read, not every order of the file.
    if (status)
        m_total = m_orders->records(&status);
    if (status)
        status = m_orders->setFrom({low});
    if (!status) {
        fail(readError(QStringLiteral("SERVICO"), status));
        return false;
    }
    if (m_itens) {
        m_items = std::make_unique<View>(
            *m_itens, QStringLiteral("CHAVE_01"),
            std::vector<Condition>{
                {QStringLiteral("CODIGOENTREGADOR"), CompareOp::GreaterEqual, low},
                {QStringLiteral("CODIGOENTREGADOR"), CompareOp::LessEqual, high}});
        m_items->expectRows(4096);
        status = m_items->status() ? m_items->setFrom({low}) : m_items->status();
        if (!status) {
            fail(readError(QStringLiteral("ITENS"), status));
            return false;
        }
    }
    m_state = State::Reading;
    return true;
}

FillProgress GridFill::step(std::int64_t maxOrders)
{
    QElapsedTimer slice;
    slice.start();
    const qint64 sliceNs = std::chrono::nanoseconds(StepSlice).count();
    for (std::int64_t n = 0; m_state == State::Reading; ++n) {
        if (maxOrders > 0 ? n >= maxOrders : slice.nsecsElapsed() >= sliceNs)
            break;
        if (!readOrder())
            break;
    }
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
    p.text = p.finished && m_outcome == FillOutcome::Completed
                 ? CompletedText
                 : QStringLiteral("%1% Completados").arg(m_percent, 3);
    return p;
}

// Reads the next order in range and sums its rows. False when the scan has ended.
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
    if (!cancelledOrder(m_servico->rec) && !sumRows())
        return false;
    ++m_read;
    if (m_percent < 100 && m_total > 0)
        m_percent = int(std::min<std::int64_t>(100, m_read * 100 / m_total));
    return true;
}

// The order grids leave cancelled orders out: an order is settled at hand-over only when paid
// in full, so a settled order that owes something (or is worth nothing) was cancelled.
bool GridFill::cancelledOrder(const startup::ServicoRecord& order) const
{
    return m_kind == FillKind::OrderTotals && order.baixaServico != 0
        && !(order.valorPago == order.valorServico && !order.valorServico.isZero());
}

// The rows of the order in SERVICO's buffer: one per item (the item kinds), one with blank item
// fields for an order without items (not in the monthly grid), one per order (order totals).
// Each row is made as a work table would have kept it (texts without trailing blanks) and
// summed into the model as the grid reads it.
bool GridFill::sumRows()
{
    const startup::ServicoRecord& order = m_servico->rec;
    // The order's part of its rows, made once for all its items.
    startup::Work01Record orderPart;
    orderPart.codigoEntregador = order.codigoEntregador;
    orderPart.codigoCliente = order.codigoCliente;
    orderPart.valorTotalServico = *platform::Decimal<11, 2>::fromRaw(order.valorServico.raw());
    orderPart.valorTotalPago = *platform::Decimal<11, 2>::fromRaw(order.valorPago.raw());
    if (m_kind != FillKind::ItemFabricMovement)
        orderPart.cliente = platform::clipped(order.nomeCliente.left(30));
    orderPart.anoMes = platform::clipped(m_kind == FillKind::MonthlyItemMovement
                                             ? dayKey(order.dataLancamento)
                                             : yearMonthKey(order.dataLancamento));
    startup::Work01Record row;
    const auto sumRow = [&](const startup::ItensRecord* item) {
        row = orderPart;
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
    };
    if (!m_itens) {
        sumRow(nullptr);
        return true;
    }

    const auto itemKey = [this] {
        return std::pair(m_itens->rec.codigoEntregador, m_itens->rec.numeroServico.raw());
    };
    const std::pair orderKey(order.codigoEntregador, order.numeroServico.raw());
    bool anyItem = false;
    while (true) {
        if (!m_itemPending && !m_itemsEnded && !nextItem())
            return false;
        if (m_itemsEnded || itemKey() > orderKey)
            break;
        m_itemPending = false;
        if (itemKey() < orderKey)
            continue;   // an item of an order outside the selection
        anyItem = true;
        if (m_kind == FillKind::MonthlyItemMovement && m_itens->rec.nomeRoupa.trimmed().isEmpty())
            continue;
        sumRow(&m_itens->rec);
    }
    if (!anyItem && m_kind != FillKind::MonthlyItemMovement)
        sumRow(nullptr);
    return true;
}

bool GridFill::nextItem()
{
    const Status status = m_items->next();
    if (status) {
        m_itemPending = true;
        return true;
    }
    if (status.runtimeCode == int(platform::tables::Code::RecordNotAvailable)) {
        m_itemsEnded = true;
        return true;
    }
    fail(readError(QStringLiteral("ITENS"), status));
    return false;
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
}

FillOutcome GridFill::finish()
{
    if (m_state == State::Reading)
        end(FillOutcome::Cancelled);
    // A run that did not complete leaves no half-summed grid behind.
    if (m_outcome != FillOutcome::Completed)
        m_model = CrosstabModel();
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
