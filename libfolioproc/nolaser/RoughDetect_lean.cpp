// The leaning sides of a flat book (a camera whose pixels are not square shows a book lying aslant
// as a parallelogram) and the part of the turned picture that the photo shows.
#include "RoughDetect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace {

// Grey level of the picture at (x, y), bilinear; -1 outside.
float greyAt(const cv::Mat &picture, double x, double y)
{
    if (x < 0.0 || y < 0.0 || x > picture.cols - 2 || y > picture.rows - 2)
        return -1.0f;
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    const float fx = static_cast<float>(x - ix), fy = static_cast<float>(y - iy);
    const auto grey = [&](int cx, int cy) {
        const uchar *p = picture.ptr<uchar>(cy) + 3 * cx;
        return 0.114f * p[0] + 0.587f * p[1] + 0.299f * p[2];
    };
    const float a = grey(ix, iy) + fx * (grey(ix + 1, iy) - grey(ix, iy));
    const float b = grey(ix, iy + 1) + fx * (grey(ix + 1, iy + 1) - grey(ix, iy + 1));
    return a + fy * (b - a);
}

// Sides leaning apart by more than this (columns per row) are no parallelogram (a hand along one).
constexpr double kSidesAlike = 0.01;
// Columns the shear must move the book's top row against its bottom row by to be worth it.
constexpr double kLeastShear = 3.0;

// Rows or columns the book's box must keep from the photo's edges for its sides to be measured.
constexpr double kEdgeClear = 3.0;

// True when the book's box (the upright rectangle `box` of the turned picture) lies inside the
// photo, clear of its edges. A book the photo clips shows the photo's edge in place of a corner or a
// side: there is no lean to measure there, and a shear would carry that edge into a page's border.
bool boxClearOfEdges(const cv::Mat &turn, const cv::Rect2f &box, cv::Size photo)
{
    cv::Mat back;
    cv::invertAffineTransform(turn, back);
    const double *b0 = back.ptr<double>(0), *b1 = back.ptr<double>(1);
    for (const cv::Point2f &p : {box.tl(), cv::Point2f(box.x + box.width, box.y),
                                 cv::Point2f(box.x, box.y + box.height), box.br()}) {
        const double x = b0[0] * p.x + b0[1] * p.y + b0[2];
        const double y = b1[0] * p.x + b1[1] * p.y + b1[2];
        if (x < kEdgeClear || y < kEdgeClear || x > photo.width - 1 - kEdgeClear || y > photo.height - 1 - kEdgeClear)
            return false;
    }
    return true;
}

// Slope (columns per row) of one side edge of the book in the picture turned by `turn`, and its
// column on row cy: on rows of the middle 70 % of the book, the first crossing from the dark desk
// to paper walking inward from column `outer` to column `inner`, then a line through them robust
// against fingers and hands. False when the edge does not show on most rows (a book at the photo's
// edge, a hand along it) or the rows do not lie on one line.
bool sideEdgeSlope(const cv::Mat &picture, const cv::Mat &turn, float cy, float height, float outer,
                   float inner, double *slope, double *atMiddle)
{
    constexpr float kPaper = 50.0f; // the book mask's level
    constexpr int kRun = 4;         // samples on either side of the crossing
    cv::Mat back;
    cv::invertAffineTransform(turn, back);
    const double *b0 = back.ptr<double>(0), *b1 = back.ptr<double>(1);
    const float step = inner > outer ? 1.0f : -1.0f;
    const int span = static_cast<int>(std::fabs(inner - outer));
    const int y0 = static_cast<int>(cy - 0.35f * height), y1 = static_cast<int>(cy + 0.35f * height);
    std::vector<double> ys, xs;
    int tried = 0;
    std::vector<float> g(span + 1);
    for (int y = y0; y <= y1; y += 2) {
        ++tried;
        bool inside = true;
        for (int i = 0; i <= span && inside; ++i) {
            const double u = outer + step * i;
            g[i] = greyAt(picture, b0[0] * u + b0[1] * y + b0[2], b1[0] * u + b1[1] * y + b1[2]);
            inside = g[i] >= 0.0f;
        }
        if (!inside)
            continue;
        // The desk must show first: paper from the walk's start is no edge.
        int i = 0;
        while (i <= span && g[i] < kPaper)
            ++i;
        if (i < kRun || i + kRun > span)
            continue;
        float dark = 0.0f, paper = 0.0f;
        for (int k = 1; k <= kRun; ++k) {
            dark += g[i - k];
            paper += g[i + k - 1];
        }
        if (paper < kPaper * kRun)
            continue;
        const float level = 0.5f * (dark + paper) / kRun;
        int j = i;
        while (j > 0 && g[j - 1] >= level)
            --j;
        while (j <= i && g[j] < level)
            ++j;
        const double at = j > 0 && g[j] != g[j - 1] ? j - 1 + (level - g[j - 1]) / (g[j] - g[j - 1]) : j;
        ys.push_back(y);
        xs.push_back(outer + step * at);
    }
    const int n = static_cast<int>(ys.size());
    if (n < 20 || n < tried / 2)
        return false;
    std::vector<double> slopes;
    for (int i = 0; i + n / 2 < n; ++i)
        slopes.push_back((xs[i + n / 2] - xs[i]) / (ys[i + n / 2] - ys[i]));
    std::nth_element(slopes.begin(), slopes.begin() + slopes.size() / 2, slopes.end());
    const double s = slopes[slopes.size() / 2];
    std::vector<double> offsets(n);
    for (int i = 0; i < n; ++i)
        offsets[i] = xs[i] - s * ys[i];
    std::nth_element(offsets.begin(), offsets.begin() + n / 2, offsets.end());
    const double o = offsets[n / 2];
    int close = 0;
    for (int i = 0; i < n; ++i)
        close += std::fabs(xs[i] - s * ys[i] - o) <= 1.5 ? 1 : 0;
    if (close < 0.7 * n)
        return false;
    *slope = s;
    *atMiddle = o + s * cy;
    return true;
}

} // namespace

double RoughDetect::leaningSidesShear(const UprightCut &cut, const cv::Mat &turn, float cx, float cy,
                                      double *leftEdge, double *rightEdge) const
{
    const float width = cut.size.width, height = cut.size.height;
    const cv::Rect2f box(cx - 0.5f * width, cy - 0.5f * height, width, height);
    if (!boxClearOfEdges(turn, box, m_src.size()))
        return 0.0;
    const float edge = 0.5f * width;
    double leftSlope = 0.0, rightSlope = 0.0;
    if (!sideEdgeSlope(m_src, turn, cy, height, cx - 1.1f * edge, cx - 0.5f * edge, &leftSlope, leftEdge) ||
        !sideEdgeSlope(m_src, turn, cy, height, cx + 1.1f * edge, cx + 0.5f * edge, &rightSlope, rightEdge) ||
        std::fabs(leftSlope - rightSlope) > kSidesAlike)
        return 0.0;
    const double shear = 0.5 * (leftSlope + rightSlope);
    return std::fabs(shear) * height >= kLeastShear ? shear : 0.0;
}

void RoughDetect::viewRows(const cv::Mat &turn, cv::Size photo, const cv::Rect &rect, std::vector<float> *top,
                           std::vector<float> *bottom)
{
    cv::Mat back;
    cv::invertAffineTransform(turn, back);
    top->assign(rect.width, 0.0f);
    bottom->assign(rect.width, static_cast<float>(rect.height - 1));
    for (int u = 0; u < rect.width; ++u) {
        const double x = u + rect.x;
        double lo = -1e9, hi = 1e9;
        for (int k = 0; k < 2; ++k) {
            const double *r = back.ptr<double>(k);
            const double limit = (k == 0 ? photo.width : photo.height) - 1;
            const double c = r[0] * x + r[2];
            if (std::fabs(r[1]) < 1e-9) {
                if (c < 0.0 || c > limit)
                    lo = 1e9;
                continue;
            }
            double v0 = -c / r[1], v1 = (limit - c) / r[1];
            if (v0 > v1)
                std::swap(v0, v1);
            lo = std::max(lo, v0);
            hi = std::min(hi, v1);
        }
        (*top)[u] = static_cast<float>(std::clamp(lo - rect.y, -1.0, static_cast<double>(rect.height)));
        (*bottom)[u] = static_cast<float>(std::clamp(hi - rect.y, -1.0, static_cast<double>(rect.height)));
    }
}
