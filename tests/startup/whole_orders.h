#pragma once
// Orders written whole, for the tests of writes over several files: each order with two items
// and one payment, in one transaction; and a station stopped in the middle of such a write.

#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"

#include "platform/tables/typed.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <initializer_list>

namespace startup_test {

// Orders 1 to `count` of deliverer 1 in a new folder, each with two items and one payment.
inline void seedWholeOrders(const QString& folder, int count)
{
    platform::tables::TableSet set(folder);
    auto& orders = set.table(startup::servicoTable());
    auto& items = set.table(startup::itensTable());
    auto& payments = set.table(startup::pagamentoTable());
    for (platform::tables::TableInstance* t :
         std::initializer_list<platform::tables::TableInstance*>{&orders, &items, &payments}) {
        ASSERT_TRUE(t->create());
        ASSERT_TRUE(t->open());
    }
    platform::tables::Transaction tx(set, {&orders, &items, &payments}, 5000);
    ASSERT_TRUE(tx.status());
    for (int n = 1; n <= count; ++n) {
        orders.rec = startup::ServicoRecord{};
        orders.rec.codigoEntregador = 1;
        orders.rec.numeroServico = platform::Decimal<9, 0>::fromRaw(n).value();
        ASSERT_TRUE(orders.add());
        for (int i = 0; i < 2; ++i) {
            items.rec = startup::ItensRecord{};
            items.rec.codigoEntregador = 1;
            items.rec.numeroServico = platform::Decimal<7, 0>::fromRaw(n).value();
            items.rec.nomeRoupa = QStringLiteral("CALÇA %1").arg(i);
            ASSERT_TRUE(items.add());
        }
        payments.rec = startup::PagamentoRecord{};
        payments.rec.codigoEntregador = 1;
        payments.rec.numeroServico = platform::Decimal<9, 0>::fromRaw(n).value();
        ASSERT_TRUE(payments.add());
    }
    ASSERT_TRUE(tx.commit());
}

// Runs `child` (interrupted_write_child) on `folder`, which holds whole orders: the station
// ends in the middle of deleting the first one, leaving the write's journal and the
// super-journal that ties its files in the folder.
inline void stopAWriteMidway(const QString& child, const QString& folder)
{
    QProcess station;
    station.start(child, {folder});
    ASSERT_TRUE(station.waitForFinished(60000));
    ASSERT_EQ(station.exitCode(), 3) << station.readAllStandardOutput().toStdString();
    ASSERT_EQ(QDir(folder).entryList({QStringLiteral("*-mj*")}, QDir::Files).size(), 1);
}

// A new folder `folder` holding three whole orders, and a station stopped in the middle of a
// write there (as stopAWriteMidway leaves it).
inline void makeFolderWithAWriteStoppedMidway(const QString& child, const QString& folder)
{
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_NO_FATAL_FAILURE(seedWholeOrders(folder, 3));
    ASSERT_NO_FATAL_FAILURE(stopAWriteMidway(child, folder));
}

} // namespace startup_test
