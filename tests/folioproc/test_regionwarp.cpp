// A region of a warp holds the same bytes as that region of the whole warp, inside the picture
// and where the turn reaches past its edge.
#include "RegionWarp.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

namespace {

struct Case
{
    const char *name;
    double angle;
    float cx, cy;
    cv::Rect region;
    int interpolation;
    bool sourceInLargerPicture;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class RegionWarpCases : public ::testing::TestWithParam<Case>
{
};

} // namespace

TEST_P(RegionWarpCases, RegionEqualsTheWholeWarpThere)
{
    const Case &c = GetParam();
    cv::Mat canvas(320, 430, CV_8UC3);
    cv::RNG rng(7);
    rng.fill(canvas, cv::RNG::UNIFORM, 0, 256);
    // Rows of a larger picture: a row step wider than the row.
    const cv::Mat src = c.sourceInLargerPicture ? canvas(cv::Rect(13, 9, 400, 300)) : canvas.colRange(0, 400).clone();
    const cv::Mat M = cv::getRotationMatrix2D(cv::Point2f(c.cx, c.cy), c.angle, 1.0);
    cv::Mat whole;
    cv::warpAffine(src, whole, M, src.size(), c.interpolation, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    cv::Mat part;
    RegionWarp::affine(src, part, M, c.region, c.interpolation, cv::Scalar::all(0));
    ASSERT_EQ(part.size(), c.region.size());
    EXPECT_EQ(cv::norm(part, whole(c.region), cv::NORM_INF), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Warps, RegionWarpCases,
    ::testing::Values(Case{"cubic_small_turn", 1.37, 201.5f, 148.0f, cv::Rect(37, 21, 311, 250), cv::INTER_CUBIC, false},
                      Case{"cubic_negative_turn", -3.9, 180.0f, 160.5f, cv::Rect(0, 0, 400, 300), cv::INTER_CUBIC, true},
                      // Corners turned out of the picture: the border colour in the region.
                      Case{"cubic_border_reached", 94.2, 200.0f, 150.0f, cv::Rect(3, 1, 397, 290), cv::INTER_CUBIC, false},
                      Case{"linear_one_column", 0.3, 10.0f, 10.0f, cv::Rect(399, 5, 1, 290), cv::INTER_LINEAR, false}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });
