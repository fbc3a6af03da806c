// The brand and inspection-remark pickers.
#include "orders/ui/tag_picker.h"

#include "shell/app_state.h"
#include "shell/called_procedures.h"
#include "shell/frames/toolbar_setup.h"
#include "shell/frames/ui/frame_toolbar.h"
#include "shell/ui/procedure_calls.h"
#include "startup/stock_messages.h"
#include "startup/tables/marca.h"
#include "startup/tables/vistoria.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orders {

namespace tables = platform::tables;
using shell::Request;
using shell::Response;

// Describes one picker: the procedure name and title, the table it browses, the limit on the
// tagged descriptions and the message shown when it is exceeded, and the register's form, called
// by name. TagPicker holds this by reference, so each kind must outlive its pickers.
struct TagPickerKind {
    QString procedure;
    QString title;
    std::function<tables::TableInstance&(shell::ProcedureFrame&)> table;   // used and released
    int limit = 0;
    // The limit holds for every tag operation, not only for tagging one row.
    bool limitEveryOperation = false;
    QString limitText;
    QString form;   // the register's record form, by name
};

namespace {

// Built once, on the first call, and kept for the whole program, so the reference each TagPicker
// holds to it stays valid. The brand limit is BrandTextWidth, and it holds for every tag
// operation.
const TagPickerKind& brandKind()
{
    static const TagPickerKind kind{
        QStringLiteral("PesquisaMarcasMarca"), QStringLiteral("Seleção de MARCAS"),
        [](shell::ProcedureFrame& f) -> tables::TableInstance& {
            return f.useTable(startup::marcaTable());
        },
        BrandTextWidth, true, brandLimitText(), QString::fromLatin1(shell::called::CadastraMarcas)};
    return kind;
}

// As brandKind, over VISTORIA, with RemarksTextWidth as the limit, which also holds for every tag
// operation.
const TagPickerKind& remarksKind()
{
    static const TagPickerKind kind{
        QStringLiteral("PesquisaVistoriasMarca"), QStringLiteral("Seleção de VISTORIAS"),
        [](shell::ProcedureFrame& f) -> tables::TableInstance& {
            return f.useTable(startup::vistoriaTable());
        },
        RemarksTextWidth, true, remarksLimitText(),
        QString::fromLatin1(shell::called::CadastraVistorias)};
    return kind;
}

const QColor TaggedBackground(0, 255, 255);   // aqua

// Gives the show button's caption and help tip for each mode. Mode 0, and any value other than 1
// or 2, reads "Mostra Todas".
QString showCaption(int mode)
{
    switch (mode) {
    case 1: return QStringLiteral("&5-Mostrando Marcadas");
    case 2: return QStringLiteral("&5-Mostrando Desmarcadas");
    default: return QStringLiteral("&5-Mostra Todas");
    }
}

} // namespace

TagPicker::TagPicker(shell::ProcedureContext& context, const TagPickerKind& kind, TagSet* tags,
                     QWidget* parent)
    : ProcedureWindow(context, {kind.procedure, {}, 1, true, true}, parent), m_kind(kind),
      m_tags(tags ? tags : &m_ownTags)
{
    // Emptied here, whether it is the caller's set or m_ownTags, so a picker never starts with
    // tags left from an earlier use.
    m_tags->clear();
    // The kind's table, used through this window's frame. Every later read and form call goes
    // through this pointer.
    m_table = &kind.table(frame());
    setWindowTitle(kind.title);

    auto* layout = new QVBoxLayout(this);
    auto* sheet = new QTabWidget;
    sheet->setObjectName(QStringLiteral("CurrentTab"));
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("Tab1"));
    sheet->addTab(tab, QString());
    auto* tabLayout = new QVBoxLayout(tab);
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("Browse:1"));
    setHelpTip(m_list, QStringLiteral("Pesquisando Registros"));
    m_list->setMinimumSize(360, 220);
    // The filter gives the list Space, Insert, Delete, Ctrl+Enter and the first-letter search (see
    // eventFilter).
    m_list->installEventFilter(this);
    tabLayout->addWidget(m_list);
    layout->addWidget(sheet);

    const auto button = [this](const char* name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        if (!tip.isEmpty())
            setHelpTip(b, tip);
        return b;
    };
    auto* insert = button("Insert:2", QStringLiteral("F2 Inclui"),
                          QStringLiteral("Inclui Informações"));
    m_change = button("Change:2", QStringLiteral("F4 Altera"),
                      QStringLiteral("Altera Informações"));
    m_delete = button("Delete:2", QStringLiteral("F6 Exclui"),
                      QStringLiteral("Exclui Informações"));
    auto* tag = button("DASTAG", QStringLiteral("F8-Marca"), {});
    auto* all = button("DASTAGAll", QStringLiteral("&2-Todas"), {});
    auto* none = button("DASUNTAGALL", QStringLiteral("&3-Desmarca Todas"), {});
    auto* reverse = button("DASREVTAG", QStringLiteral("&4-Reverte Marcas"), {});
    // The show button starts in mode 0, matching m_showMode. cycleShowMode updates its caption and
    // its tip together.
    m_show = button("DASSHOWTAG", showCaption(0), showCaption(0));
    auto* close = button("Close", QStringLiteral("&Saída"), QStringLiteral("Fecha Esta Tela"));
    // A Tab stop, as a browse's "Ajuda".
    auto* help = button("Help", QStringLiteral("&Ajuda"), QStringLiteral("Ajuda desta Tela"));

    auto* formRow = new QHBoxLayout;
    for (auto* b : {insert, m_change, m_delete})
        formRow->addWidget(b);
    formRow->addStretch();
    tabLayout->addLayout(formRow);
    auto* tagRow = new QHBoxLayout;
    for (auto* b : {tag, all, none, reverse, m_show})
        tagRow->addWidget(b);
    tabLayout->addLayout(tagRow);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(close);
    closeRow->addWidget(help);
    layout->addLayout(closeRow);

    connect(insert, &QPushButton::clicked, this, [this] { callForm(Request::Insert); });
    connect(m_change, &QPushButton::clicked, this, [this] { callForm(Request::Change); });
    connect(m_delete, &QPushButton::clicked, this, [this] { callForm(Request::Delete); });
    connect(tag, &QPushButton::clicked, this, &TagPicker::toggleSelected);
    connect(all, &QPushButton::clicked, this, &TagPicker::tagAll);
    connect(none, &QPushButton::clicked, this, &TagPicker::untagAll);
    connect(reverse, &QPushButton::clicked, this, &TagPicker::reverseTags);
    connect(m_show, &QPushButton::clicked, this, &TagPicker::cycleShowMode);
    // Closing a picker that was called to select counts as cancelling; any other request ends as
    // completed.
    connect(close, &QPushButton::clicked, this, [this] {
        finish(request() == Request::Select ? Response::Cancelled : Response::Completed);
    });
    connect(help, &QPushButton::clicked, this, [this, help] { frame().showHelpTip(help); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { callForm(Request::Change); });
    // Because of WidgetWithChildrenShortcut, each shortcut fires while focus is on any control of
    // this window, not only on the list.
    const auto key = [this](QKeySequence sequence, auto action) {
        auto* s = new QShortcut(sequence, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, action);
    };
    key(QKeySequence(Qt::Key_F2), [insert] { insert->click(); });
    key(QKeySequence(Qt::Key_F4), [this] { m_change->click(); });
    key(QKeySequence(Qt::Key_F6), [this] { m_delete->click(); });
    key(QKeySequence(Qt::Key_F8), [this] { toggleSelected(); });
    // The list's moves from any control of the window.
    namespace code = shell::frames::ToolbarCode;
    // Each pair maps a key to a toolbar move code, so the keys and the toolbar both go through
    // move(). The binding is copied into the lambda (move = move) because C++ before C++20 cannot
    // capture a structured binding directly.
    for (const auto& [sequence, move] : std::initializer_list<std::pair<int, int>>{
             {Qt::Key_Up, code::Previous}, {Qt::Key_Down, code::Next},
             {Qt::Key_PageUp, code::PageUp}, {Qt::Key_PageDown, code::PageDown},
             {Qt::Key_Home, code::First}, {Qt::Key_End, code::Last}})
        key(QKeySequence(sequence), [this, move = move] { this->move(move); });
}

TagPicker::~TagPicker() = default;

void TagPicker::onOpened()
{
    // -1 matches no row, so the first load highlights row 0: currentRow is -1 on the empty list,
    // and clamping it gives 0.
    reload(-1);
    m_list->setFocus();
    // Applied after reload, so the toolbar's change and delete reflect whether rows were read.
    applyFrameToolbar();
}

// The browse toolbar: the moves, and insert, change and delete as the buttons are.
void TagPicker::applyFrameToolbar()
{
    // On the toolbar, change and delete follow the buttons' enabled state, which reload sets from
    // whether the list has rows.
    shell::frames::applyToolbar(
        this, shell::frames::browseToolbar(true, m_change->isEnabled(), m_delete->isEnabled()));
}

bool TagPicker::event(QEvent* event)
{
    // Reapplied on each activation, because reload applies the toolbar only while the window is
    // active.
    if (event->type() == QEvent::WindowActivate)
        applyFrameToolbar();
    return ProcedureWindow::event(event);
}

void TagPicker::onToolbar(int code)
{
    namespace codes = shell::frames::ToolbarCode;
    switch (code) {
    case codes::Insert: callForm(Request::Insert); break;
    // Change and delete do nothing while their buttons are disabled, which happens on an empty
    // list. Insert always calls the form.
    case codes::Change: if (m_change->isEnabled()) callForm(Request::Change); break;
    case codes::Delete: if (m_delete->isEnabled()) callForm(Request::Delete); break;
    case codes::Help: frame().showHelpTip(m_list); break;
    // Any other code goes to move, which ignores codes it does not know.
    default: move(code); break;
    }
}

void TagPicker::move(int code)
{
    const int count = m_list->count();
    if (count == 0)
        return;
    // A page is the number of rows that fit in the viewport, at least 1; row 0's height is taken
    // as every row's height. For example, a 220-pixel viewport with 20-pixel rows gives 11.
    const int page = std::max(1, m_list->viewport()->height()
                                     / std::max(1, m_list->sizeHintForRow(0)));
    const int row = m_list->currentRow();
    int to = row;
    // Codes 2004 and 2005 go to the last and the first row, 2006 and 2007 one page down and up,
    // 2000 and 2008 one row down, and 2009 one row up. The target is clamped to the list, so 2009
    // on row 0 stays on row 0.
    switch (code) {
    case 2004: to = count - 1; break;
    case 2005: to = 0; break;
    case 2006: to = row + page; break;
    case 2007: to = row - page; break;
    case 2000:
    case 2008: to = row + 1; break;
    case 2009: to = row - 1; break;
    default: return;
    }
    m_list->setCurrentRow(std::clamp(to, 0, count - 1));
}

// Space toggles the highlighted row; Insert, Delete and Ctrl+Enter call the form, unless Enter
// moves between fields.
bool TagPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // When Enter acts as Tab, Insert and Delete reach the list as ordinary keys instead of
        // calling the form.
        const bool enterAsTab = app().enterAsTab;
        if (key->key() == Qt::Key_Space) {
            toggleSelected();
            return true;
        }
        if (!enterAsTab && key->key() == Qt::Key_Insert) {
            callForm(Request::Insert);
            return true;
        }
        if (!enterAsTab && key->key() == Qt::Key_Delete) {
            callForm(Request::Delete);
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & Qt::ControlModifier)) {
            callForm(Request::Change);
            return true;
        }
        // A printable character walks through the rows that begin with it.
        const QString typed = key->text().toUpper();
        if (typed.size() == 1 && typed.at(0).isPrint() && !typed.at(0).isSpace()) {
            const QChar c = typed.at(0);
            const int count = m_list->count();
            const int at = m_list->currentRow();
            const auto startsWith = [this, c](int row) {
                return m_list->item(row)->text().toUpper().startsWith(c);
            };
            // Within one letter, when both the current row and the next one start with the typed
            // letter, the highlight steps to the next row. With the rows ADIDAS, ASICS and NIKE,
            // typing A on ADIDAS moves to ASICS.
            if (at >= 0 && startsWith(at) && at + 1 < count && startsWith(at + 1)) {
                m_list->setCurrentRow(at + 1);
                return true;
            }
            // Otherwise the highlight goes to the first row whose upper-cased text sorts at or
            // after the letter. In the example, typing A on ASICS goes back to ADIDAS, and typing
            // M lands on NIKE. When every row sorts before the letter, the highlight stays where
            // it is.
            for (int row = 0; row < count; ++row) {
                if (m_list->item(row)->text().toUpper() >= QString(c)) {
                    m_list->setCurrentRow(row);
                    break;
                }
            }
            // Any printable key is consumed, even when no row matched, so it never reaches the
            // list's own key handling.
            return true;
        }
    }
    return ProcedureWindow::eventFilter(watched, event);
}

std::vector<TagPicker::Row> TagPicker::readAll(bool* failed)
{
    std::vector<Row> rows;
    if (failed)
        *failed = false;
    // CHAVE_02 gives the description order the list shows. The loop ends at the first next() that
    // fails.
    tables::Status status = m_table->setKey(QStringLiteral("CHAVE_02"));
    while (status) {
        status = m_table->next();
        if (!status)
            break;
        const tables::Value value = m_table->field(QStringLiteral("DESCRICAO"));
        const auto* text = std::get_if<QString>(&value);
        // Each row keeps its record position, which later serves as its tag and as the item's
        // data. A DESCRICAO that is not text gives an empty description.
        rows.push_back({m_table->currentRecord(), text ? *text : QString()});
    }
    // Running off the end reports RecordNotAvailable. Any other failure is saved and reported with
    // stock message 35 and the table's label, and the rows read so far are still returned.
    if (!status.is(tables::Code::RecordNotAvailable)) {
        startup::SaveFileError(context().data(), status);
        startup::ShowStockMessageFor(context().data(), 35, m_table->decl().label);
        if (failed)
            *failed = true;
    }
    return rows;
}

std::vector<QString> TagPicker::taggedDescriptions(const TagSet& tags)
{
    std::vector<QString> out;
    for (const std::int64_t position : tags.positions()) {
        tables::Record record;
        // A tagged record that can no longer be read is skipped, so it adds nothing toward the
        // limit.
        if (!m_table->peek(position, record))
            continue;   // deleted meanwhile: counts nothing
        const int index = m_table->decl().fieldIndex(QStringLiteral("DESCRICAO"));
        const auto* text = std::get_if<QString>(&record[static_cast<std::size_t>(index)]);
        out.push_back(text ? *text : QString());
    }
    return out;
}

bool TagPicker::withinLimit(const TagSet& tags)
{
    // The tagged descriptions' joined length, as joinedLength measures it, is compared with the
    // kind's limit. When it is exceeded, the kind's message is shown with a single OK button and
    // the tags are refused.
    if (joinedLength(taggedDescriptions(tags)) <= m_kind.limit)
        return true;
    app().messages->show({m_kind.limitText, QString(), startup::MessageIcon::Exclamation,
                          {startup::MessageButton::Ok}, startup::MessageButton::Ok});
    return false;
}

std::int64_t TagPicker::selectedPosition() const
{
    const QListWidgetItem* item = m_list->currentItem();
    // Returns -1 when nothing is highlighted; callers treat any negative value as "no row".
    return item ? item->data(Qt::UserRole).toLongLong() : -1;
}

// Reads the rows again in description order, keeping those the show mode takes, tagged rows on
// aqua, and highlights the row at `keepPosition` (else the row at the same place).
void TagPicker::reload(std::int64_t keepPosition)
{
    const int oldRow = m_list->currentRow();
    bool failed = false;
    // When the read fails, the picker closes as cancelled and the list is left as it was.
    const auto rows = readAll(&failed);
    if (failed) {
        finish(Response::Cancelled);
        return;
    }
    m_list->clear();
    int keepRow = -1;
    for (const Row& r : rows) {
        const bool tagged = m_tags->contains(r.position);
        // Mode 1 hides untagged rows and mode 2 hides tagged ones. The tags themselves are never
        // changed here.
        if ((m_showMode == 1 && !tagged) || (m_showMode == 2 && tagged))
            continue;
        auto* item = new QListWidgetItem(r.description, m_list);
        item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(r.position));
        if (tagged)
            item->setBackground(TaggedBackground);
        if (r.position == keepPosition)
            keepRow = m_list->count() - 1;
    }
    // The kept position wins. Failing that, the old row index is clamped to the new count, so
    // after the last row is deleted the new last row is highlighted.
    if (m_list->count() > 0)
        m_list->setCurrentRow(keepRow >= 0 ? keepRow
                                           : std::clamp(oldRow, 0, m_list->count() - 1));
    // Change and delete need a highlighted row, so both are disabled while the list is empty.
    m_change->setEnabled(m_list->count() > 0);
    m_delete->setEnabled(m_list->count() > 0);
    if (isActiveWindow())
        applyFrameToolbar();
}

void TagPicker::toggleSelected()
{
    const std::int64_t position = selectedPosition();
    if (position < 0)
        return;
    // toggle reports whether the row is now tagged. Only a new tag is checked against the limit;
    // untagging always goes through.
    const bool tagged = m_tags->toggle(position);
    if (tagged && !withinLimit(*m_tags))
        m_tags->remove(position);   // refused: the other tags stay
    // The highlight moves one row down.
    const int row = m_list->currentRow();
    // The row below is chosen by its position before the reload, so it gets the highlight even
    // when the show mode drops the toggled row. On the last row, the toggled row itself is kept.
    std::int64_t next = position;
    if (row + 1 < m_list->count())
        next = m_list->item(row + 1)->data(Qt::UserRole).toLongLong();
    reload(next);
}

void TagPicker::tagAll()
{
    // The wait cursor covers the full read, and it is restored before the limit message can
    // appear.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TagSet all;
    for (const Row& r : readAll())
        all.add(r.position);
    QApplication::restoreOverrideCursor();
    // The set is built apart and replaces the tags only when allowed, so a refused tag-all leaves
    // the earlier tags untouched.
    if (m_kind.limitEveryOperation && !withinLimit(all))
        return;
    *m_tags = all;
    reload(selectedPosition());
}

void TagPicker::untagAll()
{
    m_tags->clear();
    reload(selectedPosition());
}

void TagPicker::reverseTags()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TagSet reversed;
    // The result holds every row read that is not tagged now, and none that is. Tags on records
    // that are no longer read are dropped.
    for (const Row& r : readAll())
        if (!m_tags->contains(r.position))
            reversed.add(r.position);
    QApplication::restoreOverrideCursor();
    if (m_kind.limitEveryOperation && !withinLimit(reversed))
        return;
    *m_tags = reversed;
    reload(selectedPosition());
}

void TagPicker::cycleShowMode()
{
    // The modes cycle 0, 1, 2, 0, and the caption and tip follow.
    m_showMode = (m_showMode + 1) % 3;
    m_show->setText(showCaption(m_showMode));
    setHelpTip(m_show, showCaption(m_showMode));
    reload(selectedPosition());
}

// The register's form by name, on the highlighted row (a cleared record for an insert); it is
// called again while it leaves a navigation code, moving the highlight as the code says.
void TagPicker::callForm(Request request)
{
    // A call made while a form is already open is ignored.
    if (isCalling())
        return;
    if (request != Request::Insert) {
        const std::int64_t position = selectedPosition();
        // The highlighted record is loaded into the table's buffer for the form. With nothing
        // highlighted, or with a record that cannot be read, no form is called.
        if (position < 0 || !m_table->getPosition(position))
            return;
    } else {
        // An insert starts from a cleared record buffer.
        m_table->clear();
    }
    shell::callNamedProcedure(
        *this, m_kind.form, request,
        [this, request](Response response, int navigation) {
            // After a completed insert or change, the table's current record is the one the form
            // stored, and it gets the highlight. After a delete or a cancel, the highlighted row's
            // position is kept if that row still exists.
            const std::int64_t stored = response == Response::Completed
                                            && request != Request::Delete
                                        ? m_table->currentRecord()
                                        : selectedPosition();
            reload(stored);
            if (navigation == 0)
                return;
            Request again = request;
            // A change that asks to insert another continues as an insert.
            if (navigation == static_cast<int>(shell::Navigation::InsertAnother)
                && request == Request::Change)
                again = Request::Insert;
            move(navigation);
            // The next form call is queued, so it starts only after this callback has returned.
            QMetaObject::invokeMethod(this, [this, again] { callForm(again); },
                                      Qt::QueuedConnection);
        });
}

// The picker is made without a parent, so the caller takes it. A null `tags` leaves the tags
// inside the picker.
TagPicker* makeBrandPicker(shell::ProcedureContext& context, TagSet* tags)
{
    return new TagPicker(context, brandKind(), tags);
}

TagPicker* makeRemarksPicker(shell::ProcedureContext& context, TagSet* tags)
{
    return new TagPicker(context, remarksKind(), tags);
}

} // namespace orders
