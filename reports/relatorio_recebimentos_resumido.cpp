// RelatorioRecebimentos_resumido: the summary intake report.

#include "reports/relatorio_recebimentos_resumido.h"

#include "reports/keyed_lookups.h"
#include "reports/order_collection.h"
#include "reports/report_support.h"

#include "platform/report/band_printer.h"
#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "startup/order_marks.h"
#include "startup/tables/entregador.h"
#include "startup/tables/servico.h"

namespace reports {

using namespace platform::report;
using namespace shell::reporting;
namespace tables = platform::tables;

namespace {

// Band names of the second grouping level; the constructor pairs them with the pedido key, and
// layout() defines bands with these same names.
const QString OrderHeader = QStringLiteral("GRUPO_NOTA");
const QString OrderFooter = QStringLiteral("TOTAL_NOTA");

// Groups the sorted rows by deliverer and then by order, printing no item lines: each row only
// feeds the open groups, so the order footer carries the sum of that order's items and the
// deliverer footer the sum of all the deliverer's orders.
class RelatorioRecebimentosResumido final : public DelivererRowsReport {
public:
    RelatorioRecebimentosResumido(shell::ProcedureContext& context,
                                  const shell::ReportRange& range, SelectedItemsQueue rows)
        : DelivererRowsReport(
              context, range, std::move(rows),
              {keyOn<&ItemRow::entregador>(), keyOn<&ItemRow::pedido>()},
              {{DelivererHeader, DelivererFooter}, {OrderHeader, OrderFooter}},
              [this](int level) { return header(level); },
              [](int level, const tables::Value&, const std::optional<ReportGroups::Total>& total,
                 bool complete) {
                  // Level 0 is the deliverer footer and level 1 the order footer; totalLabel joins
                  // the prefix directly, so a finished run prints "Total Entregador>" and a
                  // stopped one "Parcial da Nota>". The SERVICO table is passed as moreTables, so
                  // it opens after ENTREGADOR.
                  return totalValues(level == 0 ? QStringLiteral(" Entregador>")
                                                : QStringLiteral(" da Nota>"),
                                     QStringLiteral("TOTAL"), total, complete);
              },
              {&context.tables().table(startup::servicoTable())}),
          m_servico(context.tables().table(startup::servicoTable()))
    {
    }

    ReportLayout layout() override;
    void printRecord(BandPrinter& printer) override
    {
        // printRecord prints nothing itself; start() gets the row's deliverer and order as the
        // values of the two levels, in the same order as the levels passed to the constructor.
        const ItemRow r = rowAs<ItemRow>();
        groups().start(printer, {std::int64_t(r.entregador), std::int64_t(r.pedido)});
        groups().add(r.total);
    }

private:
    BandValues header(int level)
    {
        const ItemRow r = rowAs<ItemRow>();
        // Level 0 is the deliverer header, filled with the name looked up in ENTREGADOR; any other
        // level is the order header.
        if (level == 0) {
            return delivererHeaderValues(bandField<&ItemRow::entregador>(), entregador(),
                                         r.entregador);
        }
        // LOC:SITUACAO has no row slot; it is filled here from state() and printed by the order
        // header band defined in layout().
        return rowValues<&ItemRow::pedido, &ItemRow::cliente, &ItemRow::nomeCliente,
                         &ItemRow::entrada>(r)
            .setText(QStringLiteral("LOC:SITUACAO"), state(r.entregador, r.pedido));
    }

    // The rows are in order first; then the settlement of each of their orders is read, in a
    // pass through the order key when they are many, before the printing: looked up order by
    // order while printing, each cost a read of its own.
    bool preparesOrder() const override { return true; }
    // Runs over several time slices: while the base class is still sorting it returns false. The
    // first call that finds the rows sorted registers every row's (deliverer, order) pair and
    // starts the lookups once, guarded by m_gathered. Later calls only step the lookups until they
    // finish or the slice ends.
    bool prepare(const platform::TimeSlice& slice) override
    {
        if (!m_gathered) {
            if (!DelivererRowsReport::prepare(slice))
                return false;
            m_settlements.clear();
            for (int i = 0; i < rows().size(); ++i) {
                const auto& row = rows().at(i);
                m_settlements.need(slotValue<&ItemRow::entregador>(row),
                                   slotValue<&ItemRow::pedido>(row));
            }
            m_settlements.start();
            m_gathered = true;
            // When the sort used up the slice, return without stepping; the runner calls again
            // with a new slice.
            if (slice.over())
                return m_settlements.done();
        }
        while (m_settlements.step() && !slice.over()) {
        }
        return m_settlements.done();
    }
    int preparedPercent() const override
    {
        constexpr int Sorting = 60;
        // Sorting counts as the first 60% and the settlement reads as the remaining 40%. For
        // example, lookups at 50% give 60 + 50*40/100 = 80, and a sort at 50% gives 50*60/100 =
        // 30.
        return m_gathered ? Sorting + m_settlements.percent() * (100 - Sorting) / 100
                          : DelivererRowsReport::preparedPercent() * Sorting / 100;
    }
    // Clearing the lookups and m_gathered makes the next run gather the settlements again.
    void closeTables() override
    {
        m_settlements.clear();
        m_gathered = false;
        DelivererRowsReport::closeTables();
    }

    // The order's state as it stood when the report was prepared; blank when the order is gone.
    // An order whose read failed is read here.
    QString state(std::int32_t deliverer, std::int32_t number)
    {
        // A known pair holds exactly one value, the State that keepState stored; a null find means
        // the lookup met no such order, so the header shows blank.
        if (m_settlements.known(deliverer, number)) {
            const KeyedLookups::Values* kept = m_settlements.find(deliverer, number);
            return kept ? stateText(State(std::get<std::int64_t>(kept->front()))) : QString();
        }
        // Fallback direct read through CHAVE_06, for a pair the lookups do not know; the record is
        // cleared first so no field of an earlier order is left over.
        m_servico.rec = startup::ServicoRecord{};
        m_servico.rec.codigoEntregador = deliverer;
        m_servico.rec.numeroServico = *platform::Decimal<9, 0>::fromInteger(number);
        if (!m_servico.get(QStringLiteral("CHAVE_06")))
            return {};
        return stateText(stateOf(m_servico.rec));
    }

    // The values are stored in the lookups as int64, so this underlying type must match what
    // keepState writes and state() reads.
    enum class State : std::int64_t { Open, Settled, Cancelled };
    static State stateOf(const startup::ServicoRecord& order)
    {
        // A zero baixaServico means the order has not been settled; only settled orders are then
        // checked for cancellation.
        if (order.baixaServico == 0)
            return State::Open;
        return startup::isCancelledOrder(order) ? State::Cancelled : State::Settled;
    }
    static QString stateText(State state)
    {
        switch (state) {
        case State::Open:
            return QStringLiteral("* EM ABERTO *");
        case State::Cancelled:
            return QStringLiteral("* ") + startup::cancelledMark() + QStringLiteral(" *");
        // Settled breaks out of the switch, so it, and any value outside the enum, prints "*
        // BAIXADA *".
        case State::Settled:
            break;
        }
        return QStringLiteral("* BAIXADA *");
    }

    // What isCancelledOrder() reads of an order; only the state is kept of them.
    inline static const QStringList SettlementFields = {
        QStringLiteral("BAIXASERVICO"), QStringLiteral("VALORPAGO"),
        QStringLiteral("VALORSERVICO"), QStringLiteral("OBS")};
    // Receives the read values in SettlementFields order. Each value is set by column name into a
    // blank record, so isCancelledOrder sees the same fields a full read would give it. The values
    // are then replaced by the single State, which is what state() reads with front().
    static void keepState(KeyedLookups::Values& values)
    {
        startup::ServicoRecord order;
        const auto& def = startup::servicoTable();
        for (qsizetype i = 0; i < SettlementFields.size(); ++i) {
            def.column(std::size_t(def.decl().fieldIndex(SettlementFields[i])))
                .set(order, values[std::size_t(i)]);
        }
        values = {std::int64_t(stateOf(order))};
    }

    tables::Table<startup::ServicoRecord>& m_servico;
    // Declared after m_servico because its initializer uses m_servico; reordering these members
    // would hand it an unbound reference.
    KeyedLookups m_settlements{m_servico,
                               {QStringLiteral("CHAVE_06"), QStringLiteral("CODIGOENTREGADOR"),
                                QStringLiteral("NUMEROSERVICO"), SettlementFields, keepState}};
    bool m_gathered = false;
};

// The title carries Numero3 and Numero4, so it exceeds ShortTitle and shopLayout moves it onto a
// line of its own. The layout has no column headings.
ReportLayout RelatorioRecebimentosResumido::layout()
{
    const QString title = orderNumbersTitle(
        QStringLiteral("Relatório de Entradas (RESUMIDO), de: %1 Até: %2"), range());
    ReportLayout layout = shopLayout(app(), title, {});
    const FontSpec navy = arial(9, Navy);
    const FontSpec plain = arial(9);
    FontSpec bold = plain;
    bold.bold = true;
    auto& b = layout.bands;
    // Label at x 83, code at x 802, 40 below the top of a band 250 high.
    b.push_back(delivererHeaderBand(bandField<&ItemRow::entregador>(), 83, 802, 250, 40));
    b.push_back({OrderHeader, BandKind::GroupHeader, 200,
                 {textElement(83, 20, QStringLiteral("Nota:"), plain),
                  fieldElement(450, 20, 700, bandField<&ItemRow::pedido>(),
                               QString::fromLatin1(OrderPicture), bold, Align::Right),
                  textElement(1250, 20, QStringLiteral("Cliente:"), plain),
                  fieldElement(1800, 20, 560, bandField<&ItemRow::cliente>(),
                               QString::fromLatin1(CodePicture), plain),
                  fieldElement(2400, 20, 2900, bandField<&ItemRow::nomeCliente>(),
                               QStringLiteral("s40"), plain),
                  textElement(5000, 20, QStringLiteral("Entrada:"), plain),
                  fieldElement(5600, 20, 750, bandField<&ItemRow::entrada>(),
                               QString::fromLatin1(DatePicture), plain),
                  fieldElement(6400, 20, 1400, QStringLiteral("LOC:SITUACAO"),
                               QStringLiteral("s20"), plain, Align::Center)}});
    // The order footer is closed by a double rule; the deliverer footer below uses a single rule
    // and navy text, so the two totals can be told apart.
    b.push_back({OrderFooter, BandKind::GroupFooter, 300,
                 {lineElement(4700, 10, 3000, 0), lineElement(4700, 40, 3000, 0),
                  fieldElement(3800, 70, 2100, QStringLiteral("ROTULO"), {}, plain, Align::Right),
                  fieldElement(6000, 70, 1470, QStringLiteral("TOTAL"),
                               QString::fromLatin1(TotalPicture), plain, Align::Right)}});
    b.push_back({DelivererFooter, BandKind::GroupFooter, 300,
                 {lineElement(4700, 20, 3000, 0),
                  fieldElement(3800, 60, 2100, QStringLiteral("ROTULO"), {}, navy, Align::Right),
                  fieldElement(6000, 60, 1470, QStringLiteral("TOTAL"),
                               QString::fromLatin1(TotalPicture), navy, Align::Right)}});
    return layout;
}

} // namespace

// The procedure name ends in _2, while the PDF file keeps the plain name.
ReportProcedureSettings relatorioRecebimentosResumidoSettings()
{
    return reportSettings(QStringLiteral("RelatorioRecebimentos_resumido_2"),
                          QStringLiteral("RelatorioRecebimentos_resumido.PDF"));
}

std::unique_ptr<ItemCollector> makeIntakeSummaryCollector(shell::ProcedureContext& context,
                                                          const shell::ReportRange& range)
{
    // Selects by deliverer and order number only; no dates or names are applied.
    OrderItemsSelection s = ordersNumbered(range);
    return std::make_unique<OrderItemsCollector>(context, std::move(s));
}

// Takes ownership of the collected rows; sorting and the settlement reads happen later, in
// prepare().
std::unique_ptr<ReportJob> makeRelatorioRecebimentosResumido(shell::ProcedureContext& context,
                                                             const shell::ReportRange& range,
                                                             SelectedItemsQueue rows)
{
    return std::make_unique<RelatorioRecebimentosResumido>(context, range, std::move(rows));
}

} // namespace reports
