#pragma once
// A plain message box as the message sink, until the program's own message window takes over.

#include "startup/message_sink.h"

#include <QString>

class QWidget;

namespace shell {

struct AppState;

class QtMessageSink final : public startup::MessageSink {
public:
    explicit QtMessageSink(QWidget* parent = nullptr) : m_parent(parent) {}
    int show(const startup::MessageRequest& request) override;

    // From now on each box takes the screen font of the program folder `programFolder` (its
    // vestrina.INI, read as each box opens), as the program's other windows do.
    void takeScreenFontFrom(const QString& programFolder) { m_programFolder = programFolder; }
    // From now on no box shows while the program `app` closes with nobody to answer
    // (shell/unattended_closing.h).
    void answerForNobodyIn(AppState& app) { m_app = &app; }

private:
    QWidget* m_parent;
    QString m_programFolder;
    AppState* m_app = nullptr;
};

} // namespace shell
