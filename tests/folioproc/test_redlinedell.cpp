#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "InterfaceFP.h"
#include "RedLineDell.h"
#include "VectorKernels.h"

namespace {

bool same(const cv::Mat &a, const cv::Mat &b)
{
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

cv::Mat darkGround(cv::Size size)
{
    return cv::Mat(size, CV_8UC3, cv::Scalar(8, 9, 10));
}

cv::Mat frame()
{
    return cv::Mat(240, 320, CV_8UC3, cv::Scalar(100, 100, 100));
}

struct Outputs
{
    cv::Mat spread = cv::Mat(3, 3, CV_8UC3, cv::Scalar::all(7));
    cv::Mat left = cv::Mat(3, 3, CV_8UC3, cv::Scalar::all(7));
    cv::Mat right = cv::Mat(3, 3, CV_8UC3, cv::Scalar::all(7));
    int blank[2] = {-7, -7};

    bool untouched() const
    {
        for (const cv::Mat *m : {&spread, &left, &right})
            if (!same(*m, cv::Mat(3, 3, CV_8UC3, cv::Scalar::all(7))))
                return false;
        return blank[0] == -7 && blank[1] == -7;
    }
};

void run(RedLineDell &engine, cv::Mat photo, Outputs &out, int trim = 0)
{
    engine.imageDell_N(frame(), frame(), photo, out.spread, out.left, out.right, 0, out.blank, trim, 0, false);
}

// --- narrow photos ---

TEST(RedLineDellNarrow, WidthDecidesTheRoad)
{
    for (const int width : {2499, 2500}) {
        SCOPED_TRACE(width);
        // The frames' aspect.
        cv::Mat photo = darkGround({width, width * 3 / 4});
        cv::rectangle(photo, cv::Rect(400, 300, 1500, 900), cv::Scalar(220, 225, 230), cv::FILLED);
        RedLineDell engine;
        Outputs out;
        run(engine, photo, out);
        if (width == 2499) {
            EXPECT_TRUE(engine.photo.empty());
            EXPECT_NEAR(out.spread.cols, 1500, 3);
            EXPECT_NEAR(out.spread.rows, 900, 3);
        } else {
            EXPECT_EQ(engine.photo.data, photo.data);
            EXPECT_FLOAT_EQ(engine.scale, 1728.0f / 1875);
            EXPECT_TRUE(out.untouched());
        }
    }
}

// A page turned by the angle comes out upright and cropped, its halves the left and right page.
TEST(RedLineDellNarrow, TurnedPagesComeOutUpright)
{
    struct Case
    {
        float angle;
        cv::Size expected;
    };
    // At -80 the page is turned back by +10 with its sides exchanged: a tall page.
    for (const Case c : {Case{10, {1000, 700}}, Case{-30, {1000, 700}}, Case{-80, {700, 1000}}}) {
        SCOPED_TRACE(c.angle);
        cv::Mat photo = darkGround({2000, 1500});
        const cv::RotatedRect page(cv::Point2f(1000, 760), cv::Size2f(1000, 700), c.angle);
        cv::Point2f corners[4];
        page.points(corners);
        const std::vector<cv::Point> poly(corners, corners + 4);
        cv::fillConvexPoly(photo, poly, cv::Scalar(220, 225, 230));

        RedLineDell engine;
        Outputs out;
        run(engine, photo, out);
        EXPECT_NEAR(out.spread.cols, c.expected.width, 4);
        EXPECT_NEAR(out.spread.rows, c.expected.height, 4);
        cv::Mat grey;
        cv::cvtColor(out.spread, grey, cv::COLOR_BGR2GRAY);
        // Upright: the page fills the crop up to its corners.
        EXPECT_GT(cv::countNonZero(grey > 150), 0.985 * grey.total());
        EXPECT_EQ(out.left.cols, out.spread.cols / 2);
        EXPECT_EQ(out.left.cols + out.right.cols, out.spread.cols);
        EXPECT_EQ(out.left.data, out.spread.data);
        EXPECT_EQ(out.right.data, out.spread.data + out.left.cols * 3);
        EXPECT_EQ(out.blank[0], -7);
    }
}

TEST(RedLineDellNarrow, NoWhiteRegionTakesTheLaserRoad)
{
    const cv::Mat photo = cv::Mat::zeros(1500, 2000, CV_8UC3);
    RedLineDell engine;
    Outputs out;
    run(engine, photo, out);
    EXPECT_EQ(engine.photo.data, photo.data);
    EXPECT_TRUE(out.untouched());
}

// Paper filling the frame, cut into cells by a dark grid: the largest white region is one cell, no
// page outline. The run goes on as without a white region instead of cropping out the cell.
TEST(RedLineDellNarrow, GridOverTheWholeFrameIsNoPage)
{
    cv::Mat photo(1500, 2000, CV_8UC3, cv::Scalar(225, 230, 235));
    for (int x = 40; x < photo.cols; x += 90)
        cv::line(photo, cv::Point(x, 0), cv::Point(x, photo.rows - 1), cv::Scalar::all(40), 4);
    for (int y = 30; y < photo.rows; y += 90)
        cv::line(photo, cv::Point(0, y), cv::Point(photo.cols - 1, y), cv::Scalar::all(40), 4);
    RedLineDell engine;
    Outputs out;
    run(engine, photo, out, 2);
    EXPECT_EQ(engine.photo.data, photo.data);
    EXPECT_TRUE(out.untouched());
}

// Outlines that are no book's, even as a whole spread: a card too small for any book the cameras
// hold, and one of two loose sheets, which leaves the other's print behind.
TEST(RedLineDellNarrow, NoBookGivesNoOutputs)
{
    struct Case
    {
        const char *name;
        std::vector<cv::Rect> sheets;
    };
    const Case cases[] = {
        {"card_too_small", {cv::Rect(800, 600, 320, 200)}},
        {"one_of_two_loose_sheets", {cv::Rect(60, 400, 900, 620), cv::Rect(1040, 400, 900, 620)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cv::Mat photo = darkGround({2000, 1500});
        for (const cv::Rect &sheet : c.sheets) {
            cv::rectangle(photo, sheet, cv::Scalar(220, 225, 230), cv::FILLED);
            for (int y = sheet.y + 30; y < sheet.br().y - 30; y += 24)
                cv::line(photo, cv::Point(sheet.x + 30, y), cv::Point(sheet.br().x - 30, y), cv::Scalar::all(60), 3);
        }
        RedLineDell engine;
        Outputs out;
        run(engine, photo, out);
        EXPECT_TRUE(out.untouched());
    }
}

// Real photos through the export with no laser lines in any frame (the laser failed or room light
// drowned it). A photo that is one printed grid from edge to edge has no page outline, and a page
// photographed alone has no gutter to part it at: the scan fails and the outputs stay as they
// were, never a few cells of it enlarged, nor a page cut through its lines, as the pages. An open
// book on the platform still parts at its gutter, but only with frames of the photo's own aspect
// and the size the export states.
TEST(RedLineDellNarrow, RealPhotosWithoutLaserLines)
{
    enum Form { asStored, strip, turned, upsideDown, enlarged };
    struct Case
    {
        const char *file;
        Form form;
        cv::Size frames;   // empty: the photo itself
        int gutterPercent; // where the pages part in the crop, in per cent; 0: no pages
    };
    const Case cases[] = {
        {"c/leptonica_warped_paper.jpg", asStored, {}, 0},
        {"c/leptonica_warped_sudoku.jpg", strip, {}, 0},
        {"c/leptonica_zanotti-78.jpg", asStored, {}, 0},
        {"c/leptonica_zanotti-78.jpg", turned, {}, 0},
        {"c/leptonica_zanotti-78.jpg", enlarged, {}, 0},
        {"c/leptonica_1555.007.jpg", asStored, {}, 0},
        {"c/leptonica_1555.007.jpg", turned, {}, 0},
        {"c/leptonica_binding-example.45.jpg", asStored, {}, 50},
        {"c/leptonica_binding-example.45.jpg", upsideDown, {}, 50},
        {"c/leptonica_binding-example.45.jpg", enlarged, {}, 50},
        {"c/leptonica_binding-example.45.jpg", asStored, {64, 1024}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " form " + std::to_string(c.form) + " frames " +
                     std::to_string(c.frames.width));
        const std::string path = std::string(FIXTURES_DIR) + "/real/" + c.file;
        cv::Mat photo = cv::imread(path, cv::IMREAD_COLOR);
        if (photo.empty())
            GTEST_SKIP() << "fixture absent: " << path;
        if (c.form == strip) {
            const cv::Rect middle(photo.cols / 4, photo.rows / 10, photo.cols / 3, photo.rows * 8 / 10);
            cv::resize(photo(middle).clone(), photo, cv::Size(), 4, 4, cv::INTER_CUBIC);
        } else if (c.form == turned || c.form == upsideDown) {
            cv::rotate(photo.clone(), photo, c.form == turned ? cv::ROTATE_90_CLOCKWISE : cv::ROTATE_180);
        } else if (c.form == enlarged) {
            // Still a narrow photo: at most 2499 columns.
            const double f = 2400.0 / std::max(photo.cols, photo.rows);
            cv::resize(photo.clone(), photo, cv::Size(), f, f, cv::INTER_CUBIC);
        }
        cv::Mat frames = photo;
        if (!c.frames.empty())
            cv::resize(photo, frames, c.frames, 0, 0, cv::INTER_AREA);
        Outputs out;
        const int result =
            bookSpreadWithLaser(photo, frames, frames, out.spread, out.left, out.right, 1, out.blank, 2, 1, 0);
        if (c.gutterPercent == 0) {
            EXPECT_EQ(result, -2);
            EXPECT_TRUE(out.untouched());
            continue;
        }
        ASSERT_EQ(result, 0);
        const int width = out.left.cols + out.right.cols;
        EXPECT_GE(width, photo.cols * 80 / 100);
        EXPECT_NEAR(100.0 * out.left.cols / width, c.gutterPercent, 3.0);
    }
}

// With the blank-page test on, the narrow road's halves are judged as the flat pages are.
TEST(RedLineDellNarrow, BlankFlagsOfTheHalves)
{
    cv::Mat photo = darkGround({2000, 1500});
    cv::rectangle(photo, cv::Rect(250, 300, 1500, 900), cv::Scalar(220, 225, 230), cv::FILLED);
    for (int y = 420; y < 1100; y += 24)
        cv::line(photo, cv::Point(330, y), cv::Point(940, y), cv::Scalar::all(60), 3);
    RedLineDell engine;
    Outputs out;
    engine.imageDell_N(frame(), frame(), photo, out.spread, out.left, out.right, 1, out.blank, 0, 1, false);
    ASSERT_NEAR(out.spread.cols, 1500, 3);
    EXPECT_EQ(out.blank[0], 0);
    EXPECT_EQ(out.blank[1], 1);
}

// --- frames against the photo ---

TEST(RedLineDellFrames, FramesMustFitThePhoto)
{
    struct Case
    {
        const char *name;
        cv::Size off, on, photo;
        bool fits;
    };
    // Machine type 0: 1728 working rows.
    const Case cases[] = {
        {"scanner_frames", {1600, 1200}, {1600, 1200}, {3264, 2448}, true},
        {"smallest_frames", {320, 240}, {320, 240}, {3264, 2448}, true},
        {"frames_under_240_rows", {312, 234}, {312, 234}, {3264, 2448}, false},
        {"wide_frames_on_a_four_by_three_photo", {1600, 900}, {1600, 900}, {3264, 2448}, false},
        {"laser_frame_of_another_aspect", {1600, 1200}, {1600, 900}, {3264, 2448}, false},
        {"frames_of_one_row", {200, 1}, {200, 1}, {2592, 1944}, false},
        {"strip_photo_and_frames", {3780, 300}, {3780, 300}, {3780, 300}, false},
        {"photo_of_a_quarter_of_the_working_area", {1200, 900}, {1200, 900}, {1200, 900}, true},
        {"photo_under_a_quarter_of_the_working_area", {1000, 750}, {1000, 750}, {1000, 750}, false},
    };
    RedLineDell engine;
    for (const Case &c : cases)
        EXPECT_EQ(engine.framesFitPhoto(c.off, c.on, c.photo), c.fits) << c.name;
}

TEST(RedLineDellFrames, FramesOfAnotherAspectEndTheRunUntouched)
{
    const cv::Mat photo = darkGround({2592, 1944});
    const cv::Mat wide(900, 1600, CV_8UC3, cv::Scalar::all(100));
    RedLineDell engine;
    std::vector<RedLineDell::Stage> reached;
    engine.stageProbe = [&](RedLineDell::Stage s) { reached.push_back(s); };
    Outputs out;
    engine.imageDell_N(wide, wide, photo, out.spread, out.left, out.right, 0, out.blank, 2, 1, false);
    EXPECT_TRUE(reached.empty());
    EXPECT_TRUE(out.untouched());
}

// --- laser road front end ---

TEST(RedLineDellFrontEnd, RedDiffKeepsRedOnlyWhereTheLaserShows)
{
    struct Case
    {
        int type;
        cv::Vec3b on, off;
        cv::Vec3b expected;
    };
    const Case cases[] = {
        {2, {10, 12, 230}, {14, 10, 10}, {4, 2, 255}}, // 220 x 1.2 capped
        {0, {10, 12, 230}, {14, 10, 10}, {4, 2, 220}},
        {1, {10, 12, 230}, {14, 10, 10}, {4, 2, 220}},
        {2, {10, 10, 110}, {10, 10, 10}, {0, 0, 120}},  // 100 x 1.2
        {0, {200, 200, 205}, {200, 200, 55}, {0, 0, 1}}, // not redder than green by more than 5
        {0, {200, 200, 205}, {200, 200, 106}, {0, 0, 0}}, // a rise of 99
        {0, {10, 10, 14}, {10, 10, 10}, {0, 0, 0}},       // a rise of 4 is no laser
        {0, {10, 10, 10}, {10, 10, 210}, {0, 0, 2}},      // a fall of 200
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " on " << c.on << " off " << c.off);
        RedLineDell engine;
        engine.setMachineParam(c.type);
        const cv::Mat diff = engine.calRedDiff(cv::Mat(1, 1, CV_8UC3, cv::Scalar(c.on)),
                                               cv::Mat(1, 1, CV_8UC3, cv::Scalar(c.off)));
        EXPECT_EQ(diff.at<cv::Vec3b>(0, 0), c.expected);
    }
}

TEST(RedLineDellFrontEnd, RedMaskRules)
{
    struct Case
    {
        cv::Vec3b bgr;
        bool marked;
    };
    const Case cases[] = {
        {{0, 0, 46}, true},        // red above green by 46
        {{0, 60, 46}, true},       // red above blue by 46
        {{0, 0, 45}, false},
        {{100, 100, 121}, true},   // bright and redder than both by 21
        {{100, 100, 120}, false},
        {{30, 30, 51}, false},     // redder by 21 but dark
    };
    RedLineDell engine;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bgr);
        const cv::Mat mask = engine.framsDiffDell(cv::Mat(2, 2, CV_8UC3, cv::Scalar(c.bgr)));
        EXPECT_EQ(cv::countNonZero(mask), c.marked ? 4 : 0);
    }
}

TEST(RedLineDellFrontEnd, NothingMarkedBelowTheRowLimit)
{
    const int limits[] = {1230, 1312, 1658};
    for (int type = 0; type < 3; ++type) {
        SCOPED_TRACE(type);
        RedLineDell engine;
        engine.setMachineParam(type);
        const int height = static_cast<int>(engine.book.workHeight);
        const cv::Mat mask = engine.framsDiffDell(cv::Mat(height, 3, CV_8UC3, cv::Scalar(0, 0, 200)));
        EXPECT_EQ(mask.at<uchar>(limits[type] - 1, 1), 255);
        EXPECT_EQ(cv::countNonZero(mask.rowRange(limits[type], height)), 0);
        EXPECT_EQ(cv::countNonZero(mask), limits[type] * 3);
    }
}

// Over the pixels the lasers darken, the off frame's brightness is scaled to the on frame's.
TEST(RedLineDellFrontEnd, BrightnessMatch)
{
    RedLineDell engine;
    cv::Mat off(4, 6, CV_8UC3, cv::Scalar::all(200));
    cv::Mat on(4, 6, CV_8UC3, cv::Scalar::all(150));
    on.colRange(3, 6).setTo(cv::Scalar::all(250)); // brighter: not counted
    engine.matchBrightness(off, on);
    for (int y = 0; y < off.rows; ++y)
        for (int x = 0; x < off.cols; ++x)
            ASSERT_EQ(off.at<cv::Vec3b>(y, x), cv::Vec3b(150, 150, 150)) << x << "," << y;

    // Nowhere darker with the lasers on: both sums 0, V unchanged.
    cv::Mat off2(4, 6, CV_8UC3, cv::Scalar(40, 90, 200));
    const cv::Mat before = off2.clone();
    engine.matchBrightness(off2, cv::Mat(4, 6, CV_8UC3, cv::Scalar::all(250)));
    EXPECT_TRUE(same(off2, before));
}

TEST(RedLineDellFrontEnd, WorkingSizeAndLineIntensity)
{
    RedLineDell engine;
    engine.setMachineParam(1);
    cv::Mat off(1200, 1600, CV_8UC3, cv::Scalar(120, 120, 120));
    cv::Mat on = off.clone();
    cv::line(on, cv::Point(0, 500), cv::Point(1599, 500), cv::Scalar(130, 135, 240), 3);
    const RedLineDell::LaserFrames frames = engine.laserFrames(off, on, cv::Mat(2448, 3264, CV_8UC3, cv::Scalar::all(90)));
    EXPECT_EQ(frames.workPhoto.size(), cv::Size(2048, 1536));
    EXPECT_EQ(frames.redMask.size(), cv::Size(2048, 1536));
    ASSERT_EQ(frames.lineIntensity.type(), CV_8UC1);
    EXPECT_EQ(frames.lineIntensity.size(), cv::Size(2048, 1536));
    // The line at frame row 500 lies at working row 640.
    EXPECT_EQ(frames.redMask.at<uchar>(640, 1000), 255);
    EXPECT_EQ(frames.redMask.at<uchar>(700, 1000), 0);
    EXPECT_GT(frames.lineIntensity.at<uchar>(640, 1000), 50);
    EXPECT_EQ(frames.lineIntensity.at<uchar>(700, 1000), 0);
}

// The laser light's strength is the red rise over the surface's own red, so a line keeps its
// strength across a dark letter; dark surfaces are floored at a red of 24.
TEST(RedLineDellFrontEnd, LaserLightStrengthIsRelativeToTheSurface)
{
    struct Case
    {
        int offRed, onRed, expected;
    };
    for (const Case c : {Case{160, 255, 95 * 128 / 160}, Case{160, 160, 0}, Case{160, 150, 0}, Case{40, 67, 27 * 128 / 40},
                         Case{8, 20, 12 * 128 / 24}, Case{60, 255, 255}}) {
        SCOPED_TRACE(c.offRed);
        const cv::Mat off(2, 3, CV_8UC3, cv::Scalar(30, 30, c.offRed));
        const cv::Mat on(2, 3, CV_8UC3, cv::Scalar(30, 30, c.onRed));
        const cv::Mat strength = RedLineDell::laserLightStrength(on, off);
        ASSERT_EQ(strength.type(), CV_8UC1);
        EXPECT_EQ(strength.at<uchar>(1, 2), c.expected);
    }
}

// The one-pass frame difference gives the three stages' pictures to the bit: on every colour
// whose mask test turns on the grey value (off frame black, so the difference is the on frame),
// on every pair of on and off red, and on noise frames tall enough for the mask's row limit, for
// both red rules and both kernels (AVX2 where the processor has it, SSE2).
TEST(RedLineDellFrontEnd, OnePassDifferenceEqualsTheStages)
{
    std::vector<cv::Vec3b> colours;
    for (int r = 21; r < 256; ++r)
        for (int g = std::max(r - 45, 0); g <= r - 21; ++g)
            for (int b = std::max(r - 45, 0); b <= r - 21; ++b)
                colours.emplace_back(static_cast<uchar>(b), static_cast<uchar>(g), static_cast<uchar>(r));
    colours.resize((colours.size() + 399) / 400 * 400, cv::Vec3b(0, 0, 0));
    const cv::Mat everyGreyCase = cv::Mat(colours, true).reshape(3, 400);
    cv::Mat noiseOn(2000, 37, CV_8UC3);
    cv::Mat noiseOff(2000, 37, CV_8UC3);
    cv::randu(noiseOn, cv::Scalar::all(0), cv::Scalar::all(256));
    cv::randu(noiseOff, cv::Scalar::all(0), cv::Scalar::all(256));
    // Every pair of on and off red (columns and rows), the green and blue of the on pixel mixed
    // so that the lit test goes either way.
    cv::Mat everyRedOn(256, 256, CV_8UC3);
    cv::Mat everyRedOff(256, 256, CV_8UC3);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            everyRedOn.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<uchar>((x * 7 + y) % 256),
                                                        static_cast<uchar>((x * 13 + y * 3) % 256),
                                                        static_cast<uchar>(x));
            everyRedOff.at<cv::Vec3b>(y, x) =
                cv::Vec3b(static_cast<uchar>(255 - y), static_cast<uchar>((y * 5) % 256), static_cast<uchar>(y));
        }
    const std::pair<cv::Mat, cv::Mat> frames[] = {{everyGreyCase, cv::Mat::zeros(everyGreyCase.size(), CV_8UC3)},
                                                  {noiseOn, noiseOff},
                                                  {everyRedOn, everyRedOff}};
    for (const bool avx2 : {true, false}) {
        VectorKernels::allowAvx2(avx2);
        for (const int type : {0, 2})
            for (const auto &[on, off] : frames) {
                RedLineDell engine;
                engine.setMachineParam(type);
                RedLineDell::LaserFrames one;
                engine.laserDifference(on, off, &one);
                const cv::Mat diff = engine.calRedDiff(on, off);
                EXPECT_EQ(cv::norm(one.redDiff, diff, cv::NORM_INF), 0.0) << type << avx2;
                EXPECT_EQ(cv::norm(one.redMask, engine.framsDiffDell(diff), cv::NORM_INF), 0.0) << type << avx2;
                EXPECT_EQ(cv::norm(one.lineIntensity, RedLineDell::laserLightStrength(on, off), cv::NORM_INF), 0.0)
                    << type << avx2;
            }
    }
    VectorKernels::allowAvx2(true);
}

// Frames of fewer bytes a pixel than B, G, R stop the run before they are differenced (the
// export lets none in; read at three bytes a pixel they would be read past their end).
TEST(RedLineDellFrontEnd, FramesOfAnotherTypeStopTheRun)
{
    const cv::Mat photo = darkGround({2600, 1950});
    for (const int type : {CV_8UC1, CV_8UC2, CV_16UC1})
        for (const int machine : {0, 2}) {
            RedLineDell engine;
            engine.setMachineParam(machine);
            const cv::Mat odd(240, 320, type, cv::Scalar::all(100));
            Outputs out;
            EXPECT_THROW(engine.imageDell_N(odd, frame(), photo, out.spread, out.left, out.right, 1, out.blank, 2, 0,
                                            false),
                         cv::Exception)
                << type << " " << machine;
            EXPECT_TRUE(out.untouched());
        }
}

// The row smoothing gives cv::GaussianBlur's 3x3 bytes, reflected borders included, with both
// kernels, on noise frames from one pixel up, widths around the vector steps among them.
TEST(RedLineDellFrontEnd, RowSmoothingEqualsTheGaussianBlur)
{
    const cv::Size sizes[] = {{1, 1}, {2, 1},  {1, 2},  {2, 3},  {5, 4},  {6, 7},
                              {11, 3}, {16, 9}, {21, 2}, {37, 5}, {64, 3}, {101, 4}};
    for (const bool avx2 : {true, false}) {
        VectorKernels::allowAvx2(avx2);
        for (const cv::Size size : sizes) {
            cv::Mat frame(size, CV_8UC3);
            cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(256));
            cv::Mat blurred;
            cv::GaussianBlur(frame, blurred, cv::Size(3, 3), 0.0, 0.0, cv::BORDER_REFLECT_101);
            std::vector<ushort> sums(static_cast<size_t>(size.width) * 3);
            cv::Mat rows(size, CV_8UC3);
            for (int y = 0; y < size.height; ++y) {
                const int above = cv::borderInterpolate(y - 1, size.height, cv::BORDER_REFLECT_101);
                const int below = cv::borderInterpolate(y + 1, size.height, cv::BORDER_REFLECT_101);
                RedLineDell::smoothRow(frame.ptr<uchar>(above), frame.ptr<uchar>(y), frame.ptr<uchar>(below),
                                       size.width, sums.data(), rows.ptr<uchar>(y));
            }
            EXPECT_TRUE(same(rows, blurred)) << size << avx2;
        }
    }
    VectorKernels::allowAvx2(true);
}

// The finger mask turned back is the whole mask's warp, whatever part of it is marked: fingers
// in the middle, at the picture's edge, none, and a mask marked all over.
TEST(RedLineDellFrontEnd, FingerMaskTurnsBackAsTheWholeWarp)
{
    const cv::RotatedRect box(cv::Point2f(160.5f, 121.0f), cv::Size2f(250.0f, 180.0f), -8.6f);
    const cv::Rect marks[] = {{120, 90, 30, 40}, {0, 200, 25, 40}, {300, 0, 20, 15}, {0, 0, 0, 0}, {0, 0, 320, 240}};
    for (const cv::Rect &marked : marks) {
        cv::Mat mask = cv::Mat::zeros(240, 320, CV_8UC1);
        mask(marked).setTo(255);
        const cv::Mat back = cv::getRotationMatrix2D(box.center, 8.6f, 1.0);
        cv::Mat expected;
        cv::warpAffine(mask, expected, back, mask.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
        const cv::Mat turned = RedLineDell::fingerMaskToWorking(mask, box);
        ASSERT_EQ(turned.size(), mask.size());
        EXPECT_EQ(cv::norm(turned, expected, cv::NORM_INF), 0.0) << marked;
    }
}

// --- one abort for the whole run ---

TEST(RedLineDellAbort, LateStageAbortLeavesTheOutputs)
{
    for (const RedLineDell::Stage stage :
         {RedLineDell::Stage::Fingers, RedLineDell::Stage::EdgeCut, RedLineDell::Stage::Curves}) {
        RedLineDell engine;
        std::vector<RedLineDell::Stage> reached;
        engine.stageProbe = [&](RedLineDell::Stage s) {
            reached.push_back(s);
            if (s == stage)
                throw BookRunAbort("injected");
        };
        Outputs out;
        EXPECT_THROW(run(engine, cv::Mat(1944, 2592, CV_8UC3, cv::Scalar::all(60)), out, 2), BookRunAbort);
        EXPECT_TRUE(out.untouched());
        EXPECT_EQ(reached.back(), stage);
    }
}

TEST(RedLineDellAbort, ExportReturnsFailureAndKeepsTheCallersPictures)
{
    setMachineType(0);
    cv::Mat photo(2448, 3264, CV_8UC3, cv::Scalar::all(60));
    cv::rectangle(photo, cv::Rect(600, 400, 2000, 1500), cv::Scalar(220, 220, 220), cv::FILLED);
    cv::Mat off(1200, 1600, CV_8UC3, cv::Scalar::all(100));
    cv::Mat on = off.clone();
    cv::line(on, cv::Point(0, 300), cv::Point(1599, 300), cv::Scalar(110, 115, 220), 3);
    const cv::Mat photoBefore = photo.clone();
    const cv::Mat offBefore = off.clone();
    const cv::Mat onBefore = on.clone();

    Outputs out;
    EXPECT_EQ(bookSpreadWithLaser(photo, off, on, out.spread, out.left, out.right, 0, out.blank, 2, 1, 0), -3);
    EXPECT_TRUE(same(photo, photoBefore));
    EXPECT_TRUE(same(off, offBefore));
    EXPECT_TRUE(same(on, onBefore));
    // The engine keeps its own copy, not the caller's buffers.
    EXPECT_EQ(photo.u->refcount, 1);
    EXPECT_EQ(off.u->refcount, 1);
    EXPECT_EQ(on.u->refcount, 1);
    EXPECT_EQ(out.blank[0], -7);

    EXPECT_TRUE(out.untouched());

    // A failure inside the run (a one-channel frame) is the failure code, outputs as they were.
    Outputs failed;
    const cv::Mat greyFrame(1200, 1600, CV_8UC1, cv::Scalar(100));
    EXPECT_EQ(bookSpreadWithLaser(photo, greyFrame, on, failed.spread, failed.left, failed.right, 0, failed.blank, 2,
                                  1, 0),
              -1);
    EXPECT_TRUE(failed.untouched());
    EXPECT_EQ(photo.u->refcount, 1);
}

} // namespace
