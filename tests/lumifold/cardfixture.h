#ifndef CARDFIXTURE_H
#define CARDFIXTURE_H

// Camera frames drawn in code: light cards on a dark desk, and the outline colour read back.

#include <QImage>
#include <QPointF>
#include <QRgb>

#include <vector>

#include <opencv2/imgproc.hpp>

#include "camera/iabstractcamera.h"
#include "camera/icamerainfo.h"

namespace CardFixture {

// An RGB32 frame of this size with the cards drawn on it.
inline QImage cardFrame(const QSize &size, const std::vector<cv::RotatedRect> &cards)
{
    QImage image(size, QImage::Format_RGB32);
    cv::Mat mat(size.height(), size.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
    mat.setTo(cv::Scalar(45, 48, 50, 255));
    for (const cv::RotatedRect &card : cards) {
        cv::Point2f pts[4];
        card.points(pts);
        std::vector<cv::Point> poly;
        for (const cv::Point2f &p : pts)
            poly.emplace_back(cvRound(p.x), cvRound(p.y));
        cv::fillConvexPoly(mat, poly, cv::Scalar(215, 220, 222, 255), cv::LINE_8);
    }
    return image;
}

inline cv::Mat view(QImage &image)
{
    return cv::Mat(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
}

// The outline colour survives no JPEG coding: frames are checked after decoding only.
inline bool isOutline(QRgb p)
{
    const cv::Scalar c = IAbstractCamera::OutlineColor;
    return qAbs(qBlue(p) - int(c[0])) <= 2 && qAbs(qGreen(p) - int(c[1])) <= 2 && qAbs(qRed(p) - int(c[2])) <= 2;
}

inline int outlinePixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            n += isOutline(line[x]) ? 1 : 0;
    }
    return n;
}

// Whether the outline colour lies within a pixel or two of this point.
inline bool outlineNear(const QImage &image, const QPointF &p)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint q(int(p.x()) + dx, int(p.y()) + dy);
            if (image.rect().contains(q) && isOutline(image.pixel(q)))
                return true;
        }
    return false;
}

inline QPointF middle(const QPointF &a, const QPointF &b)
{
    return (a + b) / 2.0;
}

// The card's corners, in no particular order.
inline std::vector<QPointF> corners(const cv::RotatedRect &card)
{
    cv::Point2f pts[4];
    card.points(pts);
    std::vector<QPointF> result;
    for (const cv::Point2f &p : pts)
        result.emplace_back(p.x, p.y);
    return result;
}

// Whether every corner of the outline is within tolerance of a corner of the card, and the
// other way round.
inline bool matches(const AutoEdgeData &outline, const std::vector<QPointF> &card, double tolerance)
{
    if (outline.points.size() != 4)
        return false;
    auto near = [tolerance](const QPointF &a, const QPointF &b) { return QLineF(a, b).length() <= tolerance; };
    for (const QPointF &p : outline.points) {
        bool found = false;
        for (const QPointF &c : card)
            found = found || near(p, c);
        if (!found)
            return false;
    }
    for (const QPointF &c : card) {
        bool found = false;
        for (const QPointF &p : outline.points)
            found = found || near(p, c);
        if (!found)
            return false;
    }
    return true;
}

} // namespace CardFixture

#endif // CARDFIXTURE_H
