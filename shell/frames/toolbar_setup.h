#pragma once
// What a browse or a form asks of the main frame's navigation toolbar (codes 2000 to 2012):
// which buttons it enables and the tips they show while the window is active.

#include "shell/procedure_context.h"

#include <QString>

#include <map>

namespace shell::frames {

namespace ToolbarCode {
inline constexpr int Insert = 2000;
inline constexpr int Change = 2001;
inline constexpr int Delete = 2002;
inline constexpr int Select = 2003;
inline constexpr int Last = 2004;
inline constexpr int First = 2005;
inline constexpr int PageDown = 2006;
inline constexpr int PageUp = 2007;
inline constexpr int Next = 2008;
inline constexpr int Previous = 2009;
inline constexpr int Locate = 2010;
inline constexpr int History = 2011;
inline constexpr int Help = 2012;
} // namespace ToolbarCode

struct ToolbarSetup {
    std::map<int, bool> enabled;   // every code 2000 to 2012
    std::map<int, QString> tips;   // only the codes whose tip the window sets
    bool isEnabled(int code) const
    {
        const auto it = enabled.find(code);
        return it != enabled.end() && it->second;
    }
};

// A browse: the moves 2004 to 2010 enabled, the history 2011 disabled, and insert, change,
// delete and select (2000 to 2003) as the browse's own buttons are (select only in a browse
// opened to select).
ToolbarSetup browseToolbar(bool insert, bool change, bool remove, bool select = false);

// A form, by the request it was entered with: everything disabled but the history 2011; an
// insert adds 2000 and 2008 (save and insert another), a change 2000 and 2004 to 2009 (save
// and move); a view nothing more.
ToolbarSetup formToolbar(Request entryRequest);

} // namespace shell::frames
