// The record form of the catalogue and price tables.
#include "registers/ui/register_form.h"

#include "shell/app_state.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

namespace registers {

namespace frames = shell::frames;

std::function<bool()> insertRightOf(const shell::ProcedureWindow* browse)
{
    QPointer<const shell::ProcedureWindow> caller(browse);
    return [caller] { return !caller || (caller->rights() & (1u << 1)) != 0; };
}

RegisterForm::RegisterForm(shell::ProcedureContext& context, frames::FormWindowSettings settings,
                           std::function<bool()> mayInsert, QWidget* parent)
    : FormWindow(context, std::move(settings), parent), m_mayInsert(std::move(mayInsert))
{
    // Enter in a field presses OK, as in a dialog, once the field has given its value (a price
    // typed last is derived first).
    setEnterPressesDefault(true);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else if (QWidget* host = window(); host && host != this)
            host->close();
    });
}

void RegisterForm::attachTable(platform::tables::TableInstance& table,
                               std::function<bool()> prime)
{
    FormWindow::attachTable(table, std::move(prime));
    if (QPushButton* insert = barInsertButton()) {
        disconnect(insert, &QPushButton::clicked, this, &FormWindow::insertFromBar);
        connect(insert, &QPushButton::clicked, this, &RegisterForm::insertIfAllowed);
    }
}

void RegisterForm::onOpened()
{
    FormWindow::onOpened();
    // Without the right the bar offers no "&Inclui" (its hot key goes with it).
    if (QPushButton* insert = barInsertButton())
        insert->setVisible(mayInsert());
}

void RegisterForm::insertIfAllowed()
{
    if (mayInsert())
        insertFromBar();
    else
        QApplication::beep();
}

// Save-and-insert (2000), and save-and-next of an insert (2008), start a new record.
void RegisterForm::onToolbar(int code)
{
    const bool inserts = code == frames::ToolbarCode::Insert
        || (code == frames::ToolbarCode::Next && form().entryRequest() == shell::Request::Insert);
    if (inserts && !mayInsert()) {
        QApplication::beep();
        return;
    }
    FormWindow::onToolbar(code);
}

} // namespace registers
