// ITPreviewer1: the window around PreviewPages. The window reads its controls, calls the rules
// of PreviewPages and shows the outcome; pages are drawn by the report engine's page painter.

#include "shell/reporting/ui/it_previewer1.h"

#include "platform/ini/ini_file.h"
#include "platform/report/output/page_painter.h"
#include "platform/report/page_queue.h"
#include "shell/reporting/ui/report_windows.h"
#include "shell/ui/control_names.h"
#include "shell/ui/window_position.h"
#include "startup/message_sink.h"
#include "ui_it_previewer1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace shell::reporting {

namespace {

// Key under which restoreSettings and saveSettings store this window's column layouts and its
// window position in the ini file.
const QString ProcedureName = QStringLiteral("ITPreviewer1");
const QString PreferencesSection = QStringLiteral("Preferences");
// List names from which listLayoutKeys builds the ini keys: one for the search results' drop-down
// list, one for the page list.
const QString FoundListName = QStringLiteral("ITP:FoundPage");
const QString PageListName = QStringLiteral("List2");
// Dots per inch at zoom 100; other zooms scale it, so zoom 150 draws at 144 dpi and zoom 50 at 48
// dpi.
constexpr double ScreenDpi = 96.0;

// The style's icons of the buttons that show one.
struct ButtonIcon {
    const char* name;
    QStyle::StandardPixmap icon;
};
// wireWindow looks up each name with findChild, so the form must hold a tool button of every name
// listed here.
constexpr ButtonIcon ButtonIcons[] = {
    {"PrintAllButton", QStyle::SP_DialogSaveButton},
    {"CancelButton", QStyle::SP_DialogCloseButton},
    {"JumpFirstButton", QStyle::SP_MediaSkipBackward},
    {"JumpPrevButton", QStyle::SP_MediaSeekBackward},
    {"JumpNextButton", QStyle::SP_MediaSeekForward},
    {"JumpLastButton", QStyle::SP_MediaSkipForward},
};
// The form holds export buttons Mordane6Button1 to Mordane6Button7; outputs beyond the seventh by
// name get no button.
constexpr int MaxExportButtons = 7;

} // namespace

// The page shown: drawn at the zoom, with the search hits highlighted. A left click zooms in,
// a right click zooms out.
class PreviewPageView final : public QWidget {
public:
    explicit PreviewPageView(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("PageImage"));
        // The page is drawn opaque because paintEvent first fills the whole rectangle with white.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setCursor(Qt::CrossCursor);
    }

    // Set by the dialog: true for a left click, false for a right click; while it is empty, clicks
    // do nothing.
    std::function<void(bool zoomIn)> onClick;

    // Renders the page once per call at the zoom's resolution (zoom 125 gives 120 dpi), so
    // paintEvent only copies the image. The fixed size lets the scroll area's bars follow the
    // zoom, and pageFits compares against it.
    void show(platform::report::PageRef page, int zoom, const QString& needle)
    {
        m_page = std::move(page);
        m_needle = needle;
        const double dpi = ScreenDpi * zoom / 100.0;
        if (m_page) {
            m_image = m_painter.image(*m_page, dpi);
            findHits(dpi);
            setFixedSize(m_image.size());
        } else {
            // A page whose file is gone shows as a blank page of the size of the first one.
            m_image = QImage();
            m_hits.clear();
        }
        // Schedules a repaint. It also covers the case where there is no page and only the old
        // image and hits were dropped.
        update();
    }

protected:
    // Painting order matters: white background, page image, translucent hit boxes over the text,
    // then the grey border on top of all of them.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!m_image.isNull())
            p.drawImage(0, 0, m_image);
        p.setPen(Qt::NoPen);
        // An alpha of 110 out of 255 keeps the text under a hit readable through the yellow.
        p.setBrush(QColor(255, 230, 0, 110));
        for (const auto& r : m_hits)
            p.drawRect(r.adjusted(-2, -1, 2, 1));
        p.setBrush(Qt::NoBrush);
        p.setPen(QColor(128, 128, 128));
        // Shrinking the rectangle by one pixel keeps the right and bottom edges of the border
        // inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (!onClick)
            return;
        if (event->button() == Qt::LeftButton)
            onClick(true);
        else if (event->button() == Qt::RightButton)
            onClick(false);
    }

private:
    // Every occurrence of the needle, measured in the text's own font where it stands.
    void findHits(double dpi)
    {
        // Cleared first, so a blank needle or a page without matches leaves no boxes from the
        // previous search.
        m_hits.clear();
        // A needle of only blanks finds nothing. When the needle is not blank, the search uses it
        // with its blanks included.
        if (m_needle.trimmed().isEmpty())
            return;
        // Only text items are searched; every other kind of item on the page is skipped.
        for (const auto& item : m_page->items) {
            const auto* t = std::get_if<platform::report::TextItem>(&item);
            if (!t)
                continue;
            auto at = t->text.indexOf(m_needle, 0, Qt::CaseInsensitive);
            if (at < 0)
                continue;
            // The font is rebuilt from the item's own description, so the measured advances match
            // the glyphs the painter drew.
            QFont font(t->font.family);
            font.setPointSizeF(t->font.pointSize);
            font.setBold(t->font.bold);
            font.setItalic(t->font.italic);
            const QFontMetricsF metrics(font, &m_image);
            // Page units become pixels by dividing by 1000 and multiplying by the dpi: a width of
            // 2000 at 96 dpi is 192 pixels.
            const double width = t->rect.width() * dpi / 1000;
            const double whole = metrics.horizontalAdvance(t->text);
            double left = t->rect.x() * dpi / 1000;
            // Right-aligned text ends at the rectangle's right edge, so its start moves by the
            // spare width: for a width of 192 and text of 100, left grows by 92. Centred text
            // moves by half the spare width, 46.
            if (width > 0 && t->align == platform::report::Align::Right)
                left += width - whole;
            else if (width > 0 && t->align == platform::report::Align::Center)
                left += (width - whole) / 2;
            const double top = t->rect.y() * dpi / 1000;
            // Each hit starts after the advance of the text before the match and is as wide as the
            // matched slice in this font, one line high.
            while (at >= 0) {
                m_hits.emplace_back(left + metrics.horizontalAdvance(t->text.left(at)), top,
                                    metrics.horizontalAdvance(t->text.mid(at, m_needle.size())),
                                    metrics.height());
                // The search resumes after the whole match, so matches never overlap: "aa" in
                // "aaaa" gives two boxes, not three.
                at = t->text.indexOf(m_needle, at + m_needle.size(), Qt::CaseInsensitive);
            }
        }
    }

    platform::report::PagePainter m_painter;
    platform::report::PageRef m_page;
    QImage m_image;
    QString m_needle;
    // Boxes in image pixels, rebuilt on every show().
    std::vector<QRectF> m_hits;
};

namespace {

// File size of each page in queue order. PreviewPages builds its page list and size status from
// these, so index i is page i + 1.
std::vector<std::int64_t> pageSizes(const platform::report::PageQueue& pages)
{
    std::vector<std::int64_t> sizes;
    for (int i = 0; i < pages.size(); ++i)
        sizes.push_back(pages.pageFileSize(i));
    return sizes;
}

} // namespace

// Order of construction: the form and its wiring first, then the print and export callbacks, then
// the initial state, the stored settings and finally page 1.
ITPreviewer1::ITPreviewer1(platform::report::PageQueue& pages, const PreviewCall& call,
                           QWidget* parent)
    : QDialog(parent), m_pages(pages), m_call(call), m_state(pageSizes(pages)),
      m_ui(std::make_unique<Ui::ITPreviewer1>())
{
    m_ui->setupUi(this);
    shell::applyControlNames(this);
    if (!call.title.trimmed().isEmpty())
        setWindowTitle(call.title);
    // Dialogs lack these buttons by default; the preview can then be maximised or minimised like a
    // main window.
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    wireWindow();

    // Default printing on a real printer; runITPreviewer1 replaces it through setPagePrinter when
    // it is given a printer function.
    m_print = [this](const std::vector<int>& order, bool askPrinter) {
        return printOnPrinter(order, askPrinter);
    };
    // A file of pages still to be printed (a note) says, through the program's message window,
    // that it is no print.
    m_export = [this](ReportOutput output, const std::vector<int>& marked) {
        // Writes the given pages in the chosen output; only PDF gets the call's file name, every
        // other output gets an empty one.
        return saveReportFile(this, output, m_pages, marked,
                              output == ReportOutput::Pdf ? m_call.pdfFileName : QString(),
                              {m_call.messages, m_call.laterPrint});
    };

    // The copies the report asks for (two of a note the shop prints twice) until the operator
    // changes them.
    m_ui->ITP_CopiesToPrint->setValue(call.copies);
    // toggled is already connected, but setChecked emits it only on a change, so onShowPageList is
    // also called directly below to run in either case.
    m_ui->ITP_ShowPageList->setChecked(call.showPageList);
    onShowPageList(call.showPageList);
    // The viewport has no size yet, so the fit modes get zero sizes here; showEvent applies the
    // mode again once the window is shown.
    m_state.applyZoomMode(call.initialZoom, 0, 0, 0, 0);
    // Opened maximised when asked; a place stored by an earlier preview then decides.
    if (call.maximize)
        setWindowState(windowState() | Qt::WindowMaximized);
    // Runs after the maximise request, so a place stored by an earlier preview overrides it.
    restoreSettings();
    // Position 0 is the top of the page on the 0 to 255 scroll scale.
    showPage(1, 0);
    m_toggle->setFocus();
}

ITPreviewer1::~ITPreviewer1() = default;

void ITPreviewer1::wireWindow()
{
    for (const ButtonIcon& b : ButtonIcons)
        findChild<QToolButton*>(QString::fromLatin1(b.name))
            ->setIcon(style()->standardIcon(b.icon));

    // Menu print: all marked pages, no printer dialog. PrintAll asks for the printer. PrintOne
    // asks too, but prints only the page shown.
    connect(m_ui->FILEPRINT, &QAction::triggered, this, [this] { onPrint(false, false); });
    connect(m_ui->EXIT, &QAction::triggered, this, &QDialog::reject);
    connect(m_ui->PrintAllButton, &QToolButton::clicked, this, [this] { onPrint(false, true); });
    connect(m_ui->PrintOneButton, &QToolButton::clicked, this, [this] { onPrint(true, true); });
    connect(m_ui->CancelButton, &QToolButton::clicked, this, [this] {
        // Cleared so printed() reports false however the dialog ends through this button.
        m_printed = false;
        reject();
    });

    // Paging.
    connect(m_ui->JumpFirstButton, &QToolButton::clicked, this, [this] { showPage(1, 0); });
    // No position is passed, so the scroll bar keeps its value. A page out of range is refused by
    // PreviewPages::showPage and nothing changes.
    connect(m_ui->JumpPrevButton, &QToolButton::clicked, this,
            [this] { showPage(m_state.currentPage() - 1); });
    connect(m_ui->JumpNextButton, &QToolButton::clicked, this,
            [this] { showPage(m_state.currentPage() + 1); });
    // 255 is the end of the scroll scale, so the last page opens at its bottom.
    connect(m_ui->JumpLastButton, &QToolButton::clicked, this,
            [this] { showPage(m_state.pageCount(), 255); });
    // The range is at least 1 so the spin box stays valid even without pages; with a single page
    // there is nothing to choose.
    m_ui->ITP_CurrentPage->setRange(1, std::max(1, m_state.pageCount()));
    m_ui->ITP_CurrentPage->setEnabled(m_state.pageCount() > 1);
    // refresh sets this value under a signal blocker, and the comparison guards against any other
    // echo of the current page.
    connect(m_ui->ITP_CurrentPage, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != m_state.currentPage())
            showPage(page);
    });
    m_ui->OFSTRING->setText(QStringLiteral(" de %1 ").arg(m_state.pageCount()));
    connect(m_ui->ITP_ShowPageList, &QCheckBox::toggled, this, &ITPreviewer1::onShowPageList);

    // Zoom.
    const auto zoomBy = [this](void (PreviewPages::*zoom)()) {
        // A manual zoom ends fitting, so later resizes and list toggles no longer recompute the
        // zoom.
        m_fitting = false;
        (m_state.*zoom)();
        showPage(m_state.currentPage());
    };
    connect(m_ui->ZoomInButton, &QToolButton::clicked, this,
            [zoomBy] { zoomBy(&PreviewPages::zoomIn); });
    connect(m_ui->ZoomOutButton, &QToolButton::clicked, this,
            [zoomBy] { zoomBy(&PreviewPages::zoomOut); });
    connect(m_ui->Zoom100Percent, &QToolButton::clicked, this,
            [zoomBy] { zoomBy(&PreviewPages::zoom100); });
    // Mode -1 fits the page width and -2 the page height; applyZoomMode turns fitting on for these
    // two modes only.
    connect(m_ui->ZoomToPageWidth, &QToolButton::clicked, this, [this] { applyZoomMode(-1); });
    connect(m_ui->ZoomToPageHeight, &QToolButton::clicked, this, [this] { applyZoomMode(-2); });
    m_ui->ITP_ZoomStepValue->setValue(m_state.zoomStep());
    connect(m_ui->ITP_ZoomStepValue, &QSpinBox::valueChanged, this,
            [this](int v) { m_state.setZoomStep(v); });

    // Page choice, search and its results.
    connect(m_ui->ITP_PagesToPrint, &QLineEdit::returnPressed, this,
            &ITPreviewer1::onPagesToPrint);
    connect(m_ui->ITP_SearchString, &QLineEdit::returnPressed, this, &ITPreviewer1::onSearch);
    connect(m_ui->SearchButton, &QToolButton::clicked, this, &ITPreviewer1::onSearch);
    // Two columns, the matching text and its page, filled by onSearch in the order of
    // m_state.found().
    m_foundModel = new QStandardItemModel(0, 2, this);
    m_foundModel->setHorizontalHeaderLabels(
        {QStringLiteral("Localizado..."), QStringLiteral("...na Pág.")});
    // A tree view as the combo's popup shows both columns with their header; restoreSettings also
    // restores this view's column widths.
    m_foundView = new QTreeView(m_ui->ITP_FoundPage);
    m_foundView->setRootIsDecorated(false);
    m_foundView->setUniformRowHeights(true);
    m_ui->ITP_FoundPage->setModel(m_foundModel);
    m_ui->ITP_FoundPage->setView(m_foundView);
    // Rows were appended in the order of m_state.found(), so the row index is the index of the
    // hit; the bound check drops anything else.
    connect(m_ui->ITP_FoundPage, &QComboBox::activated, this, [this](int row) {
        if (row >= 0 && std::size_t(row) < m_state.found().size())
            showPage(m_state.found()[std::size_t(row)].page, 0);
    });
    connect(m_ui->TagAllFound, &QToolButton::clicked, this, [this] { onTag(true); });
    connect(m_ui->UntagAllFound, &QToolButton::clicked, this, [this] { onTag(false); });

    // One export button per output, in the order of their names, seven at most.
    std::vector<ReportOutput> exports = m_call.exports;
    // Sorting by name gives a fixed button order: with outputs named "PDF" and "Excel", Excel
    // takes button 1 and PDF button 2.
    std::sort(exports.begin(), exports.end(), [](ReportOutput a, ReportOutput b) {
        return reportOutputName(a) < reportOutputName(b);
    });
    // Cut after sorting, so the seven outputs first by name keep their buttons.
    if (exports.size() > std::size_t(MaxExportButtons))
        exports.resize(MaxExportButtons);
    int k = 0;
    for (const ReportOutput output : exports) {
        // k is incremented before use, so button numbers start at 1. Buttons that get no output
        // stay as the form left them.
        auto* b = findChild<QToolButton*>(QStringLiteral("Mordane6Button%1").arg(++k));
        const QString name = reportOutputName(output);
        b->setText(name);
        b->setToolTip(name);
        b->setVisible(true);
        connect(b, &QToolButton::clicked, this, [this, output] { onExport(output); });
    }

    // The pages: the list at the left, the page shown at the right.
    QTreeWidget* list = m_ui->List2;
    // Sized before the rows are added: column 0 holds the mark icon, column 1 the page number and
    // column 2 the file size.
    sizeToFont();
    for (const auto& p : m_state.pages()) {
        auto* item = new QTreeWidgetItem(list);
        item->setText(1, QString::number(p.number));
        item->setText(2, QString::number(p.size));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Choosing a row shows that page from its top. refresh blocks the list's signals, so its own
    // setCurrentItem does not come back here.
    connect(list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item)
            return;
        const int page = m_ui->List2->indexOfTopLevelItem(item) + 1;
        if (page != m_state.currentPage())
            showPage(page, 0);
    });
    // A double click toggles the page's mark, as the floating toggle button does for the page
    // shown.
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        m_state.toggleMark(m_ui->List2->indexOfTopLevelItem(item) + 1);
        refreshMarks();
    });

    QScrollArea* scroll = m_ui->BorderRegion;
    m_view = new PreviewPageView(scroll);
    // Clicking the page zooms one step, like the zoom buttons; the scroll bar keeps its value.
    m_view->onClick = [this](bool in) {
        m_fitting = false;
        if (in)
            m_state.zoomIn();
        else
            m_state.zoomOut();
        showPage(m_state.currentPage());
    };
    scroll->setWidget(m_view);
    // Both the viewport and the page view are filtered, so a wheel turn anywhere over the page
    // reaches eventFilter.
    scroll->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);

    // A button floating at the viewport's top-left corner, above the page, that marks or unmarks
    // the page shown; onShowPageList shows it only while the page list is hidden.
    m_toggle = new QToolButton(scroll->viewport());
    m_toggle->setObjectName(QStringLiteral("TogglePrintButton"));
    m_toggle->setToolTip(QStringLiteral("Selecione Imprimir/Não imprimir esta página"));
    m_toggle->setAutoRaise(true);
    m_toggle->move(10, 10);
    m_toggle->raise();
    connect(m_toggle, &QToolButton::clicked, this, &ITPreviewer1::onToggleMark);

    // The sizes never change while the window is open, so the size status is set only once.
    m_ui->Status3->setText(m_state.sizeStatus());
}

// The widths that follow the window's font, so that a large font leaves every caption and
// entry whole: the page-choice and search entries, and the page list with its columns.
void ITPreviewer1::sizeToFont()
{
    const QFontMetrics fm(font());
    // Never less than 1, so the widths derived below stay positive even with an odd font.
    const int character = std::max(1, fm.averageCharWidth());
    m_ui->ITP_PagesToPrint->setMinimumWidth(7 * character);
    m_ui->ITP_PagesToPrint->setMaximumWidth(std::max(140, 14 * character));
    m_ui->ITP_SearchString->setMinimumWidth(9 * character);
    m_ui->ITP_SearchString->setMaximumWidth(std::max(180, 18 * character));
    m_ui->ITP_FoundPage->setMinimumWidth(14 * character);
    QTreeWidget* list = m_ui->List2;
    QHeaderView* header = list->header();
    const int margin = 2 * character + 8;   // the header's own margins and sort mark
    // Each column is at least its fixed minimum or its caption plus the margin: 24 for the icon
    // column, 60 for "Página", 80 for "Tamanho".
    const int widths[] = {std::max(24, fm.height() + 8),
                          std::max(60, fm.horizontalAdvance(QStringLiteral("Página")) + margin),
                          std::max(80, fm.horizontalAdvance(QStringLiteral("Tamanho")) + margin)};
    // The list's maximum width is the three columns plus the frame on both sides and a vertical
    // scroll bar, with 200 as the least.
    int total = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < 3; ++c) {
        header->resizeSection(c, widths[c]);
        total += widths[c];
    }
    list->setMaximumWidth(std::max(200, total));
}

// position: none keeps the scroll bar where it is, 0 goes to the top and 255 to the bottom of the
// page.
void ITPreviewer1::showPage(int page, std::optional<int> position)
{
    // PreviewPages checks the page and makes it current; when it refuses, the window stays as it
    // was.
    if (!m_state.showPage(page))
        return;
    // The queue counts from 0 and page numbers from 1. The search text goes with the page, so its
    // hits are highlighted.
    m_view->show(m_pages.page(page - 1), m_state.zoom(), m_state.searchText());
    refresh();
    // The position is applied after the new page is shown, because its size sets the scroll bar's
    // range.
    if (position)
        setScrollPosition(*position);
}

// Brings the controls in line with the current page. The signal blockers keep the spin box and the
// list from calling showPage again.
void ITPreviewer1::refresh()
{
    const int page = m_state.currentPage();
    {
        const QSignalBlocker block(m_ui->ITP_CurrentPage);
        m_ui->ITP_CurrentPage->setValue(page);
    }
    {
        const QSignalBlocker block(m_ui->List2);
        if (auto* item = m_ui->List2->topLevelItem(page - 1))
            m_ui->List2->setCurrentItem(item);
    }
    // The pages-to-print entry is emptied on every page change, including the one onPagesToPrint
    // makes after applying it.
    m_ui->ITP_PagesToPrint->clear();
    m_ui->Status2->setText(m_state.zoomStatus());
    refreshMarks();
}

// List rows follow page order, so page p is row p - 1; the floating toggle button shows the state
// of the page shown.
void ITPreviewer1::refreshMarks()
{
    const QIcon marked = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon unmarked = style()->standardIcon(QStyle::SP_DialogCancelButton);
    for (const auto& p : m_state.pages()) {
        if (auto* item = m_ui->List2->topLevelItem(p.number - 1)) {
            item->setIcon(0, p.marked ? marked : unmarked);
            item->setToolTip(0, p.marked ? QStringLiteral("Imprimir")
                                         : QStringLiteral("Não imprimir"));
        }
    }
    const bool current = m_state.isMarked(m_state.currentPage());
    m_toggle->setIcon(current ? marked : unmarked);
    m_toggle->setText(current ? QStringLiteral("Imprimir") : QStringLiteral("Não imprimir"));
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The text switches between two captions of different widths, so the button is resized each
    // time.
    m_toggle->adjustSize();
}

// Fits use the first page's size in pixels at 96 dpi (a width of 10000 gives 960) or a fixed size
// when that page is missing.
void ITPreviewer1::applyZoomMode(int mode)
{
    const auto page = m_pages.page(0);
    const double width = page ? page->width / 1000.0 * ScreenDpi : 816;
    const double height = page ? page->height / 1000.0 * ScreenDpi : 1056;
    const QSize view = m_ui->BorderRegion->viewport()->size();
    m_state.applyZoomMode(mode, view.width(), view.height(), width, height);
    m_fitting = mode == -1 || mode == -2;
    showPage(m_state.currentPage());
}

void ITPreviewer1::onShowPageList(bool shown)
{
    m_ui->List2->setVisible(shown);
    m_toggle->setVisible(!shown);
    if (shown) {
        if (auto* item = m_ui->List2->topLevelItem(m_state.currentPage() - 1))
            m_ui->List2->setCurrentItem(item);
    }
    // Refitting waits for the first show, because hiding or showing the list changes the
    // viewport's width.
    if (m_shownOnce && m_fitting)
        applyZoomMode(m_state.zoomMode());
}

void ITPreviewer1::onToggleMark()
{
    m_state.toggleMark(m_state.currentPage());
    refreshMarks();
}

void ITPreviewer1::onPagesToPrint()
{
    // PreviewPages parses the text into marks; showPage then redraws the page and, through
    // refresh, the marks and the entry.
    m_state.applyPagesToPrint(m_ui->ITP_PagesToPrint->text());
    showPage(m_state.currentPage());
}

void ITPreviewer1::onSearch()
{
    // Old results go and their controls hide before searching; the text of each page is fetched by
    // its number, one below it in the queue.
    m_foundModel->removeRows(0, m_foundModel->rowCount());
    setFoundVisible(false);
    const auto& found =
        m_state.search(m_ui->ITP_SearchString->text(),
                       [this](int page) { return m_pages.pageText(page - 1); });
    m_ui->Status1->setText(m_state.searchStatus());
    // With no hit, the current page is redrawn so that highlights from the previous search
    // disappear.
    if (found.empty()) {
        showPage(m_state.currentPage());
        return;
    }
    for (const auto& f : found) {
        // Only the first 50 characters of the matching text go into the list.
        auto* text = new QStandardItem(f.text.left(50));
        auto* page = new QStandardItem(QString::number(f.page));
        page->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_foundModel->appendRow({text, page});
    }
    setFoundVisible(true);
    m_ui->ITP_FoundPage->setCurrentIndex(0);
    // Opens the first hit's page at its top, in step with the list showing row 0.
    showPage(found.front().page, 0);
}

void ITPreviewer1::setFoundVisible(bool visible)
{
    m_ui->ITP_FoundPage->setVisible(visible);
    m_ui->TagAllFound->setVisible(visible);
    m_ui->UntagAllFound->setVisible(visible);
}

void ITPreviewer1::onTag(bool withText)
{
    // Tag passes true and Untag false; the page is redrawn so the list and the toggle show the new
    // marks.
    m_state.tagFoundPages(withText);
    showPage(m_state.currentPage());
}

void ITPreviewer1::onPrint(bool onlyShownPage, bool askPrinter)
{
    // The page choice is applied to a copy first: a cancelled printer dialog changes nothing.
    PreviewPages chosen = m_state;
    // Only the copy is cut down to the page shown, so the operator's marks survive a cancelled
    // print.
    if (onlyShownPage)
        chosen.markOnly(chosen.currentPage());
    // The list of pages to send, built from the copy's marks and the copies field; empty when
    // nothing is marked.
    const auto order = chosen.printList(m_ui->ITP_CopiesToPrint->value());
    if (order.empty()) {
        m_ui->Status1->setText(QStringLiteral("Nenhuma página marcada para imprimir."));
        return;
    }
    const PrintOutcome outcome = m_print(order, askPrinter);
    // Pages that must still be printed later say how, after the reason they were not.
    if (!outcome.error.isEmpty()) {
        tell(outcome.error + m_call.laterPrint.hint);
        return;
    }
    if (outcome.declined) {
        if (const QString nothing = m_call.laterPrint.nothingPrinted(); !nothing.isEmpty())
            tell(nothing);
        return;
    }
    // A printer dialog cancelled: nothing printed and nothing to tell, so the preview stays open.
    if (!outcome.printed)
        return;
    // The printed choice becomes the window's state only once printing succeeded; accept then
    // closes the window with printed() true.
    m_state = chosen;
    m_printed = true;
    accept();
}

void ITPreviewer1::tell(const QString& text)
{
    // Without a message window in the call, a plain message box shows the text.
    if (!m_call.messages) {
        showPlainMessage(this, windowTitle(), text, true);
        return;
    }
    m_call.messages->show({text, windowTitle(), startup::MessageIcon::Exclamation,
                           {startup::MessageButton::Ok}, startup::MessageButton::Ok});
}

ITPreviewer1::PrintOutcome ITPreviewer1::printOnPrinter(const std::vector<int>& order,
                                                        bool askPrinter)
{
    QPrinter printer(QPrinter::HighResolution);
    // The printer is looked for first, asked or not: a dialog opened without it would offer
    // only a PDF file, and Enter would write one.
    const QString title = m_call.jobTitle.isEmpty() ? windowTitle() : m_call.jobTitle;
    // The print buttons ask for the printer: when the set-up's is gone, the installed ones
    // are offered too.
    switch (reachPrinter(this, m_call.messages, title, printer, m_call.printerName, askPrinter)) {
    case PrinterReach::SavePdf: {
        // The print list may name a page more than once; the PDF gets each page once and in page
        // order, so {3, 1, 3, 1} becomes {1, 3}.
        std::vector<int> pages(order.begin(), order.end());
        std::sort(pages.begin(), pages.end());
        pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
        // Saved, or its failure told: the preview stays to print. The save dialog cancelled
        // is as "Não": nothing printed.
        return {false, {}, save(ReportOutput::Pdf, pages) == SaveOutcome::NotWritten};
    }
    // Counted as declined, so onPrint reports that nothing was printed.
    case PrinterReach::Cancelled:
        return {false, {}, true};
    case PrinterReach::Chosen:
        askPrinter = false;   // chosen in "Selecione a Impressora" already
        break;
    case PrinterReach::Ready:
        break;
    }
    if (askPrinter) {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("Selecione a Impressora"));
        // Cancelled: not printed, no error and not declined, so onPrint leaves the window open
        // without a word.
        if (dialog.exec() != QDialog::Accepted)
            return {};
    }
    // An empty error means the pages went to the printer.
    const QString error = sendToPrinter(printer, m_pages, order, m_call.jobTitle, m_printPages);
    return {error.isEmpty(), error};
}

void ITPreviewer1::onExport(ReportOutput output)
{
    // Exports cover only the marked pages; with none, nothing happens and the status bar is left
    // as it is.
    const auto marked = m_state.markedPages();
    if (marked.empty())
        return;
    save(output, marked);
}

// The status bar says how this save ended, never what an earlier one did: cleared as it
// begins, "… gravado." or "… não gravado." at its end, and nothing when it was cancelled.
SaveOutcome ITPreviewer1::save(ReportOutput output, const std::vector<int>& pages)
{
    m_ui->Status1->clear();
    const SaveOutcome outcome = m_export(output, pages);
    if (outcome == SaveOutcome::Written)
        m_ui->Status1->setText(QStringLiteral("%1 gravado.").arg(reportOutputName(output)));
    else if (outcome == SaveOutcome::Failed)
        m_ui->Status1->setText(QStringLiteral("%1 não gravado.").arg(reportOutputName(output)));
    return outcome;
}

// The vertical scroll on a 0 to 255 scale: value 50 of a maximum of 100 gives 128. Without a range
// the position is 0.
int ITPreviewer1::scrollPosition() const
{
    const QScrollBar* bar = m_ui->BorderRegion->verticalScrollBar();
    if (bar->maximum() <= 0)
        return 0;
    return int(std::lround(255.0 * bar->value() / bar->maximum()));
}

void ITPreviewer1::setScrollPosition(int position)
{
    QScrollBar* bar = m_ui->BorderRegion->verticalScrollBar();
    // The inverse of scrollPosition: 255 gives the maximum and 128 of a maximum of 100 gives 50.
    bar->setValue(int(std::lround(bar->maximum() * position / 255.0)));
}

bool ITPreviewer1::pageFits() const
{
    // True when the whole page shows without scrolling; pageDown, pageUp and the wheel step use it
    // to decide whether to scroll or to change page.
    return m_view->height() <= m_ui->BorderRegion->viewport()->height();
}

void ITPreviewer1::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp) {
        const int before = m_state.currentPage();
        // PreviewPages works out the next place from the scroll position and whether the page
        // fits. The state is then put back on the page it had, and the move to place.page goes
        // through showPage, which draws the page and sets the scroll.
        const ScrollPlace place = event->key() == Qt::Key_PageDown
                                      ? m_state.pageDown(scrollPosition(), pageFits())
                                      : m_state.pageUp(scrollPosition(), pageFits());
        m_state.showPage(before);
        showPage(place.page, place.position);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ITPreviewer1::eventFilter(QObject* watched, QEvent* event)
{
    const bool onPage = watched == m_ui->BorderRegion->viewport() || watched == m_view;
    // The wheel turn is taken here and true is returned, so the scroll area does not scroll as
    // well.
    if (onPage && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().y();
        // A turn with no vertical part, a sideways one, passes on untouched.
        if (delta == 0)
            return false;
        const int before = m_state.currentPage();
        const ScrollPlace place = delta < 0 ? m_state.wheelDown(scrollPosition(), pageFits())
                                            : m_state.wheelUp(scrollPosition(), pageFits());
        m_state.showPage(before);
        showPage(place.page, place.position);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ITPreviewer1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only on the first show does the viewport have its real size, so the initial zoom mode is
    // applied here; later shows leave the zoom alone.
    if (!m_shownOnce) {
        m_shownOnce = true;
        applyZoomMode(m_state.zoomMode());
    }
}

void ITPreviewer1::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // While fitting, each resize recomputes the zoom so the page keeps fitting the new viewport.
    if (m_shownOnce && m_fitting)
        applyZoomMode(m_state.zoomMode());
}

void ITPreviewer1::done(int result)
{
    // done covers every way the dialog closes (accept, reject, Esc), so the settings are saved on
    // each of them.
    saveSettings();
    QDialog::done(result);
}

void ITPreviewer1::restoreSettings()
{
    if (m_call.iniFile.isEmpty())
        return;
    platform::ini::IniFile ini(m_call.iniFile);
    // The widths the window was built with act as the default layout: layoutToOpen picks between
    // the stored layout, the stored default and these, and may ask to store them as the new
    // default.
    const auto restoreList = [&](const QString& list, QHeaderView* header) {
        std::vector<int> built;
        for (int c = 0; c < header->count(); ++c)
            built.push_back(header->sectionSize(c));
        const QString builtText = columnLayoutText(built);
        const auto keys = listLayoutKeys(ProcedureName, list);
        bool storeDefault = false;
        const QString open = layoutToOpen(ini.value(PreferencesSection, keys.key),
                                          ini.value(PreferencesSection, keys.defaultKey),
                                          builtText, storeDefault);
        if (storeDefault)
            ini.setValue(PreferencesSection, keys.defaultKey, builtText);
        // A layout that does not parse into one width per column is ignored, and the built widths
        // stay.
        if (const auto widths = parseColumnLayout(open, std::size_t(header->count()))) {
            for (int c = 0; c < header->count(); ++c)
                header->resizeSection(c, (*widths)[std::size_t(c)]);
        }
    };
    restoreList(FoundListName, m_foundView->header());
    restoreList(PageListName, m_ui->List2->header());

    shell::RestoreWindowPosition(ProcedureName, m_call.iniFile, this);
}

void ITPreviewer1::saveSettings()
{
    // Saves only once per window, even if done is reached more than once, and only when the call
    // names an ini file.
    if (m_settingsSaved || m_call.iniFile.isEmpty())
        return;
    m_settingsSaved = true;
    platform::ini::IniFile ini(m_call.iniFile);
    const auto saveList = [&](const QString& list, QHeaderView* header) {
        std::vector<int> widths;
        for (int c = 0; c < header->count(); ++c)
            widths.push_back(header->sectionSize(c));
        ini.setValue(PreferencesSection, listLayoutKeys(ProcedureName, list).key,
                     columnLayoutText(widths));
    };
    saveList(FoundListName, m_foundView->header());
    saveList(PageListName, m_ui->List2->header());

    shell::SaveWindowPosition(ProcedureName, m_call.iniFile, this);
}

bool runITPreviewer1(platform::report::PageQueue& pages, const PreviewCall& call, QWidget* parent,
                     const PagePrinter& print)
{
    // An empty queue opens no window and counts as not printed.
    if (pages.isEmpty())
        return false;
    ITPreviewer1 preview(pages, call, parent);
    if (print)
        preview.setPagePrinter(print);
    preview.exec();
    // True only after a successful print; the cancel button, reject and a failed print all leave
    // it false.
    return preview.printed();
}

} // namespace shell::reporting
