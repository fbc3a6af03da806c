#pragma once
// L_QCK, the stored quick-help layouts, one row per control drawn for a note (prefix L_QCK).
// The quick help points it at "!QuickHelpFile" in its own folder.

#include "platform/tables/typed.h"

namespace startup {

struct LQckRecord {
    std::int32_t idNumber = 0;            // note number
    QString fontName;                     // CSTRING(20)
    std::int32_t fontColor = 0;
    std::int32_t fontStyle = 0;
    std::int16_t fontSize = 0;
    std::int16_t xPos = 0;                // position and size
    std::int16_t yPos = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::int16_t createType = 0;          // control type (string or box)
    std::int32_t color = 0;               // background or border colour
    std::int32_t fill = 0;                // fill colour
    std::uint8_t center = 0;              // centred text
    QString helpText;                     // CSTRING(200)
};

const platform::tables::TableDef<LQckRecord>& lQckTable();

} // namespace startup
