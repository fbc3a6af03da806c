// The lists of fields written in code (the register exports, the audit inspection rows and the
// browses' detail panels) against the table declarations that give their labels and pictures:
// every name resolves, and a misspelled one is an error naming it.
#include "audit/record_recovery.h"
#include "exchange/csv_export.h"
#include "orders/ui/pesquisa_servico.h"
#include "registers/ui/pesquisa_clientes.h"
#include "startup/tables/clientes.h"

#include "platform/tables/declaration.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace tables = platform::tables;

struct NamedList {
    std::string where;
    tables::FieldList list;
};

// Every list, built as the program builds it; a list that throws while being built is a failure.
std::vector<NamedList> everyList()
{
    std::vector<NamedList> lists;
    try {
        for (const exchange::ExportMember& member : exchange::exportMembers()) {
            tables::FieldList list{member.table, {}};
            for (const exchange::ExportField& f : member.fields)
                list.names << f.name;
            lists.push_back({member.procedure.toStdString(), list});
        }
    } catch (const std::invalid_argument& e) {
        ADD_FAILURE() << "the exports: " << e.what();
    }
    for (const tables::FieldList& list : audit::inspectionLists())
        lists.push_back({"inspection of " + list.table->label.toStdString(), list});
    lists.push_back({"PesquisaClientes details", registers::PesquisaClientes::detailFields()});
    lists.push_back({"PesquisaServico details", orders::PesquisaServico::detailFields()});
    return lists;
}

TEST(FieldLists, everyListNamesDeclaredFieldsThatCarryTheirPictures)
{
    const auto lists = everyList();
    EXPECT_EQ(lists.size(), 5u + 2u + 2u);
    for (const NamedList& named : lists) {
        ASSERT_NE(named.list.table, nullptr) << named.where;
        EXPECT_FALSE(named.list.names.isEmpty()) << named.where;
        try {
            for (const tables::FieldDef* field : tables::resolveFields(named.list))
                EXPECT_FALSE(field->picture.isEmpty())
                    << named.where << ": " << field->name.toStdString();
        } catch (const std::invalid_argument& e) {
            ADD_FAILURE() << named.where << ": " << e.what();
        }
    }
    // The inspection rows' captions take the declared labels.
    for (const tables::FieldList& list : audit::inspectionLists()) {
        for (const tables::FieldDef* field : tables::resolveFields(list))
            EXPECT_FALSE(field->description.isEmpty()) << field->name.toStdString();
    }
}

TEST(FieldLists, aNameTheTableDoesNotDeclareIsAnErrorNamingIt)
{
    const tables::FieldList misspelled{&startup::clientesTable().decl(),
                                       {QStringLiteral("CLI:NOME"), QStringLiteral("CLI:NOMEE")}};
    try {
        (void)tables::resolveFields(misspelled);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "CLIENTES has no field CLI:NOMEE");
    }
}

} // namespace
