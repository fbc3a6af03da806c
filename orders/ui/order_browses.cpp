// The order browses' shared parts.
#include "orders/ui/order_browses_internal.h"

#include "orders/followup_rules.h"
#include "orders/order_rows.h"
#include "shell/app_state.h"
#include "startup/data_context.h"
#include "startup/message_sink.h"
#include "startup/stock_messages.h"
#include "startup/tables/servico.h"

#include <QPushButton>
#include <QShortcut>

#include <memory>

namespace orders {

namespace frames = shell::frames;
namespace tables = platform::tables;

// Each range lambda captures `settled` by value and returns it as the single first-key component,
// so every tab lists only one side: with settled 1, only orders whose flag is 1.
std::vector<frames::SortOrder> orderSorts(std::int64_t settled)
{
    std::vector<frames::SortOrder> sorts;
    // Listed in the same order as orderTabs' labels: number, client, phone.
    for (const char* key : {"CHAVE_01", "CHAVE_04", "CHAVE_05"}) {
        frames::SortOrder s;
        s.key = QString::fromLatin1(key);
        s.rangeComponents = 1;
        s.range = [settled] { return std::vector<tables::Value>{settled}; };
        s.locator = frames::LocatorKind::EntryIncremental;
        sorts.push_back(std::move(s));
    }
    return sorts;
}

QStringList orderTabs()
{
    return {QStringLiteral("&1-Nota"), QStringLiteral("&2-Cliente"),
            QStringLiteral("&3-Telefone")};
}

frames::ChildListSettings orderChildList()
{
    frames::ChildListSettings child;
    child.mainFields = {QStringLiteral("CODIGOENTREGADOR"), QStringLiteral("NUMEROSERVICO")};
    // The child sort sets no range, unlike the browse sorts.
    frames::SortOrder byOrder;
    byOrder.key = QStringLiteral("CHAVE_01");
    child.list.sorts = {byOrder};
    return child;
}

bool browseIdle(const frames::BrowseWindow& browse)
{
    return !browse.isUpdating() && !browse.isCalling() && !browse.isClosed();
}

bool holdsRight(const shell::ProcedureWindow& window, int bit)
{
    // Bit 3, for example, tests the mask 8. `bit` must stay below 32 for the unsigned shift.
    return (window.rights() & (1u << bit)) != 0;
}

QPushButton* keyButton(QWidget& window, const char* name, const QString& text,
                       const QString& tip, Qt::Key key, std::function<void()> press)
{
    // The button is made without a parent. The caller must place it, while the shortcut is owned
    // by `window`.
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    shell::ProcedureFrame::setHelpTip(b, tip);
    // `press` is copied into the click connection and then moved into the shortcut's, so both keep
    // a working copy.
    QObject::connect(b, &QPushButton::clicked, &window, press);
    auto* shortcut = new QShortcut(QKeySequence(key), &window);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &window, std::move(press));
    return b;
}

bool mayDeleteOrder(shell::ProcedureContext& context, const tables::TableInstance& servico)
{
    startup::ServicoRecord order;
    // The buffer is decoded into a record because orderDeleteRefusal takes the record, not the
    // table. An empty refusal means the delete may go on.
    startup::servicoTable().fromRecord(servico.buffer(), order);
    const QString refusal = orderDeleteRefusal(context.data(), order);
    if (refusal.isEmpty())
        return true;
    tellDeleteRefusal(context, refusal);
    return false;
}

void tellDeleteRefusal(shell::ProcedureContext& context, const QString& refusal)
{
    context.app().messages->show({refusal, QStringLiteral("Aviso"),
                                  startup::MessageIcon::Question, {startup::MessageButton::Ok},
                                  startup::MessageButton::Ok});
}

bool orderAsListed(frames::BrowseList& list, std::uint8_t settled)
{
    // An empty list has no highlighted order to check, so the key may act.
    if (!list.hasRows())
        return true;
    startup::DataContext& data = list.data();
    auto& servico = data.tables().table(startup::servicoTable());
    // Taken from the list's page, not from the buffer, since the buffer may hold another record.
    const std::int64_t highlighted =
        list.rows()[static_cast<std::size_t>(list.selected())].position.record;
    tables::Status s;
    startup::ServicoRecord order;
    if (servico.currentRecord() == highlighted) {
        // The list's read, when it watched the order, is the change it shows.
        startup::HeldOrder listed = startup::heldOrderAt(servico);
        if (!servico.currentWatched())
            listed.version = 0;
        s = checkOrderAsRead(data, listed);
        order = servico.rec;
    } else {
        // The read that follows the highlight did not take this order (it found none, or did
        // not run): the order as stored, without moving the buffer.
        tables::Record stored;
        // peek reads the stored record without moving the buffer, so the table's current record
        // stays as it was.
        s = servico.peek(highlighted, stored);
        if (s)
            startup::servicoTable().fromRecord(stored, order);
    }
    // Checked before the plain failure, so a change shows 38 rather than 35. On the open-orders
    // list (settled 0), a stored baixaServico of 1 means the order was settled elsewhere and gets
    // 38.
    if (s.is(tables::Code::RecordChanged) || (s && order.baixaServico != settled)) {
        startup::SaveFileError(data, tables::Status::error(tables::Code::RecordChanged));
        startup::ShowStockMessageOnly(data, 38);
        return false;
    }
    if (!s) {
        startup::SaveFileError(data, s);
        startup::ShowStockMessageFor(data, 35, QStringLiteral("SERVICO"));
        return false;
    }
    return true;
}

void callOrderForm(frames::BrowseWindow& browse, const shell::ProcedureWindow::Factory& form,
                   std::function<void()> after)
{
    frames::BrowseList& list = browse.list();
    if (!list.SyncSelectedRecord()) {
        after();
        return;
    }
    // The list's view is closed before the form is called.
    list.closeView();
    // Shared so the callback can still reach the flag after this function returns. If the callback
    // runs during callProcedure, the flag stops `after` running a second time.
    auto answered = std::make_shared<bool>(false);
    browse.callProcedure(shell::Request::Change, form, [answered, after](shell::Response, int) {
        *answered = true;
        after();
    });
    // No answer and no call in progress means the form was never made, so `after` runs here, once.
    if (!*answered && !browse.isCalling())
        after();
}

} // namespace orders
