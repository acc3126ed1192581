#ifndef ISELECTPREVIEWWIDGET_H
#define ISELECTPREVIEWWIDGET_H

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

class IApplication;

// A transparent overlay over the board's live picture: the user frames an area with the mouse,
// and from the release on every camera frame is cut to that area before the board shows it. A
// click ends the preview. While it shows, the rest of the tool bar is disabled.
class ISelectPreviewWidget : public QWidget
{
    Q_OBJECT
public:
    ISelectPreviewWidget(IApplication *app, QWidget *parent = nullptr);

    void setFrameVisible(const bool &visible);
    // The frame cut to the selection while the preview runs, else the frame itself.
    QImage doSelectPreview(const QImage &frame);

    QRect selection() const { return m_selection; }
    bool previewActive() const { return m_preview; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    IApplication *m_app = nullptr;
    QRect m_selection;
    bool m_dragging = false;
    QPoint m_pressPoint;
    bool m_preview = false;
};

#endif // ISELECTPREVIEWWIDGET_H
