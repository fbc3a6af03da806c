// The deliverer browse, form and lookup offscreen, in an MDI area as in the main frame: the
// receipt-book range through the form, the refusals for a deliverer with orders, the duplicate
// code, the rights, and the lookup's answers to a caller that knows it by name.
#include "registers/ui/cadastra_entregador.h"
#include "registers/ui/client_procedures.h"
#include "registers/ui/lookup_entregador.h"
#include "registers/ui/pesquisa_entregador.h"

#include "shell/app_state.h"
#include "startup/tables/entregador.h"
#include "startup/tables/servico.h"
#include "tests/registers/ui/registers_fixture.h"
#include "tests/support/qt_test_classes.h"
#include "tests/support/qt_waits.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace shell;
using registers::CadastraEntregador;
using registers::LookupEntregador;
using registers::PesquisaEntregador;
using startup::EntregadorRecord;
using startup::MessageButton;

namespace {

using registers_test::openWindow;

EntregadorRecord deliverer(std::int32_t code, const char* name, std::uint32_t first = 0,
                           std::uint32_t last = 0)
{
    EntregadorRecord d;
    d.codigo = code;
    d.nome = QString::fromUtf8(name);
    d.numeroTalao = first;
    d.numeroTalao1 = last;
    return d;
}

struct Fixture : registers_test::Fixture {
    Fixture() { registers::installClientProcedures(program.app); }

    // Started as the menu and the quick-access panel start it: by its name.
    PesquisaEntregador* openBrowse()
    {
        auto context = std::make_unique<ProcedureContext>(program.app);
        QWidget* made = program.app.services.procedures.at(QStringLiteral("PesquisaEntregador"))(
            *context);
        auto* browse = qobject_cast<PesquisaEntregador*>(made);
        if (!browse)
            return nullptr;
        browse->adoptContext(std::move(context));
        return browse->openInArea(area) ? browse : nullptr;
    }
    CadastraEntregador* openForm(PesquisaEntregador* browse,
                                 void (frames::BrowseWindow::*press)())
    {
        (browse->*press)();
        return openWindow<CadastraEntregador>();
    }
    static bool settled(frames::BrowseWindow* browse)
    {
        return QTest::qWaitFor([&] { return !browse->isCalling() && !browse->isUpdating(); });
    }
    QString lastText() const
    {
        return program.sink.shown.empty() ? QString() : program.sink.shown.back().text;
    }
    void addDeliverers(std::vector<EntregadorRecord> rows)
    {
        QVERIFY(other.add(startup::entregadorTable(), rows));
    }
    void addOrder(std::int32_t delivererCode, std::int64_t number)
    {
        startup::ServicoRecord order;
        order.codigoEntregador = delivererCode;
        order.numeroServico = platform::Decimal<9, 0>::fromRaw(number).value();
        QVERIFY(other.add(startup::servicoTable(), std::vector{order}));
    }
    std::optional<EntregadorRecord> stored(std::int32_t code)
    {
        for (const auto& d : other.rows(startup::entregadorTable()))
            if (d.codigo == code)
                return d;
        return std::nullopt;
    }
    std::size_t count() { return other.rows(startup::entregadorTable()).size(); }
};

// Types the first number of the book and leaves its entry with Tab, as the clerk does.
void typeFirstNumber(CadastraEntregador* form, const QString& text)
{
    QApplication::setActiveWindow(form->window());
    QLineEdit* first = form->entry(QStringLiteral("NUMEROTALAO"));
    first->setFocus();
    first->selectAll();
    QTest::keyClicks(first, text);
    QTest::keyClick(first, Qt::Key_Tab);
}

} // namespace

class DelivererWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void theReceiptBookRangeFollowsItsRules();
    void aDelivererWithOrdersIsNeitherDeletedNorRecoded();
    void aDuplicateCodeIsRefusedOnTheCode();
    void theBrowseIsGuardedByItsRightsHoweverItStarts();
    void theLookupAnswersSelectedOnlyForAChosenRow();
};

// Each case types the first number on a deliverer whose book ends at `previousEnd`, answers
// the question (when one is asked), and saves.
void DelivererWindowsTest::theReceiptBookRangeFollowsItsRules()
{
    struct Case {
        const char* typed;
        std::uint32_t previousEnd;
        std::optional<MessageButton> answer;   // nothing: no question may be asked
        const char* endShown;
        const char* refusal;                   // nullptr: stored as shown
    };
    const Case cases[] = {
        {"1", 500, std::nullopt, "999.999", nullptr},
        {"101", 0, MessageButton::Sim, "150", nullptr},
        {"101", 120, MessageButton::Nao, "120", nullptr},
        {"101", 90, MessageButton::Nao, "90",
         "O último número do talão não pode ser menor que o primeiro."},
        {"9999950", 0, MessageButton::Sim, "9.999.999", nullptr},
        {"9999990", 0, MessageButton::Sim, "10.000.039",
         "O talão não pode passar do número 9.999.999, o maior número de nota que os itens "
         "guardam."},
    };
    // The number is left for the next field with Tab, or straight for OK with a click.
    for (const bool straightToOk : {false, true})
        for (const auto& c : cases) {
            const QString what = QStringLiteral("%1 after %2%3")
                                     .arg(QString::fromLatin1(c.typed))
                                     .arg(c.previousEnd)
                                     .arg(straightToOk ? QStringLiteral(", a click on OK")
                                                       : QString());
            Fixture f;
            f.addDeliverers({deliverer(3, "Carlos", 1, c.previousEnd)});
            auto* browse = f.openBrowse();
            QVERIFY(browse);
            auto* form = f.openForm(browse, &frames::BrowseWindow::pressChange);
            QVERIFY2(form, qPrintable(what));
            if (c.answer)
                f.program.sink.answers = {*c.answer};
            const auto before = f.program.sink.shown.size();
            if (straightToOk) {
                QApplication::setActiveWindow(form->window());
                QLineEdit* first = form->entry(QStringLiteral("NUMEROTALAO"));
                first->setFocus();
                first->selectAll();
                QTest::keyClicks(first, QString::fromLatin1(c.typed));
                QTest::mouseClick(form->okButton(), Qt::LeftButton);
                QVERIFY(test_support::postedCallsRan());
            } else {
                typeFirstNumber(form, QString::fromLatin1(c.typed));
                QCOMPARE(f.program.sink.shown.size(), before + (c.answer ? 1 : 0));
                QCOMPARE(form->entry(QStringLiteral("NUMEROTALAO1"))->text(),
                         QString::fromLatin1(c.endShown));
                form->pressOk();
            }
            // The question, asked once, before the form was taken.
            QCOMPARE(f.program.sink.shown.size(),
                     before + (c.answer ? 1 : 0) + (c.refusal ? 1 : 0));
            if (c.answer) {
                QCOMPARE(f.program.sink.shown[before].text,
                         QStringLiteral("Vai acrescentar mais 50 a este nº"));
                QCOMPARE(f.program.sink.shown[before].defaultButton, MessageButton::Nao);
            }
            const auto stored = f.stored(3);
            if (c.refusal) {
                QVERIFY2(!form->isClosed(), qPrintable(what));
                QCOMPARE(f.lastText(), QString::fromUtf8(c.refusal));
                QCOMPARE(form->entry(QStringLiteral("NUMEROTALAO1"))->text(),
                         QString::fromLatin1(c.endShown));
                QCOMPARE(stored->numeroTalao, 1u);
                QCOMPARE(stored->numeroTalao1, c.previousEnd);
            } else {
                QVERIFY2(Fixture::settled(browse), qPrintable(what));
                QCOMPARE(stored->numeroTalao, QString::fromLatin1(c.typed).toUInt());
                QCOMPARE(stored->numeroTalao1,
                         QString::fromLatin1(c.endShown).remove(QLatin1Char('.')).toUInt());
            }
        }
}

void DelivererWindowsTest::aDelivererWithOrdersIsNeitherDeletedNorRecoded()
{
    Fixture f;
    f.addDeliverers({deliverer(1, "Ana"), deliverer(2, "Beto")});
    f.addOrder(1, 100);
    auto* browse = f.openBrowse();
    QVERIFY(browse);

    // Ana has an order: no delete, refused before the question.
    f.program.sink.answers = {MessageButton::Ok};
    browse->pressDelete();
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.lastText(),
             QStringLiteral("Este entregador tem notas de serviço. Não pode ser excluído."));
    QCOMPARE(f.count(), std::size_t{2});

    // Nor a new code.
    auto* form = f.openForm(browse, &frames::BrowseWindow::pressChange);
    QVERIFY(form);
    QCOMPARE(form->entry(QStringLiteral("CODIGO"))->text(), QStringLiteral("000001"));
    form->entry(QStringLiteral("CODIGO"))->setText(QStringLiteral("9"));
    form->pressOk();
    QVERIFY(!form->isClosed());
    QCOMPARE(f.lastText(), QStringLiteral("Este entregador tem notas de serviço. O código não "
                                          "pode ser alterado."));
    QVERIFY(f.stored(1));
    // Its name may change.
    form->entry(QStringLiteral("CODIGO"))->setText(QStringLiteral("1"));
    form->entry(QStringLiteral("NOME"))->setText(QStringLiteral("Ana Maria"));
    form->pressOk();
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.stored(1)->nome, QStringLiteral("Ana Maria"));

    // Beto has none: he is deleted after the question, and may be re-coded before that.
    browse->list().TakeNewSelection(1);
    form = f.openForm(browse, &frames::BrowseWindow::pressChange);
    form->entry(QStringLiteral("CODIGO"))->setText(QStringLiteral("5"));
    form->pressOk();
    QVERIFY(Fixture::settled(browse));
    QVERIFY(f.stored(5));
    f.program.sink.answers = {MessageButton::Ok};
    browse->list().TakeNewSelection(1);
    browse->pressDelete();
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.program.sink.shown.back().caption, QStringLiteral("Confirmação de Exclusão"));
    QVERIFY(!f.stored(5));
    QCOMPARE(f.count(), std::size_t{1});
}

void DelivererWindowsTest::aDuplicateCodeIsRefusedOnTheCode()
{
    Fixture f;
    f.addDeliverers({deliverer(4, "Dora")});
    auto* browse = f.openBrowse();
    auto* form = f.openForm(browse, &frames::BrowseWindow::pressInsert);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Registo será incluido"));
    QApplication::setActiveWindow(form->window());
    form->entry(QStringLiteral("CODIGO"))->setText(QStringLiteral("4"));
    form->entry(QStringLiteral("NOME"))->setText(QStringLiteral("Outra"));
    form->pressOk();
    QVERIFY(!form->isClosed());
    QCOMPARE(f.program.sink.shown.back().caption, QStringLiteral("Erro de Chave Duplicada"));
    QCOMPARE(f.lastText(), QStringLiteral("A inclusão deste registro cria uma entrada duplicada "
                                          "para a chave:ENT:CHAVE_01"));
    QTRY_COMPARE(QApplication::focusWidget(),
                 static_cast<QWidget*>(form->entry(QStringLiteral("CODIGO"))));
    form->entry(QStringLiteral("CODIGO"))->setText(QStringLiteral("6"));
    form->pressOk();
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.stored(6)->nome, QStringLiteral("Outra"));
}

void DelivererWindowsTest::theBrowseIsGuardedByItsRightsHoweverItStarts()
{
    Fixture f;
    f.addDeliverers({deliverer(1, "Ana")});
    QStringList asked;
    f.program.app.services.accessMask = [&](const QString& procedure, const QString& items) {
        asked << procedure + QLatin1Char(' ') + items.section(QLatin1Char('|'), 0, 3);
        return 1u | (1u << 2);   // "Access" and "Altera"
    };
    auto* browse = f.openBrowse();
    QVERIFY(browse);
    QVERIFY(asked.contains(QStringLiteral("PesquisaEntregador Access|Inclui|Altera|Exclui")));
    QVERIFY(!browse->insertButton()->isEnabled());
    QVERIFY(browse->changeButton()->isEnabled());
    QVERIFY(!browse->deleteButton()->isEnabled());
    // The form's "&Inclui" goes with the insert right.
    auto* form = f.openForm(browse, &frames::BrowseWindow::pressChange);
    QVERIFY(form);
    QVERIFY(!form->barInsertButton()->isVisible());
    form->pressCancel();
    QVERIFY(Fixture::settled(browse));

    f.program.app.services.accessMask = [](const QString&, const QString&) { return 0u; };
    QVERIFY(!f.openBrowse());
}

void DelivererWindowsTest::theLookupAnswersSelectedOnlyForAChosenRow()
{
    Fixture f;
    auto context = std::make_unique<ProcedureContext>(f.program.app);
    auto* caller = new ProcedureWindow(*context, ProcedureSetup{QStringLiteral("Chamador"), {}});
    caller->adoptContext(std::move(context));
    QVERIFY(caller->openInArea(f.area));
    const ProcedureFactory byName =
        f.program.app.services.procedures.at(QStringLiteral("LookupEntregador"));
    std::optional<Response> answer;
    const auto call = [&](Request request) {
        answer.reset();
        caller->callProcedure(
            request,
            [byName](ProcedureContext& c) { return qobject_cast<ProcedureWindow*>(byName(c)); },
            [&](Response response, int) { answer = response; });
        return openWindow<LookupEntregador>();
    };
    auto& buffer = caller->context().tables().table(startup::entregadorTable());

    // An empty register: nothing to choose, and closing answers 2.
    auto* lookup = call(Request::Select);
    QVERIFY(lookup);
    QVERIFY(lookup->selectButton()->isVisible());
    QVERIFY(!lookup->selectButton()->isEnabled());
    lookup->pressSelect();
    QVERIFY(!lookup->isClosed());
    lookup->closeButton()->click();
    QTRY_VERIFY(answer);
    QCOMPARE(*answer, Response::Cancelled);

    f.addDeliverers({deliverer(7, "maria", 101, 150), deliverer(3, "Bruno"),
                     deliverer(5, "MARCOS")});
    lookup = call(Request::Select);
    QVERIFY(lookup);
    // By name without regard to case; typing locates.
    QTest::keyClicks(lookup->listWidget(), QStringLiteral("mari"));
    QCOMPARE(lookup->list().locatorText(), QStringLiteral("mari"));
    lookup->pressSelect();
    QTRY_VERIFY(answer);
    QCOMPARE(*answer, Response::Completed);
    QCOMPARE(buffer.rec.codigo, 7);
    QCOMPARE(buffer.rec.numeroTalao1, 150u);

    // Any other request: no select button, and "&Saída" answers 1.
    lookup = call(Request::None);
    QVERIFY(lookup);
    QVERIFY(!lookup->selectButton()->isVisible());
    lookup->closeButton()->click();
    QTRY_VERIFY(answer);
    QCOMPARE(*answer, Response::Completed);
}

UI_TEST_CLASS(DelivererWindowsTest)
#include "deliverers_uitest.moc"
