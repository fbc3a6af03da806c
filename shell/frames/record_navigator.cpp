// The navigation bar's moves and text search over the table's own reading position.
#include "shell/frames/record_navigator.h"

#include "shell/app_state.h"
#include "shell/procedure_context.h"

#include "platform/codepage/text_clip.h"

namespace shell::frames {

namespace tables = platform::tables;
using tables::Code;
using tables::Status;

QString handedOverKey(const ProcedureContext& context, const tables::TableDecl& table,
                      const QStringList& keys)
{
    // The order code is 1-based: with keys {"A","B"}, order 2 gives "B"; 0, a negative or 3 gives
    // an empty key, the file's order.
    const int order = context.formCallerOrder(table.label);
    return order >= 1 && order <= keys.size() ? keys.at(order - 1) : QString();
}

RecordNavigator::RecordNavigator(tables::TableInstance& table, QString key, NoMatchShows noMatch)
    : m_table(table), m_key(std::move(key)), m_noMatch(noMatch)
{
}

void RecordNavigator::noteShown()
{
    // Without a key only the physical record number is noted; with a key the place in that key's
    // order.
    m_shown = m_key.isEmpty() ? tables::Position{{}, m_table.currentRecord()}
                              : m_table.positionInKey(m_key);
}

void RecordNavigator::positionAt(const tables::Position& position)
{
    if (m_key.isEmpty()) {
        m_table.setPhysicalFrom(position.record);
        return;
    }
    (void)m_table.setKey(m_key);
    // When the noted place cannot be restored, setting the key again leaves the reading where
    // positionAtStart would.
    if (!m_table.resetTo(position))
        (void)m_table.setKey(m_key);
}

void RecordNavigator::positionAtStart()
{
    if (m_key.isEmpty())
        m_table.setPhysical();
    else
        (void)m_table.setKey(m_key);
}

// Reads the record again with change watching and notes it as the one shown.
bool RecordNavigator::showRecord(std::int64_t record)
{
    m_table.watch();
    // A failed read leaves the noted position as it was.
    if (!m_table.getPosition(record))
        return false;
    noteShown();
    return true;
}

// The first record in the key's order.
bool RecordNavigator::showFirst()
{
    positionAtStart();
    return m_table.next() && showRecord(m_table.currentRecord());
}

bool RecordNavigator::move(NavigatorMove step)
{
    // Copied because showRecord replaces m_shown; a failed move reads this earlier record again.
    const tables::Position shown = m_shown;
    int count = 1;
    bool forward = true;
    switch (step) {
    case NavigatorMove::First:
    case NavigatorMove::Last: {
        positionAtStart();
        // From the start of the order, next reads the first record and previous the last.
        const Status s = step == NavigatorMove::First ? m_table.next() : m_table.previous();
        if (!s) {
            (void)showRecord(shown.record);
            return s.is(Code::RecordNotAvailable);   // an empty table is no error
        }
        m_atFirst = step == NavigatorMove::First;
        m_atLast = step == NavigatorMove::Last;
        return showRecord(m_table.currentRecord());
    }
    // Ten-step moves fall into the single-step cases with a count of 10; a forward move clears
    // atFirst and a backward one atLast.
    case NavigatorMove::TenForward: count = 10; [[fallthrough]];
    case NavigatorMove::Next:
        m_atFirst = false;
        break;
    case NavigatorMove::TenBack: count = 10; [[fallthrough]];
    case NavigatorMove::Previous:
        forward = false;
        m_atLast = false;
        break;
    }
    positionAt(shown);
    // The first read after positionAt may return the shown record itself; it is skipped once so it
    // is not counted as a step. From place 5, ten forward reads 5 (skipped), then 6 to 15, and
    // shows 15.
    bool skip = true;
    while (count > 0) {
        const Status s = forward ? m_table.next() : m_table.previous();
        // Running out turns into Last or First: ten forward with three records left shows the last
        // and sets atLast.
        if (s.is(Code::RecordNotAvailable))
            return move(forward ? NavigatorMove::Last : NavigatorMove::First);
        if (!s) {
            (void)showRecord(shown.record);
            return false;
        }
        if (skip) {
            skip = false;
            if (m_table.currentRecord() == shown.record)
                continue;
        }
        --count;
    }
    return showRecord(m_table.currentRecord());
}

QStringList unknownSearchFields(const tables::TableDecl& table,
                                const std::vector<SearchField>& fields)
{
    QStringList unknown;
    for (const SearchField& f : fields) {
        const int index = table.fieldIndex(f.field);
        // A name is unknown when the table lacks it or declares it with a type other than text.
        if (index < 0 || !table.fields[static_cast<std::size_t>(index)].isText())
            unknown << f.field;
    }
    return unknown;
}

RecordNavigator::SearchResult RecordNavigator::search(TextSearchOptions& options, bool repeat,
                                                      const std::vector<SearchField>& fields)
{
    SearchResult result;
    result.unknownFields = unknownSearchFields(m_table.decl(), fields);
    if (!result.unknownFields.isEmpty())
        return result;
    const std::int64_t before = m_shown.record;
    if (!repeat) {
        m_lastMatch = 0;
        m_foundBefore = false;
    }
    // The caller's options keep the upper-cased text.
    if (options.ignoreCase)
        options.text = options.text.toUpper();
    const QString wanted = platform::clipped(options.text);
    // Any mode but 2, or a text that is empty once clipped, skips the loop and the search finds
    // nothing.
    if (options.mode == 2 && !wanted.isEmpty()) {
        std::vector<int> indexes;
        for (const auto& f : fields)
            indexes.push_back(m_table.decl().fieldIndex(f.field));
        if (repeat)
            positionAt(m_shown);
        else
            positionAtStart();
        // A repeat starts on from the shown record and skips it if it is read first, so the same
        // match is not found again.
        bool skip = repeat;
        for (;;) {
            const Status s = m_table.next();
            // Any read failure, the end of the order included, ends the search as not found.
            if (!s)
                break;
            if (skip) {
                skip = false;
                if (m_table.currentRecord() == before)
                    continue;
            }
            const tables::Record& r = m_table.buffer();
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const auto* text = std::get_if<QString>(&r[static_cast<std::size_t>(indexes[i])]);
                // A field holding a value other than text is passed over.
                if (!text)
                    continue;
                const QString seen = options.ignoreCase ? text->toUpper() : *text;
                // The first listed field that contains the text supplies the label.
                if (seen.contains(wanted)) {
                    result.found = true;
                    result.label = fields[i].label;
                    break;
                }
            }
            if (result.found)
                break;
        }
    }
    m_atFirst = m_atLast = false;
    if (result.found) {
        // Kept so a later repeat that finds nothing returns to this record and reports
        // earlierMatch.
        m_lastMatch = m_table.currentRecord();
        m_foundBefore = true;
        result.shown = showRecord(m_lastMatch);
        return result;
    }
    result.earlierMatch = m_foundBefore;
    // Fallback order: the last match of this search; else, with FirstInOrder and a key, the first
    // record in that order; else, or when that record cannot be read, the record shown before.
    if (m_foundBefore)
        result.shown = showRecord(m_lastMatch);
    else if (m_noMatch == NoMatchShows::FirstInOrder && !m_key.isEmpty() && showFirst())
        result.shown = true;
    else
        result.shown = showRecord(before);
    return result;
}

} // namespace shell::frames
