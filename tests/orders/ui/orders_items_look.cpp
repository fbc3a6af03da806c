// Shows the item form (new, or changing a stored item), one of its pickers or one of the photo
// value dialogs in an MDI area that fills the screen, at the screen font given, for the seconds
// given: for looking at it (and taking a picture of the screen) on a real display. Arguments:
// [item|change|marcas|vistorias|gamma|contraste|dimensao] [font points, 0 default] [seconds].
#include "orders/ui/photo_dialogs.h"
#include "orders/ui/tag_picker.h"
#include "shell/ui/appearance_services.h"
#include "tests/orders/ui/item_form_fixture.h"

#include <QPushButton>
#include <QTimer>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("item");
    const int points = argc > 2 ? std::atoi(argv[2]) : 0;
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 20;

    item_form_test::Fixture f;
    shell::AppState& app = f.program.app;
    shell::installAppearanceServices(app);
    if (points > 0) {
        app.screenFont.name = QStringLiteral("DejaVu Sans");
        app.screenFont.size = points;
    }
    f.area.showMaximized();
    QCoreApplication::processEvents();
    QTimer::singleShot(seconds * 1000, &application, &QApplication::quit);
    orders::PhotoAdjustValues values{1.5, 50, 640, 480};
    if (which == QLatin1String("gamma") || which == QLatin1String("contraste")
        || which == QLatin1String("dimensao")) {
        QTimer::singleShot(0, [&] {
            if (which == QLatin1String("gamma"))
                orders::Window_gamma(f.context, &f.area, values);
            else if (which == QLatin1String("contraste"))
                orders::Window_contraste(f.context, &f.area, values);
            else
                orders::Window_dimensao(f.context, &f.area, values);
        });
        return application.exec();
    }
    if (which == QLatin1String("change")) {
        auto row = item_form_test::itemRow(4321, QStringLiteral("CAMISA"),
                                           QStringLiteral("ALGODAO"), QStringLiteral("AZUL"));
        row.marcaDescricao = QStringLiteral("ALFA,BETA");
        row.vistoria = QStringLiteral("MANCHA NA GOLA, BOTÃO FALTANDO");
        row.cuidados = QStringLiteral("Lavar à mão, não torcer");
        f.selectStored(row);
    } else {
        f.clearItem();
    }
    auto* form = f.open(which == QLatin1String("change") ? shell::Request::Change
                                                          : shell::Request::Insert);
    if (!form)
        return 1;
    if (which == QLatin1String("marcas"))
        form->findChild<QPushButton*>(QStringLiteral("Selecao:2"))->click();
    else if (which == QLatin1String("vistorias"))
        form->findChild<QPushButton*>(QStringLiteral("Selecao"))->click();
    return application.exec();
}
