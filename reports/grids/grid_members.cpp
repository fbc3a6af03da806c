// The table of the five grid reports.
#include "reports/grids/grid_members.h"

namespace reports::grids {

// Builds the table once, on the first call, as a function-local static, and returns it by
// reference; the vector lives until the program ends, so findGridMember can hand out pointers into
// it.
const std::vector<GridMember>& gridMembers()
{
    // The item grids print their quantities with two decimals: kilos ("2,50") add up in the
    // totals as printed.
    static const QString Money = QStringLiteral("@N8..2");
    // Money serves all four extra-figure pictures of the three item grids, and Count all four of
    // the two order grids.
    static const QString Count = QStringLiteral("@N6.");
    // Each entry follows GridMember's field order. Only the fabric grid has markPenStyle 6, and
    // only the monthly grid has dayColumns set. The paid and open order grids share
    // FillKind::OrderTotals and differ only in value field and work filter.
    static const std::vector<GridMember> members = {
        {QStringLiteral("GradeMovimentoItensCT"), QStringLiteral("Grade Movimento de Itens"),
         QStringLiteral("Roupa"), FillKind::ItemMovement, RowField::Roupa, ValueField::Valor,
         ExtraFigure::Quantidade, WorkFilter::None, false, Money, Money, Money, Money, 0},
        {QStringLiteral("GradeMovimentoItensTecidoCT"),
         QStringLiteral("Grade Movimento de Itens p/ tecido"), QStringLiteral("Roupa/Tecido"),
         FillKind::ItemFabricMovement, RowField::RoupaTecido, ValueField::Valor,
         ExtraFigure::Quantidade, WorkFilter::None, false, Money, Money, Money, Money, 6},
        {QStringLiteral("GradeMovimentoItens_M_CT"),
         QStringLiteral("Grade Movimento de Itens-Mensal"), QStringLiteral("Roupa"),
         FillKind::MonthlyItemMovement, RowField::Roupa, ValueField::Valor,
         ExtraFigure::Quantidade, WorkFilter::None, true, Money, Money, Money, Money, 0},
        {QStringLiteral("GradeNotasPagasCT"), QStringLiteral("Grade Notas Pagas"),
         QStringLiteral("Cliente"), FillKind::OrderTotals, RowField::Cliente,
         ValueField::ValorTotalPago, ExtraFigure::RowCount, WorkFilter::Paid, false, Count, Count,
         Count, Count, 0},
        {QStringLiteral("GradeNotasEmAbertoCT"), QStringLiteral("Grade Notas em Aberto"),
         QStringLiteral("Cliente"), FillKind::OrderTotals, RowField::Cliente,
         ValueField::Saldo, ExtraFigure::RowCount, WorkFilter::Open, false, Count,
         Count, Count, Count, 0},
    };
    return members;
}

const GridMember* findGridMember(const QString& procedureName)
{
    // Linear search in menu order with an exact, case-sensitive comparison; the pointer returned
    // points into the static table and never needs freeing.
    for (const GridMember& member : gridMembers()) {
        if (member.procedureName == procedureName)
            return &member;
    }
    // Any unknown name, the empty one included, gives nullptr.
    return nullptr;
}

QString parameterWindowName(FillKind fill)
{
    // Both order grids have FillKind::OrderTotals, so the paid-orders grid opens the same window,
    // named after the open orders, as the open-orders grid.
    switch (fill) {
    case FillKind::ItemMovement:
        return QStringLiteral("GradeMovimentoItens");
    case FillKind::OrderTotals:
        return QStringLiteral("GradeNotasEmAberto");
    case FillKind::ItemFabricMovement:
        return QStringLiteral("GradeMovimentoItensTecido");
    case FillKind::MonthlyItemMovement:
        return QStringLiteral("GradeMovimentoItens_M");
    }
    // Reached only by a FillKind value outside the four enumerators, and gives the empty string.
    return {};
}

QString parameterWindowCaption(FillKind fill)
{
    switch (fill) {
    case FillKind::ItemMovement:
        return QStringLiteral("Grade do Movimento dos Itens");
    case FillKind::OrderTotals:
        return QStringLiteral("Grade das Notas em Aberto");
    case FillKind::ItemFabricMovement:
        return QStringLiteral("Grade do Movimento dos Itens por Tecido");
    case FillKind::MonthlyItemMovement:
        return QStringLiteral("Grade do Movimento dos Itens - Mensal");
    }
    return {};
}

} // namespace reports::grids
