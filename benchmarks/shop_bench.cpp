/*
 * Shared helpers for the shop benchmarks. They turn a report period of whole calendar months into
 * first and last day numbers, bind those days into a query, and format our totals beside SQLite's
 * for a message. They also check that the single argument names a folder written by gen_folder and
 * that its SERVICO and ITENS tables open. bindPeriod fills parameters 1 to 3 with the first day,
 * the last day and the day number of 01/01/1970.
 */
#include "benchmarks/shop_bench.h"

#include "benchmarks/summary.h"
#include "platform/tables/typed.h"
#include "startup/tables/itens.h"
#include "startup/tables/servico.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace benchmarks {

std::int32_t ShopPeriod::firstDay() const
{
    // Always the 1st of the first month.
    return platform::dayNumberFromDate(firstYear, firstMonth, 1)->value;
}

std::int32_t ShopPeriod::lastDay() const
{
    // The last day of the last month comes from lastDayOfMonth. For the three months, that is
    // 31/12/2025, and the span is 31 + 30 + 31 = 92 days.
    return platform::dayNumberFromDate(lastYear, lastMonth,
                                       *platform::lastDayOfMonth(lastYear, lastMonth))
        ->value;
}

const ShopPeriod kThreeMonths{"three months", 10, 2025, 12, 2025};
// Starts before the data's first day, 06/04/2023, so it takes in every order.
const ShopPeriod kThreeYears{"three years", 1, 2023, 12, 2025};

std::string totalsFigures(const ShopTotals& ours, const ShopTotals& sql, const char* groupsName)
{
    char figures[240];
    // snprintf cuts the text at 239 characters rather than overrunning the buffer.
    std::snprintf(figures, sizeof figures,
                  "ours %lld %s, %lld cents, %lld hundredths; SQLite %lld, %lld, %lld",
                  static_cast<long long>(ours.groups), groupsName,
                  static_cast<long long>(ours.valueRaw), static_cast<long long>(ours.quantityRaw),
                  static_cast<long long>(sql.groups), static_cast<long long>(sql.valueRaw),
                  static_cast<long long>(sql.quantityRaw));
    return figures;
}

void bindPeriod(sqlite3_stmt* st, const ShopPeriod& p)
{
    sqlite3_bind_int64(st, 1, p.firstDay());
    sqlite3_bind_int64(st, 2, p.lastDay());
    sqlite3_bind_int64(st, 3, platform::dayNumberFromDate(1970, 1, 1)->value);
}

QString shopFolder(const QStringList& arguments, const char* usage, const char* file)
{
    // Exactly one argument is accepted, and it must not start with '-'.
    if (arguments.size() != 2 || arguments[1].startsWith(QLatin1Char('-')))
        die(std::string("usage: ") + usage);
    const QString folder = QDir(arguments[1]).absolutePath();
    if (!QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(file))))
        die(std::string("no ") + file + " in " + folder.toStdString()
            + ": write the folder with gen_folder");
    return folder;
}

void openShopTables(const QString& folder)
{
    platform::tables::TableSet set(folder);
    // The TableSet is destroyed on return. These calls only prove that both tables open.
    check(set.table(startup::servicoTable()).open(), "open SERVICO");
    check(set.table(startup::itensTable()).open(), "open ITENS");
}

} // namespace benchmarks
