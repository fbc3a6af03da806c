// The tags an order's garments owe.

#include "startup/order_tags.h"

#include "platform/tables/typed.h"
#include "startup/order_items.h"
#include "startup/tables/itens.h"
#include "startup/tables/roupa.h"

namespace startup {

// Rounds up to whole tags: 2 per piece and 1.25 pieces (125 hundredths) give 250, and (250 + 99) /
// 100 = 3. A zero or negative quantity owes none.
std::int64_t tagCount(std::uint8_t tagsPerPiece, std::int64_t quantityHundredths)
{
    if (quantityHundredths <= 0)
        return 0;
    // The per-piece count is widened to 64 bits before the product.
    const std::int64_t hundredths = std::int64_t{tagsPerPiece} * quantityHundredths;
    return (hundredths + 99) / 100;
}

platform::tables::Status readDueTags(platform::tables::Table<ItensRecord>& itens,
                                     platform::tables::Table<RoupaRecord>& roupa,
                                     const ServicoRecord& order, std::vector<DueTags>& due)
{
    // Holds what is needed after the walk has moved on: the record position, the name as stored,
    // and the raw quantity.
    struct Owing {
        std::int64_t record;
        QString garment;
        std::int64_t quantity;
    };
    // The garments first, then the catalogue: a look-up never moves the walk.
    std::vector<Owing> owing;
    OrderItems walk(itens);
    walk.start(order);
    OrderItems::Step step;
    while ((step = walk.next()) == OrderItems::Step::Item) {
        const ItensRecord& item = itens.rec;
        if (item.emiteEtiqueta == 1 && item.etiquetaEmitida != 1)
            owing.push_back({itens.currentRecord(), item.nomeRoupa, item.quantidade.raw()});
    }
    // A failed read returns before `due` is cleared, so the caller's list is left as it was.
    if (step == OrderItems::Step::Failed)
        return walk.status();
    due.clear();
    for (const Owing& o : owing) {
        // Clearing the record first leaves only the garment name set for the CHAVE_02 look-up. A
        // garment not found counts 0 per piece and drops out below.
        roupa.rec = RoupaRecord{};
        roupa.rec.roupa = o.garment;
        const std::uint8_t perPiece =
            roupa.get(QStringLiteral("CHAVE_02")) ? roupa.rec.qtdeEtiquetas : std::uint8_t{0};
        const std::int64_t tags = tagCount(perPiece, o.quantity);
        // The name is trimmed on both ends for the result, but the look-up above used it
        // untrimmed.
        if (tags > 0)
            due.push_back({o.record, o.garment.trimmed(), tags});
    }
    return platform::tables::Status::ok();
}

} // namespace startup
