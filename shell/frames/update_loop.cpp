// The update loop of a browse and the moves its form's navigation codes ask for.
#include "shell/frames/update_loop.h"

#include "shell/frames/browse_list.h"
#include "startup/data_context.h"
#include "startup/message_sink.h"

namespace shell::frames {

namespace {

// A row that another station deleted after the page was read.
void tellRowGone(BrowseList& list)
{
    list.data().messages().show(
        {QStringLiteral("O registro iluminado foi excluído por outra estação. A lista será lida "
                        "de novo."),
         QStringLiteral("Registro Não Disponível"), startup::MessageIcon::Information,
         {startup::MessageButton::Ok}, startup::MessageButton::Ok});
}

} // namespace

UpdateLoop::UpdateLoop(BrowseList& list) : m_list(list) {}

// The response and running flag are reset first, so a start that finds nothing to act on leaves
// the loop idle with a cancelled response.
Request UpdateLoop::start(Request request)
{
    m_request = request;
    m_response = Response::Cancelled;
    m_running = false;
    if (request == Request::Insert) {
        m_list.table().clear();
        m_list.primeRange();
    } else if (!m_list.SyncSelectedRecord()) {
        if (m_list.hasRows())
            tellRowGone(m_list);
        m_list.ReadPage(PageAnchor::Around);
        return Request::None;
    }
    // The view is closed only once a form call will really follow.
    m_list.closeView();
    m_running = true;
    return m_request;
}

Request UpdateLoop::next(Response response, int navigation)
{
    m_response = response;
    switch (static_cast<Navigation>(navigation)) {
    case Navigation::None:
        return finish();
    case Navigation::InsertAnother:
        // InsertAnother after a change turns the loop into inserts. For example, Change then
        // InsertAnother sets Insert, and move() clears and primes the buffer and returns Insert.
        // Delete and view instead step to the next record.
        if (m_request == Request::Change)
            m_request = Request::Insert;
        return move(static_cast<int>(Navigation::Next));
    case Navigation::Next:
    case Navigation::Previous:
    case Navigation::PageDown:
    case Navigation::PageUp:
    case Navigation::First:
    case Navigation::Last:
        return move(navigation);
    }
    // Codes outside the enum call the form again with the same request, and nothing moves.
    return m_request;   // any other code: the form runs again
}

Request UpdateLoop::move(int navigation)
{
    // While inserting, every navigation code starts another primed record instead of scrolling.
    if (m_request == Request::Insert) {
        // Insert another: a new record in the range.
        m_list.table().clear();
        m_list.primeRange();
        return m_request;
    }
    // Down is the default, which serves Next and any unlisted code.
    ScrollEvent event = ScrollEvent::Down;
    switch (static_cast<Navigation>(navigation)) {
    case Navigation::Previous: event = ScrollEvent::Up; break;
    case Navigation::PageDown: event = ScrollEvent::PageDown; break;
    case Navigation::PageUp: event = ScrollEvent::PageUp; break;
    case Navigation::First: event = ScrollEvent::Top; break;
    case Navigation::Last: event = ScrollEvent::Bottom; break;
    default: break;
    }
    // A failed move caused by a close request ends without the message. Otherwise the reached row
    // is gone, so this is told first.
    if (!m_list.MoveForForm(event)) {
        if (m_list.closeRequested())
            return finish();
        // The record reached is gone: the page is shown again without it.
        tellRowGone(m_list);
        return finish();
    }
    return m_request;
}

Request UpdateLoop::finish()
{
    m_running = false;
    // When a close is pending, the page and step table are left alone.
    if (m_list.closeRequested())
        return Request::None;
    const bool completed = m_response == Response::Completed;
    if (completed && (m_request == Request::Insert || m_request == Request::Change)) {
        m_list.LocateInList(LocateBy::Record);
    } else if (completed && m_request == Request::Delete) {
        m_list.RemoveSelectedRow();
        m_list.ReadPage(PageAnchor::Around);
    } else {
        m_list.ReadPage(PageAnchor::Around);
    }
    m_list.BuildStepTable();
    return Request::None;
}

} // namespace shell::frames
