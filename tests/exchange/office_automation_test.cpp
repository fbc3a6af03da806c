// The automation object: the members each operation hands to the host, the prefix, answers
// read as numbers, and the start-up of the application.
#include "exchange/office_automation.h"

#include <gtest/gtest.h>

#include <functional>

using namespace exchange;

namespace {

using Entry = RecordingAutomationHost::Entry;

// The object bound to a recording host whose application is running.
struct Recorded {
    // The recording host keeps each request as an Entry of kind, member text and optional value in
    // `entries`, and each AutomationMember it was given in `given`; members() lists only the
    // member texts, in order.
    RecordingAutomationHost host;
    OfficeAutomation office;
    Recorded()
    {
        // Setting `created` before Init makes the host stand for an application already running.
        // Init's own entries are then cleared, so each case sees only the members of its own
        // operation.
        host.created = true;
        office.Init(&host, false, false, false);
        host.entries.clear();
    }
};

} // namespace

TEST(OfficeAutomation, everyOperationNamesItsMembersInOrder)
{
    struct Case {
        const char* name;
        std::function<void(OfficeAutomation&)> op;
        std::vector<QString> members;
    };
    // Turns UTF-8 literals into QString, so the expected member lists stay short.
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    // Among these cases: a blank name for OpenWorkbook falls back to Workbooks.Add. SaveAs with
    // options goes through Application and sends seven arguments, the password unquoted.
    // AddSheets(n) sends one Sheets.Add per sheet and none for 0. Protect drops trailing blanks
    // from the password. SetLocked first selects the range, then writes Selection.Locked.
    const Case cases[] = {
        {"NewWorkbook", [](auto& o) { o.NewWorkbook(); }, {s("Workbooks.Add")}},
        {"NewWorkbook(template)", [](auto& o) { o.NewWorkbook(QStringLiteral("m.xlt")); },
         {s("Workbooks.Add(\"m.xlt\")")}},
        {"OpenWorkbook", [](auto& o) { o.OpenWorkbook(QStringLiteral("a.xls")); },
         {s("Workbooks.Open(\"a.xls\")")}},
        {"OpenWorkbook blank adds one", [](auto& o) { o.OpenWorkbook(QStringLiteral("  ")); },
         {s("Workbooks.Add")}},
        {"SaveAs", [](auto& o) { o.SaveAs(QStringLiteral("t.xls")); },
         {s("ActiveWorkbook.SaveAs(\"t.xls\")")}},
        {"SaveAs with options",
         [](auto& o) { o.SaveAs(QStringLiteral("t.xls"), 43, QStringLiteral("pw"),
                                QStringLiteral("0"), 1); },
         {s("Application.ActiveWorkbook.SaveAs(\"t.xls\",43,pw,1,0,1,1)")}},
        {"CloseWindow", [](auto& o) { o.CloseWindow(0); }, {s("ActiveWindow.Close(0)")}},
        {"AddSheets(0) adds none", [](auto& o) { o.AddSheets(0); }, {}},
        {"AddSheets(3)", [](auto& o) { o.AddSheets(3); },
         {s("Sheets.Add"), s("Sheets.Add"), s("Sheets.Add")}},
        {"SelectSheet by index", [](auto& o) { o.SelectSheet(std::int16_t{2}); },
         {s("Sheets(2).Select")}},
        {"SelectSheet by name", [](auto& o) { o.SelectSheet(QStringLiteral("Plan1")); },
         {s("Sheets(\"Plan1\").Select")}},
        {"GetSheetName", [](auto& o) { o.GetSheetName(); o.GetSheetName(3); },
         {s("ActiveSheet.Name"), s("Sheets(3).Name")}},
        {"GetSheetIndex", [](auto& o) { o.GetSheetIndex(); o.GetSheetIndex(QStringLiteral("X")); },
         {s("ActiveSheet.Index"), s("Sheets(\"X\").Index")}},
        {"GetSheetCount", [](auto& o) { o.GetSheetCount(); }, {s("Sheets.Count")}},
        {"PrintOut", [](auto& o) { o.PrintOut(2); }, {s("ActiveSheet.PrintOut(,,2,,,,,)")}},
        {"Protect drops trailing blanks", [](auto& o) { o.Protect(QStringLiteral("abc  ")); },
         {s("ActiveSheet.Protect(\"abc\",1,1,1)")}},
        {"Protect with no password", [](auto& o) { o.Protect(QString()); },
         {s("ActiveSheet.Protect(\"\",1,1,1)")}},
        {"SetLocked", [](auto& o) { o.SetLocked(QStringLiteral("A1:B2"), true); },
         {s("Range(\"A1:B2\").Select"), s("Selection.Locked")}},
        {"selects", [](auto& o) {
             // The text overload goes through Range("…"), the numeric ones through Cells, Columns
             // or Rows, and each ends in Select.
             o.SelectRange(QStringLiteral("A1")); o.SelectCell(2, 3);
             o.SelectColumns(QStringLiteral("B:C")); o.SelectColumns(4); o.SelectRows(5); },
         {s("Range(\"A1\").Select"), s("Cells(2,3).Select"), s("Columns(\"B:C\").Select"),
          s("Columns(4).Select"), s("Rows(5).Select")}},
        {"inserts", [](auto& o) {
             // Each insert first selects its columns or rows, then calls Selection.Insert. Columns
             // and rows send different constants (-4161 and -4121).
             o.InsertColumns(QStringLiteral("B")); o.InsertColumns(2); o.InsertRows(3); },
         {s("Columns(\"B\").Select"), s("Selection.Insert(-4161)"), s("Columns(2).Select"),
          s("Selection.Insert(-4161)"), s("Rows(3).Select"), s("Selection.Insert(-4121)")}},
        {"formulas", [](auto& o) {
             // A formula with no target writes the active cell. With a range or a cell, it selects
             // that first and then writes ActiveCell.FormulaR1C1.
             o.SetFormula(QStringLiteral("x"));
             o.SetFormula(QStringLiteral("B2"), QStringLiteral("y"));
             o.SetFormula(1, 2, QStringLiteral("z")); },
         {s("ActiveCell.FormulaR1C1"), s("Range(\"B2\").Select"), s("ActiveCell.FormulaR1C1"),
          s("Cells(1,2).Select"), s("ActiveCell.FormulaR1C1")}},
        {"values",
         [](auto& o) { o.GetValue(); o.GetValue(QStringLiteral("C3")); o.GetValue(4, 5); },
         {s("ActiveCell.Value"), s("Range(\"C3\").Select"), s("ActiveCell.Value"),
          s("Cells(4,5).Select"), s("ActiveCell.Value")}},
        {"WriteOrReplace mode 1 goes and writes",
         [](auto& o) { o.WriteOrReplace(QStringLiteral("B5"), QStringLiteral("novo"), 0, 1); },
         {s("Application.Goto(\"B5\")"), s("ActiveCell.FormulaR1C1")}},
        {"WriteOrReplace other modes replace",
         [](auto& o) { o.WriteOrReplace(QStringLiteral("a"), QStringLiteral("b"), 1, 2); },
         {s("Cells.Replace(\"a\",\"b\",1,1,1)")}},
        {"wrap text on each target", [](auto& o) {
             // Unlike formulas, wrap text names its target directly (Selection, Range or Cells)
             // with no Select before it, both when setting and when reading.
             o.SetWrapText(1); o.SetWrapText(QStringLiteral("A1"), 1); o.SetWrapText(2, 3, 0);
             o.GetWrapText(); o.GetWrapText(QStringLiteral("A1")); o.GetWrapText(2, 3); },
         {s("Selection.WrapText"), s("Range(\"A1\").WrapText"), s("Cells(2,3).WrapText"),
          s("Selection.WrapText"), s("Range(\"A1\").WrapText"), s("Cells(2,3).WrapText")}},
        {"alignments", [](auto& o) {
             // GetVerticalAlignment without a target reads Selection. The horizontal setters and
             // getters follow the same three-target pattern under HorizontalAlignment.
             o.SetVerticalAlignment(1); o.SetVerticalAlignment(QStringLiteral("A1"), 2);
             o.SetVerticalAlignment(1, 1, 3); o.GetVerticalAlignment(); 
             o.SetAlignment(3); o.SetAlignment(QStringLiteral("B1"), 4); o.SetAlignment(1, 2, 2);
             o.GetAlignment(); o.GetAlignment(QStringLiteral("B1")); o.GetAlignment(1, 2); },
         {s("Selection.VerticalAlignment"), s("Range(\"A1\").VerticalAlignment"),
          s("Cells(1,1).VerticalAlignment"), s("Selection.VerticalAlignment"),
          s("Selection.HorizontalAlignment"), s("Range(\"B1\").HorizontalAlignment"),
          s("Cells(1,2).HorizontalAlignment"), s("Selection.HorizontalAlignment"),
          s("Range(\"B1\").HorizontalAlignment"), s("Cells(1,2).HorizontalAlignment")}},
        {"number formats", [](auto& o) {
             // One write per call, on Selection, Range or Cells, with nothing selected first.
             o.SetNumberFormat(QStringLiteral("0.00"));
             o.SetNumberFormat(QStringLiteral("A1"), QStringLiteral("0"));
             o.SetNumberFormat(1, 1, QStringLiteral("@")); },
         {s("Selection.NumberFormat"), s("Range(\"A1\").NumberFormat"),
          s("Cells(1,1).NumberFormat")}},
        {"row heights and column widths", [](auto& o) {
             // A row height with no row goes to Selection.Rows and a column width to
             // Selection.Columns; with a number or letters it goes to Rows(n) or Columns(…).
             o.SetRowHeight(12); o.SetRowHeight(3, 12); o.GetRowHeight(); o.GetRowHeight(3);
             o.SetColumnWidth(20); o.SetColumnWidth(QStringLiteral("A:B"), 20);
             o.SetColumnWidth(2, 20); o.GetColumnWidth(); o.GetColumnWidth(QStringLiteral("A"));
             o.GetColumnWidth(2); },
         {s("Selection.Rows.RowHeight"), s("Rows(3).RowHeight"), s("Selection.Rows.RowHeight"),
          s("Rows(3).RowHeight"), s("Selection.Columns.ColumnWidth"),
          s("Columns(\"A:B\").ColumnWidth"), s("Columns(2).ColumnWidth"),
          s("Selection.Columns.ColumnWidth"), s("Columns(\"A\").ColumnWidth"),
          s("Columns(2).ColumnWidth")}},
        {"merges", [](auto& o) {
             // SetMergeCells and Merge() both write Selection.MergeCells, and Merge with a range
             // writes the range's MergeCells. MergeAndCenter instead selects, writes the
             // horizontal alignment, and then calls Selection.Merge.
             o.SetMergeCells(1); o.Merge(); o.Merge(QStringLiteral("A1:B1"));
             o.MergeAndCenter(QStringLiteral("C1:D1")); },
         {s("Selection.MergeCells"), s("Selection.MergeCells"), s("Range(\"A1:B1\").MergeCells"),
          s("Range(\"C1:D1\").Select"), s("Selection.HorizontalAlignment"),
          s("Selection.Merge")}},
        {"auto fit, filter and format", [](auto& o) {
             // AutoFormat with a range selects it first and sends seven arguments; AutoFilter with
             // a range names it directly, with no Select.
             o.AutoFitRows(); o.AutoFitRows(2); o.AutoFitColumns();
             o.AutoFitColumns(QStringLiteral("A:C")); o.AutoFitColumns(3); o.AutoFilter();
             o.AutoFilter(QStringLiteral("A1:C9")); o.AutoFormat(1);
             o.AutoFormat(QStringLiteral("A1:C9"), 2); },
         {s("Selection.Rows.AutoFit"), s("Rows(2).AutoFit"), s("Selection.Columns.AutoFit"),
          s("Columns(\"A:C\").AutoFit"), s("Columns(3).AutoFit"), s("Selection.AutoFilter"),
          s("Range(\"A1:C9\").AutoFilter"), s("Selection.AutoFormat(1,1,1,1,1,1,1)"),
          s("Range(\"A1:C9\").Select"), s("Selection.AutoFormat(2,1,1,1,1,1,1)")}},
        {"font", [](auto& o) {
             // Each font setter and getter touches one Selection.Font member, reads in the order
             // they were called.
             o.SetFontBold(true); o.SetFontItalic(false); o.SetFontUnderline(true);
             o.SetFontName(QStringLiteral("Arial")); o.SetFontSize(10); o.SetFontColorIndex(5);
             o.GetFontBold(); o.GetFontItalic(); o.GetFontUnderline(); o.GetFontName();
             o.GetFontColorIndex(); o.GetFontSize(); },
         {s("Selection.Font.Bold"), s("Selection.Font.Italic"), s("Selection.Font.Underline"),
          s("Selection.Font.Name"), s("Selection.Font.Size"), s("Selection.Font.Bold"),
          s("Selection.Font.Italic"), s("Selection.Font.Underline"), s("Selection.Font.Name"),
          s("Selection.Font.ColorIndex"), s("Selection.Font.Size")}},
        {"SetFont with a name and an alignment",
         [](auto& o) { o.SetFont(QStringLiteral("Arial"), 10, 5, true, false, 3); },
         {s("Selection.Font.Name"), s("Selection.Font.Size"), s("Selection.Font.Bold"),
          s("Selection.Font.Italic"), s("Selection.HorizontalAlignment")}},
        {"SetFont with a blank name and no alignment: three writes",
         [](auto& o) { o.SetFont(QStringLiteral("   "), 10, 5, true, false, 0); },
         {s("Selection.Font.Size"), s("Selection.Font.Bold"), s("Selection.Font.Italic")}},
        {"application", [](auto& o) {
             // DisplayAlerts, ScreenUpdating and Visible go without the Application prefix. The
             // macro name goes into Run unquoted, and Maximize and Minimize both write
             // Application.WindowState.
             o.Copy(); o.Cut(); o.Paste(); o.SetDisplayAlerts(false); o.GetDisplayAlerts();
             o.SetScreenUpdating(true); o.RunMacro(QStringLiteral("Macro1")); o.GetInternational(3);
             o.Maximize(); o.Minimize(); o.GetVisible(); o.Activate(); },
         {s("Selection.Copy"), s("Selection.Cut"), s("Selection.Paste"), s("DisplayAlerts"),
          s("DisplayAlerts"), s("ScreenUpdating"), s("Application.Run(Macro1)"),
          s("Application.International(3)"), s("Application.WindowState"),
          s("Application.WindowState"), s("Visible"), s("Application.Activate")}},
        {"page set-up of the sheet", [](auto& o) {
             // The six header and footer texts are written to six PageSetup members, left to
             // right, headers first.
             o.SetHeadersFooters(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                 QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f"));
             // Each margin first reads CentimetersToPoints of its value, then writes it, in the
             // order top, bottom, left, right.
             o.SetPaper(9, 2); o.SetMargins(2, 2, 1, 1); },
         {s("ActiveSheet.PageSetup.LeftHeader"), s("ActiveSheet.PageSetup.CenterHeader"),
          s("ActiveSheet.PageSetup.RightHeader"), s("ActiveSheet.PageSetup.LeftFooter"),
          s("ActiveSheet.PageSetup.CenterFooter"), s("ActiveSheet.PageSetup.RightFooter"),
          s("ActiveSheet.PageSetup.PaperSize"), s("ActiveSheet.PageSetup.Orientation"),
          s("CentimetersToPoints(2)"), s("ActiveSheet.PageSetup.TopMargin"),
          s("CentimetersToPoints(2)"), s("ActiveSheet.PageSetup.BottomMargin"),
          s("CentimetersToPoints(1)"), s("ActiveSheet.PageSetup.LeftMargin"),
          s("CentimetersToPoints(1)"), s("ActiveSheet.PageSetup.RightMargin")}},
        {"charts", [](auto& o) {
             // AddChart sends three members: Add, ChartType, and Location with the place and sheet
             // name. The legend position and the gridlines each select their part of the chart
             // first, and ShowDataTable also writes ShowLegendKey.
             o.AddChart(51, 2, QStringLiteral("Plan1")); o.SetLegendPosition(-4107);
             o.SetSeriesAxisGroup(1, 2); o.GetSeriesCount(); o.ApplyDataLabels(2);
             o.ShowDataTable(true); o.SetGridlines(2, 1, 0); },
         {s("Charts.Add"), s("ActiveChart.ChartType"), s("ActiveChart.Location(2, \"Plan1\")"),
          s("ActiveChart.Legend.Select"), s("Selection.Position"),
          s("ActiveChart.SeriesCollection(1).AxisGroup"), s("ActiveChart.SeriesCollection.Count"),
          s("ActiveChart.ApplyDataLabels(2)"), s("ActiveChart.HasDataTable"),
          s("ActiveChart.DataTable.ShowLegendKey"), s("ActiveChart.PlotArea.Select"),
          s("ActiveChart.Axes(2).HasMajorGridlines"), s("ActiveChart.Axes(2).HasMinorGridlines")}},
        {"chart areas", [](auto& o) {
             // Both areas send the same six Selection members after selecting the plot area or the
             // chart area.
             o.FormatPlotArea(1, 2, 3, 4, 5, 6); o.FormatChartArea(1, 2, 3, 4, 5, 6); },
         {s("ActiveChart.PlotArea.Select"), s("Selection.Border.ColorIndex"),
          s("Selection.Border.Weight"), s("Selection.Border.LineStyle"),
          s("Selection.Interior.ColorIndex"), s("Selection.Border.PatternColorIndex"),
          s("Selection.Border.Pattern"), s("ActiveChart.ChartArea.Select"),
          s("Selection.Border.ColorIndex"), s("Selection.Border.Weight"),
          s("Selection.Border.LineStyle"), s("Selection.Interior.ColorIndex"),
          s("Selection.Border.PatternColorIndex"), s("Selection.Border.Pattern")}},
        {"chart and axis titles", [](auto& o) {
             // Every title selects the chart area first, then writes HasTitle and the text. The
             // category, value and series axes are Axes(1,1), Axes(2,1) and Axes(3,1).
             o.SetChartTitle(QStringLiteral("T")); o.SetCategoryAxisTitle(QStringLiteral("X"));
             o.SetValueAxisTitle(QStringLiteral("Y")); o.SetSeriesAxisTitle(QStringLiteral("Z")); },
         {s("ActiveChart.ChartArea.Select"), s("ActiveChart.HasTitle"),
          s("ActiveChart.ChartTitle.Characters.Text"), s("ActiveChart.ChartArea.Select"),
          s("ActiveChart.Axes(1,1).HasTitle"), s("ActiveChart.Axes(1,1).AxisTitle.Characters.Text"),
          s("ActiveChart.ChartArea.Select"), s("ActiveChart.Axes(2,1).HasTitle"),
          s("ActiveChart.Axes(2,1).AxisTitle.Characters.Text"), s("ActiveChart.ChartArea.Select"),
          s("ActiveChart.Axes(3,1).HasTitle"),
          s("ActiveChart.Axes(3,1).AxisTitle.Characters.Text")}},
    };
    // A fresh Recorded for each case, so the entries of one case never reach the next.
    for (const auto& c : cases) {
        Recorded r;
        c.op(r.office);
        EXPECT_EQ(r.host.members(), c.members) << c.name;
    }
}

TEST(OfficeAutomation, valuesWrittenAndCallerTextKeptInsideItsArgument)
{
    Recorded r;
    // Any nonzero flag goes as 1, so 2 becomes "1"; SetVisible(2) below does the same.
    r.office.SetFontBold(2);                 // a flag sends 1
    r.office.SetGridlines(1, 2, 0);          // a value goes as it is
    // A sheet name of 40 characters is cut to 31 before it is written; the short name goes as it
    // is.
    r.office.SetSheetName(1, QString(40, QLatin1Char('n')));
    r.office.SetSheetName(2, QStringLiteral("Curto"));
    r.office.SetVisible(2);
    r.office.PasteText(QStringLiteral("colado"));
    // A name that would end its quoted argument early stays one argument for the host.
    r.office.SelectRange(QStringLiteral("A1\").Delete(\""));
    const std::vector<Entry> expected = {
        {QStringLiteral("write"), QStringLiteral("Selection.Font.Bold"), QStringLiteral("1")},
        {QStringLiteral("call"), QStringLiteral("ActiveChart.PlotArea.Select"), std::nullopt},
        {QStringLiteral("write"), QStringLiteral("ActiveChart.Axes(1).HasMajorGridlines"),
         QStringLiteral("2")},
        {QStringLiteral("write"), QStringLiteral("ActiveChart.Axes(1).HasMinorGridlines"),
         QStringLiteral("0")},
        {QStringLiteral("write"), QStringLiteral("Sheets(1).Name"), QString(31, QLatin1Char('n'))},
        {QStringLiteral("write"), QStringLiteral("Sheets(2).Name"), QStringLiteral("Curto")},
        {QStringLiteral("write"), QStringLiteral("Visible"), QStringLiteral("1")},
        {QStringLiteral("call"), QStringLiteral("ActiveSheet.Paste"), QStringLiteral("colado")},
        {QStringLiteral("read"), QStringLiteral("Range(\"A1\").Delete(\"\").Select"), std::nullopt},
    };
    EXPECT_EQ(r.host.entries, expected);
    const AutomationMember& select = r.host.given.back();
    EXPECT_EQ(select.path, QStringLiteral("Range(?).Select"));
    ASSERT_EQ(select.arguments.size(), 1u);
    EXPECT_EQ(select.arguments[0].text, QStringLiteral("A1\").Delete(\""));

    // The prefix goes before every member while it is set, with nothing added between.
    r.host.entries.clear();
    // Trailing blanks of the prefix are dropped, and the prefix is joined to each member exactly
    // as it stands. So ".Font.Size" becomes "Selection.Font.Size", but "Workbooks.Add" becomes
    // "SelectionWorkbooks.Add".
    r.office.SetPrefix(QStringLiteral("Selection   "));
    // SetProperty takes a member path with no arguments and the value to write.
    r.office.SetProperty({QStringLiteral(".Font.Size"), {}}, std::int64_t{10});
    r.office.NewWorkbook();
    // After ClearPrefix, members go out bare again.
    r.office.ClearPrefix();
    r.office.NewWorkbook();
    EXPECT_EQ(r.host.members(),
              (std::vector<QString>{QStringLiteral("Selection.Font.Size"),
                                    QStringLiteral("SelectionWorkbooks.Add"),
                                    QStringLiteral("Workbooks.Add")}));
    // A prefix longer than PrefixLength is cut to that length.
    r.office.SetPrefix(QString(300, QLatin1Char('p')));
    EXPECT_EQ(r.office.prefix().size(), OfficeAutomation::PrefixLength);
}

TEST(OfficeAutomation, answersReadAsNumbersAndTheApplicationIsCreatedOnce)
{
    RecordingAutomationHost host;
    OfficeAutomation office;
    // No application: every read answers 0, whatever the case of the host's words.
    host.answers[QStringLiteral("Sheets.Count")] = QStringLiteral("no OLE automation interface  ");
    // With the last argument true and the first false, Init only reads; the host's answer is not a
    // number, so every read answers 0 and no application is created.
    office.Init(&host, false, false, true);
    EXPECT_EQ(office.IsRunning(), 0);
    EXPECT_EQ(office.GetSheetCount(), 0);
    EXPECT_EQ(office.GetSheetName(), QStringLiteral("0"));
    EXPECT_FALSE(host.created);

    host.entries.clear();
    // Init reads the version first. No answer is given, so it creates the application, sets locale
    // 1033, activates it and writes Visible as 1.
    office.Init(&host, true, true, true);
    const auto entry = [](const char* kind, const char* member) {
        return Entry{QString::fromLatin1(kind), QString::fromLatin1(member), {}};
    };
    Entry visible = entry("write", "Visible");
    visible.value = QStringLiteral("1");
    EXPECT_EQ(host.entries, (std::vector<Entry>{entry("read", "Application.Version"),
                                                entry("create", "Excel.Application"),
                                                entry("locale", "1033"),
                                                entry("call", "Application.Activate"), visible}));
    // A running application answers a version: a second Init creates none.
    host.answers[QStringLiteral("Application.Version")] = QStringLiteral("16.0");
    host.entries.clear();
    // With a version answered, Init finds the application already running and only writes Visible
    // after the read.
    office.Init(&host, true, false, false);
    EXPECT_EQ(host.members(), (std::vector<QString>{QStringLiteral("Application.Version"),
                                                    QStringLiteral("Visible")}));

    host.answers[QStringLiteral("Selection.HorizontalAlignment")] = QStringLiteral("-4108");
    host.answers[QStringLiteral("Selection.Columns.ColumnWidth")] = QStringLiteral("8.43  ");
    host.answers[QStringLiteral("Sheets.Count")] = QStringLiteral("sim");
    // The answer is read as a number and only its low byte is kept: -4108 + 17·256 = 244.
    EXPECT_EQ(office.GetHorizontalAlignment(), 244);   // its low 8 bits
    // "8.43  " keeps only its whole part, 8, and the trailing blanks are ignored; a word such as
    // "sim" reads as 0.
    EXPECT_EQ(office.GetColumnWidth(), 8);
    EXPECT_EQ(office.GetSheetCount(), 0);
    host.answers[QStringLiteral("ActiveSheet.Name")] = QString(300, QLatin1Char('x'));
    // A text answer longer than AnswerLength is cut to that length.
    EXPECT_EQ(office.GetSheetName().size(), OfficeAutomation::AnswerLength);

    host.entries.clear();
    // Quit calls Quit on the application, then asks the host to deactivate, with an empty member.
    office.Quit();
    EXPECT_EQ(host.entries, (std::vector<Entry>{entry("call", "Quit"), entry("deactivate", "")}));
}
