// Shows one audit window over a few clients and prices with their changes, in an MDI area that
// fills the screen, at the screen font given, for the seconds given: for looking at it (and
// taking a picture of the screen) on a real display. Arguments:
// [trilha|historico|registro|campos|campo|esvazia] [font points, 0 for the default] [seconds].
#include "audit/audit_entry.h"
#include "audit/record_recovery.h"
#include "audit/ui/audit_browse.h"
#include "audit/ui/audit_passes.h"
#include "audit/ui/audit_procedures.h"
#include "audit/ui/browse_audit_field.h"
#include "audit/ui/record_fields_window.h"
#include "platform/access/access_store.h"
#include "shell/ui/appearance_services.h"
#include "startup/tables/audit.h"
#include "startup/tables/clientes.h"
#include "startup/tables/preco.h"
#include "tests/shell/frames/ui/mdi_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <cstdlib>

// Seeds clients and prices with audit entries in a fixture, opens the window the first argument
// names, and ends after the given seconds.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Without arguments the trail window is shown for 20 seconds at the default font; a
    // non-numeric argument reads as 0.
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("trilha");
    const int points = argc > 2 ? std::atoi(argv[2]) : 0;
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 20;

    mdi_test::Fixture f;
    shell::AppState& app = f.program.app;
    app.stationName = QStringLiteral("BALCAO-01");
    {
        // The operator who makes the changes, so the trail shows a name.
        platform::access::AccessStore store(app.folders.data,
                                            platform::access::HashCost::minimum());
        const auto admin = store.createFirstAdministrator(
            QStringLiteral("gerente"), QStringLiteral("Maria Souza"),
            QStringLiteral("senha-forte-1"), QStringLiteral("senha-forte-1"));
        // If the administrator cannot be created, operator 3 is used instead.
        app.operatorSession.id = admin ? admin.session.operatorId : 3;
    }
    // Both install calls come before any window opens, so the services the windows call are
    // present.
    audit::installAuditProcedures(app);
    shell::installAppearanceServices(app);
    if (points > 0) {
        app.screenFont.name = QStringLiteral("DejaVu Sans");
        app.screenFont.size = points;
    }
    shell::ProcedureContext& station = f.other.context;
    // The procedure on top of the station's stack is the one its entries record.
    station.procedures().push(QStringLiteral("CadastraClientes"));
    auto& clients = station.useTable(startup::clientesTable());
    auto& prices = station.useTable(startup::precoTable());
    // Thirty clients are added and every third one is then changed, so the trail mixes "IN" and
    // "AL". For i = 3 the client becomes "CLIENTE NÚMERO 003 SILVA" with phone "33330003".
    for (int i = 1; i <= 30; ++i) {
        clients.rec = {};
        clients.rec.codigo = static_cast<std::uint32_t>(i);
        clients.rec.nome = QStringLiteral("CLIENTE NÚMERO %1").arg(i, 3, 10, QLatin1Char('0'));
        clients.rec.endereco = QStringLiteral("RUA DAS ACÁCIAS");
        clients.rec.cidade = QStringLiteral("SÃO PAULO");
        clients.rec.uf = QStringLiteral("SP");
        clients.rec.cep = QStringLiteral("01310100");
        clients.rec.obs = QStringLiteral("Prefere entrega à tarde.");
        // Any failed write ends the program with status 1 before a window is shown.
        if (!clients.add())
            return 1;
        if (i % 3 == 0) {
            clients.rec.nome += QStringLiteral(" SILVA");
            clients.rec.telefones = QStringLiteral("3333%1").arg(i, 4, 10, QLatin1Char('0'));
            if (!clients.put())
                return 1;
        }
    }
    station.procedures().push(QStringLiteral("CadastroPreco"));
    for (int i = 1; i <= 10; ++i) {
        prices.rec = {};
        prices.rec.codigoRoupa = i;
        prices.rec.roupa = QStringLiteral("CALÇA");
        prices.rec.codigoTecido = 1;
        prices.rec.tecido = QStringLiteral("ALGODÃO");
        // For i = 1 the raw price is 1500 + 100 = 1600.
        prices.rec.precoBalcao = *platform::Decimal<7, 2>::fromRaw(1500 + i * 100);
        if (!prices.add())
            return 1;
    }
    // Client 3 becomes the current record of the clients table, which the record and field windows
    // are handed.
    clients.rec.codigo = 3;
    if (!clients.get(QStringLiteral("CHAVE_01")))
        return 1;

    f.area.showMaximized();
    // Processing events first lets the maximized area take its size before a window opens in it.
    QCoreApplication::processEvents();
    if (which == QLatin1String("historico")) {
        f.open<audit::AuditBrowse>(audit::AuditBrowseKind::History);
    } else if (which == QLatin1String("esvazia")) {
        f.open<audit::RangCleanAudit>();
    } else if (which == QLatin1String("registro") || which == QLatin1String("campo")
               || which == QLatin1String("campos")) {
        // The modal windows end as their own buttons end them.
        QTimer::singleShot(seconds * 1000, &application, [] {
            // The modal windows run their own loops, so the timer closes them itself: a procedure
            // window through its own ending, any other dialog by rejecting it.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!top->isVisible())
                    continue;
                if (auto* procedure = top->findChild<shell::ProcedureWindow*>())
                    procedure->finish(shell::Response::Cancelled);
                else if (auto* dialog = qobject_cast<QDialog*>(top))
                    dialog->reject();
            }
        });
        if (which == QLatin1String("registro")) {
            app.services.browseAuditRecord(station, &f.area, clients);
        } else if (which == QLatin1String("campo")) {
            app.services.browseAuditField(station, &f.area, clients, QStringLiteral("CLI:NOME"),
                                          QStringLiteral("@s50"));
        } else {
            auto& entries = station.useTable(startup::auditTable());
            // Entries 1 to 3 are the inserts of clients 1 to 3, so the put of client 3 comes next
            // as entry 4.
            if (!audit::readEntry(entries, 4))   // the change of client 3
                return 1;
            const auto entry = entries.rec;
            audit::EntryImage image;
            audit::EntryImage base;
            if (!audit::readImages(entry, startup::clientesTable().decl(), image)
                || !audit::findBaseImage(entries, entry, base))
                return 1;
            // The last flag is true only for an "AL" entry, the one case shown beside an earlier
            // image.
            audit::RecordFieldsWindow window(
                audit::inspectRecord(entry.fileName, entry.operation, image, base),
                entry.operation == QLatin1String("AL"), *app.messages, &f.area);
            window.exec();
        }
        // When the modal window has closed the program returns without starting another event
        // loop.
        return 0;
    } else {
        f.open<audit::AuditBrowse>(audit::AuditBrowseKind::Trail);
    }
    // Non-modal windows stay up until this timer quits the application loop.
    QTimer::singleShot(seconds * 1000, &application, &QApplication::quit);
    return application.exec();
}
