// ListagemCor: the colour list.

#include "reports/listagem_cor.h"

#include "reports/listagem_internal.h"
#include "shell/procedure_context.h"
#include "startup/tables/cor.h"
#include "startup/tables/usuario.h"

namespace reports {

using namespace shell::reporting;

ReportProcedureSettings listagemCorSettings()
{
    return catalogueListSettings(QStringLiteral("ListagemCor"));
}

// A CatalogueList over COR. The job reads the table given first, COR, in its key CHAVE_02; USUARIO
// is opened with it.
std::unique_ptr<ReportJob> makeListagemCor(shell::ProcedureContext& context)
{
    auto& table = context.tables().table(startup::corTable());
    auto& usuario = context.tables().table(startup::usuarioTable());
    CatalogueList::Design design;
    design.title = QStringLiteral("CORES");
    design.headings = {listHeading(115, QStringLiteral("Código")),
                       listHeading(2281, QStringLiteral("Descrição"))};
    design.fields = {
        listField(115, 800, QStringLiteral("COR:CODIGO"), QStringLiteral("n06")),
        listField(2292, 1500, QStringLiteral("COR:COR"), QStringLiteral("s15"))};
    // The lambda keeps a reference to the table, so it must outlive the job. Each printed line
    // calls it and reads the current record's code and name.
    design.values = [&table] {
        return platform::report::BandValues()
            .setNumber(QStringLiteral("COR:CODIGO"), table.rec.codigo)
            .setText(QStringLiteral("COR:COR"), table.rec.cor);
    };
    // CatalogueList takes the key alone, so the whole table prints in CHAVE_02 order with no
    // conditions.
    return std::make_unique<CatalogueList>(
        context, std::vector<platform::tables::TableInstance*>{&table, &usuario},
        QStringLiteral("CHAVE_02"), std::move(design));
}

} // namespace reports
