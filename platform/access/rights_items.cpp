// Item lists of procedure rights and the masks built from them.
#include "platform/access/rights_items.h"

namespace platform::access {

// Empty parts are kept so that each part's position is its bit: "Access||Usuario" gives Usuario
// bit 2. Parsing stops once 32 names are held.
RightsItems RightsItems::parse(const QString& list)
{
    RightsItems items;
    const QStringList parts = list.split(QLatin1Char('|'));
    for (const auto& part : parts) {
        if (items.m_names.size() == MaxItems)
            break;
        items.m_names << part.trimmed();
    }
    return items;
}

QString RightsItems::name(int bit) const
{
    return bit >= 0 && bit < count() ? m_names.at(bit) : QString();
}

// A blank name returns -1 at once, so it never matches an empty slot.
int RightsItems::bitOf(const QString& name) const
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return -1;
    for (int i = 0; i < count(); ++i)
        if (m_names.at(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

RightsMask RightsItems::slotMask() const
{
    // Shifting a 32-bit 1 by 32 is undefined, so a full list returns all ones; 3 slots give (1 <<
    // 3) - 1 = 0b111.
    return count() >= MaxItems ? ~RightsMask{0} : (RightsMask{1} << count()) - 1;
}

RightsMask RightsItems::maskOf(const QStringList& names) const
{
    RightsMask mask = 0;
    for (const auto& n : names)
        if (const int bit = bitOf(n); bit >= 0)
            mask |= RightsMask{1} << bit;
    return mask;
}

QStringList RightsItems::namesIn(RightsMask mask) const
{
    QStringList out;
    // Goes through namedBits, so set bits of empty slots or bits past the list are never reported.
    for (int bit : namedBits())
        if (mask & (RightsMask{1} << bit))
            out << m_names.at(bit);
    return out;
}

QList<int> RightsItems::namedBits() const
{
    QList<int> bits;
    for (int i = 0; i < count(); ++i)
        if (!m_names.at(i).isEmpty())
            bits << i;
    return bits;
}

} // namespace platform::access
