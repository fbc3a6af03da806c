#pragma once
// The message sink of the child stations the data-access tests start: each message's text on
// standard output, answered with its default button.

#include "startup/message_sink.h"
#include "tests/support/station_output.h"

namespace startup_test {

class PrintingSink final : public startup::MessageSink {
public:
    int show(const startup::MessageRequest& request) override
    {
        test_support::say(request.text.toLocal8Bit().constData());
        return static_cast<int>(request.defaultButton);
    }
};

} // namespace startup_test
