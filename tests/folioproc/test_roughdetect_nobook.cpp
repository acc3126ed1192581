// Pages come only from a book: pictures that hold none, and cuts whose edges would slice print,
// give no pages and leave the caller's outputs as they were.
#include "InterfaceFP.h"
#include "RoughDetect.h"
#include "RoughDetectPrint.h"

#include "drawnprint.h"
#include "printshare.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <filesystem>
#include <functional>
#include <string>

namespace {

const cv::Size kStill(2592, 1944);

struct NoBookCase
{
    const char *name;
    std::function<cv::Mat()> make;
};

cv::Mat platformWith(const cv::Scalar &level)
{
    return cv::Mat(kStill, CV_8UC3, level);
}

cv::Mat lowNoise()
{
    cv::Mat noisy = platformWith(cv::Scalar::all(200));
    cv::Mat noise(kStill, CV_8UC3);
    cv::RNG(98).fill(noise, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar::all(4));
    cv::add(noisy, noise, noisy, cv::noArray(), CV_8U);
    return noisy;
}

cv::Mat oneDarkLine()
{
    cv::Mat white = platformWith(cv::Scalar::all(255));
    cv::line(white, {0, kStill.height / 2}, {kStill.width - 1, kStill.height / 2}, cv::Scalar::all(0), 6);
    return white;
}

// Lines of drawn words (strokes `h` high) over `area`: print as the gutter test reads it.
void drawWords(cv::Mat picture, const cv::Rect &area, int h)
{
    cv::RNG rng(9801);
    for (int y = area.y; y + h <= area.br().y; y += 2 * h)
        for (int x = area.x; x + h < area.br().x; x += rng.uniform(h / 2, h) + h / 3)
            cv::rectangle(picture, cv::Rect(x, y, rng.uniform(h / 3, h * 2 / 3), h), cv::Scalar::all(40),
                          std::max(1, h / 6));
}

bool untouched(const cv::Mat &output)
{
    return output.size() == cv::Size(3, 2) && cv::countNonZero(output.reshape(1) != 7) == 0;
}

} // namespace

TEST(RoughDetectNoBook, PicturesWithoutABookGiveNoPagesAndTouchNothing)
{
    const NoBookCase cases[] = {
        {"all white", [] { return platformWith(cv::Scalar::all(255)); }},
        {"uniform grey", [] { return platformWith(cv::Scalar::all(128)); }},
        {"low noise", lowNoise},
        {"one dark line", oneDarkLine},
        {"white with alpha", [] { return cv::Mat(kStill, CV_8UC4, cv::Scalar::all(255)); }},
    };
    for (const NoBookCase &c : cases) {
        const cv::Mat photo = c.make();
        for (const int pageSplit : {1, 0}) {
            cv::Mat outputs[3] = {cv::Mat(2, 3, CV_8UC3, cv::Scalar::all(7)),
                                  cv::Mat(2, 3, CV_8UC3, cv::Scalar::all(7)),
                                  cv::Mat(2, 3, CV_8UC3, cv::Scalar::all(7))};
            int blank[2] = {-7, -7};
            const int result =
                bookSpreadNoLaser(photo, outputs[0], outputs[1], outputs[2], pageSplit, blank, 2, 1, 0);
            EXPECT_EQ(result, pageSplit == 0 ? -3 : -2) << c.name << ", split " << pageSplit;
            for (const cv::Mat &o : outputs)
                EXPECT_TRUE(untouched(o)) << c.name << ", split " << pageSplit;
            EXPECT_TRUE(blank[0] == -7 && blank[1] == -7) << c.name << ", split " << pageSplit;
        }
    }
}

// A light sheet on the dark platform, two columns of print with a thin rule down the gap between
// them: its borders run level, the rule is no fold.
cv::Mat ruledSheetOfTwoColumns(int gap)
{
    cv::Mat photo(2448, 3264, CV_8UC3, cv::Scalar::all(20));
    const cv::Rect sheet(300, 300, 2664, 1848);
    photo(sheet).setTo(cv::Scalar::all(215));
    const cv::Rect print(sheet.x + 150, sheet.y + 150, sheet.width - 300, sheet.height - 300);
    const int column = (print.width - gap) / 2;
    cv::RNG rng(88150);
    drawText(photo, cv::Rect(print.x, print.y, column, print.height), 24, false, rng);
    drawText(photo, cv::Rect(print.x + column + gap, print.y, column, print.height), 24, false, rng);
    const int x = print.x + column + gap / 2;
    cv::line(photo, {x, print.y}, {x, print.br().y}, cv::Scalar::all(40), 3);
    return photo;
}

TEST(RoughDetectNoBook, ASheetWithARuleDownANarrowColumnGapIsNotHalved)
{
    const NoBookCase cases[] = {
        {"sheet, ruled gap of 40", [] { return ruledSheetOfTwoColumns(40); }},
        {"sheet, ruled gap of 60", [] { return ruledSheetOfTwoColumns(60); }},
    };
    for (const NoBookCase &c : cases) {
        cv::Mat outputs[3] = {cv::Mat(2, 3, CV_8UC3, cv::Scalar::all(7)), cv::Mat(2, 3, CV_8UC3, cv::Scalar::all(7)),
                              cv::Mat(2, 3, CV_8UC3, cv::Scalar::all(7))};
        int blank[2] = {-7, -7};
        EXPECT_EQ(bookSpreadNoLaser(c.make(), outputs[0], outputs[1], outputs[2], 1, blank, 2, 1, 0), -2) << c.name;
        for (const cv::Mat &o : outputs)
            EXPECT_TRUE(untouched(o)) << c.name;
        EXPECT_EQ(blank[0], -7) << c.name;
    }
}

TEST(RoughDetectNoBook, ABlankSpreadOnThePlatformStillSplits)
{
    // No print to judge a gutter by: the borders, dipping into the spine, and the spread's width
    // show the book.
    cv::Mat photo = platformWith(cv::Scalar::all(20));
    cv::rectangle(photo, cv::Rect(300, 250, 1990, 1450), cv::Scalar(215, 220, 225), cv::FILLED);
    for (const int y : {249, 1701}) {
        const int tip = y < 1000 ? y + 40 : y - 40;
        cv::fillConvexPoly(photo, std::vector<cv::Point>{{1255, y}, {1295, tip}, {1335, y}}, cv::Scalar::all(20));
    }
    cv::Mat whole, left, right;
    int blank[2] = {-7, -7};
    ASSERT_EQ(bookSpreadNoLaser(photo, whole, left, right, 1, blank, 2, 1, 0), 0);
    EXPECT_NEAR(left.cols, right.cols, 0.05 * photo.cols);
    EXPECT_EQ(blank[0], 1);
    EXPECT_EQ(blank[1], 1);
}

TEST(RoughDetectCutEdges, AnEdgeIsThroughPrintWhereItSlicesALineOfIt)
{
    // A page of drawn print (lines 28 rows apart from row 100, columns 100 .. 900) and cuts of
    // it, as the front end hands them: its rectangle in the working picture.
    cv::Mat page(750, 1000, CV_8UC3, cv::Scalar::all(215));
    drawWords(page, cv::Rect(100, 100, 800, 550), 14);
    cv::Mat grey;
    cv::cvtColor(page, grey, cv::COLOR_BGR2GRAY);
    const cv::Mat print = roughprint::printStrokes(grey, 13, roughprint::paperLevel(page));
    struct Case
    {
        const char *name;
        cv::Rect cut;
        bool through;
    };
    for (const Case &c : {Case{"in the margins", {50, 50, 900, 650}, false},
                          Case{"between two lines", {50, 121, 900, 579}, false},
                          Case{"top edge through the first line", {50, 107, 900, 593}, true},
                          Case{"bottom edge through a line", {50, 50, 900, 449}, true},
                          Case{"side through every line", {400, 50, 550, 650}, true},
                          Case{"reaching past the picture", {-20, -20, 1040, 790}, false}}) {
        const cv::Rect r = c.cut;
        const std::vector<cv::Point2f> corners{{float(r.x), float(r.y)}, {float(r.br().x), float(r.y)},
                                               {float(r.br().x), float(r.br().y)}, {float(r.x), float(r.br().y)}};
        EXPECT_EQ(roughprint::edgeThroughPrint(print, corners, 13), c.through) << c.name;
    }
}

TEST(RoughDetectCutEdges, ACutWhoseEdgeSlicesPrintIsNotHandedOutAsItIs)
{
    // Two pages of print filling the cut, parted by a gutter: halved as they are, unless an edge
    // of the cut runs through print.
    cv::Mat printed(600, 801, CV_8UC3, cv::Scalar::all(220));
    drawWords(printed, cv::Rect(40, 60, 330, 480), 12);
    drawWords(printed, cv::Rect(430, 60, 330, 480), 12);
    for (const bool sliced : {false, true}) {
        RoughDetect engine;
        RoughDetect::UprightCut cut;
        cut.picture = printed;
        cut.edgeThroughPrint = sliced;
        cv::Mat full, left, right;
        int blank[2] = {5, 5};
        EXPECT_EQ(engine.bookSpread(cut, full, left, right, 0, blank, 0, 0).taken, !sliced);
        EXPECT_EQ(full.empty(), sliced);
    }
}

TEST(RoughDetectCutEdges, AWholePageIsNotGivenWithItsHeaderCutOff)
{
    // A catalogue page filling the photo, asked for as a whole spread: the cut's top edge ran
    // through the header and the first entry. Either no spread, or every line of it kept.
    const std::string file = std::string(FIXTURES_DIR) + "/real/c/leptonica_cat.035.jpg";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "fixture absent: " << file;
    const cv::Mat stored = cv::imread(file, cv::IMREAD_COLOR);
    ASSERT_FALSE(stored.empty());
    cv::Mat upsideDown, half, twice;
    cv::rotate(stored, upsideDown, cv::ROTATE_180);
    cv::resize(stored, half, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
    cv::resize(stored, twice, cv::Size(), 2.0, 2.0, cv::INTER_CUBIC);
    for (const auto &[name, photo] : {std::pair<const char *, cv::Mat>{"as stored", stored},
                                      {"upside down", upsideDown}, {"half size", half}, {"twice the size", twice}}) {
        cv::Mat whole(2, 3, CV_8UC3, cv::Scalar::all(7)), left, right;
        int blank[2] = {-7, -7};
        const int result = bookSpreadNoLaser(photo, whole, left, right, 0, blank, 2, 1, 0);
        if (result != 0) {
            EXPECT_TRUE(untouched(whole)) << name;
            EXPECT_TRUE(blank[0] == -7 && blank[1] == -7) << name;
            continue;
        }
        // Lines lost at a cut's edge are few of the page's print, but most of the print along the
        // photo's edges, where the cut's edges fall.
        printshare::Photo measured = printshare::measurePhoto(photo);
        const cv::Mat region = printshare::pageInPhoto(measured, whole);
        const cv::Size size = measured.print.size();
        cv::Mat middle = cv::Mat::zeros(size, CV_8UC1);
        middle(cv::Rect(size.width / 8, size.height / 8, size.width * 3 / 4, size.height * 3 / 4)).setTo(255);
        measured.print.setTo(0, middle);
        EXPECT_GE(printshare::printShare(measured, {region}), 0.99) << name;
    }
}
