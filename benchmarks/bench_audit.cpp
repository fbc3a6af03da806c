// Audit benchmark: 10,000 client changes, each in its own transaction as the client form's
// update makes it, with the audit hooks (each change writing its entry in the same transaction)
// against the same changes without hooks, in the same run on equal files; the audit's
// cost is printed as a ratio with its verdict (target: at most twice the time without hooks).

#include "audit/audit_writer.h"
#include "benchmarks/summary.h"
#include "startup/tables/audit.h"
#include "startup/tables/clientes.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace platform::tables;
using Clock = std::chrono::steady_clock;
using benchmarks::check;

constexpr int kClients = 1000;
constexpr int kChanges = 10'000;   // BENCH_AUDIT_CHANGES may lower it for trial runs
constexpr int kRounds = 2;
constexpr double kTarget = 2.0;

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

// The clients' file of one run, made afresh with the same clients each time.
void makeClients(const QString& folder)
{
    TableSet set(folder);
    auto& clientes = set.table(startup::clientesTable());
    check(clientes.create(), "create CLIENTES");
    check(clientes.open(), "open CLIENTES");
    Transaction tx(set, {&clientes}, 5000);
    check(tx.status(), "begin");
    for (int n = 1; n <= kClients; ++n) {
        clientes.rec = client(static_cast<std::uint32_t>(n));
        check(clientes.add(), "add client");
    }
    check(tx.commit(), "commit");
}

// Seconds for `changes` changes of the clients in turn, each read, changed and written in a
// transaction of its own.
double run(const QString& folder, bool audited, int changes)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    makeClients(folder);
    auto hooks = std::make_shared<HookRegistry>();
    if (audited)
        audit::installAuditHooks(*hooks,
                                 {[](TableSet&) {
                                      return audit::EntryOrigin{QStringLiteral("BALCAO-01"), 1,
                                                                QStringLiteral("CadastraClien")};
                                  },
                                  [](TableSet&, TableInstance& t) {
                                      return audit::openAuditShared(t);
                                  }});
    TableSet set(folder, hooks);
    auto& clientes = set.table(startup::clientesTable());
    check(clientes.open(), "open CLIENTES");
    const auto start = Clock::now();
    for (int n = 0; n < changes; ++n) {
        clientes.rec.codigo = static_cast<std::uint32_t>(n % kClients + 1);
        Transaction tx(set, {&clientes}, 5000);
        check(tx.status(), "begin");
        check(clientes.get(QStringLiteral("CHAVE_01")), "get");
        clientes.rec.telefones = QStringLiteral("%1").arg(30000000 + n);
        check(clientes.put(), "put");
        check(tx.commit(), "commit");
    }
    const double seconds = benchmarks::secondsSince(start);
    if (audited) {
        auto& entries = set.table(startup::auditTable());
        const std::int64_t written = entries.records();
        // Every change has its entry; the first change of each client its earlier image too.
        if (written != changes + std::min(changes, kClients))
            benchmarks::die("entries written: " + std::to_string(written));
    }
    return seconds;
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
    double plain = 1e300;
    double audited = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        plain = std::min(plain, run(dir.filePath(QStringLiteral("sem")), false, changes));
        audited = std::min(audited, run(dir.filePath(QStringLiteral("com")), true, changes));
    }
    const double ratio = audited / plain;
    std::printf("%d client changes, each in its own transaction (best of %d rounds)\n", changes,
                kRounds);
    std::printf("  without hooks: %8.3f s  (%.3f ms a change)\n", plain, plain * 1000 / changes);
    std::printf("  with audit:    %8.3f s  (%.3f ms a change)\n", audited,
                audited * 1000 / changes);
    std::printf("  audit cost:    %.2fx\n", ratio);
    benchmarks::Verdict verdict;
    char figures[64];
    std::snprintf(figures, sizeof figures, "%.2fx, target at most %.1fx", ratio, kTarget);
    verdict.expect("changes with the audit trail at most twice the time without it",
                   ratio <= kTarget, figures);
    verdict.print();
    return 0;
}
