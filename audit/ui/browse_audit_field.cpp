// The field inspection window.
#include "audit/ui/browse_audit_field.h"

#include "audit/ui/audit_browse.h"
#include "audit/ui/window_size_internal.h"
#include "startup/message_sink.h"
#include "startup/tables/audit.h"

#include "shell/app_state.h"

#include "platform/picture/picture.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace audit {

namespace tables = platform::tables;

namespace {

// This is the rights bit for "Recuperar". Both the button's enabling and pressRecover test it, so
// without this bit the history can be viewed but no value is written back.
constexpr std::uint32_t RecoverFieldBit = 1u << 2;

// The label shows its text literally rather than as rich text, so values containing markup appear
// as stored. The optional object name lets the heading's value labels be found by name.
QLabel* plainLabel(const QString& text, const QString& name = {})
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// "ID do Registro": a client's key is its code; a price row's key keeps both codes.
QString recordId(const QString& key)
{
    // A key that parses as a whole number shows normalised, so " 0042 " becomes "42". Any other
    // key is shown trimmed and otherwise unchanged.
    bool number = false;
    const qint64 n = key.trimmed().toLongLong(&number);
    return number ? QString::number(n) : key.trimmed();
}

// The cell is selectable but never editable. Vertical centring is always added to the horizontal
// alignment passed in.
QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignLeft)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setTextAlignment(align | Qt::AlignVCenter);
    return item;
}

} // namespace

// m_searchKey is computed once here from the audited buffer, so later moves of that buffer do not
// change whose entries the list shows.
BrowseAuditField::BrowseAuditField(shell::ProcedureContext& context,
                                   tables::TableInstance& audited, const QString& field,
                                   const QString& picture)
    : ProcedureWindow(context, {QStringLiteral("BrowseAUDITField"), auditRightsItems(), 4, true,
                                true}),
      m_audited(audited),
      m_label(audited.decl().label),
      m_searchKey(AuditSearchKey(audited.buffer(), audited.decl().label)),
      m_field(field),
      m_picture(picture)
{
    setWindowTitle(QStringLiteral("Tela de Inspeção de Campos"));
    // Audit is taken into the procedure's context here, before reload reads it through
    // context().tables().
    useTable(startup::auditTable());

    auto* heading = new QGridLayout;
    heading->addWidget(plainLabel(QStringLiteral("ID do Registro:")), 0, 0);
    heading->addWidget(plainLabel(recordId(m_searchKey), QStringLiteral("LOC:RecordID")), 0, 1);
    heading->addWidget(plainLabel(QStringLiteral("Nome do Arquivo:")), 1, 0);
    heading->addWidget(plainLabel(m_label, QStringLiteral("LOC:FileName")), 1, 1);
    heading->addWidget(plainLabel(QStringLiteral("Nome do Campo:")), 1, 2);
    heading->addWidget(plainLabel(m_field, QStringLiteral("LOC:FieldName")), 1, 3);
    heading->setColumnStretch(3, 1);
    heading->setHorizontalSpacing(fontMetrics().averageCharWidth() * 3);

    // The column order of the headings must match the indexes used in reload.
    m_list = new QTableWidget(0, 8);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setHorizontalHeaderLabels(
        {QStringLiteral("Audit #"), QStringLiteral("Op."), QStringLiteral("Valor do Campo"),
         QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Usuário"),
         QStringLiteral("Estação"), QStringLiteral("Procedure")});
    m_list->verticalHeader()->setVisible(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHelpTip(m_list, QStringLiteral("Valores do campo nas entradas da auditoria"));

    m_recover = new QPushButton(QStringLiteral("Recuperar"));
    m_recover->setObjectName(QStringLiteral("RecButton"));
    setHelpTip(m_recover, QStringLiteral("Recupera o valor iluminado no registro"));
    auto* close = new QPushButton(QStringLiteral("&Saída"));
    close->setObjectName(QStringLiteral("Close"));
    setHelpTip(close, QStringLiteral("Fecha Esta Tela"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_recover);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(heading);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    connect(m_recover, &QPushButton::clicked, this, &BrowseAuditField::pressRecover);
    connect(close, &QPushButton::clicked, this, [this] { finish(shell::Response::Cancelled); });
    connect(m_list, &QTableWidget::currentCellChanged, this, [this](int row) {
        // currentRow is -1 when no cell is current, which disables the button, and the rights bit
        // is also required.
        m_recover->setEnabled(row >= 0 && (rights() & RecoverFieldBit) != 0);
    });
}

void BrowseAuditField::onOpened()
{
    // The list is filled only once the window has opened, and growToFit then sizes the window to
    // 130 characters by 24 lines of its font.
    reload();
    m_list->setFocus();
    growToFit(*this, 130, 24);
}

void BrowseAuditField::reload()
{
    auto& entries = context().tables().table(startup::auditTable());
    int damaged = 0;
    // If fieldHistory fails, the list is shown empty rather than with partial rows.
    if (const auto s = fieldHistory(entries, m_label, m_searchKey, m_field, m_picture, m_rows,
                                    &damaged);
        !s)
        m_rows.clear();
    m_list->setRowCount(static_cast<int>(m_rows.size()));
    const Qt::Alignment right = Qt::AlignRight;
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
        const FieldHistoryRow& row = m_rows[static_cast<std::size_t>(r)];
        m_list->setItem(r, 0, cell(QString::number(row.number), right));
        m_list->setItem(r, 1, cell(row.operation, Qt::AlignHCenter));
        m_list->setItem(r, 2, cell(row.shown));
        // Date and time use fixed pictures. The field's own picture is passed only to
        // fieldHistory.
        m_list->setItem(r, 3, cell(platform::formatPicture(u"@D06b", row.date)));
        m_list->setItem(r, 4, cell(platform::formatPicture(u"@T4", row.time)));
        m_list->setItem(r, 5, cell(QString::number(row.user), right));
        m_list->setItem(r, 6, cell(row.station));
        m_list->setItem(r, 7, cell(row.procedureName));
    }
    m_list->resizeColumnsToContents();
    // The last row becomes current, so a long history opens at its end.
    if (!m_rows.empty())
        m_list->setCurrentCell(static_cast<int>(m_rows.size()) - 1, 0);
    // The button is set here directly because an empty list fires no currentCellChanged that could
    // disable it.
    m_recover->setEnabled(!m_rows.empty() && (rights() & RecoverFieldBit) != 0);
}

void BrowseAuditField::pressRecover()
{
    const int row = m_list->currentRow();
    // Rights and row are checked again because pressRecover is public and can be called without
    // the button.
    if ((rights() & RecoverFieldBit) == 0 || row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    // The row's stored value is written back, not the text shown in the list.
    const tables::Status s =
        restoreFieldValue(m_audited, m_field, m_rows[static_cast<std::size_t>(row)].value);
    const QString text = s ? QStringLiteral("Campo recuperado com sucesso...")
                           : QStringLiteral("O campo não foi recuperado: %1 (%2)|%3")
                                 .arg(s.runtimeText)
                                 .arg(s.runtimeCode)
                                 .arg(s.engineText);
    app().messages->show({text, QStringLiteral("Mensagem..."),
                          s ? startup::MessageIcon::Information : startup::MessageIcon::Stop,
                          {startup::MessageButton::Ok}, startup::MessageButton::Ok});
    // The list is reloaded after success or failure, so any entry the restore wrote appears at
    // once.
    reload();
}

} // namespace audit
