#pragma once
// MostraRegistro, the status panel at the lower left of the main frame (who is logged in, the
// weekday, date and time, the shop's home page), under every window of the frame's area, which
// starts the quick-access panel; and what the panels and the small windows of the shell share:
// placement in dialog units, the frame's children that stay open until the frame closes, and
// their place among the procedures.

#include "shell/ui/procedure_window.h"

#include <QRect>

class QFont;
class QLabel;
class QMdiSubWindow;
class QTimer;

namespace shell {

// A rectangle given in dialog units of `font` (a quarter of its average character width
// across, an eighth of its height down), in pixels.
QRect dialogUnitRect(const QFont& font, int x, int y, int width, int height);

// Takes the close box and the system menu away from an MDI child and ignores Ctrl+F4, so it
// stays until the frame closes it (or its own button does; the procedure refuses any other
// close). The window becomes one of the frame's panels, which the window menu does not arrange.
void keepOpenUntilFrameCloses(QMdiSubWindow& window);
// One of the frame's own panels (the status panel, the quick access, the reminder).
bool isFramePanel(const QMdiSubWindow& window);

// Registers the panels and small windows as procedures by name ("MostraRegistro",
// "MenuAcessoRapido", "Lembrete", "Fontes", "Temas", "SobreOSistema", "MeuPapelParede",
// "CheckForNewVersion") and the quick help (F12, Ctrl+F12), leaving any already set.
void installShellWindows(AppState& app);

class MostraRegistro final : public ProcedureWindow {
    Q_OBJECT
public:
    explicit MostraRegistro(ProcedureContext& context, QWidget* parent = nullptr);
    ~MostraRegistro() override;

    QLabel* operatorLabel() const { return m_operator; }
    QLabel* dateTimeLabel() const { return m_dateTime; }
    QLabel* homePageLabel() const { return m_homePage; }
    // Builds the date-time line again (the timer does so once a minute) and shows the operator
    // logged in now.
    void refresh();

protected:
    void onOpened() override;
    bool queryClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startQuickAccess();
    void keepInArea();
    void keepUnderWindows();

    QLabel* m_operator = nullptr;
    QLabel* m_dateTime = nullptr;
    QLabel* m_homePage = nullptr;
    QTimer* m_timer = nullptr;
    bool m_quickAccessStarted = false;
};

} // namespace shell
