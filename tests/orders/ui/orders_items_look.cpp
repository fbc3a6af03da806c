// Shows the item form (new, or changing a stored item), one of its pickers or one of the photo
// value dialogs in an MDI area that fills the screen, at the screen font given, for the seconds
// given: for looking at it (and taking a picture of the screen) on a real display. Arguments:
// [item|change|marcas|vistorias|gamma|contraste|dimensao|semroupa|vazio] [font points, 0
// default] [seconds]. "semroupa": "F2 OK" on a new item with nothing chosen; "vazio": a new item
// on a shop without garments or colours; both in the program's message window.
#include "orders/ui/photo_dialogs.h"
#include "orders/ui/tag_picker.h"
#include "shell/ui/neat_message.h"
#include "tests/orders/ui/item_form_fixture.h"
#include "tests/shell/ui/look_program.h"

#include <QPushButton>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const frame_test::Look look(argc, argv, "item");

    item_form_test::Fixture f;
    shell::AppState& app = f.program.app;
    frame_test::lookAppearance(app, look.points);
    f.area.showMaximized();
    QCoreApplication::processEvents();
    QTimer::singleShot(look.seconds * 1000, &application, &QApplication::quit);
    orders::PhotoAdjustValues values{1.5, 50, 640, 480};
    if (look.which == QLatin1String("gamma") || look.which == QLatin1String("contraste")
        || look.which == QLatin1String("dimensao")) {
        QTimer::singleShot(0, [&] {
            if (look.which == QLatin1String("gamma"))
                orders::Window_gamma(f.context, &f.area, values);
            else if (look.which == QLatin1String("contraste"))
                orders::Window_contraste(f.context, &f.area, values);
            else
                orders::Window_dimensao(f.context, &f.area, values);
        });
        return application.exec();
    }
    shell::NeatMessageSink messages(app, &f.area);
    if (look.which == QLatin1String("semroupa") || look.which == QLatin1String("vazio"))
        app.messages = &messages;
    if (look.which == QLatin1String("vazio")) {
        for (auto* table : {static_cast<platform::tables::TableInstance*>(
                                &f.context.tables().table(startup::roupaTable())),
                            static_cast<platform::tables::TableInstance*>(
                                &f.context.tables().table(startup::corTable()))}) {
            table->setPhysical();
            while (table->next())
                (void)table->remove();
        }
    }
    if (look.which == QLatin1String("change")) {
        auto row = item_form_test::shirtRow();
        row.marcaDescricao = QStringLiteral("ALFA,BETA");
        row.vistoria = QStringLiteral("MANCHA NA GOLA, BOTÃO FALTANDO");
        row.cuidados = QStringLiteral("Lavar à mão, não torcer");
        f.selectStored(row);
    } else {
        f.clearItem();
    }
    auto* form = f.open(look.which == QLatin1String("change") ? shell::Request::Change
                                                               : shell::Request::Insert);
    if (!form)
        return look.which == QLatin1String("vazio") ? application.exec() : 1;
    if (look.which == QLatin1String("semroupa"))
        QTimer::singleShot(800, form, [form] {
            form->findChild<QPushButton*>(QStringLiteral("OK"))->click();
        });
    if (look.which == QLatin1String("marcas"))
        form->findChild<QPushButton*>(QStringLiteral("Selecao:2"))->click();
    else if (look.which == QLatin1String("vistorias"))
        form->findChild<QPushButton*>(QStringLiteral("Selecao"))->click();
    return application.exec();
}
