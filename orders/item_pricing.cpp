// The item form's pricing and forecast date.
#include "orders/item_pricing.h"

#include "orders/order_rows_internal.h"

#include "shell/menu_rights.h"
#include "startup/tables/cor.h"
#include "startup/tables/itens.h"
#include "startup/tables/preco.h"
#include "startup/tables/roupa.h"
#include "startup/tables/tecido.h"

#include "platform/codepage/text_clip.h"

#include <QStringList>

#include <algorithm>

namespace orders {

namespace tables = platform::tables;
using tables::Status;

namespace {

// Sundays (day numbers divisible by 7) d with after < d <= upTo.
int sundaysBetween(std::int32_t after, std::int32_t upTo)
{
    // Returns 0 for an empty or reversed range. Otherwise it counts multiples of 7 up to each end
    // and subtracts. For example, after 3 and upTo 14 gives 2 − 0 = 2, the Sundays 7 and 14.
    if (upTo <= after)
        return 0;
    // C++ division truncates toward zero, so negative numbers are floored by hand. For example, −1
    // gives −((1+6)/7) = −1, so after −1 and upTo 0 counts day 0 as one Sunday.
    const auto floorDiv = [](std::int32_t n) { return n >= 0 ? n / 7 : -((-n + 6) / 7); };
    return floorDiv(upTo) - floorDiv(after);
}

} // namespace

void FetchItemPriceRows(const startup::ItensRecord& item,
                        tables::Table<startup::RoupaRecord>& roupa,
                        tables::Table<startup::TecidoRecord>& tecido,
                        tables::Table<startup::PrecoRecord>& preco)
{
    // Each buffer is cleared before its key field is set, so the lookup searches by that name
    // alone. A failed lookup clears the buffer again so no earlier row's fields stay behind.
    roupa.rec = {};
    roupa.rec.roupa = item.nomeRoupa;
    if (!roupa.get(QStringLiteral("CHAVE_03")))
        roupa.rec = {};
    tecido.rec = {};
    tecido.rec.tecido = item.nomeTecido;
    if (!tecido.get(QStringLiteral("CHAVE_03")))
        tecido.rec = {};
    preco.rec = {};
    // The price key takes the codes from the two buffers just read; a garment or fabric not found
    // contributes its cleared buffer's code.
    preco.rec.codigoRoupa = roupa.rec.codigo;
    preco.rec.codigoTecido = tecido.rec.codigo;
    if (!preco.get(QStringLiteral("CHAVE_01")))
        preco.rec = {};
}

std::optional<ItemPrice> tablePrice(const QString& tipoColeta, const QString& atividade,
                                    const startup::PrecoRecord& price)
{
    // Both inputs lose their trailing blanks, so "P  " matches "P". Case still counts.
    const QString kind = platform::clipped(tipoColeta);
    const QString activity = platform::clipped(atividade);
    const bool washAndIron = activity == QLatin1String("L/P");
    const bool ironOnly = activity == QLatin1String("P");
    if (!washAndIron && !ironOnly)
        return std::nullopt;
    // The kind is tested only after the activity is known valid; a kind other than "B" or "D"
    // reaches the final nullopt.
    if (kind == QLatin1String("B"))
        return washAndIron ? price.precoBalcao : price.precoBalcaoPassar;
    if (kind == QLatin1String("D"))
        return washAndIron ? price.precoDomicilio : price.precoDomicilioPassar;
    return std::nullopt;
}

bool PriceOrderItem(startup::ItensRecord& item, const QString& tipoColeta,
                    const startup::PrecoRecord& price)
{
    ItemPrice unit = item.precoUnitario;
    // Only a zero unit price consults the table; a typed negative price (a discount line) stays. A
    // table price of 0 or below leaves the unit at 0.
    if (unit.isZero()) {
        const auto fromTable = tablePrice(tipoColeta, item.atividade, price);
        if (fromTable && fromTable->raw() > 0)
            unit = *fromTable;
    }
    // Both the widening to the total's type and the multiplication may fail. The item is written
    // only after both succeed, so a false return leaves it untouched. For example, 12,50 × 3
    // stores 37,50.
    const auto wide = ItemTotal::from(unit);
    const auto total = wide ? platform::checkedMultiply(*wide, item.quantidade) : std::nullopt;
    if (!total)
        return false;
    item.precoUnitario = unit;
    item.precoTotal = *total;
    return true;
}

QString totalTooLargeText()
{
    return QStringLiteral("O total do item (preço unitário x quantidade) passa de 9.999.999,99."
                          "|Diminua a quantidade ou o preço.");
}

bool isDiscountName(const QString& name)
{
    // Only the first eight characters are compared after upper-casing, so "Desconto especial"
    // counts and a shorter name never does.
    return name.left(8).toUpper() == QLatin1String("DESCONTO");
}

bool negativePriceRefused(const QString& roupa, const QString& tecido, ItemPrice unitPrice)
{
    // A zero or positive price is never refused; a negative one is refused only when neither name
    // is a discount name.
    return unitPrice.raw() < 0 && !isDiscountName(roupa) && !isDiscountName(tecido);
}

QString negativePriceText()
{
    return QStringLiteral("Só podem ser lançados valores negativos quando for DESCONTO");
}

platform::DayNumber AdjustOrderForecast(platform::DayNumber today, platform::DayNumber forecast,
                                        int fabricDays)
{
    const std::int32_t t = today.value;
    const std::int32_t f = forecast.value;
    // Today 10, forecast 16 and 5 fabric days: one Sunday (14) comes out, giving 15, and max(15,
    // 15) stays 15. Putting one Sunday back gives 16. A forecast of 0 counts no Sundays, so the
    // fabric days alone decide.
    const std::int32_t withoutSundays = f - sundaysBetween(t, f);
    const std::int32_t covered = std::max(withoutSundays, t + fabricDays);
    // Sundays are put back only up to the covered day, so the result may itself be a Sunday. For
    // example, today 10 and 10 days gives covered 20, one Sunday, and 21.
    return platform::DayNumber{covered + sundaysBetween(t, covered)};
}

std::optional<ItemOrderNumber> itemOrderNumber(const platform::Decimal<9, 0>& numeroServico)
{
    return ItemOrderNumber::from(numeroServico);
}

QString orderNumberTooLargeText()
{
    return QStringLiteral("O número da nota passa de 7 dígitos e não cabe no item."
                          "|O item não foi gravado.");
}

std::optional<ItemRefusal> missingItemEntry(const startup::ItensRecord& item, ItemCheck check)
{
    // The checks run in the item form's order, so the first lacking choice is reported. The
    // quantity is checked only for ChoicesAndQuantity.
    if (item.nomeRoupa.trimmed().isEmpty())
        return ItemRefusal{ItemNeed::Roupa, QStringLiteral("A Roupa deve ser selecionada")};
    if (item.nomeTecido.trimmed().isEmpty())
        return ItemRefusal{ItemNeed::Tecido, QStringLiteral("O Tecido deve ser selecionado")};
    if (item.nomeCor.trimmed().isEmpty())
        return ItemRefusal{ItemNeed::Cor, QStringLiteral("A Cor deve ser selecionada")};
    if (check == ItemCheck::ChoicesAndQuantity && item.quantidade.raw() <= 0)
        return ItemRefusal{ItemNeed::Quantidade,
                           QStringLiteral("A Quantidade deve ser maior que zero")};
    return std::nullopt;
}

Status findCatalogueGaps(startup::DataContext& data, CatalogueGaps& gaps)
{
    // The flags are reset first, so a read that fails leaves the catalogues after it reported as
    // not missing.
    gaps = {};
    // Whether `table` holds a row whose `field` (its name) is not blank: the blank row sorts
    // first by name, so a named row, when there is one, is found at the second read.
    const auto empty = [&data](tables::TableInstance& table, const char* field, bool& none) {
        none = true;
        // PRECO has no name field, so it is read by its other key with no column. The first row of
        // any kind then clears the flag.
        const int at = field ? table.decl().fieldIndex(QString::fromLatin1(field)) : -1;
        return detail::forKeyRows(data, table, QString::fromLatin1(field ? "CHAVE_03" : "CHAVE_01"),
                                  {}, [&none, at](const tables::Record& row, std::int64_t) {
                                      const auto* name =
                                          at < 0 ? nullptr
                                                 : std::get_if<QString>(
                                                       &row[static_cast<std::size_t>(at)]);
                                      // A row whose name column is blank or not text is passed
                                      // over and the scan continues.
                                      if (at >= 0 && (!name || name->trimmed().isEmpty()))
                                          return detail::RowStep::Next;
                                      none = false;
                                      return detail::RowStep::Stop;
                                  });
    };
    auto& t = data.tables();
    // The catalogues are read in a fixed order, and the first failed read is returned at once.
    if (Status s = empty(t.table(startup::roupaTable()), "ROUPA", gaps.roupa); !s)
        return s;
    if (Status s = empty(t.table(startup::tecidoTable()), "TECIDO", gaps.tecido); !s)
        return s;
    if (Status s = empty(t.table(startup::corTable()), "COR", gaps.cor); !s)
        return s;
    return empty(t.table(startup::precoTable()), nullptr, gaps.preco);
}

QString catalogueGapsText(const CatalogueGaps& gaps)
{
    struct Gap {
        bool missing;
        const char* what;
        const char* procedure;
    };
    const Gap all[] = {{gaps.roupa, "Roupas", "PesquisaRoupas"},
                       {gaps.tecido, "Tecidos", "PesquisaTecido"},
                       {gaps.cor, "Cores", "PesquisaCor"},
                       {gaps.preco, "Preços", "PesquisaPreco"}};
    // One line is added per missing catalogue in the fixed order, each naming its menu path as
    // shell::menuPathOf gives it.
    QStringList lines;
    for (const Gap& g : all)
        if (g.missing)
            lines << QStringLiteral("- %1: menu %2")
                         .arg(QString::fromUtf8(g.what),
                              shell::menuPathOf(QString::fromLatin1(g.procedure)));
    if (lines.isEmpty())
        return {};
    // Two prepends put the request sentence first and the "not yet registered" heading second.
    lines.prepend(QStringLiteral("Ainda não há cadastro de:"));
    lines.prepend(QStringLiteral(
        "Antes de incluir itens na nota, cadastre as roupas, os tecidos, as cores e os preços."));
    return lines.join(QLatin1Char('|'));
}

} // namespace orders
