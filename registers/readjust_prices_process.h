#pragma once
// ReadjustPricesProcess: raises (or lowers) every price row of PRECO by one percentage and derives
// the home-delivery prices anew, in bounded steps, inside one transaction: the table is either
// readjusted whole or left as it was.

#include "registers/price_rules.h"

#include "platform/tables/status.h"
#include "platform/tables/typed.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace startup {
class DataContext;
struct PrecoRecord;
struct UsuarioRecord;
}

namespace registers {

// What a readjustment by `percent` would do to the home prices with the shop's settings: the
// home-delivery percentage, whether there is a settings row at all, and, when the percentage is
// 0 (so every home price would become its counter price), how many home prices would go down.
struct HomePriceCheck {
    Percent homePercent;
    bool settingsFound = false;
    std::int64_t lowered = 0;
    QString failedTable;   // after a failed read: "USUARIO" or "PRECO"
};
// Reads the settings and, with a home-delivery percentage of 0, every row of `preco` (without
// writing, and leaving its buffer alone). A failed read is returned.
platform::tables::Status checkHomePrices(platform::tables::Table<startup::PrecoRecord>& preco,
                                         platform::tables::Table<startup::UsuarioRecord>& usuario,
                                         Percent percent, HomePriceCheck& out);

// States: ready → running (start() began the transaction and read the first row) → each step()
// readjusts and writes up to 25 rows → completed (every row written; finish() commits) or
// failed (a read, a write or a price that does not fit; everything already rolled back) or
// cancelled (cancel(): rolled back). A process dropped while running rolls back.
//
// No message is shown here: the window shows the outcome once the transaction is over.
class ReadjustPricesProcess {
public:
    static constexpr int RowsPerStep = 25;

    enum class State { Ready, Running, Completed, Failed, Cancelled };
    enum class Failure {
        None,
        Begin,       // the transaction could not begin (another station holds the table)
        Read,        // a row could not be read
        Write,       // a row could not be written
        TooLarge,    // a new price does not fit its field
        Commit,      // the transaction could not be committed
    };

    // `preco` and `usuario` are the context's open instances.
    ReadjustPricesProcess(startup::DataContext& data,
                          platform::tables::Table<startup::PrecoRecord>& preco,
                          platform::tables::Table<startup::UsuarioRecord>& usuario,
                          Percent percent);
    ~ReadjustPricesProcess();
    ReadjustPricesProcess(const ReadjustPricesProcess&) = delete;
    ReadjustPricesProcess& operator=(const ReadjustPricesProcess&) = delete;

    // Reads the home-delivery percentage (the last row of USUARIO), begins the transaction over
    // PRECO, counts its rows and reads the first one, which already counts towards the progress.
    // An empty table is completed at once. Returns the state reached.
    State start();
    // Readjusts and writes up to `maxRows` rows. Returns the state reached.
    State step(int maxRows = RowsPerStep);
    // After completion: commits. Returns Completed, or Failed when the commit failed (rolled
    // back). In any other state it rolls back what is open and returns the state.
    State finish();
    // Rolls back every row written so far; the state becomes Cancelled.
    void cancel();

    State state() const { return m_state; }
    Failure failure() const { return m_failure; }
    // The error of a failure.
    const platform::tables::Status& error() const { return m_error; }
    // Garment and fabric of the row that failed ("Camisa / Seda"), and the price that would not
    // fit ("PRE:PrecoDomicilio").
    const QString& failedRow() const { return m_failedRow; }
    const QString& failedPrice() const { return m_failedPrice; }

    Percent homePercent() const { return m_homePercent; }
    std::int64_t rowsToProcess() const { return m_toProcess; }
    std::int64_t rowsProcessed() const { return m_processed; }
    std::int64_t rowsWritten() const { return m_written; }
    // 0 to 100: the rows read of the rows counted, cut to a whole number.
    int percentShown() const { return m_shown; }
    // "  0% Completados", " 25% Completados" … and "Processo Completado" once completed.
    QString progressText() const;

private:
    bool readNext();
    void fail(Failure failure, const platform::tables::Status& error);
    void rollback();

    startup::DataContext& m_data;
    platform::tables::Table<startup::PrecoRecord>& m_preco;
    platform::tables::Table<startup::UsuarioRecord>& m_usuario;
    Percent m_percent;
    Percent m_homePercent;
    std::unique_ptr<platform::tables::Transaction> m_transaction;
    std::unique_ptr<platform::tables::View> m_view;
    State m_state = State::Ready;
    Failure m_failure = Failure::None;
    platform::tables::Status m_error;
    QString m_failedRow;
    QString m_failedPrice;
    bool m_pending = false;       // a row is in the buffer, read and not yet written
    std::int64_t m_toProcess = 0;
    std::int64_t m_processed = 0;
    std::int64_t m_written = 0;
    int m_shown = 0;
};

} // namespace registers
