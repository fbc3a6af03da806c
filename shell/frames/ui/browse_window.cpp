// The browse window around the paged list.
//
// States: built (tables open, list empty) → open (window shown, layout restored, first page
// read, stored tab selected) → calling the form (the update loop runs; this window is
// disabled in the main frame, or waits under the form's dialog) → open again → closing (tabs
// and list layout stored, response handed back: 1 from "Saída", 2 in select mode unless a
// record was selected).
#include "shell/frames/ui/browse_window.h"

#include "shell/app_state.h"
#include "shell/frames/browse_layout.h"
#include "shell/frames/ui/field_binder.h"
#include "shell/frames/ui/frame_toolbar.h"
#include "shell/main_frame_rules.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace shell::frames {

namespace tables = platform::tables;

namespace {

constexpr std::uint32_t InsertBit = 1u << 1;
constexpr std::uint32_t ChangeBit = 1u << 2;
constexpr std::uint32_t DeleteBit = 1u << 3;

// A Windows RGB value (red in the low byte) as a colour.
QColor windowsColor(int rgb)
{
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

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
    m_layout = std::make_unique<BrowseLayoutStore>(programIniPath(app().folders.program),
                                                   m_settings.layoutNumber, procedureName());
    buildWindow();
}

BrowseWindow::~BrowseWindow() = default;

void BrowseWindow::attachTable(tables::TableInstance& table)
{
    m_list = std::make_unique<BrowseList>(context().data(), table, m_settings.list);
    m_loop = std::make_unique<UpdateLoop>(*m_list);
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

    auto* listRow = new QHBoxLayout;
    m_table = new QTableWidget;
    m_table->setObjectName(m_settings.listControl);
    setHelpTip(m_table, m_settings.listTip);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->verticalHeader()->setVisible(false);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->setShowGrid(true);
    m_table->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: #C0C0C0; }"));
    m_table->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_table->setMinimumHeight(8 * (m_table->fontMetrics().height() + 6));
    m_table->installEventFilter(this);
    m_table->viewport()->installEventFilter(this);
    listRow->addWidget(m_table);
    m_thumb = new QScrollBar(Qt::Vertical);
    m_thumb->setObjectName(QStringLiteral("Thumb"));
    m_thumb->setRange(0, 100);
    m_thumb->setSingleStep(1);
    m_thumb->setPageStep(10);
    listRow->addWidget(m_thumb);
    outer->addLayout(listRow);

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
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row) { onRowChosen(row); });
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        onRowChosen(row);
        if (request() == Request::Select)
            pressSelect();
        else
            pressChange();
    });
    connect(m_thumb, &QScrollBar::actionTriggered, this, &BrowseWindow::onThumbAction);
    connect(m_thumb, &QScrollBar::sliderReleased, this, [this] {
        if (m_list && !m_showing) {
            m_list->TakeThumbDrag(m_thumb->value());
            showPage();
        }
    });
    connect(m_locator, &QLineEdit::returnPressed, this, [this] {
        if (m_list && m_list->TakeLocatorEntry(tables::Value(m_locator->text())))
            m_table->setFocus();
        showPage();
    });
    resize(560, 420);
}

int BrowseWindow::currentSort() const
{
    return m_tabs->count() == 0 ? 1 : m_tabs->currentIndex() + 1;
}

bool BrowseWindow::allowed(int bit) const
{
    return (rights() & static_cast<std::uint32_t>(bit)) != 0;
}

// ---- Opening, refresh, closing ----------------------------------------------------------------

void BrowseWindow::onOpened()
{
    restoreLayout();
    if (QWidget* host = parentWidget())
        host->installEventFilter(this);
    updateRowsShown();
    firstLoad();
    m_loaded = true;
    const int stored = m_layout->selectedTab(m_settings.sheet);
    if (stored >= 1 && stored <= m_tabs->count() && stored != currentSort())
        m_tabs->setCurrentIndex(stored - 1);   // refreshes in the new order
    showPage();
    m_table->setFocus();
}

void BrowseWindow::firstLoad()
{
    if (m_list)
        m_list->RefreshList(currentSort());
}

void BrowseWindow::refresh(bool force)
{
    if (!m_list || isUpdating())
        return;
    m_list->RefreshList(currentSort(), force);
    showPage();
}

void BrowseWindow::onClosing()
{
    if (frame().isOpen()) {
        saveLayout();
        (void)m_layout->saveSelectedTab(m_settings.sheet, currentSort());
    }
    if (QWidget* host = parentWidget())
        host->removeEventFilter(this);
}

void BrowseWindow::restoreLayout()
{
    const QString format = m_layout->restoreFormat(m_settings.listControl, m_settings.listFormat);
    auto parsed = ListFormat::parse(format);
    const auto columns = static_cast<std::size_t>(m_settings.columnFields.size());
    if (!parsed || parsed->columns.size() != columns)
        parsed = ListFormat::parse(m_settings.listFormat);
    if (!parsed)
        return;
    m_table->setColumnCount(static_cast<int>(parsed->columns.size()));
    QStringList headers;
    for (const auto& c : parsed->columns)
        headers << c.header;
    m_table->setHorizontalHeaderLabels(headers);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->horizontalHeader()->setStretchLastSection(false);
    const QFontMetrics fm = m_table->fontMetrics();
    for (int i = 0; i < static_cast<int>(parsed->columns.size()); ++i) {
        const auto& c = parsed->columns[static_cast<std::size_t>(i)];
        m_table->setColumnWidth(i, unitsToPixels(c.width, fm));
        if (auto* h = m_table->horizontalHeaderItem(i))
            h->setTextAlignment(alignmentOf(c.alignment));
    }
}

void BrowseWindow::saveLayout()
{
    const auto designed = ListFormat::parse(m_settings.listFormat);
    if (!designed)
        return;
    std::vector<int> widths;
    const QFontMetrics fm = m_table->fontMetrics();
    for (int i = 0; i < m_table->columnCount(); ++i)
        widths.push_back(pixelsToUnits(m_table->columnWidth(i), fm));
    const auto current = designed->withWidths(widths);
    (void)m_layout->saveFormat(m_settings.listControl,
                               current ? current->text() : m_settings.listFormat);
}

void BrowseWindow::updateRowsShown()
{
    if (!m_list)
        return;
    const int rowHeight = std::max(m_table->verticalHeader()->defaultSectionSize(), 1);
    const int height = m_table->viewport()->height();
    m_list->setRowsShown(std::max(1, height / rowHeight));
}

void BrowseWindow::resizeEvent(QResizeEvent* event)
{
    ProcedureWindow::resizeEvent(event);
    if (!m_loaded || m_reloadPosted)
        return;
    // The page holds as many rows as the resized list shows, once the resize is over.
    m_reloadPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_reloadPosted = false;
            if (!m_list || isUpdating() || isCalling() || isClosed())
                return;
            const int before = m_list->rowsShown();
            updateRowsShown();
            if (m_list->rowsShown() != before)
                refresh(true);
        },
        Qt::QueuedConnection);
}

// Gaining the focus reads the rights again and the page around the highlighted record.
void BrowseWindow::onActivated()
{
    if (!m_loaded || isUpdating() || isCalling() || isClosed())
        return;
    frame().readRights();
    refresh(true);
}

// ---- Showing the page -------------------------------------------------------------------------

void BrowseWindow::showPage()
{
    if (!m_list)
        return;
    m_showing = true;
    const auto& rows = m_list->rows();
    const auto& decl = m_list->table().decl();
    const QSignalBlocker block(m_table);
    m_table->setRowCount(static_cast<int>(rows.size()));
    const auto format = ListFormat::parse(m_settings.listFormat);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const PageRow& row = rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < m_settings.columnFields.size() && c < m_table->columnCount(); ++c) {
            const int f = decl.fieldIndex(m_settings.columnFields[c]);
            QString text;
            if (f >= 0)
                text = displayValue(row.record[static_cast<std::size_t>(f)],
                                    decl.fields[static_cast<std::size_t>(f)]);
            auto* item = m_table->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                m_table->setItem(r, c, item);
            }
            item->setText(text);
            const auto column = static_cast<std::size_t>(c);
            if (format && column < format->columns.size())
                item->setTextAlignment(alignmentOf(format->columns[column].alignment));
            item->setBackground(row.colors.background >= 0
                                    ? QBrush(windowsColor(row.colors.background))
                                    : QBrush());
            item->setForeground(row.colors.text >= 0 ? QBrush(windowsColor(row.colors.text))
                                                     : QBrush());
        }
    }
    if (m_list->selected() >= 0) {
        m_table->setCurrentCell(m_list->selected(), 0);
        m_table->selectRow(m_list->selected());
    } else {
        m_table->clearSelection();
    }
    {
        const QSignalBlocker thumbBlock(m_thumb);
        m_thumb->setVisible(m_list->scrollBarVisible());
        m_thumb->setValue(m_list->thumb());
    }
    const SortOrder* sort = m_list->currentSort();
    const bool entry = sort && sort->locator == LocatorKind::Entry;
    m_locator->setVisible(entry);
    m_locator->setEnabled(m_list->hasRows());
    if (entry && !m_locator->hasFocus())
        m_locator->setText(m_list->locatorText());
    m_change->setEnabled(m_list->hasRows());
    m_delete->setEnabled(m_list->hasRows());
    m_insert->setEnabled(true);
    if (request() == Request::Select)
        m_select->setEnabled(m_list->hasRows());
    applyRights();
    applyToolbar(this, browseToolbar(m_insert->isEnabled(), m_change->isEnabled(),
                                     m_delete->isEnabled()));
    m_showing = false;
    if (m_list->closeRequested())
        QMetaObject::invokeMethod(this, [this] { finish(Response::Cancelled); },
                                  Qt::QueuedConnection);
}

// Guarded buttons whose right is missing are disabled; buttons are never enabled here.
void BrowseWindow::applyRights()
{
    if (!allowed(InsertBit))
        m_insert->setEnabled(false);
    if (!allowed(ChangeBit))
        m_change->setEnabled(false);
    if (!allowed(DeleteBit))
        m_delete->setEnabled(false);
}

// ---- Buttons ----------------------------------------------------------------------------------

void BrowseWindow::pressInsert()
{
    if (allowed(InsertBit) && m_settings.form)
        runUpdate(Request::Insert);
}

void BrowseWindow::pressChange()
{
    if (allowed(ChangeBit) && m_settings.form && m_list && m_list->hasRows())
        runUpdate(Request::Change);
}

void BrowseWindow::pressDelete()
{
    if (allowed(DeleteBit) && m_settings.form && m_list && m_list->hasRows())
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
    return m_list && m_list->hasRows() && m_list->SyncSelectedRecord();
}

void BrowseWindow::pressClose()
{
    if (m_list && m_list->hasRows())
        m_list->SyncSelectedRecord();
    finish(request() == Request::Select ? Response::Cancelled : Response::Completed);
}

// ---- The update loop --------------------------------------------------------------------------

void BrowseWindow::runUpdate(Request request)
{
    if (!m_list || isUpdating() || isCalling() || isClosed())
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
    callProcedure(request, m_settings.form, [this](Response response, int navigation) {
        const Request next = m_loop->next(response, navigation);
        if (next != Request::None) {
            callForm(next);
            return;
        }
        afterUpdate();
    });
}

void BrowseWindow::afterUpdate()
{
    showPage();
    m_table->setFocus();
}

// ---- The list's keys, mouse and thumb ---------------------------------------------------------

void BrowseWindow::scroll(ScrollEvent event)
{
    if (!m_list || isUpdating())
        return;
    m_list->TakeScrollEvent(event);
    showPage();
}

void BrowseWindow::onRowChosen(int row)
{
    if (!m_list || m_showing)
        return;
    m_list->TakeNewSelection(row);
    showPage();
}

void BrowseWindow::onThumbAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: scroll(ScrollEvent::Up); break;
    case QAbstractSlider::SliderSingleStepAdd: scroll(ScrollEvent::Down); break;
    case QAbstractSlider::SliderPageStepSub: scroll(ScrollEvent::PageUp); break;
    case QAbstractSlider::SliderPageStepAdd: scroll(ScrollEvent::PageDown); break;
    case QAbstractSlider::SliderToMinimum: scroll(ScrollEvent::Top); break;
    case QAbstractSlider::SliderToMaximum: scroll(ScrollEvent::Bottom); break;
    default: break;
    }
}

bool BrowseWindow::listKey(QKeyEvent* key)
{
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Up: scroll(ScrollEvent::Up); return true;
    case Qt::Key_Down: scroll(ScrollEvent::Down); return true;
    case Qt::Key_PageUp: scroll(ScrollEvent::PageUp); return true;
    case Qt::Key_PageDown: scroll(ScrollEvent::PageDown); return true;
    case Qt::Key_Home: scroll(ScrollEvent::Top); return true;
    case Qt::Key_End: scroll(ScrollEvent::Bottom); return true;
    case Qt::Key_Insert:
        if (!app().enterAsTab)
            pressInsert();
        return true;
    case Qt::Key_Delete:
        if (!app().enterAsTab)
            pressDelete();
        return true;
    case Qt::Key_Menu:
        showPopup(m_table->viewport()->mapToGlobal(m_table->visualItemRect(
                                                        m_table->currentItem()).center()));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == Qt::ControlModifier) {
            pressChange();
            return true;
        }
        return false;
    case Qt::Key_Backspace:
        if (m_list && m_list->TakeLocatorKey(QChar(8)))
            showPage();
        return true;
    default: break;
    }
    const QString text = key->text();
    const bool plain = !(mods & (Qt::ControlModifier | Qt::AltModifier));
    if (text.size() == 1 && text[0] >= QChar(' ') && plain) {
        if (m_list && m_list->TakeLocatorKey(text[0])) {
            showPage();
            return true;
        }
    }
    return false;
}

void BrowseWindow::showPopup(const QPoint& at)
{
    QMenu menu(this);
    fillPopup(menu);
    if (!menu.actions().isEmpty())
        menu.addSeparator();
    menu.addAction(app().helpTips.popupText, this, [this] { frame().showHelpTip(m_table); });
    menu.exec(at);
}

void BrowseWindow::fillPopup(QMenu& menu)
{
    if (request() == Request::Select)
        menu.addAction(m_settings.select.text, this, &BrowseWindow::pressSelect)
            ->setEnabled(m_list && m_list->hasRows());
}

bool BrowseWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::WindowActivate) {
        onActivated();
        return false;
    }
    if (watched == m_table && event->type() == QEvent::KeyPress)
        return listKey(static_cast<QKeyEvent*>(event));
    if (watched == m_table->viewport()) {
        if (event->type() == QEvent::Wheel) {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            const int steps = wheel->angleDelta().y() / 40;
            for (int i = 0; i < std::abs(steps); ++i)
                scroll(steps > 0 ? ScrollEvent::Up : ScrollEvent::Down);
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            const int row = m_table->rowAt(menuEvent->pos().y());
            if (row >= 0)
                onRowChosen(row);
            showPopup(menuEvent->globalPos());
            return true;
        }
    }
    return ProcedureWindow::eventFilter(watched, event);
}

// ---- The main frame's toolbar -----------------------------------------------------------------

void BrowseWindow::onToolbar(int code)
{
    switch (code) {
    case ToolbarCode::Insert: pressInsert(); break;
    case ToolbarCode::Change: pressChange(); break;
    case ToolbarCode::Delete: pressDelete(); break;
    case ToolbarCode::Last: scroll(ScrollEvent::Bottom); break;
    case ToolbarCode::First: scroll(ScrollEvent::Top); break;
    case ToolbarCode::PageDown: scroll(ScrollEvent::PageDown); break;
    case ToolbarCode::PageUp: scroll(ScrollEvent::PageUp); break;
    case ToolbarCode::Next: scroll(ScrollEvent::Down); break;
    case ToolbarCode::Previous: scroll(ScrollEvent::Up); break;
    case ToolbarCode::Help: frame().showHelpTip(m_table); break;
    default: break;
    }
}

} // namespace shell::frames
