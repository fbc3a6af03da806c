// The audit windows offscreen: the trail browse and its rights, the record window the forms open,
// the field window and its "Recuperar", and the cleaning of the trail up to a cut date.
#include "audit/audit_entry.h"
#include "audit/ui/audit_browse.h"
#include "audit/ui/audit_passes.h"
#include "audit/ui/audit_procedures.h"
#include "audit/ui/browse_audit_field.h"
#include "audit/ui/record_fields_window.h"
#include "platform/access/access_store.h"
#include "startup/tables/audit.h"
#include "startup/tables/clientes.h"
#include "startup/tables/old_layouts.h"
#include "platform/tables/image.h"

#include "tests/shell/frames/ui/mdi_fixture.h"
#include "tests/support/qt_test_classes.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using startup::MessageButton;
namespace tables = platform::tables;

// Runs `look` on the dialog holding a `W` that the next call opens, then closes it (a procedure
// through its own ending). The watch ends with the test step that set it.
template <class W>
class Watch {
public:
    // Polls every 10 ms for a visible W among the top-level windows or inside them, then runs the
    // check and closes what it found.
    explicit Watch(std::function<void(W*)> look) : m_look(std::move(look))
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                W* found = qobject_cast<W*>(top);
                if (!found)
                    found = top->findChild<W*>();
                // A window parented to another is found inside it too: it counts when shown.
                if (!found || !found->isVisible())
                    continue;
                // The timer stops before the check runs, so event loops run inside the check
                // cannot trigger it again on the same window.
                m_poll.stop();
                m_look(found);
                // A procedure window is ended as a cancelled procedure; anything else is closed
                // through its top-level window.
                if (auto* procedure = qobject_cast<shell::ProcedureWindow*>(found))
                    procedure->finish(shell::Response::Cancelled);
                else
                    found->window()->close();
                return;
            }
        });
        m_poll.start();
    }

private:
    std::function<void(W*)> m_look;
    QTimer m_poll;
};

// An MDI fixture whose second station writes clients, with the audit procedures installed so each
// write makes entries.
struct AuditShop : mdi_test::Fixture {
    AuditShop()
    {
        program.app.stationName = QStringLiteral("CAIXA-2");
        audit::installAuditProcedures(program.app);
        clients = &station.useTable(startup::clientesTable());
    }
    void addClient(std::uint32_t code, const QString& name)
    {
        clients->rec = {};
        clients->rec.codigo = code;
        clients->rec.nome = name;
        // QVERIFY only returns from this helper, so a failed add does not stop the calling test.
        QVERIFY(clients->add());
    }
    void rename(std::uint32_t code, const QString& name)
    {
        clients->rec.codigo = code;
        QVERIFY(clients->get(QStringLiteral("CHAVE_01")));
        clients->rec.nome = name;
        QVERIFY(clients->put());
    }
    QString storedName(std::uint32_t code)
    {
        clients->rec.codigo = code;
        // An empty string means no client has that code.
        return clients->get(QStringLiteral("CHAVE_01")) ? clients->rec.nome : QString();
    }
    int entryCount()
    {
        // The trail is opened just to count its records and released at once, so the count
        // reflects everything written so far.
        auto& audit = station.useTable(startup::auditTable());
        const auto n = audit.records();
        station.releaseTable(audit);
        return static_cast<int>(n);
    }

    shell::ProcedureContext& station = other.context;
    tables::Table<startup::ClientesRecord>* clients = nullptr;
};

} // namespace

class AuditWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void trailListsEntriesAndRestoresADeletedClient()
    {
        AuditShop shop;
        // Operator 5 is recorded as the user of each entry written after this.
        shop.program.app.operatorSession.id = 5;
        shop.station.procedures().push(QStringLiteral("CadastraClientes"));
        shop.addClient(1, QStringLiteral("ANA"));
        shop.rename(1, QStringLiteral("ANA LIMA"));
        auto* browse = shop.open<audit::AuditBrowse>(audit::AuditBrowseKind::Trail);
        QVERIFY(browse);
        QTRY_COMPARE(browse->listWidget()->model()->rowCount(), 2);
        // Each entry names the operator logged in, this station and the procedure running in
        // the context that made the change.
        startup::AuditRecord first;
        startup::auditTable().fromRecord(browse->list().rows().front().record, first);
        QCOMPARE(first.user, std::int16_t{5});
        QCOMPARE(first.station, QStringLiteral("CAIXA-2"));
        // The procedure name is stored cut to 14 characters.
        QCOMPARE(first.procedureName, QStringLiteral("CadastraClient"));
        QVERIFY(browse->viewButton()->isEnabled());
        QVERIFY(!browse->recoverFieldButton()->isEnabled());
        QVERIFY(!browse->oldValueBox()->isVisible());

        // The first entry ("IN") is the client before its change: put it back over the
        // live one (Substituir? Sim; Apagar e substituir: Sim).
        shop.program.sink.answers = {MessageButton::Ok, MessageButton::Sim, MessageButton::Sim};
        // The three answers are used in order by the messages the recovery shows.
        browse->recoverRecordButton()->click();
        QCOMPARE(shop.storedName(1), QStringLiteral("ANA"));
        QCOMPARE(shop.captions().back(), QStringLiteral("Operação aceita"));
        QCOMPARE(shop.program.sink.shown.back().icon, startup::MessageIcon::Information);
        // The live record's deletion ("EX") and the restored record's own insert ("IN").
        QCOMPARE(shop.entryCount(), 4);
    }

    // An entry written while the telephones held 10 characters (the earlier 352-byte image) is
    // shown with its fields in place and restored.
    void anEntryOfTheEarlierLayoutIsShownAndRestored()
    {
        AuditShop shop;
        // The first of the client layouts is the earlier one, with the shorter phone fields.
        const tables::TableDecl& was = startup::clientesLayouts().front().decl;
        tables::Record old = tables::clearedRecord(was);
        // Fields are set by name, so their positions come from the old layout's declaration.
        const auto set = [&](const char* field, tables::Value v) {
            old[static_cast<std::size_t>(was.fieldIndex(QString::fromLatin1(field)))] =
                std::move(v);
        };
        set("CODIGO", std::int64_t{9});
        set("NOME", QStringLiteral("ODETE"));
        set("TELEFONES", QStringLiteral("1133334444"));
        set("CEP", QStringLiteral("01310100"));
        set("CELULAR", QStringLiteral("1198765432"));
        set("E_MAIL", QStringLiteral("odete@exemplo.com.br"));
        const auto image = tables::recordImage(was, old);
        QVERIFY(image && image->size() == 352);
        {
            auto& trail = shop.station.useTable(startup::auditTable());
            trail.rec = {};
            trail.rec.internalNumber = 1;
            trail.rec.compressionFlag = 1;
            trail.rec.fileName = QStringLiteral("CLIENTES");
            trail.rec.operation = QStringLiteral("IN");
            trail.rec.searchKey = QStringLiteral(" 000009");
            trail.rec.date = platform::DayNumber{70000};
            // The entry is written directly to the trail, compressed just as the writer stores its
            // images, with an empty memo of spaces.
            trail.rec.storedRecord = *audit::compressImage(*image, audit::StoredRecordSize);
            trail.rec.memoField1 = *audit::compressImage(
                QByteArray(audit::MemoImageSize, ' '), audit::MemoImageSize);
            QVERIFY(trail.add());
            shop.station.releaseTable(trail);
        }
        auto* browse = shop.open<audit::AuditBrowse>(audit::AuditBrowseKind::Trail);
        QVERIFY(browse);
        QTRY_COMPARE(browse->listWidget()->model()->rowCount(), 1);
        QStringList shown;
        Watch<audit::RecordFieldsWindow> watch([&](audit::RecordFieldsWindow* fields) {
            // These window rows hold the name, phones, CEP, cell phone and e-mail, in that order.
            for (const int r : {1, 8, 13, 16, 19})
                shown << fields->list()->item(r, 1)->text().trimmed();
        });
        QTest::mouseClick(browse->viewButton(), Qt::LeftButton);
        // The CEP is shown masked as "01310.100" although it is stored as "01310100".
        QCOMPARE(shown, (QStringList{QStringLiteral("ODETE"), QStringLiteral("1133334444"),
                                     QStringLiteral("01310.100"), QStringLiteral("1198765432"),
                                     QStringLiteral("odete@exemplo.com.br")}));

        shop.program.sink.answers = {MessageButton::Sim};
        QTest::mouseClick(browse->recoverRecordButton(), Qt::LeftButton);
        QCOMPARE(shop.captions().back(), QStringLiteral("Operação aceita"));
        QCOMPARE(shop.storedName(9), QStringLiteral("ODETE"));
        // The restored record has the current layout, and each old field landed in its field of
        // the same name.
        QCOMPARE(shop.clients->rec.telefones, QStringLiteral("1133334444"));
        QCOMPARE(shop.clients->rec.cep, QStringLiteral("01310100"));
        QCOMPARE(shop.clients->rec.celular, QStringLiteral("1198765432"));
        QCOMPARE(shop.clients->rec.eMail, QStringLiteral("odete@exemplo.com.br"));
    }

    // "Usuário" shows who made each change by name; a code no operator has stays a code.
    void theUserColumnNamesTheOperator()
    {
        AuditShop shop;
        shop.program.app.passwordCost = platform::access::HashCost::minimum();
        platform::access::AccessStore store(shop.program.app.folders.data,
                                            platform::access::HashCost::minimum());
        const QString password = QStringLiteral("senha-forte-1");
        const auto admin = store.createFirstAdministrator(
            QStringLiteral("gerente"), QStringLiteral("Maria Souza"), password, password);
        QVERIFY(admin);
        shop.program.app.operatorSession.id = admin.session.operatorId;
        shop.addClient(1, QStringLiteral("ANA"));
        // No operator account has the code 77.
        shop.program.app.operatorSession.id = 77;
        shop.rename(1, QStringLiteral("ANA LIMA"));
        auto* browse = shop.open<audit::AuditBrowse>(audit::AuditBrowseKind::Trail);
        QVERIFY(browse);
        QTableView* view = browse->listWidget();
        QTRY_COMPARE(view->model()->rowCount(), 2);
        int column = -1;
        // The column is looked up by its header, so the check does not depend on the column order.
        for (int c = 0; c < view->model()->columnCount(); ++c)
            if (view->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Usuário"))
                column = c;
        QVERIFY(column >= 0);
        QStringList shown;
        for (int r = 0; r < 2; ++r)
            shown << qobject_cast<QStyledItemDelegate*>(view->itemDelegateForColumn(column))
                         ->displayText(
                view->model()->index(r, column).data(), QLocale());
        QCOMPARE(shown.front(), QStringLiteral("Maria Souza"));
        QVERIFY2(shown.back().contains(QStringLiteral("77")), qPrintable(shown.back()));
        QVERIFY(view->columnWidth(column)
                >= view->fontMetrics().horizontalAdvance(QStringLiteral("Maria Souza")));
    }

    // The window checks its rights itself, whatever opened it.
    void rightsGuardTheWindowAndItsRecoveries()
    {
        AuditShop shop;
        shop.addClient(1, QStringLiteral("ANA"));
        // Mask 1 leaves the browse only bit 0, so the record recovery button is disabled.
        shop.limitRights(QStringLiteral("BrowseAUDIT"), 1u);
        auto* browse = shop.open<audit::AuditBrowse>(audit::AuditBrowseKind::Trail);
        QVERIFY(browse);
        QTRY_COMPARE(browse->listWidget()->model()->rowCount(), 1);
        QVERIFY(!browse->recoverRecordButton()->isEnabled());
        // Pressing recovery directly, past the disabled button, still writes nothing, so the count
        // stays at 1.
        browse->pressRecoverRecord();
        QCOMPARE(shop.entryCount(), 1);

        // With no rights at all for the record window, the service call must not open it, so the
        // watch never runs.
        shop.limitRights(QStringLiteral("BrowseAuditRecord"), 0u);
        bool opened = false;
        Watch<audit::AuditBrowse> watch([&](audit::AuditBrowse*) { opened = true; });
        shop.program.app.services.browseAuditRecord(shop.station, nullptr, *shop.clients);
        QVERIFY(!opened);
    }

    // The record window lists only the entries of the record in the caller's buffer, and a
    // change shows beside the record before it.
    void recordWindowShowsTheRecordsEntriesOnly()
    {
        AuditShop shop;
        shop.addClient(1, QStringLiteral("ANA"));
        shop.addClient(2, QStringLiteral("BIA"));
        shop.rename(1, QStringLiteral("ANA LIMA"));
        int rows = -1;
        int red = -1;
        int columns = -1;
        // Client 1 is renamed to the name it already has, which still writes an "AL".
        shop.rename(1, QStringLiteral("ANA LIMA"));   // a change that alters nothing
        shop.clients->rec.codigo = 1;
        QVERIFY(shop.clients->get(QStringLiteral("CHAVE_01")));
        // The watch is armed before the call that opens the window, and it closes the window when
        // the check ends.
        Watch<audit::AuditBrowse> watch([&](audit::AuditBrowse* browse) {
            QTRY_VERIFY(browse->listWidget()->model()->rowCount() > 0);
            rows = browse->listWidget()->model()->rowCount();
            // Row 1 is the first "AL", which changed only the name.
            browse->listWidget()->setCurrentIndex(browse->listWidget()->model()->index(1, 0));
            QTRY_VERIFY(browse->list().selected() == 1);
            Watch<audit::RecordFieldsWindow> inner([&](audit::RecordFieldsWindow* fields) {
                auto* list = fields->list();
                columns = list->columnCount();
                red = 0;
                // Changed fields are listed in red, so counting red rows counts the changed
                // fields.
                for (int r = 0; r < list->rowCount(); ++r)
                    red += list->item(r, 0)->foreground().color() == QColor(255, 0, 0) ? 1 : 0;
            });
            browse->pressView();
        });
        shop.program.app.services.browseAuditRecord(shop.station, nullptr, *shop.clients);
        QCOMPARE(rows, 3);      // IN, AL, AL of client 1; none of client 2
        QCOMPARE(columns, 3);   // a change: "Original" beside "Conteúdo atual"
        QCOMPARE(red, 1);       // the second entry changed only the name
    }

    void fieldWindowPutsAnEarlierValueBack()
    {
        AuditShop shop;
        shop.addClient(3, QStringLiteral("CLARA"));
        shop.rename(3, QStringLiteral("CLARA MELO"));
        shop.clients->rec.codigo = 3;
        QVERIFY(shop.clients->get(QStringLiteral("CHAVE_01")));
        Watch<audit::BrowseAuditField> watch([&](audit::BrowseAuditField* field) {
            // The entries are the "IN" and the "AL"; row 0 holds the earlier value "CLARA".
            QTRY_COMPARE(field->list()->rowCount(), 2);
            QCOMPARE(field->list()->item(0, 2)->text(), QStringLiteral("CLARA"));
            field->list()->setCurrentCell(0, 0);
            field->recoverButton()->click();
        });
        shop.program.app.services.browseAuditField(shop.station, nullptr, *shop.clients,
                                                   QStringLiteral("CLI:NOME"),
                                                   QStringLiteral("@s50"));
        QCOMPARE(shop.clients->rec.nome, QStringLiteral("CLARA"));
        QCOMPARE(shop.storedName(3), QStringLiteral("CLARA"));
        // The recovery is itself a change, so a third entry follows the IN and the AL.
        QCOMPARE(shop.entryCount(), 3);
    }

    void cleaningMovesTheEntriesUpToTheCutDate()
    {
        AuditShop shop;
        shop.addClient(1, QStringLiteral("ANA"));
        auto* window = shop.open<audit::RangCleanAudit>();
        QVERIFY(window);
        // Its sub-window is wide enough for the whole title.
        QWidget* sub = window->parentWidget();
        QVERIFY(sub->width() >= sub->fontMetrics().horizontalAdvance(window->windowTitle()));
        window->pressOk();   // no date: refused, nothing runs
        QCOMPARE(shop.entryCount(), 1);
        const QDate today = QDate::currentDate();
        // Today as cut date covers the one entry written during this test.
        window->cutDateEntry()->setText(today.toString(QStringLiteral("dd/MM/yyyy")));
        window->pressOk();
        // Closed, the window may be deleted while the wait runs the event loop.
        const QPointer windowLeft1(window);
        QTRY_VERIFY(!windowLeft1 || windowLeft1->isClosed());
        QCOMPARE(shop.entryCount(), 0);
        // The final message reports how many entries were moved.
        QVERIFY(shop.program.sink.texts().back().startsWith(QStringLiteral("1 entrada(s)")));
    }
};

UI_TEST_CLASS(AuditWindowsTest)
#include "audit_windows_uitest.moc"
