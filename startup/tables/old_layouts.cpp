// The declarations of earlier layouts and the list of the tables that have a history. Each
// table's layouts are written out beside its declaration.
#include "startup/tables/old_layouts.h"

namespace startup {

using platform::tables::FieldDef;
using platform::tables::KeyDef;
using platform::tables::TableDecl;

// Converts the label, prefix, file and field names from Latin-1. Fields keep the order given, and
// their size and places pass through unchanged, zero where a field omits them. The keys are moved
// in as written.
TableDecl storedLayout(const StoredFile& file, std::vector<StoredField> fields,
                       std::vector<KeyDef> keys)
{
    TableDecl decl;
    decl.label = QString::fromLatin1(file.label);
    decl.prefix = QString::fromLatin1(file.prefix);
    decl.fileName = QString::fromLatin1(file.file);
    decl.codePage = file.codePage;
    decl.owner = file.owner;
    for (const auto& f : fields) {
        FieldDef def;
        def.name = QString::fromLatin1(f.name);
        def.type = f.type;
        def.size = f.size;
        def.places = f.places;
        decl.fields.push_back(std::move(def));
    }
    decl.keys = std::move(keys);
    return decl;
}

// Each entry holds a function, not its result, so a table's layouts are built only when its entry
// is called. A table given a history also needs its line here.
const std::vector<TableHistory>& tableHistories()
{
    static const std::vector<TableHistory> histories = {
        {"USUARIO", usuarioLayouts},
        {"CLIENTES", clientesLayouts},
        {"ENTREGADOR", entregadorLayouts},
        {"ROUPA", roupaLayouts},
        {"TECIDO", tecidoLayouts},
        {"COR", corLayouts},
        {"MARCA", marcaLayouts},
        {"PRECO", precoLayouts},
        {"SERVICO", servicoLayouts},
        {"ITENS", itensLayouts},
        {"PAGAMENTO", pagamentoLayouts}};
    return histories;
}

} // namespace startup
