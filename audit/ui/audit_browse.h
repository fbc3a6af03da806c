#pragma once
// The audit browses: BrowseAUDIT (the trail, with each entry's recovery history), BrowseAUDITBck
// (the same over the history file) and BrowseAuditRecord ("Tela de Inspeção de Registros": the
// entries of one record, called over the client and price forms and browses). Beside the list,
// the old and new value of a field-level entry and the legend; below it, the buttons that show
// an entry's record field by field and put the record or the field back.

#include "shell/frames/ui/browse_window.h"

#include "startup/tables/audit.h"

#include <QString>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace platform::tables {
class TableInstance;
template <class R> class Table;
}

namespace audit {

enum class AuditBrowseKind { Trail, History, Record };

// The rights every audit window checks itself, whichever path opened it: bit 0 opens it, bit 1
// allows "Recupera Registro", bit 2 "Recupera Campo".
QString auditRightsItems();

class AuditBrowse final : public shell::frames::BrowseWindow {
    Q_OBJECT
public:
    // The trail or the history browse, as the menu starts them.
    AuditBrowse(shell::ProcedureContext& context, AuditBrowseKind kind);
    // The entries of one record of `audited` (the caller's CLIENTES or PRECO, whose buffer holds
    // the record): a recovery leaves its outcome in that buffer.
    AuditBrowse(shell::ProcedureContext& context, platform::tables::TableInstance& audited);
    ~AuditBrowse() override;

    AuditBrowseKind kind() const { return m_kind; }
    QPushButton* viewButton() const { return m_view; }
    QPushButton* recoverRecordButton() const { return m_recoverRecord; }
    QPushButton* recoverFieldButton() const { return m_recoverField; }
    QPlainTextEdit* oldValueBox() const { return m_oldValue; }
    QPlainTextEdit* newValueBox() const { return m_newValue; }

    // "Consulta Registro": the selected entry's record field by field (modal).
    void pressView();
    // "Recupera Registro": the selected entry's record back into its table.
    void pressRecoverRecord();
    // "Recupera Campo": the old value of a field-level entry back into its record.
    void pressRecoverField();

private:
    AuditBrowse(shell::ProcedureContext& context, AuditBrowseKind kind,
                platform::tables::TableInstance* audited);
    void onOpened() override;
    void buildPanel();
    // ShowFieldValues: the value boxes and the buttons for the selected entry.
    void showFieldValues();
    // The selected entry read again whole by its number; false when there is none.
    bool readSelected(startup::AuditRecord& entry);
    // The live table an entry's record goes back into, opened in this context when needed.
    platform::tables::TableInstance* auditedFor(const QString& label);
    bool eventFilter(QObject* watched, QEvent* event) override;

    AuditBrowseKind m_kind;
    platform::tables::Table<startup::AuditRecord>* m_entries = nullptr;
    platform::tables::TableInstance* m_audited = nullptr;   // the caller's, in a record browse
    std::vector<platform::tables::TableInstance*> m_opened;  // audited tables opened here
    QPushButton* m_view = nullptr;
    QPushButton* m_recoverRecord = nullptr;
    QPushButton* m_recoverField = nullptr;
    QWidget* m_fieldPanel = nullptr;
    QLabel* m_fieldName = nullptr;
    QPlainTextEdit* m_oldValue = nullptr;
    QPlainTextEdit* m_newValue = nullptr;
    QCheckBox* m_seeAsImage = nullptr;
    QLabel* m_oldImage = nullptr;
    QLabel* m_newImage = nullptr;
};

} // namespace audit
