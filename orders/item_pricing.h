#pragma once
// The item form's calculations: the catalogue and price rows an item's names select, the unit
// price chosen by the order's collection kind and the item's activity, the line total, the rule
// that only discount lines carry a negative price, the order's forecast date moved by the
// fabric's days to deliver around Sundays, the order number an item can hold, and what an
// item needs before it is priced or stored.

#include "platform/dates/dates.h"
#include "platform/decimal/decimal.h"
#include "platform/tables/typed.h"

#include <QString>

#include <optional>

namespace startup {
class DataContext;
struct ItensRecord;
struct PrecoRecord;
struct RoupaRecord;
struct TecidoRecord;
}

namespace orders {

using ItemPrice = platform::Decimal<7, 2>;      // ITE:PRECOUNITARIO and the PRE: prices
using ItemTotal = platform::Decimal<9, 2>;      // ITE:PRECOTOTAL
using ItemOrderNumber = platform::Decimal<7, 0>;   // ITE:NUMEROSERVICO

// FetchItemPriceRows: the garment and the fabric of the item's names (through their name keys,
// case ignored, the first of that name) and the price row of their codes, each into its
// table's buffer; a row not found leaves its buffer cleared. Never fails.
void FetchItemPriceRows(const startup::ItensRecord& item,
                        platform::tables::Table<startup::RoupaRecord>& roupa,
                        platform::tables::Table<startup::TecidoRecord>& tecido,
                        platform::tables::Table<startup::PrecoRecord>& preco);

// The price of the row for the order's collection kind ("B" counter, "D" home) and the item's
// activity ("L/P" wash and iron, "P" iron only, trailing blanks ignored); nullopt for any other
// kind or activity.
std::optional<ItemPrice> tablePrice(const QString& tipoColeta, const QString& atividade,
                                    const startup::PrecoRecord& price);

// PriceOrderItem: a unit price of 0 takes the table price when that is above 0; a price already
// there (typed, or taken before) stays. The total is unit price × quantity, rounded half away
// from zero to the cent. Returns false, leaving the item as it was, when that total does not fit
// ITE:PRECOTOTAL.
bool PriceOrderItem(startup::ItensRecord& item, const QString& tipoColeta,
                    const startup::PrecoRecord& price);
QString totalTooLargeText();

// A discount line is a garment or fabric whose name begins with "DESCONTO" in any case; only
// such a line may carry a negative unit price.
bool isDiscountName(const QString& name);
bool negativePriceRefused(const QString& roupa, const QString& tecido, ItemPrice unitPrice);
QString negativePriceText();

// AdjustOrderForecast: the order's forecast date (0 when it has none) moved to cover `fabricDays`
// from `today`: the Sundays after today up to the old forecast are taken out, the result is
// raised to today + fabricDays when earlier, and the Sundays after today up to that date are put
// back (those the added days reach are not skipped again).
platform::DayNumber AdjustOrderForecast(platform::DayNumber today, platform::DayNumber forecast,
                                        int fabricDays);

// The order number as an item holds it: nullopt for a number the items' 7 digits cannot hold
// (it is never cut).
std::optional<ItemOrderNumber> itemOrderNumber(const platform::Decimal<9, 0>& numeroServico);
QString orderNumberTooLargeText();

// What an item needs. Its quantity is entered only once a garment, a fabric and a colour are
// chosen, in that order; it is stored only with them and with a quantity above 0.
enum class ItemNeed { Roupa, Tecido, Cor, Quantidade };

struct ItemRefusal {
    ItemNeed need;
    QString message;   // "A Roupa deve ser selecionada", "O Tecido deve ser selecionado" ...
};

enum class ItemCheck {
    Choices,               // entering the quantity: the garment, the fabric and the colour
    ChoicesAndQuantity,    // storing the item: those, then a quantity above 0
};

// The first thing the item lacks for `check`, with its message; nullopt when nothing is missing.
// A name of blanks counts as not chosen (the catalogue lists' blank row).
std::optional<ItemRefusal> missingItemEntry(const startup::ItensRecord& item, ItemCheck check);

// The catalogues an item is chosen from, each without a row of its own yet (the blank row of
// code 0 does not count): garments, fabrics and colours are the item form's lists; prices are
// looked up when an item is priced.
struct CatalogueGaps {
    bool roupa = false;
    bool tecido = false;
    bool cor = false;
    bool preco = false;
    // A list of the item form would offer nothing to choose: no item can be stored.
    bool listEmpty() const { return roupa || tecido || cor; }
};

// Which of ROUPA, TECIDO, COR and PRECO hold no row of their own. A failed read is returned.
platform::tables::Status findCatalogueGaps(startup::DataContext& data, CatalogueGaps& gaps);

// What to register first, naming the menu entry of each empty catalogue as the menu shows it;
// empty when nothing is missing.
QString catalogueGapsText(const CatalogueGaps& gaps);

} // namespace orders
