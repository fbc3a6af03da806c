#pragma once
// FormWindow: the window every record form of the system is: the title by request, the record
// shown in bound controls, OK, "&Saída" and "&Ajuda", the delete without a window, the
// completion with its messages, the history key and toolbar button 2011, the toolbar's save
// and move codes, the sheet's tab memory, and the optional record navigation bar with its
// text search.

#include "shell/frames/record_form.h"
#include "shell/frames/record_navigator.h"
#include "shell/frames/ui/field_binder.h"
#include "shell/ui/procedure_window.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace shell::frames {

class AutoCompleteEntries;
class BrowseLayoutStore;

struct FormWindowSettings {
    ProcedureSetup setup;                 // name; appearance kind 2
    FormSettings form;                    // the table routines, unique keys and priming
    int layoutNumber = 11;                // the number of the sheet's tab key
    QString sheet = QStringLiteral("CurrentTab");
    bool toolbar = true;                  // the frame's toolbar saves and moves (2000, 2004-2009)
    bool f2PressesOk = false;
    bool escapeCancels = false;           // Esc leaves the form as "&Saída" does
    // Closing with changes not saved asks (stock message 33) whether to save them; forms
    // without this ask only after a save that failed.
    bool confirmDiscard = false;
    // The record navigation bar. It moves and searches in the key of the order that a browse
    // of this context handed over for the form's table (keys by order code 1, 2 …), else in
    // the file's order.
    bool navigationBar = false;
    QStringList handOverKeys;
    // A fresh search that finds nothing shows the first record of the handed-over order (the
    // catalogue forms); otherwise the record shown before the search stays.
    bool noMatchShowsFirst = false;
    std::vector<SearchField> searchFields;
    QStringList requiredFields;           // a move does not leave a record with these blank
};

class FormWindow : public ProcedureWindow {
    Q_OBJECT
public:
    FormWindow(ProcedureContext& context, FormWindowSettings settings, QWidget* parent = nullptr);
    ~FormWindow() override;

    RecordForm& form() const { return *m_form; }
    FieldBinder& fields() const { return *m_fields; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* helpButton() const { return m_help; }
    // The navigation bar's buttons (nullptr without the bar).
    QPushButton* moveButton(NavigatorMove move) const;
    QPushButton* barInsertButton() const { return m_barInsert; }
    QPushButton* searchButton() const { return m_search; }

    // The actions, as buttons, keys and the toolbar reach them.
    void pressOk();
    void pressCancel();
    void copyFromHistory();
    void moveTo(NavigatorMove move);
    void insertFromBar();
    void searchText(bool again);

protected:
    // The form's table, from the subclass's constructor (after useTable), with the priming of
    // a new record when the form has one; the controls are then bound through fields().
    void attachTable(platform::tables::TableInstance& table, std::function<bool()> prime = {});
    // Where the subclass puts its controls, above the buttons.
    QVBoxLayout* body() const { return m_body; }
    // The sheet whose selected tab is remembered. Its "?" buttons (named "BotaoToolTip…") each
    // show their own tip when pressed, and are Tab stops after their fields.
    void setSheet(QTabWidget* sheet);
    // The control that takes the focus when the form opens or after a refused save.
    void setFirstField(QWidget* control) { m_firstField = control; }
    AutoCompleteEntries& autoComplete() const { return *m_autoComplete; }
    const FormWindowSettings& settings() const { return m_settings; }

    // Before anything is shown: false ends the form at once with response 2.
    virtual bool beforeOpen() { return true; }
    // The form's own checks, on every path that completes it (OK and the toolbar).
    virtual std::optional<Refusal> validate() { return std::nullopt; }
    // The buffer was shown in the controls: dependent controls follow it.
    virtual void recordShown() {}
    // A completion ended the form with response 1 (the record was written, or needed no write).
    virtual void afterSave() {}
    // The record shown is about to give way: a move of the bar, "&Inclui", a text search, the
    // form's close, or the frame's closing notice. The form ends here what it asked for this
    // record and has not had back (a lookup on the network), so that no late answer lands on
    // another record. It comes before anything is asked (an answer would change the fields
    // the question about saving asks about); a change then refused or taken back leaves the
    // request to be made again.
    virtual void leavingRecord() {}
    // What the record is, in the words that say a window was opened by it ("aberta por este
    // registro"): a form whose record the shop calls otherwise says so ("esta peça").
    virtual QString recordWords() const { return QStringLiteral("este registro"); }

    // Shows the buffer in the controls; reads the controls into the buffer (a refused value
    // is told and focused, and the buffer is left as it was).
    void showRecord();
    bool readFields();
    void tell(const Refusal& refusal);
    void focusFirst();

    void onOpened() override;
    bool queryClose() override;
    bool settleForFrameClosing() override;
    void onClosing() override;
    void onToolbar(int code) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Typing { None, Save, Drop, Stay };
    Typing askAboutTyping(bool focusFirstOnCancel = true);
    void hideHost();
    bool runCompletion();
    bool saveBeforeLeaving();
    void buildBar();
    void updateBar();
    void restoreTitle();
    void applyFormToolbar();
    bool askToSave();
    void tellUnstorable(const UnstorableText& text);

    FormWindowSettings m_settings;
    std::unique_ptr<RecordForm> m_form;
    std::unique_ptr<FieldBinder> m_fields;
    std::unique_ptr<RecordNavigator> m_navigator;
    std::unique_ptr<BrowseLayoutStore> m_layout;
    AutoCompleteEntries* m_autoComplete = nullptr;
    QVBoxLayout* m_body = nullptr;
    QVBoxLayout* m_outer = nullptr;
    QTabWidget* m_sheet = nullptr;
    QWidget* m_firstField = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_help = nullptr;
    std::map<NavigatorMove, QPushButton*> m_moves;
    QPushButton* m_barInsert = nullptr;
    QPushButton* m_search = nullptr;
    QString m_savedTitle;
    bool m_windowShown = false;
    bool m_closeApproved = false;
    bool m_saveFailed = false;
    bool m_openedForInsert = false;
    bool m_titleShowsSearch = false;
    int m_barInsertMark = 0;   // 1: the record shown was started with "&Inclui", not yet saved
};

} // namespace shell::frames
