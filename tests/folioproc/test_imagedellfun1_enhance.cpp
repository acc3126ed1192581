/*
 * Checks ImageDellFun1's enhancement, tone-curve, thresholding, edge, morphology and resizing
 * functions, largely on uniform or two-level pictures whose results can be computed by hand. The
 * colour conversion in hsvWithValue is instead compared byte for byte with hsvRoundTrip, a
 * reference built on cvtColor, over exhaustive and random input. VectorKernels::allowAvx2 is a
 * switch shared by the whole program: the tests that compare both code paths set it before each
 * run and turn it back on at the end, so that later tests do not run with it off.
 */
#include "ImageDellFun1.h"
#include "VectorKernels.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <numeric>
#include <tuple>
#include <utility>
#include <vector>

namespace {

bool same(const cv::Mat& a, const cv::Mat& b)
{
    // Size and type are tested first because cv::norm throws on matrices that differ in either;
    // the short circuit turns that into a plain false.
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

TEST(ImageDellFun1EnhanceTest, greyEnhancementOnUniformPictures)
{
    // The high-pass is 128 everywhere, so only the S-curve and the 1.15 gain act.
    const std::pair<int, int> cases[] = {{100, 89}, {128, 147}, {200, 255}, {0, 0}, {150, 194}};
    for (const auto& [value, expected] : cases) {
        cv::Mat picture(16, 16, CV_8UC1, cv::Scalar(value));
        ImageDellFun1().imageEnhance_GRAY(picture);
        EXPECT_EQ(cv::countNonZero(picture != expected), 0) << value << " -> " << expected;
    }
}

TEST(ImageDellFun1EnhanceTest, greyEnhancementSharpensAnEdge)
{
    cv::Mat picture(20, 40, CV_8UC1, cv::Scalar(100));
    picture.colRange(20, 40).setTo(150);
    ImageDellFun1().imageEnhance_GRAY(picture);
    EXPECT_EQ(picture.at<uchar>(10, 0), 89);
    // The step lies between columns 19 and 20. Flat areas of 100 and 150 come out as 89 and 194,
    // as in the uniform cases above, so going beyond those values beside the step can come only
    // from the high-pass.
    EXPECT_LT(picture.at<uchar>(10, 18), 89) << "dark side darkened";
    EXPECT_GT(picture.at<uchar>(10, 21), 194) << "light side lightened";
}

TEST(ImageDellFun1EnhanceTest, colourEnhancementMapsValueAndSaturation)
{
    struct Case
    {
        cv::Vec3b bgr;
        int expectedValue; // S-curve of the value
    };
    // The value is the largest channel, so the curve is checked at 100, 128 and 200. The pure red
    // case has saturation 255 already, and 255 x 1.15 = 293 must be limited rather than wrap to
    // 37.
    const Case cases[] = {{{30, 100, 60}, 78}, {{128, 20, 64}, 128}, {{50, 200, 190}, 232}, {{0, 0, 200}, 232}};
    for (const Case& c : cases) {
        cv::Mat picture(12, 12, CV_8UC3, cv::Scalar(c.bgr[0], c.bgr[1], c.bgr[2]));
        cv::Mat hsv;
        // One pixel is enough for the expected colour because the picture is uniform. Its rows of
        // 12 pixels are also shorter than a 32-pixel vector block, so both conversions take the
        // one-by-one rounding.
        cv::cvtColor(picture(cv::Rect(0, 0, 1, 1)), hsv, cv::COLOR_BGR2HSV);
        cv::Vec3b expectedHsv = hsv.at<cv::Vec3b>(0, 0);
        expectedHsv[1] = static_cast<uchar>(std::min(static_cast<int>(expectedHsv[1] * 1.15), 255));
        expectedHsv[2] = static_cast<uchar>(c.expectedValue);
        cv::Mat expected(1, 1, CV_8UC3, cv::Scalar(expectedHsv[0], expectedHsv[1], expectedHsv[2]));
        cv::cvtColor(expected, expected, cv::COLOR_HSV2BGR);

        ImageDellFun1().imageEnhance_HP(picture);
        EXPECT_EQ(picture.at<cv::Vec3b>(6, 6), expected.at<cv::Vec3b>(0, 0)) << c.bgr;
        // The corner is compared as well as the middle, since filtering at the border must not
        // change a uniform picture.
        EXPECT_EQ(picture.at<cv::Vec3b>(0, 0), expected.at<cv::Vec3b>(0, 0)) << c.bgr;
    }
}

TEST(ImageDellFun1EnhanceTest, colourEnhancementWritesOnlyTheCallersRegion)
{
    cv::Mat page(20, 20, CV_8UC3, cv::Scalar(30, 100, 60));
    const cv::Mat before = page.clone();
    // The region is a view on the page's pixels, so the result appears in page without being
    // returned.
    ImageDellFun1().imageEnhance_HP(page(cv::Rect(5, 5, 10, 10)));
    EXPECT_NE(page.at<cv::Vec3b>(10, 10), before.at<cv::Vec3b>(10, 10));
    cv::Mat outside = page.clone();
    // Putting the original region back leaves any remaining difference outside it, and one
    // comparison covers the whole surround.
    before(cv::Rect(5, 5, 10, 10)).copyTo(outside(cv::Rect(5, 5, 10, 10)));
    EXPECT_TRUE(same(outside, before));
}

// The HSV round trip through cvtColor, whole rows at a time: the bytes hsvWithValue must give.
cv::Mat hsvRoundTrip(const cv::Mat& picture, const cv::Mat& value)
{
    cv::Mat gain(1, 256, CV_8UC1);
    for (int i = 0; i < 256; ++i)
        gain.at<uchar>(i) = static_cast<uchar>(std::min(static_cast<int>(i * 1.15), 255));
    cv::Mat hsv;
    cv::cvtColor(picture, hsv, cv::COLOR_BGR2HSV);
    std::vector<cv::Mat> planes;
    cv::split(hsv, planes);
    cv::LUT(planes[1], gain, planes[1]);
    // This assignment shares the caller's pixels instead of copying them, which is harmless as
    // merge just reads the planes. The value must be CV_8UC1 and as large as the picture, or merge
    // throws.
    planes[2] = value;
    cv::merge(planes, hsv);
    cv::Mat bgr;
    cv::cvtColor(hsv, bgr, cv::COLOR_HSV2BGR);
    return bgr;
}

// Colour and value pairs laid row after row into pictures `width` wide, the last row padded.
std::pair<cv::Mat, cv::Mat> layOut(const std::vector<cv::Vec3b>& colours, const std::vector<uchar>& values, int width)
{
    // The division rounds up: 2^24 colours in rows of 31 need 541,201 rows, the last holding 16
    // colours and 15 black pixels of padding.
    const int rows = static_cast<int>((colours.size() + width - 1) / width);
    cv::Mat picture(rows, width, CV_8UC3, cv::Scalar::all(0));
    cv::Mat value(rows, width, CV_8UC1, cv::Scalar::all(0));
    // The copy runs straight across row ends, which works because a newly allocated matrix of this
    // kind is continuous.
    std::copy(colours.begin(), colours.end(), picture.ptr<cv::Vec3b>());
    std::copy(values.begin(), values.end(), value.ptr<uchar>());
    return {picture, value};
}

// cvtColor converts the first 32 x (n / 32) pixels of a row in vector blocks and the rest one by
// one, with different roundings: every colour, and every reachable hue and saturation at every
// value, go through both (rows of 256 and of 31), with and without the AVX2 kernels.
TEST(ImageDellFun1EnhanceTest, hsvWithValueGivesCvtColorsBytes)
{
    std::vector<cv::Vec3b> colours(1 << 24);
    std::vector<uchar> values(colours.size());
    for (size_t i = 0; i < colours.size(); ++i) {
        // The index is split into three bytes, blue lowest, so the 2^24 indices give each colour
        // exactly once.
        colours[i] = cv::Vec3b(static_cast<uchar>(i), static_cast<uchar>(i >> 8), static_cast<uchar>(i >> 16));
        // Bits 13 to 20 of the product scatter the values, so neighbouring colours get unlike
        // ones: index 1 gets 187 and index 2 gets 119. Those bits are the same whether size_t has
        // 32 or 64 bits.
        values[i] = static_cast<uchar>((i * 2654435761u) >> 13);
    }
    // One colour of each hue and saturation that a colour has, with every value.
    std::vector<cv::Vec3b> pairColours;
    std::vector<uchar> pairValues;
    {
        cv::Mat hsv;
        // The matrix header wraps the vector's 4096 x 4096 = 2^24 colours without copying them, so
        // the vector must not be resized while it is in use.
        cv::cvtColor(cv::Mat(4096, 4096, CV_8UC3, colours.data()), hsv, cv::COLOR_BGR2HSV);
        std::vector<bool> seen(256 * 256);
        const cv::Vec3b* p = hsv.ptr<cv::Vec3b>();
        for (size_t i = 0; i < colours.size(); ++i) {
            // Hue and saturation are bytes, so hue x 256 + saturation gives each pair its own flag
            // among 65,536. The first colour with a pair stands for it, since its original value
            // is replaced anyway.
            if (seen[p[i][0] * 256 + p[i][1]])
                continue;
            seen[p[i][0] * 256 + p[i][1]] = true;
            for (int v = 0; v < 256; ++v) {
                pairColours.push_back(colours[i]);
                pairValues.push_back(static_cast<uchar>(v));
            }
        }
    }
    for (const auto& [name, c, v] : {std::make_tuple("every colour", &colours, &values),
                                     std::make_tuple("every hue and saturation", &pairColours, &pairValues)})
        for (const int width : {256, 31}) {
            const auto [picture, value] = layOut(*c, *v, width);
            const cv::Mat expected = hsvRoundTrip(picture, value);
            for (const bool avx2 : {true, false}) {
                VectorKernels::allowAvx2(avx2);
                // hsvWithValue works in place, so each run starts from a fresh copy.
                cv::Mat result = picture.clone();
                ImageDellFun1::hsvWithValue(result, value);
                EXPECT_TRUE(same(result, expected)) << name << ", width " << width << ", avx2 " << avx2;
            }
        }
    VectorKernels::allowAvx2(true);
}

// Rows of every length round the vector blocks, in a region of a larger picture; both whole
// enhancements too, with and without the AVX2 kernels, also on noise of several grains (every
// light level beside every local mean for the high pass).
TEST(ImageDellFun1EnhanceTest, enhancementKernelsOnOddWidths)
{
    cv::RNG rng(39);
    std::vector<cv::Mat> pictures;
    for (const int width : {1, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 100, 129}) {
        cv::Mat big(40, width + 7, CV_8UC3);
        rng.fill(big, cv::RNG::UNIFORM, 0, 256);
        // The view leaves 3 columns on the left, 4 on the right, 2 rows above and 3 below. Its
        // rows are therefore not contiguous, and a kernel writing past the end of a row would
        // alter pixels that the later check compares.
        const cv::Mat picture = big(cv::Rect(3, 2, width, 35));
        // The stored view shares the larger picture's pixels and keeps them alive after big goes
        // out of scope.
        pictures.push_back(picture);
        cv::Mat value(picture.size(), CV_8UC1);
        rng.fill(value, cv::RNG::UNIFORM, 0, 256);
        const cv::Mat expected = hsvRoundTrip(picture, value);
        for (const bool avx2 : {true, false}) {
            VectorKernels::allowAvx2(avx2);
            cv::Mat copy = big.clone();
            ImageDellFun1::hsvWithValue(copy(cv::Rect(3, 2, width, 35)), value);
            EXPECT_TRUE(same(copy(cv::Rect(3, 2, width, 35)), expected)) << "width " << width << ", avx2 " << avx2;
            cv::Mat outside = copy.clone();
            big(cv::Rect(3, 2, width, 35)).copyTo(outside(cv::Rect(3, 2, width, 35)));
            EXPECT_TRUE(same(outside, big)) << "width " << width << ", avx2 " << avx2;
        }
    }
    for (const int grain : {1, 3, 9, 27}) {
        cv::Mat noise(600 / grain + 1, 601 / grain + 1, CV_8UC3);
        rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
        // Nearest-neighbour scaling repeats pixels without blending them. With grain 27 the source
        // is 23 x 23, so the blocks are about 26 pixels wide; with grain 1 the noise stays
        // practically pixel-sized.
        cv::resize(noise, noise, cv::Size(601, 600), 0, 0, cv::INTER_NEAREST);
        pictures.push_back(noise);
    }
    for (const cv::Mat& picture : pictures) {
        cv::Mat colour[2];
        cv::Mat grey[2];
        for (const bool avx2 : {true, false}) {
            VectorKernels::allowAvx2(avx2);
            // The flag serves as the index: 0 holds the result without AVX2 and 1 the one with it.
            // These runs are compared with each other, not with a reference, so they show
            // agreement and not correctness.
            colour[avx2] = picture.clone();
            ImageDellFun1().imageEnhance_HP(colour[avx2]);
            cv::cvtColor(picture, grey[avx2], cv::COLOR_BGR2GRAY);
            ImageDellFun1().imageEnhance_GRAY(grey[avx2]);
        }
        EXPECT_TRUE(same(colour[0], colour[1])) << picture.size();
        EXPECT_TRUE(same(grey[0], grey[1])) << picture.size();
    }
    VectorKernels::allowAvx2(true);
}

TEST(ImageDellFun1EnhanceTest, otherEnhancementsOnUniformPictures)
{
    ImageDellFun1 f;
    // grey 100 -> tone curve 122 -> r 122 -> pow(100 / 122, 0.7) x 122
    cv::Mat grey(10, 10, CV_8UC3, cv::Scalar::all(100));
    f.imageEnhance0(grey);
    EXPECT_EQ(grey.at<cv::Vec3b>(5, 5), cv::Vec3b::all(106));
    // Following the trace above, black would divide 0 by 0. The result must still be black.
    cv::Mat black(10, 10, CV_8UC3, cv::Scalar::all(0));
    f.imageEnhance0(black);
    EXPECT_EQ(cv::countNonZero(black.reshape(1)), 0);

    // A zero detail layer blends to 255 - (155 x 255 >> 7) = -53, kept to its low 8 bits.
    cv::Mat flat(10, 10, CV_8UC3, cv::Scalar::all(100));
    f.imageEnhace(flat);
    EXPECT_EQ(flat.at<cv::Vec3b>(5, 5), cv::Vec3b::all(203));
}

TEST(ImageDellFun1EnhanceTest, toneCurves)
{
    ImageDellFun1 f;
    cv::Mat picture(1, 256, CV_8UC1);
    for (int i = 0; i < 256; ++i)
        picture.at<uchar>(i) = static_cast<uchar>(i);
    const std::vector<int> curve = f.lightCurveAdjust({180, 200}, picture);
    ASSERT_EQ(curve.size(), 256u);
    EXPECT_EQ(std::vector<int>(curve.begin(), curve.begin() + 5), (std::vector<int>{0, 1, 2, 4, 5}));
    // The numbers fit a parabola through (0, 0), (180, 200) and (255, 255), cut to whole numbers:
    // at 100 it gives 122.96, hence 122. The returned curve, the changed picture and the table
    // have to agree.
    const std::pair<int, int> points[] = {{100, 122}, {128, 152}, {180, 200}, {200, 216}, {255, 255}};
    int table[256];
    f.colorTransArr(table, 180, 200);
    for (const auto& [in, out] : points) {
        EXPECT_EQ(curve[in], out) << in;
        EXPECT_EQ(picture.at<uchar>(in), out) << in;
        EXPECT_EQ(table[in], out) << in;
    }

    // A steep curve leaves 0..255: the table is limited, the picture takes the low 8 bits.
    cv::Mat steep(1, 1, CV_8UC1, cv::Scalar(161));
    const std::vector<int> high = f.lightCurveAdjust({50, 200}, steep);
    EXPECT_GT(high[161], 255);
    // A parabola through (0, 0), (50, 200) and (255, 255) is about 382 at 161. Limiting gives 255,
    // while the low byte of 382 is 126, so the two functions differ here on purpose of this check.
    EXPECT_EQ(steep.at<uchar>(0), high[161] & 0xFF);
    f.colorTransArr(table, 50, 200);
    EXPECT_EQ(table[161], 255);

    // No curve passes through a = 0 or 255: identity, picture untouched.
    cv::Mat kept(1, 1, CV_8UC1, cv::Scalar(77));
    for (int a : {0, 255}) {
        const std::vector<int> identity = f.lightCurveAdjust({a, 40}, kept);
        EXPECT_EQ(identity[77], 77);
        EXPECT_EQ(kept.at<uchar>(0), 77);
        f.colorTransArr(table, a, 40);
        EXPECT_EQ(table[200], 200);
    }
}

TEST(ImageDellFun1EnhanceTest, localBinary)
{
    ImageDellFun1 f;
    cv::Mat page(40, 40, CV_8UC1, cv::Scalar(200));
    page(cv::Rect(18, 18, 3, 3)).setTo(50);

    cv::Mat binary(40, 40, CV_8UC1, cv::Scalar(7));
    // The result must land in the memory the caller allocated. If the function replaced its
    // destination with a new matrix, the caller's copy would keep the fill value 7.
    const uchar* buffer = binary.data;
    f.localBinary(page.clone(), binary, 5, 31, 31);
    EXPECT_EQ(binary.data, buffer);
    EXPECT_EQ(binary.at<uchar>(19, 19), 255) << "dark mark";
    EXPECT_EQ(binary.at<uchar>(2, 2), 0) << "paper";

    cv::Mat inPlace = page.clone();
    // Source and destination are one matrix here. Exactly the 9 pixels of the 3 x 3 mark may be
    // set, so reading pixels that were already overwritten would show up in the count.
    f.localBinary(inPlace, inPlace, 0, 11, 15);
    EXPECT_EQ(inPlace.at<uchar>(19, 19), 255);
    EXPECT_EQ(cv::countNonZero(inPlace), 9);

    cv::Mat source = page.clone();
    cv::Mat empty;
    // An empty destination is refused, and this must happen before the source is touched, because
    // a normal call smooths the source in place.
    EXPECT_THROW(f.localBinary(source, empty, 5, 11, 15), cv::Exception);
    EXPECT_TRUE(same(source, page)) << "a rejected call does not smooth the source";
}

TEST(ImageDellFun1EnhanceTest, basicGlobalThreshold)
{
    ImageDellFun1 f;
    std::vector<int> h(256, 0);
    h[50] = 100;
    h[150] = 100;
    // The mean of the two peaks is 100, and the class means 50 and 150 have the same middle, so
    // the first split is already stable.
    EXPECT_EQ(f.BasicGlobalThreshold(h.data(), 0, 256), 100);
    // First split at 65 moves to the middle of the class means, 110.
    std::fill(h.begin(), h.end(), 0);
    h[20] = 300;
    h[200] = 100;
    // The mean is (20 x 300 + 200 x 100) / 400 = 65. The classes then average 20 and 200, whose
    // middle 110 splits the bins the same way and ends the search.
    EXPECT_EQ(f.BasicGlobalThreshold(h.data(), 0, 256), 110);
    EXPECT_EQ(f.BasicGlobalThreshold(h.data(), 30, 100), 0) << "empty range";
    EXPECT_EQ(f.BasicGlobalThreshold(h.data(), 10, 10), 0);
    // One occupied bin: the empty upper class counts as mean 0, halving the threshold once.
    EXPECT_EQ(f.BasicGlobalThreshold(h.data(), 0, 21), 10);
}

TEST(ImageDellFun1EnhanceTest, globalBinarisation)
{
    ImageDellFun1 f;
    cv::Mat picture(10, 10, CV_8UC1, cv::Scalar(50));
    picture.colRange(5, 10).setTo(150);
    cv::Mat fixed = picture.clone();
    // Pixels must be above the threshold to turn white: 150 passes 149, giving 5 columns x 10 rows
    // = 50.
    f.getGlobleBinaryMat(fixed, 149);
    EXPECT_EQ(cv::countNonZero(fixed), 50);
    f.getGlobleBinaryMat_OTSU(picture);
    EXPECT_EQ(picture.at<uchar>(0, 4), 0);
    EXPECT_EQ(picture.at<uchar>(0, 5), 255);

    // Only the view's own pixels are counted; the rest of the page stays as it was.
    cv::Mat page(10, 20, CV_8UC1, cv::Scalar(255));
    // The white half matters: with its 100 pixels counted, the between-class variance would be
    // about 6006 for a split above 150 against 5419 for one above 50, and the 150 columns would
    // turn black.
    cv::Mat view = page.colRange(0, 10);
    view.setTo(50);
    view.colRange(5, 10).setTo(150);
    f.getGlobleBinaryMat_OTSU(view);
    EXPECT_EQ(page.at<uchar>(3, 4), 0);
    EXPECT_EQ(page.at<uchar>(3, 5), 255);
    EXPECT_EQ(cv::countNonZero(page.colRange(10, 20) != 255), 0);
}

TEST(ImageDellFun1EnhanceTest, binaryzationGlobleUsesTheOffCentreAnchor)
{
    cv::Mat picture(40, 40, CV_8UC3, cv::Scalar::all(0));
    picture(cv::Rect(10, 10, 10, 10)).setTo(cv::Scalar::all(100));
    const cv::Mat before = picture.clone();
    const cv::Mat mask = ImageDellFun1().binaryzation_Globle(picture);
    EXPECT_EQ(mask.type(), CV_8UC1);
    // eroded to 11..18, then grown 2 left, 3 right, 1 up, 2 down by the 6 x 4 rectangle at (3, 2)
    EXPECT_EQ(cv::boundingRect(mask), cv::Rect(9, 10, 13, 11));
    EXPECT_EQ(cv::countNonZero(mask), 13 * 11 - 4) << "the median rounds the square's corners";
    EXPECT_TRUE(same(picture, before));
}

TEST(ImageDellFun1EnhanceTest, edges)
{
    ImageDellFun1 f;
    const cv::Mat flat(20, 30, CV_8UC1, cv::Scalar(120));
    const cv::Mat none = f.getCannyMat(flat, 100);
    EXPECT_EQ(none.size(), flat.size());
    EXPECT_EQ(none.type(), CV_8UC1);
    EXPECT_EQ(cv::countNonZero(none), 0);
    cv::Mat step(20, 30, CV_8UC1, cv::Scalar(0));
    step.colRange(15, 30).setTo(255);
    EXPECT_GT(cv::countNonZero(f.getCannyMat(step, 100)), 0);

    cv::Mat sobel(20, 30, CV_8UC1, cv::Scalar(9));
    f.getSobelMat(step, sobel, 3, 0);
    // Beside the step a 3 x 3 horizontal Sobel kernel gives 255 x (1 + 2 + 1) = 1020, which is
    // held at 255 in 8 bits. The falling step gives -1020 and is held at 0.
    EXPECT_EQ(sobel.at<uchar>(10, 14), 255) << "rising edge";
    EXPECT_EQ(sobel.at<uchar>(10, 5), 0);
    cv::Mat falling = 255 - step;
    f.getSobelMat(falling, sobel, 3, 3);
    EXPECT_EQ(cv::countNonZero(sobel), 0) << "negative derivatives are lost at 8 bits";
    cv::Mat wrongSize(5, 5, CV_8UC1, cv::Scalar(9));
    f.getSobelMat(step, wrongSize, 3, 0);
    // A destination of another size is left alone, with its fill value 9 intact, instead of being
    // reallocated.
    EXPECT_EQ(cv::countNonZero(wrongSize != 9), 0);
}

struct MorphologyCase
{
    const char* name;
    // The matrix is passed by value, but the copy shares its pixels, so an in-place operation
    // shows in the test's picture. Lambdas without captures convert to this pointer type.
    void (*apply)(ImageDellFun1&, cv::Mat);
    cv::Rect darkBlock;
    bool whiteLineAcross; // a one-pixel light line through the block
    int expectedDark;
};

class Morphology : public testing::TestWithParam<MorphologyCase>
{
};

TEST_P(Morphology, onDarkShapesOnWhite)
{
    const MorphologyCase& c = GetParam();
    cv::Mat picture(40, 40, CV_8UC1, cv::Scalar(255));
    picture(c.darkBlock).setTo(0);
    if (c.whiteLineAcross)
        picture.row(c.darkBlock.y + c.darkBlock.height / 2).setTo(255);
    // Dark counts as the object here, the reverse of OpenCV's own sense: eroding shrinks dark
    // shapes and closing fills light gaps in them. The result is therefore measured in dark
    // pixels.
    ImageDellFun1 f;
    c.apply(f, picture);
    EXPECT_EQ(picture.total() - cv::countNonZero(picture), static_cast<size_t>(c.expectedDark));
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores. In the line cases, row 15 is whitened, leaving 90 dark pixels of 100; closing
// restores them and opening does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, Morphology,
    testing::Values(
        MorphologyCase{"closeFillsALightLine", [](ImageDellFun1& f, cv::Mat m) { f.closeOperal(m, 3); },
                       {10, 10, 10, 10}, true, 100},
        MorphologyCase{"closeKeepsADarkDot", [](ImageDellFun1& f, cv::Mat m) { f.closeOperal(m, 5); },
                       {20, 20, 1, 1}, false, 1},
        MorphologyCase{"openRemovesADarkDot", [](ImageDellFun1& f, cv::Mat m) { f.openOperal(m, 5); },
                       {20, 20, 1, 1}, false, 0},
        MorphologyCase{"openKeepsALightLine", [](ImageDellFun1& f, cv::Mat m) { f.openOperal(m, 3); },
                       {10, 10, 10, 10}, true, 90},
        MorphologyCase{"erodeRemovesADarkDot", [](ImageDellFun1& f, cv::Mat m) { f.erodeOperal(m, 10, 5); },
                       {20, 20, 1, 1}, false, 0},
        // 20 x 20 shrinks by 9 columns and 4 rows
        MorphologyCase{"erodeShrinksABlock", [](ImageDellFun1& f, cv::Mat m) { f.erodeOperal(m, 10, 5); },
                       {10, 10, 20, 20}, false, 11 * 16}),
    [](const testing::TestParamInfo<MorphologyCase>& info) { return std::string(info.param.name); });

TEST(ImageDellFun1EnhanceTest, getMaxColorThrough)
{
    struct Case
    {
        cv::Vec3b bgr;
        uchar expected;
    };
    // The expected value is the largest channel, multiplied by 1.2 for clearly coloured pixels:
    // 150 gives 180 and 30 gives 36. A blue difference of 20 is not enough, or 120 would become
    // 144, and 255 x 1.2 = 306 is held at 255.
    const Case cases[] = {
        {{100, 100, 100}, 100}, // neutral grey: no boost
        {{120, 100, 100}, 120}, // |b - g| = 20 and g == r
        {{100, 150, 150}, 180}, // |b - g| = 50
        {{10, 20, 30}, 36},     // g != r
        {{200, 255, 255}, 255}, // boost limited
    };
    cv::Mat source(1, 5, CV_8UC3);
    for (int i = 0; i < 5; ++i)
        source.at<cv::Vec3b>(i) = cases[i].bgr;
    cv::Mat destination(1, 5, CV_8UC1, cv::Scalar(0));
    ImageDellFun1().getMaxColorThrough(source, destination);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(destination.at<uchar>(i), cases[i].expected) << cases[i].bgr;

    cv::Mat small(1, 2, CV_8UC1);
    // A destination with fewer columns than the source must be refused before it can be written
    // past its end.
    EXPECT_THROW(ImageDellFun1().getMaxColorThrough(source, small), cv::Exception);
}

TEST(ImageDellFun1EnhanceTest, imageResizeTruncatesTheSize)
{
    ImageDellFun1 f;
    const cv::Mat picture(7, 10, CV_8UC3, cv::Scalar::all(40));
    // Matrices are built as rows by columns but sizes read width by height: 10 x 0.5 = 5 and 7 x
    // 0.5 = 3.5, cut to 3. In the same way 7 x 1.5 = 10.5 gives 10 rows.
    EXPECT_EQ(f.imageResize(picture, 0.5).size(), cv::Size(5, 3));
    const cv::Mat larger = f.imageResize(picture, 1.5);
    EXPECT_EQ(larger.size(), cv::Size(15, 10));
    EXPECT_EQ(larger.type(), CV_8UC3);
    EXPECT_EQ(larger.at<cv::Vec3b>(9, 14), cv::Vec3b::all(40));
}

} // namespace
