#pragma once
// BrowseAUDITField, "Tela de Inspeção de Campos": one field of one audited record through the
// record's entries (oldest first), and "Recuperar", which puts the chosen value back into the
// record (an ordinary change, audited) and into the caller's buffer.

#include "audit/record_recovery.h"

#include "shell/ui/procedure_window.h"

#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace audit {

class BrowseAuditField final : public shell::ProcedureWindow {
    Q_OBJECT
public:
    // `field` is the field's label ("CLI:TELEFONES"); `picture` how its values show.
    BrowseAuditField(shell::ProcedureContext& context, platform::tables::TableInstance& audited,
                     const QString& field, const QString& picture);

    QTableWidget* list() const { return m_list; }
    QPushButton* recoverButton() const { return m_recover; }
    const std::vector<FieldHistoryRow>& rows() const { return m_rows; }
    // "Recuperar": the highlighted row's value back into the record.
    void pressRecover();

protected:
    void onOpened() override;

private:
    void reload();

    platform::tables::TableInstance& m_audited;
    QString m_label;
    QString m_searchKey;
    QString m_field;
    QString m_picture;
    std::vector<FieldHistoryRow> m_rows;
    QTableWidget* m_list = nullptr;
    QPushButton* m_recover = nullptr;
};

} // namespace audit
