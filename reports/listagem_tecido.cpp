// ListagemTecido: the fabric list.

#include "reports/listagem_tecido.h"

#include "reports/listagem_internal.h"
#include "shell/procedure_context.h"
#include "startup/tables/tecido.h"
#include "startup/tables/usuario.h"

namespace reports {

using namespace shell::reporting;

// The procedure name "ListagemTecido" gives the PDF "ListagemTecido.PDF".
ReportProcedureSettings listagemTecidoSettings()
{
    return catalogueListSettings(QStringLiteral("ListagemTecido"));
}

// A CatalogueList over TECIDO, read in its key CHAVE_02, with USUARIO opened alongside.
std::unique_ptr<ReportJob> makeListagemTecido(shell::ProcedureContext& context)
{
    auto& table = context.tables().table(startup::tecidoTable());
    auto& usuario = context.tables().table(startup::usuarioTable());
    CatalogueList::Design design;
    design.title = QStringLiteral("TECIDOS");
    design.headings = {listHeading(135, QStringLiteral("Código")),
                       listHeading(2302, QStringLiteral("Descrição"))};
    design.fields = {
        listField(115, 800, QStringLiteral("TEC:CODIGO"), QStringLiteral("n06")),
        listField(2292, 1500, QStringLiteral("TEC:TECIDO"), QStringLiteral("s15"))};
    // Each printed line calls the lambda for the current record's code and name. It captures the
    // table by reference, so the table must outlive the job.
    design.values = [&table] {
        return platform::report::BandValues()
            .setNumber(QStringLiteral("TEC:CODIGO"), table.rec.codigo)
            .setText(QStringLiteral("TEC:TECIDO"), table.rec.tecido);
    };
    // TECIDO comes first because CatalogueList reads the first of its tables.
    return std::make_unique<CatalogueList>(
        context, std::vector<platform::tables::TableInstance*>{&table, &usuario},
        QStringLiteral("CHAVE_02"), std::move(design));
}

} // namespace reports
