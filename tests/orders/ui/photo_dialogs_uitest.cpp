// The photo editor's value dialogs offscreen: their titles, what each opens with, the ranges its
// OK refuses and accepts, and what each hands back: the values typed after OK, the values as
// they were after "Cancela", Escape or the close box.

#include "orders/ui/photo_dialogs.h"

#include "shell/procedure_context.h"
#include "tests/shell/frame_fixture.h"
#include "tests/support/qt_test_classes.h"

#include <QApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

using orders::PhotoAdjustValues;
using shell::Response;

namespace {

template <class W>
W* control(QDialog& dialog, const char* name)
{
    return dialog.findChild<W*>(QString::fromLatin1(name));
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
    QTest::mouseClick(control<QPushButton>(dialog, button), Qt::LeftButton);
}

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
    int level = -1;
    int contrast = -1;
    bool accepted = true;
    QVERIFY(run([&] { accepted = orders::Window_contraste(context, &parent, values); },
                [&](QDialog& d) {
                    level = control<QSpinBox>(d, "GLO:Valor")->value();
                    contrast = control<QSpinBox>(d, "GLO:Scanner_valor")->value();
                    click(d, "OkButton");
                }));
    QVERIFY(accepted);
    QCOMPARE(level, 0);
    QCOMPARE(contrast, 50);
    QCOMPARE(values.valor, 0.0);
    QCOMPARE(values.scannerValor, 50);
    QCOMPARE(values.width, 10);   // the size is none of its business
    QCOMPARE(context.globalResponse(), Response::Completed);
}

void PhotoDialogsTest::contrastRanges_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("contrast");
    QTest::addColumn<bool>("refused");
    QTest::newRow("level 101") << 101 << 50 << true;
    QTest::newRow("contrast 101") << 50 << 101 << true;
    QTest::newRow("both 0") << 0 << 0 << false;
    QTest::newRow("both 100") << 100 << 100 << false;
}

void PhotoDialogsTest::contrastRanges()
{
    QFETCH(int, level);
    QFETCH(int, contrast);
    QFETCH(bool, refused);
    PhotoAdjustValues values{1, 2, 3, 4};
    bool stayedOpen = false;
    bool accepted = false;
    QVERIFY(run([&] { accepted = orders::Window_contraste(context, &parent, values); },
                [&](QDialog& d) {
                    control<QSpinBox>(d, "GLO:Valor")->setValue(level);
                    control<QSpinBox>(d, "GLO:Scanner_valor")->setValue(contrast);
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
    QCOMPARE(values.valor, refused ? 1.0 : double(level));
    QCOMPARE(values.scannerValor, refused ? 2 : contrast);
    QCOMPARE(context.globalResponse(), refused ? Response::Cancelled : Response::Completed);
}

void PhotoDialogsTest::gammaShowsTheLevelAndRefusesItOutOfRange()
{
    PhotoAdjustValues values;   // as a contrast dialog leaves it: level 0
    std::vector<double> accepted;
    QVERIFY(run([&] { orders::Window_gamma(context, &parent, values); },
                [&](QDialog& d) {
                    auto* box = control<QDoubleSpinBox>(d, "GLO:Valor");
                    QCOMPARE(box->value(), 0.0);
                    click(d, "OkButton");   // 0 is shown but not taken
                    QVERIFY(d.isVisible());
                    box->setValue(0.1);
                    accepted.push_back(values.valor);
                    click(d, "OkButton");
                    QVERIFY(!d.isVisible());
                }));
    QCOMPARE(program.sink.shown.size(), std::size_t(1));
    QCOMPARE(program.sink.shown[0].text, QStringLiteral("Informe um valor entre 0.1 e 5"));
    QCOMPARE(values.valor, 0.1);
    QCOMPARE(context.globalResponse(), Response::Completed);

    // The top of the range is taken too, and the box steps up from 0 to its lowest value.
    values.valor = 0;
    QVERIFY(run([&] { orders::Window_gamma(context, &parent, values); },
                [&](QDialog& d) {
                    auto* box = control<QDoubleSpinBox>(d, "GLO:Valor");
                    box->stepUp();
                    QCOMPARE(box->value(), 0.1);
                    box->setValue(5);
                    box->stepUp();
                    QCOMPARE(box->value(), 5.0);
                    click(d, "OkButton");
                }));
    QCOMPARE(values.valor, 5.0);
}

void PhotoDialogsTest::gammaBoxRefusesATypedValueOutOfRange()
{
    PhotoAdjustValues values{1.5, 0, 0, 0};
    QString shown;
    QVERIFY(run([&] { orders::Window_gamma(context, &parent, values); },
                [&](QDialog& d) {
                    auto* box = control<QDoubleSpinBox>(d, "GLO:Valor");
                    auto* edit = box->findChild<QLineEdit*>();
                    edit->selectAll();
                    QTest::keyClicks(edit, QStringLiteral("7"));
                    click(d, "OkButton");   // the box gives its value back: 1.5 is taken
                    shown = box->text();
                }));
    QCOMPARE(shown, QStringLiteral("1.5"));
    QCOMPARE(values.valor, 1.5);
    QVERIFY(program.sink.shown.empty());
}

void PhotoDialogsTest::sizeRefusesZeroAndAnswersCompleted()
{
    PhotoAdjustValues values;
    QVERIFY(run([&] { orders::Window_dimensao(context, &parent, values); },
                [&](QDialog& d) {
                    QCOMPARE(control<QSpinBox>(d, "GLO:Width")->value(), 0);
                    control<QSpinBox>(d, "GLO:Width")->setValue(640);
                    click(d, "OkButton");   // the height is still 0
                    QVERIFY(d.isVisible());
                    control<QSpinBox>(d, "GLO:Height")->setValue(480);
                    click(d, "OkButton");
                }));
    QCOMPARE(program.sink.texts(),
             std::vector<QString>{QStringLiteral("Informe um valor diferente de zero")});
    QCOMPARE(values.width, 640);
    QCOMPARE(values.height, 480);
    QCOMPARE(context.globalResponse(), Response::Completed);

    // The next call shows the last size.
    int width = 0;
    QVERIFY(run([&] { orders::Window_dimensao(context, &parent, values); },
                [&](QDialog& d) {
                    width = control<QSpinBox>(d, "GLO:Width")->value();
                    click(d, "CancelButton");
                }));
    QCOMPARE(width, 640);
}

// Each dialog under its own title; a value typed and the dialog left: by OK the values typed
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
    const PhotoAdjustValues typed[] = {{2.5, 20, 40, 30}, {60, 70, 40, 30}, {1.5, 20, 80, 60}};
    PhotoAdjustValues values = before;
    bool accepted = false;
    QString title;
    QVERIFY(run(
        [&] {
            switch (dialog) {
            case 0: accepted = orders::Window_gamma(context, &parent, values); break;
            case 1: accepted = orders::Window_contraste(context, &parent, values); break;
            default: accepted = orders::Window_dimensao(context, &parent, values); break;
            }
        },
        [&](QDialog& d) {
            title = d.windowTitle();
            const PhotoAdjustValues& t = typed[dialog];
            if (dialog == 0) {
                control<QDoubleSpinBox>(d, "GLO:Valor")->setValue(t.valor);
            } else if (dialog == 1) {
                control<QSpinBox>(d, "GLO:Valor")->setValue(int(t.valor));
                control<QSpinBox>(d, "GLO:Scanner_valor")->setValue(t.scannerValor);
            } else {
                control<QSpinBox>(d, "GLO:Width")->setValue(t.width);
                control<QSpinBox>(d, "GLO:Height")->setValue(t.height);
            }
            if (way == QLatin1String("OK"))
                click(d, "OkButton");
            else if (way == QLatin1String("Cancela"))
                click(d, "CancelButton");
            else if (way == QLatin1String("Escape"))
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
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
