// MenuAcessoRapido: the quick-access buttons, their rights and the procedures they start.
#include "shell/mainframe/ui/menu_acesso_rapido.h"

#include "shell/app_state.h"
#include "shell/menu_rights.h"
#include "shell/status_panel.h"
#include "shell/mainframe/ui/mostra_registro.h"
#include "shell/ui/procedure_calls.h"

#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {

const char* const ToolTipText = "Clique num botão para abrir o cadastro ou o movimento que ele "
                                "indica. Os botões sem permissão para o seu usuário ficam "
                                "desativados.";

constexpr int IconPixels = 32;

// A sheet of paper with its corner turned, the ground of the order and export pictures.
void drawSheet(QPainter& p)
{
    const QPolygonF sheet({QPointF(7, 3), QPointF(20, 3), QPointF(26, 9), QPointF(26, 29),
                           QPointF(7, 29)});
    p.setPen(QPen(QColor(70, 70, 70), 1.5));
    p.setBrush(Qt::white);
    p.drawPolygon(sheet);
    p.drawLine(QPointF(20, 3), QPointF(20, 9));
    p.drawLine(QPointF(20, 9), QPointF(26, 9));
    p.setPen(QPen(QColor(150, 150, 150), 1.5));
    for (const int y : {13, 17, 21})
        p.drawLine(QPointF(10, y), QPointF(22, y));
}

// A round badge with a plus or a minus in the lower right corner.
void drawBadge(QPainter& p, const QColor& color, bool plus)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QPointF(22, 23), 8, 8);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(17.5, 23), QPointF(26.5, 23));
    if (plus)
        p.drawLine(QPointF(22, 18.5), QPointF(22, 27.5));
}

// The pictures of the panel's buttons, drawn here so the program needs no picture files; each
// is known by the name of the icon file it stands for. A null icon for a name it does not know.
QIcon quickAccessIcon(const QString& file)
{
    QPixmap pixmap(IconPixels, IconPixels);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (file == QLatin1String("roda_dentada.ico")) {   // a gear
        p.translate(16, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(110, 110, 120));
        for (int i = 0; i < 8; ++i) {
            p.drawRect(QRectF(-3, -15, 6, 8));
            p.rotate(45);
        }
        p.drawEllipse(QPointF(0, 0), 10.5, 10.5);
        p.setBrush(QColor(235, 235, 235));
        p.drawEllipse(QPointF(0, 0), 4.5, 4.5);
    } else if (file == QLatin1String("cadastro_clientes.ico")) {   // a client's card
        p.setPen(QPen(QColor(40, 70, 140), 1.5));
        p.setBrush(QColor(220, 232, 250));
        p.drawRoundedRect(QRectF(2, 6, 28, 21), 3, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 70, 140));
        p.drawEllipse(QPointF(10, 13), 3.5, 3.5);
        p.drawChord(QRectF(4, 17, 12, 10), 0, 180 * 16);
        p.setPen(QPen(QColor(40, 70, 140), 2));
        for (const int y : {12, 17, 22})
            p.drawLine(QPointF(18, y), QPointF(27, y));
    } else if (file == QLatin1String("movimento_add.ico")) {   // an order taken in
        drawSheet(p);
        drawBadge(p, QColor(30, 150, 50), true);
    } else if (file == QLatin1String("movimento_minus.ico")) {   // an order handed over
        drawSheet(p);
        drawBadge(p, QColor(200, 40, 40), false);
    } else if (file == QLatin1String("sangria.ico")) {   // money taken from the till
        p.setPen(QPen(QColor(20, 100, 40), 1.5));
        p.setBrush(QColor(120, 200, 120));
        p.drawRect(QRectF(2, 4, 28, 15));
        p.drawEllipse(QPointF(16, 11.5), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 40));
        p.drawPolygon(QPolygonF({QPointF(11, 21), QPointF(21, 21), QPointF(16, 30)}));
        p.drawRect(QRectF(14, 17, 4, 5));
    } else if (file == QLatin1String("export.ico")) {   // a file going out
        drawSheet(p);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 90, 200));
        p.drawRect(QRectF(12, 19, 10, 5));
        p.drawPolygon(QPolygonF({QPointF(21, 15), QPointF(31, 21.5), QPointF(21, 28)}));
    } else if (file == QLatin1String("HelpTip.ico")) {   // a question mark on yellow
        p.setPen(QPen(QColor(150, 120, 0), 1.5));
        p.setBrush(QColor(255, 220, 60));
        p.drawEllipse(QPointF(16, 16), 13.5, 13.5);
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(20);
        p.setFont(font);
        p.setPen(QColor(60, 40, 0));
        p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("?"));
    } else {
        return {};
    }
    p.end();
    return QIcon(pixmap);
}

// A panel button at least 28 pixels high, and never lower than its caption and face need at the
// screen font. A minimum height set on the button would let the layout squeeze it down to that
// minimum, cutting the caption's lowest pixels, whenever the window is shorter than its buttons.
class PanelButton final : public QPushButton {
public:
    using QPushButton::QPushButton;
    QSize sizeHint() const override { return QPushButton::sizeHint().expandedTo({0, 28}); }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace

MenuAcessoRapido::MenuAcessoRapido(ProcedureContext& context, QWidget* parent)
    : ProcedureWindow(context, {QStringLiteral("MenuAcessoRapido"), {}, 4, true, false}, parent)
{
    setObjectName(QStringLiteral("MenuAcessoRapido"));
    setWindowTitle(QStringLiteral("Acesso Rápido"));
    // Browses open in their ordinary mode, never selecting.
    this->context().setGlobalRequest(Request::None);
    this->context().setGlobalResponse(Response::None);

    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(QStringLiteral("Cadastros Básicos"), this);
    prompt->setObjectName(QStringLiteral("PROMPT1"));
    prompt->setAutoFillBackground(true);   // opaque
    prompt->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(prompt);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PANEL1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(panel);
    for (const QuickAccessButton& entry : quickAccessButtons()) {
        const bool basic = entry.control.startsWith(QLatin1String("BUTTON_A"));
        auto* b = new PanelButton(entry.text, basic ? static_cast<QWidget*>(this) : panel);
        b->setObjectName(entry.control);
        if (!entry.icon.isEmpty()) {
            b->setIcon(quickAccessIcon(entry.icon));
            b->setIconSize(QSize(24, 24));
        }
        (basic ? layout : panelLayout)->addWidget(b);
        if (!basic && layout->indexOf(panel) < 0)
            layout->addWidget(panel);
        connect(b, &QPushButton::clicked, this, [this, &entry] { onButton(entry); });
    }
    auto* tip = new QPushButton(this);
    tip->setObjectName(QStringLiteral("BotaoToolTip"));
    tip->setIcon(quickAccessIcon(QStringLiteral("HelpTip.ico")));
    tip->setIconSize(QSize(24, 24));
    tip->setAccessibleName(QStringLiteral("Ajuda"));
    setHelpTip(tip, QString::fromUtf8(ToolTipText));
    connect(tip, &QPushButton::clicked, this, [this, tip] { frame().showHelpTip(tip); });
    layout->addWidget(tip, 0, Qt::AlignRight);
    // A window grown for a larger screen font keeps its buttons together at the top.
    layout->addStretch(1);
    applyRights();
}

MenuAcessoRapido::~MenuAcessoRapido() = default;

QPushButton* MenuAcessoRapido::button(const QString& control) const
{
    return findChild<QPushButton*>(control);
}

std::uint32_t MenuAcessoRapido::mainMask() const
{
    if (const auto& mask = app().services.accessMask)
        return mask(QString::fromLatin1(MainProcedureName), mainRightsItems());
    return app().operatorSession.administrator ? ~std::uint32_t{0} : 0;
}

void MenuAcessoRapido::applyRights()
{
    const std::uint32_t mask = mainMask();
    for (const QuickAccessButton& entry : quickAccessButtons())
        if (QPushButton* b = button(entry.control))
            b->setEnabled(quickAccessAllowed(entry.procedure, mask));
}

void MenuAcessoRapido::onOpened()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        keepOpenUntilFrameCloses(*sub);
    applyRights();
}

// It stays until the frame closes.
bool MenuAcessoRapido::queryClose()
{
    return closingWithFrame();
}

// The rights are read again whenever the panel comes to the front: a change of login may
// have changed them.
bool MenuAcessoRapido::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        applyRights();
    return ProcedureWindow::event(event);
}

// The right is checked again at the press, whatever the button showed. The browse runs in this
// panel's context, and the panel waits for it before serving another button.
void MenuAcessoRapido::onButton(const QuickAccessButton& entry)
{
    if (!quickAccessAllowed(entry.procedure, mainMask())) {
        frame().showAccessRestricted(this);
        applyRights();
        return;
    }
    callNamedProcedure(*this, entry.procedure, Request::None, [this](Response, int) {
        applyRights();
        update();
    });
}

} // namespace shell
