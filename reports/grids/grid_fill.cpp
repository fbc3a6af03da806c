// The fill processes of the grid reports.
//
// States: NotStarted → Reading (tables open, the order view positioned, the work table's
// transaction begun and its keys suspended) → Ended (outcome set; the keys built again and the
// transaction committed only for a completed run, the tables released by finish()). Orders and
// items are read side by side in the order of the deliverer code and the order number, so each
// order's items come without a search.
#include "reports/grids/grid_fill.h"

#include "platform/tables/typed.h"
#include "shell/procedure_context.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"
#include "startup/tables/work01.h"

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
constexpr int WorkTableWaitMs = 2000;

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

GridFill::GridFill(shell::ProcedureContext& context, FillKind kind,
                   const GridSelection& selection, QString workTablePath)
    : m_context(context), m_kind(kind), m_selection(selection),
      m_workPath(std::move(workTablePath))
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

    // The run's work table starts empty, whatever an earlier run left in its file.
    auto& work = m_context.tables().table(startup::work01Table());
    if (m_context.useCount(work) == 0) {
        work.setFileName(m_workPath);
        if (const Status created = work.create(); !created) {
            fail(QStringLiteral("WORK01"), readError(QStringLiteral("WORK01"), created));
            return false;
        }
    }
    m_work = &m_context.useTable(startup::work01Table());
    m_servico = &m_context.useTable(startup::servicoTable());
    if (readsItems(m_kind))
        m_itens = &m_context.useTable(startup::itensTable());
    for (const auto* table : {static_cast<platform::tables::TableInstance*>(m_work),
                              static_cast<platform::tables::TableInstance*>(m_servico),
                              static_cast<platform::tables::TableInstance*>(m_itens)}) {
        if (table && !table->isOpen()) {
            fail(table->decl().label, QStringLiteral("Erro: o arquivo %1 não pôde ser aberto.")
                                          .arg(table->decl().label));
            return false;
        }
    }
    m_total = m_servico->records();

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
    m_orders->expectRows(256);
    Status status = m_orders->status() ? m_orders->setFrom({low}) : m_orders->status();
    if (!status) {
        fail(QStringLiteral("SERVICO"), readError(QStringLiteral("SERVICO"), status));
        return false;
    }
    if (m_itens) {
        m_items = std::make_unique<View>(
            *m_itens, QStringLiteral("CHAVE_01"),
            std::vector<Condition>{
                {QStringLiteral("CODIGOENTREGADOR"), CompareOp::GreaterEqual, low},
                {QStringLiteral("CODIGOENTREGADOR"), CompareOp::LessEqual, high}});
        m_items->expectRows(256);
        status = m_items->status() ? m_items->setFrom({low}) : m_items->status();
        if (!status) {
            fail(QStringLiteral("ITENS"), readError(QStringLiteral("ITENS"), status));
            return false;
        }
    }
    status = m_context.tables().begin({m_work}, WorkTableWaitMs);
    if (!status) {
        fail(QStringLiteral("WORK01"), readError(QStringLiteral("WORK01"), status));
        return false;
    }
    m_inTransaction = true;
    // The run's own work table takes its keys once, after its rows, instead of at every add.
    if (status = m_work->suspendKeys(); !status) {
        fail(QStringLiteral("WORK01"), readError(QStringLiteral("WORK01"), status));
        return false;
    }
    m_state = State::Reading;
    return true;
}

FillProgress GridFill::step()
{
    for (int i = 0; i < RecordsPerStep && m_state == State::Reading; ++i) {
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

// Reads the next order in range and writes its rows. False when the scan has ended.
bool GridFill::readOrder()
{
    const Status status = m_orders->next();
    if (!status) {
        if (status.runtimeCode != int(platform::tables::Code::RecordNotAvailable)) {
            fail(QStringLiteral("SERVICO"), readError(QStringLiteral("SERVICO"), status));
            return false;
        }
        end(m_rows > 0 ? FillOutcome::Completed : FillOutcome::Cancelled);
        return false;
    }
    if (!cancelledOrder(m_servico->rec) && !writeRows())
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
bool GridFill::writeRows()
{
    const startup::ServicoRecord& order = m_servico->rec;
    startup::Work01Record& row = m_work->rec;
    // The order's part of its rows, made once for all its items.
    startup::Work01Record orderPart;
    orderPart.codigoEntregador = order.codigoEntregador;
    orderPart.codigoCliente = order.codigoCliente;
    orderPart.valorTotalServico = *platform::Decimal<11, 2>::fromRaw(order.valorServico.raw());
    orderPart.valorTotalPago = *platform::Decimal<11, 2>::fromRaw(order.valorPago.raw());
    if (m_kind != FillKind::ItemFabricMovement)
        orderPart.cliente = order.nomeCliente.left(30);
    orderPart.anoMes = m_kind == FillKind::MonthlyItemMovement
                           ? dayKey(order.dataLancamento)
                           : yearMonthKey(order.dataLancamento);
    const auto writeRow = [&](const startup::ItensRecord* item) {
        row = orderPart;
        if (m_kind != FillKind::OrderTotals) {
            const QString roupa = item ? item->nomeRoupa : QString();
            const QString tecido = item ? item->nomeTecido : QString();
            row.roupa = roupa;
            row.tecido = tecido;
            if (item) {
                row.quantidade = item->quantidade;
                row.valor = item->precoTotal;
            }
            if (m_kind == FillKind::ItemFabricMovement)
                row.roupaTecido = item ? garmentFabricText(roupa, tecido) : QString();
        }
        const Status added = m_work->add();
        if (!added) {
            fail(QStringLiteral("WORK01"),
                 QStringLiteral("Erro: (%1) %2 tentando gravar um registro do arquivo WORK01.")
                     .arg(added.runtimeCode)
                     .arg(added.runtimeText));
            return false;
        }
        ++m_rows;
        return true;
    };
    if (!m_itens)
        return writeRow(nullptr);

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
        if (!writeRow(&m_itens->rec))
            return false;
    }
    if (!anyItem && m_kind != FillKind::MonthlyItemMovement)
        return writeRow(nullptr);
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
    fail(QStringLiteral("ITENS"), readError(QStringLiteral("ITENS"), status));
    return false;
}

void GridFill::fail(const QString& table, const QString& text)
{
    (void)table;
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
    if (m_inTransaction) {
        m_inTransaction = false;
        if (m_outcome == FillOutcome::Completed) {
            Status committed = m_work->restoreKeys();
            if (committed)
                committed = m_context.tables().commit();
            else
                m_context.tables().rollback();
            if (!committed) {
                m_error = readError(QStringLiteral("WORK01"), committed);
                m_outcome = FillOutcome::Failed;
            }
        } else {
            m_context.tables().rollback();
        }
    }
    m_orders.reset();
    m_items.reset();
    const auto release = [this](auto*& table) {
        if (table)
            m_context.releaseTable(*table);
        table = nullptr;
    };
    release(m_itens);
    release(m_servico);
    release(m_work);
    return m_outcome;
}

} // namespace reports::grids
