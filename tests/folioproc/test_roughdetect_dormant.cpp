// Engine routines no run reaches: the older finger front end, the finger helpers, rotation record,
// kernels, statistics, spine and border finders and the global binarisation, by direct calls.
#include "RoughDetect.h"
#include "tempdir.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// A light book on the dark platform, its page a little tilted.
cv::Mat bookScene(int cols, int rows)
{
    cv::Mat scene(rows, cols, CV_8UC3, cv::Scalar(10, 10, 10));
    const cv::RotatedRect book(cv::Point2f(cols * 0.5f, rows * 0.5f), cv::Size2f(cols * 0.7f, rows * 0.7f), 3.0f);
    cv::Point2f p[4];
    book.points(p);
    std::vector<cv::Point> poly(p, p + 4);
    cv::fillConvexPoly(scene, poly, cv::Scalar(225, 230, 235));
    return scene;
}

} // namespace

TEST(RoughDetectDormant, EraseFingerScalesANarrowPictureAndWritesTheUprightCut)
{
    TempDir dir;
    RoughDetect engine;
    cv::Mat narrow = bookScene(800, 600);
    const std::string path = dir.file("cut.png");
    ASSERT_EQ(engine.eraseFinger(narrow, path), 0);
    const cv::Mat cut = cv::imread(path);
    ASSERT_FALSE(cut.empty());
    // The book is 560 x 420 at full size; the cut is upright and about that size.
    EXPECT_NEAR(cut.cols, 560, 25);
    EXPECT_NEAR(cut.rows, 420, 25);
    EXPECT_GT(cv::mean(cut)[0], 180.0) << "paper, not platform";
    EXPECT_EQ(dir.count(), 1u) << "no partial file left";

    const struct
    {
        cv::Mat picture;
        std::string path;
        const char *name;
    } failing[] = {{cv::Mat(600, 800, CV_8UC3, cv::Scalar::all(20)), dir.file("dark.png"), "dark scene"},
                   {bookScene(800, 600), dir.file("missing/cut.png"), "write into a missing folder"},
                   {bookScene(800, 600), dir.file("noextension"), "no format"},
                   {cv::Mat(600, 800, CV_8UC1, cv::Scalar(200)), dir.file("grey.png"), "one channel"}};
    for (const auto &f : failing)
        EXPECT_EQ(engine.eraseFinger(f.picture, f.path), -1) << f.name;
    EXPECT_EQ(dir.count(), 1u);

    // An empty path runs and writes nothing.
    EXPECT_EQ(engine.eraseFinger(bookScene(800, 600), std::string()), 0);
    EXPECT_EQ(dir.count(), 1u);
}

TEST(RoughDetectDormant, RedRatioCountsMaskedPixels)
{
    RoughDetect engine;
    const cv::Vec3b red(40, 40, 200), paper(200, 200, 200);
    cv::Mat colour(10, 30, CV_8UC3, paper);
    cv::Mat mask(10, 30, CV_8UC1, cv::Scalar(0));
    // 299 masked, all red: too few to judge.
    mask.setTo(255);
    mask.at<uchar>(0, 0) = 200;
    colour.setTo(red);
    EXPECT_EQ(engine.fingerErase_TotalRigionRedRatio(colour, mask), 1.0f);
    // 300 masked, 150 red.
    mask.setTo(201);
    colour.setTo(paper);
    colour.rowRange(0, 5).setTo(red);
    EXPECT_EQ(engine.fingerErase_TotalRigionRedRatio(colour, mask), 0.5f);
    EXPECT_EQ(engine.fingerErase_TotalRigionRedRatio(cv::Mat(), cv::Mat()), 1.0f);
}

TEST(RoughDetectDormant, FingerBumpsAreSearchedFrom21ColumnsAndJumpsOver50Rows)
{
    // Border arrays of a 200-column book: top at row 40, bottom at row 160, except for a bump in
    // columns 90..99 beside z = 100 where the top rises by `jump` rows. Span from a = 100 - span
    // up to z (forward), band of 10 columns from z.
    const struct
    {
        int span;
        int jump;
        bool cleared;
        const char *name;
    } cases[] = {{70, 60, true, "w 21: searched"},
                 {69, 60, false, "w 20: no search"},
                 {70, 51, true, "51 rows is a jump"},
                 {70, 50, false, "50 rows is no jump: the routine ends"}};
    for (const auto &c : cases) {
        const int cols = 200, rows = 200, z = 100;
        std::vector<int> top(cols, 40), bottom(cols, 160);
        for (int x = 90; x < 100; ++x)
            top[x] = 40 + c.jump;
        cv::Mat colour(rows, cols, CV_8UC3, cv::Scalar(200, 200, 200));
        colour(cv::Rect(100, 0, 10, rows)).setTo(cv::Scalar(40, 40, 200));
        cv::Mat mask(rows, cols, CV_8UC1, cv::Scalar(255));
        cv::Mat out(rows, cols, CV_8UC1, cv::Scalar(7));
        RoughDetect().fingerErase_TotalRigionIn(colour, mask, out, top.data(), bottom.data(), 0, z - c.span, z,
                                                10, true);
        // A jump at z: rows above the bump top cleared in the bump columns 95..99.
        const bool cleared = mask.at<uchar>(10, 95) == 0;
        EXPECT_EQ(cleared, c.cleared) << c.name;
        const bool copied = out.at<uchar>(100, z - 1) == 255;
        const bool ended = c.span == 70 && !c.cleared;
        EXPECT_EQ(copied, !ended) << c.name;
        if (!ended) {
            // Red band of columns 100..109 from the top border (the bump's far row after a jump,
            // T[z] without a search) to row 159.
            const int bandTop = c.cleared ? 40 + c.jump : 40;
            EXPECT_EQ(out.at<uchar>(bandTop, 105), 255) << c.name;
            EXPECT_EQ(out.at<uchar>(159, 109), 255) << c.name;
            EXPECT_EQ(out.at<uchar>(160, 105), 7) << c.name;
            EXPECT_EQ(out.at<uchar>(bandTop - 1, 105), 7) << c.name;
        }
    }
}

TEST(RoughDetectDormant, RotationRecordReducesAnglesIntoOneTurn)
{
    RoughDetect engine;
    RoughDetect::UprightCut cut;
    const RoughDetect::ImageRotateInfo zero = engine.getImageRotateInfo(cut);
    EXPECT_EQ(zero.halfWidth, 0);
    EXPECT_EQ(zero.shiftX, 0);
    EXPECT_EQ(zero.angle, 0.0f);
    EXPECT_EQ(zero.sinA, 0.0f);
    EXPECT_EQ(zero.cosA, 1.0f);

    const struct
    {
        float degrees;
        double radians;
    } cases[] = {{-30, 5.7596}, {400, 0.6981}, {-400, 5.5851}, {360, 6.2832}, {180, 3.1416}};
    for (const auto &c : cases) {
        cut.angle = c.degrees;
        EXPECT_NEAR(engine.getImageRotateInfo(cut).angle, c.radians, 1e-4) << c.degrees;
    }

    cut.angle = 90;
    cut.size = cv::Size2f(101, 50);
    cut.centre = cv::Point2f(300, 200);
    const RoughDetect::ImageRotateInfo info = engine.getImageRotateInfo(cut);
    EXPECT_EQ(info.halfWidth, 50);
    EXPECT_EQ(info.halfHeight, 25);
    EXPECT_EQ(info.shiftX, 250);
    EXPECT_EQ(info.shiftY, 175);
    // A quarter turn about the box centre: (dx, dy) = (10, 0) maps to (0, 10) from the centre.
    const cv::Point2f p = engine.getMappedStartPoint(info, 60, 25);
    EXPECT_NEAR(p.x, 300, 1e-3);
    EXPECT_NEAR(p.y, 210, 1e-3);
    const cv::Point2d q = engine.getMappedOrginPoint(60, 25, info);
    EXPECT_NEAR(q.x, 300, 1e-3);
    EXPECT_NEAR(q.y, 210, 1e-3);
    const cv::Point2f r = engine.getRotatePosition(2.0f, static_cast<float>(CV_PI / 2));
    EXPECT_NEAR(r.x, 0, 1e-6);
    EXPECT_NEAR(r.y, 2, 1e-6);
}

TEST(RoughDetectDormant, CubicWeightsAndPixelWriters)
{
    RoughDetect engine;
    const double cases[][2] = {{0, 1}, {0.5, 0.625}, {-0.5, 0.625}, {1, 0}, {1.5, -0.125}, {2, 0}, {3.5, 0}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(engine.CatMullRomInterpolation(c[0]), c[1]) << c[0];

    cv::Mat img(4, 4, CV_8UC3, cv::Scalar::all(0));
    const int values[][2] = {{400, 100}, {1100, 255}, {-40, 0}, {3, 0}};
    for (const auto &v : values) {
        engine.imageCubMapped(img, 1, 2, 0.0, 0.0, v[0]);
        EXPECT_EQ(img.at<cv::Vec3b>(2, 1), cv::Vec3b::all(static_cast<uchar>(v[1]))) << v[0];
    }
    engine.imageCubMapped(img, 9, 9, 0.0, 0.0, 400); // outside: nothing

    cv::Mat src(3, 3, CV_8UC3, cv::Scalar::all(0));
    src.at<cv::Vec3b>(0, 1) = cv::Vec3b::all(100);
    cv::Mat dst(2, 2, CV_8UC3, cv::Scalar::all(9));
    engine.bilinearInterPolate(src, dst, cv::Point(1, 1), 0.5f, 0.0f);
    EXPECT_EQ(dst.at<cv::Vec3b>(1, 1), cv::Vec3b::all(50));
    engine.bilinearInterPolate(src, dst, cv::Point(0, 0), 2.5f, 0.0f);
    EXPECT_EQ(dst.at<cv::Vec3b>(0, 0), cv::Vec3b::all(9)) << "a read past the source writes nothing";
}

TEST(RoughDetectDormant, BlockColourAndToneStatistics)
{
    RoughDetect engine;
    cv::Mat block(10, 10, CV_8UC1, cv::Scalar(255));
    EXPECT_EQ(engine.blockAvr(block, 2, 2, 4, 4), 255);
    EXPECT_EQ(engine.blockVariance(block, 2, 2, 4, 4, 255), 0);
    EXPECT_EQ(engine.blockVariance(block, 2, 2, 4, 4, 200), 55);
    EXPECT_EQ(engine.blockAvr(block, 2, 2, 0, 4), 0);
    EXPECT_EQ(engine.blockVariance(block, 2, 2, 4, -1, 9), 0);
    block.at<uchar>(3, 3) = 0;
    EXPECT_EQ(engine.getRectWhitePiexNum(block, 2, 6, 2, 6), 15);
    EXPECT_EQ(engine.getRectWhitePiexNum(block, 6, 2, 2, 6), 0);

    cv::Mat grey(5, 20, CV_8UC3, cv::Scalar(90, 90, 90));
    EXPECT_FALSE(engine.isColorMat(grey, 2));
    grey.at<cv::Vec3b>(2, 1) = cv::Vec3b(0, 90, 200);
    EXPECT_FALSE(engine.isColorMat(grey, 2)) << "colour in the margin";
    EXPECT_TRUE(engine.isColorMat(grey, 1));
    EXPECT_FALSE(engine.isColorMat(grey, 10)) << "m >= W - m";

    cv::Mat most(5, 20, CV_8UC1, cv::Scalar(0));
    engine.getMaxThroughValue(grey, most);
    EXPECT_EQ(most.at<uchar>(2, 1), 200);
    EXPECT_EQ(most.at<uchar>(0, 0), 90);

    int table[256];
    engine.colorTransArr(table, 77, 77);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(table[i], i) << "identity at " << i;
    engine.colorTransArr(table, 128, 160);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[128], 160);
    EXPECT_EQ(table[255], 254);
    for (int a : {0, 255}) {
        engine.colorTransArr(table, a, 100);
        EXPECT_EQ(table[200], 200) << "a = " << a;
    }
}

TEST(RoughDetectDormant, SpineFindersAndTheirFallbacks)
{
    RoughDetect engine;
    const int W = 200;
    cv::Mat img(40, W, CV_8UC3, cv::Scalar::all(200));
    // A V-shaped line with its lowest row at column 110: kind false finds it; a flat line none.
    std::vector<int> v(W), flat(W, 50), hill(W);
    for (int x = 0; x < W; ++x) {
        v[x] = 50 + std::abs(x - 110);
        hill[x] = 100 - std::abs(x - 90);
    }
    EXPECT_EQ(engine.getBookMedianPosion(img, v.data(), false), 110);
    EXPECT_EQ(engine.getBookMedianPosion(img, hill.data(), true), 90);
    // A flat line qualifies everywhere; ties keep the first candidate, 100 - 24 = 76.
    EXPECT_EQ(engine.getBookMedianPosion(img, flat.data(), false), 76);
    std::vector<int> rising(W);
    for (int x = 0; x < W; ++x)
        rising[x] = x;
    EXPECT_EQ(engine.getBookMedianPosion(img, rising.data(), false), 0) << "nothing qualifies";
    // Lowest point at the last candidate (100 + 24 - 1): reported as the middle.
    for (int x = 0; x < W; ++x)
        v[x] = 50 + std::abs(x - 123);
    EXPECT_EQ(engine.getBookMedianPosion(img, v.data(), false), W / 2);
    // A line too short for any window: no candidate.
    std::vector<int> tiny(12, 5);
    EXPECT_EQ(engine.getBookMedianPosion(cv::Mat(4, 12, CV_8UC3), tiny.data(), false), 0);

    cv::Mat spread(60, W, CV_8UC3, cv::Scalar::all(200));
    EXPECT_EQ(engine.getBookMedianPosion_AlreadySpread(spread), W / 2);
    spread.col(120).setTo(cv::Scalar::all(20));
    spread.col(130).setTo(cv::Scalar::all(0));
    EXPECT_EQ(engine.getBookMedianPosion_AlreadySpread(spread), 120);
    spread.at<cv::Vec3b>(0, 120) = cv::Vec3b::all(21);
    spread.at<cv::Vec3b>(59, 120) = cv::Vec3b::all(21);
    EXPECT_EQ(engine.getBookMedianPosion_AlreadySpread(spread), 130) << "two light pixels of 34";
    EXPECT_EQ(engine.getBookMedianPosion_AlreadySpread(spread.rowRange(0, 18)), W / 2) << "under 19 rows";
}

TEST(RoughDetectDormant, BorderFindersAndTheirFallbacks)
{
    RoughDetect engine;
    int a = -1, b = -7, c = -1, d = -7;
    cv::Mat dark(30, 40, CV_8UC1, cv::Scalar(30));
    EXPECT_TRUE(engine.cutImageBorder(dark, &a, &b, &c, &d).empty());
    EXPECT_EQ(a, 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(b, -7);
    cv::Mat content = dark.clone();
    content(cv::Rect(5, 8, 10, 6)).setTo(31);
    const cv::Mat cut = engine.cutImageBorder(content, &a, &b, &c, &d);
    EXPECT_EQ(cut.size(), cv::Size(9, 5)) << "last bright row and column left out";
    EXPECT_EQ(a, 5);
    EXPECT_EQ(c, 8);

    int left = -1, right = -1, first = -1, last = -1;
    engine.imageCutandAdjust_findLRBorderline(cv::Mat::zeros(100, 100, CV_8UC1), &left, &right, &first, &last);
    EXPECT_EQ(std::vector<int>({left, right, first, last}), std::vector<int>({0, 0, 0, 0}));
    // A page in columns 20..79 of a 100-row picture: bands of 15 rows, step 25; eight columns of
    // both bands hold 240 pixels.
    cv::Mat page = cv::Mat::zeros(100, 100, CV_8UC1);
    page(cv::Rect(20, 0, 60, 100)).setTo(255);
    page(cv::Rect(5, 40, 5, 10)).setTo(255); // middle only: the first column, no edge
    engine.imageCutandAdjust_findLRBorderline(page, &left, &right, &first, &last);
    EXPECT_EQ(std::vector<int>({left, right, first, last}), std::vector<int>({20, 79, 5, 79}));

    cv::Mat plain(100, 200, CV_8UC1, cv::Scalar(128));
    EXPECT_EQ(engine.bookBorderCut(plain, cv::Mat(), nullptr, true), 5) << "quiet strip: first column";
    // Brightening towards the middle by 5 a column: an edge in every row of every strip column,
    // so no column is quiet.
    cv::Mat ramp(100, 150, CV_8UC1);
    for (int x = 0; x < 150; ++x)
        ramp.col(x).setTo(std::min(255, 5 * std::min(x, 149 - x)));
    EXPECT_EQ(engine.bookBorderCut(ramp, cv::Mat(), nullptr, true), 0);
    EXPECT_EQ(engine.bookBorderCut(ramp, cv::Mat(), nullptr, false), 150);
    EXPECT_EQ(engine.bookBorderCut(plain, cv::Mat(), nullptr, false), 200 - 60 + 54) << "first quiet from w3 - 6";
    EXPECT_EQ(engine.bookBorderCut(plain.colRange(0, 100), cv::Mat(), nullptr, true), 0) << "w3 30 <= 42";
}

TEST(RoughDetectDormant, GetCounterCutsTheMaskedBook)
{
    RoughDetect engine;
    cv::Mat mask = cv::Mat::zeros(200, 300, CV_8UC1);
    EXPECT_TRUE(engine.getCounter(mask, cv::Mat(200, 300, CV_8UC3, cv::Scalar::all(9))).empty()) << "empty mask";
    mask(cv::Rect(40, 30, 220, 140)).setTo(255);
    cv::Mat picture(200, 300, CV_8UC3, cv::Scalar::all(100));
    const cv::Mat book = engine.getCounter(mask, picture);
    ASSERT_FALSE(book.empty());
    EXPECT_LE(book.rows, 140);
    EXPECT_GT(book.cols, 100);
}

TEST(RoughDetectDormant, GlobalThresholdAndBinarisation)
{
    RoughDetect engine;
    int hist[256] = {};
    hist[50] = 10;
    hist[150] = 10;
    EXPECT_EQ(engine.BasicGlobalThreshold(hist, 0, 256), 100);
    int none[256] = {};
    EXPECT_EQ(engine.BasicGlobalThreshold(none, 7, 256), 7);
    EXPECT_EQ(engine.BasicGlobalThreshold(hist, 9, 9), 9);

    // Grey 25 goes to 0 and 26 to 255: wide fields survive the clean-up.
    cv::Mat img(40, 40, CV_8UC3, cv::Scalar::all(25));
    img.colRange(20, 40).setTo(cv::Scalar::all(26));
    const cv::Mat binary = engine.binaryzation_Globle(img);
    EXPECT_EQ(binary.at<uchar>(20, 5), 0);
    EXPECT_EQ(binary.at<uchar>(20, 30), 255);
    EXPECT_EQ(img.at<cv::Vec3b>(0, 0), cv::Vec3b::all(25)) << "input unchanged";

    EXPECT_TRUE(engine.test().empty());
}
