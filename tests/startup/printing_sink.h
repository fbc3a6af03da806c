#pragma once
// The message sink of the child stations the data-access tests start: each message's text on
// standard output, answered with its default button.

#include "startup/message_sink.h"

#include <cstdio>

namespace startup_test {

class PrintingSink final : public startup::MessageSink {
public:
    int show(const startup::MessageRequest& request) override
    {
        std::printf("%s\n", request.text.toLocal8Bit().constData());
        std::fflush(stdout);
        return static_cast<int>(request.defaultButton);
    }
};

} // namespace startup_test
