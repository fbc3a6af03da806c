#pragma once
// OfficeAutomation: the spreadsheet automation object. Each operation names members of the
// spreadsheet's object model ("Workbooks.Add", "Range("A1").Select", "Selection.Font.Bold") and
// hands them to a host that reads, calls or writes them. A member is program text with typed
// argument slots: caller text only ever fills a slot (a range, a file name, a cell's text), so
// it cannot change which member is named; nothing goes through the clipboard.
//
// Hosts: RecordingAutomationHost keeps every member it was given (tests, and a trace of what an
// export asked for); the spreadsheet host (spreadsheet_host.h) builds a workbook file.

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace exchange {

// A value written to a member: a number or a text.
using AutomationValue = std::variant<std::int64_t, QString>;
QString automationValueText(const AutomationValue& value);

// One argument of a member.
struct AutomationArgument {
    enum class Kind {
        Number,   // written in decimal
        Quoted,   // a text between double quotes
        Plain,    // a text written as it stands (still one argument)
    };
    Kind kind = Kind::Number;
    std::int64_t number = 0;
    QString text;

    static AutomationArgument of(std::int64_t n) { return {Kind::Number, n, {}}; }
    static AutomationArgument quoted(QString t) { return {Kind::Quoted, 0, std::move(t)}; }
    static AutomationArgument plain(QString t) { return {Kind::Plain, 0, std::move(t)}; }
};

// A member: its path as the program writes it, each "?" standing for one argument in order
// ("Range(?).Select", "Cells(?,?).Select"), and the arguments.
struct AutomationMember {
    QString path;
    std::vector<AutomationArgument> arguments;
    // The member text: each "?" replaced by its argument ("Range("A1").Select").
    QString text() const;
};

// What a host answers: a text, or why it could not do what was asked.
struct AutomationAnswer {
    QString text;
    QString failure;
    bool ok() const { return failure.isEmpty(); }
    static AutomationAnswer fail(QString why) { return {{}, std::move(why)}; }
};

// Where the members go.
class AutomationHost {
public:
    virtual ~AutomationHost() = default;
    // The host's own settings: the application it holds, the locale of its calls, whether it
    // shows failing calls, and letting the application go.
    virtual AutomationAnswer create(const QString& programId) = 0;
    virtual void setLocale(int locale) = 0;
    virtual void setReportExceptions(bool report) = 0;
    virtual void deactivate() = 0;
    // Reads a member (a property, or a select), calls a method (`payload`: the text a paste
    // puts in the sheet), writes a property.
    virtual AutomationAnswer read(const AutomationMember& member) = 0;
    virtual AutomationAnswer invoke(const AutomationMember& member,
                                    const std::optional<AutomationValue>& payload) = 0;
    virtual AutomationAnswer write(const AutomationMember& member,
                                   const AutomationValue& value) = 0;
};

// A host that keeps what it was given, in order, and answers reads from a script.
class RecordingAutomationHost final : public AutomationHost {
public:
    struct Entry {
        // "create", "locale", "exceptions", "deactivate", "read", "call", "write"
        QString kind;
        QString member;    // the member text, or the host setting's value
        std::optional<QString> value;   // what a write wrote, or what a paste pasted
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    std::vector<Entry> entries;
    std::vector<AutomationMember> given;   // the members read, called and written, as given
    // Answers of reads by member text; other reads answer "No ole automation interface" until
    // an application is created, then `defaultAnswer`.
    std::map<QString, QString> answers;
    QString defaultAnswer = QStringLiteral("0");
    bool created = false;

    // The member texts of the entries, in order (reads, calls and writes only).
    std::vector<QString> members() const;

    AutomationAnswer create(const QString& programId) override;
    void setLocale(int locale) override;
    void setReportExceptions(bool report) override;
    void deactivate() override;
    AutomationAnswer read(const AutomationMember& member) override;
    AutomationAnswer invoke(const AutomationMember& member,
                            const std::optional<AutomationValue>& payload) override;
    AutomationAnswer write(const AutomationMember& member, const AutomationValue& value) override;
};

// The automation object. Operations never stop at a failed step, as the application's own
// methods do not; the first failure since clearFailure() is kept for the caller to check.
class OfficeAutomation {
public:
    static constexpr int PrefixLength = 255;
    static constexpr int AnswerLength = 255;

    // Primitives: the prefix goes in front of every member path.
    QString GetProperty(const AutomationMember& member);
    void Invoke(const AutomationMember& member,
                const std::optional<AutomationValue>& payload = std::nullopt);
    void SetProperty(const AutomationMember& member, const AutomationValue& value);
    void SetPrefix(const QString& prefix);
    void ClearPrefix();
    const QString& prefix() const { return m_prefix; }

    // Lifecycle.
    void CreateApplication();
    void SetLocale();
    void Init(AutomationHost* host, bool create, bool activate, bool visible);
    std::uint8_t IsRunning();
    std::int32_t GetVersion();
    std::int32_t GetVisible();
    void SetVisible(bool visible);
    void Activate();
    void Maximize();
    void Minimize();
    void SetReportExceptions(bool report);
    void Quit();

    // Workbooks, windows and sheets.
    void NewWorkbook();
    void NewWorkbook(const QString& templateFile);
    void OpenWorkbook(const QString& file);
    void SaveAs(const QString& file);
    void SaveAs(const QString& file, std::int32_t format, const QString& password,
                const QString& readOnlyRecommended, std::uint8_t createBackup);
    void CloseWindow(std::uint8_t value);
    void AddSheets(std::uint8_t count);
    void SelectSheet(std::int16_t index);
    void SelectSheet(const QString& name);
    void SetSheetName(std::int16_t index, const QString& name);
    QString GetSheetName();
    QString GetSheetName(std::int16_t index);
    std::int32_t GetSheetIndex();
    std::int32_t GetSheetIndex(const QString& name);
    std::int32_t GetSheetCount();
    void PrintOut(std::uint8_t copies);
    void Protect(const QString& password);
    void SetLocked(const QString& range, bool locked);

    // Selecting.
    void SelectRange(const QString& range);
    void SelectCell(std::int32_t row, std::int32_t column);
    void SelectColumns(const QString& columns);
    void SelectColumns(std::int32_t column);
    void SelectRows(std::int32_t row);
    void InsertColumns(const QString& columns);
    void InsertColumns(std::int32_t column);
    void InsertRows(std::int32_t row);
    // The answer of the last select.
    const QString& object() const { return m_object; }

    // Cell contents.
    void SetFormula(const QString& text);
    void SetFormula(const QString& range, const QString& text);
    void SetFormula(std::int32_t row, std::int32_t column, const QString& text);
    void PasteText(const QString& text);
    void PasteText(const QString& range, const QString& text);
    void PasteText(std::int32_t row, std::int32_t column, const QString& text);
    QString GetValue();
    QString GetValue(const QString& range);
    QString GetValue(std::int32_t row, std::int32_t column);
    void WriteOrReplace(const QString& first, const QString& second, std::uint8_t matchCase,
                        std::uint8_t mode);

    // Formatting of the selection, a range, a cell, a row or columns.
    void SetWrapText(std::uint8_t value);
    void SetWrapText(const QString& range, std::uint8_t value);
    void SetWrapText(std::int32_t row, std::int32_t column, std::uint8_t value);
    std::uint8_t GetWrapText();
    std::uint8_t GetWrapText(const QString& range);
    std::uint8_t GetWrapText(std::int32_t row, std::int32_t column);
    void SetVerticalAlignment(std::uint8_t value);
    void SetVerticalAlignment(const QString& range, std::uint8_t value);
    void SetVerticalAlignment(std::int32_t row, std::int32_t column, std::uint8_t value);
    std::uint8_t GetVerticalAlignment();
    std::uint8_t GetVerticalAlignment(const QString& range);
    std::uint8_t GetVerticalAlignment(std::int32_t row, std::int32_t column);
    void SetHorizontalAlignment(std::uint8_t value);
    void SetHorizontalAlignment(const QString& range, std::uint8_t value);
    void SetHorizontalAlignment(std::int32_t row, std::int32_t column, std::uint8_t value);
    std::uint8_t GetHorizontalAlignment();
    std::uint8_t GetHorizontalAlignment(const QString& range);
    std::uint8_t GetHorizontalAlignment(std::int32_t row, std::int32_t column);
    void SetAlignment(std::uint8_t value) { SetHorizontalAlignment(value); }
    void SetAlignment(const QString& range, std::uint8_t value)
    {
        SetHorizontalAlignment(range, value);
    }
    void SetAlignment(std::int32_t row, std::int32_t column, std::uint8_t value)
    {
        SetHorizontalAlignment(row, column, value);
    }
    std::uint8_t GetAlignment() { return GetHorizontalAlignment(); }
    std::uint8_t GetAlignment(const QString& range) { return GetHorizontalAlignment(range); }
    std::uint8_t GetAlignment(std::int32_t row, std::int32_t column)
    {
        return GetHorizontalAlignment(row, column);
    }
    void SetNumberFormat(const QString& format);
    void SetNumberFormat(const QString& range, const QString& format);
    void SetNumberFormat(std::int32_t row, std::int32_t column, const QString& format);
    void SetRowHeight(std::int32_t height);
    void SetRowHeight(std::int32_t row, std::int32_t height);
    std::int32_t GetRowHeight();
    std::int32_t GetRowHeight(std::int32_t row);
    void SetColumnWidth(std::int32_t width);
    void SetColumnWidth(const QString& columns, std::int32_t width);
    void SetColumnWidth(std::int32_t column, std::int32_t width);
    std::int32_t GetColumnWidth();
    std::int32_t GetColumnWidth(const QString& columns);
    std::int32_t GetColumnWidth(std::int32_t column);
    void SetMergeCells(std::uint8_t value);
    void Merge();
    void Merge(const QString& range);
    void MergeAndCenter(const QString& range);
    void AutoFitRows();
    void AutoFitRows(std::int32_t row);
    void AutoFitColumns();
    void AutoFitColumns(const QString& columns);
    void AutoFitColumns(std::int32_t column);
    void AutoFilter();
    void AutoFilter(const QString& range);
    void AutoFormat(std::uint8_t format);
    void AutoFormat(const QString& range, std::uint8_t format);

    // Font of the selection.
    void SetFontBold(bool bold);
    void SetFontItalic(bool italic);
    void SetFontUnderline(bool underline);
    void SetFontName(const QString& name);
    void SetFontSize(std::int16_t size);
    // Does nothing: the colour index is written with SetProperty (".Font.ColorIndex").
    void SetFontColorIndex(std::int32_t colour);
    void SetFont(const QString& name, std::int16_t size, std::int32_t colour, bool bold,
                 bool italic, std::uint8_t alignment);
    std::int32_t GetFontBold();
    std::int32_t GetFontItalic();
    std::int32_t GetFontUnderline();
    QString GetFontName();
    std::int32_t GetFontColorIndex();
    std::int32_t GetFontSize();

    // Application and selection.
    void Copy();
    void Cut();
    void Paste();
    void SetDisplayAlerts(bool alerts);
    std::int32_t GetDisplayAlerts();
    void SetScreenUpdating(bool updating);
    void RunMacro(const QString& macro);
    QString GetInternational(std::int16_t index);

    // Page set-up of the active sheet.
    void SetHeadersFooters(const QString& leftHeader, const QString& centerHeader,
                           const QString& rightHeader, const QString& leftFooter,
                           const QString& centerFooter, const QString& rightFooter);
    void SetPaper(std::uint8_t size, std::uint8_t orientation);
    void SetMargins(std::int16_t top, std::int16_t bottom, std::int16_t left, std::int16_t right);

    // Charts.
    void AddChart(std::int16_t type, std::uint8_t location, const QString& name);
    void FormatPlotArea(std::int16_t borderColour, std::int16_t borderWeight,
                        std::int16_t lineStyle, std::int16_t interiorColour,
                        std::int16_t patternColour, std::int16_t pattern);
    void FormatChartArea(std::int16_t borderColour, std::int16_t borderWeight,
                         std::int16_t lineStyle, std::int16_t interiorColour,
                         std::int16_t patternColour, std::int16_t pattern);
    void SetLegendPosition(std::int16_t position);
    void SetSeriesAxisGroup(std::int16_t series, std::int16_t group);
    std::int32_t GetSeriesCount();
    void SetChartTitle(const QString& text);
    void SetCategoryAxisTitle(const QString& text);
    void SetValueAxisTitle(const QString& text);
    void SetSeriesAxisTitle(const QString& text);
    void SetGridlines(std::uint8_t axis, std::uint8_t major, std::uint8_t minor);
    void ApplyDataLabels(std::uint8_t type);
    void ShowDataTable(bool show);

    // The first failure since clearFailure(), empty when every step went well.
    const QString& failure() const { return m_failure; }
    void clearFailure() { m_failure.clear(); }

    // A number answer: its whole part (a text that is no number gives 0).
    static std::int32_t answerNumber(const QString& answer);

private:
    AutomationMember withPrefix(const AutomationMember& member) const;
    void note(const AutomationAnswer& answer);
    // Whether a host was given; without one, the failure is noted.
    bool started();
    std::int32_t readNumber(const AutomationMember& member);
    std::uint8_t readByte(const AutomationMember& member);
    void select(const AutomationMember& member);
    void writeAxisTitle(int axis, const QString& text);
    void formatArea(const char* select, std::int16_t borderColour, std::int16_t borderWeight,
                    std::int16_t lineStyle, std::int16_t interiorColour,
                    std::int16_t patternColour, std::int16_t pattern);

    AutomationHost* m_host = nullptr;
    QString m_prefix;
    QString m_object;
    QString m_failure;
};

} // namespace exchange
