// The item form's pricing and forecast date.
#include "orders/item_pricing.h"

#include "startup/tables/itens.h"
#include "startup/tables/preco.h"
#include "startup/tables/roupa.h"
#include "startup/tables/tecido.h"

#include "platform/codepage/text_clip.h"

#include <algorithm>

namespace orders {

namespace tables = platform::tables;

namespace {

// Sundays (day numbers divisible by 7) d with after < d <= upTo.
int sundaysBetween(std::int32_t after, std::int32_t upTo)
{
    if (upTo <= after)
        return 0;
    const auto floorDiv = [](std::int32_t n) { return n >= 0 ? n / 7 : -((-n + 6) / 7); };
    return floorDiv(upTo) - floorDiv(after);
}

} // namespace

void FetchItemPriceRows(const startup::ItensRecord& item,
                        tables::Table<startup::RoupaRecord>& roupa,
                        tables::Table<startup::TecidoRecord>& tecido,
                        tables::Table<startup::PrecoRecord>& preco)
{
    roupa.rec = {};
    roupa.rec.roupa = item.nomeRoupa;
    if (!roupa.get(QStringLiteral("CHAVE_03")))
        roupa.rec = {};
    tecido.rec = {};
    tecido.rec.tecido = item.nomeTecido;
    if (!tecido.get(QStringLiteral("CHAVE_03")))
        tecido.rec = {};
    preco.rec = {};
    preco.rec.codigoRoupa = roupa.rec.codigo;
    preco.rec.codigoTecido = tecido.rec.codigo;
    if (!preco.get(QStringLiteral("CHAVE_01")))
        preco.rec = {};
}

std::optional<ItemPrice> tablePrice(const QString& tipoColeta, const QString& atividade,
                                    const startup::PrecoRecord& price)
{
    const QString kind = platform::clipped(tipoColeta);
    const QString activity = platform::clipped(atividade);
    const bool washAndIron = activity == QLatin1String("L/P");
    const bool ironOnly = activity == QLatin1String("P");
    if (!washAndIron && !ironOnly)
        return std::nullopt;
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
    if (unit.isZero()) {
        const auto fromTable = tablePrice(tipoColeta, item.atividade, price);
        if (fromTable && fromTable->raw() > 0)
            unit = *fromTable;
    }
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
    return name.left(8).toUpper() == QLatin1String("DESCONTO");
}

bool negativePriceRefused(const QString& roupa, const QString& tecido, ItemPrice unitPrice)
{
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
    const std::int32_t withoutSundays = f - sundaysBetween(t, f);
    const std::int32_t covered = std::max(withoutSundays, t + fabricDays);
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

} // namespace orders
