#pragma once
// A small shop for the catalogue list tests: garments, fabrics, colours, deliverers and prices
// written out of name order into real tables, and the lines each list must print for them.

#include "shell/app_state.h"
#include "startup/tables/cor.h"
#include "startup/tables/entregador.h"
#include "startup/tables/preco.h"
#include "startup/tables/roupa.h"
#include "startup/tables/tecido.h"
#include "tests/reports/report_frame_fixture.h"

#include <QStringList>

namespace catalogue_test {

inline const QString ShopName = QStringLiteral("Lavanderia Sol Nascente de Botafogo e Flamengo");
// What the heading shows of it: 40 characters.
inline const QString ShopHeading = QStringLiteral("Lavanderia Sol Nascente de Botafogo e Fl");
inline const QString OperatorName = QStringLiteral("MARIA DAS DORES");

template <int D, int P>
platform::Decimal<D, P> money(const char* text)
{
    return *platform::Decimal<D, P>::parse(text);
}

inline startup::PrecoRecord price(std::int32_t roupa, const QString& roupaName,
                                  std::int32_t tecido, const QString& tecidoName,
                                  const char* balcao, const char* passar, const char* domicilio,
                                  const char* domicilioPassar)
{
    startup::PrecoRecord p;
    p.codigoRoupa = roupa;
    p.roupa = roupaName;
    p.codigoTecido = tecido;
    p.tecido = tecidoName;
    p.precoBalcao = money<7, 2>(balcao);
    p.precoBalcaoPassar = money<7, 2>(passar);
    p.precoDomicilio = money<7, 2>(domicilio);
    p.precoDomicilioPassar = money<7, 2>(domicilioPassar);
    p.precoBalcaoLavar = money<7, 2>("99999,99");      // never printed
    p.precoDomicilioLavar = money<7, 2>("88888,88");   // never printed
    return p;
}

inline startup::EntregadorRecord deliverer(std::int32_t code, const QString& name,
                                           const char* commission)
{
    startup::EntregadorRecord e;
    e.codigo = code;
    e.nome = name;
    e.comissao = money<7, 2>(commission);
    return e;
}

// Writes the shop: names in mixed case and out of order; garment 3 was renamed "Calça" after
// its price row was written as "Zebra"; a price row names garment 99, which is gone.
inline void writeShop(shell::ProcedureContext& context)
{
    using report_frame_test::addRows;
    context.app().operatorSession.name = OperatorName;
    addRows(context, startup::usuarioTable(), {report_frame_test::shopSettings(ShopName)});
    addRows(context, startup::roupaTable(),
            {{7, QStringLiteral("Camisa"), 2, 1}, {12, QStringLiteral("blusa"), 2, 1},
             {3, QStringLiteral("Calça"), 3, 2}});
    addRows(context, startup::tecidoTable(),
            {{1, QStringLiteral("Seda"), 1}, {2, QStringLiteral("Algodão"), 1},
             {30, QStringLiteral("Linho"), 2}});
    addRows(context, startup::corTable(),
            {{5, QStringLiteral("Verde")}, {6, QStringLiteral("Azul")},
             {107, QStringLiteral("amarelo")}});
    addRows(context, startup::entregadorTable(),
            {deliverer(7, QStringLiteral("Joao da Silva"), "12,5"),
             deliverer(2, QStringLiteral("Ana Souza"), "0"),
             deliverer(15, QStringLiteral("Bruno Lima"), "1234,56")});
    addRows(context, startup::precoTable(),
            {price(7, QStringLiteral("Camisa"), 1, QStringLiteral("Seda"), "10", "6", "15", "9"),
             price(3, QStringLiteral("Zebra"), 30, QStringLiteral("Linho"), "20", "12", "25",
                   "14,5"),
             price(12, QStringLiteral("Blusa"), 2, QStringLiteral("Algodão"), "8,5", "5", "12",
                   "7"),
             price(99, QStringLiteral("Anorak"), 1, QStringLiteral("Seda"), "1234,56", "0", "0",
                   "0")});
}

// One list: its procedure, title, headings and the rows of the shop above, in print order.
struct ListCase {
    QString procedure;
    QString title;
    QStringList headings;
    QStringList rows;   // recorded detail lines
};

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
