// Finger routines of the road without finger cots on drawn pictures: the red regions of the whole
// picture, the finger pixels at one outer edge and the painting over.
#include "RoughDetect.h"
#include "VectorKernels.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include "fingershare.h"

namespace {

const cv::Vec3b kSkin(40, 40, 200);  // passes every red test
const cv::Vec3b kPink(170, 170, 190); // passes the loose test only

} // namespace

TEST(RoughDetectFinger, InterpolationPaintsFromTheFirstRowUpToTheEndRow)
{
    RoughDetect engine;
    cv::Mat picture(10, 3, CV_8UC3, cv::Scalar::all(0));
    picture.at<cv::Vec3b>(2, 1) = cv::Vec3b(100, 100, 100);
    picture.at<cv::Vec3b>(6, 1) = cv::Vec3b(200, 0, 100);
    engine.interpolationY(picture, 4, 1, 2, 6, RoughDetect::UprightCut());
    const int want[][3] = {{100, 100, 100}, {125, 75, 100}, {150, 50, 100}, {175, 25, 100}, {200, 0, 100}};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(picture.at<cv::Vec3b>(2 + i, 1), cv::Vec3b(want[i][0], want[i][1], want[i][2])) << i;
    EXPECT_EQ(cv::countNonZero(picture.reshape(1).col(0)), 0);
}

TEST(RoughDetectFinger, HeldPictureGetsThreeRowsInsideItOnly)
{
    RoughDetect engine;
    engine.hold(cv::Mat(10, 10, CV_8UC3, cv::Scalar::all(0)));
    RoughDetect::UprightCut box;
    box.centre = cv::Point2f(5.0f, 5.0f);
    box.size = cv::Size2f(10.0f, 10.0f); // angle 0: cut and held picture share their coordinates
    cv::Mat cut(12, 10, CV_8UC3, cv::Scalar::all(0));
    cut.at<cv::Vec3b>(8, 3) = cv::Vec3b(10, 10, 10);
    cut.at<cv::Vec3b>(10, 3) = cv::Vec3b(30, 30, 30);
    engine.interpolationY(cut, 2, 3, 8, 10, box);
    // Row 8 paints rows 7 to 9; row 9 is the held picture's last row and writes nothing.
    for (int y = 7; y <= 9; ++y)
        EXPECT_EQ(engine.held().at<cv::Vec3b>(y, 3), cv::Vec3b(10, 10, 10)) << y;
    EXPECT_EQ(cut.at<cv::Vec3b>(9, 3), cv::Vec3b(20, 20, 20));
}

// A drawn finger on paper between rows of print: the strip mask marks only its strongly red
// middle, as the strip search does; its shaded sides (red by less) and its tip beyond the strip
// are finger as well.
TEST(RoughDetectFinger, FillTurnsTheWholeFingerToPaperAndLeavesThePageBeside)
{
    const cv::Scalar paper(200, 205, 210), ink(60, 60, 60), shade(79, 104, 134);
    for (const bool leftSide : {true, false}) {
        RoughDetect engine;
        cv::Mat cut(700, 200, CV_8UC3, paper);
        auto from = [&](int x, int w) { return leftSide ? x : 200 - x - w; };
        // Print above, below and between where the old fill drew its columns.
        for (int y : {240, 262, 430, 460})
            for (int x = 4; x < 190; x += 18)
                cv::circle(cut, cv::Point(x, y), 5, ink, cv::FILLED);
        cut(cv::Rect(from(0, 75), 280, 75, 12)).setTo(shade);
        cut(cv::Rect(from(0, 75), 292, 75, 96)).setTo(cv::Scalar(kSkin));
        cut(cv::Rect(from(0, 75), 388, 75, 12)).setTo(shade);
        const cv::Mat before = cut.clone();
        cv::Mat mask = cv::Mat::zeros(700, 60, CV_8UC1);
        mask(cv::Rect(leftSide ? 0 : 22, 300, 38, 81)).setTo(255);
        RoughDetect::UprightCut upright;
        upright.picture = cut;
        engine.fingerErase_RigionFill(upright, mask, leftSide ? 0 : 140, leftSide ? 60 : 200);

        EXPECT_EQ(fingerShare(cut), 0.0) << leftSide;
        cv::Mat changed(cut.size(), CV_8UC1);
        for (int y = 0; y < cut.rows; ++y)
            for (int x = 0; x < cut.cols; ++x)
                changed.at<uchar>(y, x) = cut.at<cv::Vec3b>(y, x) != before.at<cv::Vec3b>(y, x) ? 255 : 0;
        // Only the finger and its rim of three pixels change, and to paper.
        EXPECT_EQ(cv::countNonZero(changed(cv::Rect(0, 0, 200, 277))), 0) << leftSide;
        EXPECT_EQ(cv::countNonZero(changed(cv::Rect(0, 403, 200, 297))), 0) << leftSide;
        EXPECT_EQ(cv::countNonZero(changed(cv::Rect(from(78, 122), 0, 122, 700))), 0) << leftSide;
        const cv::Mat paperOnly(120, 75, CV_8UC3, paper);
        EXPECT_LE(cv::norm(cut(cv::Rect(from(0, 75), 280, 75, 120)), paperOnly, cv::NORM_INF), 2.0) << leftSide;
    }
}

// Two fingers side by side with a narrow gap of paper between them, a dot in the gap: the paper
// read in the gap is mostly the dot. Each finger is painted from its full side of paper alone,
// never streaked with the dot over its whole height.
TEST(RoughDetectFinger, ADotInTheGapBetweenTwoFingersStreaksNeither)
{
    const cv::Scalar paper(200, 205, 210), ink(60, 60, 60);
    for (const bool leftSide : {true, false}) {
        RoughDetect engine;
        cv::Mat cut(700, 200, CV_8UC3, paper);
        const int x0 = leftSide ? 0 : 125;
        cut(cv::Rect(x0, 300, 75, 80)).setTo(cv::Scalar(kSkin));
        cut(cv::Rect(x0, 392, 75, 80)).setTo(cv::Scalar(kSkin));
        cv::circle(cut, cv::Point(x0 + 40, 386), 6, ink, cv::FILLED);
        cv::Mat mask = cv::Mat::zeros(700, 60, CV_8UC1);
        mask(cv::Rect(leftSide ? 0 : 22, 305, 38, 70)).setTo(255);
        mask(cv::Rect(leftSide ? 0 : 22, 397, 38, 70)).setTo(255);
        RoughDetect::UprightCut upright;
        upright.picture = cut;
        engine.fingerErase_RigionFill(upright, mask, leftSide ? 0 : 140, leftSide ? 60 : 200);

        EXPECT_EQ(fingerShare(cut), 0.0) << leftSide;
        cv::Mat grey;
        cv::cvtColor(cut, grey, cv::COLOR_BGR2GRAY);
        double darkest = 0.0;
        for (const cv::Rect finger : {cv::Rect(x0, 300, 75, 76), cv::Rect(x0, 396, 75, 76)}) {
            cv::minMaxLoc(grey(finger), &darkest);
            EXPECT_GE(darkest, 190.0) << leftSide << " " << finger.y;
        }
    }
}

// A finger over the ends of lines: a dot just below it fills most of the paper read there, and a
// line's letters just above it over half of it. The finger is painted as paper, not as a bar running
// from the dot up the finger or grey streaks from the letters down it.
TEST(RoughDetectFinger, PrintBesideAFingerIsNotDrawnAcrossIt)
{
    const cv::Scalar paper(200, 205, 210), ink(60, 60, 60);
    for (const bool leftSide : {true, false}) {
        RoughDetect engine;
        cv::Mat cut(700, 200, CV_8UC3, paper);
        const int x0 = leftSide ? 0 : 125;
        cut(cv::Rect(x0, 300, 75, 80)).setTo(cv::Scalar(kSkin));
        cv::circle(cut, cv::Point(x0 + 40, 392), 8, ink, cv::FILLED);
        for (int x = x0 + 2; x < x0 + 72; x += 9)
            cut(cv::Rect(x, 287, 6, 10)).setTo(ink);
        cv::Mat mask = cv::Mat::zeros(700, 60, CV_8UC1);
        mask(cv::Rect(leftSide ? 0 : 22, 305, 38, 70)).setTo(255);
        RoughDetect::UprightCut upright;
        upright.picture = cut;
        engine.fingerErase_RigionFill(upright, mask, leftSide ? 0 : 140, leftSide ? 60 : 200);

        EXPECT_EQ(fingerShare(cut), 0.0) << leftSide;
        cv::Mat grey;
        cv::cvtColor(cut(cv::Rect(x0, 300, 75, 76)), grey, cv::COLOR_BGR2GRAY);
        double darkest = 0.0;
        cv::minMaxLoc(grey, &darkest);
        EXPECT_GE(darkest, 190.0) << leftSide;
    }
}

// The held picture takes what was painted at the places the turned cut came from, with no holes.
TEST(RoughDetectFinger, FillPaintsTheHeldPictureUnderATurnedCut)
{
    RoughDetect engine;
    cv::Mat held(900, 1200, CV_8UC3, cv::Scalar(200, 205, 210));
    cv::Mat finger = cv::Mat::zeros(held.size(), CV_8UC1);
    cv::fillConvexPoly(finger, std::vector<cv::Point>{{60, 400}, {300, 380}, {305, 450}, {65, 470}}, 255);
    held.setTo(cv::Scalar(kSkin), finger);
    engine.hold(held);
    const cv::RotatedRect box(cv::Point2f(600.0f, 450.0f), cv::Size2f(1000.0f, 800.0f), 4.7f);
    const RoughDetect::UprightCut cut = engine.imageCutandAdjustDirection(held, box, cv::Rect(100, 50, 1000, 800));
    const cv::Mat upright = cut.picture;
    ASSERT_FALSE(upright.empty());
    cv::Mat mask = cv::Mat::zeros(upright.rows, 125, CV_8UC1);
    for (int y = 0; y < upright.rows; ++y)
        for (int x = 0; x < 125; ++x)
            mask.at<uchar>(y, x) = upright.at<cv::Vec3b>(y, x) == kSkin ? 255 : 0;
    engine.fingerErase_RigionFill(cut, mask, 0, 125);
    EXPECT_EQ(fingerShare(upright), 0.0);
    // Inside the cut's turned frame the held picture is paper again.
    cv::Mat inside = cv::Mat::zeros(held.size(), CV_8UC1);
    cv::Point2f corners[4];
    cv::RotatedRect(cv::Point2f(600.0f, 450.0f), cv::Size2f(996.0f, 796.0f), 4.7f).points(corners);
    std::vector<cv::Point> polygon;
    for (const cv::Point2f &c : corners)
        polygon.emplace_back(cvRound(c.x), cvRound(c.y));
    cv::fillConvexPoly(inside, polygon, 255);
    cv::Mat cutPart = cv::Mat::zeros(held.size(), held.type());
    held.copyTo(cutPart, inside);
    EXPECT_EQ(fingerShare(cutPart), 0.0);
}

TEST(RoughDetectFinger, ADominatingLabelNeedsATenthOfThePoints)
{
    RoughDetect engine;
    cv::Mat labels = cv::Mat::zeros(1, 100, CV_8UC1);
    std::vector<cv::Point> points;
    for (int x = 0; x < 100; ++x)
        points.emplace_back(x, 0);
    labels.colRange(0, 9).setTo(2);
    EXPECT_EQ(engine.getFingerContourIndex(labels, points, 0, 0, 4), 0);
    labels.colRange(0, 10).setTo(2);
    EXPECT_EQ(engine.getFingerContourIndex(labels, points, 0, 0, 4), 2);
    labels.colRange(10, 20).setTo(3);
    EXPECT_EQ(engine.getFingerContourIndex(labels, points, 0, 0, 4), 2);
    EXPECT_EQ(engine.getFingerContourIndex(labels, points, 0, 0, 3), 2); // 3 is no label then
    EXPECT_EQ(engine.getFingerContourIndex(labels, points, 0, 0, 0), 0);
}

TEST(RoughDetectFinger, RedBlobsInTheMiddleBandOfAWideBookAreSeals)
{
    struct Case
    {
        const char *name;
        cv::Rect book;
        cv::Rect blob;
        bool finger;
    };
    // The red mask grows by 6 pixels a side before its boxes are measured.
    const Case cases[] = {
        {"seal_in_middle", {100, 100, 800, 400}, {460, 300, 80, 40}, false},
        {"blob_at_outer_edge", {100, 100, 800, 400}, {120, 300, 40, 40}, true},
        {"seal_in_narrow_book", {400, 100, 250, 400}, {500, 300, 40, 40}, true},
    };
    for (const Case &c : cases) {
        RoughDetect engine;
        cv::Mat working(600, 1000, CV_8UC3, cv::Scalar::all(10));
        working(c.book).setTo(cv::Scalar(200, 200, 200));
        working(c.blob).setTo(cv::Scalar(kSkin));
        cv::Mat mask(600, 1000, CV_8UC1, cv::Scalar(0));
        mask(c.book).setTo(255);
        int count = 0;
        const cv::Mat labels = engine.fingerErase_TotalRigion(working, mask, &count);
        const cv::Point centre(c.blob.x + c.blob.width / 2, c.blob.y + c.blob.height / 2);
        EXPECT_EQ(count, c.finger ? 1 : 0) << c.name;
        EXPECT_EQ(labels.at<uchar>(centre), c.finger ? 1 : 0) << c.name;
        EXPECT_EQ(mask.at<uchar>(centre), c.finger ? 0 : 255) << c.name;
    }
}

// A column of print on an orange band at a page's outer edge is as red as skin; its letters tell it
// from a finger, which carries none.
TEST(RoughDetectFinger, ABandCarryingPrintIsNoFinger)
{
    for (const bool printed : {false, true}) {
        RoughDetect engine;
        const cv::Rect book(100, 100, 800, 500), band(800, 200, 90, 360);
        cv::Mat working(750, 1000, CV_8UC3, cv::Scalar::all(10));
        working(book).setTo(cv::Scalar(200, 200, 200));
        working(band).setTo(cv::Scalar(60, 150, 240)); // a guide's orange
        if (printed)
            for (int y = band.y + 10; y < band.y + band.height - 10; y += 9)
                for (int x = band.x + 8; x < band.x + band.width - 8; x += 6)
                    working(cv::Rect(x, y, 3, 5)).setTo(cv::Scalar::all(30));
        cv::Mat mask(working.size(), CV_8UC1, cv::Scalar(0));
        mask(book).setTo(255);
        int count = 0;
        engine.fingerErase_TotalRigion(working, mask, &count);
        EXPECT_EQ(count, printed ? 0 : 1) << (printed ? "printed" : "plain");
        EXPECT_EQ(mask.at<uchar>(band.y + band.height / 2, band.x + 3), printed ? 255 : 0);
    }
}

// A finger reaching in from the picture's edge: its shaded sides fail the strong red test. Left in
// the book mask, they join the book to the picture's edge and the book's outline with it.
TEST(RoughDetectFinger, AFingersShadedSidesLeaveTheBookMask)
{
    RoughDetect engine;
    const cv::Rect book(150, 100, 650, 500);
    cv::Mat working(750, 1000, CV_8UC3, cv::Scalar::all(12));
    working(book).setTo(cv::Scalar(230, 237, 241));
    working(cv::Rect(760, 330, 240, 12)).setTo(cv::Scalar(79, 104, 134));
    working(cv::Rect(760, 342, 240, 36)).setTo(cv::Scalar(110, 150, 200));
    working(cv::Rect(760, 378, 240, 12)).setTo(cv::Scalar(79, 104, 134));
    cv::Mat mask;
    cv::cvtColor(working, mask, cv::COLOR_BGR2GRAY);
    cv::threshold(mask, mask, 50, 255, cv::THRESH_BINARY);
    int count = 0;
    engine.fingerErase_TotalRigion(working, mask, &count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(cv::countNonZero(mask.colRange(book.x + book.width + 8, 1000)), 0);
    const cv::RotatedRect box = engine.counterDetect(mask);
    EXPECT_NEAR(std::max(box.size.width, box.size.height), book.width, 4.0f);
}

TEST(RoughDetectFinger, SealBandEndsTenColumnsFromThePictureEdge)
{
    // An upright box in OpenCV 4.1's form has the angle -90 and its rows as its width: the span
    // tested is the blob's centre column plus and minus half its (grown) height, here 170.
    for (const auto &[centre, finger] : {std::pair<int, bool>{181, false}, {179, true}}) {
        RoughDetect engine;
        cv::Mat working(600, 1000, CV_8UC3, cv::Scalar::all(10));
        working(cv::Rect(100, 100, 800, 400)).setTo(cv::Scalar(200, 200, 200));
        working(cv::Rect(centre - 14, 136, 29, 329)).setTo(cv::Scalar(kSkin));
        cv::Mat mask(600, 1000, CV_8UC1, cv::Scalar(0));
        mask(cv::Rect(100, 100, 800, 400)).setTo(255);
        int count = 0;
        engine.fingerErase_TotalRigion(working, mask, &count);
        EXPECT_EQ(count, finger ? 1 : 0) << centre;
    }
}

TEST(RoughDetectFinger, EdgeStripKeepsLargeBlobsAtTheOuterEdge)
{
    struct Case
    {
        const char *name;
        cv::Vec3b paper;
        cv::Rect blob;
        cv::Vec3b colour;
        int extraLoose; // loose-only pixels away from the edge
        bool kept;
    };
    // Strip of 100 rows and 50 columns; the middle band is rows 15 to 75. A w x h blob's
    // rectangle has the area (w - 1)(h - 1).
    const Case cases[] = {
        {"area_60_kept", {200, 200, 200}, {0, 40, 11, 7}, kSkin, 0, true},
        {"area_56_erased", {200, 200, 200}, {0, 40, 8, 9}, kSkin, 0, false},
        {"off_the_outer_edge", {200, 200, 200}, {12, 40, 11, 7}, kSkin, 0, false},
        {"below_the_middle_band", {200, 200, 200}, {0, 80, 11, 7}, kSkin, 0, false},
        {"loose_at_a_fifth", {200, 200, 200}, {0, 40, 11, 7}, kPink, 1000 - 77, true},
        {"loose_above_a_fifth", {200, 200, 200}, {0, 40, 11, 7}, kPink, 1000 - 76, false},
        {"warm_paper_strict_blob", {150, 170, 190}, {0, 40, 11, 7}, kSkin, 0, true},
    };
    for (const Case &c : cases) {
        RoughDetect engine;
        cv::Mat cut(100, 50, CV_8UC3, cv::Scalar(c.paper[0], c.paper[1], c.paper[2]));
        cut(c.blob).setTo(cv::Scalar(c.colour[0], c.colour[1], c.colour[2]));
        for (int i = 0; i < c.extraLoose; ++i)
            cut.at<cv::Vec3b>(55 + i / 30, 20 + i % 30) = kPink;
        const cv::Mat labels = cv::Mat::zeros(200, 300, CV_8UC1);
        const cv::Mat strip = engine.fingerErase_RigionDetect(cut, labels, cv::Rect(100, 50, 50, 100), 0, 0, 50);
        ASSERT_EQ(strip.size(), cut.size()) << c.name;
        const cv::Point centre(c.blob.x + c.blob.width / 2, c.blob.y + c.blob.height / 2);
        EXPECT_EQ(strip.at<uchar>(centre) == 255, c.kept) << c.name;
    }
}

TEST(RoughDetectFinger, NarrowCutHasNoStrips)
{
    RoughDetect engine;
    const cv::Mat cut(100, 7, CV_8UC3, cv::Scalar::all(200));
    EXPECT_TRUE(engine.fingerErase_RigionDetect(cut, cv::Mat::zeros(100, 7, CV_8UC1), cv::Rect(0, 0, 7, 100), 0, 0, 7 / 8).empty());
    RoughDetect::UprightCut upright;
    upright.picture = cut.clone();
    engine.fingerErase_RigionFill(upright, cv::Mat(), 0, 0);
    EXPECT_EQ(cv::norm(upright.picture, cut, cv::NORM_INF), 0.0);
}

// The loose red test gives way to the strict one once more than a fifth of the picture passes it:
// 200 of 1000 pixels keep the pink paper joined to the seeded skin, 201 leave the skin alone.
// The pixels passing are counted alike with and without the vector kernel, and so is each
// pixel's test at the thresholds, in rows whose ends fall inside and past the vector blocks.
TEST(RoughDetectFinger, SkinGrowsFromItsSeedsAlikeWithAndWithoutTheVectorKernel)
{
    for (const int pink : {190, 191}) {
        cv::Mat picture(10, 100, CV_8UC3, cv::Scalar::all(100));
        cv::Mat seeds = cv::Mat::zeros(picture.size(), CV_8UC1);
        picture.col(0).setTo(cv::Scalar(kSkin));
        seeds.col(0).setTo(255);
        for (int i = 0; i < pink; ++i)
            picture.at<cv::Vec3b>(i % 10, 1 + i / 10) = kPink;
        for (const bool avx2 : {true, false}) {
            VectorKernels::allowAvx2(avx2);
            const cv::Mat grown = RoughDetect::skinGrownFrom(picture, seeds);
            EXPECT_EQ(cv::countNonZero(grown), pink == 190 ? 200 : 10) << "avx2 " << avx2;
            EXPECT_EQ(cv::countNonZero(grown.col(0)), 10);
        }
    }
    cv::RNG rng(11);
    int grownBeyondSeeds = 0;
    for (const int width : {1, 10, 11, 12, 19, 40, 333}) {
        // Each of the loose test's three bounds passed by about half the pixels (an eighth pass all,
        // under the strict test's fifth).
        cv::Mat picture(60, width, CV_8UC3);
        for (int y = 0; y < picture.rows; ++y)
            for (int x = 0; x < width; ++x) {
                const int red = rng.uniform(20, 32);
                picture.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<uchar>(red - rng.uniform(10, 16)),
                                                        static_cast<uchar>(red - rng.uniform(10, 16)),
                                                        static_cast<uchar>(red));
            }
        cv::Mat seeds = cv::Mat::zeros(picture.size(), CV_8UC1);
        for (int k = 0; k < 6 * width; ++k)
            seeds.at<uchar>(rng.uniform(0, picture.rows), rng.uniform(0, width)) = 255;
        VectorKernels::allowAvx2(false);
        const cv::Mat plain = RoughDetect::skinGrownFrom(picture, seeds);
        VectorKernels::allowAvx2(true);
        const cv::Mat vector = RoughDetect::skinGrownFrom(picture, seeds);
        EXPECT_EQ(cv::norm(plain, vector, cv::NORM_INF), 0.0) << "width " << width;
        grownBeyondSeeds += cv::countNonZero(plain) - cv::countNonZero(seeds);
    }
    EXPECT_GT(grownBeyondSeeds, 100);
    VectorKernels::allowAvx2(true);
}
