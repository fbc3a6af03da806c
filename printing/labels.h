#pragma once
// Address labels on sheets: the paper and label arithmetic of a label definition (DYNALBLS),
// the label sequence (blank start labels, copies of each client), the client selections of the
// address and birthday runs as predicates over the record, and the label report job.

#include "platform/dates/dates.h"
#include "platform/report/report_layout.h"
#include "shell/reporting/report_runner.h"
#include "startup/tables/dynalbls.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace shell {
class ProcedureContext;
}

namespace startup {
struct ClientesRecord;
}

namespace printing {

// The paper entries the label form offers: its text, the paper number the printer is given
// and the size written into the definition. A4 is the real A4 sheet, 8.268 x 11.693 inches.
struct PaperEntry {
    QString text;                 // "1  8.5x11", "5   8.5x14", "9   A4", "256 Definido"
    int number = 0;
    platform::Decimal<5, 3> width;
    platform::Decimal<5, 3> height;
};
const std::vector<PaperEntry>& paperEntries();

// The paper number of a paper name: its first three characters, trailing blanks cut, as a
// number; 0 when they are not one.
int paperNumber(const QString& paperName);
// The entry of a paper number; nullptr for a number that has none.
const PaperEntry* paperEntry(int number);

// A definition in thousandths of an inch, ready to lay labels out.
struct LabelSheet {
    int paperNumber = 0;
    platform::report::PaperSize paper;   // the sheet the printer uses
    platform::report::Mils left = 0;     // top-left corner of the print area
    platform::report::Mils top = 0;
    platform::report::Mils areaWidth = 0;
    platform::report::Mils areaHeight = 0;
    platform::report::Mils labelWidth = 0;
    platform::report::Mils labelHeight = 0;
    platform::report::Mils shiftX = 0;   // every printed field moves by these
    platform::report::Mils shiftY = 0;

    // Labels across a row and rows on a sheet (at least one each).
    int columns() const;
    int rows() const;
    int perPage() const { return columns() * rows(); }
};

// The sheet of a definition. The standard papers (1 letter, 5 legal, 9 A4) are the printer's
// own sizes and bound the print area (a definition taller than its sheet never prints its
// last row off the sheet); paper 256, or any other number, takes the definition's size. The
// print area runs from the margins to the paper's right and bottom edges. Nullopt, with the
// reason, for a label of no width or height or margins beyond the paper.
std::optional<LabelSheet> labelSheet(const startup::DynalblsRecord& definition,
                                     QString* error = nullptr);

// Where label `index` (from 0, blank start labels counted) stands: its page (from 1) and its
// top-left corner on the sheet, shift included.
struct LabelPlace {
    int page = 1;
    platform::report::Mils x = 0;
    platform::report::Mils y = 0;
    friend bool operator==(const LabelPlace&, const LabelPlace&) = default;
};
LabelPlace labelPlace(const LabelSheet& sheet, int index);

// Blank labels before the first client for a start position (none for 0 or 1), and the labels
// of each client for a copies value (one for 0 or 1).
int blankLabels(int startPosition);
int labelCopies(int copies);

// The postal-code line: "02204 050" for a code whose number is above 0, else empty.
QString postalCodeLine(const QString& cep);

// What the address run prints.
struct AddressSelection {
    QString kind;                 // "B" neighbourhood range, "C" postal-code range, else all
    QString bairro1;
    QString bairro2;
    QString cep1;
    QString cep2;
    int start = 1;                // GLO:Etiqueta
    int copies = 1;               // GLO:Copias
};
// What the birthday run prints: the months of two dates (0: no date, read as January for the
// first and December for the last).
struct BirthdaySelection {
    platform::DayNumber from;
    platform::DayNumber to;
    int start = 1;
    int copies = 1;
};

// The key each run reads CLIENTES in ("CHAVE_06", "CHAVE_05", "CHAVE_03"; "CHAVE_01" for all).
QString addressKey(const AddressSelection& selection);
// Whether a client is in the range: neighbourhoods as inNeighbourhoodRange says (accents and
// case apart, "Água Rasa" lies from "A" to "ZZZ"; blank bounds take every neighbourhood),
// postal codes as text; a client whose key field is blank is never in a range.
bool inAddressRange(const startup::ClientesRecord& client, const AddressSelection& selection);
// Whether a birthday text "dd/mm" lies in the months of the period; a period whose last month
// comes before its first runs over the year's end (December to January).
bool inBirthdayPeriod(const QString& dayMonth, const BirthdaySelection& selection);

// The label layout of a sheet: one band a row, eight fields a label.
platform::report::ReportLayout labelLayout(const LabelSheet& sheet, const QString& jobTitle);
inline constexpr char LabelRowBand[] = "ETIQUETAS";

// The label runs' jobs. The definition must have a sheet (labelSheet()).
std::unique_ptr<shell::reporting::ReportJob> makeAddressLabels(
    shell::ProcedureContext& context, const startup::DynalblsRecord& definition,
    const AddressSelection& selection);
std::unique_ptr<shell::reporting::ReportJob> makeBirthdayLabels(
    shell::ProcedureContext& context, const startup::DynalblsRecord& definition,
    const BirthdaySelection& selection);

} // namespace printing
