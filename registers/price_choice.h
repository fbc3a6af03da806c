#pragma once
// The garment and fabric a price row prices, chosen by name from the catalogue: the name lists
// the price form offers and the codes and names a chosen pair writes into the row.

#include "platform/tables/status.h"
#include "platform/tables/table.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace startup {
struct PrecoRecord;
}

namespace registers {

// The names of one catalogue table (ROUPA or TECIDO) with their codes, sorted by name.
class CatalogueNames {
public:
    struct Entry {
        std::int64_t code = 0;
        QString name;   // trailing blanks removed
    };

    // Reads the whole table (open in the context) in code order. A failed read is returned
    // and the list then holds the rows read before it.
    platform::tables::Status load(platform::tables::TableInstance& table, const QString& codeKey,
                                  const QString& codeField, const QString& nameField);

    const std::vector<Entry>& entries() const { return m_entries; }
    QStringList names() const;
    // The entry whose name equals `name` ignoring case and trailing blanks, as the name key
    // compares them; nullptr when there is none.
    const Entry* byName(const QString& name) const;
    // The name of a code; empty when the code is not in the table.
    QString nameOf(std::int64_t code) const;

private:
    std::vector<Entry> m_entries;
};

// Which name of a price row was not found in its catalogue.
enum class PriceChoiceRefusal { Garment, Fabric };

// The message for a name that is not in its catalogue.
QString priceChoiceText(PriceChoiceRefusal refusal);

// Puts the chosen garment and fabric (their codes, and their names as the catalogue spells
// them) into the row. Returns the first name that is not in its catalogue, leaving the row
// unchanged.
std::optional<PriceChoiceRefusal> choosePriceRow(startup::PrecoRecord& row,
                                                 const CatalogueNames& garments,
                                                 const QString& garment,
                                                 const CatalogueNames& fabrics,
                                                 const QString& fabric);

} // namespace registers
