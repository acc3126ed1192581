#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "BookDetectFun.h"

// The text-line adjustment on drawn upright photos: slope of the print, chain choice, model lines.

namespace {

// White photo with text lines of the given slope (rows per column), 48 rows apart about row
// centre (full size), as dashes of words.
cv::Mat printedPhoto(double slope, int rows = 1000, int cols = 1800, double centre = 500.0)
{
    cv::Mat photo(rows, cols, CV_8UC3, cv::Scalar::all(255));
    for (int line = -2; line <= 2; ++line) {
        const double y0 = centre + line * 48.0;
        for (int x = 40; x + 60 < cols - 40; x += 70) {
            const cv::Point a(x, static_cast<int>(std::lround(y0 + slope * x)));
            const cv::Point b(x + 60, static_cast<int>(std::lround(y0 + slope * (x + 60))));
            cv::line(photo, a, b, cv::Scalar::all(0), 12);
        }
    }
    return photo;
}

TEST(TextLineSlope, DrawnPrint)
{
    BookDetectFun book;
    book.setMachineParam(0);
    // Half size: centre row 250, columns 60 .. 840.
    EXPECT_NEAR(book.accordCenterAdjustRedLine_ByPublish(printedPhoto(0.010), 250.0f, 60, 840), 0.010f, 0.001f);
    EXPECT_NEAR(book.accordCenterAdjustRedLine_ByPublish(printedPhoto(-0.010), 250.0f, 60, 840), -0.010f, 0.001f);
    // Steeper lines are limited.
    EXPECT_EQ(book.accordCenterAdjustRedLine_ByPublish(printedPhoto(0.025), 250.0f, 60, 840), 0.019f);
    EXPECT_EQ(book.accordCenterAdjustRedLine_ByPublish(printedPhoto(-0.03), 250.0f, 60, 840), -0.019f);
    // No print, too narrow a band (windows 250 columns apart or closer), a band off the photo.
    const cv::Mat blank(1000, 1800, CV_8UC3, cv::Scalar::all(255));
    EXPECT_EQ(book.accordCenterAdjustRedLine_ByPublish(blank, 250.0f, 60, 840), 0.0f);
    EXPECT_EQ(book.accordCenterAdjustRedLine_ByPublish(printedPhoto(0.010), 250.0f, 100, 370), 0.0f);
    EXPECT_EQ(book.accordCenterAdjustRedLine_ByPublish(printedPhoto(0.010), 900.0f, 60, 840), 0.0f);
    EXPECT_EQ(book.accordCenterAdjustRedLine_ByPublish(printedPhoto(0.010), 250.0f, 2000, 3000), 0.0f);
    // A band partly off the photo is clamped and still measures.
    EXPECT_NEAR(book.accordCenterAdjustRedLine_ByPublish(printedPhoto(0.010), 250.0f, -100, 880), 0.010f, 0.001f);
}

TEST(TextLineSlope, ChainChoice)
{
    using Lines = std::vector<std::vector<cv::Vec2i>>;
    struct Case
    {
        Lines lines;
        std::vector<int> want;
    };
    const Case cases[] = {
        // A three-line chain far from the centre wins against a two-strip chain at it.
        {{{{10, 18}, {56, 64}}, {{11, 19}, {57, 65}}, {{12, 20}}}, {0, 100, 200}},
        // Two chains of three: the nearer to row 60, at equal distance the earlier.
        {{{{40, 48}, {62, 70}}, {{40, 48}, {62, 70}}, {{40, 48}, {62, 70}}}, {1, 101, 201}},
        {{{{46, 54}, {66, 74}}, {{46, 54}, {66, 74}}, {{46, 54}, {66, 74}}}, {0, 100, 200}},
        // No line.
        {{{}, {}, {}}, {}},
        // Lines of too different heights do not chain: two one-line chains, the nearer wins.
        {{{{50, 56}}, {{48, 70}}, {}}, {100}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BookDetectFun::textLineChain(c.lines, 60), c.want);
}

// The model lines bend about the principal row of the set's own working image, on every set.
class TextLineAdjustment : public testing::TestWithParam<int>
{
};

TEST_P(TextLineAdjustment, ModelLinesAtTheFlatRows)
{
    BookDetectFun book;
    book.setMachineParam(GetParam());
    const int rows = static_cast<int>(book.workHeight);
    const float zr = static_cast<float>(book.referenceDepth);
    const cv::Mat mask(rows, 1800, CV_8UC1, cv::Scalar(255));
    const float y0 = static_cast<float>(book.principalY);
    for (bool left : {true, false}) {
        CurveLinePostion c;
        SpaceCurve image, flat;
        std::vector<float> depths;
        for (int j = 0; j < 600; ++j) {
            image.push_back({float(200 + j), 700.0f, 1.0f});
            depths.push_back(zr * (1.0f - 0.0002f * j));
        }
        (left ? c.leftImageCurves : c.rightImageCurves) = {image, image};
        SpaceCurves &flatList = left ? c.leftFlatCurves : c.rightFlatCurves;
        flatList.push_back(SpaceCurve(600, SPACEPoint{0, y0, zr}));
        flatList.push_back(SpaceCurve(600, SPACEPoint{0, y0 - 100, zr}));
        (left ? c.leftDepths : c.rightDepths) = depths;
        bool flags[2] = {true, true};

        // No print: flag cleared, the curve at Y0 stays there, the other follows the depths only.
        book.accordCenterAdjustRedLine(cv::Mat(rows, 1800, CV_8UC3, cv::Scalar::all(255)), mask, CenterLineInfo(), &c,
                                       flags, left);
        EXPECT_EQ(flags[left ? 0 : 1], false);
        EXPECT_EQ(flags[left ? 1 : 0], true);
        const SpaceCurves &out = left ? c.leftImageCurves : c.rightImageCurves;
        ASSERT_EQ(out.size(), 2u);
        for (size_t j = 0; j < 600; j += 99) {
            EXPECT_FLOAT_EQ(out[0][j].y, y0);
            EXPECT_NEAR(out[1][j].y, y0 - 100.0 * zr / depths[j], 1e-3);
            EXPECT_EQ(out[1][j].x, image[j].x);
        }

        // Printed page about the principal row: slope measured, flag kept; the lines rise by T
        // rows per column.
        flags[0] = flags[1] = true;
        (left ? c.leftImageCurves : c.rightImageCurves) = {image, image};
        book.accordCenterAdjustRedLine(printedPhoto(0.010, rows, 1800, y0), mask, CenterLineInfo(), &c, flags, left);
        EXPECT_TRUE(flags[0] && flags[1]);
        const float step = out[0][1].y - out[0][0].y;
        EXPECT_NEAR(step, 0.010f, 0.002f);

        // Level print is print: the flag stays, so the outline does not bend the page.
        (left ? c.leftImageCurves : c.rightImageCurves) = {image, image};
        book.accordCenterAdjustRedLine(printedPhoto(0.0, rows, 1800, y0), mask, CenterLineInfo(), &c, flags, left);
        EXPECT_TRUE(flags[0] && flags[1]);
        EXPECT_FLOAT_EQ(out[0][1].y, out[0][0].y);
    }
    // Missing curves end the run.
    CurveLinePostion none;
    bool flags[2] = {true, true};
    EXPECT_THROW(book.accordCenterAdjustRedLine(cv::Mat(100, 100, CV_8UC3), mask, CenterLineInfo(), &none, flags, true),
                 BookRunAbort);
}

INSTANTIATE_TEST_SUITE_P(MachineTypes, TextLineAdjustment, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int> &info) { return "type" + std::to_string(info.param); });

} // namespace

namespace {

// The threshold made in a band of rows equals the whole threshold's rows there, and reads only
// the photo's rows it names: the rows outside them are scribbled over and must not matter.
TEST(TextLineBinary, BandOfRowsAsTheWholePicture)
{
    struct Case
    {
        int rows, cols;
        cv::Range band;
    };
    const Case cases[] = {
        {480, 640, {100, 160}}, // middle
        {480, 640, {0, 30}},    // at the top edge
        {480, 640, {200, 240}}, // at the bottom edge
        {480, 640, {3, 7}},     // within the box's reach of the edge
        {480, 640, {220, 300}}, // past the end: clamped
        {480, 640, {50, 50}},   // none
        {480, 641, {100, 160}}, // odd width: the whole way
        {481, 640, {100, 160}}, // odd height: the whole way
    };
    BookDetectFun book;
    for (const Case &c : cases) {
        cv::Mat photo = printedPhoto(0.01, c.rows, c.cols, c.rows / 2.0);
        cv::Mat noise(photo.size(), photo.type());
        cv::randu(noise, cv::Scalar::all(0), cv::Scalar::all(90));
        photo -= noise;
        const cv::Mat whole = book.textLineBinary(photo);
        const cv::Range source = BookDetectFun::textLineSourceRows(photo.size(), c.band);
        ASSERT_GE(source.start, 0);
        ASSERT_LE(source.end, photo.rows);
        cv::Mat scribbled(photo.size(), photo.type());
        cv::randu(scribbled, cv::Scalar::all(0), cv::Scalar::all(256));
        if (!source.empty())
            photo.rowRange(source).copyTo(scribbled.rowRange(source));
        const cv::Mat part = book.textLineBinaryRows(scribbled, c.band);
        ASSERT_EQ(part.size(), whole.size()) << c.rows << "x" << c.cols;
        const cv::Range rows = c.band & cv::Range(0, whole.rows);
        const bool odd = c.rows % 2 != 0 || c.cols % 2 != 0;
        for (int y = 0; y < whole.rows; ++y) {
            const bool inBand = y >= rows.start && y < rows.end;
            const cv::Mat want = inBand || odd ? whole.row(y) : cv::Mat::zeros(1, whole.cols, CV_8UC1);
            const double differ = cv::norm(part.row(y), want, cv::NORM_INF);
            ASSERT_EQ(differ, 0.0) << c.rows << "x" << c.cols << " band " << c.band.start << " row " << y;
        }
        if (!rows.empty() && !odd) {
            EXPECT_GT(cv::countNonZero(part), 0);
        }
    }
}

} // namespace
