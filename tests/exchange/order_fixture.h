#pragma once
// A data folder of orders with items, photos and payments for the bulk-deletion tests, and a
// snapshot of the three order tables to compare before and after a run.

#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"

#include "platform/dates/dates.h"
#include "platform/tables/typed.h"
#include "tests/support/shop_data.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

namespace exchange_test {

namespace OpenMode = platform::tables::OpenMode;
using platform::tables::Record;
using platform::tables::Status;
using platform::tables::TableSet;

inline std::int32_t day(int year, int month, int dayOfMonth)
{
    return platform::dayNumberFromDate(year, month, dayOfMonth)->value;
}

// One order of the fixture: its key, exit and entry days (0: none), and how many items and
// payments it has.
struct OrderSpec {
    QString name;     // one letter, which its items' and payments' names begin with
    std::int32_t deliverer;
    std::int64_t number;
    std::int32_t exitDay;
    std::int32_t entryDay;
    int items;
    int payments;
};

// Orders on the bounds the tests use (deliverers 1 to 4, January 2020), one order number under
// two deliverers, an open order without exit date and an order without items or payments.
inline const std::vector<OrderSpec>& shopOrders()
{
    static const std::vector<OrderSpec> orders = {
        {"A", 1, 100, day(2020, 1, 1), day(2019, 12, 20), 2, 1},
        {"B", 2, 100, day(2020, 1, 2), day(2020, 1, 1), 3, 2},
        {"C", 2, 101, 0, day(2020, 1, 15), 1, 1},
        {"D", 3, 102, day(2020, 1, 31), day(2020, 1, 31), 2, 1},
        {"E", 4, 103, day(2020, 2, 1), day(2020, 2, 1), 1, 1},
        {"F", 2, 104, day(2020, 1, 30), day(2020, 1, 30), 0, 0},
    };
    return orders;
}

// The photo of an item: bytes that tell the item apart.
inline QByteArray photoOf(std::int32_t deliverer, std::int64_t number, int item, int size)
{
    QByteArray photo(size, '\0');
    for (int i = 0; i < size; ++i)
        photo[i] = static_cast<char>((deliverer * 31 + number * 7 + item * 13 + i) % 251);
    return photo;
}

// The name that the tests give rows: the order's letter, then the item's or payment's number.
inline QString rowName(const QString& order, int n)
{
    return QStringLiteral("%1%2").arg(order).arg(n);
}

// `count` orders of one deliverer ("M"), numbered from 1001, each with three items and a payment.
inline std::vector<OrderSpec> manyOrders(int count, std::int32_t deliverer)
{
    std::vector<OrderSpec> orders;
    for (int n = 1; n <= count; ++n)
        orders.push_back(
            {QStringLiteral("M"), deliverer, 1000 + n, day(2020, 1, 2), day(2020, 1, 1), 3, 1});
    return orders;
}

// Writes the orders into SERVICO, their items (each with a photo of `photoBytes`) into ITENS
// and their payments into PAGAMENTO, plus an item and a payment of an order that SERVICO does
// not hold ("X"), and a cash withdrawal of no order. The tables are created in `folder`.
inline void writeOrders(const QString& folder, const std::vector<OrderSpec>& orders,
                        int photoBytes = 64)
{
    using test_support::Amount;
    test_support::ShopData shop;
    const auto withPhoto = [photoBytes](int n) {
        return [photoBytes, n](startup::ItensRecord& item) {
            item.imagem = photoOf(item.codigoEntregador, item.numeroServico.raw(), n, photoBytes);
        };
    };
    const auto numbered = [](const QString& name, int n) {
        return [name, n](startup::PagamentoRecord& payment) {
            payment.nrCheque = rowName(name, n);
        };
    };
    for (const auto& o : orders) {
        auto order = shop.order(o.deliverer, o.number)
                         .client(0, o.name)
                         .delivered(platform::DayNumber{o.exitDay})
                         .entered(platform::DayNumber{o.entryDay})
                         .remarks(QString(200, QLatin1Char('o')));
        for (int n = 1; n <= o.items; ++n)
            order.item({rowName(o.name, n)}, "1", "0", withPhoto(n));
        for (int n = 1; n <= o.payments; ++n)
            order.payment(QStringLiteral("Dinheiro"), Amount::hundredths(1000 + n), {},
                          numbered(o.name, n));
    }
    const QString x = QStringLiteral("X");
    withPhoto(1)(shop.item(5, 999, {rowName(x, 1)}, "1", "0"));
    numbered(x, 1)(shop.payment(5, 999, QStringLiteral("Cheque"), Amount::hundredths(1001)));
    numbered(QStringLiteral("S"), 1)(
        shop.payment(0, 0, QStringLiteral("SANGRIA"), Amount::hundredths(1001)));
    TableSet set(folder);
    ASSERT_TRUE(shop.createIn(set));
}

// Every row of the three tables, whole (photos included), in file order.
struct Snapshot {
    std::vector<Record> orders;
    std::vector<Record> items;
    std::vector<Record> payments;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

inline void PrintTo(const Snapshot& s, std::ostream* os)
{
    *os << s.orders.size() << " orders, " << s.items.size() << " items, " << s.payments.size()
        << " payments";
}

inline std::vector<Record> rowsOf(TableSet& set, const platform::tables::TableDecl& decl)
{
    std::vector<Record> rows;
    auto& t = set.instance(decl);
    EXPECT_TRUE(t.open(OpenMode::ReadOnly | OpenMode::DenyNone)) << decl.label.toStdString();
    t.setPhysical();
    while (t.next())
        rows.push_back(t.buffer());
    t.close();
    return rows;
}

inline Snapshot snapshot(const QString& folder)
{
    TableSet set(folder);
    return {rowsOf(set, startup::servicoTable()), rowsOf(set, startup::itensTable()),
            rowsOf(set, startup::pagamentoTable())};
}

// The rows of `before` that belong to none of the `gone` orders (by the letter their name
// begins with), in order: what a run must leave.
inline std::vector<Record> keptRows(const std::vector<Record>& before,
                                    const platform::tables::TableDecl& d, const char* field,
                                    const QStringList& gone)
{
    const auto i = static_cast<std::size_t>(d.fieldIndex(QString::fromLatin1(field)));
    std::vector<Record> kept;
    std::copy_if(before.begin(), before.end(), std::back_inserter(kept),
                 [&](const Record& r) { return !gone.contains(std::get<QString>(r[i]).left(1)); });
    return kept;
}

inline Snapshot keptSnapshot(const Snapshot& before, const QStringList& gone)
{
    return {keptRows(before.orders, startup::servicoTable(), "NOMECLIENTE", gone),
            keptRows(before.items, startup::itensTable(), "NOMEROUPA", gone),
            keptRows(before.payments, startup::pagamentoTable(), "NRCHEQUE", gone)};
}

} // namespace exchange_test
