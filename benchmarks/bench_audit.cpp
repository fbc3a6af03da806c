// Audit benchmark: client changes, each in its own transaction as the client form's update makes
// it, on three equal folders taking turns change by change:
//  - ours with the audit hooks: the change and its entry written in one transaction over
//    CLIENTES and Audit;
//  - hand-written SQLite: the same change and the same entry rows (read back from ours) in one
//    transaction over the same two sealed files, attached to one connection, with the same
//    rollback journal and synchronous level;
//  - ours without hooks, for reference.
// The verdict weighs the medians: an audited change at most 1.2 times the hand-written two-file
// transaction. A two-file commit costs about three times a one-file one (a master journal and
// twice the syncs), so the change without hooks is printed, not judged.

#include "audit/audit_writer.h"
#include "benchmarks/raw_sqlite.h"
#include "benchmarks/summary.h"
#include "startup/tables/audit.h"
#include "startup/tables/clientes.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace platform::tables;
using Clock = std::chrono::steady_clock;
using benchmarks::check;
using benchmarks::median;

constexpr int kClients = 1000;
constexpr int kChanges = 3000;   // BENCH_AUDIT_CHANGES may change it
constexpr double kTarget = 1.2;

startup::ClientesRecord client(std::uint32_t code)
{
    startup::ClientesRecord c;
    c.codigo = code;
    c.nome = QStringLiteral("CLIENTE %1").arg(code);
    c.endereco = QStringLiteral("RUA DAS FLORES");
    c.numero = QStringLiteral("%1").arg(code % 900 + 1);
    c.cidade = QStringLiteral("SÃO PAULO");
    c.uf = QStringLiteral("SP");
    c.bairro = QStringLiteral("CENTRO");
    c.cep = QStringLiteral("01001000");
    c.status = 1;
    c.obs = QStringLiteral("cliente da casa");
    return c;
}

// A folder with the clients' file (and, when asked, an empty audit file).
void makeFolder(const QString& folder, bool withAudit)
{
    QDir().mkpath(folder);
    TableSet set(folder);
    auto& clientes = set.table(startup::clientesTable());
    check(clientes.create(), "create CLIENTES");
    check(clientes.open(), "open CLIENTES");
    {
        Transaction tx(set, {&clientes}, 5000);
        check(tx.status(), "begin");
        for (int n = 1; n <= kClients; ++n) {
            clientes.rec = client(static_cast<std::uint32_t>(n));
            check(clientes.add(), "add client");
        }
        check(tx.commit(), "commit");
    }
    if (withAudit)
        check(set.table(startup::auditTable()).create(), "create Audit");
}

// One side of the layer: a table set on a folder, with or without the audit hooks.
class LayerSide {
public:
    LayerSide(const QString& folder, bool audited)
    {
        auto hooks = std::make_shared<HookRegistry>();
        if (audited)
            audit::installAuditHooks(
                *hooks, {[](TableSet&) {
                             return audit::EntryOrigin{QStringLiteral("BALCAO-01"), 1,
                                                       QStringLiteral("CadastraClien")};
                         },
                         [](TableSet&, TableInstance& t) { return audit::openAuditShared(t); }});
        m_set = std::make_unique<TableSet>(folder, hooks);
        m_clientes = &m_set->table(startup::clientesTable());
        check(m_clientes->open(), "open CLIENTES");
    }
    // Seconds for change `n`: the client read, changed and written in a transaction.
    double change(int n)
    {
        const auto start = Clock::now();
        m_clientes->rec.codigo = static_cast<std::uint32_t>(n % kClients + 1);
        Transaction tx(*m_set, {m_clientes}, 5000);
        check(tx.status(), "begin");
        check(m_clientes->get(QStringLiteral("CHAVE_01")), "get");
        m_clientes->rec.telefones = phone(n);
        check(m_clientes->put(), "put");
        check(tx.commit(), "commit");
        return benchmarks::secondsSince(start);
    }
    static QString phone(int n) { return QStringLiteral("%1").arg(30000000 + n); }
    TableSet& set() { return *m_set; }

private:
    std::unique_ptr<TableSet> m_set;
    Table<startup::ClientesRecord>* m_clientes = nullptr;
};

// The hand-written side: CLIENTES as main, Audit attached as "aud".
class RawSide : public benchmarks::RawTableFiles {
public:
    RawSide(const QString& folder, const QString& auditFile)
        : RawTableFiles(folder, "CLIENTES.TPS", {{auditFile.toLatin1().constData(), "aud"}})
    {
        // The layer's key on the code leaves out code 0: the condition lets SQLite use it.
        const std::string update = "UPDATE main.rec SET _ver = _ver + 1, \"TELEFONES\" = ?1 "
                                   "WHERE \"CODIGO\" <> 0 AND \"CODIGO\" = ?2";
        expectPlan(update, "USING INDEX");
        m_update = prepare(update);
        m_entry = prepare(benchmarks::insertSql("aud", startup::auditTable().decl()));
    }
    // Seconds for the change of client `code` to `phone` with `entries` written beside it.
    double change(std::uint32_t code, const QString& phone, const std::vector<Record>& entries)
    {
        const auto start = Clock::now();
        exec("BEGIN IMMEDIATE");
        sqlite3_reset(m_update);
        const QByteArray text = phone.toUtf8();
        sqlite3_bind_text(m_update, 1, text.constData(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int64(m_update, 2, code);
        done(m_update);
        if (sqlite3_changes(m_db) != 1)
            benchmarks::die("client not changed by the hand-written side");
        for (const Record& e : entries) {
            benchmarks::bindRow(m_entry, e);
            done(m_entry);
        }
        exec("COMMIT");
        return benchmarks::secondsSince(start);
    }

private:
    sqlite3_stmt* m_update = nullptr;
    sqlite3_stmt* m_entry = nullptr;
};

// The entries ours wrote after entry number `after`, as records of the audit declaration.
std::vector<Record> entriesAfter(TableSet& set, std::int64_t after, std::int64_t last)
{
    auto& entries = set.table(startup::auditTable());
    if (!entries.isOpen())
        check(entries.open(), "open Audit");
    std::vector<Record> rows;
    for (std::int64_t n = after + 1; n <= last; ++n) {
        entries.rec.internalNumber = static_cast<decltype(entries.rec.internalNumber)>(n);
        check(entries.get(QStringLiteral("BYINTNUMBER")), "read entry");
        rows.push_back(startup::auditTable().toRecord(entries.rec));
    }
    return rows;
}

} // namespace

int main()
{
    int changes = kChanges;
    if (const char* given = std::getenv("BENCH_AUDIT_CHANGES"))
        changes = std::max(100, std::atoi(given));
    // On the disk of the working folder, not a memory file system: commits sync as at a shop.
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("bench_audit-XXXXXX")));
    if (!dir.isValid())
        benchmarks::die("temporary folder");
    const QString oursFolder = dir.filePath(QStringLiteral("com"));
    const QString rawFolder = dir.filePath(QStringLiteral("raw"));
    const QString plainFolder = dir.filePath(QStringLiteral("sem"));
    makeFolder(oursFolder, true);
    makeFolder(rawFolder, true);
    makeFolder(plainFolder, false);

    LayerSide audited(oursFolder, true);
    LayerSide plain(plainFolder, false);
    QString auditFile;
    {
        TableSet probe(rawFolder);
        auditFile = QFileInfo(probe.table(startup::auditTable()).filePath()).fileName();
    }
    RawSide raw(rawFolder, auditFile);

    std::vector<double> ours;
    std::vector<double> hand;
    std::vector<double> bare;
    std::int64_t written = 0;
    for (int n = 0; n < changes; ++n) {
        ours.push_back(audited.change(n));
        auto& entries = audited.set().table(startup::auditTable());
        if (!entries.isOpen())
            check(entries.open(), "open Audit");
        const std::int64_t now = entries.records();
        const auto rows = entriesAfter(audited.set(), written, now);
        written = now;
        hand.push_back(raw.change(static_cast<std::uint32_t>(n % kClients + 1),
                                  LayerSide::phone(n), rows));
        bare.push_back(plain.change(n));
    }
    // Every change has its entry; the first change of each client its earlier image too.
    if (written != changes + std::min(changes, kClients))
        benchmarks::die("entries written: " + std::to_string(written));

    const double oursMs = median(ours) * 1000;
    const double rawMs = median(hand) * 1000;
    const double bareMs = median(bare) * 1000;
    const double ratio = oursMs / rawMs;
    std::printf("%d client changes, each in its own transaction, the sides taking turns (medians)\n",
                changes);
    std::printf("  ours, with audit:            %8.3f ms a change\n", oursMs);
    std::printf("  hand-written SQLite, 2 files: %8.3f ms a change\n", rawMs);
    std::printf("  ours, without hooks:         %8.3f ms a change (audit cost %.2fx)\n", bareMs,
                oursMs / bareMs);
    std::printf("  ours / hand-written:         %.2fx\n", ratio);
    benchmarks::Verdict verdict;
    char figures[64];
    std::snprintf(figures, sizeof figures, "%.2fx, target at most %.1fx", ratio, kTarget);
    verdict.expect("an audited change at most 1.2 times the hand-written two-file transaction",
                   ratio <= kTarget, figures);
    verdict.print();
    return 0;
}
