// The client browse: the frame's browse with the letter sheet, the detail panel (from
// pesquisa_clientes.ui), the view and map buttons and the audit keys.
#include "registers/ui/pesquisa_clientes.h"

#include "registers/ui/audit_calls.h"
#include "registers/ui/browse_sorts.h"
#include "registers/ui/cadastra_clientes.h"
#include "shell/app_state.h"
#include "shell/frames/browse_layout.h"
#include "shell/main_frame_rules.h"
#include "shell/reporting/report_range.h"
#include "shell/ui/control_names.h"
#include "shell/ui/layout_rows.h"
#include "startup/tables/clientes.h"
#include "ui_pesquisa_clientes.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QBoxLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTableView>

namespace registers {

namespace frames = shell::frames;
namespace tables = platform::tables;
using shell::Request;
using shell::Response;

namespace {

const QString Table = QStringLiteral("CLIENTES");
const QString LetterSheet = QStringLiteral("LocatorSheet");
constexpr int Letters = 26;

// A field shown in the detail panel (or the phone locator): its control and its field, whose
// audit history is shown with the field's picture.
struct Detail {
    const char* control;
    const char* field;
};
constexpr Detail Details[] = {
    {"CLI:CNPJ_CPF", "CNPJ_CPF"},   {"CLI:CIDADE", "CIDADE"},
    {"CLI:UF", "UF"},                {"CLI:INSCRICAO_EM", "INSCRICAO_EM"},
    {"CLI:E_MAIL", "E_MAIL"},       {"CLI:BAIRRO", "BAIRRO"},
    {"CLI:TELEFONES:2", "TELEFONES"}, {"CLI:CELULAR", "CELULAR"},
};

// The place in the window's own layout of the item that holds `widget`.
int placeOf(QBoxLayout* outer, QWidget* widget)
{
    for (int i = 0; i < outer->count(); ++i) {
        QLayoutItem* item = outer->itemAt(i);
        if (item->widget() == widget || (item->layout() && item->layout()->indexOf(widget) >= 0))
            return i;
    }
    return outer->count() - 1;
}

} // namespace

frames::BrowseWindowSettings PesquisaClientes::browseSettings()
{
    frames::BrowseWindowSettings s;
    s.setup = {QStringLiteral("PesquisaClientes"), frames::standardRightsItems(), 1, true, true};
    s.title = QStringLiteral("Pesquisa CLIENTES");
    s.layoutNumber = 14;
    s.listFormat = QStringLiteral("200L|_M*~Cliente:~@s50@");
    s.columnFields = {QStringLiteral("NOME")};
    s.tabs = {QStringLiteral("&1-Nome"), QStringLiteral("&2-Telefone")};
    s.list.sorts = {keyOrder("CHAVE_02", frames::LocatorKind::Incremental),
                    keyOrder("CHAVE_04", frames::LocatorKind::EntryIncremental)};
    return s;
}

PesquisaClientes::PesquisaClientes(shell::ProcedureContext& context, QWidget* parent)
    : BrowseWindow(context,
                   [this] {
                       frames::BrowseWindowSettings s = browseSettings();
                       // The form moves and searches in the order the browse shows.
                       s.form = [this](shell::ProcedureContext& c) -> shell::ProcedureWindow* {
                           const Request r = c.globalRequest();
                           if (r == Request::Change || r == Request::View)
                               c.setFormCallerOrder(Table, currentSort());
                           return new CadastraClientes(c);
                       };
                       return s;
                   }(),
                   parent),
      m_ui(std::make_unique<Ui::PesquisaClientesPanel>())
{
    m_store = std::make_unique<frames::BrowseLayoutStore>(
        shell::programIniPath(app().folders.program), settings().layoutNumber, procedureName());
    context.setFormCallerOrder(Table, 0);
    auto& clientes = useTable(startup::clientesTable());
    m_clientes = &clientes;
    attachTable(clientes);
    buildExtras();
}

PesquisaClientes::~PesquisaClientes() = default;

void PesquisaClientes::buildExtras()
{
    auto* outer = qobject_cast<QBoxLayout*>(layout());
    // Outside select mode the select button shows, disabled.
    selectButton()->setVisible(true);
    locatorEntry()->setObjectName(QStringLiteral("CLI:TELEFONES"));
    locatorEntry()->setMaxLength(10);

    if (shell::rowHolding(outer, deleteButton())) {
        m_view = new QPushButton(QStringLiteral("F10 Consulta"));
        m_view->setObjectName(QStringLiteral("View"));
        setHelpTip(m_view, QStringLiteral("Consulta Informações"));
        m_map = new QPushButton(QStringLiteral("&Mapa"));
        m_map->setObjectName(QStringLiteral("Mapa"));
        setHelpTip(m_map, QStringLiteral("Mostra o endereço do cliente no mapa"));
        shell::addButtonsAfter(*this, deleteButton(), {m_view, m_map});
        connect(m_view, &QPushButton::clicked, this, &PesquisaClientes::pressView);
        connect(m_map, &QPushButton::clicked, this, &PesquisaClientes::pressMap);
    }

    // The details beside the list.
    auto* panel = new QGroupBox;
    m_ui->setupUi(panel);
    shell::applyControlNames(panel);
    m_panel = panel;
    if (QBoxLayout* listRow = shell::rowHolding(outer, listWidget())) {
        listRow->setStretchFactor(listWidget(), 3);
        listRow->addWidget(panel, 2);
    }

    // The letters below the list, in one row that scrolls when the window is narrow.
    m_letters = new QTabBar;
    m_letters->setObjectName(LetterSheet);
    m_letters->setUsesScrollButtons(true);
    m_letters->setExpanding(false);
    m_letters->setDrawBase(false);
    for (int i = 0; i < Letters; ++i)
        m_letters->addTab(QString(QChar(u'A' + i)));
    outer->insertWidget(placeOf(outer, listWidget()) + 1, m_letters);
    connect(m_letters, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_opening)
            chooseLetter(index);
    });

    // The details follow every page and every move of the highlight.
    QAbstractItemModel* model = listWidget()->model();
    connect(model, &QAbstractItemModel::dataChanged, this, &PesquisaClientes::showDetails);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &PesquisaClientes::showDetails);
    connect(model, &QAbstractItemModel::modelReset, this, &PesquisaClientes::showDetails);
    connect(listWidget()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PesquisaClientes::showDetails);

    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f10, &QShortcut::activated, this, &PesquisaClientes::pressView);
    addAuditKeys(this, [this] { auditRecord(); }, [this] { auditField(); });
    resize(720, 460);
}

QLineEdit* PesquisaClientes::detail(const QString& control) const
{
    return m_panel->findChild<QLineEdit*>(control);
}

bool PesquisaClientes::listIdle() const
{
    return !isUpdating() && !isCalling() && !isClosed();
}

// ---- Opening and closing ----------------------------------------------------------------------

// The first page starts at the top of the order, in select mode too: the name or phone a caller
// left in the buffer does not position it.
void PesquisaClientes::firstLoad()
{
    m_clientes->setField(QStringLiteral("NOME"), QString());
    m_clientes->setField(QStringLiteral("TELEFONES"), QString());
    BrowseWindow::firstLoad();
}

void PesquisaClientes::onOpened()
{
    m_opening = true;
    BrowseWindow::onOpened();
    // Then the letter stored, handled as a click on it: the browse opens at that letter.
    const int letter = m_store->selectedTab(LetterSheet);
    if (letter >= 1 && letter <= Letters) {
        m_letters->setCurrentIndex(letter - 1);
        chooseLetter(letter - 1);
    }
    m_opening = false;
    showDetails();
}

void PesquisaClientes::onClosing()
{
    if (frame().isOpen())
        (void)m_store->saveSelectedTab(LetterSheet, m_letters->currentIndex() + 1);
    BrowseWindow::onClosing();
}

// ---- The letters and the details --------------------------------------------------------------

void PesquisaClientes::chooseLetter(int index)
{
    if (index < 0 || index >= Letters || !listIdle())
        return;
    // On the phone tab nothing lies at or after a letter: the list shows the last phones.
    list().TakeLocatorEntry(tables::Value(QString(QChar(u'A' + index))));
    showPage();
}

tables::FieldList PesquisaClientes::detailFields()
{
    tables::FieldList list{&startup::clientesTable().decl(), {}};
    for (const Detail& d : Details)
        list.names << QString::fromLatin1(d.field);
    return list;
}

void PesquisaClientes::showDetails()
{
    const bool rows = list().hasRows();
    const tables::Record* record =
        rows ? &list().rows()[static_cast<std::size_t>(list().selected())].record : nullptr;
    const auto& decl = m_clientes->decl();
    for (const auto& d : Details) {
        QLineEdit* shown = detail(QString::fromLatin1(d.control));
        const int f = decl.fieldIndex(decl.declaredField(QString::fromLatin1(d.field)).name);
        const auto* text = record
            ? std::get_if<QString>(&record->at(static_cast<std::size_t>(f)))
            : nullptr;
        shown->setText(text ? text->trimmed() : QString());
        shown->setCursorPosition(0);
    }
    if (m_view)
        m_view->setEnabled(rows);
    if (m_map)
        m_map->setEnabled(rows);
}

// ---- Buttons and keys -------------------------------------------------------------------------

void PesquisaClientes::pressView()
{
    if (!listIdle() || !list().hasRows())
        return;
    if (!list().SyncSelectedRecord()) {
        refresh(true);
        return;
    }
    list().closeView();
    callProcedure(Request::View, settings().form, [this](Response, int) {
        refresh(true);
        listWidget()->setFocus();
    });
}

void PesquisaClientes::pressMap()
{
    if (!listIdle() || !list().hasRows() || !list().SyncSelectedRecord())
        return;
    startup::ClientesRecord client;
    startup::clientesTable().fromRecord(m_clientes->buffer(), client);
    shell::reportRange(app()).cliente1 = client.nome.left(40);
    Mapa_google_solo(context(), this, client, m_open);
    refresh(true);
}

void PesquisaClientes::auditRecord()
{
    if (!listIdle() || !list().hasRows() || !list().SyncSelectedRecord())
        return;
    showAuditRecord(context(), this, *m_clientes);
    refresh(true);
}

// The audit history of the field whose control has the focus: the phone locator or a field of
// the panel. A value taken back there shows in that control.
void PesquisaClientes::auditField()
{
    if (!listIdle() || !list().hasRows())
        return;
    QWidget* focus = QApplication::focusWidget();
    const Detail* chosen = nullptr;
    if (focus == locatorEntry()) {
        static constexpr Detail Locator{"CLI:TELEFONES", "TELEFONES"};
        chosen = &Locator;
    }
    for (const auto& d : Details)
        if (focus && focus->objectName() == QLatin1String(d.control))
            chosen = &d;
    if (!chosen || !list().SyncSelectedRecord())
        return;
    const QString field = QString::fromLatin1(chosen->field);
    if (!showAuditField(context(), this, *m_clientes, QStringLiteral("CLI:") + field,
                        m_clientes->decl().declaredField(field).picture))
        return;
    if (auto* shown = qobject_cast<QLineEdit*>(focus)) {
        const auto value = m_clientes->field(field);
        const auto* text = std::get_if<QString>(&value);
        shown->setText(text ? text->trimmed() : QString());
    }
}

// Enter on the list presses the default button: select in select mode, change otherwise
// (unless Enter moves to the next control, which the frame sees to).
bool PesquisaClientes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == listWidget() && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && mods == Qt::NoModifier && !app().enterAsTab) {
            if (request() == Request::Select)
                pressSelect();
            else
                pressChange();
            return true;
        }
    }
    return BrowseWindow::eventFilter(watched, event);
}

} // namespace registers
