#pragma once
// The picture-editing component of the photo editor: the operations the editor's menu offers,
// as typed calls, with undo points, a rectangle selection and the picture's size. QtPictureEditor
// does them on a QImage.

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

namespace orders {

class PictureEditor {
public:
    virtual ~PictureEditor() = default;
    virtual bool load(const QString& file) = 0;
    virtual bool save(const QString& file) const = 0;
    virtual void addUndoPoint() = 0;
    virtual bool undo() = 0;
    virtual void flip() = 0;                       // upside down
    virtual void invert() = 0;                     // mirrored left to right
    virtual void gamma(double value) = 0;          // 0.1 to 5
    virtual void rotateLeft() = 0;
    virtual void rotateRight() = 0;
    virtual void stretchMode(int mode) = 0;        // 1 fit, 2 stretch
    virtual void zoom(int percent) = 0;
    virtual void emboss() = 0;
    virtual void blur() = 0;
    virtual void light(int level, int contrast) = 0;   // each 0 to 100
    virtual void erode(int radius) = 0;
    virtual void grayScale() = 0;
    virtual void edge() = 0;
    virtual void sharpen() = 0;
    virtual void setSelection(const QRect& area) = 0;  // in picture pixels
    virtual void crop() = 0;                           // to the selection
    virtual bool hasSelection() const = 0;             // an area of the picture is marked
    virtual void resize(int width, int height) = 0;
    virtual QSize pictureSize() const = 0;
    virtual int zoomPercent() const = 0;
    virtual int stretch() const = 0;
    virtual const QImage& picture() const = 0;
};

class QtPictureEditor final : public PictureEditor {
public:
    bool load(const QString& file) override;
    bool save(const QString& file) const override;
    void addUndoPoint() override;
    bool undo() override;
    void flip() override;
    void invert() override;
    void gamma(double value) override;
    void rotateLeft() override;
    void rotateRight() override;
    void stretchMode(int mode) override { m_stretch = mode; }
    void zoom(int percent) override { m_zoom = percent; }
    void emboss() override;
    void blur() override;
    void light(int level, int contrast) override;
    void erode(int radius) override;
    void grayScale() override;
    void edge() override;
    void sharpen() override;
    void setSelection(const QRect& area) override { m_selection = area; }
    void crop() override;
    bool hasSelection() const override;
    void resize(int width, int height) override;
    QSize pictureSize() const override { return m_image.size(); }
    int zoomPercent() const override { return m_zoom; }
    int stretch() const override { return m_stretch; }
    const QImage& picture() const override { return m_image; }
    void setPicture(QImage image) { m_image = std::move(image); }

private:
    // Applies a 3x3 kernel (divided by `divisor`, plus `offset`) to every channel.
    void convolve(const int (&kernel)[9], int divisor, int offset);
    // Maps every channel of every pixel through `table`.
    void applyLevels(const int (&table)[256]);

    QImage m_image;
    std::vector<QImage> m_undo;
    QRect m_selection;
    int m_zoom = 100;
    int m_stretch = 0;
};

} // namespace orders
