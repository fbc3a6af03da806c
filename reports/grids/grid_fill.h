#pragma once
// The processes that fill a grid: the orders of a deliverer range, one client or all, and a
// period, read with their items, one work row per item (per order for the order totals grids),
// each summed into the grid's crosstab as it is made.

#include "reports/order_items_reading.h"
#include "shell/progress_text.h"
#include "reports/grids/crosstab_model.h"
#include "reports/grids/grid_members.h"
#include "startup/tables/servico.h"
#include "startup/tables/work01.h"

#include "platform/dates/dates.h"
#include "platform/dates/time_slice.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace platform::tables {
template <class R> class Table;
class View;
struct Status;
}

namespace shell {
class ProcedureContext;
}

namespace startup {
struct ItensRecord;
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
    int percent = 0;              // 0 to 100: records read against the records to read
    QString text;                 // "  5% Completados", "Processo Completado"
    bool finished = false;
};

// One run of a fill process over the context's SERVICO and ITENS for one grid. Each order in
// range (and each of its items, for the item grids) makes the row the grid would have had in a
// work table, and the row is summed into the run's crosstab at once: no row is written
// anywhere. The orders and their items are read as the collected reports read them
// (OrderItemsReading): the period's orders through their entry date (SER:CHAVE_07), then the
// part of the item file holding their items, in file order; one client's orders have their
// items looked up order by order. start() opens the tables, nothing more, so the progress
// window is up at once; each step() then works for one slice of time (and one small unit of
// work past it at most), so "Cancela" and Esc answer between steps from the first moment;
// cancel() is "Cancela", finish() closes the tables; model() holds the cells.
class GridFill {
public:
    // The time one step may take, so the window keeps answering its keys and its button.
    static constexpr std::chrono::milliseconds StepSlice = platform::StepSlice;
    static inline const QString WindowTitle = QStringLiteral("Processando Registros");
    static inline const QString MessageLine = QStringLiteral("Gravando itens selecionados...");
    static inline const QString CompletedText = shell::ProcessCompletedText;

    GridFill(shell::ProcedureContext& context, const GridMember& member,
             const GridSelection& selection);
    ~GridFill();
    GridFill(const GridFill&) = delete;
    GridFill& operator=(const GridFill&) = delete;

    // Opens the tables. False when the run is over already (an invalid period, a table that
    // failed: see outcome() and error()); call finish() either way.
    bool start();
    // Reads on until the slice has passed, and one small unit of work past it at most: a batch
    // of orders or of item entries, an item, a reading opened.
    FillProgress step();
    void cancel();
    // What a step may take, timed by `clock` (the steady clock when empty).
    void setStepTiming(std::chrono::milliseconds slice, platform::SteadyNow clock = {})
    {
        m_slice = slice;
        m_clock = std::move(clock);
    }
    FillOutcome finish();

    FillOutcome outcome() const { return m_outcome; }
    // The Portuguese reason of a failure, naming the table that failed.
    const QString& error() const { return m_error; }
    // The rows a work table would have held: one per item (or per order).
    std::int64_t rowsWritten() const { return m_rows; }
    // The records read so far: the orders, then the items.
    std::int64_t recordsRead() const;
    // The orders read, and the part of the item file the items' reading goes through (or the
    // orders whose items are looked up): what the run's work grows with.
    std::int64_t ordersRead() const;
    std::int64_t itemsSpan() const;
    // The items are looked up order by order (one client's orders).
    bool looksUpEachOrder() const { return m_lookUp; }
    FillProgress progress() const;
    // The grid's cells, rows and columns as summed so far (unsorted).
    CrosstabModel& model() { return m_model; }

private:
    enum class State { NotStarted, Reading, Ended };
    enum class Pass { Orders, Items, Blanks };
    bool takeOrder(const startup::ServicoRecord& order);
    void ordersDone();
    bool readItem();
    bool sumBlank();
    bool cancelledOrder(const startup::ServicoRecord& order) const;
    startup::Work01Record orderPart(const startup::ServicoRecord& order);
    void sumRow(const startup::Work01Record& orderPart, const startup::ItensRecord* item);
    bool takeItem(const startup::Work01Record& orderPart, const startup::ItensRecord& item);
    void fail(const QString& text);
    void end(FillOutcome outcome);
    void updatePercent();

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
    std::unique_ptr<OrderItemsReading> m_reading;
    // What the reading had read when finish() closed it.
    std::int64_t m_ordersRead = 0;
    std::int64_t m_itemsRead = 0;
    std::int64_t m_itemsSpan = 0;
    Pass m_pass = Pass::Orders;
    bool m_lookUp = false;
    // The orders of an item grid, kept as they are read, by deliverer and number, with
    // whether an item of theirs was met.
    struct PendingOrder {
        startup::Work01Record part;
        bool anyItem = false;
    };
    QHash<quint64, PendingOrder> m_pending;
    QHash<quint64, PendingOrder>::const_iterator m_blank;   // the next order the blanks pass sees
    QHash<std::int32_t, QString> m_columnKeys;   // by entry day: one shared text per day
    CrosstabModel m_model;
    std::int64_t m_rows = 0;
    int m_percent = 0;
    std::chrono::milliseconds m_slice = StepSlice;
    platform::SteadyNow m_clock;
};

} // namespace reports::grids
