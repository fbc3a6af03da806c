#pragma once
// L_HLP, the quick-help notes per program, window and control (prefix L_HLP). The quick help
// points it at "!HelpFile" in its own folder.

#include "platform/tables/typed.h"

namespace startup {

struct LHlpRecord {
    std::int32_t idNumber = 0;            // note number; the layout rows carry it
    QString applicationName;              // CSTRING(100)
    QString procedureName;                // CSTRING(100)
    QString controlName;                  // CSTRING(100)
    std::int16_t quickHelp = 0;           // layout state: 0 rebuild, 1 stored, 2 lay out only
    QString helpText;                     // memo of 5000 characters, with tags
};

const platform::tables::TableDef<LHlpRecord>& lHlpTable();

} // namespace startup
