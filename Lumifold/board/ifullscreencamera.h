#ifndef IFULLSCREENCAMERA_H
#define IFULLSCREENCAMERA_H

#include <QImage>
#include <QLabel>

// A frameless window on top that shows the camera picture with the board's annotations over it;
// a left double click closes it.
class IFullScreenCamera : public QLabel
{
    Q_OBJECT
public:
    explicit IFullScreenCamera(QWidget *parent = nullptr);

    void setBoardRenderImg(const QImage &image) { m_boardImage = image; }
    QImage boardRenderImg() const { return m_boardImage; }
    // The camera picture turned by the angle in degrees with the board picture drawn over it.
    void setPixmapx(const QImage &image, const double &angle);

signals:
    void sgShutDown();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage m_boardImage;
};

#endif // IFULLSCREENCAMERA_H
