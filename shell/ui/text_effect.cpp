// The animated text and the gradient backgrounds of the splash-style windows.
#include "shell/ui/text_effect.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSizeGrip>
#include <QTemporaryFile>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace shell {

namespace {

// The low byte is red and the third byte is blue: `0x0000FF` gives pure red and `0xFF0000` gives
// pure blue.
QColor fromBgr(std::uint32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The text of one animation, drawn over the window on the button-face colour.
class EffectText final : public QWidget {
public:
    // A child of the window that lets clicks pass through to the window, drawn over the
    // button-face background.
    EffectText(QWidget& window, QString text, QFont font, QColor colour)
        : QWidget(&window), m_text(std::move(text)), m_colour(colour)
    {
        setFont(font);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(m_colour);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_text);
    }

private:
    QString m_text;
    QColor m_colour;
};

int displayDepth(const QWidget& window)
{
    const QScreen* screen = window.screen();
    // With no screen, 32 bits is assumed, which gives 256 bands.
    return screen ? screen->depth() : 32;
}

QPixmap paintBands(QSize size, const std::vector<GradientBand>& bands)
{
    // The bands are drawn over black, so any area they leave uncovered shows black.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (const GradientBand& band : bands)
        painter.fillRect(band.rect, band.colour);
    painter.end();
    return QPixmap::fromImage(image);
}

void setBackground(QWidget& window, const QBrush& brush)
{
    QPalette p = window.palette();
    p.setBrush(QPalette::Window, brush);
    window.setPalette(p);
    window.setAutoFillBackground(true);
    window.update();
}

} // namespace

// TextEffectSpacing ---------------------------------------------------------------------------

TextEffectSpacing::TextEffectSpacing(int startSpacing, int endSpacing)
    : m_spacing(startSpacing), m_end(endSpacing)
{
}

bool TextEffectSpacing::next()
{
    if (m_finished)
        return false;
    // Below -3, settling begins once: the step becomes 1 and the spacing climbs toward the end
    // value.
    if (m_spacing < -3) {
        if (!m_settling) {
            m_settling = true;
            m_step = 1;
            m_countdown = m_spacing + 4;
        } else if (m_step == -1) {
            // It opened past 128 without meeting the end spacing and closed up again.
            m_finished = true;
            return false;
        }
    }
    // Past 128, the step turns to -1, and the spacing closes up by one on each call.
    if (m_spacing > 128)
        m_step = -1;
    if (m_step != 1) {
        m_spacing += m_step;
    } else if (m_spacing == m_end) {
        m_finished = true;   // this frame is the last one
    } else if (m_countdown-- < 2) {
        ++m_spacing;
        m_countdown = m_spacing + 4;
    }
    return true;
}

// TextEffect -----------------------------------------------------------------------------------

void TextEffect::TextEffectSetFont(const QString& name, int size, int weight, bool italic,
                                   bool underline, bool strikeOut)
{
    fontName = name;
    fontSize = size;
    fontWeight = weight;
    italicFont = italic;
    underlineFont = underline;
    strikeOutFont = strikeOut;
}

void TextEffect::TextEffectAnimate(QWidget& window, const QString& text, int x, int y,
                                   int startSpacing, int delayMs, std::uint32_t colour,
                                   int endSpacing)
{
    QFont font(fontName);
    // The absolute value of the size is used as pixels, with a minimum of 1: -12 gives a 12-pixel
    // font.
    font.setPixelSize(std::max(1, std::abs(fontSize)));
    // The weight is clamped to Qt's range of 100 to 900.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(fontWeight, 100, 900)));
    font.setItalic(italicFont);
    font.setUnderline(underlineFont);
    font.setStrikeOut(strikeOutFont);

    const QString shownText = text.left(1024);
    // The loop checks `alive` before touching `shown` again. If the window is destroyed during a
    // wait, its child `shown` goes with it.
    QPointer<QWidget> alive(&window);
    // When the effect is off, nothing is drawn. `bDoEffect` is read again on every frame, so
    // turning it off during a wait stops the animation.
    if (!bDoEffect)
        return;
    auto* shown = new EffectText(window, shownText, font, fromBgr(colour));
    TextEffectSpacing spacing(startSpacing, endSpacing);
    while (bDoEffect && alive && spacing.next()) {
        QFont frame = font;
        frame.setLetterSpacing(QFont::AbsoluteSpacing, spacing.spacing());
        shown->setFont(frame);
        const QFontMetrics fm(frame);
        // The rectangle takes the text's size, 4 more on the right, within the window.
        const int width = std::min(fm.horizontalAdvance(shownText) + 4,
                                   std::max(0, window.width() - x));
        // The height comes from the frame font's metrics, so it grows and shrinks with the font.
        shown->setGeometry(x, y, width, fm.height());
        shown->show();
        shown->update();
        // Each frame waits in a nested event loop, so the window keeps handling events and
        // painting while the call blocks; a negative delay counts as 0.
        QEventLoop wait;
        QTimer::singleShot(std::max(0, delayMs), &wait, &QEventLoop::quit);
        wait.exec();
    }
}

// GradientBackground -----------------------------------------------------------------------------

int gradientBandsForDepth(int bitsPerPixel)
{
    // A depth of 15 gives 32 bands, a depth of 16, 24 or 32 gives 256, and any other depth gives
    // 64.
    switch (bitsPerPixel) {
    case 15: return 32;
    case 16:
    case 24:
    case 32: return 256;
    default: return 64;
    }
}

std::vector<GradientBand> gradientBands(QSize size, int direction, int& bands, QColor start,
                                        QColor end)
{
    const int w = std::max(0, size.width());
    const int h = std::max(0, size.height());
    // `bands` is clamped to the rows or columns being split, and the result is written back to the
    // caller: a window 100 pixels high gets at most 100 bands for directions 0 and 1.
    if ((direction == 0 || direction == 1) && h < bands)
        bands = h;
    if ((direction == 0 || direction == 2) && w < bands)
        bands = w;
    bands = std::max(0, bands);

    double r = start.red(), g = start.green(), b = start.blue();
    // With 0 bands the steps are 0, so there is no division by zero.
    const double dr = bands ? (end.red() - start.red()) / double(bands) : 0;
    const double dg = bands ? (end.green() - start.green()) / double(bands) : 0;
    const double db = bands ? (end.blue() - start.blue()) / double(bands) : 0;
    auto colour = [&] {
        // Each channel is truncated, then kept within 0..255.
        auto c = [](double v) { return std::clamp(static_cast<int>(v), 0, 255); };
        return QColor(c(r), c(g), c(b));
    };
    const int bandHeight = bands ? h / bands : 0;
    const int bandWidth = bands ? w / bands : 0;
    int right = w;
    int bottom = h;
    std::vector<GradientBand> out;
    const bool vertical = direction == 0 || direction == 1;
    const bool horizontal = direction == 0 || direction == 2;
    // Bands are laid from the bottom edge (directions 0 and 1) and the right edge (directions 0
    // and 2), moving toward the top-left. Direction 0 lays both, as shrinking L shapes. Each band
    // moves one colour step from `start`.
    for (int i = 0; i < bands && (vertical || horizontal); ++i) {
        if (vertical)
            out.push_back({QRect(0, bottom - bandHeight, right, bandHeight), colour()});
        if (horizontal)
            out.push_back({QRect(right - bandWidth, 0, bandWidth, bottom), colour()});
        if (vertical)
            bottom -= bandHeight;
        if (horizontal)
            right -= bandWidth;
        r += dr;
        g += dg;
        b += db;
    }
    // The rest of the window takes the colour after the last step. For a height of 300 with 256
    // bands, each band is 1 pixel high and the top 44 rows get this rectangle. With any other
    // direction, or with 0 bands, the whole window gets `start`.
    out.push_back({QRect(0, 0, right, bottom), colour()});
    return out;
}

GradientBackground::~GradientBackground()
{
    GradientBackgroundKill();
}

bool GradientBackground::GradientBackgroundInit(const QString& folder)
{
    // Any earlier file is deleted first, so a failed open leaves `gradientFile` empty.
    GradientBackgroundKill();
    const QString dir = folder.isEmpty() ? QDir::tempPath() : folder;
    QTemporaryFile file(dir + QStringLiteral("/BcrXXXXXX.bmp"));
    // Turning off auto-removal keeps the empty file after `file` goes out of scope. Only its path
    // is kept, and `GradientBackgroundKill()` deletes it.
    file.setAutoRemove(false);
    if (!file.open())
        return false;
    gradientFile = file.fileName();
    return true;
}

void GradientBackground::GradientBackgroundKill()
{
    if (!gradientFile.isEmpty())
        QFile::remove(gradientFile);
    gradientFile.clear();
}

bool GradientBackground::GradientBackgroundPaintToWallpaper(QWidget& window, int direction,
                                                            std::uint32_t start,
                                                            std::uint32_t end)
{
    // The band count is computed on the first call only. Because `gradientBands()` writes back its
    // clamped count, a small window limits later calls; a count clamped to 0 is computed again
    // from the depth.
    if (m_wallpaperBands == 0)
        m_wallpaperBands = gradientBandsForDepth(displayDepth(window));
    const QPixmap picture = paintBands(
        window.size(), gradientBands(window.size(), direction, m_wallpaperBands, fromBgr(start),
                                     fromBgr(end)));
    // The background is set even when nothing is saved; the result tells only whether the file was
    // written.
    const bool saved = !gradientFile.isEmpty() && picture.save(gradientFile, "BMP");
    setBackground(window, picture);
    return saved;
}

void GradientBackground::GradientBackgroundPaintBlue(QWidget& window, int direction)
{
    // Direction 3 gives a flat dark blue with no bands.
    if (direction == 3) {
        setBackground(window, QColor(0, 0, 0x7F));
        return;
    }
    if (m_blueBands == 0)
        m_blueBands = gradientBandsForDepth(displayDepth(window));
    auto bands = gradientBands(window.size(), direction, m_blueBands, Qt::black,
                               QColor(0, 0, 255));
    // The remainder rectangle is forced to full blue in place of the last step's colour.
    bands.back().colour = QColor(0, 0, 255);   // the rest is pure blue
    setBackground(window, paintBands(window.size(), bands));
}

bool GradientBackground::GradientBackgroundSaveToFile(QWidget& window)
{
    // `grab()` renders the window with its children, so the file holds what the window currently
    // shows.
    return !gradientFile.isEmpty() && window.grab().save(gradientFile, "BMP");
}

void GradientBackground::GradientBackgroundDrawSizeGrip(QWidget& window)
{
    // Each call adds another grip, placed by the window's current size at its bottom-right corner.
    auto* grip = new QSizeGrip(&window);
    const QSize size = grip->sizeHint();
    grip->setGeometry(window.width() - size.width(), window.height() - size.height(),
                      size.width(), size.height());
    grip->show();
}

} // namespace shell
