// The book export without laser lines on real photos, checked as a user checks pages: each page
// found again in the photo, the photo's print counted inside them, and the seam where two pages
// meet looked at for print running across it. And the gutter test the engine parts pages by.
#include "InterfaceFP.h"
#include "RoughDetectPrint.h"

#include "drawnprint.h"
#include "printshare.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string kReal = std::string(FIXTURES_DIR) + "/real/";

struct RealCase
{
    const char *name;
    const char *file;
    std::function<cv::Mat(const cv::Mat &)> make;
    bool spread; // a spread that must split
};

void PrintTo(const RealCase &c, std::ostream *os)
{
    *os << c.name;
}

cv::Mat asStored(const cv::Mat &photo)
{
    return photo;
}

// The paperback's right page enlarged 4 x and turned a quarter, as a page photographed sideways.
cv::Mat pageTurnedAQuarter(const cv::Mat &photo)
{
    cv::Mat page, turned;
    cv::resize(photo(cv::Range(40, 440), cv::Range(380, 700)), page, cv::Size(), 4.0, 4.0, cv::INTER_CUBIC);
    cv::rotate(page, turned, cv::ROTATE_90_CLOCKWISE);
    return turned;
}

// The photo as taken sideways, and at twice its size: the grid test must not hang on the band's
// scale or on the grid's heavy rules lying one way.
cv::Mat turnedAQuarter(const cv::Mat &photo)
{
    cv::Mat turned;
    cv::rotate(photo, turned, cv::ROTATE_90_CLOCKWISE);
    return turned;
}

cv::Mat turnedBackAQuarterAndHalved(const cv::Mat &photo)
{
    cv::Mat turned, small;
    cv::rotate(photo, turned, cv::ROTATE_90_COUNTERCLOCKWISE);
    cv::resize(turned, small, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
    return small;
}

cv::Mat enlargedTwice(const cv::Mat &photo)
{
    cv::Mat large;
    cv::resize(photo, large, cv::Size(), 2.0, 2.0, cv::INTER_CUBIC);
    return large;
}

cv::Mat turnedUpsideDown(const cv::Mat &photo)
{
    cv::Mat turned;
    cv::rotate(photo, turned, cv::ROTATE_180);
    return turned;
}

cv::Mat halved(const cv::Mat &photo)
{
    cv::Mat small;
    cv::resize(photo, small, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
    return small;
}

// The photo cropped by a tenth on every side, as a camera closer to the book takes it.
cv::Mat croppedToFill(const cv::Mat &photo)
{
    return photo(cv::Rect(photo.cols / 10, photo.rows / 10, photo.cols - photo.cols / 5, photo.rows - photo.rows / 5))
        .clone();
}

class RoughDetectRealPrint : public ::testing::TestWithParam<RealCase>
{
};

} // namespace

TEST_P(RoughDetectRealPrint, PagesHoldThePrintAndPartAtTheGutter)
{
    const RealCase &c = GetParam();
    const std::string file = kReal + c.file;
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "fixture absent: " << file;
    const cv::Mat photo = c.make(cv::imread(file, cv::IMREAD_COLOR));
    ASSERT_FALSE(photo.empty());
    cv::Mat whole, pages[2];
    int blank[2] = {-7, -7};
    const int result = bookSpreadNoLaser(photo, whole, pages[0], pages[1], 1, blank, 2, 1, 0);
    if (!c.spread) {
        EXPECT_NE(result, 0) << "a single page was parted into two";
    }
    if (result != 0) {
        EXPECT_FALSE(c.spread) << "the spread no longer splits";
        EXPECT_TRUE(whole.empty() && pages[0].empty() && pages[1].empty());
        EXPECT_TRUE(blank[0] == -7 && blank[1] == -7);
        return;
    }
    const printshare::Photo measured = printshare::measurePhoto(photo);
    const cv::Mat left = printshare::pageInPhoto(measured, pages[0]);
    const cv::Mat right = printshare::pageInPhoto(measured, pages[1]);
    const double share = printshare::printShare(measured, {left, right});
    const double seam = printshare::seamThroughPrint(measured, left, right);
    std::printf("[ %s ] pages %dx%d, %dx%d: %.3f of the print held, seam through print %.3f\n", c.name,
                pages[0].cols, pages[0].rows, pages[1].cols, pages[1].rows, share, seam);
    EXPECT_GE(share, 0.8) << "the pages leave the photo's print behind";
    EXPECT_LE(seam, 0.25) << "the pages part through lines of print";
}

INSTANTIATE_TEST_SUITE_P(
    Photos, RoughDetectRealPrint,
    ::testing::Values(
        // A breviary page filling the frame, its warm paper read as a hand: the book found was its
        // lower part.
        RealCase{"breviary_page", "c/leptonica_breviar.38.150.jpg", asStored, false},
        // A single page lying sideways was halved, each half a part of the page.
        RealCase{"page_turned_a_quarter", "c/leptonica_binding-example.45.jpg", pageTurnedAQuarter, false},
        // A blackletter page filling the frame was halved through every line.
        RealCase{"blackletter_page", "c/leptonica_1555.007.jpg", asStored, false},
        // A newspaper sheet with a ruled grid: its rules, thin on average, were taken for a spine's
        // shade, and the pages parted through the grid and its digits.
        RealCase{"ruled_grid_page", "c/leptonica_warped_sudoku.jpg", asStored, false},
        RealCase{"ruled_grid_page_turned", "c/leptonica_warped_sudoku.jpg", turnedAQuarter, false},
        RealCase{"ruled_grid_page_enlarged", "c/leptonica_warped_sudoku.jpg", enlargedTwice, false},
        // Too little print to judge a gutter by, and no spread in the outline: a seal was halved
        // through its ring, plain sheets on a desk came back as two pages of bare paper.
        RealCase{"seal", "e/oldbook_red_round_seal_crop.jpg", asStored, false},
        RealCase{"plain_sheets", "b/holodoc_C.jpg", asStored, false},
        // An old book lying sideways, cropped to fill the frame: the paper's shade between its
        // lines is no spine's on its paper's grain.
        RealCase{"sideways_book_filling_the_frame", "d/leptonica_pancrazi.15.jpg", croppedToFill, false},
        // The open paperback on its dark ground splits at its gutter.
        RealCase{"open_paperback", "c/leptonica_binding-example.45.jpg", asStored, true},
        // A closed paperback on dark wood, its cover a photograph: the bare band down the picture
        // was taken for a gutter and the cover halved.
        RealCase{"closed_cover", "h/FederCO23_onda_cover.jpg", asStored, false},
        RealCase{"closed_cover_turned", "h/FederCO23_onda_cover.jpg", turnedUpsideDown, false},
        RealCase{"closed_cover_enlarged", "h/FederCO23_onda_cover.jpg", enlargedTwice, false},
        // Upside down and enlarged, the wood's lighter grain beside the cover made a border dip off
        // the bare band, and the band was taken for the gutter with no dip at it.
        RealCase{"closed_cover_turned_enlarged", "h/FederCO23_onda_cover.jpg",
                 [](const cv::Mat &photo) { return enlargedTwice(turnedUpsideDown(photo)); }, false},
        // One loose sheet with four slides in a grid on a dark desk: the clear band between the
        // slides' columns was taken for a gutter, in every turn.
        RealCase{"slides_handout", "h/CauBoys_handout_good_1.jpg", asStored, false},
        RealCase{"slides_handout_turned", "h/CauBoys_handout_good_1.jpg", turnedUpsideDown, false},
        RealCase{"slides_handout_sideways", "h/CauBoys_handout_good_1.jpg", turnedAQuarter, false},
        RealCase{"slides_handout_halved", "h/CauBoys_handout_good_1.jpg", halved, false},
        // Two cards or receipts lying apart on a white desk, paper to the photo's edges: the bare
        // band between them was taken for a gutter and each came back as a page.
        RealCase{"two_receipts", "b/mindee_two_receipts.jpg", asStored, false},
        RealCase{"two_receipts_turned", "b/mindee_two_receipts.jpg", turnedUpsideDown, false},
        RealCase{"card_front_and_back", "f/mindee_health_card_front_back.jpg", asStored, false},
        RealCase{"card_front_and_back_turned", "f/mindee_health_card_front_back.jpg", turnedUpsideDown, false},
        RealCase{"card_front_and_back_halved", "f/mindee_health_card_front_back.jpg", halved, false},
        RealCase{"id_card_sides_sideways", "f/mindee_id_card_front_back.jpg", turnedAQuarter, false},
        RealCase{"id_card_sides_sideways_enlarged", "f/mindee_id_card_front_back.jpg",
                 [](const cv::Mat &photo) { return enlargedTwice(turnedAQuarter(photo)); }, false},
        RealCase{"id_card_recto_verso_sideways_halved", "f/mindee_idcard_fr_recto_verso.jpg",
                 turnedBackAQuarterAndHalved, false},
        // An open passport filling the scan, sideways: a fold between a page whose lines run down
        // and a page of print, no book.
        RealCase{"passport_sideways", "f/mindee_passport_specimen.jpg", turnedAQuarter, false}),
    [](const ::testing::TestParamInfo<RealCase> &info) { return std::string(info.param.name); });

TEST(RoughDetectRealPrint, ALaserLitSpreadPartsAtItsFold)
{
    // An old hardback photographed upside down, turned upright: two green laser lines cross its
    // fold and break it into pieces, none of them half the page high. It is a spread: two pages of
    // a book's equal width come out, parted at the fold.
    const std::string file = kReal + "h/Blender3D_cimg0918.jpg";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "fixture absent: " << file;
    const cv::Mat photo = turnedUpsideDown(cv::imread(file, cv::IMREAD_COLOR));
    cv::Mat whole, left, right;
    int blank[2] = {-7, -7};
    ASSERT_EQ(bookSpreadNoLaser(photo, whole, left, right, 1, blank, 2, 1, 0), 0);
    std::printf("[ laser-lit spread ] pages %dx%d, %dx%d\n", left.cols, left.rows, right.cols, right.rows);
    EXPECT_GT(left.cols, photo.cols / 3);
    EXPECT_NEAR(left.cols, right.cols, 0.1 * left.cols);
}


namespace {

// Drawn books for the gutter test: pages of print 1200 rows high, letters 14 pixels, lines 28 apart.
void twoPages(cv::Mat book, cv::RNG &rng)
{
    drawText(book, cv::Rect(100, 100, 740, 1000), 14, false, rng);
    drawText(book, cv::Rect(960, 100, 740, 1000), 14, false, rng);
}

void twoPagesAndTheFold(cv::Mat book, cv::RNG &rng)
{
    twoPages(book, rng);
    cv::line(book, cv::Point(900, 0), cv::Point(902, 1199), cv::Scalar::all(60), 2);
}

// Beside the fold, the ends of a page's lines lined up down a stretch of it, as a curled page's
// edge of print shows them: a short thin line, no fold and no hatching.
void theFoldAndLetterEndsLinedUp(cv::Mat book, cv::RNG &rng)
{
    twoPagesAndTheFold(book, rng);
    cv::line(book, cv::Point(948, 300), cv::Point(948, 520), cv::Scalar::all(60), 2);
}

// Two pages lying apart, the dark ground showing between their edges down the gutter, and the
// underscores of the left page's lines running into it, as a register's rules do: with the gap
// they make one piece, wider than any line.
void printRunningIntoTheFold(cv::Mat book, cv::RNG &rng)
{
    twoPages(book, rng);
    // The pages' edges are cut unevenly: the gap wavers in width down the page.
    for (int y = 0; y < book.rows; ++y) {
        const int left = 892 + cvRound(3.0 * std::sin(y / 37.0)), right = 908 + cvRound(3.0 * std::sin(y / 23.0));
        book.row(y).colRange(left, right).setTo(cv::Scalar::all(35));
    }
    for (int y = 114; y < 1100; y += 4 * 28)
        cv::line(book, cv::Point(700, y), cv::Point(892, y), cv::Scalar::all(40), 2);
}

// A table's rule down the split, its rules across every six lines crossing it, the cells' print
// beside it: a grid's line, not a fold, though the rules join it into one piece too wide for one.
void aTablesRuleDown(cv::Mat book, cv::RNG &rng)
{
    drawText(book, cv::Rect(100, 100, 780, 1000), 14, false, rng);
    drawText(book, cv::Rect(1010, 100, 690, 1000), 14, false, rng);
    cv::line(book, cv::Point(900, 90), cv::Point(900, 1110), cv::Scalar::all(50), 2);
    for (int y = 90; y <= 1110; y += 168)
        cv::line(book, cv::Point(100, y), cv::Point(1700, y), cv::Scalar::all(50), 2);
}

void twoPagesAndTheShadeInPieces(cv::Mat book, cv::RNG &rng)
{
    twoPages(book, rng);
    // Paper darkening gently into the fold, 24 columns wide, deepest where it breaks off.
    for (const auto &[y0, y1] : {std::pair<int, int>{80, 400}, {430, 700}, {760, 1120}})
        for (int x = 888; x < 912; ++x) {
            const double dark = 110.0 * std::cos((x - 900) / 24.0 * CV_PI);
            book(cv::Range(y0, y1), cv::Range(x, x + 1)) -= cv::Scalar::all(dark);
        }
}

// The same shade broken every few lines, each piece shorter than a tenth of the page, as beside a
// curled page's print.
void twoPagesAndTheShadeInShortPieces(cv::Mat book, cv::RNG &rng)
{
    twoPages(book, rng);
    for (int y0 = 100; y0 + 60 <= 1100; y0 += 90)
        for (int x = 888; x < 912; ++x) {
            const double dark = 110.0 * std::cos((x - 900) / 24.0 * CV_PI);
            book(cv::Range(y0, y0 + 60), cv::Range(x, x + 1)) -= cv::Scalar::all(dark);
        }
}

// Paper darkening by `depth` levels into the spine over 60 columns round column 900, on paper of
// grain `grain` (grey levels of noise).
void twoPagesAndAShade(cv::Mat book, cv::RNG &rng, double depth, double grain)
{
    twoPages(book, rng);
    for (int x = 870; x < 930; ++x)
        book.col(x) -= cv::Scalar::all(depth * 0.5 * (1.0 + std::cos((x - 900) / 30.0 * CV_PI)));
    if (grain > 0.0) {
        cv::Mat noise(book.size(), CV_16SC3);
        rng.fill(noise, cv::RNG::NORMAL, cv::Scalar::all(0.0), cv::Scalar::all(grain));
        cv::Mat wide;
        book.convertTo(wide, CV_16SC3);
        wide += noise;
        wide.convertTo(book, CV_8UC3);
    }
}

void aShallowShadeOnCleanPaper(cv::Mat book, cv::RNG &rng)
{
    twoPagesAndAShade(book, rng, 10.0, 0.0);
}

void theSameShadeOnGrainyPaper(cv::Mat book, cv::RNG &rng)
{
    twoPagesAndAShade(book, rng, 10.0, 8.0);
}

void aDeepShadeOnGrainyPaper(cv::Mat book, cv::RNG &rng)
{
    twoPagesAndAShade(book, rng, 30.0, 8.0);
}

// The fold seen aslant in four pieces, none down half the page, and letters' ends lined up beside
// it: together the pieces run as far down as the fold, and the short line apart is print.
void aFoldAslantInPiecesAndLetterEnds(cv::Mat book, cv::RNG &rng)
{
    twoPages(book, rng);
    for (int i = 0; i < 4; ++i) {
        const int y0 = 300 * i, y1 = y0 + 240;
        cv::line(book, cv::Point(890 + y0 / 60, y0), cv::Point(890 + y1 / 60, y1), cv::Scalar::all(60), 2);
    }
    cv::line(book, cv::Point(948, 300), cv::Point(948, 520), cv::Scalar::all(60), 2);
}

// Beside the fold, a block of short lines running down (a table printed sideways): their ends in
// several places are no letters' ends of one column, and keep the fold from being told.
void theFoldAndShortLinesDownBesideIt(cv::Mat book, cv::RNG &rng)
{
    drawText(book, cv::Rect(100, 100, 740, 1000), 14, false, rng);
    drawText(book, cv::Rect(1200, 100, 500, 1000), 14, false, rng);
    cv::line(book, cv::Point(900, 0), cv::Point(902, 1199), cv::Scalar::all(60), 2);
    drawText(book, cv::Rect(950, 300, 220, 220), 14, true, rng);
}

// Where the spine's shade is deepest, one patch of it, soft on every side, crossing the split: no
// stroke of print.
void aSoftPatchOfShade(cv::Mat book, cv::RNG &rng)
{
    twoPages(book, rng);
    constexpr int kTaper = 30, kTop = 500, kBottom = 580;
    for (int y = kTop - kTaper; y < kBottom + kTaper; ++y) {
        const double along = y < kTop ? 0.5 * (1.0 - std::cos((y - kTop + kTaper) * CV_PI / kTaper))
                             : y >= kBottom ? 0.5 * (1.0 + std::cos((y - kBottom) * CV_PI / kTaper))
                                            : 1.0;
        for (int x = 888; x < 912; ++x)
            book.at<cv::Vec3b>(y, x) -=
                cv::Vec3b::all(cv::saturate_cast<uchar>(along * 90.0 * std::cos((x - 900) * CV_PI / 24.0)));
    }
}

void aLampsFalloffOnCleanPaper(cv::Mat book, cv::RNG &rng)
{
    twoPagesAndAShade(book, rng, 7.0, 0.0);
}

// A page lying on its side: lines running down beside a plate, its hatching round column 900.
void hatchingBesideLinesDown(cv::Mat book, cv::RNG &rng)
{
    drawText(book, cv::Rect(100, 100, 640, 1000), 14, true, rng);
    for (int x = 800; x < 1300; x += 6)
        cv::line(book, cv::Point(x, 150), cv::Point(x, 1050), cv::Scalar::all(50), 2);
}

void onePage(cv::Mat book, cv::RNG &rng)
{
    drawText(book, cv::Rect(100, 100, 1600, 1000), 14, false, rng);
}

// One page of two columns set flush to a thin rule down the gap between them, the print a letter
// from it on both sides.
void twoColumnsAndARule(cv::Mat book, cv::RNG &rng)
{
    drawText(book, cv::Rect(100, 100, 1600, 1000), 14, false, rng);
    book.colRange(878, 914).setTo(cv::Scalar::all(215));
    cv::line(book, cv::Point(896, 90), cv::Point(896, 1110), cv::Scalar::all(60), 2);
}

// Lines at columns 100 + 28 k, 14 wide: the gap between two lies at 870 .. 883.
void linesDown(cv::Mat book, cv::RNG &rng)
{
    drawText(book, cv::Rect(100, 100, 1600, 1000), 14, true, rng);
}

// A puzzle's grid on one page: its thin rules add few pixels to a column, and the cells are wider
// than a gutter's margins.
void ruledGrid(cv::Mat book, cv::RNG &rng)
{
    drawText(book, cv::Rect(100, 100, 300, 1000), 14, false, rng);
    for (int i = 0; i <= 9; ++i) {
        cv::line(book, cv::Point(500 + 100 * i, 150), cv::Point(500 + 100 * i, 1050), cv::Scalar::all(50), 2);
        cv::line(book, cv::Point(500, 150 + 100 * i), cv::Point(1400, 150 + 100 * i), cv::Scalar::all(50), 2);
    }
}

// Four panels, two on each side of the split, a band some sixteen letters high between their rows:
// a sheet of slides printed several to a page.
void panelsOfAGrid(cv::Mat book, cv::RNG &rng)
{
    for (const int x : {100, 960})
        for (const int y : {100, 700})
            drawText(book, cv::Rect(x, y, 740, 400), 14, false, rng);
}

// Two pages whose paragraphs part by a blank line at the same height on both.
void paragraphsPartingLevel(cv::Mat book, cv::RNG &rng)
{
    for (const int x : {100, 960}) {
        drawText(book, cv::Rect(x, 100, 740, 400), 14, false, rng);
        drawText(book, cv::Rect(x, 520, 740, 580), 14, false, rng);
    }
}

void printFarFromTheSplit(cv::Mat book, cv::RNG &rng)
{
    drawText(book, cv::Rect(100, 100, 300, 1000), 14, false, rng);
}

} // namespace

TEST(RoughDetectGutter, ASplitIsAGutterOnlyWherePrintDoesNotCrossIt)
{
    enum class Part
    {
        AtTheSplit,     // a gutter, parted where asked
        InTheGutter,    // a gutter beside the split: parted just inside it (columns 840 .. 959)
        NoGutter,       // print crosses the split
        NothingToJudge, // too little print round the split: no gutter, and the record says why
    };
    struct Case
    {
        const char *name;
        void (*draw)(cv::Mat, cv::RNG &);
        int split;
        Part part;
    };
    for (const Case &c : {Case{"two pages and their margins", twoPages, 900, Part::AtTheSplit},
                          Case{"the fold as a dark line", twoPagesAndTheFold, 900, Part::AtTheSplit},
                          Case{"split beside a gutter the fold shows in", twoPagesAndTheFold, 960, Part::InTheGutter},
                          Case{"split beside a gap that shows no spine", twoPages, 960, Part::NoGutter},
                          Case{"split by the fold, letters' ends lined up beside it", theFoldAndLetterEndsLinedUp,
                               915, Part::AtTheSplit},
                          Case{"split at a fold print runs into", printRunningIntoTheFold, 900, Part::AtTheSplit},
                          // The shade a spine needs is measured against the paper's own grain.
                          Case{"split beside a shallow shade on clean paper", aShallowShadeOnCleanPaper, 960,
                               Part::InTheGutter},
                          Case{"split beside as shallow a shade on grainy paper", theSameShadeOnGrainyPaper, 960,
                               Part::NoGutter},
                          Case{"split beside a deep shade on grainy paper", aDeepShadeOnGrainyPaper, 960,
                               Part::InTheGutter},
                          // Paper wandering by under six grains beside no spine is a lamp's falloff.
                          Case{"split beside paper darkening by a lamp's falloff", aLampsFalloffOnCleanPaper, 960,
                               Part::NoGutter},
                          Case{"a soft patch of the spine's shade across the split", aSoftPatchOfShade, 900,
                               Part::AtTheSplit},
                          Case{"split beside a fold aslant in pieces, letters' ends beside it",
                               aFoldAslantInPiecesAndLetterEnds, 955, Part::InTheGutter},
                          Case{"split beside a fold, short lines running down beside it",
                               theFoldAndShortLinesDownBesideIt, 960, Part::NoGutter},
                          Case{"the spine's shade in pieces", twoPagesAndTheShadeInPieces, 900, Part::AtTheSplit},
                          Case{"the spine's shade in short pieces", twoPagesAndTheShadeInShortPieces, 900,
                               Part::AtTheSplit},
                          Case{"split beside the spine's shade in short pieces", twoPagesAndTheShadeInShortPieces,
                               940, Part::InTheGutter},
                          Case{"a picture's hatching across the split", hatchingBesideLinesDown, 900, Part::NoGutter},
                          Case{"one page across the split", onePage, 900, Part::NoGutter},
                          Case{"lines running down, split between two", linesDown, 877, Part::NoGutter},
                          Case{"a rule down the gap between a page's columns", twoColumnsAndARule, 896,
                               Part::NoGutter},
                          Case{"beside a table's rule the rules across cross", aTablesRuleDown, 910,
                               Part::NoGutter},
                          Case{"a ruled grid across the split, between two rules", ruledGrid, 950, Part::NoGutter},
                          // A gutter is the one band parting the print.
                          Case{"panels of a grid, two on each side", panelsOfAGrid, 900, Part::NoGutter},
                          Case{"paragraphs parting at one height on both pages", paragraphsPartingLevel, 900,
                               Part::AtTheSplit},
                          Case{"no print near the split", printFarFromTheSplit, 900, Part::NothingToJudge}}) {
        cv::Mat book(1200, 1800, CV_8UC3, cv::Scalar::all(215));
        cv::RNG rng(89);
        c.draw(book, rng);
        const roughprint::Gutter g = roughprint::gutterAt(book, c.split);
        std::printf("[ %s ] clear %.3f of the width, %.1f lines; print on %d rows; paper %.1f levels darker at the "
                    "spine, grain %.1f; part at %d\n",
                    c.name, g.clearWidth, g.clearLines, g.printRows, g.valley, g.grain, g.column);
        const bool gutter = c.part == Part::AtTheSplit || c.part == Part::InTheGutter;
        EXPECT_EQ(g.isGutter, gutter) << c.name;
        EXPECT_EQ(g.printless, c.part == Part::NothingToJudge) << c.name;
        if (c.part == Part::AtTheSplit) {
            EXPECT_EQ(g.column, c.split) << c.name;
        } else if (c.part == Part::InTheGutter) {
            EXPECT_GT(g.column, 840) << c.name;
            EXPECT_LT(g.column, 958) << c.name;
        }
    }
}

TEST(RoughDetectPaperAsTheBook, AWarmSpreadFillingThePhotoIsHalvedWhole)
{
    // A spread filling the photo whose upper part is warm paper, red enough to pass for a hand:
    // the book outline left without it held the lower pages only, which came back as the result.
    // The photo's paper is the book then, and its halves, parted at the gutter, hold all its print.
    cv::Mat photo(2448, 3264, CV_8UC3, cv::Scalar(215, 222, 228));
    photo.rowRange(0, 980).setTo(cv::Scalar(110, 150, 215));
    cv::RNG rng(8911);
    drawText(photo, cv::Rect(160, 150, 1340, 2150), 30, false, rng);
    drawText(photo, cv::Rect(1760, 150, 1340, 2150), 30, false, rng);
    cv::Mat whole, left, right;
    int blank[2] = {-7, -7};
    ASSERT_EQ(bookSpreadNoLaser(photo, whole, left, right, 1, blank, 2, 1, 0), 0);
    for (const cv::Mat &page : {left, right}) {
        EXPECT_GE(page.rows, 0.95 * photo.rows) << "the page lost its upper part";
        EXPECT_NEAR(page.cols, photo.cols / 2, photo.cols / 20);
    }
}

// Morphology along a kernel's row runs against OpenCV's, borders included: pictures smaller and
// larger than the kernel, discs and other one-run-a-row kernels, both border kinds.
TEST(RoughDetectPrintMorph, RunsGiveOpenCvsBytes)
{
    const std::vector<cv::Mat> kernels = {
        cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(33, 33)),
        cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(7, 7)),
        cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(9, 5)),
        cv::getStructuringElement(cv::MORPH_CROSS, cv::Size(5, 5)),
        cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 3)),
        (cv::Mat_<uchar>(3, 5) << 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0),
    };
    const std::vector<cv::Size> sizes = {{1, 1}, {40, 5}, {5, 40}, {53, 37}, {196, 300}};
    cv::RNG rng(7);
    for (const cv::Mat &kernel : kernels)
        for (const cv::Size size : sizes) {
            cv::Mat src(size, CV_8UC1);
            rng.fill(src, cv::RNG::UNIFORM, 0, 256);
            // Paper with strokes: long runs of equal bytes as well as noise.
            cv::Mat paper = src > 60;
            for (const bool dilate : {true, false})
                for (const bool zero : {true, false})
                    for (const cv::Mat &picture : {src, paper}) {
                        cv::Mat expected, got;
                        const cv::Scalar border = zero ? cv::Scalar(0) : cv::morphologyDefaultBorderValue();
                        if (dilate)
                            cv::dilate(picture, expected, kernel, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, border);
                        else
                            cv::erode(picture, expected, kernel, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT, border);
                        ASSERT_TRUE(roughprint::morphByRuns(picture, got, kernel, dilate, zero));
                        EXPECT_EQ(cv::norm(expected, got, cv::NORM_INF), 0.0)
                            << kernel.size() << " " << size << " dilate " << dilate << " zero " << zero;
                    }
        }
    // A picture inside a larger one, whose pixels beyond it OpenCV reads, and a kernel row of two
    // runs are left to OpenCV.
    cv::Mat big(50, 50, CV_8UC1, cv::Scalar(9)), out;
    EXPECT_FALSE(roughprint::morphByRuns(big(cv::Rect(5, 5, 20, 20)), out, kernels[1], true, true));
    EXPECT_FALSE(roughprint::morphByRuns(big, out, (cv::Mat_<uchar>(1, 3) << 1, 0, 1), true, true));
    EXPECT_TRUE(out.empty());
}
