#pragma once
// The register exports to CSV (ExportaClientes, ExportaRoupas, ExportaTecidos, ExportaCores,
// ExportaPrecos): the window "Selecione Campos a Exportar" in which the operator picks the
// fields and their order, may change a field's picture and may ask for a header line; "&OK"
// asks for the file and writes one line per record behind a progress window, then the window
// closes. ExportPictureDialog is the picture prompt "Digite o Formato...".

#include "exchange/csv_export.h"

#include "shell/ui/procedure_window.h"
#include "startup/message_sink.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QPushButton;

namespace exchange {

class ExportPictureDialog final : public QDialog {
    Q_OBJECT
public:
    ExportPictureDialog(shell::AppState& app, const QString& picture, QWidget* parent = nullptr);
    QLineEdit* entry() const { return m_entry; }
    // The picture typed, or blank when the prompt was cancelled.
    QString picture() const;
    // Shows the prompt; the new picture, or blank when cancelled.
    static QString ask(shell::AppState& app, const QString& picture, QWidget* parent);

    void accept() override;

private:
    bool check();
    shell::AppState& m_app;
    QLineEdit* m_entry = nullptr;
    QString m_refused;   // the text refused last
};

class ExportaCadastros final : public shell::ProcedureWindow {
    Q_OBJECT
public:
    ExportaCadastros(shell::ProcedureContext& context, const ExportMember& member,
                     QWidget* parent = nullptr);

    // The file dialog and the picture prompt; tests answer them.
    std::function<QString(QWidget* parent)> pickFile;
    std::function<QString(const QString& picture)> askPicture;

    // Two one-column lists; their column layouts are kept like every list's.
    QTreeWidget* offeredList() const { return m_offered; }
    QTreeWidget* exportList() const { return m_export; }
    QLabel* pictureDisplay() const { return m_pictureText; }
    QCheckBox* headerBox() const { return m_header; }
    QPushButton* button(const QString& name) const;
    const std::vector<ExportField>& exportFields() const { return m_fields; }

    void addSelected();
    void removeSelected();
    void shiftUp();
    void shiftDown();
    void changePicture();
    void pressOk();

protected:
    void onOpened() override;
    void onClosing() override;

private:
    void showHelp();
    void refreshPicture();
    void fillExportList(int current);
    // Writes one line, asking whether to try again when it fails; false when given up.
    bool writeLine(CsvExportFile& file, const QString& line);
    void runExport();
    void tell(const QString& text, const QString& caption, startup::MessageIcon icon);

    const ExportMember& m_member;
    platform::tables::TableInstance* m_table = nullptr;
    std::vector<ExportField> m_fields;
    QTreeWidget* m_offered = nullptr;
    QTreeWidget* m_export = nullptr;
    QLabel* m_pictureText = nullptr;
    QCheckBox* m_header = nullptr;
};

} // namespace exchange
