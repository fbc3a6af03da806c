#pragma once
// The five grid reports: what each one crosses (rows, value, extra figure), which work rows it
// reads, how its texts look, and which fill process and parameter window serve it.

#include <QString>

#include <vector>

namespace reports::grids {

// The four processes that fill the work table, and so the four parameter windows.
enum class FillKind {
    ItemMovement,         // FillItemMovementGrid, window GradeMovimentoItens
    OrderTotals,          // FillOrderTotalsGrid, window GradeNotasEmAberto
    ItemFabricMovement,   // FillItemFabricMovementGrid, window GradeMovimentoItensTecido
    MonthlyItemMovement,  // FillMonthlyItemMovementGrid, window GradeMovimentoItens_M
};

enum class RowField { Roupa, RoupaTecido, Cliente };
// Saldo: what an order still owes, its total less what was paid.
enum class ValueField { Valor, ValorTotalPago, ValorTotalServico, Saldo };
// The figure printed beside each value: the summed quantity of items, or the number of orders.
enum class ExtraFigure { Quantidade, RowCount };
// Which work rows a grid reads: all, the orders paid in full, the orders that still owe.
enum class WorkFilter { None, Paid, Open };

struct GridMember {
    QString procedureName;    // "GradeMovimentoItensCT": menu, queue, settings section
    QString title;            // the report title: the menu text without its hot key
    QString rowHeading;       // "Roupa", "Roupa/Tecido" or "Cliente"
    FillKind fill = FillKind::ItemMovement;
    RowField row = RowField::Roupa;
    ValueField value = ValueField::Valor;
    ExtraFigure extra = ExtraFigure::Quantidade;
    WorkFilter filter = WorkFilter::None;
    bool dayColumns = false;  // the columns are the days of one month (the monthly grid)
    // Pictures of the extra figure in a cell, a row total, a column total and the grand total.
    QString cellExtraPicture;
    QString rowExtraPicture;
    QString colExtraPicture;
    QString grandExtraPicture;
    // Pen style of the marks on the value totals and the column quantities: 0 solid, 6 dotted.
    int markPenStyle = 0;
};

// The five, in menu order.
const std::vector<GridMember>& gridMembers();
// The member of that procedure name, or nullptr.
const GridMember* findGridMember(const QString& procedureName);

// The parameter window a fill process opens: its procedure name and caption.
QString parameterWindowName(FillKind fill);
QString parameterWindowCaption(FillKind fill);

} // namespace reports::grids
