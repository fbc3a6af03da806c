// The browse window around the paged list (and the child list below it, where there is one).
//
// States: built (tables open, lists empty) → open (window shown, layout restored, first page
// read, stored tab selected) → calling the form (the update loop runs; this window is
// disabled in the main frame, or waits under the form's dialog) → open again → closing (tabs
// and list layouts stored, response handed back: 1 from "Saída", 2 in select mode unless a
// record was selected). A copy of a one-copy browse holds the copy from construction until it
// closes; a second start meanwhile only brings it to the front.
#include "shell/frames/ui/browse_window.h"

#include "shell/app_state.h"
#include "shell/frames/browse_layout.h"
#include "shell/frames/ui/browse_page_model.h"
#include "shell/frames/ui/frame_toolbar.h"
#include "shell/ui/enter_accepts.h"
#include "shell/main_frame_rules.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace shell::frames {

namespace tables = platform::tables;

namespace {

// Format widths are dialog units: a quarter of the font's average character width.
int unitsToPixels(int units, const QFontMetrics& fm)
{
    return static_cast<int>(std::lround(units * fm.averageCharWidth() / 4.0));
}

int pixelsToUnits(int pixels, const QFontMetrics& fm)
{
    return static_cast<int>(std::lround(pixels * 4.0 / std::max(fm.averageCharWidth(), 1)));
}

Qt::Alignment alignmentOf(QChar letter)
{
    if (letter == QLatin1Char('R') || letter == QLatin1Char('D'))
        return Qt::AlignRight | Qt::AlignVCenter;
    if (letter == QLatin1Char('C'))
        return Qt::AlignHCenter | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

int rowHeightOf(const QWidget* view)
{
    return view->fontMetrics().height() + 6;
}

bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

ScrollEvent scrollEventOf(int key)
{
    switch (key) {
    case Qt::Key_Up: return ScrollEvent::Up;
    case Qt::Key_PageUp: return ScrollEvent::PageUp;
    case Qt::Key_PageDown: return ScrollEvent::PageDown;
    case Qt::Key_Home: return ScrollEvent::Top;
    case Qt::Key_End: return ScrollEvent::Bottom;
    default: return ScrollEvent::Down;
    }
}

// Sees every key press of the program before the control it is meant for, so that the
// window's own keys work from any of its controls. Installed on the application after the
// window's frame installed its own filter, it runs before the frame's.
class WindowKeys final : public QObject {
public:
    WindowKeys(std::function<bool(QWidget*, QKeyEvent*)> handle, QObject* parent)
        : QObject(parent), m_handle(std::move(handle))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        return m_handle(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
    }

private:
    std::function<bool(QWidget*, QKeyEvent*)> m_handle;
};

} // namespace

QString standardRightsItems()
{
    return QStringLiteral("Access|Inclui|Altera|Exclui") + QString(28, QLatin1Char('|'));
}

BrowseWindow::BrowseWindow(ProcedureContext& context, BrowseWindowSettings settings,
                           QWidget* parent)
    : ProcedureWindow(context, settings.setup, parent), m_settings(std::move(settings))
{
    m_settings.list.selectMode = request() == Request::Select;
    // The first copy holds the browse; a copy made while it runs does not take it over.
    m_holdsCopy = m_settings.singleCopy && request() != Request::Select
        && !runningCopy(app(), procedureName());
    m_layout = std::make_unique<BrowseLayoutStore>(programIniPath(app().folders.program),
                                                   m_settings.layoutNumber, procedureName());
    buildWindow();
    new WindowKeys([this](QWidget* control, QKeyEvent* key) { return windowKey(control, key); },
                   this);
}

BrowseWindow::~BrowseWindow()
{
    // The views read the lists' pages: they go before the lists.
    for (Pane* pane : {&m_main, m_child.get()}) {
        if (!pane || !pane->view)
            continue;
        if (QItemSelectionModel* selection = pane->view->selectionModel())
            disconnect(selection, nullptr, this, nullptr);
        // A view being destroyed still sends events (its viewport hides): none may reach the
        // filter, which would look at the half-destroyed view.
        pane->view->viewport()->removeEventFilter(this);
        pane->view->removeEventFilter(this);
        delete pane->view;
        delete pane->model;
        pane->view = nullptr;
        pane->model = nullptr;
    }
}

void BrowseWindow::attachTable(tables::TableInstance& table)
{
    m_main.list = std::make_unique<BrowseList>(context().data(), table, m_settings.list);
    m_main.model = new BrowsePageModel(*m_main.list, this);
    m_main.view->setModel(m_main.model);
    connectPane(m_main);
    m_loop = std::make_unique<UpdateLoop>(*m_main.list);
}

void BrowseWindow::attachChildTable(tables::TableInstance& table)
{
    if (!m_child || !m_main.list)
        return;
    const ChildListSettings& child = *m_settings.child;
    m_child->list = std::make_unique<BrowseList>(context().data(), table, child.list);
    std::vector<QString> mainFields(child.mainFields.begin(), child.mainFields.end());
    m_child->list->followMain(*m_main.list, std::move(mainFields));
    m_child->model = new BrowsePageModel(*m_child->list, this);
    m_child->view->setModel(m_child->model);
    connectPane(*m_child);
}

QPushButton* BrowseWindow::makeButton(const BrowseButton& wanted)
{
    auto* b = new QPushButton(wanted.text);
    b->setObjectName(wanted.name);
    setHelpTip(b, wanted.tip);
    if (!wanted.key.isEmpty()) {
        auto* shortcut = new QShortcut(wanted.key, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, b, [b] {
            if (b->isVisible())
                b->click();
        });
    }
    return b;
}

// A list's view and thumb. The view shows the page the list holds and never scrolls itself:
// the list reads the rows that come into view, and the thumb says where the page lies.
void BrowseWindow::buildPane(Pane& pane, const QString& tip, int minimumRows)
{
    pane.view = new QTableView;
    pane.view->setObjectName(pane.control);
    setHelpTip(pane.view, tip);
    pane.view->setSelectionBehavior(QAbstractItemView::SelectRows);
    pane.view->setSelectionMode(QAbstractItemView::SingleSelection);
    pane.view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pane.view->setTabKeyNavigation(false);   // Tab leaves the list
    pane.view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane.view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pane.view->verticalHeader()->setVisible(false);
    pane.view->verticalHeader()->setDefaultSectionSize(rowHeightOf(pane.view));
    pane.view->setShowGrid(true);
    pane.view->setStyleSheet(QStringLiteral("QTableView { gridline-color: #C0C0C0; }"));
    pane.view->setContextMenuPolicy(Qt::DefaultContextMenu);
    pane.view->setMinimumHeight(minimumRows * rowHeightOf(pane.view));
    pane.view->installEventFilter(this);
    pane.view->viewport()->installEventFilter(this);
    pane.thumb = new QScrollBar(Qt::Vertical);
    pane.thumb->setObjectName(pane.control + QStringLiteral(":Thumb"));
    pane.thumb->setRange(0, 100);
    pane.thumb->setSingleStep(1);
    pane.thumb->setPageStep(10);
}

void BrowseWindow::connectPane(Pane& pane)
{
    connect(pane.view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, &pane](const QModelIndex& current) {
                if (current.isValid())
                    onRowChosen(pane, current.row());
            });
    connect(pane.view, &QAbstractItemView::doubleClicked, this,
            [this, &pane](const QModelIndex& index) { onRowActivated(pane, index.row()); });
    connect(pane.thumb, &QScrollBar::actionTriggered, this,
            [this, &pane](int action) { onThumbAction(pane, action); });
    connect(pane.thumb, &QScrollBar::sliderReleased, this, [this, &pane] {
        if (pane.list && !m_showing) {
            pane.list->TakeThumbDrag(pane.thumb->value());
            showPage();
        }
    });
}

void BrowseWindow::buildWindow()
{
    setWindowTitle(m_settings.title);
    auto* outer = new QVBoxLayout(this);
    m_body = new QVBoxLayout;
    outer->addLayout(m_body);

    m_tabs = new QTabBar;
    m_tabs->setObjectName(m_settings.sheet);
    for (const auto& t : m_settings.tabs)
        m_tabs->addTab(t);
    outer->addWidget(m_tabs);
    m_locator = new QLineEdit;
    m_locator->setObjectName(QStringLiteral("Locator"));
    m_locator->setVisible(false);
    outer->addWidget(m_locator);

    m_main.control = m_settings.listControl;
    m_main.format = m_settings.listFormat;
    m_main.fields = m_settings.columnFields;
    buildPane(m_main, m_settings.listTip, 8);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(m_main.view);
    listRow->addWidget(m_main.thumb);
    outer->addLayout(listRow, 3);

    auto* buttons = new QHBoxLayout;
    m_select = makeButton(m_settings.select);
    m_insert = makeButton(m_settings.insert);
    m_change = makeButton(m_settings.change);
    m_delete = makeButton(m_settings.remove);
    m_close = makeButton(m_settings.close);
    m_help = makeButton(m_settings.help);
    for (auto* b : {m_select, m_insert, m_change, m_delete})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_close);
    buttons->addWidget(m_help);
    outer->addLayout(buttons);
    for (auto* b : {m_insert, m_change, m_delete, m_close})
        b->setFocusPolicy(Qt::ClickFocus);   // skipped by the Tab key

    if (m_settings.child) {
        m_child = std::make_unique<Pane>();
        m_child->control = m_settings.child->listControl;
        m_child->format = m_settings.child->listFormat;
        m_child->fields = m_settings.child->columnFields;
        buildPane(*m_child, m_settings.child->listTip, 4);
        m_childRow = new QHBoxLayout;
        m_childRow->addWidget(m_child->view, 1);
        m_childRow->addWidget(m_child->thumb);
        outer->addLayout(m_childRow, 2);
    }

    const bool selecting = request() == Request::Select;
    m_select->setVisible(selecting);
    m_select->setEnabled(selecting);
    const bool hasForm = static_cast<bool>(m_settings.form);
    for (auto* b : {m_insert, m_change, m_delete})
        b->setVisible(hasForm);
    if (!m_settings.setup.rightsItems.isEmpty()) {
        m_rightsPrompt =
            new QLabel(QStringLiteral("Pressione Ctrl + F8 para definir permissões de acesso"));
        m_rightsPrompt->setTextFormat(Qt::PlainText);
        outer->addWidget(m_rightsPrompt);
    }

    connect(m_select, &QPushButton::clicked, this, &BrowseWindow::pressSelect);
    connect(m_insert, &QPushButton::clicked, this, &BrowseWindow::pressInsert);
    connect(m_change, &QPushButton::clicked, this, &BrowseWindow::pressChange);
    connect(m_delete, &QPushButton::clicked, this, &BrowseWindow::pressDelete);
    connect(m_close, &QPushButton::clicked, this, &BrowseWindow::pressClose);
    connect(m_help, &QPushButton::clicked, this, [this] { frame().showHelpTip(m_help); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this] {
        if (m_loaded)
            refresh(false);
    });
    // Enter accepts the entry's value, also where Enter otherwise moves to the next field
    // (see eventFilter).
    m_locator->setProperty(EnterAcceptsProperty, true);
    m_locator->installEventFilter(this);
    resize(560, m_child ? 560 : 420);
}

// The value in the locator entry locates the first row at or after it, which is highlighted
// and acted on; an empty or zero value changes nothing.
void BrowseWindow::acceptLocator()
{
    if (!m_main.list || isUpdating())
        return;
    if (m_main.list->TakeLocatorEntry(tables::Value(m_locator->text())))
        m_main.view->setFocus();
    showPage();
}

int BrowseWindow::currentSort() const
{
    return m_tabs->count() == 0 ? 1 : m_tabs->currentIndex() + 1;
}

bool BrowseWindow::allowed(std::uint32_t bit) const
{
    return bit == 0 || (rights() & bit) != 0;
}

// ---- One running copy -------------------------------------------------------------------------

// The copy is found among the program's windows: the one that holds it until it closes.
BrowseWindow* BrowseWindow::runningCopy(const AppState& app, const QString& procedure)
{
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* browse = qobject_cast<BrowseWindow*>(widget);
        if (browse && browse->holdsSingleCopy() && &browse->app() == &app
            && browse->procedureName() == procedure)
            return browse;
    }
    return nullptr;
}

bool BrowseWindow::showRunningCopy(ProcedureContext& context, const QString& procedure)
{
    if (context.globalRequest() == Request::Select)
        return false;
    BrowseWindow* running = runningCopy(context.app(), procedure);
    if (running)
        running->comeToFront();
    return running != nullptr;
}

void BrowseWindow::comeToFront()
{
    const int before = m_activations;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (sub->isMinimized())
            sub->showNormal();
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    } else if (QWidget* top = window()) {
        if (top->isMinimized())
            top->showNormal();
        top->raise();
        top->activateWindow();
    }
    // Handled as a gain of focus, once: the activation may already have done it.
    QMetaObject::invokeMethod(
        this,
        [this, before] {
            if (m_activations == before)
                onActivated();
        },
        Qt::QueuedConnection);
}

// ---- Opening, refresh, closing ----------------------------------------------------------------

QSize BrowseWindow::sizeHint() const
{
    return m_givenSize.isValid() ? m_givenSize : ProcedureWindow::sizeHint();
}

bool BrowseWindow::event(QEvent* event)
{
    // The size the constructors gave, kept when the window goes into its MDI sub-window.
    if (event->type() == QEvent::ParentAboutToChange && !m_givenSize.isValid() && !parentWidget()
        && testAttribute(Qt::WA_Resized))
        m_givenSize = size();
    return ProcedureWindow::event(event);
}

// Inside an MDI area the window opens within the area's visible rectangle: no wider or taller
// than it, and moved in from its right and bottom edges. When even the window's smallest size
// is too tall, the lists give up rows (down to a few) before anything else is squeezed.
void BrowseWindow::fitInArea()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area || sub->isMaximized())
        return;
    const QSize room = area->viewport()->size();
    if (room.isEmpty())
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (Pane* pane : {&m_main, m_child.get()}) {
        if (!pane || sub->minimumSizeHint().height() <= room.height())
            break;
        const int rowHeight = rowHeightOf(pane->view);
        const int fewest = rowHeight * 2 + pane->view->horizontalHeader()->sizeHint().height();
        const int spare = sub->minimumSizeHint().height() - room.height();
        pane->view->setMinimumHeight(std::max(fewest, pane->view->minimumHeight() - spare));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    const QSize size = sub->size().expandedTo(sub->minimumSizeHint()).boundedTo(room);
    if (size != sub->size())
        sub->resize(size);
    const QPoint at(std::clamp(sub->x(), 0, room.width() - size.width()),
                    std::clamp(sub->y(), 0, room.height() - size.height()));
    if (at != sub->pos())
        sub->move(at);
}

void BrowseWindow::onOpened()
{
    fitInArea();
    restoreLayout(m_main);
    if (m_child)
        restoreLayout(*m_child);
    if (QWidget* host = parentWidget())
        host->installEventFilter(this);
    updateRowsShown(m_main);
    if (m_child)
        updateRowsShown(*m_child);
    firstLoad();
    m_loaded = true;
    const int stored = m_layout->selectedTab(m_settings.sheet);
    if (stored >= 1 && stored <= m_tabs->count() && stored != currentSort())
        m_tabs->setCurrentIndex(stored - 1);   // refreshes in the new order
    showPage();
    m_main.view->setFocus();
}

void BrowseWindow::firstLoad()
{
    if (m_main.list)
        m_main.list->RefreshList(currentSort());
}

// The sort is applied and the child list reset; `force` reads both pages again.
void BrowseWindow::refresh(bool force)
{
    if (!m_main.list || isUpdating())
        return;
    if (force) {
        updateRowsShown(m_main);
        if (m_child)
            updateRowsShown(*m_child);
    }
    m_main.list->RefreshList(currentSort(), force);
    if (m_child && m_child->list && !m_main.list->closeRequested())
        m_child->list->ResetChild(force);
    showPage();
}

void BrowseWindow::onClosing()
{
    if (frame().isOpen()) {
        saveLayout(m_main);
        if (m_child)
            saveLayout(*m_child);
        (void)m_layout->saveSelectedTab(m_settings.sheet, currentSort());
    }
    if (QWidget* host = parentWidget())
        host->removeEventFilter(this);
}

void BrowseWindow::restoreLayout(Pane& pane)
{
    if (!pane.list)
        return;
    const QString format = m_layout->restoreFormat(pane.control, pane.format);
    auto parsed = ListFormat::parse(format);
    const auto columns = static_cast<std::size_t>(pane.fields.size());
    bool designed = format == pane.format;
    if (!parsed || parsed->columns.size() != columns) {
        parsed = ListFormat::parse(pane.format);
        designed = true;
    }
    if (!parsed)
        return;
    const auto& decl = pane.list->table().decl();
    std::vector<BrowseColumn> shown;
    for (std::size_t i = 0; i < parsed->columns.size(); ++i) {
        const auto& c = parsed->columns[i];
        const int field = i < columns ? decl.fieldIndex(pane.fields[static_cast<int>(i)]) : -1;
        BrowseColumn column{field, c.header, alignmentOf(c.alignment), {}, c.colors};
        if (!c.picture.isEmpty())
            column.picture = platform::Picture::compile(c.picture);
        shown.push_back(std::move(column));
    }
    pane.model->setColumns(std::move(shown));
    pane.view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    pane.view->horizontalHeader()->setStretchLastSection(false);
    // A column as designed shows its whole heading at the window's font (the header takes the
    // list's font); widths the user left are kept as they are.
    const QFontMetrics fm = pane.view->fontMetrics();
    // The header shows its sections in bold while the highlighted row's cells are selected.
    QFont headingFont = pane.view->font();
    headingFont.setBold(true);
    const QFontMetrics hm(headingFont);
    const int headingMargin = 4 * pane.view->style()->pixelMetric(QStyle::PM_HeaderMargin);
    for (int i = 0; i < static_cast<int>(parsed->columns.size()); ++i) {
        const auto& c = parsed->columns[static_cast<std::size_t>(i)];
        const int heading = designed ? hm.horizontalAdvance(c.header) + headingMargin : 0;
        pane.view->setColumnWidth(i, std::max(unitsToPixels(c.width, fm), heading));
    }
}

void BrowseWindow::saveLayout(const Pane& pane)
{
    const auto designed = ListFormat::parse(pane.format);
    if (!designed || !pane.model)
        return;
    std::vector<int> widths;
    const QFontMetrics fm = pane.view->fontMetrics();
    for (int i = 0; i < pane.model->columnCount(); ++i)
        widths.push_back(pixelsToUnits(pane.view->columnWidth(i), fm));
    const auto current = designed->withWidths(widths);
    (void)m_layout->saveFormat(pane.control, current ? current->text() : pane.format);
}

// The rows and the header follow the font the window shows (the screen font comes after the
// window is built); returns whether the list now shows another number of rows.
bool BrowseWindow::updateRowsShown(Pane& pane)
{
    if (!pane.list)
        return false;
    const int rowHeight = rowHeightOf(pane.view);
    pane.view->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Under the list's style sheet the header (which paints on its viewport) would keep the
    // font it was built with.
    QHeaderView* header = pane.view->horizontalHeader();
    header->setFont(pane.view->font());
    header->viewport()->setFont(pane.view->font());
    const int before = pane.list->rowsShown();
    pane.list->setRowsShown(std::max(1, pane.view->viewport()->height() / rowHeight));
    return pane.list->rowsShown() != before;
}

void BrowseWindow::resizeEvent(QResizeEvent* event)
{
    ProcedureWindow::resizeEvent(event);
    postResizeReload();
}

// Each page holds as many rows as its resized list shows, once the resize is over (a list also
// changes its size after the window, when its layout settles or its font changes).
void BrowseWindow::postResizeReload()
{
    if (!m_loaded || m_reloadPosted)
        return;
    m_reloadPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_reloadPosted = false;
            if (!m_main.list || isUpdating() || isCalling() || isClosed())
                return;
            bool changed = updateRowsShown(m_main);
            if (m_child)
                changed = updateRowsShown(*m_child) || changed;
            if (changed)
                refresh(true);
        },
        Qt::QueuedConnection);
}

// Gaining the focus reads the rights again and the pages around the highlighted records.
void BrowseWindow::onActivated()
{
    if (!m_loaded || isUpdating() || isCalling() || isClosed())
        return;
    ++m_activations;
    frame().readRights();
    refresh(true);
}

// ---- Showing the pages ------------------------------------------------------------------------

void BrowseWindow::showPane(Pane& pane)
{
    pane.model->pageChanged();
    const int selected = pane.list->selected();
    const QModelIndex current = selected >= 0 ? pane.model->index(selected, 0) : QModelIndex();
    if (current.isValid()) {
        pane.view->selectionModel()->setCurrentIndex(
            current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        pane.view->selectionModel()->clear();
    }
    const QSignalBlocker thumbBlock(pane.thumb);
    pane.thumb->setVisible(pane.list->scrollBarVisible());
    pane.thumb->setValue(pane.list->thumb());
}

void BrowseWindow::showPage()
{
    if (!m_main.list)
        return;
    m_showing = true;
    BrowseList& list = *m_main.list;
    // The child list follows the main list's highlighted row.
    if (m_child && m_child->list && !list.closeRequested())
        m_child->list->ResetChild();
    showPane(m_main);
    if (m_child && m_child->list)
        showPane(*m_child);
    const SortOrder* sort = list.currentSort();
    const bool entry = sort && hasEntry(sort->locator);
    m_locator->setVisible(entry);
    m_locator->setEnabled(list.hasRows());
    if (entry && !m_locator->hasFocus())
        m_locator->setText(list.locatorText());
    m_change->setEnabled(list.hasRows());
    m_delete->setEnabled(list.hasRows());
    m_insert->setEnabled(true);
    if (request() == Request::Select)
        m_select->setEnabled(list.hasRows());
    applyRights();
    const auto shows = [](const QPushButton* b) { return b->isEnabled() && !b->isHidden(); };
    applyToolbar(this, browseToolbar(shows(m_insert), shows(m_change), shows(m_delete),
                                     request() == Request::Select && m_select->isEnabled()));
    m_showing = false;
    if (list.closeRequested() || (m_child && m_child->list && m_child->list->closeRequested()))
        QMetaObject::invokeMethod(this, [this] { finish(Response::Cancelled); },
                                  Qt::QueuedConnection);
}

// Guarded buttons whose right is missing are disabled, or hidden where the browse asks for
// that (shown again when the right comes back); buttons are never enabled here.
void BrowseWindow::applyRights()
{
    const bool hasForm = static_cast<bool>(m_settings.form);
    const std::pair<QPushButton*, std::uint32_t> guarded[] = {
        {m_insert, m_settings.insert.right},
        {m_change, m_settings.change.right},
        {m_delete, m_settings.remove.right}};
    for (const auto& [button, right] : guarded) {
        if (m_settings.hideForbiddenButtons)
            button->setVisible(hasForm && allowed(right));
        if (!allowed(right))
            button->setEnabled(false);
    }
}

// ---- Buttons ----------------------------------------------------------------------------------

void BrowseWindow::pressInsert()
{
    if (allowed(m_settings.insert.right) && m_settings.form)
        runUpdate(Request::Insert);
}

void BrowseWindow::pressChange()
{
    if (allowed(m_settings.change.right) && m_settings.form && m_main.list
        && m_main.list->hasRows())
        runUpdate(Request::Change);
}

void BrowseWindow::pressDelete()
{
    if (allowed(m_settings.remove.right) && m_settings.form && m_main.list
        && m_main.list->hasRows())
        runUpdate(Request::Delete);
}

void BrowseWindow::pressSelect()
{
    if (request() != Request::Select || isUpdating() || isCalling())
        return;
    if (acceptSelection())
        finish(Response::Completed);
}

bool BrowseWindow::acceptSelection()
{
    return m_main.list && m_main.list->hasRows() && m_main.list->SyncSelectedRecord();
}

void BrowseWindow::pressClose()
{
    if (m_main.list && m_main.list->hasRows())
        m_main.list->SyncSelectedRecord();
    finish(request() == Request::Select ? Response::Cancelled : Response::Completed);
}

// ---- The update loop --------------------------------------------------------------------------

bool BrowseWindow::mayActOnHighlighted(Request)
{
    return true;
}

bool BrowseWindow::actsOnHighlighted(Request request)
{
    if (!m_main.list->hasRows() || mayActOnHighlighted(request))
        return true;
    refresh(true);
    m_main.view->setFocus();
    return false;
}

void BrowseWindow::runUpdate(Request request)
{
    if (!m_main.list || isUpdating() || isCalling() || isClosed())
        return;
    if (request != Request::Insert && !actsOnHighlighted(request))
        return;
    const Request first = m_loop->start(request);
    if (first == Request::None) {
        showPage();
        return;
    }
    callForm(first);
}

void BrowseWindow::callForm(Request request)
{
    context().setNavigationRequest(0);
    const bool made = callProcedure(request, m_settings.form, [this](Response response,
                                                                     int navigation) {
        const Request next = m_loop->next(response, navigation);
        if (next != Request::None) {
            callForm(next);
            return;
        }
        afterUpdate();
    });
    // A form that could not be made (a procedure the program does not have, told to the
    // operator by its factory) ends the loop as a cancelled call does. One that ended while it
    // opened (a delete asked and done without a window) ends it with its own response, when
    // its posted answer comes.
    if (!made) {
        (void)m_loop->next(Response::Cancelled, 0);
        afterUpdate();
    }
}

// The form may have changed the rows under the main row (the items of an order): the child
// page is read again whatever the main row.
void BrowseWindow::afterUpdate()
{
    if (m_child && m_child->list && !m_main.list->closeRequested())
        m_child->list->ResetChild(true);
    showPage();
    m_main.view->setFocus();
}

// ---- Keys, mouse and thumbs -------------------------------------------------------------------

void BrowseWindow::scroll(Pane& pane, ScrollEvent event)
{
    if (!pane.list || isUpdating())
        return;
    pane.list->TakeScrollEvent(event);
    showPage();
}

void BrowseWindow::onRowChosen(Pane& pane, int row)
{
    if (!pane.list || m_showing || row == pane.list->selected())
        return;
    pane.list->TakeNewSelection(row);
    showPage();
}

// A double click on a row of either list: the select button in select mode, else the change
// button.
void BrowseWindow::onRowActivated(Pane& pane, int row)
{
    onRowChosen(pane, row);
    if (request() == Request::Select)
        pressSelect();
    else
        pressChange();
}

void BrowseWindow::onThumbAction(Pane& pane, int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: scroll(pane, ScrollEvent::Up); break;
    case QAbstractSlider::SliderSingleStepAdd: scroll(pane, ScrollEvent::Down); break;
    case QAbstractSlider::SliderPageStepSub: scroll(pane, ScrollEvent::PageUp); break;
    case QAbstractSlider::SliderPageStepAdd: scroll(pane, ScrollEvent::PageDown); break;
    case QAbstractSlider::SliderToMinimum: scroll(pane, ScrollEvent::Top); break;
    case QAbstractSlider::SliderToMaximum: scroll(pane, ScrollEvent::Bottom); break;
    default: break;
    }
}

BrowseWindow::Pane* BrowseWindow::paneOf(const QObject* viewOrViewport)
{
    for (Pane* pane : {&m_main, m_child.get()}) {
        if (pane && pane->view
            && (viewOrViewport == pane->view || viewOrViewport == pane->view->viewport()))
            return pane;
    }
    return nullptr;
}

// A control of this window, not of a window inside it.
bool BrowseWindow::ownsControl(const QWidget* control) const
{
    if (control != this && !isAncestorOf(control))
        return false;
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        if (qobject_cast<const ProcedureWindow*>(w))
            return w == this;
    }
    return false;
}

// The window's keys, from whichever of its controls has the focus: Up, Down, PgUp, PgDn, Home
// and End scroll the main list (the child list scrolls itself when it has the focus), and each
// list takes its own keys.
bool BrowseWindow::windowKey(QWidget* control, QKeyEvent* key)
{
    if (!m_loaded || !m_main.list || isClosed() || isCalling() || isUpdating()
        || !ownsControl(control))
        return false;
    const bool onMain = control == m_main.view;
    const bool onChild = m_child && control == m_child->view;
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    if (isNavigationKey(key->key()) && (onMain || onChild || mods == Qt::NoModifier)) {
        scroll(onChild ? *m_child : m_main, scrollEventOf(key->key()));
        return true;
    }
    if (onMain)
        return listKey(key);
    if (onChild)
        return childKey(key);
    return false;
}

// Keys on the main list.
bool BrowseWindow::listKey(QKeyEvent* key)
{
    BrowseList& list = *m_main.list;
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Insert:
        if (!app().enterAsTab)
            pressInsert();
        return true;
    case Qt::Key_Delete:
        if (!app().enterAsTab)
            pressDelete();
        return true;
    case Qt::Key_Menu:
        showPopup(m_main.view->viewport()->mapToGlobal(
                      m_main.view->visualRect(m_main.view->currentIndex()).center()),
                  m_main.view);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == Qt::ControlModifier) {
            pressChange();
            return true;
        }
        if (mods == Qt::NoModifier && app().enterAsTab) {
            // Enter moves on from the list, as Tab does, instead of pressing a button.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(m_main.view, &tab);
            return true;
        }
        return false;
    case Qt::Key_Backspace:
        if (list.TakeLocatorKey(QChar(8)))
            showPage();
        return true;
    default: break;
    }
    const QString text = key->text();
    const bool plain = !(mods & (Qt::ControlModifier | Qt::AltModifier));
    if (text.size() != 1 || text[0] < QChar(' ') || !plain)
        return false;
    if (list.TakeLocatorKey(text[0])) {
        showPage();
        return true;
    }
    // A sort whose locator is an entry alone: the character starts a new value in the entry.
    const SortOrder* sort = list.currentSort();
    if (sort && hasEntry(sort->locator)) {
        if (m_locator->isVisible() && m_locator->isEnabled()) {
            m_locator->setFocus(Qt::OtherFocusReason);
            m_locator->selectAll();
            QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), text);
            QCoreApplication::sendEvent(m_locator, &typed);
        }
        return true;
    }
    return false;
}

// Keys on the child list: the popup key, and typing for its locator where it has one.
bool BrowseWindow::childKey(QKeyEvent* key)
{
    if (key->key() == Qt::Key_Menu) {
        showPopup(m_child->view->viewport()->mapToGlobal(
                      m_child->view->visualRect(m_child->view->currentIndex()).center()),
                  m_child->view);
        return true;
    }
    const QString text = key->text();
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool plain = !(mods & (Qt::ControlModifier | Qt::AltModifier));
    if (text.size() == 1 && (text[0] >= QChar(' ') || text[0] == QChar(8)) && plain
        && m_child->list->TakeLocatorKey(text[0])) {
        showPage();
        return true;
    }
    return false;
}

void BrowseWindow::showPopup(const QPoint& at, QWidget* list)
{
    QMenu menu(this);
    fillPopup(menu);
    frame().addHelpItem(menu, list);
    menu.exec(at);
}

void BrowseWindow::fillPopup(QMenu& menu)
{
    if (request() == Request::Select)
        menu.addAction(m_settings.select.text, this, &BrowseWindow::pressSelect)
            ->setEnabled(m_main.list && m_main.list->hasRows());
}

bool BrowseWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::WindowActivate) {
        onActivated();
        return false;
    }
    if (watched == m_locator && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            acceptLocator();
            return true;
        }
        return false;
    }
    Pane* pane = paneOf(watched);
    if (!pane)
        return ProcedureWindow::eventFilter(watched, event);
    if (watched == pane->view) {
        // A new font (the screen font) changes the row height, and so the rows shown.
        if (event->type() == QEvent::FontChange)
            postResizeReload();
        return false;
    }
    if (event->type() == QEvent::Resize) {
        postResizeReload();
        return false;
    }
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int steps = wheel->angleDelta().y() / 40;
        for (int i = 0; i < std::abs(steps); ++i)
            scroll(*pane, steps > 0 ? ScrollEvent::Up : ScrollEvent::Down);
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        const int row = pane->view->rowAt(menuEvent->pos().y());
        if (row >= 0)
            onRowChosen(*pane, row);
        showPopup(menuEvent->globalPos(), pane->view);
        return true;
    }
    return false;
}

// ---- The main frame's toolbar -----------------------------------------------------------------

void BrowseWindow::onToolbar(int code)
{
    switch (code) {
    case ToolbarCode::Insert: pressInsert(); break;
    case ToolbarCode::Change: pressChange(); break;
    case ToolbarCode::Delete: pressDelete(); break;
    case ToolbarCode::Select: pressSelect(); break;
    case ToolbarCode::Last: scroll(ScrollEvent::Bottom); break;
    case ToolbarCode::First: scroll(ScrollEvent::Top); break;
    case ToolbarCode::PageDown: scroll(ScrollEvent::PageDown); break;
    case ToolbarCode::PageUp: scroll(ScrollEvent::PageUp); break;
    case ToolbarCode::Next: scroll(ScrollEvent::Down); break;
    case ToolbarCode::Previous: scroll(ScrollEvent::Up); break;
    case ToolbarCode::Help: frame().showHelpTip(m_main.view); break;
    default: break;
    }
}

} // namespace shell::frames
