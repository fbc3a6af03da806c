// The bar of a long process that first makes its order and then reads.
#pragma once

#include <algorithm>
#include <cstdint>

namespace shell {

// One scale for both phases that never goes back: a preparation that takes more than one step
// fills the first part of the bar, the reading the rest; a preparation done in a single step
// leaves the whole bar to the reading.
class PreparedReadingBar {
public:
    // The part of the bar a preparation of more than one step fills.
    static constexpr int PreparationShare = 40;

    void reset() { *this = PreparedReadingBar(); }

    // A step of the preparation that left work to do, `preparedPercent` of it done.
    void preparing(int preparedPercent)
    {
        m_prepared = true;
        show(PreparationShare * std::clamp(preparedPercent, 0, 100) / 100);
    }

    // `read` of the `total` records to read (no total: all of it once one is read).
    void reading(std::int64_t read, std::int64_t total)
    {
        const int share = m_prepared ? PreparationShare : 0;
        const std::int64_t percent = total > 0 ? std::min<std::int64_t>(100, read * 100 / total)
                                               : (read > 0 ? 100 : 0);
        show(share + int((100 - share) * percent / 100));
    }

    int percent() const { return m_percent; }

private:
    void show(int percent) { m_percent = std::max(m_percent, std::clamp(percent, 0, 100)); }

    bool m_prepared = false;
    int m_percent = 0;
};

} // namespace shell
