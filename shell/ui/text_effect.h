#pragma once
// Drawing helpers of the splash-style windows: a text written with an animated letter spacing
// (TextEffect) and colour gradients painted behind a window (GradientBackground).

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

class QWidget;

namespace shell {

// The letter spacing of each frame of the text animation: the letters close up one unit a frame
// until the spacing is below -3, then open up again, ever more slowly, until they reach the end
// spacing. Past 128 they turn down again, and an animation that turned down after opening ends
// when it is closed up again, so it always ends.
class TextEffectSpacing {
public:
    TextEffectSpacing(int startSpacing, int endSpacing);
    // Moves to the next frame; false when the previous frame was the last one.
    bool next();
    int spacing() const { return m_spacing; }

private:
    int m_spacing;
    int m_end;
    int m_step = -1;
    int m_countdown = 0;
    bool m_settling = false;
    bool m_finished = false;
};

class TextEffect {
public:
    virtual ~TextEffect() = default;

    // Clearing it ends a running animation at its next frame.
    bool bDoEffect = true;
    QString fontName = QStringLiteral("Arial");
    int fontSize = 20;       // the font's pixel height
    int fontWeight = 400;    // 400 normal, 700 bold
    bool italicFont = false;
    bool underlineFont = false;
    bool strikeOutFont = false;

    virtual void TextEffectSetFont(const QString& name, int size, int weight, bool italic,
                                   bool underline, bool strikeOut);
    // Writes `text` on `window` at (x, y) in `colour` (blue-green-red), one frame every
    // `delayMs`, from the start spacing to the end spacing. Returns when the animation ends;
    // the window keeps working meanwhile, and the text stays where it ended.
    virtual void TextEffectAnimate(QWidget& window, const QString& text, int x, int y,
                                   int startSpacing, int delayMs, std::uint32_t colour,
                                   int endSpacing);
};

// One band of a gradient: where it goes and its colour.
struct GradientBand {
    QRect rect;
    QColor colour;
};

// How many bands a display of that colour depth takes: 15 bits 32, 16/24/32 bits 256, others 64.
int gradientBandsForDepth(int bitsPerPixel);

// The bands of a gradient over an area of `size` from `start` to `end` (the last rectangle is
// the rest of the area in the final colour). Direction 0 both, 1 vertical, 2 horizontal.
// `bands` is lowered to what the area can hold, and stays lowered for the caller.
std::vector<GradientBand> gradientBands(QSize size, int direction, int& bands, QColor start,
                                        QColor end);

class GradientBackground {
public:
    GradientBackground() = default;
    ~GradientBackground();   // removes the temporary file
    GradientBackground(const GradientBackground&) = delete;
    GradientBackground& operator=(const GradientBackground&) = delete;

    TextEffect text;            // the same animated text as TextEffect
    QString gradientFile;       // the object's temporary ".bmp" file

    // Reserves the temporary file "Bcr….bmp" in `folder` (the private work folder; the system's
    // temporary folder when empty). Returns false when it cannot be created.
    bool GradientBackgroundInit(const QString& folder = {});
    // Removes the temporary file.
    void GradientBackgroundKill();

    // Paints a gradient from `start` to `end` (blue-green-red) into the file and makes it the
    // window's background. Returns false when the file cannot be written (the window keeps the
    // picture all the same).
    bool GradientBackgroundPaintToWallpaper(QWidget& window, int direction, std::uint32_t start,
                                            std::uint32_t end);
    // A gradient from black to blue behind the window; direction 3 only sets a dark blue colour.
    void GradientBackgroundPaintBlue(QWidget& window, int direction);
    // Writes the window's client area to the file as a BMP picture; false when it cannot.
    bool GradientBackgroundSaveToFile(QWidget& window);
    // Puts the system size grip in the window's bottom-right corner.
    void GradientBackgroundDrawSizeGrip(QWidget& window);

private:
    int m_wallpaperBands = 0;   // 0: not taken from the display yet
    int m_blueBands = 0;
};

} // namespace shell
