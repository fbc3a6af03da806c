// Shows the client or the deliverer browse (the deliverer lookup, the brand browse) in an MDI
// area that fills the screen, at the screen font given, for the seconds given: for looking at it
// (and taking a picture of the screen) on a real display. Arguments:
// [clientes|entregador|lookup|marcas] [font points, 0 for the default] [seconds].
#include "registers/ui/catalogue_browse.h"
#include "registers/ui/client_procedures.h"
#include "registers/ui/lookup_entregador.h"
#include "registers/ui/pesquisa_clientes.h"
#include "registers/ui/pesquisa_entregador.h"
#include "startup/tables/clientes.h"
#include "startup/tables/entregador.h"
#include "tests/registers/ui/registers_fixture.h"
#include "tests/shell/ui/look_program.h"

#include <QTimer>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const frame_test::Look look(argc, argv, "clientes");

    registers_test::Fixture f;
    shell::AppState& app = f.program.app;
    registers::installClientProcedures(app);
    frame_test::lookAppearance(app, look.points);
    std::vector<startup::ClientesRecord> clients;
    std::vector<startup::EntregadorRecord> deliverers;
    for (int i = 1; i <= 60; ++i) {
        startup::ClientesRecord c;
        c.codigo = static_cast<std::uint32_t>(i);
        c.nome = QStringLiteral("CLIENTE NÚMERO %1").arg(i, 3, 10, QLatin1Char('0'));
        clients.push_back(c);
        startup::EntregadorRecord d;
        d.codigo = i;
        d.nome = QStringLiteral("ENTREGADOR %1").arg(i);
        deliverers.push_back(d);
    }
    if (!f.other.add(startup::clientesTable(), clients)
        || !f.other.add(startup::entregadorTable(), deliverers))
        return 1;
    f.area.showMaximized();
    QCoreApplication::processEvents();
    if (look.which == QLatin1String("entregador"))
        f.open<registers::PesquisaEntregador>();
    else if (look.which == QLatin1String("marcas"))
        f.open<registers::CatalogueBrowse>(registers::Catalogue::Marcas);
    else if (look.which == QLatin1String("lookup"))
        f.open<registers::LookupEntregador>();
    else
        f.open<registers::PesquisaClientes>();
    QTimer::singleShot(look.seconds * 1000, &application, &QApplication::quit);
    return application.exec();
}
