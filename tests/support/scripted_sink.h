#pragma once
// A message sink that answers for the user: with the scripted buttons in turn, then with each
// message's default button; it keeps every message shown.

#include "startup/message_sink.h"

#include <QString>

#include <deque>
#include <functional>
#include <vector>

namespace test_support {

class ScriptedSink final : public startup::MessageSink {
public:
    int show(const startup::MessageRequest& request) override
    {
        shown.push_back(request);
        if (answers.empty())
            return static_cast<int>(request.defaultButton);
        const auto answer = answers.front();
        answers.pop_front();
        return static_cast<int>(answer);
    }
    // The texts shown so far, in order.
    std::vector<QString> texts() const
    {
        std::vector<QString> result;
        for (const auto& r : shown)
            result.push_back(r.text);
        return result;
    }
    std::deque<startup::MessageButton> answers;
    std::vector<startup::MessageRequest> shown;
};

// Answers as `answers` does, keeping every message there; while a message with the caption
// `askedCaption` is up, `whileAsked` runs, as the message's own event loop would let anything
// else run (a late answer, a window's own step).
struct AskingSink final : startup::MessageSink {
    int show(const startup::MessageRequest& request) override
    {
        const int answer = answers->show(request);
        if (request.caption == askedCaption && whileAsked)
            whileAsked();
        return answer;
    }
    ScriptedSink* answers = nullptr;
    QString askedCaption;
    std::function<void()> whileAsked;
};

} // namespace test_support
