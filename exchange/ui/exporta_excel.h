#pragma once
// ExportaExcel: the price browse's "Exporta Tabela Excel". The whole price table goes into
// "TABELAPRECOS.XLS" in a folder the operator picks (the last one used at first), through the
// spreadsheet automation object; the outcome is told. It runs in the browse's context and
// leaves the browse's price record as it was.

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace shell {
class ProcedureContext;
}

namespace exchange {

using FolderPicker = std::function<QString(QWidget* parent, const QString& start)>;

// The folder dialog of the exports.
QString pickExportFolder(QWidget* parent, const QString& start);

// The rows are written behind a progress window, a slice of time a step (or `rowsPerStep`
// rows, when above 0); its "Cancela" and Esc give the export up, leaving any earlier file as it
// was. Returns the file written, empty when nothing was (cancelled, or a failure that was told).
QString exportPriceTable(shell::ProcedureContext& context, QWidget* parent,
                         const FolderPicker& pickFolder = pickExportFolder,
                         std::int64_t rowsPerStep = 0);

} // namespace exchange
