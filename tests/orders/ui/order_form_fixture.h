#pragma once
// The order form offscreen in an MDI area as in the main frame: a program over a data folder of
// its own with a deliverer's receipt book, a client, two garments with their prices and the
// shop settings; a stand-in item form that writes a garment priced from the price table; a
// printer that records what it was asked to print; and helpers that drive the order browse, the
// order form and the payment form by keys and wait for the windows.

#include "orders/order_form_state.h"
#include "orders/order_rows.h"
#include "orders/order_totals.h"
#include "orders/ui/cadastra_itens_pagamento.h"
#include "orders/ui/cadastra_itens_servico.h"
#include "orders/ui/camera.h"
#include "orders/ui/order_rows_pane.h"
#include "orders/ui/cadastra_servico.h"
#include "orders/ui/order_procedures.h"
#include "orders/ui/pesquisa_servico.h"
#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "shell/procedure_context.h"
#include "shell/ui/toolbar_host.h"
#include "startup/integrity.h"
#include "startup/tables/clientes.h"
#include "startup/tables/cor.h"
#include "startup/tables/entregador.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/preco.h"
#include "startup/tables/roupa.h"
#include "startup/tables/servico.h"
#include "startup/tables/tecido.h"
#include "startup/tables/usuario.h"
#include "tests/shell/frame_fixture.h"
#include "tests/shell/ui/open_in_area.h"
#include "tests/support/mdi_windows.h"
#include "tests/support/files.h"
#include "tests/support/qt_waits.h"
#include "tests/support/wait_bound.h"
#include "tests/support/shop_data.h"
#include "tests/support/table_rows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace order_form_test {

template <class D>
D decimal(const char* text)
{
    return *D::parse(text);
}

// The text a label of the form shows; a label the form lacks shows as "?".
inline QString labelText(const QWidget* form, const char* name)
{
    const auto* label = form->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("?");
}

// The open window of that class, once it opened (a form the order form called); null when
// none opened in time.
template <class W>
W* openedWindow()
{
    W* window = nullptr;
    (void)QTest::qWaitFor([&] { return (window = test_support::openWindow<W>()) != nullptr; });
    return window;
}

// A key pressed where the focus is, and what it posted run.
inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QVERIFY(test_support::postedCallsRan());
}

// The key pressed where the focus is (a key of the order browse) and the order form it opened,
// once what the form posted ran; null when none opened.
inline orders::CadastraServico* formOpenedBy(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
    orders::CadastraServico* form = openedWindow<orders::CadastraServico>();
    return form && test_support::postedCallsRan() ? form : nullptr;
}

// F2 in the order browse (the focus on its list): the new order's form once it is numbered and
// what it posted ran; null when none opened.
inline orders::CadastraServico* newOrderByF2()
{
    press(Qt::Key_F2);
    orders::CadastraServico* form = nullptr;
    if (!QTest::qWaitFor([&] {
            return (form = test_support::openWindow<orders::CadastraServico>())
                   && form->isNumbered();
        })
        || !test_support::postedCallsRan())
        return nullptr;
    return form;
}

// A new order from the order browse by F2, for the client of the shop found by the phone the
// clerk types (a click into the phone, "5551234", Tab); null when no form opened.
inline orders::CadastraServico* newOrderForTheClient()
{
    orders::CadastraServico* form = newOrderByF2();
    if (!form)
        return nullptr;
    QLineEdit* phone = form->entry(QStringLiteral("SER:Telefone"));
    QTest::mouseClick(phone, Qt::LeftButton);
    QTest::keyClicks(phone, QStringLiteral("5551234"));
    press(Qt::Key_Tab);
    return form;
}

inline void clickTab(orders::CadastraServico* form, const char* tab)
{
    QTabBar* bar = form->sheet()->tabBar();
    const int index = form->sheet()->indexOf(form->findChild<QWidget*>(QString::fromLatin1(tab)));
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// A new payment from the payment list as the clerk opens one: a click on the list, F2, and cash
// picked by its first letter, leaving the focus on the form of payment. `pay` stays null when the
// payment form did not open.
inline void startCashPaymentByKeys(orders::CadastraServico* form,
                                   orders::CadastraItensPagamento*& pay)
{
    pay = nullptr;
    QTest::mouseClick(form->payments().view().viewport(), Qt::LeftButton);
    press(Qt::Key_F2);
    QVERIFY((pay = openedWindow<orders::CadastraItensPagamento>()));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pay->dateEntry()));
    press(Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D);   // "Dinheiro"
}

// What the stand-in item form stores next: garment and fabric codes and the quantity.
struct GarmentWanted {
    std::int32_t roupa;
    std::int32_t tecido;
    const char* quantidade;
};

// "CadastraItensServico" as the order form calls it: an insert adds the next wanted garment,
// priced at the counter price of its garment and fabric, under the order in the SERVICO buffer.
class StandInItemForm final : public shell::ProcedureWindow {
public:
    StandInItemForm(shell::ProcedureContext& context, std::deque<GarmentWanted>& wanted)
        : ProcedureWindow(context, {QStringLiteral("CadastraItensServico"), {}, 2}),
          m_wanted(wanted)
    {
        useTable(startup::itensTable());
        useTable(startup::precoTable());
        useTable(startup::servicoTable());
    }

protected:
    void onOpened() override
    {
        QTimer::singleShot(0, this, [this] { finish(store()); });
    }

private:
    shell::Response store()
    {
        if (request() != shell::Request::Insert || m_wanted.empty())
            return shell::Response::Cancelled;
        const GarmentWanted g = m_wanted.front();
        m_wanted.pop_front();
        auto& tables = context().tables();
        auto& prices = tables.table(startup::precoTable());
        prices.rec = startup::PrecoRecord{};
        prices.rec.codigoRoupa = g.roupa;
        prices.rec.codigoTecido = g.tecido;
        if (!prices.get(QStringLiteral("CHAVE_01")))
            return shell::Response::Cancelled;
        const auto& order = tables.table(startup::servicoTable()).rec;
        auto& items = tables.table(startup::itensTable());
        items.rec.codigoEntregador = order.codigoEntregador;
        items.rec.numeroServico = *platform::Decimal<7, 0>::fromRaw(order.numeroServico.raw());
        items.rec.roupa = *platform::Decimal<7, 0>::fromInteger(g.roupa);
        items.rec.nomeRoupa = prices.rec.roupa;
        items.rec.tecido = *platform::Decimal<7, 0>::fromInteger(g.tecido);
        items.rec.nomeTecido = prices.rec.tecido;
        items.rec.quantidade = decimal<platform::Decimal<7, 2>>(g.quantidade);
        items.rec.precoUnitario = prices.rec.precoBalcao;
        items.rec.precoTotal =
            *platform::checkedMultiply(*platform::Decimal<9, 2>::from(prices.rec.precoBalcao),
                                       items.rec.quantidade);
        items.rec.atividade = QStringLiteral("L/P");
        items.rec.emiteEtiqueta = 1;
        return items.add() ? shell::Response::Completed : shell::Response::Cancelled;
    }

    std::deque<GarmentWanted>& m_wanted;
};

// The MDI area with the main frame's navigation toolbar (buttons 2000 to 2012), which the
// windows inside set up; a press reaches the window only while its button is enabled.
class ToolbarArea final : public QMdiArea, public shell::ToolbarHost {
public:
    ToolbarArea()
    {
        for (int code = 2000; code <= 2012; ++code)
            m_actions[code] = new QAction(this);
    }
    QAction* toolbarAction(int code) const override
    {
        const auto it = m_actions.find(code);
        return it == m_actions.end() ? nullptr : it->second;
    }
    bool enabled(int code) const { return toolbarAction(code)->isEnabled(); }
    QString tip(int code) const { return toolbarAction(code)->toolTip(); }
    bool press(shell::ProcedureWindow* window, int code)
    {
        if (!enabled(code))
            return false;
        window->handleToolbar(code);
        return true;
    }

private:
    std::map<int, QAction*> m_actions;
};

struct Fixture {
    Fixture()
    {
        auto& app = program.app;
        app.operatorSession.administrator = true;
        app.operatorSession.name = QStringLiteral("Ana");
        orders::orderFormState(app) = orders::OrderFormState{};
        orders::orderFormState(app).printTags = true;
        orders::installOrderProcedures(app);
        app.services.procedures[QStringLiteral("CadastraItensServico")] =
            [this](shell::ProcedureContext& c) -> QWidget* {
            return new StandInItemForm(c, wanted);
        };
        app.services.printOrder = [this](shell::ProcedureContext&, QWidget*,
                                         const shell::OrderPrintRequest& r) {
            printed.push_back(r);
            return shell::OrderPrintResult{printerWorks, paidTotalPrinted};
        };
        area.resize(1100, 760);
        area.show();
        QApplication::setActiveWindow(&area);
        seed();
    }
    ~Fixture() { test_support::closeAreaWindows(area, /*deleteLeft=*/true); }

    void seed()
    {
        test_support::ShopData shop;
        shop.deliverer(1, QStringLiteral("Balcão"), 101, 150);
        auto& client = shop.client(7, QStringLiteral("Maria da Silva"));
        client.telefones = QStringLiteral("5551234");
        client.status = 1;
        shop.garment(1, QStringLiteral("CALCA"), 2, 1)
            .garment(2, QStringLiteral("CAMISA"), 2, 1)
            .fabric(3, QStringLiteral("SEDA"), 4);   // 4 days to deliver
        shop.price(1, QStringLiteral("CALCA"), 3, QStringLiteral("SEDA"), "12,50");
        shop.price(2, QStringLiteral("CAMISA"), 3, QStringLiteral("SEDA"), "8,75");
        settings.imprimeNota = 1;
        settings.tipoImpressora = 2;
        settings.imprimeEtiqueta = 1;
        settings.qtdadeDiasEntrega = 3;
        shop.settings() = settings;
        QVERIFY(store(shop));
    }

    // Stores `shop` in the program's data folder; false when it could not be written.
    bool store(const test_support::ShopData& shop)
    {
        shell::ProcedureContext c(program.app);
        return static_cast<bool>(shop.writeTo(c.data()));
    }

    // The program's item form, without a camera device, in place of the stand-in.
    void useProgramItemForm()
    {
        program.app.services.procedures[QStringLiteral("CadastraItensServico")] =
            [](shell::ProcedureContext& c) -> QWidget* {
            return new orders::CadastraItensServico(
                c, [] { return std::unique_ptr<orders::Camera>(); });
        };
    }

    // Opens the order form as the order browse does: in a context of its own, with `request`
    // and, for a change, the order in the SERVICO buffer.
    orders::CadastraServico* open(shell::Request request,
                                  const startup::ServicoRecord* order = nullptr)
    {
        auto context = std::make_unique<shell::ProcedureContext>(program.app);
        if (order) {
            auto& servico = context->useTable(startup::servicoTable());
            servico.rec = *order;
            if (!servico.get(QStringLiteral("CHAVE_06")))
                return nullptr;
            context->releaseTable(servico);
        }
        context->setGlobalRequest(request);
        auto* window = new orders::CadastraServico(*context);
        window->adoptContext(std::move(context));
        return window->openInArea(area) ? window : nullptr;
    }

    // Stores an order of deliverer 1 with one garment ("CALCA", its total price and photo) and
    // returns it, for opening it for a change.
    startup::ServicoRecord storeOrder(std::int64_t number, const char* itemTotal = "0",
                                      const QByteArray& photo = {})
    {
        test_support::ShopData shop;
        auto order = shop.order(1, number)
                         .with([](startup::ServicoRecord& o) {
                             o.tipoColeta = o.tipoEntrega = QStringLiteral("B");
                         })
                         .item({QStringLiteral("CALCA"), {}, {}}, "0", itemTotal,
                               [&photo](startup::ItensRecord& item) { item.imagem = photo; });
        if (!store(shop))
            qFatal("the order could not be stored");
        return order.row();
    }

    template <class R>
    std::vector<R> rows(const platform::tables::TableDef<R>& def, const char* key = "CHAVE_01")
    {
        shell::ProcedureContext c(program.app);
        auto& t = c.useTable(def);
        std::vector<R> out;
        if (t.setKey(QString::fromLatin1(key)))
            while (t.next())
                out.push_back(t.rec);
        c.releaseTable(t);
        return out;
    }

    static bool settled(shell::ProcedureWindow* caller)
    {
        return QTest::qWaitFor([&] { return !caller->isCalling(); }, test_support::WaitBoundMs);
    }

    // The order browse opened in the area as the menu opens it, with the focus on its list once
    // the list shows `rows` orders (when `rows` is not negative); null when it did not open or
    // did not show them.
    orders::PesquisaServico* openBrowse(int rows = -1)
    {
        auto* browse = frame_test::openInArea<orders::PesquisaServico>(program.app, area);
        if (!browse)
            return nullptr;
        QTableView* list = browse->listWidget();
        if (rows >= 0 && !QTest::qWaitFor([&] { return list->model()->rowCount() == rows; })) {
            qWarning("the order browse shows %d orders, not %d", list->model()->rowCount(), rows);
            return nullptr;
        }
        list->setFocus();
        return browse;
    }

    // `act` done to the order form (a key pressed, a button clicked): true once the form has
    // closed, `caller` (the window that opened it, if any) has taken back what it returned, and
    // what they posted ran.
    static bool leaveForm(orders::CadastraServico* form, shell::ProcedureWindow* caller,
                          const std::function<void()>& act)
    {
        // The window that called the form deletes it once it has closed.
        const QPointer<orders::CadastraServico> leaving = form;
        act();
        return QTest::qWaitFor([&] { return !leaving || leaving->isClosed(); },
                               test_support::WaitBoundMs)
               && (!caller || settled(caller)) && test_support::postedCallsRan();
    }
    static bool leaveForm(orders::CadastraServico* form, shell::ProcedureWindow* caller,
                          Qt::Key key)
    {
        return leaveForm(form, caller, [key] { press(key); });
    }

    // A cash payment of `amount` taken by keys on the order form's payment tab: the tab clicked,
    // a new payment started on its list, Tab, the amount typed and F2, with `answers` to the
    // questions it raises. True once the form has taken the payment back.
    bool payInCashByKeys(orders::CadastraServico* form, const char* amount,
                         std::vector<startup::MessageButton> answers = {})
    {
        clickTab(form, "Tab:2");
        orders::CadastraItensPagamento* pay = nullptr;
        startCashPaymentByKeys(form, pay);
        if (!pay)
            return false;
        press(Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(amount));
        program.sink.answers.assign(answers.begin(), answers.end());
        press(Qt::Key_F2);
        return settled(form) && test_support::postedCallsRan();
    }

    // The garments `garments` added to the order form, each by F2 through the stand-in item form;
    // true once the form has taken each back.
    bool addGarmentsByF2(orders::CadastraServico* form, std::deque<GarmentWanted> garments)
    {
        const std::size_t count = garments.size();
        wanted = std::move(garments);
        for (std::size_t i = 0; i < count; ++i) {
            press(Qt::Key_F2);
            if (!settled(form) || !test_support::postedCallsRan())
                return false;
        }
        return true;
    }

    // The shop's settings record as `change` leaves it, stored; false when it could not be.
    bool changeSettings(const std::function<void(startup::UsuarioRecord&)>& change)
    {
        shell::ProcedureContext c(program.app);
        auto& usuario = c.useTable(startup::usuarioTable());
        usuario.setPhysical();
        if (!usuario.next())
            return false;
        change(usuario.rec);
        const bool stored = static_cast<bool>(usuario.put());
        c.releaseTable(usuario);
        return stored;
    }

    std::vector<QString> texts() const { return program.sink.texts(); }

    // The shop's notes printed as text to LPT1, mapped to a file of the work folder (its path
    // returned, the file empty), one copy each, and its washable tags to `tagPrinter`; empty
    // when the settings could not be stored.
    QString printNotesToAFileAndTagsTo(const QString& tagPrinter)
    {
        const QString device = program.workFolder.file(QStringLiteral("lp0"));
        test_support::writeAll(device, {});
        test_support::writeAll(shell::programIniPath(program.app.folders.program),
                               QStringLiteral("[Portas]\r\nLPT1=%1\r\n").arg(device).toUtf8());
        const bool stored = changeSettings([&tagPrinter](startup::UsuarioRecord& u) {
            u.tipoImpressora = 1;
            u.rolPorta = 1;
            u.imprimeDuasVias = 0;
            u.imprimeEtiqueta = 1;
            u.etiquetaImpressora = tagPrinter;
        });
        return stored ? device : QString();
    }

    frame_test::Program program;
    ToolbarArea area;
    std::deque<GarmentWanted> wanted;
    std::vector<shell::OrderPrintRequest> printed;
    bool printerWorks = true;
    std::optional<platform::Decimal<9, 2>> paidTotalPrinted;   // what each print hands back
    startup::UsuarioRecord settings;
};

// An order of Maria's taken at the counter by deliverer 1, for its garments and payments.
inline test_support::ShopData::Order counterOrder(test_support::ShopData& shop, std::int64_t number)
{
    return shop.order(1, number)
        .with([](startup::ServicoRecord& o) { o.tipoColeta = o.tipoEntrega = QStringLiteral("B"); })
        .client(7, QStringLiteral("Maria da Silva"));
}

// `text` typed over the entry's text, then Return.
inline void typeInto(QLineEdit* entry, const QString& text)
{
    entry->setFocus();
    entry->selectAll();
    QTest::keyClicks(entry, text);
    QTest::keyClick(entry, Qt::Key_Return);
}

// The colour the item form offers besides the blank one (the fixture's catalogue has none).
inline void addColour(Fixture& f)
{
    shell::ProcedureContext c(f.program.app);
    QVERIFY(test_support::addRows(c.useTable(startup::corTable()),
                                  std::vector<startup::CorRecord>{{1, QStringLiteral("AZUL")}}));
}

// The program's item form filled in for a silk garment in blue (see addColour): garment,
// fabric and colour picked, the quantity typed. Returns the quantity's entry, for the key that
// ends the form.
inline QLineEdit* fillItemForm(orders::CadastraItensServico* item, const char* garment,
                        const char* quantity)
{
    auto* garments = item->findChild<QComboBox*>(QStringLiteral("List"));
    garments->setCurrentIndex(garments->findText(QString::fromLatin1(garment)));
    auto* fabrics = item->findChild<QComboBox*>(QStringLiteral("List:2"));
    fabrics->setCurrentIndex(fabrics->findText(QStringLiteral("SEDA")));
    auto* colours = item->findChild<QComboBox*>(QStringLiteral("List:3"));
    colours->setCurrentIndex(colours->findText(QStringLiteral("AZUL")));
    auto* entry = item->findChild<QLineEdit*>(QStringLiteral("ITE:Quantidade"));
    typeInto(entry, QString::fromLatin1(quantity));
    return entry;
}

// A garment taken in the program's item form by F2 on the garment list: garment, fabric and
// colour picked, the quantity typed, F2. True once the order form has taken it back.
inline bool addGarmentInItemForm(orders::CadastraServico* form, const char* garment,
                                 const char* quantity)
{
    clickTab(form, "Tab:1");
    form->garments().view().setFocus();
    QTest::keyClick(&form->garments().view(), Qt::Key_F2);
    orders::CadastraItensServico* item = openedWindow<orders::CadastraItensServico>();
    if (!item)
        return false;
    QTest::keyClick(fillItemForm(item, garment, quantity), Qt::Key_F2);
    return test_support::postedCallsRan() && Fixture::settled(form)
           && test_support::postedCallsRan();
}

// Station 1 on the same data folder, in a data context of its own: the order read as its order
// form reads it (watched), then `write` as that form writes. False when anything failed.
inline bool atTheOtherStation(shell::AppState& app, std::int64_t number,
                              const std::function<bool(shell::ProcedureContext&)>& write)
{
    shell::ProcedureContext station(app);
    auto& servico = station.useTable(startup::servicoTable());
    auto& itens = station.useTable(startup::itensTable());
    auto& pagamento = station.useTable(startup::pagamentoTable());
    servico.rec = startup::ServicoRecord{};
    servico.rec.codigoEntregador = 1;
    servico.rec.numeroServico = *platform::Decimal<9, 0>::fromRaw(number);
    servico.watch();
    const bool done = servico.get(QStringLiteral("CHAVE_06")) && write(station);
    station.releaseTable(pagamento);
    station.releaseTable(itens);
    station.releaseTable(servico);
    return done;
}

// Station 1 takes a cash payment of `amount` for the order it read, marked `mark` ("E" taken
// at the hand-over, "S" a deposit).
inline bool theyPay(shell::ProcedureContext& station, const char* amount, const char* mark = "E")
{
    auto& pagamento = station.tables().table(startup::pagamentoTable());
    pagamento.rec = test_support::ShopData::paymentRow(1, 0, QStringLiteral("Dinheiro"), amount,
                                                       platform::today());
    const auto& o = station.tables().table(startup::servicoTable()).rec;
    pagamento.rec.numeroServico = o.numeroServico;
    pagamento.rec.sinal = QString::fromLatin1(mark);
    // Station 1's form holds the order it read.
    startup::HeldOrder held = startup::heldOrderAt(station.tables().table(startup::servicoTable()));
    return orders::addOrderRow(station.data(), orders::OrderRowKind::Payment, &held).outcome
           == orders::RowWriteOutcome::Written;
}

// Station 1's F11 answered "Sim" to "É entrega da roupa": the order settled and stored.
inline bool theySettle(shell::ProcedureContext& station)
{
    auto& o = station.tables().table(startup::servicoTable()).rec;
    orders::settleAtHandOver(o, true, platform::today(), QStringLiteral("Bia"));
    return startup::TxUpdateSERVICO(station.data(), true) == 0;
}

// Station 1 at the hand-over: a cash payment of `amount` taken, then F11 and "Sim".
inline bool theyPayAndSettle(shell::AppState& app, std::int64_t number, const char* amount)
{
    return atTheOtherStation(app, number, [amount](shell::ProcedureContext& station) {
        return theyPay(station, amount) && theySettle(station);
    });
}

// The answers of the scripted sink, with `meanwhile` run once as `question` is shown: what
// another station does while this one's question is up.
class MeanwhileSink final : public startup::MessageSink {
public:
    MeanwhileSink(test_support::ScriptedSink& answers, QString question,
                  std::function<void()> meanwhile)
        : m_answers(answers), m_question(std::move(question)), m_meanwhile(std::move(meanwhile))
    {
    }
    int show(const startup::MessageRequest& request) override
    {
        if (m_meanwhile && request.text == m_question)
            std::exchange(m_meanwhile, {})();
        return m_answers.show(request);
    }

private:
    test_support::ScriptedSink& m_answers;
    QString m_question;
    std::function<void()> m_meanwhile;
};

// What station 1 does to the order.
enum class Other { Nothing, Paid, GarmentChanged, Deleted, NumberTaken };
// Station 1, in a data context of its own, on the order `number` of deliverer 1: 5,00 taken in
// cash; the CALCA made two pieces (25,00); the order deleted with its rows; or deleted and a
// new order of Ana's stored under its number (it went back to the receipt book): CAMISA 30,00,
// its tag due. False when station 1 could not do it.
inline bool stationOneActs(Fixture& f, Other other, std::int64_t number)
{
    auto& app = f.program.app;
    switch (other) {
    case Other::Nothing:
        return true;
    case Other::Paid:
        return atTheOtherStation(app, number, [](shell::ProcedureContext& station) {
            return theyPay(station, "5", "S");
        });
    case Other::GarmentChanged:
        return atTheOtherStation(app, number, [number](shell::ProcedureContext& station) {
            auto& itens = station.tables().table(startup::itensTable());
            if (!itens.setKeyFrom(QStringLiteral("CHAVE_01"),
                                  {platform::tables::Value(std::int64_t{1}),
                                   platform::tables::Value(number)}))
                return false;
            itens.watch();
            if (!itens.next() || itens.rec.numeroServico.raw() != number)
                return false;
            itens.rec.quantidade = *platform::Decimal<7, 2>::parse("2");
            itens.rec.precoTotal = *platform::Decimal<9, 2>::parse("25");
            return orders::changeOrderRow(station.data(), orders::OrderRowKind::Garment).outcome
                   == orders::RowWriteOutcome::Written;
        });
    case Other::Deleted:
    case Other::NumberTaken:
        break;
    }
    if (!atTheOtherStation(app, number, [](shell::ProcedureContext& station) {
            return startup::TxDeleteSERVICO(station.data()) == 0;
        }))
        return false;
    if (other == Other::Deleted)
        return true;
    test_support::ShopData shop;
    shop.order(1, number)
        .with([](startup::ServicoRecord& o) {
            o.tipoColeta = o.tipoEntrega = QStringLiteral("B");
            o.incompleto = 1;
        })
        .client(262, QStringLiteral("Ana Almeida"))
        .entered(platform::today())
        .item({QStringLiteral("CAMISA"), QStringLiteral("SEDA"), {}}, "1", "30",
              [](startup::ItensRecord& i) { i.emiteEtiqueta = 1; })
        .amounts("30", "0")
        .with([](startup::ServicoRecord& o) { o.valorDeve = o.valorServico; });
    return f.store(shop);
}

} // namespace order_form_test
