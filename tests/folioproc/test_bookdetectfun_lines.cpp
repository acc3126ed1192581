#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "BookDetectFun.h"

// Laser row search and line centring on hand-made masks and drawn light.

namespace {

// --- row search: an upright book box centred at (500, 400), 800 across, 700 along the spine ---
// Stripe columns 404 to 595, rows 60 to 739; a band's search row is its first empty row.

const cv::RotatedRect kUpright(cv::Point2f(500, 400), cv::Size2f(800, 700), 0.0f);

struct Band
{
    int row;
    int rows;
    int pixels = 20;
};

cv::Mat maskWith(const std::vector<Band> &bands)
{
    cv::Mat mask = cv::Mat::zeros(800, 1000, CV_8UC1);
    for (const Band &b : bands)
        mask(cv::Rect(404, b.row, b.pixels, b.rows)).setTo(255);
    return mask;
}

struct Search
{
    int result;
    std::vector<int> rows;
};

Search search(const cv::Mat &mask, cv::RotatedRect box = kUpright)
{
    BookDetectFun book;
    int rows[4] = {-1, -1, -1, -1};
    const int result = book.calRedLineVerticalSearchPs(mask, box, rows);
    return {result, std::vector<int>(rows, rows + 4)};
}

TEST(LaserRowSearch, BandsOfTheStripe)
{
    struct Case
    {
        const char *what;
        std::vector<Band> bands;
        Search expected;
    };
    const std::vector<Case> cases = {
        {"four bands", {{200, 10}, {300, 10}, {450, 10}, {600, 10}}, {4, {210, 310, 460, 610}}},
        {"rows of 6 pixels count", {{200, 10}, {300, 10, 6}, {450, 10}, {600, 10}}, {4, {210, 310, 460, 610}}},
        {"rows of 5 pixels are empty", {{200, 10}, {300, 10, 5}, {450, 10}, {600, 10}}, {3, {-1, 210, 460, 610}}},
        {"a band of 6 rows is kept", {{200, 10}, {300, 6}, {450, 10}, {600, 10}}, {4, {210, 306, 460, 610}}},
        {"a band of 5 rows is dropped", {{200, 10}, {300, 5}, {450, 10}, {600, 10}}, {3, {-1, 210, 460, 610}}},
        {"15 empty rows join two bands", {{200, 10}, {225, 10}, {450, 10}}, {-1, {-1, -1, -1, -1}}},
        {"16 empty rows part them", {{200, 10}, {226, 10}, {450, 10}}, {3, {-1, 210, 236, 460}}},
        {"five bands: the closest two merge", {{100, 10}, {200, 10}, {300, 10}, {330, 10}, {500, 10}},
         {4, {110, 210, 340, 510}}},
        {"two bands are too few", {{200, 10}, {450, 10}}, {-1, {-1, -1, -1, -1}}},
        {"a band still open at the end is not counted", {{200, 10}, {300, 10}, {450, 10}, {720, 10}},
         {3, {-1, 210, 310, 460}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Search s = search(maskWith(c.bands));
        EXPECT_EQ(s.result, c.expected.result);
        EXPECT_EQ(s.rows, c.expected.rows);
    }
}

TEST(LaserRowSearch, ShortRowRangeFindsNothing)
{
    const cv::Mat mask = maskWith({{380, 6}, {392, 6}, {404, 6}});
    // Height 36: rows 392 to 407, 16 rows, too few.
    EXPECT_EQ(search(mask, cv::RotatedRect(cv::Point2f(500, 400), cv::Size2f(800, 36), 0.0f)).result, -1);
    EXPECT_EQ(search(mask, cv::RotatedRect(cv::Point2f(500, 400), cv::Size2f(800, 10), 0.0f)).result, -1);
}

// The mask is drawn upright and turned into the picture by the book's angle: at -45 the box is
// read as turned by 45 with its sides exchanged, at -44.9 as it stands. Each box finds the bands
// only in the mask turned its own way.
TEST(LaserRowSearch, BoxAngleOfMinus45IsReadAsPlus45)
{
    const cv::Point2f centre(600, 600);
    cv::Mat upright = cv::Mat::zeros(1200, 1200, CV_8UC1);
    for (const int row : {300, 450, 600, 750})
        upright(cv::Rect(400, row, 400, 10)).setTo(255);
    struct Case
    {
        cv::RotatedRect box;
        double turn; // the upright angle the search should use
    };
    const Case minus45{cv::RotatedRect(centre, cv::Size2f(800, 900), -45.0f), 45.0};
    const Case minus449{cv::RotatedRect(centre, cv::Size2f(900, 800), -44.9f), -44.9};
    const auto turnedInto = [&](double angle) {
        cv::Mat mask;
        cv::warpAffine(upright, mask, cv::getRotationMatrix2D(centre, -angle, 1.0), upright.size(), cv::INTER_NEAREST);
        return mask;
    };
    for (const Case &c : {minus45, minus449}) {
        SCOPED_TRACE(c.box.angle);
        const Search s = search(turnedInto(c.turn), c.box);
        ASSERT_EQ(s.result, 4);
        const std::vector<int> uprightEnds = {310, 460, 610, 760};
        for (int t = 0; t < 4; ++t) {
            // The band's end on the centre column, turned back into the picture.
            const double expected = centre.y + (uprightEnds[t] - centre.y) * std::cos(c.turn * CV_PI / 180);
            EXPECT_NEAR(s.rows[t], expected, 2.0) << t;
        }
    }
    // Turned the other way the bands stand upright in the stripe: one long band, nothing found.
    EXPECT_EQ(search(turnedInto(minus45.turn), minus449.box).result, -1);
    EXPECT_EQ(search(turnedInto(minus449.turn), minus45.box).result, -1);
}

// --- row borders ---

TEST(LaserRowBorders, UsableRowsAndSides)
{
    BookDetectFun book;
    // Corners (100, 50), (900, 50), (900, 750), (100, 750): topMid 50, bottom-left 750.
    int rows[4] = {149, 150, 770, 771};
    BookHorizionLineInfo info[4];
    book.calBookLineHorizionBorder(cv::Mat(), rows, info, kUpright);
    const bool valid[4] = {false, true, true, false};
    const bool within[4] = {true, true, false, false};
    for (int e = 0; e < 4; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(info[e].valid, valid[e]);
        EXPECT_EQ(info[e].withinBook, within[e]);
        EXPECT_NEAR(info[e].xLeft, 100, 1);
        EXPECT_NEAR(info[e].xRight, 900, 1);
    }

    // A line not found: {false, withinBook unchanged, 0, 10}.
    int missing[4] = {-1, -5, 300, 300};
    BookHorizionLineInfo kept[4];
    kept[0].withinBook = true;
    kept[0].valid = true;
    kept[1].xLeft = 77;
    book.calBookLineHorizionBorder(cv::Mat(), missing, kept, kUpright);
    EXPECT_FALSE(kept[0].valid);
    EXPECT_TRUE(kept[0].withinBook);
    EXPECT_FALSE(kept[1].withinBook);
    for (int e : {0, 1}) {
        EXPECT_EQ(kept[e].xLeft, 0);
        EXPECT_EQ(kept[e].xRight, 10);
    }
}

TEST(LaserRowBorders, TiltedBoxSidesFollowTheBox)
{
    BookDetectFun book;
    const cv::RotatedRect box(cv::Point2f(1000, 800), cv::Size2f(1400, 1600), -87.0f);
    cv::Point2f p[4];
    box.points(p);
    int rows[4] = {400, 700, 1000, 1300};
    BookHorizionLineInfo info[4];
    book.calBookLineHorizionBorder(cv::Mat(), rows, info, box);
    for (int e = 0; e < 4; ++e) {
        // Crossings of the row with the box's outline.
        std::vector<double> xs;
        for (int i = 0; i < 4; ++i) {
            const cv::Point2f a = p[i], b = p[(i + 1) % 4];
            if ((a.y - rows[e]) * (b.y - rows[e]) <= 0 && a.y != b.y)
                xs.push_back(a.x + (rows[e] - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        ASSERT_EQ(xs.size(), 2u);
        EXPECT_NEAR(info[e].xLeft, std::min(xs[0], xs[1]), 2.0) << e;
        EXPECT_NEAR(info[e].xRight, std::max(xs[0], xs[1]), 2.0) << e;
    }
}

// A square box at 45 degrees: its top and bottom corners lie on the centre column (up to float
// rounding), where the left and right sides are not the usual pairs. The two corners of the
// smaller x form the left side (on a tie the upper one), so either way both sides are edges of
// the box: parallel, 45 degrees, 566 columns apart on every row.
TEST(LaserRowBorders, SquareBoxAt45DegreesSplitsIntoParallelSides)
{
    BookDetectFun book;
    const cv::RotatedRect box(cv::Point2f(500, 500), cv::Size2f(400, 400), -45.0f);
    int rows[4] = {300, 400, 500, 600};
    BookHorizionLineInfo info[4];
    book.calBookLineHorizionBorder(cv::Mat(), rows, info, box);
    for (int e = 0; e < 4; ++e) {
        SCOPED_TRACE(e);
        EXPECT_NEAR(info[e].xRight - info[e].xLeft, 566, 2);
        if (e > 0) {
            EXPECT_NEAR(std::abs(info[e].xLeft - info[e - 1].xLeft), 100, 2);
        }
    }
}

// --- centring ---

struct Light
{
    cv::Mat intensity = cv::Mat::zeros(100, 60, CV_8UC1);
    cv::Mat mask = cv::Mat(100, 60, CV_8UC1, cv::Scalar(255));

    std::vector<cv::Point> centre(std::vector<cv::Point> points, std::vector<cv::Point> gaps = {},
                                  cv::Mat fingers = cv::Mat()) const
    {
        BookDetectFun book;
        return book.redLineCenterDetect(intensity, mask, points, gaps, 0, fingers);
    }
    int centreOne(int row) const { return centre({cv::Point(20, row)})[0].y; }
};

TEST(LaserLineCentring, PointMovesUpOntoTheLight)
{
    Light gauss;
    for (int y = 0; y < 100; ++y)
        gauss.intensity.row(y).setTo(static_cast<int>(200 * std::exp(-(y - 50) * (y - 50) / 18.0)));
    EXPECT_NEAR(gauss.centreOne(53), 50, 1);
    EXPECT_EQ(gauss.centreOne(50), 50);
    // Never down.
    EXPECT_EQ(gauss.centreOne(45), 45);

    // Light only where the mask is: the same light outside it is not seen.
    Light masked = gauss;
    masked.mask.setTo(0);
    EXPECT_EQ(masked.centreOne(53), 53);

    // Even light: every candidate is symmetric and shift 0 wins the tie.
    Light even;
    even.intensity.setTo(40);
    EXPECT_EQ(even.centreOne(53), 53);
}

TEST(LaserLineCentring, TooLittleLightKeepsTheRow)
{
    // A band of rows 40 to 60 at value v: the candidate at row 50 has 10 rows x 3 columns x v on
    // either side, 240 at v = 8 and 210 at v = 7.
    for (const int v : {7, 8}) {
        Light band;
        band.intensity.rowRange(40, 61).setTo(v);
        EXPECT_EQ(band.centreOne(53), v == 8 ? 50 : 53) << v;
    }
}

TEST(LaserLineCentring, RowsAboveTheImageReadAsRowZero)
{
    // Light on row 0 only: candidates above the image see it on every row above them; the first
    // candidate that sees it on all 14 rows on both sides is row -14.
    Light top;
    top.intensity.row(0).setTo(100);
    EXPECT_EQ(top.centreOne(2), -14);
    // A row of -1 (nothing traced) is read the same way, without reading outside the picture.
    Light none;
    EXPECT_EQ(none.centreOne(-1), -1);
}

// Light of a line whose middle lies on a fractional row.
Light lightAbout(double middle, double peak)
{
    Light light;
    for (int y = 0; y < 100; ++y)
        light.intensity.row(y).setTo(static_cast<int>(std::lround(peak * std::exp(-(y - middle) * (y - middle) / 18.0))));
    return light;
}

float fractionAt(const Light &light, int row, cv::Mat fingers = cv::Mat())
{
    BookDetectFun book;
    return book.redLineSubRows(light.intensity, light.mask, {cv::Point(20, row)}, fingers)[0];
}

TEST(LaserLineCentring, FractionOfTheRowFromTheLightsMiddle)
{
    // A line a little aslant crosses whole rows: the fraction keeps its middle between them.
    for (const double middle : {50.0, 50.3, 50.5, 49.7}) {
        const Light light = lightAbout(middle, 200);
        const int below = static_cast<int>(std::floor(middle));
        EXPECT_NEAR(below + fractionAt(light, below), middle, 0.02) << middle;
        EXPECT_NEAR(below + 1 + fractionAt(light, below + 1), middle, 0.02) << middle;
    }
    // The same middle read from rows either side of a step gives the same row.
    const Light aslant = lightAbout(50.5, 200);
    EXPECT_NEAR(50 + fractionAt(aslant, 50), 51 + fractionAt(aslant, 51), 0.02);
}

TEST(LaserLineCentring, NoFractionWithoutTheLight)
{
    // Too faint (at most the light the centring asks of both sides), more than a row off, a
    // finger in the window, the window past the picture: the row stays whole.
    const Light faint = lightAbout(50.3, 20);
    EXPECT_EQ(fractionAt(faint, 50), 0.0f);
    const Light off = lightAbout(52.5, 200);
    EXPECT_EQ(fractionAt(off, 50), 0.0f);
    const Light light = lightAbout(50.3, 200);
    cv::Mat fingers = cv::Mat::zeros(light.intensity.size(), CV_8UC1);
    fingers.at<uchar>(60, 21) = 255;
    EXPECT_EQ(fractionAt(light, 50, fingers), 0.0f);
    const Light top = lightAbout(5.3, 200);
    EXPECT_EQ(fractionAt(top, 5), 0.0f);
}

// Traced points of a level line: one per column from x0 to x1 - 1, all on the given row.
std::vector<cv::Point> levelTrace(int x0, int x1, int row)
{
    std::vector<cv::Point> points;
    for (int x = x0; x < x1; ++x)
        points.emplace_back(x, row);
    return points;
}

TEST(LaserLineCentring, MiddleAveragedAlongTheLine)
{
    // A mark under the line halves the light's lower half in a few columns: each of those columns
    // alone reads the middle most of a row high; along the line the pull is shared out.
    Light light = lightAbout(50.3, 200);
    cv::Mat mark = light.intensity(cv::Rect(28, 51, 5, 10));
    mark.convertTo(mark, -1, 0.5);
    BookDetectFun book;
    const float alone = book.redLineSubRows(light.intensity, light.mask, {cv::Point(28, 50)})[0];
    EXPECT_GT(std::abs(50 + alone - 50.3), 0.6);
    const std::vector<cv::Point> points = levelTrace(5, 55, 50);
    const std::vector<float> fractions = book.redLineSubRows(light.intensity, light.mask, points);
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_NEAR(50 + fractions[i], 50.3, 0.35) << points[i].x;
    // Away from the mark the line keeps the light's own middle.
    EXPECT_NEAR(50 + fractions[0], 50.3, 0.02);
    EXPECT_NEAR(50 + fractions[49], 50.3, 0.02);
}

TEST(LaserLineCentring, PointPulledOffTheLightTakesTheLightBesideIt)
{
    const Light light = lightAbout(50.3, 200);
    BookDetectFun book;
    // Columns 20 to 24 traced four rows low (a mark drew the trace down): back onto the light.
    std::vector<cv::Point> pulled = levelTrace(10, 40, 50);
    for (cv::Point &p : pulled)
        if (p.x >= 20 && p.x < 25)
            p.y = 54;
    const std::vector<float> fractions = book.redLineSubRows(light.intensity, light.mask, pulled);
    for (size_t i = 0; i < pulled.size(); ++i)
        EXPECT_NEAR(pulled[i].y + fractions[i], 50.3, 0.05) << pulled[i].x;

    // At the line's end (no light on one side of it) or further off than six rows: left whole.
    std::vector<cv::Point> atEnd = levelTrace(10, 30, 50);
    atEnd[0].y = 53;
    atEnd[19].y = 53;
    std::vector<cv::Point> farOff = levelTrace(10, 30, 50);
    farOff[10].y = 57;
    EXPECT_EQ(book.redLineSubRows(light.intensity, light.mask, atEnd)[0], 0.0f);
    EXPECT_EQ(book.redLineSubRows(light.intensity, light.mask, atEnd)[19], 0.0f);
    EXPECT_EQ(book.redLineSubRows(light.intensity, light.mask, farOff)[10], 0.0f);
}

TEST(LaserLineCentring, PointsWithoutTheirLightMoveAsTheCentredOnes)
{
    // Light centred on row 50, traced 3 rows below it; from column 30 on the light is gone,
    // either a repaired gap at the line's end or erased under a finger just above it. Those
    // points must sit on row 50 like the rest, not on the traced row (a 3-row step that reads
    // as a dip in depth). Light that merely fades with no finger near is the page's own and its
    // trace is kept.
    Light lit;
    for (int y = 0; y < 100; ++y)
        lit.intensity.row(y).setTo(static_cast<int>(200 * std::exp(-(y - 50) * (y - 50) / 18.0)));
    std::vector<cv::Point> points;
    for (int x = 0; x < 55; ++x)
        points.emplace_back(x, 53);

    Light gone = lit;
    gone.intensity = lit.intensity.clone();
    gone.intensity.colRange(30, 60).setTo(0);
    for (const cv::Point &p : gone.centre(points, {{29, 54}}))
        EXPECT_EQ(p.y, 50) << p.x;

    cv::Mat fingers = cv::Mat::zeros(gone.intensity.size(), CV_8UC1);
    fingers(cv::Rect(30, 0, 30, 40)).setTo(255);
    for (const cv::Point &p : gone.centre(points, {}, fingers))
        EXPECT_EQ(p.y, 50) << p.x;
    const std::vector<cv::Point> faded = gone.centre(points);
    for (int x = 34; x < 55; ++x)
        EXPECT_EQ(faded[x].y, 53) << x;
}

TEST(LaserLineCentring, PointsWhereTheLightFadesJoinTheLine)
{
    // Light centred on row 50, traced 3 rows below it; over columns 20-33, under a finger's
    // reach, it fades too far to be centred and the thinner mask's lower edge, traced there,
    // rises to row 51. Those points join the line on row 50 instead of moving up by the centred
    // points' shift (row 48).
    Light faded;
    for (int y = 0; y < 100; ++y)
        faded.intensity.row(y).setTo(static_cast<int>(200 * std::exp(-(y - 50) * (y - 50) / 18.0)));
    faded.intensity.colRange(20, 36) /= 40;
    cv::Mat fingers = cv::Mat::zeros(faded.intensity.size(), CV_8UC1);
    fingers(cv::Rect(20, 0, 16, 40)).setTo(255);
    std::vector<cv::Point> points;
    for (int x = 0; x < 55; ++x)
        points.emplace_back(x, x >= 20 && x < 34 ? 51 : 53);
    for (const cv::Point &p : faded.centre(points, {}, fingers))
        EXPECT_EQ(p.y, 50) << p.x;
}

TEST(LaserLineCentring, RepairedPointsMoveAsTheRowTheyWereCopiedFrom)
{
    // Light centred on row 50, traced on its lower edge (53) up to column 29; from there to the
    // line's end the light is lost and the gap repaired from a neighbour that climbs away from
    // the line (a page curling up at its edge). The copied rows move up as the gap's start
    // does, however far they leave the straight line through it.
    Light lost;
    for (int y = 0; y < 100; ++y)
        lost.intensity.row(y).setTo(static_cast<int>(200 * std::exp(-(y - 50) * (y - 50) / 18.0)));
    lost.intensity.colRange(30, 60).setTo(0);
    lost.mask.colRange(30, 60).setTo(0);
    std::vector<cv::Point> points;
    for (int x = 0; x < 60; ++x)
        points.emplace_back(x, x < 30 ? 53 : 53 - (x - 29));
    const std::vector<cv::Point> centred = lost.centre(points, {{29, 59}});
    for (int x = 5; x < 55; ++x)
        EXPECT_NEAR(centred[x].y, points[x].y - 3, 1) << x;
}

TEST(LaserLineCentring, PointsTracedOffTheLineKeepTheirRows)
{
    // Light centred on row 50, traced 3 rows below it, ends at column 40; beyond, the trace
    // climbed 3 rows a column onto something else (the light on a cot's top) and a gap to the
    // line's end was repaired from the last row it reached (38). The centred points' shift
    // would lift those rows further off the line: they keep the rows they were traced on.
    Light lit;
    for (int y = 0; y < 100; ++y)
        lit.intensity.row(y).setTo(static_cast<int>(200 * std::exp(-(y - 50) * (y - 50) / 18.0)));
    lit.intensity.colRange(40, 60).setTo(0);
    std::vector<cv::Point> points;
    for (int x = 0; x < 55; ++x)
        points.emplace_back(x, x < 40 ? 53 : std::max(53 - 3 * (x - 39), 38));
    const std::vector<cv::Point> centred = lit.centre(points, {{44, 54}});
    for (int x = 0; x < 36; ++x)
        EXPECT_EQ(centred[x].y, 50) << x;
    for (int x = 46; x < 55; ++x)
        EXPECT_EQ(centred[x].y, 38) << x;
}

TEST(LaserLineCentring, GapRampAndOrderFilter)
{
    const Light dark; // all-zero intensity: every centred row is its own row
    const auto rowsOf = [](const std::vector<cv::Point> &pts) {
        std::vector<int> r;
        for (const cv::Point &p : pts)
            r.push_back(p.y);
        return r;
    };
    const auto line = [](const std::vector<int> &rows) {
        std::vector<cv::Point> pts;
        for (size_t i = 0; i < rows.size(); ++i)
            pts.emplace_back(static_cast<int>(i) + 5, rows[i]);
        return pts;
    };
    const std::vector<int> rows = {10, 10, 10, 10, 10, 10, 10, 18};
    // A gap ending at n - 2 gets the ramp (slope (18 - 10) / 4); at n - 1 or from 0 it does not.
    EXPECT_EQ(rowsOf(dark.centre(line(rows), {{2, 6}})), (std::vector<int>{10, 10, 10, 12, 14, 16, 10, 18}));
    EXPECT_EQ(rowsOf(dark.centre(line(rows), {{2, 7}})), rows);
    EXPECT_EQ(rowsOf(dark.centre(line(rows), {{0, 6}})), rows);
    // Eight points: no order filter, the outlier stays; nine: it goes.
    const std::vector<int> eight = {30, 30, 30, 30, 90, 30, 30, 30};
    EXPECT_EQ(rowsOf(dark.centre(line(eight))), eight);
    std::vector<int> nine = eight;
    nine.push_back(30);
    EXPECT_EQ(rowsOf(dark.centre(line(nine))), std::vector<int>(9, 30));
    // x values are kept; an empty list gives an empty result.
    const std::vector<cv::Point> centred = dark.centre(line(nine));
    for (size_t i = 0; i < centred.size(); ++i)
        EXPECT_EQ(centred[i].x, static_cast<int>(i) + 5);
    EXPECT_TRUE(dark.centre({}).empty());
}

// --- line ends laid along the lines beside them ---

// Three lines on rows 100, 200, 300 of a page that curls at both edges (16 rows down at either
// end, flat over its middle 120 columns); the box leans `lean` columns per row, so every line
// spans the same stretch of page, shifted by its rows.
struct CurledLines
{
    static constexpr int kRows[3] = {100, 200, 300};
    static constexpr int kSpan = 200;
    double lean;

    int firstColumn(int line) const { return 100 + static_cast<int>(std::lround((kRows[line] - 200) * lean)); }
    double rowAt(int line, int x) const
    {
        const double page = x - firstColumn(line) + 100;
        const double outside = std::max(0.0, std::abs(page - 199.5) - 60.0);
        return kRows[line] + outside * outside / 100.0;
    }
    std::vector<cv::Point> line(int k) const
    {
        std::vector<cv::Point> points;
        for (int i = 0; i < kSpan; ++i)
            points.emplace_back(firstColumn(k) + i, static_cast<int>(std::lround(rowAt(k, firstColumn(k) + i))));
        return points;
    }
};

TEST(LaserLineEnds, EndGapsFollowTheBendOfTheLinesBeside)
{
    for (const double lean : {0.0, 0.1}) {
        SCOPED_TRACE(lean);
        const CurledLines page{lean};
        std::vector<std::vector<cv::Point>> curves = {page.line(0), page.line(1), page.line(2)};
        std::vector<std::vector<bool>> steady(3, std::vector<bool>(CurledLines::kSpan, true));
        // The middle line: bridged flat over a gap at either end, and a few points before each
        // gap centred on the part of the light a finger left, 3 rows up.
        std::vector<std::vector<cv::Point>> gaps = {{}, {{0, 30}, {170, CurledLines::kSpan - 1}}, {{80, 120}}};
        for (int i = 0; i < CurledLines::kSpan; ++i) {
            if (i < 36 || i > 164) {
                steady[1][i] = false;
                curves[1][i].y = i < 30 || i > 170 ? curves[1][i < 30 ? 30 : 170].y : curves[1][i].y - 3;
            }
        }
        // The last line has an inner gap only, which is left as it is.
        for (int i = 81; i < 120; ++i) {
            steady[2][i] = false;
            curves[2][i].y = 290;
        }
        const std::vector<std::vector<cv::Point>> before = curves;
        BookDetectFun book;
        book.redLineFollowEnds(curves, steady, gaps, cv::Point2f(static_cast<float>(-lean), -1.0f));
        EXPECT_EQ(curves[0], before[0]);
        EXPECT_EQ(curves[2], before[2]);
        for (const cv::Point &p : curves[1])
            EXPECT_NEAR(p.y, page.rowAt(1, p.x), 1.0) << p.x;
    }
}

} // namespace
