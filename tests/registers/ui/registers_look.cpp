// Shows the client or the deliverer browse (the deliverer lookup, the brand browse) in an MDI
// area that fills the screen, at the screen font given, for the seconds given: for looking at it
// (and taking a picture of the screen) on a real display. Arguments:
// [clientes|entregador|lookup|marcas|precos|gemeos|reajuste] [font points, 0 for the default]
// [seconds]. "precos": the price browse of a shop with two garments and two fabrics, its messages
// in the program's message window.
// "gemeos": a client file of the earlier layout where two clients' telephones have the same
// digits; the browse converts it (its message in the program's message window), then the form
// of the client whose telephone went to the remarks opens. "reajuste": the price readjustment of
// a shop without a home-delivery percentage, whose home prices are above its counter prices:
// "&Sim" with 10 % asks whether they may go down, in the program's message window.
#include "registers/ui/catalogue_browse.h"
#include "registers/ui/client_procedures.h"
#include "registers/ui/lookup_entregador.h"
#include "registers/ui/pesquisa_preco.h"
#include "registers/ui/pesquisa_clientes.h"
#include "registers/ui/pesquisa_entregador.h"
#include "registers/ui/reajusta_precos.h"
#include "startup/tables/preco.h"
#include "startup/tables/usuario.h"
#include "startup/tables/clientes.h"
#include "startup/tables/entregador.h"
#include "registers/ui/cadastra_clientes.h"
#include "shell/ui/neat_message.h"
#include "startup/layout_conversion.h"
#include "startup/tables/old_layouts.h"
#include "tests/registers/ui/registers_fixture.h"
#include "tests/shell/ui/look_program.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

namespace {

// CLIENTES in its earlier layout: two clients whose telephones differ only in the dash.
bool writeTwinPhones(const shell::AppState& app)
{
    namespace tables = platform::tables;
    const tables::TableDecl& older = startup::clientesLayouts().front().decl;
    tables::TableSet set(app.folders.data, {}, app.ownerPasswords);
    auto& t = set.instance(older);
    if (!t.create() || !t.open())
        return false;
    const auto at = [&](const char* name) {
        return static_cast<std::size_t>(older.fieldIndex(QLatin1String(name)));
    };
    const char* const rows[][3] = {{"MARIA DA SILVA", "3456-7890", ""},
                                   {"JOÃO PEREIRA", "34567890", "Cliente desde 2009"}};
    std::int64_t code = 0;
    for (const auto& row : rows) {
        tables::Record r = tables::clearedRecord(older);
        r[at("CODIGO")] = ++code;
        r[at("NOME")] = QString::fromUtf8(row[0]);
        r[at("TELEFONES")] = QString::fromUtf8(row[1]);
        r[at("OBS")] = QString::fromUtf8(row[2]);
        r[at("STATUS")] = std::int64_t{1};
        t.setBuffer(r);
        if (!t.add())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const frame_test::Look look(argc, argv, "clientes");

    registers_test::Fixture f;
    shell::AppState& app = f.program.app;
    registers::installClientProcedures(app);
    frame_test::lookAppearance(app, look.points);
    if (look.which == QLatin1String("gemeos")) {
        if (!writeTwinPhones(app))
            return 1;
        static shell::NeatMessageSink messages(app);
        app.messages = &messages;
        app.services.layoutUpgrade = [&app](const QString& label, const QString& path) {
            const startup::LayoutConversion conv{*app.messages, QFileInfo(path).path(),
                                                 app.ownerPasswords};
            return startup::UpgradeTableLayouts(conv, false, false, label, path);
        };
        f.area.showMaximized();
        QCoreApplication::processEvents();
        auto* browse = f.open<registers::PesquisaClientes>();
        QTimer::singleShot(500, browse, [browse] { browse->pressChange(); });
        QTimer::singleShot(look.seconds * 1000, &application, &QApplication::quit);
        return application.exec();
    }
    if (look.which == QLatin1String("reajuste")) {
        std::vector<startup::PrecoRecord> prices;
        for (int i = 1; i <= 843; ++i) {
            startup::PrecoRecord p;
            p.codigoRoupa = i;
            p.codigoTecido = 1;
            p.precoBalcao = *registers::Price::parse("5,00");
            p.precoDomicilio = *registers::Price::parse("10,00");
            prices.push_back(p);
        }
        if (!f.other.add(startup::usuarioTable(), {startup::UsuarioRecord{}})
            || !f.other.add(startup::precoTable(), prices))
            return 1;
        static shell::NeatMessageSink messages(app);
        app.messages = &messages;
        f.area.showMaximized();
        QCoreApplication::processEvents();
        auto* window = f.open<registers::ReajustaPrecos>();
        window->percentEntry()->setText(QStringLiteral("10,00"));
        QTimer::singleShot(500, window, [window] { window->pressYes(); });
        QTimer::singleShot(look.seconds * 1000, &application, &QApplication::quit);
        return application.exec();
    }
    if (look.which == QLatin1String("precos")) {
        static shell::NeatMessageSink messages(app);
        app.messages = &messages;
        startup::UsuarioRecord settings;
        settings.percentualDomicilio = *platform::Decimal<5, 2>::parse("20");
        if (!f.other.add(startup::usuarioTable(), {settings})
            || !f.other.add(startup::roupaTable(),
                            {startup::RoupaRecord{7, QStringLiteral("Camisa"), 2, 1},
                             startup::RoupaRecord{3, QStringLiteral("Calça"), 2, 1}})
            || !f.other.add(startup::tecidoTable(),
                            {startup::TecidoRecord{1, QStringLiteral("Seda"), 1},
                             startup::TecidoRecord{2, QStringLiteral("Algodão"), 1}}))
            return 1;
        f.area.showMaximized();
        QCoreApplication::processEvents();
        f.open<registers::PesquisaPreco>();
        QTimer::singleShot(look.seconds * 1000, &application, &QApplication::quit);
        return application.exec();
    }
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
