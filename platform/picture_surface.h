#pragma once
// The picture control: a black frame whose pixels live in an RGB32 image that
// the drawing routines write directly. A repaint request erases it; a paint
// the window system asks for shows it as it is.
#include <QImage>
#include <QWidget>

namespace platform {

class PictureSurface : public QWidget {
    Q_OBJECT
public:
    explicit PictureSurface(QWidget* parent = nullptr);

    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }

    // Background colour plus the one-pixel black frame.
    void erase();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

}  // namespace platform
