// The paged list of a browse: reading, reloading, locating, scrolling and the scroll thumb.
//
// A page is always a window onto the view: it is rebuilt from the view after every change of
// sort, locate, form call, gain of focus and resize, and nothing of it survives the window
// but the record left in the buffer. Each fill re-seeks from the position of the page's edge
// row (its key values and record position), so a row that another context deleted meanwhile
// is simply not met again, and no read stays open between two calls.
#include "shell/frames/browse_list.h"

#include "startup/data_context.h"
#include "startup/step_values.h"
#include "startup/stock_messages.h"

#include "platform/decimal/decimal.h"

#include <algorithm>

namespace shell::frames {

namespace tables = platform::tables;
using tables::Code;
using tables::Status;
using tables::Value;

namespace {

bool isText(const tables::FieldDef& f)
{
    return f.isText();
}

// The leading digits of a typed text as the field's raw number (scaled by its places).
std::int64_t numberFromText(const QString& text, const tables::FieldDef& field)
{
    std::int64_t n = 0;
    for (const QChar c : text) {
        if (!c.isDigit())
            break;
        if (n > (std::int64_t{1} << 58))
            break;
        n = n * 10 + c.digitValue();
    }
    if (field.type == tables::FieldType::Decimal && field.places > 0)
        n *= platform::pow10(field.places);
    return n;
}

QString valueText(const Value& v)
{
    if (const auto* s = std::get_if<QString>(&v))
        return *s;
    if (const auto* n = std::get_if<std::int64_t>(&v))
        return QString::number(*n);
    return {};
}

bool isBlank(const Value& v)
{
    if (const auto* s = std::get_if<QString>(&v))
        return s->trimmed().isEmpty();
    if (const auto* n = std::get_if<std::int64_t>(&v))
        return *n == 0;
    return true;
}

} // namespace

QString upperKeyText(const Value& value)
{
    return valueText(value).toUpper();
}

bool takesTyping(LocatorKind kind)
{
    return kind == LocatorKind::Step || kind == LocatorKind::Incremental
        || kind == LocatorKind::EntryIncremental;
}

bool hasEntry(LocatorKind kind)
{
    return kind == LocatorKind::Entry || kind == LocatorKind::EntryIncremental;
}

BrowseList::BrowseList(startup::DataContext& data, tables::TableInstance& table,
                       BrowseListSettings settings)
    : m_data(data), m_table(table), m_settings(std::move(settings))
{
    m_savedRanges.resize(m_settings.sorts.size());
}

BrowseList::~BrowseList() = default;

void BrowseList::setRowsShown(int rows)
{
    m_rowsShown = std::max(rows, 1);
    while (static_cast<int>(m_rows.size()) > m_rowsShown)
        m_rows.pop_back();
    m_selected = std::clamp(m_selected, 0, std::max(static_cast<int>(m_rows.size()) - 1, 0));
}

bool BrowseList::scrollBarVisible() const
{
    return static_cast<int>(m_rows.size()) >= m_rowsShown;
}

const SortOrder* BrowseList::currentSort() const
{
    if (m_sort < 1 || m_sort > static_cast<int>(m_settings.sorts.size()))
        return nullptr;
    return &m_settings.sorts[static_cast<std::size_t>(m_sort - 1)];
}

const Value& BrowseList::value(int row, const QString& field) const
{
    const int f = m_table.decl().fieldIndex(field);
    return m_rows.at(static_cast<std::size_t>(row)).record.at(static_cast<std::size_t>(f));
}

namespace {

std::vector<int> fieldsOfOrder(const tables::TableDecl& d, const SortOrder* sort)
{
    std::vector<int> fields;
    if (!sort)
        return fields;
    if (!sort->key.isEmpty()) {
        const int k = d.keyIndex(sort->key);
        if (k >= 0)
            for (const auto& c : d.keys[static_cast<std::size_t>(k)].components)
                fields.push_back(d.fieldIndex(c));
    } else {
        for (const auto& c : sort->order)
            fields.push_back(d.fieldIndex(c.field));
    }
    return fields;
}

} // namespace

int BrowseList::locatorField() const
{
    const SortOrder* sort = currentSort();
    if (!sort)
        return -1;
    const auto& fields = orderFields();
    const auto at = static_cast<std::size_t>(sort->rangeComponents);
    return at < fields.size() ? fields[at] : -1;
}

std::vector<Value> BrowseList::rangeValues() const
{
    if (m_main)
        return m_resetFields;
    const SortOrder* sort = currentSort();
    if (!sort || sort->rangeComponents <= 0 || !sort->range)
        return {};
    auto values = sort->range();
    values.resize(static_cast<std::size_t>(sort->rangeComponents), Value(std::int64_t{0}));
    return values;
}

tables::Position BrowseList::positionOf(const tables::Record& record,
                                        std::int64_t recordNumber) const
{
    tables::Position p;
    p.record = recordNumber;
    for (int f : orderFields())
        p.keyValues.push_back(record.at(static_cast<std::size_t>(f)));
    return p;
}

// ---- The view ---------------------------------------------------------------------------------

// The range is not a filter of the view: it is where the view starts (the first key components
// held to the range's values) and where a read ends (a row outside it). So every seek goes
// straight through the key's index, whatever the size of the table around the range.
bool BrowseList::ResetView()
{
    m_view.reset();
    const SortOrder* sort = currentSort();
    if (!sort)
        return false;
    const auto make = [&](std::vector<tables::Condition> c) {
        return sort->key.isEmpty()
            ? std::make_unique<tables::View>(m_table, sort->order, std::move(c), sort->accepts)
            : std::make_unique<tables::View>(m_table, sort->key, std::move(c), sort->accepts);
    };
    m_view = make(sort->filter);
    if (!m_view->status()) {
        // The filter is dropped; the order alone is read.
        startup::SaveFileError(m_data, m_view->status());
        startup::ShowStockMessageOnly(m_data, 36);
        m_view = make({});
    }
    m_range = rangeValues();
    m_rangeFields = orderFields();
    m_rangeFields.resize(std::min(m_rangeFields.size(), m_range.size()));
    if (m_range.empty())
        m_view->set();
    else
        (void)m_view->setFrom(m_range);
    return true;
}

// Every positioning starts a fresh view: the table layer reads ahead more rows each time one
// cursor goes on, and a page needs only a page's worth.
void BrowseList::resetAt(const tables::Position& position)
{
    if (!ResetView())
        return;
    if (!m_view->resetTo(position))
        (void)m_view->setFrom(m_range);
}

void BrowseList::closeView()
{
    m_view.reset();
}

// Reads the next or previous row of the view; a row outside the range ends the view as the
// end of the data does.
bool BrowseList::readOne(Direction direction, Status& status, tables::ViewRow& row)
{
    if (!m_view && !ResetView()) {
        status = Status::error(Code::RecordNotAvailable);
        return false;
    }
    status = direction == Direction::Forward ? m_view->next(row) : m_view->previous(row);
    if (!status)
        return false;
    for (std::size_t i = 0; i < m_rangeFields.size() && i < m_range.size(); ++i) {
        if (upperKeyText(row.values.at(static_cast<std::size_t>(m_rangeFields[i])))
            != upperKeyText(m_range[i])) {
            status = Status::error(Code::RecordNotAvailable);
            return false;
        }
    }
    m_viewAt = row.position;
    return true;
}

void BrowseList::failRead(const Status& status)
{
    startup::SaveFileError(m_data, status);
    startup::ShowStockMessageFor(m_data, 35, m_table.decl().label);
    m_closeRequested = true;
}

// Reads up to `count` rows in the direction, from the page's edge row (skipping that row when
// it is read again) or, with an empty page, from where the view stands. A full page drops a
// row at the far end for every row it takes. Returns the rows not read (the view ended).
int BrowseList::FillRows(int count, Direction direction)
{
    if (!m_view && !ResetView())
        return count;
    bool skip = false;
    std::int64_t anchor = 0;
    if (!m_rows.empty()) {
        const PageRow& edge = direction == Direction::Forward ? m_rows.back() : m_rows.front();
        resetAt(edge.position);
        skip = true;
        anchor = edge.position.record;
    }
    if (m_view)
        m_view->expectRows(count + (skip ? 1 : 0));
    int left = count;
    Status status;
    tables::ViewRow read;
    while (left > 0) {
        if (!readOne(direction, status, read)) {
            if (!status.is(Code::RecordNotAvailable))
                failRead(status);
            break;
        }
        if (skip) {
            skip = false;
            if (read.position.record == anchor)
                continue;
        }
        PageRow row;
        row.record = std::move(read.values);
        row.position = std::move(read.position);
        if (static_cast<int>(m_rows.size()) >= m_rowsShown) {
            if (direction == Direction::Forward)
                m_rows.erase(m_rows.begin());
            else
                m_rows.pop_back();
        }
        if (direction == Direction::Forward)
            m_rows.push_back(std::move(row));
        else
            m_rows.insert(m_rows.begin(), std::move(row));
        --left;
    }
    paintRows();
    return left;
}

// The stripes belong to the places in the window, not to the records.
void BrowseList::paintRows()
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        RowColors c;
        if (m_settings.painting == RowPainting::Every || i % 2 == 0)
            c.background = m_settings.paintColor;
        m_rows[i].colors = c;
    }
}

void BrowseList::copySelectedToBuffer()
{
    if (m_rows.empty()) {
        m_table.clear();
        return;
    }
    m_selected = std::clamp(m_selected, 0, static_cast<int>(m_rows.size()) - 1);
    m_table.setBuffer(m_rows[static_cast<std::size_t>(m_selected)].record);
}

// ---- Pages and locating -----------------------------------------------------------------------

void BrowseList::ReadPage(PageAnchor anchor)
{
    std::optional<tables::Position> remembered;
    switch (anchor) {
    case PageAnchor::AtView:
        remembered = m_viewAt;
        resetAt(*remembered);
        break;
    case PageAnchor::Around:
        if (!m_rows.empty()) {
            const int at = std::clamp(m_selected, 0, static_cast<int>(m_rows.size()) - 1);
            remembered = m_rows[static_cast<std::size_t>(at)].position;
            resetAt(m_rows.front().position);
        } else {
            ResetView();
        }
        break;
    case PageAnchor::Top:
    case PageAnchor::Bottom:
        ResetView();
        break;
    }
    m_rows.clear();
    const Direction direction =
        anchor == PageAnchor::Bottom ? Direction::Backward : Direction::Forward;
    const int left = FillRows(m_rowsShown, direction);
    if (m_closeRequested)
        return;
    if (remembered && left > 0) {
        // The view ended before the page was full: earlier rows complete it (the last page
        // when nothing at or after the remembered row is left).
        if (m_rows.empty())
            ResetView();
        FillRows(left, Direction::Backward);
    }
    if (m_rows.empty()) {
        m_selected = 0;
    } else if (remembered) {
        const auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const PageRow& r) {
            return r.position.record == remembered->record;
        });
        m_selected = static_cast<int>(it == m_rows.end() ? m_rows.size() - 1 : it - m_rows.begin());
    } else {
        m_selected = anchor == PageAnchor::Bottom ? static_cast<int>(m_rows.size()) - 1 : 0;
    }
    if (static_cast<int>(m_rows.size()) < m_rowsShown || anchor == PageAnchor::Top)
        m_thumb = 0;
    else if (anchor == PageAnchor::Bottom)
        m_thumb = 100;
    else
        m_thumb = 50;
    copySelectedToBuffer();
    placeStepThumb();
}

void BrowseList::LocateInList(LocateBy by)
{
    const SortOrder* sort = currentSort();
    if (!sort)
        return;
    closeView();
    ResetView();
    primeRange();
    if (by == LocateBy::KeyValue) {
        if (!orderFields().empty())
            (void)m_view->setFrom(locateValues());
    } else {
        resetAt(positionOf(m_table.buffer(), m_table.currentRecord()));
    }
    pageFromView();
}

void BrowseList::primeRange()
{
    const auto& fields = orderFields();
    const auto range = rangeValues();
    for (std::size_t i = 0; i < range.size() && i < fields.size(); ++i)
        m_table.setField(m_table.decl().fields[static_cast<std::size_t>(fields[i])].name, range[i]);
}

// The key values a locate by value starts from: the range, then the sort's locator field; a
// sort without a locator uses every component the caller primed.
std::vector<Value> BrowseList::locateValues() const
{
    const SortOrder* sort = currentSort();
    const auto& fields = orderFields();
    std::size_t n = fields.size();
    if (sort && sort->locator != LocatorKind::None)
        n = std::min(n, static_cast<std::size_t>(sort->rangeComponents) + 1);
    const tables::Record& b = m_table.buffer();
    std::vector<Value> values;
    for (std::size_t i = 0; i < n; ++i)
        values.push_back(b.at(static_cast<std::size_t>(fields[i])));
    return values;
}

// The page that begins at the first row the view gives from where it stands: that row and the
// rows after it, or the last page when no row is left.
void BrowseList::pageFromView()
{
    m_rows.clear();
    Status status;
    tables::ViewRow first;
    if (m_view)
        m_view->expectRows(1);
    if (readOne(Direction::Forward, status, first))
        ReadPage(PageAnchor::AtView);
    else if (status.is(Code::RecordNotAvailable))
        ReadPage(PageAnchor::Bottom);
    else
        failRead(status);
}

void BrowseList::RemoveSelectedRow()
{
    if (m_rows.empty())
        return;
    m_selected = std::clamp(m_selected, 0, static_cast<int>(m_rows.size()) - 1);
    m_rows.erase(m_rows.begin() + m_selected);
    paintRows();
}

bool BrowseList::SyncSelectedRecord()
{
    if (m_rows.empty())
        return false;
    m_selected = std::clamp(m_selected, 0, static_cast<int>(m_rows.size()) - 1);
    PageRow& row = m_rows[static_cast<std::size_t>(m_selected)];
    m_table.watch();
    if (!m_table.getPosition(row.position.record)) {
        m_table.setBuffer(row.record);
        return false;
    }
    row.record = m_table.buffer();
    return true;
}

// ---- The child list ---------------------------------------------------------------------------

void BrowseList::followMain(const BrowseList& main, std::vector<QString> mainFields)
{
    m_main = &main;
    m_mainFields.clear();
    for (const auto& name : mainFields)
        m_mainFields.push_back(main.table().decl().fieldIndex(name));
    if (m_settings.sorts.empty())
        m_settings.sorts.emplace_back();
    m_settings.sorts.resize(1);
    m_settings.sorts.front().rangeComponents = static_cast<int>(m_mainFields.size());
    m_settings.sorts.front().range = nullptr;
    m_savedRanges.assign(1, {});
}

void BrowseList::ResetChild(bool force)
{
    if (!m_main)
        return;
    std::vector<Value> key;
    if (m_main->hasRows()) {
        const auto& main = m_main->rows()[static_cast<std::size_t>(m_main->selected())].record;
        for (int f : m_mainFields)
            key.push_back(f >= 0 ? main.at(static_cast<std::size_t>(f)) : Value{});
    }
    const bool first = m_sort == 0;
    if (first) {
        m_sort = 1;
        m_orderFields = fieldsOfOrder(m_table.decl(), currentSort());
    }
    if (!first && !force && key == m_resetFields) {
        copySelectedToBuffer();
        placeStepThumb();
        return;
    }
    m_resetFields = std::move(key);
    m_locator.clear();
    if (m_resetFields.empty()) {
        // No main row: no child rows either.
        closeView();
        m_rows.clear();
        m_selected = 0;
        m_thumb = 0;
        m_steps.clear();
        copySelectedToBuffer();
        return;
    }
    ResetView();
    ReadPage(PageAnchor::Top);
    afterLoad();
}

// ---- Refresh ----------------------------------------------------------------------------------

void BrowseList::RefreshList(int sortNumber, bool forceReload)
{
    if (m_settings.sorts.empty())
        return;
    if (sortNumber < 1 || sortNumber > static_cast<int>(m_settings.sorts.size()))
        sortNumber = 1;   // no tab matches: the default order
    const bool first = m_sort == 0;
    const bool sortChanged = sortNumber != m_sort;
    if (!first && !m_rows.empty())
        SyncSelectedRecord();
    // The highlighted record as just read again: a new sort finds it at its place.
    std::optional<PageRow> highlighted;
    if (!m_rows.empty())
        highlighted = m_rows[static_cast<std::size_t>(m_selected)];

    m_sort = sortNumber;
    m_orderFields = fieldsOfOrder(m_table.decl(), currentSort());
    const SortOrder& sort = m_settings.sorts[static_cast<std::size_t>(m_sort - 1)];
    auto& saved = m_savedRanges[static_cast<std::size_t>(m_sort - 1)];
    const auto range = rangeValues();
    const bool rangeChanged = !sortChanged && range != saved;
    if (sortChanged) {
        // The steps of the sort left are no thumb of this one (text steps against a number).
        m_steps.clear();
        m_locator.clear();
        if (sort.locator != LocatorKind::None)
            blankLocatorField();
    }
    if (!sortChanged && !rangeChanged && !forceReload) {
        copySelectedToBuffer();
        placeStepThumb();
        return;
    }
    saved = range;
    ResetView();
    if (first) {
        if (m_settings.selectMode)
            LocateInList(LocateBy::KeyValue);
        else
            ReadPage(PageAnchor::Top);
    } else if (rangeChanged) {
        ReadPage(PageAnchor::Top);
    } else if (sortChanged) {
        // The highlighted record stays highlighted, at its place in the new order.
        if (highlighted) {
            closeView();
            ResetView();
            resetAt(positionOf(highlighted->record, highlighted->position.record));
            pageFromView();
        } else {
            ReadPage(PageAnchor::Top);
        }
    } else {
        ReadPage(PageAnchor::Around);
    }
    afterLoad();
}

// A page was loaded: the thumb's steps are built for it and the highlighted row goes into the
// buffer (nothing more after a read failed).
void BrowseList::afterLoad()
{
    if (m_closeRequested)
        return;
    BuildStepTable();
    copySelectedToBuffer();
    placeStepThumb();
}

void BrowseList::TakeNewSelection(int row)
{
    if (m_rows.empty())
        return;
    m_selected = std::clamp(row, 0, static_cast<int>(m_rows.size()) - 1);
    copySelectedToBuffer();
    placeStepThumb();
}

// ---- Scrolling --------------------------------------------------------------------------------

void BrowseList::TakeScrollEvent(ScrollEvent event)
{
    scroll(event, false);
}

void BrowseList::scroll(ScrollEvent event, bool forForm)
{
    if (m_rows.empty())
        return;
    bool ended = false;
    const int last = static_cast<int>(m_rows.size()) - 1;
    switch (event) {
    case ScrollEvent::Up:
        if (m_selected > 0)
            --m_selected;
        else
            ended = FillRows(1, Direction::Backward) > 0;
        break;
    case ScrollEvent::Down:
        if (m_selected < last)
            ++m_selected;
        else
            ended = FillRows(1, Direction::Forward) > 0;
        break;
    case ScrollEvent::PageUp: {
        const int left = FillRows(m_rowsShown, Direction::Backward);
        ended = left > 0;
        if (ended)
            m_selected = std::max(0, m_selected - left);
        break;
    }
    case ScrollEvent::PageDown: {
        const int left = FillRows(m_rowsShown, Direction::Forward);
        ended = left > 0;
        if (ended)
            m_selected += left;
        break;
    }
    case ScrollEvent::Top:
        m_rows.clear();
        ResetView();
        FillRows(m_rowsShown, Direction::Forward);
        m_selected = 0;
        break;
    case ScrollEvent::Bottom:
        m_rows.clear();
        ResetView();
        FillRows(m_rowsShown, Direction::Backward);
        m_selected = static_cast<int>(m_rows.size()) - 1;
        break;
    }
    if (m_rows.empty()) {
        m_selected = 0;
        copySelectedToBuffer();
        return;
    }
    m_selected = std::clamp(m_selected, 0, static_cast<int>(m_rows.size()) - 1);
    if (!forForm) {
        const SortOrder* sort = currentSort();
        if (sort && sort->locator != LocatorKind::None && sort->locator != LocatorKind::Step) {
            m_locator.clear();
            blankLocatorField();
        }
        if (static_cast<int>(m_rows.size()) < m_rowsShown)
            m_thumb = 0;
        else if (event == ScrollEvent::Top)
            m_thumb = 0;
        else if (event == ScrollEvent::Bottom)
            m_thumb = 100;
        else if (ended)
            m_thumb = event == ScrollEvent::Up || event == ScrollEvent::PageUp ? 0 : 100;
        else
            m_thumb = 50;
    }
    copySelectedToBuffer();
    placeStepThumb();
}

void BrowseList::TakeThumbDrag(int position)
{
    if (position <= 1) {
        TakeScrollEvent(ScrollEvent::Top);
        return;
    }
    if (position >= 100) {
        TakeScrollEvent(ScrollEvent::Bottom);
        return;
    }
    const SortOrder* sort = currentSort();
    const int field = locatorField();
    if (!sort || sort->thumb != ThumbKind::Steps || m_steps.size() != Steps || field < 0)
        return;
    // Locate by the sort field alone: the lower components of the row shown do not count.
    locateAtLocator(m_steps[static_cast<std::size_t>(position - 1)]);
}

// ---- Locators ---------------------------------------------------------------------------------

// The typed text as the value of the sort's locator field.
Value BrowseList::locatorValue(const QString& text) const
{
    const auto& field = m_table.decl().fields[static_cast<std::size_t>(locatorField())];
    if (isText(field))
        return text.left(field.size);
    return numberFromText(text, field);
}

const Value* BrowseList::selectedValue(int field) const
{
    if (m_rows.empty())
        return nullptr;
    const auto row = std::clamp(m_selected, 0, static_cast<int>(m_rows.size()) - 1);
    return &m_rows[static_cast<std::size_t>(row)].record.at(static_cast<std::size_t>(field));
}

void BrowseList::locateAt(std::vector<Value> values)
{
    closeView();
    ResetView();
    if (m_view)
        (void)m_view->setFrom(std::move(values));
    pageFromView();
}

// The range, then the locator's value: the lower components do not count.
void BrowseList::locateAtLocator(Value value)
{
    std::vector<Value> values = rangeValues();
    values.push_back(std::move(value));
    locateAt(std::move(values));
}

void BrowseList::blankLocatorField()
{
    const int f = locatorField();
    if (f < 0)
        return;
    const auto& field = m_table.decl().fields[static_cast<std::size_t>(f)];
    m_table.setField(field.name, isText(field) ? Value(QString()) : Value(std::int64_t{0}));
}

bool BrowseList::TakeLocatorKey(QChar key)
{
    const SortOrder* sort = currentSort();
    if (!sort)
        return false;
    switch (sort->locator) {
    case LocatorKind::Incremental:
    case LocatorKind::EntryIncremental: {
        if (m_rows.empty() && m_locator.isEmpty() && key == QChar(8))
            return true;
        if (key == QChar(8)) {
            if (m_locator.isEmpty())
                return true;
            m_locator.chop(1);
        } else if (key < QChar(' ')) {
            return true;   // control characters are ignored
        } else if (m_locator.size() >= LocatorLength) {
            return true;   // a 31st character is dropped
        } else {
            m_locator.append(key);
        }
        if (locatorField() < 0)
            LocateInList(LocateBy::KeyValue);
        else
            locateAtLocator(locatorValue(m_locator));
        return true;
    }
    case LocatorKind::Step: {
        if (key == QChar(' ') || m_rows.empty())
            return true;
        const int f = locatorField();
        if (f < 0)
            return true;
        const QChar wanted = key.toUpper();
        const auto firstChar = [&] {
            const Value* v = selectedValue(f);
            const QString t = v ? upperKeyText(*v) : QString();
            return t.isEmpty() ? QChar() : t.front();
        };
        if (firstChar() == wanted)
            scroll(ScrollEvent::Down, false);
        if (firstChar() == wanted)
            return true;
        const auto& field = m_table.decl().fields[static_cast<std::size_t>(f)];
        locateAtLocator(isText(field) ? Value(QString(key))
                                      : Value(key.isDigit() ? numberFromText(QString(key), field)
                                                            : std::int64_t{0}));
        return true;
    }
    case LocatorKind::None:
    case LocatorKind::Entry:
        return false;
    }
    return false;
}

bool BrowseList::TakeLocatorEntry(const Value& value)
{
    const SortOrder* sort = currentSort();
    const int f = locatorField();
    if (!sort || f < 0)
        return false;
    const auto& field = m_table.decl().fields[static_cast<std::size_t>(f)];
    QString text = valueText(value).trimmed();
    Value typed = value;
    if (isText(field))
        typed = text.left(field.size);
    else if (!std::get_if<std::int64_t>(&value))
        typed = numberFromText(text, field);
    if (isBlank(typed))
        return false;
    m_locator = text.left(LocatorLength);
    locateAtLocator(std::move(typed));
    return true;
}

// ---- The thumb's steps ------------------------------------------------------------------------

void BrowseList::BuildStepTable()
{
    m_steps.clear();
    const SortOrder* sort = currentSort();
    const int f = locatorField();
    if (!sort || sort->thumb != ThumbKind::Steps || f < 0)
        return;
    const auto& field = m_table.decl().fields[static_cast<std::size_t>(f)];
    // The first and the last row of the view, read past the buffer, which keeps its row.
    Value ends[2];
    for (const Direction direction : {Direction::Backward, Direction::Forward}) {
        Status status;
        tables::ViewRow row;
        ResetView();
        if (m_view)
            m_view->expectRows(1);
        if (!readOne(direction, status, row)) {
            if (!status.is(Code::RecordNotAvailable))
                failRead(status);
            ResetView();
            return;
        }
        ends[direction == Direction::Forward ? 0 : 1] = row.values.at(static_cast<std::size_t>(f));
    }
    const Value& low = ends[0];
    const Value& high = ends[1];
    if (isText(field)) {
        startup::StepStrings steps;
        steps.InitStepStrings(upperKeyText(low), upperKeyText(high), field.size,
                              sort->stepClasses, false);
        for (int i = 0; i < Steps; ++i)
            m_steps.emplace_back(steps.NextStepString().toUpper());
    } else {
        startup::StepValues steps;
        const auto* lo = std::get_if<std::int64_t>(&low);
        const auto* hi = std::get_if<std::int64_t>(&high);
        steps.InitStepValues(lo ? static_cast<double>(*lo) : 0.0,
                             hi ? static_cast<double>(*hi) : 0.0);
        for (int i = 0; i < Steps; ++i)
            m_steps.emplace_back(static_cast<std::int64_t>(steps.NextStepValue()));
    }
    ResetView();
}

void BrowseList::placeStepThumb()
{
    const SortOrder* sort = currentSort();
    const int f = locatorField();
    if (!sort || sort->thumb != ThumbKind::Steps || m_steps.size() != Steps || m_rows.empty()
        || f < 0)
        return;
    const Value& current = *selectedValue(f);
    const auto* number = std::get_if<std::int64_t>(&current);
    for (int i = 0; i < Steps; ++i) {
        const Value& step = m_steps[static_cast<std::size_t>(i)];
        const auto* stepNumber = std::get_if<std::int64_t>(&step);
        const bool notBelow = stepNumber ? *stepNumber >= (number ? *number : 0)
                                         : upperKeyText(step) >= upperKeyText(current);
        if (notBelow) {
            m_thumb = i == 0 ? 0 : i + 1;
            return;
        }
    }
    m_thumb = 100;
}

// ---- Moves for the form -----------------------------------------------------------------------

bool BrowseList::MoveForForm(ScrollEvent event)
{
    LocateInList(LocateBy::Record);
    if (m_rows.empty() || m_closeRequested)
        return false;
    scroll(event, true);
    const bool found = SyncSelectedRecord();
    closeView();
    return found;
}

} // namespace shell::frames
