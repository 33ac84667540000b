#pragma once
// The picture control: a black frame whose pixels live in an RGB32 image that
// the drawing routines write directly. A repaint request erases it before the
// next paint draws; a paint the window system asks for shows it as it is.
//
// The image has one pixel per logical pixel of the control, whatever the
// screen's scale, so picture size, hint limits and snapshots do not change
// with it. A screen scaled by 2 shows each pixel as 2 x 2 device pixels. At
// a fractional scale (1.5, or a 144-dpi screen) the image is scaled without
// smoothing: every device pixel takes the colour of one image pixel, so
// block edges stay sharp and blocks of equal size on the image differ by one
// device pixel on screen.
//
// The owner's paint handler (OnPaint of the dialog) runs by these routes:
// - invalidate(): once the events queued before it have run, serve() calls
//   the handler, then repaints this control if the pixels changed;
// - paintEvent() of this control (window uncovered, or the update() that
//   serve() and refresh() schedule): the handler runs first, so a request
//   still pending is drawn before the pixels are shown;
// - the dialog's own paintEvent() calls OnPaint directly (the minimised
//   window's icon is drawn there).
#include <QImage>
#include <QWidget>

#include <functional>

namespace varnock::platform {

class PictureSurface : public QWidget {
    Q_OBJECT
public:
    explicit PictureSurface(QWidget* parent = nullptr);

    // The pixels as shown. Until the next paint, an erase that was asked for
    // has not happened yet, as on a screen.
    const QImage& image() const { return m_image; }
    // The pixels to draw into: a pending erase happens first.
    QImage& canvas();

    // Background colour plus the one-pixel black frame, now.
    void erase();
    // Erase before the next paint, and schedule that paint: like a window
    // system's paint message it comes once the events queued before it have
    // run, and several requests are served by one. Only this control is
    // repainted: nothing else on the window changes.
    void invalidate();
    bool erasePending() const { return m_erasePending; }
    // Changes with every erase and every canvas hand-out: equal stamps mean
    // nothing touched the pixels in between.
    quint64 stamp() const { return m_stamp; }
    // Keeps the pixels instead of the pending erase: for a drawer whose
    // erase and redraw would give the same pixels (varnock::core::RedrawSkip).
    void keepPixels() { m_erasePending = false; }
    // Shows what was drawn into the canvas: schedules a paint, unless a paint
    // of the whole control is running now and shows it anyway.
    void refresh();

    // Runs when a requested paint is served and at the start of every paint
    // of this control, so the owner's paint handler draws what was requested
    // before the pixels are shown. When it leaves the pixels as they were,
    // the control is not redrawn at all.
    void setPaintHandler(std::function<void()> handler) { m_paintHandler = std::move(handler); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void serve();

    QImage m_image;
    bool m_erasePending = false;
    bool m_paintingAll = false;
    bool m_servePending = false;
    quint64 m_stamp = 0;
    std::function<void()> m_paintHandler;
};

}  // namespace varnock::platform
