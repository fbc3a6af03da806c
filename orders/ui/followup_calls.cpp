// The follow-up windows' calls of other procedures.
#include "orders/ui/followup_calls_internal.h"

#include "shell/app_state.h"
#include "shell/ui/control_names.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace orders {

shell::ProcedureWindow* namedProcedure(shell::ProcedureContext& context, const QString& name)
{
    const auto& procedures = context.app().services.procedures;
    const auto it = procedures.find(name);
    if (it == procedures.end() || !it->second) {
        shell::procedureNotDefined(context, name);
        return nullptr;
    }
    QWidget* made = it->second(context);
    if (auto* procedure = qobject_cast<shell::ProcedureWindow*>(made))
        return procedure;
    delete made;   // a caller waits only on a procedure window
    return nullptr;
}

void startNamedProcedure(shell::ProcedureWindow& from, const QString& name)
{
    shell::AppState& app = from.app();
    const auto it = app.services.procedures.find(name);
    if (it == app.services.procedures.end() || !it->second) {
        shell::procedureNotDefined(from.context(), name);
        return;
    }
    auto context = std::make_unique<shell::ProcedureContext>(app);
    QWidget* made = it->second(*context);
    auto* procedure = qobject_cast<shell::ProcedureWindow*>(made);
    if (!procedure) {
        delete made;
        return;
    }
    procedure->adoptContext(std::move(context));
    auto* sub = qobject_cast<QMdiSubWindow*>(from.parentWidget());
    if (QMdiArea* area = sub ? sub->mdiArea() : nullptr) {
        procedure->openInArea(*area);
        return;
    }
    // Without the frame (a dialog caller) it runs as a dialog of its own.
    (void)procedure->exec(&from);
}

ActionWindow buildActionWindow(shell::ProcedureWindow& window, QWidget* panel,
                               const QString& title)
{
    ActionWindow built;
    built.layout = new QVBoxLayout(&window);
    shell::applyControlNames(panel);
    built.layout->addWidget(panel);
    auto* row = new QHBoxLayout;
    row->addStretch();
    built.yes = new QPushButton(QStringLiteral("&Sim"));
    built.yes->setObjectName(QStringLiteral("OkButton"));
    built.yes->setDefault(true);
    shell::ProcedureFrame::setHelpTip(built.yes, QStringLiteral("Confirma a ação"));
    built.no = new QPushButton(QStringLiteral("&Não"));
    built.no->setObjectName(QStringLiteral("CancelButton"));
    built.no->setFocusPolicy(Qt::ClickFocus);
    shell::ProcedureFrame::setHelpTip(built.no, QStringLiteral("Cancela a ação"));
    row->addWidget(built.yes);
    row->addWidget(built.no);
    built.layout->addLayout(row);
    QObject::connect(built.no, &QPushButton::clicked, &window,
                     [&window] { window.finish(shell::Response::Cancelled); });
    window.setWindowTitle(title);
    return built;
}

std::optional<std::int64_t> typedNumber(const QString& text, std::int64_t highest)
{
    QString digits = text.trimmed();
    digits.remove(QLatin1Char('.'));
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const qlonglong n = digits.toLongLong(&ok);
    if (!ok || n < 0 || n > highest)
        return std::nullopt;
    return n;
}

void fitListWidth(QTableView& list)
{
    int width = 2 * list.frameWidth();
    for (int c = 0; c < list.horizontalHeader()->count(); ++c)
        width += list.columnWidth(c);
    list.setMinimumWidth(width);
}

} // namespace orders
