// The item rankings by quantity and by value.

#include "reports/ranking_itens.h"

#include "reports/order_collection.h"
#include "reports/report_support.h"
#include "startup/order_items.h"

#include "platform/report/band_printer.h"
#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"

#include <QHash>

#include <unordered_map>

namespace reports {

using namespace platform::report;
using namespace shell::reporting;
namespace tables = platform::tables;

namespace {

// Band names that link the bands layout() declares to the ones printRecord(), closeMonth() and
// finish() print, so each name must match in both places.
const QString MonthHeader = QStringLiteral("GRUPO_PERIODO");
const QString Detail = QStringLiteral("DETAIL1");
const QString MonthFooter = QStringLiteral("TOTAL_PERIODO");
const QString GrandTotal = QStringLiteral("TOTAL_GERAL");

using Sum = platform::Decimal<11, 2>;

// Merges each accepted item into the row of its month and garment and fabric text. The names
// of an item are looked up as stored (with the month's number) before the row's text is made:
// the text and its month are made once per stored pair of names, not once per item.
class RankingCollector final : public OrderItemsCollector {
public:
    using OrderItemsCollector::OrderItemsCollector;

    // Merges the current item into the row of its month and stored names. The total price goes
    // into valor and the quantity into quantidade. Both sums are checked before either is written,
    // so an item that would overflow leaves its row unchanged. It then stops the collection with
    // an error that names the row's text.
    bool addRow(SelectedItemsQueue& rows, QString& error) override
    {
        const startup::ItensRecord& i = item();
        const auto value = Sum::from(i.precoTotal);
        const auto quantity = Sum::from(i.quantidade);
        // The month is part of the cache key, so the same names on items of two months reach two
        // different rows.
        const StoredNames stored{monthNumber(facts().entryDay), i.nomeRoupa, i.nomeTecido};
        auto seen = m_stored.find(stored);
        // On the first sight of this month and name pair, rowOf() finds or appends the row. Later
        // items with the same pair skip building the text.
        if (seen == m_stored.end())
            seen = m_stored.emplace(stored, rowOf(stored, rows)).first;
        SelectedItem& row = rows.at(seen->second);
        Sum& rowValue = slotRef<&RankingRow::valor>(row);
        Sum& rowQuantity = slotRef<&RankingRow::quantidade>(row);
        const auto newValue = platform::checkedAdd(rowValue, *value);
        const auto newQuantity = platform::checkedAdd(rowQuantity, *quantity);
        if (!newValue || !newQuantity) {
            error = QStringLiteral("Soma grande demais para o ranking: %1")
                        .arg(slotValue<&RankingRow::roupaTecido>(row));
            return false;
        }
        rowValue = *newValue;
        rowQuantity = *newQuantity;
        // Pieces track the running quantity sum as toInteger() gives it, rather than being counted
        // separately.
        slotRef<&RankingRow::pecas>(row) = std::int32_t(newQuantity->toInteger());
        return true;
    }

    // Both maps hold positions in the queue that addRow() filled, so they are cleared along with
    // the collection.
    void close() override
    {
        m_rows.clear();
        m_stored.clear();
        OrderItemsCollector::close();
    }

private:
    // A month (year * 100 + month, 0 outside the calendar) and the names as an item stores them.
    struct StoredNames {
        int month = 0;
        QString garment;
        QString fabric;
        // Equality and StoredNamesHash cover the same three fields, as the unordered_map needs.
        bool operator==(const StoredNames&) const = default;
    };
    struct StoredNamesHash {
        std::size_t operator()(const StoredNames& n) const
        {
            return qHashMulti(0, n.month, n.garment, n.fabric);
        }
    };

    // For example, a day in March 2024 gives 202403. A day number that dateFromDayNumber() cannot
    // turn into a date gives 0.
    static int monthNumber(std::int32_t day)
    {
        const auto date = platform::dateFromDayNumber(platform::DayNumber{day});
        return date ? date->year * 100 + date->month : 0;
    }

    // The row of the month and text those names make (names that differ only in trailing
    // blanks, or split otherwise between garment and fabric, make the same text), added empty
    // when it is the first.
    int rowOf(const StoredNames& stored, SelectedItemsQueue& rows)
    {
        // The month as six digits, padded with zeros (202403 gives "202403", 0 gives "000000").
        // Ranking later prints it by splitting it into month and year.
        const QString month = stored.month == 0
                                  ? QStringLiteral("000000")
                                  : QStringLiteral("%1").arg(stored.month, 6, 10, QLatin1Char('0'));
        // Garment and fabric are joined by one space, so different splits of the same words
        // produce the same text.
        const QString text = trimmedName(stored.garment) + u' ' + trimmedName(stored.fabric);
        // A unit separator between month and text keeps the month's digits from running into the
        // text. The mapped value is rows.size() taken before the append, which is the index the
        // new row gets.
        const auto [it, added] = m_rows.try_emplace(month + u'\x1f' + text, rows.size());
        if (added) {
            RankingRow row;
            row.mes = month;
            row.roupaTecido = text;
            rows.append(toSlots(std::move(row)));
        }
        return it->second;
    }

    std::unordered_map<QString, int> m_rows;                           // by month and text
    std::unordered_map<StoredNames, int, StoredNamesHash> m_stored;   // by stored names
};

// Prints the rows the collector built, in rankingKey() order, as one group per month. Each month
// has a header, up to numero7 detail lines and a footer with its total. A grand total follows the
// last month.
class Ranking final : public QueueReportJob {
public:
    Ranking(RankingBy by, shell::ProcedureContext& context, const shell::ReportRange& range,
            SelectedItemsQueue rows)
        : QueueReportJob(context, std::move(rows), {}, rankingKey(by)), m_by(by),
          m_perMonth(range.numero7)
    {
    }

    // Only the first Numero7 rows of each month are read.
    ReadOutcome readNext() override
    {
        // Skips every row past the m_perMonth-th of its month. This works because rankingKey()
        // puts the month first, so each month's rows arrive together. With a limit of 10, the 11th
        // and later rows of a month are passed over. With a limit of 0 or less, every row is
        // passed over until End.
        for (;;) {
            if (QueueReportJob::readNext() == ReadOutcome::End)
                return ReadOutcome::End;
            const QString& month = slotValue<&RankingRow::mes>(row());
            if (month != m_rankMonth) {
                m_rankMonth = month;
                m_position = 0;
            }
            if (++m_position <= m_perMonth)
                return ReadOutcome::Record;
        }
    }

    ReportLayout layout() override;

    void printRecord(BandPrinter& printer) override
    {
        const RankingRow r = rowAs<RankingRow>();
        // A change of month closes the previous month's footer before the new month's header is
        // printed.
        if (m_open && r.mes != m_month)
            closeMonth(printer, true);
        if (!m_open) {
            m_month = r.mes;
            printer.printBand(MonthHeader,
                              BandValues().setText(QStringLiteral("LOC:MES_ANO"),
                                                   m_month.mid(4, 2) + u'/' + m_month.left(4)));
            m_open = true;
        }
        const Sum& amount = ranked(r);
        // checkedAdd() gives no value on overflow. From then on the total stays empty, and its
        // footer prints the label without an amount.
        m_monthTotal = m_monthTotal ? platform::checkedAdd(*m_monthTotal, amount) : m_monthTotal;
        m_grandTotal = m_grandTotal ? platform::checkedAdd(*m_grandTotal, amount) : m_grandTotal;
        BandValues line;
        // The text is cut to 30 characters, matching the detail field's "s30" picture.
        line.setText(bandField<&RankingRow::roupaTecido>(), r.roupaTecido.left(30));
        setRanked(line, QStringLiteral("AMOUNT"), amount);
        printer.printBand(Detail, line);
    }

    void finish(BandPrinter& printer, bool complete) override
    {
        // When no row was printed, neither a month footer nor the grand total is printed.
        if (!m_open)
            return;
        closeMonth(printer, complete);
        BandValues v;
        v.setText(QStringLiteral("ROTULO"), totalLabel(QStringLiteral(" Geral>"), complete));
        if (m_grandTotal)
            setRanked(v, QStringLiteral("LOC:TOTAL_2"), *m_grandTotal);
        printer.printBand(GrandTotal, v);
    }

private:
    // This returns a reference into r, which must outlive its use. printRecord() keeps r alive
    // until the line is printed.
    const Sum& ranked(const RankingRow& r) const
    {
        return m_by == RankingBy::Quantity ? r.quantidade : r.valor;
    }

    // Quantities print with the decimals they have (kilos), so every total is the sum of the
    // lines above it as printed; values with their cents.
    void setRanked(BandValues& values, const QString& name, const Sum& amount) const
    {
        // A quantity is turned into text with two decimals from its raw value. A value goes
        // through setAmount() and the money picture layout() gives it.
        if (m_by == RankingBy::Quantity)
            values.setText(name, startup::quantityText(amount.raw(), 2));
        else
            values.setAmount(name, amount);
    }

    void closeMonth(BandPrinter& printer, bool complete)
    {
        BandValues v;
        v.setText(QStringLiteral("ROTULO"), totalLabel(QStringLiteral(">"), complete));
        if (m_monthTotal)
            setRanked(v, QStringLiteral("LOC:TOTAL_1"), *m_monthTotal);
        printer.printBand(MonthFooter, v);
        // Each month's total starts again from zero, even after the previous month's total
        // overflowed. The grand total keeps its overflowed state.
        m_monthTotal = Sum{};
        m_open = false;
    }

    RankingBy m_by;
    std::int32_t m_perMonth = 0;
    QString m_rankMonth;
    std::int32_t m_position = 0;
    QString m_month;
    bool m_open = false;
    // An empty optional marks a total that overflowed.
    std::optional<Sum> m_monthTotal = Sum{};
    std::optional<Sum> m_grandTotal = Sum{};
};

ReportLayout Ranking::layout()
{
    // The kind of ranking picks the title, the amount column's heading and whether the amount
    // fields take a picture.
    const bool byQuantity = m_by == RankingBy::Quantity;
    ReportLayout layout = shopLayout(
        app(),
        byQuantity ? QStringLiteral("Ranking dos Itens - QUANTIDADE")
                   : QStringLiteral("Ranking dos Itens - VALOR"),
        {columnHeading(1000, QStringLiteral("Roupa/Tecido")),
         columnHeading(4300, byQuantity ? QStringLiteral("Quantidade") : QStringLiteral("Valor"))});
    // Quantities come as their own texts; values through the money pictures.
    const QString amount = byQuantity ? QString() : QString::fromLatin1(AmountPicture);
    // The quantity fields take no picture because setRanked() already hands them finished text.
    const QString total = byQuantity ? QString() : QString::fromLatin1(TotalPicture);
    const FontSpec navy = arial(10, Navy, true);
    const FontSpec plain = arial(10);
    const FontSpec bold = arial(10, Black, true);
    auto& b = layout.bands;
    // The header's field reads LOC:MES_ANO, the name printRecord() sets.
    b.push_back({MonthHeader, BandKind::GroupHeader, 300,
                 {textElement(2200, 40, QStringLiteral("Período:"), navy),
                  fieldElement(3000, 40, 900, QStringLiteral("LOC:MES_ANO"), QStringLiteral("s7"),
                               navy)}});
    // The detail reads the text field and AMOUNT, the two names printRecord() sets on each line.
    b.push_back({Detail, BandKind::Detail, 180,
                 {fieldElement(1000, 0, 3000, bandField<&RankingRow::roupaTecido>(),
                               QStringLiteral("s30"), plain),
                  fieldElement(4000, 0, 1100, QStringLiteral("AMOUNT"), amount, plain,
                               Align::Right)}});
    // The month footer reads ROTULO and LOC:TOTAL_1, which closeMonth() sets.
    b.push_back({MonthFooter, BandKind::GroupFooter, 280,
                 {lineElement(3900, 20, 1200, 0),
                  fieldElement(2400, 60, 1500, QStringLiteral("ROTULO"), {}, bold, Align::Right),
                  fieldElement(4000, 60, 1100, QStringLiteral("LOC:TOTAL_1"), total, bold,
                               Align::Right)}});
    // The grand-total band reads ROTULO and LOC:TOTAL_2, which finish() sets.
    b.push_back({GrandTotal, BandKind::GroupFooter, 300,
                 {fieldElement(2400, 60, 1500, QStringLiteral("ROTULO"), {}, bold, Align::Right),
                  fieldElement(4000, 60, 1100, QStringLiteral("LOC:TOTAL_2"), total, bold,
                               Align::Right)}});
    return layout;
}

} // namespace

RowKey rankingKey(RankingBy by)
{
    // The month comes first, so each month's rows stay together for readNext() and printRecord().
    // Within a month, rows are ordered by the ranked amount, and the text settles ties.
    return {keyOn<&RankingRow::mes>(),
            by == RankingBy::Quantity ? keyOn<&RankingRow::quantidade>(true)
                                      : keyOn<&RankingRow::valor>(true),
            keyOn<&RankingRow::roupaTecido>()};
}

ReportProcedureSettings rankingSettings(RankingBy by)
{
    ReportProcedureSettings settings;
    const bool byQuantity = by == RankingBy::Quantity;
    // The kind of ranking picks both the procedure name and the PDF file name.
    settings.procedureName =
        byQuantity ? QStringLiteral("RankingItens_qtde_2") : QStringLiteral("RankingItens_valor_2");
    settings.pdfFileName = byQuantity ? QStringLiteral("RankingItens_qtde.PDF")
                                      : QStringLiteral("RankingItens_valor.PDF");
    return settings;
}

std::unique_ptr<ItemCollector> makeRankingCollector(shell::ProcedureContext& context,
                                                    const shell::ReportRange& range)
{
    // Deliverers run from numero1 to numero2. The period runs from day 1 of the month named by
    // numero4 and numero3 to the last day of the month named by numero6 and numero5.
    OrderItemsSelection s;
    s.firstDeliverer = range.numero1;
    s.lastDeliverer = range.numero2;
    const auto first = platform::dayNumberFromDate(range.numero4, range.numero3, 1);
    const auto lastDay = platform::lastDayOfMonth(range.numero6, range.numero5);
    const auto last = lastDay ? platform::dayNumberFromDate(range.numero6, range.numero5, *lastDay)
                              : std::nullopt;
    // A date that cannot be made, or a period that ends before it starts, selects nothing. The
    // zeros put into entryDays for missing ends are then never used to select.
    s.selectsNothing = !first || !last || first->value > last->value;
    s.entryDays = OrderItemsSelection::EntryDays{first ? first->value : 0,
                                                 last ? last->value : 0};
    s.client = range.cliente1;
    s.testsReadRowFields = true;   // the rows take the month, names and amounts alone
    return std::make_unique<RankingCollector>(context, std::move(s));
}

std::unique_ptr<ReportJob> makeRanking(RankingBy by, shell::ProcedureContext& context,
                                       const shell::ReportRange& range, SelectedItemsQueue rows)
{
    // The queued rows the collector filled are handed to the job, which takes numero7 from the
    // same range as its per-month limit.
    return std::make_unique<Ranking>(by, context, range, std::move(rows));
}

} // namespace reports
