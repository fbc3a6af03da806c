// ITPreviewer1: the window around PreviewPages. The window reads its controls, calls the rules
// of PreviewPages and shows the outcome; pages are drawn by the report engine's page painter.

#include "reports/ui/it_previewer1.h"

#include "platform/ini/ini_file.h"
#include "platform/report/output/page_painter.h"
#include "platform/report/page_queue.h"
#include "reports/ui/report_windows.h"
#include "startup/window_position.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QFontMetricsF>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace reports {

namespace {

const QString ProcedureName = QStringLiteral("ITPreviewer1");
const QString PreferencesSection = QStringLiteral("Preferences");
const QString FoundListName = QStringLiteral("ITP:FoundPage");
const QString PageListName = QStringLiteral("List2");
// Page coordinates are scaled to pixels as value × dpi / 1000, where dpi is this figure times the
// zoom percent over 100. At zoom 150 the dpi is 144, so an item at x = 2000 is drawn at 288
// pixels.
constexpr double ScreenDpi = 96.0;

// Builds an auto-raised tool button. SP_CustomBase serves as "no icon": only when another standard
// pixmap is given does the button get that icon, with its text beside it.
QToolButton* toolButton(QWidget* parent, const QString& name, const QString& text,
                        const QString& tip, QStyle::StandardPixmap icon = QStyle::SP_CustomBase)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    if (icon != QStyle::SP_CustomBase) {
        b->setIcon(parent->style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    b->setAutoRaise(true);
    return b;
}

// The buddy lets the label's mnemonic move keyboard focus to the control it names.
QLabel* prompt(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace

// The page shown: drawn at the zoom, with the search hits highlighted. A left click zooms in,
// a right click zooms out.
class PreviewPageView final : public QWidget {
public:
    // WA_OpaquePaintEvent tells Qt not to clear the background, so paintEvent has to fill the
    // whole rect itself.
    explicit PreviewPageView(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("PageImage"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setCursor(Qt::CrossCursor);
    }

    // Set by the dialog; true for a left click, false for a right click. When it is empty, clicks
    // do nothing.
    std::function<void(bool zoomIn)> onClick;

    // Renders the page at 96 × zoom / 100 dpi and recomputes the highlight rectangles for the
    // needle. The widget's fixed size follows the rendered image, so the scroll area's range
    // changes with the zoom.
    void show(const std::optional<platform::report::Page>& page, int zoom, const QString& needle)
    {
        m_page = page;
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
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The white fill also paints the whole area when there is no image.
        p.fillRect(rect(), Qt::white);
        if (!m_image.isNull())
            p.drawImage(0, 0, m_image);
        p.setPen(Qt::NoPen);
        // Hits are drawn after the page in translucent yellow, so the text shows through. Each is
        // padded by 2 pixels sideways and 1 pixel up and down.
        p.setBrush(QColor(255, 230, 0, 110));
        for (const auto& r : m_hits)
            p.drawRect(r.adjusted(-2, -1, 2, 1));
        p.setBrush(Qt::NoBrush);
        p.setPen(QColor(128, 128, 128));
        // The grey frame is inset by one pixel so that its right and bottom edges fall inside the
        // widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (!onClick)
            return;
        // Any button other than left or right is ignored.
        if (event->button() == Qt::LeftButton)
            onClick(true);
        else if (event->button() == Qt::RightButton)
            onClick(false);
    }

private:
    // Every occurrence of the needle, measured in the text's own font where it stands.
    void findHits(double dpi)
    {
        // An empty or blank needle leaves no hits, so the search highlight disappears when the
        // search box is cleared.
        m_hits.clear();
        if (m_needle.trimmed().isEmpty())
            return;
        for (const auto& item : m_page->items) {
            // Only text items are searched; other page items never produce hits.
            const auto* t = std::get_if<platform::report::TextItem>(&item);
            if (!t)
                continue;
            auto at = t->text.indexOf(m_needle, 0, Qt::CaseInsensitive);
            if (at < 0)
                continue;
            // The item's own family, size, bold and italic are rebuilt so that the measured
            // advances match the painted glyphs. The metrics are taken against the page image as
            // paint device.
            QFont font(t->font.family);
            font.setPointSizeF(t->font.pointSize);
            font.setBold(t->font.bold);
            font.setItalic(t->font.italic);
            const QFontMetricsF metrics(font, &m_image);
            const double width = t->rect.width() * dpi / 1000;
            const double whole = metrics.horizontalAdvance(t->text);
            double left = t->rect.x() * dpi / 1000;
            // The text's left edge is found from the box width and the whole string's advance.
            // With a box 300 px wide, a right-aligned text 120 px wide starts 180 px in, and a
            // centred one starts 90 px in. A zero-width box keeps the box's left edge.
            if (width > 0 && t->align == platform::report::Align::Right)
                left += width - whole;
            else if (width > 0 && t->align == platform::report::Align::Center)
                left += (width - whole) / 2;
            const double top = t->rect.y() * dpi / 1000;
            // Every occurrence in the item gets its own rectangle: left is the advance of the text
            // before the hit, and width is the advance of the hit itself. The next search starts
            // after the hit, so hits never overlap: "ab" in "abxab" yields positions 0 and 3.
            while (at >= 0) {
                m_hits.emplace_back(left + metrics.horizontalAdvance(t->text.left(at)), top,
                                    metrics.horizontalAdvance(t->text.mid(at, m_needle.size())),
                                    metrics.height());
                at = t->text.indexOf(m_needle, at + m_needle.size(), Qt::CaseInsensitive);
            }
        }
    }

    platform::report::PagePainter m_painter;
    std::optional<platform::report::Page> m_page;
    QImage m_image;
    QString m_needle;
    std::vector<QRectF> m_hits;
};

namespace {

// One size per page, in queue order, as reported by the queue for each page's file. These seed
// PreviewPages and fill the list's Tamanho column.
std::vector<std::int64_t> pageSizes(const platform::report::PageQueue& pages)
{
    std::vector<std::int64_t> sizes;
    for (int i = 0; i < pages.size(); ++i)
        sizes.push_back(pages.pageFileSize(i));
    return sizes;
}

} // namespace

// The page state is built from the queue's sizes in the initializer list because buildWindow reads
// it for the page count, the list rows, the zoom step and the size status.
ITPreviewer1::ITPreviewer1(platform::report::PageQueue& pages, const PreviewCall& call,
                           QWidget* parent)
    : QDialog(parent), m_pages(pages), m_call(call), m_state(pageSizes(pages))
{
    setObjectName(ProcedureName);
    // A blank title falls back to the fixed Portuguese caption.
    setWindowTitle(call.title.trimmed().isEmpty() ? QStringLiteral("Previsão do Relatório")
                                                  : call.title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);
    resize(900, 700);
    buildWindow();

    // Printing and export go through these callables; the dialog's own handlers call them only
    // through m_print and m_export.
    m_print = [this](const std::vector<int>& order, bool askPrinter) {
        return printOnPrinter(order, askPrinter);
    };
    m_export = [this](ReportOutput output, const std::vector<int>& marked) {
        // Only PDF output receives the caller's file name; every other output gets an empty one.
        return saveReportOutput(this, output, m_pages, marked,
                                output == ReportOutput::Pdf ? m_call.pdfFileName : QString());
    };

    m_showList->setChecked(call.showPageList);
    onShowPageList(call.showPageList);
    // The viewport has no real size yet, so the zoom mode is applied with zero dimensions here.
    // showEvent applies it again once the window is shown.
    m_state.applyZoomMode(call.initialZoom, 0, 0, 0, 0);
    // Settings are restored before the maximize check below because restoreSettings can change
    // m_call.maximize.
    restoreSettings();
    if (call.maximize)
        setWindowState(windowState() | Qt::WindowMaximized);
    // Opens on page 1 scrolled to the top; position 0 is the top of the 0–255 scroll scale.
    showPage(1, 0);
    m_toggle->setFocus();
}

ITPreviewer1::~ITPreviewer1() = default;

void ITPreviewer1::buildWindow()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* menuBar = new QMenuBar(this);
    auto* fileMenu = menuBar->addMenu(QStringLiteral("&Arquivo"));
    auto* printAction = fileMenu->addAction(QStringLiteral("&Imprimir"));
    printAction->setObjectName(QStringLiteral("FILEPRINT"));
    // The menu's print never shows the printer dialog, and it prints every marked page.
    connect(printAction, &QAction::triggered, this, [this] { onPrint(false, false); });
    auto* exitAction = fileMenu->addAction(QStringLiteral("&Sair"));
    exitAction->setObjectName(QStringLiteral("EXIT"));
    exitAction->setToolTip(QStringLiteral("Sai sem imprimir o relatório"));
    connect(exitAction, &QAction::triggered, this, &QDialog::reject);
    outer->setMenuBar(menuBar);

    // First row: printing, paging, the page list and zoom.
    auto* topPanel = new QWidget(this);
    topPanel->setObjectName(QStringLiteral("TopRowPanel"));
    auto* top = new QHBoxLayout(topPanel);
    top->setContentsMargins(4, 2, 4, 2);
    auto* printAll =
        toolButton(this, QStringLiteral("PrintAllButton"), QStringLiteral("Imprimir"),
                   QStringLiteral("Imprime o relatório"), QStyle::SP_DialogSaveButton);
    // The toolbar prints ask for a printer first. "Esta página" prints only the page shown, while
    // the marks of the kept state stay as they were.
    connect(printAll, &QToolButton::clicked, this, [this] { onPrint(false, true); });
    auto* printOne =
        toolButton(this, QStringLiteral("PrintOneButton"), QStringLiteral("Esta página"),
                   QStringLiteral("Imprime apenas a página mostrada"));
    connect(printOne, &QToolButton::clicked, this, [this] { onPrint(true, true); });
    auto* cancel = toolButton(this, QStringLiteral("CancelButton"), QStringLiteral("Sair"),
                              QStringLiteral("Sai sem imprimir"), QStyle::SP_DialogCloseButton);
    connect(cancel, &QToolButton::clicked, this, [this] {
        // m_printed is cleared so that runITPreviewer1 reports no printing after leaving this way.
        m_printed = false;
        reject();
    });
    top->addWidget(printAll);
    top->addWidget(printOne);
    top->addWidget(cancel);
    top->addSpacing(12);

    auto* first = toolButton(this, QStringLiteral("JumpFirstButton"), {},
                             QStringLiteral("Recupa para a primeira página"),
                             QStyle::SP_MediaSkipBackward);
    auto* previous = toolButton(this, QStringLiteral("JumpPrevButton"), {},
                                QStringLiteral("Recupera para a página anterior"),
                                QStyle::SP_MediaSeekBackward);
    auto* next = toolButton(this, QStringLiteral("JumpNextButton"), {},
                            QStringLiteral("Avança para a próxima pagina"),
                            QStyle::SP_MediaSeekForward);
    auto* last = toolButton(this, QStringLiteral("JumpLastButton"), {},
                            QStringLiteral("Avança para a última página"),
                            QStyle::SP_MediaSkipForward);
    for (auto* b : {first, previous, next, last})
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // First jumps to scroll position 0 (top) and last to 255 (bottom); previous and next pass no
    // position.
    connect(first, &QToolButton::clicked, this, [this] { showPage(1, 0); });
    connect(previous, &QToolButton::clicked, this,
            [this] { showPage(m_state.currentPage() - 1); });
    connect(next, &QToolButton::clicked, this, [this] { showPage(m_state.currentPage() + 1); });
    connect(last, &QToolButton::clicked, this, [this] { showPage(m_state.pageCount(), 255); });
    top->addWidget(first);
    top->addWidget(previous);
    m_pageSpin = new QSpinBox(this);
    m_pageSpin->setObjectName(QStringLiteral("ITP:CurrentPage"));
    m_pageSpin->setToolTip(QStringLiteral("Seleciona página a mostrar"));
    // The range never drops below 1, so the spin box stays valid for an empty queue. It is
    // disabled when there is nothing to page through.
    m_pageSpin->setRange(1, std::max(1, m_state.pageCount()));
    m_pageSpin->setEnabled(m_state.pageCount() > 1);
    connect(m_pageSpin, &QSpinBox::valueChanged, this, [this](int page) {
        // refresh sets this value under a signal blocker. The equality test also stops a change to
        // the current page from redrawing it again.
        if (page != m_state.currentPage())
            showPage(page);
    });
    top->addWidget(prompt(this, QStringLiteral("Pág.:"), m_pageSpin));
    top->addWidget(m_pageSpin);
    // The total is written once, since the page count does not change while the dialog is open.
    m_ofLabel = new QLabel(QStringLiteral(" de %1 ").arg(m_state.pageCount()), this);
    m_ofLabel->setObjectName(QStringLiteral("OFSTRING"));
    top->addWidget(m_ofLabel);
    top->addWidget(next);
    top->addWidget(last);
    top->addSpacing(12);

    m_showList = new QCheckBox(QStringLiteral("Lista"), this);
    m_showList->setObjectName(QStringLiteral("ITP:ShowPageList"));
    m_showList->setToolTip(QStringLiteral("Mostra lista"));
    connect(m_showList, &QCheckBox::toggled, this, &ITPreviewer1::onShowPageList);
    top->addWidget(m_showList);
    top->addSpacing(12);

    auto* zoomIn = toolButton(this, QStringLiteral("ZoomInButton"), QStringLiteral("+"),
                              QStringLiteral("Mais Zoom"));
    auto* zoomOut = toolButton(this, QStringLiteral("ZoomOutButton"), QStringLiteral("−"),
                               QStringLiteral("Menos Zoom"));
    auto* width = toolButton(this, QStringLiteral("ZoomToPageWidth"), QStringLiteral("Largura"),
                             QStringLiteral("Zoom para a largura da página"));
    auto* height = toolButton(this, QStringLiteral("ZoomToPageHeight"), QStringLiteral("Altura"),
                              QStringLiteral("Zoom para a altura da página"));
    auto* full = toolButton(this, QStringLiteral("Zoom100Percent"), QStringLiteral("100%"),
                            QStringLiteral("Zoom 100%"));
    connect(zoomIn, &QToolButton::clicked, this, [this] {
        // A manual zoom clears m_fitting, so later resizes no longer refit the page to the window.
        m_fitting = false;
        m_state.zoomIn();
        showPage(m_state.currentPage());
    });
    connect(zoomOut, &QToolButton::clicked, this, [this] {
        m_fitting = false;
        m_state.zoomOut();
        showPage(m_state.currentPage());
    });
    // -1 fits the page width and -2 fits the page height; both turn fitting on in applyZoomMode.
    connect(width, &QToolButton::clicked, this, [this] { applyZoomMode(-1); });
    connect(height, &QToolButton::clicked, this, [this] { applyZoomMode(-2); });
    connect(full, &QToolButton::clicked, this, [this] {
        m_fitting = false;
        m_state.zoom100();
        showPage(m_state.currentPage());
    });
    for (auto* b : {zoomIn, zoomOut, width, height, full})
        top->addWidget(b);
    m_zoomStep = new QSpinBox(this);
    m_zoomStep->setObjectName(QStringLiteral("ITP:ZoomStepValue"));
    m_zoomStep->setToolTip(QStringLiteral("Escala de Zooms"));
    // The step typed here goes straight into PreviewPages and is used by the next zoom in or out.
    m_zoomStep->setRange(0, 255);
    m_zoomStep->setSingleStep(5);
    m_zoomStep->setValue(m_state.zoomStep());
    connect(m_zoomStep, &QSpinBox::valueChanged, this, [this](int v) { m_state.setZoomStep(v); });
    top->addWidget(prompt(this, QStringLiteral("+/-:"), m_zoomStep));
    top->addWidget(m_zoomStep);
    top->addStretch(1);
    outer->addWidget(topPanel);

    // Second row: page choice, search, copies and the exports.
    auto* bottomPanel = new QWidget(this);
    bottomPanel->setObjectName(QStringLiteral("BottomRowPanel"));
    auto* bottom = new QHBoxLayout(bottomPanel);
    bottom->setContentsMargins(4, 2, 4, 2);
    m_pagesToPrint = new QLineEdit(this);
    m_pagesToPrint->setObjectName(QStringLiteral("ITP:PagesToPrint"));
    // The page choice is applied only on Enter. Each page change clears the field in refresh.
    m_pagesToPrint->setMaxLength(60);
    m_pagesToPrint->setToolTip(QStringLiteral(
        "Opções válidas:  Todas, Nada, Pares, Ímpares, páginas individuais (1,2,5) e "
        "intervalo de páginas (1-5)"));
    m_pagesToPrint->setMaximumWidth(140);
    connect(m_pagesToPrint, &QLineEdit::returnPressed, this, &ITPreviewer1::onPagesToPrint);
    bottom->addWidget(prompt(this, QStringLiteral("Págs. Imprimir:"), m_pagesToPrint));
    bottom->addWidget(m_pagesToPrint);
    bottom->addSpacing(12);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("ITP:SearchString"));
    m_search->setMaxLength(50);
    m_search->setToolTip(QStringLiteral("Digite texto a pesquisar"));
    m_search->setMaximumWidth(180);
    connect(m_search, &QLineEdit::returnPressed, this, &ITPreviewer1::onSearch);
    auto* searchButton = toolButton(this, QStringLiteral("SearchButton"),
                                    QStringLiteral("Pesquisa"), QStringLiteral("Pesquisa"));
    connect(searchButton, &QToolButton::clicked, this, &ITPreviewer1::onSearch);
    bottom->addWidget(prompt(this, QStringLiteral("Acha:"), m_search));
    bottom->addWidget(m_search);
    bottom->addWidget(searchButton);

    m_found = new QComboBox(this);
    m_found->setObjectName(FoundListName);
    m_found->setToolTip(QStringLiteral("Resultados"));
    // Two columns: the text found and its page. Rows are appended in the same order as
    // m_state.found(), so a combo row index is also an index into that list.
    m_foundModel = new QStandardItemModel(0, 2, this);
    m_foundModel->setHorizontalHeaderLabels(
        {QStringLiteral("Localizado..."), QStringLiteral("...na Pág.")});
    m_foundView = new QTreeView(m_found);
    m_foundView->setRootIsDecorated(false);
    m_foundView->setUniformRowHeights(true);
    m_found->setModel(m_foundModel);
    m_found->setView(m_foundView);
    m_found->setMinimumWidth(160);
    connect(m_found, &QComboBox::activated, this, [this](int row) {
        // The bounds check guards against a row with no entry in the current results.
        if (row >= 0 && std::size_t(row) < m_state.found().size())
            showPage(m_state.found()[std::size_t(row)].page, 0);
    });
    bottom->addWidget(m_found);

    m_tagAll = toolButton(this, QStringLiteral("TagAllFound"), QStringLiteral("Marcar com"),
                          QStringLiteral("Marcar todas as páginas com o texto a imprimir"));
    m_untagAll = toolButton(this, QStringLiteral("UntagAllFound"), QStringLiteral("Marcar sem"),
                            QStringLiteral("Marcar todas as páginas sem o texto a imprimir"));
    connect(m_tagAll, &QToolButton::clicked, this, [this] { onTag(true); });
    connect(m_untagAll, &QToolButton::clicked, this, [this] { onTag(false); });
    bottom->addWidget(m_tagAll);
    bottom->addWidget(m_untagAll);
    // The result list and both tag buttons stay hidden until a search finds something.
    setFoundVisible(false);
    bottom->addSpacing(12);

    m_copies = new QSpinBox(this);
    m_copies->setObjectName(QStringLiteral("ITP:CopiesToPrint"));
    m_copies->setToolTip(QStringLiteral("Digite o nº de cópias a imprimir"));
    // Copies range from 1 to 255 and are passed to printList when printing.
    m_copies->setRange(1, 255);
    m_copies->setValue(1);
    bottom->addWidget(prompt(this, QStringLiteral("Cópias:"), m_copies));
    bottom->addWidget(m_copies);

    // One export button per output, in the order of their names, seven at most.
    std::vector<ReportOutput> exports = m_call.exports;
    // Buttons follow the alphabetical order of the output names, not the caller's order. The
    // object names are numbered 1 to k in that sorted order.
    std::sort(exports.begin(), exports.end(), [](ReportOutput a, ReportOutput b) {
        return reportOutputName(a) < reportOutputName(b);
    });
    // Outputs beyond the seventh in that order get no button.
    if (exports.size() > 7)
        exports.resize(7);
    if (!exports.empty())
        bottom->addSpacing(12);
    int k = 0;
    for (const ReportOutput output : exports) {
        const QString name = reportOutputName(output);
        auto* b = toolButton(this, QStringLiteral("Mordane6Button%1").arg(++k), name, name);
        connect(b, &QToolButton::clicked, this, [this, output] { onExport(output); });
        bottom->addWidget(b);
    }
    bottom->addStretch(1);
    outer->addWidget(bottomPanel);

    // The pages: the list at the left, the page shown at the right.
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(PageListName);
    m_list->setColumnCount(3);
    m_list->setHeaderLabels({QString(), QStringLiteral("Página"), QStringLiteral("Tamanho")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setMaximumWidth(200);
    m_list->header()->resizeSection(0, 24);
    m_list->header()->resizeSection(1, 60);
    m_list->header()->resizeSection(2, 80);
    // Rows are added in page order, so row index = page number − 1. refreshMarks and the list
    // handlers rely on this.
    for (const auto& p : m_state.pages()) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(1, QString::number(p.number));
        item->setText(2, QString::number(p.size));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item)
            return;
        // Selecting a row shows that page from the top. Rows set from refresh are blocked, so they
        // do not come back here.
        const int page = m_list->indexOfTopLevelItem(item) + 1;
        if (page != m_state.currentPage())
            showPage(page, 0);
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // A double click toggles the print mark of the clicked row's page and redraws every mark
        // icon.
        m_state.toggleMark(m_list->indexOfTopLevelItem(item) + 1);
        refreshMarks();
    });
    body->addWidget(m_list);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("BorderRegion"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PreviewPageView(m_scroll);
    // A click on the page zooms by the current step and leaves fit mode, like the + and − buttons.
    m_view->onClick = [this](bool in) {
        m_fitting = false;
        if (in)
            m_state.zoomIn();
        else
            m_state.zoomOut();
        showPage(m_state.currentPage());
    };
    m_scroll->setWidget(m_view);
    // Wheel events on the viewport and on the page are caught in eventFilter. This lets scrolling
    // past an edge turn the page instead of only moving the scroll bar.
    m_scroll->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
    body->addWidget(m_scroll, 1);
    outer->addLayout(body, 1);

    // The mark toggle floats over the viewport's top-left corner and is raised above the page
    // widget. onShowPageList shows it only while the page list is hidden.
    m_toggle = new QToolButton(m_scroll->viewport());
    m_toggle->setObjectName(QStringLiteral("TogglePrintButton"));
    m_toggle->setToolTip(QStringLiteral("Selecione Imprimir/Não imprimir esta página"));
    m_toggle->setAutoRaise(true);
    m_toggle->move(10, 10);
    m_toggle->raise();
    connect(m_toggle, &QToolButton::clicked, this, &ITPreviewer1::onToggleMark);

    auto* status = new QStatusBar(this);
    for (int i = 0; i < 3; ++i) {
        m_status[i] = new QLabel(this);
        m_status[i]->setTextFormat(Qt::PlainText);
        m_status[i]->setObjectName(QStringLiteral("Status%1").arg(i + 1));
        // Label 0 (search results and messages) gets twice the stretch of label 1 (zoom) and label
        // 2 (sizes).
        status->addWidget(m_status[i], i == 0 ? 2 : 1);
    }
    status->setSizeGripEnabled(false);
    outer->addWidget(status);
    m_status[2]->setText(m_state.sizeStatus());
}

void ITPreviewer1::showPage(int page, std::optional<int> position)
{
    // A page PreviewPages refuses leaves the view and all controls unchanged.
    if (!m_state.showPage(page))
        return;
    // The queue is 0-based while pages are numbered from 1. Passing the search text keeps the
    // current search highlighted on the new page.
    m_view->show(m_pages.page(page - 1), m_state.zoom(), m_state.searchText());
    refresh();
    // Position is on the 0–255 scale of setScrollPosition; with none given, the scroll bar is left
    // as it is.
    if (position)
        setScrollPosition(*position);
}

void ITPreviewer1::refresh()
{
    const int page = m_state.currentPage();
    {
        // The blockers keep the spin box and the list from firing their handlers and re-entering
        // showPage while they are synced to the current page.
        const QSignalBlocker block(m_pageSpin);
        m_pageSpin->setValue(page);
    }
    {
        const QSignalBlocker block(m_list);
        if (auto* item = m_list->topLevelItem(page - 1))
            m_list->setCurrentItem(item);
    }
    // The typed page choice is dropped after each page change, so it applies only to the Enter
    // that confirmed it.
    m_pagesToPrint->clear();
    m_status[1]->setText(m_state.zoomStatus());
    refreshMarks();
}

void ITPreviewer1::refreshMarks()
{
    // Marked pages use the apply icon and unmarked pages the cancel icon, both in the list's first
    // column and on the floating toggle.
    const QIcon marked = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QIcon unmarked = style()->standardIcon(QStyle::SP_DialogCancelButton);
    for (const auto& p : m_state.pages()) {
        if (auto* item = m_list->topLevelItem(p.number - 1)) {
            item->setIcon(0, p.marked ? marked : unmarked);
            item->setToolTip(0, p.marked ? QStringLiteral("Imprimir")
                                         : QStringLiteral("Não imprimir"));
        }
    }
    const bool current = m_state.isMarked(m_state.currentPage());
    m_toggle->setIcon(current ? marked : unmarked);
    m_toggle->setText(current ? QStringLiteral("Imprimir") : QStringLiteral("Não imprimir"));
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The toggle's text changes length between the two states, so it is resized to fit.
    m_toggle->adjustSize();
}

void ITPreviewer1::applyZoomMode(int mode)
{
    // Fitting uses the first page's size for every page; sizes are converted to pixels at 100%. A
    // page 8500 units wide gives 8500 / 1000 × 96 = 816 px. The fixed numbers are used when the
    // queue has no first page.
    const auto page = m_pages.page(0);
    const double width = page ? page->width / 1000.0 * ScreenDpi : 816;
    const double height = page ? page->height / 1000.0 * ScreenDpi : 1056;
    const QSize view = m_scroll->viewport()->size();
    m_state.applyZoomMode(mode, view.width(), view.height(), width, height);
    // Only the two fit modes keep m_fitting on; this lets resizeEvent and onShowPageList refit.
    m_fitting = mode == -1 || mode == -2;
    showPage(m_state.currentPage());
}

void ITPreviewer1::onShowPageList(bool shown)
{
    m_list->setVisible(shown);
    m_toggle->setVisible(!shown);
    // Showing the list selects the current page's row, so the list matches the page shown.
    if (shown) {
        if (auto* item = m_list->topLevelItem(m_state.currentPage() - 1))
            m_list->setCurrentItem(item);
    }
    // Hiding or showing the list changes the viewport width, so a fit mode is applied again, but
    // only after the first show has given the viewport a real size.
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
    m_state.applyPagesToPrint(m_pagesToPrint->text());
    // Redisplaying the current page refreshes the mark icons after the new choice and clears the
    // field.
    showPage(m_state.currentPage());
}

void ITPreviewer1::onSearch()
{
    // Old results are cleared and hidden before the new search, so a search that finds nothing
    // leaves no stale rows.
    m_foundModel->removeRows(0, m_foundModel->rowCount());
    setFoundVisible(false);
    const auto& found =
        m_state.search(m_search->text(), [this](int page) { return m_pages.pageText(page - 1); });
    m_status[0]->setText(m_state.searchStatus());
    if (found.empty()) {
        // With no hits, the current page is redrawn so that the old highlights go away.
        showPage(m_state.currentPage());
        return;
    }
    for (const auto& f : found) {
        // Only the first 50 characters of each hit's text are listed.
        auto* text = new QStandardItem(f.text.left(50));
        auto* page = new QStandardItem(QString::number(f.page));
        page->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_foundModel->appendRow({text, page});
    }
    setFoundVisible(true);
    m_found->setCurrentIndex(0);
    // The first hit's page is shown from the top, and its row is selected in the result list.
    showPage(found.front().page, 0);
}

void ITPreviewer1::setFoundVisible(bool visible)
{
    m_found->setVisible(visible);
    m_tagAll->setVisible(visible);
    m_untagAll->setVisible(visible);
}

void ITPreviewer1::onTag(bool withText)
{
    // Marking follows the last search: with true, the pages holding the text are marked; with
    // false, the pages without it.
    m_state.tagFoundPages(withText);
    showPage(m_state.currentPage());
}

void ITPreviewer1::onPrint(bool onlyShownPage, bool askPrinter)
{
    // The page choice is applied to a copy first: a cancelled printer dialog changes nothing.
    PreviewPages chosen = m_state;
    if (onlyShownPage)
        chosen.markOnly(chosen.currentPage());
    const auto order = chosen.printList(m_copies->value());
    // When no page is chosen, nothing is printed and the dialog stays open with a status message.
    if (order.empty()) {
        m_status[0]->setText(QStringLiteral("Nenhuma página marcada para imprimir."));
        return;
    }
    const PrintOutcome outcome = m_print(order, askPrinter);
    // A print error is shown in a message box, and the dialog stays open with its marks unchanged.
    if (!outcome.error.isEmpty()) {
        showPlainMessage(this, windowTitle(), outcome.error, true);
        return;
    }
    // A cancelled printer dialog returns an empty outcome: not printed and no error. Such a print
    // is dropped silently.
    if (!outcome.printed)
        return;
    // The chosen marks are kept, and the dialog closes as printed, only after a print that
    // succeeded.
    m_state = chosen;
    m_printed = true;
    accept();
}

ITPreviewer1::PrintOutcome ITPreviewer1::printOnPrinter(const std::vector<int>& order,
                                                        bool askPrinter)
{
    // Without askPrinter, the printer's default setup is used as constructed, with no dialog.
    QPrinter printer(QPrinter::HighResolution);
    if (askPrinter) {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("Selecione a Impressora"));
        if (dialog.exec() != QDialog::Accepted)
            return {};
    }
    // An invalid printer counts as an error, so onPrint reports it rather than treating it as a
    // cancel.
    if (!printer.isValid())
        return {false, QStringLiteral("Nenhuma impressora disponível.")};
    const auto status = platform::report::printPages(printer, m_pages, order, m_call.jobTitle);
    // The status converts to true on success; its error text is passed on as it is.
    return {bool(status), status.error};
}

void ITPreviewer1::onExport(ReportOutput output)
{
    const auto marked = m_state.markedPages();
    // Export works on the marked pages, and with none marked it does nothing. Only a true result
    // from the export writes the "gravado" status.
    if (marked.empty())
        return;
    if (m_export(output, marked))
        m_status[0]->setText(QStringLiteral("%1 gravado.").arg(reportOutputName(output)));
}

int ITPreviewer1::scrollPosition() const
{
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    // A page that needs no scrolling reports position 0, which is the top.
    if (bar->maximum() <= 0)
        return 0;
    // The scroll value is scaled to 0–255. With value 300 and maximum 600, 127.5 rounds to 128.
    return int(std::lround(255.0 * bar->value() / bar->maximum()));
}

void ITPreviewer1::setScrollPosition(int position)
{
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // This is the inverse of scrollPosition: position 128 with maximum 600 gives 301, and 255
    // always gives the maximum.
    bar->setValue(int(std::lround(bar->maximum() * position / 255.0)));
}

bool ITPreviewer1::pageFits() const
{
    // The whole page is visible vertically when the page widget is no taller than the viewport.
    // PreviewPages uses this to decide between scrolling and turning the page.
    return m_view->height() <= m_scroll->viewport()->height();
}

void ITPreviewer1::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp) {
        // pageDown and pageUp may move the current page inside m_state. The page is set back
        // before showPage, so the move goes through showPage, which updates m_state and redraws
        // everything together.
        const int before = m_state.currentPage();
        const ScrollPlace place = event->key() == Qt::Key_PageDown
                                      ? m_state.pageDown(scrollPosition(), pageFits())
                                      : m_state.pageUp(scrollPosition(), pageFits());
        m_state.showPage(before);
        showPage(place.page, place.position);
        return;
    }
    // Other keys keep the dialog's normal handling, including Esc, which rejects.
    QDialog::keyPressEvent(event);
}

bool ITPreviewer1::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_scroll->viewport() || watched == m_view) && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().y();
        // A purely horizontal wheel movement is not consumed, so the scroll area handles it.
        if (delta == 0)
            return false;
        const int before = m_state.currentPage();
        const ScrollPlace place = delta < 0 ? m_state.wheelDown(scrollPosition(), pageFits())
                                            : m_state.wheelUp(scrollPosition(), pageFits());
        m_state.showPage(before);
        showPage(place.page, place.position);
        // Consuming the wheel event keeps the scroll area from also scrolling by its own amount.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ITPreviewer1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The first show is the first time the viewport has its real size. The initial zoom mode,
    // computed earlier with zero sizes, is applied again here.
    if (!m_shownOnce) {
        m_shownOnce = true;
        applyZoomMode(m_state.zoomMode());
    }
}

void ITPreviewer1::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Only fit modes follow the window size; a manual zoom stays as it is.
    if (m_shownOnce && m_fitting)
        applyZoomMode(m_state.zoomMode());
}

void ITPreviewer1::done(int result)
{
    // done covers accept, reject and closing the window, so settings are written on every way out.
    // m_settingsSaved limits this to once.
    saveSettings();
    QDialog::done(result);
}

void ITPreviewer1::restoreSettings()
{
    // Without an ini file, the built column widths and window geometry are kept.
    if (m_call.iniFile.isEmpty())
        return;
    platform::ini::IniFile ini(m_call.iniFile);
    const auto restoreList = [&](const QString& list, QHeaderView* header) {
        // The widths set in buildWindow form the built layout. layoutToOpen chooses among the
        // saved, default and built layouts.
        std::vector<int> built;
        for (int c = 0; c < header->count(); ++c)
            built.push_back(header->sectionSize(c));
        const QString builtText = columnLayoutText(built);
        const auto keys = listLayoutKeys(ProcedureName, list);
        bool storeDefault = false;
        const QString open = layoutToOpen(ini.value(PreferencesSection, keys.key),
                                          ini.value(PreferencesSection, keys.defaultKey),
                                          builtText, storeDefault);
        // When layoutToOpen asks for it, the built layout is stored as the list's default key.
        if (storeDefault)
            ini.setValue(PreferencesSection, keys.defaultKey, builtText);
        // Widths are applied only if the chosen text parses into exactly one width per column;
        // otherwise the built widths stay.
        if (const auto widths = parseColumnLayout(open, std::size_t(header->count()))) {
            for (int c = 0; c < header->count(); ++c)
                header->resizeSection(c, (*widths)[std::size_t(c)]);
        }
    };
    restoreList(FoundListName, m_foundView->header());
    restoreList(PageListName, m_list->header());

    startup::WindowState current;
    current.x = x();
    current.y = y();
    current.width = width();
    current.height = height();
    // Each optional part is applied only when it is present, and position and size each need both
    // of their coordinates. A stored maximize can turn maximizing on, and an unmaximize without
    // maximize turns it off.
    if (const auto steps = startup::RestoreWindowPosition(ProcedureName, m_call.iniFile, current)) {
        if (steps->x && steps->y)
            move(*steps->x, *steps->y);
        if (steps->width && steps->height)
            resize(*steps->width, *steps->height);
        m_call.maximize = m_call.maximize || steps->maximize;
        if (steps->unmaximize && !steps->maximize)
            m_call.maximize = false;
    }
}

void ITPreviewer1::saveSettings()
{
    if (m_settingsSaved || m_call.iniFile.isEmpty())
        return;
    m_settingsSaved = true;
    platform::ini::IniFile ini(m_call.iniFile);
    const auto saveList = [&](const QString& list, QHeaderView* header) {
        std::vector<int> widths;
        for (int c = 0; c < header->count(); ++c)
            widths.push_back(header->sectionSize(c));
        // Only the user's key is written here; the default key is written in restoreSettings.
        ini.setValue(PreferencesSection, listLayoutKeys(ProcedureName, list).key,
                     columnLayoutText(widths));
    };
    saveList(FoundListName, m_foundView->header());
    saveList(PageListName, m_list->header());

    startup::WindowState state;
    state.maximized = isMaximized();
    state.minimized = isMinimized();
    // For a maximized window, the normal geometry is saved, so an unmaximized restore gets the
    // window's normal place and size rather than the full screen.
    const QRect normal = isMaximized() ? normalGeometry() : geometry();
    state.x = normal.x();
    state.y = normal.y();
    state.width = normal.width();
    state.height = normal.height();
    startup::SaveWindowPosition(ProcedureName, m_call.iniFile, state);
}

bool runITPreviewer1(platform::report::PageQueue& pages, const PreviewCall& call, QWidget* parent)
{
    // An empty queue opens no window and reports nothing printed.
    if (pages.isEmpty())
        return false;
    ITPreviewer1 preview(pages, call, parent);
    preview.exec();
    // True only when onPrint finished a print and accepted. Exits and failed prints return false.
    return preview.printed();
}

} // namespace reports
