// The garment and fabric of a price row.
#include "registers/price_choice.h"

#include "shell/frames/browse_list.h"
#include "startup/tables/preco.h"

#include "platform/codepage/text_clip.h"

#include <algorithm>

namespace registers {

namespace tables = platform::tables;

// Fills the list by walking `codeKey` from its start, then sorts by name key text. The stable sort
// keeps the key's order among names that compare equal, so byName returns the first of such
// duplicates in that order.
tables::Status CatalogueNames::load(tables::TableInstance& table, const QString& codeKey,
                                    const QString& codeField, const QString& nameField)
{
    // Clearing first means a reload never keeps entries of an earlier read, and a view that fails
    // to open leaves the list empty.
    m_entries.clear();
    const int code = table.decl().fieldIndex(codeField);
    const int name = table.decl().fieldIndex(nameField);
    tables::View view(table, codeKey);
    tables::Status status = view.status();
    if (status) {
        view.set();
        for (;;) {
            tables::ViewRow row;
            const tables::Status s = view.next(row);
            if (s.is(tables::Code::RecordNotAvailable))
                break;
            if (!s) {
                status = s;
                break;
            }
            // A field that is null or of another type becomes code 0 or an empty name, so the read
            // goes on instead of stopping at that row.
            const auto* c = std::get_if<std::int64_t>(&row.values[static_cast<std::size_t>(code)]);
            const auto* n = std::get_if<QString>(&row.values[static_cast<std::size_t>(name)]);
            m_entries.push_back({c ? *c : 0, n ? platform::trimmedEnd(*n) : QString()});
        }
    }
    // Sorting also runs after a failed read, so the rows read before the failure are still offered
    // in name order.
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        return shell::frames::upperKeyText(a.name) < shell::frames::upperKeyText(b.name);
    });
    return status;
}

QStringList CatalogueNames::names() const
{
    QStringList out;
    for (const Entry& e : m_entries)
        out << e.name;
    return out;
}

const CatalogueNames::Entry* CatalogueNames::byName(const QString& name) const
{
    // Both sides go through upperKeyText after trimming, so "seda  " finds a catalogue "Seda". A
    // blank name finds nothing, even when the catalogue holds a blank entry.
    const QString wanted = shell::frames::upperKeyText(platform::trimmedEnd(name));
    if (wanted.isEmpty())
        return nullptr;
    for (const Entry& e : m_entries)
        if (shell::frames::upperKeyText(e.name) == wanted)
            return &e;
    return nullptr;
}

QString CatalogueNames::nameOf(std::int64_t code) const
{
    // A linear search in name order: with a duplicated code, the name that sorts first wins.
    for (const Entry& e : m_entries)
        if (e.code == code)
            return e.name;
    return {};
}

QString priceChoiceText(PriceChoiceRefusal refusal)
{
    return refusal == PriceChoiceRefusal::Garment
        ? QStringLiteral("Roupa não cadastrada. Escolha uma roupa da lista.")
        : QStringLiteral("Tecido não cadastrado. Escolha um tecido da lista.");
}

std::optional<PriceChoiceRefusal> choosePriceRow(startup::PrecoRecord& row,
                                                 const CatalogueNames& garments,
                                                 const QString& garment,
                                                 const CatalogueNames& fabrics,
                                                 const QString& fabric)
{
    // The garment is looked up first, so when both names are unknown the refusal is Garment. The
    // row is written only after both are found.
    const auto* g = garments.byName(garment);
    if (!g)
        return PriceChoiceRefusal::Garment;
    const auto* f = fabrics.byName(fabric);
    if (!f)
        return PriceChoiceRefusal::Fabric;
    // Codes are narrowed to the record's 32-bit fields.
    row.codigoRoupa = static_cast<std::int32_t>(g->code);
    row.roupa = g->name;
    row.codigoTecido = static_cast<std::int32_t>(f->code);
    row.tecido = f->name;
    return std::nullopt;
}

} // namespace registers
