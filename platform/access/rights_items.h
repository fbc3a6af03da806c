#pragma once
// The access items a procedure declares: a "|"-separated list that begins with "Access", where
// item n stands for bit n of the procedure's rights mask.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace platform::access {

// A rights mask: bit 0 lets the operator into the procedure, bit n grants item n.
using RightsMask = std::uint32_t;

inline constexpr RightsMask AccessBit = 1u;
inline constexpr int MaxItems = 32;   // a mask has 32 bits; later items have no bit

class RightsItems {
public:
    RightsItems() = default;
    // "Access|Cadastros|Usuario||||": every slot counts, empty ones included (an empty list is
    // one empty slot, so bit 0 still reaches the procedure); names are trimmed; slots past the
    // 32nd are dropped.
    static RightsItems parse(const QString& list);

    int count() const { return static_cast<int>(m_names.size()); }
    // The name of item n, empty for an empty slot or an n outside the list.
    QString name(int bit) const;
    // The bit of a named item (case ignored), -1 when the list does not name it.
    int bitOf(const QString& name) const;
    // Every bit the list has a slot for.
    RightsMask slotMask() const;
    // The bits of the named items; names the list does not have are ignored.
    RightsMask maskOf(const QStringList& names) const;
    // The names of the named items whose bits are set, in list order.
    QStringList namesIn(RightsMask mask) const;
    // Bits of the items that have a name (the ones a rights window shows).
    QList<int> namedBits() const;

private:
    QStringList m_names;
};

} // namespace platform::access
