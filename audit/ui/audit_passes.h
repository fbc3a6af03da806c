#pragma once
// The maintenance windows: the progress window of a pass over the audit files ("Processando
// Registros", with "Cancela") and RangCleanAudit ("Exclusão do Arquivo Audit"), which asks the
// cut date and runs CleanAudit. Each pass ends by saying what it did.

#include "audit/audit_maintenance.h"

#include "shell/ui/procedure_window.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace audit {

class AuditPassWindow final : public shell::ProcedureWindow {
    Q_OBJECT
public:
    // Builds the pass once the window's tables are open.
    using PassFactory = std::function<std::unique_ptr<AuditPass>(AuditPassWindow& window)>;

    // `procedure`: "ReprocessExposedKey", "ReprocessExposedKeyBck" or "CleanAudit".
    AuditPassWindow(shell::ProcedureContext& context, const QString& procedure,
                    PassFactory factory);
    ~AuditPassWindow() override;

    template <class R>
    platform::tables::Table<R>& openTable(const platform::tables::TableDef<R>& def)
    {
        return useTable(def);
    }
    QProgressBar* bar() const { return m_bar; }
    QLabel* percentLabel() const { return m_percent; }
    QPushButton* cancelButton() const { return m_cancel; }
    AuditPass* pass() const { return m_pass.get(); }

    // One timer cycle: up to 25 entries.
    void runStep();
    // "Cancela".
    void pressCancel();

protected:
    void onOpened() override;

private:
    void end();

    PassFactory m_factory;
    std::unique_ptr<AuditPass> m_pass;
    QProgressBar* m_bar = nullptr;
    QLabel* m_percent = nullptr;
    QPushButton* m_cancel = nullptr;
    QTimer* m_timer = nullptr;
    bool m_ended = false;
};

// The key rebuild over Audit (`backup` false) or AuditBck.
AuditPassWindow* makeKeyRebuild(shell::ProcedureContext& context, bool backup);

class RangCleanAudit final : public shell::ProcedureWindow {
    Q_OBJECT
public:
    explicit RangCleanAudit(shell::ProcedureContext& context);

    QLineEdit* cutDateEntry() const { return m_cutDate; }
    // "OK": the cut date checked, then CleanAudit runs in its progress window.
    void pressOk();

protected:
    // The window takes the width its whole title needs.
    void onOpened() override;

private:
    QLineEdit* m_cutDate = nullptr;
};

} // namespace audit
