#pragma once
// The values a report hands over with each band it prints: named texts, amounts, dates and
// times, formatted by the field's display picture when the band is laid out.

#include "platform/dates/dates.h"
#include "platform/decimal/decimal.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace platform {
class Picture;
}

namespace platform::report {

class FieldValue {
public:
    FieldValue() = default;
    static FieldValue text(const QString& text);
    // A scaled number: `raw` with `places` decimals (a code, a quantity, an amount).
    static FieldValue number(std::int64_t raw, int places = 0);
    template <int D, int P>
    static FieldValue amount(const Decimal<D, P>& value)
    {
        return number(value.raw(), P);
    }
    static FieldValue date(DayNumber day);
    static FieldValue time(ClockTime time);

    // The value through `picture`; an empty or malformed picture gives the plain form: the text
    // as it stands, a number in Brazilian form ("-12,50"), a date as "dd/mm/yyyy", a time as
    // "hh:mm".
    QString format(QStringView picture) const;
    // The same, with `picture` compiled once by the caller (nullopt when it does not compile):
    // a layout's fields are formatted for every row.
    QString format(QStringView picture, const std::optional<Picture>& compiled) const;

    friend bool operator==(const FieldValue&, const FieldValue&) = default;

private:
    struct Number {
        std::int64_t raw = 0;
        int places = 0;
        friend bool operator==(const Number&, const Number&) = default;
    };
    std::variant<QString, Number, DayNumber, ClockTime> m_value;
};

// The values of one band, by name. Names compare without regard to case, as the layouts write
// them ("SER:NumeroServico", "ser:numeroservico").
class BandValues {
public:
    BandValues& set(const QString& name, const FieldValue& value);
    BandValues& setText(const QString& name, const QString& text);
    BandValues& setNumber(const QString& name, std::int64_t raw, int places = 0);
    template <int D, int P>
    BandValues& setAmount(const QString& name, const Decimal<D, P>& value)
    {
        return set(name, FieldValue::amount(value));
    }
    BandValues& setDate(const QString& name, DayNumber day);
    BandValues& setTime(const QString& name, ClockTime time);

    // nullptr when no value has that name.
    const FieldValue* find(QStringView name) const;
    // In the order they were first set.
    const std::vector<std::pair<QString, FieldValue>>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.empty(); }

private:
    std::vector<std::pair<QString, FieldValue>> m_entries;
};

} // namespace platform::report
