// The catalogue browses and forms offscreen: a garment inserted with the code the form held and
// the primed days, changed and deleted through the form; a cancelled insert leaves nothing; a
// repeated or blank name is refused on OK and on the toolbar's save-and-move; a name holding a
// character the file cannot store is named at its field on OK and on the bar's move; an operator
// without "Inclui" inserts by no path; a change moves in the order the browse was in; a row
// another station deleted opens no form; a delete writes no window position; the procedures
// are registered by name.
#include "registers/ui/catalogue_browse.h"
#include "registers/ui/catalogue_form.h"
#include "registers/ui/register_procedures.h"

#include "shell/main_frame_rules.h"
#include "startup/tables/marca.h"
#include "startup/tables/reservas.h"
#include "tests/registers/ui/registers_fixture.h"
#include "tests/support/qt_test_classes.h"

#include "platform/ini/ini_file.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>

using namespace registers;
using namespace registers_test;
using shell::frames::BrowseWindow;
using startup::MessageButton;
using startup::RoupaRecord;

namespace {

std::vector<QString> listTexts(BrowseWindow* browse, int column = 0)
{
    std::vector<QString> out;
    const auto* model = browse->listWidget()->model();
    for (int r = 0; r < model->rowCount(); ++r)
        out.push_back(model->index(r, column).data().toString());
    return out;
}

void selectRow(BrowseWindow* browse, int row)
{
    QTableView* view = browse->listWidget();
    view->setCurrentIndex(view->model()->index(row, 0));
}

CatalogueForm* pressFor(BrowseWindow* browse, void (BrowseWindow::*press)())
{
    (browse->*press)();
    return openWindow<CatalogueForm>();
}

std::vector<QString> garmentNames(Station& station)
{
    std::vector<QString> names;
    for (const auto& r : station.rows(startup::roupaTable()))
        names.push_back(r.roupa);
    return names;
}

} // namespace

class CatalogueWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void aGarmentIsInsertedChangedAndDeletedThroughTheForm();
    void aRepeatedOrBlankNameIsRefusedOnEveryPath();
    void aCharacterTheFileCannotHoldIsNamedAtItsFieldAndNothingIsStored();
    void anOperatorWithoutIncluiCannotInsertByAnyPath();
    void aChangeMovesInTheOrderTheBrowseWasIn();
    void aRowDeletedByAnotherStationOpensNoForm();
    void theProceduresAreRegisteredByName();
};

void CatalogueWindowsTest::aGarmentIsInsertedChangedAndDeletedThroughTheForm()
{
    Fixture f;
    QVERIFY(f.other.add(startup::roupaTable(), {RoupaRecord{41, QStringLiteral("Calça"), 3, 2}}));
    auto* browse = f.open<CatalogueBrowse>(Catalogue::Roupa);
    QVERIFY(browse);
    QCOMPARE(browse->windowTitle(), QStringLiteral("Pesquisa ROUPAS"));

    // Insert: the next code after the highest stored, days primed to 2, nothing listed by
    // another station while the form is open.
    auto* form = pressFor(browse, &BrowseWindow::pressInsert);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Registo será incluido"));
    QCOMPARE(form->entry(QStringLiteral("DIASENTREGUE"))->text(), QStringLiteral("2"));
    QCOMPARE(f.other.rows(startup::roupaTable()).size(), std::size_t{1});
    form->entry(QStringLiteral("ROUPA"))->setText(QStringLiteral("Camisa"));
    form->entry(QStringLiteral("QTDEETIQUETAS"))->setText(QStringLiteral("1"));
    QTest::keyClick(form->entry(QStringLiteral("QTDEETIQUETAS")), Qt::Key_Return);   // as OK
    QVERIFY(Fixture::settled(browse));
    auto stored = f.other.rows(startup::roupaTable());
    QCOMPARE(stored.size(), std::size_t{2});
    QCOMPARE(stored[1].codigo, 42);
    QCOMPARE(stored[1].roupa, QStringLiteral("Camisa"));
    QCOMPARE(stored[1].diasEntregue, std::uint8_t{2});
    QCOMPARE(stored[1].qtdeEtiquetas, std::uint8_t{1});
    QCOMPARE(listTexts(browse), (std::vector<QString>{QStringLiteral("Calça"),
                                                      QStringLiteral("Camisa")}));

    // A cancelled insert leaves neither a row nor a held code.
    form = pressFor(browse, &BrowseWindow::pressInsert);
    QVERIFY(form);
    form->entry(QStringLiteral("ROUPA"))->setText(QStringLiteral("Abandonada"));
    form->pressCancel();
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.other.rows(startup::roupaTable()).size(), std::size_t{2});
    QVERIFY(f.other.rows(startup::reservasTable()).empty());

    // Change.
    selectRow(browse, 1);
    form = pressFor(browse, &BrowseWindow::pressChange);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Registro será alterado"));
    QCOMPARE(form->entry(QStringLiteral("ROUPA"))->text(), QStringLiteral("Camisa"));
    form->entry(QStringLiteral("ROUPA"))->setText(QStringLiteral("Camiseta"));
    form->entry(QStringLiteral("DIASENTREGUE"))->setText(QStringLiteral("4"));
    form->pressOk();
    QVERIFY(Fixture::settled(browse));
    stored = f.other.rows(startup::roupaTable());
    QCOMPARE(stored[1].roupa, QStringLiteral("Camiseta"));
    QCOMPARE(stored[1].diasEntregue, std::uint8_t{4});

    // Delete: no window; the question answered Cancel keeps the row, OK deletes it.
    f.program.sink.answers = {MessageButton::Cancelar};
    browse->pressDelete();
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.other.rows(startup::roupaTable()).size(), std::size_t{2});
    f.program.sink.answers = {MessageButton::Ok};
    selectRow(browse, 0);
    browse->pressDelete();
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.program.sink.shown.back().caption, QStringLiteral("Confirmação de Exclusão"));
    QCOMPARE(garmentNames(f.other), std::vector<QString>{QStringLiteral("Camiseta")});
    QCOMPARE(listTexts(browse), std::vector<QString>{QStringLiteral("Camiseta")});
}

void CatalogueWindowsTest::aRepeatedOrBlankNameIsRefusedOnEveryPath()
{
    Fixture f;
    QVERIFY(f.other.add(startup::roupaTable(), {RoupaRecord{1, QStringLiteral("Camisa"), 2, 1}}));
    auto* browse = f.open<CatalogueBrowse>(Catalogue::Roupa);
    auto* form = pressFor(browse, &BrowseWindow::pressInsert);
    QVERIFY(form);

    // The name key ignores case: message 24 names "Descrição" and the form stays open.
    form->entry(QStringLiteral("ROUPA"))->setText(QStringLiteral("CAMISA"));
    form->pressOk();
    QVERIFY(!form->isClosed());
    QCOMPARE(f.program.sink.shown.back().caption, QStringLiteral("Erro de Chave Duplicada"));
    QVERIFY(f.program.sink.shown.back().text.endsWith(QStringLiteral("Descrição")));

    // A blank name is refused by OK and by the toolbar's save-and-insert alike.
    const QString required =
        QStringLiteral("Essa informação é obrigatória. Informe por gentileza.\nRoupa");
    form->entry(QStringLiteral("ROUPA"))->clear();
    form->pressOk();
    QVERIFY(!form->isClosed());
    QCOMPARE(f.program.sink.shown.back().text, required);
    QCOMPARE(form->focusWidget(), form->entry(QStringLiteral("ROUPA")));
    const auto shown = f.program.sink.shown.size();
    form->handleToolbar(2008);
    QTRY_COMPARE(f.program.sink.shown.size(), shown + 1);
    QCOMPARE(f.program.sink.shown.back().text, required);
    QVERIFY(!form->isClosed());

    form->pressCancel();
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(garmentNames(f.other), std::vector<QString>{QStringLiteral("Camisa")});
}

// "→" pasted into a garment's name: OK on an insert, and the navigation bar's move that saves a
// change first, tell the field as the form labels it and the character; the focus is on the
// name, what was pasted stays, nothing is stored. With the character replaced, OK stores it.
void CatalogueWindowsTest::aCharacterTheFileCannotHoldIsNamedAtItsFieldAndNothingIsStored()
{
    Fixture f;
    QVERIFY(f.other.add(startup::roupaTable(), {RoupaRecord{1, QStringLiteral("Calça"), 2, 1},
                                                RoupaRecord{2, QStringLiteral("Camisa"), 2, 1}}));
    auto* browse = f.open<CatalogueBrowse>(Catalogue::Roupa);
    QVERIFY(browse);
    const QString refused = QStringLiteral("O campo \"Roupa\" tem um caractere que o arquivo "
                                           "não guarda: →. Troque-o e grave de novo.");
    const auto paste = [](QLineEdit* entry, const QString& text) {
        QTest::mouseClick(entry, Qt::LeftButton);
        QTest::keyClick(entry, Qt::Key_End);
        QApplication::clipboard()->setText(text);
        QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    };
    // Back to the arrow with Backspace, and the rest typed again with "-" for it.
    const auto replaceArrow = [](QLineEdit* entry) {
        const QString tail = entry->text().mid(entry->text().indexOf(QStringLiteral("→")));
        QTest::keyClick(entry, Qt::Key_End);
        for (qsizetype i = 0; i < tail.size(); ++i)
            QTest::keyClick(entry, Qt::Key_Backspace);
        QTest::keyClicks(entry, QString(tail).replace(QStringLiteral("→"), QStringLiteral("-")));
    };

    auto* form = pressFor(browse, &BrowseWindow::pressInsert);
    QVERIFY(form);
    QLineEdit* name = form->entry(QStringLiteral("ROUPA"));
    paste(name, QStringLiteral("Camisa → gola"));
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(!form->isClosed());
    QCOMPARE(f.program.sink.texts(), std::vector<QString>{refused});
    QCOMPARE(form->focusWidget(), name);
    QCOMPARE(name->text(), QStringLiteral("Camisa → gola"));
    QCOMPARE(garmentNames(f.other),
             (std::vector<QString>{QStringLiteral("Calça"), QStringLiteral("Camisa")}));
    replaceArrow(name);
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.program.sink.shown.size(), std::size_t{1});
    QCOMPARE(garmentNames(f.other),
             (std::vector<QString>{QStringLiteral("Calça"), QStringLiteral("Camisa"),
                                   QStringLiteral("Camisa - gola")}));

    // A change, left by the bar's ">": "Sim" to saving it first (the default), refused at the
    // name, and the form stays on the record as typed.
    selectRow(browse, 0);
    form = pressFor(browse, &BrowseWindow::pressChange);
    QVERIFY(form);
    name = form->entry(QStringLiteral("ROUPA"));
    paste(name, QStringLiteral(" → social"));
    form->moveButton(shell::frames::NavigatorMove::Next)->click();
    QCOMPARE(f.program.sink.shown.size(), std::size_t{3});
    QCOMPARE(f.program.sink.shown.back().text, refused);
    QCOMPARE(form->focusWidget(), name);
    QCOMPARE(name->text(), QStringLiteral("Calça → social"));
    QCOMPARE(garmentNames(f.other).front(), QStringLiteral("Calça"));
    replaceArrow(name);
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(f.program.sink.shown.size(), std::size_t{3});
    QCOMPARE(garmentNames(f.other).front(), QStringLiteral("Calça - social"));
}

void CatalogueWindowsTest::anOperatorWithoutIncluiCannotInsertByAnyPath()
{
    Fixture f;
    f.limitRights(QStringLiteral("PesquisaRoupas"), 1u | 4u | 8u);   // Access, Altera, Exclui
    QVERIFY(f.other.add(startup::roupaTable(),
                        {RoupaRecord{1, QStringLiteral("Calça"), 2, 1},
                         RoupaRecord{2, QStringLiteral("Camisa"), 2, 1}}));
    auto* browse = f.open<CatalogueBrowse>(Catalogue::Roupa);
    QVERIFY(browse);
    QVERIFY(!browse->insertButton()->isEnabled());
    QVERIFY(browse->changeButton()->isEnabled());

    // The browse's button, its key and the toolbar's insert start nothing.
    browse->pressInsert();
    QTest::keyClick(browse->listWidget(), Qt::Key_F2);
    browse->handleToolbar(2000);
    QCoreApplication::processEvents();
    QVERIFY(!openWindow<CatalogueForm>());

    // In the change form neither the navigation bar nor the toolbar's save-and-insert starts a
    // new record.
    auto* form = pressFor(browse, &BrowseWindow::pressChange);
    QVERIFY(form);
    QVERIFY(!form->barInsertButton()->isVisible());
    form->barInsertButton()->click();
    QCOMPARE(form->windowTitle(), QStringLiteral("Registro será alterado"));
    form->entry(QStringLiteral("ROUPA"))->setText(QStringLiteral("Calças"));
    form->handleToolbar(2000);
    QCoreApplication::processEvents();
    QVERIFY(!form->isClosed());
    QCOMPARE(form->windowTitle(), QStringLiteral("Registro será alterado"));

    // A save-and-move still works: the change is written and the next row opens for change.
    form->handleToolbar(2008);
    QTRY_VERIFY(form->isClosed());
    CatalogueForm* next = nullptr;
    QTRY_VERIFY((next = openWindow<CatalogueForm>()) != nullptr);
    QCOMPARE(next->windowTitle(), QStringLiteral("Registro será alterado"));
    QCOMPARE(next->entry(QStringLiteral("ROUPA"))->text(), QStringLiteral("Camisa"));
    next->pressCancel();
    QVERIFY(Fixture::settled(browse));
    QCOMPARE(garmentNames(f.other),
             (std::vector<QString>{QStringLiteral("Calças"), QStringLiteral("Camisa")}));
}

void CatalogueWindowsTest::aChangeMovesInTheOrderTheBrowseWasIn()
{
    Fixture f;
    QVERIFY(f.other.add(startup::marcaTable(),
                        {startup::MarcaRecord{1, QStringLiteral("Beta")},
                         startup::MarcaRecord{2, QStringLiteral("Alfa")},
                         startup::MarcaRecord{3, QStringLiteral("Zeta")}}));
    struct Case {
        int tab;
        const char* next;   // the brand after "Alfa" in that tab's order
    };
    const Case cases[] = {{0, "Zeta"}, {1, "Beta"}};
    for (const auto& c : cases) {
        auto* browse = f.open<CatalogueBrowse>(Catalogue::Marcas);
        QVERIFY(browse);
        browse->tabBar()->setCurrentIndex(c.tab);
        const auto names = listTexts(browse, 1);
        const auto alfa = std::find(names.begin(), names.end(), QStringLiteral("Alfa"));
        QVERIFY(alfa != names.end());
        selectRow(browse, static_cast<int>(alfa - names.begin()));
        auto* form = pressFor(browse, &BrowseWindow::pressChange);
        QVERIFY(form);
        QCOMPARE(form->entry(QStringLiteral("DESCRICAO"))->text(), QStringLiteral("Alfa"));
        form->moveTo(shell::frames::NavigatorMove::Next);
        QCOMPARE(form->entry(QStringLiteral("DESCRICAO"))->text(), QString::fromLatin1(c.next));
        // A search asks before it leaves a changed record; "Sim" saves it first.
        form->entry(QStringLiteral("DESCRICAO"))->setText(QString::fromLatin1(c.next) + "s");
        f.program.sink.answers = {MessageButton::Sim};
        const auto asked = f.program.sink.shown.size();
        form->searchText(true);
        QVERIFY(f.program.sink.shown.size() > asked);
        QCOMPARE(f.program.sink.shown[asked].caption, QStringLiteral("The record has changed"));
        const auto brands = f.other.rows(startup::marcaTable());
        QVERIFY(std::any_of(brands.begin(), brands.end(), [&](const startup::MarcaRecord& m) {
            return m.descricao == QString::fromLatin1(c.next) + QLatin1Char('s');
        }));
        form->pressCancel();
        QVERIFY(Fixture::settled(browse));
        browse->pressClose();
        QTRY_VERIFY(!openWindow<CatalogueBrowse>());
    }
}

void CatalogueWindowsTest::aRowDeletedByAnotherStationOpensNoForm()
{
    Fixture f;
    QVERIFY(f.other.add(startup::roupaTable(),
                        {RoupaRecord{1, QStringLiteral("Calça"), 2, 1},
                         RoupaRecord{2, QStringLiteral("Camisa"), 2, 1}}));
    auto* browse = f.open<CatalogueBrowse>(Catalogue::Roupa);
    QVERIFY(browse);
    {
        auto& t = f.other.context.useTable(startup::roupaTable());
        t.rec.codigo = 1;
        QVERIFY(t.get(QStringLiteral("CHAVE_01")));
        QVERIFY(t.remove());
        f.other.context.releaseTable(t);
    }
    selectRow(browse, 0);
    browse->pressChange();
    QCoreApplication::processEvents();
    QVERIFY(!openWindow<CatalogueForm>());
    QCOMPARE(f.program.sink.shown.back().caption, QStringLiteral("Registro Não Disponível"));
    QCOMPARE(listTexts(browse), std::vector<QString>{QStringLiteral("Camisa")});

    // The delete's form never shows, so it writes no window position.
    f.program.sink.answers = {MessageButton::Ok};
    browse->pressDelete();
    QVERIFY(Fixture::settled(browse));
    QVERIFY(garmentNames(f.other).empty());
    const platform::ini::IniFile ini(shell::programIniPath(f.program.app.folders.program));
    QVERIFY(!ini.sections().contains(QStringLiteral("CadastraRoupa"), Qt::CaseInsensitive));
}

void CatalogueWindowsTest::theProceduresAreRegisteredByName()
{
    Fixture f;
    installRegisterProcedures(f.program.app);
    const char* names[] = {"PesquisaRoupas", "PesquisaTecido", "PesquisaCor", "PesquisaMarcas",
                           "PesquisaVistorias", "PesquisaPreco", "ReajustaPrecos",
                           "CadastraMarcas", "CadastraVistorias"};
    for (const char* name : names)
        QVERIFY2(f.program.app.services.procedures.count(QString::fromLatin1(name)) == 1, name);

    shell::ProcedureContext context(f.program.app);
    auto* made = f.program.app.services.procedures.at(QStringLiteral("PesquisaVistorias"))(context);
    auto* browse = qobject_cast<CatalogueBrowse*>(made);
    QVERIFY(browse);
    QCOMPARE(browse->windowTitle(), QStringLiteral("Pesquisa VISTORIAS"));
    QCOMPARE(browse->tabBar()->tabText(1), QStringLiteral("&2-Descrição"));
    delete made;
}

UI_TEST_CLASS(CatalogueWindowsTest)
#include "catalogue_uitest.moc"
