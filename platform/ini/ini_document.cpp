// Parsing, lookup and line-preserving changes of one INI file's contents.
#include "platform/ini/ini_document.h"

#include "platform/codepage/codepage.h"

#include <QStringDecoder>

#include <algorithm>

namespace platform::ini {

namespace {

// Compared with the first three bytes of file contents in fromBytes and written back in toBytes;
// the BOM never reaches the decoded text.
constexpr char Utf8Bom[] = "\xEF\xBB\xBF";

// Files written by programs older than UTF-8 are Windows-1252; any byte sequence that is not
// valid UTF-8 is taken as such.
QString decodeUtf8OrWindows1252(QByteArrayView bytes)
{
    // Stateless keeps nothing between calls, so one call on the whole contents decides validity
    // through hasError().
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // One invalid sequence anywhere sends the whole file to Windows-1252, not just the bad bytes.
    return decodeCodePage(bytes, SingleByteCodePage::Cp1252);
}

bool isBlank(QChar ch)
{
    // LF is absent because fromText has already split on it; CR counts as blank so a lone CR at a
    // line's edge is trimmed from names and values.
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\v' || ch == u'\f';
}

QString trimBlanks(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.sliced(from, to - from).toString();
}

bool sameName(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

bool isQuote(QChar ch)
{
    return ch == u'"' || ch == u'\'';
}

bool wrappedInQuotes(const QString& value)
{
    // Needs two characters, so a lone quote is not taken as a wrapped empty value; "'abc'" is
    // wrapped, "\"abc'" is not.
    return value.size() >= 2 && isQuote(value.front()) && value.back() == value.front();
}

QString unquote(const QString& value)
{
    return wrappedInQuotes(value) ? value.sliced(1, value.size() - 2) : value;
}

// The text to store so that reading it back gives `value` again.
QString quoteForWrite(const QString& value)
{
    const bool blankAtEnds = !value.isEmpty() && (isBlank(value.front()) || isBlank(value.back()));
    // Example: " x" is stored as "\" x\"" and "\"a\"" as "\"\"a\"\"". value() trims and then
    // strips one pair, giving " x" and "\"a\"" back.
    return blankAtEnds || wrappedInQuotes(value) ? u'"' + value + u'"' : value;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

} // namespace

// Every line starts as Kind::Other, and most early returns keep that. Example: "  Name = Joe"
// gives start 2, equals 7, key "Name" and valueStart 9.
IniDocument::Line IniDocument::parseLine(QString text, QString end)
{
    Line line;
    line.text = std::move(text);
    line.end = std::move(end);
    qsizetype start = 0;
    while (start < line.text.size() && isBlank(line.text[start]))
        ++start;
    if (start == line.text.size())
        return line;
    const QChar first = line.text[start];
    if (first == u'[') {
        const qsizetype close = line.text.indexOf(u']', start + 1);
        // indexOf starts at start + 1, so close is -1 or at least 1. A "[" line without "]" stays
        // Other even if it holds "=".
        if (close > 0) {
            line.kind = Kind::Section;
            line.name = trimBlanks(QStringView(line.text).sliced(start + 1, close - start - 1));
        }
        return line;
    }
    if (first == u';')
        return line;
    const qsizetype equals = line.text.indexOf(u'=', start);
    if (equals < 0)
        return line;
    QString key = trimBlanks(QStringView(line.text).sliced(start, equals - start));
    if (key.isEmpty())
        return line;
    line.kind = Kind::Key;
    line.name = std::move(key);
    line.valueStart = equals + 1;
    while (line.valueStart < line.text.size() && isBlank(line.text[line.valueStart]))
        ++line.valueStart;
    return line;
}

IniDocument IniDocument::fromBytes(QByteArrayView bytes)
{
    const bool bom = bytes.startsWith(QByteArrayView(Utf8Bom, 3));
    // Stripping the BOM first keeps it out of the first line, where it would become part of a
    // section or key name.
    IniDocument doc = fromText(decodeUtf8OrWindows1252(bom ? bytes.sliced(3) : bytes));
    doc.m_utf8Bom = bom;
    return doc;
}

IniDocument IniDocument::fromText(const QString& text)
{
    IniDocument doc;
    bool inSection = false;
    qsizetype pos = 0;
    // Splits on LF only, recording a CR just before it in `end`. A text ending in LF adds no empty
    // final line; empty text gives no lines.
    while (pos < text.size()) {
        qsizetype newline = text.indexOf(u'\n', pos);
        QString lineText;
        QString end;
        if (newline < 0) {
            lineText = text.sliced(pos);
            pos = text.size();
        } else {
            qsizetype contentEnd = newline;
            end = QStringLiteral("\n");
            if (contentEnd > pos && text[contentEnd - 1] == u'\r') {
                --contentEnd;
                end = QStringLiteral("\r\n");
            }
            lineText = text.sliced(pos, contentEnd - pos);
            pos = newline + 1;
        }
        Line line = parseLine(std::move(lineText), std::move(end));
        if (line.kind == Kind::Section)
            inSection = true;
        else if (line.kind == Kind::Key && !inSection)
            line.kind = Kind::Other;   // before the first section: kept, never read
        doc.m_lines.append(std::move(line));
    }
    return doc;
}

QString IniDocument::toText() const
{
    QString text;
    for (const auto& line : m_lines) {
        text += line.text;
        text += line.end;
    }
    return text;
}

QByteArray IniDocument::toBytes() const
{
    QByteArray bytes = m_utf8Bom ? QByteArray(Utf8Bom, 3) : QByteArray();
    // Always UTF-8, even for a file read as Windows-1252.
    bytes += toText().toUtf8();
    return bytes;
}

qsizetype IniDocument::findSection(const QString& section) const
{
    // Only the first header matching without case is returned; findKey and sectionEnd then limit
    // every lookup to that copy.
    const QString name = trimBlanks(section);
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Kind::Section && sameName(m_lines[i].name, name))
            return i;
    }
    return -1;
}

qsizetype IniDocument::sectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    // Returns m_lines.size() for the last section, so loops up to it cover the file's tail.
    while (i < m_lines.size() && m_lines[i].kind != Kind::Section)
        ++i;
    return i;
}

qsizetype IniDocument::findKey(qsizetype header, const QString& key) const
{
    const QString name = trimBlanks(key);
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (m_lines[i].kind == Kind::Key && sameName(m_lines[i].name, name))
            return i;
    }
    return -1;
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return std::nullopt;
    const qsizetype at = findKey(header, key);
    if (at < 0)
        return std::nullopt;
    const Line& line = m_lines[at];
    // The value runs to the end of the line. Example: "Name = ' Joe '" is trimmed to "' Joe '" and
    // unquoted to " Joe ".
    return unquote(trimBlanks(QStringView(line.text).sliced(line.valueStart)));
}

QString IniDocument::value(const QString& section, const QString& key,
                           const QString& defaultValue) const
{
    return value(section, key).value_or(defaultValue);
}

QStringList IniDocument::sections() const
{
    QStringList names;
    for (const auto& line : m_lines) {
        if (line.kind != Kind::Section)
            continue;
        // Keeps the first spelling: "[Main]" then "[MAIN]" gives only "Main".
        if (!names.contains(line.name, Qt::CaseInsensitive))
            names.append(line.name);
    }
    return names;
}

bool IniDocument::hasSection(const QString& section) const
{
    return findSection(section) >= 0;
}

QList<IniEntry> IniDocument::entries(const QString& section) const
{
    QList<IniEntry> result;
    const qsizetype header = findSection(section);
    if (header < 0)
        return result;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line& line = m_lines[i];
        if (line.kind != Kind::Key)
            continue;
        const bool seen = std::any_of(result.cbegin(), result.cend(), [&](const IniEntry& e) {
            return sameName(e.key, line.name);
        });
        if (!seen)
            result.append({line.name, *value(section, line.name)});
    }
    return result;
}

QString IniDocument::newLineEnd() const
{
    // A file of one line without an end, or no lines, has no end to copy, so CR LF is used.
    if (m_lines.isEmpty() || m_lines.front().end.isEmpty())
        return QStringLiteral("\r\n");
    return m_lines.front().end;
}

void IniDocument::appendLine(const QString& text)
{
    // Without an end on the old last line, the new line would be joined to it by toText().
    if (!m_lines.isEmpty() && m_lines.back().end.isEmpty())
        m_lines.back().end = newLineEnd();
    m_lines.append(parseLine(text, newLineEnd()));
}

bool IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = trimBlanks(section);
    const QString keyName = trimBlanks(key);
    // A "]" would end the section name early; "=" would split the key; a key starting with "[" or
    // ";" would parse as a header or comment. An empty section name passes and writes "[]".
    if (hasLineBreak(sectionName) || sectionName.contains(u']') || keyName.isEmpty()
        || hasLineBreak(keyName) || keyName.contains(u'=') || keyName.front() == u'['
        || keyName.front() == u';' || hasLineBreak(value))
        return false;

    const QString stored = quoteForWrite(value);
    const qsizetype header = findSection(sectionName);
    if (header < 0) {
        // A blank separating line goes in only when the file is not empty and its last line is not
        // already blank.
        if (!m_lines.isEmpty() && !trimBlanks(m_lines.back().text).isEmpty())
            appendLine(QString());
        appendLine(u'[' + sectionName + u']');
        appendLine(keyName + u'=' + stored);
        return true;
    }
    if (const qsizetype at = findKey(header, keyName); at >= 0) {
        Line& line = m_lines[at];
        // Keeps the key's spelling, blanks around "=" and the line end; only the value after
        // valueStart is replaced. Example: "Name = Joe" becomes "Name = " + stored.
        line.text = line.text.left(line.valueStart) + stored;
        return true;
    }
    // After the section's last key, so blank lines and comments that lead into the next
    // section stay in front of it.
    qsizetype insertAt = header + 1;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        // Without any key, insertAt stays header + 1, just under the header.
        if (m_lines[i].kind == Kind::Key)
            insertAt = i + 1;
    }
    const QString lineEnd = newLineEnd();
    // insertAt - 1 is at least the header. If it is the file's last line without an end, it gets
    // one here.
    if (m_lines[insertAt - 1].end.isEmpty())
        m_lines[insertAt - 1].end = lineEnd;
    m_lines.insert(insertAt, parseLine(keyName + u'=' + stored, lineEnd));
    return true;
}

bool IniDocument::removeKey(const QString& section, const QString& key)
{
    const qsizetype header = findSection(section);
    if (header < 0)
        return false;
    bool removed = false;
    // findKey runs again after each removal because removeAt shifts later indices. Only duplicates
    // in the first matching section go.
    for (qsizetype at = findKey(header, key); at >= 0; at = findKey(header, key)) {
        m_lines.removeAt(at);
        removed = true;
    }
    return removed;
}

bool IniDocument::removeSection(const QString& section)
{
    bool removed = false;
    // findSection runs again after each removal, so every copy of the section goes. Each removal
    // takes comments and blank lines up to the next header.
    for (qsizetype header = findSection(section); header >= 0; header = findSection(section)) {
        m_lines.remove(header, sectionEnd(header) - header);
        removed = true;
    }
    return removed;
}

} // namespace platform::ini
