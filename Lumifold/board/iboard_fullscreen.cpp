// The board's full-screen camera view: the picture enlarged to the primary screen and back.
#include "board/iboard.h"

#include <QGuiApplication>
#include <QScreen>

void IBoard::showFullScreenCamera()
{
    if (!parentWidget())
        return;
    m_fullScreen = !m_fullScreen;
    if (m_fullScreen) {
        // The camera size a is fitted into the view less its margins (c), then c into the screen
        // (d). With no margin, 1920 by 1080 in a 960 by 600 view gives 960 by 540; on a 1920 by
        // 1080 screen the factor is 2.
        const QSize a = m_cameraResolution.toSize();
        const int m = m_padding[0];
        const QSize b(int(m_cameraShowSize.width()) - 2 * m, int(m_cameraShowSize.height()) - 2 * m);
        const QSize c = a.scaled(b, Qt::KeepAspectRatio);
        QSize screen = m_screenSize.toSize();
        if (const QScreen *primary = QGuiApplication::primaryScreen())
            screen = primary->size();
        const QSize d = c.scaled(screen, Qt::KeepAspectRatio);
        const double factor = c.width() > 0 ? double(d.width()) / c.width() : 1.0;

        // Zoom, rotation and picture position must be read before setTransform replaces them.
        m_savedScale = scaleValue();
        m_savedRotation = rotateValue();
        const QPoint p = m_videoElement ? mapFromScene(m_videoElement->pos()) : QPoint();
        m_savedVideoX = p.x();
        m_savedVideoY = p.y();

        QTransform t;
        t.scale(factor, factor);
        t.rotate(m_savedRotation);
        setTransform(t);
        if (m_videoElement)
            centerOn(m_videoElement);
    } else {
        // Reset first, so that p is measured without zoom or rotation. As translate is called
        // before rotate and scale, it acts last on a point, and the shift counts in view pixels.
        resetTransform();
        const QPoint p = m_videoElement ? mapFromScene(m_videoElement->pos()) : QPoint();
        QTransform t;
        t.translate(m_savedVideoX - p.x(), m_savedVideoY - p.y());
        t.rotate(m_savedRotation);
        t.scale(m_savedScale, m_savedScale);
        setTransform(t);
    }
    emit sgIsFullScreen(m_fullScreen);
    m_fullScreen2 = false;
}
