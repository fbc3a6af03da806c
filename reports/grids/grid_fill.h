#pragma once
// The processes that fill a grid: the orders of a deliverer range, one client or all, and a
// period, read with their items, one work row per item (per order for the order totals grids),
// each summed into the grid's crosstab as it is made.

#include "reports/grids/crosstab_model.h"
#include "reports/grids/grid_members.h"

#include "platform/dates/dates.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace platform::tables {
template <class R> class Table;
class View;
}

namespace shell {
class ProcedureContext;
}

namespace startup {
struct ItensRecord;
struct ServicoRecord;
}

namespace reports::grids {

// What a parameter window leaves: Numero1 to Numero6 and Cliente1.
struct GridSelection {
    std::int32_t numero1 = 0;     // lowest deliverer code
    std::int32_t numero2 = 0;     // highest deliverer code
    QString cliente1;             // a client's name; empty: every client
    std::int32_t numero3 = 0;     // first month (the monthly grid's only month)
    std::int32_t numero4 = 0;     // its year (the monthly grid's only year)
    std::int32_t numero5 = 0;     // last month
    std::int32_t numero6 = 0;     // its year
};

// The first and the last day of the period, both included.
struct GridPeriod {
    platform::DayNumber first;
    platform::DayNumber last;
};

// The period of a selection: one month for the monthly grid, else from the first day of
// Numero3/Numero4 to the last of Numero5/Numero6. nullopt with the Portuguese reason (and the
// field it concerns: 3 to 6) for a month outside 1 to 12 or a year outside 1801 to 9999.
struct PeriodError {
    QString message;
    int field = 0;
};
std::optional<GridPeriod> gridPeriod(const GridSelection& selection, bool monthly,
                                     PeriodError* error = nullptr);

// WK01:ANOMES of an entry date: the year and then the month without a leading zero, padded to
// 6 ("20235 ", "202311"); for the monthly grid the day with two digits ("07    ").
QString yearMonthKey(platform::DayNumber day);
QString dayKey(platform::DayNumber day);
// WK01:ROUPATECIDO: the garment without trailing blanks, a blank, the fabric, cut to 30.
QString garmentFabricText(const QString& roupa, const QString& tecido);

enum class FillOutcome {
    Completed,   // rows were summed
    Cancelled,   // "Cancela", or nothing matched: the report prints nothing, without a message
    Failed,      // a read failed: the report prints nothing (error() says why)
};

struct FillProgress {
    int percent = 0;              // 0 to 100: orders read against the orders in range
    QString text;                 // "  5% Completados", "Processo Completado"
    bool finished = false;
};

// One run of a fill process over the context's SERVICO and ITENS for one grid. Each order in
// range (and each of its items, for the item grids) makes the row the grid would have had in a
// work table, and the row is summed into the run's crosstab at once: no row is written
// anywhere. start() opens the tables and counts the orders in range, step() reads for one
// slice of time, cancel() is "Cancela", finish() closes the tables; model() holds the cells.
class GridFill {
public:
    // The time one step may take, so the window keeps answering its keys and its button.
    static constexpr std::chrono::milliseconds StepSlice{50};
    static inline const QString WindowTitle = QStringLiteral("Processando Registros");
    static inline const QString MessageLine = QStringLiteral("Gravando itens selecionados...");
    static inline const QString CompletedText = QStringLiteral("Processo Completado");

    GridFill(shell::ProcedureContext& context, const GridMember& member,
             const GridSelection& selection);
    ~GridFill();
    GridFill(const GridFill&) = delete;
    GridFill& operator=(const GridFill&) = delete;

    // Opens the tables, counts the orders in range and positions at the first one. False when
    // the run is over already (an invalid period, a table that failed: see outcome() and
    // error()); call finish() either way.
    bool start();
    // Reads orders until the slice has passed or, when maxOrders is above 0, that many orders
    // were read.
    FillProgress step(std::int64_t maxOrders = 0);
    void cancel();
    FillOutcome finish();

    FillOutcome outcome() const { return m_outcome; }
    // The Portuguese reason of a failure, naming the table that failed.
    const QString& error() const { return m_error; }
    // The rows a work table would have held: one per item (or per order).
    std::int64_t rowsWritten() const { return m_rows; }
    std::int64_t ordersRead() const { return m_read; }
    // The orders of the selection, counted by start(): what the progress counts against.
    std::int64_t ordersToRead() const { return m_total; }
    FillProgress progress() const;
    // The grid's cells, rows and columns as summed so far (unsorted).
    CrosstabModel& model() { return m_model; }

private:
    enum class State { NotStarted, Reading, Ended };
    bool readOrder();
    bool cancelledOrder(const startup::ServicoRecord& order) const;
    bool sumRows();
    bool nextItem();
    void fail(const QString& text);
    void end(FillOutcome outcome);

    shell::ProcedureContext& m_context;
    const GridMember& m_member;
    FillKind m_kind;
    GridSelection m_selection;
    GridPeriod m_period;
    State m_state = State::NotStarted;
    FillOutcome m_outcome = FillOutcome::Cancelled;
    QString m_error;
    platform::tables::Table<startup::ServicoRecord>* m_servico = nullptr;
    platform::tables::Table<startup::ItensRecord>* m_itens = nullptr;
    std::unique_ptr<platform::tables::View> m_orders;
    std::unique_ptr<platform::tables::View> m_items;
    CrosstabModel m_model;
    bool m_itemPending = false;   // the item view holds an item not yet matched to an order
    bool m_itemsEnded = false;
    std::int64_t m_total = 0;
    std::int64_t m_read = 0;
    std::int64_t m_rows = 0;
    int m_percent = 0;
};

} // namespace reports::grids
