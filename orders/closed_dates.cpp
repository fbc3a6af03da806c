// The closed-date rules.
#include "orders/closed_dates.h"

#include "orders/order_totals.h"

#include "startup/tables/servico.h"

namespace orders {

QString ClosedDateVerdict::message() const
{
    // A failed read also yields empty text even though refused() is true, so a caller must report
    // a bad status itself rather than rely on this message.
    return status && !closedDay.isNull() ? closedDateMessage(closedDay) : QString();
}

QString closedDateMessage(platform::DayNumber day)
{
    return QStringLiteral("Movimento de %1 não pode ser alterado. Se encontra fechado")
        .arg(QString::fromStdString(platform::formatDate(day)));
}

ClosedDateVerdict firstClosedDay(startup::DataContext& data,
                                 std::initializer_list<platform::DayNumber> days)
{
    ClosedDateVerdict v;
    // Days are checked in list order and the walk stops at the first failed read or the first
    // closed day: paymentVerdict with `stored` open and `given` closed returns `given`.
    for (const platform::DayNumber day : days) {
        if (day.isNull())
            continue;
        bool closed = false;
        // The status is overwritten for each day read, so the verdict carries the status of the
        // last read made.
        v.status = isClosedDate(data, day, closed);
        if (!v.status)
            return v;
        if (closed) {
            v.closedDay = day;
            return v;
        }
    }
    return v;
}

ClosedDateVerdict newOrderVerdict(startup::DataContext& data, platform::DayNumber day)
{
    return firstClosedDay(data, {day});
}

ClosedDateVerdict garmentVerdict(startup::DataContext& data, const startup::ServicoRecord& order)
{
    return firstClosedDay(data, {order.dataLancamento});
}

ClosedDateVerdict paymentVerdict(startup::DataContext& data, platform::DayNumber stored,
                                 platform::DayNumber given)
{
    return firstClosedDay(data, {stored, given});
}

ClosedDateVerdict orderVerdict(startup::DataContext& data, const startup::ServicoRecord& asRead,
                               const startup::ServicoRecord& toStore)
{
    // The entry-date pair is read only when that date changes; a refusal there is returned at
    // once, otherwise the hand-over pair is checked next, so an order moving both dates can be
    // refused for either.
    if (asRead.dataLancamento != toStore.dataLancamento)
        if (auto v = firstClosedDay(data, {asRead.dataLancamento, toStore.dataLancamento});
            v.refused())
            return v;
    if (asRead.dataEntrega != toStore.dataEntrega)
        return firstClosedDay(data, {asRead.dataEntrega, toStore.dataEntrega});
    // Neither date changed: nothing is read and no closed day is named.
    return {};
}

} // namespace orders
