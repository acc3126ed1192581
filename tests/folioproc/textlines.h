#ifndef TEXTLINES_H
#define TEXTLINES_H

// How straight a picture's lines of print run, measured as a reader sees it: the print is
// binarised, the letters of a line are closed into one long band, and a parabola fitted through the
// band's middle. A line's bend is the parabola's rise from its chord at the middle, over the line's
// length; the picture's is the median over its lines. Lines that bend into a book's gutter bend by
// a few hundredths, flat lines by some thousandths.

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace textlines {

struct Lines
{
    int count = 0;        // lines measured
    double bend = 0.0;    // median rise over length
    double slopes = 0.0;  // spread (standard deviation) of the lines' slopes at their middles
};

// The picture at about 1000 columns (a letter a dozen pixels high on a page of print), and its
// lines of print: the letters and the spaces between words closed along the line, not across to
// the next line; a line is long against the picture and thin against its length.
struct Bands
{
    cv::Mat grey;
    cv::Mat labels;
    cv::Mat stats;
    std::vector<int> lines; // labels of the lines
};

inline Bands bandsOf(const cv::Mat &bgr)
{
    Bands bands;
    const double f = 1000.0 / std::max(bgr.cols, bgr.rows);
    cv::cvtColor(bgr, bands.grey, bgr.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
    cv::resize(bands.grey, bands.grey, cv::Size(), f, f, cv::INTER_AREA);
    cv::Mat ink;
    cv::adaptiveThreshold(bands.grey, ink, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, 31, 15);
    cv::morphologyEx(ink, ink, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(25, 1)));
    cv::morphologyEx(ink, ink, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(9, 3)));
    cv::Mat centroids;
    const int n = cv::connectedComponentsWithStats(ink, bands.labels, bands.stats, centroids, 8, CV_32S);
    for (int k = 1; k < n; ++k) {
        const int w = bands.stats.at<int>(k, cv::CC_STAT_WIDTH), h = bands.stats.at<int>(k, cv::CC_STAT_HEIGHT);
        if (w >= ink.cols / 4 && h <= w / 6)
            bands.lines.push_back(k);
    }
    return bands;
}

inline Lines measure(const cv::Mat &bgr)
{
    Lines lines;
    if (bgr.empty())
        return lines;
    const Bands bands = bandsOf(bgr);
    const cv::Mat &labels = bands.labels, &stats = bands.stats;
    std::vector<double> bends, slopes;
    for (const int k : bands.lines) {
        const int w = stats.at<int>(k, cv::CC_STAT_WIDTH), h = stats.at<int>(k, cv::CC_STAT_HEIGHT);
        const int x0 = stats.at<int>(k, cv::CC_STAT_LEFT), y0 = stats.at<int>(k, cv::CC_STAT_TOP);
        std::vector<double> xs, ys;
        for (int x = x0; x < x0 + w; ++x) {
            double sum = 0.0;
            int count = 0;
            for (int y = y0; y < y0 + h; ++y)
                if (labels.at<int>(y, x) == k) {
                    sum += y;
                    ++count;
                }
            if (count > 0) {
                xs.push_back(x - x0 - 0.5 * w);
                ys.push_back(sum / count);
            }
        }
        if (xs.size() < 20)
            continue;
        cv::Mat A(static_cast<int>(xs.size()), 3, CV_64F), b(static_cast<int>(xs.size()), 1, CV_64F), p;
        for (size_t i = 0; i < xs.size(); ++i) {
            A.at<double>(static_cast<int>(i), 0) = xs[i] * xs[i];
            A.at<double>(static_cast<int>(i), 1) = xs[i];
            A.at<double>(static_cast<int>(i), 2) = 1.0;
            b.at<double>(static_cast<int>(i), 0) = ys[i];
        }
        cv::solve(A, b, p, cv::DECOMP_SVD);
        const double half = 0.5 * w;
        bends.push_back(std::fabs(p.at<double>(0) * half * half) / w);
        slopes.push_back(p.at<double>(1));
    }
    lines.count = static_cast<int>(bends.size());
    if (bends.empty())
        return lines;
    std::nth_element(bends.begin(), bends.begin() + bends.size() / 2, bends.end());
    lines.bend = bends[bends.size() / 2];
    double mean = 0.0;
    for (double s : slopes)
        mean += s / slopes.size();
    double spread = 0.0;
    for (double s : slopes)
        spread += (s - mean) * (s - mean) / slopes.size();
    lines.slopes = std::sqrt(spread);
    return lines;
}

} // namespace textlines

#endif // TEXTLINES_H
