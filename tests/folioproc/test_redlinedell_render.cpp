#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "BilinearLanes.h"
#include "RedLineDell.h"
#include "VectorKernels.h"

// Flat page rendering and page finishing on drawn pictures and hand-made grids.

namespace {

// A grid of `curves` x `points` filled by f(k, j) (curve 0 the bottom one).
struct TestGrid
{
    int curves, points;
    SPACEPoint **p;
    TestGrid(int c, int n, const std::function<SPACEPoint(int, int)> &f)
        : curves(c), points(n), p(PointFUN::Init2SPACEPointPT(c, n))
    {
        for (int k = 0; k < c; ++k)
            for (int j = 0; j < n; ++j)
                p[k][j] = f(k, j);
    }
    ~TestGrid() { PointFUN::Release2SPT(curves, points, p); }
};

cv::Mat noisePhoto(int rows, int cols)
{
    cv::Mat photo(rows, cols, CV_8UC3);
    cv::randu(photo, cv::Scalar::all(0), cv::Scalar::all(256));
    return photo;
}

// A photo whose three channels all hold the column number.
cv::Mat columnPhoto(int rows, int cols)
{
    cv::Mat photo(rows, cols, CV_8UC3);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            photo.at<cv::Vec3b>(y, x) = cv::Vec3b::all(static_cast<uchar>(x));
    return photo;
}

TEST(FlatPageRendering, GridEqualToPhotoGridCopiesThePagePixelForPixel)
{
    RedLineDell engine;
    const cv::Mat photo = noisePhoto(240, 320);
    // Curves on rows 200, 120, 40 (bottom first), samples every 20 columns from column 1, so the
    // first cell reaches into the photo's 3-pixel margin. Canvas = photo shifted by (15, 7).
    const int dx = 15, dy = 7;
    const auto photoAt = [](int k, int j) {
        return SPACEPoint{1.0f + 20.0f * j, 200.0f - 80.0f * k, 0.0f};
    };
    TestGrid A(3, 15, photoAt);
    TestGrid B(3, 15, [&](int k, int j) {
        SPACEPoint q = photoAt(k, j);
        return SPACEPoint{q.x + dx, q.y + dy, 0.0f};
    });
    cv::Mat canvas(photo.rows + 40, photo.cols + 40, CV_8UC3, cv::Scalar::all(0));
    CenterLineInfo info;
    engine.bookSpread_InterPlote(photo, canvas, 3, 15, A.p, B.p, info, true);

    // Each cell draws columns (its left sample + 1) .. its right sample, rows upper .. lower - 1;
    // the last cell (photo columns 262..281) draws nothing.
    int drawn = 0;
    for (int y = 0; y < canvas.rows; ++y) {
        for (int x = 0; x < canvas.cols; ++x) {
            const int sx = x - dx, sy = y - dy;
            const bool inside = sx >= 3 && sx <= 261 && sy >= 40 && sy < 200;
            const cv::Vec3b got = canvas.at<cv::Vec3b>(y, x);
            if (inside) {
                ASSERT_EQ(got, photo.at<cv::Vec3b>(sy, sx)) << "canvas " << x << "," << y;
                ++drawn;
            } else {
                ASSERT_EQ(got, cv::Vec3b::all(0)) << "canvas " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(drawn, 259 * 160);
}

TEST(FlatPageRendering, NarrowCellsWidenOrDrawNothing)
{
    // Flat columns of the first two samples; photo columns 100, 110, 120, ... The photo value at
    // canvas column 12 tells which cell drew it: the widened one (photo 100..120) or the one
    // after an empty cell (photo 110..120).
    struct Case
    {
        float b0, b1;
        int photoColumnAt12;
    };
    for (const Case &c : {Case{11.4f, 12.6f, 103}, Case{11.2f, 11.8f, 110}}) {
        RedLineDell engine;
        const cv::Mat photo = columnPhoto(100, 250);
        const float flat[6] = {c.b0, c.b1, 15.0f, 19.0f, 25.0f, 31.0f};
        TestGrid A(2, 6, [](int k, int j) { return SPACEPoint{100.0f + 10.0f * j, 80.0f - 60.0f * k, 0.0f}; });
        TestGrid B(2, 6, [&](int k, int j) { return SPACEPoint{flat[j], 80.0f - 60.0f * k, 0.0f}; });
        cv::Mat canvas(100, 60, CV_8UC3, cv::Scalar::all(0));
        engine.bookSpread_InterPlote(photo, canvas, 2, 6, A.p, B.p, CenterLineInfo(), true);
        EXPECT_EQ(canvas.at<cv::Vec3b>(50, 12)[0], c.photoColumnAt12) << c.b0 << "/" << c.b1;
        EXPECT_EQ(canvas.at<cv::Vec3b>(50, 11), cv::Vec3b::all(0));
        // The last cell (flat 25..31) is never drawn.
        EXPECT_EQ(canvas.at<cv::Vec3b>(50, 28), cv::Vec3b::all(0));
        EXPECT_NE(canvas.at<cv::Vec3b>(50, 22), cv::Vec3b::all(0));
    }
}

// A photo whose pixel (x, y) holds (x - 256, y - 256, 0) over columns and rows 256..511: where
// the drawing read a canvas pixel from, to within a pixel (a sample is truncated).
cv::Mat positionPhoto()
{
    cv::Mat photo(600, 600, CV_8UC3, cv::Scalar::all(0));
    for (int y = 256; y < 512; ++y)
        for (int x = 256; x < 512; ++x)
            photo.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<uchar>(x - 256), static_cast<uchar>(y - 256), 0);
    return photo;
}

cv::Point2f readFrom(const cv::Mat &canvas, int x, int y)
{
    const cv::Vec3b v = canvas.at<cv::Vec3b>(y, x);
    return cv::Point2f(256.0f + v[0], 256.0f + v[1]);
}

TEST(FlatPageRendering, FractionalFlatRowsReadTheirOwnPhotoRows)
{
    // Photo curves on whole rows 480, 400, 320; flat rows 7.6 rows lower, at a fraction.
    RedLineDell engine;
    const cv::Mat photo = positionPhoto();
    const float dx = -270.0f, dy = -292.4f;
    const auto photoAt = [](int k, int j) { return SPACEPoint{280.0f + 10.0f * j, 480.0f - 80.0f * k, 0.0f}; };
    TestGrid A(3, 21, photoAt);
    TestGrid B(3, 21, [&](int k, int j) {
        const SPACEPoint q = photoAt(k, j);
        return SPACEPoint{q.x + dx, q.y + dy, 0.0f};
    });
    cv::Mat canvas(260, 260, CV_8UC3, cv::Scalar::all(0));
    engine.bookSpread_InterPlote(photo, canvas, 3, 21, A.p, B.p, CenterLineInfo(), true);
    // Rows 28 .. 187 are drawn (the flat rows 27.6 .. 187.6), each from photo row y - dy.
    int checked = 0;
    for (int y = 20; y < 200; ++y) {
        const bool drawn = y >= 28 && y <= 187;
        ASSERT_EQ(canvas.at<cv::Vec3b>(y, 100) != cv::Vec3b::all(0), drawn) << "row " << y;
        if (!drawn)
            continue;
        for (int x = 12; x < 200; x += 17) {
            const cv::Point2f from = readFrom(canvas, x, y);
            ASSERT_NEAR(from.x, x - dx, 1.0) << x << "," << y;
            ASSERT_NEAR(from.y, y - dy, 1.0) << x << "," << y;
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000);
}

TEST(FlatPageRendering, PageAngleBeyondItsErrorLeansTheOuterEdge)
{
    // The page lies at photo columns 280..480 and rows 300..470, the canvas 270 columns and 280
    // rows away from it. An angle beyond the measuring's own error leans the page's outer edge: the
    // corner it moves reads the photo about tan(angle) x page height further out, the other three
    // corners read their own photo positions. The largest angle within the error moves nothing.
    const float within = RedLineDell::kPageAngleNoise - 0.05f;
    struct Case
    {
        bool left;
        float edgeDeg;
        int moved; // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right, -1 none
    };
    const Case cases[] = {{true, 1.5f, 2},     {true, -1.5f, 0},    {false, 1.5f, 1},     {false, -1.5f, 3},
                          {true, within, -1},  {true, -within, -1}, {false, within, -1}, {false, -within, -1}};
    const float dx = -270.0f, dy = -280.0f;
    const float t = static_cast<float>(std::tan(1.5 * CV_PI / 180.0) * 170.0);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.left ? "left " : "right ") << c.edgeDeg);
        RedLineDell engine;
        const cv::Mat photo = positionPhoto();
        const auto photoAt = [](int k, int j) { return SPACEPoint{280.0f + 10.0f * j, 470.0f - 85.0f * k, 0.0f}; };
        TestGrid A(3, 21, photoAt);
        TestGrid B(3, 21, [&](int k, int j) {
            const SPACEPoint q = photoAt(k, j);
            return SPACEPoint{q.x + dx, q.y + dy, 0.0f};
        });
        CenterLineInfo info;
        (c.left ? info.leftEdgeDeg : info.rightEdgeDeg) = c.edgeDeg;
        cv::Mat canvas(260, 260, CV_8UC3, cv::Scalar::all(0));
        engine.bookSpread_InterPlote(photo, canvas, 3, 21, A.p, B.p, info, c.left);
        // The drawn corners: columns 11 and 200 (the last cell is not drawn), rows 20 and 189.
        const cv::Point corners[4] = {{11, 20}, {200, 20}, {11, 189}, {200, 189}};
        for (int i = 0; i < 4; ++i) {
            const cv::Point2f from = readFrom(canvas, corners[i].x, corners[i].y);
            const cv::Point2f own(corners[i].x - dx, corners[i].y - dy);
            if (i != c.moved) {
                EXPECT_NEAR(from.x, own.x, 1.0) << "corner " << i;
                EXPECT_NEAR(from.y, own.y, 1.0) << "corner " << i;
            } else {
                const float out = c.left ? own.x - from.x : from.x - own.x;
                EXPECT_GT(out, 0.5f * t) << "corner " << i;
                EXPECT_LT(out, 1.5f * t) << "corner " << i;
            }
        }
    }
}

TEST(FlatPageRendering, OverlappingCellsTheLaterOneOnTopAndEveryRowToTheCellsEnd)
{
    // Flat samples 10, 30, 20, 40, 50 on the lower curve (row 80): cell 10..30 (photo 100..110),
    // a backwards cell that draws nothing, then cell 20..40 (photo 120..130) over the first one's
    // right part; the upper curve at rows 20 and 27, so the two cells start on different rows.
    // Both end on row 79, neither a whole number of eight rows tall.
    RedLineDell engine;
    const cv::Mat photo = columnPhoto(120, 250);
    const float flat[5] = {10.0f, 30.0f, 20.0f, 40.0f, 50.0f};
    const float upper[5] = {20.0f, 20.0f, 27.0f, 27.0f, 27.0f};
    TestGrid A(2, 5, [&](int k, int j) { return SPACEPoint{100.0f + 10.0f * j, k ? upper[j] : 80.0f, 0.0f}; });
    TestGrid B(2, 5, [&](int k, int j) { return SPACEPoint{flat[j], k ? upper[j] : 80.0f, 0.0f}; });
    cv::Mat canvas(100, 60, CV_8UC3, cv::Scalar::all(0));
    engine.bookSpread_InterPlote(photo, canvas, 2, 5, A.p, B.p, CenterLineInfo(), true);
    for (int y = 0; y < canvas.rows; ++y) {
        for (int x = 0; x < canvas.cols; ++x) {
            const int got = canvas.at<cv::Vec3b>(y, x)[0];
            const bool first = x >= 11 && x <= 30 && y >= 20 && y < 80;
            const bool second = x >= 21 && x <= 40 && y >= 27 && y < 80;
            if (second)
                ASSERT_TRUE(got >= 120 && got <= 130) << x << "," << y << ": " << got;
            else if (first)
                ASSERT_TRUE(got >= 100 && got <= 110) << x << "," << y << ": " << got;
            else
                ASSERT_EQ(got, 0) << x << "," << y;
        }
    }
}

TEST(FlatPageRendering, DegenerateCellsDrawNothingAndStayFinite)
{
    RedLineDell engine;
    const cv::Mat photo = columnPhoto(100, 250);
    const CenterLineInfo info;
    {
        // Both curves on one flat row: no cell has a row to draw.
        TestGrid A(2, 5, [](int k, int j) { return SPACEPoint{100.0f + 10.0f * j, 80.0f - 60.0f * k, 0.0f}; });
        TestGrid B(2, 5, [](int, int j) { return SPACEPoint{10.0f + 10.0f * j, 50.0f, 0.0f}; });
        cv::Mat canvas(100, 80, CV_8UC3, cv::Scalar::all(0));
        engine.bookSpread_InterPlote(photo, canvas, 2, 5, A.p, B.p, info, true);
        EXPECT_EQ(cv::countNonZero(canvas.reshape(1)), 0);
    }
    {
        // A zero-width cell (two samples on one flat column) is skipped; widening at the last
        // sample (flat 40.5 -> 41.6) stays on it; a row of one cell draws nothing.
        const float flat[5] = {10.0f, 10.0f, 20.0f, 40.5f, 41.6f};
        TestGrid A(2, 5, [](int k, int j) { return SPACEPoint{100.0f + 10.0f * j, 80.0f - 60.0f * k, 0.0f}; });
        TestGrid B(2, 5, [&](int k, int j) { return SPACEPoint{flat[j], 80.0f - 60.0f * k, 0.0f}; });
        cv::Mat canvas(100, 80, CV_8UC3, cv::Scalar::all(0));
        engine.bookSpread_InterPlote(photo, canvas, 2, 5, A.p, B.p, info, true);
        EXPECT_EQ(canvas.at<cv::Vec3b>(50, 11)[0], 111); // photo 110 + (11 - 10) / 10 x 10
        EXPECT_EQ(canvas.at<cv::Vec3b>(50, 42), cv::Vec3b::all(0));

        TestGrid A1(2, 2, [](int k, int j) { return SPACEPoint{100.0f + 10.0f * j, 80.0f - 60.0f * k, 0.0f}; });
        TestGrid B1(2, 2, [](int k, int j) { return SPACEPoint{10.0f + 10.0f * j, 80.0f - 60.0f * k, 0.0f}; });
        cv::Mat one(100, 80, CV_8UC3, cv::Scalar::all(0));
        engine.bookSpread_InterPlote(photo, one, 2, 2, A1.p, B1.p, info, true);
        EXPECT_EQ(cv::countNonZero(one.reshape(1)), 0);
    }
    {
        // One curve: no cells at all, the run ends.
        TestGrid A(1, 5, [](int, int j) { return SPACEPoint{100.0f + 10.0f * j, 50.0f, 0.0f}; });
        cv::Mat canvas(100, 80, CV_8UC3, cv::Scalar::all(0));
        EXPECT_THROW(engine.bookSpread_InterPlote(photo, canvas, 1, 5, A.p, A.p, info, true), BookRunAbort);
    }
}

TEST(FlatPageRendering, CurledCheckerboardComesOutWithSquareSquares)
{
    // A checkerboard of 20-pixel squares on a page seen compressed and curled across: photo
    // column 50 + 300 (u / 400)^1.3 for flat column u, rows as they are.
    const auto photoX = [](double u) { return 50.0 + 300.0 * std::pow(u / 400.0, 1.3); };
    cv::Mat photo(320, 420, CV_8UC3);
    for (int y = 0; y < photo.rows; ++y)
        for (int x = 0; x < photo.cols; ++x) {
            const double u = x <= 50 ? 0.0 : 400.0 * std::pow((x - 50) / 300.0, 1.0 / 1.3);
            const bool dark = (static_cast<int>(u / 20) + static_cast<int>((y + 1000) / 20)) % 2;
            photo.at<cv::Vec3b>(y, x) = cv::Vec3b::all(dark ? 30 : 220);
        }
    RedLineDell engine;
    const int n = 201;
    TestGrid A(5, n, [&](int k, int j) {
        return SPACEPoint{static_cast<float>(photoX(2.0 * j)), 300.0f - 70.0f * k, 0.0f};
    });
    TestGrid B(5, n, [](int k, int j) { return SPACEPoint{10.0f + 2.0f * j, 300.0f - 70.0f * k, 0.0f}; });
    cv::Mat canvas(340, 440, CV_8UC3, cv::Scalar::all(0));
    engine.bookSpread_InterPlote(photo, canvas, 5, n, A.p, B.p, CenterLineInfo(), true);

    cv::Mat grey;
    cv::cvtColor(canvas, grey, cv::COLOR_BGR2GRAY);
    // Transitions between dark and light along a row and down a column.
    const auto edges = [&](bool alongRow, int at, int from, int to) {
        std::vector<int> out;
        for (int i = from + 1; i < to; ++i) {
            const int a = alongRow ? grey.at<uchar>(at, i - 1) : grey.at<uchar>(i - 1, at);
            const int b = alongRow ? grey.at<uchar>(at, i) : grey.at<uchar>(i, at);
            if ((a < 125) != (b < 125))
                out.push_back(i);
        }
        return out;
    };
    const std::vector<int> across = edges(true, 150, 20, 400);
    const std::vector<int> down = edges(false, 200, 30, 290);
    ASSERT_GE(across.size(), 10u);
    ASSERT_GE(down.size(), 10u);
    const double w = static_cast<double>(across.back() - across.front()) / (across.size() - 1);
    const double h = static_cast<double>(down.back() - down.front()) / (down.size() - 1);
    EXPECT_NEAR(w / h, 1.0, 0.02) << w << " x " << h;
    for (size_t i = 1; i < across.size(); ++i)
        EXPECT_NEAR(across[i] - across[i - 1], 20, 1) << "column " << across[i];
}

// The vector drawing must give the scalar drawing's bytes, also where it skips the widening of
// the perspective denominator (|d| >= 1/16) and where cells are keystoned hard enough for the
// denominators to pass that bound within a row.
TEST(FlatPageRendering, VectorDrawingGivesTheScalarDrawingsBytes)
{
    RedLineDell engine;
    const cv::Mat photo = noisePhoto(300, 420);
    cv::RNG rng(11);
    for (const float jitter : {0.0f, 6.0f, 25.0f}) {
        SCOPED_TRACE(jitter);
        // Photo curves narrowing toward the top (a page leaning away), each point moved at random.
        TestGrid A(6, 21, [&](int k, int j) {
            const float half = 180.0f - 28.0f * k;
            return SPACEPoint{210.0f + half * (j / 10.0f - 1.0f) + rng.uniform(-jitter, jitter),
                              285.0f - 50.0f * k + rng.uniform(-jitter, jitter), 0.0f};
        });
        TestGrid B(6, 21, [](int k, int j) { return SPACEPoint{10.0f + 20.0f * j, 300.0f - 55.0f * k, 0.0f}; });
        cv::Mat drawn[2];
        for (const bool avx2 : {true, false}) {
            VectorKernels::allowAvx2(avx2);
            drawn[avx2].create(320, 440, CV_8UC3);
            drawn[avx2].setTo(cv::Scalar::all(0));
            engine.bookSpread_InterPlote(photo, drawn[avx2], 6, 21, A.p, B.p, CenterLineInfo(), true);
        }
        VectorKernels::allowAvx2(true);
        EXPECT_GT(cv::countNonZero(drawn[0].reshape(1)), 100000);
        EXPECT_EQ(cv::norm(drawn[0], drawn[1], cv::NORM_INF), 0.0);
    }
}

#if defined(__x86_64__)
// BilinearLanes::sample on eight positions; lanes outside `active` get positions far outside the
// picture (or NaN), which they must not read.
__attribute__((target("avx2"))) std::array<uint32_t, 8> sampleLanes(const cv::Mat &photo, const float *x,
                                                                     const float *y, unsigned active)
{
    alignas(32) int on[8];
    for (int i = 0; i < 8; ++i)
        on[i] = (active >> i & 1u) ? -1 : 0;
    alignas(32) std::array<uint32_t, 8> out;
    _mm256_store_si256(reinterpret_cast<__m256i *>(out.data()),
                       BilinearLanes::sample(photo, _mm256_loadu_ps(x), _mm256_loadu_ps(y),
                                             _mm256_load_si256(reinterpret_cast<const __m256i *>(on))));
    return out;
}

TEST(FlatPageRendering, EightLaneSamplerGivesTheScalarSamplersBytes)
{
    if (!__builtin_cpu_supports("avx2"))
        GTEST_SKIP() << "no AVX2";
    struct Case
    {
        int rows, cols;
        bool padded; // a view into a wider picture: rows longer than the pixels
    };
    cv::RNG rng(39);
    for (const Case &c : {Case{4, 3, false}, Case{7, 17, false}, Case{40, 33, true}, Case{64, 64, false},
                          Case{9, 1001, true}}) {
        cv::Mat whole(c.rows, c.cols + (c.padded ? 5 : 0), CV_8UC3);
        rng.fill(whole, cv::RNG::UNIFORM, 0, 256);
        const cv::Mat photo = whole.colRange(0, c.cols);
        ASSERT_TRUE(BilinearLanes::fits(photo));
        // Whole part anywhere the sampler may read from, both ends included; fractions 0, just
        // above 0, just below 1, one half and random.
        const auto position = [&](int last) {
            const int at = rng.uniform(0, 4) == 0 ? (rng.uniform(0, 2) ? 0 : last) : rng.uniform(0, last + 1);
            const float w = static_cast<float>(at);
            switch (rng.uniform(0, 5)) {
            case 0: return w;
            case 1: return std::nextafter(w, 1e9f);
            case 2: return std::nextafter(w + 1.0f, 0.0f);
            case 3: return w + 0.5f;
            default: return w + rng.uniform(0.0f, 1.0f);
            }
        };
        const float far[4] = {1e9f, -1e9f, std::numeric_limits<float>::quiet_NaN(), static_cast<float>(c.rows + 7)};
        for (int round = 0; round < 400; ++round) {
            float x[8], y[8];
            const unsigned active = round == 0 ? 0xffu : static_cast<unsigned>(rng.uniform(0, 256));
            for (int i = 0; i < 8; ++i) {
                x[i] = position(c.cols - 3);
                y[i] = position(c.rows - 2);
                if (!(active >> i & 1u))
                    y[i] = far[rng.uniform(0, 4)];
            }
            const std::array<uint32_t, 8> got = sampleLanes(photo, x, y, active);
            for (int i = 0; i < 8; ++i) {
                cv::Vec3b want(0, 0, 0);
                if (active >> i & 1u)
                    ImageDellFun1::sampleBilinear(photo, x[i], y[i], want);
                const uint32_t bytes = want[0] | want[1] << 8 | want[2] << 16;
                ASSERT_EQ(got[i], bytes) << c.rows << "x" << c.cols << " lane " << i << " at " << x[i] << ","
                                         << y[i];
            }
        }
    }
}
#endif

// Two flat pages of `curves` curves over columns [0, 200) and [200, 400) of a 300 x 500 photo.
CurveLinePostion flatSpread(int points)
{
    CurveLinePostion c;
    const auto page = [&](float first, SpaceCurves *image, SpaceCurves *flat) {
        for (int k = 0; k < 3; ++k) {
            SpaceCurve curve;
            for (int j = 0; j < points; ++j)
                curve.push_back(SPACEPoint{first + 200.0f * j / (points - 1), 260.0f - 100.0f * k, 0.0f});
            image->push_back(curve);
            flat->push_back(curve);
        }
    };
    page(20.0f, &c.leftImageCurves, &c.leftFlatCurves);
    page(220.0f, &c.rightImageCurves, &c.rightFlatCurves);
    return c;
}

TEST(FlatPageRendering, DegenerateLayoutsEndTheRunWithOutputsUntouched)
{
    struct Case
    {
        const char *what;
        std::function<void(CurveLinePostion *)> spoil;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"curves of different lengths", [](CurveLinePostion *c) { c->leftImageCurves[1].pop_back(); }},
        {"flat curve shorter", [](CurveLinePostion *c) { c->rightFlatCurves[2].pop_back(); }},
        {"no right page", [](CurveLinePostion *c) { c->rightImageCurves.clear(); }},
        {"huge canvas", [](CurveLinePostion *c) { c->rightFlatCurves[0].back().x = 1e8f; }},
        {"canvas not finite", [&](CurveLinePostion *c) { c->leftFlatCurves[0][0].y = nan; }},
        {"inverted canvas columns", [](CurveLinePostion *c) { c->leftFlatCurves[0][0].x = 1e6f; }},
    };
    const cv::Mat photo = noisePhoto(300, 500);
    for (const Case &c : cases) {
        RedLineDell engine;
        engine.scale = 1.0f;
        CurveLinePostion curves = flatSpread(21);
        c.spoil(&curves);
        const cv::Mat mark(1, 1, CV_8UC3, cv::Scalar::all(9));
        cv::Mat full = mark, left = mark, right = mark;
        int blank[2] = {7, 7};
        EXPECT_THROW(engine.bookSpread(photo, curves, CenterLineInfo(), full, left, right, 1, blank, 0),
                     BookRunAbort)
            << c.what;
        EXPECT_EQ(full.data, mark.data);
        EXPECT_EQ(blank[0], 7);
    }
    // The unspoilt spread is rendered: both pages at the photo's scale.
    RedLineDell engine;
    engine.scale = 1.0f;
    cv::Mat full, left, right;
    int blank[2] = {7, 7};
    engine.bookSpread(photo, flatSpread(21), CenterLineInfo(), full, left, right, 2, blank, 0);
    EXPECT_FALSE(full.empty());
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(blank[0], 7);
}

// Drawn from an upright photo turned only where the cells read, a page comes out as drawn from
// the photo turned whole, wherever its edges fall against the parts the photo is turned in; a
// cell whose map folds over (its upper curve dips under the lower one) cannot bound its reads
// and has the whole photo turned. The spread's outputs likewise.
TEST(FlatPageRendering, PhotoTurnedWhereReadDrawsAsTheWholeTurn)
{
    cv::Mat photo = noisePhoto(340, 540);
    cv::GaussianBlur(photo, photo, cv::Size(3, 3), 0);
    const cv::Point2f pivot(270.0f, 170.0f);
    const auto upright = [&] { return UprightPhoto(photo, pivot, 2.0f, -1.5f, 270); };
    const cv::Mat whole = upright().whole();
    RedLineDell engine;
    engine.scale = 1.0f;
    for (int shift = 0; shift <= 32; ++shift) {
        const bool fold = shift == 32;
        TestGrid A(3, 21, [&](int k, int j) {
            const float y = 260.0f - 100.0f * k + static_cast<float>(6.0 * std::sin(0.3 * j)) + 3.0f * k;
            const bool dip = fold && k == 1 && j == 5;
            return SPACEPoint{43.0f + 9.0f * j + (fold ? 0 : shift), dip ? 320.0f : y + (fold ? 0 : shift), 0.0f};
        });
        TestGrid B(3, 21, [](int k, int j) { return SPACEPoint{10.0f + 10.0f * j, 280.0f - 100.0f * k, 0.0f}; });
        cv::Mat want(300, 240, CV_8UC3, cv::Scalar::all(0)), got = want.clone();
        engine.bookSpread_InterPlote(whole, want, 3, 21, A.p, B.p, CenterLineInfo(), true);
        UprightPhoto lazy = upright();
        engine.bookSpread_InterPlote(lazy, got, 3, 21, A.p, B.p, CenterLineInfo(), true);
        EXPECT_EQ(cv::norm(got, want, cv::NORM_INF), 0.0) << (fold ? "folded" : "shift ") << shift;
        if (fold) {
            EXPECT_EQ(cv::norm(lazy.picture(), whole, cv::NORM_INF), 0.0);
        }
    }

    CurveLinePostion curves = flatSpread(21);
    for (SpaceCurves *image : {&curves.leftImageCurves, &curves.rightImageCurves})
        for (SpaceCurve &c : *image)
            for (SPACEPoint &p : c)
                p.y += static_cast<float>(6.0 * std::sin(0.03 * p.x));
    cv::Mat want, got, left, right;
    int blank[2] = {0, 0};
    engine.bookSpread(whole, curves, CenterLineInfo(), want, left, right, 1, blank, 0);
    UprightPhoto lazy = upright();
    engine.bookSpread(lazy, curves, CenterLineInfo(), got, left, right, 1, blank, 0);
    ASSERT_FALSE(want.empty());
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(cv::norm(got, want, cv::NORM_INF), 0.0);
}

// --- finishing ---

TEST(PageFinishing, CanvasRowsLoseTheirDarkMargins)
{
    struct Case
    {
        const char *what;
        std::function<void(cv::Mat)> paint;
        int start, endFromBottom;
    };
    const int R = 300;
    const std::vector<Case> cases = {
        {"no dark rows", [](cv::Mat) {}, 13, 13},
        {"last five rows black", [](cv::Mat g) { g.rowRange(R - 5, R).setTo(0); }, 13, 16},
        {"grey 200 at the top", [](cv::Mat g) { g.rowRange(0, 9).setTo(200); }, 19, 13},
        {"grey 200 at the bottom", [](cv::Mat g) { g.rowRange(R - 9, R).setTo(200); }, 13, 13},
        {"black top rows", [](cv::Mat g) { g.rowRange(0, 6).setTo(0); }, 16, 13},
        {"92 of 99 dark is not dark", [](cv::Mat g) { g.rowRange(R - 5, R).colRange(0, 92).setTo(0); }, 13, 13},
        {"93 of 99 dark is dark", [](cv::Mat g) { g.rowRange(R - 5, R).colRange(6, 99).setTo(0); }, 13, 16},
    };
    for (const Case &c : cases) {
        cv::Mat grey(R, 100, CV_8UC1, cv::Scalar(180));
        c.paint(grey);
        const cv::Range r = RedLineDell::canvasRowRange(grey);
        EXPECT_EQ(r.start, c.start) << c.what;
        EXPECT_EQ(r.end, R - c.endFromBottom) << c.what;
    }
}

TEST(PageFinishing, PageBorderTakesOnlyShortDarkRuns)
{
    struct Case
    {
        int darkTop, darkBottom; // rows dark at each end
        int first, last;         // expected rows
    };
    for (const Case &c : {Case{100, 0, 0, 999}, Case{5, 0, 4, 999}, Case{0, 6, 0, 994}, Case{0, 100, 0, 999},
                          Case{0, 0, 0, 999}}) {
        cv::Mat grey(1000, 60, CV_8UC1, cv::Scalar(150));
        grey.rowRange(0, c.darkTop).setTo(10);
        grey.rowRange(1000 - c.darkBottom, 1000).setTo(10);
        int rows[2] = {0, 999};
        RedLineDell::getPageBlackBorder(grey, rows);
        EXPECT_EQ(rows[0], c.first) << c.darkTop << "/" << c.darkBottom;
        EXPECT_EQ(rows[1], c.last) << c.darkTop << "/" << c.darkBottom;
    }
}

// A 600 x 900 canvas of paper with text on the left page (columns 10..389), the spine at 400.
cv::Mat paperCanvas(bool textRight)
{
    cv::Mat canvas(600, 900, CV_8UC3, cv::Scalar(235, 238, 240));
    for (int y = 120; y < 480; y += 30) {
        cv::putText(canvas, "lorem ipsum dolor", cv::Point(40, y), cv::FONT_HERSHEY_SIMPLEX, 0.9,
                    cv::Scalar(20, 20, 20), 2);
        if (textRight)
            cv::putText(canvas, "sit amet consectetur", cv::Point(440, y), cv::FONT_HERSHEY_SIMPLEX, 0.9,
                        cv::Scalar(20, 20, 20), 2);
    }
    return canvas;
}

TEST(PageFinishing, PagesSplitAtTheSpineShareOneSize)
{
    RedLineDell engine;
    cv::Mat canvas = paperCanvas(true);
    // Crop rows [13, 587), columns [10, 889); the left page's top five crop rows black.
    canvas(cv::Range(13, 18), cv::Range(0, 400)).setTo(0);
    cv::Mat full, left, right;
    int blank[2] = {7, 7};
    engine.finishSpread(canvas.clone(), 400.0f, full, left, right, 2, blank, 3);
    EXPECT_TRUE(full.empty());
    // Left 380 columns, rows [11, 566); right 479 columns, rows [7, 566): both 479 x 559.
    ASSERT_EQ(left.size(), cv::Size(479, 559));
    ASSERT_EQ(right.size(), cv::Size(479, 559));
    EXPECT_EQ(blank[0], 7); // whiteTest 2: no test
    EXPECT_EQ(blank[1], 7);

    cv::Mat l2, r2;
    engine.finishSpread(canvas.clone(), 400.0f, full, l2, r2, 1, blank, 0);
    EXPECT_TRUE(l2.empty());
    ASSERT_EQ(full.size(), cv::Size(958, 559));
    EXPECT_EQ(cv::norm(full.colRange(479, 958), right, cv::NORM_INF), 0.0);
    EXPECT_EQ(blank[0], 0);
    EXPECT_EQ(blank[1], 0);
}

TEST(PageFinishing, BlankTestFlagsOnlyTheEmptyPage)
{
    RedLineDell engine;
    cv::Mat full, left, right;
    int blank[2] = {7, 7};
    engine.finishSpread(paperCanvas(false), 400.0f, full, left, right, 1, blank, 1);
    EXPECT_EQ(blank[0], 0);
    EXPECT_EQ(blank[1], 1);

    // Pages too small for the test band keep flag 0 rather than failing the run.
    cv::Mat small = paperCanvas(false)(cv::Range(0, 220), cv::Range(0, 900)).clone();
    blank[0] = blank[1] = 7;
    right.release();
    engine.finishSpread(small, 400.0f, full, left, right, 1, blank, 1);
    EXPECT_EQ(blank[0], 0);
    EXPECT_EQ(blank[1], 0);
    EXPECT_FALSE(right.empty());
}

TEST(PageFinishing, ImpossibleCropsEndTheRun)
{
    RedLineDell engine;
    const cv::Mat mark(1, 1, CV_8UC3);
    struct Case
    {
        const char *what;
        cv::Mat canvas;
        float spine;
    };
    const std::vector<Case> cases = {
        {"spine left of the crop", paperCanvas(true), 19.0f},
        {"spine right of the crop", paperCanvas(true), 885.0f},
        {"spine not finite", paperCanvas(true), std::numeric_limits<float>::quiet_NaN()},
        {"canvas too low to crop", paperCanvas(true).rowRange(0, 20).clone(), 400.0f},
        {"page rows empty", paperCanvas(true).rowRange(0, 40).clone(), 400.0f},
    };
    for (const Case &c : cases) {
        cv::Mat full = mark, left = mark, right = mark;
        int blank[2] = {7, 7};
        EXPECT_THROW(engine.finishSpread(c.canvas, c.spine, full, left, right, 1, blank, 0), BookRunAbort) << c.what;
        EXPECT_EQ(full.data, mark.data) << c.what;
        EXPECT_EQ(blank[0], 7) << c.what;
    }
}

} // namespace
