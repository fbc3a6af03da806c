// The spreadsheet automation object and the recording host.
#include "exchange/office_automation.h"

#include "platform/codepage/text_clip.h"

namespace exchange {

namespace {

using A = AutomationArgument;

// Each '?' in path is a slot that AutomationMember::text fills, in order, from arguments.
AutomationMember member(const QString& path, std::vector<AutomationArgument> arguments = {})
{
    return {path, std::move(arguments)};
}

// Same as the QString overload, for literal paths, read as Latin-1.
AutomationMember member(const char* path, std::vector<AutomationArgument> arguments = {})
{
    return {QString::fromLatin1(path), std::move(arguments)};
}

// The formatting targets: the selection, a range, a cell, a row, columns by text or by number.
AutomationMember onSelection(const char* name)
{
    // Targets the current selection, so the result depends on whatever the last select call chose.
    return member(QStringLiteral("Selection.") + QLatin1String(name));
}

// Addresses the range directly by its quoted text; unlike SelectRange it does not change the
// selection.
AutomationMember onRange(const QString& range, const char* name)
{
    return member(QStringLiteral("Range(?).") + QLatin1String(name), {A::quoted(range)});
}

AutomationMember onCell(std::int32_t row, std::int32_t column, const char* name)
{
    return member(QStringLiteral("Cells(?,?).") + QLatin1String(name), {A::of(row), A::of(column)});
}

AutomationMember onRow(std::int32_t row, const char* name)
{
    return member(QStringLiteral("Rows(?).") + QLatin1String(name), {A::of(row)});
}

AutomationMember onColumns(const QString& columns, const char* name)
{
    return member(QStringLiteral("Columns(?).") + QLatin1String(name), {A::quoted(columns)});
}

AutomationMember onColumn(std::int32_t column, const char* name)
{
    return member(QStringLiteral("Columns(?).") + QLatin1String(name), {A::of(column)});
}

// Booleans travel as the integers 1 and 0, not as text.
AutomationValue flag(bool on)
{
    return std::int64_t{on ? 1 : 0};
}

AutomationValue value(std::int64_t n)
{
    return n;
}

} // namespace

QString automationValueText(const AutomationValue& v)
{
    if (const auto* n = std::get_if<std::int64_t>(&v))
        return QString::number(*n);
    return std::get<QString>(v);
}

// Walks the path once and replaces each '?' with the next argument; for example
// "Cells(?,?).Select" with 3 and 2 gives "Cells(3,2).Select". A '?' left over after the arguments
// run out stays literal, and extra arguments are dropped.
QString AutomationMember::text() const
{
    QString out;
    std::size_t next = 0;
    for (const QChar c : path) {
        if (c != u'?' || next >= arguments.size()) {
            out += c;
            continue;
        }
        const AutomationArgument& a = arguments[next++];
        switch (a.kind) {
        case AutomationArgument::Kind::Number: out += QString::number(a.number); break;
        case AutomationArgument::Kind::Quoted:
            // Quoted text goes between double quotes as it stands; Plain text is inserted bare, so
            // the caller writes it exactly as it should appear.
            out += QLatin1Char('"') + a.text + QLatin1Char('"');
            break;
        case AutomationArgument::Kind::Plain: out += a.text; break;
        }
    }
    return out;
}

// ---- The recording host ----

std::vector<QString> RecordingAutomationHost::members() const
{
    // Only read, call and write entries are listed; create, locale, exceptions and deactivate
    // entries stay in entries but are left out here.
    std::vector<QString> out;
    for (const Entry& e : entries)
        if (e.kind == QLatin1String("read") || e.kind == QLatin1String("call")
            || e.kind == QLatin1String("write"))
            out.push_back(e.member);
    return out;
}

AutomationAnswer RecordingAutomationHost::create(const QString& programId)
{
    entries.push_back({QStringLiteral("create"), programId, {}});
    // While created is set, reads with no scripted answer return defaultAnswer instead of the
    // no-interface text.
    created = true;
    return {};
}

void RecordingAutomationHost::setLocale(int locale)
{
    entries.push_back({QStringLiteral("locale"), QString::number(locale), {}});
}

void RecordingAutomationHost::setReportExceptions(bool report)
{
    entries.push_back({QStringLiteral("exceptions"), QString::number(report ? 1 : 0), {}});
}

void RecordingAutomationHost::deactivate()
{
    entries.push_back({QStringLiteral("deactivate"), {}, {}});
    // After deactivate, reads fall back to the no-interface text again, which GetProperty turns
    // into "0".
    created = false;
}

AutomationAnswer RecordingAutomationHost::read(const AutomationMember& m)
{
    const QString text = m.text();
    given.push_back(m);
    entries.push_back({QStringLiteral("read"), text, {}});
    // Scripted answers are keyed by the full member text after substitution and any prefix, for
    // example "Cells(3,2).Select".
    if (const auto it = answers.find(text); it != answers.end())
        return {it->second, {}};
    return {created ? defaultAnswer : QStringLiteral("No ole automation interface"), {}};
}

AutomationAnswer RecordingAutomationHost::invoke(const AutomationMember& m,
                                                 const std::optional<AutomationValue>& payload)
{
    given.push_back(m);
    entries.push_back({QStringLiteral("call"), m.text(),
                       payload ? std::optional(automationValueText(*payload)) : std::nullopt});
    return {};
}

AutomationAnswer RecordingAutomationHost::write(const AutomationMember& m,
                                                const AutomationValue& v)
{
    given.push_back(m);
    entries.push_back({QStringLiteral("write"), m.text(), automationValueText(v)});
    return {};
}

// ---- Primitives ----

AutomationMember OfficeAutomation::withPrefix(const AutomationMember& m) const
{
    // Only the path gets the prefix; arguments are kept. GetProperty, Invoke and SetProperty all
    // pass members through here, so a prefix also applies to application-level paths.
    if (m_prefix.isEmpty())
        return m;
    AutomationMember prefixed = m;
    prefixed.path = m_prefix + m.path;
    return prefixed;
}

void OfficeAutomation::note(const AutomationAnswer& answer)
{
    // Only the first failure is kept; later failures are ignored while m_failure holds text.
    if (!answer.ok() && m_failure.isEmpty())
        m_failure = answer.failure;
}

bool OfficeAutomation::started()
{
    // Every primitive checks this first; without a host each call notes the same message, but note
    // keeps just the first.
    if (m_host)
        return true;
    note(AutomationAnswer::fail(QStringLiteral("Planilha não iniciada.")));
    return false;
}

QString OfficeAutomation::GetProperty(const AutomationMember& m)
{
    // Without a host the answer is "0", so numeric readers return 0 and IsRunning reports not
    // running.
    if (!started())
        return QStringLiteral("0");
    const AutomationAnswer answer = m_host->read(withPrefix(m));
    note(answer);
    // Answers are cut to AnswerLength characters before any use.
    QString text = answer.text.left(AnswerLength);
    // A host that holds no application answers that; it reads as 0.
    if (platform::clipped(text).compare(QLatin1String("No ole automation interface"),
                                        Qt::CaseInsensitive)
        == 0)
        text = QStringLiteral("0");
    return text;
}

void OfficeAutomation::Invoke(const AutomationMember& m,
                              const std::optional<AutomationValue>& payload)
{
    if (!started())
        return;
    note(m_host->invoke(withPrefix(m), payload));
}

void OfficeAutomation::SetProperty(const AutomationMember& m, const AutomationValue& v)
{
    if (!started())
        return;
    note(m_host->write(withPrefix(m), v));
}

void OfficeAutomation::SetPrefix(const QString& prefix)
{
    // The prefix is clipped and then cut to PrefixLength characters before it is prepended to any
    // path.
    m_prefix = platform::clipped(prefix).left(PrefixLength);
}

void OfficeAutomation::ClearPrefix()
{
    m_prefix.clear();
}

// Reads an optional leading sign and then digits, ignoring anything after them: "12.5" gives 12,
// "-7 pt" gives -7, and "abc", "-" or "" give 0. An answer word such as "True" also gives 0.
std::int32_t OfficeAutomation::answerNumber(const QString& answer)
{
    const QString t = answer.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    const qsizetype digits = end;
    while (end < t.size() && t[end].isDigit())
        ++end;
    if (end == digits)
        return 0;
    bool ok = false;
    const qlonglong n = t.left(end).toLongLong(&ok);
    // A digit run too long for 64 bits fails toLongLong and gives 0; a value that fits 64 bits but
    // not 32 is narrowed by the cast.
    return ok ? static_cast<std::int32_t>(n) : 0;
}

std::int32_t OfficeAutomation::readNumber(const AutomationMember& m)
{
    return answerNumber(GetProperty(m));
}

std::uint8_t OfficeAutomation::readByte(const AutomationMember& m)
{
    // Keeps the low byte only: 300 reads as 44 and -1 as 255.
    return static_cast<std::uint8_t>(readNumber(m) & 0xFF);
}

// Selecting is done by reading the Select member as a property, not by Invoke; the first 19
// characters of its answer are kept in m_object.
void OfficeAutomation::select(const AutomationMember& m)
{
    m_object = GetProperty(m).left(19);
}

// ---- Lifecycle ----

void OfficeAutomation::CreateApplication()
{
    // Without a host nothing is created; after a create the locale is sent at once, so later calls
    // run under it.
    if (!m_host)
        return;
    note(m_host->create(QStringLiteral("Excel.Application")));
    SetLocale();
}

void OfficeAutomation::SetLocale()
{
    if (m_host)
        m_host->setLocale(1033);
}

// The host is stored first because every later call checks m_host. The application is created only
// when no version can be read, then activated if asked, and visibility is written in every case.
void OfficeAutomation::Init(AutomationHost* host, bool create, bool activate, bool visible)
{
    m_host = host;
    if (create && IsRunning() == 0)
        CreateApplication();
    if (activate)
        Activate();
    SetVisible(visible);
}

std::uint8_t OfficeAutomation::IsRunning()
{
    // A host with no application answers the no-interface text, which reads as 0, so only a
    // readable non-zero version counts as running; "16.0" reads as 16.
    return GetVersion() != 0 ? 1 : 0;
}

std::int32_t OfficeAutomation::GetVersion()
{
    return readNumber(member("Application.Version"));
}

std::int32_t OfficeAutomation::GetVisible()
{
    return readNumber(member("Visible"));
}

void OfficeAutomation::SetVisible(bool visible)
{
    SetProperty(member("Visible"), flag(visible));
}

void OfficeAutomation::Activate()
{
    Invoke(member("Application.Activate"));
}

void OfficeAutomation::Maximize()
{
    SetProperty(member("Application.WindowState"), value(1));
}

void OfficeAutomation::Minimize()
{
    SetProperty(member("Application.WindowState"), value(2));
}

void OfficeAutomation::SetReportExceptions(bool report)
{
    if (m_host)
        m_host->setReportExceptions(report);
}

void OfficeAutomation::Quit()
{
    // Quit is sent before deactivate so the host still has the application when it receives it; a
    // recording host then answers reads with the no-interface text.
    Invoke(member("Quit"));
    if (m_host)
        m_host->deactivate();
}

// ---- Workbooks, windows and sheets ----

void OfficeAutomation::NewWorkbook()
{
    Invoke(member("Workbooks.Add"));
}

void OfficeAutomation::NewWorkbook(const QString& templateFile)
{
    Invoke(member("Workbooks.Add(?)", {A::quoted(templateFile)}));
}

void OfficeAutomation::OpenWorkbook(const QString& file)
{
    // A blank or all-space file name opens a new empty workbook instead.
    if (file.trimmed().isEmpty()) {
        NewWorkbook();
        return;
    }
    Invoke(member("Workbooks.Open(?)", {A::quoted(file)}));
}

void OfficeAutomation::SaveAs(const QString& file)
{
    Invoke(member("ActiveWorkbook.SaveAs(?)", {A::quoted(file)}));
}

void OfficeAutomation::SaveAs(const QString& file, std::int32_t format, const QString& password,
                              const QString& readOnlyRecommended, std::uint8_t createBackup)
{
    // The password and the read-only flag are inserted as plain text, so the caller passes them
    // already in the form the host expects; file and backup flag are quoted or numeric.
    Invoke(member("Application.ActiveWorkbook.SaveAs(?,?,?,1,?,?,1)",
                  {A::quoted(file), A::of(format), A::plain(password),
                   A::plain(readOnlyRecommended), A::of(createBackup)}));
}

void OfficeAutomation::CloseWindow(std::uint8_t v)
{
    Invoke(member("ActiveWindow.Close(?)", {A::of(v)}));
}

void OfficeAutomation::AddSheets(std::uint8_t count)
{
    // Invoked count times; a count of zero adds nothing.
    for (int i = 0; i < count; ++i)
        Invoke(member("Sheets.Add"));
}

void OfficeAutomation::SelectSheet(std::int16_t index)
{
    Invoke(member("Sheets(?).Select", {A::of(index)}));
}

void OfficeAutomation::SelectSheet(const QString& name)
{
    Invoke(member("Sheets(?).Select", {A::quoted(name)}));
}

void OfficeAutomation::SetSheetName(std::int16_t index, const QString& name)
{
    // The sheet name is cut to its first 31 characters before it is written.
    SetProperty(member("Sheets(?).Name", {A::of(index)}), name.left(31));
}

QString OfficeAutomation::GetSheetName()
{
    return GetProperty(member("ActiveSheet.Name"));
}

QString OfficeAutomation::GetSheetName(std::int16_t index)
{
    return GetProperty(member("Sheets(?).Name", {A::of(index)}));
}

std::int32_t OfficeAutomation::GetSheetIndex()
{
    return readNumber(member("ActiveSheet.Index"));
}

std::int32_t OfficeAutomation::GetSheetIndex(const QString& name)
{
    return readNumber(member("Sheets(?).Index", {A::quoted(name)}));
}

std::int32_t OfficeAutomation::GetSheetCount()
{
    return readNumber(member("Sheets.Count"));
}

void OfficeAutomation::PrintOut(std::uint8_t copies)
{
    // The empty positional slots leave those arguments out; only the copy count fills the third
    // slot.
    Invoke(member("ActiveSheet.PrintOut(,,?,,,,,)", {A::of(copies)}));
}

void OfficeAutomation::Protect(const QString& password)
{
    // The password is clipped before it is quoted into the call.
    Invoke(member("ActiveSheet.Protect(?,1,1,1)", {A::quoted(platform::clipped(password))}));
}

void OfficeAutomation::SetLocked(const QString& range, bool locked)
{
    // Changes the selection: afterwards the selection is the locked range, which later
    // Selection-based calls act on.
    SelectRange(range);
    SetProperty(member("Selection.Locked"), flag(locked));
}

// ---- Selecting ----

void OfficeAutomation::SelectRange(const QString& range)
{
    select(member("Range(?).Select", {A::quoted(range)}));
}

void OfficeAutomation::SelectCell(std::int32_t row, std::int32_t column)
{
    select(member("Cells(?,?).Select", {A::of(row), A::of(column)}));
}

void OfficeAutomation::SelectColumns(const QString& columns)
{
    select(member("Columns(?).Select", {A::quoted(columns)}));
}

void OfficeAutomation::SelectColumns(std::int32_t column)
{
    select(member("Columns(?).Select", {A::of(column)}));
}

void OfficeAutomation::SelectRows(std::int32_t row)
{
    select(member("Rows(?).Select", {A::of(row)}));
}

void OfficeAutomation::InsertColumns(const QString& columns)
{
    SelectColumns(columns);
    // Selects first, so the insert acts on the named columns, and the selection stays there after
    // it.
    Invoke(member("Selection.Insert(?)", {A::of(-4161)}));
}

void OfficeAutomation::InsertColumns(std::int32_t column)
{
    SelectColumns(column);
    Invoke(member("Selection.Insert(?)", {A::of(-4161)}));
}

void OfficeAutomation::InsertRows(std::int32_t row)
{
    SelectRows(row);
    Invoke(member("Selection.Insert(?)", {A::of(-4121)}));
}

// ---- Cell contents ----

void OfficeAutomation::SetFormula(const QString& text)
{
    // Writes to the active cell only, so the overloads below select their target before calling
    // it.
    SetProperty(member("ActiveCell.FormulaR1C1"), text);
}

void OfficeAutomation::SetFormula(const QString& range, const QString& text)
{
    SelectRange(range);
    SetFormula(text);
}

void OfficeAutomation::SetFormula(std::int32_t row, std::int32_t column, const QString& text)
{
    SelectCell(row, column);
    SetFormula(text);
}

// The text goes to the host with the paste itself, never through the system clipboard.
void OfficeAutomation::PasteText(const QString& text)
{
    // The text rides along as the invoke payload and reaches the host together with the paste
    // member.
    Invoke(member("ActiveSheet.Paste"), AutomationValue(text));
}

void OfficeAutomation::PasteText(const QString& range, const QString& text)
{
    SelectRange(range);
    PasteText(text);
}

void OfficeAutomation::PasteText(std::int32_t row, std::int32_t column, const QString& text)
{
    SelectCell(row, column);
    PasteText(text);
}

QString OfficeAutomation::GetValue()
{
    // The value is read through GetProperty, so it is cut to AnswerLength and a no-interface
    // answer reads as "0".
    return GetProperty(member("ActiveCell.Value"));
}

QString OfficeAutomation::GetValue(const QString& range)
{
    // Moves the selection to the range before reading, so the read comes from its active cell.
    SelectRange(range);
    return GetValue();
}

QString OfficeAutomation::GetValue(std::int32_t row, std::int32_t column)
{
    SelectCell(row, column);
    return GetValue();
}

void OfficeAutomation::WriteOrReplace(const QString& first, const QString& second,
                                      std::uint8_t matchCase, std::uint8_t mode)
{
    // Mode 1 goes to the cell named by first and writes second there as a formula; any other mode
    // replaces first with second in every cell, with matchCase as the third argument.
    if (mode == 1) {
        Invoke(member("Application.Goto(?)", {A::quoted(first)}));
        SetFormula(second);
        return;
    }
    Invoke(member("Cells.Replace(?,?,1,1,?)",
                  {A::quoted(first), A::quoted(second), A::of(matchCase)}));
}

// ---- Formatting ----

void OfficeAutomation::SetWrapText(std::uint8_t v)
{
    // This overload acts on the current selection; the range and cell overloads below address
    // their target directly without selecting it.
    SetProperty(onSelection("WrapText"), value(v));
}

void OfficeAutomation::SetWrapText(const QString& range, std::uint8_t v)
{
    SetProperty(onRange(range, "WrapText"), value(v));
}

void OfficeAutomation::SetWrapText(std::int32_t row, std::int32_t column, std::uint8_t v)
{
    SetProperty(onCell(row, column, "WrapText"), value(v));
}

std::uint8_t OfficeAutomation::GetWrapText()
{
    // Read through readByte, so only the low byte of the answer is returned.
    return readByte(onSelection("WrapText"));
}

std::uint8_t OfficeAutomation::GetWrapText(const QString& range)
{
    return readByte(onRange(range, "WrapText"));
}

std::uint8_t OfficeAutomation::GetWrapText(std::int32_t row, std::int32_t column)
{
    return readByte(onCell(row, column, "WrapText"));
}

void OfficeAutomation::SetVerticalAlignment(std::uint8_t v)
{
    SetProperty(onSelection("VerticalAlignment"), value(v));
}

void OfficeAutomation::SetVerticalAlignment(const QString& range, std::uint8_t v)
{
    SetProperty(onRange(range, "VerticalAlignment"), value(v));
}

void OfficeAutomation::SetVerticalAlignment(std::int32_t row, std::int32_t column, std::uint8_t v)
{
    SetProperty(onCell(row, column, "VerticalAlignment"), value(v));
}

std::uint8_t OfficeAutomation::GetVerticalAlignment()
{
    return readByte(onSelection("VerticalAlignment"));
}

std::uint8_t OfficeAutomation::GetVerticalAlignment(const QString& range)
{
    return readByte(onRange(range, "VerticalAlignment"));
}

std::uint8_t OfficeAutomation::GetVerticalAlignment(std::int32_t row, std::int32_t column)
{
    return readByte(onCell(row, column, "VerticalAlignment"));
}

void OfficeAutomation::SetHorizontalAlignment(std::uint8_t v)
{
    SetProperty(onSelection("HorizontalAlignment"), value(v));
}

void OfficeAutomation::SetHorizontalAlignment(const QString& range, std::uint8_t v)
{
    SetProperty(onRange(range, "HorizontalAlignment"), value(v));
}

void OfficeAutomation::SetHorizontalAlignment(std::int32_t row, std::int32_t column,
                                              std::uint8_t v)
{
    SetProperty(onCell(row, column, "HorizontalAlignment"), value(v));
}

std::uint8_t OfficeAutomation::GetHorizontalAlignment()
{
    return readByte(onSelection("HorizontalAlignment"));
}

std::uint8_t OfficeAutomation::GetHorizontalAlignment(const QString& range)
{
    return readByte(onRange(range, "HorizontalAlignment"));
}

std::uint8_t OfficeAutomation::GetHorizontalAlignment(std::int32_t row, std::int32_t column)
{
    return readByte(onCell(row, column, "HorizontalAlignment"));
}

void OfficeAutomation::SetNumberFormat(const QString& format)
{
    SetProperty(onSelection("NumberFormat"), format);
}

void OfficeAutomation::SetNumberFormat(const QString& range, const QString& format)
{
    SetProperty(onRange(range, "NumberFormat"), format);
}

void OfficeAutomation::SetNumberFormat(std::int32_t row, std::int32_t column,
                                       const QString& format)
{
    SetProperty(onCell(row, column, "NumberFormat"), format);
}

void OfficeAutomation::SetRowHeight(std::int32_t height)
{
    // Widths and heights are whole numbers on the way in and out: a height answered as "15.75"
    // reads back as 15.
    SetProperty(onSelection("Rows.RowHeight"), value(height));
}

void OfficeAutomation::SetRowHeight(std::int32_t row, std::int32_t height)
{
    SetProperty(onRow(row, "RowHeight"), value(height));
}

std::int32_t OfficeAutomation::GetRowHeight()
{
    return readNumber(onSelection("Rows.RowHeight"));
}

std::int32_t OfficeAutomation::GetRowHeight(std::int32_t row)
{
    return readNumber(onRow(row, "RowHeight"));
}

void OfficeAutomation::SetColumnWidth(std::int32_t width)
{
    SetProperty(onSelection("Columns.ColumnWidth"), value(width));
}

void OfficeAutomation::SetColumnWidth(const QString& columns, std::int32_t width)
{
    SetProperty(onColumns(columns, "ColumnWidth"), value(width));
}

void OfficeAutomation::SetColumnWidth(std::int32_t column, std::int32_t width)
{
    SetProperty(onColumn(column, "ColumnWidth"), value(width));
}

std::int32_t OfficeAutomation::GetColumnWidth()
{
    return readNumber(onSelection("Columns.ColumnWidth"));
}

std::int32_t OfficeAutomation::GetColumnWidth(const QString& columns)
{
    return readNumber(onColumns(columns, "ColumnWidth"));
}

std::int32_t OfficeAutomation::GetColumnWidth(std::int32_t column)
{
    return readNumber(onColumn(column, "ColumnWidth"));
}

void OfficeAutomation::SetMergeCells(std::uint8_t v)
{
    SetProperty(onSelection("MergeCells"), value(v));
}

void OfficeAutomation::Merge()
{
    SetMergeCells(1);
}

void OfficeAutomation::Merge(const QString& range)
{
    SetProperty(onRange(range, "MergeCells"), value(1));
}

void OfficeAutomation::MergeAndCenter(const QString& range)
{
    // Selects the range, writes the alignment code to it, then merges, so the selection ends on
    // the merged range.
    SelectRange(range);
    SetProperty(onSelection("HorizontalAlignment"), value(-4108));
    Invoke(onSelection("Merge"));
}

void OfficeAutomation::AutoFitRows()
{
    Invoke(onSelection("Rows.AutoFit"));
}

void OfficeAutomation::AutoFitRows(std::int32_t row)
{
    Invoke(onRow(row, "AutoFit"));
}

void OfficeAutomation::AutoFitColumns()
{
    Invoke(onSelection("Columns.AutoFit"));
}

void OfficeAutomation::AutoFitColumns(const QString& columns)
{
    Invoke(onColumns(columns, "AutoFit"));
}

void OfficeAutomation::AutoFitColumns(std::int32_t column)
{
    Invoke(onColumn(column, "AutoFit"));
}

void OfficeAutomation::AutoFilter()
{
    Invoke(onSelection("AutoFilter"));
}

void OfficeAutomation::AutoFilter(const QString& range)
{
    Invoke(onRange(range, "AutoFilter"));
}

void OfficeAutomation::AutoFormat(std::uint8_t format)
{
    // The format code fills the first slot; the six remaining arguments are fixed at 1.
    Invoke(member("Selection.AutoFormat(?,1,1,1,1,1,1)", {A::of(format)}));
}

void OfficeAutomation::AutoFormat(const QString& range, std::uint8_t format)
{
    SelectRange(range);
    AutoFormat(format);
}

// ---- Font ----

void OfficeAutomation::SetFontBold(bool bold)
{
    SetProperty(member("Selection.Font.Bold"), flag(bold));
}

void OfficeAutomation::SetFontItalic(bool italic)
{
    SetProperty(member("Selection.Font.Italic"), flag(italic));
}

void OfficeAutomation::SetFontUnderline(bool underline)
{
    SetProperty(member("Selection.Font.Underline"), flag(underline));
}

void OfficeAutomation::SetFontName(const QString& name)
{
    SetProperty(member("Selection.Font.Name"), name);
}

void OfficeAutomation::SetFontSize(std::int16_t size)
{
    SetProperty(member("Selection.Font.Size"), value(size));
}

void OfficeAutomation::SetFontColorIndex(std::int32_t)
{
}

void OfficeAutomation::SetFont(const QString& name, std::int16_t size, std::int32_t colour,
                               bool bold, bool italic, std::uint8_t alignment)
{
    // A blank name keeps the current font name; size, bold and italic are written every time, and
    // an alignment of 0 leaves alignment alone.
    if (!name.trimmed().isEmpty())
        SetFontName(name);
    SetFontSize(size);
    SetFontBold(bold);
    SetFontItalic(italic);
    SetFontColorIndex(colour);
    if (alignment != 0)
        SetAlignment(alignment);
}

std::int32_t OfficeAutomation::GetFontBold()
{
    return readNumber(member("Selection.Font.Bold"));
}

std::int32_t OfficeAutomation::GetFontItalic()
{
    return readNumber(member("Selection.Font.Italic"));
}

std::int32_t OfficeAutomation::GetFontUnderline()
{
    return readNumber(member("Selection.Font.Underline"));
}

QString OfficeAutomation::GetFontName()
{
    return GetProperty(member("Selection.Font.Name"));
}

std::int32_t OfficeAutomation::GetFontColorIndex()
{
    return readNumber(member("Selection.Font.ColorIndex"));
}

std::int32_t OfficeAutomation::GetFontSize()
{
    return readNumber(member("Selection.Font.Size"));
}

// ---- Application and selection ----

void OfficeAutomation::Copy()
{
    Invoke(member("Selection.Copy"));
}

void OfficeAutomation::Cut()
{
    Invoke(member("Selection.Cut"));
}

void OfficeAutomation::Paste()
{
    Invoke(member("Selection.Paste"));
}

void OfficeAutomation::SetDisplayAlerts(bool alerts)
{
    SetProperty(member("DisplayAlerts"), flag(alerts));
}

std::int32_t OfficeAutomation::GetDisplayAlerts()
{
    return readNumber(member("DisplayAlerts"));
}

void OfficeAutomation::SetScreenUpdating(bool updating)
{
    SetProperty(member("ScreenUpdating"), flag(updating));
}

void OfficeAutomation::RunMacro(const QString& macro)
{
    // The macro name goes in unquoted, so the caller supplies any quotes the host needs.
    Invoke(member("Application.Run(?)", {A::plain(macro)}));
}

QString OfficeAutomation::GetInternational(std::int16_t index)
{
    // Returns the answer text for the given index as read; no number conversion is done.
    return GetProperty(member("Application.International(?)", {A::of(index)}));
}

// ---- Page set-up ----

void OfficeAutomation::SetHeadersFooters(const QString& leftHeader, const QString& centerHeader,
                                         const QString& rightHeader, const QString& leftFooter,
                                         const QString& centerFooter, const QString& rightFooter)
{
    // The six texts are written in a fixed order to the active sheet's page set-up.
    SetProperty(member("ActiveSheet.PageSetup.LeftHeader"), leftHeader);
    SetProperty(member("ActiveSheet.PageSetup.CenterHeader"), centerHeader);
    SetProperty(member("ActiveSheet.PageSetup.RightHeader"), rightHeader);
    SetProperty(member("ActiveSheet.PageSetup.LeftFooter"), leftFooter);
    SetProperty(member("ActiveSheet.PageSetup.CenterFooter"), centerFooter);
    SetProperty(member("ActiveSheet.PageSetup.RightFooter"), rightFooter);
}

// Paper and margins belong to the sheet's page set-up, as the headers and footers do.
void OfficeAutomation::SetPaper(std::uint8_t size, std::uint8_t orientation)
{
    SetProperty(member("ActiveSheet.PageSetup.PaperSize"), value(size));
    SetProperty(member("ActiveSheet.PageSetup.Orientation"), value(orientation));
}

void OfficeAutomation::SetMargins(std::int16_t top, std::int16_t bottom, std::int16_t left,
                                  std::int16_t right)
{
    // Each margin is paired with its page set-up path so one loop converts and writes all four.
    const std::pair<std::int16_t, const char*> margins[] = {
        {top, "ActiveSheet.PageSetup.TopMargin"},
        {bottom, "ActiveSheet.PageSetup.BottomMargin"},
        {left, "ActiveSheet.PageSetup.LeftMargin"},
        {right, "ActiveSheet.PageSetup.RightMargin"}};
    for (const auto& [centimetres, target] : margins) {
        // The host converts centimetres to points; its answer text is written back unchanged as
        // the margin, so without a host the read gives "0" and the write is skipped.
        const QString points = GetProperty(member("CentimetersToPoints(?)", {A::of(centimetres)}));
        SetProperty(member(target), points);
    }
}

// ---- Charts ----

void OfficeAutomation::AddChart(std::int16_t type, std::uint8_t location, const QString& name)
{
    // The chart is added before its type is set and it is placed, because both later calls act on
    // the active chart the add creates.
    Invoke(member("Charts.Add"));
    SetProperty(member("ActiveChart.ChartType"), value(type));
    Invoke(member("ActiveChart.Location(?, ?)", {A::of(location), A::quoted(name)}));
}

void OfficeAutomation::formatArea(const char* selectMember, std::int16_t borderColour,
                                  std::int16_t borderWeight, std::int16_t lineStyle,
                                  std::int16_t interiorColour, std::int16_t patternColour,
                                  std::int16_t pattern)
{
    // The chart element is selected first, since all six writes that follow go to the current
    // selection.
    Invoke(member(selectMember));
    SetProperty(member("Selection.Border.ColorIndex"), value(borderColour));
    SetProperty(member("Selection.Border.Weight"), value(borderWeight));
    SetProperty(member("Selection.Border.LineStyle"), value(lineStyle));
    SetProperty(member("Selection.Interior.ColorIndex"), value(interiorColour));
    SetProperty(member("Selection.Border.PatternColorIndex"), value(patternColour));
    SetProperty(member("Selection.Border.Pattern"), value(pattern));
}

void OfficeAutomation::FormatPlotArea(std::int16_t borderColour, std::int16_t borderWeight,
                                      std::int16_t lineStyle, std::int16_t interiorColour,
                                      std::int16_t patternColour, std::int16_t pattern)
{
    // Same writes as FormatChartArea, aimed at the plot area instead.
    formatArea("ActiveChart.PlotArea.Select", borderColour, borderWeight, lineStyle,
               interiorColour, patternColour, pattern);
}

void OfficeAutomation::FormatChartArea(std::int16_t borderColour, std::int16_t borderWeight,
                                       std::int16_t lineStyle, std::int16_t interiorColour,
                                       std::int16_t patternColour, std::int16_t pattern)
{
    formatArea("ActiveChart.ChartArea.Select", borderColour, borderWeight, lineStyle,
               interiorColour, patternColour, pattern);
}

void OfficeAutomation::SetLegendPosition(std::int16_t position)
{
    // The legend is selected so that the position write on the selection reaches it.
    Invoke(member("ActiveChart.Legend.Select"));
    SetProperty(member("Selection.Position"), value(position));
}

void OfficeAutomation::SetSeriesAxisGroup(std::int16_t series, std::int16_t group)
{
    SetProperty(member("ActiveChart.SeriesCollection(?).AxisGroup", {A::of(series)}),
                value(group));
}

std::int32_t OfficeAutomation::GetSeriesCount()
{
    return readNumber(member("ActiveChart.SeriesCollection.Count"));
}

void OfficeAutomation::SetChartTitle(const QString& text)
{
    // HasTitle is switched on before the text is written so the title object exists when it is
    // set.
    Invoke(member("ActiveChart.ChartArea.Select"));
    SetProperty(member("ActiveChart.HasTitle"), value(1));
    SetProperty(member("ActiveChart.ChartTitle.Characters.Text"), text);
}

void OfficeAutomation::writeAxisTitle(int axis, const QString& text)
{
    // Callers pass axis 1, 2 or 3; the second index is fixed at 1 for both writes.
    Invoke(member("ActiveChart.ChartArea.Select"));
    SetProperty(member("ActiveChart.Axes(?,1).HasTitle", {A::of(axis)}), value(1));
    SetProperty(member("ActiveChart.Axes(?,1).AxisTitle.Characters.Text", {A::of(axis)}), text);
}

void OfficeAutomation::SetCategoryAxisTitle(const QString& text)
{
    writeAxisTitle(1, text);
}

void OfficeAutomation::SetValueAxisTitle(const QString& text)
{
    writeAxisTitle(2, text);
}

void OfficeAutomation::SetSeriesAxisTitle(const QString& text)
{
    writeAxisTitle(3, text);
}

void OfficeAutomation::SetGridlines(std::uint8_t axis, std::uint8_t major, std::uint8_t minor)
{
    // The same axis index addresses both gridline flags; major and minor are written as given.
    Invoke(member("ActiveChart.PlotArea.Select"));
    SetProperty(member("ActiveChart.Axes(?).HasMajorGridlines", {A::of(axis)}), value(major));
    SetProperty(member("ActiveChart.Axes(?).HasMinorGridlines", {A::of(axis)}), value(minor));
}

void OfficeAutomation::ApplyDataLabels(std::uint8_t type)
{
    Invoke(member("ActiveChart.ApplyDataLabels(?)", {A::of(type)}));
}

void OfficeAutomation::ShowDataTable(bool show)
{
    // The legend-key flag follows the table flag, so hiding the table also clears it.
    SetProperty(member("ActiveChart.HasDataTable"), flag(show));
    SetProperty(member("ActiveChart.DataTable.ShowLegendKey"), flag(show));
}

} // namespace exchange
