/*
 * Sets up a gtest fixture that gives each audit test a fresh data folder, a table set whose hooks
 * write audit entries, and open CLIENTES and PRECO tables. Member order matters: the sink and halt
 * exist before the data context, the hook registry before the table set, and the three table
 * references are taken from that set before the constructor installs the hooks and creates the
 * files. Helper methods build client and price records, add and reload clients, and read back
 * every audit entry or just its operation codes.
 */
#pragma once
// A data folder with CLIENTES and PRECO under the audit hooks, a data context whose messages a
// scripted sink answers, and the origin every entry written here names.

#include "audit/audit_writer.h"
#include "startup/data_context.h"
#include "startup/program_halt.h"
#include "startup/tables/audit.h"
#include "startup/tables/clientes.h"
#include "startup/tables/preco.h"

#include "tests/support/data_folder.h"
#include "tests/support/scripted_sink.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// Lets gtest print QString values in failure messages as quoted text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace audit_test {

namespace tables = platform::tables;

struct AuditFolder : ::testing::Test {
    test_support::DataFolder folder;
    test_support::ScriptedSink sink;
    startup::ProgramHalt halt{sink, &startup::ProgramHalt::throwHalted};
    std::shared_ptr<tables::HookRegistry> hooks = std::make_shared<tables::HookRegistry>();
    tables::TableSet set{folder.path(), hooks};
    startup::DataContext data{set, sink, halt};
    // Every entry written under the hooks names this workstation, number, procedure and moment;
    // tests change origin.when.day to date entries differently.
    audit::EntryOrigin origin{QStringLiteral("BALCAO-01"), 7, QStringLiteral("CadastraClientes"),
                              {platform::DayNumber{80000}, platform::ClockTime{360001}}};
    tables::Table<startup::ClientesRecord>& clientes = set.table(startup::clientesTable());
    tables::Table<startup::PrecoRecord>& preco = set.table(startup::precoTable());
    tables::Table<startup::AuditRecord>& audit = set.table(startup::auditTable());

    AuditFolder()
    {
        // The origin callback captures this, so a change to origin after construction shows in
        // later entries; the second callback opens Audit shared whenever the hooks ask for it.
        audit::installAuditHooks(*hooks,
                                 {[this](tables::TableSet&) { return origin; },
                                  [](tables::TableSet&, tables::TableInstance& t) {
                                      return audit::openAuditShared(t);
                                  }});
        for (tables::TableInstance* t : {static_cast<tables::TableInstance*>(&clientes),
                                         static_cast<tables::TableInstance*>(&preco)}) {
            EXPECT_TRUE(t->create());
            EXPECT_TRUE(t->open());
        }
    }

    startup::ClientesRecord client(std::uint32_t code, const QString& name,
                                   const QString& phone = {})
    {
        startup::ClientesRecord c;
        c.codigo = code;
        c.nome = name;
        c.telefones = phone;
        // A fixed CEP and remark give every client a pictured field and a memo for the inspection
        // tests to check.
        c.cep = QStringLiteral("12345678");
        c.obs = QStringLiteral("cliente desde 2001");
        return c;
    }
    startup::PrecoRecord price(std::int32_t garment, std::int32_t fabric, std::int64_t cents)
    {
        startup::PrecoRecord p;
        p.codigoRoupa = garment;
        p.codigoTecido = fabric;
        p.roupa = QStringLiteral("CALÇA");
        p.tecido = QStringLiteral("LINHO");
        p.precoBalcao = *platform::Decimal<7, 2>::fromRaw(cents);
        return p;
    }
    tables::Status addClient(const startup::ClientesRecord& c)
    {
        clientes.rec = c;
        return clientes.add();
    }
    // Reads the client by code into the buffer, as a form loads it for a change.
    void loadClient(std::uint32_t code)
    {
        clientes.rec.codigo = code;
        ASSERT_TRUE(clientes.get(QStringLiteral("CHAVE_01")));
    }
    // Every entry of Audit in number order.
    std::vector<startup::AuditRecord> entries()
    {
        std::vector<startup::AuditRecord> all;
        // The constructor does not open Audit; until a hook opens it there is nothing to read, so
        // the list stays empty.
        if (!audit.isOpen())
            return all;
        EXPECT_TRUE(audit.setKey(QStringLiteral("BYINTNUMBER")));
        while (audit.next())
            all.push_back(audit.rec);
        return all;
    }
    std::vector<QString> operations()
    {
        std::vector<QString> ops;
        for (const auto& e : entries())
            ops.push_back(e.operation);
        return ops;
    }
};

} // namespace audit_test
