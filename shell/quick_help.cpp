// Quick help: parsing the tagged note text, laying it out into runs, the editor's tag insertion
// and the note and layout tables.
#include "shell/quick_help.h"

#include "startup/data_context.h"
#include "startup/table_opening.h"
#include "startup/tables/l_hlp.h"
#include "startup/tables/l_qck.h"

#include "platform/codepage/text_clip.h"
#include "platform/tables/table.h"
#include "platform/tables/typed.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

namespace {

using platform::tables::Code;
using platform::tables::Status;

// Passed as the wait, in milliseconds, to every Transaction this file opens.
constexpr int TransactionWaitMs = 2000;

// Packs red into the low byte, green into the next and blue into the third: bgr(255, 255, 0) is
// 0x00FFFF.
constexpr std::int32_t bgr(int red, int green, int blue)
{
    return red | (green << 8) | (blue << 16);
}

// A four-character colour tag and the packed colour it gives the word.
struct ColourTag {
    const char* tag;
    std::int32_t colour;
};

// Tags are upper-cased before they are compared, so "<cr>" in a note matches "<CR>".
const ColourTag ColourTags[] = {
    {"<CR>", bgr(255, 0, 0)},     {"<CG>", bgr(0, 128, 0)},     {"<CB>", bgr(0, 0, 255)},
    {"<CM>", bgr(128, 0, 0)},     {"<CO>", bgr(128, 128, 0)},   {"<CN>", bgr(0, 0, 128)},
    {"<CP>", bgr(128, 0, 128)},   {"<CT>", bgr(0, 128, 128)},   {"<CS>", bgr(192, 192, 192)},
    {"<CL>", bgr(0, 255, 0)},     {"<CY>", bgr(255, 255, 0)},   {"<CF>", bgr(255, 0, 255)},
    {"<CA>", bgr(0, 255, 255)},   {"<CW>", bgr(255, 255, 255)},
};

// A four-character font tag and the font family it selects.
struct FontTag {
    const char* tag;
    const char* font;
};

const FontTag FontTags[] = {{"<F1>", "Arial"},
                            {"<F2>", "Courier"},
                            {"<F3>", "Ms Sans Serif"},
                            {"<F4>", "Times New Roman"},
                            {"<F5>", "Wingdings"}};

// Applies one tag to the word; false when the tag is not one of ours.
bool applyTag(const QString& tag, QuickHelpWord& w)
{
    // "<-->" puts the word's format back to Arial with no colour and the regular style.
    if (tag == QLatin1String("<-->")) {
        w.fontName = QStringLiteral("Arial");
        w.fontColor = QuickHelpNoColor;
        w.fontStyle = QuickHelpRegular;
        return true;
    }
    for (const auto& c : ColourTags) {
        if (tag == QLatin1String(c.tag)) {
            w.fontColor = c.colour;
            return true;
        }
    }
    if (tag == QLatin1String("<FB>")) {
        // Style tags add their flag values to fontStyle, so "<FB><FI>" on one word sets both bold
        // and italic.
        w.fontStyle += QuickHelpBold;
        return true;
    }
    if (tag == QLatin1String("<FU>")) {
        w.fontStyle += QuickHelpUnderline;
        return true;
    }
    if (tag == QLatin1String("<FI>")) {
        w.fontStyle += QuickHelpItalic;
        return true;
    }
    for (const auto& f : FontTags) {
        if (tag == QLatin1String(f.tag)) {
            w.fontName = QString::fromLatin1(f.font);
            return true;
        }
    }
    // Any four-character tag beginning "<B" is a bullet: "<B3>" sets bullet 3, and "<BX>" sets 0.
    if (tag.startsWith(QLatin1String("<B"))) {
        // The third character is the bullet's digit; anything else is the plain bullet.
        const QChar digit = tag.at(2);
        w.bullet = digit.isDigit() ? digit.digitValue() : 0;
        return true;
    }
    if (tag == QLatin1String("<LN>")) {
        w.rule = true;
        return true;
    }
    if (tag == QLatin1String("<HD>")) {
        w.header = true;
        return true;
    }
    // An unknown tag makes parseQuickHelp discard the note and return an error.
    return false;
}

bool startsWithTag(const QString& word)
{
    // A word of at least four characters with '<' first and '>' fourth is read as a tag, so
    // "<ab>x" is checked as a tag, while "<a>" stays plain text.
    return word.size() >= 4 && word.at(0) == QLatin1Char('<') && word.at(3) == QLatin1Char('>');
}

// The runs of one layout in the making: the current format and line.
class Layout {
public:
    // Only the parts of the word's format that are set take over: an empty font name, a zero
    // colour or a zero style keeps the current one. A format therefore carries on to later words
    // until lineBreak resets it.
    void applyFormat(const QuickHelpWord& w)
    {
        if (!w.fontName.isEmpty())
            m_font = w.fontName;
        if (w.fontColor != 0)
            m_colour = w.fontColor;
        if (w.fontStyle != 0)
            m_style = w.fontStyle;
    }

    void bullet(int digit)
    {
        // A bullet is a run of its own, holding its digit as text, with size 10 for the plain
        // bullet and 14 for a numbered one. Pending spaces are dropped, and the next word follows
        // the bullet without a separator.
        QuickHelpRun run{QuickHelpPiece::Bullet, m_line, QString::number(digit), {},
                         digit == 0 ? 10 : 14, QuickHelpNoColor, QuickHelpRegular};
        m_runs.push_back(run);
        m_hasContent = true;
        m_gap.clear();
    }

    void rule()
    {
        // A rule always stands on a line of its own: the line in progress is ended first, and the
        // rule's line is ended after it.
        if (m_hasContent)
            lineBreak();
        m_runs.push_back({QuickHelpPiece::Rule, m_line, {}, {}, 8, QuickHelpNoColor, 0});
        m_hasContent = true;
        lineBreak();
    }

    // A word of ordinary text or of a header on the current line.
    void word(const QString& text, QuickHelpPiece piece)
    {
        // An empty word comes from a doubled space. Each one adds a space to m_gap, so the note's
        // own spacing is kept before the next word.
        if (text.isEmpty()) {
            m_gap += QLatin1Char(' ');
            return;
        }
        // Words are joined by one space plus any gap, except the first word of a line and a word
        // just after a bullet, which get only the gap. For example, "a  b" parses as "a", "", "b"
        // and lays out as "a" + " " + " " + "b".
        const QString separator =
            (m_hasContent && !lastIsBullet() ? QStringLiteral(" ") : QString()) + m_gap;
        m_gap.clear();
        const int size = piece == QuickHelpPiece::Header ? 16 : 8;
        if (!m_runs.empty()) {
            QuickHelpRun& last = m_runs.back();
            // The word joins the last run only when both are on the same line, with the same piece
            // and format, and the joined text stays within QuickHelpRunLimit. Otherwise a new run
            // starts, its text cut to the limit.
            if (last.line == m_line && last.piece == piece && last.fontName == m_font
                && last.fontColor == m_colour && last.fontStyle == m_style
                && last.text.size() + separator.size() + text.size() <= QuickHelpRunLimit) {
                last.text += separator + text;
                return;
            }
        }
        m_runs.push_back({piece, m_line, (separator + text).left(QuickHelpRunLimit), m_font,
                          size, m_colour, m_style});
        m_hasContent = true;
    }

    // Ends the current line; an empty line keeps its place with an empty run.
    void lineBreak()
    {
        if (!m_hasContent)
            m_runs.push_back({QuickHelpPiece::Text, m_line, {}, m_font, 8, m_colour, m_style});
        ++m_line;
        // Each new line starts in Arial with no colour and the regular style, so format tags reach
        // only to the end of their own line.
        m_font = QStringLiteral("Arial");
        m_colour = QuickHelpNoColor;
        m_style = QuickHelpRegular;
        m_hasContent = false;
        m_gap.clear();
    }

    bool hasContent() const { return m_hasContent; }
    // The runs are moved out; the Layout is not used again after this.
    std::vector<QuickHelpRun> take() { return std::move(m_runs); }

private:
    // True when a bullet is the latest run on the current line.
    bool lastIsBullet() const
    {
        return !m_runs.empty() && m_runs.back().line == m_line
            && m_runs.back().piece == QuickHelpPiece::Bullet;
    }

    std::vector<QuickHelpRun> m_runs;
    int m_line = 0;
    QString m_font;                          // the popup's font until the first line break
    std::int32_t m_colour = QuickHelpNoColor;
    std::int32_t m_style = 0;
    // Whether the current line has a run yet; it decides the separator and whether lineBreak must
    // add an empty run.
    bool m_hasContent = false;
    // Spaces waiting to go in front of the next word, gathered from doubled spaces in the text.
    QString m_gap;
};

bool specialWord(const QuickHelpWord& w)
{
    // A word carrying a bullet, a rule or a header ends the words a header gathers.
    return w.bullet >= 0 || w.rule || w.header;
}

} // namespace

QuickHelpParse parseQuickHelp(const QString& input)
{
    QuickHelpParse result;
    QString text = platform::clipped(input);
    // Input that clips to empty gives no words and no error.
    if (text.isEmpty())
        return result;
    // After CRLF is folded, lines split on '\n' alone. The appended " \n" ends the last word at a
    // space and closes its line, so the final word is found like any other.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text += QLatin1String(" \n");

    int line = 1;
    qsizetype pos = 0;
    while (true) {
        // The loop ends when no space is left after pos, which happens only after the appended
        // space has been passed.
        const qsizetype space = text.indexOf(QLatin1Char(' '), pos);
        if (space < 0)
            break;
        const qsizetype newLine = text.indexOf(QLatin1Char('\n'), pos);
        const bool endsLine = newLine >= 0 && newLine < space;
        const qsizetype end = endsLine ? newLine : space;

        QuickHelpWord w;
        w.line = line;
        // The word is cut to QuickHelpWordLimit before its tags are read.
        w.word = text.mid(pos, end - pos).left(QuickHelpWordLimit);
        // Several tags may lead one word, as in "<FB><CR>Erro"; each is applied and removed in
        // turn. A word made only of tags ends up empty, and the layout treats it as a space.
        while (startsWithTag(w.word)) {
            const QString tag = w.word.left(4).toUpper();
            if (!applyTag(tag, w)) {
                // Any unknown tag throws away every word parsed so far, so the caller gets either
                // the whole note or only the error.
                result.words.clear();
                result.error = QuickHelpParseError{
                    tag, line,
                    QStringLiteral("Não é possível reconhecer o código ") + tag
                        + QStringLiteral("| na linha ") + QString::number(line)
                        + QLatin1Char('.'),
                    QStringLiteral("Erro na Ajuda")};
                return result;
            }
            w.word.remove(0, 4);
        }
        w.newLine = endsLine;
        result.words.push_back(w);
        if (endsLine)
            ++line;
        // pos skips the separator itself, so a newline followed directly by a space yields an
        // empty word at the start of the next line.
        pos = end + 1;
    }
    return result;
}

std::vector<QuickHelpRun> layOutQuickHelp(const std::vector<QuickHelpWord>& words)
{
    Layout layout;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const QuickHelpWord& w = words[i];
        layout.applyFormat(w);
        // A bullet and ordinary text can share one word: the bullet run comes first, then the
        // word's text on the same line.
        if (w.bullet >= 0)
            layout.bullet(w.bullet);
        if (w.rule) {
            layout.rule();   // the rule stands in for the word and ends the line
            continue;
        }
        if (w.header) {
            // The word and the rest of its text line, up to the next bullet, rule or header.
            if (layout.hasContent() && words[i].bullet < 0)
                layout.lineBreak();
            layout.word(w.word, QuickHelpPiece::Header);
            bool ended = w.newLine;
            // Following words are gathered into the header until its text line ends or a bullet,
            // rule or header word comes next; the line is closed either way.
            while (!ended && i + 1 < words.size() && !specialWord(words[i + 1])) {
                const QuickHelpWord& next = words[++i];
                layout.applyFormat(next);
                layout.word(next.word, QuickHelpPiece::Header);
                ended = next.newLine;
            }
            layout.lineBreak();
            continue;
        }
        // Plain text stays on the current line until the word that ended its text line closes it.
        layout.word(w.word, QuickHelpPiece::Text);
        if (w.newLine)
            layout.lineBreak();
    }
    return layout.take();
}

QString quickHelpMissingText()
{
    // This is shown for a key with no note or a blank one. "<hd>" upper-cases to the header tag,
    // so it lays out as a single header line.
    return QStringLiteral("<hd>Sem Ajuda para este item");
}

QuickHelpEdit insertQuickHelpTag(const QString& text, int selectionStart, int selectionEnd,
                                 const QString& tag, int limit)
{
    // The selection ends are ordered and clamped, so a selection made backwards, or one reaching
    // past the end, still marks the right span.
    const int size = static_cast<int>(text.size());
    const int from = std::clamp(std::min(selectionStart, selectionEnd), 0, size);
    const int to = std::clamp(std::max(selectionStart, selectionEnd), 0, size);
    QuickHelpEdit edit;
    // The tag replaces the selected text, and the result is cut to `limit` characters.
    edit.text = (text.left(from) + tag + text.mid(to)).left(limit);
    // The caret goes just after the tag, but never past the end of the cut text.
    edit.caret = std::min(from + static_cast<int>(tag.size()), static_cast<int>(edit.text.size()));
    return edit;
}

QString quickHelpBulletTag(int counter)
{
    // Bullet numbers run from 1 to 9: a counter of 0 gives "<b1>" and 12 gives "<b9>".
    return QStringLiteral("<b%1>").arg(std::clamp(counter, 1, 9));
}

int nextQuickHelpBullet(int counter)
{
    // The counter stops at 9 and does not wrap.
    return counter < 9 ? counter + 1 : 9;
}

QString quickHelpStoredText(const QString& editorText)
{
    QString text = editorText;
    // CRLF is folded first so that text already holding CRLF does not become "\r\r\n".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

QString quickHelpEditorText(const QString& storedText)
{
    QString text = storedText;
    // Editor text uses bare '\n'; quickHelpStoredText puts the CRLF back on saving.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

// ---- QuickHelpStore ----------------------------------------------------------------------------

QuickHelpStore::QuickHelpStore(startup::DataContext& context, const QString& programFolder,
                               const QString& link)
    : m_context(context), m_folder(QDir::cleanPath(QDir(programFolder).filePath(link)))
{
}

QuickHelpStore::~QuickHelpStore()
{
    // Tables were counted open only by a successful open(), so only then are they closed.
    if (!m_open)
        return;
    auto& tables = m_context.tables();
    startup::closeTableCounted(m_context, tables.table(startup::lQckTable()));
    startup::closeTableCounted(m_context, tables.table(startup::lHlpTable()));
}

Status QuickHelpStore::open()
{
    if (m_open)
        return Status::ok();
    // The folder, the program folder joined with `link`, is created when missing; a failure
    // reports AccessDenied naming the folder.
    if (!QDir().mkpath(m_folder))
        return Status::error(Code::AccessDenied, m_folder);
    auto& tables = m_context.tables();
    // Both file names must be set before the tables are opened below.
    tables.setFileName(startup::lHlpTable(), QDir(m_folder).filePath(QStringLiteral("!HelpFile")));
    tables.setFileName(startup::lQckTable(),
                       QDir(m_folder).filePath(QStringLiteral("!QuickHelpFile")));
    auto& help = tables.table(startup::lHlpTable());
    auto& layout = tables.table(startup::lQckTable());
    // The table opening ends the program when it cannot create a file; a folder the program may
    // not write to is refused here instead, since quick help is no reason to stop.
    const bool writable = QFileInfo(m_folder).isWritable();
    for (const auto* table : {static_cast<platform::tables::TableInstance*>(&help),
                              static_cast<platform::tables::TableInstance*>(&layout)}) {
        // A file that already exists is opened even in a read-only folder; only a file that would
        // have to be created there is refused.
        if (!writable && !QFileInfo::exists(table->filePath()))
            return Status::error(Code::AccessDenied, table->filePath());
    }
    // These counted opens are matched by the counted closes in the destructor, through m_open.
    startup::openTableCounted(m_context, help);
    startup::openTableCounted(m_context, layout);
    m_open = true;
    return Status::ok();
}

Status QuickHelpStore::find(const QuickHelpKey& key, QuickHelpNote& note)
{
    auto& help = m_context.tables().table(startup::lHlpTable());
    help.rec = {};
    help.rec.applicationName = key.application;
    help.rec.procedureName = key.procedure;
    help.rec.controlName = key.control;
    // KEYHELP finds the note by its application, procedure and control names; a failed get is
    // passed back and leaves `note` unchanged.
    if (auto s = help.get(QStringLiteral("KEYHELP")); !s)
        return s;
    note.id = help.rec.idNumber;
    note.text = help.rec.helpText;
    // quickHelp is cast as stored, without a range check; prepareQuickHelp lays out afresh any
    // state other than Stored.
    note.state = static_cast<QuickHelpState>(help.rec.quickHelp);
    return Status::ok();
}

Status QuickHelpStore::create(const QuickHelpKey& key, QuickHelpNote& note)
{
    auto& tables = m_context.tables();
    auto& help = tables.table(startup::lHlpTable());
    // The help table is held for the whole sequence of reading the number and adding the record;
    // every early return leaves before commit.
    platform::tables::Transaction txn(tables, {&help}, TransactionWaitMs);
    if (!txn.status())
        return txn.status();
    // The highest number plus one, read inside the transaction so that two stations never
    // take the same number.
    if (auto s = help.setKey(QStringLiteral("KEYIDNUMBER")); !s)
        return s;
    const Status last = help.previous();   // 33 past the end: the table is empty
    if (!last && !last.is(Code::RecordNotAvailable))
        return last;
    // An empty table starts at 1; otherwise the record previous() read gives its number plus one,
    // so 41 leads to 42.
    const std::int32_t id = last ? help.rec.idNumber + 1 : 1;
    help.rec = {};
    help.rec.idNumber = id;
    help.rec.applicationName = key.application;
    help.rec.procedureName = key.procedure;
    help.rec.controlName = key.control;
    // A new note has no text yet and waits in the Rebuild state.
    help.rec.quickHelp = static_cast<std::int16_t>(QuickHelpState::Rebuild);
    if (auto s = help.add(); !s)
        return s;
    if (auto s = txn.commit(); !s)
        return s;
    // The caller's note is filled only after the commit succeeds.
    note = QuickHelpNote{id, {}, QuickHelpState::Rebuild};
    return Status::ok();
}

Status QuickHelpStore::readById(std::int32_t id)
{
    auto& help = m_context.tables().table(startup::lHlpTable());
    // Clearing the record first leaves idNumber as the only key value. On success, help.rec holds
    // the note, which save and setState then change and put back.
    help.rec = {};
    help.rec.idNumber = id;
    return help.get(QStringLiteral("KEYIDNUMBER"));
}

Status QuickHelpStore::save(std::int32_t id, const QString& text, QuickHelpState state)
{
    if (auto s = readById(id); !s)
        return s;
    auto& help = m_context.tables().table(startup::lHlpTable());
    help.rec.helpText = text;
    help.rec.quickHelp = static_cast<std::int16_t>(state);
    return help.put();
}

Status QuickHelpStore::setState(std::int32_t id, QuickHelpState state)
{
    if (auto s = readById(id); !s)
        return s;
    auto& help = m_context.tables().table(startup::lHlpTable());
    // An unchanged state skips the write.
    if (help.rec.quickHelp == static_cast<std::int16_t>(state))
        return Status::ok();
    help.rec.quickHelp = static_cast<std::int16_t>(state);
    return help.put();
}

Status QuickHelpStore::removeRuns(std::int32_t id)
{
    auto& layout = m_context.tables().table(startup::lQckTable());
    // The view covers only the layout rows whose IDNUMBER equals `id`, in KEYIDNUMBER order.
    platform::tables::View rows(layout, QStringLiteral("KEYIDNUMBER"),
                                {{QStringLiteral("IDNUMBER"), platform::tables::CompareOp::Equal,
                                  platform::tables::Value(std::int64_t{id})}});
    if (!rows.status())
        return rows.status();
    // Rows are removed one at a time as they are reached, and RecordNotAvailable marks the end as
    // success. Callers run this inside their own transaction.
    rows.set();
    while (true) {
        const Status s = rows.next();
        if (s.is(Code::RecordNotAvailable))
            return Status::ok();
        if (!s)
            return s;
        if (auto r = rows.remove(); !r)
            return r;
    }
}

Status QuickHelpStore::remove(std::int32_t id)
{
    auto& tables = m_context.tables();
    auto& help = tables.table(startup::lHlpTable());
    auto& layout = tables.table(startup::lQckTable());
    platform::tables::Transaction txn(tables, {&help, &layout}, TransactionWaitMs);
    if (!txn.status())
        return txn.status();
    // The help record is read first, so a missing note fails before anything is removed.
    if (auto s = readById(id); !s)
        return s;
    if (auto s = help.remove(); !s)
        return s;
    if (auto s = removeRuns(id); !s)
        return s;
    return txn.commit();
}

Status QuickHelpStore::storedRuns(std::int32_t id, std::vector<QuickHelpRun>& runs)
{
    // On a failure midway through, `runs` keeps the rows read so far.
    runs.clear();
    auto& layout = m_context.tables().table(startup::lQckTable());
    platform::tables::View rows(layout, QStringLiteral("KEYIDNUMBER"),
                                {{QStringLiteral("IDNUMBER"), platform::tables::CompareOp::Equal,
                                  platform::tables::Value(std::int64_t{id})}});
    if (!rows.status())
        return rows.status();
    rows.set();
    while (true) {
        const Status s = rows.next();
        if (s.is(Code::RecordNotAvailable))
            return Status::ok();
        if (!s)
            return s;
        const auto& r = layout.rec;
        QuickHelpRun run;
        // A createType outside 1 to 4 reads back as a Text run.
        run.piece = r.createType >= 1 && r.createType <= 4
            ? static_cast<QuickHelpPiece>(r.createType)
            : QuickHelpPiece::Text;
        run.line = r.yPos;
        run.text = r.helpText;
        run.fontName = r.fontName;
        run.fontSize = r.fontSize;
        run.fontColor = r.fontColor;
        run.fontStyle = r.fontStyle;
        runs.push_back(run);
    }
}

Status QuickHelpStore::storeRuns(std::int32_t id, const std::vector<QuickHelpRun>& runs)
{
    auto& tables = m_context.tables();
    auto& help = tables.table(startup::lHlpTable());
    auto& layout = tables.table(startup::lQckTable());
    platform::tables::Transaction txn(tables, {&help, &layout}, TransactionWaitMs);
    if (!txn.status())
        return txn.status();
    if (auto s = removeRuns(id); !s)
        return s;
    int place = 0;
    int line = -1;
    for (const QuickHelpRun& run : runs) {
        place = run.line == line ? place + 1 : 0;
        line = run.line;
        auto& r = layout.rec;
        r = {};
        r.idNumber = id;
        r.fontName = run.fontName;
        r.fontColor = run.fontColor;
        r.fontStyle = run.fontStyle;
        r.fontSize = static_cast<std::int16_t>(run.fontSize);
        r.xPos = static_cast<std::int16_t>(place);
        r.yPos = static_cast<std::int16_t>(run.line);
        r.createType = static_cast<std::int16_t>(run.piece);
        // Only header rows get this colour value and centring; every other row gets 0 for both.
        r.color = run.piece == QuickHelpPiece::Header ? bgr(255, 255, 0) : 0;
        r.center = run.piece == QuickHelpPiece::Header ? 1 : 0;
        r.helpText = run.text;
        if (auto s = layout.add(); !s)
            return s;
    }
    // The note is read again and marked Stored inside the same transaction as the rows, so both
    // are committed together.
    if (auto s = readById(id); !s)
        return s;
    help.rec.quickHelp = static_cast<std::int16_t>(QuickHelpState::Stored);
    if (auto s = help.put(); !s)
        return s;
    return txn.commit();
}

// ---- The showing ---------------------------------------------------------------------------

QuickHelpShowing prepareQuickHelp(QuickHelpStore& store, const QuickHelpKey& key)
{
    QuickHelpShowing showing;
    QuickHelpNote note;
    // find's Status is used as a bool. A note that is missing, cannot be read, or has only blank
    // text shows the missing-help text and gets no noteId.
    const bool found = store.find(key, note) && !note.text.trimmed().isEmpty();
    if (!found) {
        showing.runs = layOutQuickHelp(parseQuickHelp(quickHelpMissingText()).words);
        return showing;
    }
    showing.noteId = note.id;
    if (note.state == QuickHelpState::Stored) {
        // Stored runs are used only when they can be read and there is at least one; otherwise the
        // note is laid out again.
        if (store.storedRuns(note.id, showing.runs) && !showing.runs.empty())
            return showing;
        note.state = QuickHelpState::Rebuild;   // state 1 without rows: lay out again
    }
    QuickHelpParse parse = parseQuickHelp(note.text);
    // A parse error is returned without runs, and the note's state is left as it was.
    if (parse.error) {
        showing.error = parse.error;
        return showing;
    }
    showing.runs = layOutQuickHelp(parse.words);
    // A LayOutOnly note is laid out each time without storing its runs, and its state is changed
    // to Rebuild. Any other state stores the runs, which marks the note Stored.
    if (note.state == QuickHelpState::LayOutOnly)
        (void)store.setState(note.id, QuickHelpState::Rebuild);
    else
        (void)store.storeRuns(note.id, showing.runs);   // a failure leaves the note in state 0
    return showing;
}

} // namespace shell
