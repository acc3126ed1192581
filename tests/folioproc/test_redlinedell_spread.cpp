#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "RedLineDell.h"

// The page spread on drawn pages: layout by arc length, straightening, edge curves, edge shifts
// and the join of the two pages.

namespace {

struct Pages
{
    RedLineDell engine;
    CurveLinePostion curves;
    explicit Pages(int type = 0) { engine.setMachineParam(type); }
};

// One page of `count` laser curves over columns [first, first + n): curve k at row rows[k],
// each sample at depth(j), the space curves seen through the camera.
void fillPage(Pages *p, bool left, int first, int n, std::vector<float> rows, std::function<double(int)> depth)
{
    const BookDetectFun &b = p->engine.book;
    SpaceCurves image, space;
    std::vector<float> depths;
    for (int j = 0; j < n; ++j)
        depths.push_back(static_cast<float>(depth(j)));
    for (float row : rows) {
        SpaceCurve ic, sc;
        for (int j = 0; j < n; ++j) {
            const double z = depths[static_cast<size_t>(j)];
            const double col = first + j;
            ic.push_back(SPACEPoint{static_cast<float>(col), row, static_cast<float>(z)});
            sc.push_back(SPACEPoint{static_cast<float>((col - b.principalX) * z / b.focalX),
                                    static_cast<float>((row - b.principalY) * z / b.focalY), static_cast<float>(z)});
        }
        image.push_back(ic);
        space.push_back(sc);
    }
    (left ? p->curves.leftImageCurves : p->curves.rightImageCurves) = image;
    (left ? p->curves.leftSpaceCurves : p->curves.rightSpaceCurves) = space;
    (left ? p->curves.leftDepths : p->curves.rightDepths) = depths;
}

TEST(PageSpread, FlatPageAtReferenceDepthKeepsItsColumns)
{
    Pages p;
    const double zr = p.engine.book.referenceDepth;
    fillPage(&p, true, 100, 300, {900, 700, 500, 300}, [zr](int) { return zr; });
    ASSERT_TRUE(p.engine.calSpaceCurveSpread_Page(&p.curves, true));
    ASSERT_EQ(p.curves.leftFlatCurves.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        ASSERT_EQ(p.curves.leftFlatCurves[k].size(), 300u);
        for (size_t j = 0; j < 300; j += 37) {
            const SPACEPoint &q = p.curves.leftFlatCurves[k][j];
            EXPECT_NEAR(q.x, 100.0 + j, 0.01) << k << " " << j;
            EXPECT_NEAR(q.y, p.curves.leftImageCurves[k][j].y, 0.01);
            EXPECT_EQ(q.z, static_cast<float>(zr));
        }
    }
}

TEST(PageSpread, FlatWidthIsTheArcLengthInXZ)
{
    Pages p;
    const double zr = p.engine.book.referenceDepth;
    constexpr int n = 400;
    // A page bulging towards the camera, deepest at its ends.
    fillPage(&p, false, 900, n, {800, 600}, [zr](int j) { return zr - 60.0 * std::sin(CV_PI * j / (n - 1)); });
    ASSERT_TRUE(p.engine.calSpaceCurveSpread_Page(&p.curves, false));
    for (size_t k = 0; k < 2; ++k) {
        const SpaceCurve &s = p.curves.rightSpaceCurves[k];
        double length = 0.0;
        for (size_t j = 1; j < s.size(); ++j)
            length += std::hypot(double(s[j].x) - s[j - 1].x, double(s[j].z) - s[j - 1].z);
        const SpaceCurve &q = p.curves.rightFlatCurves[k];
        const double width = q.back().x - q.front().x;
        EXPECT_NEAR(width, length * p.engine.book.focalX / zr, 1e-4 * width) << k;
        EXPECT_GT(width, n - 1.0); // wider flat than in the image
    }
}

TEST(PageSpread, PagesWithoutUsableSamples)
{
    Pages p;
    // All curves empty: the page cannot be laid out, its flat curves stay.
    p.curves.leftSpaceCurves = SpaceCurves(4);
    p.curves.leftFlatCurves = SpaceCurves(1, SpaceCurve(1, SPACEPoint{7, 7, 7}));
    EXPECT_FALSE(p.engine.calSpaceCurveSpread_Page(&p.curves, true));
    EXPECT_EQ(p.curves.leftFlatCurves.size(), 1u);
    // ... and the whole spread gives up with the shifts reset.
    p.curves.leftTopShift = 5.0f;
    EXPECT_FALSE(p.engine.calSpaceCurveSpread(cv::Mat(), cv::Mat(), cv::RotatedRect(), cv::Point2f(), CenterLineInfo(),
                                              &p.curves, cv::Rect(0, 0, 100, 100)));
    EXPECT_EQ(p.curves.leftTopShift, -2000.0f);

    // One point per curve: its projection.
    const BookDetectFun &b = p.engine.book;
    p.curves.leftSpaceCurves = SpaceCurves(2, SpaceCurve(1, SPACEPoint{10, -20, 500}));
    ASSERT_TRUE(p.engine.calSpaceCurveSpread_Page(&p.curves, true));
    EXPECT_FLOAT_EQ(p.curves.leftFlatCurves[1][0].x, static_cast<float>(10 * b.focalX / b.referenceDepth + b.principalX));
    EXPECT_FLOAT_EQ(p.curves.leftFlatCurves[1][0].y, static_cast<float>(-20 * b.focalY / b.referenceDepth + b.principalY));

    // Inconsistent records end the run: no space curves, curves of different lengths.
    p.curves.rightSpaceCurves.clear();
    EXPECT_THROW(p.engine.calSpaceCurveSpread_Page(&p.curves, false), BookRunAbort);
    p.curves.rightSpaceCurves = {SpaceCurve(5, SPACEPoint{0, 0, 500}), SpaceCurve(3, SPACEPoint{0, 0, 500})};
    EXPECT_THROW(p.engine.calSpaceCurveSpread_Page(&p.curves, false), BookRunAbort);
    p.curves.rightSpaceCurves = {SpaceCurve(1, SPACEPoint{0, 0, 500}), SpaceCurve(3, SPACEPoint{0, 0, 500})};
    EXPECT_THROW(p.engine.calSpaceCurveSpread_Page(&p.curves, false), BookRunAbort);
}

TEST(PageSpread, StraighteningMovesImageRowsByTheDepthScaledOffset)
{
    Pages p;
    const float zr = static_cast<float>(p.engine.book.referenceDepth);
    p.curves.leftFlatCurves = {{{0, 10, zr}, {1, 12, zr}, {2, 14, zr}}};
    p.curves.leftImageCurves = {{{0, 100, 0}, {1, 100, 0}, {2, 100, 0}}};
    p.curves.leftDepths = {zr, zr / 2, zr * 2};
    p.engine.adjustSpaceCurveStraight(&p.curves, true);
    for (const SPACEPoint &q : p.curves.leftFlatCurves[0])
        EXPECT_FLOAT_EQ(q.y, 12.0f);
    EXPECT_FLOAT_EQ(p.curves.leftImageCurves[0][0].y, 102.0f); // 2 rows up at the reference depth
    EXPECT_FLOAT_EQ(p.curves.leftImageCurves[0][1].y, 100.0f);
    EXPECT_FLOAT_EQ(p.curves.leftImageCurves[0][2].y, 99.0f);  // half as far at twice the depth

    // Depths are divisors: zero or not finite ends the run.
    for (float bad : {0.0f, -3.0f, NAN}) {
        p.curves.leftDepths = {zr, bad, zr};
        EXPECT_THROW(p.engine.adjustSpaceCurveStraight(&p.curves, true), BookRunAbort) << bad;
    }
    p.curves.leftDepths = {zr, zr};
    EXPECT_THROW(p.engine.adjustSpaceCurveStraight(&p.curves, true), BookRunAbort);
}

TEST(PageSpread, EdgeCurvesMeasuredAtTheFirstSmallestDepth)
{
    Pages p;
    const float zr = static_cast<float>(p.engine.book.referenceDepth);
    // Equal smallest depths at 1 and 3; the outer curves' rows differ there.
    p.curves.rightDepths = {zr, zr / 2, zr, zr / 2, zr};
    SpaceCurve low, mid, high, flatLow, flatMid, flatHigh;
    for (int j = 0; j < 5; ++j) {
        low.push_back({float(j), j == 3 ? 850.0f : 800.0f, 1});
        mid.push_back({float(j), 500.0f, 1});
        high.push_back({float(j), j == 3 ? 150.0f : 200.0f, 1});
        flatLow.push_back({float(j), 700.0f, zr});
        flatMid.push_back({float(j), 450.0f, zr});
        flatHigh.push_back({float(j), 300.0f, zr});
    }
    p.curves.rightImageCurves = {low, mid, high};
    p.curves.rightFlatCurves = {flatLow, flatMid, flatHigh};
    p.engine.calBorderCurve(&p.curves, cv::Rect(0, 100, 50, 800), false);
    const SpaceCurves &img = p.curves.rightImageCurves;
    const SpaceCurves &flat = p.curves.rightFlatCurves;
    ASSERT_EQ(img.size(), 5u);
    ASSERT_EQ(flat.size(), 5u);
    EXPECT_EQ(img[1][3].y, 850.0f);
    EXPECT_EQ(img[3][3].y, 150.0f);
    // Measured at column 1: eB = (900 - 800) / 2 = 50, eT = (200 - 100) / 2 = 50.
    EXPECT_FLOAT_EQ(img[0][1].y, 900.0f);
    EXPECT_FLOAT_EQ(img[4][1].y, 100.0f);
    EXPECT_FLOAT_EQ(img[0][0].y, 850.0f); // at the reference depth the offset itself
    EXPECT_FLOAT_EQ(img[0][3].y, 950.0f);
    EXPECT_FLOAT_EQ(img[4][3].y, 50.0f);
    for (int j = 0; j < 5; ++j) {
        EXPECT_FLOAT_EQ(flat[0][j].y, 750.0f);
        EXPECT_FLOAT_EQ(flat[4][j].y, 250.0f);
        EXPECT_EQ(img[0][j].x, float(j));
    }
}

// A shift is rows of the picture: the image edge curve moves by it, the flat edge curve by as
// many rows of the flat page as the page's smallest depth (here 0.85 of the reference depth)
// makes of it.
TEST(PageSpread, EdgeShiftsAboveMinusThousandOnly)
{
    struct Case
    {
        float bottom, top;
        float bottomMove, topMove; // picture rows added to the first and the last curve
    };
    const Case cases[] = {
        {-2000.0f, -2000.0f, 0.0f, 0.0f},
        {-1000.0f, -1000.0f, 0.0f, 0.0f},
        {-999.5f, -2000.0f, 999.5f, 0.0f},
        {-2000.0f, 4.0f, 0.0f, -4.0f},
        {3.0f, -999.5f, -3.0f, 999.5f},
    };
    RedLineDell engine;
    const float zr = static_cast<float>(engine.book.referenceDepth);
    for (const Case &c : cases) {
        for (bool left : {true, false}) {
            CurveLinePostion curves;
            const SpaceCurves three(3, SpaceCurve(4, SPACEPoint{1, 100, 1}));
            (left ? curves.leftImageCurves : curves.rightImageCurves) = three;
            (left ? curves.leftFlatCurves : curves.rightFlatCurves) = three;
            (left ? curves.leftDepths : curves.rightDepths) = {0.9f * zr, 0.85f * zr, 0.95f * zr, 0.88f * zr};
            (left ? curves.leftBottomShift : curves.rightBottomShift) = c.bottom;
            (left ? curves.leftTopShift : curves.rightTopShift) = c.top;
            engine.spreadLinePositonAdjust_Horizion(&curves, left);
            const SpaceCurves &image = left ? curves.leftImageCurves : curves.rightImageCurves;
            const SpaceCurves &flat = left ? curves.leftFlatCurves : curves.rightFlatCurves;
            for (int j = 0; j < 4; ++j) {
                EXPECT_FLOAT_EQ(image[0][j].y, 100.0f + c.bottomMove) << c.bottom;
                EXPECT_FLOAT_EQ(image[1][j].y, 100.0f);
                EXPECT_FLOAT_EQ(image[2][j].y, 100.0f + c.topMove) << c.top;
                EXPECT_NEAR(flat[0][j].y, 100.0f + 0.85f * c.bottomMove, 1e-3) << c.bottom;
                EXPECT_FLOAT_EQ(flat[1][j].y, 100.0f);
                EXPECT_NEAR(flat[2][j].y, 100.0f + 0.85f * c.topMove, 1e-3) << c.top;
            }
        }
    }
}

TEST(PageSpread, WholeSpreadJoinsThePages)
{
    for (int type : {0, 2}) {
        Pages p(type);
        const double zr = p.engine.book.referenceDepth;
        fillPage(&p, true, 200, 500, {1500, 1300, 1100, 900}, [zr](int j) { return zr - 0.05 * j; });
        fillPage(&p, false, 700, 480, {1500, 1300, 1100, 900}, [zr](int j) { return zr - 25 + 0.05 * j; });
        const cv::Rect rect(195, 400, 990, 1300);
        // A blank upright photo: no text line, so model lines without tilt.
        const cv::Mat photo(1728, 1300, CV_8UC3, cv::Scalar::all(255));
        const cv::Mat mask(1728, 1300, CV_8UC1, cv::Scalar(255));
        ASSERT_TRUE(p.engine.calSpaceCurveSpread(photo, mask, cv::RotatedRect(), cv::Point2f(), CenterLineInfo(),
                                                 &p.curves, rect));
        const CurveLinePostion &c = p.curves;
        for (const SpaceCurves *list : {&c.leftImageCurves, &c.rightImageCurves, &c.leftFlatCurves, &c.rightFlatCurves})
            EXPECT_EQ(list->size(), 6u) << type;
        EXPECT_EQ(c.rightFlatCurves[0][0].x, c.leftFlatCurves[0].back().x) << type;
        // Without a text line the right page takes its shifts from the outline, except on type 2;
        // the left page is never border-adjusted.
        for (float shift : {c.leftTopShift, c.leftBottomShift})
            EXPECT_EQ(shift, -2000.0f) << type;
        for (float shift : {c.rightTopShift, c.rightBottomShift}) {
            if (type == 2)
                EXPECT_EQ(shift, -2000.0f);
            else
                EXPECT_GT(shift, -1000.0f);
        }
        // Flat curves stay straight after the row smoothing of the image curves.
        for (const SpaceCurve &f : c.rightFlatCurves)
            EXPECT_EQ(f.front().y, f.back().y);
    }
}

// A page ending short of the book's outline at its outer side (cut there by the bevel cut, the edge
// cut's narrower box or the common window of the curves, or traced short) still reaches the outline:
// its curves go on, flat, to the outline's side; a page within a few columns of it is left as it is.
TEST(PageSpread, PagesEndingShortReachTheOutlinesOuterSides)
{
    for (int type : {0, 2}) {
        Pages p(type);
        const double zr = p.engine.book.referenceDepth;
        const auto flat = [zr](int) { return zr; };
        fillPage(&p, true, 300, 500, {1500, 1300, 1100, 900}, flat);
        fillPage(&p, false, 800, 497, {1500, 1300, 1100, 900}, flat);
        p.engine.photo = cv::Mat(1728, 1500, CV_8UC3, cv::Scalar::all(255));
        p.engine.scale = 1.0f;
        RedLineDell::MappedCurves m;
        m.pages = p.curves;
        m.bookMask = cv::Mat(1728, 1500, CV_8UC1, cv::Scalar(255));
        m.imageSpine = cv::Point2f(800.0f, 1050.0f);
        // The outline's sides at columns 250 and 1300: the left page ends 50 columns short of its
        // side, the right page 4.
        const cv::RotatedRect box(cv::Point2f(775.0f, 1050.0f), cv::Size2f(1050.0f, 1300.0f), 0.0f);
        ASSERT_TRUE(p.engine.mapSpread(&m, box)) << type;
        const CurveLinePostion &c = m.pages;
        ASSERT_EQ(c.leftImageCurves.size(), 6u);
        for (size_t k = 0; k < c.leftImageCurves.size(); ++k) {
            const SpaceCurve &im = c.leftImageCurves[k];
            const SpaceCurve &fl = c.leftFlatCurves[k];
            ASSERT_EQ(im.size(), 550u) << type << " " << k;
            ASSERT_EQ(fl.size(), 550u) << type << " " << k;
            EXPECT_EQ(im.front().x, 250.0f) << type << " " << k;
            // The page lies flat at the reference depth: a flat column per picture column, rows level.
            EXPECT_NEAR(fl[50].x - fl.front().x, 50.0f, 0.01f) << type << " " << k;
            EXPECT_EQ(fl.front().y, fl.back().y) << type << " " << k;
            EXPECT_NEAR(im.front().y, im[50].y, 0.01f) << type << " " << k;
        }
        EXPECT_EQ(c.leftDepths.size(), 550u) << type;
        for (const SpaceCurve &im : c.rightImageCurves) {
            EXPECT_EQ(im.size(), 497u) << type;
            EXPECT_EQ(im.back().x, 1296.0f) << type;
        }

        // A finger beside the book widens the outline past the page: the page goes on only a few
        // columns past where the book mask ends (column 270), not onto the platform out to 250.
        RedLineDell::MappedCurves held;
        held.pages = p.curves;
        held.bookMask = cv::Mat(1728, 1500, CV_8UC1, cv::Scalar(255));
        held.bookMask.colRange(0, 270).setTo(0);
        held.imageSpine = m.imageSpine;
        ASSERT_TRUE(p.engine.mapSpread(&held, box)) << type;
        for (const SpaceCurve &im : held.pages.leftImageCurves)
            EXPECT_EQ(im.front().x, static_cast<float>(270 - RedLineDell::kOutlineSlack)) << type;
    }
}

// The edge cut narrows the box the curves are searched in; the pages still reach the outline
// the finger stage found.
TEST(PageSpread, PagesReachTheOutlineBeyondTheEdgeCutsBox)
{
    Pages p(2);
    const double zr = p.engine.book.referenceDepth;
    fillPage(&p, true, 300, 500, {1500, 1300, 1100, 900}, [zr](int) { return zr; });
    fillPage(&p, false, 800, 500, {1500, 1300, 1100, 900}, [zr](int) { return zr; });
    p.engine.photo = cv::Mat(1944, 1600, CV_8UC3, cv::Scalar::all(255));
    p.engine.scale = 1.0f;
    RedLineDell::MappedCurves m;
    m.pages = p.curves;
    m.bookMask = cv::Mat(1944, 1600, CV_8UC1, cv::Scalar(255));
    m.imageSpine = m.turnCentre = cv::Point2f(800.0f, 1050.0f);
    const cv::RotatedRect cut(cv::Point2f(800.0f, 1050.0f), cv::Size2f(1000.0f, 1300.0f), 0.0f);
    const cv::RotatedRect outline(cv::Point2f(800.0f, 1050.0f), cv::Size2f(1100.0f, 1300.0f), 0.0f);
    ASSERT_TRUE(p.engine.mapSpread(&m, cut, outline));
    for (const SpaceCurve &im : m.pages.leftImageCurves)
        EXPECT_EQ(im.front().x, 250.0f);
    for (const SpaceCurve &im : m.pages.rightImageCurves)
        EXPECT_EQ(im.back().x, 1350.0f);
}


// Curves laid along their neighbours over the platform beside a cot (the outline reaches past
// the page) go back to where the book mask ends along them, to a thin rim; a cot across one
// line's end does not hold the page out. A page on the book is extended as before.
TEST(PageSpread, PagesRunningPastTheBookGoBackToIt)
{
    for (int type : {0, 2}) {
        Pages p(type);
        const double zr = p.engine.book.referenceDepth;
        const auto flat = [zr](int) { return zr; };
        fillPage(&p, true, 300, 500, {1500, 1300, 1100, 900}, flat);
        fillPage(&p, false, 800, 500, {1500, 1300, 1100, 900}, flat);
        p.engine.photo = cv::Mat(1728, 1500, CV_8UC3, cv::Scalar::all(255));
        p.engine.scale = 1.0f;
        RedLineDell::MappedCurves m;
        m.pages = p.curves;
        m.bookMask = cv::Mat(1728, 1500, CV_8UC1, cv::Scalar(255));
        m.bookMask.colRange(1260, 1500).setTo(0);
        cv::rectangle(m.bookMask, cv::Rect(1260, 1080, 240, 40), cv::Scalar(255), cv::FILLED);
        m.imageSpine = m.turnCentre = cv::Point2f(800.0f, 1050.0f);
        const cv::RotatedRect outline(cv::Point2f(800.0f, 1050.0f), cv::Size2f(1100.0f, 1300.0f), 0.0f);
        ASSERT_TRUE(p.engine.mapSpread(&m, outline)) << type;
        const CurveLinePostion &c = m.pages;
        ASSERT_EQ(c.rightImageCurves.size(), 6u) << type;
        for (size_t k = 0; k < c.rightImageCurves.size(); ++k) {
            const SpaceCurve &im = c.rightImageCurves[k];
            const SpaceCurve &fl = c.rightFlatCurves[k];
            ASSERT_EQ(im.size(), 466u) << type << " " << k;
            ASSERT_EQ(fl.size(), 466u) << type << " " << k;
            EXPECT_EQ(im.front().x, 800.0f) << type << " " << k;
            EXPECT_EQ(im.back().x, static_cast<float>(1259 + RedLineDell::kOutlineSlack)) << type << " " << k;
            EXPECT_NEAR(fl.back().x - fl.front().x, 465.0f, 0.01f) << type << " " << k;
        }
        EXPECT_EQ(c.rightDepths.size(), 466u) << type;
        for (const SpaceCurve &im : c.leftImageCurves)
            EXPECT_EQ(im.front().x, 250.0f) << type;
    }
}

} // namespace
