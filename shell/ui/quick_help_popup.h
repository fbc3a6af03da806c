#pragma once
// PopupHelpShow, the quick-help popup: the note of one control drawn from its runs on a small
// light-yellow window that scrolls with the keys and closes on a click.

#include "shell/quick_help.h"

#include <QDialog>

class QTextEdit;

namespace shell {

class ProcedureContext;

class PopupHelpShow final : public QDialog {
    Q_OBJECT
public:
    // Shows the note of `key` from the tables in the folder `link` of the program folder, in
    // the caller's context, and returns when the popup closes. A note with an unknown code shows
    // "Erro na Ajuda" instead; a folder that cannot be used is reported.
    static void run(ProcedureContext& context, QWidget* parent, const QuickHelpKey& key,
                    const QString& link = QString::fromLatin1(QuickHelpLink));

    PopupHelpShow(const std::vector<QuickHelpRun>& runs, QWidget* parent = nullptr);
    ~PopupHelpShow() override;

    // The drawn note, for tests: its text and the document it is drawn in.
    QTextEdit* view() const { return m_view; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void draw(const std::vector<QuickHelpRun>& runs);
    void fitSize();

    QTextEdit* m_view = nullptr;
    int m_lines = 0;
};

} // namespace shell
