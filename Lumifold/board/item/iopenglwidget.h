#ifndef IOPENGLWIDGET_H
#define IOPENGLWIDGET_H

#include <QImage>
#include <QOpenGLWidget>

// Shows a camera frame through OpenGL, stretched over the whole widget, at a fixed size.
class IOpenglWidget : public QOpenGLWidget
{
    Q_OBJECT
public:
    IOpenglWidget(const QSize &size, QWidget *parent = nullptr);

    void setImage(const QImage &image);
    void setSize(const QSize &size);
    // Makes the picture a private copy, so it no longer shares the camera's buffer.
    void runCopyImage();
    QImage image() const { return m_image; }

protected:
    void paintGL() override;

private:
    QImage m_image;
};

#endif // IOPENGLWIDGET_H
