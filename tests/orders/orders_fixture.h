/*
 * Gives the order-entry tests a temporary data folder with a table set over it, a scripted sink
 * that answers messages, a program halt and a data context that ties them together. Members
 * initialise in declaration order, and that order is needed: the set takes the folder's path, the
 * halt takes the sink, and the context takes the set, sink and halt. The table helpers open
 * through the context, read or write rows, then close again, so tables are closed between helper
 * calls.
 */
#pragma once
// The order-entry rules on real tables: a temporary data folder with one data context over it,
// a message sink that answers for the user, and helpers that store deliverers, orders,
// garments and payments.

#include "startup/data_context.h"
#include "startup/program_halt.h"
#include "startup/table_opening.h"
#include "startup/tables/entregador.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"

#include "tests/support/data_folder.h"
#include "tests/support/scripted_sink.h"
#include "tests/support/shop_data.h"
#include "tests/support/table_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace orders_test {

template <class D>
D decimal(const char* text)
{
    // The parse result is dereferenced directly, so the text must be a valid value of D.
    return *D::parse(text);
}
inline platform::Decimal<9, 2> money(const char* text)
{
    return decimal<platform::Decimal<9, 2>>(text);
}

struct OrdersData : ::testing::Test {
    test_support::DataFolder folder;
    platform::tables::TableSet set{folder.path()};
    test_support::ScriptedSink sink;
    startup::ProgramHalt halt{sink, &startup::ProgramHalt::throwHalted};
    startup::DataContext data{set, sink, halt};

    template <class R>
    platform::tables::Table<R>& open(const platform::tables::TableDef<R>& def)
    {
        auto& t = set.table(def);
        startup::openTableCounted(data, t);
        return t;
    }
    template <class R>
    void add(const platform::tables::TableDef<R>& def, const std::vector<R>& rows)
    {
        auto& t = open(def);
        ASSERT_TRUE(test_support::addRows(t, rows));
        startup::closeTableCounted(data, t);
    }
    template <class R>
    std::vector<R> rows(const platform::tables::TableDef<R>& def, const char* key = "CHAVE_01")
    {
        auto& t = open(def);
        std::vector<R> out;
        // When the key cannot be set, the result is an empty vector rather than a failure.
        if (t.setKey(QString::fromLatin1(key)))
            while (t.next())
                out.push_back(t.rec);
        startup::closeTableCounted(data, t);
        return out;
    }
    void deliverer(std::int32_t code, std::uint32_t first, std::uint32_t last)
    {
        test_support::ShopData shop;
        shop.deliverer(code, QStringLiteral("Entregador %1").arg(code), first, last);
        ASSERT_TRUE(shop.writeTo(data));
    }
    std::uint32_t book(std::int32_t code)
    {
        // The deliverer's book number is found by scanning every row read under the default key
        // for a matching code.
        for (const auto& e : rows(startup::entregadorTable()))
            if (e.codigo == code)
                return e.numeroTalao;
        // A deliverer that is not found reads as 0, the same as a stored book number of 0.
        return 0;
    }
    static startup::ServicoRecord order(std::int32_t deliverer, std::int64_t number)
    {
        return test_support::ShopData::orderRow(deliverer, number);
    }
    static startup::ItensRecord garment(std::int32_t deliverer, std::int64_t number,
                                        const char* name, const char* quantity, const char* total)
    {
        auto i = test_support::ShopData::itemRow(deliverer, number, {QString::fromUtf8(name)},
                                                 quantity, total);
        // Label printing is switched on for every garment built here.
        i.emiteEtiqueta = 1;
        return i;
    }
    static startup::PagamentoRecord payment(std::int32_t deliverer, std::int64_t number,
                                            const char* value, const char* sinal = "")
    {
        auto p = test_support::ShopData::paymentRow(deliverer, number,
                                                    QStringLiteral("Dinheiro"), value);
        // The sign field is empty unless one is given.
        p.sinal = QString::fromLatin1(sinal);
        return p;
    }
};

} // namespace orders_test
