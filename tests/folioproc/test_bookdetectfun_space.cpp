#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "BookDetectFun.h"
#include "ImageDellFun1.h"
#include "MathFun1.h"
#include "RedLineDell.h"

namespace {

using Curves2f = std::vector<std::vector<cv::Point2f>>;

// Laser curves on whole rows, without the light's fractions.
RedLineDell::LaserCurves wholeRowCurves(const std::vector<std::vector<cv::Point>> &curves)
{
    RedLineDell::LaserCurves out;
    for (const auto &c : curves)
        out.push_back(RedLineDell::LaserCurve{c, {}});
    return out;
}

TEST(CurveConversion, ImagePointsIntoSpace)
{
    BookDetectFun book;
    book.setMachineParam(0);

    const SpaceCurves s = book.imageCoorToSpaceF(Curves2f{{{1500.0f, 1000.0f}}}, 0);
    ASSERT_EQ(s.size(), 1u);
    ASSERT_EQ(s[0].size(), 1u);
    EXPECT_NEAR(s[0][0].x, 40.553, 5e-4);
    EXPECT_NEAR(s[0][0].y, 22.011, 5e-4);
    EXPECT_NEAR(s[0][0].z, 263.102, 5e-4);

    // The principal point looks straight down the axis: (0, 0, -D / C) of each curve's plane
    // (as a float the point is a few millionths of a pixel off).
    const cv::Point2f principal(static_cast<float>(book.principalX), static_cast<float>(book.principalY));
    for (int first = 0; first <= 1; ++first) {
        const Curves2f curves(4 - first, std::vector<cv::Point2f>{principal});
        const SpaceCurves out = book.imageCoorToSpaceF(curves, first);
        const auto depths = book.calScreenCurveHeight(curves, first);
        ASSERT_EQ(out.size(), curves.size());
        for (size_t k = 0; k < curves.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "first " << first << " curve " << k);
            const float *plane = book.planesF[3 - first - k];
            EXPECT_NEAR(out[k][0].x, 0.0f, 1e-4);
            EXPECT_NEAR(out[k][0].y, 0.0f, 1e-4);
            EXPECT_NEAR(out[k][0].z, -plane[3] / plane[2], 1e-3);
            EXPECT_FLOAT_EQ(depths[k][0], out[k][0].z);
        }
    }
}

TEST(CurveConversion, EmptyCurvesStayInPlace)
{
    BookDetectFun book;
    book.setMachineParam(1);
    const std::vector<std::vector<cv::Point>> curves{{{900, 1000}, {901, 1001}}, {}, {{950, 700}}};
    const Curves2f f = BookDetectFun::vecsPt2Vecpt2f(curves);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0][1], cv::Point2f(901.0f, 1001.0f));
    EXPECT_TRUE(f[1].empty());
    const SpaceCurves s = book.imageCoorToSpaceF(f, 0);
    const auto d = book.calScreenCurveHeight(f, 0);
    ASSERT_EQ(s.size(), 3u);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(s[0].size(), 2u);
    EXPECT_TRUE(s[1].empty());
    EXPECT_TRUE(d[1].empty());
    EXPECT_EQ(d[2].size(), 1u);
    EXPECT_TRUE(BookDetectFun::vecsPt2Vecpt2f({}).empty());

    CenterLineInfo info;
    info.bookRad = 0.1f;
    EXPECT_TRUE(
        RedLineDell::imageCurveRotate(wholeRowCurves(curves), cv::Point2f(0, 0), 0, info)[1].empty());
}

TEST(CurveConversion, BadPlanesEndTheRun)
{
    BookDetectFun book;
    book.setMachineParam(0);
    // Five curves need a fifth plane; first 1 leaves only three.
    EXPECT_THROW(book.imageCoorToSpaceF(Curves2f(5, {{1000.0f, 900.0f}}), 0), BookRunAbort);
    EXPECT_THROW(book.imageCoorToSpaceF(Curves2f(4, {{1000.0f, 900.0f}}), 1), BookRunAbort);
    // A point whose ray runs inside the plane would lie at infinite depth.
    book.planesF[3][0] = 0.0f;
    book.planesF[3][1] = 0.0f;
    book.planesF[3][2] = 0.0f;
    EXPECT_THROW(book.imageCoorToSpaceF(Curves2f{{{1000.0f, 900.0f}}}, 0), BookRunAbort);
    EXPECT_THROW(book.calScreenCurveHeight(Curves2f{{{1000.0f, 900.0f}}}, 0), BookRunAbort);
}

TEST(CurveConversion, EnlargeDividesByTheCurveScaleAndCutsToWholePixels)
{
    BookDetectFun book;
    book.setMachineParam(2);
    const Curves2f in{{{1500.9f, 1000.2f}, {-3.7f, 2.5f}}, {}};
    struct Case
    {
        double scale;
        Curves2f out;
    };
    const Case cases[] = {{1.0, {{{1500.0f, 1000.0f}, {-3.0f, 2.0f}}, {}}},
                          {2.0, {{{750.0f, 500.0f}, {-1.0f, 1.0f}}, {}}}};
    for (const Case &c : cases) {
        book.curveScale = c.scale;
        EXPECT_EQ(book.enlargeCurvesF(in), c.out) << c.scale;
    }
    // No model loaded: no scale to divide by.
    book.curveScale = 0.0;
    EXPECT_THROW(book.enlargeCurvesF(in), BookRunAbort);
}

TEST(CurveTurning, PagesTurnByTheirOwnAngle)
{
    CenterLineInfo info;
    info.bookRad = 0.02f;
    info.leftRad = 0.05f;
    info.rightRad = -0.04f;
    const cv::Point2f centre(100.0f, 200.0f);
    const SpaceCurve curve{{50, 210, 300}, {100, 205, 301}, {150, 190, 302}};
    const auto turned = [&](const SPACEPoint &p, float a) {
        const cv::Point2f t = MathFun1::pointReverseRatito(cv::Point2f(p.x, p.y), centre, a);
        return SPACEPoint{t.x, t.y, p.z};
    };

    struct Case
    {
        int split;
        float angles[3];
    };
    const Case cases[] = {{0, {-0.02f, -0.02f, -0.02f}}, {2, {0.07f, 0.07f, -0.02f}}, {3, {0.07f, 0.07f, 0.07f}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.split);
        SpaceCurves space{curve, curve};
        BookDetectFun::spaceCurveRotate(&space, centre, c.split, info);
        std::vector<std::vector<cv::Point>> image{{{50, 210}, {100, 205}, {150, 190}}};
        const SpaceCurves img =
            RedLineDell::imageCurveRotate(wholeRowCurves(image), centre, c.split, info);
        ASSERT_EQ(space.size(), 2u);
        ASSERT_EQ(space[1].size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const SPACEPoint want = turned(curve[i], c.angles[i]);
            EXPECT_FLOAT_EQ(space[1][i].x, want.x);
            EXPECT_FLOAT_EQ(space[1][i].y, want.y);
            EXPECT_FLOAT_EQ(space[1][i].z, curve[i].z);
            EXPECT_FLOAT_EQ(img[0][i].x, want.x);
            EXPECT_FLOAT_EQ(img[0][i].y, want.y);
            EXPECT_FLOAT_EQ(img[0][i].z, 0.0f);
        }
    }

    // A negative split turns nothing; a split past a curve's end ends the run.
    SpaceCurves space{curve};
    BookDetectFun::spaceCurveRotate(&space, centre, -1, info);
    ASSERT_EQ(space.size(), 1u);
    EXPECT_TRUE(space[0].empty());
    SpaceCurves shortOne{curve, {}};
    EXPECT_THROW(BookDetectFun::spaceCurveRotate(&shortOne, centre, 1, info), BookRunAbort);
    EXPECT_THROW(RedLineDell::imageCurveRotate(wholeRowCurves({{{1, 1}, {2, 2}}}), centre, 3, info),
                 BookRunAbort);
}

TEST(CurveTurning, RowFractionsOnlyWhereTheLineLiesLevel)
{
    // A level stretch, then a steep climb as towards a curled page's spine. The light's middle
    // on the climb sits up to a row either side of the traced rows.
    std::vector<cv::Point> line;
    std::vector<float> fractions;
    for (int x = 0; x < 30; ++x) {
        line.emplace_back(x, 500);
        fractions.push_back(0.4f);
    }
    for (int i = 0; i < 20; ++i) {
        line.emplace_back(30 + i, 499 - i);
        fractions.push_back(i % 2 == 0 ? -0.9f : 0.9f);
    }
    const CenterLineInfo info;
    const SpaceCurves img = RedLineDell::imageCurveRotate({{line, fractions}}, cv::Point2f(0, 0), 0, info);
    ASSERT_EQ(img.size(), 1u);
    ASSERT_EQ(img[0].size(), line.size());
    for (size_t i = 0; i + 5 < 30; ++i)
        EXPECT_FLOAT_EQ(img[0][i].y, 500.4f) << i;
    // On the climb the whole rows stand: with the fractions the line would turn back every
    // other column.
    for (size_t i = 31; i < line.size(); ++i) {
        EXPECT_FLOAT_EQ(img[0][i].y, static_cast<float>(line[i].y)) << i;
        EXPECT_LT(img[0][i].y, img[0][i - 1].y) << i;
    }
    // A curve cut after its fractions were found no longer matches them: the run ends rather than
    // going on without them.
    line.pop_back();
    EXPECT_THROW(RedLineDell::imageCurveRotate({{line, fractions}}, cv::Point2f(0, 0), 0, info), BookRunAbort);
}

TEST(CurveTurning, PixelsNotSquareTurnThePageWithoutShear)
{
    // A page 200 x 280 mm turned by 6 degrees on the platform, seen with 0.839 times as many
    // rows per millimetre as columns (pixels 1 / 0.839 times as tall as wide). The turn measured
    // on its spine in pixels must leave it a rectangle: rows level and the spine upright. A plain
    // turn of the pixels by that angle shears it.
    const float aspect = 0.839f;
    const float tilt = static_cast<float>(6.0 * CV_PI / 180.0);
    const cv::Point2f centre(300.0f, 400.0f);
    std::vector<cv::Point2f> mm;
    for (const cv::Point2f c : {cv::Point2f(0, 0), cv::Point2f(200, 0), cv::Point2f(0, 280), cv::Point2f(200, 280)})
        mm.push_back(MathFun1::pointReverseRatito(c + centre, centre, tilt));
    std::vector<cv::Point2f> pixels;
    for (const cv::Point2f &p : mm)
        pixels.emplace_back(p.x, centre.y + (p.y - centre.y) * aspect);
    // top left, top right, bottom left, bottom right; the spine runs down the left side.
    const cv::Point2f spine = pixels[2] - pixels[0];

    CenterLineInfo info;
    info.bookRad = std::atan2(spine.x, spine.y);
    info.aspect = aspect;
    const std::vector<std::vector<float>> z{std::vector<float>(4, 0.0f)};
    const SpaceCurves image = BookDetectFun::turnCurves({pixels}, z, centre, 0, info, true);
    ASSERT_EQ(image[0].size(), 4u);
    EXPECT_NEAR(image[0][0].y, image[0][1].y, 1e-3);
    EXPECT_NEAR(image[0][2].y, image[0][3].y, 1e-3);
    EXPECT_NEAR(image[0][0].x, image[0][2].x, 1e-3);
    EXPECT_NEAR(image[0][1].x, image[0][3].x, 1e-3);
    EXPECT_NEAR(image[0][1].x - image[0][0].x, 200.0, 1e-2);
    EXPECT_NEAR(image[0][2].y - image[0][0].y, 280.0 * aspect, 1e-2);

    // In space the millimetres are square: the same angle turns the page there too.
    const SpaceCurves space = BookDetectFun::turnCurves({mm}, z, centre, 0, info, false);
    EXPECT_NEAR(space[0][0].y, space[0][1].y, 1e-3);
    EXPECT_NEAR(space[0][0].x, space[0][2].x, 1e-3);

    CenterLineInfo plain = info;
    plain.aspect = 1.0f;
    const SpaceCurves sheared = BookDetectFun::turnCurves({pixels}, z, centre, 0, plain, true);
    EXPECT_NEAR(sheared[0][0].x, sheared[0][2].x, 1e-3);
    EXPECT_GT(std::abs(sheared[0][1].y - sheared[0][0].y), 5.0f);

    // The picture turns as its points do: a dot at the top right corner lands where the point does.
    cv::Mat picture = cv::Mat::zeros(800, 700, CV_8UC1);
    cv::circle(picture, cv::Point(cvRound(pixels[1].x * 16), cvRound(pixels[1].y * 16)), 6 * 16, cv::Scalar(255),
               cv::FILLED, cv::LINE_AA, 4);
    ImageDellFun1 helper;
    const float degrees = static_cast<float>(-info.bookRad * 180.0 / CV_PI);
    const cv::Moments m = cv::moments(helper.imageRotate(picture, degrees, centre, aspect));
    ASSERT_GT(m.m00, 0.0);
    EXPECT_NEAR(m.m10 / m.m00, image[0][1].x, 0.1);
    EXPECT_NEAR(m.m01 / m.m00, image[0][1].y, 0.1);
}

TEST(BookMask, BlobsAndLongestBoundary)
{
    // One 400 x 350 blob: the mask is that blob.
    cv::Mat one(900, 1200, CV_8UC3, cv::Scalar(10, 10, 10));
    one(cv::Rect(200, 150, 400, 350)).setTo(cv::Scalar(200, 200, 200));
    cv::Mat mask = BookDetectFun::calBookIMGBinary(one);
    ASSERT_EQ(mask.type(), CV_8UC1);
    EXPECT_EQ(cv::countNonZero(mask), 400 * 350);
    EXPECT_EQ(mask.at<uchar>(150, 200), 255);
    EXPECT_EQ(mask.at<uchar>(499, 599), 255);

    // No blob is over 300 both ways: only the one with the longest boundary, the 400 x 250 one,
    // not the 280 x 280 one with the larger area.
    cv::Mat two(900, 1200, CV_8UC3, cv::Scalar(0, 0, 0));
    two(cv::Rect(50, 50, 280, 280)).setTo(cv::Scalar(255, 255, 255));
    two(cv::Rect(500, 400, 400, 250)).setTo(cv::Scalar(120, 120, 120));
    mask = BookDetectFun::calBookIMGBinary(two);
    EXPECT_EQ(cv::countNonZero(mask), 400 * 250);
    EXPECT_EQ(mask.at<uchar>(100, 100), 0);
    EXPECT_EQ(mask.at<uchar>(500, 700), 255);

    // Two books over 300 both ways are both kept; the small blob is not.
    cv::Mat three(900, 1600, CV_8UC3, cv::Scalar(0, 0, 0));
    three(cv::Rect(10, 10, 400, 350)).setTo(cv::Scalar(90, 90, 90));
    three(cv::Rect(600, 100, 320, 320)).setTo(cv::Scalar(90, 90, 90));
    three(cv::Rect(1200, 600, 100, 100)).setTo(cv::Scalar(90, 90, 90));
    EXPECT_EQ(cv::countNonZero(BookDetectFun::calBookIMGBinary(three)), 400 * 350 + 320 * 320);

    // Grey 30 is not book; a black frame gives a black mask.
    EXPECT_EQ(cv::countNonZero(BookDetectFun::calBookIMGBinary(cv::Mat(400, 400, CV_8UC3, cv::Scalar(30, 30, 30)))), 0);
    EXPECT_EQ(cv::countNonZero(BookDetectFun::calBookIMGBinary(cv::Mat::zeros(400, 400, CV_8UC3))), 0);
}

} // namespace
