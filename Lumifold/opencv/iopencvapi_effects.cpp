// Effects, geometry, edge drawing and YUV helpers of the toolkit.

#include "iopencvapi.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QThread>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "pages/BorderDetectFun.h"

// The median filter runs first because the Laplacian also answers to single noisy pixels, which
// would become dots in the sketch. Its window of 7 needs 8-bit input, as the grey matrix is.
cv::Mat IOpencvApi::cvSketchImage(cv::Mat mat)
{
    cv::Mat grey = cvGrayscaleImage(mat);
    if (grey.empty())
        return grey;
    cv::Mat blurred, edges, result;
    cv::medianBlur(grey, blurred, 7);
    // The 8-bit result clips negative responses to 0, so one side of an edge is kept: -300 is
    // stored as 0 and 300 as 255. The inverted threshold then turns 128 and above black, the rest
    // white.
    cv::Laplacian(blurred, edges, CV_8U, 5, 1, 0, cv::BORDER_DEFAULT);
    cv::threshold(edges, result, 127, 255, cv::THRESH_BINARY_INV);
    return result;
}

// Each inner byte becomes the pixel to the lower right minus the pixel to the left, plus 128, so
// flat areas stay at 128. A picture with fewer than three rows or columns has no inner pixels and
// comes out evenly grey.
cv::Mat IOpencvApi::cvEmbossImage(cv::Mat mat)
{
    if (mat.empty() || mat.depth() != CV_8U)
        return cv::Mat();
    const int cn = mat.channels();
    // The outer frame has no full neighbourhood: it stays at the relief's middle grey.
    cv::Mat relief(mat.size(), mat.type(), cv::Scalar::all(128));
    for (int y = 1; y < mat.rows - 1; ++y) {
        const uchar *here = mat.ptr<uchar>(y);
        const uchar *below = mat.ptr<uchar>(y + 1);
        uchar *out = relief.ptr<uchar>(y);
        for (int x = 1; x < mat.cols - 1; ++x) {
            for (int c = 0; c < cn; ++c) {
                // Computed in int, so the sum can leave the byte range before it is clipped: 200 -
                // 50 + 128 = 278 gives 255, and 50 - 200 + 128 = -22 gives 0.
                const int value = below[(x + 1) * cn + c] - here[(x - 1) * cn + c] + 128;
                out[x * cn + c] = cv::saturate_cast<uchar>(value);
            }
        }
    }
    return cvGrayscaleImage(relief);
}

// Angles are not normalised: -90 or 450 returns the input, which shares its pixels with the
// caller, while the three turns give a matrix of their own.
cv::Mat IOpencvApi::cvMatRotate(cv::Mat mat, int const &angle)
{
    if (mat.empty())
        return mat;
    cv::Mat result;
    switch (angle) {
    case 90:
        cv::rotate(mat, result, cv::ROTATE_90_CLOCKWISE);
        return result;
    case 180:
        cv::rotate(mat, result, cv::ROTATE_180);
        return result;
    case 270:
        cv::rotate(mat, result, cv::ROTATE_90_COUNTERCLOCKWISE);
        return result;
    default:
        return mat;
    }
}

namespace {

// The minimum-area rectangle of the picture's largest shape, in the older box form, drawn into
// its pixels (red, 4 pixels wide). False when the picture shows no shape.
bool drawAutoEdge(cv::Mat &mat, float &angle, cv::Point2f corners[4])
{
    cv::Mat grey = IOpencvApi::cvGrayscaleImage(mat);
    if (grey.empty())
        return false;

    cv::Mat binary;
    // Each pixel is compared with the mean of its 27 x 27 surroundings, so uneven light matters
    // less. With offset 0 a pixel equal to the mean turns black, so an evenly coloured picture
    // yields no contour.
    cv::adaptiveThreshold(grey, binary, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY, 27, 0);
    cv::medianBlur(binary, binary, 3);
    // Away from the picture's border, white parts narrower than 5 pixels vanish here; a white
    // square of 9 shrinks to 5, then grows back to 7.
    cv::erode(binary, binary, cv::Mat(), cv::Point(-1, -1), 2);
    cv::dilate(binary, binary, cv::Mat(), cv::Point(-1, -1), 1);

    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(binary, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    if (contours.empty())
        return false;

    size_t largest = 0;
    int largestArea = -1;
    for (size_t i = 0; i < contours.size(); ++i) {
        // Size means the area of the upright bounding box, so a thin outline of 100 by 50 counts
        // as 5000. On a tie the earlier contour stays.
        const int area = cv::boundingRect(contours[i]).area();
        if (area > largestArea) {
            largestArea = area;
            largest = i;
        }
    }

    // Corner order and the one-pixel shift below follow the older box form, as the finders do.
    const cv::RotatedRect box = BorderDetectFun::toLegacyRect(cv::minAreaRect(contours[largest]));
    angle = box.angle;
    box.points(corners);
    // With y growing downwards, the lower of corners 1 and 3 moves down one pixel: for 40 and 90,
    // corner 3 goes to 91. The angle is already taken and does not change.
    if (corners[1].y > corners[3].y)
        corners[1].y += 1;
    else
        corners[3].y += 1;

    for (int i = 0; i < 4; ++i) {
        const cv::Point from(cvRound(corners[i].x), cvRound(corners[i].y));
        const cv::Point to(cvRound(corners[(i + 1) % 4].x), cvRound(corners[(i + 1) % 4].y));
        cv::line(mat, from, to, cv::Scalar(0, 0, 255), 4, cv::LINE_8);
    }
    return true;
}

} // namespace

cv::Mat IOpencvApi::cvAutoEdge(cv::Mat mat)
{
    float angle = 0;
    cv::Point2f corners[4];
    drawAutoEdge(mat, angle, corners);
    return mat;
}

cv::Mat IOpencvApi::cvAutoEdge(cv::Mat mat, float *angle, float *x1, float *y1, float *x2, float *y2,
                               float *x3, float *y3, float *x4, float *y4)
{
    float found = 0;
    cv::Point2f corners[4];
    if (!drawAutoEdge(mat, found, corners))
        return mat;
    // The rectangle as drawn: the box's angle and its corners in drawing order.
    float *xs[4] = {x1, x2, x3, x4};
    float *ys[4] = {y1, y2, y3, y4};
    if (angle)
        *angle = found;
    for (int i = 0; i < 4; ++i) {
        if (xs[i])
            *xs[i] = corners[i].x;
        if (ys[i])
            *ys[i] = corners[i].y;
    }
    return mat;
}

bool IOpencvApi::cvShowImage(QString const &path)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return false;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    // This matrix only points at the file's bytes, so they must stay alive until imdecode has made
    // its own pixels.
    const cv::Mat encoded(1, bytes.size(), CV_8UC1, const_cast<char *>(bytes.constData()));
    const cv::Mat picture = cv::imdecode(encoded, cv::IMREAD_COLOR);
    if (picture.empty())
        return false;

    // One window, reused like a named window.
    static QPointer<QLabel> window;
    // The window deletes itself when closed; the QPointer then turns null and the next call makes
    // a new one.
    if (!window) {
        window = new QLabel;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("image"));
    }
    window->setPixmap(QPixmap::fromImage(cvMat2Image(picture)));
    window->adjustSize();
    window->show();
    return true;
}

unsigned char *IOpencvApi::cvYuv2Rgb(unsigned char *y, unsigned char *u, unsigned char *v,
                                     int width, int height)
{
    if (!y || !u || !v || width <= 0 || height <= 0 || width % 2 || height % 2)
        return nullptr;
    const size_t lumaSize = size_t(width) * size_t(height);
    const size_t chromaSize = lumaSize / 4;
    // The planes lie back to back: a 4 x 4 picture takes 6 rows of 4 bytes, 16 for y, then 4 for u
    // and 4 for v.
    cv::Mat planar(height + height / 2, width, CV_8UC1);
    memcpy(planar.data, y, lumaSize);
    memcpy(planar.data + lumaSize, u, chromaSize);
    memcpy(planar.data + lumaSize + chromaSize, v, chromaSize);

    // Lives until the next call on this thread, so the returned pixels outlive the call.
    thread_local cv::Mat converted;
    cv::cvtColor(planar, converted, cv::COLOR_YUV2BGR_I420);
    return converted.data;
}

bool IOpencvApi::cvYuv2Rgb(unsigned char *source, unsigned char *target, int width, int height)
{
    if (!source || !target || width <= 0 || height <= 0 || width % 2 || height % 2)
        return false;
    const cv::Mat planar(height + height / 2, width, CV_8UC1, source);
    // This header has exactly the size and type of the result, so cvtColor writes straight into
    // target instead of allocating a matrix of its own.
    cv::Mat bgr(height, width, CV_8UC3, target, size_t(width) * 3);
    cv::cvtColor(planar, bgr, cv::COLOR_YUV2BGR_YV12);
    return true;
}
