// ListagemEntregador: the deliverer list.

#include "reports/listagem_entregador.h"

#include "reports/listagem_internal.h"
#include "shell/procedure_context.h"
#include "startup/tables/entregador.h"
#include "startup/tables/usuario.h"

namespace reports {

using namespace shell::reporting;

namespace {

// The commission heading stands above the upper rule of the heading.
constexpr int CommissionHeadingY = 948;

} // namespace

// The procedure name "ListagemEntregador" gives the PDF "ListagemEntregador.PDF".
ReportProcedureSettings listagemEntregadorSettings()
{
    return catalogueListSettings(QStringLiteral("ListagemEntregador"));
}

// A CatalogueList over ENTREGADOR in its key CHAVE_02, with USUARIO opened alongside.
std::unique_ptr<ReportJob> makeListagemEntregador(shell::ProcedureContext& context)
{
    using platform::report::Align;
    auto& table = context.tables().table(startup::entregadorTable());
    auto& usuario = context.tables().table(startup::usuarioTable());
    CatalogueList::Design design;
    design.title = QStringLiteral("ENTREGADORES");
    design.headings = {listHeading(125, QStringLiteral("Código")),
                       listHeading(1656, QStringLiteral("Nome")),
                       listHeading(6146, QStringLiteral("Comissão(%)"), CommissionHeadingY)};
    // The commission is right-aligned with the "n-10.2" picture, so its decimals line up down the
    // column.
    design.fields = {
        listField(115, 800, QStringLiteral("ENT:CODIGO"), QStringLiteral("n06")),
        listField(1656, 3302, QStringLiteral("ENT:NOME"), QStringLiteral("s40")),
        listField(6229, 800, QStringLiteral("ENT:COMISSAO"), QStringLiteral("n-10.2"),
                  Align::Right)};
    // The commission is set with setAmount(), not setNumber(), to go with its two-decimal picture.
    // Code and name come from the current record of the captured table, which must outlive the
    // job.
    design.values = [&table] {
        return platform::report::BandValues()
            .setNumber(QStringLiteral("ENT:CODIGO"), table.rec.codigo)
            .setText(QStringLiteral("ENT:NOME"), table.rec.nome)
            .setAmount(QStringLiteral("ENT:COMISSAO"), table.rec.comissao);
    };
    // ENTREGADOR must come first: CatalogueList reads the first of its tables.
    return std::make_unique<CatalogueList>(
        context, std::vector<platform::tables::TableInstance*>{&table, &usuario},
        QStringLiteral("CHAVE_02"), std::move(design));
}

} // namespace reports
