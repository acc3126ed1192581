#include "iimagetansformthread.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

QRectF IImageTansformThread::scaleRect(QRectF rect, double xScale, double yScale)
{
    const double x = rect.x() < 0 ? 0 : rect.x() * xScale;
    const double y = rect.y() < 0 ? 0 : rect.y() * yScale;
    return QRectF(x, y, rect.width() * xScale, rect.height() * yScale);
}

QPointF IImageTansformThread::scalePoint(QPointF point, double xScale, double yScale)
{
    return QPointF(point.x() * xScale, point.y() * yScale);
}

// A point on or beyond the box edge lands one pixel inside it.
QPoint IImageTansformThread::limitMaxMin(QPointF point, int xMin, int xMax, int yMin, int yMax)
{
    double x = point.x(), y = point.y();
    if (x <= xMin)
        x = xMin + 1;
    else if (x >= xMax)
        x = xMax - 1;
    if (y <= yMin)
        y = yMin + 1;
    else if (y >= yMax)
        y = yMax - 1;
    return QPoint(int(x), int(y));
}

namespace {

// cv::rotate of a quarter turn into dst (of the turned size), tile by tile: a whole-picture
// transpose writes every pixel to another row, which costs a cache and page miss each on large
// pictures.
void rotateInto(const cv::Mat &src, cv::Mat dst, int code)
{
    if (code < 0) {
        src.copyTo(dst);
        return;
    }
    if (code == cv::ROTATE_180) {
        cv::flip(src, dst, -1);
        return;
    }
    const int tile = 64;
    cv::parallel_for_(cv::Range(0, (src.rows + tile - 1) / tile), [&](const cv::Range &range) {
        cv::Mat transposed;
        for (int i = range.start; i < range.end; ++i) {
            const int r0 = i * tile, th = std::min(tile, src.rows - r0);
            for (int c0 = 0; c0 < src.cols; c0 += tile) {
                const int tw = std::min(tile, src.cols - c0);
                cv::transpose(src(cv::Rect(c0, r0, tw, th)), transposed);
                // Clockwise: source row r goes to column rows - 1 - r; counter-clockwise: source
                // column c goes to row cols - 1 - c.
                if (code == cv::ROTATE_90_CLOCKWISE)
                    cv::flip(transposed, dst(cv::Rect(src.rows - r0 - th, c0, th, tw)), 1);
                else
                    cv::flip(transposed, dst(cv::Rect(r0, src.cols - c0 - tw, th, tw)), 0);
            }
        }
    });
}

// A turn by a multiple of 90 degrees with a whole-pixel shift samples every source pixel exactly
// once, with no interpolation: moving the pixels gives what the bilinear warp gives (the warp's
// own inverse and fixed-point rounding are followed to decide), in a fraction of its time. False
// for any other matrix.
bool quarterTurn(const cv::Mat &src, const cv::Mat &forward, cv::Size size, cv::Mat &dst)
{
    double m[6];
    for (int i = 0; i < 6; ++i)
        m[i] = forward.at<float>(i / 3, i % 3);
    // The destination-to-source map, inverted as warpAffine inverts it.
    double d = m[0] * m[4] - m[1] * m[3];
    d = d != 0 ? 1. / d : 0;
    const double a11 = m[4] * d, a22 = m[0] * d;
    m[0] = a11;
    m[1] *= -d;
    m[3] *= -d;
    m[4] = a22;
    const double b1 = -m[0] * m[2] - m[1] * m[5];
    const double b2 = -m[3] * m[2] - m[4] * m[5];
    m[2] = b1;
    m[5] = b2;
    // Whole numbers closely enough that no fixed-point sample of the picture lands off a pixel.
    int k[6];
    for (int i = 0; i < 6; ++i) {
        k[i] = int(std::lround(m[i]));
        if (std::fabs(m[i] - k[i]) > 1e-9)
            return false;
    }
    // dst(x, y) = src(k0 x + k1 y + k2, k3 x + k4 y + k5); cv::rotate's result R maps the same
    // way with offsets (c0, f0), so dst(x, y) = R(x + ox, y + oy).
    int code, c0, f0;
    if (k[0] == 1 && k[1] == 0 && k[3] == 0 && k[4] == 1) {
        code = -1, c0 = 0, f0 = 0;
    } else if (k[0] == 0 && k[1] == 1 && k[3] == -1 && k[4] == 0) {
        code = cv::ROTATE_90_CLOCKWISE, c0 = 0, f0 = src.rows - 1;
    } else if (k[0] == 0 && k[1] == -1 && k[3] == 1 && k[4] == 0) {
        code = cv::ROTATE_90_COUNTERCLOCKWISE, c0 = src.cols - 1, f0 = 0;
    } else if (k[0] == -1 && k[1] == 0 && k[3] == 0 && k[4] == -1) {
        code = cv::ROTATE_180, c0 = src.cols - 1, f0 = src.rows - 1;
    } else {
        return false;
    }
    const int dc = k[2] - c0, df = k[5] - f0;
    const cv::Point offset(k[0] * dc + k[3] * df, k[1] * dc + k[4] * df);
    const bool quarter = code == cv::ROTATE_90_CLOCKWISE || code == cv::ROTATE_90_COUNTERCLOCKWISE;
    const cv::Size turnedSize = quarter ? cv::Size(src.rows, src.cols) : src.size();
    const cv::Rect whole(0, 0, size.width, size.height);
    const cv::Rect inside = cv::Rect(-offset.x, -offset.y, turnedSize.width, turnedSize.height) & whole;
    dst.create(size, src.type());
    // Outside the turned picture the warp's constant border is black.
    if (inside != whole)
        dst.setTo(cv::Scalar::all(0));
    if (inside.empty())
        return true;
    // The part R(part) of the turned picture that lands inside, from the source part it comes from.
    const cv::Rect part = inside + offset;
    cv::Rect from;
    if (code == cv::ROTATE_90_CLOCKWISE)
        from = cv::Rect(part.y, src.rows - part.x - part.width, part.height, part.width);
    else if (code == cv::ROTATE_90_COUNTERCLOCKWISE)
        from = cv::Rect(src.cols - part.y - part.height, part.x, part.height, part.width);
    else if (code == cv::ROTATE_180)
        from = cv::Rect(src.cols - part.x - part.width, src.rows - part.y - part.height, part.width, part.height);
    else
        from = part;
    rotateInto(src(from), dst(inside), code);
    return true;
}

} // namespace

cv::Mat IImageTansformThread::rotateExact(const cv::Mat &mat, int code)
{
    cv::Mat out;
    rotateExact(mat, out, code);
    return out;
}

void IImageTansformThread::rotateExact(const cv::Mat &mat, cv::Mat &out, int code)
{
    if (mat.empty()) {
        out.release();
        return;
    }
    // Turning into the picture's own memory would read pixels already moved.
    if (out.data && out.datastart < mat.dataend && mat.datastart < out.dataend)
        out.release();
    const bool quarter = code == cv::ROTATE_90_CLOCKWISE || code == cv::ROTATE_90_COUNTERCLOCKWISE;
    out.create(quarter ? cv::Size(mat.rows, mat.cols) : mat.size(), mat.type());
    rotateInto(mat, out, code);
}

cv::Mat IImageTansformThread::rotateImage(cv::Mat mat, double angle)
{
    if (mat.empty())
        return cv::Mat();
    const double rad = -angle * M_PI / 180.0;
    const double s = std::fabs(std::sin(rad)), c = std::fabs(std::cos(rad));
    const int wn = int(mat.cols * c + mat.rows * s);
    const int hn = int(mat.rows * c + mat.cols * s);
    cv::Mat m;
    cv::getRotationMatrix2D(cv::Point2f(float(mat.cols / 2), float(mat.rows / 2)), -angle, 1.0).convertTo(m, CV_32F);
    m.at<float>(0, 2) += float((wn - mat.cols) / 2);
    m.at<float>(1, 2) += float((hn - mat.rows) / 2);
    cv::Mat out;
    if (!quarterTurn(mat, m, cv::Size(wn, hn), out))
        cv::warpAffine(mat, out, m, cv::Size(wn, hn), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    return out;
}

cv::Mat IImageTansformThread::BorderTrim(cv::Mat picture, const AutoEdgeData &outline, QSize size, double xScale,
                                         double yScale)
{
    if (outline.points.size() < 4 || picture.empty())
        return cv::Mat();
    QPointF c[4];
    std::vector<cv::Point> clamped;
    for (int i = 0; i < 4; ++i) {
        c[i] = scalePoint(outline.points.at(i), xScale, yScale);
        const QPoint q = limitMaxMin(c[i], 0, size.width(), 0, size.height());
        clamped.emplace_back(q.x(), q.y());
    }
    // Clipped to the picture: a capture size larger than the picture must not reach outside it.
    const cv::Rect r = cv::boundingRect(clamped) & cv::Rect(0, 0, picture.cols, picture.rows);
    if (r.empty())
        return cv::Mat();
    const cv::Mat crop = picture(r);
    const cv::Mat rot = rotateImage(crop, outline.angle);

    const int x = int(((rot.cols - crop.cols) / 2) - r.x + c[1].x());
    const int y = int(((rot.rows - crop.rows) / 2) - r.y + c[1].y());
    const int cx = rot.cols / 2, cy = rot.rows / 2;
    const double phi = outline.angle * 3.141592653589793 / 180.0;
    const double dx = x - cx, dy = y - cy;
    const int x0 = std::max(0, int(cx + dx * std::cos(phi) - dy * std::sin(phi)));
    const int y0 = std::max(0, int(cy + dx * std::sin(phi) + dy * std::cos(phi)));

    double width = std::hypot(c[2].x() - c[0].x(), c[2].y() - c[0].y());
    double height = std::hypot(c[1].x() - c[0].x(), c[1].y() - c[0].y());
    if (x0 + width > rot.cols)
        width = rot.cols - x0;
    if (y0 + height > rot.rows)
        height = rot.rows - y0;
    const cv::Rect region = cv::Rect(x0, y0, int(width), int(height)) & cv::Rect(0, 0, rot.cols, rot.rows);
    if (region.empty())
        return cv::Mat();
    cv::Mat result = rot(region);
    if (outline.angle > 45)
        result = rotateImage(result, -90);
    return result;
}

QString IImageTansformThread::rightPagePath(const QString &leftPath)
{
    const int slash = leftPath.lastIndexOf('/');
    QString name = leftPath.mid(slash + 1);
    // The page mark ends the base name, before a clash counter "(n)" if any: a "-l" of the
    // prefix ("my-lib") stays.
    static const QRegularExpression mark(QStringLiteral("-l(\\(\\d+\\))?(\\.[^.]*)?$"));
    const QRegularExpressionMatch m = mark.match(name);
    if (m.hasMatch())
        name[m.capturedStart() + 1] = QLatin1Char('r');
    else
        name.replace(QLatin1String("-l"), QLatin1String("-r"));
    return leftPath.left(slash + 1) + name;
}
