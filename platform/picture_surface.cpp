#include "picture_surface.h"

#include <QPainter>
#include <QResizeEvent>

namespace platform {

PictureSurface::PictureSurface(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureSurface::erase()
{
    if (m_image.isNull())
        return;
    m_image.fill(palette().color(QPalette::Window));
    QPainter painter(&m_image);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, m_image.width() - 1, m_image.height() - 1);
}

void PictureSurface::resizeEvent(QResizeEvent* event)
{
    m_image = QImage(event->size(), QImage::Format_RGB32);
    erase();
}

void PictureSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), m_image, event->rect());
}

}  // namespace platform
