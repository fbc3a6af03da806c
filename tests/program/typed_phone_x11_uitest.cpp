// A telephone typed in "Telefone" of a new order, in the program itself on an X server with a
// window manager, the clerk's keys and clicks sent through the server: however the clerk moves on
// from the field, the telephone chooses its client before anything reads the order. The rows
// start from an order for Maria (5551234) with one garment paid in full, type Ana's telephone
// (1133330106) over Maria's and move on: a click on "F11 Finalizar Recebimento", the F11 key in
// the field, "Cancela" answered "Não" or "&Saída" refused (an order not paid yet) and then F11.
// F11 asks "É entrega da roupa" (answered "Não") while the form shows Ana, and the order is
// stored with Ana. F2 straight from the telephone of a
// new order takes Maria before the garment; a telephone not on file opens the client lookup
// and F11 does not run. The guards: Tab then F11; "Cancela" answered "Sim" and a "&Saída" that
// closes the form ask nothing of the telephone; the payment form's OK with a short value asks
// the deposit question once. And a date typed in a report's range window with its "&Sim"
// clicked straight is the date the report runs with. Keys typed blind, or a click and Enter at
// once, reach no window a check opened, also once it is up and from the first one of a program's
// run on; and the client of the reports' and grids' windows opens its lookup however it is
// accepted, the keys typed after Alt+S reaching neither the client nor the lookup, nor the titles
// of a grid's settings window. An Enter given less than a person's time after the lookup was up
// chooses nothing; one given 300 ms or more after it chooses; so does an Enter a moment after the
// click that opened it, on each of three targets, exactly when it came a person's time after the
// lookup was up. Enter held on a wrong password tries it once.
#include "orders/ui/cadastra_itens_pagamento.h"
#include "orders/ui/muda_entregador.h"
#include "registers/ui/cadastra_clientes.h"
#include "registers/ui/lookup_entregador.h"
#include "platform/dates/dates.h"
#include "registers/ui/pesquisa_clientes.h"
#include "reports/grids/ui/crosstab_settings_window.h"
#include "shell/auto_complete.h"
#include "shell/ui/input_judge.h"
#include "shell/reporting/report_range.h"
#include "shell/reporting/ui/report_range_window.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "tests/program/x11_clerk.h"
#include "tests/support/qt_test_classes.h"

#include <QAbstractNativeEventFilter>
#include <QTableView>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>

namespace {

using orders::CadastraItensPagamento;
using orders::CadastraItensServico;
using orders::CadastraServico;
using orders::MudaEntregador;
using registers::CadastraClientes;
using registers::LookupEntregador;
using registers::PesquisaClientes;
using shell::reporting::RangeField;
using shell::reporting::ReportRangeWindow;
using x11_clerk::Clerk;
using x11_clerk::DeliveredKeys;
using x11_clerk::ServerKeys;
using x11_clerk::letPass;

const QString UnknownPhone = QStringLiteral("5559876");
const QString HandOverQuestion = QStringLiteral("É entrega da roupa");
const QString CancelQuestion = QStringLiteral("Vai cancelar este lançamento ainda incompleto");
const QString SaidaRefused =
    QStringLiteral("Você não pode sair enquanto não Finalizar o Recebimento");
const QString DepositQuestion = QStringLiteral("O total pago está menor que o total a receber.");

enum class Way {
    ClickF11,         // a click on "F11 Finalizar Recebimento"
    F11Key,           // the F11 key with the focus in the field
    F2FromField,      // F2 straight from the field of a new order: a garment, then F11
    CancelaNao,       // "Cancela" answered "Não", then F11
    SaidaRefused,     // "&Saída" refused, then F11
    UnknownClickF11,  // a telephone not on file, then a click on F11
    TabF11,           // Tab, then F11
    CancelaSim,       // "Cancela" answered "Sim"
    SaidaCloses,      // "&Saída" on an order without garments
    PaymentOk,        // the payment form's OK with a short value
    RangeOk,          // a range window's date typed and its "&Sim" clicked
};

QWidget* formButton(const char* name)
{
    auto* form = Clerk::open<CadastraServico>();
    return form ? static_cast<QWidget*>(form->button(QString::fromLatin1(name))) : nullptr;
}

QLineEdit* phoneEntry()
{
    auto* form = Clerk::open<CadastraServico>();
    return form ? form->entry(QStringLiteral("SER:Telefone")) : nullptr;
}

QString questionText()
{
    auto* message = Clerk::question();
    return message ? message->textLabel()->text() : QString();
}

// The order as stored, read as another station reads it.
std::optional<startup::ServicoRecord> storedOrder(const QString& data, std::int64_t number)
{
    platform::tables::TableSet set(data);
    auto& servico = set.table(startup::servicoTable());
    if (!servico.open())
        return std::nullopt;
    servico.setPhysical();
    while (servico.next())
        if (servico.rec.numeroServico.raw() == number)
            return servico.rec;
    return std::nullopt;
}

QString clientOf(const std::optional<startup::ServicoRecord>& order)
{
    if (!order)
        return QStringLiteral("no order");
    return QStringLiteral("%1 %2 %3")
        .arg(order->codigoCliente)
        .arg(order->nomeCliente.trimmed(), order->telefone.trimmed());
}

std::int64_t orderNumber(Clerk& clerk)
{
    return clerk.gui([] {
        auto* form = Clerk::open<CadastraServico>();
        return form ? form->order().numeroServico.raw() : std::int64_t{-1};
    });
}

void showTab(Clerk& clerk, const char* key, int index)
{
    clerk.input.altKey(key);
    clerk.waitUntil(QStringLiteral("the tab %1").arg(index), [index] {
        auto* form = Clerk::open<CadastraServico>();
        return form && form->sheet()->currentIndex() == index;
    });
}

// "2-Pagamento", F2: a cash payment of `value` typed in its form, the focus left in "Valor".
void typePayment(Clerk& clerk, const QString& value)
{
    showTab(clerk, "2", 1);
    clerk.typeCashPayment(value);
}

// 10,00 in cash, the whole order: the form back on "1-Serviço".
void payInFull(Clerk& clerk)
{
    typePayment(clerk, QStringLiteral("10"));
    clerk.input.key("F2");
    clerk.waitUntil(QStringLiteral("the order paid"), [] {
        return Clerk::ended<CadastraItensPagamento>() && !Clerk::question()
            && Clerk::labelText(Clerk::open<CadastraServico>(), QStringLiteral("GLO:TotalPago"))
            == QLatin1String("10,00");
    });
    showTab(clerk, "1", 0);
}

// A click into "Telefone" and `phone` typed over what it holds.
void typeOverPhone(Clerk& clerk, const QString& phone)
{
    clerk.clickOn([] { return static_cast<QWidget*>(phoneEntry()); });
    clerk.waitUntil(QStringLiteral("the focus in Telefone"),
                    [] { return Clerk::focusIs(QStringLiteral("SER:Telefone")); });
    clerk.input.key("End");
    for (int i = 0; i < 16; ++i)
        clerk.input.key("BackSpace");
    clerk.input.type(phone);
    clerk.waitUntil(phone + QStringLiteral(" in Telefone"), [phone] {
        return Clerk::focusIs(QStringLiteral("SER:Telefone")) && phoneEntry()->text() == phone;
    });
}

// Whatever a row left open is closed: questions answered "Não" (or with Enter), the lookup
// left, the order cancelled, the report's windows closed. Empty, or what says (with a picture of
// the screen) that the order form could not be left.
QString leaveEverything(Clerk& clerk)
{
    for (int step = 0; step < 20; ++step) {
        // A message shown is answered once the clerk has seen it.
        clerk.waitUntil(QStringLiteral("the message up"), [] {
            return Clerk::question() || !Clerk::shownQuestion();
        });
        if (clerk.gui([] { return Clerk::question() != nullptr; })) {
            if (clerk.gui([] { return Clerk::questionButton(QStringLiteral("Não")) != nullptr; }))
                clerk.clickOn([] {
                    return static_cast<QWidget*>(Clerk::questionButton(QStringLiteral("Não")));
                });
            else
                clerk.input.key("Return");
            clerk.waitUntil(QStringLiteral("the question answered"),
                            [] { return !Clerk::question(); });
            continue;
        }
        if (clerk.gui([] { return Clerk::open<PesquisaClientes>() != nullptr; })) {
            // Once the clerk has seen it (a click given blind is not for it).
            clerk.waitUntil(QStringLiteral("the lookup up"), [] {
                auto* lookup = Clerk::open<PesquisaClientes>();
                return !lookup || x11_clerk::isUp(*lookup);
            });
            clerk.clickOn([] {
                auto* lookup = Clerk::open<PesquisaClientes>();
                return lookup ? static_cast<QWidget*>(lookup->closeButton()) : nullptr;
            });
            clerk.waitUntil(QStringLiteral("the lookup left"),
                            [] { return Clerk::ended<PesquisaClientes>(); });
            continue;
        }
        if (clerk.gui([] { return Clerk::open<CadastraItensPagamento>() != nullptr; })) {
            clerk.input.key("Escape");
            clerk.waitUntil(QStringLiteral("the payment form left"), [] {
                return Clerk::ended<CadastraItensPagamento>() || Clerk::question();
            });
            continue;
        }
        if (clerk.gui([] { return Clerk::open<CadastraServico>() != nullptr; })) {
            clerk.clickOn([] { return formButton("Cancela"); });
            clerk.waitUntil(QStringLiteral("the order's cancel question"),
                            [] { return Clerk::question(); });
            clerk.clickOn([] {
                return static_cast<QWidget*>(Clerk::questionButton(QStringLiteral("Sim")));
            });
            clerk.waitUntil(QStringLiteral("the order form closed"), [] {
                return Clerk::ended<CadastraServico>() || Clerk::question();
            });
            continue;
        }
        break;
    }
    if (clerk.gui([] { return Clerk::ended<CadastraServico>(); }))
        return {};
    return QStringLiteral("the order form could not be left; ")
           + clerk.gui(&Clerk::pictureOfTheScreen);
}

} // namespace

class TypedPhoneX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void aTypedTelephoneChoosesItsClientHoweverTheClerkMovesOn();
};

class TypedAheadX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void keysTypedWithNoPaceReachNoWindowACheckOpened();
};

// A run of its own: its first lookup is the first window a check opens in the program's run.
class BlindKeysX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void keysGivenBlindAfterTheWindowIsUpReachNone();
};

class ReportLookupsX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void aClientNameNoClientHasOpensTheLookupHoweverItIsAccepted();
};

void TypedPhoneX11Test::aTypedTelephoneChoosesItsClientHoweverTheClerkMovesOn()
{
    using x11_clerk::ClientName;
    using x11_clerk::OtherClientName;
    using x11_clerk::OtherPhone;
    using x11_clerk::Phone;
    struct Case {
        const char* name;
        Way way;
        // What the form shows at "É entrega da roupa" and what is stored after it: the client's
        // code, name and telephone; for the lookup row, what stays stored (F11 does not run).
        QString client;
    };
    const QString maria = QStringLiteral("7 %1 %2").arg(ClientName, Phone);
    const QString ana = QStringLiteral("262 %1 %2").arg(OtherClientName, OtherPhone);
    const Case cases[] = {
        {"F2 straight from the field", Way::F2FromField, maria},
        {"a click on F11", Way::ClickF11, ana},
        {"the F11 key in the field", Way::F11Key, ana},
        {"\"Cancela\" answered \"Não\", then F11", Way::CancelaNao, ana},
        {"\"Saída\" refused, then F11", Way::SaidaRefused, ana},
        {"a telephone not on file, then a click on F11", Way::UnknownClickF11, maria},
        {"guard: Tab, then F11", Way::TabF11, ana},
        {"guard: \"Cancela\" answered \"Sim\"", Way::CancelaSim, {}},
        {"guard: a \"Saída\" that closes", Way::SaidaCloses, {}},
        {"guard: the payment form's OK with a short value", Way::PaymentOk, {}},
        {"a range window's date typed and \"Sim\" clicked", Way::RangeOk, {}},
    };
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    QStringList wrong;
    const QStringList failures = x11_clerk::runProgram(shop, [&](Clerk& clerk) {
        clerk.logIn();
        for (const Case& c : cases) {
            const QString name = QString::fromUtf8(c.name);
            const auto fault = [&wrong, &name](const QString& what) {
                wrong << name + QStringLiteral(": ") + what;
            };
            switch (c.way) {
            case Way::CancelaSim:
            case Way::SaidaCloses: {
                // A new order without garments, a telephone not on file typed.
                clerk.openNewOrder();
                clerk.input.type(UnknownPhone);
                clerk.waitForTyping(UnknownPhone);
                clerk.clickOn([way = c.way] {
                    return formButton(way == Way::CancelaSim ? "Cancela" : "Saida");
                });
                clerk.waitUntil(name + QStringLiteral(": the form left, a question or the lookup"),
                                [] {
                                    return Clerk::ended<CadastraServico>() || Clerk::question()
                                        || Clerk::open<PesquisaClientes>();
                                });
                if (c.way == Way::CancelaSim) {
                    const QString asked = clerk.gui(questionText);
                    if (asked != CancelQuestion)
                        fault(QStringLiteral("asked \"%1\"").arg(asked));
                    else
                        clerk.input.altKey("s");
                    clerk.waitUntil(name + QStringLiteral(": the form left or the lookup"), [] {
                        return (Clerk::ended<CadastraServico>() && !Clerk::question())
                            || Clerk::open<PesquisaClientes>();
                    });
                } else if (clerk.gui(questionText) != QString()) {
                    fault(QStringLiteral("asked \"%1\"").arg(clerk.gui(questionText)));
                }
                if (clerk.gui([] { return Clerk::open<PesquisaClientes>() != nullptr; }))
                    fault(QStringLiteral("the client lookup opened"));
                if (!clerk.gui([] { return Clerk::ended<CadastraServico>(); }))
                    fault(QStringLiteral("the form stayed"));
                break;
            }
            case Way::PaymentOk: {
                clerk.newOrder();
                clerk.addGarment(true);
                const std::int64_t order = orderNumber(clerk);
                typePayment(clerk, QStringLiteral("5"));
                clerk.clickOn([] {
                    auto* form = Clerk::open<CadastraItensPagamento>();
                    return form ? static_cast<QWidget*>(form->okButton()) : nullptr;
                });
                int asked = 0;
                for (;;) {
                    clerk.waitUntil(name + QStringLiteral(": a question or the form stored"), [] {
                        return Clerk::question() || Clerk::ended<CadastraItensPagamento>();
                    });
                    if (!clerk.gui(questionText).startsWith(DepositQuestion))
                        break;
                    ++asked;
                    clerk.input.altKey("s");
                    clerk.waitUntil(name + QStringLiteral(": the answer taken"),
                                    [] { return !Clerk::question(); });
                }
                if (asked != 1)
                    fault(QStringLiteral("the deposit question came %1 times").arg(asked));
                const QStringList stored =
                    clerk.gui([&] { return x11_clerk::storedPayments(shop.data, order); });
                if (stored != QStringList{QStringLiteral("500/S")})
                    fault(QStringLiteral("stored ") + stored.join(u','));
                break;
            }
            case Way::RangeOk: {
                // "C-Relatórios", "B-Relatórios Gerenciais", "0-Itens a serem entregues".
                clerk.input.altKey("c");
                clerk.input.key("b");
                clerk.input.key("0");
                const auto dateEntry = [] {
                    auto* window = Clerk::open<ReportRangeWindow>();
                    return window ? window->entry(RangeField::Data1) : nullptr;
                };
                clerk.waitUntil(name + QStringLiteral(": the range window"), [] {
                    auto* window = Clerk::open<ReportRangeWindow>();
                    return window && Clerk::focus() == window->entry(RangeField::Numero1);
                });
                clerk.clickOn([dateEntry] { return static_cast<QWidget*>(dateEntry()); });
                clerk.waitUntil(name + QStringLiteral(": the date selected"), [dateEntry] {
                    QLineEdit* entry = dateEntry();
                    return entry && entry->hasFocus() && entry->selectedText() == entry->text();
                });
                const QString typed = QStringLiteral("02/03/2026");
                clerk.input.type(typed);
                clerk.waitForTyping(typed);
                clerk.clickOn([] {
                    auto* window = Clerk::open<ReportRangeWindow>();
                    return window ? static_cast<QWidget*>(window->okButton()) : nullptr;
                });
                clerk.waitUntil(name + QStringLiteral(": the report under way"), [] {
                    return Clerk::ended<ReportRangeWindow>() || Clerk::question();
                });
                const QString taken = clerk.gui([] {
                    auto* window = Clerk::notEnded<ReportRangeWindow>(false);
                    return window ? shell::reporting::rangeText(shell::reportRange(window->app()),
                                                                RangeField::Data1)
                                  : QStringLiteral("the window ended");
                });
                if (taken != typed)
                    fault(QStringLiteral("the report runs from ") + taken);
                // "Cancela" at the report's question: the report and its range window end.
                if (clerk.gui([] { return Clerk::question() != nullptr; }))
                    clerk.clickOn([] {
                        return static_cast<QWidget*>(
                            Clerk::questionButton(QStringLiteral("Cancela")));
                    });
                clerk.waitUntil(name + QStringLiteral(": the range window ended"), [] {
                    return Clerk::ended<ReportRangeWindow>() && !Clerk::question();
                });
                break;
            }
            default: {
                if (c.way == Way::F2FromField) {
                    clerk.openNewOrder();
                    clerk.input.type(Phone);
                    clerk.waitForTyping(Phone);
                    clerk.input.key("F2");
                    clerk.addGarment(false);
                } else {
                    clerk.newOrder();
                    clerk.addGarment(true);
                }
                const std::int64_t order = orderNumber(clerk);
                // Paid in full, F11 asks "É entrega da roupa". A payment lets the order's form
                // close, so "&Saída" is refused only on an order not paid yet.
                const bool paid = c.way != Way::SaidaRefused;
                if (paid)
                    payInFull(clerk);
                const auto before = clerk.gui([&] { return storedOrder(shop.data, order); });
                if (c.way != Way::F2FromField)
                    typeOverPhone(clerk, c.way == Way::UnknownClickF11 ? UnknownPhone : OtherPhone);
                switch (c.way) {
                case Way::ClickF11:
                case Way::UnknownClickF11:
                    clerk.clickOn([] { return formButton("OK:1"); });
                    break;
                case Way::TabF11:
                    clerk.input.key("Tab");
                    clerk.waitUntil(name + QStringLiteral(": Ana's name"), [] {
                        return Clerk::labelText(Clerk::open<CadastraServico>(),
                                                QStringLiteral("CLI:NOME"))
                            == OtherClientName;
                    });
                    clerk.input.key("F11");
                    break;
                case Way::CancelaNao:
                case Way::SaidaRefused: {
                    const bool cancela = c.way == Way::CancelaNao;
                    clerk.clickOn([cancela] { return formButton(cancela ? "Cancela" : "Saida"); });
                    clerk.waitUntil(name + QStringLiteral(": the form's answer"),
                                    [] { return Clerk::question(); });
                    const QString asked = clerk.gui(questionText);
                    if (asked != (cancela ? CancelQuestion : SaidaRefused))
                        fault(QStringLiteral("asked \"%1\"").arg(asked));
                    if (cancela)
                        clerk.clickOn([] {
                            return static_cast<QWidget*>(
                                Clerk::questionButton(QStringLiteral("Não")));
                        });
                    else
                        clerk.input.key("Return");
                    clerk.waitUntil(name + QStringLiteral(": the form still open"), [] {
                        return !Clerk::question() && Clerk::open<CadastraServico>();
                    });
                    clerk.input.key("F11");
                    break;
                }
                default:
                    clerk.input.key("F11");
                    break;
                }
                clerk.waitUntil(name + QStringLiteral(": a question, the lookup or the form left"),
                                [] {
                                    return Clerk::question() || Clerk::open<PesquisaClientes>()
                                        || Clerk::ended<CadastraServico>();
                                });
                if (c.way == Way::UnknownClickF11) {
                    if (!clerk.gui([] { return Clerk::open<PesquisaClientes>() != nullptr; }))
                        fault(QStringLiteral("no client lookup"));
                    if (clerk.gui(questionText) != QString())
                        fault(QStringLiteral("F11 asked \"%1\"").arg(clerk.gui(questionText)));
                    const auto after = clerk.gui([&] { return storedOrder(shop.data, order); });
                    if (!before || !after
                        || startup::servicoTable().toRecord(*before)
                            != startup::servicoTable().toRecord(*after))
                        fault(QStringLiteral("stored ") + clientOf(after));
                    if (clientOf(after) != c.client)
                        fault(QStringLiteral("stored ") + clientOf(after));
                    const QString shown = clerk.gui([] { return phoneEntry()->text(); });
                    if (shown != UnknownPhone)
                        fault(QStringLiteral("Telefone shows ") + shown);
                    break;
                }
                const QString asked = clerk.gui(questionText);
                if (!paid && asked.isEmpty()) {
                    const auto stored = clerk.gui([&] { return storedOrder(shop.data, order); });
                    if (clientOf(stored) != c.client)
                        fault(QStringLiteral("stored ") + clientOf(stored));
                    break;
                }
                if (asked != HandOverQuestion) {
                    fault(QStringLiteral("F11 did not ask \"É entrega da roupa\"; ")
                          + (asked.isEmpty() ? QStringLiteral("nothing asked")
                                             : QStringLiteral("asked \"%1\"").arg(asked)));
                    break;
                }
                // What the form shows while the question is up.
                const QString shown = clerk.gui([] {
                    auto* form = Clerk::open<CadastraServico>();
                    return Clerk::labelText(form, QStringLiteral("CLI:NOME")) + QLatin1Char(' ')
                        + phoneEntry()->text();
                });
                if (!c.client.endsWith(shown))
                    fault(QStringLiteral("the form shows ") + shown);
                clerk.clickOn([] {
                    return static_cast<QWidget*>(Clerk::questionButton(QStringLiteral("Não")));
                });
                clerk.waitUntil(name + QStringLiteral(": the order form closed"), [] {
                    return Clerk::ended<CadastraServico>() || Clerk::question();
                });
                const auto stored = clerk.gui([&] { return storedOrder(shop.data, order); });
                if (clientOf(stored) != c.client)
                    fault(QStringLiteral("stored ") + clientOf(stored));
                break;
            }
            }
            if (const QString stuck = leaveEverything(clerk); !stuck.isEmpty())
                fault(stuck);
        }
        clerk.quit();
    });
    QVERIFY2(failures.isEmpty() && wrong.isEmpty(),
             qPrintable((wrong + failures).join(QStringLiteral("\n"))));
}

namespace {

// A burst: keys sent through the server with no pace, the next before the program has read the
// one before; "@Name" is the key of that X name, anything else is typed.
void burst(Clerk& clerk, std::initializer_list<const char*> keys)
{
    for (const char* k : keys) {
        if (k[0] == '@')
            clerk.input.key(k + 1);
        else
            clerk.input.type(QString::fromLatin1(k));
    }
}

// Holds the program's thread in the first drawing of a window of class W (the window shown, not
// yet on the screen) until the clerk has typed what he types meanwhile.
template <class W>
class DrawingHold final : public QObject {
public:
    DrawingHold(std::shared_ptr<std::promise<void>> drawing, std::shared_future<void> typed)
        : m_drawing(std::move(drawing)), m_typed(std::move(typed))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        for (auto* w = static_cast<QWidget*>(watched); w; w = w->parentWidget()) {
            if (!qobject_cast<W*>(w))
                continue;
            qApp->removeEventFilter(this);
            deleteLater();
            m_drawing->set_value();
            m_typed.wait();
            return false;
        }
        return false;
    }

private:
    std::shared_ptr<std::promise<void>> m_drawing;
    std::shared_future<void> m_typed;
};

// The clerk gives `head` (the keys or the click that leave the entry), and types `tail` with no
// pace while the window of class W that the check opens is being drawn: each key is on the server
// (stamped with its time) before the program draws on.
template <class W>
void typeWhileDrawn(Clerk& clerk, const QString& name, const std::function<void()>& head,
                    std::initializer_list<const char*> tail)
{
    auto drawing = std::make_shared<std::promise<void>>();
    std::future<void> drawn = drawing->get_future();
    std::promise<void> typed;
    clerk.gui([drawing, done = typed.get_future().share()] { new DrawingHold<W>(drawing, done); });
    head();
    const bool held = drawn.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    if (held)
        burst(clerk, tail);
    typed.set_value();
    if (!held) {
        clerk.failures << name + QStringLiteral(": no window drawn; ")
                + clerk.gui(&Clerk::pictureOfTheScreen);
        throw x11_clerk::GaveUp{};
    }
}

// The window of that class open, up on the screen (the keys given before it was up dropped) and
// with the keyboard: what the clerk types now reaches it.
template <class W>
W* upWithTheKeys()
{
    W* window = Clerk::open<W>();
    return window && x11_clerk::isUp(*window) && Clerk::hasTheKeys(window) ? window : nullptr;
}

QString clientShown()
{
    return Clerk::labelText(Clerk::open<CadastraServico>(), QStringLiteral("CLI:NOME"));
}

// How many deposit questions came for `typed` (a value typed in "Valor" and F2 with no pace),
// each answered `yes` or not; done once the payment form has ended, or stays without a question.
int answerDepositQuestions(Clerk& clerk, bool yes)
{
    int asked = 0;
    for (;;) {
        clerk.waitUntil(QStringLiteral("the deposit question"), [] { return Clerk::question(); });
        if (!clerk.gui(questionText).startsWith(DepositQuestion))
            return asked;
        ++asked;
        const QString answer = yes && asked == 1 ? QStringLiteral("Sim") : QStringLiteral("Não");
        clerk.clickOn([answer] {
            return static_cast<QWidget*>(Clerk::questionButton(answer));
        });
        // The answer taken and the payment form's window active again, with what was typed
        // ahead of the question handled: the form has ended, stayed with nothing asked, or asks
        // again.
        clerk.waitUntil(QStringLiteral("the answer taken"), [] {
            return !QApplication::activeModalWidget() && Clerk::frameUp();
        });
        clerk.gui([] {});
        if (!clerk.gui([] { return QApplication::activeModalWidget() != nullptr; }))
            return asked;
    }
}

} // namespace

void TypedAheadX11Test::keysTypedWithNoPaceReachNoWindowACheckOpened()
{
    enum class Row {
        F2Enter,         // the telephone, F2, CAMISA, Enter
        ClickF11Enter,   // a telephone not on file, then a click on F11 and Enter at once
        TabEnter,        // the telephone, Tab, CAMISA, Enter
        LongBurst,       // the telephone, F2 and the whole garment, F2
        Deliverer,       // "Muda Entregador": a code not on file, Tab, 1, Enter, F5
        OnFile,          // guard: a telephone on file, F2 and the garment
        PaymentSim,      // "5,00", Tab, F2 on a payment of 10,00 owed, answered "Sim"
        PaymentNao,      // the same answered "Não"
    };
    struct Case {
        const char* name;
        Row row;
    };
    const Case cases[] = {
        {"5550004, F2, CAMISA, Enter", Row::F2Enter},
        {"a telephone not on file, a click on F11 and Enter", Row::ClickF11Enter},
        {"5550005, Tab, CAMISA, Enter", Row::TabEnter},
        {"5550001, F2, the garment typed, F2", Row::LongBurst},
        {"a deliverer code not on file, Tab, 1, Enter, F5", Row::Deliverer},
        {"guard: a telephone on file, F2 and the garment", Row::OnFile},
        {"5,00, Tab, F2 answered \"Sim\"", Row::PaymentSim},
        {"5,00, Tab, F2 answered \"Não\"", Row::PaymentNao},
    };
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    QStringList wrong;
    const QStringList failures = x11_clerk::runProgram(shop, [&](Clerk& clerk) {
        clerk.logIn();
        for (const Case& c : cases) {
            const QString name = QString::fromUtf8(c.name);
            const auto fault = [&wrong, &name](const QString& what) {
                wrong << name + QStringLiteral(": ") + what;
            };
            switch (c.row) {
            case Row::F2Enter:
            case Row::ClickF11Enter:
            case Row::TabEnter:
            case Row::LongBurst: {
                clerk.openNewOrder();
                const std::int64_t order = orderNumber(clerk);
                if (c.row == Row::F2Enter) {
                    typeWhileDrawn<PesquisaClientes>(
                        clerk, name, [&clerk] { burst(clerk, {"5550004", "@F2"}); },
                        {"CAMISA", "@Return"});
                } else if (c.row == Row::TabEnter) {
                    typeWhileDrawn<PesquisaClientes>(
                        clerk, name, [&clerk] { burst(clerk, {"5550005", "@Tab"}); },
                        {"CAMISA", "@Return"});
                } else if (c.row == Row::LongBurst) {
                    typeWhileDrawn<PesquisaClientes>(
                        clerk, name, [&clerk] { burst(clerk, {"5550001", "@F2"}); },
                        {"CAMISA", "@Tab", "@Tab", "@Tab", "ALGODAO", "@Tab", "PRETO", "@Tab",
                         "@Tab", "1", "@F2"});
                } else {
                    clerk.input.type(UnknownPhone);
                    clerk.waitForTyping(UnknownPhone);
                    const QPoint f11 = clerk.gui([] {
                        QWidget* button = formButton("OK:1");
                        return button ? Clerk::onScreen(button, button->rect().center()) : QPoint();
                    });
                    typeWhileDrawn<PesquisaClientes>(
                        clerk, name, [&clerk, f11] { clerk.input.click(f11); }, {"@Return"});
                }
                // The lookup up with the keyboard, or what the keys did instead.
                clerk.waitUntil(name + QStringLiteral(": the lookup up"), [] {
                    return upWithTheKeys<PesquisaClientes>() || Clerk::open<CadastraClientes>()
                        || !clientShown().isEmpty() || Clerk::open<CadastraItensServico>()
                        || Clerk::question();
                });
                if (!clerk.gui([] { return Clerk::open<PesquisaClientes>() != nullptr; }))
                    fault(QStringLiteral("the client lookup did not stay open"));
                if (clerk.gui([] { return Clerk::open<CadastraClientes>() != nullptr; }))
                    fault(QStringLiteral("a new-client form opened"));
                if (const QString shown = clerk.gui(clientShown); !shown.isEmpty())
                    fault(QStringLiteral("the order form shows the client ") + shown);
                if (clerk.gui([] { return Clerk::open<CadastraItensServico>() != nullptr; }))
                    fault(QStringLiteral("the garment form opened"));
                if (const QString asked = clerk.gui(questionText); !asked.isEmpty())
                    fault(QStringLiteral("asked \"%1\"").arg(asked));
                const auto stored = clerk.gui([&] { return storedOrder(shop.data, order); });
                if (stored && stored->codigoCliente != 0)
                    fault(QStringLiteral("stored for ") + clientOf(stored));
                if (!wrong.isEmpty() && wrong.last().startsWith(name))
                    break;
                // Once the lookup is up, the clerk's Enter chooses its highlighted client.
                clerk.input.key("Return");
                clerk.waitUntil(name + QStringLiteral(": the client chosen in the lookup"), [] {
                    return Clerk::ended<PesquisaClientes>() && !clientShown().isEmpty();
                });
                break;
            }
            case Row::Deliverer: {
                clerk.goToOrderBrowse();
                clerk.input.key("F11");
                const auto codeEntry = [] {
                    auto* window = Clerk::open<MudaEntregador>();
                    return window ? window->codeEntry() : nullptr;
                };
                clerk.waitUntil(name + QStringLiteral(": \"Muda Entregador\""), [codeEntry] {
                    return codeEntry() && codeEntry()->hasFocus();
                });
                typeWhileDrawn<LookupEntregador>(
                    clerk, name, [&clerk] { burst(clerk, {"77", "@Tab"}); },
                    {"1", "@Return", "@F5"});
                const auto delivererShown = [] {
                    auto* window = Clerk::open<MudaEntregador>();
                    return window ? window->nameDisplay()->text().trimmed() : QString();
                };
                clerk.waitUntil(name + QStringLiteral(": the deliverer lookup up"),
                                [delivererShown] {
                                    return upWithTheKeys<LookupEntregador>()
                                        || Clerk::ended<MudaEntregador>()
                                        || !delivererShown().isEmpty() || Clerk::question();
                                });
                if (!clerk.gui([] { return Clerk::open<LookupEntregador>() != nullptr; }))
                    fault(QStringLiteral("the deliverer lookup did not stay open"));
                if (const QString shown = clerk.gui(delivererShown); !shown.isEmpty())
                    fault(QStringLiteral("the window shows the deliverer ") + shown);
                if (clerk.gui([] { return Clerk::ended<MudaEntregador>(); }))
                    fault(QStringLiteral("\"Muda Entregador\" ended"));
                if (wrong.isEmpty() || !wrong.last().startsWith(name)) {
                    // Once the lookup is up, the clerk's "F5 Este" chooses its highlighted row.
                    clerk.input.key("F5");
                    clerk.waitUntil(name + QStringLiteral(": the deliverer chosen"),
                                    [delivererShown] {
                                        return Clerk::ended<LookupEntregador>()
                                            && delivererShown() == QStringLiteral("Balcão");
                                    });
                }
                if (clerk.gui([] { return Clerk::open<LookupEntregador>() != nullptr; })) {
                    clerk.clickOn([] {
                        auto* lookup = Clerk::open<LookupEntregador>();
                        return lookup ? static_cast<QWidget*>(lookup->closeButton()) : nullptr;
                    });
                    clerk.waitUntil(QStringLiteral("the deliverer lookup left"),
                                    [] { return Clerk::ended<LookupEntregador>(); });
                }
                if (clerk.gui([] { return Clerk::open<MudaEntregador>() != nullptr; })) {
                    clerk.clickOn([] {
                        auto* window = Clerk::open<MudaEntregador>();
                        return window ? static_cast<QWidget*>(window->cancelButton()) : nullptr;
                    });
                    clerk.waitUntil(QStringLiteral("\"Muda Entregador\" left"),
                                    [] { return Clerk::ended<MudaEntregador>(); });
                }
                break;
            }
            case Row::OnFile: {
                // An order with a garment (the first garment of a new order saves the order
                // first, and opens its form after that), Maria's telephone typed over hers.
                clerk.newOrder();
                clerk.addGarment(true);
                clerk.clickOn([] { return static_cast<QWidget*>(phoneEntry()); });
                clerk.waitUntil(name + QStringLiteral(": the focus in Telefone"),
                                [] { return Clerk::focusIs(QStringLiteral("SER:Telefone")); });
                clerk.input.key("End");
                for (int i = 0; i < 16; ++i)
                    clerk.input.key("BackSpace");
                burst(clerk, {"5551234", "@F2", "CAMISA", "@Tab", "@Tab",
                              "@Tab", "ALGODAO", "@Tab", "PRETO"});
                clerk.waitUntil(name + QStringLiteral(": the garment chosen"), [] {
                    return (Clerk::itemListText(QStringLiteral("List")) == QLatin1String("CAMISA")
                            && Clerk::itemListText(QStringLiteral("List:2"))
                                == QLatin1String("ALGODAO")
                            && Clerk::itemListText(QStringLiteral("List:3"))
                                == QLatin1String("PRETO")
                            && Clerk::focusIs(QStringLiteral("List:3")))
                        || Clerk::open<PesquisaClientes>() || Clerk::question();
                });
                if (clerk.gui([] { return Clerk::open<PesquisaClientes>() != nullptr; }))
                    fault(QStringLiteral("the client lookup opened"));
                if (clerk.gui(clientShown) != x11_clerk::ClientName)
                    fault(QStringLiteral("the order form shows ") + clerk.gui(clientShown));
                if (!clerk.gui([] { return Clerk::open<CadastraItensServico>() != nullptr; })) {
                    fault(QStringLiteral("no garment form; asked \"%1\"; ")
                              .arg(clerk.gui(questionText))
                          + clerk.gui(&Clerk::pictureOfTheScreen));
                    break;
                }
                // The garment goes on the order: quantity 1 and F2.
                clerk.input.key("Tab");
                clerk.input.key("Tab");
                clerk.waitUntil(name + QStringLiteral(": Qtde"),
                                [] { return Clerk::focusIs(QStringLiteral("ITE:Quantidade")); });
                clerk.input.type(QStringLiteral("1"));
                clerk.input.key("F2");
                clerk.waitUntil(name + QStringLiteral(": the garment on the order"), [] {
                    return Clerk::ended<CadastraItensServico>() && !Clerk::question()
                        && Clerk::labelText(Clerk::open<CadastraServico>(),
                                            QStringLiteral("GLO:TotalItem"))
                        == QLatin1String("20,00");
                });
                break;
            }
            case Row::PaymentSim:
            case Row::PaymentNao: {
                clerk.newOrder();
                clerk.addGarment(true);
                const std::int64_t order = orderNumber(clerk);
                showTab(clerk, "2", 1);
                clerk.input.key("F2");
                clerk.waitUntil(name + QStringLiteral(": the payment form"), [] {
                    auto* form = Clerk::open<CadastraItensPagamento>();
                    return form && Clerk::focus() == form->dateEntry();
                });
                clerk.input.key("Tab");
                clerk.input.type(QStringLiteral("d"));
                clerk.clickOn([] {
                    auto* form = Clerk::open<CadastraItensPagamento>();
                    return form ? static_cast<QWidget*>(form->valueEntry()) : nullptr;
                });
                clerk.waitUntil(name + QStringLiteral(": Valor, cash"), [] {
                    auto* form = Clerk::open<CadastraItensPagamento>();
                    return form && form->valueEntry()->hasFocus()
                        && form->formList()->currentText() == QLatin1String("Dinheiro");
                });
                clerk.input.key("End");
                for (int i = 0; i < 8; ++i)
                    clerk.input.key("BackSpace");
                burst(clerk, {"5,00", "@Tab", "@F2"});
                const bool yes = c.row == Row::PaymentSim;
                const int asked = answerDepositQuestions(clerk, yes);
                if (asked != 1)
                    fault(QStringLiteral("the deposit question came %1 times").arg(asked));
                const QStringList stored =
                    clerk.gui([&] { return x11_clerk::storedPayments(shop.data, order); });
                if (stored != (yes ? QStringList{QStringLiteral("500/S")} : QStringList{}))
                    fault(QStringLiteral("stored ") + stored.join(u','));
                const bool formOpen =
                    clerk.gui([] { return Clerk::open<CadastraItensPagamento>() != nullptr; });
                if (formOpen == yes)
                    fault(yes ? QStringLiteral("the payment form stayed open")
                              : QStringLiteral("the payment form ended"));
                break;
            }
            }
            if (const QString stuck = leaveEverything(clerk); !stuck.isEmpty())
                fault(stuck);
        }
        clerk.quit();
    });
    QVERIFY2(failures.isEmpty() && wrong.isEmpty(),
             qPrintable((wrong + failures).join(QStringLiteral("\n"))));
}

namespace {

// The least time a person takes to answer a window he sees, as the rows below give it to the
// program: longer than its own, so that a window that comes up slowly on a busy machine still
// comes up within the run of keys the clerk types blind.
constexpr int BlindRunMs = 1500;
// The time between two keys typed blind (under that of a run), and a pause longer than a run.
constexpr int BlindPaceMs = 150;
constexpr int PauseMs = BlindRunMs + 500;

// The window of that class open and up on the screen (the server's mark of the time after its
// first drawing has come), a run of keys begun before it perhaps still going on.
template <class W>
W* onScreen()
{
    W* window = Clerk::open<W>();
    return window && x11_clerk::upTime(*window).has_value() ? window : nullptr;
}

// Waits until the window of class W is up on the screen; then the clerk types `keys` blind,
// BlindPaceMs apart (after `first`, the first of them, at once): each within the run of what
// opened the window, and each stamped after the window was up.
template <class W>
void typeBlindOnceUp(Clerk& clerk, const QString& name, std::initializer_list<const char*> keys)
{
    clerk.waitUntil(name + QStringLiteral(": the window up on the screen"),
                    [] { return onScreen<W>() != nullptr; });
    bool first = true;
    for (const char* k : keys) {
        const QString text = QString::fromLatin1(k[0] == '@' ? k + 1 : k);
        for (qsizetype i = 0; i < (k[0] == '@' ? 1 : text.size()); ++i) {
            clerk.input.setPace(first ? 0 : BlindPaceMs);
            first = false;
            if (k[0] == '@')
                clerk.input.key(k + 1);
            else
                clerk.input.type(text.mid(i, 1));
        }
    }
    clerk.input.setPace(0);
}

// The highlighted row of the client lookup, as its list shows it.
QString highlightedClient()
{
    auto* lookup = Clerk::open<PesquisaClientes>();
    const QModelIndex row = lookup ? lookup->listWidget()->currentIndex() : QModelIndex();
    return row.isValid() ? row.siblingAtColumn(0).data().toString().trimmed() : QString();
}

} // namespace

// Keys and clicks given blind (each within a person's time to answer after the one before),
// typed once the window a check opened is up on the screen: none reaches it, whatever left the
// telephone (a key, Tab, a click on a button), from the first lookup of the program's run on;
// the clerk's own key, once he has seen the lookup, chooses its client.
void BlindKeysX11Test::keysGivenBlindAfterTheWindowIsUpReachNone()
{
    enum class Row {
        F2Keys,      // a telephone not on file and F2 in one burst, then CAMISA and Enter blind
        ClickEnter,  // a telephone not on file, a pause, a click on a button and Enter at once
        TabKeys,     // a telephone not on file and Tab, then CAMISA and Enter blind
    };
    struct Case {
        const char* name;
        Row row;
        const char* button;   // ClickEnter: the button clicked
    };
    const Case cases[] = {
        {"5550004 and F2, CAMISA and Enter blind: the first lookup of the run", Row::F2Keys, ""},
        {"5550004 and F2, CAMISA and Enter blind: the second lookup", Row::F2Keys, ""},
        {"a click on \"F11 Finalizar Recebimento\" and Enter at once", Row::ClickEnter, "OK:1"},
        {"a click on \"F2 Inclui\" and Enter at once", Row::ClickEnter, "Insert"},
        {"a telephone not on file and Tab, CAMISA and Enter blind", Row::TabKeys, ""},
    };
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    QStringList wrong;
    const QStringList failures = x11_clerk::runProgram(shop, [&](Clerk& clerk) {
        clerk.gui([] { shell::setReactionTime(BlindRunMs); });
        clerk.logIn();
        for (const Case& c : cases) {
            const QString name = QString::fromUtf8(c.name);
            const auto fault = [&wrong, &name](const QString& what) {
                wrong << name + QStringLiteral(": ") + what;
            };
            clerk.openNewOrder();
            const std::int64_t order = orderNumber(clerk);
            QString highlighted;
            switch (c.row) {
            case Row::F2Keys:
                burst(clerk, {"5550004", "@F2"});
                typeBlindOnceUp<PesquisaClientes>(clerk, name, {"CAMISA", "@Return"});
                break;
            case Row::TabKeys:
                burst(clerk, {"5550005", "@Tab"});
                typeBlindOnceUp<PesquisaClientes>(clerk, name, {"CAMISA", "@Return"});
                break;
            case Row::ClickEnter: {
                clerk.input.type(UnknownPhone);
                clerk.waitForTyping(UnknownPhone);
                const QPoint at = clerk.gui([button = c.button] {
                    QWidget* w = formButton(button);
                    return w ? Clerk::onScreen(w, w->rect().center()) : QPoint();
                });
                // After a pause: the click begins a run of its own.
                clerk.input.click(at, PauseMs);
                typeBlindOnceUp<PesquisaClientes>(clerk, name, {"@Return"});
                break;
            }
            }
            highlighted = clerk.gui(highlightedClient);
            // The lookup up with the keyboard, or what the keys did instead.
            clerk.waitUntil(name + QStringLiteral(": the lookup up"), [] {
                return upWithTheKeys<PesquisaClientes>() || Clerk::open<CadastraClientes>()
                    || !clientShown().isEmpty() || Clerk::open<CadastraItensServico>()
                    || Clerk::question() || Clerk::ended<PesquisaClientes>();
            });
            if (!clerk.gui([] { return Clerk::open<PesquisaClientes>() != nullptr; }))
                fault(QStringLiteral("the client lookup did not stay open"));
            if (const QString shown = clerk.gui(clientShown); !shown.isEmpty())
                fault(QStringLiteral("the order form shows the client ") + shown);
            if (clerk.gui([] { return Clerk::open<CadastraItensServico>() != nullptr; }))
                fault(QStringLiteral("the garment form opened"));
            if (const QString asked = clerk.gui(questionText); !asked.isEmpty())
                fault(QStringLiteral("asked \"%1\"").arg(asked));
            if (const QString now = clerk.gui(highlightedClient);
                clerk.gui([] { return Clerk::open<PesquisaClientes>() != nullptr; })
                && now != highlighted)
                fault(QStringLiteral("the lookup went from %1 to %2").arg(highlighted, now));
            const QString located = clerk.gui([] {
                auto* lookup = Clerk::open<PesquisaClientes>();
                return lookup && lookup->locatorEntry() ? lookup->locatorEntry()->text()
                                                        : QString();
            });
            if (!located.isEmpty())
                fault(QStringLiteral("the lookup's locator holds ") + located);
            const auto stored = clerk.gui([&] { return storedOrder(shop.data, order); });
            if (stored && stored->codigoCliente != 0)
                fault(QStringLiteral("stored for ") + clientOf(stored));
            if (wrong.isEmpty() || !wrong.last().startsWith(name)) {
                // Once the lookup is up, the clerk's Enter chooses its highlighted client.
                clerk.input.key("Return");
                clerk.waitUntil(name + QStringLiteral(": the client chosen in the lookup"), [] {
                    return Clerk::ended<PesquisaClientes>() && !clientShown().isEmpty();
                });
            }
            if (const QString stuck = leaveEverything(clerk); !stuck.isEmpty())
                fault(stuck);
        }
        clerk.quit();
    });
    QVERIFY2(failures.isEmpty() && wrong.isEmpty(),
             qPrintable((wrong + failures).join(QStringLiteral("\n"))));
}

namespace {

using x11_clerk::ClientWindow;
using x11_clerk::clientEntry;
using x11_clerk::openClientWindow;

// The lookup's close button, then the window's "&Não": nothing left open.
void leaveClientWindow(Clerk& clerk, const ClientWindow& w, const QString& name)
{
    if (clerk.gui([] { return Clerk::open<PesquisaClientes>() != nullptr; })) {
        clerk.waitUntil(name + QStringLiteral(": the lookup up"),
                        [] { return upWithTheKeys<PesquisaClientes>() != nullptr; });
        clerk.clickOn([] {
            auto* lookup = Clerk::open<PesquisaClientes>();
            return lookup ? static_cast<QWidget*>(lookup->closeButton()) : nullptr;
        });
        clerk.waitUntil(name + QStringLiteral(": the lookup left"),
                        [] { return Clerk::ended<PesquisaClientes>(); });
    }
    clerk.clickOn([&w] {
        shell::ProcedureWindow* window = Clerk::procedureWindow(QString::fromLatin1(w.name));
        return window ? window->findChild<QWidget*>(QStringLiteral("CancelButton"))
                            ? window->findChild<QWidget*>(QStringLiteral("CancelButton"))
                            : window->findChild<QWidget*>(QStringLiteral("?CancelButton"))
                      : nullptr;
    });
    clerk.waitUntil(QString::fromLatin1(w.name) + QStringLiteral(" closed"),
                    [&w] { return !Clerk::procedureWindow(QString::fromLatin1(w.name)); });
}

} // namespace

// A client name that no client has, in a report's range window, its selection window and a
// grid's parameter window: the client lookup opens whenever the name is accepted (left with
// Shift+Tab, read by "&Sim"), also when the name is the entry's history's; and the keys typed
// blind after Alt+S reach neither the entry "&Sim" reads nor the lookup it opens.
void ReportLookupsX11Test::aClientNameNoClientHasOpensTheLookupHoweverItIsAccepted()
{
    const ClientWindow windows[] = {
        {"ItensNaoEntregues", "b2", "Cliente1"},        // "2-Notas não pagas - Cliente"
        {"RelatorioRecebimentos", "b10", "Cliente1"},   // "1-Relação de Entradas", "0-Completa"
        {"GradeNotasEmAberto", "b64", "?Cliente1"},     // "6-Grades", "4-Grade Notas em Aberto"
    };
    enum class Row {
        HistoryShiftTab,   // "Zef", the history's "Zeferino" chosen, Shift+Tab
        StoredAltS,        // the window opened again on "Zeferino"; Alt+S, "xyz", Enter in a burst
        TypedAltS,         // "Zeferino" typed, Alt+S, "xyz" and Enter in the same burst
    };
    const std::pair<const char*, Row> rows[] = {
        {"the history's name left with Shift+Tab", Row::HistoryShiftTab},
        {"the name the window holds, Alt+S, xyz and Enter at once", Row::StoredAltS},
        {"the name typed, Alt+S, xyz and Enter at once", Row::TypedAltS},
    };
    const QString zeferino = QStringLiteral("Zeferino");
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    {
        const shell::AutoCompleteHistory history(shop.program);
        for (const ClientWindow& w : windows)
            QVERIFY(bool(history.remember(QString::fromLatin1(w.name),
                                          QStringLiteral("?Cliente1"), zeferino)));
    }
    QStringList wrong;
    const QStringList failures = x11_clerk::runProgram(shop, [&](Clerk& clerk) {
        clerk.logIn();
        for (const ClientWindow& w : windows) {
            for (const auto& [rowName, row] : rows) {
                const QString name = QString::fromLatin1(w.name) + QStringLiteral(", ")
                    + QString::fromUtf8(rowName);
                const auto fault = [&wrong, &name](const QString& what) {
                    wrong << name + QStringLiteral(": ") + what;
                };
                openClientWindow(clerk, w);
                if (row != Row::StoredAltS) {
                    clerk.clickOn([&w] { return static_cast<QWidget*>(clientEntry(w)); });
                    clerk.waitUntil(name + QStringLiteral(": the focus in the client"), [&w] {
                        return clientEntry(w) && clientEntry(w)->hasFocus();
                    });
                    clerk.input.ctrlKey("a");
                    clerk.input.key("BackSpace");
                    clerk.waitUntil(name + QStringLiteral(": the client blank"),
                                    [&w] { return clientEntry(w)->text().isEmpty(); });
                }
                QString highlighted;
                switch (row) {
                case Row::HistoryShiftTab:
                    clerk.input.type(QStringLiteral("Zef"));
                    clerk.waitForTyping(QStringLiteral("Zef"));
                    clerk.input.key("Down");
                    // The name highlighted in the list, as the clerk sees it, and Enter.
                    clerk.waitUntil(name + QStringLiteral(": the history's name highlighted"),
                                    [&] { return clientEntry(w)->text() == zeferino; });
                    clerk.input.key("Return");
                    clerk.waitUntil(name + QStringLiteral(": the history's name chosen"), [&] {
                        return clientEntry(w)->text() == zeferino
                            && !QApplication::activePopupWidget();
                    });
                    clerk.input.shiftKey("Tab");
                    break;
                case Row::StoredAltS:
                    if (clerk.gui([&w] { return clientEntry(w)->text(); }) != zeferino)
                        fault(QStringLiteral("the window holds ")
                              + clerk.gui([&w] { return clientEntry(w)->text(); }));
                    clerk.input.altKey("s");
                    clerk.input.type(QStringLiteral("xyz"));
                    clerk.input.key("Return");
                    break;
                case Row::TypedAltS:
                    clerk.input.type(zeferino);
                    clerk.input.altKey("s");
                    clerk.input.type(QStringLiteral("xyz"));
                    clerk.input.key("Return");
                    break;
                }
                // The lookup up, or what the keys did instead: the focus moved on from the
                // client (Shift+Tab), the window ended (the report ran) or a question.
                clerk.waitUntil(name + QStringLiteral(": the lookup, or what the keys did"), [&] {
                    return onScreen<PesquisaClientes>() || !clientEntry(w) || Clerk::question()
                        || (row == Row::HistoryShiftTab && !clientEntry(w)->hasFocus());
                });
                if (!clerk.gui([] { return Clerk::open<PesquisaClientes>() != nullptr; })) {
                    fault(QStringLiteral("no client lookup; the client holds ")
                          + clerk.gui([&w] {
                                return clientEntry(w) ? clientEntry(w)->text()
                                                      : QStringLiteral("(window closed)");
                            })
                          + QStringLiteral("; ") + clerk.gui(&Clerk::pictureOfTheScreen));
                } else {
                    highlighted = clerk.gui(highlightedClient);
                    clerk.waitUntil(name + QStringLiteral(": the lookup up"),
                                    [] { return upWithTheKeys<PesquisaClientes>() != nullptr; });
                    const QString located = clerk.gui([] {
                        auto* lookup = Clerk::open<PesquisaClientes>();
                        return lookup->locatorEntry() ? lookup->locatorEntry()->text()
                                                      : QString();
                    });
                    if (!located.isEmpty())
                        fault(QStringLiteral("the lookup's locator holds ") + located);
                    if (const QString now = clerk.gui(highlightedClient); now != highlighted)
                        fault(QStringLiteral("the lookup went from %1 to %2")
                                  .arg(highlighted, now));
                    const QString asked = clerk.gui([&w] {
                        shell::ProcedureWindow* window =
                            Clerk::procedureWindow(QString::fromLatin1(w.name));
                        return window ? shell::reportRange(window->app()).cliente1.trimmed()
                                      : QString();
                    });
                    if (asked != zeferino)
                        fault(QStringLiteral("the lookup was asked for ") + asked);
                }
                if (const QString held = clerk.gui([&w] {
                        return clientEntry(w) ? clientEntry(w)->text() : QString();
                    });
                    held != zeferino)
                    fault(QStringLiteral("the client holds ") + held);
                leaveClientWindow(clerk, w, name);
            }
        }
        clerk.quit();
    });
    QVERIFY2(failures.isEmpty() && wrong.isEmpty(),
             qPrintable((wrong + failures).join(QStringLiteral("\n"))));
}

namespace {

// The reaction time the program gives a person to see a window come up.
constexpr int ReactionMs = 250;

// Counts the message windows that show.
class ShownMessages final : public QObject {
public:
    ShownMessages() : QObject(qApp) { qApp->installEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<shell::NeatMessageWindow*>(watched))
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

// The first widget of class W that shows, if any (a window that is not a procedure's).
template <class W>
W* shownWindow()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* found = qobject_cast<W*>(w); found && found->isVisible())
            return found;
    return nullptr;
}

} // namespace

namespace {

// The presses the X server sent the program, by their stamps, as they come (before any part of
// the program may drop them): from the moment it is armed, the first click's (a button press of
// the input extension, through which Qt takes the mouse, or of the core protocol) and the first
// key's after that click, and whether the server gave that key to a window a modal window of the
// program shuts out (the window manager had not given the keyboard to the window that came up):
// no window of the program takes it. Read on the program's thread.
class ServerPresses final : public QAbstractNativeEventFilter {
public:
    ServerPresses()
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        const char* const name = "XInputExtension";
        xcb_query_extension_reply_t* reply = connection
            ? xcb_query_extension_reply(
                  connection,
                  xcb_query_extension(connection, static_cast<std::uint16_t>(std::strlen(name)),
                                      name),
                  nullptr)
            : nullptr;
        m_xinput = reply && reply->present ? reply->major_opcode : 0;
        std::free(reply);
        qApp->installNativeEventFilter(this);
    }
    ~ServerPresses() override { qApp->removeNativeEventFilter(this); }

    void arm()
    {
        click.reset();
        key.reset();
        keyShutOut = false;
    }
    std::optional<std::uint32_t> click;
    std::optional<std::uint32_t> key;
    bool keyShutOut = false;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7F) {
        case XCB_KEY_PRESS:
            if (click && !key) {
                const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
                key = press->time;
                const QWindow* modal = QGuiApplication::modalWindow();
                keyShutOut = modal && modal->handle() && modal->winId() != press->event;
            }
            break;
        case XCB_BUTTON_PRESS:
            if (!click)
                click = reinterpret_cast<const xcb_button_press_event_t*>(event)->time;
            break;
        case XCB_GE_GENERIC: {
            // XI_ButtonPress; its device, then its time, follow the event's type.
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if (click || m_xinput == 0 || generic->extension != m_xinput
                || generic->event_type != 4)
                break;
            std::uint32_t time = 0;
            std::memcpy(&time, reinterpret_cast<const char*>(event) + 12, sizeof time);
            click = time;
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    std::uint8_t m_xinput = 0;
};

// The window a click opened: the client lookup, or a message.
QWidget* openedWindow()
{
    if (auto* lookup = Clerk::open<PesquisaClientes>())
        return lookup;
    auto* message = qobject_cast<shell::NeatMessageWindow*>(QApplication::activeModalWidget());
    return message && message->isVisible() ? message : nullptr;
}

// The presses of Enter the toolkit hands to the program, by their stamps, with the up mark of the
// window the click opened (the client lookup or a message), if it was open. Watched ahead of the
// program's filters, it sees each Enter before any part of the program may drop it (the
// window's own watch of the input given before it was up included).
class EnterSeen final : public QObject {
public:
    EnterSeen()
        : QObject(qApp),
          m_watch(x11_clerk::WatchedApplication::watch([this](QObject*, QEvent* event) {
              if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
                  return;
              const auto* key = static_cast<QKeyEvent*>(event);
              const auto time = static_cast<std::uint32_t>(key->timestamp());
              if (key->key() != Qt::Key_Return || find(time))
                  return;
              QWidget* opened = openedWindow();
              m_seen.push_back({time, opened != nullptr,
                                opened ? x11_clerk::upTime(*opened) : std::nullopt});
          }))
    {
    }
    ~EnterSeen() override { x11_clerk::WatchedApplication::unwatch(m_watch); }

    struct Seen {
        std::uint32_t time;
        bool lookupOpen;
        std::optional<std::uint32_t> up;
    };
    std::optional<Seen> find(std::uint32_t time) const
    {
        for (const Seen& s : m_seen)
            if (s.time == time)
                return s;
        return std::nullopt;
    }

private:
    std::vector<Seen> m_seen;
    int m_watch;
};

// Where the click that leaves the telephone goes.
enum class Target {
    F11,         // "F11 Finalizar Recebimento"
    Insert,      // the garments' "F2 Inclui"
    NossoNumero, // into "Nosso Nº"
    Message,     // "F11 Finalizar Recebimento" on an order with no garment: a message
};

QWidget* targetOf(Target target)
{
    auto* form = Clerk::open<CadastraServico>();
    if (!form)
        return nullptr;
    switch (target) {
    case Target::F11:
    case Target::Message:
        return form->button(QStringLiteral("OK:1"));
    case Target::Insert:
        return form->button(QStringLiteral("Insert"));
    case Target::NossoNumero:
        return form->entry(QStringLiteral("SER:NossoNumero"));
    }
    return nullptr;
}

} // namespace

class ReactionTimeX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void anEnterChoosesOnlyAPersonsTimeAfterTheLookupWasUp();
};

class LookupAnswerX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void anEnterAfterTheClickChoosesOnlyAPersonsTimeAfterTheLookupWasUp();
};

class HeldKeyX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void anEnterHeldOnAWrongPasswordTriesItOnce();
};

class GridSettingsX11Test : public x11_clerk::ScreenTest {
    Q_OBJECT
private slots:
    void keysTypedWithAltSReachNoFieldOfTheGridSettings();
};

// A telephone not on file, a click on "F11 Finalizar Recebimento": the lookup comes up (late, a
// person's time and more after the click, so that the Enter after it begins a run of its own and
// is judged by the lookup alone). The program's up mark read, an Enter stamped 100 ms after it
// leaves the lookup open with nothing chosen; the clerk's Enter 350 ms after it chooses the
// client. The first Enter is sent with the stamp the row gives it, not left to the moment the
// server takes it: the row does not hang on how fast the machine is.
void ReactionTimeX11Test::anEnterChoosesOnlyAPersonsTimeAfterTheLookupWasUp()
{
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    QStringList wrong;
    const QStringList failures = x11_clerk::runProgram(shop, [&](Clerk& clerk) {
        const auto fault = [&wrong](const QString& what) { wrong << what; };
        clerk.logIn();
        clerk.openNewOrder();
        clerk.input.type(UnknownPhone);
        clerk.waitForTyping(UnknownPhone);
        const QPoint f11 = clerk.gui([] {
            QWidget* button = formButton("OK:1");
            return button ? Clerk::onScreen(button, button->rect().center()) : QPoint();
        });
        auto drawing = std::make_shared<std::promise<void>>();
        std::future<void> drawn = drawing->get_future();
        std::promise<void> late;
        clerk.gui([drawing, done = late.get_future().share()] {
            new DrawingHold<PesquisaClientes>(drawing, done);
        });
        clerk.input.click(f11);
        QElapsedTimer sinceClick;
        sinceClick.start();
        const bool held = drawn.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        if (held)
            letPass(sinceClick, 2 * ReactionMs);
        late.set_value();
        if (!held) {
            clerk.failures << QStringLiteral("no lookup drawn; ")
                    + clerk.gui(&Clerk::pictureOfTheScreen);
            throw x11_clerk::GaveUp{};
        }
        clerk.waitUntil(QStringLiteral("the lookup's up mark"), [] {
            auto* lookup = Clerk::open<PesquisaClientes>();
            return lookup && x11_clerk::upTime(*lookup).has_value();
        });
        QElapsedTimer sinceUp;
        sinceUp.start();
        const std::uint32_t up =
            clerk.gui([] { return *x11_clerk::upTime(*Clerk::open<PesquisaClientes>()); });
        DeliveredKeys* delivered = clerk.gui([] { return new DeliveredKeys; });

        // 100 ms after the mark (past on the server's clock by now).
        const std::uint32_t early = up + 100;
        letPass(sinceUp, 100);
        const auto window = clerk.gui([] {
            QWindow* w = QGuiApplication::focusWindow();
            return w ? static_cast<unsigned long>(w->winId()) : 0UL;
        });
        clerk.input.keyStamped(window, "Return", early);
        clerk.waitUntil(QStringLiteral("the Enter of 100 ms after the lookup was up received"),
                        [delivered, early] { return delivered->has(early); });
        clerk.gui([] {});
        if (!clerk.gui([] { return Clerk::open<PesquisaClientes>() != nullptr; }))
            fault(QStringLiteral("100 ms: the client lookup did not stay open"));
        if (const QString shown = clerk.gui(clientShown); !shown.isEmpty())
            fault(QStringLiteral("100 ms: the order form shows the client ") + shown);
        if (const QString asked = clerk.gui(questionText); !asked.isEmpty())
            fault(QStringLiteral("100 ms: asked \"%1\"").arg(asked));

        // 350 ms after the mark: a person's time after the early Enter too, a run of its own.
        letPass(sinceUp, 350);
        clerk.input.key("Return");
        clerk.waitUntil(QStringLiteral("350 ms: the client chosen in the lookup"), [] {
            return Clerk::ended<PesquisaClientes>() && !clientShown().isEmpty();
        });
        const std::uint32_t given = clerk.gui([delivered] { return delivered->last(); });
        if (static_cast<std::int32_t>(given - up) < 300)
            fault(QStringLiteral("the chosing Enter came %1 ms after the mark")
                      .arg(static_cast<std::int32_t>(given - up)));
        clerk.gui([delivered] { delete delivered; });
        if (const QString stuck = leaveEverything(clerk); !stuck.isEmpty())
            fault(stuck);
        clerk.quit();
    });
    QVERIFY2(failures.isEmpty() && wrong.isEmpty(),
             qPrintable((wrong + failures).join(QStringLiteral("\n"))));
}

// A telephone not on file, a pause, then a click that leaves the field (on "F11 Finalizar
// Recebimento", on the garments' "F2 Inclui", into "Nosso Nº") and Enter d ms after it, for d
// from none to a second: the click's check opens the client lookup, and the Enter chooses its
// first client exactly when the server stamped it a person's time (250 ms) or more after the
// lookup's up mark; otherwise the lookup stays open, nothing chosen. The same for the message a
// click on "F11 Finalizar Recebimento" of an order with no garment brings up ("Você precisa pelo
// menos incluir um item"): the Enter closes it exactly then (one the server gave the window under
// the message, before the window manager had given the message the keyboard, reaches no window:
// the message shuts that window out). An Enter less than that after the click is of the click's
// run, begun before the lookup was up; one later begins its own run. The rows assert the relation
// from the stamps, whichever side the machine's pace puts each delay on, and print them.
void LookupAnswerX11Test::anEnterAfterTheClickChoosesOnlyAPersonsTimeAfterTheLookupWasUp()
{
    const std::pair<const char*, Target> targets[] = {
        {"F11 Finalizar Recebimento", Target::F11},
        {"F2 Inclui", Target::Insert},
        {"Nosso Nº", Target::NossoNumero},
        {"F11 with no garment: the message", Target::Message},
    };
    const int delays[] = {0, 150, 250, 270, 290, 320, 500, 1000};
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    QStringList wrong;
    QStringList table;
    int chosenCount = 0;
    int keptCount = 0;
    const QStringList failures = x11_clerk::runProgram(shop, [&](Clerk& clerk) {
        clerk.gui([] { shell::setReactionTime(0); });
        ServerPresses* presses = clerk.gui([] { return new ServerPresses; });
        EnterSeen* entered = clerk.gui([] { return new EnterSeen; });
        ShownMessages* messagesShown = clerk.gui([] { return new ShownMessages; });
        clerk.logIn();
        for (const auto& [targetName, target] : targets) {
            const bool message = target == Target::Message;
            for (const int d : delays) {
                const QString name = QStringLiteral("%1, Enter %2 ms after").arg(
                    QString::fromUtf8(targetName)).arg(d);
                const auto fault = [&wrong, &name](const QString& what) {
                    wrong << name + QStringLiteral(": ") + what;
                };
                if (message) {
                    clerk.newOrder();
                } else {
                    clerk.openNewOrder();
                    clerk.input.type(UnknownPhone);
                    clerk.waitForTyping(UnknownPhone);
                }
                QPoint at;
                clerk.waitUntil(name + QStringLiteral(": the place of the click"),
                                [&at, t = target] {
                                    QWidget* w = targetOf(t);
                                    at = w ? Clerk::onScreen(w, w->rect().center()) : QPoint();
                                    return !at.isNull();
                                });
                clerk.gui([presses] { presses->arm(); });
                const int before = clerk.gui([messagesShown] { return messagesShown->count(); });
                // A pause, the click, and Enter d ms after it on the server's clock.
                clerk.input.click(at, 2 * ReactionMs);
                clerk.input.setPace(d);
                clerk.input.key("Return");
                clerk.input.setPace(0);
                clerk.waitUntil(name + QStringLiteral(": the click and Enter received"),
                                [presses] { return presses->click && presses->key; });
                const auto [click, enter] =
                    clerk.gui([presses] { return std::pair{*presses->click, *presses->key}; });
                // Handed to a window, or given to one a modal window shuts out.
                clerk.waitUntil(name + QStringLiteral(": Enter handed to the program"),
                                [entered, presses, e = enter] {
                                    return entered->find(e).has_value() || presses->keyShutOut;
                                });
                const bool shutOut =
                    !clerk.gui([entered, e = enter] { return entered->find(e).has_value(); });
                if (message)
                    clerk.waitUntil(name + QStringLiteral(": the message shown"),
                                    [messagesShown, before] {
                                        return messagesShown->count() > before;
                                    });
                // Handled by now: chosen, or the message closed (the window left), or dropped
                // (the window still open).
                const bool chosen = !clerk.gui([] { return openedWindow() != nullptr; });
                // The window's up mark as the Enter was handed to it, if it was open then.
                std::optional<std::uint32_t> up = clerk.gui([entered, e = enter] {
                    const std::optional<EnterSeen::Seen> seen = entered->find(e);
                    return seen ? seen->up : std::nullopt;
                });
                if (chosen && !message) {
                    clerk.waitUntil(name + QStringLiteral(": the client chosen shown"), [] {
                        return Clerk::ended<PesquisaClientes>() && !clientShown().isEmpty();
                    });
                } else if (!chosen) {
                    // Open a person's time after it was up and the Enter: nothing chose since.
                    clerk.waitUntil(name + QStringLiteral(": the window up"), [] {
                        QWidget* opened = openedWindow();
                        return !opened || x11_clerk::isUp(*opened);
                    });
                    if (!up)
                        up = clerk.gui([] {
                            QWidget* opened = openedWindow();
                            return opened ? x11_clerk::upTime(*opened) : std::nullopt;
                        });
                    if (!clerk.gui([] { return openedWindow() != nullptr; }))
                        fault(QStringLiteral("the window did not stay open"));
                    if (const QString shown = clerk.gui(clientShown);
                        !message && !shown.isEmpty())
                        fault(QStringLiteral("the order form shows the client ") + shown);
                }
                if (!up) {
                    fault(QStringLiteral("no up mark of the window"));
                } else {
                    const auto markAfterClick = static_cast<std::int32_t>(*up - click);
                    const auto enterAfterMark = static_cast<std::int32_t>(enter - *up);
                    const bool due = enterAfterMark >= ReactionMs;
                    table << QStringLiteral(
                                 "%1 | d %2 | mark-click %3 | Enter-mark %4 | Enter-click %5 | %6")
                                 .arg(QString::fromUtf8(targetName), -26)
                                 .arg(d, 4)
                                 .arg(markAfterClick, 4).arg(enterAfterMark, 5)
                                 .arg(static_cast<std::int32_t>(enter - click), 4)
                                 .arg(chosen    ? QStringLiteral("chosen")
                                          : shutOut ? QStringLiteral("open, Enter to the window under it")
                                                    : QStringLiteral("open"));
                    ++(chosen ? chosenCount : keptCount);
                    if (chosen != due)
                        fault(QStringLiteral("Enter %1 ms after the mark (up %2 ms after the "
                                             "click): %3")
                                  .arg(enterAfterMark)
                                  .arg(markAfterClick)
                                  .arg(chosen ? QStringLiteral("chose")
                                          : shutOut
                                          ? QStringLiteral("given to the window under it")
                                          : QStringLiteral("chose nothing")));
                }
                if (clerk.gui([] { return Clerk::open<CadastraItensServico>() != nullptr; })) {
                    clerk.input.key("Escape");
                    clerk.waitUntil(name + QStringLiteral(": the item form left"), [] {
                        return Clerk::ended<CadastraItensServico>() || Clerk::question();
                    });
                }
                if (const QString stuck = leaveEverything(clerk); !stuck.isEmpty()) {
                    fault(stuck);
                    throw x11_clerk::GaveUp{};
                }
            }
        }
        // The server's presses are watched by a filter of the program's connection, not an
        // object of the application's: it goes before the program ends.
        clerk.gui([presses] { delete presses; });
        clerk.quit();
    });
    for (const QString& line : table)
        qInfo().noquote() << line;
    qInfo().noquote()
        << QStringLiteral("chosen %1, left open %2").arg(chosenCount).arg(keptCount);
    QVERIFY2(failures.isEmpty() && wrong.isEmpty(),
             qPrintable((wrong + failures).join(QStringLiteral("\n"))));
}

// Enter held down on a wrong password: "Login Inválido", answered with a click while the key is
// still held and repeating; its repeats try the login no more, and no message follows. Then the
// clerk logs in.
void HeldKeyX11Test::anEnterHeldOnAWrongPasswordTriesItOnce()
{
    x11_clerk::Shop shop;
    QVERIFY(shop.written);
    QStringList wrong;
    const QStringList failures = x11_clerk::runProgram(shop, [&](Clerk& clerk) {
        const auto fault = [&wrong](const QString& what) { wrong << what; };
        clerk.waitUntil(QStringLiteral("the login window"), [] { return Clerk::loginEntry(); },
                        120000);
        clerk.clickOn([] { return static_cast<QWidget*>(Clerk::loginEntry()); });
        clerk.waitUntil(QStringLiteral("the focus in the login"),
                        [] { return Clerk::loginEntry() && Clerk::loginEntry()->hasFocus(); });
        clerk.input.type(x11_clerk::Login);
        clerk.waitForTyping(x11_clerk::Login);
        clerk.input.key("Tab");
        clerk.waitUntil(QStringLiteral("the password entry"),
                        [] { return Clerk::focusIs(QStringLiteral("GLO:Password")); });
        clerk.input.type(QStringLiteral("errada"));
        ServerKeys* keys = clerk.gui([] { return new ServerKeys; });
        ShownMessages* shown = clerk.gui([] { return new ShownMessages; });
        DeliveredKeys* delivered = clerk.gui([] { return new DeliveredKeys; });
        clerk.input.keyDown("Return");
        clerk.waitUntil(QStringLiteral("\"Login Inválido\""), [] {
            return questionText().startsWith(QStringLiteral("Login Inválido"));
        });
        clerk.clickOn([] {
            auto* message = Clerk::question();
            return message ? static_cast<QWidget*>(message->button(0)) : nullptr;
        });
        // The key still held: the server repeats it.
        const int before = clerk.gui([keys] { return keys->count(); });
        clerk.waitUntil(QStringLiteral("ten repeats of the held Enter"),
                        [keys, before] { return keys->count() >= before + 10; });
        clerk.input.keyUp("Return");
        const std::uint32_t lastRepeat = clerk.gui([keys] { return keys->last(); });
        clerk.waitUntil(QStringLiteral("the last repeat handed to the program"),
                        [delivered, lastRepeat] { return delivered->has(lastRepeat); });
        clerk.gui([] {});
        const int messages = clerk.gui([shown] { return shown->count(); });
        const bool anyMessage = clerk.gui([] {
            for (QWidget* w : QApplication::allWidgets())
                if (qobject_cast<shell::NeatMessageWindow*>(w))
                    return true;
            return false;
        });
        if (messages != 1 || anyMessage)
            fault(QStringLiteral("%1 messages shown; one now: %2; %3")
                      .arg(messages)
                      .arg(anyMessage ? clerk.gui(questionText) : QStringLiteral("none"),
                           clerk.gui(&Clerk::pictureOfTheScreen)));
        clerk.gui([keys, shown, delivered] {
            delete keys;
            delete shown;
            delete delivered;
        });
        leaveEverything(clerk);
        // The clerk logs in.
        clerk.clickOn([] { return static_cast<QWidget*>(Clerk::loginEntry()); });
        clerk.waitUntil(QStringLiteral("the focus in the login"),
                        [] { return Clerk::loginEntry() && Clerk::loginEntry()->hasFocus(); });
        clerk.input.ctrlKey("a");
        clerk.input.type(x11_clerk::Login);
        clerk.waitForTyping(x11_clerk::Login);
        clerk.input.key("Tab");
        clerk.waitUntil(QStringLiteral("the password entry"),
                        [] { return Clerk::focusIs(QStringLiteral("GLO:Password")); });
        clerk.input.type(x11_clerk::Password);
        clerk.input.key("Return");
        clerk.waitUntil(QStringLiteral("the main frame"), &Clerk::frameUp, 120000);
        clerk.quit();
    });
    QVERIFY2(failures.isEmpty() && wrong.isEmpty(),
             qPrintable((wrong + failures).join(QStringLiteral("\n"))));
}

// "4-Grade Notas em Aberto" on paper, deliverers 1 to 1 this month, an open order on file:
// "&Sim" with Alt+S and "xy" typed at once, while the grid's settings window comes up. The letters
// reach none of its fields: its title is the grid's own.
void GridSettingsX11Test::keysTypedWithAltSReachNoFieldOfTheGridSettings()
{
    using reports::grids::CrosstabSettingsWindow;
    x11_clerk::Shop shop(x11_clerk::openOrderToday);
    QVERIFY(shop.written);
    QStringList wrong;
    const QStringList failures = x11_clerk::runProgram(shop, [&](Clerk& clerk) {
        const auto fault = [&wrong](const QString& what) { wrong << what; };
        clerk.logIn();
        const QString name = QString::fromLatin1(x11_clerk::OpenOrdersGrid.name);
        x11_clerk::fillOpenOrdersGrid(clerk);
        typeWhileDrawn<CrosstabSettingsWindow>(
            clerk, name, [&clerk] { clerk.input.altKey("s"); }, {"xy"});
        clerk.waitUntil(name + QStringLiteral(": the grid's settings up"), [] {
            auto* window = shownWindow<CrosstabSettingsWindow>();
            return window && x11_clerk::isUp(*window) && Clerk::hasTheKeys(window);
        });
        clerk.gui([] {});
        const QString title = clerk.gui([] {
            auto* window = shownWindow<CrosstabSettingsWindow>();
            return window ? window->titleEntry()->text() : QString();
        });
        if (title.contains(QLatin1Char('x')) || title.contains(QLatin1Char('y')))
            fault(QStringLiteral("the title is ") + title);
        const QString typedIn = clerk.gui([] {
            QStringList texts;
            auto* window = shownWindow<CrosstabSettingsWindow>();
            for (auto* entry : window ? window->findChildren<QLineEdit*>() : QList<QLineEdit*>())
                if (entry->isModified())
                    texts << entry->text();
            return texts.join(u',');
        });
        if (!typedIn.isEmpty())
            fault(QStringLiteral("typed into the settings: ") + typedIn);
        // Left with Escape: nothing printed, nothing kept.
        clerk.input.key("Escape");
        clerk.waitUntil(name + QStringLiteral(": the settings left"),
                        [] { return !shownWindow<CrosstabSettingsWindow>(); });
        clerk.quit();
    });
    QVERIFY2(failures.isEmpty() && wrong.isEmpty(),
             qPrintable((wrong + failures).join(QStringLiteral("\n"))));
}

UI_TEST_CLASS(TypedPhoneX11Test)
UI_TEST_CLASS(TypedAheadX11Test)
UI_TEST_CLASS(BlindKeysX11Test)
UI_TEST_CLASS(ReportLookupsX11Test)
UI_TEST_CLASS(ReactionTimeX11Test)
UI_TEST_CLASS(LookupAnswerX11Test)
UI_TEST_CLASS(HeldKeyX11Test)
UI_TEST_CLASS(GridSettingsX11Test)
#include "typed_phone_x11_uitest.moc"
