#pragma once
// PopupHelpEdit, the quick-help editor: the note of one control written with tag buttons,
// tested in the real popup, saved or deleted with its stored layout.

#include "shell/quick_help.h"

#include <QDialog>

#include <memory>

class QPlainTextEdit;
class QPushButton;

namespace Ui {
class PopupHelpEdit;
}

namespace shell {

class ProcedureContext;

class PopupHelpEdit final : public QDialog {
    Q_OBJECT
public:
    // Opens the editor on the note of `key` in the caller's context, creating an empty note when
    // there is none, and returns when it closes. A note that cannot be read or created is
    // reported and the editor does not open.
    static void run(ProcedureContext& context, QWidget* parent, const QuickHelpKey& key,
                    const QString& link = QString::fromLatin1(QuickHelpLink));

    PopupHelpEdit(ProcedureContext& context, const QuickHelpKey& key, const QString& link,
                  QWidget* parent = nullptr);
    ~PopupHelpEdit() override;

    // False when the note could not be read or created (the reason was shown).
    bool isReady() const { return m_ready; }
    const QuickHelpNote& note() const { return m_note; }
    QPlainTextEdit* textBox() const;
    QPushButton* button(const QString& objectName) const;

    // How the test showing is made; tests replace it.
    using Showing = std::function<void(ProcedureContext&, QWidget*, const QuickHelpKey&,
                                       const QString& link)>;
    void setShowing(Showing showing) { m_showing = std::move(showing); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool openNote();
    void insertTag(const QString& tag);
    void onBulletNumber();
    void onOk();
    void onTest();
    void onDelete();
    QString currentText() const;
    bool changed() const;
    bool write(const QString& text, QuickHelpState state, const char* operation);
    int ask(const QString& text, const QString& caption, int buttons, int defaultButton);
    void connectButtons();

    std::unique_ptr<Ui::PopupHelpEdit> m_ui;
    ProcedureContext& m_context;
    QuickHelpKey m_key;
    QString m_link;
    std::unique_ptr<QuickHelpStore> m_store;
    QuickHelpNote m_note;
    QString m_copy;                       // the text as it was opened or last saved with OK
    QuickHelpState m_savedState = QuickHelpState::Rebuild;
    bool m_ready = false;
    bool m_closing = false;               // the close was decided: no question any more
    Showing m_showing;
};

} // namespace shell
