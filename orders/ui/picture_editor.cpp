// The photo editor's picture operations on a QImage.
#include "orders/ui/picture_editor.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace orders {

namespace {

// The undo stack keeps at most 20 earlier pictures: addUndoPoint drops the oldest once a 21st is
// pushed.
constexpr std::size_t UndoDepth = 20;

// Rounds to the nearest whole number and keeps it within a channel's 0 to 255, so 300.4 gives 255
// and -3 gives 0.
int clamp255(double v)
{
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

} // namespace

bool QtPictureEditor::load(const QString& file)
{
    QImage image;
    if (!image.load(file))
        return false;
    // After the conversion to RGB32 every scanline is a row of QRgb, which the pixel loops below
    // read through reinterpret_cast. Undo points and the selection belonged to the previous
    // picture, so both are dropped.
    m_image = image.convertToFormat(QImage::Format_RGB32);
    m_undo.clear();
    m_selection = {};
    return true;
}

bool QtPictureEditor::save(const QString& file) const
{
    // Writes a JPEG at quality 90. A null picture is never written and gives false.
    return !m_image.isNull() && m_image.save(file, "JPG", 90);
}

void QtPictureEditor::addUndoPoint()
{
    // Called before each operation, so undo() brings back the picture as it was just before it.
    m_undo.push_back(m_image);
    if (m_undo.size() > UndoDepth)
        m_undo.erase(m_undo.begin());
}

bool QtPictureEditor::undo()
{
    if (m_undo.empty())
        return false;
    // Each call takes the newest point off the stack, so repeated calls walk back up to 20 steps.
    // With none left it returns false and the picture stays as it is.
    m_image = m_undo.back();
    m_undo.pop_back();
    return true;
}

void QtPictureEditor::flip()
{
    m_image = m_image.mirrored(false, true);
}

void QtPictureEditor::invert()
{
    m_image = m_image.mirrored(true, false);
}

void QtPictureEditor::gamma(double value)
{
    // A gamma of 0 or below would break the exponent 1/value, so such a call does nothing, as does
    // one with no picture.
    if (m_image.isNull() || value <= 0)
        return;
    int table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = clamp255(255.0 * std::pow(i / 255.0, 1.0 / value));
    applyLevels(table);
}

void QtPictureEditor::applyLevels(const int (&table)[256])
{
    for (int y = 0; y < m_image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        for (int x = 0; x < m_image.width(); ++x)
            line[x] = qRgb(table[qRed(line[x])], table[qGreen(line[x])], table[qBlue(line[x])]);
    }
}

void QtPictureEditor::rotateLeft()
{
    m_image = m_image.transformed(QTransform().rotate(-90));
}

void QtPictureEditor::rotateRight()
{
    m_image = m_image.transformed(QTransform().rotate(90));
}

void QtPictureEditor::convolve(const int (&kernel)[9], int divisor, int offset)
{
    if (m_image.isNull())
        return;
    // The sums must read the pixels as they were before this pass, not ones already rewritten, so
    // they come from this copy while the results go to m_image.
    const QImage source = m_image;
    const int w = source.width();
    const int h = source.height();
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0;
            for (int k = 0; k < 9; ++k) {
                // k walks the 3x3 square row by row: k%3-1 and k/3-1 give offsets from -1 to 1,
                // and k=4 is the pixel itself. Clamping repeats the edge pixels past the border.
                const int sx = std::clamp(x + k % 3 - 1, 0, w - 1);
                const int sy = std::clamp(y + k / 3 - 1, 0, h - 1);
                const QRgb p = reinterpret_cast<const QRgb*>(source.constScanLine(sy))[sx];
                r += kernel[k] * qRed(p);
                g += kernel[k] * qGreen(p);
                b += kernel[k] * qBlue(p);
            }
            out[x] = qRgb(clamp255(double(r) / divisor + offset),
                          clamp255(double(g) / divisor + offset),
                          clamp255(double(b) / divisor + offset));
        }
    }
}

void QtPictureEditor::emboss()
{
    // The weights sum to 1, so flat areas keep their value.
    convolve({-2, -1, 0, -1, 1, 1, 0, 1, 2}, 1, 0);
}

void QtPictureEditor::blur()
{
    // The weights sum to 16, hence the divisor: a flat area of 100 gives 1600/16 = 100.
    convolve({1, 2, 1, 2, 4, 2, 1, 2, 1}, 16, 0);
}

void QtPictureEditor::edge()
{
    // The weights sum to 0, so flat areas turn black and only changes in brightness remain.
    convolve({-1, -1, -1, -1, 8, -1, -1, -1, -1}, 1, 0);
}

void QtPictureEditor::sharpen()
{
    convolve({0, -1, 0, -1, 5, -1, 0, -1, 0}, 1, 0);
}

// Level moves the brightness (50 none), contrast stretches around the middle (50 none).
void QtPictureEditor::light(int level, int contrast)
{
    if (m_image.isNull())
        return;
    // Level 60 gives a shift of 10·2.55·2 = 51, and contrast 75 gives a factor of 2^(25/25) = 2.
    // Input 100 then maps to (100-127.5)·2+127.5+51 = 123.5, which rounds to 124.
    const double shift = (level - 50) * 2.55 * 2;
    const double factor = std::pow(2.0, (contrast - 50) / 25.0);
    int table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = clamp255((i - 127.5) * factor + 127.5 + shift);
    applyLevels(table);
}

void QtPictureEditor::erode(int radius)
{
    if (m_image.isNull() || radius <= 0)
        return;
    const QImage source = m_image;
    const int w = source.width();
    const int h = source.height();
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // Each channel takes the minimum over the (2r+1)² square around the pixel, so dark
            // areas grow. The menu's radius of 2 reads a 5x5 square.
            int r = 255, g = 255, b = 255;
            for (int dy = -radius; dy <= radius; ++dy) {
                const int sy = std::clamp(y + dy, 0, h - 1);
                const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
                for (int dx = -radius; dx <= radius; ++dx) {
                    const QRgb p = line[std::clamp(x + dx, 0, w - 1)];
                    r = std::min(r, qRed(p));
                    g = std::min(g, qGreen(p));
                    b = std::min(b, qBlue(p));
                }
            }
            out[x] = qRgb(r, g, b);
        }
    }
}

void QtPictureEditor::grayScale()
{
    for (int y = 0; y < m_image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        for (int x = 0; x < m_image.width(); ++x) {
            const int v = qGray(line[x]);
            line[x] = qRgb(v, v, v);
        }
    }
}

bool QtPictureEditor::hasSelection() const
{
    // normalized() turns a rectangle dragged leftward or upward into positive sizes. Only the part
    // lying on the picture counts.
    return !m_selection.normalized().intersected(m_image.rect()).isEmpty();
}

void QtPictureEditor::crop()
{
    const QRect area = m_selection.normalized().intersected(m_image.rect());
    if (area.isEmpty())
        return;
    m_image = m_image.copy(area);
    // The selection's coordinates referred to the uncropped picture, so it is cleared.
    m_selection = {};
}

void QtPictureEditor::resize(int width, int height)
{
    if (m_image.isNull() || width <= 0 || height <= 0)
        return;
    // The picture becomes exactly width by height, whatever its proportions.
    m_image = m_image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace orders
