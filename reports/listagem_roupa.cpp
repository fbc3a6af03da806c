// ListagemRoupa: the garment list.

#include "reports/listagem_roupa.h"

#include "reports/listagem_internal.h"
#include "shell/procedure_context.h"
#include "startup/tables/roupa.h"
#include "startup/tables/usuario.h"

namespace reports {

using namespace shell::reporting;

// The procedure name "ListagemRoupa" gives the PDF "ListagemRoupa.PDF".
ReportProcedureSettings listagemRoupaSettings()
{
    return catalogueListSettings(QStringLiteral("ListagemRoupa"));
}

// A CatalogueList over ROUPA, read in its key CHAVE_02, with USUARIO opened alongside.
std::unique_ptr<ReportJob> makeListagemRoupa(shell::ProcedureContext& context)
{
    auto& table = context.tables().table(startup::roupaTable());
    auto& usuario = context.tables().table(startup::usuarioTable());
    CatalogueList::Design design;
    design.title = QStringLiteral("ROUPAS");
    design.headings = {listHeading(135, QStringLiteral("Código")),
                       listHeading(2302, QStringLiteral("Descrição"))};
    design.fields = {
        listField(115, 800, QStringLiteral("ROU:CODIGO"), QStringLiteral("n06")),
        listField(2281, 1500, QStringLiteral("ROU:ROUPA"), QStringLiteral("s15"))};
    // Each printed line calls the lambda for the current record's code and name. It captures the
    // table by reference, so the table must outlive the job.
    design.values = [&table] {
        return platform::report::BandValues()
            .setNumber(QStringLiteral("ROU:CODIGO"), table.rec.codigo)
            .setText(QStringLiteral("ROU:ROUPA"), table.rec.roupa);
    };
    // ROUPA comes first because CatalogueList reads the first of its tables.
    return std::make_unique<CatalogueList>(
        context, std::vector<platform::tables::TableInstance*>{&table, &usuario},
        QStringLiteral("CHAVE_02"), std::move(design));
}

} // namespace reports
