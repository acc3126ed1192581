// The older page treatments: red-weighted grey, page box clearing, the two combinations and the
// page routines on drawn pages, by direct calls.
#include "ImagePattern.h"
#include "tempdir.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// A light page with dark text and a red seal on a black ground.
cv::Mat pageScene()
{
    // Rows come first here, so the scene is 800 wide and 600 high, and the page covers x 100 to
    // 699 and y 80 to 519. The page tests sample fixed pixels of this layout, so moving a shape
    // means moving their coordinates too.
    cv::Mat scene(600, 800, CV_8UC3, cv::Scalar::all(0));
    scene(cv::Rect(100, 80, 600, 440)).setTo(cv::Scalar(200, 205, 210));
    cv::putText(scene, "Lumifold", cv::Point(180, 250), cv::FONT_HERSHEY_SIMPLEX, 2.5, cv::Scalar::all(30), 6);
    // The ring passes through (600, 400), 50 to the right of its centre, which is the pixel read
    // later to see that the red survives.
    cv::circle(scene, cv::Point(550, 400), 50, cv::Scalar(40, 40, 210), 8);
    return scene;
}

} // namespace

TEST(ImagePattern, RedWeightedGrey)
{
    // The expected values fit weights of 0.587 for red, 0.299 for green and 0.114 for blue with
    // the fraction cut off: {30, 30, 220} gives 0.587 * 220 + 0.413 * 30 = 141.53, so 141. The
    // triples are in OpenCV's blue, green, red order.
    const struct
    {
        cv::Vec3b bgr;
        int grey;
    } cases[] = {{{0, 0, 255}, 149}, {{0, 255, 0}, 76}, {{255, 255, 255}, 255}, {{128, 128, 128}, 127},
                 {{30, 30, 220}, 141}};
    cv::Mat colour(1, 5, CV_8UC3);
    for (int i = 0; i < 5; ++i)
        colour.at<cv::Vec3b>(0, i) = cases[i].bgr;
    const cv::Mat grey = ImagePattern().enHanceRed_Gray(colour);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(grey.at<uchar>(0, i), cases[i].grey) << cases[i].bgr;
}

TEST(ImagePattern, OutsideIsClearedBelow90PercentCoverage)
{
    // The limit itself still clears: 900 x 1000 in a 1000 x 1000 picture is exactly 90 percent.
    const struct
    {
        float w, h;
        bool clears;
    } cases[] = {{890, 1000, true}, {900, 1000, true}, {910, 1000, false}, {1000, 1000, false}};
    for (const auto &c : cases)
        EXPECT_EQ(ImagePattern::clearsOutside(c.w, c.h, 1000, 1000), c.clears) << c.w;
}

TEST(ImagePattern, ClearRectOutPiexBlackensOutsideAndVeryDarkInside)
{
    ImagePattern pattern;
    cv::Mat colour(100, 100, CV_8UC3, cv::Scalar::all(100));
    cv::Mat grey(100, 100, CV_8UC1, cv::Scalar(100));
    // Blackening inside the box needs a dark grey and dark channels together. The first pixel
    // meets both; the other two each raise one value, grey to 18 or green to 30, and are kept.
    const struct
    {
        cv::Point at;
        int grey;
        cv::Vec3b bgr;
        bool blackened;
    } inside[] = {{{40, 40}, 17, {29, 29, 29}, true},
                  {{41, 40}, 18, {29, 29, 29}, false},
                  {{42, 40}, 17, {29, 30, 29}, false}};
    for (const auto &p : inside) {
        grey.at<uchar>(p.at) = static_cast<uchar>(p.grey);
        colour.at<cv::Vec3b>(p.at) = p.bgr;
    }
    // A working-scale box of 30 x 30 at (25, 25) with scale 0.5: 60 x 60 at (50, 50) at full size.
    const cv::RotatedRect box(cv::Point2f(25, 25), cv::Size2f(30, 30), -90.0f);
    // The full-size box spans 20 to 80 both ways, so (10, 10) is outside while (60, 60) and the
    // three prepared pixels are inside. The call rewrites colour and grey in place and returns the
    // mask of the box.
    const cv::Mat mask = pattern.clearRectOutPiex(colour, grey, cv::Mat(), box, 0.5f, cv::Mat());
    EXPECT_EQ(mask.at<uchar>(50, 50), 255);
    EXPECT_EQ(mask.at<uchar>(10, 10), 0);
    EXPECT_EQ(colour.at<cv::Vec3b>(10, 10), cv::Vec3b(0, 0, 0));
    EXPECT_EQ(grey.at<uchar>(10, 10), 0);
    EXPECT_EQ(colour.at<cv::Vec3b>(60, 60), cv::Vec3b::all(100));
    for (const auto &p : inside)
        EXPECT_EQ(grey.at<uchar>(p.at) == 0, p.blackened) << p.grey << " " << p.bgr;
}

TEST(ImagePattern, CombinationsFollowMaskGreyAndRetinex)
{
    ImagePattern pattern;
    // Black-and-white: inside the rectangle mask 0 with grey 54 turns white, 55 takes the retinex.
    cv::Mat grey(10, 10, CV_8UC1, cv::Scalar(54));
    grey.at<uchar>(5, 6) = 55;
    cv::Mat evened(10, 10, CV_8UC1, cv::Scalar(33));
    cv::Mat mask = cv::Mat::zeros(10, 10, CV_8UC1);
    // A mask value of 1 is enough to select the retinex value 33, although the grey here is 54, as
    // in the pixels that turn white.
    mask.at<uchar>(2, 2) = 1;
    cv::Rect rect(1, 1, 8, 8);
    const cv::Mat page = pattern.addOutRect_grayPattern(grey, evened, &rect, mask);
    EXPECT_EQ(page.at<uchar>(5, 5), 255);
    EXPECT_EQ(page.at<uchar>(5, 6), 33);
    EXPECT_EQ(page.at<uchar>(2, 2), 33);
    EXPECT_EQ(page.at<uchar>(0, 6), 255) << "outside the rectangle";

    // Colour: the seal pixel (30, 30, 220), red-weighted grey 141.
    const struct
    {
        uchar mask;
        uchar retinex;
        cv::Vec3b result;
    } cases[] = {{255, 100, {21, 21, 154}}, {255, 255, {53, 53, 255}}, {0, 200, {67, 67, 255}}};
    // For mask 255 the results fit a gain of retinex / (grey + 1) with the fraction cut off: 100 /
    // 142 turns 30 into 21 and 220 into 154, and 255 / 142 takes red past the top, where it stops
    // at 255. With mask 0 the gain is larger: 200 / 142 alone would turn 30 into 42, but 67 is
    // expected.
    for (const auto &c : cases) {
        cv::Mat colour(3, 3, CV_8UC3, cv::Scalar(30, 30, 220));
        cv::Mat g = pattern.enHanceRed_Gray(colour);
        cv::Mat e(3, 3, CV_8UC1, cv::Scalar(c.retinex));
        cv::Mat k(3, 3, CV_8UC1, cv::Scalar(c.mask));
        cv::Rect r(0, 0, 3, 3);
        const cv::Mat out = pattern.addColor_sealPattern(colour, g, e, cv::Mat(), &r, k);
        EXPECT_EQ(out.at<cv::Vec3b>(1, 1), c.result) << int(c.mask) << " " << int(c.retinex);
    }
}

TEST(ImagePattern, RegionIsWidenedOnlyAbove500)
{
    ImagePattern pattern;
    cv::Mat grey(700, 700, CV_8UC1, cv::Scalar(9));
    // Widening adds 10 pixels on each side and clips at the picture. In the last case x would run
    // from -5 to 705 and y from 90 to 705, which leaves 700 x 610 at (0, 90). When one side is
    // just 500, the rectangle stays and the whole picture comes back.
    const struct
    {
        cv::Rect rect;
        cv::Rect after;
        cv::Size region;
    } cases[] = {{{50, 50, 501, 501}, {40, 40, 521, 521}, {521, 521}},
                 {{50, 50, 500, 600}, {50, 50, 500, 600}, {700, 700}},
                 {{5, 100, 690, 595}, {0, 90, 700, 610}, {700, 610}}};
    for (const auto &c : cases) {
        // The call writes the widened rectangle back through the pointer, so the table entry is
        // copied first.
        cv::Rect rect = c.rect;
        const cv::Mat region = pattern.effectRegionMat(grey, &rect);
        EXPECT_EQ(rect, c.after) << c.rect;
        EXPECT_EQ(region.size(), c.region) << c.rect;
        // The unwidened case carries this check, because a view of the whole picture would share
        // grey's first byte.
        EXPECT_NE(region.data, grey.data) << "a copy";
    }
}

TEST(ImagePattern, PageRoutinesDeliverTheirPagesAndLeaveTheCallersPicture)
{
    TempDir dir;
    ImagePattern pattern;
    const cv::Mat scene = pageScene();
    cv::Mat picture = scene.clone();

    // With an empty path no file is written; the returned page is the reference for the JPEG and
    // the four-channel run below.
    const cv::Mat bw = pattern.binaryPatternN(picture, std::string());
    ASSERT_EQ(bw.size(), picture.size());
    EXPECT_EQ(bw.type(), CV_8UC1);
    EXPECT_EQ(bw.at<uchar>(20, 20), 255) << "outside the page";
    EXPECT_EQ(bw.at<uchar>(450, 150), 255) << "paper";
    EXPECT_EQ(bw.at<uchar>(cv::Point(700 - 2, 520 - 2)), 255);
    EXPECT_GT(cv::countNonZero(bw(cv::Rect(170, 190, 420, 80)) < 128), 200) << "text stays dark";

    ASSERT_EQ(pattern.binaryPatternO(picture, dir.file("bw.jpg")), 0);
    const cv::Mat written = cv::imread(dir.file("bw.jpg"), cv::IMREAD_GRAYSCALE);
    ASSERT_EQ(written.size(), bw.size());
    // JPEG loses detail, so the mean difference per pixel is bounded instead of asking for
    // equality.
    EXPECT_LT(cv::norm(written, bw, cv::NORM_L1) / bw.total(), 3.0);

    pattern.sealPattern(picture, dir.file("seal.png"));
    const cv::Mat seal = cv::imread(dir.file("seal.png"));
    ASSERT_EQ(seal.size(), picture.size());
    const cv::Vec3b ring = seal.at<cv::Vec3b>(400, 600);
    EXPECT_GT(ring[2], ring[0] + 40) << "the seal stays red";
    EXPECT_EQ(seal.at<cv::Vec3b>(20, 20), cv::Vec3b(255, 255, 255));
    EXPECT_EQ(cv::norm(picture, scene, cv::NORM_INF), 0) << "the caller's picture is not cleared";

    pattern.grayPattern(picture, dir.file("grey.png"));
    cv::Mat grey;
    // This output is OpenCV's ordinary grey, not the red-weighted one, and PNG is lossless, so the
    // match must be exact.
    cv::cvtColor(scene, grey, cv::COLOR_BGR2GRAY);
    EXPECT_EQ(cv::norm(cv::imread(dir.file("grey.png"), cv::IMREAD_UNCHANGED), grey, cv::NORM_INF), 0);
    EXPECT_EQ(dir.count(), 3u);

    // Fewer than three channels, empty paths and failed writes.
    cv::Mat one(60, 80, CV_8UC1, cv::Scalar(200)), two(60, 80, CV_8UC2, cv::Scalar::all(200));
    EXPECT_EQ(pattern.binaryPatternO(one, dir.file("one.jpg")), -1);
    EXPECT_EQ(pattern.binaryPatternO(two, dir.file("two.jpg")), -1);
    EXPECT_TRUE(pattern.binaryPatternN(two, std::string()).empty());
    // This call's outcome shows only in the file count, which must still be 3 after all the
    // refused and failed writes.
    pattern.sealPattern(one, dir.file("one.png"));
    EXPECT_EQ(pattern.binaryPatternO(picture, dir.file("missing/bw.jpg")), -1);
    pattern.grayPattern(picture, std::string());
    pattern.grayPattern(picture, dir.file("missing/grey.png"));
    EXPECT_EQ(pattern.binaryPatternO(picture, std::string()), 0);
    EXPECT_EQ(dir.count(), 3u);

    // Four channels: treated as the colour picture.
    cv::Mat bgra;
    cv::cvtColor(scene, bgra, cv::COLOR_BGR2BGRA);
    EXPECT_EQ(cv::norm(pattern.binaryPatternN(bgra, std::string()), bw, cv::NORM_INF), 0);
}

TEST(ImagePattern, NoOutlineGivesAWhitePage)
{
    ImagePattern pattern;
    cv::Mat black(300, 400, CV_8UC3, cv::Scalar::all(10));
    const cv::Mat bw = pattern.binaryPatternN(black, std::string());
    EXPECT_EQ(cv::countNonZero(bw != 255), 0);
}
