#pragma once
// The tags of the brand and inspection-remark pickers: the record positions of the tagged rows,
// kept unique in ascending order, the length their joined descriptions take, and the join into
// the item's brand or remarks text.

#include <QString>

#include <cstdint>
#include <vector>

namespace orders {

class TagSet {
public:
    bool contains(std::int64_t position) const;
    // Adds the position at its sorted place, or removes it; true when it is tagged afterwards.
    bool toggle(std::int64_t position);
    void add(std::int64_t position);
    void remove(std::int64_t position);
    void clear() { m_positions.clear(); }
    bool empty() const { return m_positions.empty(); }
    // Ascending record positions.
    const std::vector<std::int64_t>& positions() const { return m_positions; }

private:
    std::vector<std::int64_t> m_positions;
};

// The widths of the item's fields the tags are joined into, and the pickers' limits.
inline constexpr int BrandTextWidth = 30;     // ITE:MARCADESCRICAO
inline constexpr int RemarksTextWidth = 100;  // ITE:VISTORIA

// The length of the descriptions joined with "," (each without trailing blanks).
int joinedLength(const std::vector<QString>& descriptions);

// The item's text after a pick: the first description replaces `current`, each further one is
// appended to the text without trailing blanks after a "," (no blank), the text being held to
// `width` after each step. No description leaves `current` as it was.
QString joinTagged(const QString& current, const std::vector<QString>& descriptions, int width);

QString brandLimitText();
QString remarksLimitText();

} // namespace orders
