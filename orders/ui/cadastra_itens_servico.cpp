// The item form of an order.
#include "orders/ui/cadastra_itens_servico.h"

#include "orders/ui/order_row_writes_internal.h"

#include "orders/item_pricing.h"
#include "orders/order_form_state.h"
#include "orders/ui/tag_picker.h"
#include "platform/ini/ini_file.h"
#include "shell/app_state.h"
#include "shell/ui/control_names.h"
#include "shell/ui/leaving_entry.h"
#include "startup/integrity.h"
#include "startup/stock_messages.h"
#include "startup/tables/cor.h"
#include "startup/tables/itens.h"
#include "startup/tables/marca.h"
#include "startup/tables/preco.h"
#include "startup/tables/roupa.h"
#include "startup/tables/servico.h"
#include "startup/tables/tecido.h"
#include "startup/tables/usuario.h"
#include "startup/tables/vistoria.h"
#include "ui_cadastra_itens_servico.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include <tuple>

namespace orders {

namespace frames = shell::frames;
namespace tables = platform::tables;
using startup::MessageButton;
using startup::MessageIcon;

namespace {

const QString ScratchName = QStringLiteral("temporario.jpg");
const QString PhotoOk = QStringLiteral("Fotografia Ok !");

frames::FormWindowSettings itemFormSettings(OrderFormState& orderForm)
{
    frames::FormWindowSettings s;
    s.setup = {QStringLiteral("CadastraItensServico"), {}, 2, true, true};
    s.layoutNumber = 14;
    // A garment is written with its order's totals, under the closed-date rules.
    useOrderRowWrites(s.form, OrderRowKind::Garment, orderForm);
    s.form.snapKeys = &startup::SnapKeysITENS;
    s.f2PressesOk = true;
    return s;
}

// A combo box of text values bound to a field: a value not among its items shows nothing.
void bindDropList(frames::FieldBinder& fields, QComboBox* box, const QString& field,
                  const QStringList& items)
{
    box->addItems(items);
    fields.bindCustom(
        box, field,
        [box](const tables::Value& v) {
            const auto* s = std::get_if<QString>(&v);
            box->setCurrentIndex(s ? box->findText(s->trimmed()) : -1);
        },
        [box]() -> std::optional<tables::Value> { return tables::Value(box->currentText()); });
}

// The frame size of a zoom level (level 0 is the device's own).
QSize zoomSize(int level, QSize native)
{
    switch (level) {
    case -1: return {800, 600};
    case -2: return {640, 480};
    case -3: return {320, 240};
    default: return native;
    }
}

startup::MessageRequest notice(const QString& text)
{
    startup::MessageOptions look;
    look.background = 0xFFFFFF;
    look.fontStyle = 700;
    return {text, QStringLiteral("Aviso"), MessageIcon::Information, {MessageButton::Ok},
            MessageButton::Ok, look};
}

} // namespace

CadastraItensServico::CadastraItensServico(shell::ProcedureContext& context,
                                           CameraFactory camera, QWidget* parent)
    : FormWindow(context, itemFormSettings(orderFormState(context.app())), parent),
      m_ui(std::make_unique<Ui::CadastraItensServico>()),
      m_camera(camera ? camera() : nullptr)
{
    // COR, ITENS, MARCA, PRECO, ROUPA, SERVICO, TECIDO, USUARIO and VISTORIA, by use counters.
    useTable(startup::corTable());
    auto& items = useTable(startup::itensTable());
    useTable(startup::marcaTable());
    useTable(startup::precoTable());
    useTable(startup::roupaTable());
    useTable(startup::servicoTable());
    useTable(startup::tecidoTable());
    auto& settings = useTable(startup::usuarioTable());
    useTable(startup::vistoriaTable());
    attachTable(items, [&items, &settings] {
        // The delivery form the shop settings ask for, and wash and iron.
        const QString kind = settings.rec.penduradaDobrada.trimmed();
        if (kind == QLatin1String("P"))
            items.rec.entrega = QStringLiteral("Pendurada");
        else if (kind == QLatin1String("D"))
            items.rec.entrega = QStringLiteral("Dobrada");
        items.rec.atividade = QStringLiteral("L/P");
        return true;
    });

    auto* sheet = new QTabWidget;
    m_ui->setupUi(sheet);
    shell::applyControlNames(sheet);
    body()->addWidget(sheet);
    setSheet(sheet);

    fields().bindEntry(m_ui->ITE_MarcaDescricao, QStringLiteral("MARCADESCRICAO"));
    bindDropList(fields(), m_ui->ITE_Atividade, QStringLiteral("ATIVIDADE"),
                 {QStringLiteral("L/P"), QStringLiteral("P")});
    fields().bindEntry(m_ui->ITE_Quantidade, QStringLiteral("QUANTIDADE"));
    // "N6.2": no sign, so no negative quantity turns a line into a discount.
    m_ui->ITE_Quantidade->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.]{0,8}(,[0-9]{0,2})?")), m_ui->ITE_Quantidade));
    fields().bindEntry(m_ui->ITE_PrecoUnitario, QStringLiteral("PRECOUNITARIO"));
    fields().bindCustom(m_ui->ITE_PrecoTotal, QStringLiteral("PRECOTOTAL"),
                        [this](const tables::Value&) { showTotal(); }, {});
    bindDropList(fields(), m_ui->ITE_Entrega, QStringLiteral("ENTREGA"),
                 {QStringLiteral("Pendurada"), QStringLiteral("Dobrada")});
    fields().bindText(m_ui->ITE_Vistoria, QStringLiteral("VISTORIA"));
    fields().bindText(m_ui->ITE_Cuidados, QStringLiteral("CUIDADOS"));
    // Room for a catalogue name (15 characters) and the brands (30), at any screen font.
    for (QComboBox* list : {m_ui->List, m_ui->List_2, m_ui->List_3}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(12);
    }
    for (QComboBox* list : {m_ui->ITE_Atividade, m_ui->ITE_Entrega}) {
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(10);
    }
    m_ui->ITE_MarcaDescricao->setMinimumWidth(
        m_ui->ITE_MarcaDescricao->fontMetrics().horizontalAdvance(QString(20, QLatin1Char('n'))));
    for (QPlainTextEdit* text : {m_ui->ITE_Vistoria, m_ui->ITE_Cuidados})
        text->setFixedHeight(text->fontMetrics().lineSpacing() * 3 + 12);

    // The catalogue lists put the highlighted row's name into the item.
    const auto follow = [this](QComboBox* list, QString startup::ItensRecord::*name) {
        connect(list, &QComboBox::currentIndexChanged, this, [this, list, name](int index) {
            if (index < 0)
                return;
            auto& item = this->context().tables().table(startup::itensTable()).rec;
            item.*name = list->currentText();
        });
    };
    follow(m_ui->List, &startup::ItensRecord::nomeRoupa);
    follow(m_ui->List_2, &startup::ItensRecord::nomeTecido);
    follow(m_ui->List_3, &startup::ItensRecord::nomeCor);

    m_ui->ITE_Quantidade->installEventFilter(this);
    // The quantity and the unit price price the item as they are left for another field or
    // OK; leaving them for "&Saída" cancels the form without it.
    shell::checkOnLeaving(*this, *m_ui->ITE_Quantidade, [this] { return onQuantityAccepted(); });
    shell::checkOnLeaving(*this, *m_ui->ITE_PrecoUnitario,
                          [this] { return onUnitPriceAccepted(); });
    connect(m_ui->Selecao_2, &QPushButton::clicked, this, &CadastraItensServico::pickBrands);
    connect(m_ui->Selecao, &QPushButton::clicked, this, &CadastraItensServico::pickRemarks);
    setHelpTip(cancelButton(), QStringLiteral("Cancela Esta Operação"));

    m_ui->BotaoZoomMais->installEventFilter(this);
    connect(m_ui->BotaoIniciar, &QPushButton::clicked, this, &CadastraItensServico::startCamera);
    connect(m_ui->BotaoFotografar, &QPushButton::clicked, this, &CadastraItensServico::takePhoto);
    connect(m_ui->BotaoBrilhoMenos, &QPushButton::clicked, this, &CadastraItensServico::zoomOut);
    connect(m_ui->BotamParar, &QPushButton::clicked, this, [this] {
        if (m_camera)
            m_camera->setConnected(false);
    });
    if (m_camera && m_camera->preview()) {
        auto* holder = new QVBoxLayout(m_ui->OLE1);
        holder->setContentsMargins(0, 0, 0, 0);
        holder->addWidget(m_camera->preview());
    }
    setFirstField(m_ui->List);
    resize(sizeHint());
}

CadastraItensServico::~CadastraItensServico() = default;

// ---- Opening ------------------------------------------------------------------------------------

bool CadastraItensServico::beforeOpen()
{
    ensureBlankCatalogueRows();
    return true;
}

// ROUPA, TECIDO, COR and MARCA each hold a row of code 0 and a blank name, listed first; a failed
// addition (a code 0 taken by a named row) is let be.
void CadastraItensServico::ensureBlankCatalogueRows()
{
    auto& tablesOf = context().tables();
    const auto ensure = [](auto& table, QString* name) {
        using Rec = std::remove_reference_t<decltype(table.rec)>;
        const Rec kept = table.rec;
        table.rec = {};
        *name = QString();
        (void)name;
        if (!table.get(QStringLiteral("CHAVE_03"))) {
            table.rec = {};
            (void)table.add();
        }
        table.rec = kept;
    };
    auto& roupa = tablesOf.table(startup::roupaTable());
    ensure(roupa, &roupa.rec.roupa);
    auto& tecido = tablesOf.table(startup::tecidoTable());
    ensure(tecido, &tecido.rec.tecido);
    auto& cor = tablesOf.table(startup::corTable());
    ensure(cor, &cor.rec.cor);
    auto& marca = tablesOf.table(startup::marcaTable());
    ensure(marca, &marca.rec.descricao);
}

void CadastraItensServico::onOpened()
{
    FormWindow::onOpened();
    if (isClosed())
        return;
    fillCatalogueLists(true);
    if (isClosed() || refuseEmptyCatalogue())
        return;
    setUpCamera();
    showTotal();
    // The lists and the device list are filled now: the window takes the size they need (the
    // screen font's included), no more.
    QWidget* host = parentWidget();
    if (host && !host->isMaximized() && !frame().positionRestored()) {
        const QWidget* area = host->parentWidget();
        host->resize(area ? host->sizeHint().boundedTo(area->size()) : host->sizeHint());
    }
}

// A new item is chosen from the garment, fabric and colour lists: when one of them has nothing
// to offer (a new shop), the form says what to register first and where, and closes.
bool CadastraItensServico::refuseEmptyCatalogue()
{
    if (form().request() != shell::Request::Insert)
        return false;
    CatalogueGaps gaps;
    if (const auto s = findCatalogueGaps(context().data(), gaps); !s) {
        startup::SaveFileError(context().data(), s);
        startup::ShowStockMessageFor(context().data(), 35, QStringLiteral("ROUPA"));
        return false;
    }
    if (!gaps.listEmpty())
        return false;
    app().messages->show({catalogueGapsText(gaps), QStringLiteral("Aviso"),
                          MessageIcon::Exclamation, {MessageButton::Ok}, MessageButton::Ok});
    QTimer::singleShot(0, this, [this] { finish(shell::Response::Cancelled); });
    return true;
}

// Every row of each catalogue in name order, the blank row first. The lists stand on the item's
// names; a name the catalogue no longer has is offered at the top, so the item keeps it unless
// another row is picked.
void CadastraItensServico::fillCatalogueLists(bool opening)
{
    auto& tablesOf = context().tables();
    auto& item = tablesOf.table(startup::itensTable()).rec;
    const auto fill = [this](QComboBox* list, tables::TableInstance& table, const QString& field,
                             const QString& name) {
        const QSignalBlocker block(list);
        list->clear();
        tables::Status status = table.setKey(QStringLiteral("CHAVE_03"));
        while (status && (status = table.next())) {
            const tables::Value value = table.field(field);
            const auto* text = std::get_if<QString>(&value);
            list->addItem(text ? text->trimmed() : QString());
        }
        if (!status.is(tables::Code::RecordNotAvailable)) {
            startup::SaveFileError(context().data(), status);
            startup::ShowStockMessageFor(context().data(), 35, table.decl().label);
            QTimer::singleShot(0, this, [this] { finish(shell::Response::Cancelled); });
            return;
        }
        int at = list->findText(name.trimmed(), Qt::MatchFixedString);
        if (at < 0 && !name.trimmed().isEmpty()) {
            list->insertItem(0, name.trimmed());
            at = 0;
        }
        list->setCurrentIndex(std::max(at, 0));
    };
    const QString roupa = item.nomeRoupa;
    const QString tecido = item.nomeTecido;
    const QString cor = item.nomeCor;
    fill(m_ui->List, tablesOf.table(startup::roupaTable()), QStringLiteral("ROUPA"), roupa);
    fill(m_ui->List_2, tablesOf.table(startup::tecidoTable()), QStringLiteral("TECIDO"), tecido);
    fill(m_ui->List_3, tablesOf.table(startup::corTable()), QStringLiteral("COR"), cor);
    item.nomeRoupa = m_ui->List->currentText();
    item.nomeTecido = m_ui->List_2->currentText();
    item.nomeCor = m_ui->List_3->currentText();
    if (opening
        && (form().request() == shell::Request::Change || form().request() == shell::Request::View))
        form().takeSnapshot();   // the names the lists stand on are not a change
}

// ---- Quantity, unit price and total -------------------------------------------------------------

bool CadastraItensServico::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_ui->ITE_Quantidade)
            QTimer::singleShot(0, this, &CadastraItensServico::onQuantitySelected);
        else if (watched == m_ui->BotaoZoomMais)
            zoomIn();
    }
    return FormWindow::eventFilter(watched, event);
}

// The quantity needs a garment, a fabric and a colour; with them the item is priced.
void CadastraItensServico::onQuantitySelected()
{
    if (isClosed() || form().request() == shell::Request::View
        || QApplication::focusWidget() != m_ui->ITE_Quantidade)
        return;
    if (refuseMissingEntry(ItemCheck::Choices))
        return;
    if (readFields() && priceItem())
        showRecord();
}

// What the item lacks for `check`, told as the quantity field tells it: the message, and the
// focus on the list to choose from (a missing choice also sets the quantity back to 0) or on
// the quantity. Returns that control; nullptr when nothing was missing.
QWidget* CadastraItensServico::refuseMissingEntry(ItemCheck check)
{
    auto& item = context().tables().table(startup::itensTable()).rec;
    const auto missing = missingItemEntry(item, check);
    if (!missing)
        return nullptr;
    QWidget* focus = m_ui->ITE_Quantidade;
    switch (missing->need) {
    case ItemNeed::Roupa: focus = m_ui->List; break;
    case ItemNeed::Tecido: focus = m_ui->List_2; break;
    case ItemNeed::Cor: focus = m_ui->List_3; break;
    case ItemNeed::Quantidade: break;
    }
    if (missing->need != ItemNeed::Quantidade) {
        item.quantidade = {};
        m_ui->ITE_Quantidade->setText(QStringLiteral("0,00"));
        m_ui->ITE_Quantidade->setModified(false);
    }
    app().messages->show(notice(missing->message));
    focus->setFocus();
    return focus;
}

// A quantity typed prices the item and moves the order's forecast; false when it was refused
// (told).
bool CadastraItensServico::onQuantityAccepted()
{
    if (isClosed())
        return false;
    if (!readFields() || !priceItem())
        return false;
    auto& tablesOf = context().tables();
    auto& order = tablesOf.table(startup::servicoTable()).rec;
    order.dataPrevistaEntrega = AdjustOrderForecast(
        platform::today(), order.dataPrevistaEntrega,
        tablesOf.table(startup::tecidoTable()).rec.diasEntregue);
    showRecord();
    return true;
}

// A unit price typed prices the item; false when it was refused (told).
bool CadastraItensServico::onUnitPriceAccepted()
{
    if (isClosed())
        return false;
    if (!readFields() || refuseNegativePrice() || !priceItem())
        return false;
    showRecord();
    return true;
}

// FetchItemPriceRows and PriceOrderItem on the buffers; false after telling that the total
// does not fit.
bool CadastraItensServico::priceItem()
{
    auto& tablesOf = context().tables();
    auto& items = tablesOf.table(startup::itensTable());
    FetchItemPriceRows(items.rec, tablesOf.table(startup::roupaTable()),
                       tablesOf.table(startup::tecidoTable()),
                       tablesOf.table(startup::precoTable()));
    if (PriceOrderItem(items.rec, tablesOf.table(startup::servicoTable()).rec.tipoColeta,
                       tablesOf.table(startup::precoTable()).rec))
        return true;
    tell({totalTooLargeText(), m_ui->ITE_Quantidade});
    return false;
}

bool CadastraItensServico::refuseNegativePrice()
{
    auto& tablesOf = context().tables();
    const auto& item = tablesOf.table(startup::itensTable()).rec;
    FetchItemPriceRows(item, tablesOf.table(startup::roupaTable()),
                       tablesOf.table(startup::tecidoTable()),
                       tablesOf.table(startup::precoTable()));
    if (!negativePriceRefused(tablesOf.table(startup::roupaTable()).rec.roupa,
                              tablesOf.table(startup::tecidoTable()).rec.tecido,
                              item.precoUnitario))
        return false;
    app().messages->show({negativePriceText(), QStringLiteral("Aviso"), MessageIcon::Question,
                          {MessageButton::Ok}, MessageButton::Ok});
    m_ui->ITE_PrecoUnitario->setFocus();
    return true;
}

void CadastraItensServico::showTotal()
{
    const auto& items = context().tables().table(startup::itensTable());
    const QString field = QStringLiteral("PRECOTOTAL");
    m_ui->ITE_PrecoTotal->setText(frames::displayValue(
        items.field(field),
        items.decl().fields[static_cast<std::size_t>(items.decl().fieldIndex(field))]));
}

void CadastraItensServico::recordShown()
{
    showTotal();
}

// ---- Saving -------------------------------------------------------------------------------------

// The checks of every completion: the quantity and the unit price are accepted again (pricing,
// the forecast date, the discount rule), then the item takes the order's key, the lists' names,
// its tag flag and the picture taken in this call.
std::optional<frames::Refusal> CadastraItensServico::validate()
{
    auto& tablesOf = context().tables();
    auto& item = tablesOf.table(startup::itensTable()).rec;
    auto& order = tablesOf.table(startup::servicoTable()).rec;
    // The multi-line texts hold 100 characters; more would only fail at the write.
    for (const auto& [text, control, label] :
         {std::tuple{&item.vistoria, static_cast<QWidget*>(m_ui->ITE_Vistoria), "Vistoria"},
          std::tuple{&item.cuidados, static_cast<QWidget*>(m_ui->ITE_Cuidados), "Cuidados"}}) {
        if (text->size() <= RemarksTextWidth)
            continue;
        const QString told = QStringLiteral("O texto de %1 tem %2 caracteres: o máximo é %3.")
                                 .arg(QLatin1String(label))
                                 .arg(text->size())
                                 .arg(RemarksTextWidth);
        return frames::Refusal{told, control};
    }
    // Nothing without a garment, a fabric, a colour and a quantity: the lists' names first.
    item.nomeRoupa = m_ui->List->currentText();
    item.nomeTecido = m_ui->List_2->currentText();
    item.nomeCor = m_ui->List_3->currentText();
    if (QWidget* missing = refuseMissingEntry(ItemCheck::ChoicesAndQuantity))
        return frames::Refusal{QString(), missing};
    if (!priceItem())
        return frames::Refusal{QString(), m_ui->ITE_Quantidade};
    order.dataPrevistaEntrega =
        AdjustOrderForecast(platform::today(), order.dataPrevistaEntrega,
                            tablesOf.table(startup::tecidoTable()).rec.diasEntregue);
    if (refuseNegativePrice())
        return frames::Refusal{QString(), m_ui->ITE_PrecoUnitario};
    (void)priceItem();

    const auto number = itemOrderNumber(order.numeroServico);
    if (!number)
        return frames::Refusal{orderNumberTooLargeText(), m_ui->List};
    item.codigoEntregador = order.codigoEntregador;
    item.numeroServico = *number;
    item.numeroTalao = order.numeroTalao;
    item.nomeRoupa = m_ui->List->currentText();
    item.nomeTecido = m_ui->List_2->currentText();
    item.nomeCor = m_ui->List_3->currentText();
    item.emiteEtiqueta = 1;
    if (!m_capturedPath.isEmpty()) {
        // An empty or unreadable picture leaves the photo as it was.
        QFile photo(m_capturedPath);
        if (photo.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = photo.readAll();
            if (!bytes.isEmpty())
                item.imagem = bytes;
        }
    }
    showRecord();
    return std::nullopt;
}

// ---- Pickers ------------------------------------------------------------------------------------

void CadastraItensServico::pickBrands()
{
    pickTags(&makeBrandPicker, m_brandTags, startup::marcaTable(), &startup::MarcaRecord::descricao,
             &startup::ItensRecord::marcaDescricao, BrandTextWidth, m_ui->ITE_MarcaDescricao);
}

void CadastraItensServico::pickRemarks()
{
    pickTags(&makeRemarksPicker, m_remarkTags, startup::vistoriaTable(),
             &startup::VistoriaRecord::descricao, &startup::ItensRecord::vistoria,
             RemarksTextWidth, m_ui->ITE_Vistoria);
}

// Calls a picker on the tag set and, once it has returned, joins the descriptions of the tagged
// rows (read by their positions; a row gone is skipped) into the item's field, the caret at its
// end. Nothing tagged leaves the field as it was.
template <class R, class Control>
void CadastraItensServico::pickTags(TagPicker* (*make)(shell::ProcedureContext&, TagSet*),
                                    TagSet& tags, const tables::TableDef<R>& table,
                                    QString R::*description, QString startup::ItensRecord::*field,
                                    int width, Control* control)
{
    if (!readFields())
        return;
    callProcedure(
        shell::Request::None,
        [make, &tags](shell::ProcedureContext& c) { return make(c, &tags); },
        [this, &tags, &table, description, field, width, control](shell::Response, int) {
            auto& tablesOf = context().tables();
            auto& rows = tablesOf.table(table);
            std::vector<QString> texts;
            for (const std::int64_t position : tags.positions())
                if (rows.getPosition(position))
                    texts.push_back(rows.rec.*description);
            auto& item = tablesOf.table(startup::itensTable()).rec;
            item.*field = joinTagged(item.*field, texts, width);
            fillCatalogueLists(false);   // the catalogue may have changed meanwhile
            showRecord();
            control->setFocus();
            if constexpr (std::is_same_v<Control, QLineEdit>)
                control->end(false);
            else
                control->moveCursor(QTextCursor::End);
        });
}

// ---- Camera -------------------------------------------------------------------------------------

// The devices in the list, the first selected; "Ordem" of [Camera] in LOCAL.INI chooses the
// device handed to the camera now (an index naming no device is ignored).
void CadastraItensServico::setUpCamera()
{
    m_capturedPath.clear();
    m_ui->LOC_Mensagem->clear();
    const QStringList names = m_camera ? m_camera->deviceNames() : QStringList();
    m_ui->List_VideoDevices->clear();
    for (const QString& name : names)
        m_ui->List_VideoDevices->addItem(name.trimmed());
    if (!names.isEmpty())
        m_ui->List_VideoDevices->setCurrentIndex(0);
    const platform::ini::IniFile local(
        QDir(app().folders.program).filePath(QStringLiteral("LOCAL.INI")));
    const int ordem = local.intValue(QStringLiteral("Camera"), QStringLiteral("Ordem"), 0);
    if (m_camera && ordem >= 1 && ordem <= names.size())
        m_camera->setDeviceIndex(ordem - 1);
}

void CadastraItensServico::startCamera()
{
    if (!m_camera)
        return;
    m_camera->setConnected(false);
    m_camera->setDeviceIndex(m_ui->List_VideoDevices->currentIndex());
    m_camera->setConnected(true);
    m_camera->setPreview(true);
    m_nativeSize = m_camera->videoSize();
    m_zoomLevel = 0;
    m_camera->setTimeOverlay(true);
}

void CadastraItensServico::takePhoto()
{
    m_ui->LOC_Mensagem->clear();
    if (!m_camera || !m_photoFolder.isValid())
        return;
    const QString path = m_photoFolder.filePath(ScratchName);
    if (!m_camera->saveFrameJpeg(path, 90))
        return;
    m_capturedPath = path;
    QApplication::beep();
    m_ui->LOC_Mensagem->setText(PhotoOk);
}

void CadastraItensServico::zoomOut()
{
    if (m_zoomLevel <= -3 || !m_camera)
        return;
    --m_zoomLevel;
    m_camera->setVideoFormat(zoomSize(m_zoomLevel, m_nativeSize));
}

// "Zoom +" acts when it becomes the focused control, not on a press while it has the focus.
void CadastraItensServico::zoomIn()
{
    if (m_zoomLevel >= 0 || !m_camera)
        return;
    ++m_zoomLevel;
    m_camera->setVideoFormat(zoomSize(m_zoomLevel, m_nativeSize));
}

void CadastraItensServico::onClosing()
{
    if (m_camera)
        m_camera->setConnected(false);
    FormWindow::onClosing();
}

// ---- Registration -------------------------------------------------------------------------------

void installItemProcedures(shell::AppState& app)
{
    auto& procedures = app.services.procedures;
    procedures.try_emplace(QStringLiteral("CadastraItensServico"),
                           [](shell::ProcedureContext& c) -> QWidget* {
                               return new CadastraItensServico(c);
                           });
    procedures.try_emplace(QStringLiteral("PesquisaVistoriasMarca"),
                           [](shell::ProcedureContext& c) -> QWidget* {
                               return makeRemarksPicker(c, nullptr);
                           });
}

} // namespace orders
