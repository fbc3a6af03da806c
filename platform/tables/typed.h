#pragma once
// Typed tables: a record struct, the one list of its columns and keys, and the table instance
// that keeps the struct as its buffer.

#include "platform/tables/table.h"

#include "platform/dates/dates.h"
#include "platform/decimal/decimal.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <stdexcept>
#include <type_traits>

namespace platform::tables {

// A field and its member: `get` and `set` go through untyped values, `load` takes the field of
// a row just read straight into the member. A stored number has been checked against its field.
template <class R>
struct Column {
    FieldDef field;
    std::function<Value(const R&)> get;
    std::function<void(R&, const Value&)> set;
    std::function<void(R&, const StoredRow&, std::size_t)> load;

    Column describe(QString description) &&
    {
        field.description = std::move(description);
        return std::move(*this);
    }
    // The picture lists, exports and audit windows show the field with.
    Column picture(QString picture) &&
    {
        field.picture = std::move(picture);
        return std::move(*this);
    }
};

namespace detail {

template <class T> struct IsDecimal : std::false_type {};
template <int D, int P> struct IsDecimal<Decimal<D, P>> : std::true_type {};

} // namespace detail

// A numeric, date or time column whose type follows the member: Decimal<D,P> is DECIMAL(D,P),
// int32 LONG, uint32 ULONG, uint8 BYTE, int16 SHORT, DayNumber DATE, ClockTime TIME.
template <class R, class T>
Column<R> column(const char* name, T R::*member)
{
    Column<R> c;
    c.field.name = QString::fromLatin1(name).toUpper();
    if constexpr (detail::IsDecimal<T>::value) {
        c.field.type = FieldType::Decimal;
        c.field.size = T::digits;
        c.field.places = T::places;
        c.get = [member](const R& r) { return Value((r.*member).raw()); };
        c.set = [member](R& r, const Value& v) { r.*member = T::fromRaw(asInt(v)).value_or(T{}); };
        c.load = [member](R& r, const StoredRow& row, std::size_t i) {
            r.*member = T::fromRaw(row.number(i)).value_or(T{});
        };
    } else if constexpr (std::is_same_v<T, DayNumber> || std::is_same_v<T, ClockTime>) {
        c.field.type = std::is_same_v<T, DayNumber> ? FieldType::Date : FieldType::Time;
        c.get = [member](const R& r) { return Value(static_cast<std::int64_t>((r.*member).value)); };
        c.set = [member](R& r, const Value& v) { (r.*member).value = static_cast<std::int32_t>(asInt(v)); };
        c.load = [member](R& r, const StoredRow& row, std::size_t i) {
            (r.*member).value = static_cast<std::int32_t>(row.number(i));
        };
    } else {
        static_assert(std::is_integral_v<T>, "unsupported column type");
        if constexpr (std::is_same_v<T, std::int32_t>)
            c.field.type = FieldType::Long;
        else if constexpr (std::is_same_v<T, std::uint32_t>)
            c.field.type = FieldType::ULong;
        else if constexpr (std::is_same_v<T, std::uint8_t>)
            c.field.type = FieldType::Byte;
        else if constexpr (std::is_same_v<T, std::int16_t>)
            c.field.type = FieldType::Short;
        else
            static_assert(sizeof(T) == 0, "integer columns are int32, uint32, uint8 or int16");
        c.get = [member](const R& r) { return Value(static_cast<std::int64_t>(r.*member)); };
        c.set = [member](R& r, const Value& v) { r.*member = static_cast<T>(asInt(v)); };
        c.load = [member](R& r, const StoredRow& row, std::size_t i) {
            r.*member = static_cast<T>(row.number(i));
        };
    }
    return c;
}

// A day number kept in a LONG field.
template <class R>
Column<R> longDate(const char* name, DayNumber R::*member)
{
    Column<R> c = column(name, member);
    c.field.type = FieldType::Long;
    return c;
}

// A time kept in a LONG field.
template <class R>
Column<R> longTime(const char* name, ClockTime R::*member)
{
    Column<R> c = column(name, member);
    c.field.type = FieldType::Long;
    return c;
}

namespace detail {

template <class R>
Column<R> textColumn(const char* name, QString R::*member, FieldType type, int size)
{
    Column<R> c;
    c.field.name = QString::fromLatin1(name).toUpper();
    c.field.type = type;
    c.field.size = size;
    c.get = [member](const R& r) { return Value(r.*member); };
    c.set = [member](R& r, const Value& v) {
        const auto* s = std::get_if<QString>(&v);
        r.*member = s ? *s : QString();
    };
    c.load = [member](R& r, const StoredRow& row, std::size_t i) { r.*member = row.text(i); };
    return c;
}

template <class R>
Column<R> bytesColumn(const char* name, QByteArray R::*member, FieldType type, int size)
{
    Column<R> c;
    c.field.name = QString::fromLatin1(name).toUpper();
    c.field.type = type;
    c.field.size = size;
    c.field.binary = type == FieldType::Memo;
    c.get = [member](const R& r) { return Value(r.*member); };
    c.set = [member](R& r, const Value& v) {
        const auto* b = std::get_if<QByteArray>(&v);
        r.*member = b ? *b : QByteArray();
    };
    c.load = [member](R& r, const StoredRow& row, std::size_t i) { r.*member = row.bytes(i); };
    return c;
}

} // namespace detail

template <class R> Column<R> text(const char* name, QString R::*m, int size)
{
    return detail::textColumn(name, m, FieldType::String, size);
}
template <class R> Column<R> ctext(const char* name, QString R::*m, int size)
{
    return detail::textColumn(name, m, FieldType::CString, size);
}
template <class R> Column<R> memo(const char* name, QString R::*m, int size)
{
    return detail::textColumn(name, m, FieldType::Memo, size);
}
template <class R> Column<R> binaryMemo(const char* name, QByteArray R::*m, int size)
{
    return detail::bytesColumn(name, m, FieldType::Memo, size);
}
template <class R> Column<R> blob(const char* name, QByteArray R::*m)
{
    return detail::bytesColumn(name, m, FieldType::Blob, 0);
}

// Keys. By default a key ignores case and leaves out rows whose key fields are all empty.
inline KeyDef primaryKey(const char* name, QStringList components)
{
    return KeyDef{QString::fromLatin1(name), std::move(components), true, true, false, false};
}
inline KeyDef uniqueKey(const char* name, QStringList components)
{
    return KeyDef{QString::fromLatin1(name), std::move(components), true, false, false, false};
}
inline KeyDef dupKey(const char* name, QStringList components)
{
    return KeyDef{QString::fromLatin1(name), std::move(components), false, false, false, false};
}
inline KeyDef dynamicKey(const char* name)
{
    return KeyDef{QString::fromLatin1(name), {}, false, false, false, false};
}
inline KeyDef withEmpty(KeyDef k)
{
    k.includeEmpty = true;
    return k;
}
inline KeyDef caseSensitive(KeyDef k)
{
    k.caseSensitive = true;
    return k;
}
// A key whose text compares by its digits alone (telephones).
inline KeyDef byDigits(KeyDef k)
{
    k.collation = Collation::Digits;
    return k;
}
// A key that leaves out a text without a digit ("SEM FONE", "-") as it leaves out an empty one.
inline KeyDef digitlessLeftOut(KeyDef k)
{
    k.digitlessLeftOut = true;
    return k;
}
// A key on names, in the order a Brazilian reader expects.
inline KeyDef byName(KeyDef k)
{
    k.collation = Collation::Name;
    return k;
}

struct TableInfo {
    QString label;
    QString prefix;
    QString file;
    CodePage codePage = CodePage::Ansi;
    OwnerRole owner = OwnerRole::None;
    bool memory = false;
};

// The one place a table's columns and keys are listed.
template <class R>
class TableDef {
public:
    TableDef(TableInfo info, std::vector<Column<R>> columns, std::vector<KeyDef> keys)
        : m_columns(std::move(columns))
    {
        m_decl.label = std::move(info.label);
        m_decl.prefix = std::move(info.prefix);
        m_decl.fileName = std::move(info.file);
        m_decl.codePage = info.codePage;
        m_decl.owner = info.owner;
        m_decl.memory = info.memory;
        for (const auto& c : m_columns)
            m_decl.fields.push_back(c.field);
        m_decl.keys = std::move(keys);
    }
    const TableDecl& decl() const { return m_decl; }
    operator const TableDecl&() const { return m_decl; }

    Record toRecord(const R& r) const
    {
        Record out;
        out.reserve(m_columns.size());
        for (const auto& c : m_columns)
            out.push_back(c.get(r));
        return out;
    }
    void toRecord(const R& r, Record& out) const
    {
        out.resize(m_columns.size());
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            out[i] = m_columns[i].get(r);
    }
    void fromRecord(const Record& in, R& r) const
    {
        for (std::size_t i = 0; i < m_columns.size() && i < in.size(); ++i)
            m_columns[i].set(r, in[i]);
    }
    void load(const StoredRow& row, R& r) const
    {
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            m_columns[i].load(r, row, i);
    }
    const Column<R>& column(std::size_t index) const { return m_columns[index]; }

private:
    TableDecl m_decl;
    std::vector<Column<R>> m_columns;
};

// A table instance whose buffer is the record struct `rec`.
template <class R>
class Table final : public TableInstance {
public:
    Table(TableSet& set, const TableDef<R>& def) : TableInstance(set, def.decl()), m_def(def) {}
    R rec{};

protected:
    void bufferToTyped() override { m_def.fromRecord(TableInstance::bufferUntyped(), rec); }
    void typedToBuffer() override { m_def.toRecord(rec, TableInstance::bufferUntyped()); }
    Value fieldValue(std::size_t index) const override { return m_def.column(index).get(rec); }
    void storeField(std::size_t index, Value value) override
    {
        m_def.column(index).set(rec, value);
    }
    void loadRow(const StoredRow& row) override { m_def.load(row, rec); }

private:
    const TableDef<R>& m_def;
};

template <class R>
Table<R>& TableSet::table(const TableDef<R>& def)
{
    auto it = m_instances.find(&def.decl());
    if (it != m_instances.end()) {
        auto* typed = dynamic_cast<Table<R>*>(it->second.get());
        if (!typed)
            throw std::logic_error("table already opened untyped");
        return *typed;
    }
    return static_cast<Table<R>&>(addInstance(def.decl(), std::make_unique<Table<R>>(*this, def)));
}

} // namespace platform::tables
