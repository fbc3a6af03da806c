// The older record layouts of USUARIO, SERVICO, ITENS and PAGAMENT, each built from the current
// declaration by taking away what that layout did not have yet.
#include "startup/tables/old_layouts.h"

#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "startup/tables/usuario.h"

#include <algorithm>

namespace startup {

using platform::tables::FieldType;
using platform::tables::TableDecl;

namespace {

TableDecl withoutKey(TableDecl decl, const QString& key)
{
    std::erase_if(decl.keys, [&](const auto& k) { return k.name == key; });
    return decl;
}

TableDecl withoutFields(TableDecl decl, const QStringList& names)
{
    std::erase_if(decl.fields, [&](const auto& f) { return names.contains(f.name); });
    return decl;
}

TableDecl retyped(TableDecl decl, const QString& field, FieldType type)
{
    for (auto& f : decl.fields)
        if (f.name == field)
            f.type = type;
    return decl;
}

LayoutVersion version(const char* name, TableDecl decl, bool intermediate = false)
{
    return LayoutVersion{QString::fromLatin1(name), std::move(decl), intermediate};
}

} // namespace

const std::vector<LayoutVersion>& servicoLayouts()
{
    static const std::vector<LayoutVersion> layouts = [] {
        const TableDecl& current = servicoTable().decl();
        return std::vector<LayoutVersion>{
            version("SERVICOVER1", withoutKey(current, QStringLiteral("CHAVE_08"))),
            version("SERVICOVER2", current),
            version("SERVICOVER3", current)};
    }();
    return layouts;
}

const std::vector<LayoutVersion>& itensLayouts()
{
    static const std::vector<LayoutVersion> layouts = [] {
        const TableDecl& current = itensTable().decl();
        return std::vector<LayoutVersion>{
            version("ITENSVER1", withoutFields(current, {QStringLiteral("IMAGEM")})),
            version("ITENSVER2", current, true),
            version("ITENSVER3", current)};
    }();
    return layouts;
}

const std::vector<LayoutVersion>& pagamentoLayouts()
{
    static const std::vector<LayoutVersion> layouts = [] {
        const TableDecl& current = pagamentoTable().decl();
        const TableDecl noDateKey = withoutKey(current, QStringLiteral("CHAVE_02"));
        return std::vector<LayoutVersion>{
            version("PAGAMENTOVER1", noDateKey), version("PAGAMENTOVER2", current),
            version("PAGAMENTOVER3", current),   version("PAGAMENTOVER4", current),
            version("PAGAMENTOVER5", noDateKey), version("PAGAMENTOVER6", noDateKey),
            version("PAGAMENTOVER7", noDateKey), version("PAGAMENTOVER8", current)};
    }();
    return layouts;
}

const std::vector<LayoutVersion>& usuarioLayouts()
{
    static const std::vector<LayoutVersion> layouts = [] {
        const TableDecl& current = usuarioTable().decl();
        const QString etiqueta = QStringLiteral("ETIQUETA_IMPRESSORA");
        const QString rol = QStringLiteral("ROL_IMPRESSORA");
        const QString sangria = QStringLiteral("NUMSANGRIA");
        const QString velocidade = QStringLiteral("MODEM_VELOCIDADE");
        return std::vector<LayoutVersion>{
            version("USUARIOVER1",
                    retyped(withoutFields(current, {etiqueta, rol, sangria}), velocidade,
                            FieldType::ULong)),
            version("USUARIOVER2",
                    retyped(withoutFields(current, {rol, sangria}), velocidade, FieldType::ULong)),
            version("USUARIOVER3", withoutFields(current, {rol, sangria})),
            version("USUARIOVER4", withoutFields(current, {sangria})),
            version("USUARIOVER5", current)};
    }();
    return layouts;
}

} // namespace startup
