#pragma once
// What a window holding the navigation toolbar offers the browses and forms inside it, so they
// set its buttons up without knowing the main frame.

class QAction;

namespace shell {

class ToolbarHost {
public:
    virtual ~ToolbarHost() = default;
    // The toolbar button of that code (2000 to 2012), or nullptr.
    virtual QAction* toolbarAction(int code) const = 0;
};

} // namespace shell
