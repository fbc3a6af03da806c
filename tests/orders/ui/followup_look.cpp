// Shows one order follow-up window in an MDI area that fills the screen, over a small shop, at
// the screen font given, for the seconds given: for looking at it (and taking a picture of the
// screen) on a real display. Arguments: [servico|baixas|sangria|cadastrasangria|muda|estorna|
// fechamento|range|fechado] [font points, 0 for the default] [seconds]. "fechado": today is
// closed and F2 is pressed in the order browse, its refusal in the program's message window.
#include "orders/ui/cadastra_sangria.h"
#include "orders/ui/estorna_nota.h"
#include "orders/ui/fechamento_do_mes.h"
#include "orders/ui/followup_procedures.h"
#include "orders/ui/muda_entregador.h"
#include "orders/ui/pesquisa_baixas.h"
#include "orders/ui/pesquisa_sangria.h"
#include "orders/ui/pesquisa_servico.h"
#include "shell/ui/neat_message.h"
#include "startup/order_marks.h"
#include "startup/tables/fechamento.h"
#include "startup/tables/clientes.h"
#include "startup/tables/entregador.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "tests/shell/frames/ui/mdi_fixture.h"
#include "tests/shell/ui/look_program.h"

#include <QTimer>

namespace {

// Turns a raw count of hundredths into a two-decimal amount, so amount(4550) is 45,50 and
// amount(-410) is -4,10; the result of fromRaw is dereferenced without a check.
platform::Decimal<9, 2> amount(std::int64_t cents)
{
    return *platform::Decimal<9, 2>::fromRaw(cents);
}

// Writes 40 orders with three garments and one payment each, plus twelve SANGRIA rows and one
// entregador; it returns false as soon as one table write fails, and the && chain then skips the
// tables after it.
bool writeShop(mdi_test::Fixture& f)
{
    const QStringList names = {"MARIA DA CONCEIÇÃO SILVA", "JOÃO GONÇALVES DE ARAÚJO",
                               "ANA PAULA FERREIRA", "JOSÉ CARLOS MONTEIRO",
                               "LAVANDERIA & CIA HOTEL ESTRELA DO MAR LTDA"};
    std::vector<startup::ServicoRecord> orders;
    std::vector<startup::ItensRecord> items;
    std::vector<startup::PagamentoRecord> payments;
    for (int i = 1; i <= 40; ++i) {
        startup::ServicoRecord o;
        // Odd i gives entregador 2 and even i gives 1, so i=1 is 2 and i=2 is 1; only entregador 1
        // gets a row below.
        o.codigoEntregador = 1 + i % 2;
        o.numeroServico = *platform::Decimal<9, 0>::fromRaw(12000 + i);
        // Every third order (3, 6, …, 39) is marked as baixa, which makes 13 of the 40.
        o.baixaServico = i % 3 == 0 ? 1 : 0;
        // Uses i % 5, so i=1 takes the second name and i=5 the first.
        o.nomeCliente = names[i % names.size()];
        // Pads i to four digits, so i=7 gives "21990007".
        o.telefone = QStringLiteral("2199%1").arg(i, 4, 10, QLatin1Char('0'));
        o.valorServico = amount(4550 * i);
        // Odd orders are paid in full, and even ones pay 10,00 and owe the rest: for i=2, 91,00 =
        // 10,00 + 81,00, so valorServico = valorPago + valorDeve.
        o.valorPago = amount(i % 2 ? 4550 * i : 1000);
        o.valorDeve = amount(i % 2 ? 0 : 4550 * i - 1000);
        o.dataLancamento = platform::today();
        o.dataPrevistaEntrega = platform::DayNumber{platform::today().value + 3};
        o.numeroTalao = 7;
        o.usuarioEntrega = QStringLiteral("OPERADOR DA LOJA");
        o.incompleto = i == 1 ? 1 : 0;   // its form was never finished
        if (i == 4) {
            // Garments taken off after it was paid: 4,10 is owed back to the client.
            o.valorPago = amount(4550 * i + 410);
            // Still keeps the sum: for i=4, 182,00 + 4,10 paid and -4,10 owed.
            o.valorDeve = amount(-410);
        }
        if (i == 9) {
            // Cancelled with F8 after it was paid in full.
            o.obs = startup::cancelRemark(QStringLiteral("OPERADOR DA LOJA"));
        }
        orders.push_back(o);
        for (int g = 0; g < 3; ++g) {
            startup::ItensRecord it;
            it.codigoEntregador = o.codigoEntregador;
            // The same 12000 + i number ties these items to their order.
            it.numeroServico = *platform::Decimal<7, 0>::fromRaw(12000 + i);
            it.nomeRoupa = QStringList{"CAMISA SOCIAL", "CALÇA", "EDREDOM CASAL"}[g];
            it.nomeTecido = QStringLiteral("ALGODÃO");
            it.nomeCor = QStringLiteral("AZUL-MARINHO");
            // Quantities run 1,00, 2,00 and 3,00 at 15,00 each, giving totals of 15,00, 30,00 and
            // 45,00.
            it.quantidade = *platform::Decimal<7, 2>::fromRaw(100 * (g + 1));
            it.precoUnitario = *platform::Decimal<7, 2>::fromRaw(1500);
            it.precoTotal = amount(1500 * (g + 1));
            items.push_back(it);
        }
        startup::PagamentoRecord p;
        p.codigoEntregador = o.codigoEntregador;
        p.numeroServico = o.numeroServico;
        p.formaPagamento = QStringLiteral("Dinheiro");
        // One cash payment equal to valorPago, so for i=4 it is 186,10.
        p.valorParcela = o.valorPago;
        p.dataPagamento = platform::today();
        payments.push_back(p);
        if (i <= 12) {
            startup::PagamentoRecord s;
            s.codigoEntregador = 1;
            // The 90000000 + i numbers keep these rows clear of the order numbers 12001–12040.
            s.numeroServico = *platform::Decimal<9, 0>::fromRaw(90000000 + i);
            s.formaPagamento = QStringLiteral("SANGRIA");
            s.valorParcela = amount(-2500 * i);
            // For i=3 this is -75,00 dated three days before today.
            s.dataPagamento = platform::DayNumber{platform::today().value - i};
            payments.push_back(s);
        }
    }
    startup::EntregadorRecord one;
    one.codigo = 1;
    one.nome = QStringLiteral("BALCÃO LOJA CENTRO");
    return f.other.add(startup::servicoTable(), orders) && f.other.add(startup::itensTable(), items)
        && f.other.add(startup::pagamentoTable(), payments)
        && f.other.add(startup::entregadorTable(), {one});
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // "servico" is the window used when no name is given.
    const frame_test::Look look(argc, argv, "servico");

    mdi_test::Fixture f;
    shell::AppState& app = f.program.app;
    // Installs the procedures before any window opens; the "Itens"/"Rel" branch looks names up in
    // them.
    orders::installFollowUpProcedures(app);
    frame_test::lookAppearance(app, look.points);
    if (!writeShop(f))
        return 1;
    f.area.showMaximized();
    // Lets the maximized area show and settle before a window opens in it.
    QCoreApplication::processEvents();
    if (look.which == QLatin1String("baixas")) {
        f.open<orders::PesquisaBaixas>();
    } else if (look.which == QLatin1String("sangria")) {
        f.open<orders::PesquisaSangria>();
    } else if (look.which == QLatin1String("cadastrasangria")) {
        auto* b = f.open<orders::PesquisaSangria>();
        // The timer is tied to b, so the press after half a second is dropped if b is gone by
        // then.
        QTimer::singleShot(500, b, [b] { b->pressChange(); });
    } else if (look.which == QLatin1String("muda")) {
        f.open<orders::MudaEntregador>();
    } else if (look.which == QLatin1String("estorna")) {
        f.open<orders::EstornaNota>();
    } else if (look.which == QLatin1String("fechamento")) {
        f.open<orders::FechamentoDoMes>();
    } else if (look.which.startsWith(QLatin1String("Itens"))
               || look.which.startsWith(QLatin1String("Rel"))) {
        // The context is made first and then handed to the window it built, which owns it from
        // then on.
        auto context = std::make_unique<shell::ProcedureContext>(app);
        QWidget* made = app.services.procedures.at(look.which)(*context);
        auto* w = qobject_cast<shell::ProcedureWindow*>(made);
        w->adoptContext(std::move(context));
        w->openInArea(f.area);
    } else if (look.which == QLatin1String("fechado")) {
        startup::FechamentoRecord closed;
        // A fechamento row dated today marks today as closed.
        closed.dataFechamento = platform::today();
        if (!f.other.add(startup::fechamentoTable(), {closed}))
            return 1;
        // Static so that the sink outlives this block, because app.messages keeps only its
        // address.
        static shell::NeatMessageSink messages(app, &f.area);
        app.messages = &messages;
        auto* b = f.open<orders::PesquisaServico>();
        QTimer::singleShot(800, b, [b] { b->pressInsert(); });
    } else {
        // "servico" and any name not matched above open the order browse.
        f.open<orders::PesquisaServico>();
    }
    // With 0 seconds the program quits as soon as the event loop runs.
    QTimer::singleShot(look.seconds * 1000, &application, &QApplication::quit);
    return application.exec();
}
