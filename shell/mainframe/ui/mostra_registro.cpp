// MostraRegistro: the status panel, and the shared placement and registration of the shell's
// panels and small windows.
#include "shell/mainframe/ui/mostra_registro.h"

#include "shell/app_state.h"
#include "shell/called_procedures.h"
#include "shell/status_panel.h"
#include "shell/mainframe/ui/fontes.h"
#include "shell/mainframe/ui/lembrete.h"
#include "shell/mainframe/ui/main_frame.h"
#include "shell/mainframe/ui/menu_acesso_rapido.h"
#include "shell/mainframe/ui/meu_papel_parede.h"
#include "shell/ui/procedure_calls.h"
#include "shell/ui/quick_help.h"
#include "shell/mainframe/ui/sobre_o_sistema.h"
#include "shell/mainframe/ui/temas.h"
#include "shell/mainframe/ui/version_check_window.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace shell {

namespace {

constexpr int ClockIntervalMs = 60 * 1000;
constexpr const char* FramePanelProperty = "vestrinaFramePanel";

// Ctrl+F4 would close the MDI child that has the focus.
class CloseKeyFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Close)) {
            event->accept();
            return true;
        }
        return false;
    }
};

template <class Window>
void addProcedure(AppState& app, const char* name)
{
    auto& slot = app.services.procedures[QString::fromLatin1(name)];
    if (!slot)
        slot = [](ProcedureContext& context) -> QWidget* { return new Window(context); };
}

} // namespace

QRect dialogUnitRect(const QFont& font, int x, int y, int width, int height)
{
    const QFontMetricsF metrics(font);
    const double across = metrics.averageCharWidth() / 4.0;
    const double down = metrics.height() / 8.0;
    return QRect(qRound(x * across), qRound(y * down), qRound(width * across),
                 qRound(height * down));
}

void keepOpenUntilFrameCloses(QMdiSubWindow& window)
{
    window.setProperty(FramePanelProperty, true);
    if (QMenu* menu = window.systemMenu()) {
        for (QAction* action : menu->actions()) {
            if (action->shortcut().matches(QKeySequence(QKeySequence::Close))
                    == QKeySequence::ExactMatch)
                menu->removeAction(action);
        }
    }
    // The title bar draws a close box wherever there is a system menu, so it has neither.
    if (!window.windowFlags().testFlag(Qt::FramelessWindowHint)) {
        window.setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | Qt::WindowMinimizeButtonHint);
        window.show();
    }
    auto* filter = new CloseKeyFilter(&window);
    window.installEventFilter(filter);
    for (QWidget* child : window.findChildren<QWidget*>())
        child->installEventFilter(filter);
}

bool isFramePanel(const QMdiSubWindow& window)
{
    return window.property(FramePanelProperty).toBool();
}

void installShellWindows(AppState& app)
{
    addProcedure<MostraRegistro>(app, "MostraRegistro");
    addProcedure<MenuAcessoRapido>(app, "MenuAcessoRapido");
    addProcedure<Lembrete>(app, "Lembrete");
    addProcedure<Fontes>(app, "Fontes");
    addProcedure<Temas>(app, "Temas");
    addProcedure<SobreOSistema>(app, "SobreOSistema");
    addProcedure<MeuPapelParede>(app, "MeuPapelParede");
    addProcedure<CheckForNewVersion>(app, "CheckForNewVersion");
    installQuickHelp(app);
}

// ---- MostraRegistro ----------------------------------------------------------------------------

MostraRegistro::MostraRegistro(ProcedureContext& context, QWidget* parent)
    : ProcedureWindow(context, {QStringLiteral("MostraRegistro"), {}, 0, true, false}, parent)
{
    setObjectName(QStringLiteral("MostraRegistro"));
    setFont(QFont(QStringLiteral("Microsoft Sans Serif"), 10));
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(grey);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(2);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("LINE1"));
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    const auto label = [this, layout](const char* name, const QFont& font, const QColor& colour) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText);   // names and the home page are data, never markup
        l->setFont(font);
        if (colour.isValid()) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, colour);
            l->setPalette(p);
        }
        layout->addWidget(l);
        return l;
    };
    label("PROMPT1:2", font(), QColor())->setText(QStringLiteral("Usuário Atual:"));
    QFont bold = font();
    bold.setBold(true);
    m_operator = label("USUARIOATUAL", bold, QColor(0, 0, 255));
    QFont clock(QStringLiteral("Arial"), 12);
    clock.setBold(true);
    m_dateTime = label("LOC:DATA_HORA", clock, QColor(128, 0, 0));
    QFont site = bold;
    site.setPointSize(11);
    m_homePage = label("LOC:HOMEPAGE", site, QColor());
    m_homePage->setText(homePageText(app().folders.program));

    m_timer = new QTimer(this);
    m_timer->setInterval(ClockIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &MostraRegistro::refresh);
    m_timer->start();
    refresh();
}

MostraRegistro::~MostraRegistro() = default;

void MostraRegistro::refresh()
{
    m_operator->setText(statusOperatorName(app().operatorSession.name));
    const auto instant = std::chrono::system_clock::now();
    m_dateTime->setText(statusDateTimeLine(platform::today(instant), platform::now(instant)));
}

// A frameless panel at its fixed place in the lower left of the frame, under every window, which
// the user does not close; it starts the quick-access panel once.
void MostraRegistro::onOpened()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
        sub->setGeometry(dialogUnitRect(font(), 10, 375, 188, 76));
        keepInArea();
        sub->show();
        keepOpenUntilFrameCloses(*sub);
        sub->installEventFilter(this);
        keepUnderWindows();
        if (QMdiArea* area = sub->mdiArea())
            area->viewport()->installEventFilter(this);
    }
    // A change of login shows the new operator at once.
    if (auto* frame = qobject_cast<Main*>(window()))
        connect(frame, &Main::operatorChanged, this, &MostraRegistro::refresh);
    startQuickAccess();
}

bool MostraRegistro::queryClose()
{
    return closingWithFrame();
}

// Moved up as far as the frame's area is smaller than its place needs, and back down (never
// below its place) as the area grows again.
void MostraRegistro::keepInArea()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area)
        return;
    const QRect place = dialogUnitRect(font(), 10, 375, 188, 76);
    const int room = area->viewport()->height() - sub->height();
    sub->move(place.left(), std::max(0, std::min(place.top(), room)));
}

// The panel lies on the frame's background, under every window of the area: a window placed over
// its corner keeps its controls in sight, and the panel, made active by a click or by the focus
// passing through it, does not rise over them.
void MostraRegistro::keepUnderWindows()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area)
        return;
    const auto windows = area->subWindowList(QMdiArea::StackingOrder);
    if (!windows.isEmpty() && windows.first() != sub)
        sub->stackUnder(windows.first());
}

bool MostraRegistro::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ZOrderChange && watched == parentWidget())
        keepUnderWindows();
    if (event->type() == QEvent::Resize) {
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        if (sub && sub->mdiArea() && watched == sub->mdiArea()->viewport())
            keepInArea();
    }
    return ProcedureWindow::eventFilter(watched, event);
}

void MostraRegistro::startQuickAccess()
{
    if (m_quickAccessStarted)
        return;
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area)
        return;
    m_quickAccessStarted = true;
    auto context = std::make_shared<ProcedureContext>(app());
    const ProcedureFactory* registered =
        findProcedure(app(), QString::fromLatin1(called::MenuAcessoRapido));
    QWidget* made = registered ? (*registered)(*context) : new MenuAcessoRapido(*context);
    auto* panel = qobject_cast<ProcedureWindow*>(made);
    if (!panel) {
        delete made;
        return;
    }
    panel->adoptContext(std::move(context));
    panel->openInArea(*area);
}

} // namespace shell
