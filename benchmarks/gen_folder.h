#pragma once
// The shape of the data folder gen_folder writes, shared with the benchmarks that run on it:
// which day each order was entered, which orders are paid, and what their items are.

#include "platform/dates/dates.h"

#include <QString>

#include <cstdint>

namespace benchmarks::generated {

// The administrator gen_folder gives the folder (a test account of generated data only).
inline constexpr const char* OperatorLogin = "medidas";
inline constexpr const char* OperatorPassword = "medidas-2025";

// Orders are spread evenly over these days, the last one 31/12/2025.
inline constexpr std::int32_t Days = 1000;

inline platform::DayNumber lastDay()
{
    return *platform::dayNumberFromDate(2025, 12, 31);
}

inline platform::DayNumber firstDay()
{
    return platform::DayNumber{lastDay().value - (Days - 1)};
}

struct Shape {
    explicit Shape(std::int64_t orderCount)
        : orders(orderCount), clients(orderCount / 20 < 1000 ? 1000 : int(orderCount / 20))
    {
    }
    std::int64_t orders;
    int clients;

    // The entry day of order n (from 0); a payment is made on the same day.
    platform::DayNumber entryDay(std::int64_t n) const
    {
        return platform::DayNumber{firstDay().value + std::int32_t(n * Days / orders)};
    }
    // Orders whose entry day lies in [from, to].
    std::int64_t ordersBetween(platform::DayNumber from, platform::DayNumber to) const
    {
        return firstOrderOn(platform::DayNumber{to.value + 1}) - firstOrderOn(from);
    }
    // Payments of orders whose entry day lies in [from, to].
    std::int64_t paymentsBetween(platform::DayNumber from, platform::DayNumber to) const
    {
        return paidBefore(firstOrderOn(platform::DayNumber{to.value + 1}))
            - paidBefore(firstOrderOn(from));
    }
    std::int64_t payments() const { return paidBefore(orders); }

private:
    // The first order entered on `day` or later.
    std::int64_t firstOrderOn(platform::DayNumber day) const
    {
        const std::int64_t d = day.value - firstDay().value;
        if (d <= 0)
            return 0;
        if (d >= Days)
            return orders;
        return (d * orders + Days - 1) / Days;
    }
    static std::int64_t paidBefore(std::int64_t n)
    {
        return n / 10 * 7 + (n % 10 < 7 ? n % 10 : 7);
    }
};

// Deliverers 1 to Deliverers number the orders in turn.
inline constexpr int Deliverers = 12;

inline QString delivererName(int code)
{
    static const char* const names[] = {"Ana Souza", "Bruno Lima", "Carla Dias", "Davi Rocha",
                                        "Elisa Prado", "Fábio Nunes", "Gisele Reis",
                                        "Hugo Matos", "Irene Costa", "Jorge Alves",
                                        "Karina Melo", "Luís Barros"};
    return QString::fromUtf8(names[(code - 1) % 12]);
}

// The payment form of a paid order.
inline const char* paymentForm(std::int64_t n)
{
    static const char* const forms[] = {"Dinheiro", "Cheque", "Cartão"};
    return forms[(n / 10) % 3];
}

// Seven orders in ten are paid (one payment on the entry day) and handed over.
inline bool isPaid(std::int64_t n)
{
    return n % 10 < 7;
}

// Item i of order n: garment and fabric (indexes into the catalogue), pieces, prices.
inline int garment(std::int64_t n, int i)
{
    return int((n * 7 + i * 11) % 30);
}
inline int fabric(std::int64_t n, int i)
{
    return int((n / 3 + i) % 10);
}
inline int quantity(std::int64_t n, int i)
{
    return int(1 + (n + i) % 3);
}
inline std::int64_t unitPriceCents(int garmentIndex, int fabricIndex)
{
    return 1000 + garmentIndex * 150 + fabricIndex * 90;
}
inline std::int64_t itemTotalCents(std::int64_t n, int i)
{
    return unitPriceCents(garment(n, i), fabric(n, i)) * quantity(n, i);
}

} // namespace benchmarks::generated
