/*
 * Writes a small laundry shop into real tables and gives the lines each catalogue list must print
 * for it. Each writer names the operator on the program's session, builds a
 * `test_support::ShopData` (settings, garments, fabrics, colours, deliverers and prices) and
 * writes it through the context's data in one call. `writeShop` feeds the expected rows of
 * `listCases`. `writeFullShop` builds a much larger shop from the static name lists below.
 */
#pragma once
// A small shop for the catalogue list tests: garments, fabrics, colours, deliverers and prices
// written out of name order into real tables, and the lines each list must print for them.

#include "shell/app_state.h"
#include "startup/tables/cor.h"
#include "startup/tables/entregador.h"
#include "startup/tables/preco.h"
#include "startup/tables/roupa.h"
#include "startup/tables/tecido.h"
#include "tests/shell/reporting/report_frame_fixture.h"
#include "tests/support/shop_data.h"

#include <QStringList>

#include <stdexcept>

namespace catalogue_test {

// Longer than the heading shows, so the lists must cut it: "Lavanderia Sol Nascente de Botafogo e
// Fl" is its first 40 characters.
inline const QString ShopName = QStringLiteral("Lavanderia Sol Nascente de Botafogo e Flamengo");
// What the heading shows of it: 40 characters.
inline const QString ShopHeading = QStringLiteral("Lavanderia Sol Nascente de Botafogo e Fl");
// `writeShop` puts this on the operator session, and every list's page header must show it.
inline const QString OperatorName = QStringLiteral("MARIA DAS DORES");

// Parses a decimal written with a comma, as "14,5"; D and P choose the Decimal type, which is <7,
// 2> for every price and commission here.
template <int D, int P>
platform::Decimal<D, P> money(const char* text)
{
    return *platform::Decimal<D, P>::parse(text);
}

// A price row: counter and home prices, wash and iron and iron only; the wash-only prices are
// never printed.
inline void price(test_support::ShopData& shop, std::int32_t roupa, const QString& roupaName,
                  std::int32_t tecido, const QString& tecidoName, const char* balcao,
                  const char* passar, const char* domicilio, const char* domicilioPassar)
{
    // `shop.price` records the row with its counter price and returns it, so the remaining prices
    // are set on that same row.
    auto& p = shop.price(roupa, roupaName, tecido, tecidoName, balcao);
    p.precoBalcaoPassar = money<7, 2>(passar);
    p.precoDomicilio = money<7, 2>(domicilio);
    p.precoDomicilioPassar = money<7, 2>(domicilioPassar);
    // Distinct, large wash-only amounts: if a list printed either of them, it would appear in the
    // recorded lines and break the comparison with `listCases`.
    p.precoBalcaoLavar = money<7, 2>("99999,99");
    p.precoDomicilioLavar = money<7, 2>("88888,88");
}

inline void deliverer(test_support::ShopData& shop, std::int32_t code, const QString& name,
                      const char* commission)
{
    // Stored as a Decimal<7, 2>; the list prints "12,5" as "12,50" and "1234,56" as "1.234,56",
    // with a thousands separator.
    shop.deliverer(code, name).comissao = money<7, 2>(commission);
}

inline void write(shell::ProcedureContext& context, const test_support::ShopData& shop)
{
    // A failed write throws with the status's runtime text, so a test's SetUp stops rather than
    // listing half-written tables.
    if (const auto status = shop.writeTo(context.data()); !status)
        throw std::runtime_error(status.runtimeText.toStdString());
}

// Writes the shop: names in mixed case and out of order; garment 3 was renamed "Calça" after
// its price row was written as "Zebra"; a price row names garment 99, which is gone.
inline void writeShop(shell::ProcedureContext& context)
{
    // Set before writing, because each list takes the operator for its heading from the session.
    context.app().operatorSession.name = OperatorName;
    test_support::ShopData shop;
    // The shop name travels in the settings row of USUARIO, which every list reads when it opens
    // its tables.
    shop.settings() = report_frame_test::shopSettings(ShopName);
    // Codes 7, 12 and 3 are not in name order. The expected rows put "blusa" before "Calça" before
    // "Camisa", so the order the lists keep ignores case.
    shop.garment(7, QStringLiteral("Camisa"), 2, 1)
        .garment(12, QStringLiteral("blusa"), 2, 1)
        .garment(3, QStringLiteral("Calça"), 3, 2);
    // In name order this is Algodão (2), Linho (30), Seda (1), which is how the fabric list must
    // print them.
    shop.fabric(1, QStringLiteral("Seda"), 1)
        .fabric(2, QStringLiteral("Algodão"), 1)
        .fabric(30, QStringLiteral("Linho"), 2);
    // Code 107 "amarelo" comes first in the expected list despite its lower case and highest code.
    shop.colour(5, QStringLiteral("Verde"))
        .colour(6, QStringLiteral("Azul"))
        .colour(107, QStringLiteral("amarelo"));
    // Commissions "12,5", "0" and "1234,56" print as 12,50, 0,00 and 1.234,56.
    deliverer(shop, 7, QStringLiteral("Joao da Silva"), "12,5");
    deliverer(shop, 2, QStringLiteral("Ana Souza"), "0");
    deliverer(shop, 15, QStringLiteral("Bruno Lima"), "1234,56");
    price(shop, 7, QStringLiteral("Camisa"), 1, QStringLiteral("Seda"), "10", "6", "15", "9");
    // The price row carries its own garment name "Zebra". The price list orders by those stored
    // names (Anorak, Blusa, Camisa, Zebra) but prints the garment's current name, so this row
    // comes last as "Calça".
    price(shop, 3, QStringLiteral("Zebra"), 30, QStringLiteral("Linho"), "20", "12", "25", "14,5");
    price(shop, 12, QStringLiteral("Blusa"), 2, QStringLiteral("Algodão"), "8,5", "5", "12", "7");
    // Garment 99 has no garment row, so its name prints empty. Its stored name "Anorak" still
    // sorts it first in the price list.
    price(shop, 99, QStringLiteral("Anorak"), 1, QStringLiteral("Seda"), "1234,56", "0", "0", "0");
    write(context, shop);
}

// A whole shop, as a counter fills its registers over the years: every list runs over more
// than one page and every name uses the accents of the shop's language.
inline const QString FullShopName = QStringLiteral("Lavanderia Conceição & Irmãos Ltda");
// Accented operator name for the full shop, so the heading shows accents too.
inline const QString FullShopOperator = QStringLiteral("JOSÉ GONÇALVES DE ARAÚJO");

inline const QStringList& fullShopGarments()
{
    // A function-local static, built on first call; the reference returned stays valid for the
    // rest of the run.
    static const QStringList names = {
        "Almofada", "Avental", "Bata", "Bermuda", "Biquíni", "Blazer", "Blusa", "Blusa de lã",
        "Body", "Boné", "Bolsa de couro", "Cachecol", "Calça", "Calça jeans", "Calça social",
        "Camisa", "Camisa social", "Camisola", "Camiseta", "Capa de chuva", "Cardigã", "Casaco",
        "Casaco de lã", "Cobertor", "Colcha", "Colcha de casal", "Colete", "Cortina", "Cueca",
        "Edredom", "Edredom casal", "Fantasia", "Fronha", "Gravata", "Jaqueta",
        "Jaqueta couro", "Jardineira", "Lençol", "Lençol casal", "Macacão", "Manta", "Moletom",
        "Paletó", "Pijama", "Poncho", "Quimono", "Regata", "Roupão", "Saia", "Saia plissada",
        "Short", "Sobretudo", "Sutiã", "Tapete", "Tênis", "Terno", "Toalha de banho",
        "Toalha de mesa", "Travesseiro", "Uniforme", "Vestido", "Vestido festa",
        "Vestido noiva", "Xale"};
    return names;
}

inline const QStringList& fullShopFabrics()
{
    static const QStringList names = {
        "Algodão", "Angorá", "Atoalhado", "Brim", "Brocado", "Cambraia", "Camurça",
        "Cashmere", "Cetim", "Chamois", "Chiffon", "Couro", "Crepe", "Crepe de seda",
        "Feltro", "Flanela", "Fleece", "Gabardine", "Gorgurão", "Helanca", "Jacquard", "Jeans",
        "Lã", "Lã fria", "Linho", "Linho misto", "Lurex", "Lycra", "Malha", "Matelassê",
        "Microfibra", "Moletom", "Musseline", "Neoprene", "Nylon", "Organza", "Oxford",
        "Paetê", "Percal", "Piquê", "Plush", "Poliéster", "Popeline", "Renda", "Sarja", "Seda",
        "Seda pura", "Shantung", "Suede", "Tactel", "Tafetá", "Tricoline", "Tule", "Tweed",
        "Veludo", "Viscose", "Voil"};
    return names;
}

inline const QStringList& fullShopColours()
{
    static const QStringList names = {
        "Açafrão", "Amarelo", "Âmbar", "Azul", "Azul-celeste", "Azul-marinho", "Bege",
        "Bordado", "Bordô", "Branco", "Camelo", "Cáqui", "Caramelo", "Castanho", "Chumbo",
        "Cinza", "Cinza-claro", "Coral", "Creme", "Dourado", "Estampado", "Fúcsia", "Gelo",
        "Grafite", "Índigo", "Jeans claro", "Jeans escuro", "Laranja", "Lavanda", "Lilás",
        "Listrado", "Magenta", "Marfim", "Marrom", "Mostarda", "Nude", "Ocre", "Off-white",
        "Oliva", "Ouro velho", "Pêssego", "Petróleo", "Prata", "Preto", "Rosa", "Rosa-bebê",
        "Roxo", "Salmão", "Terracota", "Turquesa", "Verde", "Verde-água", "Verde-limão",
        "Verde-musgo", "Vermelho", "Vinho", "Violeta", "Xadrez"};
    return names;
}

// Deliverers: every first name with every family name, as the counter typed them.
inline QStringList fullShopDeliverers()
{
    // Ten first names by six family names gives 60 deliverers; "Conceição" appears as both a first
    // and a family name.
    const QStringList first = {"Antônio", "Benedita", "Conceição", "Fátima", "Inês",
                               "João", "José", "Luís", "Márcia", "Sebastião"};
    const QStringList family = {"Araújo Magalhães", "Gonçalves Brandão", "Conceição Simões",
                                "Damásio Leão", "Falcão Assunção", "Guimarães Peçanha"};
    QStringList names;
    // Family names form the outer loop, so the list runs "Antônio Araújo Magalhães", "Benedita
    // Araújo Magalhães", and so on, before the next family.
    for (const QString& f : family) {
        for (const QString& n : first)
            names << n + u' ' + f;
    }
    return names;
}

// Writes the whole shop: codes in another order than the names (37 is prime to every count),
// prices for every garment in two fabrics.
inline void writeFullShop(shell::ProcedureContext& context)
{
    context.app().operatorSession.name = FullShopOperator;
    test_support::ShopData shop;
    shop.settings() = report_frame_test::shopSettings(FullShopName);
    // Maps each index to a code from 1 to count. Because 37 shares no factor with these counts,
    // the codes are a shuffled 1..count with no repeats. For example, with 60 deliverers, index 0
    // → 1, 1 → 38 and 2 → 15.
    const auto code = [](int index, int count) { return std::int32_t((index * 37) % count + 1); };
    const QStringList& g = fullShopGarments();
    for (int i = 0; i < g.size(); ++i)
        shop.garment(code(i, int(g.size())), g[i], std::uint8_t(2 + i % 5), 1);
    const QStringList& t = fullShopFabrics();
    for (int i = 0; i < t.size(); ++i)
        shop.fabric(code(i, int(t.size())), t[i], std::uint8_t(1 + i % 3));
    const QStringList& c = fullShopColours();
    for (int i = 0; i < c.size(); ++i)
        shop.colour(code(i, int(c.size())), c[i]);
    const QStringList d = fullShopDeliverers();
    for (int i = 0; i < d.size(); ++i) {
        // The whole part cycles 0 to 14 and the cents cycle 00, 25, 50, 75. For example, i = 7
        // gives "7,75" and i = 16 gives "1,00".
        const QString commission =
            QStringLiteral("%1,%2").arg(i % 15).arg((i * 25) % 100, 2, 10, QLatin1Char('0'));
        // The QByteArray from `toLatin1` lives until the end of this full expression, so its
        // `constData` stays valid for the call.
        deliverer(shop, code(i, int(d.size())), d[i], commission.toLatin1().constData());
    }
    for (int i = 0; i < g.size(); ++i) {
        // Two fabrics per garment, at index i and i + 20 wrapped round the fabric count. With more
        // than 20 fabrics, as here, the two always differ.
        for (const int f : {i % int(t.size()), (i + 20) % int(t.size())}) {
            // For example, garment index 2 with fabric index 2 gives 850 + 250 + 20 = 1120 cents,
            // written "11,20".
            const int cents = 850 + i * 125 + f * 10;
            const auto amount = [](int value) {
                return QStringLiteral("%1,%2").arg(value / 100).arg(value % 100, 2, 10,
                                                                    QLatin1Char('0'));
            };
            // Each byte array is kept in a named variable so that its `constData` pointer outlives
            // the `price` call below.
            const QByteArray balcao = amount(cents).toLatin1();
            // Integer division drops fractions of a cent. From 1120, ironing comes to 672
            // ("6,72"), home to 1456 ("14,56") and home ironing to 896 ("8,96").
            const QByteArray passar = amount(cents * 6 / 10).toLatin1();
            const QByteArray domicilio = amount(cents * 13 / 10).toLatin1();
            const QByteArray domicilioPassar = amount(cents * 8 / 10).toLatin1();
            // Garment and fabric codes come from the same `code` mapping used when writing them,
            // so every price row names an existing garment and fabric under its current name.
            price(shop, code(i, int(g.size())), g[i], code(f, int(t.size())), t[f],
                  balcao.constData(), passar.constData(), domicilio.constData(),
                  domicilioPassar.constData());
        }
    }
    write(context, shop);
}

// One list: its procedure, title, headings and the rows of the shop above, in print order.
struct ListCase {
    // Key into the test's table of list makers. It is also the expected procedure name, and with
    // ".PDF" appended, the PDF file name.
    QString procedure;
    // Must be one of the page header's text elements.
    QString title;
    // Column headings; each must appear among the page header's texts, in any order.
    QStringList headings;
    // In print order, compared whole against what a RecordingTarget logs.
    QStringList rows;   // recorded detail lines
};

// Expectations for the shop `writeShop` writes, not the full shop. Amounts print with two decimals
// and a thousands separator. The price case shows the lookup at work: "blusa", as the garment
// table spells it, not the row's "Blusa".
inline std::vector<ListCase> listCases()
{
    return {
        {QStringLiteral("ListagemRoupa"), QStringLiteral("ROUPAS"),
         {QStringLiteral("Código"), QStringLiteral("Descrição")},
         {"DETALHE: ROU:CODIGO=000012; ROU:ROUPA=blusa",
          QStringLiteral("DETALHE: ROU:CODIGO=000003; ROU:ROUPA=Calça"),
          "DETALHE: ROU:CODIGO=000007; ROU:ROUPA=Camisa"}},
        {QStringLiteral("ListagemTecido"), QStringLiteral("TECIDOS"),
         {QStringLiteral("Código"), QStringLiteral("Descrição")},
         {QStringLiteral("DETALHE: TEC:CODIGO=000002; TEC:TECIDO=Algodão"),
          "DETALHE: TEC:CODIGO=000030; TEC:TECIDO=Linho",
          "DETALHE: TEC:CODIGO=000001; TEC:TECIDO=Seda"}},
        {QStringLiteral("ListagemCor"), QStringLiteral("CORES"),
         {QStringLiteral("Código"), QStringLiteral("Descrição")},
         {"DETALHE: COR:CODIGO=000107; COR:COR=amarelo", "DETALHE: COR:CODIGO=000006; COR:COR=Azul",
          "DETALHE: COR:CODIGO=000005; COR:COR=Verde"}},
        {QStringLiteral("ListagemEntregador"), QStringLiteral("ENTREGADORES"),
         {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Comissão(%)")},
         {"DETALHE: ENT:CODIGO=000002; ENT:NOME=Ana Souza; ENT:COMISSAO=0,00",
          "DETALHE: ENT:CODIGO=000015; ENT:NOME=Bruno Lima; ENT:COMISSAO=1.234,56",
          "DETALHE: ENT:CODIGO=000007; ENT:NOME=Joao da Silva; ENT:COMISSAO=12,50"}},
        {QStringLiteral("ListagemPrecos"), QStringLiteral("TABELA DE PREÇOS"),
         {QStringLiteral("BALCÃO"), QStringLiteral("DOMICÍLIO"), QStringLiteral("Roupa"),
          QStringLiteral("Tecido"), QStringLiteral("Normal"), QStringLiteral("Passar"),
          QStringLiteral("Normal"), QStringLiteral("Passar")},
         {"DETALHE: ROU:ROUPA=; TEC:TECIDO=Seda; PRE:PRECOBALCAO=1.234,56; "
          "PRE:PRECOBALCAOPASSAR=0,00; PRE:PRECODOMICILIO=0,00; PRE:PRECODOMICILIOPASSAR=0,00",
          QStringLiteral("DETALHE: ROU:ROUPA=blusa; TEC:TECIDO=Algodão; PRE:PRECOBALCAO=8,50; "
                         "PRE:PRECOBALCAOPASSAR=5,00; PRE:PRECODOMICILIO=12,00; "
                         "PRE:PRECODOMICILIOPASSAR=7,00"),
          "DETALHE: ROU:ROUPA=Camisa; TEC:TECIDO=Seda; PRE:PRECOBALCAO=10,00; "
          "PRE:PRECOBALCAOPASSAR=6,00; PRE:PRECODOMICILIO=15,00; "
          "PRE:PRECODOMICILIOPASSAR=9,00",
          QStringLiteral("DETALHE: ROU:ROUPA=Calça; TEC:TECIDO=Linho; PRE:PRECOBALCAO=20,00; "
                         "PRE:PRECOBALCAOPASSAR=12,00; PRE:PRECODOMICILIO=25,00; "
                         "PRE:PRECODOMICILIOPASSAR=14,50")}},
    };
}

} // namespace catalogue_test
