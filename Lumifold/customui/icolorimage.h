#ifndef ICOLORIMAGE_H
#define ICOLORIMAGE_H

#include <QImage>
#include <QWidget>

// Paints the colour spectrum: hues left to right, fading to white over the top fifth and to black
// over the bottom fifth. Renders it into a picture of any size.
class IColorImage : public QWidget
{
    Q_OBJECT
public:
    // The process-wide renderer, never shown; destroyed when the application ends.
    static IColorImage *instance();

    virtual QImage getRGBImage(const QSize &size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    explicit IColorImage(QWidget *parent = nullptr);
};

#endif // ICOLORIMAGE_H
