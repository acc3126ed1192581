#ifndef IREADASSISTFRAME_H
#define IREADASSISTFRAME_H

#include <QImage>
#include <QList>
#include <QRect>
#include <QWidget>

class IApplication;
class QLabel;

// A reading aid over the visualizer's picture. Style 1 is a line under the pointer with a
// yellow band above it and a magnifier on a left click; style 2 is a black mask with a window
// above the pointer. Right clicks step through the band or window heights.
class IReadAssistFrame : public QWidget
{
    Q_OBJECT
public:
    IReadAssistFrame(IApplication *app, QWidget *parent = nullptr);

    void setGeometryx(const QRect &rect);
    // True steps the style: off, line, mask, off.
    virtual void setFrameVisible(const bool &visible);
    bool isNeedZoom() const;
    void setZoomPicture(const QImage &frame);
    void doZoom();
    void adjustZoomPos();

    int style() const { return m_style; }
    int lineY() const { return m_lineY; }
    int bandHeight() const { return m_height; }
    QLabel *magnifier() const { return m_magnifier; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int m_lineY = 0;
    int m_height = 0;
    IApplication *m_app = nullptr;
    int m_style = 0;
    int m_heightIndex = 0;
    QList<int> m_lineHeights{0, 90, 120, 150};
    QList<int> m_maskHeights{50, 65, 95};
    QLabel *m_magnifier = nullptr;
};

#endif // IREADASSISTFRAME_H
