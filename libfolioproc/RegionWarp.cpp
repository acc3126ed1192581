#include "RegionWarp.h"

#include <algorithm>
#include <vector>

#include <opencv2/imgproc.hpp>

// The fixed-point steps are those of OpenCV's warpAffine (10 fraction bits for the coordinates,
// INTER_BITS for the sub-pixel table), so the maps and thus the bytes come out the same.
void RegionWarp::affine(const cv::Mat &src, cv::Mat &dst, const cv::Mat &M, cv::Rect region, int interpolation,
                        const cv::Scalar &border)
{
    CV_Assert(M.rows == 2 && M.cols == 3);
    CV_Assert(interpolation == cv::INTER_LINEAR || interpolation == cv::INTER_CUBIC);
    CV_Assert(region.width > 0 && region.height > 0);
    dst.create(region.size(), src.type());
    CV_Assert(dst.data != src.data);

    double m[6];
    cv::Mat(2, 3, CV_64F, m) = cv::Scalar::all(0);
    M.convertTo(cv::Mat(2, 3, CV_64F, m), CV_64F);
    // warpAffine inverts the forward matrix this way.
    double d = m[0] * m[4] - m[1] * m[3];
    d = d != 0 ? 1.0 / d : 0.0;
    const double a11 = m[4] * d, a22 = m[0] * d;
    m[0] = a11;
    m[1] *= -d;
    m[3] *= -d;
    m[4] = a22;
    const double b1 = -m[0] * m[2] - m[1] * m[5];
    const double b2 = -m[3] * m[2] - m[4] * m[5];
    m[2] = b1;
    m[5] = b2;

    constexpr int kAbBits = 10;
    constexpr int kAbScale = 1 << kAbBits;
    constexpr int kTab = cv::INTER_TAB_SIZE;
    constexpr int kRound = kAbScale / kTab / 2;
    const int w = region.width;
    std::vector<int> adelta(w), bdelta(w);
    for (int x = 0; x < w; ++x) {
        const int X = region.x + x;
        adelta[x] = cv::saturate_cast<int>(m[0] * X * kAbScale);
        bdelta[x] = cv::saturate_cast<int>(m[3] * X * kAbScale);
    }

    // Maps of a band of rows at a time: small enough to stay in cache.
    const int band = std::max(1, std::min(region.height, (1 << 16) / w));
    cv::Mat xy(band, w, CV_16SC2), alpha(band, w, CV_16UC1);
    for (int y0 = 0; y0 < region.height; y0 += band) {
        const int rows = std::min(band, region.height - y0);
        for (int r = 0; r < rows; ++r) {
            const int Y = region.y + y0 + r;
            const int X0 = cv::saturate_cast<int>((m[1] * Y + m[2]) * kAbScale) + kRound;
            const int Y0 = cv::saturate_cast<int>((m[4] * Y + m[5]) * kAbScale) + kRound;
            short *p = xy.ptr<short>(r);
            ushort *a = alpha.ptr<ushort>(r);
            for (int x = 0; x < w; ++x) {
                const int sx = (X0 + adelta[x]) >> (kAbBits - cv::INTER_BITS);
                const int sy = (Y0 + bdelta[x]) >> (kAbBits - cv::INTER_BITS);
                p[2 * x] = cv::saturate_cast<short>(sx >> cv::INTER_BITS);
                p[2 * x + 1] = cv::saturate_cast<short>(sy >> cv::INTER_BITS);
                a[x] = static_cast<ushort>((sy & (kTab - 1)) * kTab + (sx & (kTab - 1)));
            }
        }
        cv::Mat part = dst.rowRange(y0, y0 + rows);
        cv::remap(src, part, xy.rowRange(0, rows), alpha.rowRange(0, rows), interpolation, cv::BORDER_CONSTANT,
                  border);
    }
}
