// Real spreads flattened without laser lines, their pages' print held against the photo's where
// each part of a page maps back: none of it smeared sideways, none painted over.
#include "InterfaceFP.h"
#include "RoughDetect.h"

#include "printshare.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kRealSpreads = std::string(FIXTURES_DIR) + "/real/h/";

cv::Mat realSpread(const std::string &name)
{
    const std::string file = kRealSpreads + name;
    if (!std::filesystem::exists(file))
        return cv::Mat();
    return cv::imread(file, cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION);
}

// What the run's fill changed in its cut (the cut as the photo `taken` gives it against the cut
// painted: more than 24 grey levels apart) and the print of the cut as the photo gives it.
void paintedAndPrint(const cv::Mat &taken, const RoughDetect::UprightCut &run, cv::Mat *changed, cv::Mat *print)
{
    cv::Mat cut, grey;
    cv::warpAffine(taken, cut, run.turn, run.picture.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                   cv::Scalar::all(0));
    cv::cvtColor(cut, grey, cv::COLOR_BGR2GRAY);
    *print = printshare::printIn(grey, printshare::printDisc(grey));
    cv::absdiff(cut, run.picture, *changed);
    cv::cvtColor(*changed, *changed, cv::COLOR_BGR2GRAY);
    *changed = *changed > 24;
}

// Median width of the dark strokes' horizontal runs in columns c0 .. c1-1 of the rows from 40 % to
// 90 % of an 8-bit BGR page: a letter stretched sideways has wider strokes.
double strokeWidth(const cv::Mat &page, int c0, int c1)
{
    cv::Mat grey, dark;
    cv::cvtColor(page(cv::Range(page.rows * 4 / 10, page.rows * 9 / 10), cv::Range(c0, c1)), grey,
                 cv::COLOR_BGR2GRAY);
    cv::adaptiveThreshold(grey, dark, 1, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, 31, 20);
    std::vector<int> runs;
    for (int y = 0; y < dark.rows; ++y) {
        const uchar *row = dark.ptr<uchar>(y);
        for (int x = 0, start = -1; x <= dark.cols; ++x) {
            const bool on = x < dark.cols && row[x];
            if (on && start < 0)
                start = x;
            // Single pixels are noise; long runs are rules and pictures, not letters.
            if (!on && start >= 0) {
                if (x - start >= 2 && x - start < 60)
                    runs.push_back(x - start);
                start = -1;
            }
        }
    }
    if (runs.empty())
        return 0.0;
    std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
    return runs[runs.size() / 2];
}

// The print of the outer half of a page (`left` or right) against the photo's where each cell maps
// back: none smeared sideways, none lost.
void expectOuterPrintHeld(const cv::Mat &photo, const cv::Mat &page, bool left, const std::string &label)
{
    const printshare::Photo measured = printshare::measurePhoto(photo);
    const std::vector<printshare::PrintCell> cells = printshare::printAgainstPhoto(measured, page, 1, 8);
    ASSERT_FALSE(cells.empty()) << label << ": the page is not found in the photo";
    int width = 0, judged = 0;
    for (const printshare::PrintCell &c : cells)
        width = std::max(width, c.cell.x + c.cell.width);
    for (const printshare::PrintCell &c : cells) {
        // The outer half; a few letters' print is too little to weigh.
        const int some = c.cell.area() / 200;
        const bool inner = left ? 2 * c.cell.x + c.cell.width > width : 2 * c.cell.x + c.cell.width < width;
        if (inner || (c.photoPrint < some && c.pagePrint < some))
            continue;
        ++judged;
        // The page is brightened and sharpened, which darkens a letter's soft rim: up to half as
        // much print again; a smeared letter covers its stretch.
        EXPECT_LE(c.pagePrint, 2 * c.photoPrint + some)
            << label << ": print smeared in the cell at " << c.cell.x << "," << c.cell.y;
        EXPECT_GE(2 * c.pagePrint, c.photoPrint) << label << ": print lost at " << c.cell.x << "," << c.cell.y;
    }
    EXPECT_GE(judged, 10) << label << ": the page's print is not found";
}

} // namespace

// The right page's outer column runs past the corner its top border bends round: strips widened by
// that bend stretched the column's last letters sideways to half as wide again; and its last
// letters are kept whole.
TEST(RoughDetectRealPages, OuterColumnPastACornerKeepsItsLettersShape)
{
    const cv::Mat photo = realSpread("BoykoNeov_de_01.jpg");
    if (photo.empty())
        GTEST_SKIP() << "fixture absent";
    cv::Mat whole, left, right;
    int blank[2] = {-7, -7};
    ASSERT_EQ(bookSpreadNoLaser(photo.clone(), whole, left, right, 1, blank, 2, 1, 0), 0);
    const int w = right.cols;
    const double outer = strokeWidth(right, w * 9 / 10, w - 5);
    const double inner = strokeWidth(right, w * 83 / 100, w * 9 / 10);
    ASSERT_GT(inner, 0.0) << "no print in the English column";
    EXPECT_LE(outer, 1.25 * inner) << "the outer letters' strokes are wider than their neighbours'";
    // The trim to the print stopped where the print test first read a stroke, half a disc inside the
    // letters' ends, and cut the lines' last letters ("and" read "anc"): no dark stroke may touch
    // the outer edge in those lines.
    cv::Mat grey, dark;
    cv::cvtColor(right(cv::Range(right.rows * 6 / 10, right.rows * 88 / 100), cv::Range::all()), grey,
                 cv::COLOR_BGR2GRAY);
    cv::adaptiveThreshold(grey, dark, 1, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, 31, 20);
    cv::Mat edge;
    cv::reduce(dark.colRange(dark.cols - 3, dark.cols), edge, 1, cv::REDUCE_MAX);
    EXPECT_LE(cv::countNonZero(edge), 10) << "rows whose print runs into the outer edge";
}

// The right page's outer columns lie at the photo's bottom edge, where its bottom border is not
// seen: widened by the height between whatever was taken for borders there, its strips stretched
// each letter into a streak four times its width. At twice the size the border continued past
// the page's top, and the strips there had nothing to sample.
TEST(RoughDetectRealPages, OuterColumnsWithoutASeenBorderKeepTheirPrintsWidth)
{
    const cv::Mat stored = realSpread("FederCO23_chamber_pag0.jpg");
    if (stored.empty())
        GTEST_SKIP() << "fixture absent";
    for (const double size : {1.0, 2.0}) {
        cv::Mat photo = stored;
        if (size != 1.0)
            cv::resize(stored, photo, cv::Size(), size, size, cv::INTER_CUBIC);
        cv::Mat whole, left, right;
        int blank[2] = {-7, -7};
        ASSERT_EQ(bookSpreadNoLaser(photo.clone(), whole, left, right, 1, blank, 2, 1, 0), 0) << size << " x";
        // Pure red marks what a strip map had no source for.
        cv::Mat unsampled;
        cv::inRange(right, cv::Scalar(0, 0, 255), cv::Scalar(0, 0, 255), unsampled);
        EXPECT_EQ(cv::countNonZero(unsampled), 0) << size << " x: strips with nothing to sample";
        expectOuterPrintHeld(photo, right, false, std::to_string(size) + " x");
    }
}

// The warm, lit top margin of the right page passed the loose skin test, grew from the seeds of
// the strip search into a "finger" and was painted over with a pale patch that cut the first two
// lines' last letters. The thumbs at the bottom by the gutter are no part of it.
TEST(RoughDetectRealPages, WarmPaperIsNoFingerAndKeepsItsPrint)
{
    const cv::Mat photo = realSpread("FederCO23_chamber_pag22.jpg");
    if (photo.empty())
        GTEST_SKIP() << "fixture absent";
    for (const bool turned : {false, true}) {
        cv::Mat taken = photo.clone();
        if (turned)
            cv::rotate(photo, taken, cv::ROTATE_180);
        RoughDetect engine;
        cv::Mat picture = taken.clone(), spread, left, right;
        int blank[2] = {-7, -7};
        const RoughDetect::Flattening run = engine.flatten(picture, spread, left, right, 1, blank, 2, 1, 1, false);
        ASSERT_EQ(run.result, 0) << (turned ? "turned" : "as stored");
        ASSERT_FALSE(run.cut.picture.empty());
        cv::Mat changed, print;
        paintedAndPrint(taken, run.cut, &changed, &print);
        // The thumbs lie in the book's lower half (its upper half, turned); nothing else is a finger.
        const int rows = changed.rows;
        const cv::Range away = turned ? cv::Range(rows / 2, rows) : cv::Range(0, rows / 2);
        EXPECT_EQ(cv::countNonZero(changed.rowRange(away)), 0) << (turned ? "turned" : "as stored");
        EXPECT_EQ(cv::countNonZero(changed & print), 0) << (turned ? "turned" : "as stored");
    }
}

// The guide's orange bands, a column of print on the right page's outer third and one of icons on
// the left page's, passed the skin test: the book was cut without part of the column, and the
// finger fill streaked the rest. Printed colour is no finger: nothing of the photo's print is
// painted.
TEST(RoughDetectRealPages, PrintedColourIsNoFinger)
{
    const cv::Mat stored = realSpread("BoykoNeov_de_01.jpg");
    if (stored.empty())
        GTEST_SKIP() << "fixture absent";
    struct Case
    {
        const char *name;
        bool turned;
        double size;
    };
    for (const Case &c : {Case{"as stored", false, 1.0}, Case{"turned", true, 1.0}, Case{"half", false, 0.5}}) {
        cv::Mat taken = stored.clone();
        if (c.turned)
            cv::rotate(stored, taken, cv::ROTATE_180);
        if (c.size != 1.0)
            cv::resize(stored, taken, cv::Size(), c.size, c.size, cv::INTER_AREA);
        RoughDetect engine;
        cv::Mat picture = taken.clone(), spread, left, right;
        int blank[2] = {-7, -7};
        const RoughDetect::Flattening run = engine.flatten(picture, spread, left, right, 1, blank, 2, 1, 1, false);
        ASSERT_EQ(run.result, 0) << c.name;
        const cv::Mat &painted = run.cut.picture;
        ASSERT_FALSE(painted.empty()) << c.name;
        cv::Mat changed, print;
        paintedAndPrint(taken, run.cut, &changed, &print);
        // The towel round the book is cleared to black, its rim by the working picture's cells; the
        // cut's own edge is sampled apart.
        cv::Mat book;
        cv::cvtColor(painted, book, cv::COLOR_BGR2GRAY);
        const int rim = painted.cols / 100 | 1;
        cv::erode(book > 0, book, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(rim, rim)), cv::Point(-1, -1), 1,
                  cv::BORDER_CONSTANT, cv::Scalar(0));
        EXPECT_EQ(cv::countNonZero(changed & print & book), 0) << c.name << ": print painted over";
    }
}

// The borders dip into the spine unevenly (the left page's top hump), and the turn the dips made
// leaned the spine 4.5 degrees off the fold: the text page kept a strip of the facing page, the
// fold running down it as a dark line. The pages must part at the fold, which may stay at the
// text page's inner edge and nowhere else.
TEST(RoughDetectRealPages, PagesPartAtTheFoldSeen)
{
    const cv::Mat stored = realSpread("FederCO23_chamber_pag0.jpg");
    if (stored.empty())
        GTEST_SKIP() << "fixture absent";
    struct Case
    {
        bool upsideDown;
        double size;
    };
    for (const Case c : {Case{false, 1.0}, Case{false, 0.5}, Case{false, 2.0}, Case{true, 1.0}}) {
        cv::Mat photo = stored.clone();
        if (c.upsideDown)
            cv::rotate(photo, photo, cv::ROTATE_180);
        if (c.size != 1.0)
            cv::resize(photo, photo, cv::Size(), c.size, c.size, cv::INTER_AREA);
        const std::string what = (c.upsideDown ? "turned, " : "stored, ") + std::to_string(c.size) + " x";
        cv::Mat whole, left, right;
        int blank[2] = {-7, -7};
        ASSERT_EQ(bookSpreadNoLaser(photo, whole, left, right, 1, blank, 2, 1, 0), 0) << what;
        // The printed page is the right one as stored, the left one upside down.
        cv::Mat grey;
        cv::cvtColor(c.upsideDown ? left : right, grey, cv::COLOR_BGR2GRAY);
        grey.convertTo(grey, CV_32F);
        const int w = grey.cols;
        const int k = std::max(3, w / 50) | 1;
        cv::Mat paper;
        cv::blur(grey, paper, cv::Size(k, k));
        const cv::Mat dark = (paper - grey) > 20;
        cv::Mat labels, stats, centres;
        const int n = cv::connectedComponentsWithStats(dark, labels, stats, centres);
        for (int i = 1; i < n; ++i) {
            // A line of print, a letter, a word is far shorter than half the page.
            if (stats.at<int>(i, cv::CC_STAT_HEIGHT) < grey.rows / 2)
                continue;
            const double x = centres.at<double>(i, 0);
            const double inner = c.upsideDown ? w - x : x;
            EXPECT_LE(inner, 0.03 * w) << what << ": a line down the page " << inner << " columns from its inner edge";
        }
    }
}

// Spreads cropped so that the book reaches the frame: where a border falls away at the photo's
// edge, a few columns stepping to paper measured a slope no paper has, and the strips round them
// were widened into streaks (the right page's outer lines, the left page's outer margin).
TEST(RoughDetectRealPages, SpreadReachingTheFrameKeepsItsOuterPrint)
{
    struct Crop
    {
        const char *file;
        cv::Rect area;
        bool left;
    };
    // A crop a percent into the page edges, and one with a thin rim of the towel round the book.
    const Crop crops[] = {{"FederCO23_chamber_pag0.jpg", {76, 20, 1645, 1493}, false},
                          {"BoykoNeov_bg_02.jpg", {62, 25, 3819, 2953}, true}};
    for (const Crop &c : crops) {
        const cv::Mat stored = realSpread(c.file);
        if (stored.empty())
            GTEST_SKIP() << "fixture absent";
        const cv::Mat photo = stored(c.area).clone();
        cv::Mat whole, left, right;
        int blank[2] = {-7, -7};
        ASSERT_EQ(bookSpreadNoLaser(photo.clone(), whole, left, right, 1, blank, 2, 1, 0), 0) << c.file;
        expectOuterPrintHeld(photo, c.left ? left : right, c.left, c.file);
    }
}

// Spreads cropped into their page edges or to a thin rim of ground: the pages' paper at the photo's
// edge, held as ground, taught the ground's colours the pages' shaded margins and corners, and the
// ground clearing blacked out ragged bites of the page over the line ends at the photo's edge. On
// the dark platform the band round the photo then looked like a light ground; on fabric, the rim
// thinner than the band the ground's colours start from let a shaded page corner reach the edge.
TEST(RoughDetectRealPages, PaperAtTheFrameIsNoGround)
{
    struct Crop
    {
        const char *file;
        cv::Rect area;
        bool turned;
        double size;
    };
    const Crop crops[] = {{"FederCO23_chamber_pag0.jpg", {76, 20, 1645, 1493}, false, 1.0},
                          {"FederCO23_chamber_pag0.jpg", {76, 20, 1645, 1493}, true, 1.0},
                          {"FederCO23_chamber_pag0.jpg", {76, 20, 1645, 1493}, false, 2.0},
                          {"FederCO23_chamber_pag0.jpg", {63, 15, 1673, 1506}, true, 0.5},
                          {"BoykoNeov_bg_02.jpg", {62, 25, 3819, 2953}, false, 1.0},
                          {"BoykoNeov_bg_02.jpg", {138, 25, 3743, 2953}, true, 0.5},
                          {"BoykoNeov_bg_02.jpg", {62, 25, 3743, 2953}, false, 0.5},
                          {"BoykoNeov_bg_02.jpg", {62, 25, 3819, 2894}, false, 0.5}};
    for (const Crop &c : crops) {
        const cv::Mat stored = realSpread(c.file);
        if (stored.empty())
            GTEST_SKIP() << "fixture absent";
        cv::Mat photo = stored(c.area).clone();
        if (c.turned)
            cv::rotate(photo, photo, cv::ROTATE_180);
        if (c.size != 1.0)
            cv::resize(photo, photo, cv::Size(), c.size, c.size, cv::INTER_AREA);
        const std::string what = std::string(c.file) + (c.turned ? " turned, " : ", ") + std::to_string(c.size) + " x";
        cv::Mat whole, left, right;
        int blank[2] = {-7, -7};
        ASSERT_EQ(bookSpreadNoLaser(photo, whole, left, right, 1, blank, 2, 1, 0), 0) << what;
        for (const cv::Mat &page : {left, right}) {
            cv::Mat grey, labels, stats, centres;
            cv::cvtColor(page, grey, cv::COLOR_BGR2GRAY);
            cv::blur(grey, grey, cv::Size(3, 3));
            const int n = cv::connectedComponentsWithStats(grey < 40, labels, stats, centres);
            // A letter is far under a twentieth of the page high; a bite of black is many lines.
            for (int i = 1; i < n; ++i)
                EXPECT_LT(stats.at<int>(i, cv::CC_STAT_HEIGHT), page.rows / 20)
                    << what << ": black " << stats.at<int>(i, cv::CC_STAT_WIDTH) << " x "
                    << stats.at<int>(i, cv::CC_STAT_HEIGHT) << " at " << stats.at<int>(i, cv::CC_STAT_LEFT) << ","
                    << stats.at<int>(i, cv::CC_STAT_TOP);
        }
    }
}
