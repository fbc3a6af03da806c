// Orders taken one after another at the counter, from the order browse, each finished with
// F11 and its note printed by the program's own text note into the spool file: every note
// shows what was paid on its own order.
#include "orders/order_form_state.h"
#include "orders/ui/pesquisa_servico.h"
#include "printing/note_output.h"
#include "printing/ui/print_services.h"
#include "tests/orders/ui/order_form_fixture.h"
#include "tests/shell/ui/open_in_area.h"
#include "tests/support/qt_test_classes.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTableView>

namespace {

using order_form_test::clickTab;
using order_form_test::Fixture;
using order_form_test::press;
using order_form_test::startCashPaymentByKeys;
using orders::CadastraItensPagamento;
using orders::CadastraServico;

// The lines of the spool file that name a state of the note ("SINAL", "PAGO", "2a. VIA"), each
// without its margin.
QStringList stateLines(const QString& note)
{
    QStringList lines;
    static const QRegularExpression state(QStringLiteral("^\\s*(SINAL|PAGO|2a\\. VIA)\\b.*$"));
    for (const QString& line : note.split(QStringLiteral("\r\n"))) {
        if (state.match(line).hasMatch())
            lines << line.simplified();
    }
    return lines;
}

class OrderNotesTest : public QObject {
    Q_OBJECT
private slots:
    void eachOrderPrintsTheNoteOfItsOwnPayments();
};

// Three orders in a row, from the order browse: the first leaves a deposit of 10,00, the
// second is paid in full at intake, the third is paid nothing. Only the first note is a
// deposit note; the second is the paid note, the third the open note with no state line.
void OrderNotesTest::eachOrderPrintsTheNoteOfItsOwnPayments()
{
    Fixture f;
    auto& app = f.program.app;
    {
        // The receipt roll through the spool file; no washable tags.
        shell::ProcedureContext c(app);
        auto& usuario = c.useTable(startup::usuarioTable());
        usuario.setPhysical();
        QVERIFY(usuario.next());
        usuario.rec.tipoImpressora = 3;
        usuario.rec.imprimeEtiqueta = 0;
        QVERIFY(usuario.put());
    }
    // Each text note as the spool file held it when it was written; the other prints by name.
    const QString spool = printing::spoolFilePath(app.folders.work);
    QStringList notes;
    QStringList others;
    app.services.printOrder = [&](shell::ProcedureContext& c, QWidget* parent,
                                  const shell::OrderPrintRequest& r) {
        if (r.procedure != QLatin1String("PrintOrderNoteText")) {
            others << QStringLiteral("%1/%2").arg(r.procedure).arg(r.receiptState);
            return shell::OrderPrintResult{true, {}};
        }
        const shell::OrderPrintResult printed = printing::printOrder(c, parent, r);
        QFile file(spool);
        if (file.open(QIODevice::ReadOnly))
            notes << QString::fromUtf8(file.readAll());
        file.close();
        // VESTRINA_ORDER_NOTES names a folder that keeps each note, for a look at it.
        if (const QString keep = qEnvironmentVariable("VESTRINA_ORDER_NOTES"); !keep.isEmpty())
            QFile::copy(spool, QDir(keep).filePath(QStringLiteral("nota_%1.txt").arg(r.order)));
        QFile::remove(spool);
        return printed;
    };

    auto* browse = frame_test::openInArea<orders::PesquisaServico>(app, f.area);
    QVERIFY(browse);
    browse->listWidget()->setFocus();

    struct Order {
        const char* paid;                    // "" for none
        std::vector<startup::MessageButton> answers;
        QStringList states;                  // the note's state lines
        const char* owed;                    // "Valor Devido" before F11
    };
    const Order orders[] = {
        {"10", {startup::MessageButton::Sim}, {QStringLiteral("SINAL 10,00")}, "15,00"},
        {"25", {}, {QStringLiteral("PAGO 25,00")}, "0,00"},
        {"", {}, {}, "25,00"},
    };
    std::int64_t number = 101;
    for (const Order& o : orders) {
        notes.clear();
        others.clear();
        press(Qt::Key_F2);
        CadastraServico* form = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            return (form = test_support::openWindow<CadastraServico>()) && form->isNumbered();
        }));
        QVERIFY(test_support::postedCallsRan());
        QCOMPARE(form->order().numeroServico.raw(), number);
        QLineEdit* phone = form->entry(QStringLiteral("SER:Telefone"));
        QTest::mouseClick(phone, Qt::LeftButton);
        QTest::keyClicks(phone, QStringLiteral("5551234"));
        press(Qt::Key_Tab);
        f.wanted = {{1, 3, "2"}};   // 2 x 12,50
        press(Qt::Key_F2);
        QVERIFY(Fixture::settled(form));
        QVERIFY(test_support::postedCallsRan());
        const auto items = *platform::Decimal<9, 2>::parse("25");
        QCOMPARE(orders::orderFormState(app).totalItems, items);
        if (*o.paid) {
            clickTab(form, "Tab:2");
            CadastraItensPagamento* pay = nullptr;
            startCashPaymentByKeys(form, pay);
            QVERIFY(pay);
            press(Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(o.paid));
            f.program.sink.answers.assign(o.answers.begin(), o.answers.end());
            press(Qt::Key_F2);
            QVERIFY(Fixture::settled(form));
            QVERIFY(test_support::postedCallsRan());
        }
        QCOMPARE(form->findChild<QLabel*>(QStringLiteral("LOC:ValorDevido"))->text(),
                 QString::fromLatin1(o.owed));
        // "É entrega da roupa", asked of the order paid in full: Não, its default.
        f.program.sink.answers.clear();
        QPointer<CadastraServico> leaving = form;
        press(Qt::Key_F11);
        QVERIFY(QTest::qWaitFor([&] { return !leaving || leaving->isClosed(); }));
        QVERIFY(Fixture::settled(browse));
        QVERIFY(test_support::postedCallsRan());

        // The notes' state lines: the deposit's only on the order that left it. One note,
        // printed once, followed by the receipt printer's report of it.
        QStringList states;
        for (const QString& note : notes)
            states << stateLines(note);
        QCOMPARE(states, o.states);
        QCOMPARE(notes.size(), 1);
        QVERIFY(notes.front().contains(
            QRegularExpression(QStringLiteral("Nota Nr\\.:\\s+%1\r\n").arg(number))));
        QCOMPARE(others.size(), 1);
        QVERIFY(others.front().startsWith(QStringLiteral("RelatorioServicoLP1_USB/")));
        const auto stored = f.rows(startup::servicoTable(), "CHAVE_06");
        QCOMPARE(stored.back().numeroServico.raw(), number);
        QCOMPARE(stored.back().reciboEmitido, std::uint8_t{1});
        ++number;
    }
    // The deposit stayed with the first order; none of the others carries one.
    const auto payments = f.rows(startup::pagamentoTable());
    QCOMPARE(payments.size(), std::size_t{2});
    QCOMPARE(payments[0].sinal, QStringLiteral("S"));
    QVERIFY(payments[1].sinal.trimmed().isEmpty());
}

} // namespace

UI_TEST_CLASS(OrderNotesTest)
#include "order_notes_uitest.moc"
