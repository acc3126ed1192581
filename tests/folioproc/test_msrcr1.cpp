// Retinex toolkit: kernels, the exact and the fast Gaussian, and the three retinex operations.
#include "Msrcr1.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

TEST(Msrcr1, WindowSizesFollowSigma)
{
    const struct
    {
        double sigma;
        int n;
    } cases[] = {{30, 181}, {1, 7}, {0.3, 1}, {0.0, 1}, {1.5, 9}, {0.5, 3}, {200, 1201}, {250, 1201}, {1000, 1201}};
    for (const auto &c : cases)
        EXPECT_EQ(Msrcr1::kernelSize(c.sigma), c.n) << c.sigma;
}

TEST(Msrcr1, KernelsSumToOneAndScaleBy1024)
{
    Msrcr1 m;
    std::unique_ptr<int[]> fast(m.CreateFastKernel(1.0));
    const int want[] = {5, 55, 248, 409, 248, 55, 5};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(fast[i], want[i]) << i;

    std::unique_ptr<double[]> wide(m.CreateKernel(30.0));
    double sum = 0;
    for (int i = 0; i < 181; ++i)
        sum += wide[i];
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_GT(wide[90], wide[89]);
    EXPECT_DOUBLE_EQ(wide[89], wide[91]);

    for (double sigma : {0.0, 0.2}) {
        std::unique_ptr<double[]> one(m.CreateKernel(sigma));
        std::unique_ptr<int[]> oneInt(m.CreateFastKernel(sigma));
        EXPECT_EQ(one[0], 1.0) << sigma;
        EXPECT_EQ(oneInt[0], 1024) << sigma;
    }
}

TEST(Msrcr1, FilterGaussianMirrorsSaturatesAndRefuses)
{
    Msrcr1 m;
    // A step blurred by the 7-tap kernel, mirrored at the edges: the row sum is kept at the flat
    // ends and the step is softened.
    cv::Mat step(9, 9, CV_8UC1, cv::Scalar(0));
    step.colRange(5, 9).setTo(200);
    cv::Mat blurred = step.clone();
    m.FilterGaussian(blurred, 1.0);
    EXPECT_EQ(blurred.at<uchar>(4, 0), 0);
    EXPECT_GT(blurred.at<uchar>(4, 4), 0);
    EXPECT_LT(blurred.at<uchar>(4, 5), 200);

    // The int weights sum to 1025: a white field would pass 255 and saturates there.
    cv::Mat white(9, 9, CV_8UC3, cv::Scalar::all(255));
    m.FilterGaussian(white, 1.0);
    EXPECT_EQ(cv::countNonZero(white.reshape(1) != 255), 0);

    // Windows wider than the picture, sigmas below -1/6 and two channels change nothing.
    cv::Mat narrow(3, 40, CV_8UC1);
    cv::randu(narrow, 0, 255);
    const cv::Mat before = narrow.clone();
    m.FilterGaussian(narrow, 1.0);
    EXPECT_EQ(cv::countNonZero(narrow != before), 0) << "7-tap window on 3 rows";
    cv::Mat any = step.clone();
    m.FilterGaussian(any, -0.5);
    EXPECT_EQ(cv::countNonZero(any != step), 0);
    cv::Mat two(9, 9, CV_8UC2, cv::Scalar(0, 9));
    two.at<cv::Vec2b>(4, 4) = cv::Vec2b(200, 200);
    const cv::Mat twoBefore = two.clone();
    m.FilterGaussian(two, 1.0);
    EXPECT_EQ(cv::countNonZero(two.reshape(1) != twoBefore.reshape(1)), 0);

    // A fourth channel is left as it was.
    cv::Mat four(9, 9, CV_8UC4, cv::Scalar(0, 0, 0, 77));
    four.at<cv::Vec4b>(4, 4) = cv::Vec4b(200, 200, 200, 1);
    m.FilterGaussian(four, 1.0);
    EXPECT_EQ(four.at<cv::Vec4b>(4, 4)[3], 1);
    EXPECT_EQ(four.at<cv::Vec4b>(0, 0)[3], 77);
    EXPECT_LT(four.at<cv::Vec4b>(4, 4)[0], 200);
}

TEST(Msrcr1, FastFilterHalvesFiveTimesForSigma30)
{
    cv::Mat picture(200, 333, CV_8UC3);
    cv::randu(picture, 0, 255);
    cv::Mat fast = picture.clone();
    Msrcr1().FastFilter(fast, 30.0);

    // The same chain by hand: five pyramid halvings, a 5 x 5 smoothing, five enlargements.
    std::vector<cv::Mat> levels{picture.clone()};
    for (int i = 0; i < 5; ++i) {
        cv::Mat half;
        cv::pyrDown(levels.back(), half, cv::Size(levels.back().cols / 2, levels.back().rows / 2));
        levels.push_back(half);
    }
    cv::GaussianBlur(levels.back(), levels.back(), cv::Size(5, 5), 0, 0, cv::BORDER_REPLICATE);
    for (int i = 5; i > 0; --i)
        cv::resize(levels[i], levels[i - 1], levels[i - 1].size(), 0, 0, cv::INTER_LINEAR);
    EXPECT_EQ(fast.size(), picture.size()) << "odd sizes survive the halving";
    EXPECT_EQ(cv::norm(fast, levels[0], cv::NORM_INF), 0);
}

TEST(Msrcr1, FastFilterLeavesSmallWindowsAndThinPicturesAlone)
{
    cv::Mat picture(40, 40, CV_8UC1);
    cv::randu(picture, 0, 255);
    const struct
    {
        cv::Mat img;
        double sigma;
        const char *name;
    } cases[] = {{picture.clone(), 0.3, "window 1"}, {picture.clone(), 0.33, "window 1 just below 1/3"},
                 {picture.row(0).clone(), 5.0, "one row, window 31"},
                 {picture.col(0).clone(), 300.0, "one column, sigma over 200"}};
    for (const auto &c : cases) {
        cv::Mat work = c.img.clone();
        Msrcr1().FastFilter(work, c.sigma);
        EXPECT_EQ(cv::countNonZero(work != c.img), 0) << c.name;
    }
}

TEST(Msrcr1, RetinexOffsetsScalesAndClamps)
{
    Msrcr1 m;
    cv::Mat flat(40, 40, CV_8UC1, cv::Scalar(120));
    flat(cv::Rect(10, 10, 5, 5)).setTo(30);

    // No scales: every sample becomes the offset, saturated.
    cv::Mat none = flat.clone();
    m.MultiScaleRetinex(none, 0, nullptr, nullptr, 270, 270);
    EXPECT_EQ(cv::countNonZero(none != 255), 0);

    // Weights summing to 0.5 scale log I by 0.5 before the blurred logarithm (weight 0.5) is taken
    // off: a flat field gives 0.
    cv::Mat uniform(32, 32, CV_8UC1, cv::Scalar(100));
    double half = 0.5, sigma = 2.0;
    m.MultiScaleRetinex(uniform, 1, &half, &sigma, 10, 0);
    // 10 x (0.5 log 100 - 0.5 log 100) = 0.
    EXPECT_EQ(cv::countNonZero(uniform), 0);

    // A dark spot on a light page goes black (clamped at 0, not wrapped), paper stays at the
    // offset's level (clamped at 255).
    cv::Mat page = flat.clone();
    double weight = 1.0, wide = 30.0;
    m.MultiScaleRetinex(page, 1, &weight, &wide, 270, 270);
    EXPECT_EQ(page.at<uchar>(12, 12), 0);
    EXPECT_EQ(page.at<uchar>(35, 35), 255);

    // Single scale with weight 1 is the multi-scale result.
    cv::Mat single = flat.clone();
    m.Retinex(single, 30.0, 270, 270);
    EXPECT_EQ(cv::countNonZero(single != page), 0);

    // Black samples have a defined logarithm.
    cv::Mat black(16, 16, CV_8UC1, cv::Scalar(0));
    m.Retinex(black, 1.0, 100, 7);
    EXPECT_EQ(cv::countNonZero(black != 7), 0);
}

TEST(Msrcr1, ColourRestorationOnOneChannelEqualsThePlainResult)
{
    Msrcr1 m;
    cv::Mat grey(50, 60, CV_8UC1);
    cv::randu(grey, 0, 255);
    double weights[] = {0.5, 0.5}, sigmas[] = {3.0, 15.0};
    cv::Mat plain = grey.clone(), restored = grey.clone();
    m.MultiScaleRetinex(plain, 2, weights, sigmas, 100, 128);
    m.MultiScaleRetinexCR(restored, 2, weights, sigmas, 100, 128, 6.0, 2.0);
    EXPECT_EQ(cv::countNonZero(plain != restored), 0);

    // On colour a black pixel takes the neutral share and stays finite.
    cv::Mat colour(20, 20, CV_8UC3, cv::Scalar(40, 90, 200));
    colour.at<cv::Vec3b>(5, 5) = cv::Vec3b(0, 0, 0);
    m.MultiScaleRetinexCR(colour, 2, weights, sigmas, 100, 128, 6.0, 2.0);
    const cv::Vec3b p = colour.at<cv::Vec3b>(5, 5);
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
}
