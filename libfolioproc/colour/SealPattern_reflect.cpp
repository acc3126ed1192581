// SealPattern: reflectance steps in the logarithmic domain that no treatment reaches.
#include "SealPattern.h"

#include <cmath>

#include <opencv2/imgproc.hpp>

// Walks from coarse to fine offsets, pairing pixels d apart along rows and columns. The matrices
// arrive as headers by value, so the caller sees results in b and c only if they already have a's
// size and type CV_32FC1.
void SealPattern::calImageReflect(cv::Mat a, cv::Mat b, cv::Mat c, McannRutine * /*params*/, int levels,
                                  cv::Mat /*fourth*/)
{
    // create() keeps the caller's buffer when size and type already match.
    b.create(a.size(), CV_32FC1);
    b.setTo(1.0f);
    const int rows = a.rows, cols = a.cols;
    for (int level = levels; level >= 0; --level) {
        // The offset halves per level: levels = 3 gives 8, 4, 2, 1. One that reaches across the
        // picture is skipped, since its ranges would be empty.
        const int d = static_cast<int>(std::pow(2.0f, static_cast<float>(level)));
        if (d >= cols || d >= rows)
            continue;
        // The ranges are views, not copies. With 100 columns and d = 8, columns 0 to 91 pair with
        // 8 to 99.
        calImageReflect_segMent(a.colRange(0, cols - d), a.colRange(d, cols), a.rowRange(0, rows - d),
                                a.rowRange(d, rows), b.colRange(0, cols - d), b.colRange(d, cols),
                                b.rowRange(0, rows - d), b.rowRange(d, rows), d);
    }
    b.copyTo(c);
}

void SealPattern::calImageReflect_segMent(cv::Mat aLeft, cv::Mat aRight, cv::Mat aTop, cv::Mat aBottom,
                                          cv::Mat bLeft, cv::Mat bRight, cv::Mat bTop, cv::Mat bBottom,
                                          int /*step*/)
{
    // Each pair is passed in both directions, horizontal before vertical, with the views of b in
    // the same order as those of a.
    calImageReflect_segMentSSE(aLeft, aRight, bLeft, bRight);
    calImageReflect_segMentSSE(aRight, aLeft, bRight, bLeft);
    calImageReflect_segMentSSE(aTop, aBottom, bTop, bBottom);
    calImageReflect_segMentSSE(aBottom, aTop, bBottom, bTop);
}

void SealPattern::calImageReflect_segMentSSE(cv::Mat /*first*/, cv::Mat /*second*/, cv::Mat /*third*/,
                                             cv::Mat /*fourth*/)
{
    // The comparison step was never filled in: the pass leaves every pixel as it is.
}

// Mixes the scaled difference d2 - d1 with p and q. Wrong types, or p or q smaller than d1, give
// an empty matrix.
cv::Mat SealPattern::diffTranslate(cv::Mat d1, cv::Mat d2, cv::Mat p, cv::Mat q, float *weight)
{
    if (d1.type() != CV_32FC1 || d2.type() != CV_32FC1 || p.type() != CV_32FC1 || q.type() != CV_32FC1
        || d1.size() != d2.size() || p.rows < d1.rows || p.cols < d1.cols || q.rows < d1.rows
        || q.cols < d1.cols)
        return cv::Mat();
    cv::Mat r = d2 - d1;
    float w = 0.0f;
    for (int x = 0; x < r.cols; ++x) {
        for (int y = 0; y < r.rows; ++y) {
            float &v = r.at<float>(y, x);
            // With p = 0.4 and q = 0.6, a difference of 0.02 is damped to give 0.001 + 0.2 + 0.3 =
            // 0.501, while 0.2 is amplified to give 0.12 + 0.28 + 0.18 = 0.58.
            const bool small = std::fabs(static_cast<double>(v)) < 0.045;
            const float scaled = static_cast<float>(v * (small ? 0.1 : 1.2));
            const float w1 = small ? 0.5f : 0.7f;
            const float w2 = small ? 0.5f : 0.3f;
            w = w1;
            v = static_cast<float>(0.5 * scaled + static_cast<double>(w1 * p.at<float>(y, x))
                                   + static_cast<double>(w2 * q.at<float>(y, x)));
        }
    }
    // Receives the weight of p at the bottom right pixel, the last one visited; weight may be
    // null.
    if (weight && !r.empty())
        *weight = w;
    return r;
}

// Leaves the logarithmic domain, with f as the factor that imageTransLog returns. For f = 5.545 a
// value of 1 gives about 320, cut to 255. l is overwritten along the way.
void SealPattern::imageTransFormLog(cv::Mat l, cv::Mat o, float f)
{
    l *= static_cast<double>(f) * 1.04;
    cv::exp(l, l);
    cv::min(l, 255.0, l);
    l.convertTo(o, CV_8U);
}

float SealPattern::imageTransLog(cv::Mat i, cv::Mat l)
{
    cv::Mat f;
    i.convertTo(f, CV_32F);
    // Adding 1 keeps the logarithm of 0 defined. With a largest sample of 255, m is log(256),
    // about 5.545, and a sample of 15 comes out as 0.5.
    f += 1.0;
    cv::log(f, f);
    double largest = 0;
    cv::minMaxLoc(f, nullptr, &largest);
    const float m = static_cast<float>(largest);
    // All samples 0: log(1) is 0 everywhere and there is nothing to normalise by.
    if (m > 0.0f)
        f /= m;
    f.copyTo(l);
    return m;
}
