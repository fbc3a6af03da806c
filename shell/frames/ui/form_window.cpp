// The record form window and its navigation bar.
//
// States of a form: started (request taken, record primed for an insert, with the auto-number
// option its code held until the form ends) → open, showing a stored record (change, view) or
// a new one (insert, or "&Inclui" of the bar: mark 1) → completing (the record read from the
// controls, checked, written) → open again after a refusal, or ended with a response. A
// delete, and a form whose start refuses, end without showing the window. The bar moves
// between stored records; a changed record is offered for saving first (a new one from
// "&Inclui" is always saved first), and a save that fails drops the move and leaves the form
// on the record, which "&Saída" then offers to save. Every way out of the record shown (the
// bar's moves, "&Inclui", the search, the form's close, the frame's closing notice) first tells
// the form (leavingRecord), before anything is asked, so that what it still waits for on that
// record ends there.
#include "shell/frames/ui/form_window.h"

#include "shell/app_state.h"
#include "shell/frame_closing.h"
#include "shell/frames/browse_layout.h"
#include "shell/frames/ui/auto_complete_entries.h"
#include "shell/frames/ui/frame_toolbar.h"
#include "shell/main_frame_rules.h"
#include "shell/frames/ui/vcf_search_options.h"
#include "shell/ui/leaving_entry.h"
#include "startup/message_sink.h"
#include "startup/stock_messages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace shell::frames {

namespace tables = platform::tables;
using startup::MessageButton;
using startup::MessageIcon;

namespace {

struct BarButton {
    NavigatorMove move;
    const char* name;
    QString text;
    QString tip;
    QKeySequence key;
};

const std::vector<BarButton>& barButtons()
{
    static const std::vector<BarButton> buttons{
        {NavigatorMove::First, "VCFBofButton", QStringLiteral("|<"),
         QStringLiteral("First Record [CtrlHome]"), QKeySequence(Qt::CTRL | Qt::Key_Home)},
        {NavigatorMove::TenBack, "VCFPrevpButton", QStringLiteral("<<"),
         QStringLiteral("Previous 10 Records [PgDnKey]"), QKeySequence(Qt::Key_PageDown)},
        {NavigatorMove::Previous, "VCFPrevButton", QStringLiteral("<"),
         QStringLiteral("Previous [CtrlLeft]"), QKeySequence(Qt::CTRL | Qt::Key_Left)},
        {NavigatorMove::Next, "VCFNextButton", QStringLiteral(">"),
         QStringLiteral("Next [CtrlRight]"), QKeySequence(Qt::CTRL | Qt::Key_Right)},
        {NavigatorMove::TenForward, "VCFNextPButton", QStringLiteral(">>"),
         QStringLiteral("Next 10 Records [PgUpKey]"), QKeySequence(Qt::Key_PageUp)},
        {NavigatorMove::Last, "VCFEofButton", QStringLiteral(">|"),
         QStringLiteral("Last Record [CtrlEnd]"), QKeySequence(Qt::CTRL | Qt::Key_End)},
    };
    return buttons;
}

// The bar's keys move the record from every control of the form. An entry, a spin box or a
// text box would otherwise keep Ctrl+Left, Ctrl+Right, Ctrl+Home and Ctrl+End for its text
// cursor, and the key the bar's tips name would never reach the bar. What the entry loses is the
// jump by words; Home and End still take its cursor to either end. While the move is not open
// (at an end, in a new record) the key stays the entry's.
class BarKeys final : public QObject {
public:
    BarKeys(ProcedureFrame& frame, const std::map<NavigatorMove, QPushButton*>& moves)
        : QObject(&frame), m_frame(frame), m_moves(moves.begin(), moves.end())
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType()
            || !m_frame.isOpen() || m_frame.isClosed()
            || !m_frame.ownsControl(static_cast<QWidget*>(watched)))
            return false;
        const QKeyCombination pressed = static_cast<QKeyEvent*>(event)->keyCombination();
        for (const auto& b : barButtons()) {
            if (b.key[0] != pressed)
                continue;
            const auto move = m_moves.find(b.move);
            // Left unaccepted, the key goes to the bar's shortcut, not to the control.
            return move != m_moves.end() && move->second && move->second->isEnabled();
        }
        return false;
    }

private:
    ProcedureFrame& m_frame;
    const std::map<NavigatorMove, QPointer<QPushButton>> m_moves;
};

bool isBlank(const tables::Value& v)
{
    if (const auto* s = std::get_if<QString>(&v))
        return s->trimmed().isEmpty();
    if (const auto* n = std::get_if<std::int64_t>(&v))
        return *n == 0;
    return true;
}

} // namespace

FormWindow::FormWindow(ProcedureContext& context, FormWindowSettings settings, QWidget* parent)
    : ProcedureWindow(context, settings.setup, parent), m_settings(std::move(settings))
{
    m_layout = std::make_unique<BrowseLayoutStore>(programIniPath(app().folders.program),
                                                   m_settings.layoutNumber, procedureName());
    m_autoComplete = new AutoCompleteEntries(app(), procedureName(), this);
    m_outer = new QVBoxLayout(this);
    m_body = new QVBoxLayout;
    m_outer->addLayout(m_body);
    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(m_settings.f2PressesOk ? QStringLiteral("F2 OK") : QStringLiteral("OK"));
    m_ok->setObjectName(QStringLiteral("OK"));
    setHelpTip(m_ok, m_settings.f2PressesOk ? QStringLiteral("Confirma a ação")
                                            : QStringLiteral("Grava e Fecha a Tela"));
    m_ok->setDefault(true);
    // Enter in a field gives its value and saves nothing, unless the form makes OK its press.
    setEnterPressesDefault(false);
    m_cancel = new QPushButton(QStringLiteral("&Saída"));
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    setHelpTip(m_cancel, QStringLiteral("Cancela Esta Operação"));
    m_cancel->setFocusPolicy(Qt::ClickFocus);
    markCancelButton(*m_cancel);   // leaving a field for it checks nothing
    m_help = new QPushButton(QStringLiteral("&Ajuda"));
    m_help->setObjectName(QStringLiteral("Help"));
    setHelpTip(m_help, QStringLiteral("Ajuda desta Tela"));
    markHelpButton(*m_help);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_help);
    m_outer->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &FormWindow::pressOk);
    connect(m_cancel, &QPushButton::clicked, this, &FormWindow::pressCancel);
    connect(m_help, &QPushButton::clicked, this, [this] { frame().showHelpTip(m_help); });
    if (m_settings.f2PressesOk) {
        auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
        f2->setContext(Qt::WidgetWithChildrenShortcut);
        connect(f2, &QShortcut::activated, m_ok, &QPushButton::click);
    }
    if (m_settings.escapeCancels) {
        auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        esc->setContext(Qt::WidgetWithChildrenShortcut);
        connect(esc, &QShortcut::activated, m_cancel, &QPushButton::click);
    }
    setWindowTitle(RecordForm::title(request()));
    m_openedForInsert = request() == Request::Insert;
    frameClosing(app()).watch(*this, [this] { leavingRecord(); });
}

FormWindow::~FormWindow() = default;

void FormWindow::attachTable(tables::TableInstance& table, std::function<bool()> prime)
{
    m_settings.form.procedure = procedureName();
    if (prime)
        m_settings.form.prime = std::move(prime);
    m_form = std::make_unique<RecordForm>(context(), table, m_settings.form, request());
    m_fields = std::make_unique<FieldBinder>(table.decl());
    if (m_settings.navigationBar) {
        m_navigator = std::make_unique<RecordNavigator>(
            table, handedOverKey(context(), table.decl(), m_settings.handOverKeys),
            m_settings.noMatchShowsFirst ? NoMatchShows::FirstInOrder : NoMatchShows::RecordBefore);
        buildBar();
    }
}

QPushButton* FormWindow::moveButton(NavigatorMove move) const
{
    const auto it = m_moves.find(move);
    return it == m_moves.end() ? nullptr : it->second;
}

void FormWindow::setSheet(QTabWidget* sheet)
{
    m_sheet = sheet;
    m_sheet->setObjectName(m_settings.sheet);
    for (auto* help : m_sheet->findChildren<QPushButton*>()) {
        if (!help->objectName().startsWith(QLatin1String("BotaoToolTip")))
            continue;
        // A Tab stop after its field: the tip is there for the keyboard too.
        help->setFocusPolicy(Qt::StrongFocus);
        connect(help, &QPushButton::clicked, this, [this, help] { frame().showHelpTip(help); });
    }
    connect(m_sheet, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0 && m_windowShown)
            applyFormToolbar();
    });
}

// ---- Opening and closing ----------------------------------------------------------------------

void FormWindow::hideHost()
{
    if (QWidget* host = parentWidget())
        host->hide();
}

void FormWindow::onOpened()
{
    // Nothing shows until the form knows it opens a window: a delete, a refused start and a
    // form that ends in its checks never show it.
    hideHost();
    if (!m_form || !beforeOpen()) {
        m_closeApproved = true;
        finish(Response::Cancelled);
        return;
    }
    if (request() == Request::Delete) {
        m_closeApproved = true;
        finish(m_form->deleteRecord());
        return;
    }
    if (!m_form->start()) {
        m_closeApproved = true;
        finish(Response::Cancelled);
        return;
    }
    if (QWidget* host = parentWidget())
        host->show();
    m_windowShown = true;
    showRecord();
    m_form->takeSnapshot();
    if (m_navigator)
        m_navigator->noteShown();
    for (QWidget* control : m_fields->controls())
        control->installEventFilter(this);
    if (m_sheet) {
        const int tab = m_layout->selectedTab(m_settings.sheet);
        if (tab >= 1 && tab <= m_sheet->count())
            m_sheet->setCurrentIndex(tab - 1);
    }
    applyFormToolbar();
    updateBar();
    focusFirst();
}

// "&Saída", the title bar's button and Ctrl+F4 all come here, and so does every completion that
// ends the form.
bool FormWindow::queryClose()
{
    leavingRecord();
    if (m_closeApproved || !m_windowShown || closingWithFrame())
        return true;
    const Request r = m_form->request();
    if ((r != Request::Insert && r != Request::Change)
        || (!m_settings.confirmDiscard && !m_saveFailed && m_barInsertMark == 0))
        return true;
    switch (askAboutTyping()) {
    case Typing::Save:
        QMetaObject::invokeMethod(this, &FormWindow::pressOk, Qt::QueuedConnection);
        return false;
    case Typing::Stay:
        return false;
    default:
        return true;
    }
}

// The program is closing, which the operator did not choose for this form: typing not saved is
// always offered for saving. "Sim" saves it now, and a save refused keeps the form and the frame
// open; "Não" drops it; "Cancelar" keeps both open, the keys where the operator left them (in
// this form or in another window), not at this form's first field.
bool FormWindow::settleForFrameClosing()
{
    if (m_closeApproved || !m_windowShown || isClosed() || !m_form)
        return true;
    const Request r = m_form->request();
    if (r != Request::Insert && r != Request::Change)
        return true;
    switch (askAboutTyping(false)) {
    case Typing::Save:
        // A window of the form's own (a lookup, a picker) is closed first: the form stores
        // nothing while it waits for it, and says so.
        if (ProcedureWindow* open = callee()) {
            tell({closeOpenWindowFirstText(open->windowTitle(), recordWords()), nullptr});
            return false;
        }
        pressOk();
        return isClosed();
    case Typing::Stay:
        return false;
    default:
        return true;
    }
}

// Stock message 33 when the controls hold what the record does not; a value the form refuses
// is told and keeps the form open. "Cancelar" puts the keys at the form's first field when
// `focusFirstOnCancel`.
FormWindow::Typing FormWindow::askAboutTyping(bool focusFirstOnCancel)
{
    if (!readFields())
        return Typing::Stay;
    if (!m_form->changed() && m_barInsertMark == 0)
        return Typing::None;
    switch (startup::ShowStockMessageOnly(context().data(), 33)) {
    case static_cast<int>(MessageButton::Sim):
        return Typing::Save;
    case static_cast<int>(MessageButton::Nao):
        return Typing::Drop;
    default:
        if (focusFirstOnCancel)
            focusFirst();
        return Typing::Stay;
    }
}

void FormWindow::onClosing()
{
    if (m_form)
        m_form->end();   // a new record not saved gives its held code up
    if (m_windowShown && m_sheet)
        (void)m_layout->saveSelectedTab(m_settings.sheet, m_sheet->currentIndex() + 1);
}

// ---- Showing and reading ----------------------------------------------------------------------

void FormWindow::showRecord()
{
    m_fields->show(m_form->table().buffer());
    recordShown();
}

bool FormWindow::readFields()
{
    tables::Record record = m_form->table().buffer();
    if (const auto refused = m_fields->read(record)) {
        tell(*refused);
        return false;
    }
    m_form->table().setBuffer(std::move(record));
    return true;
}

void FormWindow::tell(const Refusal& refusal)
{
    tellRefusal(*app().messages, refusal);
}

void FormWindow::tellUnstorable(const UnstorableText& text)
{
    tell(unstorableTextRefusal(text, m_fields->controlOf(text.field)));
}

void FormWindow::focusFirst()
{
    QWidget* first = m_firstField;
    if (!first) {
        const auto controls = m_fields->controls();
        first = controls.empty() ? nullptr : controls.front();
    }
    if (first)
        focusControl(first);
}

// ---- Buttons and completion -------------------------------------------------------------------

void FormWindow::pressOk()
{
    if (!m_form || !m_windowShown || isClosed())
        return;
    if (m_barInsertMark == 1) {
        m_form->setEntryRequest(Request::Insert);
        m_barInsertMark = 0;
    }
    if (m_form->request() == Request::View)
        return;
    if (!completeTypedEntries(*this) || !readFields())
        return;
    if (const auto refused = validate()) {
        tell(*refused);
        return;
    }
    m_form->setNavigation(0);
    runCompletion();
}

void FormWindow::pressCancel()
{
    if (!m_form)
        return;
    m_form->setNavigation(0);
    m_form->setResponse(Response::Cancelled);
    finish(Response::Cancelled, 0);
}

// Completes the form; true when it ended.
bool FormWindow::runCompletion()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Completion done = m_form->complete();
    QApplication::restoreOverrideCursor();
    if (done.close) {
        const bool completed = m_form->response() == Response::Completed;
        if (completed) {
            m_autoComplete->rememberAll();
            afterSave();
        }
        m_closeApproved = completed || !m_settings.confirmDiscard;
        finish(m_form->response(), m_form->navigation());
        return true;
    }
    if (m_form->request() == Request::Insert || m_form->request() == Request::Change)
        m_saveFailed = true;
    if (done.showRecord)
        showRecord();
    if (done.unstorable)
        tellUnstorable(*done.unstorable);
    if (done.focusFirst)
        focusFirst();
    applyFormToolbar();
    return false;
}

void FormWindow::copyFromHistory()
{
    if (!m_form || m_form->request() == Request::View)
        return;
    const QString field = m_fields->fieldOf(QApplication::focusWidget());
    if (!field.isEmpty())
        m_fields->showField(field, m_form->historyValue(field));
}

void FormWindow::applyFormToolbar()
{
    applyToolbar(this, m_form->toolbar());
}

void FormWindow::onToolbar(int code)
{
    if (!m_form || !m_windowShown)
        return;
    if (code == ToolbarCode::History) {
        copyFromHistory();
        return;
    }
    if (code == ToolbarCode::Help) {
        frame().showHelpTip(m_help);
        return;
    }
    if (!m_settings.toolbar || !m_form->toolbar().isEnabled(code))
        return;
    if (code != ToolbarCode::Insert && (code < ToolbarCode::Last || code > ToolbarCode::Previous))
        return;
    if (!completeTypedEntries(*this) || !readFields())
        return;
    if (const auto refused = validate()) {
        tell(*refused);
        return;
    }
    m_form->setNavigation(code);
    runCompletion();
}

// The history key: Ctrl held and Shift pressed.
bool FormWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Shift && (key->modifiers() & Qt::ControlModifier)) {
            copyFromHistory();
            return true;
        }
    }
    return ProcedureWindow::eventFilter(watched, event);
}

// ---- The navigation bar -----------------------------------------------------------------------

void FormWindow::buildBar()
{
    auto* bar = new QHBoxLayout;
    const auto add = [&](QPushButton* b) {
        b->setFocusPolicy(Qt::ClickFocus);
        bar->addWidget(b);
    };
    const auto& specs = barButtons();
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const auto& wanted = specs[i];
        if (i == 3) {
            m_search = new QPushButton(QStringLiteral("?"));
            m_search->setObjectName(QStringLiteral("VCFSearchButton"));
            setHelpTip(m_search, QStringLiteral("Search [CtrlF]"));
            add(m_search);
        }
        auto* b = new QPushButton(wanted.text);
        b->setObjectName(QString::fromLatin1(wanted.name));
        setHelpTip(b, wanted.tip);
        add(b);
        m_moves[wanted.move] = b;
        connect(b, &QPushButton::clicked, this, [this, move = wanted.move] { moveTo(move); });
        auto* key = new QShortcut(wanted.key, this);
        key->setContext(Qt::WidgetWithChildrenShortcut);
        connect(key, &QShortcut::activated, b, [b] {
            if (b->isEnabled())
                b->click();
        });
    }
    new BarKeys(frame(), m_moves);
    m_barInsert = new QPushButton(QStringLiteral("&Inclui"));
    m_barInsert->setObjectName(QStringLiteral("VCFInsertButton"));
    add(m_barInsert);
    bar->addStretch();
    m_outer->insertLayout(1, bar);
    connect(m_search, &QPushButton::clicked, this, [this] { searchText(false); });
    connect(m_barInsert, &QPushButton::clicked, this, &FormWindow::insertFromBar);
    auto* search = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    search->setContext(Qt::WidgetWithChildrenShortcut);
    connect(search, &QShortcut::activated, m_search, [this] {
        if (m_search->isVisible() && m_search->isEnabled())
            m_search->click();
    });
    auto* again = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    again->setContext(Qt::WidgetWithChildrenShortcut);
    connect(again, &QShortcut::activated, this, [this] { searchText(true); });
}

void FormWindow::updateBar()
{
    if (!m_navigator)
        return;
    if (m_openedForInsert) {
        for (auto& [move, b] : m_moves)
            b->setEnabled(false);
        m_barInsert->setEnabled(false);
        m_search->setEnabled(false);
        return;
    }
    const bool first = m_navigator->atFirst();
    const bool last = m_navigator->atLast();
    for (auto& [move, b] : m_moves) {
        const bool backward = move == NavigatorMove::First || move == NavigatorMove::TenBack
            || move == NavigatorMove::Previous;
        b->setEnabled(backward ? !first : !last);
    }
    m_barInsert->setEnabled(m_barInsertMark == 0);
    m_search->setEnabled(m_barInsertMark == 0);
}

void FormWindow::restoreTitle()
{
    if (m_titleShowsSearch) {
        setWindowTitle(m_savedTitle);
        m_titleShowsSearch = false;
    }
}

bool FormWindow::askToSave()
{
    const int answer = app().messages->show(
        {QStringLiteral("Do you want to save record changes?"),
         QStringLiteral("The record has changed"), MessageIcon::Question,
         {MessageButton::Sim, MessageButton::Nao}, MessageButton::Sim});
    return answer == static_cast<int>(MessageButton::Sim);
}

// Saves the record shown before the bar leaves it; false when the save was refused (the form
// then stays on the record, and the move or insert is dropped).
bool FormWindow::saveBeforeLeaving()
{
    if (const auto refused = validate()) {
        tell(*refused);
        return false;
    }
    m_form->setNavigation(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Completion done = m_form->complete();
    QApplication::restoreOverrideCursor();
    if (done.close && m_form->response() == Response::Completed) {
        m_barInsertMark = 0;
        m_saveFailed = false;
        m_navigator->noteShown();   // the move starts from the record just saved
        m_autoComplete->rememberAll();
        afterSave();
        return true;
    }
    m_saveFailed = true;
    if (done.showRecord)
        showRecord();
    if (done.unstorable)
        tellUnstorable(*done.unstorable);
    else
        focusFirst();
    return false;
}

void FormWindow::moveTo(NavigatorMove move)
{
    if (!m_navigator || !m_windowShown || isClosed())
        return;
    leavingRecord();
    restoreTitle();
    if (!completeTypedEntries(*this) || !readFields())
        return;
    for (const auto& field : m_settings.requiredFields) {
        if (isBlank(m_form->table().field(field))) {
            if (QWidget* control = m_fields->controlOf(field))
                control->setFocus();
            return;
        }
    }
    const bool save = m_barInsertMark == 1 || (m_form->changed() && askToSave());
    if (save && !saveBeforeLeaving())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = m_navigator->move(move);
    QApplication::restoreOverrideCursor();
    if (!read)
        QApplication::beep();
    // A form opened to view stays a view; otherwise the record reached is changed.
    if (m_form->request() != Request::View)
        m_form->setRequest(Request::Change);
    m_form->setResponse(Response::Cancelled);
    m_barInsertMark = 0;
    showRecord();
    m_form->takeSnapshot();
    if (m_form->settings().snapKeys)
        m_form->settings().snapKeys(context().data());
    setWindowTitle(RecordForm::title(m_form->request()));
    updateBar();
}

void FormWindow::insertFromBar()
{
    if (!m_navigator || !m_windowShown || m_barInsertMark == 1 || isClosed())
        return;
    leavingRecord();
    restoreTitle();
    if (!completeTypedEntries(*this) || !readFields())
        return;
    if (m_form->changed() && !saveBeforeLeaving())
        return;
    m_form->table().clear();
    m_form->setRequest(Request::Insert);
    if (!m_form->primeNew()) {
        m_closeApproved = true;
        finish(Response::Cancelled);
        return;
    }
    m_form->setResponse(Response::Cancelled);
    showRecord();
    m_form->takeSnapshot();
    setWindowTitle(RecordForm::title(Request::Insert));
    m_barInsertMark = 1;
    updateBar();
    focusFirst();
}

void FormWindow::searchText(bool again)
{
    if (!m_navigator || !m_windowShown || !m_search->isEnabled() || isClosed())
        return;
    leavingRecord();
    if (!completeTypedEntries(*this) || !readFields())
        return;
    // Unsaved changes are offered for saving rather than lost to the record found.
    if (m_form->changed() && askToSave() && !saveBeforeLeaving())
        return;
    if (!again && !VCFSearchOptions::run(context(), this, QStringLiteral("CtrlS")))
        return;
    m_navigator->clearEnds();
    updateBar();
    TextSearchOptions& options = app().textSearch;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto result = m_navigator->search(options, again, m_settings.searchFields);
    QApplication::restoreOverrideCursor();
    if (!result.unknownFields.isEmpty()) {
        // The form names a field its file does not hold as text: told, not searched.
        const QString table = m_form->table().decl().label;
        const QString fields = result.unknownFields.join(QStringLiteral(", "));
        app().messages->show(
            {QStringLiteral("A pesquisa não foi feita: o arquivo %1 não tem o campo de texto "
                            "%2 que este cadastro procura.\nAvise o suporte do sistema.")
                 .arg(table, fields),
             QStringLiteral("Pesquisa"), MessageIcon::Stop, {MessageButton::Ok},
             MessageButton::Ok});
        focusFirst();
        return;
    }
    QString text = options.text;
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    if (result.found) {
        if (!m_titleShowsSearch)
            m_savedTitle = windowTitle();
        setWindowTitle(text + QStringLiteral(" was found in ") + result.label
                       + QStringLiteral(" field"));
        m_titleShowsSearch = true;
    } else {
        restoreTitle();
        const QString intro = result.earlierMatch
            ? QStringLiteral("No more matches have been found for the Search String:")
            : QStringLiteral("No match has been found for the Search String:");
        app().messages->show({intro + QStringLiteral("\n\n") + text + QStringLiteral("\n"),
                              QStringLiteral("No Match Found!"), MessageIcon::Exclamation,
                              {MessageButton::Ok}, MessageButton::Ok});
        if (!result.shown) {
            app().messages->show({QStringLiteral("VCFFptr4 invalid?"), QString(),
                                  MessageIcon::Stop, {MessageButton::Ok}, MessageButton::Ok});
            m_closeApproved = true;
            finish(m_form->response());
            return;
        }
    }
    m_form->setResponse(Response::Cancelled);
    showRecord();
    m_form->takeSnapshot();
    focusFirst();
}

} // namespace shell::frames
