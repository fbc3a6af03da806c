// The price table browse.
#include "registers/ui/pesquisa_preco.h"

#include "registers/ui/audit_calls.h"
#include "registers/ui/browse_sorts.h"
#include "registers/ui/cadastro_preco.h"
#include "shell/called_procedures.h"
#include "shell/frames/ui/browse_page_model.h"
#include "shell/ui/procedure_calls.h"
#include "startup/tables/preco.h"
#include "startup/tables/roupa.h"
#include "startup/tables/tecido.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>

namespace registers {

namespace frames = shell::frames;

namespace {

// The layout of `root` (or one below it) that holds `widget`.
QBoxLayout* layoutHolding(QLayout* root, QWidget* widget)
{
    // The search goes depth first: a null root yields nullptr, and a holder that is not a box
    // layout also yields nullptr without a deeper search.
    if (!root)
        return nullptr;
    if (root->indexOf(widget) >= 0)
        return qobject_cast<QBoxLayout*>(root);
    for (int i = 0; i < root->count(); ++i)
        if (QBoxLayout* found = layoutHolding(root->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

} // namespace

frames::BrowseWindowSettings PesquisaPreco::browseSettings()
{
    frames::BrowseWindowSettings s;
    s.setup = {QStringLiteral("PesquisaPreco"), frames::standardRightsItems(), 1, true, true};
    s.title = QStringLiteral("Pesquisa PREÇOS");
    s.layoutNumber = 12;
    s.listFormat = QStringLiteral(
        "77L(2)|_M~Roupa~@s15@E(,0FFFFH,,)73L(2)|_M~Tecido~@s15@[37D(12)|_M~L/P~C(0)@n-10.`2@"
        "E(,0FFFF00H,,)39D(12)|_M~Passar~C(0)@n-10.`2@](83)|M~Balcão~[37D(12)|_M~L/P~C(0)"
        "@n-10.`2@E(,0FFFF00H,,)45D(12)|_M~Passar~C(0)@n-10.`2@]|M~Domicílio~");
    // There are six fields, in column order; groupHeaders counts on exactly six, with the four
    // prices at columns 2 to 5.
    s.columnFields = {QStringLiteral("ROUPA"),          QStringLiteral("TECIDO"),
                      QStringLiteral("PRECOBALCAO"),    QStringLiteral("PRECOBALCAOPASSAR"),
                      QStringLiteral("PRECODOMICILIO"), QStringLiteral("PRECODOMICILIOPASSAR")};
    s.tabs = {QStringLiteral("Tab 1")};
    s.list.sorts = {keyOrder("CHAVE_02", frames::LocatorKind::Step)};
    // No stripes: the list keeps its own colours.
    s.list.painting = frames::RowPainting::Every;
    s.list.paintColor = -1;
    return s;
}

PesquisaPreco::PesquisaPreco(shell::ProcedureContext& context, QWidget* parent)
    : BrowseWindow(context,
                   [this] {
                       frames::BrowseWindowSettings s = browseSettings();
                       s.form = [this](shell::ProcedureContext& c) -> shell::ProcedureWindow* {
                           // The form is given the browse's insert right, read through
                           // insertRightOf.
                           return new CadastroPreco(c, insertRightOf(this));
                       };
                       return s;
                   }(),
                   parent)
{
    // Only PRECO is attached to the list; ROUPA and TECIDO are opened for use without being shown.
    m_preco = &useTable(startup::precoTable());
    useTable(startup::roupaTable());
    useTable(startup::tecidoTable());
    attachTable(*m_preco);

    m_export = new QPushButton(QStringLiteral("Exporta Tabela Excel"));
    m_export->setObjectName(QStringLiteral("ExportaExcel"));
    QFont bold = m_export->font();
    bold.setBold(true);
    m_export->setFont(bold);
    // The export button goes just before the close button; if no box layout holds that button, the
    // export button is still connected but is put in no layout.
    if (QBoxLayout* buttons = layoutHolding(layout(), closeButton()))
        buttons->insertWidget(buttons->indexOf(closeButton()), m_export);
    connect(m_export, &QPushButton::clicked, this, &PesquisaPreco::exportTable);

    // The shortcut fires only while the focus is inside this window.
    auto* history = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), this);
    history->setContext(Qt::WidgetWithChildrenShortcut);
    connect(history, &QShortcut::activated, this, &PesquisaPreco::showRowHistory);
}

void PesquisaPreco::onOpened()
{
    BrowseWindow::onOpened();
    // Grouping runs after the base opening, on the columns the model has at that point.
    groupHeaders();
}

// The four price columns carry their group over their own heading: "Balcão" over the first two,
// "Domicílio" over the last two.
void PesquisaPreco::groupHeaders()
{
    auto* model = dynamic_cast<frames::BrowsePageModel*>(listWidget()->model());
    // Any other column count leaves the headings untouched.
    if (!model || model->columns().size() != 6)
        return;
    std::vector<frames::BrowseColumn> columns = model->columns();
    const QString groups[] = {QStringLiteral("Balcão"), QStringLiteral("Domicílio")};
    // The group is chosen by (i - 2) / 2: columns 2 and 3 give 0 ("Balcão") and columns 4 and 5
    // give 1 ("Domicílio"); for column 5, (5 - 2) / 2 = 1.
    for (std::size_t i = 2; i < columns.size(); ++i)
        columns[i].header = groups[(i - 2) / 2] + QLatin1Char('\n') + columns[i].header;
    // Each column is at least as wide as its two heading lines.
    std::vector<int> widths;
    const QFontMetrics fm = listWidget()->horizontalHeader()->fontMetrics();
    for (int i = 0; i < model->columnCount(); ++i) {
        // A column's width is never narrowed: it becomes the larger of its current width and each
        // heading line's width plus two average characters of margin.
        int wanted = listWidget()->columnWidth(i);
        for (const QString& line : columns[static_cast<std::size_t>(i)].header.split('\n'))
            wanted = std::max(wanted, fm.horizontalAdvance(line) + 2 * fm.averageCharWidth());
        widths.push_back(wanted);
    }
    // The widths are measured from the new headings and are applied only after the model takes
    // those columns; the page is then shown again.
    model->setColumns(std::move(columns));
    for (int i = 0; i < static_cast<int>(widths.size()); ++i)
        listWidget()->setColumnWidth(i, widths[static_cast<std::size_t>(i)]);
    showPage();
}

void PesquisaPreco::showRowHistory()
{
    // Both keys are ignored while the list is updating or a procedure is being called.
    if (isUpdating() || isCalling())
        return;
    showAuditRecord(context(), this, *m_preco);
}

void PesquisaPreco::exportTable()
{
    if (isUpdating() || isCalling())
        return;
    // With rows present, the highlighted row is read into the buffer before the export; the result
    // of that read is not checked.
    if (list().hasRows())
        list().SyncSelectedRecord();
    // The export runs as a named procedure with no request.
    shell::callNamedProcedure(*this, QString::fromLatin1(shell::called::ExportaExcel),
                              shell::Request::None);
}

} // namespace registers
