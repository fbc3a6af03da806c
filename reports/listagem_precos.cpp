// ListagemPrecos: the price list.

#include "reports/listagem_precos.h"

#include "reports/listagem_internal.h"
#include "shell/procedure_context.h"
#include "startup/tables/preco.h"
#include "startup/tables/roupa.h"
#include "startup/tables/tecido.h"
#include "startup/tables/usuario.h"

namespace reports {

using namespace shell::reporting;

namespace {

// Two heading rows: the service above its two price columns, standing over the upper rule
// (two lines of the report's font do not fit between the rules), then the column names where
// every list has them.
constexpr int ServiceHeadingY = 1010;
constexpr int ColumnHeadingY = ListHeadingY;
constexpr int PriceWidth = 800;

// The register's row of that code, or a cleared record (a blank name) when there is none.
template <class R>
void lookUp(platform::tables::Table<R>& table, std::int32_t code)
{
    table.rec = R{};
    table.rec.codigo = code;
    if (!table.get(QStringLiteral("CHAVE_01")))
        table.rec = R{};
}

} // namespace

ReportProcedureSettings listagemPrecosSettings()
{
    return catalogueListSettings(QStringLiteral("ListagemPrecos"));
}

std::unique_ptr<ReportJob> makeListagemPrecos(shell::ProcedureContext& context)
{
    using platform::report::Align;
    auto& preco = context.tables().table(startup::precoTable());
    auto& roupa = context.tables().table(startup::roupaTable());
    auto& tecido = context.tables().table(startup::tecidoTable());
    auto& usuario = context.tables().table(startup::usuarioTable());
    CatalogueList::Design design;
    design.title = QStringLiteral("TABELA DE PREÇOS");
    design.headings = {listHeading(3500, QStringLiteral("BALCÃO"), ServiceHeadingY),
                       listHeading(6240, QStringLiteral("DOMICÍLIO"), ServiceHeadingY),
                       listHeading(52, QStringLiteral("Roupa"), ColumnHeadingY),
                       listHeading(1333, QStringLiteral("Tecido"), ColumnHeadingY),
                       listHeading(3281, QStringLiteral("Normal"), ColumnHeadingY),
                       listHeading(4031, QStringLiteral("Passar"), ColumnHeadingY),
                       listHeading(6042, QStringLiteral("Normal"), ColumnHeadingY),
                       listHeading(6802, QStringLiteral("Passar"), ColumnHeadingY)};
    const QString money = QStringLiteral("n-10.2");
    design.fields = {
        listField(31, 1219, QStringLiteral("ROU:ROUPA"), QStringLiteral("s15")),
        listField(1313, 1292, QStringLiteral("TEC:TECIDO"), QStringLiteral("s15")),
        listField(2990, PriceWidth, QStringLiteral("PRE:PRECOBALCAO"), money, Align::Right),
        listField(3771, PriceWidth, QStringLiteral("PRE:PRECOBALCAOPASSAR"), money, Align::Right),
        listField(5750, PriceWidth, QStringLiteral("PRE:PRECODOMICILIO"), money, Align::Right),
        listField(6542, PriceWidth, QStringLiteral("PRE:PRECODOMICILIOPASSAR"), money,
                  Align::Right)};
    // The rows follow the names stored in the price row; the names printed are the registers'.
    design.values = [&preco, &roupa, &tecido] {
        lookUp(tecido, preco.rec.codigoTecido);
        lookUp(roupa, preco.rec.codigoRoupa);
        const auto& p = preco.rec;
        return platform::report::BandValues()
            .setText(QStringLiteral("ROU:ROUPA"), roupa.rec.roupa)
            .setText(QStringLiteral("TEC:TECIDO"), tecido.rec.tecido)
            .setAmount(QStringLiteral("PRE:PRECOBALCAO"), p.precoBalcao)
            .setAmount(QStringLiteral("PRE:PRECOBALCAOPASSAR"), p.precoBalcaoPassar)
            .setAmount(QStringLiteral("PRE:PRECODOMICILIO"), p.precoDomicilio)
            .setAmount(QStringLiteral("PRE:PRECODOMICILIOPASSAR"), p.precoDomicilioPassar);
    };
    return std::make_unique<CatalogueList>(
        context,
        std::vector<platform::tables::TableInstance*>{&preco, &roupa, &tecido, &usuario},
        QStringLiteral("CHAVE_02"), std::move(design));
}

} // namespace reports
