#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "RowResizer.h"
#include "VectorKernels.h"

namespace {

// Every row against cv::resize(INTER_LINEAR) of the whole picture.
void expectResizeBytes(const cv::Mat &source, cv::Size size, const std::string &label)
{
    cv::Mat expected;
    cv::resize(source, expected, size, 0, 0, cv::INTER_LINEAR);
    RowResizer resizer(source, size);
    cv::Mat rows(size, source.type());
    for (int y = 0; y < size.height; ++y)
        resizer.row(y, rows.ptr<uchar>(y));
    EXPECT_EQ(cv::norm(rows, expected, cv::NORM_INF), 0.0) << label;
}

} // namespace

// Enlarged rows give cv::resize's bytes with both kernels: the laser frames' own sizes, one and
// three channels on every row width up to 40 (cv::resize's vector steps and tails), one-pixel and
// unchanged sides, and the brightest pixels (saturation).
TEST(RowResizer, RowsEqualTheWholeResize)
{
    cv::Mat frame(1200, 1600, CV_8UC3);
    cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(256));
    std::vector<std::pair<cv::Mat, cv::Size>> cases = {{frame, cv::Size(2592, 1944)},
                                                       {cv::Mat(4, 6, CV_8UC3, cv::Scalar::all(255)), cv::Size(11, 7)}};
    for (const int type : {CV_8UC1, CV_8UC3})
        for (int width = 1; width <= 40; ++width) {
            cv::Mat source(width % 3 + 1, std::max(1, width * 5 / 8), type);
            cv::randu(source, cv::Scalar::all(0), cv::Scalar::all(256));
            cases.emplace_back(source, cv::Size(width, 5));
        }
    cv::Mat small(3, 7, CV_8UC3);
    cv::randu(small, cv::Scalar::all(0), cv::Scalar::all(256));
    cases.emplace_back(small, small.size());
    cases.emplace_back(small.col(0).clone(), cv::Size(9, 3));
    for (const bool avx2 : {true, false}) {
        VectorKernels::allowAvx2(avx2);
        for (const auto &[source, size] : cases)
            expectResizeBytes(source, size,
                              std::to_string(source.cols) + "x" + std::to_string(source.rows) + "c" +
                                  std::to_string(source.channels()) + " -> " + std::to_string(size.width) + "x" +
                                  std::to_string(size.height) + (avx2 ? " avx2" : ""));
    }
    VectorKernels::allowAvx2(true);
}
