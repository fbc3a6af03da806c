#pragma once
// RecordNavigator: the moves and the text search of a record form's navigation bar, without
// widgets: first, previous, next, last, ten back and ten forward from the record shown, in
// the order of a key or of the file, and the search of a text in the record's text fields.

#include "platform/tables/table.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace shell {
class ProcedureContext;
struct TextSearchOptions;
}

namespace shell::frames {

// The moves, by the numbers the bar remembers them with.
enum class NavigatorMove : int { Next = 1, Previous = 2, TenBack = 3, TenForward = 4, Last = 5,
                                 First = 6 };

// A text field the search looks into, and the name the window title gives it.
struct SearchField {
    QString field;
    QString label;
};

// The names of `fields` that `table` does not declare as text fields ("NOME", "CLI:NOME"), in
// their order; empty when the search can look into every one.
QStringList unknownSearchFields(const platform::tables::TableDecl& table,
                                const std::vector<SearchField>& fields);

// The key a form moves and searches in: the one of `keys` (by order code 1, 2 …) that the
// change hand-over pair of the form's table names, when a browse of this context left one;
// empty (the file's order) when none did or its order is not one of the form's.
QString handedOverKey(const ProcedureContext& context, const platform::tables::TableDecl& table,
                      const QStringList& keys);

// What a search that matched nothing in this run shows: the record shown before it, or the
// first record in the key's order (without a key, the record shown before it all the same).
enum class NoMatchShows { RecordBefore, FirstInOrder };

// States: showing a record (its position noted by noteShown) → moved or found (the record
// read again with change watching, the position noted again). Reading past either end is no
// error: the first or last record is shown and atFirst or atLast set.
class RecordNavigator {
public:
    // key: the key whose order the moves follow; empty: the file's order.
    RecordNavigator(platform::tables::TableInstance& table, QString key = {},
                    NoMatchShows noMatch = NoMatchShows::RecordBefore);
    const QString& key() const { return m_key; }

    // Notes the record in the buffer as the one shown (call when it was read, before the
    // user edits it): moves and repeated searches start from its place.
    void noteShown();
    std::int64_t shownRecord() const { return m_shown.record; }

    // Moves from the record shown. Returns false after a read error other than an end: the
    // record shown before is read again (the window beeps).
    bool move(NavigatorMove step);
    bool atFirst() const { return m_atFirst; }
    bool atLast() const { return m_atLast; }
    void clearEnds() { m_atFirst = m_atLast = false; }

    struct SearchResult {
        bool found = false;
        QString label;              // the field the text was found in
        bool earlierMatch = false;  // not found now, but this search found something before
        bool shown = true;          // false: the record to show again could not be read
        // The names the table has no text field for: the search refused to run and the record
        // shown stays.
        QStringList unknownFields;
    };
    // Searches from the start of the order, or on from the record shown when `repeat`, for
    // the first record whose text field contains the search text (trailing blanks removed;
    // both upper-cased when case is ignored, the options' text included). Only the text
    // search mode (2) looks. Not found: the last match of this search; without one, the record
    // shown before it, or the first in the key's order as `noMatch` says. A list naming a field
    // the table does not hold as text searches nothing.
    SearchResult search(TextSearchOptions& options, bool repeat,
                        const std::vector<SearchField>& fields);

private:
    void positionAt(const platform::tables::Position& position);
    void positionAtStart();
    bool showRecord(std::int64_t record);
    bool showFirst();

    platform::tables::TableInstance& m_table;
    QString m_key;
    NoMatchShows m_noMatch;
    platform::tables::Position m_shown;
    std::int64_t m_lastMatch = 0;
    bool m_foundBefore = false;
    bool m_atFirst = false;
    bool m_atLast = false;
};

} // namespace shell::frames
