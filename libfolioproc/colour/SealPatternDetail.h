#ifndef SEALPATTERNDETAIL_H
#define SEALPATTERNDETAIL_H

#include <algorithm>

#include <opencv2/core.hpp>

// The per-pixel rules of the illumination evening, shared by its tables and its tests.
namespace sealpattern_detail {

// A page value v over its background b: paper comes out near 255, and values at or below 128
// are darkened further in proportion to v / 128. Single precision, as the results depend on it.
inline int divideByBackground(int v, int b)
{
    const float q = static_cast<float>(static_cast<double>(v) / (b + 0.001));
    const float f = v > 128 ? q * 255.0f : static_cast<float>(v) * 0.0078125f * 255.0f * q;
    return f > 255.0f ? 255 : static_cast<int>(f);
}

// The evened value n blended with its high-pass h (colour-burn style): sharpens the writing.
inline int blendHighPass(int n, int h)
{
    if (h == 0)
        return 0;
    return std::max(0, n - ((255 - n) * (255 - h)) / h);
}

// Contrast curve through (0, 0), (128, 128) and (255, 255).
inline int sCurve(int s)
{
    return s <= 128 ? (s * s) / 128 : 255 - ((255 - s) * (255 - s)) / 128;
}

// Runs fn(row) for every row, bands of rows side by side on OpenCV's workers: the full-size
// per-pixel passes write only their own rows.
template <typename Fn>
void forEachRow(int rows, const Fn &fn)
{
    cv::parallel_for_(cv::Range(0, rows), [&](const cv::Range &range) {
        for (int y = range.start; y < range.end; ++y)
            fn(y);
    }, std::max(1.0, rows / 64.0));
}

} // namespace sealpattern_detail

#endif // SEALPATTERNDETAIL_H
