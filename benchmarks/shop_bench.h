#pragma once
// What the benchmarks that time a generated shop (gen_folder's million orders) share: the two
// periods they run, the totals both sides compute, the folder and its keys, and how the two
// sides' totals are printed.

#include <sqlite3.h>

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace benchmarks {

// Each side within this factor of hand-written SQLite's median.
constexpr double kAgainstSqlite = 2.0;
// Three months cost at most this share of three years.
constexpr double kShortAgainstLong = 0.2;

// Months `firstMonth`/`firstYear` to `lastMonth`/`lastYear`, both whole.
struct ShopPeriod {
    const char* name;
    int firstMonth, firstYear, lastMonth, lastYear;
    // The day numbers of its first and its last day.
    std::int32_t firstDay() const;
    std::int32_t lastDay() const;
};

// 10/2025 to 12/2025 (9.2 % of the generated orders) and 1/2023 to 12/2025 (all of them).
extern const ShopPeriod kThreeMonths;
extern const ShopPeriod kThreeYears;

// What both sides compute, to be compared: the number of groups (or cells) and the sums of all.
struct ShopTotals {
    std::int64_t groups = 0;
    std::int64_t valueRaw = 0;      // cents
    std::int64_t quantityRaw = 0;   // hundredths
    bool operator==(const ShopTotals&) const = default;
};

// "ours <n> <groupsName>, <v> cents, <q> hundredths; SQLite <n>, <v>, <q>".
std::string totalsFigures(const ShopTotals& ours, const ShopTotals& sql, const char* groupsName);

// The period's first and last day bound to ?1 and ?2 of `st`, the day number of 1 January 1970
// to ?3 (to turn day numbers into dates in SQL).
void bindPeriod(sqlite3_stmt* st, const ShopPeriod& p);

// The folder named by the only argument, made absolute; stops the run with `usage` when the
// arguments are otherwise, and when the folder holds no `file` (gen_folder writes it).
QString shopFolder(const QStringList& arguments, const char* usage, const char* file);

// Opens SERVICO and ITENS of `folder` once, so the process holds the files' keys as the program
// does once the operator has logged in.
void openShopTables(const QString& folder);

} // namespace benchmarks
