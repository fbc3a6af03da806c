#pragma once
// The price table as a spreadsheet ("TABELAPRECOS.XLS"): garment and fabric, then the six
// prices of each row, written through the automation object in garment and fabric order, with
// a bold heading and a separator above and below the rows. A price column without any price
// above 0 is hidden.

#include "platform/tables/status.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace platform::tables {
class TableInstance;
}

namespace exchange {

class AutomationHost;
class OfficeAutomation;

inline constexpr char PriceSpreadsheetFileName[] = "TABELAPRECOS.XLS";

struct PriceSheetRow {
    QString roupa;                        // PRE:Roupa
    QString tecido;                       // PRE:Tecido
    std::array<std::int64_t, 6> prices{}; // in cents: balcão, domicílio, balcão passar, balcão
                                          // lavar, domicílio passar, domicílio lavar
};

// Reads every price row in the order of PRE:CHAVE_02 (garment, then fabric) without touching
// the table's record buffer. Returns the read's failure (rows then holds those read before it).
platform::tables::Status readPriceRows(platform::tables::TableInstance& preco,
                                       std::vector<PriceSheetRow>& rows);

// "A003": the column letter and the row number in at least three digits; row 2 is "A2".
QString priceCellAddress(char column, int row);
// A price as the sheet shows it: twelve positions, "." between thousands, "," before the
// cents (1234.50 gives four blanks and "1.234,50").
QString priceCellText(std::int64_t cents);

// One writing of the sheet, driven step by step as the other exports are:
//   start()  opens a new workbook of the host;
//   step()   writes the rows for one slice of time (or up to `rows` rows, when above 0); after
//            the last row, the heading and the separators, and saves the workbook as `file`;
//            Done then, Failed at the first call that fails (failure() says why).
// A run given up before Done saves nothing: an earlier file of that name stays as it was.
class PriceSpreadsheetWriter {
public:
    enum class Progress { Writing, Done, Failed };

    PriceSpreadsheetWriter(OfficeAutomation& office, AutomationHost& host,
                           const std::vector<PriceSheetRow>& rows, QString file);

    Progress start();
    Progress step(std::int64_t rows = 0);

    Progress progress() const { return m_progress; }
    const QString& failure() const { return m_failure; }
    // The rows written against the rows and the saving, 0 to 100.
    int percent() const;

private:
    Progress failed();
    void writeRow(const PriceSheetRow& row);
    Progress save();

    OfficeAutomation& m_office;
    AutomationHost& m_host;
    const std::vector<PriceSheetRow>& m_rows;
    QString m_file;
    Progress m_progress = Progress::Failed;
    QString m_failure;
    std::size_t m_next = 0;
    int m_sheetRow = 2;
    bool m_marked[6] = {};
};

// Writes the rows into a new workbook of the host and saves it as `file`, in one go. Stops at
// the first step that fails and returns its text; empty when the workbook was saved.
QString writePriceSpreadsheet(OfficeAutomation& office, AutomationHost& host,
                              const std::vector<PriceSheetRow>& rows, const QString& file);

} // namespace exchange
