#pragma once
// The order follow-up on real tables: a program over its own data folder, one context on it,
// and helpers that store and read deliverers, clients, orders, garments and payments.

#include "platform/tables/hooks.h"
#include "platform/tables/typed.h"
#include "shell/procedure_context.h"
#include "startup/tables/clientes.h"
#include "startup/tables/entregador.h"
#include "startup/tables/fechamento.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "startup/tables/usuario.h"
#include "tests/shell/reporting/report_frame_fixture.h"
#include "tests/support/shop_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <ostream>

// Texts in test failures as they read.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace followup_test {

inline platform::Decimal<9, 2> money(const char* text)
{
    return *platform::Decimal<9, 2>::parse(text);
}

inline startup::ServicoRecord order(std::int32_t deliverer, std::int64_t number,
                                    std::uint8_t settled = 0)
{
    auto o = test_support::ShopData::orderRow(deliverer, number);
    o.baixaServico = settled;
    o.nomeCliente = QStringLiteral("CLIENTE %1").arg(number);
    return o;
}

inline startup::PagamentoRecord payment(std::int32_t deliverer, std::int64_t number,
                                        const char* value, std::int32_t day,
                                        const char* form = "Dinheiro")
{
    return test_support::ShopData::paymentRow(deliverer, number, QString::fromUtf8(form), value,
                                              platform::DayNumber{day});
}

inline startup::ItensRecord garment(std::int32_t deliverer, std::int64_t number,
                                    const char* roupa, const char* quantity, const char* total)
{
    return test_support::ShopData::itemRow(
        deliverer, number,
        {QString::fromUtf8(roupa), QStringLiteral("ALGODAO"), QStringLiteral("AZUL")}, quantity,
        total);
}

// Makes the first operation `op` on `table` fail once it has written its row, as a disk that
// fills up would: the table's write and what its hooks wrote are one unit, undone together.
inline void failAt(shell::AppState& app, const QString& table, platform::tables::Operation op)
{
    auto done = std::make_shared<bool>(false);
    app.tableHooks->setCompanions(
        table, [](platform::tables::TableSet&, std::vector<platform::tables::TableInstance*>&) {
            return platform::tables::Status::ok();
        });
    app.tableHooks->add(table, [op, done](const platform::tables::HookCall& c) {
        if (c.operation == op && c.after && c.failure && !*done) {
            *done = true;
            *c.failure = platform::tables::Status::error(platform::tables::Code::FileSystemError);
        }
    });
}

struct FollowUp : ::testing::Test {
    frame_test::Program program;
    std::unique_ptr<shell::ProcedureContext> context =
        std::make_unique<shell::ProcedureContext>(program.app);

    startup::DataContext& data() { return context->data(); }

    template <class R>
    void add(const platform::tables::TableDef<R>& def, const std::vector<R>& rows)
    {
        report_frame_test::addRows(*context, def, rows);
    }
    template <class R>
    std::vector<R> rows(const platform::tables::TableDef<R>& def, const char* key = "CHAVE_01")
    {
        auto& t = context->useTable(def);
        std::vector<R> out;
        if (t.setKey(QString::fromLatin1(key)))
            while (t.next())
                out.push_back(t.rec);
        context->releaseTable(t);
        return out;
    }
    // Every row of a table in file order (rows left out of every key too).
    template <class R>
    std::vector<R> all(const platform::tables::TableDef<R>& def)
    {
        auto& t = context->useTable(def);
        std::vector<R> out;
        t.setPhysical();
        while (t.next())
            out.push_back(t.rec);
        context->releaseTable(t);
        return out;
    }
};

} // namespace followup_test
