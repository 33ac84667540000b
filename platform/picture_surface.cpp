/*
 * Keeps a picture in an image and copies it to the widget on paint. Two flags defer work: one for
 * an erase that canvas() or paintEvent() carries out, one for a queued serve(). The stamp tells
 * serve() whether the handler touched the pixels.
 */
#include "platform/picture_surface.h"

#include <QPainter>
#include <QResizeEvent>

namespace varnock::platform {

PictureSurface::PictureSurface(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage& PictureSurface::canvas()
{
    if (m_erasePending)
        erase();
    ++m_stamp;
    return m_image;
}

void PictureSurface::erase()
{
    m_erasePending = false;
    ++m_stamp;
    if (m_image.isNull())
        return;
    m_image.fill(palette().color(QPalette::Window));
    QPainter painter(&m_image);
    painter.setPen(Qt::black);
    // With a one-pixel pen drawRect() covers one pixel more than the given size, hence the - 1.
    painter.drawRect(0, 0, m_image.width() - 1, m_image.height() - 1);
}

void PictureSurface::invalidate()
{
    m_erasePending = true;
    if (m_servePending)
        return;
    m_servePending = true;
    QMetaObject::invokeMethod(this, &PictureSurface::serve, Qt::QueuedConnection);
}

void PictureSurface::serve()
{
    // Cleared before the handler runs, so an invalidate() made inside it queues another serve().
    m_servePending = false;
    const quint64 before = m_stamp;
    if (m_paintHandler)
        m_paintHandler();
    // An erase still pending means the handler drew nothing; paintEvent() must then show the bare
    // frame.
    if (m_erasePending || m_stamp != before)
        update();
}

void PictureSurface::refresh()
{
    if (!m_paintingAll)
        update();
}

void PictureSurface::resizeEvent(QResizeEvent* event)
{
    // A new QImage has undefined pixels until erase() fills them.
    m_image = QImage(event->size(), QImage::Format_RGB32);
    erase();
}

void PictureSurface::paintEvent(QPaintEvent* event)
{
    m_paintingAll = event->rect() == rect();
    if (m_paintHandler)
        m_paintHandler();
    m_paintingAll = false;
    if (m_erasePending)
        erase();  // nothing drawn: the erase still shows
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);  // sharp blocks on a scaled screen
    painter.drawImage(event->rect(), m_image, event->rect());
}

}  // namespace varnock::platform
