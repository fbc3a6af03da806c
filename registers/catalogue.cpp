// The five catalogue tables.
#include "registers/catalogue.h"

#include "startup/integrity.h"
#include "startup/tables/cor.h"
#include "startup/tables/marca.h"
#include "startup/tables/roupa.h"
#include "startup/tables/tecido.h"
#include "startup/tables/vistoria.h"

namespace registers {

namespace tables = platform::tables;
using shell::frames::UniqueKeyCheck;

namespace {

// Shared by the three catalogues that have a single name field; catalogueKind fills %1 with that
// field's prompt, "Roupa", "Tecido" or "Cor".
const QString NameFormat = QStringLiteral("60L(4)|_M*~%1~L(4)@s15@");

// The two keys a new record of those three must not repeat: CHAVE_01 named by `code` and CHAVE_02
// named "Descrição". Brands and remarks have no such keys.
std::vector<UniqueKeyCheck> codeAndName(const QString& code)
{
    return {{QStringLiteral("CHAVE_01"), code},
            {QStringLiteral("CHAVE_02"), QStringLiteral("Descrição")}};
}

} // namespace

// The table is built once, on the first call, and kept for the program's life. It is indexed by
// the enum's value, so the entries must stay in the enum's order (Roupa 0 … Vistorias 4), and `id`
// must be one of those five.
const CatalogueKind& catalogueKind(Catalogue id)
{
    // Each entry fills CatalogueKind's fields in declaration order. Only garments are guarded.
    // Garments and fabrics start with 2 days to deliver, the rest with -1. Brands and remarks are
    // coded and list two columns.
    static const std::vector<CatalogueKind> kinds = {
        {Catalogue::Roupa, &startup::roupaTable().decl(), QStringLiteral("PesquisaRoupas"),
         QStringLiteral("Pesquisa ROUPAS"), QStringLiteral("CadastraRoupa"),
         NameFormat.arg(QStringLiteral("Roupa")), {QStringLiteral("ROUPA")}, false,
         QStringLiteral("ROUPA"), QStringLiteral("ROU:Roupa"), true,
         codeAndName(QStringLiteral("Codigo")), 2, &startup::TxUpdateROUPA,
         &startup::TxDeleteROUPA, &startup::SnapKeysROUPA},
        {Catalogue::Tecido, &startup::tecidoTable().decl(), QStringLiteral("PesquisaTecido"),
         QStringLiteral("Pesquisa TECIDOS"), QStringLiteral("CadastraTecido"),
         NameFormat.arg(QStringLiteral("Tecido")), {QStringLiteral("TECIDO")}, false,
         QStringLiteral("TECIDO"), QStringLiteral("TEC:Tecido"), false,
         codeAndName(QStringLiteral("Codigo")), 2, &startup::TxUpdateTECIDO,
         &startup::TxDeleteTECIDO, &startup::SnapKeysTECIDO},
        {Catalogue::Cor, &startup::corTable().decl(), QStringLiteral("PesquisaCor"),
         QStringLiteral("Pesquisa CORES"), QStringLiteral("CadastraCor"),
         NameFormat.arg(QStringLiteral("Cor")), {QStringLiteral("COR")}, false,
         QStringLiteral("COR"), QStringLiteral("COR:Cor"), false,
         codeAndName(QStringLiteral("Código")), -1, &startup::TxUpdateCOR,
         &startup::TxDeleteCOR, &startup::SnapKeysCOR},
        {Catalogue::Marcas, &startup::marcaTable().decl(), QStringLiteral("PesquisaMarcas"),
         QStringLiteral("Pesquisa MARCAS"), QStringLiteral("CadastraMarcas"),
         QStringLiteral("31C|_M*~Código:~@n04@120L(1)|_M*~Descrição:~L(4)@s30@"),
         {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")}, true,
         QStringLiteral("DESCRICAO"), QStringLiteral("MAR:Descricao"), false, {}, -1,
         &startup::TxUpdateMARCA, &startup::TxDeleteMARCA, &startup::SnapKeysMARCA},
        {Catalogue::Vistorias, &startup::vistoriaTable().decl(),
         QStringLiteral("PesquisaVistorias"), QStringLiteral("Pesquisa VISTORIAS"),
         QStringLiteral("CadastraVistorias"),
         QStringLiteral("31C|_M*~Código:~@n04@400L(1)|_M*~Descrição:~L(4)@s100@"),
         {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")}, true,
         QStringLiteral("DESCRICAO"), QStringLiteral("VIS:Descricao"), false, {}, -1,
         &startup::TxUpdateVISTORIA, &startup::TxDeleteVISTORIA, &startup::SnapKeysVISTORIA},
    };
    return kinds[static_cast<std::size_t>(id)];
}

// The same five catalogues, in the enum's order, for callers that walk every catalogue.
const std::vector<Catalogue>& catalogues()
{
    static const std::vector<Catalogue> all = {Catalogue::Roupa, Catalogue::Tecido,
                                               Catalogue::Cor, Catalogue::Marcas,
                                               Catalogue::Vistorias};
    return all;
}

// A name field the declaration lacks, or a value that is not text, counts as blank, so the record
// is refused rather than written without a name.
std::optional<QString> catalogueRefusal(const CatalogueKind& kind, const tables::Record& record)
{
    const int field = kind.decl->fieldIndex(kind.nameField);
    const auto* name = field < 0 ? nullptr
                                 : std::get_if<QString>(&record[static_cast<std::size_t>(field)]);
    if (!name || name->trimmed().isEmpty()) {
        // The field as its prompt names it.
        const QString caption = kind.nameField == QLatin1String("ROUPA") ? QStringLiteral("Roupa")
            : kind.nameField == QLatin1String("TECIDO")                  ? QStringLiteral("Tecido")
            : kind.nameField == QLatin1String("COR")                     ? QStringLiteral("Cor")
                                                                         : QStringLiteral("Descrição");
        // The field's name goes on a line of its own after the message. For colours the message
        // ends "…Informe por gentileza.\nCor"; brands and remarks fall through to "Descrição".
        return QStringLiteral("Essa informação é obrigatória. Informe por gentileza.\n") + caption;
    }
    return std::nullopt;
}

// The value is written, as an int64, only when the catalogue has primed days and its table
// declares DIASENTREGUE. Colours (-1) leave the record as it is; garments get 2.
void primeCatalogueRecord(const CatalogueKind& kind, tables::Record& record)
{
    const int days = kind.decl->fieldIndex(QStringLiteral("DIASENTREGUE"));
    if (kind.primedDays >= 0 && days >= 0)
        record[static_cast<std::size_t>(days)] = std::int64_t{kind.primedDays};
}

} // namespace registers
