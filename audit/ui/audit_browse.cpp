// The audit browses over Audit and AuditBck, and the record inspection window.
#include "audit/ui/audit_browse.h"

#include "audit/audit_entry.h"
#include "audit/record_recovery.h"
#include "audit/ui/record_fields_window.h"
#include "audit/ui/window_size_internal.h"
#include "startup/tables/audit_rec.h"
#include "startup/tables/clientes.h"
#include "startup/tables/preco.h"

#include "shell/access_rights.h"
#include "shell/app_state.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace audit {

namespace frames = shell::frames;
namespace tables = platform::tables;

namespace {

// Mask for bit 1 of rights(), the "Recupera Registro" item of auditRightsItems(); it gates both
// the button and pressRecoverRecord.
constexpr std::uint32_t RecoverRecordBit = 1u << 1;
// Mask for bit 2 of rights(), the "Recupera Campo" item; it gates both the button and
// pressRecoverField.
constexpr std::uint32_t RecoverFieldBit = 1u << 2;
// Compared with currentSort() in eventFilter to tell when the date order is the one in use, so
// that the locator takes a typed date.
constexpr int DateSort = 3;

const QString Advice = QStringLiteral(
    "Todas as operações de inclusão, alteração e exclusão feitas na base de dados do sistema "
    "serão mostradas nesta tela. Por isso aconselhamos a que se esvazie os itens aqui contidos "
    "utilizando-se a rotina \"Esvazia Arquivo de Auditoria\". Deixe só o último ano, ou os "
    "últimos 6 meses, no máximo.");

// The "Usuário" column: the operator's name for the code an entry holds; a code no operator
// has (removed since, or 0 for a change made before anyone logged in) stays as it is.
class OperatorNameDelegate final : public QStyledItemDelegate {
public:
    // The name map is moved in, so each delegate keeps its own copy of the operator names taken
    // when the window opened.
    OperatorNameDelegate(std::map<std::int32_t, QString> names, QObject* parent)
        : QStyledItemDelegate(parent), m_names(std::move(names))
    {
    }
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        // toInt gives 0 and clears `number` for text that is not a whole number, so only real
        // numeric codes are looked up. For example, " 12 " trims to 12 and shows the name stored
        // for operator 12.
        bool number = false;
        const int code = value.toString().trimmed().toInt(&number);
        // The lookup runs before the `number` test, but its result is used only when the text
        // really was a number.
        if (const auto it = m_names.find(code); number && it != m_names.end())
            return it->second;
        // An unknown code, or a non-numeric value, falls back to the default text, so the raw code
        // stays visible.
        return QStyledItemDelegate::displayText(value, locale);
    }
    // A name reads from the left, as texts do; a bare code keeps the column's alignment.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class fills the option first; only the alignment is overridden afterwards.
        QStyledItemDelegate::initStyleOption(option, index);
        bool number = false;
        // The same test as displayText, so the alignment changes exactly when a name replaces the
        // code.
        const int code = index.data().toString().trimmed().toInt(&number);
        if (number && m_names.count(code) != 0)
            option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    }

private:
    std::map<std::int32_t, QString> m_names;
};

// Puts the names into the "Usuário" column of `view`, wherever its layout placed it.
void showOperatorNames(QTableView* view, const std::map<std::int32_t, QString>& names)
{
    // Nothing is done for a missing view or model, such as a browse without a child list.
    if (!view || !view->model())
        return;
    // Each column is checked, and every one whose header reads "Usuário" after trimming gets its
    // own delegate.
    for (int c = 0; c < view->model()->columnCount(); ++c) {
        if (view->model()->headerData(c, Qt::Horizontal).toString().trimmed()
            == QStringLiteral("Usuário")) {
            // The delegate is parented to the view, so the view owns it and deletes it.
            view->setItemDelegateForColumn(c, new OperatorNameDelegate(names, view));
            // The column is only ever widened, to at least 18 average characters, so that names
            // fit; a wider layout width is kept.
            view->setColumnWidth(c, std::max(view->columnWidth(c),
                                             view->fontMetrics().averageCharWidth() * 18));
        }
    }
}

// Builds one sort order of the browse, with a step-wise thumb; step classes are set only when
// given, otherwise the default of SortOrder stays.
frames::SortOrder sortBy(const char* key, frames::LocatorKind locator, std::uint8_t classes = 0)
{
    frames::SortOrder s;
    s.key = QString::fromLatin1(key);
    s.locator = locator;
    s.thumb = frames::ThumbKind::Steps;
    if (classes)
        s.stepClasses = classes;
    return s;
}

// Settings shared by the trail and the history browses. The history one differs only in its setup
// name, title, layout number and the header and width of the compression column.
frames::BrowseWindowSettings trailSettings(bool history)
{
    frames::BrowseWindowSettings s;
    s.setup = {history ? QStringLiteral("BrowseAUDITBck") : QStringLiteral("BrowseAUDIT"),
               auditRightsItems(), 1, true, true};
    s.title = history ? QStringLiteral("Pesquisa Arquivo AUDITBACK")
                      : QStringLiteral("Pesquisa arquivo AUDIT");
    s.layoutNumber = history ? 9 : 12;
    s.listTip = QStringLiteral("Entradas do arquivo de auditoria");
    s.listFormat = QStringLiteral(
                       "40R(2)|_M*~ID~C(0)@n8@80L(2)|_M*~Nome Arquivo~@s20@"
                       "54R(2)|_M*~Data~C(0)@D06b@40R(2)|_M*~Hora~C(0)@T4@"
                       "32R(2)|_M*~Usuário~C(0)@n6@36C|_M*~Operação~C(0)@s2@")
        + (history ? QStringLiteral("70C|_M*~Status de compressão~C(0)@n1@")
                   : QStringLiteral("46C|_M*~Compressão~C(0)@n1@"))
        + QStringLiteral("80L(2)|_M*~Estação~@s20@70L(2)|_M*~Procedure~@s14@"
                         "80L(2)|_M*~Chave de Pesquisa~@s20@");
    // Ten fields, one per column of listFormat, in the same order.
    s.columnFields = {QStringLiteral("INTERNALNUMBER"), QStringLiteral("FILENAME"),
                      QStringLiteral("DATE"),           QStringLiteral("TIME"),
                      QStringLiteral("USER"),           QStringLiteral("OPERATION"),
                      QStringLiteral("COMPRESSIONFLAG"), QStringLiteral("STATION"),
                      QStringLiteral("PROCEDURENAME"),  QStringLiteral("SEARCHKEY")};
    // The six tabs pair by position with the six sorts below, so the third tab, "Data", selects
    // BYDATETIME.
    s.tabs = {QStringLiteral("&1-Número Interno"), QStringLiteral("&2-Nome do Arquivo"),
              QStringLiteral("&3-Data"),           QStringLiteral("&4-Usuário"),
              QStringLiteral("&5-Operação"),       QStringLiteral("&6-Chave de Pesquisa")};
    // Letter and digit step classes are given only to the text keys (file name, operation, search
    // key); the numeric and date keys keep the default.
    const std::uint8_t texts = startup::StepStrings::Letters | startup::StepStrings::Digits;
    s.list.sorts = {sortBy("BYINTNUMBER", frames::LocatorKind::Entry),
                    sortBy("BYFILENAMEDATETIME", frames::LocatorKind::Entry, texts),
                    sortBy("BYDATETIME", frames::LocatorKind::Entry),
                    sortBy("BYUSER", frames::LocatorKind::Entry),
                    sortBy("BYOPERATION", frames::LocatorKind::Entry, texts),
                    sortBy("BYSEARCHKEY", frames::LocatorKind::Entry, texts)};
    return s;
}

// The child list of recoveries, tied to the main list through INTERNALNUMBER and ordered by
// BYINTNUMBER. `control` names the list control it fills, which differs between the trail and the
// record browse.
frames::ChildListSettings recoveryHistory(const QString& control)
{
    frames::ChildListSettings child;
    child.listControl = control;
    child.listFormat = QStringLiteral(
        "32R(2)|_M*~Usuário~C(0)@n6@54R(2)|_M*~Data~C(0)@D06b@40R(2)|_M*~Hora~C(0)@T4@"
        "36C|_M*~Forçado~C(0)@n1@46C|_M*~Renumerado~C(0)@n1@");
    child.columnFields = {QStringLiteral("USER"), QStringLiteral("DATE"), QStringLiteral("TIME"),
                          QStringLiteral("FORCED"), QStringLiteral("RENUMBERED")};
    child.listTip = QStringLiteral("Recuperações da entrada iluminada");
    child.mainFields = {QStringLiteral("INTERNALNUMBER")};
    frames::SortOrder byEntry;
    byEntry.key = QStringLiteral("BYINTNUMBER");
    child.list.sorts = {byEntry};
    return child;
}

// The entries of one record: the search key and table label held, in number order.
frames::BrowseWindowSettings recordSettings(const QString& label, const QString& key)
{
    // The record browse has a single tab and sort, so it cannot be reordered.
    frames::BrowseWindowSettings s;
    s.setup = {QStringLiteral("BrowseAuditRecord"), auditRightsItems(), 1, true, true};
    s.title = QStringLiteral("Tela de Inspeção de Registros");
    s.layoutNumber = 10;
    s.listTip = QStringLiteral("Entradas da auditoria deste registro");
    s.listFormat = QStringLiteral(
        "40R(2)|_M*~Nº Interno~C(0)@n8@54R(2)|_M*~Data~C(0)@D06b@40R(2)|_M*~Hora~C(0)@T4@"
        "32R(2)|_M*~Usuário~C(0)@n6@20C|_M*~Op.~C(0)@s2@80L(2)|_M*~Estação~@s20@"
        "70L(2)|_M*~Procedure:~@s14@");
    s.columnFields = {QStringLiteral("INTERNALNUMBER"), QStringLiteral("DATE"),
                      QStringLiteral("TIME"),           QStringLiteral("USER"),
                      QStringLiteral("OPERATION"),      QStringLiteral("STATION"),
                      QStringLiteral("PROCEDURENAME")};
    s.tabs = {QStringLiteral("Nº Interno")};
    frames::SortOrder ofRecord;
    ofRecord.key = QStringLiteral("BYSEARCHKEY");
    // The range has two components, the search key and then the table label, matching the two
    // values the lambda returns.
    ofRecord.rangeComponents = 2;
    // key and label are captured by value, so the range stays valid after this function returns.
    ofRecord.range = [key, label] { return std::vector<tables::Value>{key, label}; };
    s.list.sorts = {ofRecord};
    // The record browse shows its recovery history in the control "List:2".
    s.child = recoveryHistory(QStringLiteral("List:2"));
    return s;
}

// The Record kind dereferences `audited`, so it needs a non-null table; only the table constructor
// supplies one.
frames::BrowseWindowSettings settingsFor(AuditBrowseKind kind, tables::TableInstance* audited)
{
    if (kind == AuditBrowseKind::Record) {
        const QString label = audited->decl().label;
        // The search key is computed from the record currently in the caller's buffer, when the
        // window is built.
        return recordSettings(label, AuditSearchKey(audited->buffer(), label));
    }
    frames::BrowseWindowSettings s = trailSettings(kind == AuditBrowseKind::History);
    // Only the trail gets a child list; the history browse has none, which matches the constructor
    // skipping the recovery table for it.
    if (kind == AuditBrowseKind::Trail)
        s.child = recoveryHistory(QStringLiteral("List"));
    return s;
}

// Plain-text labels, so that table labels or keys containing markup characters are shown
// literally.
QLabel* plainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPlainTextEdit* valueBox(const QString& name)
{
    auto* box = new QPlainTextEdit;
    box->setObjectName(name);
    box->setReadOnly(true);
    // Read-only box at least four text lines high, so that multi-line old and new values stay
    // readable.
    box->setMinimumHeight(box->fontMetrics().height() * 4);
    return box;
}

} // namespace

// The order of these items gives the bit positions that RecoverRecordBit and RecoverFieldBit test.
QString auditRightsItems()
{
    return QStringLiteral("Access|Recupera Registro|Recupera Campo");
}

AuditBrowse::AuditBrowse(shell::ProcedureContext& context, AuditBrowseKind kind)
    : AuditBrowse(context, kind, nullptr)
{
}

AuditBrowse::AuditBrowse(shell::ProcedureContext& context, tables::TableInstance& audited)
    : AuditBrowse(context, AuditBrowseKind::Record, &audited)
{
}

AuditBrowse::AuditBrowse(shell::ProcedureContext& context, AuditBrowseKind kind,
                         tables::TableInstance* audited)
    : BrowseWindow(context, settingsFor(kind, audited)), m_kind(kind), m_audited(audited)
{
    // The history browse reads AuditBck; the trail and the record browse read Audit. m_entries is
    // later used by readSelected and findBaseImage.
    m_entries = &useTable(kind == AuditBrowseKind::History ? startup::auditBckTable()
                                                           : startup::auditTable());
    attachTable(*m_entries);
    // The recovery table is attached only where settingsFor set up a child list, that is, the
    // trail and the record browse.
    if (kind != AuditBrowseKind::History)
        attachChildTable(useTable(startup::auditRecTable()));
    // The panel is built after the tables are attached, because it wires into listWidget()'s
    // selection model and model.
    buildPanel();
}

void AuditBrowse::onOpened()
{
    // The base opening comes first, so the list and child views exist and hold their models before
    // the delegates are put in.
    BrowseWindow::onOpened();
    // Operator names are read again on every opening, so newly added operators show up.
    const auto names = shell::AccessRights(app()).store().operatorNames();
    showOperatorNames(listWidget(), names);
    showOperatorNames(childWidget(), names);
    // The record browse asks growToFit for a smaller size than the trail and history browses.
    growToFit(*this, m_kind == AuditBrowseKind::Record ? 120 : 170,
              m_kind == AuditBrowseKind::Record ? 28 : 36);
}

AuditBrowse::~AuditBrowse() = default;

void AuditBrowse::buildPanel()
{
    if (m_kind == AuditBrowseKind::Record) {
        // Whose entries these are: the table label and the record's search key.
        const QString label = m_audited->decl().label;
        auto* whose = new QHBoxLayout;
        auto* file = plainLabel(label);
        file->setObjectName(QStringLiteral("LOC:FileName"));
        // The key is trimmed for display only; the range in recordSettings uses the untrimmed key.
        auto* key = plainLabel(AuditSearchKey(m_audited->buffer(), label).trimmed());
        key->setObjectName(QStringLiteral("LOC:SearchKey"));
        whose->addWidget(plainLabel(QStringLiteral("Nome do Arquivo:")));
        whose->addWidget(file);
        whose->addSpacing(fontMetrics().averageCharWidth() * 4);
        whose->addWidget(plainLabel(QStringLiteral("ID do Registro:")));
        whose->addWidget(key);
        whose->addStretch();
        body()->addLayout(whose);
    }
    m_fieldName = plainLabel({});
    m_fieldName->setObjectName(QStringLiteral("AUD:FieldName"));
    m_oldValue = valueBox(QStringLiteral("LOC:OldValue"));
    m_newValue = valueBox(QStringLiteral("LOC:NewValue"));
    m_oldImage = new QLabel;
    m_oldImage->setObjectName(QStringLiteral("ImageOld"));
    m_newImage = new QLabel;
    m_newImage->setObjectName(QStringLiteral("ImageNew"));
    m_seeAsImage = new QCheckBox(QStringLiteral("Mostra campos BLOB como imagens"));
    m_seeAsImage->setObjectName(QStringLiteral("LOC:SeeAsImage"));

    m_fieldPanel = new QWidget;
    m_fieldPanel->setObjectName(QStringLiteral("CampoPanel"));
    auto* field = new QGridLayout(m_fieldPanel);
    field->setContentsMargins(0, 0, 0, 0);
    field->addWidget(plainLabel(QStringLiteral("Nome do Campo:")), 0, 0);
    field->addWidget(m_fieldName, 0, 1);
    field->addWidget(plainLabel(QStringLiteral("Valor Antigo:")), 1, 0);
    field->addWidget(plainLabel(QStringLiteral("Novo Valor:")), 1, 1);
    field->addWidget(m_oldValue, 2, 0);
    field->addWidget(m_newValue, 2, 1);
    field->addWidget(m_oldImage, 3, 0);
    field->addWidget(m_newImage, 3, 1);
    field->addWidget(m_seeAsImage, 4, 0, 1, 2);

    m_view = new QPushButton(QStringLiteral("Consulta Registro"));
    m_view->setObjectName(QStringLiteral("VerCamposRecord"));
    m_recoverRecord = new QPushButton(QStringLiteral("Recupera Registro"));
    m_recoverRecord->setObjectName(QStringLiteral("RecuperarRecord"));
    m_recoverField = new QPushButton(QStringLiteral("Recupera Campo"));
    m_recoverField->setObjectName(QStringLiteral("RecuperarField"));
    // Starts disabled; showFieldValues at the end of buildPanel sets the real state of all three
    // buttons.
    m_recoverField->setEnabled(false);
    setHelpTip(m_view, QStringLiteral("Mostra os campos do registro guardado na entrada"));
    setHelpTip(m_recoverRecord, QStringLiteral("Recupera o registro guardado na entrada"));
    setHelpTip(m_recoverField, QStringLiteral("Recupera o valor antigo do campo"));
    auto* actions = new QHBoxLayout;
    actions->addWidget(m_view);
    actions->addWidget(m_recoverRecord);
    actions->addWidget(m_recoverField);
    actions->addStretch();

    // The window's own buttons row (Saída, Ajuda): the action buttons go just above it, and
    // without a child list the field panel above them.
    auto* outer = static_cast<QVBoxLayout*>(layout());
    // If no layout holds the close button, buttonsRow stays at the end, and everything is appended
    // after the existing items.
    int buttonsRow = outer->count();
    for (int i = 0; i < outer->count(); ++i)
        if (QLayout* l = outer->itemAt(i)->layout(); l && l->indexOf(closeButton()) >= 0)
            buttonsRow = i;
    // With a child list, the field panel sits beside it in the child row with stretch 2. Otherwise
    // it goes above the buttons row, and buttonsRow moves down one so the later inserts land below
    // the panel.
    if (QHBoxLayout* row = childRow())
        row->addWidget(m_fieldPanel, 2);
    else
        outer->insertWidget(buttonsRow++, m_fieldPanel, 2);
    // The trail and history browses get the operation legend and the advice. The advice is
    // inserted first at buttonsRow and then pushed down by the actions row, so the final order is
    // actions, advice, then the window's buttons.
    if (m_kind != AuditBrowseKind::Record) {
        auto* legend = plainLabel(QStringLiteral(
            "IN = Inclusão\nME = Mensagem\nAL = Alteração\nLE = Leitura\nEX = Exclusão"));
        legend->setObjectName(QStringLiteral("Legenda"));
        // A fixed-width font keeps the two-letter codes of the legend lined up.
        legend->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        legend->setFrameShape(QFrame::StyledPanel);
        auto* advice = plainLabel(Advice);
        advice->setObjectName(QStringLiteral("Conselho"));
        advice->setWordWrap(true);
        advice->setFrameShape(QFrame::StyledPanel);
        actions->addWidget(legend);
        outer->insertWidget(buttonsRow, advice);
    }
    outer->insertLayout(buttonsRow, actions);

    connect(m_view, &QPushButton::clicked, this, &AuditBrowse::pressView);
    connect(m_recoverRecord, &QPushButton::clicked, this, &AuditBrowse::pressRecoverRecord);
    connect(m_recoverField, &QPushButton::clicked, this, &AuditBrowse::pressRecoverField);
    // Toggling the image check box re-runs showFieldValues for the current entry.
    connect(m_seeAsImage, &QCheckBox::toggled, this, [this] { showFieldValues(); });
    // The value boxes follow the highlighted entry, however it came to be highlighted.
    auto* later = new QTimer(this);
    // A single-shot zero-interval timer merges several of the signals below, fired in one pass of
    // the event loop, into one showFieldValues call that runs once the model and selection have
    // settled.
    later->setSingleShot(true);
    later->setInterval(0);
    connect(later, &QTimer::timeout, this, &AuditBrowse::showFieldValues);
    connect(listWidget()->selectionModel(), &QItemSelectionModel::currentRowChanged, later,
            qOverload<>(&QTimer::start));
    // A model reset or layout change can replace the rows without changing the current row index,
    // so those signals refresh the panel too.
    connect(listWidget()->model(), &QAbstractItemModel::modelReset, later,
            qOverload<>(&QTimer::start));
    connect(listWidget()->model(), &QAbstractItemModel::layoutChanged, later,
            qOverload<>(&QTimer::start));
    // The locator is filtered so that eventFilter can handle Enter in the date order.
    locatorEntry()->installEventFilter(this);
    // Sets the initial state, since no signal has fired yet.
    showFieldValues();
}

// The "Data" locator takes a date as typed (dd/mm/aaaa): the list goes to that day's first
// entry, whatever its time.
bool AuditBrowse::eventFilter(QObject* watched, QEvent* event)
{
    // Only Enter in the locator matters here, and only in the trail and history browses while the
    // date order is active; other events go to the base filter.
    if (watched == locatorEntry() && event->type() == QEvent::KeyPress
        && m_kind != AuditBrowseKind::Record && currentSort() == DateSort) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const auto day = platform::parseDate(locatorEntry()->text().trimmed().toStdString());
            // A date that parses is turned into its day number and used as the locator value.
            // Focus moves to the list only when a row was found.
            if (day && list().TakeLocatorEntry(tables::Value(std::int64_t{day->value})))
                listWidget()->setFocus();
            // The page is redrawn and Enter is consumed even when the date did not parse, so the
            // base locator never sees this key.
            showPage();
            return true;
        }
    }
    return BrowseWindow::eventFilter(watched, event);
}

void AuditBrowse::showFieldValues()
{
    // With no rows, fieldLevel stays false: the panel is hidden and the record-level buttons
    // follow the rights.
    const bool any = list().hasRows();
    bool fieldLevel = false;
    startup::AuditRecord entry;
    if (any) {
        // The row decoded from the list is enough to decide the kind of entry. The values shown
        // come from the whole entry read again below.
        startup::auditTable().fromRecord(
            list().rows()[static_cast<std::size_t>(list().selected())].record, entry);
        fieldLevel = isFieldEntry(entry);
    }
    m_fieldPanel->setVisible(fieldLevel);
    // The image labels are hidden on every call, whatever the check box says.
    m_oldImage->setVisible(false);
    m_newImage->setVisible(false);
    const std::uint32_t allowed = rights();
    // "Consulta Registro" works only on record-level entries, and each recovery button also needs
    // its right bit.
    m_view->setEnabled(!fieldLevel);
    m_recoverRecord->setEnabled(!fieldLevel && (allowed & RecoverRecordBit) != 0);
    m_recoverField->setEnabled(fieldLevel && (allowed & RecoverFieldBit) != 0);
    if (!fieldLevel)
        return;
    startup::AuditRecord whole;
    // If the entry cannot be read again, the boxes keep the text of the previous entry.
    if (readSelected(whole)) {
        const auto [before, after] = fieldEntryValues(whole);
        m_fieldName->setText(whole.fieldName);
        m_oldValue->setPlainText(before);
        m_newValue->setPlainText(after);
    }
}

bool AuditBrowse::readSelected(startup::AuditRecord& entry)
{
    // This check makes indexing rows() by selected() below depend on the list keeping a valid
    // selection whenever it has rows.
    if (!list().hasRows())
        return false;
    startup::AuditRecord shown;
    startup::auditTable().fromRecord(
        list().rows()[static_cast<std::size_t>(list().selected())].record, shown);
    // Only the internal number is taken from the listed row; the entry is read again from
    // m_entries, and its record buffer is copied out.
    if (!readEntry(*m_entries, shown.internalNumber))
        return false;
    entry = m_entries->rec;
    return true;
}

tables::TableInstance* AuditBrowse::auditedFor(const QString& label)
{
    // No table is returned for a label that auditedTable does not know.
    const tables::TableDecl* decl = auditedTable(label);
    if (!decl)
        return nullptr;
    // A record browse recovers only into the caller's own table, and only when the entry belongs
    // to that table. This keeps the outcome in the caller's buffer.
    if (m_audited)
        return &m_audited->decl() == decl ? m_audited : nullptr;
    // Outside a record browse, the CLIENTES table is used for a CLIENTES entry and PRECO for any
    // other known label.
    tables::TableInstance& table = decl == &startup::clientesTable().decl()
        ? static_cast<tables::TableInstance&>(context().tables().table(startup::clientesTable()))
        : static_cast<tables::TableInstance&>(context().tables().table(startup::precoTable()));
    // Each table is opened through useTable at most once per window; m_opened remembers the ones
    // already opened here.
    if (std::find(m_opened.begin(), m_opened.end(), &table) == m_opened.end()) {
        if (decl == &startup::clientesTable().decl())
            useTable(startup::clientesTable());
        else
            useTable(startup::precoTable());
        m_opened.push_back(&table);
    }
    // A table that failed to open yields null, so the recovery is skipped.
    return table.isOpen() ? &table : nullptr;
}

void AuditBrowse::pressView()
{
    startup::AuditRecord entry;
    std::vector<InspectRow> rows;
    bool change = false;
    if (readSelected(entry) && !isFieldEntry(entry)) {
        // Only "AL" (change) entries compare the record against an earlier image.
        change = entry.operation == QLatin1String("AL");
        const tables::TableDecl* decl = auditedTable(entry.fileName);
        EntryImage image;
        EntryImage base;
        // With no known table, no images are read and `rows` stays empty. The window below still
        // opens, with no fields.
        if (decl && !readImages(entry, *decl, image)) {
            const QString text = QStringLiteral("A entrada %1 da auditoria está danificada e "
                                                "não pode ser mostrada.")
                                     .arg(entry.internalNumber);
            app().messages->show({text, QStringLiteral("Consulta Registro"),
                                  startup::MessageIcon::Exclamation,
                                  {startup::MessageButton::Ok}, startup::MessageButton::Ok});
            // The list is refreshed before returning, so it reflects the current contents of the
            // file.
            refresh(false);
            return;
        }
        // When the entry is not a change, or no base image is found, the base is the image itself,
        // so no field shows a difference.
        if (decl && (!change || !findBaseImage(*m_entries, entry, base)))
            base = image;
        if (decl)
            rows = inspectRecord(entry.fileName, entry.operation, image, base);
    }
    // The list is refreshed before the modal window opens, so the list behind it is current.
    refresh(false);
    RecordFieldsWindow window(std::move(rows), change, *app().messages, this);
    window.exec();
}

void AuditBrowse::pressRecoverRecord()
{
    // The right is checked again here, so a direct call without it does nothing, even though the
    // button is also disabled.
    if ((rights() & RecoverRecordBit) == 0)
        return;
    startup::AuditRecord entry;
    // Field-level entries are refused; they go through pressRecoverField.
    if (!readSelected(entry) || isFieldEntry(entry))
        return;
    // When auditedFor gives no table, nothing is recovered, but the list is still refreshed.
    if (tables::TableInstance* table = auditedFor(entry.fileName))
        recoverEntryRecord(context().data(), *table, entry);
    refresh(false);
}

void AuditBrowse::pressRecoverField()
{
    // As in pressRecoverRecord, a call without bit 2 of the rights returns at once.
    if ((rights() & RecoverFieldBit) == 0)
        return;
    startup::AuditRecord entry;
    // Only field-level entries carry a single old value to put back.
    if (!readSelected(entry) || !isFieldEntry(entry))
        return;
    // The field goes back into the table auditedFor chooses; in a record browse that is the
    // caller's table, whose buffer then holds the outcome.
    if (tables::TableInstance* table = auditedFor(entry.fileName))
        recoverEntryField(context().data(), *table, entry);
    refresh(false);
}

} // namespace audit
