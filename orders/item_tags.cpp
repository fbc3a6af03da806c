// The pickers' tag sets and the join of the tagged descriptions.
#include "orders/item_tags.h"

#include "platform/codepage/text_clip.h"

#include <algorithm>

namespace orders {

bool TagSet::contains(std::int64_t position) const
{
    // A binary search is valid because add keeps the positions sorted and unique.
    return std::binary_search(m_positions.begin(), m_positions.end(), position);
}

bool TagSet::toggle(std::int64_t position)
{
    if (contains(position)) {
        remove(position);
        return false;
    }
    add(position);
    return true;
}

void TagSet::add(std::int64_t position)
{
    // The sorted place is found once and the position inserted only when absent, so a duplicate
    // add changes nothing.
    const auto at = std::lower_bound(m_positions.begin(), m_positions.end(), position);
    if (at == m_positions.end() || *at != position)
        m_positions.insert(at, position);
}

void TagSet::remove(std::int64_t position)
{
    const auto at = std::lower_bound(m_positions.begin(), m_positions.end(), position);
    if (at != m_positions.end() && *at == position)
        m_positions.erase(at);
}

int joinedLength(const std::vector<QString>& descriptions)
{
    if (descriptions.empty())
        return 0;
    // Counting starts at one comma fewer than the descriptions. For example, "A", "BB" and "C  "
    // give 2 + 1 + 2 + 1 = 6.
    qsizetype length = static_cast<qsizetype>(descriptions.size()) - 1;
    for (const QString& d : descriptions)
        length += platform::clipped(d).size();
    return static_cast<int>(length);
}

QString joinTagged(const QString& current, const std::vector<QString>& descriptions, int width)
{
    if (descriptions.empty())
        return current;
    QString text = platform::clipped(descriptions.front()).left(width);
    for (std::size_t i = 1; i < descriptions.size(); ++i)
        text = (platform::clipped(text) + QLatin1Char(',') + platform::clipped(descriptions[i]))
                   .left(width);
    return text;
}

QString brandLimitText()
{
    return QStringLiteral("Essa seleção ultrapassou o tamanho máximo do campo marca");
}

QString remarksLimitText()
{
    return QStringLiteral("Essa seleção ultrapassou o tamanho máximo do campo vistoria");
}

} // namespace orders
