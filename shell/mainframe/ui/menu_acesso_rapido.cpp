// MenuAcessoRapido: the quick-access buttons, their rights and the procedures they start.
#include "shell/mainframe/ui/menu_acesso_rapido.h"

#include "shell/app_state.h"
#include "shell/menu_rights.h"
#include "shell/status_panel.h"
#include "shell/mainframe/ui/mostra_registro.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {

const char* const ToolTipText = "Clique num botão para abrir o cadastro ou o movimento que ele "
                                "indica. Os botões sem permissão para o seu usuário ficam "
                                "desativados.";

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
    layout->addWidget(prompt);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PANEL1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(panel);
    for (const QuickAccessButton& entry : quickAccessButtons()) {
        const bool basic = entry.control.startsWith(QLatin1String("BUTTON_A"));
        auto* b = new QPushButton(entry.text, basic ? static_cast<QWidget*>(this) : panel);
        b->setObjectName(entry.control);
        b->setMinimumHeight(28);
        (basic ? layout : panelLayout)->addWidget(b);
        if (!basic && layout->indexOf(panel) < 0)
            layout->addWidget(panel);
        connect(b, &QPushButton::clicked, this, [this, &entry] { onButton(entry); });
    }
    auto* tip = new QPushButton(QStringLiteral("?"), this);
    tip->setObjectName(QStringLiteral("BotaoToolTip"));
    setHelpTip(tip, QString::fromUtf8(ToolTipText));
    connect(tip, &QPushButton::clicked, this, [this, tip] { frame().showHelpTip(tip); });
    layout->addWidget(tip, 0, Qt::AlignRight);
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
    const auto it = app().services.procedures.find(entry.procedure);
    if (it == app().services.procedures.end() || !it->second) {
        procedureNotDefined(context(), entry.procedure);
        return;
    }
    const ProcedureFactory factory = it->second;
    callProcedure(
        Request::None,
        [this, factory](ProcedureContext& context) -> ProcedureWindow* {
            QWidget* made = factory(context);
            if (auto* procedure = qobject_cast<ProcedureWindow*>(made))
                return procedure;
            if (made) {
                // A window that is not a procedure: it lives no longer than this panel.
                made->setParent(this, Qt::Window);
                made->setAttribute(Qt::WA_DeleteOnClose);
                made->show();
            }
            return nullptr;
        },
        [this](Response, int) {
            applyRights();
            update();
        });
}

} // namespace shell
