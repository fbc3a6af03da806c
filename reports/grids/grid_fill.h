#pragma once
// The processes that fill a grid: the orders of a deliverer range, one client or all, and a
// period, read with their items, one work row per item (per order for the order totals grids),
// each summed into the grid's crosstab as it is made.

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
#include <map>
#include <memory>
#include <optional>
#include <vector>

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

// How the item grids find the items of the orders in range.
enum class ItemReading {
    Automatic,     // whichever should take least of ByOrder and InFileOrder, from the counts of
                   // the orders and items
    ByOrder,       // each order's items by ITE:CHAVE_01, the orders in the order they were
                   // entered
    InFileOrder,   // the orders first, then every item of the file in file order
    ByNumberRange, // the orders first, then by ITE:CHAVE_01 the items of each deliverer from
                   // the lowest to the highest order number of the selection
};

// One run of a fill process over the context's SERVICO and ITENS for one grid. Each order in
// range (and each of its items, for the item grids) makes the row the grid would have had in a
// work table, and the row is summed into the run's crosstab at once: no row is written
// anywhere. The orders are read by their entry date (SER:CHAVE_07), so only the period's are
// read. start() opens the tables and positions at the period's first order, nothing more, so
// the progress window is up at once; step() sizes the run (each count a step of its own), then
// gathers the orders and reads their items, for one slice of time each, so "Cancela" and Esc
// answer between steps from the first moment; cancel() is "Cancela", finish() closes the
// tables; model() holds the cells.
class GridFill {
public:
    // The time one step may take, so the window keeps answering its keys and its button.
    static constexpr std::chrono::milliseconds StepSlice = platform::StepSlice;
    static inline const QString WindowTitle = QStringLiteral("Processando Registros");
    static inline const QString MessageLine = QStringLiteral("Gravando itens selecionados...");
    static inline const QString CompletedText = shell::ProcessCompletedText;

    GridFill(shell::ProcedureContext& context, const GridMember& member,
             const GridSelection& selection, ItemReading items = ItemReading::Automatic);
    ~GridFill();
    GridFill(const GridFill&) = delete;
    GridFill& operator=(const GridFill&) = delete;

    // Opens the tables and positions at the period's first order. False when
    // the run is over already (an invalid period, a table that failed: see outcome() and
    // error()); call finish() either way.
    bool start();
    // Sizes the run (the first steps: one count each), gathers the orders of the selection,
    // then reads until the slice has passed or, when maxRecords is above 0, that many records
    // were read.
    FillProgress step(std::int64_t maxRecords = 0);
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
    // The records read so far, and those the run will read (known once the first steps have
    // sized the run, 0 until then): the orders of the selection, and for an item grid the orders
    // again as their items are read, or every item of the file when they are read in file
    // order.
    std::int64_t recordsRead() const { return m_read; }
    std::int64_t recordsToRead() const { return m_total; }
    // How this run reads its items (decided by start()).
    ItemReading itemReading() const { return m_itemReading; }
    FillProgress progress() const;
    // The grid's cells, rows and columns as summed so far (unsorted).
    CrosstabModel& model() { return m_model; }

private:
    enum class State { NotStarted, Reading, Ended };
    enum class Pass { Sizing, Counting, Orders, Items };
    void sizeStep();
    bool countOrder();
    ItemReading cheapestReading(std::int64_t orders) const;
    std::int64_t itemPassRecords(std::int64_t orders) const;
    std::int64_t ordersToRead(platform::tables::Status& status);
    bool openNextRange();
    void finishItems();
    bool startReading();
    bool readRecord();
    bool readOrder();
    bool readItem();
    bool cancelledOrder(const startup::ServicoRecord& order) const;
    startup::Work01Record orderPart(const startup::ServicoRecord& order);
    void sumRow(const startup::Work01Record& orderPart, const startup::ItensRecord* item);
    bool takeItem(const startup::Work01Record& orderPart, const startup::ItensRecord& item);
    bool orderItems(const startup::Work01Record& orderPart, std::int32_t deliverer,
                    std::int64_t number);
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
    ItemReading m_itemReading;
    Pass m_pass = Pass::Counting;
    std::int64_t m_counted = 0;       // orders of the selection counted so far
    std::int64_t m_itemsInFile = 0;
    int m_sized = 0;                  // the counts of the sizing steps made
    // The orders of the selection by deliverer, counted: their lowest and highest number, how
    // many there are and how many of them an item was met for.
    struct NumberRange {
        std::int64_t low = 0;
        std::int64_t high = 0;
        std::int64_t orders = 0;
        std::int64_t met = 0;
    };
    std::map<std::int32_t, NumberRange> m_ranges;
    std::map<std::int32_t, NumberRange>::iterator m_range;
    std::vector<quint64> m_lookups;   // by order: the orders in the order they were entered
    std::size_t m_lookup = 0;
    startup::ServicoRecord m_order;   // an order as counted
    // The orders of an item grid, kept as they are counted, by deliverer and number, with
    // whether an item of theirs was met.
    struct PendingOrder {
        startup::Work01Record part;
        bool anyItem = false;
    };
    QHash<quint64, PendingOrder> m_pending;
    QHash<std::int32_t, QString> m_columnKeys;   // by entry day: one shared text per day
    CrosstabModel m_model;
    std::int64_t m_total = 0;
    std::int64_t m_read = 0;
    std::int64_t m_rows = 0;
    int m_percent = 0;
    std::chrono::milliseconds m_slice = StepSlice;
    platform::SteadyNow m_clock;
};

} // namespace reports::grids
