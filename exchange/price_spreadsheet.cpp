// The price table spreadsheet.
#include "exchange/price_spreadsheet.h"

#include "exchange/office_automation.h"
#include "platform/picture/picture.h"
#include "platform/tables/table.h"

namespace exchange {

using platform::tables::Code;
using platform::tables::Status;

namespace {

constexpr char Columns[] = "ABCDEFGH";
constexpr int NameWidth = 20;
constexpr int PriceWidth = 15;
constexpr int NameLength = 15;

const char* const Headers[] = {"Roupa",
                               "Tecido",
                               "Preço Balcão",
                               "Preço Domicílio",
                               "Preço Balcão Passar",
                               "Preço Balcão Lavar",
                               "Preço Domicílio Passar",
                               "Preço Domicílio Lavar"};

const char* const PriceFields[] = {"PRECOBALCAO",       "PRECODOMICILIO",
                                   "PRECOBALCAOPASSAR", "PRECOBALCAOLAVAR",
                                   "PRECODOMICILIOPASSAR", "PRECODOMICILIOLAVAR"};

// Selects the cell and its column and sets the column's width.
void placeCell(OfficeAutomation& office, const QString& address, int width)
{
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
    const QString number = row == 2 ? QStringLiteral("2")
                                    : QStringLiteral("%1").arg(row, 3, 10, QLatin1Char('0'));
    return QChar::fromLatin1(column) + number;
}

QString priceCellText(std::int64_t cents)
{
    static const auto picture = platform::Picture::compile(u"@N12.`2");
    return picture->formatNumber(cents, 2);
}

QString writePriceSpreadsheet(OfficeAutomation& office, AutomationHost& host,
                              const std::vector<PriceSheetRow>& rows, const QString& file)
{
    office.clearFailure();
    office.Init(&host, true, true, true);
    office.NewWorkbook();
    if (!office.failure().isEmpty())
        return office.failure();

    bool marked[6] = {};
    int sheetRow = 2;
    for (const PriceSheetRow& r : rows) {
        ++sheetRow;
        const QString names[] = {r.roupa, r.tecido};
        for (int c = 0; c < 2; ++c) {
            const QString address = priceCellAddress(Columns[c], sheetRow);
            placeCell(office, address, NameWidth);
            office.SetFormula(names[c].leftJustified(NameLength, QLatin1Char(' ')));
        }
        for (std::size_t p = 0; p < 6; ++p) {
            if (r.prices[p] <= 0)
                continue;
            placeCell(office, priceCellAddress(Columns[p + 2], sheetRow), PriceWidth);
            office.SetPrefix(QStringLiteral("Selection"));
            office.SetProperty({QStringLiteral(".HorizontalAlignment"), {}}, std::int64_t{3});
            office.ClearPrefix();
            office.SetFormula(priceCellText(r.prices[p]));
            marked[p] = true;
        }
        if (!office.failure().isEmpty())
            return office.failure();
    }

    for (int c = 0; c < 8; ++c) {
        const QString address = priceCellAddress(Columns[c], 1);
        const bool shown = c < 2 || marked[c - 2];
        placeCell(office, address, !shown ? 0 : c < 2 ? NameWidth : PriceWidth);
        if (!shown)
            continue;
        office.SetFontBold(true);
        office.SetPrefix(QStringLiteral("Selection"));
        office.SetProperty({QStringLiteral(".Font.Name"), {}}, QStringLiteral("Arial"));
        office.SetProperty({QStringLiteral(".Font.Size"), {}}, std::int64_t{10});
        office.SetProperty({QStringLiteral(".Font.ColorIndex"), {}}, std::int64_t{5});
        office.ClearPrefix();
        office.SetFormula(QString::fromUtf8(Headers[c]));
    }
    separator(office, 2);
    separator(office, sheetRow + 1);
    office.SelectRange(priceCellAddress('A', sheetRow + 2));
    if (!office.failure().isEmpty())
        return office.failure();
    office.SaveAs(file);
    return office.failure();
}

} // namespace exchange
