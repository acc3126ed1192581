#include "SealPattern.h"

#include <algorithm>
#include <array>

#include <opencv2/imgproc.hpp>

#include "SealPatternDetail.h"

namespace {

using Table = std::array<uchar, 256 * 256>;

// The division by the background, indexed [value][background]. Built once, then only read.
const Table &divisionTable()
{
    static const Table table = [] {
        Table t{};
        for (int v = 0; v < 256; ++v)
            for (int b = 0; b < 256; ++b)
                t[static_cast<size_t>(v * 256 + b)] =
                    static_cast<uchar>(sealpattern_detail::divideByBackground(v, b));
        return t;
    }();
    return table;
}

// The high-pass (value - blurred + 128, clamped) blended with the value, indexed
// [value][blurred].
const Table &blendTable()
{
    static const Table table = [] {
        Table t{};
        for (int n = 0; n < 256; ++n)
            for (int g = 0; g < 256; ++g) {
                const int h = std::min(255, std::max(0, n - g + 128));
                t[static_cast<size_t>(n * 256 + g)] =
                    static_cast<uchar>(sealpattern_detail::blendHighPass(n, h));
            }
        return t;
    }();
    return table;
}

// One pass over two pictures of one size: out = table[a][b], written into a.
void applyPairTable(cv::Mat a, const cv::Mat &b, const Table &table)
{
    sealpattern_detail::forEachRow(a.rows, [&](int y) {
        uchar *pa = a.ptr<uchar>(y);
        const uchar *pb = b.ptr<uchar>(y);
        for (int x = 0; x < a.cols; ++x)
            pa[x] = table[static_cast<size_t>(pa[x] << 8 | pb[x])];
    });
}

// The 151 x 151 median (edges replicated) in bands of rows run side by side. Each band is
// taken with the 75 rows beyond its ends that its windows reach, so every row comes out as in
// one median over the whole picture.
void medianBackground(const cv::Mat &src, cv::Mat &dst)
{
    constexpr int kSize = 151;
    constexpr int kReach = kSize / 2;
    dst.create(src.size(), CV_8UC1);
    const int bands = std::max(1, std::min(cv::getNumThreads(), src.rows / (4 * kReach)));
    cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range &range) {
        for (int i = range.start; i < range.end; ++i) {
            const int first = src.rows * i / bands;
            const int end = src.rows * (i + 1) / bands;
            const int top = std::max(0, first - kReach);
            const int bottom = std::min(src.rows, end + kReach);
            cv::Mat band;
            cv::medianBlur(src.rowRange(top, bottom), band, kSize);
            band.rowRange(first - top, end - top).copyTo(dst.rowRange(first, end));
        }
    });
}

} // namespace

cv::Mat SealPattern::mccann(cv::Mat grey, cv::Mat /*second*/, cv::Mat /*third*/, cv::Rect *rect)
{
    CV_Assert(grey.type() == CV_8UC1 && !grey.empty());
    cv::Rect region(0, 0, grey.cols, grey.rows);
    if (rect->height > 500 && rect->width > 500) {
        const int x0 = std::max(0, rect->x - 10);
        const int y0 = std::max(0, rect->y - 10);
        const int x1 = std::min(grey.cols, rect->x + rect->width + 10);
        const int y1 = std::min(grey.rows, rect->y + rect->height + 10);
        *rect = cv::Rect(x0, y0, x1 - x0, y1 - y0);
        region = *rect;
    }

    cv::Mat evened = grey(region).clone();
    cv::Mat background;
    medianBackground(evened, background);
    applyPairTable(evened, background, divisionTable());

    cv::Mat blurred;
    cv::GaussianBlur(evened, blurred, cv::Size(25, 25), 4.3, 4.3, cv::BORDER_REPLICATE);
    applyPairTable(evened, blurred, blendTable());

    cv::GaussianBlur(evened, blurred, cv::Size(5, 5), 0.5, 0.5, cv::BORDER_REPLICATE);
    static const std::array<uchar, 256> curve = [] {
        std::array<uchar, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[static_cast<size_t>(i)] = static_cast<uchar>(sealpattern_detail::sCurve(i));
        return t;
    }();
    cv::LUT(blurred, cv::Mat(1, 256, CV_8UC1, const_cast<uchar *>(curve.data())), blurred);
    return blurred;
}
