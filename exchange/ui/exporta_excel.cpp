// The price table spreadsheet export of the price browse.
#include "exchange/ui/exporta_excel.h"

#include "exchange/office_automation.h"
#include "exchange/price_spreadsheet.h"
#include "exchange/spreadsheet_host.h"
#include "exchange/ui/window_parts.h"
#include "shell/app_state.h"
#include "shell/procedure_context.h"
#include "startup/message_sink.h"
#include "startup/stock_messages.h"
#include "startup/tables/preco.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace exchange {

using startup::MessageButton;
using startup::MessageIcon;

QString pickExportFolder(QWidget* parent, const QString& start)
{
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Pasta da exportação"),
                                             start);
}

QString exportPriceTable(shell::ProcedureContext& context, QWidget* parent,
                         const FolderPicker& pickFolder)
{
    shell::AppState& app = context.app();
    const QString folder = pickFolder(parent, lastExportFolder(app));
    if (folder.isEmpty())
        return {};
    const QString file =
        QDir(folder).filePath(QString::fromLatin1(PriceSpreadsheetFileName));
    const auto tell = [&app](const QString& text, MessageIcon icon) {
        app.messages->show({text, QStringLiteral("Aviso"), icon, {MessageButton::Ok},
                            MessageButton::Ok});
    };

    auto& preco = context.useTable(startup::precoTable());
    std::vector<PriceSheetRow> rows;
    const auto read = readPriceRows(preco, rows);
    context.releaseTable(preco);
    if (!read) {
        startup::SaveFileError(context.data(), read);
        startup::ShowStockMessageFor(context.data(), 35, QStringLiteral("PRECO"));
        tell(QStringLiteral("A tabela de preços não foi exportada."), MessageIcon::Exclamation);
        return {};
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SpreadsheetHost host;
    OfficeAutomation office;
    const QString failure = writePriceSpreadsheet(office, host, rows, file);
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        tell(QStringLiteral("A tabela de preços não foi exportada: %1").arg(failure),
             MessageIcon::Stop);
        return {};
    }
    rememberExportFolder(app, folder);
    tell(QStringLiteral("A tabela de preços foi gravada em %1 (%2 linhas de preço).")
             .arg(QDir::toNativeSeparators(file))
             .arg(rows.size()),
         MessageIcon::Information);
    return file;
}

} // namespace exchange
