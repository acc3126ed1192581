#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "InterfaceFP.h"
#include "SealPattern.h"
#include "SealPatternDetail.h"

namespace {

// A photographed page: grey surround 40, paper (a slightly skewed quadrilateral, so its outline
// leaves part of its box empty) under an illumination ramp from 150 at the left to 235 at the
// right, black text strokes of 20, a red seal ring and, when asked, a blue ink line. The masks
// say where each part was drawn.
struct DrawnPage
{
    cv::Mat picture;
    cv::Mat page, text, seal, blue;
};

DrawnPage drawPage(cv::Size size, bool blueLine)
{
    DrawnPage d;
    const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
    const std::vector<cv::Point> quad = {{int(w * 0.10f), int(h * 0.08f)}, {int(w * 0.88f), int(h * 0.11f)},
                                         {int(w * 0.91f), int(h * 0.93f)}, {int(w * 0.08f), int(h * 0.90f)}};
    d.page = cv::Mat::zeros(size, CV_8UC1);
    cv::fillConvexPoly(d.page, quad, cv::Scalar(255));

    d.seal = cv::Mat::zeros(size, CV_8UC1);
    const cv::Point sealCentre(int(w * 0.70f), int(h * 0.70f));
    const int sealRadius = int(h * 0.09f);
    cv::circle(d.seal, sealCentre, sealRadius, cv::Scalar(255), std::max(4, size.height / 80));

    cv::Mat lit(size, CV_8UC3, cv::Scalar(255, 255, 255));
    lit.setTo(cv::Scalar(40, 40, 215), d.seal);
    d.blue = cv::Mat::zeros(size, CV_8UC1);
    if (blueLine) {
        cv::line(d.blue, {int(w * 0.2f), int(h * 0.8f)}, {int(w * 0.55f), int(h * 0.8f)}, cv::Scalar(255),
                 std::max(4, size.height / 150));
        lit.setTo(cv::Scalar(190, 60, 30), d.blue);
    }
    // Multiplicative light across the page.
    for (int y = 0; y < size.height; ++y) {
        cv::Vec3b *p = lit.ptr<cv::Vec3b>(y);
        for (int x = 0; x < size.width; ++x) {
            const float light = (150.0f + 85.0f * x / (size.width - 1)) / 255.0f;
            for (int c = 0; c < 3; ++c)
                p[x][c] = cv::saturate_cast<uchar>(p[x][c] * light);
        }
    }

    d.text = cv::Mat::zeros(size, CV_8UC1);
    const int stroke = std::max(2, size.height / 250);
    for (int line = 0; line < 10; ++line) {
        const int y = int(h * (0.18f + 0.05f * line));
        for (int word = 0; word < 8; ++word) {
            const int x = int(w * (0.16f + 0.08f * word));
            cv::putText(d.text, "Text", {x, y}, cv::FONT_HERSHEY_SIMPLEX, size.height / 1100.0, cv::Scalar(255),
                        stroke);
        }
    }
    lit.setTo(cv::Scalar(20, 20, 20), d.text);

    d.picture = cv::Mat(size, CV_8UC3, cv::Scalar(40, 40, 40));
    lit.copyTo(d.picture, d.page);
    return d;
}

// The paper well inside the page, away from text, seal and line.
cv::Mat paperMask(const DrawnPage &d)
{
    const cv::Mat grow = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(15, 15));
    cv::Mat ink;
    cv::dilate(d.text | d.seal | d.blue, ink, grow);
    cv::Mat inner;
    cv::erode(d.page, inner, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(61, 61)));
    return inner & ~ink;
}

cv::Mat outsideMask(const DrawnPage &d)
{
    cv::Mat grown;
    cv::dilate(d.page, grown, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(7, 7)));
    return ~grown;
}

int percentile(const cv::Mat &grey, const cv::Mat &mask, double p)
{
    std::vector<uchar> v;
    for (int y = 0; y < grey.rows; ++y)
        for (int x = 0; x < grey.cols; ++x)
            if (mask.at<uchar>(y, x))
                v.push_back(grey.at<uchar>(y, x));
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[static_cast<size_t>(p * (v.size() - 1))];
}

double share(const cv::Mat &hits, const cv::Mat &mask)
{
    return static_cast<double>(cv::countNonZero(hits & mask)) / std::max(1, cv::countNonZero(mask));
}

const DrawnPage &largePage()
{
    static const DrawnPage d = drawPage({3000, 2200}, true);
    return d;
}

bool samePicture(const cv::Mat &a, const cv::Mat &b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

} // namespace

// --- black-and-white page ---

TEST(SealPatternBlackWhite, DrawnPageComesOutCleanAndEven)
{
    const DrawnPage &d = largePage();
    const cv::Mat before = d.picture.clone();
    const cv::Mat bw = imagePattern_BlackWhite(d.picture);

    ASSERT_EQ(bw.type(), CV_8UC1);
    ASSERT_EQ(bw.size(), d.picture.size());
    EXPECT_TRUE(samePicture(d.picture, before)) << "the caller's pixels are never written";

    EXPECT_GE(share(bw == 255, outsideMask(d)), 0.99);
    const cv::Mat paper = paperMask(d);
    EXPECT_GE(cv::mean(bw, paper)[0], 240.0);
    EXPECT_LE(percentile(bw, paper, 0.95) - percentile(bw, paper, 0.05), 15) << "the 85-level ramp is evened";
    cv::Mat strokes;
    cv::erode(d.text, strokes, cv::Mat()); // the stroke's core, not its anti-aliased rim
    EXPECT_GE(share(bw <= 80, strokes), 0.90);
}

TEST(SealPatternBlackWhite, UniformPictureIsWhiteAndTextIsNotRead)
{
    for (int v : {0, 128, 255}) {
        const cv::Mat bw = imagePattern_BlackWhite(cv::Mat(300, 400, CV_8UC3, cv::Scalar::all(v)));
        ASSERT_EQ(bw.size(), cv::Size(400, 300));
        EXPECT_EQ(cv::countNonZero(bw != 255), 0) << v;
    }
    const cv::Mat small = drawPage({800, 600}, false).picture;
    char empty[] = "", other[] = "watermark";
    const cv::Mat reference = SealPattern().detectN_WhiteBlack(small, empty);
    EXPECT_TRUE(samePicture(SealPattern().detectN_WhiteBlack(small, nullptr), reference));
    EXPECT_TRUE(samePicture(SealPattern().detectN_WhiteBlack(small, other), reference));
    EXPECT_TRUE(samePicture(imagePattern_BlackWhite(small), reference));
}

// One or two channels are widened first: the result is the page of the three-channel picture.
TEST(SealPatternBlackWhite, FewerChannelsAreWidenedFirst)
{
    cv::Mat grey;
    cv::cvtColor(drawPage({800, 600}, false).picture, grey, cv::COLOR_BGR2GRAY);
    cv::Mat bgr, two;
    cv::cvtColor(grey, bgr, cv::COLOR_GRAY2BGR);
    cv::merge(std::vector<cv::Mat>{grey, grey}, two);
    const cv::Mat reference = imagePattern_BlackWhite(bgr);
    EXPECT_TRUE(samePicture(imagePattern_BlackWhite(grey), reference));
    EXPECT_TRUE(samePicture(imagePattern_BlackWhite(two), reference));
    cv::Mat seal = bgr.clone();
    imagePattern_Seal(seal);
    EXPECT_TRUE(samePicture(imagePattern_Seal(grey), seal));
}

// An upright light page on a dark ground: its outline fills its box, so the rectangle clears.
// The page rectangle comes back to full size by the working scale, whether the working copy is
// enlarged (750), the picture itself (1500) or reduced (3000): the widened region ends 10 pixels
// past the page (give or take the closing's shift), and everything beyond is white.
TEST(SealPatternBlackWhite, RectangleClearingAtEveryWorkingScale)
{
    for (const int side : {750, 1500, 3000}) {
        const cv::Size size(side, side * 9 / 10);
        cv::Mat picture(size, CV_8UC3, cv::Scalar::all(40));
        const cv::Rect page(side / 10, side / 10, side * 7 / 10, side * 7 / 10);
        picture(page).setTo(cv::Scalar::all(200));
        const cv::Mat bw = imagePattern_BlackWhite(picture);
        const int row = page.y + page.height / 2;
        const int reach = 10 + 2 * side / 1500 + 2;
        EXPECT_EQ(bw.at<uchar>(row, page.x - reach - 2), 255) << side;
        EXPECT_LT(bw.at<uchar>(row, page.x - 3), 128) << side << ": the margin of the evened region";
        EXPECT_EQ(bw.at<uchar>(row, page.x + page.width + reach + 2), 255) << side;
        EXPECT_EQ(bw.at<uchar>(page.y - reach - 2, page.x + page.width / 2), 255) << side;
        EXPECT_GE(bw.at<uchar>(row, page.x + page.width / 2), 250) << side;
    }
}

// A page of at most 500 pixels is evened whole, and what lies outside its rectangle is white.
// Working copy = the picture (1500 wide); the closing moves the outline 2 pixels right and down,
// so the kept pixels are those strictly inside (x + 2, y + 2, w, h).
TEST(SealPatternBlackWhite, SmallPageIsEvenedWholeAndClearedOutside)
{
    cv::Mat picture(1000, 1500, CV_8UC3, cv::Scalar::all(40));
    const cv::Rect page(300, 200, 400, 450);
    picture(page).setTo(cv::Scalar::all(220));
    for (int y = page.y + 40; y < page.y + page.height - 40; y += 30)
        picture(cv::Rect(page.x + 40, y, page.width - 80, 6)).setTo(cv::Scalar::all(30));
    const cv::Mat bw = imagePattern_BlackWhite(picture);

    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    ImageDellFun1().imageEnhance_GRAY(grey);
    cv::Rect whole;
    const cv::Mat evened = SealPattern().mccann(grey, cv::Mat(), cv::Mat(), &whole);
    const cv::Rect inside(page.x + 3, page.y + 3, page.width - 1, page.height - 1);
    EXPECT_TRUE(samePicture(bw(inside), evened(inside)));
    EXPECT_GT(cv::countNonZero(bw(inside) < 80), 1000) << "the dark lines are kept";
    cv::Mat outside(bw.size(), CV_8UC1, cv::Scalar(255));
    outside(inside).setTo(0);
    EXPECT_EQ(cv::countNonZero((bw != 255) & outside), 0);
}

// A light frame with a dark notch and a dark strip down the right side. Box over 97 % of the
// working copy (strip 2 %): nothing is cleared by the mask, the notch keeps its evened grey.
// Strip 4 %: the outline clears the notch and the strip.
TEST(SealPatternBlackWhite, CoverageDecidesWhetherTheMaskClears)
{
    for (const int stripPercent : {2, 4}) {
        cv::Mat picture(1000, 1500, CV_8UC3, cv::Scalar::all(210));
        const int strip = 1500 * stripPercent / 100;
        picture(cv::Rect(1500 - strip, 0, strip, 1000)).setTo(cv::Scalar::all(40));
        picture(cv::Rect(0, 0, 120, 120)).setTo(cv::Scalar::all(40));
        const cv::Mat bw = imagePattern_BlackWhite(picture);
        const uchar notch = bw.at<uchar>(40, 40);
        const uchar stripValue = bw.at<uchar>(500, 1500 - strip / 2);
        if (stripPercent == 2) {
            EXPECT_LT(notch, 128);
            EXPECT_LT(stripValue, 128);
        } else {
            EXPECT_EQ(notch, 255);
            EXPECT_EQ(stripValue, 255);
        }
        EXPECT_GE(bw.at<uchar>(500, 700), 250);
    }
}

// --- page outline ---

TEST(SealPatternOutline, LargestOutlineFirstOfEqualsAndTheFlag)
{
    SealPattern sp;
    // Two equal rectangles: the first traced is chosen and drawn alone.
    cv::Mat two = cv::Mat::zeros(200, 300, CV_8UC1);
    two(cv::Rect(20, 30, 60, 50)).setTo(255);
    two(cv::Rect(180, 100, 50, 60)).setTo(255);
    std::vector<std::vector<cv::Point>> traced;
    cv::findContours(two.clone(), traced, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    ASSERT_EQ(traced.size(), 2u);
    cv::Rect rect(0, 0, 0, 0);
    bool flag = true;
    sp.counterDetect(two, &rect, &flag);
    EXPECT_EQ(rect, cv::boundingRect(traced[0]));
    EXPECT_EQ(cv::countNonZero(two), 3000);
    EXPECT_EQ(cv::countNonZero(two(rect)), 3000);
    EXPECT_FALSE(flag) << "an exact upright rectangle fills its box";

    // An irregular outline with a hole: filled whole, the flag true.
    cv::Mat shape = cv::Mat::zeros(200, 300, CV_8UC1);
    cv::fillConvexPoly(shape, std::vector<cv::Point>{{30, 20}, {250, 40}, {270, 180}, {20, 150}}, cv::Scalar(255));
    shape(cv::Rect(100, 80, 40, 40)).setTo(0);
    flag = false;
    const cv::RotatedRect box = sp.counterDetect(shape, &rect, &flag);
    EXPECT_TRUE(flag);
    EXPECT_EQ(rect, cv::Rect(20, 20, 251, 161));
    EXPECT_EQ(shape.at<uchar>(100, 120), 255) << "holes are filled";
    EXPECT_GE(box.angle, -90.0f);
    EXPECT_LT(box.angle, 0.0f);

    // Nothing white: everything stays as it was.
    cv::Mat black = cv::Mat::zeros(50, 50, CV_8UC1);
    rect = cv::Rect(1, 2, 3, 4);
    flag = true;
    const cv::RotatedRect none = sp.counterDetect(black, &rect, &flag);
    EXPECT_EQ(none.size.area(), 0.0f);
    EXPECT_EQ(rect, cv::Rect(1, 2, 3, 4));
    EXPECT_TRUE(flag);
}

TEST(SealPatternOutline, RedTest)
{
    SealPattern sp;
    struct Case { cv::Vec3b colour; bool kept; };
    for (const Case &c : {Case{{100, 184, 200}, false}, Case{{100, 185, 200}, true}, Case{{200, 200, 200}, true}}) {
        cv::Mat colour(200, 300, CV_8UC3, cv::Scalar(40, 40, 40));
        cv::Mat binary = cv::Mat::zeros(200, 300, CV_8UC1);
        colour(cv::Rect(50, 40, 200, 120)).setTo(cv::Scalar(c.colour));
        binary(cv::Rect(50, 40, 200, 120)).setTo(255);
        cv::Mat outline = binary.clone();
        cv::Rect rect;
        bool flag = false;
        const cv::RotatedRect box = sp.counterDetect(outline, &rect, &flag);
        EXPECT_EQ(sp.isClearOutRegion(colour, binary, box), c.kept) << c.colour;
    }

    // A large outline that exists only through a red seal touching the page's edge fails.
    cv::Mat colour(300, 500, CV_8UC3, cv::Scalar(40, 40, 40));
    colour(cv::Rect(50, 50, 200, 200)).setTo(cv::Scalar(230, 230, 230));
    cv::Mat withSeal = colour.clone();
    cv::circle(withSeal, {300, 150}, 90, cv::Scalar(40, 40, 210), cv::FILLED);
    cv::Mat sealMask = cv::Mat::zeros(colour.size(), CV_8UC1);
    cv::circle(sealMask, {300, 150}, 90, cv::Scalar(255), cv::FILLED);
    for (const bool seal : {false, true}) {
        const cv::Mat &c = seal ? withSeal : colour;
        cv::Mat grey;
        cv::cvtColor(c, grey, cv::COLOR_BGR2GRAY);
        // The seal counts as page in the binary picture, as a light one would.
        cv::Mat binary = grey > 100;
        if (seal)
            binary |= sealMask;
        cv::Mat outline = binary.clone();
        cv::Rect rect;
        bool flag = false;
        const cv::RotatedRect box = sp.counterDetect(outline, &rect, &flag);
        EXPECT_EQ(sp.isClearOutRegion(c, binary, box), !seal);
    }

    // No outline at all: zero over zero is not a number and fails.
    EXPECT_FALSE(sp.isClearOutRegion(cv::Mat::zeros(20, 20, CV_8UC3), cv::Mat::zeros(20, 20, CV_8UC1),
                                     cv::RotatedRect()));
}

TEST(SealPatternOutline, BoxMaskAndChannelMaximum)
{
    SealPattern sp;
    const cv::Mat colour(400, 400, CV_8UC3, cv::Scalar::all(0));
    const cv::RotatedRect box({50, 40}, {30, 20}, -30);
    const cv::Mat mask = sp.clearRectOutPiex(colour, cv::Mat(), cv::Mat(), box, 0.5f, cv::Mat());
    ASSERT_EQ(mask.size(), colour.size());
    ASSERT_EQ(mask.type(), CV_8UC1);
    const cv::Moments m = cv::moments(mask, true);
    EXPECT_NEAR(m.m00, 60 * 40, 60 * 2 + 40 * 2 + 4) << "twice the box's size";
    EXPECT_NEAR(m.m10 / m.m00, 100, 0.5);
    EXPECT_NEAR(m.m01 / m.m00, 80, 0.5);
    std::vector<std::vector<cv::Point>> traced;
    cv::findContours(mask.clone(), traced, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    ASSERT_EQ(traced.size(), 1u);
    const cv::RotatedRect found = cv::minAreaRect(traced[0]);
    EXPECT_NEAR(std::fmod(found.angle + 180.0f, 90.0f), 60.0f, 2.0f) << "the angle is kept";

    cv::Mat bgr(2, 2, CV_8UC3);
    bgr.at<cv::Vec3b>(0, 0) = {10, 20, 30};
    bgr.at<cv::Vec3b>(0, 1) = {90, 20, 30};
    bgr.at<cv::Vec3b>(1, 0) = {10, 80, 30};
    bgr.at<cv::Vec3b>(1, 1) = {0, 0, 0};
    cv::Mat grey(3, 3, CV_8UC1, cv::Scalar(7));
    sp.getMaxThroughValue(bgr, grey);
    const cv::Mat want = (cv::Mat_<uchar>(3, 3) << 30, 90, 7, 80, 0, 7, 7, 7, 7);
    EXPECT_TRUE(samePicture(grey, want));
}

// --- illumination evening ---

TEST(SealPatternEvening, UnitValues)
{
    using namespace sealpattern_detail;
    EXPECT_EQ(divideByBackground(200, 200), 254);
    EXPECT_EQ(divideByBackground(100, 100), 199);
    EXPECT_EQ(divideByBackground(250, 100), 255);
    for (int n : {0, 1, 128, 255})
        EXPECT_EQ(blendHighPass(n, 0), 0) << n;
    EXPECT_EQ(blendHighPass(200, 128), 200 - (55 * 127) / 128);
    EXPECT_EQ(blendHighPass(10, 20), 0);
    const std::pair<int, int> curve[] = {{128, 128}, {0, 0}, {255, 255}, {129, 131}, {64, 32}};
    for (const auto &c : curve)
        EXPECT_EQ(sCurve(c.first), c.second) << c.first;
}

TEST(SealPatternEvening, RegionChoice)
{
    SealPattern sp;
    const cv::Mat page(1500, 2000, CV_8UC1, cv::Scalar(200));
    cv::Rect rect(5, 5, 501, 501);
    cv::Mat out = sp.mccann(page, cv::Mat(), cv::Mat(), &rect);
    EXPECT_EQ(rect, cv::Rect(0, 0, 516, 516));
    EXPECT_EQ(out.size(), cv::Size(516, 516));

    rect = cv::Rect(1400, 1000, 900, 900); // widened and clipped at the right and bottom
    out = sp.mccann(page, cv::Mat(), cv::Mat(), &rect);
    EXPECT_EQ(rect, cv::Rect(1390, 990, 610, 510));
    EXPECT_EQ(out.size(), rect.size());

    for (const cv::Rect whole : {cv::Rect(10, 10, 500, 900), cv::Rect(10, 10, 900, 500), cv::Rect()}) {
        rect = whole;
        out = sp.mccann(page, cv::Mat(), cv::Mat(), &rect);
        EXPECT_EQ(rect, whole);
        EXPECT_EQ(out.size(), page.size());
    }
    EXPECT_EQ(cv::countNonZero(out != 255), 0) << "uniform 200: 254 after the division, white after the curve";
}

// The whole evening against a plain single-threaded rendering of its steps, on a page tall
// enough to be split for the median.
TEST(SealPatternEvening, MatchesItsStepsOnATexturedPage)
{
    cv::Mat page(1300, 700, CV_8UC1);
    cv::RNG rng(42);
    rng.fill(page, cv::RNG::UNIFORM, 0, 256);
    cv::GaussianBlur(page, page, cv::Size(0, 0), 6);
    cv::normalize(page, page, 0, 255, cv::NORM_MINMAX);
    for (int y = 0; y < page.rows; ++y)
        for (int x = 0; x < page.cols; ++x)
            page.at<uchar>(y, x) = cv::saturate_cast<uchar>(page.at<uchar>(y, x) * (0.5 + 0.5 * y / page.rows));

    using namespace sealpattern_detail;
    cv::Mat n = page.clone(), b;
    cv::medianBlur(n, b, 151);
    n.forEach<uchar>([&](uchar &v, const int *p) { v = static_cast<uchar>(divideByBackground(v, b.at<uchar>(p[0], p[1]))); });
    cv::Mat g;
    cv::GaussianBlur(n, g, cv::Size(25, 25), 4.3, 4.3, cv::BORDER_REPLICATE);
    cv::Mat hp(n.size(), CV_8UC1);
    hp.forEach<uchar>([&](uchar &v, const int *p) {
        const int nv = n.at<uchar>(p[0], p[1]);
        v = static_cast<uchar>(blendHighPass(nv, std::clamp(nv - g.at<uchar>(p[0], p[1]) + 128, 0, 255)));
    });
    cv::Mat want;
    cv::GaussianBlur(hp, want, cv::Size(5, 5), 0.5, 0.5, cv::BORDER_REPLICATE);
    want.forEach<uchar>([](uchar &v, const int *) { v = static_cast<uchar>(sCurve(v)); });

    cv::Rect rect;
    const cv::Mat got = SealPattern().mccann(page, cv::Mat(), cv::Mat(), &rect);
    EXPECT_TRUE(samePicture(got, want));
    EXPECT_TRUE(samePicture(page, page.clone()));
}

// --- seal-keeping page ---

TEST(SealPatternSeal, DrawnPageKeepsItsColours)
{
    const DrawnPage &d = largePage();
    cv::Mat picture = d.picture.clone();
    const cv::Mat result = imagePattern_Seal(picture);
    ASSERT_EQ(result.data, picture.data) << "treated in place and returned";
    ASSERT_EQ(result.size(), picture.size());

    std::vector<cv::Mat> ch;
    cv::split(result, ch);
    const cv::Mat low = cv::min(ch[0], cv::min(ch[1], ch[2]));
    const cv::Mat high = cv::max(ch[0], cv::max(ch[1], ch[2]));
    const cv::Mat paper = paperMask(d);
    EXPECT_GE(share(low >= 240, paper), 0.99) << "paper of 240 or more in every channel";

    cv::Mat core;
    cv::erode(d.seal, core, cv::Mat());
    EXPECT_GE(share(ch[2] - cv::max(ch[0], ch[1]) >= 100, core), 0.90) << "a strong red";
    cv::erode(d.text, core, cv::Mat());
    EXPECT_GE(share((high - low <= 10) & (high <= 80), core), 0.90) << "neutral dark text";
    cv::erode(d.blue, core, cv::Mat());
    EXPECT_GE(share(ch[0] - cv::max(ch[1], ch[2]) >= 60, core), 0.90) << "the blue line stays blue";
    EXPECT_GE(share(low == 255, outsideMask(d)), 0.99);

    char empty[] = "";
    const cv::Mat small = drawPage({800, 600}, true).picture;
    cv::Mat a = small.clone(), b = small.clone();
    SealPattern().detectN(a, empty);
    SealPattern().detectN(b, nullptr);
    EXPECT_TRUE(samePicture(a, b));
}

TEST(SealPatternSeal, ColoursPutBack)
{
    SealPattern sp;
    cv::Mat picture(2, 4, CV_8UC3, cv::Scalar(30, 30, 220));
    picture.at<cv::Vec3b>(1, 0) = {90, 90, 90};
    picture.at<cv::Vec3b>(1, 1) = {10, 10, 10};
    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    const cv::Mat evened = (cv::Mat_<uchar>(2, 4) << 100, 255, 100, 255, 100, 40, 100, 100);
    cv::Rect rect;
    const cv::Mat out = sp.addColor(picture, grey, evened, &rect, cv::Mat(2, 4, CV_8UC1, cv::Scalar(255)));
    EXPECT_EQ(out.data, picture.data);
    EXPECT_EQ(out.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 220));
    EXPECT_EQ(out.at<cv::Vec3b>(0, 1), cv::Vec3b(255, 255, 255));
    EXPECT_EQ(out.at<cv::Vec3b>(1, 0), cv::Vec3b(100, 100, 100)) << "neutral: value max(V, evened), no tint";
    EXPECT_EQ(out.at<cv::Vec3b>(1, 1), cv::Vec3b(40, 40, 40));

    // Vibrance leaves grey alone and pushes colourful pixels further.
    cv::Mat v(1, 3, CV_8UC3);
    v.at<cv::Vec3b>(0, 0) = {128, 128, 128};
    v.at<cv::Vec3b>(0, 1) = {100, 120, 200};
    v.at<cv::Vec3b>(0, 2) = {0, 0, 220};
    sp.VibranceAlgorithm_FLOAT(v, 30);
    EXPECT_EQ(v.at<cv::Vec3b>(0, 0), cv::Vec3b(128, 128, 128));
    // m 200, avg 135, f = 65 / 127 x -3: 100 -> 0 (clamped), 120 -> 0.
    EXPECT_EQ(v.at<cv::Vec3b>(0, 1), cv::Vec3b(0, 0, 200));
    EXPECT_EQ(v.at<cv::Vec3b>(0, 2), cv::Vec3b(0, 0, 220));
}

// The mask's whitening: outside the evened region always; inside it at grey 54 or less.
TEST(SealPatternSeal, WhiteningOutsideTheOutline)
{
    SealPattern sp;
    cv::Mat picture(40, 60, CV_8UC3, cv::Scalar(55, 55, 55));
    picture(cv::Rect(0, 0, 30, 40)).setTo(cv::Scalar(54, 54, 54));
    const cv::Mat kept = picture.clone();
    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    const cv::Mat evened(20, 40, CV_8UC1, cv::Scalar(0)); // at (10, 5), columns 10-49, rows 5-24
    cv::Rect rect(10, 5, 40, 20);
    cv::Mat mask(40, 60, CV_8UC1, cv::Scalar(0));
    mask(cv::Rect(0, 30, 60, 10)).setTo(255); // bottom rows stay as they are
    sp.addColor(picture, grey, evened, &rect, mask);
    EXPECT_EQ(picture.at<cv::Vec3b>(10, 20), cv::Vec3b(255, 255, 255)) << "grey 54 inside the region";
    EXPECT_EQ(picture.at<cv::Vec3b>(10, 40), cv::Vec3b(55, 55, 55)) << "grey 55 inside the region";
    EXPECT_EQ(picture.at<cv::Vec3b>(10, 50), cv::Vec3b(55, 55, 55)) << "the column just past counts as inside";
    EXPECT_EQ(picture.at<cv::Vec3b>(10, 51), cv::Vec3b(255, 255, 255));
    EXPECT_EQ(picture.at<cv::Vec3b>(26, 40), cv::Vec3b(255, 255, 255)) << "below the region";
    EXPECT_EQ(picture.at<cv::Vec3b>(35, 5), kept.at<cv::Vec3b>(35, 5)) << "the mask keeps it";

    // A region reaching past the picture leaves it unchanged.
    cv::Mat again = kept.clone();
    cv::Rect past(30, 30, 40, 20);
    sp.addColor(again, grey, evened, &past, mask);
    EXPECT_TRUE(samePicture(again, kept));
}

// Box over 97 %: recoloured, nothing whitened. 96 % with the outline flag: the dark strip
// outside the outline and the notch are whitened.
TEST(SealPatternSeal, CoverageDecidesWhetherAnythingIsWhitened)
{
    for (const int stripPercent : {2, 4}) {
        cv::Mat picture(1000, 1500, CV_8UC3, cv::Scalar(200, 205, 210));
        const int strip = 1500 * stripPercent / 100;
        picture(cv::Rect(1500 - strip, 0, strip, 1000)).setTo(cv::Scalar(70, 40, 40));
        picture(cv::Rect(0, 0, 120, 120)).setTo(cv::Scalar(40, 40, 40));
        imagePattern_Seal(picture);
        const cv::Vec3b notch = picture.at<cv::Vec3b>(40, 40);
        const cv::Vec3b stripValue = picture.at<cv::Vec3b>(500, 1500 - strip / 2);
        const cv::Vec3b white(255, 255, 255);
        if (stripPercent == 2) {
            EXPECT_NE(notch, white);
            EXPECT_NE(stripValue, white);
        } else {
            EXPECT_EQ(notch, white);
            EXPECT_EQ(stripValue, white);
        }
        EXPECT_EQ(picture.at<cv::Vec3b>(500, 700), white);
    }
}

// An upright page ending 5 pixels before the right and bottom edges: its evened region is cut
// off by those edges and is pasted at its corner, so the result keeps the input's size.
TEST(SealPatternBlackWhite, RegionAtTheRightAndBottomEdgesIsPastedInPlace)
{
    cv::Mat picture(1000, 1500, CV_8UC3, cv::Scalar::all(40));
    picture(cv::Rect(300, 200, 1195, 795)).setTo(cv::Scalar::all(210));
    picture(cv::Rect(600, 500, 400, 8)).setTo(cv::Scalar::all(20));
    const cv::Mat bw = imagePattern_BlackWhite(picture);
    ASSERT_EQ(bw.size(), picture.size());
    EXPECT_EQ(bw.at<uchar>(500, 270), 255) << "left of the evened region";
    EXPECT_LT(bw.at<uchar>(504, 800), 80) << "the line sits where it was drawn";
    EXPECT_GE(bw.at<uchar>(700, 800), 250);
}

// Degenerate sizes still give a picture of the input's size; the working copy keeps at least
// one column or row.
TEST(SealPatternBlackWhite, NarrowAndTinyPictures)
{
    for (const cv::Size size : {cv::Size(1, 1), cv::Size(2, 2), cv::Size(1, 3000), cv::Size(3000, 1), cv::Size(3, 2000)}) {
        const cv::Mat picture(size, CV_8UC3, cv::Scalar(200, 180, 160));
        const cv::Mat bw = imagePattern_BlackWhite(picture);
        EXPECT_EQ(bw.size(), size);
        EXPECT_EQ(bw.type(), CV_8UC1);
        cv::Mat copy = picture.clone();
        EXPECT_EQ(imagePattern_Seal(copy).size(), size);
    }
}

// Each call has its own object and working pictures: two threads treating pages at once get
// what one thread gets.
TEST(SealPatternSeal, TreatmentsRunSideBySide)
{
    const cv::Mat page = drawPage({800, 600}, true).picture;
    const cv::Mat bwAlone = imagePattern_BlackWhite(page);
    cv::Mat sealAlone = page.clone();
    imagePattern_Seal(sealAlone);

    cv::Mat bw[4], seal[4];
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            bw[i] = imagePattern_BlackWhite(page);
            seal[i] = page.clone();
            imagePattern_Seal(seal[i]);
        });
    }
    for (std::thread &t : threads)
        t.join();
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(samePicture(bw[i], bwAlone));
        EXPECT_TRUE(samePicture(seal[i], sealAlone));
    }
}

// The real seal pictures (two scans, one phone photo), read in place: both treatments give a
// picture of the input's size, and the seal page holds more strong red than the input, on a
// mostly white ground.
TEST(SealPatternRealPhotos, SealsStayRedOnWhite)
{
    const char *names[] = {"invoice_vat_red_oval_seal.jpg", "oldbook_red_round_seal_crop.jpg",
                           "sealhacker_red_round_seal.jpg"};
    const auto strongRed = [](const cv::Mat &m) {
        std::vector<cv::Mat> c;
        cv::split(m, c);
        return cv::countNonZero(c[2] - cv::max(c[0], c[1]) >= 100);
    };
    for (const char *name : names) {
        const std::string path = std::string(FIXTURES_DIR) + "/real/e/" + name;
        const cv::Mat photo = cv::imread(path, cv::IMREAD_COLOR);
        if (photo.empty())
            GTEST_SKIP() << "fixture absent: " << path;
        const cv::Mat bw = imagePattern_BlackWhite(photo);
        ASSERT_EQ(bw.size(), photo.size()) << name;
        ASSERT_EQ(bw.type(), CV_8UC1) << name;
        EXPECT_GE(cv::countNonZero(bw >= 240), photo.total() * 7 / 10) << name;

        cv::Mat seal = photo.clone();
        imagePattern_Seal(seal);
        EXPECT_GT(strongRed(seal), strongRed(photo)) << name;
        cv::Mat white;
        cv::inRange(seal, cv::Scalar::all(240), cv::Scalar::all(255), white);
        EXPECT_GE(cv::countNonZero(white), photo.total() * 7 / 10) << name;
    }
}
