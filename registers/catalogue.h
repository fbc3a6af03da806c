#pragma once
// The five catalogue tables (garments, fabrics, colours, brands, inspection remarks): what their
// browses and record forms are called and show, the keys a new record is checked against, and
// the rule every record of them follows before it is written.

#include "shell/frames/record_form.h"

#include "platform/tables/declaration.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace startup {
class DataContext;
}

namespace registers {

enum class Catalogue { Roupa, Tecido, Cor, Marcas, Vistorias };

struct CatalogueKind {
    Catalogue id;
    const platform::tables::TableDecl* decl;
    QString browse;              // "PesquisaRoupas"
    QString caption;             // "Pesquisa ROUPAS"
    QString form;                // "CadastraRoupa"
    QString listFormat;          // the browse list's designed format
    QStringList columnFields;    // the field of each list column
    // Brands and remarks list code and description on two tabs, in code or description order;
    // the others list the name alone, in name order.
    bool coded = false;
    QString nameField;           // the required name: "ROUPA", "DESCRICAO"
    QString nameLabel;           // "ROU:Roupa", as the search names it
    bool guarded = false;        // the browse checks the operator's rights (garments only)
    // Keys a new record must not repeat, with the name message 24 gives them.
    std::vector<shell::frames::UniqueKeyCheck> uniqueKeys;
    // Days to deliver a new garment or fabric starts with; -1 for tables without them.
    int primedDays = -1;
    // The table's transactional write and delete (TxUpdateROUPA, TxDeleteROUPA …).
    int (*update)(startup::DataContext&, bool);
    int (*remove)(startup::DataContext&);
    void (*snapKeys)(startup::DataContext&);
};

const CatalogueKind& catalogueKind(Catalogue id);
const std::vector<Catalogue>& catalogues();

// The message when the record's name is blank; nullopt when the record may be written.
std::optional<QString> catalogueRefusal(const CatalogueKind& kind,
                                        const platform::tables::Record& record);

// A new record of the catalogue: the primed values (days to deliver 2 for garments and fabrics).
void primeCatalogueRecord(const CatalogueKind& kind, platform::tables::Record& record);

} // namespace registers
