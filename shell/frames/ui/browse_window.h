#pragma once
// BrowseWindow: the window every browse of the system is: sort tabs over the paged list, the
// scroll thumb, an optional child list, the standard buttons and keys, the operator's rights,
// the list layout and tab memory, the record form called through the update loop, select mode
// and the one running copy of a browse that allows only one.

#include "shell/frames/browse_list.h"
#include "shell/frames/update_loop.h"
#include "shell/ui/procedure_window.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QTabBar;
class QTableView;
class QVBoxLayout;

namespace shell::frames {

class BrowseLayoutStore;
class BrowsePageModel;

// A button of the browse: its control name (quick help, layout), caption, tip and key, and the
// rights bit that guards it (0: not guarded).
struct BrowseButton {
    QString name;
    QString text;
    QString tip;
    QKeySequence key;
    std::uint32_t right = 0;
};

// "Access|Inclui|Altera|Exclui" and 28 further "|": bit 0 opens the window, bits 1 to 3 guard
// the insert, change and delete buttons.
QString standardRightsItems();

// The child list below the main list: the rows that belong to the main list's highlighted row
// (the items of the highlighted order), with a page, a thumb and a layout of their own and no
// buttons.
struct ChildListSettings {
    QString listControl = QStringLiteral("List");
    QString listFormat;                 // the designed column format
    QStringList columnFields;           // the field each column shows, in column order
    QString listTip;
    QStringList mainFields;             // the main record's fields the child's key starts with
    // Its one sort, on the paler stripe.
    BrowseListSettings list{.sorts = {}, .painting = RowPainting::Striped,
                            .paintColor = 0xB0FFFF, .selectMode = false};
};

struct BrowseWindowSettings {
    ProcedureSetup setup;               // name, rights items, appearance kind 1
    QString title;
    int layoutNumber = 11;              // the number in the layout keys
    QString listControl = QStringLiteral("Browse:1");
    QString listFormat;                 // the designed column format
    QStringList columnFields;           // the field each column shows, in column order
    QString listTip = QStringLiteral("Pesquisando Registros");
    QString sheet = QStringLiteral("CurrentTab");
    QStringList tabs;                   // the sort tabs' texts, one per sort order
    BrowseListSettings list;            // sorts, painting (select mode follows the request)
    BrowseButton select{QStringLiteral("Select"), QStringLiteral("F5 Este"),
                        QStringLiteral("Seleciona o Item Iluminado"), QKeySequence(Qt::Key_F5)};
    BrowseButton insert{QStringLiteral("Insert:2"), QStringLiteral("F2 Inclui"),
                        QStringLiteral("Inclui Informações"), QKeySequence(Qt::Key_F2), 1u << 1};
    BrowseButton change{QStringLiteral("Change:2"), QStringLiteral("F4 Altera"),
                        QStringLiteral("Altera Informações"), QKeySequence(Qt::Key_F4), 1u << 2};
    BrowseButton remove{QStringLiteral("Delete:2"), QStringLiteral("F6 Exclui"),
                        QStringLiteral("Exclui Informações"), QKeySequence(Qt::Key_F6), 1u << 3};
    BrowseButton close{QStringLiteral("Close"), QStringLiteral("&Saída"),
                       QStringLiteral("Fecha Esta Tela"), {}};
    BrowseButton help{QStringLiteral("Help"), QStringLiteral("&Ajuda"),
                      QStringLiteral("Ajuda desta Tela"), {}};
    // The table's record form, called with requests 1, 2 and 3.
    ProcedureWindow::Factory form;
    std::optional<ChildListSettings> child;
    // Only one copy runs at a time, copies in select mode aside (see singleCopyFactory).
    bool singleCopy = false;
    // A missing insert, change or delete right hides its button instead of disabling it.
    bool hideForbiddenButtons = false;
};

class BrowseWindow : public ProcedureWindow {
    Q_OBJECT
public:
    BrowseWindow(ProcedureContext& context, BrowseWindowSettings settings,
                 QWidget* parent = nullptr);
    ~BrowseWindow() override;

    BrowseList& list() const { return *m_main.list; }
    QTableView* listWidget() const { return m_main.view; }
    QScrollBar* thumbBar() const { return m_main.thumb; }
    // The child list and its controls; null when the browse has none.
    BrowseList* childList() const { return m_child ? m_child->list.get() : nullptr; }
    QTableView* childWidget() const { return m_child ? m_child->view : nullptr; }
    QScrollBar* childThumbBar() const { return m_child ? m_child->thumb : nullptr; }
    QLineEdit* locatorEntry() const { return m_locator; }
    QTabBar* tabBar() const { return m_tabs; }
    QPushButton* insertButton() const { return m_insert; }
    QPushButton* changeButton() const { return m_change; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* selectButton() const { return m_select; }
    QPushButton* closeButton() const { return m_close; }
    // The size the window was given before it went into its MDI sub-window (a sub-window takes
    // its widget's size hint, not the widget's size); the layout's hint before that.
    QSize sizeHint() const override;
    // The sort in force: the selected tab's number, counted from 1.
    int currentSort() const;
    bool isUpdating() const { return m_loop && m_loop->running(); }

    // The buttons' actions, as clicks, keys, the list and the toolbar reach them.
    void pressInsert();
    void pressChange();
    void pressDelete();
    void pressSelect();
    void pressClose();

    // This copy is the running copy of a one-copy browse (its settings' singleCopy).
    bool holdsSingleCopy() const { return m_holdsCopy && !isClosed(); }
    // A start of the one-copy browse `procedure` in `context`: unless the start is in select
    // mode, a running copy comes to the front and reads its page again, as on a gain of focus.
    // Returns true when a copy runs (the start then builds nothing).
    static bool showRunningCopy(ProcedureContext& context, const QString& procedure);
    // Brings the window to the front and handles that as a gain of focus.
    void comeToFront();

protected:
    // The table the list reads, from the subclass's constructor (after useTable).
    void attachTable(platform::tables::TableInstance& table);
    // The table the child list reads, after attachTable.
    void attachChildTable(platform::tables::TableInstance& table);
    // Where a subclass adds its own prompts, above the tabs.
    QVBoxLayout* body() const { return m_body; }
    // Where a subclass adds what shows beside the child list (the order's details).
    QHBoxLayout* childRow() const { return m_childRow; }
    const BrowseWindowSettings& settings() const { return m_settings; }

    // The first page, once the window shows (select mode: at the caller's key values).
    virtual void firstLoad();
    // The select button: reads the highlighted record again; true ends the browse with
    // response 1 (the record in the buffer).
    virtual bool acceptSelection();
    // Before the form is called to change or delete the highlighted record (`request`): false
    // calls nothing, the browse having told why. Every call goes on here; a browse whose rows
    // may not be acted on once another station changed them says otherwise.
    virtual bool mayActOnHighlighted(Request request);
    // Whether the form may be called on the highlighted record (mayActOnHighlighted); when not,
    // the page is read again, as the records are stored, with the focus on the list.
    bool actsOnHighlighted(Request request);
    // The entries of the list's popup menu; "&O que é isto ?" is added after them.
    virtual void fillPopup(QMenu& menu);
    // Shows the page and the controls that follow it.
    void showPage();
    // Re-applies the sort, reading the page again when it changed or `force` is set.
    void refresh(bool force);

    void onOpened() override;
    void onClosing() override;
    void onToolbar(int code) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A list of the window with its view: the main list or the child list.
    struct Pane {
        std::unique_ptr<BrowseList> list;
        QTableView* view = nullptr;
        QScrollBar* thumb = nullptr;
        BrowsePageModel* model = nullptr;
        QString control;     // its name in the layout keys
        QString format;      // its designed format
        QStringList fields;  // the field of each column
    };

    void buildWindow();
    void fitInArea();
    void buildPane(Pane& pane, const QString& tip, int minimumRows);
    void connectPane(Pane& pane);
    QPushButton* makeButton(const BrowseButton& wanted);
    void applyRights();
    void onActivated();
    void runUpdate(Request request);
    void callForm(Request request);
    void afterUpdate();
    bool windowKey(QWidget* control, QKeyEvent* key);
    bool ownsControl(const QWidget* control) const;
    bool listKey(QKeyEvent* key);
    void acceptLocator();
    bool childKey(QKeyEvent* key);
    void showPopup(const QPoint& at, QWidget* list);
    void onThumbAction(Pane& pane, int action);
    void onRowChosen(Pane& pane, int row);
    void onRowActivated(Pane& pane, int row);
    void showPane(Pane& pane);
    bool updateRowsShown(Pane& pane);
    void postResizeReload();
    void restoreLayout(Pane& pane);
    void saveLayout(const Pane& pane);
    void scroll(Pane& pane, ScrollEvent event);
    void scroll(ScrollEvent event) { scroll(m_main, event); }
    Pane* paneOf(const QObject* viewOrViewport);
    static BrowseWindow* runningCopy(const AppState& app, const QString& procedure);
    bool allowed(std::uint32_t bit) const;

    BrowseWindowSettings m_settings;
    Pane m_main;
    std::unique_ptr<Pane> m_child;
    std::unique_ptr<UpdateLoop> m_loop;
    std::unique_ptr<BrowseLayoutStore> m_layout;
    QVBoxLayout* m_body = nullptr;
    QHBoxLayout* m_childRow = nullptr;
    QTabBar* m_tabs = nullptr;
    QLineEdit* m_locator = nullptr;
    QPushButton* m_select = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_help = nullptr;
    QLabel* m_rightsPrompt = nullptr;
    bool m_loaded = false;
    bool m_showing = false;
    bool m_reloadPosted = false;
    bool m_holdsCopy = false;
    QSize m_givenSize;       // the size given while the window had no parent
    int m_activations = 0;   // gains of focus handled, so a bring-to-front reloads once
};

// The factory of a browse that runs one copy at a time: while a copy of `procedure` runs, a
// start that is not in select mode brings it to the front and builds nothing.
template <class Browse>
ProcedureFactory singleCopyFactory(const QString& procedure)
{
    return [procedure](ProcedureContext& context) -> QWidget* {
        if (BrowseWindow::showRunningCopy(context, procedure))
            return nullptr;
        return new Browse(context);
    };
}

} // namespace shell::frames
