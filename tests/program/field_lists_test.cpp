// The lists of fields written in code (the register exports, the audit inspection rows and the
// browses' detail panels) against the table declarations that give their labels and pictures:
// every name resolves, and a misspelled one is an error naming it. The same for the text fields
// the record forms' navigation bars search in.
#include "audit/record_recovery.h"
#include "exchange/csv_export.h"
#include "orders/ui/pesquisa_servico.h"
#include "registers/catalogue.h"
#include "registers/ui/cadastra_clientes.h"
#include "registers/ui/cadastra_entregador.h"
#include "registers/ui/catalogue_form.h"
#include "registers/ui/pesquisa_clientes.h"
#include "shell/frames/record_navigator.h"
#include "startup/tables/clientes.h"
#include "startup/tables/entregador.h"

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

// Every record form with a navigation bar (the clients', the deliverers' and the catalogues'),
// with the file it searches and its search list, as the form builds them.
struct SearchList {
    QString form;
    const tables::TableDecl* table;
    std::vector<shell::frames::SearchField> fields;
};

std::string unknownNames(const tables::TableDecl& table,
                         const std::vector<shell::frames::SearchField>& fields)
{
    return shell::frames::unknownSearchFields(table, fields).join(QStringLiteral(", ")).toStdString();
}

std::vector<SearchList> everySearchList()
{
    std::vector<SearchList> lists{
        {QStringLiteral("CadastraClientes"), &startup::clientesTable().decl(),
         registers::CadastraClientes::searchFields()},
        {QStringLiteral("CadastraEntregador"), &startup::entregadorTable().decl(),
         registers::CadastraEntregador::searchFields()}};
    for (registers::Catalogue id : registers::catalogues()) {
        const registers::CatalogueKind& kind = registers::catalogueKind(id);
        lists.push_back({kind.form, kind.decl, registers::CatalogueForm::searchFields(kind)});
    }
    return lists;
}

TEST(FieldLists, everyFormsSearchListNamesTextFieldsOfItsFile)
{
    const auto lists = everySearchList();
    EXPECT_EQ(lists.size(), 2u + 5u);
    for (const SearchList& list : lists) {
        ASSERT_NE(list.table, nullptr) << list.form.toStdString();
        EXPECT_FALSE(list.fields.empty()) << list.form.toStdString();
        EXPECT_EQ(unknownNames(*list.table, list.fields), "")
            << list.form.toStdString() << " searches names " << list.table->label.toStdString()
            << " holds no text field for";
    }
}

TEST(FieldLists, aSearchListNamingNoTextFieldGivesThoseNames)
{
    const tables::TableDecl& clientes = startup::clientesTable().decl();
    const std::vector<shell::frames::SearchField> fields{
        {QStringLiteral("CLI:NOME"), QStringLiteral("NOME")},
        {QStringLiteral("NOMEE"), QStringLiteral("NOMEE")},
        {QStringLiteral("CODIGO"), QStringLiteral("CODIGO")},
        {QStringLiteral("OBS"), QStringLiteral("OBS")}};
    EXPECT_EQ(unknownNames(clientes, fields), "NOMEE, CODIGO");
}

} // namespace
