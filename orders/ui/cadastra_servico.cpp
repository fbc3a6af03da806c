// The service-order form.
//
// States of one call: opened for a request (insert, change, hand-over, consultation, view) →
// for insert: numbered (the order is stored under its number from the receipt book, the
// deliverer locked) → header saved (the garment list shows) → garments (from here the order
// is the shop's: it leaves only finished, or cancelled) → finished (F11: totals stored, settled
// or not, printed) → closed. An insert left with no garment under it gives its number back
// through ReturnOrderNumber, which keeps any order that has garments or payments. Requests 2
// with the cancel flag and 3 run without a window: a question, then the cancellation or the
// cascade delete.
#include "orders/ui/cadastra_servico.h"

#include "orders/closed_dates.h"
#include "orders/followup_rules.h"
#include "orders/order_form_state.h"
#include "orders/order_numbering.h"
#include "orders/order_printing.h"
#include "orders/order_rows.h"
#include "orders/order_totals.h"
#include "orders/ui/cadastra_itens_pagamento.h"
#include "orders/ui/order_browses_internal.h"
#include "orders/ui/order_row_writes_internal.h"
#include "orders/ui/order_rows_pane.h"
#include "orders/ui/scanner_editor.h"
#include "shell/app_state.h"
#include "shell/called_procedures.h"
#include "shell/frames/toolbar_setup.h"
#include "shell/frames/ui/field_binder.h"
#include "shell/frames/ui/frame_toolbar.h"
#include "shell/ui/control_names.h"
#include "shell/ui/entry_typing.h"
#include "shell/ui/leaving_entry.h"
#include "shell/ui/procedure_calls.h"
#include "startup/integrity.h"
#include "startup/order_marks.h"
#include "startup/stock_messages.h"
#include "startup/tables/clientes.h"
#include "startup/tables/cor.h"
#include "startup/tables/entregador.h"
#include "startup/tables/fechamento.h"
#include "startup/tables/itens.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/preco.h"
#include "startup/tables/roupa.h"
#include "startup/tables/tecido.h"
#include "ui_cadastra_servico.h"

#include "platform/picture/picture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDebug>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <utility>

namespace orders {

namespace tables = platform::tables;
using shell::Request;
using shell::Response;
using startup::MessageButton;
using startup::MessageIcon;
using tables::Value;

namespace {

// "Access|2a Via|Finaliza|Cancela" and 24 empty items.
QString rightsItems()
{
    return QStringLiteral("Access|2a Via|Finaliza|Cancela") + QString(24, QLatin1Char('|'));
}
constexpr std::uint32_t SecondCopyRight = 1u << 1;
constexpr std::uint32_t FinishRight = 1u << 2;
constexpr std::uint32_t CancelRight = 1u << 3;

const char16_t* const DatePicture = u"@D06";

PrinterControlFactory& printerFactory()
{
    static PrinterControlFactory factory = [] { return std::make_unique<NoPrinterControl>(); };
    return factory;
}

QString formatted(const char16_t* picture, std::int64_t raw, int places)
{
    return platform::Picture::compile(picture)->formatNumber(raw, places).trimmed();
}

QString dateText(platform::DayNumber day)
{
    return day.isNull() ? QString()
                        : platform::Picture::compile(DatePicture)->formatDate(day).trimmed();
}

// A date typed, blank as 0; nullopt when the text is no date.
std::optional<platform::DayNumber> typedDate(const QLineEdit* entry)
{
    const QString text = entry->text().trimmed();
    if (text.isEmpty())
        return platform::DayNumber{};
    return platform::Picture::compile(DatePicture)->parseDate(text);
}

} // namespace

CadastraServico::CadastraServico(shell::ProcedureContext& context, QWidget* parent)
    : ProcedureWindow(context,
                      {QString::fromLatin1(Name), rightsItems(), 2, true, true}, parent),
      m_ui(std::make_unique<Ui::CadastraServico>())
{
    m_openingRequest = request();
    useTable(startup::clientesTable());
    useTable(startup::corTable());
    useTable(startup::fechamentoTable());
    useTable(startup::precoTable());
    useTable(startup::roupaTable());
    useTable(startup::tecidoTable());
    useTable(startup::entregadorTable());
    useTable(startup::itensTable());
    useTable(startup::pagamentoTable());
    auto& usuario = useTable(startup::usuarioTable());
    auto& servico = useTable(startup::servicoTable());
    m_servico = &servico;
    // The one settings record: the first in the file.
    usuario.setPhysical();
    m_hasSettings = static_cast<bool>(usuario.next());
    if (m_hasSettings)
        m_settings = usuario.rec;
    // An order opened from the browse is read again, watched: the form works on the order as
    // stored now, and its save catches a change another station makes meanwhile. It is the
    // record the browse read, at its position: an order deleted meanwhile is gone for the form
    // (its first write or check says so), even when a new order has taken its number since.
    startup::HeldOrder held;
    if (request() != Request::Insert && (servico.rec.codigoEntregador != 0
                                         || !servico.rec.numeroServico.isZero())) {
        const startup::ServicoRecord given = servico.rec;
        const std::int64_t listed = servico.currentRecord();
        servico.watch();
        if (listed != 0 ? servico.getPosition(listed) : servico.get(QStringLiteral("CHAVE_06"))) {
            held = startup::heldOrderAt(servico);
        } else {
            servico.rec = given;
            // Gone since the browse read it: the form holds that record, and its first check
            // or write says it is gone.
            if (listed != 0)
                held = {listed, given.codigoEntregador, given.numeroServico.raw(), 0};
        }
    }
    // A new order is an open order, whichever browse takes it in: the settled orders' browse
    // leaves its own range value (settled) in the buffer, which is its filter, not the order's.
    if (request() == Request::Insert)
        servico.rec.baixaServico = 0;
    m_primed = servico.rec;
    startup::SnapKeysSERVICO(context.data());
    auto& state = orderFormState(app());
    state.labelPrinterName = m_settings.etiquetaImpressora.trimmed();
    state.receiptPrinterName = m_settings.rolImpressora.trimmed();
    state.previewOrderNote = m_settings.previsaoRol != 0;
    state.finishRequested = false;
    state.orderReread = false;
    state.orderGone = false;
    state.heldOrder = held;
    // Every order starts as an open note: a deposit ("SINAL") is this order's own, never one
    // left by the order before it.
    state.receiptState = 0;
    m_ui->setupUi(this);
    shell::applyControlNames(this);
    buildControls();
    bindKeys();
    setWindowTitle(request() == Request::Insert   ? QStringLiteral("Registo será incluido")
                   : request() == Request::Change ? QStringLiteral("Registro será alterado")
                   : request() == Request::View   ? QStringLiteral("Visualiza Registro")
                                                  : QStringLiteral("RECEBIMENTO"));
    resize(1000, 560);
    m_printer = printerFactory()();
    if (m_printer)
        hostPrinterControl(*m_printer, printerTracePath(app().folders.work));
}

CadastraServico::~CadastraServico()
{
    // The panes read through this context's tables: they go before the tables are released.
    m_garments.reset();
    m_payments.reset();
}

void CadastraServico::setPrinterControlFactory(PrinterControlFactory factory)
{
    printerFactory() = std::move(factory);
}

startup::ServicoRecord& CadastraServico::rec() const
{
    return context().tables().table(startup::servicoTable()).rec;
}

startup::HeldOrder& CadastraServico::held() const
{
    return orderFormState(app()).heldOrder;
}

void CadastraServico::holdOrderAsRead()
{
    held() = startup::heldOrderAt(*m_servico);
}

const startup::ServicoRecord& CadastraServico::order() const
{
    return rec();
}

QTabWidget* CadastraServico::sheet() const
{
    return m_ui->CurrentTab;
}

QLineEdit* CadastraServico::entry(const QString& control) const
{
    return findChild<QLineEdit*>(control);
}

QPushButton* CadastraServico::button(const QString& control) const
{
    return findChild<QPushButton*>(control);
}

void CadastraServico::buildControls()
{
    auto group = [this](QRadioButton* a, QRadioButton* b) {
        auto* g = new QButtonGroup(this);
        g->addButton(a, 0);
        g->addButton(b, 1);
        return g;
    };
    m_coleta = group(m_ui->SER_TipoColeta_B, m_ui->SER_TipoColeta_D);
    m_entrega = group(m_ui->SER_TipoEntrega_B, m_ui->SER_TipoEntrega_D);
    m_sinal = group(m_ui->SER_Sinal_Sim, m_ui->SER_Sinal_Nao);
    setHelpTip(m_ui->SER_Sinal, QStringLiteral("Sinaliza se o cliente deixou algum sinal"));
    m_ui->SER_Telefone->setMaxLength(15);
    m_ui->SER_NossoNumero->setMaxLength(10);
    m_ui->SER_Obs->setMaxLength(255);
    m_ui->SER_NumeroServico->setReadOnly(true);
    for (QLineEdit* e : {m_ui->SER_CodigoEntregador, m_ui->SER_NumeroServico,
                         m_ui->SER_DataLancamento, m_ui->SER_DataPrevistaEntrega})
        shell::markValueEntry(*e);
    m_ui->Circulo->setVisible(false);
    // The garment list takes the room it is given; while a new order's list is hidden the room
    // stays below the controls instead of spreading them apart.
    m_ui->tab1Layout->setStretchFactor(m_ui->List, 1);
    m_ui->tab1Layout->addStretch(0);
    m_ui->Cancela->setFocusPolicy(Qt::ClickFocus);
    for (QPushButton* b : {m_ui->Insert, m_ui->Change, m_ui->Delete})
        b->setFocusPolicy(Qt::NoFocus);

    auto orderKey = [this](bool sevenDigits) {
        return [this, sevenDigits]() -> std::vector<Value> {
            const auto& o = rec();
            std::int64_t number = o.numeroServico.raw();
            if (sevenDigits && !platform::Decimal<7, 0>::fromRaw(number))
                number = -1;   // no garment can be stored under a wider number
            return {Value(std::int64_t{o.codigoEntregador}), Value(number)};
        };
    };
    auto& itens = context().tables().table(startup::itensTable());
    m_garments = std::make_unique<OrderRowsPane>(
        context().data(), itens, *m_ui->List,
        std::vector<RowsColumn>{{"NOMEROUPA", QStringLiteral("Roupa")},
                                {"NOMETECIDO", QStringLiteral("Tecido")},
                                {"NOMECOR", QStringLiteral("Cor")},
                                {"ATIVIDADE", QStringLiteral("L/P")},
                                {"QUANTIDADE", QStringLiteral("Qtde"), u"@N6.2", -1,
                                 Qt::AlignRight | Qt::AlignVCenter},
                                {"PRECOUNITARIO", QStringLiteral("Preço"), u"@N-9.`2", -1,
                                 Qt::AlignRight | Qt::AlignVCenter},
                                {"ENTREGA", QStringLiteral("Entrega")},
                                {"VISTORIA", QStringLiteral("Vistoria")},
                                {"CUIDADOS", QStringLiteral("Cuidados")}},
        0xC0C0C0, orderKey(true));
    auto& pagamento = context().tables().table(startup::pagamentoTable());
    m_payments = std::make_unique<OrderRowsPane>(
        context().data(), pagamento, *m_ui->List_2,
        std::vector<RowsColumn>{{"FORMAPAGAMENTO", QStringLiteral("Forma Pgto:"), u"@s10",
                                 0xFF8080},
                                {"VALORPARCELA", QStringLiteral("Valor:"), u"@N-10.`2", -1,
                                 Qt::AlignRight | Qt::AlignVCenter},
                                {"NRBANCO", QStringLiteral("Banco:")},
                                {"NRAGENCIA", QStringLiteral("Agencia:")},
                                {"NRCONTACORRENTE", QStringLiteral("Conta Corrente:")},
                                {"NRCHEQUE", QStringLiteral("Nr Cheque:")},
                                {"DATAPAGAMENTO", QStringLiteral("Data do Pagto:"), DatePicture}},
        -1, orderKey(false));
    connect(m_garments.get(), &OrderRowsPane::rowChosen, this, &CadastraServico::showPhoto);
    connect(m_garments.get(), &OrderRowsPane::rowActivated, this,
            &CadastraServico::changeGarment);
    connect(m_payments.get(), &OrderRowsPane::rowActivated, this,
            &CadastraServico::changePayment);
    // Insert and Delete on a list act unless Enter moves between fields, which swallows them.
    const auto listKey = [this](OrderRowsPane* pane, auto signal, void (CadastraServico::*act)()) {
        connect(pane, signal, this, [this, act] {
            if (!app().enterAsTab)
                (this->*act)();
        });
    };
    listKey(m_garments.get(), &OrderRowsPane::insertRequested, &CadastraServico::insertGarment);
    listKey(m_garments.get(), &OrderRowsPane::deleteRequested, &CadastraServico::deleteGarment);
    listKey(m_payments.get(), &OrderRowsPane::insertRequested, &CadastraServico::insertPayment);
    listKey(m_payments.get(), &OrderRowsPane::deleteRequested, &CadastraServico::deletePayment);

    connect(m_ui->Insert, &QPushButton::clicked, this, &CadastraServico::insertGarment);
    connect(m_ui->Change, &QPushButton::clicked, this, &CadastraServico::changeGarment);
    connect(m_ui->Delete, &QPushButton::clicked, this, &CadastraServico::deleteGarment);
    connect(m_ui->Insert_2, &QPushButton::clicked, this, &CadastraServico::insertPayment);
    connect(m_ui->Change_2, &QPushButton::clicked, this, &CadastraServico::changePayment);
    connect(m_ui->Delete_2, &QPushButton::clicked, this, &CadastraServico::deletePayment);
    connect(m_ui->OK_1, &QPushButton::clicked, this, &CadastraServico::pressFinish);
    connect(m_ui->OK_2, &QPushButton::clicked, this, &CadastraServico::pressSecondCopy);
    connect(m_ui->Cancela, &QPushButton::clicked, this, &CadastraServico::pressCancela);
    connect(m_ui->Saida, &QPushButton::clicked, this, &CadastraServico::pressSaida);
    connect(m_ui->Help, &QPushButton::clicked, this,
            [this] { frame().showHelpTip(m_ui->Help); });
    connect(m_ui->CallLookup, &QPushButton::clicked, this, &CadastraServico::pressClientLookup);
    connect(m_ui->BUTTON_EDITOR, &QPushButton::clicked, this, &CadastraServico::openPhotoEditor);

    // The deliverer and the telephone typed are taken as they are left for another field, or
    // by the action the clerk gives from them; leaving them for "Cancela", "&Saída" or "&Ajuda"
    // takes nothing.
    shell::markCancelButton(*m_ui->Cancela);
    shell::markCancelButton(*m_ui->Saida);
    shell::markHelpButton(*m_ui->Help);
    shell::checkOnLeaving(*this, *m_ui->SER_CodigoEntregador, [this] {
        bool ok = false;
        const int code = m_ui->SER_CodigoEntregador->text().trimmed().toInt(&ok);
        rec().codigoEntregador = ok ? code : 0;
        return delivererAccepted();
    });
    for (QWidget* w : historyControls()) {
        w->installEventFilter(this);
        m_historyControls.insert(w);
    }
    // The tabs' other controls: their scroll keys go to the tab's list (the lists' own keys
    // are their panes').
    for (QWidget* tab : {m_ui->Tab_1, m_ui->Tab_2})
        for (QWidget* w : tab->findChildren<QWidget*>())
            if (w != m_ui->List && w != m_ui->List_2 && !m_ui->List->isAncestorOf(w)
                && !m_ui->List_2->isAncestorOf(w) && !m_historyControls.contains(w))
                w->installEventFilter(this);
    connect(m_ui->CurrentTab, &QTabWidget::currentChanged, this,
            [this] { applyToolbarSetup(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && isAncestorOf(now))
            applyToolbarSetup();
    });
    shell::checkOnLeaving(*this, *m_ui->SER_Telefone,
                          [this] { return phoneAccepted(m_ui->SER_Telefone->text().trimmed()); });
}

void CadastraServico::bindKeys()
{
    const auto key = [this](QKeySequence sequence, std::function<void()> action) {
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, std::move(action));
    };
    const auto onTab = [this](int tab) { return m_ui->CurrentTab->currentIndex() == tab; };
    const auto locked = [this] {
        const OrderFormState& state = orderFormState(app());
        return state.consultMode || state.handOverMode;
    };
    key(Qt::Key_F2, [=, this] {
        if (onTab(1) && !orderFormState(app()).consultMode)
            insertPayment();
        else if (onTab(0) && !locked())
            insertGarment();
    });
    key(Qt::Key_F4, [=, this] {
        if (onTab(1) && !orderFormState(app()).consultMode)
            changePayment();
        else if (onTab(0) && !locked())
            changeGarment();
    });
    key(Qt::Key_F6, [=, this] {
        if (onTab(1) && !orderFormState(app()).consultMode)
            deletePayment();
        else if (onTab(0) && !locked())
            deleteGarment();
    });
    key(Qt::Key_F7, [=, this] {
        if (m_openingRequest == Request::Insert && !locked())
            pressClientLookup();
    });
    // A new order has no "2a Via": F10 there is left to the frame's menu bar, as in every window
    // where the key has no job of its own.
    if (m_openingRequest != Request::Insert)
        key(Qt::Key_F10, [this] {
            if (m_ui->OK_2->isVisible())
                pressSecondCopy();
        });
    key(Qt::Key_F11, [this] {
        if (!orderFormState(app()).consultMode && m_ui->OK_1->isVisible())
            pressFinish();
    });
    key(Qt::Key_Escape, [this] {
        if (orderFormState(app()).consultMode)
            finish(m_localResponse);
    });
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), [this] {
        if (QApplication::focusWidget() == m_ui->CLI_NOME || m_ui->CLI_NOME->underMouse())
            auditClientName();
    });
    key(QKeySequence(Qt::CTRL | Qt::Key_F8), [this] { frame().defineRights(); });
    m_ui->CLI_NOME->setFocusPolicy(Qt::StrongFocus);
}

// ---- Opening ----------------------------------------------------------------------------------

void CadastraServico::onOpened()
{
    if (openWithoutWindow())
        return;
    orderFormState(app()).orderFormOpen = true;
    m_windowShown = true;
    m_ui->Tab3->setEnabled(true);
    if (rec().baixaServico != 1)
        m_ui->CurrentTab->removeTab(m_ui->CurrentTab->indexOf(m_ui->Tab3));
    layOutModes();
    applyRights();
    const startup::ServicoRecord& o = rec();
    readDelivererAndClient();
    fitEntries();
    showOrder();
    reloadLists();
    showRecentPayments();
    if (orderFormState(app()).handOverMode || request() == Request::Change) {
        QApplication::beep();
        shell::OrderPrintRequest shown;
        shown.procedure = QString::fromLatin1(shell::called::MostraRecibo);
        shown.deliverer = o.codigoEntregador;
        shown.order = static_cast<std::int32_t>(o.numeroServico.raw());
        print(shown);
    }
    if (m_openingRequest == Request::Insert) {
        rec().codigoEntregador = app().currentDeliverer != 0 ? app().currentDeliverer : 1;
        QMetaObject::invokeMethod(this, [this] { delivererAccepted(); }, Qt::QueuedConnection);
    }
    m_ui->SER_CodigoEntregador->setFocus();
    QMetaObject::invokeMethod(this, &CadastraServico::keepWithinArea, Qt::QueuedConnection);
    applyToolbarSetup();
    m_untypedHeader = headerState();
}

// The deliverer and the client of the order as the buffer holds it. The client by its code: not
// by the telephone, which the client may lack or have given up to another client since. Code 0,
// or a client gone, reads none.
void CadastraServico::readDelivererAndClient()
{
    const startup::ServicoRecord& o = rec();
    auto& deliverers = context().tables().table(startup::entregadorTable());
    deliverers.rec = startup::EntregadorRecord{};
    deliverers.rec.codigo = o.codigoEntregador;
    if (!deliverers.get(QStringLiteral("CHAVE_01")))
        deliverers.rec = startup::EntregadorRecord{};
    auto& clients = context().tables().table(startup::clientesTable());
    clients.rec = startup::ClientesRecord{};
    clients.rec.codigo = static_cast<std::uint32_t>(std::max(o.codigoCliente, 0));
    if (clients.rec.codigo == 0 || !clients.get(QStringLiteral("CHAVE_01")))
        clients.rec = startup::ClientesRecord{};
    m_client = clients.rec;
}

// The delete's question: the stock one, or, for an order with payments, one in its words that
// names the payments and their total (the delete takes them with it). True for OK. A failed
// read of the payments is told and asks nothing.
bool CadastraServico::askDelete()
{
    auto& data = context().data();
    QString question;
    if (const auto s = orderDeleteQuestion(data, rec(), question); !s) {
        startup::SaveFileError(data, s);
        startup::ShowStockMessageFor(data, 35, QStringLiteral("PAGAMENTO"));
        return false;
    }
    if (question.isEmpty())
        return startup::ShowStockMessageOnly(data, 32) == static_cast<int>(MessageButton::Ok);
    startup::MessageRequest asked = startup::composeStockMessage(32, {}, {}, {}, 0)->request;
    asked.text = question;
    return app().messages->show(asked) == static_cast<int>(MessageButton::Ok);
}

// Delete and cancel run without a window. True when the form ended here.
bool CadastraServico::openWithoutWindow()
{
    auto& data = context().data();
    const bool withoutWindow =
        request() == Request::Delete
        || (request() == Request::Change && orderFormState(app()).cancelMode);
    if (withoutWindow && parentWidget())
        parentWidget()->hide();
    if (request() == Request::Delete) {
        m_closeApproved = true;
        Response response = Response::Cancelled;
        // The clerk answers for the order the form holds: changed at another station since
        // (a payment taken, its receipt printed), or gone, nothing is deleted, and the browse
        // reads its page again as the orders are stored.
        if (askDelete()) {
            for (;;) {
                const HeldWrite written = writeHeldOrder(true);
                if (written == HeldWrite::Written)
                    response = Response::Completed;
                if (written != HeldWrite::Failed
                    || startup::ShowStockMessageFor(data, 18, QStringLiteral("SERVICO"))
                           != static_cast<int>(MessageButton::Sim))
                    break;
            }
        }
        orderFormState(app()).orderGone = false;
        finish(response);
        return true;
    }
    if (request() == Request::Change && orderFormState(app()).cancelMode) {
        m_closeApproved = true;
        if (app().messages->show({QStringLiteral("Vai cancelar a Nota"), QStringLiteral("Aviso"),
                                  MessageIcon::Question, {MessageButton::Sim, MessageButton::Nao},
                                  MessageButton::Nao})
            == static_cast<int>(MessageButton::Sim)) {
            const startup::ServicoRecord asRead = rec();
            for (;;) {
                cancelOrder(rec(), app().operatorSession.name, platform::today());
                if (closedDateRefused(orderVerdict(data, asRead, rec())))
                    break;
                // Changed by another station since it was read (told): the clerk answered for
                // the order as read, so it is not cancelled over that change. Gone (told once):
                // there is nothing to try again.
                if (writeHeldOrder() != HeldWrite::Failed
                    || startup::ShowStockMessageFor(data, 16, QStringLiteral("SERVICO"))
                           == static_cast<int>(MessageButton::Nao))
                    break;
            }
        }
        orderFormState(app()).orderGone = false;
        finish(Response::Cancelled);
        return true;
    }
    return false;
}

void CadastraServico::layOutModes()
{
    auto& state = orderFormState(app());
    const bool insert = m_openingRequest == Request::Insert;
    QTabWidget* tabs = m_ui->CurrentTab;
    if (!insert) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_ui->CallLookup,
                                                          m_ui->SER_CodigoEntregador,
                                                          m_ui->SER_NumeroServico,
                                                          m_ui->SER_Telefone})
            w->setEnabled(false);
        m_ui->Cancela->setVisible(false);
    }
    const bool paymentTab = insert ? false
                                   : state.handOverMode || state.consultMode
                                         || (request() == Request::Change
                                             && rec().baixaServico == 0);
    tabs->setTabVisible(tabs->indexOf(m_ui->Tab_2), paymentTab);
    if (insert) {
        m_ui->OK_2->setVisible(false);
        m_ui->List->setVisible(false);
        m_ui->List->setEnabled(false);
    }
    m_printReceipt = false;
    showStatus();
    // Paid exactly, nothing is taken at the hand-over; an over-paid order still opens its
    // payment (at 0,00) so that the amount owed back can be settled there.
    if (rec().valorServico.raw() > 0 && rec().valorPago == rec().valorServico
        && rec().reciboEmitido == 0)
        state.handOverMode = false;
    if (state.handOverMode) {
        rec().dataEntrega = platform::today();
        lockHeader();
        m_ui->OK_1->setText(QStringLiteral("F11 Finaliza Entrega"));
        tabs->setCurrentWidget(m_ui->Tab_2);
    }
    if (state.consultMode)
        layOutConsultation();
}

// The header's controls: from the deliverer to the six-month total.
void CadastraServico::lockHeader()
{
    for (QWidget* w : m_ui->Tab_1->findChildren<QWidget*>())
        if (w != m_ui->List && !m_ui->List->isAncestorOf(w))
            w->setEnabled(false);
}

void CadastraServico::layOutConsultation()
{
    lockHeader();
    m_ui->Panel2->setEnabled(false);
    for (QPushButton* b : {m_ui->Insert, m_ui->Change, m_ui->Delete, m_ui->Insert_2,
                           m_ui->Change_2, m_ui->Delete_2})
        b->setVisible(false);
    m_ui->OK_1->setText(QStringLiteral("OK"));
    setHelpTip(m_ui->OK_1, QStringLiteral("Grava e sai"));
    m_ui->OK_2->setEnabled(true);
    m_ui->OK_1->setEnabled(true);
    // The keys go to the second copy, or, without it, to the first button left. A cancelled
    // order is only looked at and left: the keys go to "&Saída", which stores and prints
    // nothing (its second copy is there for a click or F10).
    QTimer::singleShot(0, this, [this] {
        const bool cancelled = startup::isCancelledOrder(rec());
        for (QPushButton* b : {m_ui->OK_2, m_ui->OK_1, m_ui->Saida})
            if (b->isVisible() && (!cancelled || b == m_ui->Saida)) {
                b->setFocus();
                return;
            }
    });
}

void CadastraServico::onlyShowSettledOrder()
{
    auto& state = orderFormState(app());
    state.handOverMode = false;
    state.consultMode = true;
    // Nothing is left to store, finish or give back: the form closes as a consultation does.
    m_closeApproved = true;
    m_ui->Cancela->setVisible(false);
    setWindowTitle(QStringLiteral("Visualiza Registro"));
    m_ui->LOC_SomenteLeitura->setText(settledElsewhereText(rec()));
    m_ui->LOC_SomenteLeitura->setVisible(true);
    layOutConsultation();
    applyToolbarSetup();
}

// The rights of "2a Via", "Finaliza" and "Cancela" hold from the opening on, on every path.
void CadastraServico::applyRights()
{
    const std::uint32_t rights = frame().readRights();
    m_ui->OK_2->setVisible(m_openingRequest != Request::Insert && (rights & SecondCopyRight));
    m_ui->OK_1->setVisible((rights & FinishRight) != 0);
    m_ui->Cancela->setVisible(m_openingRequest == Request::Insert
                              && !orderFormState(app()).consultMode && (rights & CancelRight));
}

// A larger screen font may make the window taller than the frame's area: it then keeps to the
// area, its lists giving up rows (the header and the buttons stay whole).
void CadastraServico::keepWithinArea()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area)
        return;
    const QRect room = area->viewport()->rect();
    QRect place = sub->geometry();
    place.setSize(place.size().boundedTo(room.size()));
    if (place.bottom() > room.bottom())
        place.moveBottom(room.bottom());
    if (place.right() > room.right())
        place.moveRight(room.right());
    place.moveTopLeft(QPoint(std::max(place.left(), 0), std::max(place.top(), 0)));
    if (place != sub->geometry())
        sub->setGeometry(place);
}

// The entries as wide as what they show at the window's font (a date, a 9-digit number).
void CadastraServico::fitEntries()
{
    const QFontMetrics metrics(m_ui->SER_Telefone->font());
    const auto fit = [&metrics](QLineEdit* e, const QString& widest) {
        e->setFixedWidth(metrics.horizontalAdvance(widest) + 2 * metrics.averageCharWidth()
                         + 8);
    };
    fit(m_ui->SER_CodigoEntregador, QStringLiteral("0000000"));
    fit(m_ui->SER_Telefone, QStringLiteral("(00) 00000-0000"));
    fit(m_ui->SER_NumeroServico, QStringLiteral("999.999.999"));
    fit(m_ui->SER_DataLancamento, QStringLiteral("00/00/0000"));
    fit(m_ui->SER_DataPrevistaEntrega, QStringLiteral("00/00/0000"));
    fit(m_ui->SER_NossoNumero, QStringLiteral("WWWWWWWWWW"));
}

void CadastraServico::showOrder()
{
    const startup::ServicoRecord& o = rec();
    // An entry the user is on keeps its whole text selected: typing replaces it.
    using shell::frames::showInEntry;
    showInEntry(m_ui->SER_CodigoEntregador,
                o.codigoEntregador ? formatted(u"@n06", o.codigoEntregador, 0) : QString());
    m_ui->ENT_NOME->setText(context().tables().table(startup::entregadorTable()).rec.nome);
    showInEntry(m_ui->SER_Telefone, o.telefone.trimmed());
    showInEntry(m_ui->SER_NumeroServico, o.numeroServico.isZero()
                                             ? QString()
                                             : formatted(u"@N11", o.numeroServico.raw(), 0));
    showInEntry(m_ui->SER_DataLancamento, dateText(o.dataLancamento));
    showInEntry(m_ui->SER_DataPrevistaEntrega, dateText(o.dataPrevistaEntrega));
    showInEntry(m_ui->SER_NossoNumero, o.nossoNumero.trimmed());
    showInEntry(m_ui->SER_Obs, o.obs.trimmed());
    const auto check = [](QButtonGroup* g, int id) {
        if (QAbstractButton* b = g->button(id)) {
            b->setChecked(true);
        } else {
            g->setExclusive(false);
            for (QAbstractButton* each : g->buttons())
                each->setChecked(false);
            g->setExclusive(true);
        }
    };
    const auto kind = [](const QString& k) {
        return k.trimmed() == QLatin1String("B") ? 0 : k.trimmed() == QLatin1String("D") ? 1 : -1;
    };
    check(m_coleta, kind(o.tipoColeta));
    check(m_entrega, kind(o.tipoEntrega));
    check(m_sinal, o.sinal == 1 ? 0 : 1);
    showClient();
}

void CadastraServico::showClient()
{
    // Without a client read, the name the order holds, which its save keeps.
    m_ui->CLI_NOME->setText((m_client.codigo != 0 ? m_client.nome : rec().nomeCliente).trimmed());
    m_ui->Circulo->setVisible(m_client.codigo != 0);
    if (m_client.codigo == 0)
        return;
    if (const auto color = clientCreditColor(m_client.status)) {
        const QColor c(int(*color & 0xFF), int((*color >> 8) & 0xFF), int((*color >> 16) & 0xFF));
        m_ui->Circulo->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 11px;")
                                         .arg(c.name()));
    }
}

// The controls into the order's buffer; a date that is no date is refused with its message.
bool CadastraServico::readControls()
{
    startup::ServicoRecord& o = rec();
    for (QLineEdit* e : {m_ui->SER_DataLancamento, m_ui->SER_DataPrevistaEntrega}) {
        if (!typedDate(e)) {
            showStop(QStringLiteral("Data inválida: informe dia/mês/ano"));
            m_ui->CurrentTab->setCurrentWidget(m_ui->Tab_1);
            e->setFocus();
            return false;
        }
    }
    o.dataLancamento = *typedDate(m_ui->SER_DataLancamento);
    o.dataPrevistaEntrega = *typedDate(m_ui->SER_DataPrevistaEntrega);
    o.nossoNumero = m_ui->SER_NossoNumero->text().trimmed();
    o.obs = m_ui->SER_Obs->text().trimmed();
    const auto kind = [](QButtonGroup* g) {
        return g->checkedId() == 0   ? QStringLiteral("B")
               : g->checkedId() == 1 ? QStringLiteral("D")
                                     : QString();
    };
    o.tipoColeta = kind(m_coleta);
    o.tipoEntrega = kind(m_entrega);
    o.sinal = m_sinal->checkedId() == 0 ? 1 : 0;
    return true;
}

// A text typed into the order that its file cannot store is told at its entry before anything is
// asked or written; true when one was.
bool CadastraServico::refuseUnstorableText()
{
    const auto text =
        shell::frames::unstorableText(context().tables().table(startup::servicoTable()));
    if (!text)
        return false;
    QWidget* control = text->field == QLatin1String("OBS")           ? m_ui->SER_Obs
                       : text->field == QLatin1String("NOSSONUMERO") ? m_ui->SER_NossoNumero
                                                                      : nullptr;
    shell::frames::tellRefusal(*app().messages,
                               shell::frames::unstorableTextRefusal(*text, control));
    return true;
}

// ---- Lists and totals -------------------------------------------------------------------------

// "* INCOMPLETO *" for an order opened again that was never completed (F11 completes it); else
// the order's state.
void CadastraServico::showStatus()
{
    m_ui->LOC_Status->setText(m_openingRequest != Request::Insert && isIncomplete(rec())
                                  ? incompleteText()
                                  : statusText(rec()));
}

// Both lists read again for the order's key and the totals summed; a failed read, or the
// order no longer stored, closes the form (stock message 35). False when the form closes.
bool CadastraServico::reloadLists()
{
    // The rows are read by the order's key: they are this order's only while the record the
    // form read is stored. Gone (deleted at another station, its number perhaps taken by a new
    // order since), the form shows no other order's rows: it tells so once and ends.
    // Checked once the rows are read: the record stored there still, it was stored all along
    // (a position is never another record's), so the rows read were its own.
    m_garments->reload();
    m_payments->reload();
    const startup::ServicoRecord& o = rec();
    OrderTotals totals;
    QString failed;
    const auto s = readOrderTotals(context().data(), o.codigoEntregador, o.numeroServico.raw(),
                                   totals, &failed);
    startup::HeldOrder record = held();
    record.version = 0;   // whatever change: the rows are read for the record
    if (const auto check = startup::checkHeldOrder(context().data(), record);
        check.is(platform::tables::Code::RecordNotFound)) {
        tellOrderGone(context().data(), check, orderFormState(app()));
        QMetaObject::invokeMethod(this, [this] { endForGoneOrder(); }, Qt::QueuedConnection);
        return false;
    }
    if (!s || m_garments->list().closeRequested() || m_payments->list().closeRequested()) {
        if (!s) {
            startup::SaveFileError(context().data(), s);
            startup::ShowStockMessageFor(context().data(), 35, failed);
        }
        QMetaObject::invokeMethod(this, [this] { finish(m_localResponse); },
                                  Qt::QueuedConnection);
        return false;
    }
    auto& state = orderFormState(app());
    state.totalItems = totals.items;
    state.totalPaid = totals.paid;
    m_ui->QtdeTotal->setText(formatted(u"@n5.", totals.pieces, 0));
    const bool garments = !m_garments->isEmpty();
    m_ui->Change->setEnabled(garments);
    m_ui->Delete->setEnabled(garments);
    const bool payments = !m_payments->isEmpty();
    m_ui->Change_2->setEnabled(payments);
    m_ui->Delete_2->setEnabled(payments && !state.consultMode);
    showTotals();
    showPhoto();
    return true;
}

bool CadastraServico::takeStoredOrder()
{
    auto& state = orderFormState(app());
    state.orderReread = false;
    // Settled meanwhile at another station (handed over, or cancelled): the form only shows it,
    // as a consultation of the settled order would; no hand-over of its own dates it.
    const bool settledElsewhere = !state.consultMode && settledSinceRead(m_primed, rec());
    m_primed = rec();
    if (settledElsewhere)
        onlyShowSettledOrder();
    // A hand-over still dates the order today, as at the opening.
    if (state.handOverMode)
        rec().dataEntrega = platform::today();
    // Every copy the form kept of what it read goes: the client and the deliverer are the
    // stored order's (the save copies the client into the order); what the entries show next
    // is put there by the form, not typed.
    readDelivererAndClient();
    showStatus();
    if (!reloadLists())
        return false;
    showOrder();
    showRecentPayments();
    return true;
}

bool CadastraServico::tookOrderChangedElsewhere()
{
    const startup::ServicoRecord held = rec();
    if (!orderChangedSinceRead(context().data(), orderFormState(app())))
        return false;
    if (orderFormState(app()).orderGone) {
        endForGoneOrder();
        return true;
    }
    // What was typed stays in the history record, as the message says ('Ditto').
    app().formHistory[QString::fromLatin1(Name)] = startup::servicoTable().toRecord(held);
    takeStoredOrder();
    return true;
}

void CadastraServico::tellOrderChangedElsewhere(const platform::tables::Status& status)
{
    startup::SaveFileError(context().data(), status);
    startup::ShowStockMessageOnly(context().data(), 38);
    takeStoredOrder();
}

void CadastraServico::endForGoneOrder()
{
    orderFormState(app()).orderGone = false;
    m_closeApproved = true;
    finish(m_localResponse);
}

void CadastraServico::showTotals()
{
    const auto& state = orderFormState(app());
    m_ui->GLO_TotalItem->setText(formatted(u"@n-12.`2", state.totalItems.raw(), 2));
    m_ui->GLO_TotalItem_2->setText(formatted(u"@n12.`2", state.totalItems.raw(), 2));
    m_ui->GLO_TotalPago->setText(formatted(u"@n12.`2", state.totalPaid.raw(), 2));
    // Below 0 when the order is paid above its total: what is owed back to the client.
    m_ui->LOC_ValorDevido->setText(
        formatted(u"@n-12.`2", amountOwed(state.totalItems, state.totalPaid).raw(), 2));
}

void CadastraServico::showPhoto()
{
    const auto& item = context().tables().table(startup::itensTable()).rec;
    QPixmap photo;
    if (!m_garments->isEmpty() && !item.imagem.isEmpty() && photo.loadFromData(item.imagem))
        m_ui->IMAGE1->setPixmap(photo.scaled(m_ui->IMAGE1->size() - QSize(4, 4),
                                             Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_ui->IMAGE1->clear();
}

void CadastraServico::resizeEvent(QResizeEvent* event)
{
    ProcedureWindow::resizeEvent(event);
    if (!m_windowShown)
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isClosed() || isCalling())
                return;
            m_garments->fitRows();
            m_payments->fitRows();
        },
        Qt::QueuedConnection);
}

bool CadastraServico::event(QEvent* event)
{
    // A gain of focus reads the rights again and sets the toolbar up for the form.
    if (event->type() == QEvent::WindowActivate && m_windowShown && !isClosed()) {
        applyRights();
        applyToolbarSetup();
    }
    if (event->type() == QEvent::FontChange && m_windowShown) {
        fitEntries();
        QMetaObject::invokeMethod(this, &CadastraServico::keepWithinArea, Qt::QueuedConnection);
    }
    return ProcedureWindow::event(event);
}

// ---- Deliverer, numbering and client ----------------------------------------------------------

// The deliverer's code chooses the deliverer, whose book numbers the new order. False when the
// deliverer lookup opened (a code no deliverer has) or the numbering was refused (told).
bool CadastraServico::delivererAccepted()
{
    if (isClosed() || m_numbered)
        return true;
    const std::int32_t code = rec().codigoEntregador;
    auto& deliverers = context().tables().table(startup::entregadorTable());
    if (code != 0) {
        deliverers.rec = startup::EntregadorRecord{};
        deliverers.rec.codigo = code;
        if (!deliverers.get(QStringLiteral("CHAVE_01"))) {
            callNamed(shell::called::LookupEntregador, Request::Select,
                      [this](Response response, int) {
                          if (response != Response::Completed) {
                              m_ui->SER_CodigoEntregador->setFocus();
                              return;
                          }
                          rec().codigoEntregador =
                              context().tables().table(startup::entregadorTable()).rec.codigo;
                          showOrder();
                          numberOrder();
                      });
            return false;
        }
    }
    showOrder();
    if (code != 0)
        numberOrder();
    return !isClosed() && (code == 0 || m_numbered);
}

void CadastraServico::numberOrder()
{
    if (m_openingRequest != Request::Insert || m_numbered || rec().codigoEntregador == 0)
        return;
    auto& data = context().data();
    for (;;) {
        const NumberingResult r = AllocateOrderNumber(data, rec().codigoEntregador, m_primed,
                                                      app().operatorSession.name,
                                                      platform::today());
        switch (r.outcome) {
        case NumberingOutcome::Numbered:
            // The order added is the one the form holds from now on, watched as an order
            // opened from the list is: another station's change of it is found at every save.
            holdOrderAsRead();
            startup::armHeldOrder(*m_servico, held());
            m_numbered = true;
            m_ui->SER_CodigoEntregador->setEnabled(false);
            // The order exists from now on: its payments (a deposit) may be taken at once.
            m_ui->CurrentTab->setTabVisible(m_ui->CurrentTab->indexOf(m_ui->Tab_2), true);
            rec().dataPrevistaEntrega =
                deliveryForecast(platform::today(), m_settings.qtdadeDiasEntrega);
            showOrder();
            reloadLists();
            m_untypedHeader = headerState();
            return;
        case NumberingOutcome::BookFinished:
        case NumberingOutcome::NoDeliverer:
            app().messages->show({bookFinishedMessage(), QStringLiteral("Aviso"),
                                  MessageIcon::Stop, {MessageButton::Ok}, MessageButton::Ok});
            rec().codigoEntregador = 0;
            showOrder();
            m_ui->SER_CodigoEntregador->setEnabled(true);
            m_ui->SER_CodigoEntregador->setFocus();
            return;
        case NumberingOutcome::ClosedDate:
            // Closed at another station since the browse let the new order in.
            showStop(closedDateMessage(r.closedDay));
            m_closeApproved = true;
            finish(Response::Cancelled);
            return;
        case NumberingOutcome::Collided:
            startup::SaveFileError(data, r.status);
            if (startup::ShowStockMessageOnly(data, 25) == static_cast<int>(MessageButton::Tentar))
                continue;
            m_closeApproved = true;
            finish(Response::Cancelled);
            return;
        case NumberingOutcome::Failed:
            startup::SaveFileError(data, r.status);
            startup::ShowStockMessageFor(data, 35, QStringLiteral("SERVICO"));
            m_closeApproved = true;
            finish(Response::Cancelled);
            return;
        }
    }
}

// A telephone typed chooses its client; the order takes it only with the client. False when
// no client has it: the client lookup opens.
bool CadastraServico::phoneAccepted(const QString& phone)
{
    auto& clients = context().tables().table(startup::clientesTable());
    if (!phone.isEmpty()) {
        clients.rec = startup::ClientesRecord{};
        clients.rec.telefones = phone;
        if (clients.get(QStringLiteral("CHAVE_04"))) {
            clientChosen();
            return true;
        }
    }
    callClientLookup();
    return false;
}

// The lookup button and F7: what was typed is taken first.
void CadastraServico::pressClientLookup()
{
    if (shell::completeTypedEntries(*this))
        callClientLookup();
}

void CadastraServico::callClientLookup()
{
    auto& clients = context().tables().table(startup::clientesTable());
    clients.rec = startup::ClientesRecord{};
    clients.rec.telefones = m_ui->SER_Telefone->text().trimmed();
    callNamed(shell::called::PesquisaClientes, Request::Select,
              [this](Response response, int) {
                  if (response != Response::Completed) {
                      m_ui->SER_Telefone->setFocus();
                      return;
                  }
                  clientChosen();
              });
}

void CadastraServico::clientChosen()
{
    m_client = context().tables().table(startup::clientesTable()).rec;
    rec().telefone = m_client.telefones;
    m_ui->SER_Telefone->setText(m_client.telefones.trimmed());
    showClient();
    showRecentPayments();
}

void CadastraServico::showRecentPayments()
{
    if (m_client.codigo == 0) {
        m_ui->LOC_TotalCliente->clear();
        return;
    }
    Money total;
    if (const auto s = sumClientRecentPayments(context().data(),
                                               static_cast<std::int32_t>(m_client.codigo),
                                               platform::today(), total);
        !s) {
        startup::SaveFileError(context().data(), s);
        startup::ShowStockMessageFor(context().data(), 35, QStringLiteral("SERVICO"));
        return;
    }
    m_ui->LOC_TotalCliente->setText(formatted(u"@N15.`2", total.raw(), 2));
}

void CadastraServico::auditClientName()
{
    auto& clients = context().tables().table(startup::clientesTable());
    if (m_client.codigo == 0)
        return;
    clients.rec = m_client;
    const auto& audit = app().services.browseAuditField;
    if (!audit) {
        shell::procedureNotDefined(context(), QStringLiteral("BrowseAUDITField"));
        return;
    }
    audit(context(), this, clients, QStringLiteral("CLI:NOME"),
          clients.decl().declaredField(QStringLiteral("NOME")).picture);
    m_client = clients.rec;
    showClient();
}

// ---- Garments and payments --------------------------------------------------------------------

void CadastraServico::insertGarment()
{
    if (isCalling() || orderFormState(app()).consultMode || orderFormState(app()).handOverMode
        || !shell::completeTypedEntries(*this))
        return;
    if (!m_ui->List->isVisible()) {
        // The first garment of a new order: its header is saved first.
        m_saveHeaderFirst = true;
        save();
        return;
    }
    if (closedDateRefused(garmentVerdict(context().data(), m_primed)))
        return;
    m_ui->SER_CodigoEntregador->setEnabled(false);
    runRows(*m_garments, Request::Insert, false);
}

void CadastraServico::changeGarment()
{
    const OrderFormState& state = orderFormState(app());
    if (!state.consultMode && !state.handOverMode && !m_garments->isEmpty()
        && shell::completeTypedEntries(*this)
        && !closedDateRefused(garmentVerdict(context().data(), m_primed)))
        runRows(*m_garments, Request::Change, false);
}

void CadastraServico::deleteGarment()
{
    const OrderFormState& state = orderFormState(app());
    if (!state.consultMode && !state.handOverMode && !m_garments->isEmpty()
        && shell::completeTypedEntries(*this)
        && !closedDateRefused(garmentVerdict(context().data(), m_primed)))
        runRows(*m_garments, Request::Delete, false);
}

// A payment is checked against its own date; a new one against the date it is given, in the
// payment form. A garment against the day its order was taken.
bool CadastraServico::closedDateRefused(const ClosedDateVerdict& verdict)
{
    if (!verdict.status) {
        startup::SaveFileError(context().data(), verdict.status);
        startup::ShowStockMessageFor(context().data(), 35, QStringLiteral("FECHAMENTO"));
        return true;
    }
    if (verdict.refused())
        showStop(verdict.message());
    return verdict.refused();
}

// A new payment is dated today: a closed today refuses it before the payment form opens.
void CadastraServico::insertPayment()
{
    if (isCalling() || orderFormState(app()).consultMode || !m_ui->Insert_2->isEnabled())
        return;
    if (!closedDateRefused(paymentVerdict(context().data(), {}, platform::today()))
        && shell::completeTypedEntries(*this))
        runRows(*m_payments, Request::Insert, true);
}

void CadastraServico::changePayment()
{
    if (orderFormState(app()).consultMode || m_payments->isEmpty()
        || !shell::completeTypedEntries(*this))
        return;
    const auto paid = context().tables().table(startup::pagamentoTable()).rec.dataPagamento;
    if (!closedDateRefused(paymentVerdict(context().data(), paid, {})))
        runRows(*m_payments, Request::Change, true);
}

void CadastraServico::deletePayment()
{
    if (orderFormState(app()).consultMode || m_payments->isEmpty()
        || !shell::completeTypedEntries(*this))
        return;
    const auto paid = context().tables().table(startup::pagamentoTable()).rec.dataPagamento;
    if (!closedDateRefused(paymentVerdict(context().data(), paid, {})))
        runRows(*m_payments, Request::Delete, true);
}

void CadastraServico::runRows(OrderRowsPane& pane, Request request, bool payments)
{
    if (isCalling() || pane.loop().running())
        return;
    // What was typed in the header goes into the order first: the item form reads the order
    // and moves its forecast date, which the form then shows and saves.
    if (!readControls())
        return;
    Request first = pane.loop().start(request);
    if (first == Request::None) {
        pane.show();
        return;
    }
    const OrderTotals before{orderFormState(app()).totalItems, orderFormState(app()).totalPaid};
    // Each call's continuation holds the loop's function while that call is open; the function
    // itself holds it only weakly, or the two would keep each other for ever.
    auto call = std::make_shared<std::function<void(Request)>>();
    *call = [this, &pane, payments, before, loop = std::weak_ptr(call)](Request r) {
        const auto call = loop.lock();
        const bool settledBefore = rec().baixaServico != 0;
        const Continuation next = [this, &pane, payments, before, settledBefore, call,
                                   r](Response response, int navigation) {
            auto& state = orderFormState(app());
            // A payment confirmed arms the finish, as F11 does; one refused or left arms
            // nothing.
            if (payments && (r == Request::Insert || r == Request::Change)) {
                if (response == Response::Completed)
                    state.finishRequested = true;
                else
                    m_printReceipt = false;
            }
            // A row refused because another station deleted the order (told): the form has
            // nothing left to show or store.
            if (state.orderGone) {
                endForGoneOrder();
                return;
            }
            const Request again = pane.loop().next(response, navigation);
            if (again != Request::None) {
                (*call)(again);
                return;
            }
            // A row refused for another station's change of the order: the form shows the
            // order as it is now stored.
            const bool reread = state.orderReread;
            if (reread) {
                if (!takeStoredOrder())
                    return;
            } else {
                reloadLists();
                showStatus();
                // The item form moves the forecast date: a date the form put there is no
                // typing of the clerk's.
                const QStringList shown = headerState();
                showOrder();
                keepUntyped(shown);
            }
            pane.view().setFocus();
            applyToolbarSetup();
            if (!payments && !reread)
                warnOverPayment(before);
            if (!payments && !reread && settledBefore && rec().baixaServico == 0)
                tellReopenedOwing();
        };
        context().setNavigationRequest(0);
        if (payments)
            callProcedure(r,
                          [](shell::ProcedureContext& c) -> ProcedureWindow* {
                              return new CadastraItensPagamento(c);
                          },
                          next);
        else
            callNamed(shell::called::CadastraItensServico, r, next);
    };
    (*call)(first);
}

// A garment change left an order that had been handed over owing, and its store took it back
// among the open orders: the form shows it open, with its payments to take the rest, and the
// clerk is told where the order went.
void CadastraServico::tellReopenedOwing()
{
    QTabWidget* tabs = m_ui->CurrentTab;
    tabs->setTabVisible(tabs->indexOf(m_ui->Tab_2), true);
    app().messages->show({reopenedOwingNotice(rec()), QStringLiteral("Aviso"),
                          MessageIcon::Information, {MessageButton::Ok}, MessageButton::Ok});
}

// Garments taken off an order, or made cheaper, may leave it paid above its total: the clerk is
// told what to give back.
void CadastraServico::warnOverPayment(const OrderTotals& before)
{
    const auto& state = orderFormState(app());
    const QString warning = overPaymentWarning(before, {state.totalItems, state.totalPaid});
    if (!warning.isEmpty())
        app().messages->show({warning, QStringLiteral("Aviso"), MessageIcon::Exclamation,
                              {MessageButton::Ok}, MessageButton::Ok});
}

void CadastraServico::callNamed(const char* name, Request request, Continuation onFinished)
{
    // Whatever was not called ends as cancelled, so the form's chain goes on.
    if (shell::callNamedProcedure(*this, QString::fromLatin1(name), request, onFinished)
            != shell::NamedCall::Called
        && onFinished)
        onFinished(Response::Cancelled, 0);
}

// ---- Finishing, second copy, cancelling and leaving -------------------------------------------

void CadastraServico::pressFinish()
{
    if (isCalling() || isClosed() || !shell::completeTypedEntries(*this))
        return;
    auto& state = orderFormState(app());
    OrderTotals totals;
    totals.items = state.totalItems;
    totals.paid = state.totalPaid;
    if (!readControls() || refuseUnstorableText())
        return;
    // What F11 refuses or asks, it does from the order as stored.
    if (request() != Request::View && tookOrderChangedElsewhere())
        return;
    const FinishDecision d = decideFinish(rec(), totals, !m_garments->isEmpty(),
                                          m_settings.imprimeNota, state.receiptState);
    if (d.refusal == FinishDecision::Refusal::DepositMissing) {
        showStop(d.message);
        QTabWidget* tabs = m_ui->CurrentTab;
        tabs->setTabVisible(tabs->indexOf(m_ui->Tab_2), true);
        tabs->setCurrentWidget(m_ui->Tab_2);
        return;
    }
    if (d.refusal == FinishDecision::Refusal::NoGarments) {
        showStop(d.message);
        return;
    }
    state.receiptState = d.receiptState;
    m_printReceipt = d.printReceipt;
    if (d.actionStarted)
        m_actionStarted = true;
    applyRights();
    if (!(frame().rights() & FinishRight) || request() == Request::View)
        return;
    if (!offerGiveBack())
        return;
    // The finish is armed for its save only: an F11 refused or not stored leaves the form as
    // it was, and nothing later takes the order for finished.
    const bool armed = state.finishRequested;
    state.finishRequested = true;
    if (!save(0, true) && !isClosed())
        state.finishRequested = armed;
}

// Paid above the order's total at the hand-over: the clerk says whether the difference went back
// to the client. "Sim" stores it as today's withdrawal of this order, so that its payments come
// to its total and the hand-over question can settle it; "Não" stores nothing. False when it
// could not be stored (told): F11 then stops there.
bool CadastraServico::offerGiveBack()
{
    auto& state = orderFormState(app());
    const Money back = amountToGiveBack(state.totalItems, state.totalPaid);
    if (!state.handOverMode || back.isZero())
        return true;
    // The give-back is today's withdrawal: a closed today refuses it in the question's place.
    if (closedDateRefused(paymentVerdict(context().data(), {}, platform::today())))
        return false;
    if (!ask(giveBackQuestion(state.totalItems, state.totalPaid), MessageIcon::Question))
        return true;
    const RowWriteResult r =
        recordGiveBack(context().data(), held(), rec(), back, platform::today());
    switch (r.outcome) {
    case RowWriteOutcome::Written:
        return reloadLists();
    case RowWriteOutcome::ClosedDate:
        showStop(r.refusal);
        return false;
    case RowWriteOutcome::OrderChanged:
        // Another station changed the order since this form read it (it may have given the
        // money back already): nothing is stored, and the form shows the order as it is now.
        tellOrderChangedElsewhere(r.status);
        return false;
    case RowWriteOutcome::OrderGone:
        tellOrderGone(context().data(), r.status, state);
        endForGoneOrder();
        return false;
    case RowWriteOutcome::Changed:
    case RowWriteOutcome::Failed:
        break;
    }
    startup::SaveFileError(context().data(), r.status);
    startup::ShowStockMessageFor(context().data(), 14, r.table);
    return false;
}

void CadastraServico::pressSecondCopy()
{
    if (isCalling())
        return;
    // The rights as they are now, as F11 takes them: one taken away since the opening hides the
    // button, and a read refused (a restore begun in the folder) is told.
    applyRights();
    if (!(frame().rights() & SecondCopyRight) || !shell::completeTypedEntries(*this))
        return;
    if (m_garments->isEmpty()) {
        showStop(QStringLiteral("Você precisa pelo menos incluir um item"));
        return;
    }
    // The second copy is of the order as stored: changed elsewhere it is shown first (38), gone
    // it is told (35) and nothing prints.
    if (tookOrderChangedElsewhere())
        return;
    m_actionStarted = true;
    orderFormState(app()).receiptState = 1;
    for (const auto& r : secondCopyPrints(printSettingsOf(m_settings), rec())) {
        print(r);
        if (orderFormState(app()).orderGone) {
            endForGoneOrder();
            return;
        }
    }
    m_closeApproved = m_openingRequest != Request::Insert;
    finish(m_localResponse);
}

void CadastraServico::pressCancela()
{
    if (isCalling() || orderFormState(app()).consultMode || !(frame().rights() & CancelRight))
        return;
    if (!ask(QStringLiteral("Vai cancelar este lançamento ainda incompleto"),
             MessageIcon::Question))
        return;
    // The answer was for the order as the form holds it: changed elsewhere since, it is shown
    // as stored and nothing is cancelled (38); gone, that is told once and the form ends (35).
    if (tookOrderChangedElsewhere())
        return;
    // A new order without garments or payments goes, and its number back to the book while
    // the book stands at it; one with rows, or finished once, stays cancelled with its number.
    const bool keep = m_saved && orderFormState(app()).finishRequested;
    if (m_numbered && !keep) {
        const bool saved = m_saved;
        m_saved = false;
        if (!abandonNewOrder()) {
            m_saved = saved;
            return;
        }
    }
    if (m_saved) {
        // The order is the shop's: it stays, cancelled, with its number and the remark of a
        // cancellation, as the order browse's cancel leaves it, and as that cancel is refused on
        // a closed day: the order then stays as it was, open.
        startup::ServicoRecord cancelled = rec();
        cancelOrder(cancelled, app().operatorSession.name, platform::today());
        if (closedDateRefused(orderVerdict(context().data(), m_primed, cancelled)))
            return;
        rec() = cancelled;
        switch (writeHeldOrder()) {
        case HeldWrite::Written:
        case HeldWrite::Refused:
            break;
        case HeldWrite::Changed:
            // Changed by another station meanwhile (told, and read again as stored).
            takeStoredOrder();
            return;
        case HeldWrite::Gone:
            endForGoneOrder();
            return;
        case HeldWrite::Failed:
            showStop(QStringLiteral("Erro cancelando serviço: ")
                     + context().data().lastError().runtimeText);
            break;
        }
    }
    m_closeApproved = true;
    m_localResponse = Response::Cancelled;
    finish(Response::Cancelled);
}

// What "&Saída" leaves behind, or refuses, is the rule of every way out (queryClose).
void CadastraServico::pressSaida()
{
    if (isCalling())
        return;
    context().setNavigationRequest(0);
    finish(m_saved ? Response::Completed : Response::Cancelled);
}

// The new order is given up. False when it could not be (the form stays open).
bool CadastraServico::abandonNewOrder()
{
    const startup::ServicoRecord o = rec();
    const AbandonResult r = ReturnOrderNumber(context().data(), o.codigoEntregador,
                                              o.numeroServico.raw(), held());
    if (r.outcome == AbandonOutcome::Changed) {
        (void)tookOrderChangedElsewhere();   // told (38): the form shows the order as stored
        return false;
    }
    if (r.outcome == AbandonOutcome::Gone) {
        tellOrderGone(context().data(), platform::tables::Status::error(
                                            platform::tables::Code::RecordNotFound),
                      orderFormState(app()));
        endForGoneOrder();
        return false;
    }
    if (r.outcome == AbandonOutcome::Failed) {
        startup::SaveFileError(context().data(), r.status);
        startup::ShowStockMessageFor(context().data(), 14, QStringLiteral("Código Entregador"));
        return false;
    }
    if (r.outcome == AbandonOutcome::Kept) {
        m_saved = true;   // garments or payments are stored: the order is the shop's now
        rec() = o;
        return true;
    }
    m_numbered = false;
    m_closeApproved = true;
    return true;
}

// Every way out of a new order comes here: "&Saída", the close box and Ctrl+F4 through
// queryClose, the frame's closing through settleForFrameClosing and then queryClose. The rule
// (newOrderExit) is judged on the order as stored now, its garments and payments read from their
// files (the item form's "Sim" at the frame's closing stores a garment the list shows only
// later), and on the clerk's rights as they are now.
NewOrderExitVerdict CadastraServico::exitVerdict(bool attended)
{
    if (m_openingRequest != Request::Insert)
        return {};
    NewOrderLeaving order;
    order.number = rec().numeroServico.raw();
    order.numbered = m_numbered;
    order.headerStored = m_saved;
    order.attended = attended;
    if (m_numbered) {
        OrderTotals totals;
        // Rows that cannot be read are taken as there: nothing is given back on a guess.
        order.holdsRows = !readOrderTotals(context().data(), rec().codigoEntregador,
                                           rec().numeroServico.raw(), totals)
                          || totals.itemRows + totals.paymentRows > 0;
    }
    if (attended) {
        const std::uint32_t rights = frame().readRights();
        order.mayFinish = (rights & FinishRight) != 0;
        order.mayCancel = (rights & CancelRight) != 0;
    }
    return newOrderExit(order);
}

// The rule refuses the way out: told, and true. The form's own ways out put the keys in the
// list of the tab shown, where finishing or cancelling starts; the frame's closing leaves them
// where the clerk had them.
bool CadastraServico::refusedLeaving(const NewOrderExitVerdict& verdict, bool keysToList)
{
    if (verdict.exit != NewOrderExit::Refuse)
        return false;
    showStop(verdict.message);
    if (keysToList)
        (m_ui->CurrentTab->currentWidget() == m_ui->Tab_2 ? m_ui->List_2 : m_ui->List)
            ->setFocus();
    return true;
}

bool CadastraServico::queryClose()
{
    if (m_closeApproved || !m_windowShown)
        return true;
    const NewOrderExitVerdict verdict = exitVerdict(true);
    if (refusedLeaving(verdict, !closingWithFrame()))
        return false;
    switch (verdict.exit) {
    case NewOrderExit::GiveBack:
        return abandonNewOrder();
    case NewOrderExit::KeepIncomplete:
        app().messages->show({verdict.message, QStringLiteral("Aviso"), MessageIcon::Information,
                              {MessageButton::Ok}, MessageButton::Ok});
        m_closeApproved = true;
        return true;
    case NewOrderExit::Leave:
    case NewOrderExit::Refuse:
        break;
    }
    return true;
}

// The frame is closing, which the clerk did not choose for this form. First the rule of every
// way out: what "&Saída" would refuse, the closing refuses with the same words, before anything
// is asked, and the program stays open. Then a header typed and not stored (a telephone, a date,
// "Obs" …) is offered for saving as every form's typing is (33): "Sim" stores it as the toolbar's
// save does, and the order so stored is judged again (a header stored alone is refused as
// "&Saída" refuses it); a save refused keeps the form and the frame open; "Não" drops it;
// "Cancelar" keeps both open. A header the form holds locked (a view, a consult, a hand-over)
// has nothing typed. Nothing is given up here: a new order goes, its number back to the book,
// only as the frame closes the form (queryClose), once every window has agreed, so that a later
// "Cancelar" finds it whole.
bool CadastraServico::settleForFrameClosing()
{
    if (m_closeApproved || !m_windowShown || isClosed())
        return true;
    if (refusedLeaving(exitVerdict(true), false))
        return false;
    const OrderFormState& state = orderFormState(app());
    if (request() == Request::View || state.consultMode || state.handOverMode
        || headerState() == m_untypedHeader)
        return true;
    switch (startup::ShowStockMessageOnly(context().data(), 33)) {
    case static_cast<int>(MessageButton::Sim):
        // The form saves nothing while a window of its own is open over it (its client lookup,
        // the item form and its tag picker): that window is ended first.
        if (ProcedureWindow* open = callee()) {
            showStop(shell::frames::closeOpenWindowFirstText(open->windowTitle(),
                                                             QStringLiteral("este recebimento")));
            return false;
        }
        // A new order not yet numbered has nothing to be stored under: its deliverer, whose
        // book numbers it, is asked for.
        if (m_openingRequest == Request::Insert && !m_numbered) {
            showStop(QStringLiteral("O registro não foi gravado: informe o entregador, que dá o "
                                    "número a este recebimento."));
            m_ui->CurrentTab->setCurrentWidget(m_ui->Tab_1);
            m_ui->SER_CodigoEntregador->setFocus();
            return false;
        }
        {
            // The typing is stored, and only that: the finish a payment armed prints nothing and
            // closes nothing here (a new order leaves finished only by F11).
            auto& armed = orderFormState(app()).finishRequested;
            const bool wasArmed = m_openingRequest == Request::Insert && std::exchange(armed, false);
            const bool stored = save(0, false);
            if (wasArmed && !isClosed())
                armed = true;
            return stored && !refusedLeaving(exitVerdict(true), false);
        }
    case static_cast<int>(MessageButton::Nao):
        return true;
    default:
        return false;
    }
}

// The program closes with nobody to answer (the system or the desktop session asked it to end,
// or the X server is gone): what was typed and not stored is dropped, and the new order leaves by
// the rule of every way out, judged with nobody to answer. An order holding nothing goes, its
// number back to the book while the book stands at it; one holding garments or payments stays as
// stored, incomplete (F4, then F11, finishes it). Nothing is told: a failure goes to the log, and
// the order stays.
void CadastraServico::leaveUnattended()
{
    if (m_closeApproved || !m_windowShown)
        return;
    if (exitVerdict(false).exit != NewOrderExit::GiveBack)
        return;
    const startup::ServicoRecord& o = rec();
    const AbandonResult r = ReturnOrderNumber(context().data(), o.codigoEntregador,
                                              o.numeroServico.raw(), held());
    if (r.outcome == AbandonOutcome::Failed)
        qWarning().noquote() << "recebimento" << o.numeroServico.raw()
                             << "não devolvido ao talão:" << r.status.runtimeText
                             << r.status.engineText;
}

void CadastraServico::onClosing()
{
    // No order is held once the form is gone: the item and payment forms opened elsewhere write
    // for no order form.
    orderFormState(app()).heldOrder = {};
    if (m_windowShown) {
        orderFormState(app()).orderFormOpen = false;
        orderFormState(app()).handOverMode = false;
        orderFormState(app()).consultMode = false;
    }
}

std::vector<QWidget*> CadastraServico::historyControls() const
{
    return {m_ui->SER_CodigoEntregador, m_ui->SER_Telefone, m_ui->SER_DataLancamento,
            m_ui->SER_NumeroServico, m_ui->SER_DataPrevistaEntrega, m_ui->SER_NossoNumero,
            m_ui->SER_TipoColeta_B, m_ui->SER_TipoColeta_D, m_ui->SER_TipoEntrega_B,
            m_ui->SER_TipoEntrega_D, m_ui->SER_Sinal_Sim, m_ui->SER_Sinal_Nao, m_ui->SER_Obs};
}

// The header's controls the clerk had not typed in when they showed `shown` take what the form
// shows there now as not typed.
void CadastraServico::keepUntyped(const QStringList& shown)
{
    const QStringList now = headerState();
    for (qsizetype i = 0; i < now.size() && i < shown.size() && i < m_untypedHeader.size(); ++i) {
        if (shown[i] == m_untypedHeader[i])
            m_untypedHeader[i] = now[i];
    }
}

// What the header's controls show: each entry's text, each choice's mark.
QStringList CadastraServico::headerState() const
{
    QStringList state;
    for (const QWidget* w : historyControls()) {
        if (const auto* entry = qobject_cast<const QLineEdit*>(w))
            state << entry->text().trimmed();
        else if (const auto* choice = qobject_cast<const QAbstractButton*>(w))
            state << (choice->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return state;
}

// The history key and button: the focused field takes its value in the order last saved by any
// order form of the program.
void CadastraServico::copyFromHistory(QWidget* focus)
{
    if (request() == Request::View || !readControls())
        return;
    const auto it = app().formHistory.find(QString::fromLatin1(Name));
    startup::ServicoRecord last;
    if (it != app().formHistory.end())
        startup::servicoTable().fromRecord(it->second, last);
    // The telephone as if typed: it chooses its client.
    if (focus == m_ui->SER_Telefone) {
        if (m_ui->SER_Telefone->isEnabled()) {
            m_ui->SER_Telefone->setText(last.telefone.trimmed());
            phoneAccepted(last.telefone.trimmed());
        }
        return;
    }
    startup::ServicoRecord& o = rec();
    if (focus == m_ui->SER_CodigoEntregador && m_ui->SER_CodigoEntregador->isEnabled())
        o.codigoEntregador = last.codigoEntregador;
    else if (focus == m_ui->SER_DataLancamento)
        o.dataLancamento = last.dataLancamento;
    else if (focus == m_ui->SER_DataPrevistaEntrega)
        o.dataPrevistaEntrega = last.dataPrevistaEntrega;
    else if (focus == m_ui->SER_NossoNumero)
        o.nossoNumero = last.nossoNumero;
    else if (focus == m_ui->SER_TipoColeta_B || focus == m_ui->SER_TipoColeta_D)
        o.tipoColeta = last.tipoColeta;
    else if (focus == m_ui->SER_TipoEntrega_B || focus == m_ui->SER_TipoEntrega_D)
        o.tipoEntrega = last.tipoEntrega;
    else if (focus == m_ui->SER_Sinal_Sim || focus == m_ui->SER_Sinal_Nao)
        o.sinal = last.sinal;
    else if (focus == m_ui->SER_Obs)
        o.obs = last.obs;
    else
        return;
    showOrder();
}

bool CadastraServico::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Shift && (key->modifiers() & Qt::ControlModifier)
            && m_historyControls.contains(watched)) {
            copyFromHistory(qobject_cast<QWidget*>(watched));
            return true;
        }
        if (scrollKey(watched, *key))
            return true;
    }

    return ProcedureWindow::eventFilter(watched, event);
}

// The payment list has the focus: the toolbar works on it.
bool CadastraServico::paymentListActive() const
{
    QWidget* focus = QApplication::focusWidget();
    return m_ui->CurrentTab->currentWidget() == m_ui->Tab_2 && focus
           && (focus == m_ui->List_2 || m_ui->List_2->isAncestorOf(focus));
}

shell::frames::ToolbarSetup CadastraServico::toolbarSetup() const
{
    namespace frames = shell::frames;
    if (paymentListActive()) {
        const auto usable = [](const QPushButton* b) { return b->isVisible() && b->isEnabled(); };
        return frames::browseToolbar(usable(m_ui->Insert_2), usable(m_ui->Change_2),
                                     usable(m_ui->Delete_2));
    }
    const bool viewing = request() == Request::View;
    frames::ToolbarSetup setup = frames::formToolbar(
        viewing || orderFormState(app()).consultMode ? Request::View : m_openingRequest);
    setup.enabled[frames::ToolbarCode::History] = !viewing;
    return setup;
}

void CadastraServico::applyToolbarSetup()
{
    if (m_windowShown && !isClosed() && !isCalling())
        shell::frames::applyToolbar(this, toolbarSetup());
}

// The main frame's toolbar: the history button; with the payment list in focus, the list's
// moves and its insert, change and delete; else the save-and-move buttons the form enabled.
void CadastraServico::onToolbar(int code)
{
    namespace Code = shell::frames::ToolbarCode;
    if (isCalling() || !toolbarSetup().isEnabled(code))
        return;
    if (code == Code::History) {
        copyFromHistory(QApplication::focusWidget());
        return;
    }
    if (code == Code::Help) {
        frame().showHelpTip(m_ui->Help);
        return;
    }
    if (paymentListActive()) {
        using shell::frames::ScrollEvent;
        switch (code) {
        case Code::Insert: insertPayment(); return;
        case Code::Change: changePayment(); return;
        case Code::Delete: deletePayment(); return;
        case Code::Last: m_payments->scroll(ScrollEvent::Bottom); return;
        case Code::First: m_payments->scroll(ScrollEvent::Top); return;
        case Code::PageDown: m_payments->scroll(ScrollEvent::PageDown); return;
        case Code::PageUp: m_payments->scroll(ScrollEvent::PageUp); return;
        case Code::Next: m_payments->scroll(ScrollEvent::Down); return;
        case Code::Previous: m_payments->scroll(ScrollEvent::Up); return;
        default: return;
        }
    }
    if (!orderFormState(app()).consultMode && request() != Request::View
        && shell::completeTypedEntries(*this) && readControls())
        save(code);
}

// Up, Down, page and end keys on any control of a tab move through that tab's list.
bool CadastraServico::scrollKey(QObject* watched, const QKeyEvent& key)
{
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control || key.modifiers() != Qt::NoModifier)
        return false;
    using shell::frames::ScrollEvent;
    std::optional<ScrollEvent> scroll;
    switch (key.key()) {
    case Qt::Key_Up: scroll = ScrollEvent::Up; break;
    case Qt::Key_Down: scroll = ScrollEvent::Down; break;
    case Qt::Key_PageUp: scroll = ScrollEvent::PageUp; break;
    case Qt::Key_PageDown: scroll = ScrollEvent::PageDown; break;
    case Qt::Key_Home: scroll = ScrollEvent::Top; break;
    case Qt::Key_End: scroll = ScrollEvent::Bottom; break;
    default: return false;
    }
    if (m_ui->Tab_1->isAncestorOf(control) && m_ui->List->isVisible()) {
        m_garments->scroll(*scroll);
        return true;
    }
    if (m_ui->Tab_2->isAncestorOf(control)) {
        m_payments->scroll(*scroll);
        return true;
    }
    return false;
}

// ---- Save and printing ------------------------------------------------------------------------

bool CadastraServico::save(int navigation, bool completing)
{
    if (isCalling() || isClosed())
        return false;
    if (!readControls() || refuseUnstorableText())
        return false;
    auto& state = orderFormState(app());
    OrderTotals totals;
    totals.items = state.totalItems;
    totals.paid = state.totalPaid;
    const platform::DayNumber today = platform::today();
    // The order as typed, before the save's fills and the hand-over's answer: a save not stored
    // (refused, failed) gives the form back this order, so that nothing it did not store stays
    // in it (a hand-over refused on a closed day is asked again at the next F11).
    const startup::ServicoRecord typed = rec();
    // "É entrega da roupa" is asked only at F11 of an order with garments: never at the save
    // of a new order's header before its first garment, nor at a toolbar save.
    const SaveFill fill = fillOrderForSave(rec(), m_client, totals,
                                           completing && !m_garments->isEmpty(), today);
    if (!fill.refusal.isEmpty()) {
        app().messages->show({fill.refusal, {}, MessageIcon::Information, {MessageButton::Ok},
                              MessageButton::Ok});
        return false;
    }
    if (fill.askHandOver) {
        if (tookOrderChangedElsewhere())
            return false;
        settleAtHandOver(rec(), ask(QStringLiteral("É entrega da roupa"), MessageIcon::Question),
                         today, app().operatorSession.name);
    }
    app().formHistory[QString::fromLatin1(Name)] = startup::servicoTable().toRecord(rec());
    context().setNavigationRequest(navigation);
    // Completing an order left incomplete is completing a new one: its tags print too.
    const bool wasIncomplete = isIncomplete(rec());
    if (completing)
        rec().incompleto = 0;
    bool closeNow = false;
    if (!storeOrder(closeNow)) {
        if (state.orderReread) {
            // Changed by another station since it was read: the form shows it as stored.
            takeStoredOrder();
        } else if (!isClosed()) {
            rec() = typed;
        }
        return false;
    }
    if (completing && wasIncomplete)
        m_ui->LOC_Status->setText(statusText(rec()));
    if (m_saveHeaderFirst) {
        m_saveHeaderFirst = false;
        m_ui->List->setVisible(true);
        m_ui->List->setEnabled(true);
        m_ui->CurrentTab->setCurrentWidget(m_ui->Tab_1);
        QMetaObject::invokeMethod(this, [this] { m_garments->reload(); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(this, &CadastraServico::insertGarment, Qt::QueuedConnection);
        return true;
    }
    if (state.finishRequested && !m_hasSettings && !state.consultMode)
        tellNothingPrinted();
    const bool noteDue = m_printReceipt && !state.consultMode;
    if (noteDue)
        printReceipts();
    if (state.finishRequested && !state.consultMode && !state.orderGone) {
        TagOccasion tags;
        tags.takenAsNew = state.printTags || (completing && wasIncomplete);
        tags.reopened = m_openingRequest == Request::Change;
        tags.noteDue = noteDue;
        tags.handOverMode = state.handOverMode;
        printDueTags(tags);
    }
    if (state.orderGone) {
        endForGoneOrder();
        return true;
    }
    if (m_printReceipt || state.finishRequested || navigation != 0 || closeNow) {
        m_closeApproved = true;
        finish(Response::Completed, navigation);
    }
    return true;
}

// Stores the order: changed or new. False when it was not stored (the form stays open).
bool CadastraServico::storeOrder(bool& closeNow)
{
    auto& data = context().data();
    const bool changed =
        startup::servicoTable().toRecord(rec()) != startup::servicoTable().toRecord(m_primed);
    if (m_openingRequest != Request::Insert)
        rec().estorno.clear();
    if (!changed) {
        m_localResponse = Response::Completed;
        closeNow = orderFormState(app()).consultMode;
        return true;
    }
    // Deleted at another station: told, and the form ends (there is nothing to try again);
    // changed there: told, and the form shows it as stored, as the write would find it.
    if (orderChangedSinceRead(data, orderFormState(app()))) {
        if (orderFormState(app()).orderGone) {
            endForGoneOrder();
            return false;
        }
        m_ui->SER_NumeroServico->setFocus();
        context().setNavigationRequest(0);
        return false;
    }
    if (closedDateRefused(orderVerdict(data, m_primed, rec())))
        return false;
    for (;;) {
        // Written only over the order held, as held: a new order's as much as one opened.
        const HeldWrite written = writeHeldOrder();
        if (written == HeldWrite::Written) {
            m_saved = true;
            m_primed = rec();
            // The entries show the order as stored (a new order's entry date is given by its
            // first save): what the form reads from them next is what was stored.
            showOrder();
            m_untypedHeader = headerState();
            m_localResponse = Response::Completed;
            closeNow = orderFormState(app()).consultMode;
            return true;
        }
        if (written == HeldWrite::Gone) {
            endForGoneOrder();
            return false;
        }
        if (written == HeldWrite::Changed) {
            // Told (stock message 38) and read again as stored.
            orderFormState(app()).orderReread = true;
            m_ui->SER_NumeroServico->setFocus();
            context().setNavigationRequest(0);
            return false;
        }
        const int answer = startup::ShowStockMessageFor(data, 16, QStringLiteral("SERVICO"));
        if (answer == static_cast<int>(MessageButton::Sim))
            continue;
        if (answer == static_cast<int>(MessageButton::Nao)) {
            m_closeApproved = m_saved;
            closeNow = m_saved;
            if (m_saved)
                return true;
        }
        m_ui->SER_NumeroServico->setFocus();
        context().setNavigationRequest(0);
        return false;
    }
}

CadastraServico::HeldWrite CadastraServico::writeHeldOrder(bool remove)
{
    auto& data = context().data();
    auto& state = orderFormState(app());
    const auto gone = [&](const platform::tables::Status& status) {
        tellOrderGone(data, status, state);
        return HeldWrite::Gone;
    };
    if (!remove) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const int result = startup::TxUpdateHeldSERVICO(data, held(), true);
        QApplication::restoreOverrideCursor();
        switch (result) {
        case 0: return HeldWrite::Written;
        case 2: return HeldWrite::Changed;   // told, and the copy read again as stored
        case 3: return gone(platform::tables::Status::error(platform::tables::Code::RecordNotFound));
        default: return HeldWrite::Failed;   // told
        }
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const OrderDeleteResult r = deleteHeldOrder(data, held());
    QApplication::restoreOverrideCursor();
    switch (r.outcome) {
    case OrderDeleteOutcome::Deleted:
        return HeldWrite::Written;
    case OrderDeleteOutcome::Refused:
        tellDeleteRefusal(context(), r.refusal);
        return HeldWrite::Refused;
    case OrderDeleteOutcome::Changed:
        startup::SaveFileError(data, r.status);
        startup::ShowStockMessageOnly(data, 38);
        return HeldWrite::Changed;
    case OrderDeleteOutcome::Gone:
        return gone(r.status);
    case OrderDeleteOutcome::TransactionFailed:
        startup::SaveFileError(data, r.status);
        startup::ShowStockMessage(data, 34, QStringLiteral("Delete"), QStringLiteral("SERVICO"));
        return HeldWrite::Failed;
    case OrderDeleteOutcome::Failed:
        break;
    }
    startup::SaveFileError(data, r.status);
    startup::ShowStockMessageFor(data, 17, r.table);
    return HeldWrite::Failed;
}

// The receipt after a finishing save. It counts as issued only when a note was printed: on
// the receipt roll, when its page was (its text file alone is no receipt).
void CadastraServico::printReceipts()
{
    auto& state = orderFormState(app());
    const startup::ServicoRecord o = rec();
    PaymentSummary payments;
    if (const auto s = readPaymentSummary(context().data(), o.codigoEntregador,
                                          o.numeroServico.raw(), payments);
        !s) {
        startup::SaveFileError(context().data(), s);
        startup::ShowStockMessageFor(context().data(), 35, QStringLiteral("PAGAMENTO"));
        return;
    }
    const PrintSettings settings = printSettingsOf(m_settings);
    state.receiptState = receiptStateOf(payments, state.receiptState);
    const ReceiptPlan plan = planReceipts(settings, o, payments, state.receiptState,
                                          state.handOverMode);
    if (!plan.refusal.isEmpty()) {
        app().messages->show({plan.refusal, QStringLiteral("Aviso"), MessageIcon::Exclamation,
                              {MessageButton::Ok}, MessageButton::Ok});
        m_printReceipt = false;
        return;
    }
    // A print that failed told why and how to print the note later; one that found the order
    // gone told that (35), and nothing more is printed.
    bool printed = false;
    QStringList failed;
    for (const auto& r : plan.prints) {
        if (!runsAfter(r, failed))
            continue;
        if (!print(r))
            failed << r.procedure;
        else if (issuesReceipt(settings, r))
            printed = true;
        if (state.orderGone)
            return;
    }
    if (!printed || rec().reciboEmitido != 0)
        return;
    // The mark alone, into the order held as held: another station's change since the form
    // stored it (a payment taken while the note was up) is not written over.
    const auto s = markReceiptIssued(context().data(), held());
    if (s) {
        rec().reciboEmitido = 1;
        m_primed = rec();
    } else if (s.is(platform::tables::Code::RecordChanged)) {
        startup::SaveFileError(context().data(), s);
        startup::ShowStockMessageOnly(context().data(), 38);
        takeStoredOrder();
        showStop(receiptLeftDueText(o.numeroServico.raw()));
    } else if (s.is(platform::tables::Code::RecordNotFound)) {
        tellOrderGone(context().data(), s, state);
    } else {
        startup::SaveFileError(context().data(), s);
        startup::ShowStockMessageFor(context().data(), 15, QStringLiteral("SERVICO"));
    }
}

// The washable tags the order still owes, after a finishing save (see tagsDueAtFinish).
void CadastraServico::printDueTags(const TagOccasion& occasion)
{
    const PrintSettings settings = printSettingsOf(m_settings);
    QString told;
    const auto tags = PrintOrderItemTags(
        context().data(), rec(), held(), settings, tagsDueAtFinish(settings, rec(), occasion),
        occasion.handOverMode,
        [this](const shell::OrderPrintRequest& r) { return printOrder(r); }, nullptr, &told);
    if (!told.isEmpty())
        app().messages->show({told, QStringLiteral("Etiqueta Lavável"), MessageIcon::Exclamation,
                              {MessageButton::Ok}, MessageButton::Ok});
    if (!tags)
        app().messages->show({QStringLiteral("Erro atualizando ITENS: ") + tags.runtimeText, {},
                              MessageIcon::Information, {MessageButton::Ok}, MessageButton::Ok});
}

// Without the shop's settings record nothing says what to print or where: the finished order
// is stored and the operator told so, once for this order.
void CadastraServico::tellNothingPrinted()
{
    if (m_nothingPrintedTold)
        return;
    m_nothingPrintedTold = true;
    app().messages->show(
        {QStringLiteral("O serviço foi gravado, mas nenhuma nota foi impressa: a configuração "
                        "da loja ainda não foi preenchida.\n\n"
                        "Preencha-a em \"1-Configurações\" (dados da loja, tipo de "
                        "impressora e porta) para que as notas sejam impressas."),
         QStringLiteral("Aviso"), MessageIcon::Information, {MessageButton::Ok},
         MessageButton::Ok});
}

bool CadastraServico::print(const shell::OrderPrintRequest& request)
{
    return printOrder(request).printed;
}

shell::OrderPrintResult CadastraServico::printOrder(const shell::OrderPrintRequest& request)
{
    const auto& service = app().services.printOrder;
    if (!service) {
        shell::procedureNotDefined(context(), request.procedure);
        return {};
    }
    shell::OrderPrintRequest r = request;
    if (r.record == 0 && held().hasKey(r.deliverer, r.order))
        r.record = held().position;
    if (r.receiptPrinter.isEmpty())
        r.receiptPrinter = orderFormState(app()).receiptPrinterName;
    if (r.labelPrinter.isEmpty())
        r.labelPrinter = orderFormState(app()).labelPrinterName;
    const shell::OrderPrintResult result = service(context(), this, r);
    // The print found the order held no longer stored (told): the form has nothing to print
    // or store for it.
    if (result.orderGone)
        orderFormState(app()).orderGone = true;
    if (result.paidTotal)
        orderFormState(app()).totalPaid = *result.paidTotal;   // as the note printed it
    return result;
}

// ---- Photo ------------------------------------------------------------------------------------

void CadastraServico::openPhotoEditor()
{
    // The garment read again, watched: a store from the editor then catches a change made
    // meanwhile at another station.
    if (isCalling() || m_garments->isEmpty() || !shell::completeTypedEntries(*this)
        || !m_garments->list().SyncSelectedRecord())
        return;
    runScannerEditor(*this, request() == Request::Change, [this] { reloadLists(); });
}

// ---- Messages ---------------------------------------------------------------------------------

void CadastraServico::showStop(const QString& text)
{
    app().messages->show({text, QStringLiteral("Aviso"), MessageIcon::Stop, {MessageButton::Ok},
                          MessageButton::Ok});
}

bool CadastraServico::ask(const QString& text, MessageIcon icon)
{
    return app().messages->show({text, QStringLiteral("Aviso"), icon,
                                 {MessageButton::Sim, MessageButton::Nao}, MessageButton::Nao})
           == static_cast<int>(MessageButton::Sim);
}

} // namespace orders
