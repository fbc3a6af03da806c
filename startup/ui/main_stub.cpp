// A plain main window standing in for the main frame: it opens the data folder's tables, shows
// the folder and the version, and returns when the user closes it.
#include "startup/ui/run_main_frame.h"

#include "shell/app_state.h"
#include "startup/data_context.h"
#include "startup/message_sink.h"
#include "startup/program_entry.h"
#include "startup/table_registry.h"

#include "platform/tables/table.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QMainWindow>

namespace startup {

void runMainFrame(shell::AppState& app)
{
    SetGlobalDefaults(app);
    platform::tables::TableSet tables(app.folders.data, app.tableHooks, app.ownerPasswords);
    DataContext data(tables, *app.messages, *app.halt);
    if (const PathResult applied = app.dataPaths->ApplyDataPath(tables); !applied) {
        app.messages->show({applied.error, QStringLiteral("Atenção"), MessageIcon::Stop,
                            {MessageButton::Ok}, MessageButton::Ok});
        return;
    }
    openRegisteredTables(data);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("vestrina — ") + app.folders.data);
    auto* label = new QLabel(frameTitleText(app.version));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(640, 240);
    window.show();
    qInfo().noquote() << "janela principal aberta na pasta de dados" << app.folders.data;
    QApplication::exec();
    data.closeAll();
}

} // namespace startup
