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

#include <QDir>
#include <QFileDialog>

namespace exchange {

using startup::MessageButton;
using startup::MessageIcon;

// Qt's directory chooser returns an empty string when the operator cancels, and exportPriceTable
// takes an empty folder as giving up.
QString pickExportFolder(QWidget* parent, const QString& start)
{
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("Pasta da exportação"),
                                             start);
}

QString exportPriceTable(shell::ProcedureContext& context, QWidget* parent,
                         const FolderPicker& pickFolder, std::int64_t rowsPerStep)
{
    shell::AppState& app = context.app();
    // The chooser starts in the folder remembered by the last complete export. A blank answer ends
    // the export before the price table is opened.
    const QString folder = pickFolder(parent, lastExportFolder(app));
    if (folder.isEmpty())
        return {};
    const QString file =
        QDir(folder).filePath(QString::fromLatin1(PriceSpreadsheetFileName));
    const auto tell = [&app](const QString& text, MessageIcon icon) {
        app.messages->show({text, QStringLiteral("Aviso"), icon, {MessageButton::Ok},
                            MessageButton::Ok});
    };

    // The whole price table is read into memory and released before any spreadsheet work starts,
    // so the steps below never touch the table itself.
    auto& preco = context.useTable(startup::precoTable());
    std::vector<PriceSheetRow> rows;
    const auto read = readPriceRows(preco, rows);
    context.releaseTable(preco);
    // On a failed read, the error is saved and stock message 35 is shown for PRECO before the
    // warning. Nothing is written.
    if (!read) {
        startup::SaveFileError(context.data(), read);
        startup::ShowStockMessageFor(context.data(), 35, QStringLiteral("PRECO"));
        tell(QStringLiteral("A tabela de preços não foi exportada."), MessageIcon::Exclamation);
        return {};
    }
    // The rows go into the sheet a slice of time at a time behind the progress window, whose
    // "Cancela" and Esc answer between two slices; a run given up saves nothing.
    SpreadsheetHost host;
    OfficeAutomation office;
    PriceSpreadsheetWriter writer(office, host, rows, file);
    bool reachedEnd = false;
    // Steps run only when start reports Writing. Otherwise reachedEnd stays false, and the checks
    // below decide between a failure that is told and a cancellation.
    if (writer.start() == PriceSpreadsheetWriter::Progress::Writing) {
        reachedEnd = runExportSteps(
            writer, [&writer, rowsPerStep] { return writer.step(rowsPerStep); },
            QStringLiteral("Exportando Tabela de Preços. Aguarde..."), parent);
    }
    if (writer.progress() == PriceSpreadsheetWriter::Progress::Failed) {
        tell(QStringLiteral("A tabela de preços não foi exportada: %1").arg(writer.failure()),
             MessageIcon::Stop);
        return {};
    }
    // Any end short of Done counts as cancelled. This covers the operator stopping the steps, and
    // a start that neither failed nor began writing.
    if (!reachedEnd || writer.progress() != PriceSpreadsheetWriter::Progress::Done) {
        tell(QStringLiteral("Exportação cancelada: a tabela de preços não foi gravada."),
             MessageIcon::Exclamation);
        return {};
    }
    // The folder is remembered only after a complete write, so a failed or cancelled run keeps the
    // earlier starting folder for next time.
    rememberExportFolder(app, folder);
    tell(QStringLiteral("A tabela de preços foi gravada em %1 (%2 linhas de preço).")
             .arg(QDir::toNativeSeparators(file))
             .arg(rows.size()),
         MessageIcon::Information);
    return file;
}

} // namespace exchange
