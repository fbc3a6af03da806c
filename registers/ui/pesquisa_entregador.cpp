// The deliverer browse.
#include "registers/ui/pesquisa_entregador.h"

#include "registers/ui/browse_sorts.h"
#include "registers/ui/cadastra_entregador.h"
#include "startup/tables/entregador.h"

#include <QPointer>

namespace registers {

namespace frames = shell::frames;

namespace {

// Bit 1 of the browse's rights() is read as the insert right that the deliverer form is asked
// about.
constexpr std::uint32_t InsertBit = 1u << 1;

} // namespace

// Settings come from this static function, so the constructor's lambda can copy them and then add
// only the form factory.
frames::BrowseWindowSettings PesquisaEntregador::browseSettings()
{
    frames::BrowseWindowSettings s;
    s.setup = {QStringLiteral("PesquisaEntregador"), frames::standardRightsItems(), 1, true, true};
    s.title = QStringLiteral("Pesquisa ENTREGADOR");
    s.layoutNumber = 11;
    s.listFormat = QStringLiteral("43R(2)|_M*~Código~C(0)@n06@160L|_M*~Nome~@s40@");
    s.columnFields = {QStringLiteral("CODIGO"), QStringLiteral("NOME")};
    s.tabs = {QStringLiteral("Tab1")};
    // A single key order, CHAVE_01, is used, with a step locator: the list runs in code order.
    s.list.sorts = {keyOrder("CHAVE_01", frames::LocatorKind::Step)};
    return s;
}

PesquisaEntregador::PesquisaEntregador(shell::ProcedureContext& context, QWidget* parent)
    : BrowseWindow(context,
                   [this] {
                       frames::BrowseWindowSettings s = browseSettings();
                       // The form runs with the browse's insert right and moves in code order.
                       s.form = [this](shell::ProcedureContext& c) -> shell::ProcedureWindow* {
                           // Only a change moves the form in order 1; for insert, delete or view
                           // the order is left as it was.
                           if (c.globalRequest() == shell::Request::Change)
                               c.setFormCallerOrder(QStringLiteral("ENTREGADOR"), 1);
                           // A guarded pointer lets the form ask after the browse has gone; the
                           // insert is then allowed.
                           QPointer<PesquisaEntregador> browse(this);
                           return new CadastraEntregador(c, [browse] {
                               return !browse || (browse->rights() & InsertBit) != 0;
                           });
                       };
                       return s;
                   }(),
                   parent)
{
    // Order 0 is set for ENTREGADOR each time the browse is built.
    context.setFormCallerOrder(QStringLiteral("ENTREGADOR"), 0);
    attachTable(useTable(startup::entregadorTable()));
}

} // namespace registers
