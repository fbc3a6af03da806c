// Shows the order form (a new order, or an order with two garments and a payment opened for a
// change), the payment form or the photo editor in an MDI area that fills the screen, at the
// screen font given, for the seconds given: for looking at it (and taking a picture of the
// screen) on a real display. Arguments:
// [novo|servico|pagamento|editor|sobrepago|devolucao|devolvida|cancelada|semconfig|etiquetas|
// somenteleitura|reaberta|exclusao]
// [font points, 0 for the default] [seconds]; "sobrepago" shows the order paid above its
// total, on its payment tab, "devolucao" F11 at the hand-over of that order, with the program's
// message window asking whether the difference went back to the client, "devolvida" the order
// settled after the difference went back (consultation, payment tab), "cancelada" the order
// cancelled, "semconfig" F11 on the order of a shop without its settings record, with what the
// program's message window then says, "etiquetas" F11 on that order opened for a change, its
// garments' tags still due and the tag printer out of reach, with what the message window says
// of them; "somenteleitura" the order cancelled at another station while the form held it,
// the form read only after its F11 (its line saying why), "reaberta" the order handed over and
// paid, a garment added to it in the form, with what the message window then says, "exclusao"
// the delete's question of the order, naming its deposit.
#include "orders/ui/cadastra_itens_pagamento.h"
#include "orders/ui/scanner_editor.h"
#include "shell/called_procedures.h"
#include "shell/ui/appearance_services.h"
#include "shell/ui/neat_message.h"
#include "startup/order_marks.h"
#include "tests/orders/ui/order_form_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QPainter>
#include <QPushButton>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("servico");
    const int points = argc > 2 ? std::atoi(argv[2]) : 0;
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 20;

    order_form_test::Fixture f;
    shell::AppState& app = f.program.app;
    shell::installAppearanceServices(app);
    if (points > 0) {
        app.screenFont.name = QStringLiteral("DejaVu Sans");
        app.screenFont.size = points;
    }
    // An order of Maria's with two garments (the first with a photo) and a deposit.
    startup::ServicoRecord o;
    o.codigoEntregador = 1;
    o.numeroServico = *platform::Decimal<9, 0>::fromRaw(1234567);
    o.telefone = QStringLiteral("5551234");
    o.tipoColeta = o.tipoEntrega = QStringLiteral("B");
    o.dataLancamento = platform::today();
    o.dataPrevistaEntrega.value = platform::today().value + 3;
    o.nossoNumero = QStringLiteral("A-0042");
    o.sinal = 1;
    const bool overPaid = which == QLatin1String("sobrepago")
                          || which == QLatin1String("devolucao")
                          || which == QLatin1String("devolvida");
    // Handed over and paid in full.
    if (which == QLatin1String("devolvida") || which == QLatin1String("reaberta")) {
        o.baixaServico = 1;
        o.dataEntrega = platform::today();
        o.valorServico = *platform::Decimal<9, 2>::fromRaw(3375);
        o.valorPago = o.valorServico;
        o.usuarioEntrega = QStringLiteral("Ana");
    }
    if (which == QLatin1String("cancelada")) {
        o.baixaServico = 1;
        o.dataEntrega = platform::today();
        o.obs = startup::cancelRemark(QStringLiteral("Ana"));
    }
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(QColor(40, 90, 160));
    QPainter(&photo).fillRect(60, 40, 200, 160, QColor(230, 200, 80));
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "JPG");
    }
    {
        shell::ProcedureContext c(app);
        auto& orders = c.useTable(startup::servicoTable());
        if (!test_support::addRows(orders, std::vector{o}))
            return 1;
        auto& items = c.useTable(startup::itensTable());
        std::vector<startup::ItensRecord> rows;
        const char* names[][3] = {{"CALCA", "SEDA", "AZUL MARINHO"},
                                  {"CAMISA", "ALGODÃO", "BRANCA"}};
        for (int i = 0; i < 2; ++i) {
            startup::ItensRecord it;
            it.codigoEntregador = 1;
            it.numeroServico = *platform::Decimal<7, 0>::fromRaw(1234567);
            it.nomeRoupa = QString::fromUtf8(names[i][0]);
            it.nomeTecido = QString::fromUtf8(names[i][1]);
            it.nomeCor = QString::fromUtf8(names[i][2]);
            it.atividade = QStringLiteral("L/P");
            it.quantidade = *platform::Decimal<7, 2>::fromRaw(200 - 100 * i);
            it.precoUnitario = *platform::Decimal<7, 2>::fromRaw(1250 - 375 * i);
            it.precoTotal = *platform::Decimal<9, 2>::fromRaw(2500 - 1625 * i);
            it.entrega = QStringLiteral("Pendurada");
            it.emiteEtiqueta = which == QLatin1String("etiquetas") ? 1 : 0;
            it.vistoria = QStringLiteral("MANCHA NA GOLA, BOTÃO SOLTO");
            it.cuidados = QStringLiteral("LAVAR A SECO");
            if (i == 0)
                it.imagem = jpeg;
            rows.push_back(it);
        }
        if (!test_support::addRows(items, rows))
            return 1;
        auto& payments = c.useTable(startup::pagamentoTable());
        startup::PagamentoRecord p;
        p.codigoEntregador = 1;
        p.numeroServico = o.numeroServico;
        p.formaPagamento = QStringLiteral("Cheque");
        p.valorParcela = *platform::Decimal<9, 2>::fromRaw(1500);
        p.nrBanco = QStringLiteral("001");
        p.nrAgencia = QStringLiteral("1234-5");
        p.nrContaCorrente = QStringLiteral("98765-4");
        p.nrCheque = QStringLiteral("000123");
        p.dataPagamento = platform::today();
        p.sinal = QStringLiteral("S");
        if (overPaid) {
            p.valorParcela = *platform::Decimal<9, 2>::fromRaw(3785);   // 4,10 above 33,75
            p.sinal.clear();
        }
        if (which == QLatin1String("reaberta")) {
            p.valorParcela = o.valorPago;   // paid in full at the hand-over
            p.sinal.clear();
        }
        std::vector<startup::PagamentoRecord> paid{p};
        if (which == QLatin1String("devolvida")) {
            startup::PagamentoRecord back;
            back.codigoEntregador = 1;
            back.numeroServico = o.numeroServico;
            back.formaPagamento = QStringLiteral("SANGRIA");
            back.valorParcela = *platform::Decimal<9, 2>::fromRaw(-410);
            back.dataPagamento = platform::today();
            back.sinal = QStringLiteral("E");
            paid.push_back(back);
        }
        if (!test_support::addRows(payments, paid))
            return 1;
    }
    app.services.printOrder = {};   // the order number window is printing's
    f.area.showMaximized();
    QCoreApplication::processEvents();
    std::unique_ptr<shell::NeatMessageSink> window;
    // The order opened for a change, its messages shown as the program shows them, and F11
    // pressed once it shows.
    const auto finishWithMessagesShown = [&] {
        window = std::make_unique<shell::NeatMessageSink>(app, &f.area);
        app.messages = window.get();
        orders::CadastraServico* form = f.open(shell::Request::Change, &o);
        if (form)
            QTimer::singleShot(800, form, [form] {
                QTest::keyClick(form->entry(QStringLiteral("SER:NossoNumero")), Qt::Key_F11);
            });
    };
    if (which == QLatin1String("novo")) {
        f.open(shell::Request::Insert);
    } else if (which == QLatin1String("semconfig")) {
        {
            shell::ProcedureContext c(app);
            auto& usuario = c.useTable(startup::usuarioTable());
            usuario.setPhysical();
            if (usuario.next())
                (void)usuario.remove();
            c.releaseTable(usuario);
        }
        app.services.printOrder = [](shell::ProcedureContext&, QWidget*,
                                     const shell::OrderPrintRequest&) {
            return shell::OrderPrintResult{};   // nothing prints here: only what is said shows
        };
        finishWithMessagesShown();
    } else if (which == QLatin1String("etiquetas")) {
        // The tag printer out of reach: every print but the tags' is done.
        app.services.printOrder = [](shell::ProcedureContext&, QWidget*,
                                     const shell::OrderPrintRequest& r) {
            shell::OrderPrintResult result;
            result.printed = r.procedure != QLatin1String(shell::called::ImprimeEtiquetaLavavel);
            return result;
        };
        finishWithMessagesShown();
    } else if (which == QLatin1String("somenteleitura")) {
        orders::CadastraServico* form = f.open(shell::Request::Change, &o);
        if (form)
            QTimer::singleShot(800, form, [&f, form] {
                (void)order_form_test::atTheOtherStation(
                    f.program.app, 1234567, [](shell::ProcedureContext& station) {
                        orders::cancelOrder(station.tables().table(startup::servicoTable()).rec,
                                            QStringLiteral("Bia"), platform::today());
                        return startup::TxUpdateSERVICO(station.data(), true) == 0;
                    });
                QTest::keyClick(form->entry(QStringLiteral("SER:NossoNumero")), Qt::Key_F11);
            });
    } else if (which == QLatin1String("reaberta") || which == QLatin1String("exclusao")) {
        // The order's number is only taken as shown: what the message window says shows.
        app.services.printOrder = [](shell::ProcedureContext&, QWidget*,
                                     const shell::OrderPrintRequest&) {
            return shell::OrderPrintResult{true, {}};
        };
        window = std::make_unique<shell::NeatMessageSink>(app, &f.area);
        app.messages = window.get();
        if (which == QLatin1String("exclusao")) {
            f.open(shell::Request::Delete, &o);
        } else {
            // Another silk CALCA in the program's item form, as the clerk takes it.
            f.useProgramItemForm();
            order_form_test::addColour(f);
            orders::CadastraServico* form = f.open(shell::Request::Change, &o);
            if (form)
                QTimer::singleShot(800, form, [form] {
                    form->insertGarment();
                    QTimer::singleShot(800, form, [] {
                        if (auto* item = test_support::openWindow<orders::CadastraItensServico>())
                            QTest::keyClick(order_form_test::fillItemForm(item, "CALCA", "1"),
                                            Qt::Key_F2);
                    });
                });
        }
    } else if (which == QLatin1String("devolucao")) {
        app.services.printOrder = [](shell::ProcedureContext&, QWidget*,
                                     const shell::OrderPrintRequest&) {
            return shell::OrderPrintResult{};   // nothing prints here: only what is asked shows
        };
        window = std::make_unique<shell::NeatMessageSink>(app, &f.area);
        app.messages = window.get();
        orders::orderFormState(app).handOverMode = true;
        orders::CadastraServico* form = f.open(shell::Request::Change, &o);
        if (form)
            QTimer::singleShot(800, form, [form] {
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                            : static_cast<QWidget*>(form),
                                Qt::Key_F11);
            });
    } else {
        if (which == QLatin1String("devolvida"))
            orders::orderFormState(app).consultMode = true;
        orders::CadastraServico* form = f.open(shell::Request::Change, &o);
        if (form && which == QLatin1String("devolvida"))
            QTimer::singleShot(800, form, [form] {
                form->sheet()->setCurrentWidget(
                    form->findChild<QWidget*>(QStringLiteral("Tab:2")));
            });
        if (form && which == QLatin1String("sobrepago"))
            QTimer::singleShot(800, form, [form] {
                form->sheet()->setCurrentWidget(
                    form->findChild<QWidget*>(QStringLiteral("Tab:2")));
            });
        if (form && which == QLatin1String("pagamento"))
            QTimer::singleShot(800, form, [form] { form->changePayment(); });
        if (form && which == QLatin1String("editor"))
            QTimer::singleShot(800, form, [form] {
                form->findChild<QPushButton*>(QStringLiteral("BUTTON_EDITOR"))->click();
            });
    }
    QTimer::singleShot(seconds * 1000, &application, &QApplication::quit);
    return application.exec();
}
