// Bulk deletion of orders with their items and payments, in one transaction over the three
// order tables held exclusively from the first read to the commit.
//
// States of a run (BulkDeletion):
//   not started   nothing open; start() moves on or fails with nothing held.
//   Selecting     the three tables are open exclusively and the transaction is open; each step
//                 reads a batch of selected orders from SERVICO into the list. Nothing is
//                 written yet.
//   Deleting      each step removes a few listed orders: first their items and payments, then
//                 the order, through the tables' keys. The rows kept are never touched.
//   Done          every listed order is gone inside the transaction; finish() commits.
//   Failed        an error stopped the run; finish() rolls back.
// finish() (or dropping the run) always ends the transaction and closes the three tables.
#include "exchange/bulk_deletion.h"

#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"

#include "platform/tables/typed.h"

#include <QLocale>

#include <algorithm>

namespace exchange {

using platform::tables::Code;
using platform::tables::CompareOp;
using platform::tables::Condition;
namespace OpenMode = platform::tables::OpenMode;
using platform::tables::Status;
using platform::tables::TableInstance;
using platform::tables::Value;

namespace {

// Both keys take the pair (deliverer, order number), so the one key vector built in remove()
// serves all three tables.
const QString OrderKey = QStringLiteral("CHAVE_06");   // SERVICO: deliverer, order number
const QString ChildKey = QStringLiteral("CHAVE_01");   // ITENS and PAGAMENTO: the same pair

// Each range adds two conditions on the field, widened to 64 bits. For {5, 9} an inclusive
// selection keeps 5 through 9; a strict one keeps 6 through 8.
void addRange(std::vector<Condition>& out, const char* field, const Bounds& range, bool strict)
{
    const QString name = QString::fromLatin1(field);
    out.push_back({name, strict ? CompareOp::Greater : CompareOp::GreaterEqual,
                   Value(std::int64_t{range.low})});
    out.push_back({name, strict ? CompareOp::Less : CompareOp::LessEqual,
                   Value(std::int64_t{range.high})});
}

} // namespace

// An absent range adds nothing: byDeliverer gives two conditions, byEntryDate four and byExitDate
// five, counting the nonzero exit date.
std::vector<Condition> OrderSelection::conditions() const
{
    std::vector<Condition> out;
    if (deliverers)
        addRange(out, "CODIGOENTREGADOR", *deliverers, strict);
    if (exitDays) {
        // An order without an exit date holds 0 here; this condition keeps it out even when the
        // range's low bound is 0 or below.
        out.push_back({QStringLiteral("DATAENTREGA"), CompareOp::NotEqual, Value(std::int64_t{0})});
        addRange(out, "DATAENTREGA", *exitDays, strict);
    }
    if (entryDays)
        addRange(out, "DATALANCAMENTO", *entryDays, strict);
    return out;
}

// The three builders leave strict false, and the date selections start from byDeliverer, so each
// one is also bounded by deliverer.
OrderSelection byDeliverer(Bounds deliverers)
{
    OrderSelection s;
    s.deliverers = deliverers;
    return s;
}

OrderSelection byExitDate(Bounds deliverers, Bounds exitDays)
{
    OrderSelection s = byDeliverer(deliverers);
    s.exitDays = exitDays;
    return s;
}

OrderSelection byEntryDate(Bounds deliverers, Bounds entryDays)
{
    OrderSelection s = byDeliverer(deliverers);
    s.entryDays = entryDays;
    return s;
}

QString removedText(const DeletionCounts& counts)
{
    // Counts take Brazilian grouping (1234 gives "1.234"), and the singular is used only for
    // exactly 1. Example: 1 order, 0 items and 2 payments give "1 nota excluída, com 0 itens e 2
    // pagamentos."
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const auto amount = [&br](std::int64_t n, const char* one, const char* many) {
        return br.toString(static_cast<qlonglong>(n)) + QLatin1Char(' ')
            + QString::fromUtf8(n == 1 ? one : many);
    };
    return QStringLiteral("%1, com %2 e %3.")
        .arg(amount(counts.orders, "nota excluída", "notas excluídas"),
             amount(counts.items, "item", "itens"),
             amount(counts.payments, "pagamento", "pagamentos"));
}

QString fileErrorText(const Status& error, const QString& engineLead, const QString& otherLead)
{
    // Only a storage-engine failure shows the engine's own code and text; any other failure
    // appends the runtime's text to otherLead.
    if (error.is(Code::FileSystemError))
        return QStringLiteral("%1(%2) %3")
            .arg(engineLead)
            .arg(error.engineCode)
            .arg(error.engineText);
    return otherLead + error.runtimeText;
}

Status countSelectedOrders(const QString& dataFolder, const OrderSelection& selection,
                           std::int64_t& count, const platform::tables::OwnerPasswords& owners)
{
    // Zeroed first, so every early return leaves the count at 0.
    count = 0;
    platform::tables::TableSet tables(dataFolder, {}, owners);
    auto& servico = tables.table(startup::servicoTable());
    // A shared read-only open lets other stations keep working while the user is asked; the table
    // set is local and holds nothing after the return.
    if (auto s = servico.open(OpenMode::ReadOnly | OpenMode::DenyNone); !s)
        return s;
    platform::tables::View view(servico, QString(), selection.conditions());
    Status s;
    count = view.records(&s);
    servico.close();
    // A read that fails partway leaves no partial number for the user to confirm.
    if (!s)
        count = 0;
    return s;
}

BulkDeletion::BulkDeletion(QString dataFolder, OrderSelection selection,
                           platform::tables::OwnerPasswords owners,
                           std::shared_ptr<const platform::tables::HookRegistry> hooks)
    : m_dataFolder(std::move(dataFolder)), m_selection(std::move(selection)),
      m_tables(std::make_unique<platform::tables::TableSet>(m_dataFolder, std::move(hooks),
                                                            std::move(owners)))
{
}

// An unfinished run still ends its transaction and closes its tables through finish; the status it
// returns is dropped here.
BulkDeletion::~BulkDeletion()
{
    if (!m_finished)
        (void)finish();
}

Status BulkDeletion::start()
{
    // One run per object: a second start, or a start after finish, is refused without touching
    // what is held.
    if (!m_open.empty() || m_finished)
        return Status::error(Code::AlreadyOpen, QStringLiteral("exclusão já iniciada"));
    // A refusal lets go of whatever was taken: nothing stays held.
    const auto refuse = [this](const Status& s, const QString& table) {
        fail(s, table);
        m_view.reset();
        m_transaction.reset();
        closeAll();
        return s;
    };
    // m_open keeps the order SERVICO, ITENS, PAGAMENTO, which remove() relies on by index. If the
    // second open fails, only SERVICO is in m_open, and only it is closed.
    TableInstance* tables[] = {&m_tables->table(startup::servicoTable()),
                               &m_tables->table(startup::itensTable()),
                               &m_tables->table(startup::pagamentoTable())};
    for (TableInstance* t : tables) {
        if (auto s = t->open(OpenMode::Exclusive); !s)
            return refuse(s, t->decl().label);
        m_open.push_back(t);
    }
    TableInstance& servico = *tables[0];
    // The transaction covers all three tables and waits at most TransactionWaitMs (2000 ms) to
    // begin.
    m_transaction = std::make_unique<platform::tables::Transaction>(*m_tables, m_open,
                                                                      TransactionWaitMs);
    if (!m_transaction->status())
        return refuse(m_transaction->status(), servico.decl().label);
    // The last record position tells how far the selection has got through the file.
    servico.setPhysical();
    if (const Status s = servico.previous(); s)
        m_highestRecord = servico.currentRecord();
    else if (!s.is(Code::RecordNotAvailable))
        return refuse(s, servico.decl().label);
    m_view = std::make_unique<platform::tables::View>(servico, QString(),
                                                      m_selection.conditions());
    if (!m_view->status())
        return refuse(m_view->status(), servico.decl().label);
    m_view->expectRows(256);
    // Only here does the run leave its initial Failed, so step() on a run not started does
    // nothing.
    m_progress = Progress::Selecting;
    return Status::ok();
}

BulkDeletion::Progress BulkDeletion::step(int maxRows)
{
    switch (m_progress) {
    // The minimum of one row makes a zero or negative maxRows still move the run on, so the loop
    // in stepFor always advances.
    case Progress::Selecting: return select(std::max(maxRows, 1));
    case Progress::Deleting: return remove(std::max(maxRows, 1));
    case Progress::Done:
    case Progress::Failed: break;
    }
    return m_progress;
}

// Steps of RowsPerCheck run until the slice is over; the switch from Selecting to Deleting goes on
// within the same slice. Time is checked after each step, so even a zero slice runs one step.
BulkDeletion::Progress BulkDeletion::stepFor(std::chrono::milliseconds slice)
{
    const platform::TimeSlice time(slice);
    for (;;) {
        const Progress p = step(RowsPerCheck);
        if ((p != Progress::Selecting && p != Progress::Deleting) || time.over())
            return p;
    }
}

BulkDeletion::Progress BulkDeletion::select(int maxRows)
{
    // The field positions are looked up once, from the declaration, not for every row.
    static const auto deliverer = static_cast<std::size_t>(
        startup::servicoTable().decl().fieldIndex(QStringLiteral("CODIGOENTREGADOR")));
    static const auto number = static_cast<std::size_t>(
        startup::servicoTable().decl().fieldIndex(QStringLiteral("NUMEROSERVICO")));
    platform::tables::ViewRow row;
    for (int n = 0; n < maxRows; ++n) {
        const Status s = m_view->next(row);
        // At the end of the view, m_lastRecord jumps to the highest record, so percent() reads 10
        // at the switch. An empty list goes straight to Done, and finish then commits a
        // transaction that changed nothing.
        if (s.is(Code::RecordNotAvailable)) {
            m_view.reset();
            m_lastRecord = m_highestRecord;
            m_progress = m_selected.empty() ? Progress::Done : Progress::Deleting;
            return m_progress;
        }
        if (!s)
            return fail(s, QStringLiteral("SERVICO"));
        m_lastRecord = row.position.record;
        // The code is narrowed to 32 bits, the width of Bounds and of the key pair.
        const auto code = std::get<std::int64_t>(row.values[deliverer]);
        m_selected.emplace_back(static_cast<std::int32_t>(code),
                                std::get<std::int64_t>(row.values[number]));
    }
    return m_progress;
}

BulkDeletion::Progress BulkDeletion::remove(int maxRows)
{
    TableInstance& servico = *m_open[0];
    TableInstance& itens = *m_open[1];
    TableInstance& pagamento = *m_open[2];
    // On an error, the return skips ++m_next, so m_next still points at the order that failed.
    for (int n = 0; n < maxRows && m_next < m_selected.size(); ++n, ++m_next) {
        const auto& [deliverer, number] = m_selected[m_next];
        const std::vector<Value> key{std::int64_t{deliverer}, number};
        std::int64_t removed = 0;
        // Children go before their order. A key may match no rows (an order without payments),
        // which adds 0, and the counts grow only after each removal succeeds.
        if (auto s = itens.removeByKey(ChildKey, key, &removed); !s)
            return fail(s, itens.decl().label);
        m_removed.items += removed;
        if (auto s = pagamento.removeByKey(ChildKey, key, &removed); !s)
            return fail(s, pagamento.decl().label);
        m_removed.payments += removed;
        if (auto s = servico.removeByKey(OrderKey, key, &removed); !s)
            return fail(s, servico.decl().label);
        m_removed.orders += removed;
    }
    // A loop cut short by maxRows keeps the run in Deleting.
    if (m_next == m_selected.size())
        m_progress = Progress::Done;
    return m_progress;
}

int BulkDeletion::percent() const
{
    switch (m_progress) {
    case Progress::Selecting:
        // With 5000 as the highest record and 2500 reached, this gives 5. In Deleting, 30 of 120
        // removed gives 10 + 2700/120 = 32. The list is never empty in Deleting, because select
        // goes to Done then.
        return m_highestRecord > 0 ? static_cast<int>(m_lastRecord * 10 / m_highestRecord) : 0;
    case Progress::Deleting:
        return 10 + static_cast<int>(static_cast<std::int64_t>(m_next) * 90
                                     / static_cast<std::int64_t>(m_selected.size()));
    case Progress::Done: return 100;
    case Progress::Failed: break;
    }
    return 0;
}

Status BulkDeletion::finish()
{
    // Later calls change nothing and return the stored error.
    if (m_finished)
        return m_error;
    m_finished = true;
    m_view.reset();
    Status outcome = m_error;
    // The run commits only at Done. A failed commit turns the run to Failed and blames SERVICO.
    if (m_progress == Progress::Done && m_transaction) {
        outcome = m_transaction->commit();
        if (!outcome) {
            m_progress = Progress::Failed;
            m_error = outcome;
            m_failedTable = QStringLiteral("SERVICO");
        }
    } else if (m_transaction) {
        m_transaction->rollback();
    }
    // Any end other than a commit reports nothing removed, matching the rollback.
    if (m_progress != Progress::Done)
        m_removed = {};
    m_transaction.reset();
    closeAll();
    return outcome;
}

// It returns Failed so that callers can write return fail(...).
BulkDeletion::Progress BulkDeletion::fail(Status error, const QString& table)
{
    m_error = std::move(error);
    m_failedTable = table;
    m_progress = Progress::Failed;
    return m_progress;
}

void BulkDeletion::closeAll()
{
    // m_open is cleared after closing, so a second closeAll closes nothing.
    for (TableInstance* t : m_open)
        t->close();
    m_open.clear();
}

} // namespace exchange
