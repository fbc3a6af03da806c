// The price table spreadsheet.
#include "exchange/price_spreadsheet.h"

#include "exchange/office_automation.h"
#include "exchange/step_slice.h"
#include "platform/picture/picture.h"
#include "platform/tables/table.h"

namespace exchange {

using platform::tables::Code;
using platform::tables::Status;

namespace {

// Indexed by sheet column: entries 0 and 1 are the garment and fabric columns, and entries 2 to 7
// are the six price columns in the order of PriceSheetRow::prices.
constexpr char Columns[] = "ABCDEFGH";
constexpr int NameWidth = 20;
constexpr int PriceWidth = 15;
// Names are padded with blanks to this many characters. Longer names are written whole, because
// leftJustified does not cut them.
constexpr int NameLength = 15;

const char* const Headers[] = {"Roupa",
                               "Tecido",
                               "Preço Balcão",
                               "Preço Domicílio",
                               "Preço Balcão Passar",
                               "Preço Balcão Lavar",
                               "Preço Domicílio Passar",
                               "Preço Domicílio Lavar"};

// Kept in the same order as PriceSheetRow::prices, so PriceFields[i] fills prices[i].
const char* const PriceFields[] = {"PRECOBALCAO",       "PRECODOMICILIO",
                                   "PRECOBALCAOPASSAR", "PRECOBALCAOLAVAR",
                                   "PRECODOMICILIOPASSAR", "PRECODOMICILIOLAVAR"};

// Selects the cell and its column and sets the column's width.
void placeCell(OfficeAutomation& office, const QString& address, int width)
{
    // The columns are selected from the same cell address, so the width lands on that cell's
    // column. A width of 0 makes the host hide the column.
    office.SelectRange(address);
    office.SelectColumns(address);
    office.SetColumnWidth(width);
}

void separator(OfficeAutomation& office, int row)
{
    const QString hyphens(100, QLatin1Char('-'));
    for (const char column : QByteArrayView(Columns)) {
        office.SelectRange(priceCellAddress(column, row));
        office.SetFormula(hyphens);
    }
}

} // namespace

Status readPriceRows(platform::tables::TableInstance& preco, std::vector<PriceSheetRow>& rows)
{
    const auto& decl = preco.decl();
    // Turns a field name into the position of its value in each view row.
    const auto index = [&decl](const char* field) {
        return static_cast<std::size_t>(decl.fieldIndex(QString::fromLatin1(field)));
    };
    platform::tables::View view(preco, QStringLiteral("CHAVE_02"));
    if (!view.status())
        return view.status();
    view.expectRows(256);
    platform::tables::ViewRow row;
    for (;;) {
        const Status s = view.next(row);
        // Running past the last record is the normal end of the loop. Any other failure stops the
        // read, and the rows already appended stay in `rows`.
        if (s.is(Code::RecordNotAvailable))
            return Status::ok();
        if (!s)
            return s;
        PriceSheetRow r;
        r.roupa = std::get<QString>(row.values[index("ROUPA")]);
        r.tecido = std::get<QString>(row.values[index("TECIDO")]);
        for (std::size_t i = 0; i < 6; ++i)
            r.prices[i] = std::get<std::int64_t>(row.values[index(PriceFields[i])]);
        rows.push_back(std::move(r));
    }
}

QString priceCellAddress(char column, int row)
{
    // Gives row 7 as "007" and row 1234 as "1234". The host reads the digits as a number, so
    // "A007" and "A7" name the same cell.
    const QString number = row == 2 ? QStringLiteral("2")
                                    : QStringLiteral("%1").arg(row, 3, 10, QLatin1Char('0'));
    return QChar::fromLatin1(column) + number;
}

QString priceCellText(std::int64_t cents)
{
    // Compiled on the first call and reused by every later call.
    static const auto picture = platform::Picture::compile(u"@N12.`2");
    return picture->formatNumber(cents, 2);
}

PriceSpreadsheetWriter::PriceSpreadsheetWriter(OfficeAutomation& office, AutomationHost& host,
                                               const std::vector<PriceSheetRow>& rows,
                                               QString file)
    : m_office(office), m_host(host), m_rows(rows), m_file(std::move(file))
{
}

PriceSpreadsheetWriter::Progress PriceSpreadsheetWriter::start()
{
    // Cleared first so that a failure left over from an earlier export does not count against this
    // one.
    m_office.clearFailure();
    m_office.Init(&m_host, true, true, true);
    m_office.NewWorkbook();
    // Checked once after both calls, because the automation object keeps going past a failed step
    // and remembers only the first failure.
    if (!m_office.failure().isEmpty())
        return failed();
    m_progress = Progress::Writing;
    return m_progress;
}

PriceSpreadsheetWriter::Progress PriceSpreadsheetWriter::failed()
{
    m_failure = m_office.failure();
    m_progress = Progress::Failed;
    return m_progress;
}

PriceSpreadsheetWriter::Progress PriceSpreadsheetWriter::step(std::int64_t rows)
{
    // Before start() and after Done or Failed, the call changes nothing. m_progress starts as
    // Failed, so a step without a start answers Failed.
    if (m_progress != Progress::Writing)
        return m_progress;
    for (StepClock clock(rows); m_next < m_rows.size() && clock.next();) {
        writeRow(m_rows[m_next++]);
        if (!m_office.failure().isEmpty())
            return failed();
    }
    // The save runs in the same step that writes the last row. With no rows at all, the first step
    // saves at once.
    return m_next < m_rows.size() ? m_progress : save();
}

int PriceSpreadsheetWriter::percent() const
{
    if (m_progress == Progress::Done)
        return 100;
    // The save counts as one more unit. With 3 rows all written but not yet saved, this gives 3 *
    // 100 / 4 = 75.
    return int(std::int64_t(m_next) * 100 / std::int64_t(m_rows.size() + 1));
}

void PriceSpreadsheetWriter::writeRow(const PriceSheetRow& r)
{
    // m_sheetRow starts at 2, the separator row below the heading, so the first data row is 3.
    ++m_sheetRow;
    const QString names[] = {r.roupa, r.tecido};
    for (int c = 0; c < 2; ++c) {
        const QString address = priceCellAddress(Columns[c], m_sheetRow);
        placeCell(m_office, address, NameWidth);
        m_office.SetFormula(names[c].leftJustified(NameLength, QLatin1Char(' ')));
    }
    for (std::size_t p = 0; p < 6; ++p) {
        // A price of 0 or less leaves its cell empty and does not mark the column.
        if (r.prices[p] <= 0)
            continue;
        placeCell(m_office, priceCellAddress(Columns[p + 2], m_sheetRow), PriceWidth);
        // The prefix turns the member into "Selection.HorizontalAlignment". It is cleared straight
        // away so that the next members go out unprefixed.
        m_office.SetPrefix(QStringLiteral("Selection"));
        m_office.SetProperty({QStringLiteral(".HorizontalAlignment"), {}}, std::int64_t{3});
        m_office.ClearPrefix();
        m_office.SetFormula(priceCellText(r.prices[p]));
        // Remembers that this price column has at least one price, so save() shows it.
        m_marked[p] = true;
    }
}

// The heading over the columns shown, the separators above and below the rows, and the save.
PriceSpreadsheetWriter::Progress PriceSpreadsheetWriter::save()
{
    OfficeAutomation& office = m_office;
    for (int c = 0; c < 8; ++c) {
        const QString address = priceCellAddress(Columns[c], 1);
        const bool shown = c < 2 || m_marked[c - 2];
        // A price column with no price above 0 gets width 0, which hides it; nothing is written to
        // its heading.
        placeCell(office, address, !shown ? 0 : c < 2 ? NameWidth : PriceWidth);
        if (!shown)
            continue;
        office.SetFontBold(true);
        office.SetPrefix(QStringLiteral("Selection"));
        office.SetProperty({QStringLiteral(".Font.Name"), {}}, QStringLiteral("Arial"));
        office.SetProperty({QStringLiteral(".Font.Size"), {}}, std::int64_t{10});
        // The spreadsheet host reads colour index 5 as 0x0000FF in its palette.
        office.SetProperty({QStringLiteral(".Font.ColorIndex"), {}}, std::int64_t{5});
        office.ClearPrefix();
        office.SetFormula(QString::fromUtf8(Headers[c]));
    }
    separator(office, 2);
    // With 3 rows the data fills rows 3 to 5, so this separator goes on row 6 and the selection
    // below ends on "A007".
    separator(office, m_sheetRow + 1);
    office.SelectRange(priceCellAddress('A', m_sheetRow + 2));
    // One check covers the whole heading and both separators, since the first failure since
    // start() is kept.
    if (!office.failure().isEmpty())
        return failed();
    office.SaveAs(m_file);
    if (!office.failure().isEmpty())
        return failed();
    m_progress = Progress::Done;
    return m_progress;
}

QString writePriceSpreadsheet(OfficeAutomation& office, AutomationHost& host,
                              const std::vector<PriceSheetRow>& rows, const QString& file)
{
    PriceSpreadsheetWriter writer(office, host, rows, file);
    // step() is called with no row count, so each call writes for one slice of time until the run
    // is no longer Writing.
    if (writer.start() == PriceSpreadsheetWriter::Progress::Writing)
        while (writer.step() == PriceSpreadsheetWriter::Progress::Writing) {
        }
    // Stays empty when the workbook was saved, because failed() is the only place that sets it.
    return writer.failure();
}

} // namespace exchange
