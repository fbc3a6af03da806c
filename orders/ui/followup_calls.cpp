// The follow-up windows' calls of other procedures.
#include "orders/ui/followup_calls_internal.h"

#include "shell/app_state.h"
#include "shell/ui/procedure_calls.h"
#include "shell/ui/control_names.h"
#include "shell/ui/leaving_entry.h"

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

void startBeside(shell::ProcedureWindow& from, const char* name)
{
    // Without the frame (a dialog caller) it runs as a dialog of its own.
    auto* sub = qobject_cast<QMdiSubWindow*>(from.parentWidget());
    shell::startNamedProcedure(from.context(), QString::fromLatin1(name),
                               sub ? sub->mdiArea() : nullptr, &from);
}

ActionWindow buildActionWindow(shell::ProcedureWindow& window, QWidget* panel,
                               const QString& title)
{
    ActionWindow built;
    // The layout is set on the window itself: the panel first, then the row of buttons.
    built.layout = new QVBoxLayout(&window);
    shell::applyControlNames(panel);
    built.layout->addWidget(panel);
    auto* row = new QHBoxLayout;
    // The stretch pushes both buttons to the right.
    row->addStretch();
    built.yes = new QPushButton(QStringLiteral("&Sim"));
    built.yes->setObjectName(QStringLiteral("OkButton"));
    // As the default button, "&Sim" is pressed by Enter.
    built.yes->setDefault(true);
    shell::ProcedureFrame::setHelpTip(built.yes, QStringLiteral("Confirma a ação"));
    built.no = new QPushButton(QStringLiteral("&Não"));
    built.no->setObjectName(QStringLiteral("CancelButton"));
    // Click-only focus keeps "&Não" out of the Tab order.
    built.no->setFocusPolicy(Qt::ClickFocus);
    shell::markCancelButton(*built.no);   // leaving an entry for it checks nothing
    shell::ProcedureFrame::setHelpTip(built.no, QStringLiteral("Cancela a ação"));
    row->addWidget(built.yes);
    row->addWidget(built.no);
    built.layout->addLayout(row);
    // The button is connected with the window as context, so pressing "&Não" ends that window as
    // Cancelled.
    QObject::connect(built.no, &QPushButton::clicked, &window,
                     [&window] { window.finish(shell::Response::Cancelled); });
    window.setWindowTitle(title);
    return built;
}

std::optional<std::int64_t> typedNumber(const QString& text, std::int64_t highest)
{
    QString digits = text.trimmed();
    // Every dot is dropped, so "1.234" gives 1234 and "1.2.3" gives 123. Text that is blank after
    // trimming gives 0.
    digits.remove(QLatin1Char('.'));
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const qlonglong n = digits.toLongLong(&ok);
    // For example, "-5", "12a" and any value above `highest` all give nullopt.
    if (!ok || n < 0 || n > highest)
        return std::nullopt;
    return n;
}

void fitListWidth(QTableView& list)
{
    // The width is the frame counted on both sides plus the sum of the current column widths.
    int width = 2 * list.frameWidth();
    for (int c = 0; c < list.horizontalHeader()->count(); ++c)
        width += list.columnWidth(c);
    list.setMinimumWidth(width);
}

} // namespace orders
