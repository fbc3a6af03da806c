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
// clicked straight is the date the report runs with.
#include "orders/ui/cadastra_itens_pagamento.h"
#include "orders/ui/muda_entregador.h"
#include "registers/ui/cadastra_clientes.h"
#include "registers/ui/lookup_entregador.h"
#include "registers/ui/pesquisa_clientes.h"
#include "shell/ui/type_ahead.h"
#include "shell/reporting/report_range.h"
#include "shell/reporting/ui/report_range_window.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "tests/program/x11_clerk.h"
#include "tests/support/qt_test_classes.h"

#include <chrono>
#include <future>
#include <memory>
#include <optional>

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
// left, the order cancelled, the report's windows closed.
void leaveEverything(Clerk& clerk)
{
    for (int step = 0; step < 20; ++step) {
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
        return;
    }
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
            leaveEverything(clerk);
            if (!clerk.gui([] { return Clerk::ended<CadastraServico>(); }))
                fault(QStringLiteral("the order form could not be left; ")
                      + clerk.gui(&Clerk::pictureOfTheScreen));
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
    return window && shell::isUp(*window) && Clerk::focus() && window->isAncestorOf(Clerk::focus())
        ? window
        : nullptr;
}

QString clientShown()
{
    return Clerk::labelText(Clerk::open<CadastraServico>(), QStringLiteral("CLI:NOME"));
}

void goToOrderBrowse(Clerk& clerk)
{
    const auto browsing = [] {
        auto* browse = Clerk::open<orders::PesquisaServico>();
        return browse && Clerk::focus() && browse->isAncestorOf(Clerk::focus());
    };
    if (clerk.gui(browsing))
        return;
    clerk.input.altKey("a");
    clerk.input.key("9");
    clerk.waitUntil(QStringLiteral("the order browse"), browsing);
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
                goToOrderBrowse(clerk);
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
            leaveEverything(clerk);
            if (!clerk.gui([] { return Clerk::ended<CadastraServico>(); }))
                fault(QStringLiteral("the order form could not be left; ")
                      + clerk.gui(&Clerk::pictureOfTheScreen));
        }
        clerk.quit();
    });
    QVERIFY2(failures.isEmpty() && wrong.isEmpty(),
             qPrintable((wrong + failures).join(QStringLiteral("\n"))));
}

UI_TEST_CLASS(TypedPhoneX11Test)
UI_TEST_CLASS(TypedAheadX11Test)
#include "typed_phone_x11_uitest.moc"
