// SealPattern's older seal and text helpers and its reflectance steps, by direct calls.
#include "SealPattern.h"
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

// A light page with a line of text on a black ground.
cv::Mat pageScene()
{
    // Rows and columns matter here: the sheet covers columns 50 to 349 and rows 40 to 259, leaving
    // black on all four sides. Its fill is in blue, green, red order.
    cv::Mat scene(300, 400, CV_8UC3, cv::Scalar::all(0));
    scene(cv::Rect(50, 40, 300, 220)).setTo(cv::Scalar(200, 205, 210));
    cv::putText(scene, "Lumifold", cv::Point(80, 150), cv::FONT_HERSHEY_SIMPLEX, 1.5, cv::Scalar::all(30), 3);
    return scene;
}

} // namespace

TEST(SealPatternOlder, DetectOTreatsInPlaceAndWritesOnlyForAPath)
{
    TempDir dir;
    SealPattern seal;
    cv::Mat page = pageScene();
    // Copying a cv::Mat header shares the pixels, so a plain assignment would change along with
    // page and the comparison below would always give zero.
    const cv::Mat before = page.clone();
    EXPECT_EQ(seal.detectO(page, std::string()), 0);
    EXPECT_GT(cv::norm(page, before, cv::NORM_L1), 0.0) << "treated in place";
    EXPECT_EQ(dir.count(), 0u);

    // A fresh scene is needed because page has already been treated. It stays as it is and serves
    // as the reference for the four-channel case at the end.
    cv::Mat again = pageScene();
    const std::string path = dir.file("page.jpg");
    ASSERT_EQ(seal.detectO(again, path), 0);
    const cv::Mat written = cv::imread(path);
    // imread gives an empty Mat when it cannot read a file, so the sizes must agree before the
    // norm is taken. That norm sums three channels while total() counts pixels, so a limit of 3.0
    // means about one level per channel.
    ASSERT_EQ(written.size(), again.size());
    // Quality 100: the file is close to the treated picture.
    EXPECT_LT(cv::norm(written, again, cv::NORM_L1) / again.total(), 3.0);

    cv::Mat grey(30, 30, CV_8UC1, cv::Scalar(100));
    EXPECT_EQ(seal.detectO(grey, dir.file("grey.jpg")), -1);
    cv::Mat two(30, 30, CV_8UC2, cv::Scalar::all(100));
    EXPECT_EQ(seal.detectO(two, dir.file("two.jpg")), -1);
    EXPECT_EQ(seal.detectO(pageScene(), dir.file("missing/page.jpg")), -1) << "failed write";
    // Still only page.jpg: neither the refused one- and two-channel pictures nor the failed write
    // left a file behind.
    EXPECT_EQ(dir.count(), 1u);

    cv::Mat bgra;
    cv::cvtColor(pageScene(), bgra, cv::COLOR_BGR2BGRA);
    std::vector<cv::Mat> planes;
    cv::split(bgra, planes);
    // cvtColor fills alpha with 255, so a different value is set to tell a kept alpha from one
    // that was rebuilt.
    planes[3].setTo(123);
    cv::merge(planes, bgra);
    EXPECT_EQ(seal.detectO(bgra, std::string()), 0);
    cv::Mat bgr;
    cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
    // NORM_INF is the largest single difference, so zero means that every channel of every pixel
    // matches.
    EXPECT_EQ(cv::norm(bgr, page, cv::NORM_INF), 0) << "treated as the three-channel picture";
    cv::extractChannel(bgra, planes[3], 3);
    EXPECT_EQ(cv::countNonZero(planes[3] != 123), 0) << "alpha kept";
}

TEST(SealPatternOlder, SealMaskBlackPixelsAndBinarisationThresholds)
{
    SealPattern seal;
    cv::Mat colour(1, 3, CV_8UC3);
    // Pixels are blue, green, red. Here red leads the larger of the other two by 21. The next two
    // pixels lower that lead to 20, one through less red and one through more green, and both drop
    // out of the mask.
    colour.at<cv::Vec3b>(0, 0) = cv::Vec3b(30, 30, 51);
    colour.at<cv::Vec3b>(0, 1) = cv::Vec3b(30, 30, 50);
    colour.at<cv::Vec3b>(0, 2) = cv::Vec3b(30, 31, 51);
    const cv::Mat seals = seal.getSealMat(colour);
    EXPECT_EQ(seals.at<uchar>(0, 0), 255);
    EXPECT_EQ(seals.at<uchar>(0, 1), 0);
    EXPECT_EQ(seals.at<uchar>(0, 2), 0);

    // 99 and 100 sit on either side of the limit: darker values turn white, the rest keep their
    // value.
    cv::Mat grey = (cv::Mat_<uchar>(1, 4) << 0, 99, 100, 250);
    seal.detectBlackPiex(grey);
    EXPECT_EQ(grey.at<uchar>(0, 0), 255);
    EXPECT_EQ(grey.at<uchar>(0, 1), 255);
    EXPECT_EQ(grey.at<uchar>(0, 2), 100);
    EXPECT_EQ(grey.at<uchar>(0, 3), 250);

    cv::Mat img(40, 40, CV_8UC3, cv::Scalar::all(20));
    img.colRange(20, 40).setTo(cv::Scalar::all(21));
    const cv::Mat binary = seal.binaryzation_Globle(img);
    // Both samples lie well away from the edge at column 20, inside flat areas of 20 and 21.
    EXPECT_EQ(binary.at<uchar>(20, 5), 0);
    EXPECT_EQ(binary.at<uchar>(20, 30), 255);
}

TEST(SealPatternOlder, LargestRegionKeepsTheFirstOfEqualOnes)
{
    SealPattern seal;
    cv::Mat binary = cv::Mat::zeros(60, 100, CV_8UC1);
    binary(cv::Rect(10, 10, 20, 20)).setTo(255);
    // 30 x 25 is 750 pixels against 400 for the first square, so this one must survive. Rect takes
    // x first, while at() takes the row first.
    binary(cv::Rect(60, 30, 30, 25)).setTo(255);
    binary.at<uchar>(5, 5) = 255; // opened away
    seal.counterDetect_Large(binary);
    EXPECT_EQ(binary.at<uchar>(40, 70), 255);
    EXPECT_EQ(binary.at<uchar>(20, 20), 0);
    EXPECT_EQ(binary.at<uchar>(5, 5), 0);

    cv::Mat twins = cv::Mat::zeros(60, 100, CV_8UC1);
    twins(cv::Rect(10, 10, 20, 20)).setTo(255);
    twins(cv::Rect(60, 30, 20, 20)).setTo(255);
    std::vector<std::vector<cv::Point>> listed;
    // Which square findContours lists first is its own affair, so the test asks for the order
    // instead of assuming it.
    cv::findContours(twins.clone(), listed, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    ASSERT_EQ(listed.size(), 2u);
    const cv::Point inFirst = cv::boundingRect(listed[0]).tl() + cv::Point(5, 5);
    seal.counterDetect_Large(twins);
    // 400 is exactly one 20 x 20 square: the other is gone and the kept one has lost no pixels.
    EXPECT_EQ(cv::countNonZero(twins), 400);
    EXPECT_EQ(twins.at<uchar>(inFirst), 255) << "the first listed of two equal regions";

    cv::Mat empty = cv::Mat::zeros(10, 10, CV_8UC1);
    seal.counterDetect_Large(empty);
    EXPECT_EQ(cv::countNonZero(empty), 0);
}

TEST(SealPatternOlder, WordEnhanceDarkensStrokesAndRestoresTheirNeighbours)
{
    SealPattern seal;
    cv::Mat a(40, 40, CV_8UC1, cv::Scalar(200));
    a(cv::Rect(18, 10, 3, 20)).setTo(20);
    // b has one flat value, so finding 230 in a shows that the pixel came from b, but not from
    // which position.
    cv::Mat b(45, 45, CV_8UC1, cv::Scalar(230));
    seal.wordEnhance(a, b, 2, 3);
    EXPECT_EQ(a.at<uchar>(20, 19), 13) << "20 x 0.65";
    EXPECT_EQ(a.at<uchar>(20, 17), 230) << "left neighbour from b";
    EXPECT_EQ(a.at<uchar>(0, 0), 200) << "far from strokes";

    const struct
    {
        // Each size has at least one side under 5, and such pictures must come back unchanged.
        int rows, cols;
    } small[] = {{4, 40}, {40, 4}, {3, 3}};
    for (const auto &s : small) {
        cv::Mat tiny(s.rows, s.cols, CV_8UC1, cv::Scalar(200));
        // A dark pixel gives the method something to work on; without it an unchanged picture
        // would prove little.
        tiny.at<uchar>(1, 1) = 0;
        const cv::Mat copy = tiny.clone();
        seal.wordEnhance(tiny, b, 0, 0);
        EXPECT_EQ(cv::countNonZero(tiny != copy), 0) << s.rows << " x " << s.cols;
    }
}

TEST(SealPatternOlder, ClearOutRegionClipsAndStopsPastTheFirstLightPixel)
{
    SealPattern seal;
    const int rows = 20, cols = 30;
    cv::Mat size(rows, cols, CV_8UC1);
    cv::Mat colour(rows, cols, CV_8UC3, cv::Scalar::all(0));
    cv::Mat grey(rows, cols, CV_8UC1, cv::Scalar(25));
    // Column 10 has a light pixel at row 6; every other column is dark all the way.
    grey.at<uchar>(6, 10) = 26;
    seal.clearOutRegion(size, colour, grey, cv::Rect(-5, -5, 100, 100));
    const cv::Vec3b white(255, 255, 255), black(0, 0, 0);
    // Clipped to columns 2..cols-3 and rows 2..rows-2.
    EXPECT_EQ(colour.at<cv::Vec3b>(1, 5), black);
    EXPECT_EQ(colour.at<cv::Vec3b>(2, 5), white);
    // The clip is not symmetric: row 18 of 20 is whitened, while column 28 of 30 is not.
    EXPECT_EQ(colour.at<cv::Vec3b>(rows - 2, 5), white);
    EXPECT_EQ(colour.at<cv::Vec3b>(rows - 1, 5), black);
    EXPECT_EQ(colour.at<cv::Vec3b>(10, 1), black);
    EXPECT_EQ(colour.at<cv::Vec3b>(10, cols - 3), white);
    EXPECT_EQ(colour.at<cv::Vec3b>(10, cols - 2), black);

    // Alone in its column: the top walk stops at row 6 after whitening row 7.
    cv::Mat single(rows, cols, CV_8UC3, cv::Scalar::all(0));
    // One column wide and on a fresh picture, so whitening from neighbouring columns or the
    // earlier call cannot reach row 7.
    seal.clearOutRegion(size, single, grey, cv::Rect(10, 2, 1, 16));
    EXPECT_EQ(single.at<cv::Vec3b>(7, 10), white);

    // An empty clip changes nothing.
    cv::Mat untouched(rows, cols, CV_8UC3, cv::Scalar::all(0));
    // The rectangle starts at column 28, one past the last allowed column, 27.
    seal.clearOutRegion(size, untouched, grey, cv::Rect(28, 2, 5, 5));
    EXPECT_EQ(cv::countNonZero(untouched.reshape(1)), 0);
}

TEST(SealPatternOlder, ReflectanceStepsInTheLogDomain)
{
    SealPattern seal;
    cv::Mat a(16, 16, CV_8UC1, cv::Scalar(9));
    for (int levels : {-1, 2, 10}) {
        // Starting from 5 and 7 rather than 1 exposes an output that was never written.
        cv::Mat b(16, 16, CV_32FC1, cv::Scalar(5.0f)), c(16, 16, CV_32FC1, cv::Scalar(7.0f));
        seal.calImageReflect(a, b, c, nullptr, levels, cv::Mat());
        EXPECT_EQ(cv::countNonZero(b != 1.0f), 0) << levels;
        EXPECT_EQ(cv::countNonZero(c != 1.0f), 0) << levels;
    }

    const struct
    {
        float x;
        float out;
        // The result is a shift plus weight x p plus (1 - weight) x q. At 0.04 the shift is 0.05 x
        // 0.04 = 0.002, giving 0.302; at 0.045 it is 0.6 x 0.045 = 0.027, giving 0.287. The sign
        // of x carries over to the shift but leaves the weight alone.
        float weight;
    } cases[] = {{0.04f, 0.002f + 0.5f * 0.2f + 0.5f * 0.4f, 0.5f},
                 {-0.04f, -0.002f + 0.5f * 0.2f + 0.5f * 0.4f, 0.5f},
                 {0.045f, 0.027f + 0.7f * 0.2f + 0.3f * 0.4f, 0.7f},
                 {-0.045f, -0.027f + 0.7f * 0.2f + 0.3f * 0.4f, 0.7f}};
    for (const auto &c : cases) {
        cv::Mat d1(2, 3, CV_32FC1, cv::Scalar(0.0f)), d2(2, 3, CV_32FC1, cv::Scalar(c.x));
        cv::Mat p(2, 3, CV_32FC1, cv::Scalar(0.2f)), q(2, 3, CV_32FC1, cv::Scalar(0.4f));
        float weight = 0;
        const cv::Mat r = seal.diffTranslate(d1, d2, p, q, &weight);
        ASSERT_EQ(r.size(), d1.size());
        EXPECT_NEAR(r.at<float>(1, 2), c.out, 1e-6) << c.x;
        EXPECT_EQ(weight, c.weight) << c.x;
    }
    // Only the third picture differs in size, which is enough for an empty result.
    EXPECT_TRUE(seal.diffTranslate(cv::Mat(4, 4, CV_32FC1), cv::Mat(4, 4, CV_32FC1), cv::Mat(2, 2, CV_32FC1),
                                   cv::Mat(4, 4, CV_32FC1), nullptr)
                    .empty());

    cv::Mat image = (cv::Mat_<uchar>(1, 3) << 0, 100, 255);
    cv::Mat l(1, 3, CV_32FC1);
    // The logarithm is taken of the value plus one, so 0 maps to ln 1 = 0 and 255 to ln 256, the
    // largest, which is returned. The stored values are scaled so that this largest becomes 1.
    EXPECT_FLOAT_EQ(seal.imageTransLog(image, l), static_cast<float>(std::log(256.0)));
    EXPECT_FLOAT_EQ(l.at<float>(0, 2), 1.0f);
    EXPECT_EQ(l.at<float>(0, 0), 0.0f);
    // With nothing but zeros the largest logarithm is 0 and cannot serve as a divisor; the output
    // must still be overwritten with zeros.
    cv::Mat zeros(2, 2, CV_8UC1, cv::Scalar(0));
    cv::Mat lz(2, 2, CV_32FC1, cv::Scalar(3.0f));
    EXPECT_EQ(seal.imageTransLog(zeros, lz), 0.0f);
    EXPECT_EQ(cv::countNonZero(lz), 0);

    // The way back is exp(1.04 x value): 0 gives 1, and 9 gives over 11000, held at 255. The small
    // addition lifts the middle value just above 255, so rounding down cannot make it 254.
    cv::Mat log = (cv::Mat_<float>(1, 3) << 0.0f, static_cast<float>(std::log(255.0) / 1.04) + 1e-5f, 9.0f);
    cv::Mat out(1, 3, CV_8UC1);
    seal.imageTransFormLog(log, out, 1.0f);
    EXPECT_EQ(out.at<uchar>(0, 0), 1);
    EXPECT_EQ(out.at<uchar>(0, 1), 255);
    EXPECT_EQ(out.at<uchar>(0, 2), 255);
}
