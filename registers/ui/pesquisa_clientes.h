#pragma once
// PesquisaClientes: the client browse and the client lookup of the whole program, on the browse
// frame. Clients by name or by phone, a sheet of letters "A" to "Z" that positions the list, the
// highlighted client's details beside it, the client form for insert, change, delete and view,
// the map page and the audit keys. Opened with request 4 (the order form, the report range
// windows) it hands the chosen client back in the context's CLIENTES buffer.

#include "registers/ui/mapa_google_solo.h"

#include "shell/frames/ui/browse_window.h"

#include <memory>

class QLineEdit;
class QPushButton;
class QTabBar;

namespace platform::tables {
struct FieldList;
}

namespace Ui {
class PesquisaClientesPanel;
}

namespace shell::frames {
class BrowseLayoutStore;
}

namespace registers {

class PesquisaClientes final : public shell::frames::BrowseWindow {
    Q_OBJECT
public:
    explicit PesquisaClientes(shell::ProcedureContext& context, QWidget* parent = nullptr);
    ~PesquisaClientes() override;

    // The browse's settings (the form factory aside).
    static shell::frames::BrowseWindowSettings browseSettings();
    // The fields of the detail panel, whose audit histories show with their declared pictures.
    static platform::tables::FieldList detailFields();

    QTabBar* letterSheet() const { return m_letters; }
    QWidget* detailPanel() const { return m_panel; }
    QLineEdit* detail(const QString& control) const;
    QPushButton* viewButton() const { return m_view; }
    QPushButton* mapButton() const { return m_map; }
    // Where the map's address goes (the system browser unless a test says otherwise).
    void setUrlOpener(UrlOpener open) { m_open = std::move(open); }

    // "F10 Consulta": the highlighted client in the form, read-only.
    void pressView();
    // "Mapa": the highlighted client's map page.
    void pressMap();
    // A letter tab chosen (0 for "A"): the list starts at that letter in the current order.
    void chooseLetter(int index);

protected:
    void firstLoad() override;
    void onOpened() override;
    void onClosing() override;

private:
    void buildExtras();
    void showDetails();
    void auditRecord();
    void auditField();
    bool listIdle() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<Ui::PesquisaClientesPanel> m_ui;
    std::unique_ptr<shell::frames::BrowseLayoutStore> m_store;
    platform::tables::TableInstance* m_clientes = nullptr;
    QTabBar* m_letters = nullptr;
    QWidget* m_panel = nullptr;
    QPushButton* m_view = nullptr;
    QPushButton* m_map = nullptr;
    UrlOpener m_open = openInSystemBrowser;
    bool m_opening = false;
};

} // namespace registers
