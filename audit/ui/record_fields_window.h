#pragma once
// "Conteúdo do registro": an entry's record field by field (QOVListaCamposD), and for a change
// beside the record as it stood before (QOVListaCamposM), the changed fields in red. A memo
// row's whole text shows with "Exibir &Histórico".

#include "audit/record_recovery.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTableWidget;

namespace startup {
class MessageSink;
}

namespace audit {

class RecordFieldsWindow final : public QDialog {
    Q_OBJECT
public:
    // `change`: three columns ("Original" beside "Conteúdo atual"), else two.
    RecordFieldsWindow(std::vector<InspectRow> rows, bool change, startup::MessageSink& messages,
                       QWidget* parent = nullptr);

    QTableWidget* list() const { return m_list; }
    QPushButton* historyButton() const { return m_history; }
    // "Exibir &Histórico": the selected memo row's whole text.
    void showHistory();

private:
    std::vector<InspectRow> m_rows;
    startup::MessageSink& m_messages;
    QTableWidget* m_list = nullptr;
    QPushButton* m_history = nullptr;
};

} // namespace audit
