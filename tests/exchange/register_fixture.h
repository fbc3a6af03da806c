#pragma once
// A small data folder of clients, prices, orders, payments and the shop settings for the export
// tests: quotes, accents, leading blanks, blank dates and fields, and prices with and without
// cents.

#include "startup/tables/clientes.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/preco.h"
#include "startup/tables/servico.h"
#include "startup/tables/usuario.h"

#include "platform/dates/dates.h"
#include "tests/support/shop_data.h"
#include "tests/support/table_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace exchange_test {

inline platform::DayNumber date(int year, int month, int dayOfMonth)
{
    return *platform::dayNumberFromDate(year, month, dayOfMonth);
}

template <class R>
void writeTable(platform::tables::TableSet& set, const platform::tables::TableDef<R>& def,
                const std::vector<R>& rows)
{
    auto& t = set.table(def);
    ASSERT_TRUE(t.create());
    ASSERT_TRUE(t.open());
    ASSERT_TRUE(test_support::addRows(t, rows));
    t.close();
}

// A price row, in cents: counter, home, counter iron only, counter wash only, home iron only,
// home wash only.
inline void price(test_support::ShopData& shop, std::int32_t roupa, const char* roupaName,
                  std::int32_t tecido, const char* tecidoName, std::array<std::int64_t, 6> cents,
                  platform::DayNumber updated = {})
{
    using test_support::Amount;
    auto& p = shop.price(roupa, QString::fromUtf8(roupaName), tecido,
                         QString::fromUtf8(tecidoName), Amount::hundredths(cents[0]));
    p.precoDomicilio = Amount::hundredths(cents[1]).as<7>();
    p.precoBalcaoPassar = Amount::hundredths(cents[2]).as<7>();
    p.precoBalcaoLavar = Amount::hundredths(cents[3]).as<7>();
    p.precoDomicilioPassar = Amount::hundredths(cents[4]).as<7>();
    p.precoDomicilioLavar = Amount::hundredths(cents[5]).as<7>();
    p.dataUltimaAtualizacao = updated;
}

// Two clients and four prices. The prices are stored out of name order: the CSV keeps the
// stored order, the spreadsheet sorts by name.
inline test_support::ShopData exportShop()
{
    test_support::ShopData shop;
    auto& ze = shop.client(7, QStringLiteral("José \"Zé\" da Silva"));
    ze.endereco = QStringLiteral("  Rua das Flores");
    ze.numero = QStringLiteral("12");
    ze.cidade = QStringLiteral("São Paulo");
    ze.uf = QStringLiteral("SP");
    ze.bairro = QStringLiteral("Centro");
    ze.telefones = QStringLiteral("1132345678");
    ze.dataCadastro = date(2011, 11, 10);
    ze.ultimoMovimento = date(2012, 3, 5);
    ze.cep = QStringLiteral("01310100");
    ze.status = 1;
    ze.cnpjCpf = QStringLiteral("123.456.789-09");
    ze.eMail = QStringLiteral("ze@exemplo.com.br");
    ze.obs = QStringLiteral("Cliente, antigo");
    // Fifteen characters, written whole.
    shop.client(123456, QStringLiteral("Ana Conceição")).celular =
        QStringLiteral("(11) 98765-4321");
    price(shop, 7, "Terno", 3, "Lã", {123450, 1050, 0, 0, 1000, 0}, date(2012, 3, 5));
    price(shop, 2, "Calça", 1, "Algodão", {1000, 1250, 800, 0, 950, 0});
    price(shop, 9, "=1+1", 1, "Algodão", {0, 0, 0, 0, 0, 0});
    price(shop, 2, "Calça", 3, "Lã", {-50, 1500, 0, 0, 0, 0});
    return shop;
}

} // namespace exchange_test
