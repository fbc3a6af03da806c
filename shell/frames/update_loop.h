#pragma once
// The update loop of a browse: its form called with a request, and called again on the record
// a navigation code of the form names, until the form ends without one.

#include "shell/procedure_context.h"

namespace shell::frames {

class BrowseList;

// The browse's side of one run of its form. The window calls the form with the request that
// start() and next() return, and continues from the form's response and navigation code.
//
// States: idle → calling (start gave a request; the view is closed while the form runs) →
// calling again (next gave a request after a move, or an insert of another record) → idle
// (next gave Request::None: the page is rebuilt and the loop is over).
class UpdateLoop {
public:
    explicit UpdateLoop(BrowseList& list);

    // Prepares the first call. Insert: the buffer is cleared and primed with the sort's range.
    // Change, delete and view: the highlighted record is read again with change watching.
    // Returns the request to call the form with, or Request::None when there is nothing to
    // act on: an empty page, or a highlighted record that another station deleted (told
    // through the message sink; the page is read again).
    Request start(Request request);

    // The form returned with this response and navigation code. Returns the request of the
    // next call (after the move the code names, made on the record the form left in the
    // buffer), or Request::None when the loop is over: the page is then rebuilt on the record
    // written by a completed insert or change, without the row of a completed delete, or
    // around its place otherwise.
    Request next(Response response, int navigation);

    Request request() const { return m_request; }
    // The response of the form's last call.
    Response response() const { return m_response; }
    bool running() const { return m_running; }

private:
    Request finish();
    Request move(int navigation);

    BrowseList& m_list;
    Request m_request = Request::None;
    Response m_response = Response::Cancelled;
    bool m_running = false;
};

} // namespace shell::frames
