#pragma once
// Named rows over the slots of a selected item. A report that collects rows declares its row as
// a struct with named members and maps each member, once, to a slot of the queue's row:
//
//     template <> struct RowSlots<ItemRow> {
//         static constexpr auto columns = std::tuple{column(&ItemRow::pedido, Num{3}), ...};
//     };
//
// That mapping gives the band field a member prints in (bandField), the key field it sorts by
// (keyOn), its value in a band (rowValues) and the packing into and out of the queue (toSlots,
// fromSlots). A member whose type does not fit its slot (whole numbers and days in NUM, amounts
// in VALOR, texts in TEXTO), a slot out of range, two members on one slot, or a member the
// mapping does not hold fails to compile.

#include "platform/dates/dates.h"
#include "platform/decimal/decimal.h"
#include "platform/report/band_values.h"
#include "shell/reporting/selected_items.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

namespace shell::reporting {

enum class SlotKind { Num, Valor, Texto };

// One of the twenty slots of a row.
struct Slot {
    SlotKind kind = SlotKind::Num;
    int index = 1;   // from 1

    // The field number keys give it: 1-10 the numbers, 11-15 the amounts, 16-20 the texts.
    constexpr int field() const
    {
        return kind == SlotKind::Num ? index : (kind == SlotKind::Valor ? 10 + index : 15 + index);
    }
    // The band field that shows it: "NUM_3:Q", "VALOR_1:Q", "TEXTO_4:Q".
    QString bandName() const
    {
        const char* prefix = kind == SlotKind::Num     ? "NUM_"
                             : kind == SlotKind::Valor ? "VALOR_"
                                                       : "TEXTO_";
        return QString::fromLatin1(prefix) + QString::number(index) + QStringLiteral(":Q");
    }
    friend constexpr bool operator==(const Slot&, const Slot&) = default;
};

// The slots by kind; an index outside the row does not compile.
struct Num {
    int index;
    consteval Num(int i) : index(i)
    {
        if (i < 1 || i > 10)
            throw "a row has NUM_1:Q to NUM_10:Q";
    }
};
struct Valor {
    int index;
    consteval Valor(int i) : index(i)
    {
        if (i < 1 || i > 5)
            throw "a row has VALOR_1:Q to VALOR_5:Q";
    }
};
struct Texto {
    int index;
    consteval Texto(int i) : index(i)
    {
        if (i < 1 || i > 5)
            throw "a row has TEXTO_1:Q to TEXTO_5:Q";
    }
};

using RowAmount = platform::Decimal<11, 2>;

// A member of `Row` and its slot.
template <class Row, class T>
struct Column {
    T Row::*member;
    Slot slot;
};

// The columns a member type may take: there is no column of a member on a slot of another kind.
template <class Row>
constexpr Column<Row, std::int32_t> column(std::int32_t Row::*member, Num slot)
{
    return {member, {SlotKind::Num, slot.index}};
}
template <class Row>
constexpr Column<Row, platform::DayNumber> column(platform::DayNumber Row::*member, Num slot)
{
    return {member, {SlotKind::Num, slot.index}};
}
template <class Row>
constexpr Column<Row, RowAmount> column(RowAmount Row::*member, Valor slot)
{
    return {member, {SlotKind::Valor, slot.index}};
}
template <class Row>
constexpr Column<Row, QString> column(QString Row::*member, Texto slot)
{
    return {member, {SlotKind::Texto, slot.index}};
}

// The mapping of a row type: `static constexpr auto columns = std::tuple{column(...), ...};`.
template <class Row>
struct RowSlots;

namespace row_slots_detail {

template <class M>
struct MemberOf;
template <class R, class T>
struct MemberOf<T R::*> {
    using Row = R;
    using Type = T;
};

template <class Row>
consteval bool slotsDistinct()
{
    constexpr auto columns = RowSlots<Row>::columns;
    Slot taken[std::tuple_size_v<std::remove_const_t<decltype(columns)>>] = {};
    int n = 0;
    std::apply([&](const auto&... c) { ((taken[n++] = c.slot), ...); }, columns);
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (taken[i] == taken[j])
                return false;
        }
    }
    return true;
}

template <auto Member>
consteval Slot slotOf()
{
    using Row = typename MemberOf<decltype(Member)>::Row;
    static_assert(slotsDistinct<Row>(), "two members of the row share a slot");
    Slot found;
    int seen = 0;
    std::apply(
        [&](const auto&... c) {
            (
                [&] {
                    if constexpr (std::is_same_v<decltype(c.member), decltype(Member)>) {
                        if (c.member == Member) {
                            found = c.slot;
                            ++seen;
                        }
                    }
                }(),
                ...);
        },
        RowSlots<Row>::columns);
    if (seen != 1)
        throw "the member has no slot in its row's mapping";
    return found;
}

template <class V>
void put(SelectedItem& item, Slot slot, V&& value)
{
    using T = std::remove_cvref_t<V>;
    const auto i = std::size_t(slot.index - 1);
    if constexpr (std::is_same_v<T, std::int32_t>)
        item.num[i] = value;
    else if constexpr (std::is_same_v<T, platform::DayNumber>)
        item.num[i] = value.value;
    else if constexpr (std::is_same_v<T, RowAmount>)
        item.valor[i] = value;
    else
        item.texto[i] = std::forward<V>(value);
}

// The value of type `T` in `slot` of `item`: amounts and texts as references into the row.
template <class T>
decltype(auto) valueAt(const SelectedItem& item, Slot slot)
{
    const auto i = std::size_t(slot.index - 1);
    if constexpr (std::is_same_v<T, std::int32_t>)
        return std::int32_t(item.num[i]);
    else if constexpr (std::is_same_v<T, platform::DayNumber>)
        return platform::DayNumber{item.num[i]};
    else if constexpr (std::is_same_v<T, RowAmount>)
        return static_cast<const RowAmount&>(item.valor[i]);
    else
        return static_cast<const QString&>(item.texto[i]);
}

template <class T>
void take(const SelectedItem& item, Slot slot, T& value)
{
    value = valueAt<T>(item, slot);
}

} // namespace row_slots_detail

// The slot of `Member` in its row's mapping.
template <auto Member>
constexpr Slot slotOf()
{
    constexpr Slot slot = row_slots_detail::slotOf<Member>();
    return slot;
}

// The band field that shows `Member` ("NUM_3:Q").
template <auto Member>
const QString& bandField()
{
    static const QString name = slotOf<Member>().bandName();
    return name;
}

// A key component on `Member`.
template <auto Member>
constexpr KeyField keyOn(bool descending = false)
{
    return {slotOf<Member>().field(), descending};
}

// The value of `Member` of `row` into `values`, under its band field and as its type shows:
// whole numbers as numbers, days as dates, amounts with their cents, texts as they are.
template <auto Member, class Row>
platform::report::BandValues& setRowValue(platform::report::BandValues& values, const Row& row)
{
    static_assert(std::is_same_v<typename row_slots_detail::MemberOf<decltype(Member)>::Row, Row>,
                  "the member is not of this row");
    using T = typename row_slots_detail::MemberOf<decltype(Member)>::Type;
    const QString& name = bandField<Member>();
    const T& value = row.*Member;
    if constexpr (std::is_same_v<T, std::int32_t>)
        values.setNumber(name, value);
    else if constexpr (std::is_same_v<T, platform::DayNumber>)
        values.setDate(name, value);
    else if constexpr (std::is_same_v<T, RowAmount>)
        values.setAmount(name, value);
    else
        values.setText(name, value);
    return values;
}

// The band values of `Members` of `row`, in that order.
template <auto... Members, class Row>
platform::report::BandValues rowValues(const Row& row)
{
    platform::report::BandValues values;
    (setRowValue<Members>(values, row), ...);
    return values;
}

// `row` in the queue's slots; the slots its mapping does not name stay zero or blank.
template <class Row>
SelectedItem toSlots(Row row)
{
    static_assert(row_slots_detail::slotsDistinct<Row>(), "two members of the row share a slot");
    SelectedItem item;
    std::apply(
        [&](const auto&... c) {
            (row_slots_detail::put(item, c.slot, std::move(row.*(c.member))), ...);
        },
        RowSlots<Row>::columns);
    return item;
}

// The row a queue's row holds.
template <class Row>
Row fromSlots(const SelectedItem& item)
{
    Row row;
    std::apply(
        [&](const auto&... c) { (row_slots_detail::take(item, c.slot, row.*(c.member)), ...); },
        RowSlots<Row>::columns);
    return row;
}

// The value of `Member` in a queue's row, read without unpacking the rest of the row.
template <auto Member>
decltype(auto) slotValue(const SelectedItem& item)
{
    using T = typename row_slots_detail::MemberOf<decltype(Member)>::Type;
    constexpr Slot slot = slotOf<Member>();
    return row_slots_detail::valueAt<T>(item, slot);
}

// The slot of `Member` in a queue's row, to change in place (a row the queue holds). Days are
// read and written through the whole row, as they are not stored as days.
template <auto Member>
auto& slotRef(SelectedItem& item)
{
    using T = typename row_slots_detail::MemberOf<decltype(Member)>::Type;
    constexpr Slot slot = slotOf<Member>();
    constexpr auto i = std::size_t(slot.index - 1);
    static_assert(!std::is_same_v<T, platform::DayNumber>, "a day is read with slotValue");
    if constexpr (std::is_same_v<T, std::int32_t>)
        return item.num[i];
    else if constexpr (std::is_same_v<T, RowAmount>)
        return item.valor[i];
    else
        return item.texto[i];
}

// The band fields of every member of `Row`.
template <class Row>
QStringList rowBandFields()
{
    QStringList names;
    std::apply([&](const auto&... c) { ((names << c.slot.bandName()), ...); },
               RowSlots<Row>::columns);
    return names;
}

} // namespace shell::reporting
