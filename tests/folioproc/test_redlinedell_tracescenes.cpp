#include <filesystem>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "InterfaceFP.h"
#include "RedLineDell.h"

// The laser curves of the rendered scenes against the true laser rows, run as the laser road
// runs them (front end, finger detection and erasing, no edge cut, tracing); the same without
// the top line; and the real laser frames, which have only two lines.

namespace {

const std::string kScenes = std::string(FIXTURES_DIR) + "/synthetic-books/";
const std::string kReal = std::string(FIXTURES_DIR) + "/real/g/";

struct Scene
{
    std::string name;
    int machine = 0;
    bool cot = false;
    nlohmann::json truth;
    cv::Mat photo, off, on;
};

// The laser scenes of the fixture set, named rather than read at registration: reading files
// then would disturb the heap accounting of tests that run after it in the same process.
const char *const kLaserScenes[] = {"m0-flat",      "m0-curl-bare", "m0-curl-cot", "m1-flat-tilt",
                                    "m1-curl-bare", "m1-blank-right", "m1-two-fingers", "m2-curl",
                                    "m2-curl-bare", "m2-curl-cot"};

Scene loadScene(const std::string &name)
{
    Scene s;
    s.name = name;
    std::ifstream in(kScenes + name + "/truth.json");
    s.truth = nlohmann::json::parse(in);
    s.machine = s.truth["machine"].get<int>();
    s.cot = s.truth["options"]["fingers"].get<std::string>() == "cot";
    s.photo = cv::imread(kScenes + name + "/photo.jpg", cv::IMREAD_COLOR);
    s.off = cv::imread(kScenes + name + "/off.jpg", cv::IMREAD_COLOR);
    s.on = cv::imread(kScenes + name + "/on.jpg", cv::IMREAD_COLOR);
    return s;
}

struct Traced
{
    std::vector<std::vector<cv::Point>> curves;
    BookHorizionLineInfo info[4];
    int searchRows[4] = {-1, -1, -1, -1};
    int bands = 0;
    cv::RotatedRect box;
    cv::Mat fingers; // the finger mask in the working frame
};

// The laser road's trace without the edge cut, the search rows worked out beside it on a copy
// of the erased mask before the curves are traced.
Traced trace(int machine, bool cot, const cv::Mat &off, const cv::Mat &on, const cv::Mat &photoIn)
{
    RedLineDell engine;
    engine.setMachineParam(machine);
    RedLineDell::LaserTrace r =
        engine.trace(off.clone(), on.clone(), photoIn.clone(), 0, cot, RedLineDell::Stage::EdgeCut);
    Traced t;
    t.box = r.bookBox;
    t.fingers = r.fingers;

    cv::Mat searchMask = r.frames.redMask.clone();
    if (machine == 2)
        engine.redMaskPeakLines(r.frames.redDiff, searchMask);
    engine.imageHelper.erodeOperal(searchMask, 10, 5);
    t.bands = engine.book.calRedLineVerticalSearchPs(searchMask, t.box, t.searchRows);

    engine.traceCurves(&r);
    t.curves = RedLineDell::curvePoints(r.curves);
    std::copy(std::begin(r.lineInfo), std::end(r.lineInfo), t.info);
    return t;
}

struct LineError
{
    int compared = 0;
    int missing = 0;
    double mean = 0.0;
    double max = 0.0;
    int worstX = -1;
};

// Errors at the true points; `inset` skips that many true points at each end of the visible
// line (where a page edge cuts it), and with `fingers` points under the finger mask are skipped.
LineError compare(const std::vector<cv::Point> &curve, const nlohmann::json &truthLine, int inset = 0,
                  const cv::Mat &fingers = cv::Mat())
{
    LineError e;
    double sum = 0.0;
    const int count = static_cast<int>(truthLine.size());
    for (int j = inset; j < count - inset; ++j) {
        const auto &p = truthLine[j];
        const int x = static_cast<int>(std::lround(p[0].get<double>()));
        const double y = p[1].get<double>();
        if (!fingers.empty()) {
            const cv::Point at(std::clamp(x, 0, fingers.cols - 1),
                               std::clamp(static_cast<int>(std::lround(y)), 0, fingers.rows - 1));
            if (fingers.at<uchar>(at) > 100)
                continue;
        }
        const int i = curve.empty() ? -1 : x - curve.front().x;
        if (i < 0 || i >= static_cast<int>(curve.size()) || curve[i].y < 0) {
            ++e.missing;
            continue;
        }
        const double d = std::abs(curve[i].y - y);
        sum += d;
        if (d > e.max) {
            e.max = d;
            e.worstX = x;
        }
        ++e.compared;
    }
    e.mean = e.compared ? sum / e.compared : 0.0;
    return e;
}

// Where a row of the working image crosses the left and right side of the true book box.
std::pair<double, double> truthSides(const nlohmann::json &b, double row)
{
    const cv::RotatedRect box(cv::Point2f(b[0].get<float>(), b[1].get<float>()),
                              cv::Size2f(b[2].get<float>(), b[3].get<float>()), b[4].get<float>());
    cv::Point2f p[4];
    box.points(p);
    double left = 1e9;
    double right = -1e9;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f a = p[i];
        const cv::Point2f c = p[(i + 1) % 4];
        if ((a.y - row) * (c.y - row) > 0 || a.y == c.y)
            continue;
        const double x = a.x + (row - a.y) * (c.x - a.x) / (c.y - a.y);
        left = std::min(left, x);
        right = std::max(right, x);
    }
    return {left, right};
}

class TracedScene : public testing::TestWithParam<const char *>
{
public:
    // The rendered scenes are read in place; without them there is nothing to check.
    void SetUp() override
    {
        if (!std::filesystem::is_directory(kScenes)) GTEST_SKIP() << "fixtures absent: " << kScenes;
    }
};

TEST_P(TracedScene, FourCurvesOnTheTrueLaserRows)
{
    const Scene s = loadScene(GetParam());
    ASSERT_FALSE(s.photo.empty() || s.off.empty() || s.on.empty());
    const Traced t = trace(s.machine, s.cot, s.off, s.on, s.photo);
    const auto &estimate = s.truth["laser"]["row_search_estimate"];

    EXPECT_EQ(t.bands, 4);
    ASSERT_EQ(t.curves.size(), 4u);
    // A line the fingers cut: its visible span falls short of the longest line's by columns.
    double longestSpan = 0;
    for (const auto &line : s.truth["laser"]["curves_working"].items())
        longestSpan = std::max(longestSpan, line.value().back()[0].get<double>() - line.value().front()[0].get<double>());
    for (int line = 0; line < 4; ++line) {
        const std::vector<cv::Point> &curve = t.curves[3 - line];
        const BookHorizionLineInfo &info = t.info[line];
        const nlohmann::json &truthLine = s.truth["laser"]["curves_working"][std::to_string(line)];
        const LineError e = compare(curve, truthLine);
        const LineError inner = compare(curve, truthLine, 2, t.fingers);
        const double expectedRow = estimate["lines"][std::to_string(line)]["search_row"].get<double>();
        const auto sides = truthSides(estimate["book_box"], t.searchRows[line]);
        std::cout << std::fixed << std::setprecision(2) << s.name << " line " << line << ": mean " << e.mean
                  << " max " << e.max << " at x " << e.worstX << " over " << e.compared << " (missing " << e.missing << "), search row "
                  << t.searchRows[line] << " truth " << expectedRow << ", sides " << info.xLeft << ".." << info.xRight
                  << " truth " << sides.first << ".." << sides.second << ", longGaps " << info.longGaps << "\n";
        SCOPED_TRACE(line);
        EXPECT_TRUE(info.valid);
        EXPECT_EQ(static_cast<int>(curve.size()), info.xRight - info.xLeft);
        EXPECT_GT(e.compared, 100);
        EXPECT_EQ(e.missing, 0);
        EXPECT_LE(e.mean, 1.5);
        // Within 4 rows everywhere but at the two outermost true points of each end (every 8th
        // column) and under the finger mask: there the line was erased and its rows repaired
        // from the neighbour's traced (lower-edge) rows, which the centring cannot move.
        EXPECT_LE(inner.max, 4.0);
        EXPECT_LE(e.max, 8.0);
        EXPECT_NEAR(t.searchRows[line], expectedRow, 8.0);
        EXPECT_NEAR(info.xLeft, sides.first, 12.0);
        EXPECT_NEAR(info.xRight, sides.second, 12.0);
        const double span = truthLine.back()[0].get<double>() - truthLine.front()[0].get<double>();
        EXPECT_EQ(info.longGaps, longestSpan - span > 200);
    }
}

// The top line taken out of the laser frame (its rows copied from the plain frame): three bands,
// the top line rebuilt from lines 3 and 2.
TEST(TracedSceneVariants, TopLineMissingIsRebuiltFromTheLinesBelow)
{
    if (!std::filesystem::is_directory(kScenes)) GTEST_SKIP() << "fixtures absent: " << kScenes;
    const Scene s = loadScene("m1-flat-tilt");
    ASSERT_FALSE(s.photo.empty() || s.off.empty() || s.on.empty());
    // Working rows of line 0 to frame rows, with a margin for the line's width.
    const double toFrame = s.off.rows / s.truth["images"]["working"][1].get<double>();
    double top = 1e9;
    double bottom = -1e9;
    for (const auto &p : s.truth["laser"]["curves_working"]["0"]) {
        top = std::min(top, p[1].get<double>());
        bottom = std::max(bottom, p[1].get<double>());
    }
    const int from = static_cast<int>((top - 40) * toFrame);
    const int to = static_cast<int>((bottom + 40) * toFrame);
    cv::Mat on = s.on.clone();
    s.off.rowRange(from, to).copyTo(on.rowRange(from, to));

    const Traced t = trace(s.machine, s.cot, s.off, on, s.photo);
    EXPECT_EQ(t.bands, 3);
    EXPECT_EQ(t.searchRows[0], -1);
    EXPECT_FALSE(t.info[0].valid);
    EXPECT_FALSE(t.info[0].withinBook);
    ASSERT_EQ(t.curves.size(), 4u);
    const auto &a = t.curves[0];
    const auto &b = t.curves[1];
    const auto &rebuilt = t.curves[3];
    ASSERT_EQ(rebuilt.size(), std::min(a.size(), b.size()));
    for (size_t i = 0; i < rebuilt.size(); ++i)
        ASSERT_EQ(rebuilt[i], cv::Point((a[i].x + b[i].x) / 2, (a[i].y + b[i].y) / 2)) << i;
    EXPECT_EQ(t.info[0].xLeft, (t.info[3].xLeft + t.info[2].xLeft) / 2);
    EXPECT_EQ(t.info[0].xRight, (t.info[3].xRight + t.info[2].xRight) / 2);
    // Lines 1 to 3 still traced on their true rows.
    for (int line = 1; line < 4; ++line) {
        const LineError e = compare(t.curves[3 - line], s.truth["laser"]["curves_working"][std::to_string(line)]);
        EXPECT_LE(e.mean, 1.5) << line;
    }
}

// Real frames of another scanner: two laser lines on a dark room, a black plain frame. The red
// mask shows both lines, but two bands are too few: no curve, no crash.
TEST(TracedSceneVariants, RealFramesWithTwoLinesGiveNoCurve)
{
    const cv::Mat plain = cv::imread(kReal + "laser_background.jpg", cv::IMREAD_COLOR);
    for (const char *name : {"laser_003.jpg", "laser_004.jpg"}) {
        SCOPED_TRACE(name);
        const cv::Mat laser = cv::imread(kReal + name, cv::IMREAD_COLOR);
        if (laser.empty() || plain.empty())
            GTEST_SKIP() << "real laser frames missing in " << kReal;
        RedLineDell engine;
        engine.setMachineParam(1);
        const RedLineDell::LaserFrames frames = engine.laserFrames(plain.clone(), laser.clone(), laser.clone());
        // Row profile of the mask over the middle half of the columns: two runs of lit rows,
        // 16 unlit rows or more apart.
        const cv::Mat middle = frames.redMask.colRange(frames.redMask.cols / 4, frames.redMask.cols * 3 / 4);
        int runs = 0;
        int lastLit = -1000;
        for (int y = 0; y < middle.rows; ++y) {
            if (cv::countNonZero(middle.row(y)) <= middle.cols / 20)
                continue;
            if (y - lastLit > 16)
                ++runs;
            lastLit = y;
        }
        EXPECT_EQ(runs, 2);

        const Traced t = trace(1, false, plain, laser, laser);
        EXPECT_LT(t.bands, 3);
        EXPECT_TRUE(t.curves.empty());
    }
}

// The plain frame given as the laser frame: no laser light, no curve; the run stops before the
// mapping and the export reports failure without touching the page flags.
TEST(TracedSceneVariants, PlainFrameAsLaserFrameFindsNoCurve)
{
    if (!std::filesystem::is_directory(kScenes)) GTEST_SKIP() << "fixtures absent: " << kScenes;
    const Scene s = loadScene("m0-flat");
    ASSERT_FALSE(s.photo.empty() || s.off.empty());
    RedLineDell engine;
    engine.setMachineParam(0);
    std::vector<RedLineDell::Stage> reached;
    engine.stageProbe = [&](RedLineDell::Stage stage) { reached.push_back(stage); };
    const cv::Mat marker(3, 3, CV_8UC3, cv::Scalar::all(7));
    cv::Mat spread = marker.clone(), left = marker.clone(), right = marker.clone();
    int blank[2] = {-7, -7};
    engine.imageDell_N(s.off.clone(), s.off.clone(), s.photo.clone(), spread, left, right, 0, blank, 2, 1, false);
    ASSERT_FALSE(reached.empty());
    EXPECT_EQ(reached.back(), RedLineDell::Stage::Curves);
    for (const cv::Mat *m : {&spread, &left, &right})
        EXPECT_EQ(cv::norm(*m, marker, cv::NORM_INF), 0);
    EXPECT_EQ(blank[0], -7);
    EXPECT_EQ(blank[1], -7);

    setMachineType(0);
    cv::Mat whole, l, r;
    int flags[2] = {-7, -7};
    EXPECT_LT(bookSpreadWithLaser(s.photo, s.off, s.off, whole, l, r, 0, flags, 2, 1, 0), 0);
    EXPECT_EQ(flags[0], -7);
    EXPECT_EQ(flags[1], -7);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TracedScene, testing::ValuesIn(kLaserScenes),
                         [](const testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param;
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
