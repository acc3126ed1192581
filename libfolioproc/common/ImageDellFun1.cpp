// ImageDellFun1: construction and interpolation.
#include "ImageDellFun1.h"

#include "BorderDetectFun.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

ImageDellFun1::ImageDellFun1()
{
    // Entry i holds the weight at x = i / 100 in hundredths, truncated towards zero: x = 0.5 gives
    // 0.625 and entry 62, x = 1.5 gives -0.125 and entry -12.
    for (int i = 0; i < 200; ++i)
        m_cubicWeight[i] = static_cast<int>(CatMullRomInterpolation(i * 0.01) * 100);
    // x = 2.00 can be looked up when the fraction rounds up to 1.
    m_cubicWeight[200] = m_cubicWeight[199];
}

// Both cubic pieces are 0 at x = 1 and the outer one is 0 again at x = 2, so the weights have no
// jump. Between 1 and 2 they are negative, which lets imageCubMapped overshoot.
double ImageDellFun1::CatMullRomInterpolation(double x)
{
    x = std::abs(x);
    if (x < 1)
        return 1 - 2 * x * x + x * x * x;
    if (x < 2)
        return 4 - 8 * x + 5 * x * x - x * x * x;
    return 0;
}

void ImageDellFun1::bilinearInterPolate(cv::Mat source, cv::Mat destination, cv::Point target, float x, float y)
{
    CV_Assert(source.type() == CV_8UC3 && destination.type() == CV_8UC3);
    const int x0 = static_cast<int>(x);
    const int y0 = static_cast<int>(y);
    // Tests x and y themselves, because -0.5 truncates to 0 and would pass a test on x0. The right
    // and lower neighbours must exist as well: with 100 columns, x must stay below 99.
    if (!(x >= 0 && y >= 0) || x0 + 1 >= source.cols || y0 + 1 >= source.rows)
        return;
    if (!cv::Rect(0, 0, destination.cols, destination.rows).contains(target))
        return;
    sampleBilinear(source, x, y, destination.at<cv::Vec3b>(target.y, target.x));
}

void ImageDellFun1::imageCubMapped(cv::Mat source, cv::Mat destination, cv::Point target, float x, float y)
{
    CV_Assert(source.type() == CV_8UC3 && destination.type() == CV_8UC3);
    const int x0 = static_cast<int>(x);
    const int y0 = static_cast<int>(y);
    // The 4 x 4 neighbourhood reaches from one pixel before (x0, y0) to two after it.
    if (!(x >= 1 && y >= 1) || x0 + 2 >= source.cols || y0 + 2 >= source.rows)
        return;
    if (!cv::Rect(0, 0, destination.cols, destination.rows).contains(target))
        return;
    const float fx = x - x0;
    const float fy = y - y0;
    // The weights follow the distances from y to the rows y0 - 1 to y0 + 2. For fy = 0.25 the
    // entries 125, 25, 75 and 175 hold -14, 89, 29 and -4, which add up to 100.
    const int rowWeight[4] = {m_cubicWeight[static_cast<int>((fy + 1) * 100)], m_cubicWeight[static_cast<int>(fy * 100)],
                              m_cubicWeight[static_cast<int>((1 - fy) * 100)], m_cubicWeight[static_cast<int>((2 - fy) * 100)]};
    const int colWeight[4] = {m_cubicWeight[static_cast<int>((fx + 1) * 100)], m_cubicWeight[static_cast<int>(fx * 100)],
                              m_cubicWeight[static_cast<int>((1 - fx) * 100)], m_cubicWeight[static_cast<int>((2 - fx) * 100)]};
    const cv::Vec3b* rows[4];
    for (int i = 0; i < 4; ++i)
        rows[i] = source.ptr<cv::Vec3b>(y0 - 1 + i) + (x0 - 1);
    int64_t sum[3] = {0, 0, 0};
    for (int j = 0; j < 4; ++j) {
        int column[3] = {0, 0, 0};
        for (int i = 0; i < 4; ++i)
            for (int c = 0; c < 3; ++c)
                column[c] += rows[i][j][c] * rowWeight[i];
        for (int c = 0; c < 3; ++c)
            sum[c] += static_cast<int64_t>(column[c]) * colWeight[j];
    }
    cv::Vec3b& out = destination.at<cv::Vec3b>(target.y, target.x);
    // Two weights scaled by 100 are multiplied, hence the 10000. Negative weights can take the
    // result below 0 or above 255 near sharp edges, so it is limited before the cast.
    for (int c = 0; c < 3; ++c)
        out[c] = static_cast<uchar>(std::clamp<int64_t>(sum[c] / 10000, 0, 255));
}

void ImageDellFun1::drawCvBox2d(cv::Mat picture, cv::RotatedRect box, int value)
{
    cv::Point2f corners[4];
    box.points(corners);
    std::vector<std::vector<cv::Point>> polygon(1);
    for (const cv::Point2f& c : corners)
        polygon[0].emplace_back(cvRound(c.x), cvRound(c.y));
    cv::fillPoly(picture, polygon, cv::Scalar(value, value, value, 0), cv::LINE_8, 0);
}

cv::Mat ImageDellFun1::cutValidMatBorder(cv::Mat picture, int minCount, int value)
{
    if (picture.empty())
        return cv::Mat();
    CV_Assert(picture.type() == CV_8UC1);
    const int rows = picture.rows;
    const int cols = picture.cols;
    auto rowReaches = [&](int r) {
        const uchar* p = picture.ptr<uchar>(r);
        int count = 0;
        for (int c = 0; c < cols; ++c)
            count += (p[c] == value);
        return count >= minCount;
    };
    auto colReaches = [&](int c) {
        int count = 0;
        for (int r = 0; r < rows; ++r)
            count += (picture.at<uchar>(r, c) == value);
        return count >= minCount;
    };

    // Each bound starts at the picture's edge and moves only when its scan finds a line. If no row
    // reaches minCount, the full height stays.
    int top = 0;
    for (int r = 0; r < rows; ++r)
        if (rowReaches(r)) {
            top = r - 3;
            break;
        }
    int bottom = rows;
    for (int r = rows - 1; r >= 0; --r)
        if (rowReaches(r)) {
            // This is an exclusive end, so + 3 keeps two lines after the last match. With matching
            // rows 20 to 60 of 100, top is 17 and bottom 63, which keeps rows 17 to 62.
            bottom = r + 3;
            break;
        }
    int left = 0;
    for (int c = 0; c < cols; ++c)
        if (colReaches(c)) {
            left = std::max(c - 3, 0);
            break;
        }
    int right = cols;
    for (int c = cols - 1; c >= 0; --c)
        if (colReaches(c)) {
            right = c + 3;
            break;
        }

    top = std::max(top, 0);
    bottom = std::min(bottom, rows);
    right = std::min(right, cols);
    if (top >= bottom || right <= left)
        return cv::Mat();
    return picture(cv::Range(top, bottom), cv::Range(left, right));
}

bool ImageDellFun1::writeWhole(const cv::Mat& picture, const std::string& path, const std::vector<int>& params)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory name, as in out.d/scan, and is no
    // extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::vector<uchar> bytes;
    try {
        if (!cv::imencode(path.substr(dot), picture, bytes, params))
            return false;
    } catch (const cv::Exception&) {
        return false;
    }
    // The temporary file lies beside the target, so the rename stays within one directory. Calls
    // writing the same path share this name and must not overlap.
    const std::string partial = path + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk shows in the stream state tested next. A
        // failed open ends in the same branch.
        out.close();
        if (!out) {
            std::remove(partial.c_str());
            return false;
        }
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

bool ImageDellFun1::cutAndSaveImageByCvBox(cv::Mat picture, cv::RotatedRect box, const std::string& path)
{
    // The quarter-turn rule below reads the older box form (-90 <= angle < 0).
    box = BorderDetectFun::toLegacyRect(box);
    float angle = box.angle;
    int rowHalf;
    int colHalf;
    // Below -45 degrees the box is turned by angle + 90 instead, which keeps the turn within 45
    // degrees and swaps width and height. A 200 x 100 box at -80 turns by 10 and comes out 200
    // rows high and 100 columns wide.
    if (angle < -45) {
        angle += 90;
        rowHalf = static_cast<int>(box.size.width) / 2;
        colHalf = static_cast<int>(box.size.height) / 2;
    } else {
        rowHalf = static_cast<int>(box.size.height) / 2;
        colHalf = static_cast<int>(box.size.width) / 2;
    }

    cv::Mat upright(picture.size(), CV_8UC3, cv::Scalar::all(0));
    // Turning about the box centre leaves that centre where it was, so the cut below can be
    // measured from box.center.
    cv::warpAffine(picture, upright, rotationMatrix32(box.center, angle), upright.size(), cv::INTER_LINEAR,
                   cv::BORDER_CONSTANT, cv::Scalar::all(0));

    const float cx = box.center.x;
    const float cy = box.center.y;
    const int rowStart = (cy - rowHalf < 0) ? 0 : static_cast<int>(cy - rowHalf);
    const int rowEnd = std::min(static_cast<int>(cy + rowHalf), picture.rows);
    const int colStart = (cx - colHalf <= 0) ? 0 : static_cast<int>(cx - colHalf);
    const int colEnd = std::min(static_cast<int>(cx + colHalf), picture.cols);
    // A box wholly outside the picture, or with a side under two pixels, leaves nothing to cut,
    // and no file is written.
    if (rowEnd <= rowStart || colEnd <= colStart)
        return false;
    return writeWhole(upright(cv::Range(rowStart, rowEnd), cv::Range(colStart, colEnd)), path);
}

void ImageDellFun1::copyMatRoiToOtherMat(cv::Mat source, cv::Mat destination, cv::Rect sourceRect,
                                         cv::Rect destinationRect)
{
    const cv::Rect from = sourceRect & cv::Rect(0, 0, source.cols, source.rows);
    const cv::Rect to = destinationRect & cv::Rect(0, 0, destination.cols, destination.rows);
    // Each rectangle is clipped by its own picture. If one hangs over an edge by five columns and
    // the other fits, the sizes differ and the call raises here instead of copying shifted pixels.
    CV_Assert(from.size() == to.size() && source.type() == destination.type());
    if (from.empty())
        return;
    cv::Mat region = destination(to);
    // The region already has the size and type of the source view, so copyTo writes through to the
    // destination instead of allocating.
    source(from).copyTo(region);
}

void ImageDellFun1::imagePrespectiveTransform(cv::Mat source, cv::Mat destination, const cv::Point2f sourcePoints[4],
                                              const cv::Point2f destinationPoints[4])
{
    // warpPerspective allocates a new buffer when size or type differ; the result would then stay
    // in the local header and never reach the caller.
    CV_Assert(!destination.empty() && destination.type() == source.type());
    cv::Mat m;
    // The matrix maps source to destination. warpPerspective inverts it itself, as
    // WARP_INVERSE_MAP is not set.
    cv::getPerspectiveTransform(sourcePoints, destinationPoints).convertTo(m, CV_32F);
    cv::warpPerspective(source, destination, m, destination.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                        cv::Scalar(0, 0, 255, 0));
}

cv::Mat ImageDellFun1::avrDistanceWeightInterPolation(cv::Mat first, cv::Mat /*second*/)
{
    return cv::Mat(first.size(), CV_8UC(first.channels()), cv::Scalar::all(0));
}

cv::Mat ImageDellFun1::trianglePrespectiveTransform(const cv::Point2f* /*first*/, const cv::Point2f* /*second*/,
                                                    cv::Mat /*picture*/)
{
    return cv::Mat::zeros(3, 3, CV_32F);
}

cv::Mat ImageDellFun1::triangleWrapAffine(const cv::Point2f* /*first*/, const cv::Point2f* /*second*/, cv::Mat picture)
{
    // The result shares the caller's pixels.
    return picture;
}
