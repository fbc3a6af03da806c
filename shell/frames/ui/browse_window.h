#pragma once
// BrowseWindow: the window every browse of the system is: sort tabs over the paged list, the
// scroll thumb, the standard buttons and keys, the operator's rights, the list layout and tab
// memory, the record form called through the update loop, and select mode.

#include "shell/frames/browse_list.h"
#include "shell/frames/update_loop.h"
#include "shell/ui/procedure_window.h"

#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QTabBar;
class QTableWidget;
class QVBoxLayout;

namespace shell::frames {

class BrowseLayoutStore;

// A button of the browse: its control name (quick help, layout), caption, tip and key.
struct BrowseButton {
    QString name;
    QString text;
    QString tip;
    QKeySequence key;
};

// "Access|Inclui|Altera|Exclui" and 28 further "|": bit 0 opens the window, bits 1 to 3 guard
// the insert, change and delete buttons.
QString standardRightsItems();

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
                        QStringLiteral("Inclui Informações"), QKeySequence(Qt::Key_F2)};
    BrowseButton change{QStringLiteral("Change:2"), QStringLiteral("F4 Altera"),
                        QStringLiteral("Altera Informações"), QKeySequence(Qt::Key_F4)};
    BrowseButton remove{QStringLiteral("Delete:2"), QStringLiteral("F6 Exclui"),
                        QStringLiteral("Exclui Informações"), QKeySequence(Qt::Key_F6)};
    BrowseButton close{QStringLiteral("Close"), QStringLiteral("&Saída"),
                       QStringLiteral("Fecha Esta Tela"), {}};
    BrowseButton help{QStringLiteral("Help"), QStringLiteral("&Ajuda"),
                      QStringLiteral("Ajuda desta Tela"), {}};
    // The table's record form, called with requests 1, 2 and 3.
    ProcedureWindow::Factory form;
};

class BrowseWindow : public ProcedureWindow {
    Q_OBJECT
public:
    BrowseWindow(ProcedureContext& context, BrowseWindowSettings settings,
                 QWidget* parent = nullptr);
    ~BrowseWindow() override;

    BrowseList& list() const { return *m_list; }
    QTableWidget* listWidget() const { return m_table; }
    QScrollBar* thumbBar() const { return m_thumb; }
    QTabBar* tabBar() const { return m_tabs; }
    QPushButton* insertButton() const { return m_insert; }
    QPushButton* changeButton() const { return m_change; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* selectButton() const { return m_select; }
    QPushButton* closeButton() const { return m_close; }
    // The sort in force: the selected tab's number, counted from 1.
    int currentSort() const;
    bool isUpdating() const { return m_loop && m_loop->running(); }

    // The buttons' actions, as clicks, keys, the list and the toolbar reach them.
    void pressInsert();
    void pressChange();
    void pressDelete();
    void pressSelect();
    void pressClose();

protected:
    // The table the list reads, from the subclass's constructor (after useTable).
    void attachTable(platform::tables::TableInstance& table);
    // Where a subclass adds its own prompts, above the tabs.
    QVBoxLayout* body() const { return m_body; }
    const BrowseWindowSettings& settings() const { return m_settings; }

    // The first page, once the window shows (select mode: at the caller's key values).
    virtual void firstLoad();
    // The select button: reads the highlighted record again; true ends the browse with
    // response 1 (the record in the buffer).
    virtual bool acceptSelection();
    // The entries of the list's popup menu; "&O que é isto ?" is added after them.
    virtual void fillPopup(QMenu& menu);
    // Shows the page and the controls that follow it.
    void showPage();
    // Re-applies the sort, reading the page again when it changed or `force` is set.
    void refresh(bool force);

    void onOpened() override;
    void onClosing() override;
    void onToolbar(int code) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildWindow();
    QPushButton* makeButton(const BrowseButton& wanted);
    void applyRights();
    void onActivated();
    void runUpdate(Request request);
    void callForm(Request request);
    void afterUpdate();
    bool listKey(QKeyEvent* key);
    void showPopup(const QPoint& at);
    void onThumbAction(int action);
    void onRowChosen(int row);
    void updateRowsShown();
    void restoreLayout();
    void saveLayout();
    void scroll(ScrollEvent event);
    bool allowed(int bit) const;

    BrowseWindowSettings m_settings;
    std::unique_ptr<BrowseList> m_list;
    std::unique_ptr<UpdateLoop> m_loop;
    std::unique_ptr<BrowseLayoutStore> m_layout;
    QVBoxLayout* m_body = nullptr;
    QTabBar* m_tabs = nullptr;
    QLineEdit* m_locator = nullptr;
    QTableWidget* m_table = nullptr;
    QScrollBar* m_thumb = nullptr;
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
};

} // namespace shell::frames
