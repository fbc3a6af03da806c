// Shows one data-exchange window in an MDI area that fills the screen, at the screen font given,
// for the seconds given: for looking at it (and taking a picture of the screen) on a real
// display; "precos" writes the price sheet of 4,000 rows behind its progress window, slowed down
// to be seen. Arguments: [exclusao|entre|geral|exporta|movimento|formato|precos] [font points,
// 0 for the default] [seconds].
#include "exchange/ui/exclusao_lancamentos.h"
#include "exchange/ui/exporta_cadastros.h"
#include "exchange/ui/exporta_excel.h"
#include "exchange/ui/exporta_movimento.h"
#include "tests/exchange/ui/exchange_fixture.h"
#include "tests/shell/ui/look_program.h"
#include "shell/procedure_context.h"
#include "shell/ui/progress_bar.h"
#include "startup/tables/preco.h"

#include <QApplication>
#include <QThread>
#include <QTreeWidget>
#include <QTimer>

using namespace exchange;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const frame_test::Look look(argc, argv, "exclusao");

    exchange_test::Fixture f;
    shell::AppState& app = f.program.app;
    frame_test::lookAppearance(app, look.points);
    exchange_test::setRange(f, 1, 12, exchange_test::day(2020, 1, 1),
                            exchange_test::day(2020, 12, 31));
    f.area.showMaximized();
    QCoreApplication::processEvents();
    if (look.which == QLatin1String("entre")) {
        f.open<ExclusaoLancamentos>(DeletionKind::ByDeliverer);
    } else if (look.which == QLatin1String("geral")) {
        f.open<ExclusaoLancamentos>(DeletionKind::ByEntryDate);
    } else if (look.which == QLatin1String("exporta")) {
        auto* w = f.open<ExportaCadastros>(*findExportMember(QStringLiteral("ExportaClientes")));
        for (const int row : {0, 1, 9})
            w->offeredList()->topLevelItem(row)->setSelected(true);
        w->addSelected();
    } else if (look.which == QLatin1String("movimento")) {
        f.open<ExportaMovimento>();
    } else if (look.which == QLatin1String("precos")) {
        std::vector<startup::PrecoRecord> prices;
        for (int code = 1; code <= 4000; ++code) {
            startup::PrecoRecord row;
            row.codigoRoupa = code;
            row.roupa = QStringLiteral("Roupa %1").arg(code, 4, 10, QLatin1Char('0'));
            row.precoBalcao = *platform::Decimal<7, 2>::fromRaw(1000 + code);
            prices.push_back(row);
        }
        f.add(startup::precoTable(), prices);
        // Each step of the window waits a little, so the window stays long enough to be seen.
        struct Slow : QObject {
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Timer && watched
                    && qobject_cast<shell::ProgressWindow*>(watched->parent()))
                    QThread::msleep(3);
                return false;
            }
        };
        static Slow slow;
        application.installEventFilter(&slow);
        QTimer::singleShot(0, &application, [&f] {
            shell::ProcedureContext context(f.program.app);
            const QString folder = f.program.workFolder.path();
            exportPriceTable(
                context, nullptr, [folder](QWidget*, const QString&) { return folder; }, 1);
        });
    } else if (look.which == QLatin1String("formato")) {
        QTimer::singleShot(0, &application, [&app] {
            ExportPictureDialog::ask(app, QStringLiteral("@D06"), nullptr);
        });
    } else {
        f.open<ExclusaoLancamentos>(DeletionKind::ByExitDate);
    }
    QTimer::singleShot(look.seconds * 1000, &application, &QApplication::quit);
    return application.exec();
}
