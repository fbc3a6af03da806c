// The photo editor's value dialogs offscreen, typed into as the clerk types: their titles, what
// each opens with, the ranges its OK refuses and accepts, the decimal comma kept and a text that
// is no value refused by name, and what each hands back: the values typed after OK, the values
// as they were after a refusal, "Cancela", Escape or the close box.

#include "orders/ui/photo_dialogs.h"

#include "shell/procedure_context.h"
#include "tests/shell/frame_fixture.h"
#include "tests/support/qt_test_classes.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using orders::PhotoAdjustValues;
using shell::Response;

namespace {

QAbstractSpinBox* box(QDialog& dialog, const char* name)
{
    return dialog.findChild<QAbstractSpinBox*>(QString::fromLatin1(name));
}

// `text` typed over what the box shows, key by key.
void typeInto(QDialog& dialog, const char* name, const QString& text)
{
    QAbstractSpinBox* b = box(dialog, name);
    b->setFocus();
    b->selectAll();
    QTest::keyClick(b, Qt::Key_Delete);
    QTest::keyClicks(b, text);
}

// Runs `dialog` with `act` on its window once it shows; true when `act` ran. The window is
// looked for among the visible dialogs, since it shows before it runs modally.
bool run(const std::function<void()>& dialog, const std::function<void(QDialog&)>& act)
{
    bool acted = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QDialog*>(w);
            if (!d || !d->isVisible() || acted)
                continue;
            acted = true;
            poll.stop();
            act(*d);
            if (d->isVisible())   // a check failed inside: do not wait on it
                d->reject();
            return;
        }
    });
    poll.start();
    dialog();
    return acted;
}

void click(QDialog& dialog, const char* button)
{
    QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromLatin1(button)),
                      Qt::LeftButton);
}

enum class Dialog { Gamma, Contrast, Size };

bool call(Dialog dialog, shell::ProcedureContext& context, QWidget* parent,
          PhotoAdjustValues& values)
{
    switch (dialog) {
    case Dialog::Gamma: return orders::Window_gamma(context, parent, values);
    case Dialog::Contrast: return orders::Window_contraste(context, parent, values);
    case Dialog::Size: return orders::Window_dimensao(context, parent, values);
    }
    return false;
}

// The boxes of each dialog, in their order.
const char* const Boxes[3][2] = {{"GLO:Valor", nullptr},
                                 {"GLO:Valor", "GLO:Scanner_valor"},
                                 {"GLO:Width", "GLO:Height"}};

} // namespace

class PhotoDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { program.sink.shown.clear(); }
    void contrastOpensAtLevelZeroAndContrastFifty();
    void contrastRanges_data();
    void contrastRanges();
    void gammaShowsTheLevelAndRefusesItOutOfRange();
    void gammaBoxRefusesATypedValueOutOfRange();
    void sizeRefusesZeroAndAnswersCompleted();
    void typedTextsAreReadAsTheClerkWroteThem_data();
    void typedTextsAreReadAsTheClerkWroteThem();
    void onlyOkHandsBackWhatWasTyped_data();
    void onlyOkHandsBackWhatWasTyped();

private:
    frame_test::Program program;
    shell::ProcedureContext context{program.app};
    QWidget parent;
};

void PhotoDialogsTest::contrastOpensAtLevelZeroAndContrastFifty()
{
    PhotoAdjustValues values{3.5, 7, 10, 20};
    QString level;
    QString contrast;
    bool accepted = false;
    QVERIFY(run([&] { accepted = orders::Window_contraste(context, &parent, values); },
                [&](QDialog& d) {
                    level = box(d, "GLO:Valor")->text();
                    contrast = box(d, "GLO:Scanner_valor")->text();
                    click(d, "OkButton");
                }));
    QVERIFY(accepted);
    QCOMPARE(level, QStringLiteral("0"));
    QCOMPARE(contrast, QStringLiteral("50"));
    QCOMPARE(values.valor, 0.0);
    QCOMPARE(values.scannerValor, 50);
    QCOMPARE(values.width, 10);   // the size is none of its business
    QCOMPARE(context.globalResponse(), Response::Completed);
}

void PhotoDialogsTest::contrastRanges_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("contrast");
    QTest::addColumn<bool>("refused");
    QTest::newRow("level 101") << "101" << "50" << true;
    QTest::newRow("contrast 101") << "50" << "101" << true;
    QTest::newRow("both 0") << "0" << "0" << false;
    QTest::newRow("both 100") << "100" << "100" << false;
}

void PhotoDialogsTest::contrastRanges()
{
    QFETCH(QString, level);
    QFETCH(QString, contrast);
    QFETCH(bool, refused);
    PhotoAdjustValues values{1, 2, 3, 4};
    bool stayedOpen = false;
    bool accepted = false;
    QVERIFY(run([&] { accepted = orders::Window_contraste(context, &parent, values); },
                [&](QDialog& d) {
                    typeInto(d, "GLO:Valor", level);
                    typeInto(d, "GLO:Scanner_valor", contrast);
                    click(d, "OkButton");
                    stayedOpen = d.isVisible();
                    if (stayedOpen)
                        click(d, "CancelButton");
                }));
    QCOMPARE(stayedOpen, refused);
    QCOMPARE(program.sink.shown.size(), std::size_t(refused ? 1 : 0));
    if (refused) {
        QCOMPARE(program.sink.shown[0].text, QStringLiteral("Informe um valor entre 0 e 100"));
        QCOMPARE(program.sink.shown[0].caption, QStringLiteral("Aviso"));
    }
    // A refusal, then "Cancela": the values as they were; accepted: what was typed.
    QCOMPARE(accepted, !refused);
    QCOMPARE(values.valor, refused ? 1.0 : level.toDouble());
    QCOMPARE(values.scannerValor, refused ? 2 : contrast.toInt());
    QCOMPARE(context.globalResponse(), refused ? Response::Cancelled : Response::Completed);
}

void PhotoDialogsTest::gammaShowsTheLevelAndRefusesItOutOfRange()
{
    PhotoAdjustValues values;   // as a contrast dialog leaves it: level 0
    QString shown;
    QVERIFY(run([&] { orders::Window_gamma(context, &parent, values); },
                [&](QDialog& d) {
                    shown = box(d, "GLO:Valor")->text();
                    click(d, "OkButton");   // 0 is shown but not taken
                    QVERIFY(d.isVisible());
                    typeInto(d, "GLO:Valor", QStringLiteral("0,1"));
                    click(d, "OkButton");
                    QVERIFY(!d.isVisible());
                }));
    QCOMPARE(shown, QStringLiteral("0,0"));
    QCOMPARE(program.sink.texts(),
             std::vector<QString>{QStringLiteral("Informe um valor entre 0.1 e 5")});
    QCOMPARE(values.valor, 0.1);
    QCOMPARE(context.globalResponse(), Response::Completed);

    // The top of the range is taken too, and the box steps up from 0 to its lowest value and
    // no further than its highest.
    values.valor = 0;
    QVERIFY(run([&] { orders::Window_gamma(context, &parent, values); },
                [&](QDialog& d) {
                    QAbstractSpinBox* b = box(d, "GLO:Valor");
                    b->stepUp();
                    QCOMPARE(b->text(), QStringLiteral("0,1"));
                    typeInto(d, "GLO:Valor", QStringLiteral("4,9"));
                    b->stepUp();
                    b->stepUp();
                    QCOMPARE(b->text(), QStringLiteral("5,0"));
                    click(d, "OkButton");
                }));
    QCOMPARE(values.valor, 5.0);
}

// A value out of the range typed over the box's own: the box beeps and shows its value again,
// the dialog stays open, and OK then takes that value.
void PhotoDialogsTest::gammaBoxRefusesATypedValueOutOfRange()
{
    PhotoAdjustValues values{1.5, 0, 0, 0};
    QString shown;
    bool stayedOpen = false;
    QVERIFY(run([&] { orders::Window_gamma(context, &parent, values); },
                [&](QDialog& d) {
                    typeInto(d, "GLO:Valor", QStringLiteral("7"));
                    click(d, "OkButton");
                    stayedOpen = d.isVisible();
                    shown = box(d, "GLO:Valor")->text();
                    click(d, "OkButton");
                }));
    QVERIFY(stayedOpen);
    QCOMPARE(shown, QStringLiteral("1,5"));
    QCOMPARE(values.valor, 1.5);
    QVERIFY(program.sink.shown.empty());
}

void PhotoDialogsTest::sizeRefusesZeroAndAnswersCompleted()
{
    PhotoAdjustValues values;
    QVERIFY(run([&] { orders::Window_dimensao(context, &parent, values); },
                [&](QDialog& d) {
                    QCOMPARE(box(d, "GLO:Width")->text(), QStringLiteral("0"));
                    typeInto(d, "GLO:Width", QStringLiteral("640"));
                    click(d, "OkButton");   // the height is still 0
                    QVERIFY(d.isVisible());
                    typeInto(d, "GLO:Height", QStringLiteral("480"));
                    click(d, "OkButton");
                }));
    QCOMPARE(program.sink.texts(),
             std::vector<QString>{QStringLiteral("Informe um valor diferente de zero")});
    QCOMPARE(values.width, 640);
    QCOMPARE(values.height, 480);
    QCOMPARE(context.globalResponse(), Response::Completed);

    // The next call shows the last size.
    QString width;
    QVERIFY(run([&] { orders::Window_dimensao(context, &parent, values); },
                [&](QDialog& d) {
                    width = box(d, "GLO:Width")->text();
                    click(d, "CancelButton");
                }));
    QCOMPARE(width, QStringLiteral("640"));
}

// The texts typed into a dialog's boxes, then Enter in the last one: the dialog takes the values
// as the clerk wrote them, a decimal comma and all, or refuses the first text that is no value
// of its entry, by its field's name, and stays open with the values as they were.
void PhotoDialogsTest::typedTextsAreReadAsTheClerkWroteThem_data()
{
    QTest::addColumn<int>("dialog");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("refusal");   // empty: taken
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("other");          // the contrast, or the width and height
    const int gamma = int(Dialog::Gamma);
    const int contrast = int(Dialog::Contrast);
    const int size = int(Dialog::Size);
    QTest::newRow("gamma 0,5") << gamma << "0,5" << "" << "" << 0.5 << 0;
    QTest::newRow("gamma 2,5") << gamma << "2,5" << "" << "" << 2.5 << 0;
    QTest::newRow("gamma 2.5, as the window writes its range") << gamma << "2.5" << "" << ""
                                                               << 2.5 << 0;
    QTest::newRow("gamma 2,55") << gamma << "2,55" << ""
                                << "Valor inválido: \"2,55\".\nInforme um número com até uma "
                                   "casa decimal, como 2,5."
                                << 1.0 << 0;
    QTest::newRow("gamma 1a") << gamma << "1a" << ""
                              << "Valor inválido: \"1a\".\nInforme um número com até uma casa "
                                 "decimal, como 2,5."
                              << 1.0 << 0;
    QTest::newRow("level 30, contrast 70") << contrast << "30" << "70" << "" << 30.0 << 70;
    QTest::newRow("level 0,5") << contrast << "0,5" << "70"
                               << "Valor inválido em Nível: \"0,5\".\nInforme um número "
                                  "inteiro, de até 3 algarismos."
                               << 1.0 << 0;
    QTest::newRow("contrast 2,5") << contrast << "30" << "2,5"
                                  << "Valor inválido em Contraste: \"2,5\".\nInforme um número "
                                     "inteiro, de até 3 algarismos."
                                  << 1.0 << 0;
    QTest::newRow("width 1.024") << size << "1.024" << "768" << "" << 1.0 << 1024;
    QTest::newRow("height 2,5") << size << "640" << "2,5"
                                << "Valor inválido em Altura: \"2,5\".\nInforme um número "
                                   "inteiro, de até 6 algarismos."
                                << 1.0 << 0;
}

void PhotoDialogsTest::typedTextsAreReadAsTheClerkWroteThem()
{
    QFETCH(int, dialog);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, refusal);
    QFETCH(double, valor);
    QFETCH(int, other);
    const PhotoAdjustValues before{1.0, 0, 0, 0};
    PhotoAdjustValues values = before;
    bool accepted = false;
    bool stayedOpen = false;
    QString shown;
    QVERIFY(run([&] { accepted = call(Dialog(dialog), context, &parent, values); },
                [&](QDialog& d) {
                    const char* const* names = Boxes[dialog];
                    typeInto(d, names[0], first);
                    if (names[1])
                        typeInto(d, names[1], second);
                    QTest::keyClick(box(d, names[1] ? names[1] : names[0]), Qt::Key_Return);
                    QTest::qWait(0);   // the press of the default button is posted
                    QCoreApplication::processEvents();
                    stayedOpen = d.isVisible();
                    shown = box(d, names[0])->text();
                    if (stayedOpen)
                        click(d, "CancelButton");
                }));
    QCOMPARE(stayedOpen, !refusal.isEmpty());
    QCOMPARE(shown, first);   // the box shows what was typed, taken or refused
    if (!refusal.isEmpty()) {
        QCOMPARE(program.sink.texts(), std::vector<QString>{refusal});
        QVERIFY(!accepted);
        QCOMPARE(values.valor, before.valor);
        QCOMPARE(values.scannerValor, before.scannerValor);
        QCOMPARE(values.width, before.width);
        return;
    }
    QVERIFY(program.sink.shown.empty());
    QVERIFY(accepted);
    QCOMPARE(values.valor, Dialog(dialog) == Dialog::Size ? before.valor : valor);
    if (Dialog(dialog) == Dialog::Contrast)
        QCOMPARE(values.scannerValor, other);
    if (Dialog(dialog) == Dialog::Size) {
        QCOMPARE(values.width, other);
        QCOMPARE(values.height, second.toInt());
    }
}

// Each dialog under its own title; values typed and the dialog left: by OK the values typed
// come back and the call answers true, by "Cancela", Escape or the close box the values stay as
// they were and the call answers false (the editor then leaves the photo alone).
void PhotoDialogsTest::onlyOkHandsBackWhatWasTyped_data()
{
    QTest::addColumn<int>("dialog");
    QTest::addColumn<QString>("way");
    const char* const titles[] = {"Ajusta Cores", "Contraste", "Aumenta/Diminui"};
    for (int dialog = 0; dialog < 3; ++dialog)
        for (const char* way : {"OK", "Cancela", "Escape", "close box"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QString::fromUtf8(titles[dialog]),
                                                                  QString::fromLatin1(way))))
                << dialog << QString::fromLatin1(way);
}

void PhotoDialogsTest::onlyOkHandsBackWhatWasTyped()
{
    QFETCH(int, dialog);
    QFETCH(QString, way);
    const QString titles[] = {QStringLiteral("Ajusta Cores"), QStringLiteral("Contraste"),
                              QStringLiteral("Aumenta/Diminui")};
    const PhotoAdjustValues before{1.5, 20, 40, 30};
    // What each dialog is typed, and the values it then hands back.
    const QStringList texts[] = {{QStringLiteral("2,5")},
                                 {QStringLiteral("60"), QStringLiteral("70")},
                                 {QStringLiteral("80"), QStringLiteral("60")}};
    const PhotoAdjustValues typed[] = {{2.5, 20, 40, 30}, {60, 70, 40, 30}, {1.5, 20, 80, 60}};
    PhotoAdjustValues values = before;
    bool accepted = false;
    QString title;
    QVERIFY(run([&] { accepted = call(Dialog(dialog), context, &parent, values); },
                [&](QDialog& d) {
                    title = d.windowTitle();
                    for (int i = 0; i < texts[dialog].size(); ++i)
                        typeInto(d, Boxes[dialog][i], texts[dialog][i]);
                    if (way == QLatin1String("OK"))
                        click(d, "OkButton");
                    else if (way == QLatin1String("Cancela"))
                        click(d, "CancelButton");
                    else if (way == QLatin1String("Escape"))
                        QTest::keyClick(QApplication::focusWidget()
                                            ? QApplication::focusWidget()
                                            : static_cast<QWidget*>(&d),
                                        Qt::Key_Escape);
                    else
                        d.close();
                    QVERIFY(!d.isVisible());
                }));
    QCOMPARE(title, titles[dialog]);
    const bool ok = way == QLatin1String("OK");
    QCOMPARE(accepted, ok);
    const PhotoAdjustValues& wanted = ok ? typed[dialog] : before;
    QCOMPARE(values.valor, wanted.valor);
    QCOMPARE(values.scannerValor, wanted.scannerValor);
    QCOMPARE(values.width, wanted.width);
    QCOMPARE(values.height, wanted.height);
}

UI_TEST_CLASS(PhotoDialogsTest)
#include "photo_dialogs_uitest.moc"
