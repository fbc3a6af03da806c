// The selection windows of the shop's reports.

#include "reports/ui/selection_window.h"

#include "platform/picture/picture.h"
#include "shell/called_procedures.h"
#include "shell/reporting/report_range.h"
#include "shell/frames/ui/auto_complete_entries.h"
#include "shell/ui/entry_typing.h"
#include "shell/ui/leaving_entry.h"
#include "shell/ui/procedure_calls.h"
#include "platform/tables/typed.h"
#include "startup/tables/clientes.h"
#include "startup/tables/entregador.h"
#include "startup/tables/roupa.h"
#include "startup/tables/tecido.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace reports {

using shell::ReportRange;
using shell::Request;
using shell::Response;

namespace {

constexpr int WindowStyleKind = 4;
constexpr int ClientLength = 50;
constexpr int NameLength = 15;
constexpr std::int32_t DefaultRowCount = 10;

// The pictures are compiled once, on the first call. Client, Neighbourhood, Garment and Fabric
// have no entry here, so at() throws for them; callers ask only for the numeric kinds and
// PostalCode.
const platform::Picture& picture(SelectionKind kind)
{
    static const std::map<SelectionKind, platform::Picture> pictures = {
        {SelectionKind::Deliverer, *platform::Picture::compile(u"@n06")},
        {SelectionKind::OrderNumber,
         *platform::Picture::compile(shell::reporting::OrderNumberPicture)},
        {SelectionKind::Month, *platform::Picture::compile(u"@n02")},
        {SelectionKind::Year, *platform::Picture::compile(u"@n04")},
        {SelectionKind::Count, *platform::Picture::compile(u"@n2")},
        {SelectionKind::Date, *platform::Picture::compile(u"@d06")},
        {SelectionKind::PostalCode, *platform::Picture::compile(u"@p#####.###p")},
    };
    return pictures.at(kind);
}

// These are the kinds whose value lives behind the field's int32 member pointer. PostalCode has a
// picture but is kept as text, as a string of digits.
bool isNumber(SelectionKind kind)
{
    return kind == SelectionKind::Deliverer || kind == SelectionKind::OrderNumber
        || kind == SelectionKind::Month || kind == SelectionKind::Year
        || kind == SelectionKind::Count || kind == SelectionKind::Date;
}

// This is the most characters an entry accepts. PostalCode's 9 is "#####.###" and Date's 10 is
// day/month/four-digit year with both separators. The default picture width covers Deliverer,
// OrderNumber, Month, Year and Count, all of which are in the picture map.
int maxLength(SelectionKind kind)
{
    switch (kind) {
    case SelectionKind::Client:
        return ClientLength;
    case SelectionKind::Neighbourhood:
        return shell::reporting::NeighbourhoodLength;
    case SelectionKind::Garment:
    case SelectionKind::Fabric:
        return NameLength;
    case SelectionKind::PostalCode:
        return 9;
    case SelectionKind::Date:
        return 10;
    default:
        return picture(kind).width();
    }
}

} // namespace

// The value is read through the field's member pointer, so the pointer matching its kind must be
// set. Numbers are formatted with no decimals, and dates go through a DayNumber. A blank postal
// code shows as empty rather than as its picture filled with nothing.
QString selectionText(const ReportRange& range, const SelectionField& field)
{
    if (isNumber(field.kind)) {
        const std::int32_t value = range.*field.number;
        if (field.kind == SelectionKind::Date)
            return picture(field.kind).formatDate(platform::DayNumber{value}).trimmed();
        return picture(field.kind).formatNumber(value, 0).trimmed();
    }
    const QString& text = range.*field.text;
    if (field.kind == SelectionKind::PostalCode)
        return text.trimmed().isEmpty() ? QString() : picture(field.kind).formatText(text);
    return text;
}

// The text is trimmed before parsing. Each refusal returns before the member is written, so a
// refused text leaves the range as it was.
bool setSelectionText(ReportRange& range, const SelectionField& field, const QString& text)
{
    const QString t = text.trimmed();
    if (field.kind == SelectionKind::Date) {
        const auto day = picture(field.kind).parseDate(t);
        if (!day)
            return false;
        range.*field.number = day->value;
        return true;
    }
    if (isNumber(field.kind)) {
        const auto value = picture(field.kind).parseNumber(t, 0);
        // The 999,999,999 ceiling is below the int32 maximum of 2,147,483,647, so the cast below
        // cannot overflow.
        if (!value || *value < 0 || *value > 999'999'999)
            return false;
        range.*field.number = std::int32_t(*value);
        return true;
    }
    // Digits are kept and '.' or '-' are dropped: "12345-678" is stored as "12345678". Any other
    // character refuses the text. Up to 8 digits are accepted, none included.
    if (field.kind == SelectionKind::PostalCode) {
        QString digits;
        for (const QChar c : t) {
            if (c.isDigit())
                digits += c;
            else if (c != u'.' && c != u'-')
                return false;
        }
        if (digits.size() > 8)
            return false;
        range.*field.text = digits;
        return true;
    }
    // Plain text is stored untrimmed, and its length is checked as typed, spaces included.
    if (text.size() > maxLength(field.kind))
        return false;
    range.*field.text = text;
    return true;
}

SelectionWindow::SelectionWindow(shell::ProcedureContext& context, SelectionSetup setup,
                                 QWidget* parent)
    : ProcedureWindow(context,
                      shell::ProcedureSetup{setup.procedureName, {}, WindowStyleKind, true, false},
                      parent),
      m_setup(std::move(setup))
{
    // Both registers are opened here because checkDeliverer and checkClient read them when a field
    // is left or "&Sim" is pressed.
    setWindowTitle(m_setup.title);
    useTable(startup::entregadorTable());
    useTable(startup::clientesTable());
    m_history = new shell::frames::AutoCompleteEntries(app(), m_setup.procedureName, this);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(m_setup.groupCaption, this);
    auto* grid = new QGridLayout(group);
    // `row` advances only when a prompted field follows something already placed. `rowUsed` stays
    // false until the first row holds a widget, so the first field does not leave row 0 empty.
    int row = 0;
    bool rowUsed = false;
    bool neighbourhoodShown = false;
    if (m_setup.neighbourhoodChoice) {
        auto* choices = new QHBoxLayout;
        m_choice = new QButtonGroup(this);
        const std::pair<QString, QString> options[] = {
            {QStringLiteral("B"), QStringLiteral("Bairro")},
            {QStringLiteral("C"), QStringLiteral("CEP")}};
        for (const auto& [value, caption] : options) {
            auto* radio = new QRadioButton(caption, group);
            // Each radio button's "choice" property is how choice() finds it.
            radio->setObjectName(QStringLiteral("Escolha") + value);
            radio->setProperty("choice", value);
            m_choice->addButton(radio);
            choices->addWidget(radio);
            // A switch toggles both buttons, one off and one on. Only the one turned on writes the
            // shared bairroCep and re-applies the choice, so the other pair is enabled or disabled
            // at once.
            connect(radio, &QRadioButton::toggled, this, [this, value](bool on) {
                if (on) {
                    shell::reportRange(app()).bairroCep = value;
                    applyChoice();
                }
            });
        }
        choices->addStretch();
        grid->addWidget(new QLabel(QStringLiteral("Escolha:"), group), row, 0);
        grid->addLayout(choices, row, 1, 1, 3);
        rowUsed = true;
    }
    int column = 0;
    for (const SelectionField& f : m_setup.fields) {
        // Each Control has exactly one of `edit` or `combo` set.
        Control c{f, nullptr, nullptr};
        QWidget* widget = nullptr;
        if (f.kind == SelectionKind::Garment || f.kind == SelectionKind::Fabric) {
            c.combo = new QComboBox(group);
            // NoInsert keeps typed names out of the list, so the list only ever holds the
            // register's names.
            c.combo->setEditable(true);
            c.combo->setInsertPolicy(QComboBox::NoInsert);
            c.combo->lineEdit()->setMaxLength(maxLength(f.kind));
            c.combo->setMinimumContentsLength(NameLength);
            fillList(c.combo, f.kind);
            widget = c.combo;
        } else {
            c.edit = new QLineEdit(group);
            c.edit->setMaxLength(maxLength(f.kind));
            if (isNumber(f.kind))
                shell::markValueEntry(*c.edit);
            // Dates are value entries but stay left-aligned, while the other number kinds align
            // right.
            if (isNumber(f.kind) && f.kind != SelectionKind::Date)
                c.edit->setAlignment(Qt::AlignRight);
            // Taken as it is left for another control; leaving it for "&Não" takes nothing.
            shell::checkOnLeaving(*this, *c.edit, [this, name = f.name] {
                // The lambda finds the control again by name. A reference or pointer into
                // m_controls taken here would be invalidated by later push_backs while the vector
                // is still being built.
                for (Control& control : m_controls) {
                    if (control.field.name != name)
                        continue;
                    if (!setSelectionText(shell::reportRange(app()), control.field,
                                          typed(control))) {
                        // The shared value was not changed, so refuse() puts the last accepted
                        // text back.
                        refuse(control);
                        return false;
                    }
                    // A code or name not on file opens its lookup as the field is left.
                    if (control.field.checkDeliverer && !checkDeliverer(control, false))
                        return false;
                    if (control.field.kind == SelectionKind::Client
                        && !checkClient(control, false))
                        return false;
                    // Showing the accepted value reformats what was typed through its picture.
                    show(control);
                }
                return true;
            });
            widget = c.edit;
            // The client and the neighbourhoods offer what was typed in them before.
            if (f.kind == SelectionKind::Client || f.kind == SelectionKind::Neighbourhood)
                m_history->add(c.edit, QStringLiteral("?") + f.name);
        }
        widget->setObjectName(f.name);
        setHelpTip(widget, f.tip);
        // A field with a prompt opens a new row at column 0, and one without sits at column 2
        // beside the field before it. For example, "Entregador, de:" puts label and entry in
        // columns 0 and 1 of row 0; Numero2 follows as "Até:" in column 2 with its entry in column
        // 3.
        if (!f.prompt.isEmpty()) {
            if (rowUsed)
                ++row;
            column = 0;
        } else {
            column = 2;
        }
        rowUsed = true;
        grid->addWidget(new QLabel(f.prompt.isEmpty() ? f.beside : f.prompt, group), row, column,
                        Qt::AlignRight);
        if (f.kind == SelectionKind::Client) {
            auto* line = new QHBoxLayout;
            line->addWidget(widget, 1);
            // As wide as its text in whatever font the window takes.
            m_lookup = new QToolButton(group);
            m_lookup->setText(QStringLiteral("..."));
            m_lookup->setObjectName(QStringLiteral("CallLookup"));
            // A client chosen from the button only fills the field and never runs the report.
            connect(m_lookup, &QToolButton::clicked, this, [this] { lookUpClient(false); });
            line->addWidget(m_lookup);
            grid->addLayout(line, row, column + 1, 1, 3);
        } else if (f.kind == SelectionKind::Neighbourhood) {
            grid->addWidget(widget, row, column + 1, 1, 3);   // 30 characters
            // The first of the pair is the lower bound; left blank, a bound takes every name.
            c.edit->setPlaceholderText(shell::reporting::neighbourhoodHint(!neighbourhoodShown));
            // The first neighbourhood entry gets the lower-bound hint, and every later one gets
            // the other hint.
            neighbourhoodShown = true;
        } else {
            grid->addWidget(widget, row, column + 1);
        }
        // The widgets are owned by the group box through Qt parenting; the Control only holds
        // pointers to them.
        m_controls.push_back(c);
    }
    // Only the entry columns 1 and 3 stretch, so the labels in columns 0 and 2 keep their natural
    // width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("&Sim"), this);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    m_ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    // As the default button, "&Sim" is what Enter triggers from an entry.
    m_ok->setDefault(true);
    setHelpTip(m_ok, QStringLiteral("Confirma a ação"));
    m_cancel = new QPushButton(QStringLiteral("&Não"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_cancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    m_cancel->setFocusPolicy(Qt::ClickFocus);   // Tab passes it by
    shell::markCancelButton(*m_cancel);
    setHelpTip(m_cancel, QStringLiteral("Cancela a ação"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &SelectionWindow::onOk);
    // Cancelling finishes without reading any field, so nothing typed since the last accepted
    // value reaches the shared range.
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(Response::Cancelled); });
}

// This returns the first control with that name. It is nullptr for an unknown name and also for a
// Garment or Fabric field, whose control is a combo.
QLineEdit* SelectionWindow::entry(const QString& name) const
{
    for (const Control& c : m_controls) {
        if (c.field.name == name)
            return c.edit;
    }
    return nullptr;
}

QComboBox* SelectionWindow::list(const QString& name) const
{
    for (const Control& c : m_controls) {
        if (c.field.name == name)
            return c.combo;
    }
    return nullptr;
}

// This is nullptr when the window has no Bairro/CEP choice.
QRadioButton* SelectionWindow::choice(const QString& value) const
{
    if (!m_choice)
        return nullptr;
    for (QAbstractButton* b : m_choice->buttons()) {
        if (b->property("choice").toString() == value)
            return qobject_cast<QRadioButton*>(b);
    }
    return nullptr;
}

void SelectionWindow::onOpened()
{
    // firstOpening is handed over as a callback that fills the range when the window opens for the
    // first time.
    shell::reporting::openWindowRange(app(), m_setup.procedureName,
                                   [this](ReportRange& range) { firstOpening(range); });
    // From here on the window's values are in the shared range, so onClosing keeps them.
    m_opened = true;
    ReportRange& range = shell::reportRange(app());
    refresh();
    if (m_choice) {
        const QString value = range.bairroCep.trimmed().toUpper();
        // A blank or unknown choice checks no button. Setting a check fires toggled, which writes
        // the same value back.
        if (QRadioButton* radio = choice(value))
            radio->setChecked(true);
        // This is still called when no button was checked, so both pairs are enabled for a blank
        // choice.
        applyChoice();
    }
    if (!m_controls.empty()) {
        QWidget* first = m_controls.front().edit ? static_cast<QWidget*>(m_controls.front().edit)
                                                 : m_controls.front().combo;
        // When a choice is checked, the focus starts on its radio button instead of the first
        // field.
        if (m_choice && m_choice->checkedButton())
            first = m_choice->checkedButton();
        shell::focusToTypeOver(first);   // what the user types at once replaces the value
    }
}

// The first opening in a run: every range at its whole extent (deliverers, order numbers,
// neighbourhoods, postal codes, garments and fabrics), the current month, ten rows and no
// choice of neighbourhood or postal code, whatever another report window left in the shared
// values. The client stays as the order and client browses set it.
void SelectionWindow::firstOpening(ReportRange& range) const
{
    namespace reporting = shell::reporting;
    // A single blank gives no choice: applyChoice trims it to "", which is neither "B" nor "C".
    if (m_setup.neighbourhoodChoice)
        range.bairroCep = QStringLiteral(" ");
    std::map<SelectionKind, int> seen;
    for (const Control& c : m_controls) {
        const SelectionField& f = c.field;
        // The first field of a kind is the lower bound, the second the upper one.
        const bool lower = seen[f.kind]++ == 0;
        std::int32_t numbers[2] = {0, 0};
        QString texts[2];
        switch (f.kind) {
        case SelectionKind::Deliverer:
            reporting::wholeDelivererRange(numbers[0], numbers[1]);
            break;
        case SelectionKind::OrderNumber:
            reporting::wholeOrderNumberRange(numbers[0], numbers[1]);
            break;
        case SelectionKind::Date:
            reporting::currentMonthDays(numbers[0], numbers[1]);
            break;
        case SelectionKind::Month:
            reporting::currentMonth(numbers[0], numbers[1]);
            // Both month bounds take currentMonth's first output.
            numbers[1] = numbers[0];
            break;
        case SelectionKind::Year:
            // The outputs are swapped so that the year's bounds take currentMonth's second output.
            // The period then starts and ends at the same month and year.
            reporting::currentMonth(numbers[1], numbers[0]);
            numbers[1] = numbers[0];
            break;
        case SelectionKind::Count:
            numbers[0] = numbers[1] = DefaultRowCount;
            break;
        case SelectionKind::Neighbourhood:
            reporting::wholeNeighbourhoodRange(texts[0], texts[1]);
            break;
        case SelectionKind::PostalCode:
            reporting::wholePostalCodeRange(texts[0], texts[1]);
            break;
        case SelectionKind::Garment:
        case SelectionKind::Fabric:
            break;   // blank bounds: from the first name, with no last one
        case SelectionKind::Client:
            // `continue` skips the assignment below, which keeps the client as it is.
            continue;
        }
        // The number member is tried first, and only fields without one are given text.
        if (f.number)
            range.*f.number = numbers[lower ? 0 : 1];
        else if (f.text)
            range.*f.text = texts[lower ? 0 : 1];
    }
}

void SelectionWindow::onClosing()
{
    // A window closed before it opened does not overwrite the kept range with values it never
    // loaded.
    if (m_opened)
        shell::reporting::keepWindowRange(app(), m_setup.procedureName);
}

QString SelectionWindow::typed(const Control& c) const
{
    // For an editable combo, currentText is what was typed, even when it is not one of the list's
    // items.
    return c.edit ? c.edit->text() : c.combo->currentText();
}

void SelectionWindow::show(Control& c)
{
    const QString text = selectionText(shell::reportRange(app()), c.field);
    if (c.edit) {
        c.edit->setText(text);
        // Moving the cursor to 0 shows the start of a long text. Clearing the modified flag lets
        // refresh() overwrite the field again until the operator types in it.
        c.edit->setCursorPosition(0);
        c.edit->setModified(false);
    } else {
        c.combo->setCurrentText(text);
    }
}

void SelectionWindow::refresh()
{
    for (Control& c : m_controls) {
        // Combos and unfocused entries are always rewritten from the shared range.
        if (c.edit && c.edit->hasFocus() && c.edit->isModified())
            continue;   // what the operator is typing stays until it is taken
        show(c);
    }
}

// Values in the disabled pair stay in their fields and their globals.
void SelectionWindow::applyChoice()
{
    // "C" disables the neighbourhoods and "B" the postal codes; any other value enables both
    // pairs.
    const QString value = shell::reportRange(app()).bairroCep.trimmed().toUpper();
    for (Control& c : m_controls) {
        if (c.field.kind == SelectionKind::Neighbourhood)
            c.edit->setEnabled(value != QStringLiteral("C"));
        else if (c.field.kind == SelectionKind::PostalCode)
            c.edit->setEnabled(value != QStringLiteral("B"));
    }
}

void SelectionWindow::fillList(QComboBox* combo, SelectionKind kind)
{
    // The blank first item lets a bound be left blank.
    combo->addItem(QString());
    if (kind == SelectionKind::Garment) {
        auto& roupa = useTable(startup::roupaTable());
        platform::tables::View names(roupa, QStringLiteral("CHAVE_02"));
        // The names come in the order of the CHAVE_02 key.
        for (names.set(); names.next();)
            combo->addItem(roupa.rec.roupa);
    } else {
        auto& tecido = useTable(startup::tecidoTable());
        platform::tables::View names(tecido, QStringLiteral("CHAVE_02"));
        for (names.set(); names.next();)
            combo->addItem(tecido.rec.tecido);
    }
}

void SelectionWindow::refuse(Control& c)
{
    // show() puts the last accepted value back, since setSelectionText changed nothing when it
    // refused. Selecting all lets the next keystroke replace the value.
    QApplication::beep();
    show(c);
    QWidget* w = c.edit ? static_cast<QWidget*>(c.edit) : c.combo;
    w->setFocus();
    if (c.edit)
        c.edit->selectAll();
}

void SelectionWindow::onOk()
{
    // Presses are ignored while a lookup or report is running and once the window has closed. A
    // refusal or a started lookup in acceptAll stops here, and a chosen lookup record calls onOk
    // again.
    if (isCalling() || isClosed() || !shell::completeTypedEntries(*this) || !acceptAll())
        return;
    // Autocomplete history is saved only once every field has been accepted.
    m_history->rememberAll();
    // The report gets a copy, so later changes to the shared range, for example by another report
    // window, do not reach it.
    const ReportRange snapshot = shell::reportRange(app());
    auto run = m_setup.run;
    bool ended = false;
    callProcedure(
        Request::None,
        [run, snapshot, &ended, this](shell::ProcedureContext& context) -> shell::ProcedureWindow* {
            shell::ProcedureWindow* report = run ? run(context, this, snapshot) : nullptr;
            // `ended` is read right after callProcedure returns, so it only reflects a factory
            // that ran during that call.
            ended = !report;
            return report;
        },
        [this](Response, int) { finish(Response::Completed); });
    // A run that ended before its report (the operator stopped the collection) closes the
    // window as a finished run does.
    if (ended && !isClosed())
        finish(Response::Cancelled);
}

bool SelectionWindow::acceptAll()
{
    for (Control& c : m_controls) {
        // Fields are read in their order. A refusal stops at that field, while the values accepted
        // before it stay in the shared range.
        if (!setSelectionText(shell::reportRange(app()), c.field, typed(c))) {
            refuse(c);
            return false;
        }
        if (c.field.checkDeliverer && !checkDeliverer(c, true))
            return false;
        if (c.field.kind == SelectionKind::Client && !checkClient(c, true))
            return false;
        show(c);
    }
    return true;
}

// A code that is not on file opens the deliverer lookup; a code of 0 takes the deliverer last
// read in this window (0 when none was); the highest code stands for every deliverer up to it.
bool SelectionWindow::checkDeliverer(Control& c, bool thenOk)
{
    // `code` is a reference into the shared range, so the assignments below change the field's
    // stored value.
    std::int32_t& code = shell::reportRange(app()).*c.field.number;
    if (code == shell::reporting::LastDelivererCode)
        return true;
    if (code != 0) {
        auto& entregador = context().tables().table(startup::entregadorTable());
        // The record is cleared so that nothing from an earlier read stays in it apart from the
        // code being looked up.
        entregador.rec = startup::EntregadorRecord{};
        entregador.rec.codigo = code;
        if (!entregador.get(QStringLiteral("CHAVE_01"))) {
            const QString name = c.field.name;
            // Opened by the check, also in "&Sim"'s reading of every field.
            const shell::OpenedByCheck opened(this);
            // The callback finds the field again by name when the lookup ends. It refocuses the
            // field when nothing was chosen. Otherwise it stores the chosen code, remembers it for
            // later 0 codes and, after a "&Sim", runs the whole check again.
            callLookup(shell::called::LookupEntregador, [this, name, thenOk](bool chosen) {
                for (Control& control : m_controls) {
                    if (control.field.name != name)
                        continue;
                    if (!chosen) {
                        control.edit->setFocus();
                        return;
                    }
                    const auto& e = context().tables().table(startup::entregadorTable()).rec;
                    m_lastDeliverer = e.codigo;
                    shell::reportRange(app()).*control.field.number = e.codigo;
                    show(control);
                    if (thenOk)
                        onOk();
                    return;
                }
            });
            return false;
        }
        // For example, after 12 is found, a 0 typed in the next deliverer field becomes 12.
        m_lastDeliverer = code;
    }
    code = m_lastDeliverer;
    return true;
}

// A client name that is not on file (letter case ignored) opens the client lookup.
bool SelectionWindow::checkClient(Control& c, bool thenOk)
{
    const QString name = shell::reportRange(app()).*c.field.text;
    // A blank client passes without a lookup.
    if (name.trimmed().isEmpty())
        return true;
    auto& clientes = context().tables().table(startup::clientesTable());
    clientes.rec = startup::ClientesRecord{};
    // The trimmed name is the key for the CHAVE_02 read.
    clientes.rec.nome = name.trimmed();
    if (clientes.get(QStringLiteral("CHAVE_02")))
        return true;
    // Opened by the check, also in "&Sim"'s reading of every field.
    const shell::OpenedByCheck opened(this);
    lookUpClient(thenOk);
    return false;
}

void SelectionWindow::lookUpClient(bool thenOk)
{
    if (isCalling())
        return;
    Control* client = nullptr;
    for (Control& c : m_controls) {
        // The loop does not stop at a match, so with several client fields the last one is used.
        if (c.field.kind == SelectionKind::Client)
            client = &c;
    }
    if (!client)
        return;
    (void)setSelectionText(shell::reportRange(app()), client->field, typed(*client));
    auto& clientes = context().tables().table(startup::clientesTable());
    clientes.rec = startup::ClientesRecord{};
    clientes.rec.nome = shell::reportRange(app()).*client->field.text;
    const QString field = client->field.name;
    callLookup(shell::called::PesquisaClientes, [this, field, thenOk](bool chosen) {
        for (Control& c : m_controls) {
            if (c.field.name != field)
                continue;
            if (chosen) {
                shell::reportRange(app()).*c.field.text =
                    context().tables().table(startup::clientesTable()).rec.nome.left(ClientLength);
            }
            // With nothing chosen, show() puts the stored value back into the field.
            show(c);
            c.edit->setFocus();
            if (chosen && thenOk)
                onOk();
            return;
        }
    });
}

void SelectionWindow::callLookup(const char* name, std::function<void(bool chosen)> then)
{
    // The lookup is called in select mode, and only a Completed response counts as a record
    // chosen.
    if (shell::callNamedProcedure(*this, QString::fromLatin1(name), Request::Select,
                                  [then](Response response, int) {
                                      then(response == Response::Completed);
                                  })
        == shell::NamedCall::NotDefined)
        then(false);
}

} // namespace reports
