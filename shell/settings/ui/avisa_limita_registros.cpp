// The one-record notice of the shop settings.
#include "shell/settings/ui/avisa_limita_registros.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

// Builds a small window with one framed line of text and one "&Sim" button, right-aligned by a
// stretch placed before it.
AvisaLimitaRegistros::AvisaLimitaRegistros(ProcedureContext& context, QWidget* parent)
    : ProcedureWindow(context, {QStringLiteral("AvisaLimitaRegistros"), {}, 4, true, false},
                      parent)
{
    setWindowTitle(QString());
    auto* layout = new QVBoxLayout(this);
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("PANEL1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* inside = new QVBoxLayout(panel);
    auto* text = new QLabel(QStringLiteral("Você só pode incluir um cadastro"));
    text->setObjectName(QStringLiteral("PROMPT1"));
    // Plain text, so the label never reads its string as rich text.
    text->setTextFormat(Qt::PlainText);
    inside->addWidget(text);
    layout->addWidget(panel);
    auto* ok = new QPushButton(QStringLiteral("&Sim"));
    ok->setObjectName(QStringLiteral("OkButton"));
    setHelpTip(ok, QStringLiteral("Confirma a ação"));
    // The default button, so Enter closes the notice as a click would.
    ok->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    layout->addLayout(row);
    // The only way out the constructor adds: it ends the window with Cancelled, which is also the
    // answer run() reports.
    connect(ok, &QPushButton::clicked, this, [this] { finish(Response::Cancelled); });
}

void AvisaLimitaRegistros::run(ProcedureContext& context, QWidget* parent)
{
    // The request is cleared before the window opens, and the response is set after exec returns,
    // so the caller sees Cancelled however the window was closed.
    context.setGlobalRequest(Request::None);
    (void)(new AvisaLimitaRegistros(context))->exec(parent);
    context.setGlobalResponse(Response::Cancelled);
}

} // namespace shell
