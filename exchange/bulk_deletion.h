#pragma once
// Bulk deletion of service orders with their items and payments: the selection of the orders
// by deliverer, exit date or entry date, and the run that removes them from SERVICO, ITENS and
// PAGAMENTO all at once or not at all. The main program's windows and the apagalote utility both
// run it.

#include "platform/dates/time_slice.h"
#include "platform/tables/hooks.h"
#include "platform/tables/status.h"
#include "platform/tables/table.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace exchange {

// A range of signed 32-bit values (deliverer codes or day numbers).
struct Bounds {
    std::int32_t low = 0;
    std::int32_t high = 0;
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

// Which orders a run removes: every order whose fields lie inside each range given. The main
// program's windows and the utility take the bounds themselves (inclusive); a strict selection
// leaves them out. An order without an exit date is never taken by an exit-date range.
struct OrderSelection {
    std::optional<Bounds> deliverers;   // SER:CODIGOENTREGADOR
    std::optional<Bounds> exitDays;     // SER:DATAENTREGA, as a day number
    std::optional<Bounds> entryDays;    // SER:DATALANCAMENTO, a day number
    bool strict = false;

    // The selection as conditions of a view over SERVICO.
    std::vector<platform::tables::Condition> conditions() const;
};

// The main program's three selections, bounds included.
OrderSelection byDeliverer(Bounds deliverers);
OrderSelection byExitDate(Bounds deliverers, Bounds exitDays);
OrderSelection byEntryDate(Bounds deliverers, Bounds entryDays);

struct DeletionCounts {
    std::int64_t orders = 0;
    std::int64_t items = 0;
    std::int64_t payments = 0;
};

// "12 notas excluídas, com 30 itens e 15 pagamentos."
QString removedText(const DeletionCounts& counts);

// The message of a failed file operation: `engineLead` + "(" + the engine's code + ") " + its
// text for a failure of the storage engine (code 90), else `otherLead` + the runtime's text.
QString fileErrorText(const platform::tables::Status& error, const QString& engineLead,
                      const QString& otherLead);

// Counts the orders the selection takes, reading SERVICO of the folder with others free to use
// it meanwhile; the count is what the user is asked to confirm before the run. Returns the
// failure of opening or reading (count then 0); holds nothing afterwards.
platform::tables::Status countSelectedOrders(
    const QString& dataFolder, const OrderSelection& selection, std::int64_t& count,
    const platform::tables::OwnerPasswords& owners = platform::tables::OwnerPasswords::defaults());

// One run over the three order tables of a data folder, driven step by step:
//
//   start()   opens SERVICO, ITENS and PAGAMENTO exclusively (no other window or station may
//             open them until finish()) and begins one transaction over the three;
//   step()    Selecting: reads SERVICO in file order and lists the selected orders;
//             Deleting: removes listed orders with their items and payments, a few at a time;
//             Done once every listed order is gone; Failed on any error;
//   finish()  commits after Done; otherwise rolls back, so a failure or a run given up leaves
//             all three tables as they were; then closes them.
//
// Kept rows are never rewritten: every field of them, the item photos included, stays as it
// was, and the files keep their layout. A run dropped before finish() rolls back.
class BulkDeletion {
public:
    enum class Progress { Selecting, Deleting, Done, Failed };
    static constexpr int RowsPerStep = 2000;
    static constexpr int RowsPerCheck = 50;
    static constexpr int TransactionWaitMs = 2000;

    BulkDeletion(QString dataFolder, OrderSelection selection,
                 platform::tables::OwnerPasswords owners =
                     platform::tables::OwnerPasswords::defaults(),
                 std::shared_ptr<const platform::tables::HookRegistry> hooks = {});
    ~BulkDeletion();
    BulkDeletion(const BulkDeletion&) = delete;
    BulkDeletion& operator=(const BulkDeletion&) = delete;

    // Returns the failure of an open or of the transaction's start (5 while another window or
    // station has one of the tables open); nothing is held then.
    platform::tables::Status start();
    // Reads up to maxRows orders, or removes up to maxRows orders.
    Progress step(int maxRows = RowsPerStep);
    // Selects or removes orders, RowsPerCheck at a time, until the slice has gone by or the run
    // ends: the progress window's step, as much as fits while it stays responsive.
    Progress stepFor(std::chrono::milliseconds slice = platform::StepSlice);
    // Commits after Done and returns the commit's outcome; otherwise rolls back and returns the
    // error that ended the run (or 0 for a run given up before its end).
    platform::tables::Status finish();

    Progress progress() const { return m_progress; }
    // 0 to 100: the selection takes the first tenth.
    int percent() const;
    std::int64_t ordersSelected() const { return static_cast<std::int64_t>(m_selected.size()); }
    // What was removed so far; after a rollback nothing was.
    const DeletionCounts& removed() const { return m_removed; }
    const platform::tables::Status& error() const { return m_error; }
    // The label of the table the error concerns ("SERVICO", "ITENS", "PAGAMENTO").
    const QString& failedTable() const { return m_failedTable; }

private:
    Progress fail(platform::tables::Status error, const QString& table);
    Progress select(int maxRows);
    Progress remove(int maxRows);
    void closeAll();

    QString m_dataFolder;
    OrderSelection m_selection;
    std::unique_ptr<platform::tables::TableSet> m_tables;
    std::vector<platform::tables::TableInstance*> m_open;
    std::unique_ptr<platform::tables::Transaction> m_transaction;
    std::unique_ptr<platform::tables::View> m_view;
    std::vector<std::pair<std::int32_t, std::int64_t>> m_selected;   // deliverer, order number
    std::size_t m_next = 0;             // the first listed order not removed yet
    std::int64_t m_lastRecord = 0;      // where the selection has got in SERVICO's file order
    std::int64_t m_highestRecord = 0;
    DeletionCounts m_removed;
    Progress m_progress = Progress::Failed;
    bool m_finished = false;
    platform::tables::Status m_error;
    QString m_failedTable;
};

} // namespace exchange
