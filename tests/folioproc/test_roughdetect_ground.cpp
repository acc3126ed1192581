// The book export without laser lines on real spreads lying on grounds that are not dark (grey
// fabric, a teal towel, a cradle) or showing between their pages: the pages are cut to the book,
// with none of the ground round it, and part at the gutter the photos' own repository gives, as
// stored, turned upside down and scaled.
#include "InterfaceFP.h"

#include "drawnprint.h"
#include "printshare.h"
#include "textlines.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kSpreads = std::string(FIXTURES_DIR) + "/real/";

struct GroundCase
{
    const char *name;
    const char *file;
    // Gutter column in the stored picture, and how far from it the pages may part.
    double gutter, tolerance;
    bool upsideDown;
    double scale;
    // Where only the book lies in the stored picture, as shares of its width and height.
    cv::Rect2d book;
    // Share of the print there the pages must hold.
    double print;
    // The pages keep the paper beyond their lines' ends on their outer sides.
    bool outerMargins;
    // The book's extent as shares of the photo's width and height, where the ground's colour lies too
    // near the paper's to tell it on the pages' edges; zero: the colour tells.
    cv::Size2d outline;
};

void PrintTo(const GroundCase &c, std::ostream *os)
{
    *os << c.name;
}

cv::Mat labOf(const cv::Mat &bgr)
{
    cv::Mat lab;
    bgr.convertTo(lab, CV_32F, 1.0 / 255.0);
    cv::cvtColor(lab, lab, cv::COLOR_BGR2Lab);
    return lab;
}

// Share of the band along a page's edges (a 25th of its shorter side wide) in one of the ground's
// colours, taken from the photo's four corners, where only ground lies (within Delta E 10: the
// ground's own shading stays inside, paper and print lie 20 and more away).
double groundOnEdges(const cv::Mat &photo, const cv::Mat &page)
{
    const int side = photo.cols / 50;
    const cv::Mat photoLab = labOf(photo);
    std::vector<cv::Vec3f> grounds;
    for (const cv::Point corner : {cv::Point(0, 0), cv::Point(photo.cols - side, 0), cv::Point(0, photo.rows - side),
                                   cv::Point(photo.cols - side, photo.rows - side)}) {
        const cv::Scalar g = cv::mean(photoLab(cv::Rect(corner, cv::Size(side, side))));
        grounds.emplace_back(static_cast<float>(g[0]), static_cast<float>(g[1]), static_cast<float>(g[2]));
    }
    cv::Mat small;
    cv::resize(page, small, cv::Size(), 0.25, 0.25, cv::INTER_AREA);
    const cv::Mat lab = labOf(small);
    const int band = std::max(2, std::min(lab.cols, lab.rows) / 25);
    int ground = 0, edge = 0;
    for (int y = 0; y < lab.rows; ++y)
        for (int x = 0; x < lab.cols; ++x) {
            if (x >= band && y >= band && x < lab.cols - band && y < lab.rows - band)
                continue;
            ++edge;
            const cv::Vec3f p = lab.at<cv::Vec3f>(y, x);
            for (const cv::Vec3f &g : grounds)
                if (cv::norm(p - g) < 10.0) {
                    ++ground;
                    break;
                }
        }
    return edge > 0 ? ground / static_cast<double>(edge) : 1.0;
}

// Column of the photo where a page found in it (printshare's map) ends toward the other page, on
// the photo's middle rows; -1 where the page is not found.
double innerEdge(const cv::Mat &region, bool leftPage)
{
    if (region.empty())
        return -1.0;
    double sum = 0.0;
    int rows = 0;
    for (int y = region.rows * 2 / 5; y < region.rows * 3 / 5; ++y) {
        const uchar *r = region.ptr<uchar>(y);
        int edge = -1;
        for (int x = 0; x < region.cols; ++x)
            if (r[x] && (leftPage || edge < 0))
                edge = x;
        if (edge >= 0) {
            sum += edge;
            ++rows;
        }
    }
    return rows > 0 ? sum / rows : -1.0;
}

// Share of a page's lines of print sliced by its outer edge: print on a third of a letter's height
// (4 pixels at about 1000 columns) of the line's rows in the page's outermost two columns. A page
// cut to its paper keeps a margin beyond the lines' ends, where the paper's grain marks a pixel or
// two; a cut through the lines leaves their last letters standing at the edge.
double linesSlicedAtOuterEdge(const cv::Mat &page, bool rightPage)
{
    const textlines::Bands bands = textlines::bandsOf(page);
    if (bands.lines.empty())
        return 1.0;
    const cv::Mat print = printshare::printIn(bands.grey, 9);
    int reaching = 0;
    for (const int k : bands.lines) {
        const int y0 = bands.stats.at<int>(k, cv::CC_STAT_TOP), h = bands.stats.at<int>(k, cv::CC_STAT_HEIGHT);
        const int x = rightPage ? print.cols - 2 : 0;
        if (cv::countNonZero(print(cv::Rect(x, y0, 2, h))) >= 4)
            ++reaching;
    }
    return reaching / static_cast<double>(bands.lines.size());
}

// Inside the books' outlines, as the stored pictures show them.
const cv::Rect2d kFabricBook(0.06, 0.06, 0.9, 0.88);
const cv::Rect2d kTowelBook(0.14, 0.12, 0.72, 0.78);
// The fabric spread's outer lines were cut at a bend of the page's top border short of its edge.
const double kFabricPrint = 0.95;
// The guide's orange bands pass for a hand and the book's outline is taken without them: at half
// size the right page's outer column is left out (the finger search, not the ground).
const double kTowelPrint = 0.85;
// For the same reason the right page's outer column is cut off there: its lines are not judged.
// An old hardback upside down on a light table, its dark cover board along the right page; the book
// runs off the photo's top. Its print and the laser lines stop at the board. The table in shade has
// the paper's colour; the page blocks' edges stand at both pages' outer sides.
const cv::Rect2d kTableBook(0.04, 0.02, 0.89, 0.9);
const cv::Size2d kTableOutline(0.94, 0.935);
const double kTablePrint = 0.95;
// A paperback in a page-turning cradle, the photo taken dim (the paper about grey 110): grey plates
// nearly half as bright as the paper beside the pages and light rods below the gutter. The book
// takes the middle of the photo; a transparent clamp holds each outer page edge, and may stay there.
const cv::Rect2d kCradleBook(0.22, 0.2, 0.56, 0.66);
const cv::Size2d kCradleOutline(0.61, 0.73);
const double kCradlePrint = 0.95;
// A register's pages lying apart on a black ground, the ground showing between them down the
// gutter; page-edge stacks at both outer sides.
const cv::Rect2d kRegisterBook(0.12, 0.06, 0.75, 0.88);
const cv::Size2d kRegisterOutline(0.8, 0.92);
const double kRegisterPrint = 0.9;

class RoughDetectGround : public ::testing::TestWithParam<GroundCase>
{
};

} // namespace

TEST_P(RoughDetectGround, PagesAreCutToTheBookAndPartAtTheGutter)
{
    const GroundCase &c = GetParam();
    const std::string file = kSpreads + c.file;
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "fixture absent: " << file;
    // The stored picture is the upright spread; its orientation tag is spurious.
    cv::Mat photo = cv::imread(file, cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION);
    ASSERT_FALSE(photo.empty());
    double gutter = c.gutter;
    cv::Rect2d bookArea = c.book;
    if (c.upsideDown) {
        cv::rotate(photo, photo, cv::ROTATE_180);
        gutter = photo.cols - gutter;
        bookArea = cv::Rect2d(1.0 - c.book.x - c.book.width, 1.0 - c.book.y - c.book.height, c.book.width,
                              c.book.height);
    }
    if (c.scale != 1.0)
        cv::resize(photo, photo, cv::Size(), c.scale, c.scale, c.scale < 1.0 ? cv::INTER_AREA : cv::INTER_CUBIC);
    gutter *= c.scale;
    const double tolerance = c.tolerance * c.scale;

    cv::Mat whole, pages[2];
    int blank[2] = {-7, -7};
    ASSERT_EQ(bookSpreadNoLaser(photo, whole, pages[0], pages[1], 1, blank, 2, 1, 0), 0);
    // Pages cut to the book are together no wider, and each no taller, than the book and a thin rim.
    if (c.outline.area() > 0.0) {
        const double rim = 0.02;
        std::printf("[ %s ] pages %dx%d, %dx%d; the book %.0fx%.0f\n", c.name, pages[0].cols, pages[0].rows,
                    pages[1].cols, pages[1].rows, c.outline.width * photo.cols, c.outline.height * photo.rows);
        EXPECT_LE(pages[0].cols + pages[1].cols, (c.outline.width + rim) * photo.cols) << "the pages hold the ground";
        for (const cv::Mat &page : pages)
            EXPECT_LE(page.rows, (c.outline.height + rim) * photo.rows) << "the page holds the ground";
    }
    // The photo's halves showed the ground on over half of their edges; a thin rim of it may stay.
    for (const cv::Mat &page : c.outline.area() > 0.0 ? std::vector<cv::Mat>() : std::vector<cv::Mat>{pages[0], pages[1]}) {
        const double ground = groundOnEdges(photo, page);
        std::printf("[ %s ] page %dx%d, ground on %.3f of its edges\n", c.name, page.cols, page.rows, ground);
        EXPECT_LT(ground, 0.1) << "the page holds the ground round the book";
    }
    // The photo shows paper beyond the lines' ends on both pages' outer sides.
    for (int i = 0; i < 2 && c.outerMargins; ++i) {
        const double sliced = linesSlicedAtOuterEdge(pages[i], i == 1);
        std::printf("[ %s ] page %d: %.3f of its lines sliced by its outer edge\n", c.name, i, sliced);
        EXPECT_LE(sliced, 0.1) << "page " << i << ": its outer edge slices the lines' ends";
    }
    const printshare::Photo measured = printshare::measurePhoto(photo);
    const cv::Mat leftRegion = printshare::pageInPhoto(measured, pages[0]);
    const cv::Mat rightRegion = printshare::pageInPhoto(measured, pages[1]);
    // The print on the book, not the ground's weave, which the measure also counts as print.
    cv::Mat book = cv::Mat::zeros(measured.grey.size(), CV_8UC1);
    cv::rectangle(book, cv::Rect(cv::Point2d(bookArea.x * measured.grey.cols, bookArea.y * measured.grey.rows),
                                 cv::Point2d((bookArea.x + bookArea.width) * measured.grey.cols,
                                             (bookArea.y + bookArea.height) * measured.grey.rows)),
                  cv::Scalar(255), cv::FILLED);
    printshare::Photo onBook = measured;
    onBook.print = measured.print & book;
    const double share = printshare::printShare(onBook, {leftRegion, rightRegion});
    std::printf("[ %s ] the pages hold %.3f of the book's print\n", c.name, share);
    EXPECT_GE(share, c.print) << "the pages leave the book's print behind";
    const double leftEnd = innerEdge(leftRegion, true) / measured.scale;
    const double rightStart = innerEdge(rightRegion, false) / measured.scale;
    std::printf("[ %s ] left page ends at %.0f, right page starts at %.0f; gutter %.0f +- %.0f\n", c.name, leftEnd,
                rightStart, gutter, tolerance);
    EXPECT_NEAR(leftEnd, gutter, tolerance);
    EXPECT_NEAR(rightStart, gutter, tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Photos, RoughDetectGround,
    ::testing::Values(
        // Grey fabric round a book nearly filling the frame: the pages were the photo's halves,
        // the fabric along their edges.
        GroundCase{"fabric", "h/BoykoNeov_bg_02.jpg", 1940, 180, false, 1.0, kFabricBook, kFabricPrint, true, {}},
        GroundCase{"fabric_upside_down", "h/BoykoNeov_bg_02.jpg", 1940, 180, true, 1.0, kFabricBook, kFabricPrint, true, {}},
        GroundCase{"fabric_half", "h/BoykoNeov_bg_02.jpg", 1940, 180, false, 0.5, kFabricBook, kFabricPrint, true, {}},
        GroundCase{"fabric_double", "h/BoykoNeov_bg_02.jpg", 1940, 180, false, 2.0, kFabricBook, kFabricPrint, true, {}},
        // A teal towel round a guide book: a third of each half was towel.
        GroundCase{"towel", "h/BoykoNeov_de_01.jpg", 2000, 200, false, 1.0, kTowelBook, kTowelPrint, false, {}},
        GroundCase{"towel_upside_down", "h/BoykoNeov_de_01.jpg", 2000, 200, true, 1.0, kTowelBook, kTowelPrint, false, {}},
        GroundCase{"towel_half", "h/BoykoNeov_de_01.jpg", 2000, 200, false, 0.5, kTowelBook, kTowelPrint, false, {}},
        GroundCase{"towel_double", "h/BoykoNeov_de_01.jpg", 2000, 200, false, 2.0, kTowelBook, kTowelPrint, false, {}},
        // A light wooden table: bits of it beside the cover board went with the book and made the
        // board read as print sliced by the cut's edge, and the spread was refused.
        GroundCase{"table", "h/Blender3D_cimg0918.jpg", 1130, 60, false, 1.0, kTableBook, kTablePrint, false, kTableOutline},
        GroundCase{"table_upright", "h/Blender3D_cimg0918.jpg", 1130, 60, true, 1.0, kTableBook, kTablePrint, false, kTableOutline},
        GroundCase{"table_half", "h/Blender3D_cimg0918.jpg", 1130, 60, false, 0.5, kTableBook, kTablePrint, false, kTableOutline},
        GroundCase{"table_double", "h/Blender3D_cimg0918.jpg", 1130, 60, false, 2.0, kTableBook, kTablePrint, false, kTableOutline},
        // A dim photo of a cradle: its plates went with the book, and the rods under the gutter bent
        // the pages' bottom border into them.
        GroundCase{"cradle", "i/NormanTUD_needsnorotation.jpg", 1750, 60, false, 1.0, kCradleBook, kCradlePrint, false,
                   kCradleOutline},
        GroundCase{"cradle_upside_down", "i/NormanTUD_needsnorotation.jpg", 1750, 60, true, 1.0, kCradleBook,
                   kCradlePrint, false, kCradleOutline},
        GroundCase{"cradle_half", "i/NormanTUD_needsnorotation.jpg", 1750, 60, false, 0.5, kCradleBook, kCradlePrint,
                   false, kCradleOutline},
        // The register's rules run into the gap between its pages: with it they made one piece of
        // print across the gutter, and no gutter was found.
        GroundCase{"register", "i/Breta01_register_page07.jpg", 1660, 60, false, 1.0, kRegisterBook, kRegisterPrint,
                   false, kRegisterOutline},
        GroundCase{"register_upside_down", "i/Breta01_register_page07.jpg", 1660, 60, true, 1.0, kRegisterBook,
                   kRegisterPrint, false, kRegisterOutline},
        GroundCase{"register_half", "i/Breta01_register_page07.jpg", 1660, 60, false, 0.5, kRegisterBook,
                   kRegisterPrint, false, kRegisterOutline}),
    [](const ::testing::TestParamInfo<GroundCase> &info) { return std::string(info.param.name); });

TEST(RoughDetectGround, ASpreadReadSidewaysIsNoSpread)
{
    // Read with its spurious orientation tag applied, the spread lies on its side: no pages.
    const std::string file = kSpreads + "h/BoykoNeov_de_01.jpg";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "fixture absent: " << file;
    const cv::Mat photo = cv::imread(file, cv::IMREAD_COLOR);
    ASSERT_GT(photo.rows, photo.cols);
    cv::Mat whole, left, right;
    int blank[2] = {-7, -7};
    EXPECT_LT(bookSpreadNoLaser(photo, whole, left, right, 1, blank, 2, 1, 0), 0);
    EXPECT_TRUE(left.empty() && right.empty());
}

namespace {

// Neither quarter turn of a picture that is no spread gives pages, and the outputs stay as they were.
void expectNoPagesTurnedAQuarter(const cv::Mat &photo)
{
    for (const cv::RotateFlags turn : {cv::ROTATE_90_CLOCKWISE, cv::ROTATE_90_COUNTERCLOCKWISE}) {
        cv::Mat turned;
        cv::rotate(photo, turned, turn);
        cv::Mat whole, left, right;
        int blank[2] = {-7, -7};
        EXPECT_LT(bookSpreadNoLaser(turned, whole, left, right, 1, blank, 2, 1, 0), 0) << turn;
        EXPECT_TRUE(left.empty() && right.empty()) << turn;
        EXPECT_EQ(blank[0], -7) << turn;
    }
}

} // namespace

TEST(RoughDetectGround, ASheetLyingAcrossALightDeskIsNoSpread)
{
    // A receipt turned a quarter on a white desk: found by its colour, it is as wide as a spread,
    // but its lines run down it. Neither turn gives pages, and the outputs are left as they were.
    const std::string file = std::string(FIXTURES_DIR) + "/real/a/mindee_expense_receipt.jpg";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "fixture absent: " << file;
    const cv::Mat photo = cv::imread(file, cv::IMREAD_COLOR);
    ASSERT_FALSE(photo.empty());
    expectNoPagesTurnedAQuarter(photo);
}

TEST(RoughDetectGround, ASheetTurnedAQuarterIsNoSpreadThoughItsParagraphsPart)
{
    // A sheet lying turned a quarter on a light wooden desk, its lines running down it in two
    // paragraphs parted by a blank band down its middle: found by its colour and parted there, it was
    // returned as two pages.
    cv::Mat photo(1500, 2000, CV_8UC3, cv::Scalar(150, 185, 210));
    photo(cv::Rect(300, 250, 1400, 1000)).setTo(cv::Scalar::all(232));
    cv::RNG rng(8850);
    drawText(photo, cv::Rect(380, 330, 560, 840), 20, true, rng);
    drawText(photo, cv::Rect(1060, 330, 560, 840), 20, true, rng);
    cv::Mat whole, left, right;
    int blank[2] = {-7, -7};
    EXPECT_LT(bookSpreadNoLaser(photo, whole, left, right, 1, blank, 2, 1, 0), 0);
    EXPECT_TRUE(left.empty() && right.empty());
}

TEST(RoughDetectGround, AnUprightSpreadWithATablePrintedSidewaysIsSplit)
{
    // An open book on a light wooden desk: the left page's lines run across, the right page holds a
    // table printed sideways, its lines running down. More lines run down than across, but far from
    // all: the book lies upright, and it is split at its gutter.
    cv::Mat photo(1500, 2000, CV_8UC3, cv::Scalar(150, 185, 210));
    photo(cv::Rect(200, 150, 1600, 1200)).setTo(cv::Scalar::all(232));
    for (int x = 960; x < 1040; ++x)
        photo(cv::Rect(x, 150, 1, 1200)) -= cv::Scalar::all(30.0 * (1.0 - std::abs(x - 1000) / 40.0));
    cv::RNG rng(8851);
    drawText(photo, cv::Rect(300, 260, 600, 980), 24, false, rng);
    drawText(photo, cv::Rect(1100, 260, 600, 980), 20, true, rng);
    cv::Mat whole, left, right;
    int blank[2] = {-7, -7};
    ASSERT_EQ(bookSpreadNoLaser(photo, whole, left, right, 1, blank, 2, 1, 0), 0);
    for (const cv::Mat &page : {left, right})
        EXPECT_NEAR(page.cols, 800, 40);
}

TEST(RoughDetectGround, AChartTurnedAQuarterIsNoSpread)
{
    // A sheet of a table on a dark ground, lying on its side: the table's rule down its middle,
    // the rows' rules crossing it, is a grid's line, no fold. Neither turn gives pages.
    const std::string file = std::string(FIXTURES_DIR) + "/real/a/andrewdcampbell_chart.jpg";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "fixture absent: " << file;
    const cv::Mat photo = cv::imread(file, cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION);
    ASSERT_FALSE(photo.empty());
    expectNoPagesTurnedAQuarter(photo);
}

TEST(RoughDetectGround, LinesOfPrintComeOutStraighterThanThePhotos)
{
    // The lines bent into the gutter and ran aslant in the photo's halves, which came back as the
    // pages. Flattened, their slopes differ by less than half as much as the photo's, and they bend
    // no more.
    for (const char *name : {"h/BoykoNeov_bg_02.jpg", "h/BoykoNeov_de_01.jpg"}) {
        const std::string file = kSpreads + name;
        if (!std::filesystem::exists(file))
            GTEST_SKIP() << "fixture absent: " << file;
        const cv::Mat photo = cv::imread(file, cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION);
        ASSERT_FALSE(photo.empty());
        cv::Mat whole, pages[2];
        int blank[2] = {-7, -7};
        ASSERT_EQ(bookSpreadNoLaser(photo, whole, pages[0], pages[1], 1, blank, 2, 1, 0), 0) << name;
        const cv::Mat halves[2] = {photo.colRange(0, photo.cols / 2), photo.colRange(photo.cols / 2, photo.cols)};
        for (int i = 0; i < 2; ++i) {
            const textlines::Lines before = textlines::measure(halves[i]);
            const textlines::Lines after = textlines::measure(pages[i]);
            std::printf("[ %s page %d ] photo: %d lines, bend %.4f, slopes apart %.4f; page: %d lines, bend %.4f, "
                        "slopes apart %.4f\n",
                        name, i, before.count, before.bend, before.slopes, after.count, after.bend, after.slopes);
            ASSERT_GE(after.count, before.count / 2) << name << " page " << i;
            EXPECT_LE(after.slopes, 0.5 * before.slopes) << name << " page " << i;
            EXPECT_LE(after.bend, 1.2 * before.bend) << name << " page " << i;
        }
    }
}

namespace {

// A dim spread (paper grey 118) in a cradle: a dark machine round it (35), grey plates (52) from the
// pages' outer edges to the photo's sides, and two light rods (190) standing out below the gutter.
// The pages' borders dip into the gutter at column 1200.
cv::Mat spreadInACradle(bool rods)
{
    cv::Mat photo(1600, 2400, CV_8UC3, cv::Scalar::all(35));
    photo(cv::Rect(0, 300, 2400, 1000)).setTo(cv::Scalar::all(52));
    const std::vector<cv::Point> book = {{500, 200}, {1150, 200}, {1200, 225}, {1250, 200}, {1900, 200},
                                         {1900, 1400}, {1250, 1400}, {1200, 1375}, {1150, 1400}, {500, 1400}};
    cv::fillPoly(photo, std::vector<std::vector<cv::Point>>{book}, cv::Scalar::all(118));
    cv::RNG rng(112);
    drawText(photo, cv::Rect(600, 320, 500, 960), 16, false, rng, cv::Scalar::all(30));
    drawText(photo, cv::Rect(1300, 320, 500, 960), 16, false, rng, cv::Scalar::all(30));
    // The fold, the paper darkening into it.
    for (int x = 1170; x < 1230; ++x)
        photo(cv::Range(225, 1375), cv::Range(x, x + 1)) -= cv::Scalar::all(30.0 * (1.0 - std::abs(x - 1200) / 30.0));
    if (rods)
        for (const int x : {1110, 1240})
            photo(cv::Rect(x, 1400, 50, 70)).setTo(cv::Scalar::all(190));
    return photo;
}

} // namespace

TEST(RoughDetectGround, ADimSpreadInACradleIsCutToTheBook)
{
    // Grey plates just under the platform's threshold for a photo lit as it expects, but nearly half
    // as bright as this photo's paper, were taken with the book: the pages held them. The rods under
    // the gutter, kept with the book, bent the pages' bottom border into them.
    for (const bool rods : {false, true}) {
        cv::Mat whole, pages[2];
        int blank[2] = {-7, -7};
        ASSERT_EQ(bookSpreadNoLaser(spreadInACradle(rods), whole, pages[0], pages[1], 1, blank, 2, 1, 0), 0) << rods;
        std::printf("[ rods %d ] pages %dx%d, %dx%d\n", rods, pages[0].cols, pages[0].rows, pages[1].cols,
                    pages[1].rows);
        EXPECT_LE(pages[0].cols + pages[1].cols, 1.02 * 1400) << "the pages hold the plates";
        for (const cv::Mat &page : pages) {
            EXPECT_LE(page.rows, 1.02 * 1200) << "the page holds the machine";
            cv::Mat grey;
            cv::cvtColor(page, grey, cv::COLOR_BGR2GRAY);
            // The paper comes out about 108, the halo the brightening leaves round the print 215 at most.
            EXPECT_EQ(cv::countNonZero(grey > 228), 0) << "the page holds the rods";
        }
    }
}
