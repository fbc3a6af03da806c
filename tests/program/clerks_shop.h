#pragma once
// The small shop the clerk of the program's X tests works in, written into a data folder: a
// deliverer with a receipt book, a client found by her telephone, one garment in one fabric and
// colour with its price, no washable tags printed, and the clerk's login.

#include "platform/access/access_store.h"
#include "platform/tables/typed.h"
#include "tests/support/shop_data.h"

#include <QString>

#include <functional>

namespace program_test {

inline const QString ClerkLogin = QStringLiteral("caixa");
inline const QString ClerkPassword = QStringLiteral("Caixa#2025");
inline const QString ClientPhone = QStringLiteral("5551234");
inline const QString ClientName = QStringLiteral("Maria da Silva");

// Deliverer 1 ("Balcão"), whose receipt book runs from 101 to 999; client 7, Maria, found by her
// telephone; CAMISA in ALGODAO and PRETO at 10,00; no washable tags printed; then what `more`
// adds (an order on file …). Written into `data` with the clerk's login as its first
// administrator; false when something was not written.
inline bool writeClerksShop(const QString& data,
                            const std::function<void(test_support::ShopData&)>& more = {})
{
    test_support::ShopData shop;
    shop.deliverer(1, QStringLiteral("Balcão"), 101, 999);
    auto& client = shop.client(7, ClientName);
    client.telefones = ClientPhone;
    client.status = 1;
    shop.garment(1, QStringLiteral("CAMISA"), 2, 1)
        .fabric(1, QStringLiteral("ALGODAO"), 2)
        .colour(1, QStringLiteral("PRETO"));
    shop.price(1, QStringLiteral("CAMISA"), 1, QStringLiteral("ALGODAO"), "10,00");
    shop.settings().imprimeEtiqueta = 0;
    if (more)
        more(shop);
    bool written = false;
    {
        platform::tables::TableSet set(data);
        written = bool(shop.createIn(set));
    }
    platform::access::AccessStore access(data);
    return written
        && access.createFirstAdministrator(ClerkLogin, QStringLiteral("Caixa da Loja"),
                                           ClerkPassword, ClerkPassword);
}

} // namespace program_test
