#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "BorderDetectFun.h"

namespace {

struct Border
{
    float angle = -1.0f;
    std::array<cv::Point2f, 4> p{}; // P1..P4
};

constexpr float kUnset = -12345.0f;

Border unsetBorder()
{
    Border b;
    b.angle = kUnset;
    b.p.fill({kUnset, kUnset});
    return b;
}

Border runFinder(const cv::Mat &img, bool machineType2, Border b = unsetBorder())
{
    BorderDetectFun finder;
    auto finderFn = machineType2 ? &BorderDetectFun::findboard_T2 : &BorderDetectFun::findboard;
    (finder.*finderFn)(img, &b.angle, &b.p[0].x, &b.p[0].y, &b.p[1].x, &b.p[1].y, &b.p[2].x,
                       &b.p[2].y, &b.p[3].x, &b.p[3].y);
    return b;
}

bool isUnset(const Border &b)
{
    if (b.angle != kUnset)
        return false;
    for (const cv::Point2f &p : b.p)
        if (p.x != kUnset || p.y != kUnset)
            return false;
    return true;
}

// A bright document drawn as the given rectangle on a dark desk.
cv::Mat drawDocument(cv::Size size, const cv::RotatedRect &doc)
{
    cv::Mat img(size, CV_8UC3, cv::Scalar(40, 45, 50));
    cv::Point2f pts[4];
    doc.points(pts);
    std::vector<cv::Point> poly;
    for (const cv::Point2f &p : pts)
        poly.emplace_back(cvRound(p.x), cvRound(p.y));
    cv::fillConvexPoly(img, poly, cv::Scalar(225, 230, 235), cv::LINE_AA);
    return img;
}

// Where the general finder should put the corners of doc: its rectangle in the older angle
// form with the lower of P2 and P3 two pixels further down. The cleaning's 4 x 4 element,
// anchored off its centre, grows the outline 6 px to the right and down; the finder's
// 12 px shrink then leaves it 6 px short of the page, 3 px right of and below its centre.
Border expectedGeneral(const cv::RotatedRect &doc)
{
    cv::RotatedRect legacy = BorderDetectFun::toLegacyRect(doc);
    legacy.center += cv::Point2f(3.0f, 3.0f);
    legacy.size -= cv::Size2f(6.0f, 6.0f);
    cv::Point2f pt[4];
    legacy.points(pt);
    Border b;
    b.angle = -legacy.angle;
    b.p = {pt[0], pt[1], pt[3], pt[2]};
    if (b.p[1].y > b.p[2].y)
        b.p[1].y += 2.0f;
    else
        b.p[2].y += 2.0f;
    return b;
}

float maxCornerError(const Border &a, const Border &b)
{
    float worst = 0.0f;
    for (int i = 0; i < 4; ++i)
        worst = std::max(worst, static_cast<float>(cv::norm(a.p[i] - b.p[i])));
    return worst;
}

} // namespace

TEST(BorderDetectFunLegacyRect, ConvertsToTheOlderAngleFormWithoutMovingTheRectangle)
{
    struct Case
    {
        float angle;
        float expectedAngle;
        bool swapped;
    };
    const Case cases[] = {
        {90.0f, -90.0f, false}, {30.0f, -60.0f, true}, {0.0f, -90.0f, true},
        {-30.0f, -30.0f, false}, {-90.0f, -90.0f, false}, {120.0f, -60.0f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.angle);
        const cv::RotatedRect box({100.0f, 80.0f}, {60.0f, 20.0f}, c.angle);
        const cv::RotatedRect legacy = BorderDetectFun::toLegacyRect(box);
        EXPECT_FLOAT_EQ(legacy.angle, c.expectedAngle);
        EXPECT_EQ(legacy.size, c.swapped ? cv::Size2f(20.0f, 60.0f) : cv::Size2f(60.0f, 20.0f));
        EXPECT_EQ(legacy.center, box.center);
        // Same four corners, in any order.
        cv::Point2f a[4], b[4];
        box.points(a);
        legacy.points(b);
        for (const cv::Point2f &p : a) {
            float nearest = 1e9f;
            for (const cv::Point2f &q : b)
                nearest = std::min(nearest, static_cast<float>(cv::norm(p - q)));
            EXPECT_LT(nearest, 1e-3f);
        }
    }
}

TEST(BorderDetectFunFindboard, UprightDocumentGivesNinetyWithBottomRightFirst)
{
    // Document from (200, 100) to (600, 400) on an 800 x 600 picture; see expectedGeneral
    // for where its corners land.
    const cv::RotatedRect doc({400.0f, 250.0f}, {400.0f, 300.0f}, 0.0f);
    const Border b = runFinder(drawDocument({800, 600}, doc), false);

    EXPECT_FLOAT_EQ(b.angle, 90.0f);
    const cv::Point2f bottomRight(600, 400), bottomLeft(206, 402), topRight(600, 106),
        topLeft(206, 106);
    EXPECT_LT(cv::norm(b.p[0] - bottomRight), 1.0);
    EXPECT_LT(cv::norm(b.p[1] - bottomLeft), 1.0);
    EXPECT_LT(cv::norm(b.p[2] - topRight), 1.0);
    EXPECT_LT(cv::norm(b.p[3] - topLeft), 1.0);

    // Drawn P1, P2, P4, P3 the outline is a simple rectangle.
    const std::vector<cv::Point2f> outline = {b.p[0], b.p[1], b.p[3], b.p[2]};
    EXPECT_TRUE(cv::isContourConvex(outline));
}

class BorderDetectFunTurned : public ::testing::TestWithParam<int>
{
};

TEST_P(BorderDetectFunTurned, FindsAngleAndCornersOfATurnedDocument)
{
    const float turn = static_cast<float>(GetParam());
    const cv::RotatedRect doc({800.0f, 600.0f}, {700.0f, 500.0f}, turn);
    const Border found = runFinder(drawDocument({1600, 1200}, doc), false);
    const Border expected = expectedGeneral(doc);

    EXPECT_NEAR(found.angle, expected.angle, 1.0);
    EXPECT_LT(maxCornerError(found, expected), 4.0f);
}

INSTANTIATE_TEST_SUITE_P(MinusEightyFiveToEightyFive, BorderDetectFunTurned,
                         ::testing::Values(-85, -60, -45, -30, -15, -5, -1, 1, 5, 15, 30, 45, 60, 85),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return (info.param < 0 ? "minus" : "plus") +
                                    std::to_string(std::abs(info.param));
                         });

TEST(BorderDetectFunFindboard, NothingOrEmptyInput)
{
    // Empty: both finders leave every output as the caller set it.
    EXPECT_TRUE(isUnset(runFinder(cv::Mat(), false)));
    EXPECT_TRUE(isUnset(runFinder(cv::Mat(), true)));

    // A black picture has no outline: the finder of type 2 writes nothing, the general one
    // reports the whole working picture, doubled (201 x 151 works at 100 x 75).
    const cv::Mat black(151, 201, CV_8UC3, cv::Scalar::all(0));
    EXPECT_TRUE(isUnset(runFinder(black, true)));
    const Border whole = runFinder(black, false);
    EXPECT_EQ(whole.angle, 0.0f);
    EXPECT_EQ(whole.p[0], cv::Point2f(0, 0));
    EXPECT_EQ(whole.p[1], cv::Point2f(200, 0));
    EXPECT_EQ(whole.p[2], cv::Point2f(0, 150));
    EXPECT_EQ(whole.p[3], cv::Point2f(200, 150));
}

TEST(BorderDetectFunFindboardT2, CornersScaleBackByTheWidthFactor)
{
    // A 4:3 frame: the corners land on the document, 1.3 working pixels in from each side,
    // after the closing (7 x 7 anchored at 4, 4) moved the outline 2 working pixels right
    // and down.
    const cv::RotatedRect doc({800.0f, 600.0f}, {700.0f, 500.0f}, 20.0f);
    const Border found = runFinder(drawDocument({1600, 1200}, doc), true);
    cv::RotatedRect legacy = BorderDetectFun::toLegacyRect(doc);
    legacy.size -= cv::Size2f(6.5f, 6.5f);
    legacy.center += cv::Point2f(1.75f, 1.75f);
    cv::Point2f pt[4];
    legacy.points(pt);
    Border expected;
    expected.p = {pt[0], pt[1], pt[3], pt[2]};
    EXPECT_NEAR(found.angle, -legacy.angle, 1.0);
    EXPECT_LT(maxCornerError(found, expected), 3.0f);

    // A 16:9 frame is squeezed to 640 x 480, and its rows too are scaled back by 1920 / 640:
    // an upright document from row 270 to 810 reports rows about 360 and 1080.
    const cv::RotatedRect wide({960.0f, 540.0f}, {960.0f, 540.0f}, 0.0f);
    const Border squeezed = runFinder(drawDocument({1920, 1080}, wide), true);
    EXPECT_FLOAT_EQ(squeezed.angle, 90.0f);
    EXPECT_NEAR(squeezed.p[3].y, 270.0 * 3 / 2.25, 8); // top-left
    EXPECT_NEAR(squeezed.p[0].y, 810.0 * 3 / 2.25, 8); // bottom-right
    EXPECT_NEAR(squeezed.p[3].x, 480.0, 8);
    EXPECT_NEAR(squeezed.p[0].x, 1440.0, 8);
}

TEST(BorderDetectFunDataLimit, ClampsWithTheHighBoundFirst)
{
    BorderDetectFun f;
    EXPECT_EQ(f.dataLimit(5, 0, 10), 5);
    EXPECT_EQ(f.dataLimit(-1, 0, 10), 0);
    EXPECT_EQ(f.dataLimit(11, 0, 10), 10);
    EXPECT_EQ(f.dataLimit(10, 0, 10), 10);
    // Low above high: high wins for a value above it, low for anything else.
    EXPECT_EQ(f.dataLimit(30, 20, 10), 10);
    EXPECT_EQ(f.dataLimit(5, 20, 10), 20);
}

TEST(BorderDetectFunProjection, CountsFullWhitePerRowAndAppends)
{
    cv::Mat img(3, 10, CV_8UC1, cv::Scalar(0));
    img.row(0).colRange(0, 4).setTo(255);
    img.row(2).setTo(254); // not white
    img.at<uchar>(2, 9) = 255;

    BorderDetectFun f;
    std::vector<int> proj = {7};
    f.verticalProject(img, &proj);
    EXPECT_EQ(proj, (std::vector<int>{7, 4, 0, 1}));

    f.verticalProject(cv::Mat(), &proj);
    EXPECT_EQ(proj.size(), 4u);
}

TEST(BorderDetectFunDetecBorder, BandsAndEdgeWindows)
{
    // Rows with white counts 10, 26, 44, 45, 30, 25, 44, 20 (in range: 26..44).
    const int counts[] = {10, 26, 44, 45, 30, 25, 44, 20};
    cv::Mat img(8, 60, CV_8UC1, cv::Scalar(0));
    for (int r = 0; r < 8; ++r)
        img.row(r).colRange(60 - counts[r], 60).setTo(255);
    // Row 1, the top band's first row, still counts 26 but is drawn so that its first
    // pixel above 100 is column 3 and its last column 35.
    img.row(1).setTo(0);
    img.row(1).colRange(10, 36).setTo(255);
    img.at<uchar>(1, 3) = 200;
    img.at<uchar>(1, 59) = 90;

    BorderDetectFun f;
    int result[4][4];
    std::fill(&result[0][0], &result[0][0] + 16, -99);

    // Top band rows [1, 3); bottom band: lowest in-range row 6, first out of range above it 5.
    f.detecBorder(img, false, result);
    EXPECT_EQ((std::array<int, 4>{result[2][0], result[2][1], result[2][2], result[2][3]}),
              (std::array<int, 4>{-2, 43, 1, 3}));
    EXPECT_EQ((std::array<int, 4>{result[3][0], result[3][1], result[3][2], result[3][3]}),
              (std::array<int, 4>{-2, 43, 5, 6}));
    EXPECT_EQ(result[0][0], -99); // the right-edge rows are not written

    f.detecBorder(img, true, result);
    EXPECT_EQ((std::array<int, 4>{result[0][0], result[0][1], result[0][2], result[0][3]}),
              (std::array<int, 4>{-5, 40, 1, 3}));

    // No row in range: s 0, e 1, t 0, b 1, searched on row 0, which has nothing above 100.
    const cv::Mat dark(5, 50, CV_8UC1, cv::Scalar(0));
    f.detecBorder(dark, true, result);
    EXPECT_EQ((std::array<int, 4>{result[0][0], result[0][1], result[0][2], result[0][3]}),
              (std::array<int, 4>{10, 55, 0, 1}));
    EXPECT_EQ((std::array<int, 4>{result[1][0], result[1][1], result[1][2], result[1][3]}),
              (std::array<int, 4>{10, 55, 0, 1}));
    f.detecBorder(dark, false, result);
    EXPECT_EQ((std::array<int, 4>{result[2][0], result[2][1], result[2][2], result[2][3]}),
              (std::array<int, 4>{-5, 40, 0, 1}));
}
