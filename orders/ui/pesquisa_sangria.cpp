// The withdrawals' browse on the frame: one sort by date, the rows that are withdrawals.
#include "orders/ui/pesquisa_sangria.h"

#include "orders/followup_rules.h"
#include "orders/ui/cadastra_sangria.h"
#include "orders/ui/followup_calls_internal.h"
#include "platform/picture/picture.h"
#include "startup/tables/pagamento.h"
#include "startup/tables/servico.h"
#include "startup/tables/usuario.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace orders {

namespace frames = shell::frames;
namespace tables = platform::tables;

// Lists the payment table's rows that isWithdrawal accepts, under one sort on CHAVE_02 with an
// incremental locator, and makes CadastraSangria as its form. The constructor opens the order,
// user and payment tables and browses the payment table. The event filter turns a date typed with
// slashes into its day number before the base class sees the key.
frames::BrowseWindowSettings PesquisaSangria::browseSettings()
{
    frames::BrowseWindowSettings s;
    s.setup = {QStringLiteral("PesquisaSangria"), frames::standardRightsItems(), 1, true, true};
    s.title = QStringLiteral("Pesquisa SANGRIA");
    s.layoutNumber = 11;
    s.listFormat = QStringLiteral(
        "65L(4)|_M*~Número Serviço:~L(1)@N08@60C(1)|_M*~Data:~C(0)@d06@90L(1)|_M*~"
        "Descrição:~L(1)@s20@68R(1)|_M*~Valor:~R(4)@N-15.`2@");
    s.columnFields = {QStringLiteral("NUMEROSERVICO"), QStringLiteral("DATAPAGAMENTO"),
                      QStringLiteral("FORMAPAGAMENTO"), QStringLiteral("VALORPARCELA")};
    s.sheet = QStringLiteral("CurrentTab");
    s.tabs = {QStringLiteral("Tab1")};
    frames::SortOrder byDate;
    byDate.key = QStringLiteral("CHAVE_02");
    byDate.locator = frames::LocatorKind::EntryIncremental;
    byDate.thumb = frames::ThumbKind::Steps;
    // Withdrawals only: the payments of orders share the table.
    byDate.accepts = [](const tables::Record& r) {
        startup::PagamentoRecord row;
        startup::pagamentoTable().fromRecord(r, row);
        return isWithdrawal(row);
    };
    s.list.sorts = {byDate};
    s.form = [](shell::ProcedureContext& c) -> shell::ProcedureWindow* {
        return new CadastraSangria(c);
    };
    return s;
}

PesquisaSangria::PesquisaSangria(shell::ProcedureContext& context, QWidget* parent)
    : BrowseWindow(context, browseSettings(), parent)
{
    useTable(startup::servicoTable());
    useTable(startup::usuarioTable());
    attachTable(useTable(startup::pagamentoTable()));
    // The locator takes the payment date's control name and tip, so it reads as the "Data do
    // Pagamento" entry.
    locatorEntry()->setObjectName(QStringLiteral("PAG:DataPagamento"));
    locatorEntry()->installEventFilter(this);
    setHelpTip(locatorEntry(), QStringLiteral("Data do Pagamento"));
    resize(560, 440);
}

bool PesquisaSangria::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == locatorEntry() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QString typed = locatorEntry()->text().trimmed();
        // Only Enter with a slash in the text converts. A bare number typed is left as it is,
        // already a day number.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && typed.contains(u'/')) {
            // Compiled once and shared by every window. If parsing fails, the typed text stays
            // unchanged.
            static const auto date = platform::Picture::compile(u"@d06");
            if (const auto day = date->parseNumber(typed, 0))
                locatorEntry()->setText(QString::number(*day));
        }
    }
    // Always passed on after any rewrite, so the base class's handling of Enter locates by the
    // converted number.
    return BrowseWindow::eventFilter(watched, event);
}

void PesquisaSangria::onOpened()
{
    BrowseWindow::onOpened();
    fitListWidth(*listWidget());
}

} // namespace orders
