// The field list of an audit entry's record.
#include "audit/ui/record_fields_window.h"

#include "startup/message_sink.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace audit {

namespace {

// Windows colours are written blue-green-red.
QColor windowsColor(int bgr)
{
    // The integer is read in blue-green-red byte order, so the low byte is red. For example,
    // 0x0000FF gives (255, 0, 0).
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The cell is selectable but not editable.
QTableWidgetItem* cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

RecordFieldsWindow::RecordFieldsWindow(std::vector<InspectRow> rows, bool change,
                                       startup::MessageSink& messages, QWidget* parent)
    : QDialog(parent), m_rows(std::move(rows)), m_messages(messages)
{
    setWindowTitle(QStringLiteral("Conteúdo do registro"));
    // The object name distinguishes a change's three-column window from the plain two-column one.
    setObjectName(change ? QStringLiteral("QOVListaCamposM") : QStringLiteral("QOVListaCamposD"));
    m_list = new QTableWidget(static_cast<int>(m_rows.size()), change ? 3 : 2);
    m_list->setObjectName(QStringLiteral("List"));
    QStringList headings{QStringLiteral("Campo"), QStringLiteral("Conteúdo atual")};
    if (change)
        headings << QStringLiteral("Original");
    m_list->setHorizontalHeaderLabels(headings);
    m_list->verticalHeader()->setVisible(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
        const InspectRow& row = m_rows[static_cast<std::size_t>(r)];
        auto* caption = cell(row.caption);
        // The caption's colour comes from one of two constants, depending on whether the field
        // changed.
        caption->setForeground(windowsColor(row.changed ? RowChangedColor : RowSameColor));
        m_list->setItem(r, 0, caption);
        m_list->setItem(r, 1, cell(row.value));
        if (change)
            m_list->setItem(r, 2, cell(row.original));
    }
    m_list->resizeColumnsToContents();
    m_list->horizontalHeader()->setStretchLastSection(true);

    m_history = new QPushButton(QStringLiteral("Exibir &Histórico"));
    m_history->setObjectName(QStringLiteral("ExibirHistorico"));
    // The button starts disabled and is enabled only while the current row is a memo row.
    m_history->setEnabled(false);
    auto* close = new QPushButton(QStringLiteral("Fechar"));
    close->setObjectName(QStringLiteral("Fechar"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_history);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row) {
        m_history->setEnabled(row >= 0 && row < static_cast<int>(m_rows.size())
                              && m_rows[static_cast<std::size_t>(row)].isMemo);
    });
    connect(m_history, &QPushButton::clicked, this, &RecordFieldsWindow::showHistory);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    const QFontMetrics fm(font());
    // The window is at least 640 pixels or 104 average characters wide, whichever is larger, and
    // 26 lines high.
    resize(std::max(fm.averageCharWidth() * 104, 640), fm.height() * 26);
}

void RecordFieldsWindow::showHistory()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    const InspectRow& r = m_rows[static_cast<std::size_t>(row)];
    // A memoNumber outside the range 1 to MemoImages shows nothing, even on a memo row.
    if (!r.isMemo || r.memoNumber < 1 || r.memoNumber > MemoImages)
        return;
    m_messages.show({r.memoText, r.caption, startup::MessageIcon::Information,
                     {startup::MessageButton::Ok}, startup::MessageButton::Ok});
}

} // namespace audit
