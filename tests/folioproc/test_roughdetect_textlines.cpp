// Pages without paper borders straightened by their own lines of print.
#include "InterfaceFP.h"
#include "RoughDetect.h"

#include "textlines.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

// A page of print filling the picture (no border, no ground): lines of words across it, pale
// paper, dark letters.
cv::Mat printedPage(cv::Size size)
{
    cv::Mat page(size, CV_8UC3, cv::Scalar(214, 222, 228));
    const char *words[] = {"the", "open", "book", "lies", "under", "a", "camera", "and", "its", "lines",
                           "bend", "into", "gutter", "where", "paper", "curls", "away", "from", "light"};
    int word = 0;
    for (int y = 70; y < size.height - 40; y += 38) {
        std::string text;
        while (true) {
            const std::string next = text + (text.empty() ? "" : " ") + words[word % 19];
            int base = 0;
            if (cv::getTextSize(next, cv::FONT_HERSHEY_SIMPLEX, 0.9, 2, &base).width > size.width - 120)
                break;
            text = next;
            ++word;
        }
        cv::putText(page, text, cv::Point(60, y), cv::FONT_HERSHEY_SIMPLEX, 0.9, cv::Scalar(40, 35, 30), 2, cv::LINE_AA);
    }
    return page;
}

// The page with its lines bent into a gutter at its right (or left) edge: a line at row t shows at
// t + rise * (reach into the gutter)^3 * (how far from the page's middle row, signed, plus `lift`).
cv::Mat bent(const cv::Mat &flat, double rise, double lift, bool gutterRight)
{
    cv::Mat mapX(flat.size(), CV_32FC1), mapY(flat.size(), CV_32FC1);
    for (int y = 0; y < flat.rows; ++y)
        for (int x = 0; x < flat.cols; ++x) {
            const double reach = gutterRight ? x / (flat.cols - 1.0) : 1.0 - x / (flat.cols - 1.0);
            const double across = (y - 0.5 * flat.rows) / (0.5 * flat.rows) + lift;
            mapX.at<float>(y, x) = static_cast<float>(x);
            mapY.at<float>(y, x) = static_cast<float>(y - rise * reach * reach * reach * across);
        }
    cv::Mat out;
    cv::remap(flat, out, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return out;
}

// Per column, the print's darkness summed down the picture: a move of rows alone keeps it.
cv::Mat columnInk(const cv::Mat &page)
{
    cv::Mat grey, ink;
    cv::cvtColor(page, grey, cv::COLOR_BGR2GRAY);
    grey.convertTo(ink, CV_32F, -1.0, 255.0);
    cv::Mat sums;
    cv::reduce(ink, sums, 0, cv::REDUCE_SUM, CV_32F);
    return sums;
}

struct Bend
{
    const char *name;
    double rise;   // pixels at the gutter, top or bottom line
    double lift;   // the bend's share alike on every line
    bool gutterRight;
};

void PrintTo(const Bend &bend, std::ostream *os)
{
    *os << bend.name;
}

class RoughDetectTextLines : public ::testing::TestWithParam<Bend>
{
};

} // namespace

// Straight lines drawn bent come back straight (their slopes spread as a flat page's), moved up and
// down only: each column keeps its print.
TEST_P(RoughDetectTextLines, BentLinesComeBackStraight)
{
    const Bend bend = GetParam();
    const cv::Mat flat = printedPage(cv::Size(900, 1300));
    const cv::Mat page = bent(flat, bend.rise, bend.lift, bend.gutterRight);
    const textlines::Lines drawn = textlines::measure(flat), given = textlines::measure(page);
    ASSERT_GT(given.slopes, 4.0 * drawn.slopes) << "the drawing does not bend the lines";

    const cv::Mat straight = RoughDetect::straightenByLines(page);
    ASSERT_EQ(straight.size(), page.size());
    const textlines::Lines got = textlines::measure(straight);
    EXPECT_GE(got.count, given.count - 2);
    EXPECT_LT(got.slopes, 0.35 * given.slopes) << "given " << given.slopes << ", flat " << drawn.slopes;
    EXPECT_LT(got.bend, given.bend);
    // Nothing moved sideways: the print of each column (away from the top and bottom rows, which
    // ground may replace) is the page's.
    const cv::Mat inner = cv::Mat(page, cv::Rect(0, 60, page.cols, page.rows - 120));
    const cv::Mat innerStraight = cv::Mat(straight, cv::Rect(0, 60, page.cols, page.rows - 120));
    EXPECT_LT(cv::norm(columnInk(innerStraight), columnInk(inner), cv::NORM_L1),
              0.03 * cv::norm(columnInk(inner), cv::NORM_L1));
}

INSTANTIATE_TEST_SUITE_P(Bends, RoughDetectTextLines,
                         ::testing::Values(Bend{"leftPageFanningOut", 40.0, 0.0, true},
                                           Bend{"rightPageFanningOut", 40.0, 0.0, false},
                                           Bend{"allLinesDroppingIntoTheGutter", 30.0, 1.0, true},
                                           Bend{"slightCurl", 12.0, 0.3, false}),
                         [](const ::testing::TestParamInfo<Bend> &info) { return std::string(info.param.name); });

// Lines already straight, a page of too few lines and one without print are given back as they are.
TEST(RoughDetectTextLinesKept, PagesWithNothingToStraightenAreGivenAsTheyAre)
{
    const cv::Mat flat = printedPage(cv::Size(900, 1300));
    cv::Mat few = flat.clone();
    few.rowRange(400, few.rows).setTo(cv::Scalar(214, 222, 228));
    const cv::Mat bare(1300, 900, CV_8UC3, cv::Scalar(214, 222, 228));
    for (const cv::Mat &page : {flat, bent(few, 40.0, 0.0, true), bare}) {
        const cv::Mat out = RoughDetect::straightenByLines(page);
        EXPECT_EQ(out.data, page.data);
    }
}

// Real spreads cropped to inside their pages' edges (the book filling the photo): no borders to map
// by, so the pages used to come back as the photo's halves, lines bent into the gutter as they lay
// (slopes spread 0.014 to 0.047). Straightened, they spread as a flat page's, every line kept.
TEST(RoughDetectTextLinesReal, SpreadsFillingThePhotoComeBackWithStraightLines)
{
    struct Crop
    {
        const char *file;
        cv::Rect2d inside; // share of the photo
    };
    for (const Crop &crop : {Crop{"h/BoykoNeov_bg_02.jpg", {0.15, 0.15, 0.7, 0.7}},
                             Crop{"h/BoykoNeov_bg_02.jpg", {0.08, 0.08, 0.84, 0.84}},
                             Crop{"h/Blender3D_cimg0918.jpg", {0.08, 0.08, 0.84, 0.84}}}) {
        const std::string file = std::string(FIXTURES_DIR) + "/real/" + crop.file;
        if (!std::filesystem::exists(file))
            GTEST_SKIP() << "fixture absent: " << file;
        const cv::Mat stored = cv::imread(file, cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION);
        for (const bool turned : {false, true}) {
            cv::Mat photo = stored(cv::Rect(cv::Point(static_cast<int>(crop.inside.x * stored.cols),
                                                      static_cast<int>(crop.inside.y * stored.rows)),
                                            cv::Size(static_cast<int>(crop.inside.width * stored.cols),
                                                     static_cast<int>(crop.inside.height * stored.rows))))
                                .clone();
            if (turned)
                cv::rotate(photo, photo, cv::ROTATE_180);
            const std::string name = std::string(crop.file) + (turned ? " turned" : "") + " cropped to " +
                                     std::to_string(crop.inside.width);
            const cv::Mat halves[2] = {photo.colRange(0, photo.cols / 2).clone(),
                                       photo.colRange(photo.cols / 2, photo.cols).clone()};
            cv::Mat whole, left, right;
            int blank[2] = {-7, -7};
            ASSERT_EQ(bookSpreadNoLaser(photo.clone(), whole, left, right, 1, blank, 2, 1, 0), 0) << name;
            const cv::Mat pages[2] = {left, right};
            for (int side = 0; side < 2; ++side) {
                const textlines::Lines given = textlines::measure(halves[side]);
                const textlines::Lines got = textlines::measure(pages[side]);
                EXPECT_LT(got.slopes, 0.006) << name << ", page " << side << ": the photo's " << given.slopes;
                EXPECT_GE(got.count, given.count - 3) << name << ", page " << side;
            }
        }
    }
}
