// List formats in the list-format notation and their keys in [Preferences].
#include "shell/frames/browse_layout.h"

#include "platform/ini/ini_file.h"

#include <QStringList>

namespace shell::frames {

namespace {

// Every key this store reads or writes lives in this one section.
const QString Section = QStringLiteral("Preferences");

bool isAlignment(QChar c)
{
    // Either case is accepted; parse keeps the upper-case letter.
    const QChar u = c.toUpper();
    return u == QLatin1Char('L') || u == QLatin1Char('R') || u == QLatin1Char('C')
        || u == QLatin1Char('D');
}

// The text between the first pair of `mark` in `text`, or empty.
QString between(const QString& text, QChar mark)
{
    // With "~Nome~" the result is "Nome"; with a single tilde there is no pair and the result is
    // empty.
    const auto open = text.indexOf(mark);
    if (open < 0)
        return {};
    const auto close = text.indexOf(mark, open + 1);
    return close < 0 ? QString() : text.mid(open + 1, close - open - 1);
}

// One colour of "E(...)": "0FFFFH" (hexadecimal) or "65535"; -1 for an empty or unreadable one.
int colorValue(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return -1;
    bool ok = false;
    int value = -1;
    // A trailing H means hexadecimal: "0FFFFH" chops to "0FFFF", read in base 16 as 65535. A
    // negative value or one above 0xFFFFFF gives -1.
    if (t.endsWith(QLatin1Char('H'), Qt::CaseInsensitive))
        value = t.chopped(1).toInt(&ok, 16);
    else
        value = t.toInt(&ok, 10);
    return ok && value >= 0 && value <= 0xFFFFFF ? value : -1;
}

// The colours of a column's "E(text,background,selected text,selected background)", from the
// text between its parentheses.
RowColors columnColors(const QString& inside)
{
    RowColors colors;
    const QStringList parts = inside.split(QLatin1Char(','));
    // The k-th comma part goes to the k-th field; parts beyond four are ignored. "E(,0FFFFH,,)"
    // leaves text at -1 and sets background to 65535.
    int* places[] = {&colors.text, &colors.background, &colors.selectedText,
                     &colors.selectedBackground};
    for (qsizetype k = 0; k < parts.size() && k < 4; ++k)
        *places[k] = colorValue(parts[k]);
    return colors;
}

} // namespace

std::optional<ListFormat> ListFormat::parse(const QString& text)
{
    ListFormat format;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        ListColumnFormat column;
        const qsizetype start = i;
        while (i < n && text[i].isDigit())
            ++i;
        // A column must start with one to six digits followed by an alignment letter; any other
        // start rejects the whole text.
        if (i == start || i - start > 6 || i >= n || !isAlignment(text[i]))
            return std::nullopt;
        column.width = text.mid(start, i - start).toInt();
        column.alignment = text[i].toUpper();
        // rest begins at the alignment letter, so text() rebuilds each column as its width
        // followed by rest.
        const qsizetype restStart = i;
        // The column ends where the next one's width begins: a digit outside headers,
        // pictures and parentheses.
        QChar inside;   // '~' or '@' while inside a header or a picture
        int depth = 0;
        qsizetype colorsAt = -1;   // where the text of "E(" begins
        ++i;
        for (; i < n; ++i) {
            const QChar c = text[i];
            // Inside a header or picture every character is skipped, digits and parentheses too,
            // until the same mark closes it.
            if (!inside.isNull()) {
                if (c == inside)
                    inside = QChar();
                continue;
            }
            if (c == QLatin1Char('~') || c == QLatin1Char('@')) {
                // A tilde or at sign inside parentheses opens nothing.
                if (depth == 0)
                    inside = c;
                continue;
            }
            if (c == QLatin1Char('(')) {
                // Only an outermost parenthesis right after E starts colours; "L(4)" raises depth
                // but records none.
                if (depth++ == 0 && text[i - 1].toUpper() == QLatin1Char('E'))
                    colorsAt = i + 1;
            } else if (c == QLatin1Char(')')) {
                // A stray ')' keeps depth at 0 instead of going negative.
                depth = std::max(0, depth - 1);
                if (depth == 0 && colorsAt >= 0) {
                    column.colors = columnColors(text.mid(colorsAt, i - colorsAt));
                    colorsAt = -1;
                }
            } else if (depth == 0 && c.isDigit())
                break;
        }
        // An unclosed header, picture or parenthesis rejects the whole format.
        if (!inside.isNull() || depth != 0)
            return std::nullopt;
        column.rest = text.mid(restStart, i - restStart);
        column.header = between(column.rest, QLatin1Char('~'));
        column.picture = between(column.rest, QLatin1Char('@'));
        format.columns.push_back(std::move(column));
    }
    if (format.columns.empty())
        return std::nullopt;
    return format;
}

QString ListFormat::text() const
{
    QString out;
    for (const auto& c : columns)
        out += QString::number(c.width) + c.rest;
    return out;
}

std::optional<ListFormat> ListFormat::withWidths(const std::vector<int>& widths) const
{
    if (widths.size() != columns.size())
        return std::nullopt;
    ListFormat out = *this;
    for (std::size_t i = 0; i < widths.size(); ++i)
        out.columns[i].width = std::max(widths[i], 1);
    return out;
}

QString browseFormatKey(int number, const QString& procedure, const QString& control)
{
    // The second arg fills %2 and %3: number 3, "Cli" and "List" give "ktBrowseFormat3_Cli_List".
    return QStringLiteral("ktBrowseFormat%1_%2_%3").arg(number).arg(procedure, control);
}

QString selectedTabKey(int number, const QString& procedure, const QString& sheet)
{
    return QStringLiteral("ktSelectedTab%1_%2_%3").arg(number).arg(procedure, sheet);
}

BrowseLayoutStore::BrowseLayoutStore(QString iniPath, int number, QString procedure)
    : m_iniPath(std::move(iniPath)), m_number(number), m_procedure(std::move(procedure))
{
}

QString BrowseLayoutStore::restoreFormat(const QString& control, const QString& designed) const
{
    const platform::ini::IniFile ini(m_iniPath);
    const QString key = browseFormatKey(m_number, m_procedure, control);
    const QString defaultKey = key + QStringLiteral("_Default");
    // The stored value is cut to ValueLimit characters before it is compared or parsed.
    const QString stored = ini.value(Section, key, QString()).left(ValueLimit);
    const auto storedDefault = ini.value(Section, defaultKey);
    // The stored format is used only when it is not empty, its "_Default" matches the design, and
    // it parses.
    if (!stored.isEmpty() && storedDefault && *storedDefault == designed
        && ListFormat::parse(stored))
        return stored;
    // The designed format is returned even when this write fails, and a design longer than
    // ValueLimit is never stored as the default.
    if ((!storedDefault || *storedDefault != designed) && designed.size() <= ValueLimit)
        (void)platform::ini::IniFile(m_iniPath).setValue(Section, defaultKey, designed);
    return designed;
}

bool BrowseLayoutStore::saveFormat(const QString& control, const QString& current) const
{
    // A format too long for the key is not written at all.
    if (current.size() > ValueLimit)
        return false;
    return platform::ini::IniFile(m_iniPath).setValue(
        Section, browseFormatKey(m_number, m_procedure, control), current);
}

int BrowseLayoutStore::selectedTab(const QString& sheet) const
{
    const int tab = platform::ini::IniFile(m_iniPath).intValue(
        Section, selectedTabKey(m_number, m_procedure, sheet), 0);
    // A negative stored number reads as 0, the same as an absent key.
    return std::max(tab, 0);
}

bool BrowseLayoutStore::saveSelectedTab(const QString& sheet, int tab) const
{
    return platform::ini::IniFile(m_iniPath).setValue(
        Section, selectedTabKey(m_number, m_procedure, sheet), QString::number(tab));
}

} // namespace shell::frames
