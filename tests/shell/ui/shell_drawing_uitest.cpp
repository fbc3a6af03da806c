// The progress bar and its window, the text animation's spacing and the gradient backgrounds.
#include "shell/ui/progress_bar.h"
#include "shell/ui/text_effect.h"
#include "tests/support/qt_test_classes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <set>

class ShellDrawingUiTest : public QObject {
    Q_OBJECT
private slots:
    void progressBarKeepsItsCaptionCutsItAndDestroysOnce();
    void progressCaptionReadsOverBothParts();
    void progressWindowRunsStepsAndCancels();
    void spacingOpensClosesAndAlwaysEnds();
    void gradientBandsAndTheLoweredCount();
    void gradientFileIsReservedAndRemoved();
};

void ShellDrawingUiTest::progressBarKeepsItsCaptionCutsItAndDestroysOnce()
{
    QWidget window;
    shell::ProgressBar bar;
    QVERIFY(!bar.ProgressBarCreate(nullptr, 0, 0, 100, 20));   // no window: nothing created
    bar.ProgressBarSetText(QStringLiteral("sem janela"));          // and nothing breaks
    QVERIFY(bar.ProgressBarCreate(&window, 0, 0, 200, 20));
    bar.ProgressBarSetRange(0, 100);
    bar.ProgressBarSetText(QStringLiteral("Lendo 1 de 10"));
    QCOMPARE(bar.control()->caption(), QStringLiteral("Lendo 1 de 10"));
    bar.ProgressBarSetPosition(40);
    QCOMPARE(bar.control()->caption(), QStringLiteral("Lendo 1 de 10"));  // kept over the move
    QCOMPARE(bar.control()->filled(), 0.4);
    bar.ProgressBarSetText(QString(200, QLatin1Char('x')));
    QCOMPARE(bar.caption.size(), 127);
    bar.ProgressBarDestroy();
    bar.ProgressBarDestroy();   // the second call does nothing
    QVERIFY(!bar.control());
    QVERIFY(window.findChildren<shell::ProgressBarControl*>().isEmpty());
}

void ShellDrawingUiTest::progressCaptionReadsOverBothParts()
{
    QWidget window;
    window.resize(200, 20);
    shell::ProgressBar bar;
    QVERIFY(bar.ProgressBarCreate(&window, 0, 0, 200, 20));
    bar.ProgressBarSetBarColor(0x00FF00);
    bar.ProgressBarSetBackColor(0x000000);
    bar.ProgressBarSetRange(0, 100);
    bar.ProgressBarSetPosition(50);
    bar.ProgressBarSetText(QStringLiteral("MMMMMMMMMMMMMMMMMMMM"));
    const QImage image = bar.control()->grab().toImage();
    std::set<QRgb> left;
    std::set<QRgb> right;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            (x < 100 ? left : right).insert(image.pixel(x, y) | 0xFF000000);
    // Over the bar the caption shows white, over the empty part as the colours' complement.
    QVERIFY(left.count(qRgb(0, 255, 0)));
    QVERIFY(left.count(qRgb(255, 255, 255)));
    QVERIFY(right.count(qRgb(0, 0, 0)));
    QVERIFY(right.count(qRgb(255, 0, 255)));
}

void ShellDrawingUiTest::progressWindowRunsStepsAndCancels()
{
    int steps = 0;
    shell::ProgressWindow finished(QStringLiteral("Reajuste de preços"), [&steps] {
        ++steps;
        return shell::ProgressStep{steps * 25, QStringLiteral("Passo %1").arg(steps), steps == 4};
    });
    QVERIFY(finished.run());
    QCOMPARE(steps, 4);
    QCOMPARE(finished.bar().caption, QStringLiteral("Passo 4"));

    int endless = 0;
    shell::ProgressWindow cancelled(QStringLiteral("Reajuste de preços"), [&] {
        if (++endless == 3)
            QTimer::singleShot(0, cancelled.cancelButton(), &QPushButton::click);
        return shell::ProgressStep{1, QString(), false};
    });
    QVERIFY(!cancelled.run());
    QVERIFY(cancelled.cancelled());
    QVERIFY(endless >= 3);
}

void ShellDrawingUiTest::spacingOpensClosesAndAlwaysEnds()
{
    auto run = [](int start, int end) {
        std::vector<int> frames;
        shell::TextEffectSpacing spacing(start, end);
        while (spacing.next() && frames.size() < 100000)
            frames.push_back(spacing.spacing());
        return frames;
    };
    // Closing up one a frame to below -3, then opening ever more slowly to the end spacing.
    const auto normal = run(2, 1);
    QVERIFY(normal.size() > 6);
    QCOMPARE(std::vector<int>(normal.begin(), normal.begin() + 6),
             (std::vector<int>{1, 0, -1, -2, -3, -4}));
    QCOMPARE(normal.back(), 1);

    // Starting below -3 opens at once.
    const auto opening = run(-10, -8);
    QCOMPARE(opening.front(), -9);
    QCOMPARE(opening.back(), -8);

    // An end spacing above 128 is never met: past 128 it turns down, and it still ends.
    const auto unreachable = run(126, 200);
    QVERIFY(unreachable.size() < 100000);
    QCOMPARE(*std::max_element(unreachable.begin(), unreachable.end()), 129);

    // The animation on a window returns once it has ended, leaving the text where it stopped;
    // with the effect switched off it draws nothing.
    QWidget window;
    window.resize(300, 60);
    shell::TextEffect effect;
    effect.TextEffectAnimate(window, QStringLiteral("VESTRINAIA"), 5, 5, 2, 0, 0x0000FF, 1);
    QCOMPARE(window.findChildren<QWidget*>().size(), 1);
    QVERIFY(window.findChildren<QWidget*>().front()->width() <= 295);
    effect.bDoEffect = false;
    effect.TextEffectAnimate(window, QStringLiteral("NADA"), 5, 30, 2, 0, 0x0000FF, 1);
    QCOMPARE(window.findChildren<QWidget*>().size(), 1);
}

void ShellDrawingUiTest::gradientBandsAndTheLoweredCount()
{
    QCOMPARE(shell::gradientBandsForDepth(15), 32);
    QCOMPARE(shell::gradientBandsForDepth(24), 256);
    QCOMPARE(shell::gradientBandsForDepth(8), 64);

    // Equal colours: one plain colour everywhere.
    int bands = 256;
    for (const auto& band : shell::gradientBands({300, 200}, 0, bands, Qt::red, Qt::red))
        QCOMPARE(band.colour, QColor(Qt::red));
    QCOMPARE(bands, 200);

    // Narrower than the band count: one-pixel bands, and the count stays lowered.
    bands = 256;
    const auto narrow = shell::gradientBands({40, 100}, 2, bands, Qt::black, Qt::white);
    QCOMPARE(bands, 40);
    QCOMPARE(narrow.front().rect, QRect(39, 0, 1, 100));
    QCOMPARE(narrow.front().colour, QColor(Qt::black));
    shell::gradientBands({400, 100}, 2, bands, Qt::black, Qt::white);
    QCOMPARE(bands, 40);

    // An empty area has no bands and no division by zero.
    bands = 256;
    const auto empty = shell::gradientBands({0, 0}, 0, bands, Qt::black, Qt::white);
    QCOMPARE(bands, 0);
    QCOMPARE(empty.size(), std::size_t(1));
}

void ShellDrawingUiTest::gradientFileIsReservedAndRemoved()
{
    QTemporaryDir folder;
    QString file;
    {
        shell::GradientBackground gradient;
        QVERIFY(gradient.GradientBackgroundInit(folder.path()));
        file = gradient.gradientFile;
        QVERIFY(QFileInfo(file).fileName().startsWith(QStringLiteral("Bcr")));
        QVERIFY(file.endsWith(QStringLiteral(".bmp")));
        QVERIFY(QFile::exists(file));

        QWidget window;
        window.resize(64, 48);
        QVERIFY(gradient.GradientBackgroundPaintToWallpaper(window, 1, 0x000000, 0xFF0000));
        const QImage saved(file);
        QCOMPARE(saved.size(), QSize(64, 48));
        QVERIFY(qBlue(saved.pixel(0, 0)) > 240);                      // near the end colour on top
        QCOMPARE(QColor(saved.pixel(0, 47)), QColor(0, 0, 0));         // the start at the bottom
    }
    QVERIFY(!QFile::exists(file));
    QVERIFY(QDir(folder.path()).isEmpty());
}

UI_TEST_CLASS(ShellDrawingUiTest)
#include "shell_drawing_uitest.moc"
