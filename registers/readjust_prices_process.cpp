// The price readjustment.
#include "registers/readjust_prices_process.h"

#include "shell/progress_text.h"
#include "startup/data_context.h"
#include "startup/tables/preco.h"
#include "startup/tables/usuario.h"

#include "platform/codepage/text_clip.h"

#include <algorithm>

namespace registers {

namespace tables = platform::tables;

// Only a home percentage of 0 makes this read PRECO. Any other percentage returns at once with
// `lowered` at 0.
tables::Status checkHomePrices(tables::Table<startup::PrecoRecord>& preco,
                               tables::Table<startup::UsuarioRecord>& usuario, Percent percent,
                               HomePriceCheck& out)
{
    // Resetting clears `settingsFound`, `lowered` and `failedTable` left over from an earlier
    // check.
    out = {};
    startup::UsuarioRecord settings;
    if (const auto s = lastShopSettings(usuario, settings, &out.settingsFound); !s) {
        out.failedTable = QStringLiteral("USUARIO");
        return s;
    }
    out.homePercent = settings.percentualDomicilio;
    if (out.homePercent.raw() != 0)
        return tables::Status::ok();
    // Set before reading, so every failure return below names PRECO. It is cleared only when the
    // end of the table is reached.
    out.failedTable = QStringLiteral("PRECO");
    // This view reads into its own ViewRow, which leaves the buffer of `preco` as it was.
    tables::View view(preco, QStringLiteral("CHAVE_01"));
    if (!view.status())
        return view.status();
    view.set();
    tables::ViewRow row;
    for (;;) {
        const tables::Status s = view.next(row);
        if (s.is(tables::Code::RecordNotAvailable)) {
            out.failedTable.clear();
            return tables::Status::ok();
        }
        if (!s)
            return s;
        startup::PrecoRecord before;
        startup::precoTable().fromRecord(row.values, before);
        startup::PrecoRecord after = before;
        // Rows that would fail are skipped, so they add nothing to `lowered`.
        if (!readjustRow(after, percent, out.homePercent).isEmpty())
            continue;   // a price that does not fit: the run itself says so
        for (const auto home : {&startup::PrecoRecord::precoDomicilio,
                                &startup::PrecoRecord::precoDomicilioPassar,
                                &startup::PrecoRecord::precoDomicilioLavar}) {
            // Counts single prices, not rows: a row whose three home prices all drop adds 3.
            if ((after.*home).raw() < (before.*home).raw())
                ++out.lowered;
        }
    }
}

// Only stores its arguments. Nothing is read or locked until start().
ReadjustPricesProcess::ReadjustPricesProcess(startup::DataContext& data,
                                             tables::Table<startup::PrecoRecord>& preco,
                                             tables::Table<startup::UsuarioRecord>& usuario,
                                             Percent percent)
    : m_data(data), m_preco(preco), m_usuario(usuario), m_percent(percent)
{
}

// Dropping a process that has not finished rolls its transaction back. After finish() or a
// failure, no transaction or view is left, so nothing is done.
ReadjustPricesProcess::~ReadjustPricesProcess()
{
    rollback();
}

ReadjustPricesProcess::State ReadjustPricesProcess::start()
{
    // start() runs once. Later calls only return the current state.
    if (m_state != State::Ready)
        return m_state;
    m_state = State::Running;
    startup::UsuarioRecord settings;
    // The settings are read before the transaction begins, and the transaction covers PRECO only.
    if (const auto s = lastShopSettings(m_usuario, settings); !s) {
        fail(Failure::Read, s);
        return m_state;
    }
    m_homePercent = settings.percentualDomicilio;

    m_transaction = std::make_unique<tables::Transaction>(
        m_data.tables(), std::vector<tables::TableInstance*>{&m_preco},
        m_data.transactionWaitMs());
    if (!m_transaction->status()) {
        // The status is copied before reset() destroys the transaction that holds it.
        const tables::Status s = m_transaction->status();
        m_transaction.reset();
        fail(Failure::Begin, s);
        return m_state;
    }
    tables::Status counted;
    // Counted inside the transaction. readNext uses this count as the divisor of the progress.
    m_toProcess = m_preco.records(&counted);
    if (!counted) {
        fail(Failure::Read, counted);
        return m_state;
    }
    // Through this view, step() edits the table's own buffer `m_preco.rec`, and put() writes that
    // buffer back.
    m_view = std::make_unique<tables::View>(m_preco, QStringLiteral("CHAVE_01"));
    if (!m_view->status()) {
        fail(Failure::Read, m_view->status());
        return m_state;
    }
    m_view->set();
    m_view->expectRows(RowsPerStep);
    // For an empty table, readNext returns false while still Running, so the process completes at
    // once. If readNext failed, Failed is kept.
    if (!readNext() && m_state == State::Running)
        m_state = State::Completed;
    return m_state;
}

// Reads the next row into the buffer and counts it; false at the end of the table or after a
// failed read.
bool ReadjustPricesProcess::readNext()
{
    // Cleared first, so an ended or failed read leaves no row for step() to write.
    m_pending = false;
    const tables::Status s = m_view->next();
    if (s.is(tables::Code::RecordNotAvailable))
        return false;
    if (!s) {
        fail(Failure::Read, s);
        return false;
    }
    m_pending = true;
    ++m_processed;
    // A table counted empty that still yields a row shows 100 rather than dividing by zero.
    if (m_shown < 100) {
        const std::int64_t share =
            m_toProcess > 0 ? m_processed * 100 / m_toProcess : std::int64_t{100};
        m_shown = static_cast<int>(std::min<std::int64_t>(share, 100));
    }
    return true;
}

ReadjustPricesProcess::State ReadjustPricesProcess::step(int maxRows)
{
    // Stops after `maxRows` rows, or as soon as the state leaves Running through completion or a
    // failure.
    for (int n = 0; n < maxRows && m_state == State::Running; ++n) {
        if (!m_pending) {
            m_state = State::Completed;
            break;
        }
        // readJustRow leaves the buffer unchanged when a price does not fit, so fail() records the
        // row as it was read.
        startup::PrecoRecord& row = m_preco.rec;
        const QString tooLarge = readjustRow(row, m_percent, m_homePercent);
        if (!tooLarge.isEmpty()) {
            m_failedPrice = tooLarge;
            // There is no table error behind TooLarge, so it carries an ok status.
            fail(Failure::TooLarge, tables::Status::ok());
            break;
        }
        if (const auto s = m_view->put(); !s) {
            fail(Failure::Write, s);
            break;
        }
        ++m_written;
        // Reading the next row right after each write means the next call of step() starts with a
        // pending row.
        if (!readNext() && m_state == State::Running)
            m_state = State::Completed;
    }
    return m_state;
}

ReadjustPricesProcess::State ReadjustPricesProcess::finish()
{
    // In any state but Completed, this rolls back and keeps the state; a Running process stays
    // Running.
    if (m_state != State::Completed) {
        rollback();
        return m_state;
    }
    // The view is released before the commit.
    m_view.reset();
    if (m_transaction) {
        const tables::Status s = m_transaction->commit();
        m_transaction.reset();
        if (!s) {
            // The failure is set here directly rather than through fail(): the transaction is
            // already gone, and no row applies.
            m_failure = Failure::Commit;
            m_error = s;
            m_state = State::Failed;
        }
    }
    return m_state;
}

void ReadjustPricesProcess::cancel()
{
    // A failed process keeps Failed and its failure details. Every other state becomes Cancelled.
    if (m_state == State::Failed)
        return;
    rollback();
    m_state = State::Cancelled;
}

void ReadjustPricesProcess::fail(Failure failure, const tables::Status& error)
{
    // Only TooLarge and Write happen with the failing row in the buffer, so only they record its
    // garment and fabric.
    if (failure == Failure::TooLarge || failure == Failure::Write) {
        m_failedRow = platform::trimmedEnd(m_preco.rec.roupa) + QStringLiteral(" / ")
            + platform::trimmedEnd(m_preco.rec.tecido);
    }
    m_failure = failure;
    m_error = error;
    m_state = State::Failed;
    // Rolling back at once means a failed process holds no view and no transaction.
    rollback();
}

void ReadjustPricesProcess::rollback()
{
    // The view is released before the transaction it reads in is rolled back.
    m_view.reset();
    m_pending = false;
    if (m_transaction) {
        m_transaction->rollback();
        m_transaction.reset();
    }
}

QString ReadjustPricesProcess::progressText() const
{
    return shell::progressLineText(m_shown, m_state == State::Completed);
}

} // namespace registers
