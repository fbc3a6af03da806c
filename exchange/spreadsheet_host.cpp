// The spreadsheet host over libxlsxwriter.
#include "exchange/spreadsheet_host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <vector>

namespace exchange {

namespace {

// Put in front of the member text of any member, setting or program id that this host cannot
// handle.
const QString NotSupported = QStringLiteral("não suportado");

// The first colours of the spreadsheet's default palette, by colour index.
std::optional<std::uint32_t> paletteColour(int index)
{
    // Index 1 gives 0x000000 and index 5 gives 0x0000FF. Any index outside 1 to 8 gives no colour,
    // and the saved font then keeps its default colour.
    static const std::uint32_t colours[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00,
                                            0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
    if (index < 1 || index > 8)
        return std::nullopt;
    return colours[index - 1];
}

// The spreadsheet's alignment codes, as a byte or as the constants: general, left, centre, right.
int alignmentOf(std::int64_t code)
{
    // Every form of left, centre and right comes down to 2, 3 or 4. Any other code gives 0, and
    // save() then sets no alignment.
    switch (code) {
    case 2: case -4131: return 2;
    case 3: case -4108: case 244: return 3;
    case 4: case -4152: return 4;
    default: return 0;
    }
}

// Letters count in base 26 with A as 1, and the result is made zero-based: "A" gives 0, "Z" gives
// 25, "AA" gives 26 * 1 + 1 - 1 = 26. Empty text, more than three letters, or anything outside A
// to Z after upper-casing gives nothing.
std::optional<int> columnOfLetters(const QString& letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return std::nullopt;
    int column = 0;
    for (const QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return std::nullopt;
        column = column * 26 + (u - u'A' + 1);
    }
    return column - 1;
}

const QString* textArgument(const AutomationMember& m, std::size_t i)
{
    // Quoted and plain arguments both count as text; only a number argument is refused.
    if (i >= m.arguments.size() || m.arguments[i].kind == AutomationArgument::Kind::Number)
        return nullptr;
    return &m.arguments[i].text;
}

std::optional<std::int64_t> numberArgument(const AutomationMember& m, std::size_t i)
{
    if (i >= m.arguments.size() || m.arguments[i].kind != AutomationArgument::Kind::Number)
        return std::nullopt;
    return m.arguments[i].number;
}

std::int64_t numberOf(const AutomationValue& v)
{
    if (const auto* n = std::get_if<std::int64_t>(&v))
        return *n;
    bool ok = false;
    // A text is read as a decimal number and cut toward zero: "12.9" gives 12 and "-1.5" gives -1.
    // Text that is not a number gives 0.
    const double d = std::get<QString>(v).trimmed().toDouble(&ok);
    return ok ? static_cast<std::int64_t>(d) : 0;
}

double realOf(const AutomationValue& v)
{
    if (const auto* n = std::get_if<std::int64_t>(&v))
        return static_cast<double>(*n);
    return std::get<QString>(v).trimmed().toDouble();
}

} // namespace

struct SpreadsheetHost::Sheet {
    // A std::map orders these row by row and then column by column, and save() writes the cells in
    // that order.
    std::map<std::pair<int, int>, Cell> cells;   // (row, column), from 0
    std::map<int, double> widths;
    int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;   // the range selected
    // Set by a columns select and reset by any range or cell select. While set, a column width
    // goes to these columns rather than to the range's columns.
    std::optional<std::pair<int, int>> columns;   // the columns selected, when they were
    std::array<QString, 6> headersFooters;
    int paper = 0;
    bool landscape = false;
    std::array<std::optional<double>, 4> margins;   // top, bottom, left, right, in points
};

SpreadsheetHost::SpreadsheetHost() = default;
SpreadsheetHost::~SpreadsheetHost() = default;

std::optional<std::pair<int, int>> SpreadsheetHost::cellAddress(const QString& address)
{
    // Only the part before ':' is read. The leading letters name the column and the rest must be a
    // row from 1 to 1048576. "B12" gives (11, 1), while "$A$1" fails because '$' is not a letter.
    const QString first = address.section(QLatin1Char(':'), 0, 0).trimmed();
    qsizetype split = 0;
    while (split < first.size() && first.at(split).isLetter())
        ++split;
    const auto column = columnOfLetters(first.left(split));
    bool ok = false;
    const int row = first.mid(split).toInt(&ok);
    if (!column || !ok || row < 1 || row > 1048576)
        return std::nullopt;
    return std::pair(row - 1, *column);
}

AutomationAnswer SpreadsheetHost::unsupported(const AutomationMember& m) const
{
    return AutomationAnswer::fail(NotSupported + QStringLiteral(": ") + m.text());
}

AutomationAnswer SpreadsheetHost::needWorkbook() const
{
    return AutomationAnswer::fail(QStringLiteral("Nenhuma pasta de trabalho aberta na planilha."));
}

AutomationAnswer SpreadsheetHost::create(const QString& programId)
{
    if (programId.compare(QLatin1String("Excel.Application"), Qt::CaseInsensitive) != 0)
        return AutomationAnswer::fail(NotSupported + QStringLiteral(": ") + programId);
    m_running = true;
    return {};
}

void SpreadsheetHost::deactivate()
{
    m_running = false;
    m_sheet.reset();
}

AutomationAnswer SpreadsheetHost::selectRange(const QString& range)
{
    // The first corner comes from the text before ':', because cellAddress reads only that part,
    // and the second from the text after it. A single cell is both corners.
    const QString last = range.contains(QLatin1Char(':')) ? range.section(QLatin1Char(':'), 1)
                                                          : range;
    const auto a = cellAddress(range);
    const auto b = cellAddress(last);
    if (!a || !b)
        return AutomationAnswer::fail(QStringLiteral("Endereço de célula inválido: %1").arg(range));
    // Corners are put in order, so "B3:A1" selects rows 0 to 2 and columns 0 to 1.
    m_sheet->firstRow = std::min(a->first, b->first);
    m_sheet->lastRow = std::max(a->first, b->first);
    m_sheet->firstColumn = std::min(a->second, b->second);
    m_sheet->lastColumn = std::max(a->second, b->second);
    m_sheet->columns.reset();
    // "-1" is the text every successful select answers.
    return {QStringLiteral("-1"), {}};
}

AutomationAnswer SpreadsheetHost::read(const AutomationMember& m)
{
    // Answered even with no application, as the text "No ole automation interface" rather than a
    // failure.
    if (m.path == QLatin1String("Application.Version"))
        return {m_running ? QStringLiteral("16.0") : QStringLiteral("No ole automation interface"),
                {}};
    if (!m_running)
        return {QStringLiteral("No ole automation interface"), {}};
    if (m.path == QLatin1String("CentimetersToPoints(?)")) {
        const auto cm = numberArgument(m, 0);
        // 72 points to 2.54 cm: 2 cm gives "56.69". A missing number argument counts as 0 and
        // gives "0.00".
        return {QString::number(static_cast<double>(cm.value_or(0)) * 72.0 / 2.54, 'f', 2), {}};
    }
    if (!m_sheet)
        return needWorkbook();
    if (m.path == QLatin1String("Range(?).Select")) {
        if (const QString* range = textArgument(m, 0))
            return selectRange(*range);
    } else if (m.path == QLatin1String("Cells(?,?).Select")) {
        const auto row = numberArgument(m, 0);
        const auto column = numberArgument(m, 1);
        // A missing, zero or negative row or column falls through to the unsupported answer below.
        // A valid one selects that single cell, zero-based.
        if (row && column && *row >= 1 && *column >= 1) {
            m_sheet->firstRow = m_sheet->lastRow = static_cast<int>(*row - 1);
            m_sheet->firstColumn = m_sheet->lastColumn = static_cast<int>(*column - 1);
            m_sheet->columns.reset();
            return {QStringLiteral("-1"), {}};
        }
    } else if (m.path == QLatin1String("Columns(?).Select")) {
        if (const QString* text = textArgument(m, 0)) {
            // "A003", "A:C": the columns of the address.
            const auto letters = [](const QString& part) {
                QString l;
                for (const QChar c : part.trimmed()) {
                    if (!c.isLetter())
                        break;
                    l += c;
                }
                return columnOfLetters(l);
            };
            const auto a = letters(text->section(QLatin1Char(':'), 0, 0));
            const auto b = text->contains(QLatin1Char(':'))
                ? letters(text->section(QLatin1Char(':'), 1))
                : a;
            if (a && b) {
                m_sheet->columns = std::pair(std::min(*a, *b), std::max(*a, *b));
                return {QStringLiteral("-1"), {}};
            }
        } else if (const auto column = numberArgument(m, 0); column && *column >= 1) {
            m_sheet->columns = std::pair(static_cast<int>(*column - 1),
                                         static_cast<int>(*column - 1));
            return {QStringLiteral("-1"), {}};
        }
        return AutomationAnswer::fail(QStringLiteral("Colunas inválidas: %1").arg(m.text()));
    } else if (m.path == QLatin1String("ActiveCell.Value")) {
        // Reads the top-left cell of the range. A cell never written answers empty text.
        const auto it = m_sheet->cells.find({m_sheet->firstRow, m_sheet->firstColumn});
        return {it == m_sheet->cells.end() ? QString() : it->second.text, {}};
    }
    return unsupported(m);
}

AutomationAnswer SpreadsheetHost::invoke(const AutomationMember& m,
                                         const std::optional<AutomationValue>& payload)
{
    if (!m_running)
        return AutomationAnswer::fail(QStringLiteral("Planilha não iniciada."));
    // Accepted without doing anything.
    if (m.path == QLatin1String("Application.Activate"))
        return {};
    if (m.path == QLatin1String("Workbooks.Add")) {
        // Replaces any earlier workbook, so all cells, widths and page settings written before are
        // lost.
        m_sheet = std::make_unique<Sheet>();
        return {};
    }
    if (!m_sheet)
        return needWorkbook();
    // A paste with no payload falls through to the unsupported answer.
    if (m.path == QLatin1String("ActiveSheet.Paste") && payload) {
        m_sheet->cells[{m_sheet->firstRow, m_sheet->firstColumn}].text =
            automationValueText(*payload);
        return {};
    }
    if (m.path == QLatin1String("ActiveWorkbook.SaveAs(?)"))
        if (const QString* file = textArgument(m, 0))
            return save(*file);
    return unsupported(m);
}

AutomationAnswer SpreadsheetHost::write(const AutomationMember& m, const AutomationValue& value)
{
    // These application settings change nothing here. They succeed as long as the application is
    // running, even with no workbook.
    if (m.path == QLatin1String("Visible") || m.path == QLatin1String("Application.WindowState")
        || m.path == QLatin1String("DisplayAlerts")
        || m.path == QLatin1String("ScreenUpdating"))
        return m_running ? AutomationAnswer{} : AutomationAnswer::fail(
                               QStringLiteral("Planilha não iniciada."));
    if (!m_running)
        return AutomationAnswer::fail(QStringLiteral("Planilha não iniciada."));
    if (!m_sheet)
        return needWorkbook();
    Sheet& s = *m_sheet;
    if (m.path == QLatin1String("ActiveCell.FormulaR1C1")) {
        // Whatever the text says ("=1+1" included), the cell holds it as text.
        s.cells[{s.firstRow, s.firstColumn}].text = automationValueText(value);
        return {};
    }
    if (m.path == QLatin1String("Selection.Columns.ColumnWidth")) {
        // With no columns selected, the width goes to every column of the selected range. A
        // negative width is stored as 0, which save() turns into a hidden column.
        const auto [first, last] = s.columns.value_or(std::pair(s.firstColumn, s.lastColumn));
        for (int c = first; c <= last; ++c)
            s.widths[c] = std::max(0.0, realOf(value));
        return {};
    }
    if (m.path.startsWith(QLatin1String("Selection.")))
        return setFormat(m.path.mid(10), value);
    if (m.path.startsWith(QLatin1String("ActiveSheet.PageSetup.")))
        return setPageSetup(m.path.mid(22), value);
    return unsupported(m);
}

AutomationAnswer SpreadsheetHost::setFormat(const QString& what, const AutomationValue& value)
{
    Sheet& s = *m_sheet;
    std::function<void(Format&)> change;
    // The value is turned into a change once and then applied to every cell in the range. An
    // unknown member returns before any cell is touched.
    if (what == QLatin1String("HorizontalAlignment"))
        change = [a = alignmentOf(numberOf(value))](Format& f) { f.align = a; };
    else if (what == QLatin1String("Font.Bold"))
        change = [on = numberOf(value) != 0](Format& f) { f.bold = on; };
    else if (what == QLatin1String("Font.Italic"))
        change = [on = numberOf(value) != 0](Format& f) { f.italic = on; };
    else if (what == QLatin1String("Font.Underline"))
        change = [on = numberOf(value) != 0](Format& f) { f.underline = on; };
    else if (what == QLatin1String("Font.Name"))
        change = [name = automationValueText(value).trimmed()](Format& f) { f.font = name; };
    else if (what == QLatin1String("Font.Size"))
        change = [size = static_cast<int>(numberOf(value))](Format& f) { f.size = size; };
    else if (what == QLatin1String("Font.ColorIndex"))
        change = [index = static_cast<int>(numberOf(value))](Format& f) { f.colorIndex = index; };
    else
        return unsupported({QStringLiteral("Selection.") + what, {}});
    for (int r = s.firstRow; r <= s.lastRow; ++r)
        for (int c = s.firstColumn; c <= s.lastColumn; ++c)
            change(s.cells[{r, c}].format);
    return {};
}

AutomationAnswer SpreadsheetHost::setPageSetup(const QString& what, const AutomationValue& value)
{
    Sheet& s = *m_sheet;
    static const char* const texts[] = {"LeftHeader", "CenterHeader", "RightHeader",
                                        "LeftFooter", "CenterFooter", "RightFooter"};
    for (std::size_t i = 0; i < 6; ++i)
        if (what == QLatin1String(texts[i])) {
            s.headersFooters[i] = automationValueText(value);
            return {};
        }
    static const char* const margins[] = {"TopMargin", "BottomMargin", "LeftMargin",
                                          "RightMargin"};
    for (std::size_t i = 0; i < 4; ++i)
        if (what == QLatin1String(margins[i])) {
            // Margins are kept in points, as given; save() converts them to inches.
            s.margins[i] = realOf(value);
            return {};
        }
    if (what == QLatin1String("PaperSize")) {
        s.paper = static_cast<int>(numberOf(value));
        return {};
    }
    if (what == QLatin1String("Orientation")) {
        // Only 2 means landscape; any other value leaves the sheet portrait.
        s.landscape = numberOf(value) == 2;
        return {};
    }
    return unsupported({QStringLiteral("ActiveSheet.PageSetup.") + what, {}});
}

// Written to a temporary file beside the target, which then replaces it: a failed save leaves
// an earlier file as it was.
AutomationAnswer SpreadsheetHost::save(const QString& file) const
{
    const Sheet& s = *m_sheet;
    const QString temporary = file + QStringLiteral(".tmp");
    const QByteArray temporaryName = QFile::encodeName(temporary);
    lxw_workbook* book = workbook_new(temporaryName.constData());
    if (!book)
        return AutomationAnswer::fail(QStringLiteral("Não foi possível criar \"%1\".").arg(file));
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Plan1");

    // One library format is made for each distinct Format and shared by every cell that has it. A
    // cell whose Format is the default gets no format at all.
    std::map<Format, lxw_format*> formats;
    const auto formatOf = [&](const Format& f) -> lxw_format* {
        if (f == Format{})
            return nullptr;
        if (const auto it = formats.find(f); it != formats.end())
            return it->second;
        lxw_format* made = workbook_add_format(book);
        if (f.bold)
            format_set_bold(made);
        if (f.italic)
            format_set_italic(made);
        if (f.underline)
            format_set_underline(made, LXW_UNDERLINE_SINGLE);
        if (!f.font.isEmpty())
            format_set_font_name(made, f.font.toUtf8().constData());
        if (f.size > 0)
            format_set_font_size(made, f.size);
        if (const auto colour = paletteColour(f.colorIndex))
            format_set_font_color(made, *colour);
        if (f.align == 2)
            format_set_align(made, LXW_ALIGN_LEFT);
        else if (f.align == 3)
            format_set_align(made, LXW_ALIGN_CENTER);
        else if (f.align == 4)
            format_set_align(made, LXW_ALIGN_RIGHT);
        formats[f] = made;
        return made;
    };

    for (const auto& [column, width] : s.widths) {
        lxw_row_col_options hidden{};
        hidden.hidden = 1;
        const auto c = static_cast<lxw_col_t>(column);
        // A width of 0 or less hides the column at the default width instead of giving it zero
        // width.
        if (width <= 0)
            worksheet_set_column_opt(sheet, c, c, LXW_DEF_COL_WIDTH, nullptr, &hidden);
        else
            worksheet_set_column(sheet, c, c, width, nullptr);
    }
    for (const auto& [at, cell] : s.cells) {
        const auto row = static_cast<lxw_row_t>(at.first);
        const auto column = static_cast<lxw_col_t>(at.second);
        lxw_format* format = formatOf(cell.format);
        // An empty cell is still written blank so that its format is kept.
        if (cell.text.isEmpty())
            worksheet_write_blank(sheet, row, column, format);
        else
            worksheet_write_string(sheet, row, column, cell.text.toUtf8().constData(), format);
    }
    if (s.paper > 0)
        worksheet_set_paper(sheet, static_cast<std::uint8_t>(s.paper));
    if (s.landscape)
        worksheet_set_landscape(sheet);
    // Margins are set only when at least one was given; any margin never given is passed as -1.
    if (std::any_of(s.margins.begin(), s.margins.end(), [](const auto& m) { return bool(m); })) {
        const auto inches = [](const std::optional<double>& points) {
            return points ? *points / 72.0 : -1.0;
        };
        // The library takes left, right, top and bottom, so the stored order top, bottom, left,
        // right is passed as indices 2, 3, 0, 1. For example, 36 points becomes 0.5 inch.
        worksheet_set_margins(sheet, inches(s.margins[2]), inches(s.margins[3]),
                              inches(s.margins[0]), inches(s.margins[1]));
    }
    // Joins the left, centre and right parts, each after its section code, and skips empty parts.
    // A left part "A" and a right part "B" give "&LA&RB".
    const auto joined = [&](std::size_t first) {
        QString text;
        const char* codes[] = {"&L", "&C", "&R"};
        for (std::size_t i = 0; i < 3; ++i)
            if (!s.headersFooters[first + i].isEmpty())
                text += QLatin1String(codes[i]) + s.headersFooters[first + i];
        return text.toUtf8();
    };
    if (const QByteArray header = joined(0); !header.isEmpty())
        worksheet_set_header(sheet, header.constData());
    if (const QByteArray footer = joined(3); !footer.isEmpty())
        worksheet_set_footer(sheet, footer.constData());

    // The file is written to disk only here, so library errors from the calls above show up in
    // this result.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        // The temporary file is removed on failure, and the target file is never touched.
        QFile::remove(temporary);
        return AutomationAnswer::fail(QStringLiteral("Não foi possível gravar \"%1\": %2")
                                          .arg(file, QString::fromUtf8(lxw_strerror(closed))));
    }
    // Only a completed temporary file is renamed onto the target name.
    if (std::rename(temporaryName.constData(), QFile::encodeName(file).constData()) != 0) {
        QFile::remove(temporary);
        return AutomationAnswer::fail(QStringLiteral("Não foi possível gravar \"%1\".").arg(file));
    }
    return {};
}

} // namespace exchange
