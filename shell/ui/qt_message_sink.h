#pragma once
// A plain message box as the message sink, until the program's own message window takes over.

#include "startup/message_sink.h"

class QWidget;

namespace startup {

class QtMessageSink final : public MessageSink {
public:
    explicit QtMessageSink(QWidget* parent = nullptr) : m_parent(parent) {}
    int show(const MessageRequest& request) override;

private:
    QWidget* m_parent;
};

} // namespace startup
