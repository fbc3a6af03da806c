// The grid's print settings window.
#include "reports/grids/ui/crosstab_settings_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace reports::grids {

namespace {

// Every title entry accepts at most 80 characters; QLineEdit cuts a longer starting text to that
// length, and settings() then returns the cut text.
QLineEdit* textEntry(const QString& text, QWidget* parent)
{
    auto* e = new QLineEdit(text, parent);
    e->setMaxLength(80);
    return e;
}

// The range is set before the value, so QSpinBox clamps the value into it: a cell font size of 2
// shows as 4, and settings() hands back 4.
QSpinBox* spin(int low, int high, int value, QWidget* parent)
{
    auto* s = new QSpinBox(parent);
    s->setRange(low, high);
    s->setValue(value);
    return s;
}

QCheckBox* check(const QString& text, bool on, QWidget* parent)
{
    auto* c = new QCheckBox(text, parent);
    c->setChecked(on);
    return c;
}

} // namespace

// Keeps a copy of the settings as m_base so settings() can start from it; everything the window
// has no control for comes back unchanged.
CrosstabSettingsWindow::CrosstabSettingsWindow(const CrosstabSettings& s, QWidget* parent)
    : QDialog(parent), m_base(s)
{
    setWindowTitle(QStringLiteral("Configuração da Grade"));
    setObjectName(QStringLiteral("CrosstabSettings"));

    // The four text entries read the texts of four looks, and settings() writes them back to the
    // same looks.
    auto* texts = new QGroupBox(QStringLiteral("Títulos"), this);
    auto* textForm = new QFormLayout(texts);
    m_title = textEntry(s.look(LookSet::ReportTitle).text, texts);
    m_rowHeading = textEntry(s.look(LookSet::RowTitleHead).text, texts);
    m_totalsHeading = textEntry(s.look(LookSet::RowTotalHead).text, texts);
    m_totalsTitle = textEntry(s.look(LookSet::TotalsTitle).text, texts);
    // Wide enough for a title of the grids (40 characters) in whatever font the window has.
    for (QLineEdit* e : {m_title, m_rowHeading, m_totalsHeading, m_totalsTitle})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(36, u'n')));
    textForm->addRow(QStringLiteral("Título do relatório:"), m_title);
    textForm->addRow(QStringLiteral("Título das linhas:"), m_rowHeading);
    textForm->addRow(QStringLiteral("Título da coluna de totais:"), m_totalsHeading);
    textForm->addRow(QStringLiteral("Título da linha de totais:"), m_totalsTitle);

    auto* fonts = new QGroupBox(QStringLiteral("Fontes"), this);
    auto* fontForm = new QFormLayout(fonts);
    m_font = new QFontComboBox(fonts);
    // Only the Cell look's family is shown for the grid font; settings() writes the chosen family
    // into every look except the report title.
    m_font->setCurrentFont(QFont(s.look(LookSet::Cell).font.family));
    // The grid size shown is cellFontSize, not any look's pointSize, clamped to 4..36.
    m_fontSize = spin(4, 36, int(s.cellFontSize), fonts);
    auto* gridFont = new QHBoxLayout;
    gridFont->addWidget(m_font, 1);
    gridFont->addWidget(m_fontSize);
    m_titleFont = new QFontComboBox(fonts);
    m_titleFont->setCurrentFont(QFont(s.look(LookSet::ReportTitle).font.family));
    // The title size is the report-title look's own pointSize, clamped to 6..48.
    m_titleSize = spin(6, 48, int(s.look(LookSet::ReportTitle).font.pointSize), fonts);
    auto* titleFont = new QHBoxLayout;
    titleFont->addWidget(m_titleFont, 1);
    titleFont->addWidget(m_titleSize);
    fontForm->addRow(QStringLiteral("Grade:"), gridFont);
    fontForm->addRow(QStringLiteral("Título:"), titleFont);

    auto* figures = new QGroupBox(QStringLiteral("Valores e totais"), this);
    auto* figureForm = new QFormLayout(figures);
    // minCount stays within 0..32767; the tip quotes suppressText, the text that replaces values
    // summed from fewer entries than this.
    m_minCount = spin(0, 32767, s.minCount, figures);
    m_minCount->setToolTip(
        QStringLiteral("Valores somados de menos lançamentos que isto saem como \"%1\"")
            .arg(s.suppressText));
    m_rowTotals = check(QStringLiteral("Totais das linhas"), s.showRowTotals, figures);
    m_colTotals = check(QStringLiteral("Totais das colunas"), s.showColTotals, figures);
    m_grandTotal = check(QStringLiteral("Total geral"), s.showGrandTotal, figures);
    m_pageNumbers = check(QStringLiteral("Número da página"), s.showPageNumbers, figures);
    m_rowOrder = new QComboBox(figures);
    // Indices 0 and 1 are cast straight to and from RowOrder here and in settings(), so these two
    // items must stay in RowOrder's order.
    m_rowOrder->addItems({QStringLiteral("Por nome"), QStringLiteral("Por total, maior primeiro")});
    m_rowOrder->setCurrentIndex(int(s.rowOrder));
    figureForm->addRow(QStringLiteral("Contagem mínima:"), m_minCount);
    figureForm->addRow(QStringLiteral("Ordem das linhas:"), m_rowOrder);
    auto* totals = new QGridLayout;
    totals->addWidget(m_rowTotals, 0, 0);
    totals->addWidget(m_colTotals, 0, 1);
    totals->addWidget(m_grandTotal, 1, 0);
    totals->addWidget(m_pageNumbers, 1, 1);
    figureForm->addRow(totals);
    // Keeps the count spin box and the order box at their natural width instead of stretching
    // across the group.
    figureForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);

    auto* paper = new QGroupBox(QStringLiteral("Página"), this);
    auto* paperForm = new QFormLayout(paper);
    m_paper = new QComboBox(paper);
    // The combo index is cast to and from PaperKind, so this list must stay in the enum's order,
    // with A4 as index 0.
    for (PaperKind kind : {PaperKind::A4, PaperKind::Letter, PaperKind::Legal, PaperKind::A3})
        m_paper->addItem(paperName(kind));
    m_paper->setCurrentIndex(int(s.paper));
    m_landscape = check(QStringLiteral("Paisagem"), s.landscape, paper);
    auto* paperRow = new QHBoxLayout;
    paperRow->addWidget(m_paper, 1);
    paperRow->addWidget(m_landscape);
    m_fitWidth = check(QStringLiteral("Ajustar à largura da página"), s.fitWidth, paper);
    m_fitHeight = check(QStringLiteral("Ajustar à altura da página"), s.fitHeight, paper);
    m_preview = check(QStringLiteral("Previsão na tela"), s.preview, paper);
    m_copies = spin(1, 99, s.copies, paper);
    paperForm->addRow(QStringLiteral("Papel:"), paperRow);
    paperForm->addRow(m_fitWidth);
    paperForm->addRow(m_fitHeight);
    paperForm->addRow(m_preview);
    paperForm->addRow(QStringLiteral("Cópias:"), m_copies);
    paperForm->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);

    auto* ok = new QPushButton(QStringLiteral("&Sim"), this);
    ok->setObjectName(QStringLiteral("?OkButton"));
    ok->setToolTip(QStringLiteral("Confirma a ação"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Não"), this);
    cancel->setObjectName(QStringLiteral("?CancelButton"));
    cancel->setToolTip(QStringLiteral("Cancela a ação"));
    // Tab never lands on the cancel button; it takes focus only by a click.
    cancel->setFocusPolicy(Qt::ClickFocus);
    // accept and reject close the dialog with its result; settings() stays readable afterwards,
    // since the widgets live until the dialog is destroyed.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(texts);
    left->addWidget(fonts);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(figures);
    right->addWidget(paper);
    right->addStretch();
    columns->addLayout(left);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
}

// Reads each control afresh on every call and starts from a copy of m_base, so the call changes
// neither the window nor the base and may be repeated.
CrosstabSettings CrosstabSettingsWindow::settings() const
{
    CrosstabSettings s = m_base;
    s.look(LookSet::ReportTitle).text = m_title->text();
    s.look(LookSet::RowTitleHead).text = m_rowHeading->text();
    s.look(LookSet::RowTotalHead).text = m_totalsHeading->text();
    s.look(LookSet::TotalsTitle).text = m_totalsTitle->text();
    s.cellFontSize = m_fontSize->value();
    // Walks every look by index, casting the index to LookSet. All but ReportTitle take the grid
    // family, and their point sizes stay as in m_base.
    for (int i = 0; i < LookSetCount; ++i) {
        auto& look = s.looks[std::size_t(i)];
        if (LookSet(i) != LookSet::ReportTitle)
            look.font.family = m_font->currentFont().family();
    }
    // Written after the loop, the title family and size come only from the title controls.
    s.look(LookSet::ReportTitle).font.family = m_titleFont->currentFont().family();
    s.look(LookSet::ReportTitle).font.pointSize = m_titleSize->value();
    s.minCount = m_minCount->value();
    s.showRowTotals = m_rowTotals->isChecked();
    s.showColTotals = m_colTotals->isChecked();
    s.showGrandTotal = m_grandTotal->isChecked();
    s.showPageNumbers = m_pageNumbers->isChecked();
    // The index casts back to the enums hold because each combo was filled in enum order and is
    // not editable.
    s.paper = PaperKind(m_paper->currentIndex());
    s.landscape = m_landscape->isChecked();
    s.fitWidth = m_fitWidth->isChecked();
    s.fitHeight = m_fitHeight->isChecked();
    s.preview = m_preview->isChecked();
    s.copies = m_copies->value();
    s.rowOrder = RowOrder(m_rowOrder->currentIndex());
    return s;
}

} // namespace reports::grids
