#pragma once
// Scanner_editor: the photo editor of a garment of the order. It works on a private copy of the
// photo of the garment in the context's ITENS buffer and offers, from its menu "&A-Imagem",
// flip, mirror, gamma, rotation, fit, zoom, effects, crop and resize; "&9-Grava na Roupa"
// stores the edited photo into the garment. Nothing else is written.

#include "orders/ui/photo_dialogs.h"
#include "orders/ui/picture_editor.h"
#include "shell/ui/procedure_window.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QRubberBand;
class QScrollArea;
class QStatusBar;
class QTimer;

namespace orders {

class Scanner_editor final : public shell::ProcedureWindow {
    Q_OBJECT
public:
    // `prepare`: fit the view to the picture and zoom to 100% when it opens.
    Scanner_editor(shell::ProcedureContext& context, bool prepare, QWidget* parent = nullptr);
    ~Scanner_editor() override;

    PictureEditor& editor() { return m_editor; }
    // The menu entry with that text ("&0-Flip", "&2-Ajusta Cores" ...), searched in submenus too.
    QAction* action(const QString& text) const;
    QLabel* statusZone(int zone) const;   // 1 to 4
    QLineEdit* messageEntry() const { return m_message; }
    QString photoFile() const;            // the private copy the editor works on
    // The values the dialogs leave (GLO:Valor ...), kept between calls for the whole program.
    static PhotoAdjustValues& adjustValues();

protected:
    void onOpened() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Operation = std::function<void()>;
    void buildMenu();
    QAction* addCommand(QMenu* menu, const QString& text, const QString& tip, bool busy,
                        bool sound, Operation op);
    void run(bool busy, bool sound, const Operation& op);
    void showPicture();
    void showClock();
    void storeInGarment();

    QtPictureEditor m_editor;
    QTemporaryDir m_work;
    bool m_prepare = false;
    bool m_selecting = false;
    QMenu* m_menu = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_picture = nullptr;
    QLineEdit* m_message = nullptr;
    QStatusBar* m_status = nullptr;
    QLabel* m_zones[4] = {};
    QTimer* m_clock = nullptr;
    QRubberBand* m_band = nullptr;
    QPoint m_bandOrigin;
};

// The order form's "Zoom": the editor over the garment in the caller's ITENS buffer, then
// `after` (the caller refreshes its window).
void runScannerEditor(shell::ProcedureWindow& caller, bool prepare, std::function<void()> after);

} // namespace orders
