// The maintenance passes over the audit files.
#include "audit/audit_maintenance.h"

#include "startup/data_context.h"

#include <algorithm>
#include <limits>

namespace audit {

namespace tables = platform::tables;
using tables::Code;
using tables::Status;

AuditPass::AuditPass(startup::DataContext& data, AuditTable& table) : m_data(data), m_table(table)
{
}

// A pass destroyed before finish() or cancel() rolls back, so its changes are undone.
AuditPass::~AuditPass()
{
    rollback();
}

// Only a Ready pass starts; any later call returns the current state unchanged. The transaction
// covers the pass's own table plus otherTables(), so CleanAudit also locks the backup. If the
// transaction cannot begin, it is dropped before fail(), so rollback() has nothing to undo.
AuditPass::State AuditPass::start()
{
    if (m_state != State::Ready)
        return m_state;
    m_state = State::Running;
    std::vector<tables::TableInstance*> all{&m_table};
    for (auto* t : otherTables())
        all.push_back(t);
    m_transaction =
        std::make_unique<tables::Transaction>(m_data.tables(), all, m_data.transactionWaitMs());
    if (!m_transaction->status()) {
        const Status s = m_transaction->status();
        m_transaction.reset();
        fail(s);
        return m_state;
    }
    Status counted;
    // A failed count fails the whole pass. m_toProcess is kept only to compute percent().
    m_toProcess = countToProcess(counted);
    if (!counted)
        fail(counted);
    return m_state;
}

// A false from processNext() ends the pass. If fail() has not already set Failed, the state
// becomes Completed. m_processed counts only the entries for which processNext() returned true.
AuditPass::State AuditPass::step(int maxEntries)
{
    for (int n = 0; n < maxEntries && m_state == State::Running; ++n) {
        if (!processNext()) {
            if (m_state == State::Running)
                m_state = State::Completed;
            break;
        }
        ++m_processed;
    }
    return m_state;
}

// A pass that is not Completed keeps its state and is rolled back. The transaction is released
// whether the commit succeeds or not, and a failed commit turns the pass Failed.
AuditPass::State AuditPass::finish()
{
    if (m_state != State::Completed) {
        rollback();
        return m_state;
    }
    if (m_transaction) {
        const Status s = m_transaction->commit();
        m_transaction.reset();
        if (!s) {
            m_failure = s;
            m_state = State::Failed;
        }
    }
    return m_state;
}

// A Failed pass keeps its state, so failure() still reports why it stopped. Any other state,
// including Completed, is rolled back and becomes Cancelled.
void AuditPass::cancel()
{
    if (m_state == State::Failed)
        return;
    rollback();
    m_state = State::Cancelled;
}

// For example, 30 processed of 120 counted gives 25. The result is capped at 100. With nothing
// counted it reads 0 until the pass is Completed.
int AuditPass::percent() const
{
    if (m_toProcess <= 0)
        return m_state == State::Completed ? 100 : 0;
    return static_cast<int>(std::min<std::int64_t>(m_processed * 100 / m_toProcess, 100));
}

void AuditPass::fail(const Status& s)
{
    m_failure = s;
    m_state = State::Failed;
    rollback();
}

// A RecordNotAvailable from next() marks the end of the table and is not a failure. Any other
// error fails the pass.
bool AuditPass::readAfter(const Status& positioned)
{
    if (!positioned) {
        fail(positioned);
        return false;
    }
    const Status read = m_table.next();
    if (read.is(Code::RecordNotAvailable))
        return false;
    if (!read) {
        fail(read);
        return false;
    }
    return true;
}

void AuditPass::rollback()
{
    if (m_transaction) {
        m_transaction->rollback();
        m_transaction.reset();
    }
}

// ---- CleanAudit -------------------------------------------------------------------------------

CleanAudit::CleanAudit(startup::DataContext& data, AuditTable& audit, AuditTable& backup,
                       platform::DayNumber cut)
    : AuditPass(data, audit), m_backup(backup), m_cut(cut)
{
}

std::int64_t CleanAudit::countToProcess(Status& status)
{
    // Counts the entries dated on or before the cut through the ByDate key.
    tables::View upToCut(m_table, ByDate,
                         {{QStringLiteral("DATE"), tables::CompareOp::LessEqual,
                           std::int64_t{m_cut.value}}});
    status = upToCut.status();
    return status ? upToCut.records(&status) : 0;
}

bool CleanAudit::processNext()
{
    // With a null cut nothing is moved, and step() marks the pass Completed with no changes.
    if (m_cut.isNull())
        return false;
    // The oldest entry left: each moved entry goes, so the next one is first again.
    if (!readAfter(m_table.setKey(ByDate)) || m_table.rec.date > m_cut)
        return false;
    const startup::AuditRecord entry = m_table.rec;
    m_backup.rec.internalNumber = entry.internalNumber;
    // Checks whether AuditBck already holds this entry's number. If it does, the entry takes the
    // highest backup number plus one. For example, a taken 42 with a highest backup number of 500
    // becomes 501. RecordNotFound or RecordNotAvailable keeps the original number; any other error
    // fails the pass.
    const Status taken = m_backup.get(ByNumber);
    std::int32_t number = entry.internalNumber;
    if (taken) {
        Status s = m_backup.setKey(ByNumber);
        if (s)
            s = m_backup.previous();
        if (!s) {
            fail(s);
            return false;
        }
        number = m_backup.rec.internalNumber + 1;
        ++m_renumbered;
    } else if (!taken.is(Code::RecordNotAvailable) && !taken.is(Code::RecordNotFound)) {
        fail(taken);
        return false;
    }
    m_backup.rec = entry;
    m_backup.rec.internalNumber = number;
    // The entry is added to the backup before it is removed from Audit. Both steps run in the
    // pass's transaction.
    if (auto s = m_backup.add(); !s) {
        fail(s);
        return false;
    }
    if (auto s = m_table.remove(); !s) {
        fail(s);
        return false;
    }
    ++m_moved;
    return true;
}

QString CleanAudit::summary() const
{
    if (m_moved == 0)
        return QStringLiteral("Nenhuma entrada até %1: o arquivo de auditoria não foi alterado.")
            .arg(QString::fromStdString(platform::formatDate(m_cut)));
    QString text = QStringLiteral("%1 entrada(s) até %2 movida(s) para o histórico da auditoria.")
                       .arg(m_moved)
                       .arg(QString::fromStdString(platform::formatDate(m_cut)));
    if (m_renumbered > 0)
        text += QStringLiteral("|%1 recebeu(ram) novo número no histórico.").arg(m_renumbered);
    return text;
}

// ---- RebuildSearchKeys ------------------------------------------------------------------------

RebuildSearchKeys::RebuildSearchKeys(startup::DataContext& data, AuditTable& entries)
    : AuditPass(data, entries)
{
}

std::int64_t RebuildSearchKeys::countToProcess(Status& status)
{
    return m_table.records(&status);
}

bool RebuildSearchKeys::processNext()
{
    // No entry can be numbered above the int32 maximum, so reaching it ends the walk.
    if (m_lastNumber == std::numeric_limits<std::int32_t>::max())
        return false;
    // Each call positions itself afresh at the number after the last one seen, so no cursor has to
    // survive between calls.
    if (!readAfter(m_table.setKeyFrom(ByNumber, {std::int64_t{m_lastNumber} + 1})))
        return false;
    auto& entry = m_table.rec;
    m_lastNumber = entry.internalNumber;
    const tables::TableDecl* decl = auditedTable(entry.fileName);
    // Entries of other tables, and entries whose fieldOrdinalPos is not 0, are passed over but
    // still count as processed.
    if (!decl || entry.fieldOrdinalPos != 0)
        return true;
    EntryImage image;
    std::optional<tables::Record> record;
    if (readImages(entry, *decl, image))
        record = recordOf(*decl, image);
    // An entry whose images fail to read is counted and left alone; it does not fail the pass.
    if (!record) {
        ++m_damaged;
        return true;
    }
    const QString key = AuditSearchKey(*record, entry.fileName);
    // The entry is written only when the rebuilt key differs from the stored one.
    if (key == entry.searchKey)
        return true;
    entry.searchKey = key;
    if (auto s = m_table.put(); !s) {
        fail(s);
        return false;
    }
    ++m_corrected;
    return true;
}

QString RebuildSearchKeys::summary() const
{
    QString text = m_corrected == 0
        ? QStringLiteral("Nenhuma chave precisou ser refeita: nada foi alterado.")
        : QStringLiteral("%1 chave(s) de pesquisa refeita(s).").arg(m_corrected);
    if (m_damaged > 0)
        text += QStringLiteral("|%1 entrada(s) com imagem danificada não foram alteradas.")
                    .arg(m_damaged);
    return text;
}

} // namespace audit
