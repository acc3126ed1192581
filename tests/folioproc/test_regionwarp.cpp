// A region of a warp holds the same bytes as that region of the whole warp, inside the picture
// and where the turn reaches past its edge: the engines assemble turned pictures from parts. The
// vector kernels carry their own copy of remap's bicubic weights, so any drift of those shows
// here as a byte off.
#include "RegionWarp.h"
#include "VectorKernels.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <string>
#include <vector>

namespace {

struct Case
{
    std::string name;
    int rows, cols, type;
    double angle;
    cv::Point2f centre;
    std::vector<cv::Rect> regions;
    int interpolation;
    bool sourceInLargerPicture; // a row step wider than the row
    bool into;                  // affineInto a whole-size destination, else a region-sized result
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<Case> cases()
{
    std::vector<Case> list = {
        {"cubic_small_turn", 300, 400, CV_8UC3, 1.37, {201.5f, 148.0f}, {{37, 21, 311, 250}}, cv::INTER_CUBIC, false,
         false},
        {"cubic_negative_turn", 300, 400, CV_8UC3, -3.9, {180.0f, 160.5f}, {{0, 0, 400, 300}}, cv::INTER_CUBIC, true,
         false},
        // Corners turned out of the picture: the border colour in the region.
        {"cubic_border_reached", 300, 400, CV_8UC3, 94.2, {200.0f, 150.0f}, {{3, 1, 397, 290}}, cv::INTER_CUBIC,
         false, false},
        {"linear_one_column", 300, 400, CV_8UC3, 0.3, {10.0f, 10.0f}, {{399, 5, 1, 290}}, cv::INTER_LINEAR, false,
         false},
    };
    // Odd sizes, regions off the band grid and over the destination's edges, written into a
    // destination whose other pixels must stay.
    const std::vector<cv::Rect> parts = {
        {0, 0, 317, 203}, {0, 0, 141, 203}, {141, 0, 176, 203}, {37, 29, 101, 77}, {300, 190, 40, 40}};
    for (const int type : {CV_8UC3, CV_8UC1})
        for (const double angle : {-7.3, 0.4, 31.0})
            for (const int interpolation : {cv::INTER_CUBIC, cv::INTER_LINEAR})
                list.push_back({std::string(type == CV_8UC3 ? "colour" : "grey") +
                                    (interpolation == cv::INTER_CUBIC ? "_cubic_" : "_linear_") +
                                    std::to_string(static_cast<int>(angle * 10 + 1000)),
                                203, 317, type, angle, {150.5f, 97.25f}, parts, interpolation, type == CV_8UC1,
                                true});
    // A wide picture turned far: tens of thousands of pixels per band fall off the source, more
    // than remap takes in one map.
    for (const int type : {CV_8UC3, CV_8UC1})
        for (const double angle : {45.0, 89.7, 180.2})
            for (const int interpolation : {cv::INTER_CUBIC, cv::INTER_LINEAR})
                list.push_back({std::string(type == CV_8UC3 ? "wide_colour_" : "wide_grey_") +
                                    (interpolation == cv::INTER_CUBIC ? "cubic_" : "linear_") +
                                    std::to_string(static_cast<int>(angle * 10)),
                                300, 2400, type, angle, {1200.0f, 150.0f}, {{0, 0, 2400, 300}}, interpolation, false,
                                false});
    // Pictures a few pixels narrow or low: the bilinear kernels' loads reach past a pixel's taps
    // and must stay inside the rows; narrow tall canvases as the page tilt turns them.
    for (const int type : {CV_8UC3, CV_8UC1})
        for (const cv::Size size : {cv::Size(2, 9), cv::Size(3, 7), cv::Size(5, 2), cv::Size(70, 331)})
            list.push_back({std::string(type == CV_8UC3 ? "narrow_colour_" : "narrow_grey_") +
                                std::to_string(size.width) + "x" + std::to_string(size.height),
                            size.height, size.width, type, 1.3, {size.width / 2.0f, size.height / 2.0f},
                            {{0, 0, size.width, size.height}}, cv::INTER_LINEAR, true, false});
    return list;
}

class RegionWarpCases : public ::testing::TestWithParam<Case>
{
};

} // namespace

TEST_P(RegionWarpCases, RegionEqualsTheWholeWarpThere)
{
    const Case &c = GetParam();
    cv::Mat canvas(c.rows + 20, c.cols + 30, c.type);
    cv::RNG rng(7);
    rng.fill(canvas, cv::RNG::UNIFORM, 0, 256);
    const cv::Mat src = c.sourceInLargerPicture ? canvas(cv::Rect(13, 9, c.cols, c.rows))
                                                : canvas(cv::Rect(0, 0, c.cols, c.rows)).clone();
    // The engines turn with single-precision matrices.
    cv::Mat M;
    cv::getRotationMatrix2D(c.centre, c.angle, 1.0).convertTo(M, CV_32F);
    cv::Mat whole;
    cv::warpAffine(src, whole, M, src.size(), c.interpolation, cv::BORDER_CONSTANT, cv::Scalar::all(0));
    const cv::Rect picture(0, 0, c.cols, c.rows);
    // The SSE2 kernels, then the AVX2 one where the processor has it.
    for (const bool avx2 : {false, true}) {
        VectorKernels::allowAvx2(avx2);
        for (const cv::Rect &region : c.regions) {
            if (!c.into) {
                cv::Mat part;
                RegionWarp::affine(src, part, M, region, c.interpolation, cv::Scalar::all(0));
                ASSERT_EQ(part.size(), region.size());
                EXPECT_EQ(cv::norm(part, whole(region), cv::NORM_INF), 0.0) << "avx2 " << avx2;
                continue;
            }
            const cv::Mat untouched(src.size(), src.type(), cv::Scalar::all(77));
            cv::Mat destination = untouched.clone();
            RegionWarp::affineInto(src, destination, M, region, c.interpolation, cv::Scalar::all(0));
            const cv::Rect inside = region & picture;
            EXPECT_EQ(cv::norm(destination(inside), whole(inside), cv::NORM_INF), 0.0)
                << "avx2 " << avx2 << " region " << region;
            untouched(inside).copyTo(destination(inside));
            EXPECT_EQ(cv::norm(destination, untouched, cv::NORM_INF), 0.0) << "avx2 " << avx2 << " region " << region;
        }
    }
    VectorKernels::allowAvx2(true);
}

INSTANTIATE_TEST_SUITE_P(Warps, RegionWarpCases, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &info) { return info.param.name; });

// A perspective warp drawn by one remap holds warpPerspective's bytes: strips narrower and wider
// than its blocks (whose first column starts a row's sums), sources cut from a wider picture,
// corners mapped past the source (the border colour), and the pixels beside the destination left.
TEST(RegionWarpPerspective, EqualsWarpPerspective)
{
    struct Strip
    {
        cv::Size source, destination;
        cv::Point2f from[4];
    };
    const Strip strips[] = {
        {{41, 300}, {57, 300}, {{0.0f, 3.2f}, {40.0f, 1.7f}, {0.0f, 296.4f}, {40.0f, 298.9f}}},
        {{9, 120}, {13, 121}, {{0.0f, 0.4f}, {8.0f, 0.0f}, {0.0f, 119.0f}, {8.0f, 118.3f}}},
        {{150, 90}, {211, 97}, {{-3.0f, 5.5f}, {153.0f, -4.0f}, {2.0f, 95.0f}, {149.0f, 88.0f}}},
        {{64, 64}, {80, 70}, {{10.0f, 10.0f}, {60.0f, 0.0f}, {0.0f, 70.0f}, {75.0f, 66.0f}}},
        {{3, 40}, {1, 40}, {{0.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, 40.0f}, {2.0f, 40.0f}}},
    };
    cv::RNG rng(11);
    for (const int type : {CV_8UC3, CV_8UC1})
        for (const Strip &s : strips) {
            cv::Mat canvas(s.source.height + 6, s.source.width + 17, type);
            rng.fill(canvas, cv::RNG::UNIFORM, 0, 256);
            const cv::Mat src = canvas(cv::Rect(cv::Point(11, 3), s.source));
            const float w = static_cast<float>(s.destination.width), h = static_cast<float>(s.destination.height);
            const cv::Point2f to[4] = {{0.0f, 0.0f}, {w - 1.0f, 0.0f}, {0.0f, h}, {w - 1.0f, h}};
            cv::Mat M;
            cv::getPerspectiveTransform(s.from, to).convertTo(M, CV_32F);
            const cv::Scalar red(0, 0, 255, 0);
            cv::Mat whole;
            cv::warpPerspective(src, whole, M, s.destination, cv::INTER_LINEAR, cv::BORDER_CONSTANT, red);
            for (const bool avx2 : {false, true}) {
                VectorKernels::allowAvx2(avx2);
                const cv::Mat untouched(s.destination.height, s.destination.width + 9, type, cv::Scalar::all(77));
                cv::Mat out = untouched.clone();
                const cv::Rect part(cv::Point(4, 0), s.destination);
                RegionWarp::perspectiveInto(src, out(part), M, red);
                EXPECT_EQ(cv::norm(out(part), whole, cv::NORM_INF), 0.0)
                    << "type " << type << " destination " << s.destination << " avx2 " << avx2;
                untouched(part).copyTo(out(part));
                EXPECT_EQ(cv::norm(out, untouched, cv::NORM_INF), 0.0);
            }
        }
    VectorKernels::allowAvx2(true);
}

// A page's strips drawn together hold the bytes of warpPerspective run strip after strip: side by
// side (drawn a band of rows at a time), and overlapping, where the later strip's pixels win.
TEST(RegionWarpPerspective, StripsEqualWarpPerspectiveInTurn)
{
    cv::RNG rng(3);
    cv::Mat page(260, 200, CV_8UC3);
    rng.fill(page, cv::RNG::UNIFORM, 0, 256);
    for (const bool overlapping : {false, true}) {
        std::vector<RegionWarp::Strip> strips;
        cv::Mat expected(260, 240, CV_8UC3, cv::Scalar::all(0));
        cv::Mat out = expected.clone();
        int x = 0;
        for (int s = 0; s < 200; s += 40) {
            // Wider than its source and bent like a page's borders; the last one reaches the bottom.
            const int width = 40 + (s / 40) * 3;
            const float top = 2.0f + 0.04f * s, bottom = 258.0f - 0.03f * s + (s == 160 ? 4.0f : 0.0f);
            const cv::Point2f from[4] = {{0.0f, top}, {39.0f, top + 1.5f}, {0.0f, bottom}, {39.0f, bottom - 2.0f}};
            const float w = static_cast<float>(width);
            const cv::Point2f to[4] = {{0.0f, 0.0f}, {w - 1.0f, 0.0f}, {0.0f, 260.0f}, {w - 1.0f, 260.0f}};
            cv::Mat M;
            cv::getPerspectiveTransform(from, to).convertTo(M, CV_32F);
            const int x0 = overlapping && s > 0 ? x - 5 : x;
            // Its right edge laid on its last column, as the pages lay their strips.
            const cv::Mat source = page.colRange(s, s + 40);
            cv::Mat part = expected.colRange(x0, x0 + width);
            cv::warpPerspective(source, part, M, part.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                                cv::Scalar(0, 0, 255));
            strips.push_back({source, out.colRange(x0, x0 + width), M});
            x = x0 + width;
        }
        RegionWarp::perspectiveStrips(strips, cv::Scalar(0, 0, 255));
        EXPECT_EQ(cv::norm(out, expected, cv::NORM_INF), 0.0) << "overlapping " << overlapping;
    }
}
