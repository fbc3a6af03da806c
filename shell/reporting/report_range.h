#pragma once
// The report range without widgets: the range values every report window shares, which of them
// a window asks for, how each is shown and read back, and what a report window opens with.

#include "platform/tables/table.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {
struct DayNumber;
}

namespace shell {

struct AppState;

// The range every report range window shows and its report reads: shared by all windows, kept
// for the whole run of the program, zero or blank at start.
struct ReportRange {
    std::int32_t numero1 = 0;  // Numero1: first deliverer code
    std::int32_t numero2 = 0;  // Numero2: last deliverer code
    std::int32_t data1 = 0;    // Data1: first day (day number, 0 blank)
    std::int32_t data2 = 0;    // Data2: last day (day number, 0 blank)
    QString cliente1;          // Cliente1: a client name, 40 characters
    std::int32_t numero3 = 0;  // Numero3 .. Numero7: order numbers, months, years, a row count
    std::int32_t numero4 = 0;
    std::int32_t numero5 = 0;
    std::int32_t numero6 = 0;
    std::int32_t numero7 = 0;
    QString produto1;          // Produto1, Produto2: garment names, 15 characters
    QString produto2;
    QString nome1;             // Nome1, Nome2: fabric names
    QString nome2;
    QString bairroCep = QStringLiteral(" ");  // GLO:BAIRROCEP: "B", "C" or blank (no choice)
    QString bairro1;           // GLO:BAIRRO1, GLO:BAIRRO2: neighbourhoods, 30 characters
    QString bairro2;
    QString cep1;              // GLO:CEP1, GLO:CEP2: postal codes, 8 digits
    QString cep2;
};

// The range every report window and report shares (see ReportRange), kept in the program's
// state for the whole run.
ReportRange& reportRange(AppState& app);

} // namespace shell

namespace shell::reporting {

// The range values, as the report procedures name them.
enum class RangeField { Numero1, Numero2, Data1, Data2, Cliente1 };

// One prompt and entry of a range window.
struct RangeEntry {
    RangeField field = RangeField::Numero1;
    QString prompt;               // "Entregador, de:"
    QString tip;                  // empty: the field's own ("Limite menor", "Limite superior")
};

// One range window: its procedure, its own title, the group box and the entries in order.
struct ReportRangeSetup {
    QString procedureName;        // "ItensASeremEntregues": queue, position section, help tips
    QString title;                // "Itens a Serem Entregues"
    QString groupCaption;         // "Selecione o período"
    std::vector<RangeEntry> entries;
};

// The entry's name as its help tip and quick help know it: "?Numero1" ... "?Cliente1".
QString rangeFieldName(RangeField field);
// The tip a field has when its entry gives none: "Limite menor" and "Limite superior" for the
// deliverer codes, nothing for the others.
QString defaultRangeTip(RangeField field);
// Characters the entry takes: 6 for codes, 10 for dates, 50 for the client (as CLI:NOME).
int rangeFieldLength(RangeField field);

// The field's value as its entry shows it: a code through "n06", a day through "d06" (blank
// for 0), the client as it stands.
QString rangeText(const shell::ReportRange& range, RangeField field);
// Reads what was typed into the field. Returns false, changing nothing, when the text is not a
// value of the field (a code that is not a whole number of up to 6 digits, a date that does not
// exist); blank text is 0 or the empty name. Nothing checks one value against another: a first
// value above its last one simply selects nothing.
bool setRangeText(shell::ReportRange& range, RangeField field, const QString& text);

// What a report window shows when it opens. A window closed before in this program run takes
// back the values it was closed with (what was typed in it, even when it was cancelled); the
// first time, `firstOpening` puts the window's own defaults into the shared values, so no window
// opens with another one's leftovers. The client is left as it stands: the order and client
// browses set it for the report windows. Closing makes the shared values the window's own.
void openWindowRange(shell::AppState& app, const QString& window,
                     const std::function<void(shell::ReportRange&)>& firstOpening);
void keepWindowRange(shell::AppState& app, const QString& window);

// The defaults of a first opening: every deliverer, every order number, every neighbourhood
// and postal code, and the days or the month and year of the current month.
inline constexpr std::int32_t FirstDelivererCode = 0;
inline constexpr std::int32_t LastDelivererCode = 999999;
inline constexpr std::int32_t FirstOrderNumber = 0;
inline constexpr std::int32_t LastOrderNumber = 999999999;
// An order number bound as the range windows show it and the report titles repeat it: points
// between thousands, wide enough for LastOrderNumber ("999.999.999").
inline constexpr char16_t OrderNumberPicture[] = u"@n11";
inline constexpr int NeighbourhoodLength = 30;
void wholeDelivererRange(std::int32_t& first, std::int32_t& last);
void wholeOrderNumberRange(std::int32_t& first, std::int32_t& last);
// Blank to blank: every neighbourhood that is filled in, whatever it begins with ("Água Rasa",
// "1º de Maio", "(Centro)"). See inNeighbourhoodRange.
void wholeNeighbourhoodRange(QString& first, QString& last);
// Whether a client's neighbourhood lies in the range `first` to `last`, accents and case apart
// (compareFolded). A blank neighbourhood never does; a blank first bound starts at the first
// name and a blank last bound has no last one.
bool inNeighbourhoodRange(QStringView bairro, QStringView first, QStringView last);
// What a blank bound means, shown in its empty entry: "o primeiro" for the first bound,
// "o último" for the last one.
QString neighbourhoodHint(bool first);
// The same range as conditions of a view over the neighbourhood field `field` ("BAIRRO").
std::vector<platform::tables::Condition> neighbourhoodConditions(const QString& field,
                                                                 const QString& first,
                                                                 const QString& last);
// "00000000" to "99999999", as CLI:CEP holds postal codes.
void wholePostalCodeRange(QString& first, QString& last);
void currentMonthDays(std::int32_t& first, std::int32_t& last);
void currentMonthDays(std::int32_t& first, std::int32_t& last, platform::DayNumber today);
void currentMonth(std::int32_t& month, std::int32_t& year);
void currentMonth(std::int32_t& month, std::int32_t& year, platform::DayNumber today);

// The range window's first opening: every deliverer and the current month.
void rangeWindowDefaults(shell::ReportRange& range, const std::vector<RangeEntry>& entries);

// The range windows' buttons: OK becomes "&Sim", cancel "&Não".
inline constexpr char RangeOkCaption[] = "&Sim";
inline constexpr char RangeOkTip[] = "Confirma a ação";
inline constexpr char RangeCancelCaption[] = "&Não";
inline constexpr char RangeCancelTip[] = "Cancela a ação";

} // namespace shell::reporting
