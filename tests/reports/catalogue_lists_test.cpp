// The five catalogue lists on real tables, recorded band by band: name order, pictures, the
// names a price row looks up, the heading's title and columns, and no group or total bands.

#include "reports/listagem_cor.h"
#include "reports/listagem_entregador.h"
#include "reports/listagem_precos.h"
#include "reports/listagem_roupa.h"
#include "reports/listagem_tecido.h"

#include "platform/report/recording_target.h"
#include "tests/reports/catalogue_lists_fixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace catalogue_test;
using platform::report::ElementKind;
using platform::report::RecordingTarget;
using shell::reporting::ReadOutcome;

namespace {

using MakeJob = std::unique_ptr<shell::reporting::ReportJob> (*)(shell::ProcedureContext&);
using Settings = shell::reporting::ReportProcedureSettings (*)();

// Pairs each procedure name in `listCases` with its settings function and job factory; `at` throws
// if a case names an unknown list.
const std::map<QString, std::pair<Settings, MakeJob>>& lists()
{
    static const std::map<QString, std::pair<Settings, MakeJob>> all = {
        {QStringLiteral("ListagemRoupa"),
         {reports::listagemRoupaSettings, reports::makeListagemRoupa}},
        {QStringLiteral("ListagemTecido"),
         {reports::listagemTecidoSettings, reports::makeListagemTecido}},
        {QStringLiteral("ListagemCor"), {reports::listagemCorSettings, reports::makeListagemCor}},
        {QStringLiteral("ListagemEntregador"),
         {reports::listagemEntregadorSettings, reports::makeListagemEntregador}},
        {QStringLiteral("ListagemPrecos"),
         {reports::listagemPrecosSettings, reports::makeListagemPrecos}},
    };
    return all;
}

// The texts of the page header's elements, in layout order.
QStringList headerTexts(const platform::report::ReportLayout& layout)
{
    QStringList texts;
    // With no page header, the result is an empty list, so any check for a heading text then
    // fails.
    const auto* header = layout.firstOf(platform::report::BandKind::PageHeader);
    if (header) {
        for (const auto& e : header->elements) {
            // Only Text elements count; rules and other element kinds are skipped.
            if (e.kind == ElementKind::Text)
                texts << e.text;
        }
    }
    return texts;
}

class CatalogueLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The context is created on the fixture's program before the shop is written through it;
        // `writeShop` throws if the write fails.
        context = std::make_unique<shell::ProcedureContext>(program.app);
        writeShop(*context);
    }

    frame_test::Program program;
    std::unique_ptr<shell::ProcedureContext> context;
};

TEST_F(CatalogueLists, printEveryRecordInNameOrderUnderTheirHeading)
{
    for (const ListCase& c : listCases()) {
        SCOPED_TRACE(c.procedure.toStdString());
        const auto& [settings, make] = lists().at(c.procedure);
        EXPECT_EQ(settings().procedureName, c.procedure);
        EXPECT_EQ(settings().pdfFileName, c.procedure + QStringLiteral(".PDF"));
        EXPECT_EQ(settings().questionText, report_frame_test::PreviewQuestion);

        // Cleared so the check below proves that this list's `openTables` read the shop name,
        // rather than it being left over from the previous case.
        program.app.nomeUsuario.clear();
        auto job = make(*context);
        ASSERT_TRUE(job->openTables());
        EXPECT_EQ(program.app.nomeUsuario, ShopHeading) << "read from USUARIO by every list";
        // Counts every row, including the price row for the missing garment 99, so four for the
        // prices.
        EXPECT_EQ(job->recordsToProcess(), c.rows.size());
        job->openSource();
        // One record is read before the layout is taken; the do-while below prints that record
        // first.
        ASSERT_EQ(job->readNext(), ReadOutcome::Record);
        const auto layout = job->layout();
        EXPECT_TRUE(layout.title.isEmpty()) << "the print job is named after the procedure";
        const QStringList heading = headerTexts(layout);
        EXPECT_TRUE(heading.contains(c.title));
        EXPECT_TRUE(heading.contains(ShopHeading));
        EXPECT_TRUE(heading.contains(OperatorName));
        for (const QString& h : c.headings)
            EXPECT_TRUE(heading.contains(h)) << h.toStdString();

        RecordingTarget target(layout);
        // `printRecord` runs for the record already read, then again for each further Record
        // outcome, stopping at the first other outcome.
        do {
            job->printRecord(target);
        } while (job->readNext() == ReadOutcome::Record);
        job->finish(target, true);
        // Closing here, inside the loop, lets the check after the loop find each use counter back
        // at zero once all five lists have run.
        job->closeTables();
        EXPECT_EQ(target.log(), c.rows) << target.log().join(u'\n').toStdString();
    }
    // Every table went back to its use counter.
    for (const auto* decl :
         {&startup::roupaTable().decl(), &startup::tecidoTable().decl(),
          &startup::corTable().decl(), &startup::entregadorTable().decl(),
          &startup::precoTable().decl(), &startup::usuarioTable().decl()}) {
        // Six tables: the five registers plus USUARIO, which every list opens for the shop name.
        EXPECT_EQ(context->tables().useCounter(*decl), 0) << decl->label.toStdString();
    }
}

TEST_F(CatalogueLists, theCommissionHeadingStandsAboveTheUpperRule)
{
    auto job = reports::makeListagemEntregador(*context);
    ASSERT_TRUE(job->openTables());
    const auto layout = job->layout();
    job->closeTables();
    const auto* header = layout.firstOf(platform::report::BandKind::PageHeader);
    ASSERT_NE(header, nullptr);
    // -1 marks "not found"; a missing heading leaves -1 and fails the exact-position check.
    int commissionY = -1;
    int upperRuleY = -1;
    for (const auto& e : header->elements) {
        if (e.kind == ElementKind::Text && e.text == QStringLiteral("Comissão(%)"))
            commissionY = e.y;
        // Keeps only the first Line element in the header, taken as the upper rule.
        if (e.kind == ElementKind::Line && upperRuleY < 0)
            upperRuleY = e.y;
    }
    EXPECT_EQ(commissionY, 948);
    EXPECT_LT(commissionY, upperRuleY);
}

TEST_F(CatalogueLists, anEmptyRegisterHasNothingToList)
{
    auto& cor = context->useTable(startup::corTable());
    // Each pass goes back to the physical start and removes the first record `next` finds, until
    // `next` finds none.
    for (cor.setPhysical(); cor.next(); cor.setPhysical())
        ASSERT_TRUE(cor.remove());
    // Released before the job opens the colour table itself.
    context->releaseTable(cor);
    auto job = reports::makeListagemCor(*context);
    ASSERT_TRUE(job->openTables());
    EXPECT_EQ(job->recordsToProcess(), 0);
    job->openSource();
    EXPECT_EQ(job->readNext(), ReadOutcome::End);
    job->closeTables();
}

} // namespace
