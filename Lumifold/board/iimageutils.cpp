/*
 * Recolours, fades, frames and combines pictures, either pixel by pixel or with QPainter. The
 * functions keep no state, and those returning a picture work on a copy, so the caller's picture
 * stays unchanged. A null picture comes back null or draws nothing. The pixel loops first convert
 * to 32-bit ARGB, because they read each scan line as QRgb values.
 */
#include "board/iimageutils.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

double IImageUtils::wrapInto(double value, double min, double max)
{
    // An empty or reversed range leaves the value as it is; without this check the span could be
    // zero or negative.
    if (!(min < max))
        return value;
    if (value >= min && value <= max)
        return value;
    if (value < min)
        return min;
    // In the range 0 to 1 a value of 1.3 becomes 0.3. The loop is bounded, so a far larger value
    // can stay outside: 20 ends at 9.
    const double span = max - min;
    value -= span;
    for (int i = 0; i < 10 && value > max; ++i)
        value -= span;
    return value;
}

namespace {

// A hue in degrees folded into 0..360 (360 itself stays).
int normaliseDegrees(int v)
{
    // 370 becomes 10 and, below, -10 becomes 350.
    if (v > 360)
        return v % 360;
    if (v < 0)
        return 360 - ((-v) % 360);
    return v;
}

} // namespace

QImage IImageUtils::adjustHue(const QImage &image, const QColor &source, const QColor &target,
                              unsigned int tolerance)
{
    const QColor s = source.toHsl();
    const QColor d = target.toHsl();
    // Whole degrees serve for the window test, while the shifts below use fractions of 1.
    const int sh = s.hslHue();
    const int tol = int(tolerance);
    // With a source hue of 0 and a tolerance of 20 the limits are 340 and 20. The window then
    // wraps, and a hue matches if it is at least 340 or at most 20.
    const int lo = normaliseDegrees(sh - tol);
    const int hi = normaliseDegrees(sh + tol);
    // The window wraps at either end of the circle.
    const bool wraps = sh - tol < 0 || sh + tol > 360;

    const double dHue = d.hslHueF() - s.hslHueF();
    const double dSat = d.hslSaturationF() - s.hslSaturationF();
    const double dLight = d.lightnessF() - s.lightnessF();

    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QColor c = QColor::fromRgba(line[x]).toHsl();
            const int ch = c.hslHue();
            const bool inside = wraps ? (ch >= lo || ch <= hi) : (ch >= lo && ch <= hi);
            if (!inside)
                continue;

            // The hue is a circle: 0.9 shifted by 0.3 gives 1.2, which wraps to 0.2.
            const double h = wrapInto(c.hslHueF() + dHue, 0.0, 1.0);

            // A sum above 1 is replaced by scaling with the ratio of target to source, and a
            // result still above 1 keeps the pixel. With pixel 0.8, source 0.5 and target 0.9 the
            // sum is 1.2 and the ratio gives 1.44, so the pixel stays.
            double sat = c.hslSaturationF() + dSat;
            if (sat > 1.0)
                sat = c.hslSaturationF() * d.hslSaturationF() / s.hslSaturationF();
            if (sat > 1.0)
                continue;
            sat = wrapInto(sat, 0.0, 1.0);

            double light = c.lightnessF() + dLight;
            // Lightness has one more step, which moves the pixel through part of its remaining
            // distance to white. With pixel 0.9, source 0.5 and target 0.7 the sum is 1.1 and the
            // ratio gives 1.26; the last step gives 0.4 * 0.1 + 0.9 = 0.94.
            if (light > 1.0) {
                light = c.lightnessF() * d.lightnessF() / s.lightnessF();
                if (light > 1.0) {
                    light = (d.lightnessF() / s.lightnessF() - 1.0) * (1.0 - c.lightnessF())
                            + c.lightnessF();
                    // An undefined result (NaN) fails this comparison, passes through wrapInto
                    // unchanged and is caught by the finite check below.
                    if (light > 1.0)
                        continue;
                    light = wrapInto(light, 0.0, 1.0);
                }
            } else {
                light = wrapInto(light, 0.0, 1.0);
            }
            // A black or grey source can make the ratios undefined: keep such pixels.
            if (!std::isfinite(h) || !std::isfinite(sat) || !std::isfinite(light))
                continue;
            line[x] = QColor::fromHslF(h, sat, light, c.alphaF()).rgba();
        }
    }
    return result;
}

void IImageUtils::drawBkgImage(QPainter &painter, const QRect &rect, int border, int borderHeight,
                               const QImage &image)
{
    // The target borders also serve as source insets, which is what keeps the corners unscaled.
    // With different insets in the longer overload the corners are scaled too.
    drawBkgImage(painter, rect, border, borderHeight, image, border, borderHeight, border,
                 borderHeight);
}

void IImageUtils::drawBkgImage(QPainter &painter, const QRect &rect, int border, int borderHeight,
                               const QImage &image, int left, int top, int right, int bottom)
{
    if (image.isNull())
        return;
    // Only the size of the rectangle is used: the patches are laid out from the painter's origin,
    // so the caller sets the position through the painter.
    const int w = rect.width();
    const int h = rect.height();
    const int iw = image.width();
    const int ih = image.height();
    const int b = border;
    const int bh = borderHeight;
    // Target and source rectangles of the nine patches, row by row.
    const QRect targets[9] = {
        QRect(0, 0, b, bh), QRect(b, 0, w - 2 * b, bh), QRect(w - b, 0, b, bh),
        QRect(0, bh, b, h - 2 * bh), QRect(b, bh, w - 2 * b, h - 2 * bh), QRect(w - b, bh, b, h - 2 * bh),
        QRect(0, h - bh, b, bh), QRect(b, h - bh, w - 2 * b, bh), QRect(w - b, h - bh, b, bh)};
    const QRect sources[9] = {
        QRect(0, 0, left, top), QRect(left, 0, iw - left - right, top), QRect(iw - right, 0, right, top),
        QRect(0, top, left, ih - top - bottom), QRect(left, top, iw - left - right, ih - top - bottom),
        QRect(iw - right, top, right, ih - top - bottom),
        QRect(0, ih - bottom, left, bottom), QRect(left, ih - bottom, iw - left - right, bottom),
        QRect(iw - right, ih - bottom, right, bottom)};
    // Patches without area are skipped. With a border of 10, a width of 100 leaves 80 for the
    // middle column, while a width of 15 makes it negative and only the outer columns are drawn.
    for (int i = 0; i < 9; ++i)
        if (targets[i].isValid() && sources[i].isValid())
            painter.drawImage(targets[i], image, sources[i]);
}

void IImageUtils::drawBkgImage(QPainter &painter, const QRect &rect, int border, int borderHeight,
                               const QString &path)
{
    // A file that cannot be loaded gives a null image, for which nothing is drawn.
    drawBkgImage(painter, rect, border, borderHeight, QImage(path));
}

QImage IImageUtils::drawRoundedSelectFrame(const QImage &image, const QColor &color, int width,
                                           double xRadius, double yRadius)
{
    QImage result = image.copy();
    if (result.isNull())
        return result;
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    // The inset keeps the stroke inside the picture: a radius of 10 and a width of 2 move the
    // frame in by 7 pixels on each side.
    const int dx = int(xRadius / 2 + width);
    const int dy = int(yRadius / 2 + width);
    painter.drawRoundedRect(QRectF(result.rect().adjusted(dx, dy, -dx, -dy)), xRadius, yRadius,
                            Qt::AbsoluteSize);
    return result;
}

QImage IImageUtils::adjustBrightness(const QImage &image, bool unclamped, double factor)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            // Fully transparent pixels show no colour and are left as they are.
            if (qAlpha(line[x]) == 0)
                continue;
            const QColor c = QColor::fromRgba(line[x]).toHsl();
            double light = c.lightnessF() * factor;
            // Lightness 0.6 with factor 2 gives 1.2: the pixel keeps its colour if unclamped is
            // set and turns white otherwise.
            if (light > 1.0) {
                if (unclamped)
                    continue;
                light = 1.0;
            }
            line[x] = QColor::fromHslF(c.hslHueF(), c.hslSaturationF(), qMax(0.0, light), c.alphaF()).rgba();
        }
    }
    return result;
}

QImage IImageUtils::adjustAlpha(const QImage &image, double factor)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = line[x];
            // The product is cut to a whole number and then limited: alpha 255 with factor 0.5
            // gives 127, and a negative factor gives 0.
            line[x] = qRgba(qRed(p), qGreen(p), qBlue(p), qBound(0, int(qAlpha(p) * factor), 255));
        }
    }
    return result;
}

QPixmap IImageUtils::mirroredPixmap(QPixmap pixmap, bool horizontally, bool vertically)
{
    return QPixmap::fromImage(pixmap.toImage().mirrored(horizontally, vertically));
}

QPixmap IImageUtils::pixmapAddPixmap(QPixmap base, double alpha, QPixmap overlay, QPointF pos)
{
    // Only the base is faded; the overlay is drawn afterwards with its own alpha.
    QImage result = adjustAlpha(base.toImage(), alpha);
    if (!result.isNull()) {
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawPixmap(pos, overlay);
    }
    return QPixmap::fromImage(result);
}

QPixmap IImageUtils::pixmapAddText(QString path, QString text, bool lowered)
{
    QPixmap picture(path);
    if (picture.isNull())
        return picture;
    QPainter painter(&picture);
    QFont font(QStringLiteral("Arial"), 10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::red);
    const QFontMetrics metrics(font);
    const int tw = metrics.horizontalAdvance(text);
    const int th = metrics.height();
    const QRect r = picture.rect();
    // Centres the text by its measured width. In a picture 32 pixels wide the middle is 31 / 2 =
    // 15, so text 10 wide starts at 15 - 5 + 1 = 11. Text wider than the picture starts left of it
    // and is cut on both sides.
    const int x = int(int((r.left() + r.right()) / 2) - tw / 2.0) + 1;
    const int y = int(int((r.top() + r.bottom()) / 2) - th / 2.0) + (lowered ? 3 : 0);
    painter.drawText(QRect(x, y, tw, th), Qt::AlignLeft | Qt::AlignTop, text);
    return picture;
}
