/*
 * Converts pictures between Qt and OpenCV and offers small operations on matrices in
 * blue-green-red order. cvImage2Mat first brings an image into a format a matrix can represent,
 * then either wraps its pixels without copying or converts them; cvMat2Image returns a picture
 * with its own pixels. The operations give an empty matrix for an empty input. The hue, saturation
 * and lightness calls go through the one shared cv::HSL object, so its ranges carry over between
 * them.
 */
#include "iopencvapi.h"

#include <QDebug>
#include <QVector>

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "hsl.h"

namespace {

// Lets a cv::Mat hold a QImage, so the matrix keeps the picture's pixels alive without a copy.
class QImageHolder : public cv::MatAllocator
{
public:
    cv::UMatData *allocate(int dims, const int *sizes, int type, void *data, size_t *step,
                           cv::AccessFlag flags, cv::UMatUsageFlags usage) const override
    {
        // New buffers come from OpenCV's standard allocator; what this class adds is the way a
        // wrapped picture is freed.
        return cv::Mat::getStdAllocator()->allocate(dims, sizes, type, data, step, flags, usage);
    }

    bool allocate(cv::UMatData *data, cv::AccessFlag flags, cv::UMatUsageFlags usage) const override
    {
        return cv::Mat::getStdAllocator()->allocate(data, flags, usage);
    }

    void deallocate(cv::UMatData *data) const override
    {
        if (!data)
            return;
        // Runs when the last matrix over the picture is gone. Deleting the QImage gives up its
        // hold on the pixels, so they must not be freed separately.
        delete static_cast<QImage *>(data->userdata);
        delete data;
    }

    static cv::Mat wrap(QImage image, int type)
    {
        // Each wrapped matrix keeps a pointer to this allocator, so it has to outlive the call.
        static const QImageHolder holder;
        auto *kept = new QImage(std::move(image));
        // bits() detaches when the pixels are shared or read-only, so the matrix never writes
        // into another picture's pixels.
        uchar *bits = kept->bits();
        cv::Mat mat(kept->height(), kept->width(), type, bits, size_t(kept->bytesPerLine()));
        // A matrix built over foreign pixels has no owner record and would never free them.
        // Attaching this one, with a count of 1 for mat itself, makes copies of the matrix count
        // as users.
        auto *u = new cv::UMatData(&holder);
        u->data = u->origdata = bits;
        u->size = size_t(kept->sizeInBytes());
        u->userdata = kept;
        u->refcount = 1;
        mat.u = u;
        return mat;
    }
};

bool isGreyTable(const QVector<QRgb> &table)
{
    // Transparent entries fail the test, because an 8-bit grey picture would lose their alpha. A
    // table without entries passes.
    for (QRgb c : table) {
        if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c) || qAlpha(c) != 255)
            return false;
    }
    return true;
}

bool isIdentityGreyTable(const QVector<QRgb> &table)
{
    // Stricter than isGreyTable: entry i must be opaque grey i, so that the index bytes can serve
    // as pixel values unchanged.
    for (int i = 0; i < table.size(); ++i) {
        if (table[i] != qRgb(i, i, i))
            return false;
    }
    return true;
}

// Brings a picture into one of the formats the conversion lays a matrix over.
QImage toSupportedFormat(QImage image)
{
    switch (image.format()) {
    case QImage::Format_Invalid:
        return QImage();
    case QImage::Format_Grayscale8:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB888:
        return image;
    case QImage::Format_Indexed8:
        // Palette indices are grey values only under the identity grey palette.
        if (isIdentityGreyTable(image.colorTable()))
            return image;
        break;
    default:
        break;
    }

    const bool indexed = image.format() == QImage::Format_Indexed8 ||
                         image.format() == QImage::Format_Mono ||
                         image.format() == QImage::Format_MonoLSB;
    // Palette pictures count as grey when their entries are: a one-bit picture in black and white
    // becomes 8-bit grey with 0 and 255.
    const bool grey = image.format() == QImage::Format_Grayscale16 ||
                      (indexed && isGreyTable(image.colorTable()));
    if (grey)
        return image.convertToFormat(QImage::Format_Grayscale8);
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                         : QImage::Format_RGB888);
}

} // namespace

QImage IOpencvApi::cvMat2Image(cv::Mat mat)
{
    if (mat.empty())
        return QImage();

    switch (mat.type()) {
    case CV_8UC1: {
        QImage image(mat.cols, mat.rows, QImage::Format_Indexed8);
        QVector<QRgb> table(256);
        for (int i = 0; i < 256; ++i)
            table[i] = qRgb(i, i, i);
        image.setColorTable(table);
        // Copied row by row because the row lengths differ: QImage pads rows to 4 bytes, so 5
        // columns take 8 bytes, while a matrix may pack them.
        for (int y = 0; y < mat.rows; ++y)
            memcpy(image.scanLine(y), mat.ptr(y), size_t(mat.cols));
        return image;
    }
    case CV_8UC3: {
        // A read-only view, so the swap makes a new picture instead of swapping the matrix.
        const QImage view(mat.data, mat.cols, mat.rows, qsizetype(mat.step), QImage::Format_RGB888);
        return view.rgbSwapped();
    }
    case CV_8UC4: {
        // RGB32 ignores the fourth byte, so the result is opaque. The view only borrows the
        // matrix's pixels; the copy makes the result independent of it.
        const QImage view(mat.data, mat.cols, mat.rows, qsizetype(mat.step), QImage::Format_RGB32);
        return view.copy();
    }
    default:
        qDebug() << "ERROR: Mat could not be converted to QImage.";
        return QImage();
    }
}

QImage IOpencvApi::cvMat2Thumbnail(const cv::Mat &mat, QSize size, bool alpha)
{
    const int channels = mat.channels();
    if (mat.empty() || size.isEmpty() || mat.depth() != CV_8U || (channels != 1 && channels != 3 && channels != 4))
        return QImage();
    // A picture many times the thumbnail's size is first averaged over whole cells of a power of
    // two (OpenCV's fast path); the last step averages the areas the thumbnail's pixels cover.
    cv::Mat small = mat;
    int cell = 1;
    // Stops while the reduced picture is still at least twice the thumbnail: 4000 x 3000 for 200 x
    // 150 gives cell = 8, so 500 x 375 is left for the final step. The size was checked to be
    // positive, so the loop ends.
    while (mat.cols / (4 * cell) >= size.width() && mat.rows / (4 * cell) >= size.height())
        cell *= 2;
    if (cell > 1)
        cv::resize(mat, small, cv::Size(), 1.0 / cell, 1.0 / cell, cv::INTER_AREA);
    if (small.cols != size.width() || small.rows != size.height())
        cv::resize(small, small, cv::Size(size.width(), size.height()), 0, 0, cv::INTER_AREA);
    alpha = alpha && channels == 4;
    QImage thumbnail(size, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (thumbnail.isNull())
        return QImage();
    // Lies over the thumbnail's own pixels. The calls below produce exactly this size and type, so
    // OpenCV writes in place instead of allocating a new buffer.
    cv::Mat view(thumbnail.height(), thumbnail.width(), CV_8UC4, thumbnail.bits(), size_t(thumbnail.bytesPerLine()));
    if (channels == 1)
        cv::cvtColor(small, view, cv::COLOR_GRAY2BGRA);
    else if (channels == 3)
        cv::cvtColor(small, view, cv::COLOR_BGR2BGRA);
    else
        small.copyTo(view);
    // The premultiplied format needs colours no larger than their alpha, so they are capped, not
    // multiplied: blue 103 with alpha 100 becomes 100. Without alpha the fourth byte is set to
    // opaque.
    if (channels == 4) {
        for (int y = 0; y < view.rows; ++y) {
            auto *p = view.ptr<cv::Vec4b>(y);
            for (int x = 0; x < view.cols; ++x) {
                if (!alpha)
                    p[x][3] = 255;
                else
                    for (int c = 0; c < 3; ++c)
                        p[x][c] = std::min(p[x][c], p[x][3]);
            }
        }
    }
    return thumbnail;
}

cv::Mat IOpencvApi::cvImage2Mat(QImage image)
{
    // Moved, not copied, through to the wrapper: another reference to the pixels would force
    // bits() to duplicate them. A null image ends as an empty matrix.
    QImage supported = toSupportedFormat(std::move(image));
    switch (supported.format()) {
    case QImage::Format_Indexed8:
    case QImage::Format_Grayscale8:
        return QImageHolder::wrap(std::move(supported), CV_8UC1);
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return QImageHolder::wrap(std::move(supported), CV_8UC4);
    case QImage::Format_RGB888: {
        // Used for reading only, so the const cast writes nothing. The converted matrix owns its
        // pixels and does not need the image after the return.
        const cv::Mat view(supported.height(), supported.width(), CV_8UC3,
                           const_cast<uchar *>(supported.constBits()),
                           size_t(supported.bytesPerLine()));
        cv::Mat bgr;
        cv::cvtColor(view, bgr, cv::COLOR_RGB2BGR);
        return bgr;
    }
    default:
        return cv::Mat();
    }
}

cv::Mat IOpencvApi::cvImageView(QImage &image)
{
    // The matrix does not own the pixels: the image must outlive it and stay unchanged in size and
    // format. Formats that do not have four bytes per pixel give an empty matrix.
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // bits() detaches a shared picture, so only this one is drawn on.
        return cv::Mat(image.height(), image.width(), CV_8UC4, image.bits(), size_t(image.bytesPerLine()));
    default:
        return cv::Mat();
    }
}

cv::Mat IOpencvApi::cvGrayscaleImage(cv::Mat mat)
{
    cv::Mat grey;
    switch (mat.channels()) {
    case 1:
        if (!mat.empty())
            grey = mat.clone();
        break;
    case 3:
        if (!mat.empty())
            cv::cvtColor(mat, grey, cv::COLOR_BGR2GRAY);
        break;
    case 4:
        if (!mat.empty())
            cv::cvtColor(mat, grey, cv::COLOR_BGRA2GRAY);
        break;
    default:
        break;
    }
    return grey;
}

cv::Mat IOpencvApi::cvBlackWhiteImage(cv::Mat mat)
{
    cv::Mat grey = cvGrayscaleImage(mat);
    cv::Mat result;
    // Strictly above 100 becomes white: 100 gives 0, 101 gives 255.
    if (!grey.empty())
        cv::threshold(grey, result, 100, 255, cv::THRESH_BINARY);
    return result;
}

cv::Mat IOpencvApi::cvAlphaBetaImage(cv::Mat mat, int a, int b)
{
    cv::Mat result;
    // Contrast factor and offset: a = 5, b = -2 turns 100 into 150 - 20 = 130, while 200 would
    // give 280 and stops at 255 in an 8-bit picture. A fourth channel is changed as well.
    if (!mat.empty())
        mat.convertTo(result, -1, 1 + 0.1 * a, 10.0 * b);
    return result;
}

cv::Mat IOpencvApi::cvHSLImage(cv::Mat mat, int h, int s, int l)
{
    // Scales steps to degrees and per cent: 10 means 180 degrees of hue or 100 per cent.
    // cvHSLSetting must use the same factors for band-wise work to match.
    return cv::HSL::instance()->adjust(mat, 18 * h, 10 * s, 10 * l);
}

cv::HSLSetting IOpencvApi::cvHSLSetting(int h, int s, int l)
{
    return cv::HSL::instance()->setting(18 * h, 10 * s, 10 * l);
}

cv::Mat IOpencvApi::cvBitwise_not(cv::Mat mat)
{
    cv::Mat result;
    // Inverts every channel, a fourth one included.
    if (!mat.empty())
        cv::bitwise_not(mat, result);
    return result;
}

cv::Mat IOpencvApi::cvSharpenImage(cv::Mat mat)
{
    cv::Mat grey = cvGrayscaleImage(mat);
    cv::Mat result;
    if (grey.empty())
        return result;
    // The weights sum to 1, so even areas keep their grey value and only differences to the four
    // neighbours are amplified.
    const cv::Mat kernel = (cv::Mat_<float>(3, 3) << 0, -1, 0, -1, 5, -1, 0, -1, 0);
    cv::filter2D(grey, result, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_DEFAULT);
    return result;
}

cv::Mat IOpencvApi::cvSharpenImage(cv::Mat mat, int n)
{
    // Returns the input itself, sharing its pixels, whereas other values of n give a new matrix.
    if (n == 0 || mat.empty())
        return mat;
    cv::Mat result;
    if (n >= 1) {
        // The weights sum to 0.8 + 0.1n, so n also changes brightness: even areas are kept at n =
        // 2 and get lighter above it.
        const float centre = static_cast<float>(4.8 + 0.1 * n);
        const cv::Mat kernel = (cv::Mat_<float>(3, 3) << 0, -1, 0, -1, centre, -1, 0, -1, 0);
        cv::filter2D(mat, result, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_DEFAULT);
    } else {
        // Negative values blur along the row only: -10 averages 15 pixels, while -1 gives a width
        // of 1, which changes nothing.
        const int width = static_cast<int>(-n * 0.1 * 15);
        cv::blur(mat, result, cv::Size(width, 1), cv::Point(-1, -1), cv::BORDER_DEFAULT);
    }
    return result;
}
