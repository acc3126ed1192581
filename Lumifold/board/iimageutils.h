#ifndef IIMAGEUTILS_H
#define IIMAGEUTILS_H

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QString>

class QPainter;

// Picture helpers of the board. adjustHue tints the pen cursors (drawn in red) towards the
// ink colour; the rest are small picture operations.
class IImageUtils
{
public:
    // Pixels whose hue lies within tolerance degrees of the source colour's hue are shifted by
    // the hue, saturation and lightness difference between source and target; alpha is kept.
    static QImage adjustHue(const QImage &image, const QColor &source, const QColor &target,
                            unsigned int tolerance);

    // Nine-patch: corners unscaled, edges stretched along them, the centre both ways.
    static void drawBkgImage(QPainter &painter, const QRect &rect, int border, int borderHeight,
                             const QImage &image);
    static void drawBkgImage(QPainter &painter, const QRect &rect, int border, int borderHeight,
                             const QImage &image, int left, int top, int right, int bottom);
    static void drawBkgImage(QPainter &painter, const QRect &rect, int border, int borderHeight,
                             const QString &path);

    static QImage drawRoundedSelectFrame(const QImage &image, const QColor &color, int width,
                                         double xRadius, double yRadius);
    // Lightness times factor; without unclamped it is limited to 1, with it a pixel that would
    // pass 1 keeps its colour.
    static QImage adjustBrightness(const QImage &image, bool unclamped, double factor);
    static QImage adjustAlpha(const QImage &image, double factor);
    static QPixmap mirroredPixmap(QPixmap pixmap, bool horizontally, bool vertically);
    static QPixmap pixmapAddPixmap(QPixmap base, double alpha, QPixmap overlay, QPointF pos);
    static QPixmap pixmapAddText(QString path, QString text, bool lowered);

    // Brings value into [min, max] by whole steps of the range's length (at most eleven);
    // below min gives min.
    static double wrapInto(double value, double min, double max);
};

#endif // IIMAGEUTILS_H
