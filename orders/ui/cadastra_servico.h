#pragma once
// CadastraServico: the service-order form "RECEBIMENTO" at the counter. A new order is numbered
// from its deliverer's receipt book as soon as it has a deliverer; the garments and payments
// are listed on two tabs and edited through the item form and the payment form; F11 finishes
// (stores the totals, settles at hand-over, prints the receipt and the washable tags), F10
// prints a second copy. The order browse opens it with a request and the mode flags of
// AppState::order; one order form is open at a time.

#include "orders/printer_control.h"
#include "shell/ui/procedure_window.h"
#include "startup/tables/clientes.h"
#include "startup/held_order.h"
#include "startup/tables/servico.h"
#include "startup/tables/usuario.h"

#include "shell/frames/toolbar_setup.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace Ui {
class CadastraServico;
}

namespace platform::tables {
template <class R> class Table;
}

namespace orders {

struct ClosedDateVerdict;
struct NewOrderExitVerdict;

class OrderRowsPane;
struct OrderTotals;
struct TagOccasion;

class CadastraServico final : public shell::ProcedureWindow {
    Q_OBJECT
public:
    static constexpr char Name[] = "CadastraServico";

    explicit CadastraServico(shell::ProcedureContext& context, QWidget* parent = nullptr);
    ~CadastraServico() override;

    // The printer control the form hosts; tests put a test device in its place before opening.
    static void setPrinterControlFactory(PrinterControlFactory factory);
    PrinterControl* printerControl() const { return m_printer.get(); }

    // The actions, as buttons and keys reach them.
    void pressFinish();        // F11
    void pressSecondCopy();    // F10
    void pressCancela();
    void pressSaida();
    void insertGarment();
    void changeGarment();
    void deleteGarment();
    void insertPayment();
    void changePayment();
    void deletePayment();

    QTabWidget* sheet() const;
    QLineEdit* entry(const QString& control) const;   // by control name ("SER:Telefone")
    QPushButton* button(const QString& control) const;
    OrderRowsPane& garments() const { return *m_garments; }
    OrderRowsPane& payments() const { return *m_payments; }
    const startup::ServicoRecord& order() const;
    bool isNumbered() const { return m_numbered; }

protected:
    void onOpened() override;
    bool queryClose() override;
    bool settleForFrameClosing() override;
    void leaveUnattended() override;
    void onClosing() override;
    void onToolbar(int code) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    startup::ServicoRecord& rec() const;
    // The order the form holds (startup::HeldOrder): every check, write and print of it goes
    // to that stored record.
    startup::HeldOrder& held() const;
    // The form's buffer of SERVICO was read again as stored (another station's change found):
    // the form holds the order at that change.
    void holdOrderAsRead();
    void buildControls();
    void bindKeys();
    bool openWithoutWindow();
    bool askDelete();
    void layOutModes();
    void lockHeader();
    void layOutConsultation();
    // The order, read again, was found settled at another station: the form takes it as a
    // consultation, read only, and closes without storing or giving anything back.
    void onlyShowSettledOrder();
    void applyRights();
    void showOrder();
    bool readControls();
    bool refuseUnstorableText();
    void showTotals();
    void showStatus();
    bool reloadLists();
    // After a write found the order changed by another station and read it again: the order
    // as stored becomes the form's copy as read, and the form shows it with its lists and
    // totals. False when the form closes (a list could not be read).
    bool takeStoredOrder();
    // Before F11 asks anything from the form's copy of the order: when another station changed
    // the order since the form read it, stock message 38 and the order as stored, nothing asked
    // (true); when it deleted it, stock message 35 and the form ends (true).
    bool tookOrderChangedElsewhere();
    // Stock message 38 for `status`, then the order as stored (takeStoredOrder) shown.
    void tellOrderChangedElsewhere(const platform::tables::Status& status);
    // The order was found deleted at another station (told): the form ends.
    void endForGoneOrder();
    void readDelivererAndClient();
    void showClient();
    void showRecentPayments();
    void fitEntries();
    std::vector<QWidget*> historyControls() const;
    QStringList headerState() const;
    void keepUntyped(const QStringList& shown);
    void copyFromHistory(QWidget* focus);
    bool paymentListActive() const;
    shell::frames::ToolbarSetup toolbarSetup() const;
    void applyToolbarSetup();
    bool scrollKey(QObject* watched, const QKeyEvent& key);
    void keepWithinArea();
    void showPhoto();

    bool delivererAccepted();
    void numberOrder();
    bool phoneAccepted(const QString& phone);
    void pressClientLookup();
    void callClientLookup();
    void clientChosen();
    void auditClientName();

    // What writing the held order came to (writeHeldOrder).
    enum class HeldWrite { Written, Refused, Changed, Gone, Failed };
    // Writes the order the form holds, as held (every save, cancel and delete of the form goes
    // through here): the form's copy over the stored record, or (`remove`) the stored record
    // deleted with its garments and payments. Written: the form holds the change written.
    // Refused: the delete's refusal, judged on the order as stored, told. Changed: another
    // station changed the order since (stock message 38 told), nothing written; a save's copy
    // is then the order as stored, held at that change. Gone: deleted at another station,
    // even when a new order has taken its number since (35 told once, the state marked
    // orderGone); nothing is written, and there is nothing to try again. Failed: the failure
    // told; the caller asks whether to try again.
    HeldWrite writeHeldOrder(bool remove = false);
    // `completing`: the save F11 starts, which completes an order left incomplete.
    bool save(int navigation = 0, bool completing = false);
    bool storeOrder(bool& closeNow);
    void printReceipts();
    void printDueTags(const TagOccasion& occasion);
    bool print(const shell::OrderPrintRequest& request);
    shell::OrderPrintResult printOrder(const shell::OrderPrintRequest& request);
    void tellNothingPrinted();
    // Shows the refusal of a closed date (or the failed read); true when refused.
    bool closedDateRefused(const ClosedDateVerdict& verdict);
    bool abandonNewOrder();
    // The rule of every way out of a new order (newOrderExit), judged now; `attended`: someone
    // answers (false: a closing with nobody to answer). A form not opened for a new order
    // leaves freely.
    NewOrderExitVerdict exitVerdict(bool attended);
    // A refusal of `verdict` told (true), the keys put in the list of the tab shown when
    // `keysToList`.
    bool refusedLeaving(const NewOrderExitVerdict& verdict, bool keysToList);
    void runRows(OrderRowsPane& pane, shell::Request request, bool payments);
    void warnOverPayment(const OrderTotals& before);
    void tellReopenedOwing();
    bool offerGiveBack();
    // Calls a procedure of another part by name in this context and continues with its
    // response; a procedure the program lacks is told (stock message 6) and answers 2.
    void callNamed(const char* name, shell::Request request, Continuation onFinished);
    void openPhotoEditor();
    void showStop(const QString& text);
    bool ask(const QString& text, startup::MessageIcon icon);

    std::unique_ptr<Ui::CadastraServico> m_ui;
    std::unique_ptr<OrderRowsPane> m_garments;
    std::unique_ptr<OrderRowsPane> m_payments;
    std::unique_ptr<PrinterControl> m_printer;
    platform::tables::Table<startup::ServicoRecord>* m_servico = nullptr;
    QButtonGroup* m_coleta = nullptr;
    QButtonGroup* m_entrega = nullptr;
    QButtonGroup* m_sinal = nullptr;
    startup::UsuarioRecord m_settings;
    bool m_hasSettings = false;        // the settings record exists
    bool m_nothingPrintedTold = false; // F11 told that no note prints without it
    startup::ClientesRecord m_client;
    startup::ServicoRecord m_primed;   // the order as the form opened it
    // The header's controls as the form last filled them (opened, numbered, stored): what
    // differs from it the clerk typed.
    QStringList m_untypedHeader;
    shell::Request m_openingRequest = shell::Request::None;
    shell::Response m_localResponse = shell::Response::Cancelled;
    bool m_numbered = false;           // the new order holds its number
    bool m_saved = false;              // the order was stored by this form at least once
    bool m_printReceipt = false;
    bool m_saveHeaderFirst = false;
    bool m_actionStarted = false;
    bool m_windowShown = false;
    bool m_closeApproved = false;
    QSet<QObject*> m_historyControls;   // the entries the history key works on
};

} // namespace orders
