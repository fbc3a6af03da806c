#pragma once
// A plain message box as the message sink, until the program's own message window takes over.

#include "startup/message_sink.h"

class QWidget;

namespace shell {

class QtMessageSink final : public startup::MessageSink {
public:
    explicit QtMessageSink(QWidget* parent = nullptr) : m_parent(parent) {}
    int show(const startup::MessageRequest& request) override;

private:
    QWidget* m_parent;
};

} // namespace shell
