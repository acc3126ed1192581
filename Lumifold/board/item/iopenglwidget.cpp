#include "board/item/iopenglwidget.h"

#include <QPainter>

IOpenglWidget::IOpenglWidget(const QSize &size, QWidget *parent) : QOpenGLWidget(parent)
{
    setFixedSize(size);
}

void IOpenglWidget::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void IOpenglWidget::setSize(const QSize &size)
{
    setFixedSize(size);
    update();
}

void IOpenglWidget::runCopyImage()
{
    m_image = m_image.copy();
    update();
}

// Drawn in paintGL rather than before the base paint event: the frame buffer may be
// discarded before paintGL runs, which would lose anything painted earlier.
void IOpenglWidget::paintGL()
{
    QPainter painter(this);
    if (m_image.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.drawImage(rect(), m_image);
}
