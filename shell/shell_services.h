#pragma once
// The services the window procedures and the main frame reach through the program's state: the
// access control, the appearance services, the quick help, the frame's own helpers and the
// window procedures of the other parts. The program's main fills them from each part; this is
// also the only way one subsystem reaches another (by a procedure's name, or by a small typed
// entry added here).

#include "platform/decimal/decimal.h"
#include "startup/data_context.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QObject;
class QWidget;

namespace platform::tables {
class TableInstance;
}

namespace shell {

class ProcedureContext;
struct FrameBackgroundText;

// What one pass of the login window ended with.
enum class LoginOutcome {
    LoggedIn,   // an operator is logged in (AppState::operatorSession holds who)
    Refused,    // name and password typed but not accepted: the frame tries again
    Cancelled,  // name or password left blank: the frame ends at once
};

// The access-control windows the "&H-Segurança" menu opens on the frame.
enum class SecurityAction { OperatorBrowse, ChangePassword, LockScreen, ChangeLogin,
                            ConnectedUsers };

enum class QuickHelpMode { Show, Edit };

// What the order form hands to an order printing procedure, taken when the print is asked for.
struct OrderPrintRequest {
    QString procedure;            // which printing procedure runs (see printOrder)
    std::int32_t deliverer = 0;   // the order's deliverer code (GLO:SERVICO1)
    std::int32_t order = 0;       // the order's number (GLO:SERVICO2), also the barcode's value
    // The stored record of the order the asker holds (its position): the print reads the order
    // there, and prints nothing when that record is gone or holds another order (told with
    // stock message 35; `orderGone` in the result). 0: the order stored under the key.
    std::int64_t record = 0;
    int receiptState = 0;         // ReceiptState: 0 open, 1 "2a. VIA", 2 "SINAL", 3 "PAGO"
    QString receiptPrinter;       // ReceiptPrinterName (USU:ROL_IMPRESSORA)
    QString labelPrinter;         // LabelPrinterName (USU:ETIQUETA_IMPRESSORA)
    bool preview = false;         // PreviewOrderNote: a screen preview first
};

// What an order printing procedure ended with.
struct OrderPrintResult {
    bool printed = false;   // printed (or shown, for the receipt window)
    // The paid total a deposit or paid note ("SINAL", "PAGO") recomputed from the order's stored
    // payments and printed, for the order form to take as its own (GLO:TotalPago); empty when
    // the print recomputed none. Set even when the print itself then failed.
    std::optional<platform::Decimal<9, 2>> paidTotal;
    // Not printed, but saved to a file the operator chose instead (the printer out of reach).
    bool savedToFile = false;
    // Nothing printed: the record asked for is no longer the order (told with stock message 35).
    bool orderGone = false;
};

// What a window tells the appearance services when it opens.
struct AppearanceRequest {
    QString procedure;        // the procedure's name
    int styleKind = 0;        // 1 browse, 2 form, 3 frame, 4 window …; 0 not styled
    bool fontManager = true;  // the screen font and its scaling follow the font manager
};

// Creates the appearance objects of one window (placement, control styler, focus highlighter,
// font manager), in that order; the window frees them in the reverse order when it closes.
using AppearanceFactory = std::function<std::vector<std::unique_ptr<QObject>>(
    QWidget& window, const AppearanceRequest& request)>;

// Builds the window of a procedure started from the frame, in the context made for it. The
// window may be a ProcedureWindow (it then opens in the frame's MDI area) or a top-level
// widget of its own; nullptr when it cannot be built.
using ProcedureFactory = std::function<QWidget*(ProcedureContext& context)>;

struct ShellServices {
    // Access control. accessMask: bit n set when the logged operator holds item n of the "|"
    // list `items` of `procedure`.
    std::function<std::uint32_t(const QString& procedure, const QString& items)> accessMask;
    // Tells the operator that access is denied ("AccessRestricted").
    std::function<void(QWidget* parent)> accessRestricted;
    // The rights window of a procedure (administrators only; callers check).
    std::function<void(QWidget* parent, const QString& procedure, const QString& items)>
        defineRights;
    // One pass of the login window and the frame's login with what was typed.
    std::function<LoginOutcome(QWidget* parent)> login;
    std::function<void()> logout;
    std::function<void(QWidget* parent, SecurityAction action)> security;
    // Called once the login window is drawn: work that would slow its first drawing (the
    // folder keys, RunTimeF) starts from here.
    std::function<void()> loginShown;

    // Window services.
    AppearanceFactory appearance;
    // The frame's background texts drawn on its MDI area; the object lives as long as the frame.
    std::function<std::unique_ptr<QObject>(QWidget& area,
                                           const std::vector<FrameBackgroundText>& texts)>
        frameBackground;
    // The backup reminder at the frame's closing: true when the operator asked for the backup.
    std::function<bool(QWidget* parent)> backupReminder;
    // Gives the display back the mode it had before the login window switched it; does
    // nothing when it was not switched.
    std::function<void()> restoreScreenResolution;
    // Quick help of one control of a procedure (the caller's context: it runs on its thread).
    std::function<void(ProcedureContext& context, QWidget* parent, QuickHelpMode mode,
                       const QString& procedure, const QString& control)>
        quickHelp;

    // Data services of every context.
    // The conversion of tables kept in older record layouts, run by the frame before its login.
    std::function<void(ProcedureContext& context)> upgradeTableLayouts;
    // The conversion of one table file, run by the table opening of every context.
    startup::LayoutUpgradeHook layoutUpgrade;
    // The question put to the operator about a table file another station keeps locked, asked
    // by the table opening of every context. Empty: such a table is an error like any other.
    startup::LockedFileHook lockedFile;
    // Work on the stored data that the frame runs after its login and the conversion; each
    // knows by itself whether the data folder still needs it.
    std::vector<std::function<void(ProcedureContext& context)>> dataUpgrades;

    // The audit windows of the audit trail, over the record in `table`'s buffer (the audit
    // trail makes its search key from it): the record's history, and one field's history
    // ("PRE:PRECOBALCAO", shown with `picture`), from which a value taken back is put in the
    // buffer's field. Empty until the audit trail registers them: callers show stock message 6.
    std::function<void(ProcedureContext& context, QWidget* parent,
                       platform::tables::TableInstance& table)>
        browseAuditRecord;
    std::function<void(ProcedureContext& context, QWidget* parent,
                       platform::tables::TableInstance& table, const QString& field,
                       const QString& picture)>
        browseAuditField;

    // The order printing procedures the order form and the settled-orders browse dispatch
    // (shell::called::Prints), each with its order and variant by value. Says whether it
    // printed (or showed, for the receipt window) and hands back the paid total it recomputed;
    // the procedure reports its own errors. Empty until the printing registers it: callers
    // show stock message 6 and take it as not printed.
    std::function<OrderPrintResult(ProcedureContext& context, QWidget* parent,
                                   const OrderPrintRequest& request)>
        printOrder;
    // The procedure names printOrder answers, filled with it.
    std::vector<QString> printOrderProcedures;

    // Window procedures by name, as the menu, the toolbar and the panels start them.
    std::map<QString, ProcedureFactory> procedures;
};

} // namespace shell
