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
#include "tests/support/table_rows.h"

#include <gtest/gtest.h>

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

inline std::vector<startup::ClientesRecord> fixtureClients()
{
    startup::ClientesRecord ze;
    ze.codigo = 7;
    ze.nome = QStringLiteral("José \"Zé\" da Silva");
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
    startup::ClientesRecord ana;
    ana.codigo = 123456;
    ana.nome = QStringLiteral("Ana Conceição");
    ana.celular = QStringLiteral("(11) 98765-4321");   // fifteen characters, written whole
    return {ze, ana};
}

inline startup::PrecoRecord price(std::int32_t roupa, const char* roupaName, std::int32_t tecido,
                                  const char* tecidoName, std::array<std::int64_t, 6> cents,
                                  platform::DayNumber updated = {})
{
    startup::PrecoRecord p;
    p.codigoRoupa = roupa;
    p.roupa = QString::fromUtf8(roupaName);
    p.codigoTecido = tecido;
    p.tecido = QString::fromUtf8(tecidoName);
    p.precoBalcao = *platform::Decimal<7, 2>::fromRaw(cents[0]);
    p.precoDomicilio = *platform::Decimal<7, 2>::fromRaw(cents[1]);
    p.precoBalcaoPassar = *platform::Decimal<7, 2>::fromRaw(cents[2]);
    p.precoBalcaoLavar = *platform::Decimal<7, 2>::fromRaw(cents[3]);
    p.precoDomicilioPassar = *platform::Decimal<7, 2>::fromRaw(cents[4]);
    p.precoDomicilioLavar = *platform::Decimal<7, 2>::fromRaw(cents[5]);
    p.dataUltimaAtualizacao = updated;
    return p;
}

// Stored out of name order: the CSV keeps the stored order, the spreadsheet sorts by name.
inline std::vector<startup::PrecoRecord> fixturePrices()
{
    return {price(7, "Terno", 3, "Lã", {123450, 1050, 0, 0, 1000, 0}, date(2012, 3, 5)),
            price(2, "Calça", 1, "Algodão", {1000, 1250, 800, 0, 950, 0}),
            price(9, "=1+1", 1, "Algodão", {0, 0, 0, 0, 0, 0}),
            price(2, "Calça", 3, "Lã", {-50, 1500, 0, 0, 0, 0})};
}

} // namespace exchange_test
