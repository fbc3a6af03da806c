// A second station for the table-layer tests: opens the sample tables of a folder and does what
// the test asks, reporting on standard output. It derives its own keys from the passwords.
#include "tests/platform/tables/sample_tables.h"
#include "tests/support/station_output.h"

#include <cstdio>
#include <iostream>
#include <string>

#include <grp.h>
#include <unistd.h>

using namespace sample;
using test_support::say;

namespace {

int exclusive(TableSet& set)
{
    if (!set.table(orderTable()).open(OpenMode::Exclusive))
        return 2;
    say("pronto");
    std::string line;
    std::getline(std::cin, line);
    return 0;
}

int watchedPut(TableSet& set, std::int64_t record, const QString& name)
{
    auto& t = set.table(orderTable());
    if (!t.open())
        return 2;
    t.watch();
    if (!t.getPosition(record))
        return 3;
    say("lido");
    std::string line;
    std::getline(std::cin, line);
    t.rec.nomeCliente = name;
    const auto s = t.put();
    std::printf("%d\n", s.runtimeCode);
    std::fflush(stdout);
    return 0;
}

// Writes the same round number into one row of each of three files, one transaction a round,
// until killed.
int transactions(TableSet& set)
{
    auto& o = set.table(orderTable());
    auto& i = set.table(itemTable());
    auto& p = set.table(paymentTable());
    if (!o.open() || !i.open() || !p.open())
        return 2;
    if (!o.getPosition(1))
        return 3;
    const std::int64_t first = o.rec.valorServico.raw() + 1;
    for (std::int64_t round = first;; ++round) {
        Transaction tx(set, {&o, &i, &p}, 2000);
        if (!tx.status())
            continue;
        if (!o.getPosition(1) || !i.getPosition(1) || !p.getPosition(1))
            return 3;
        o.rec.valorServico = dec<Decimal<9, 2>>(round);
        i.rec.precoTotal = dec<Decimal<9, 2>>(round);
        p.rec.valorParcela = dec<Decimal<9, 2>>(round);
        if (!o.put() || !i.put() || !p.put())
            return 4;
        if (!tx.commit())
            return 5;
        if (round == first)
            say("ciclo");
    }
}

// Leaves a journal of the order table hot: a change of one connection saved, a second
// connection on the same file opened and closed, then a change of the first one under way
// (every row renamed) until killed.
int hotJournal(TableSet& set)
{
    auto& t = set.table(orderTable());
    if (!t.open())
        return 2;
    {
        Transaction tx(set, {&t}, 2000);
        if (!tx.status() || !t.getPosition(1))
            return 3;
        if (!t.put() || !tx.commit())
            return 4;
    }
    {
        TableSet other(set.dataFolder());
        if (!other.table(orderTable()).open())
            return 2;
    }
    Transaction tx(set, {&t}, 2000);
    if (!tx.status())
        return 3;
    for (std::int64_t n = 1; n <= t.records(); ++n) {
        if (!t.getPosition(n))
            return 3;
        t.rec.nomeCliente = QStringLiteral("OUTRO NOME");
        if (!t.put())
            return 4;
    }
    say("quente");
    std::string line;
    std::getline(std::cin, line);
    return 0;
}

// Creates the order table again and again, until killed.
int creations(TableSet& set)
{
    auto& t = set.table(orderTable());
    for (bool first = true;; first = false) {
        if (!t.create())
            return 2;
        if (first)
            say("ciclo");
    }
}

// Reads the order table of a folder this station may only read. Run as root, it first becomes
// the unprivileged user, for whom the folder's permissions hold (exit 77 when it cannot).
// Prints the codes of a read-only open, the records it reads, an add through it, and a
// read-write open.
int readOnlyStation(TableSet& set)
{
    constexpr gid_t nobody = 65534;
    const bool root = geteuid() == 0;
    if (root && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
        return 77;
    auto& t = set.table(orderTable());
    const auto opened = t.open(OpenMode::ReadOnly | OpenMode::DenyNone);
    const auto records = t.records();
    t.rec.numeroServico = dec<Decimal<9, 0>>(2);
    const auto added = t.add();
    t.close();
    const auto shared = t.open(OpenMode::Shared);
    std::printf("%d %lld %d %d\n", opened.runtimeCode, static_cast<long long>(records),
                added.runtimeCode, shared.runtimeCode);
    std::fflush(stdout);
    return 0;
}

// Prints the records of the order table, or the code its open failed with.
int count(TableSet& set)
{
    auto& t = set.table(orderTable());
    const auto opened = t.open();
    std::printf("%lld\n", opened ? static_cast<long long>(t.records())
                                  : -static_cast<long long>(opened.runtimeCode));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3)
        return 1;
    const std::string what = argv[1];
    TableSet set(QString::fromLocal8Bit(argv[2]));
    if (what == "exclusivo")
        return exclusive(set);
    if (what == "gravar" && argc >= 5)
        return watchedPut(set, std::stoll(argv[3]), QString::fromLocal8Bit(argv[4]));
    if (what == "transacoes")
        return transactions(set);
    if (what == "criar")
        return creations(set);
    if (what == "diario-quente")
        return hotJournal(set);
    if (what == "somente-leitura")
        return readOnlyStation(set);
    if (what == "contar")
        return count(set);
    return 1;
}
