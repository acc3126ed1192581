#include <filesystem>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "RedLineDell.h"

// The curve conversion and the spine detection on the rendered scenes: depths along the true
// and the traced laser rows against the pages' plateau heights, the spine against the true fold.

namespace {

const std::string kScenes = std::string(FIXTURES_DIR) + "/synthetic-books/";

struct Scene
{
    nlohmann::json truth;
    cv::Mat photo, off, on;
};

Scene loadScene(const std::string &name)
{
    Scene s;
    std::ifstream in(kScenes + name + "/truth.json");
    s.truth = nlohmann::json::parse(in);
    s.photo = cv::imread(kScenes + name + "/photo.jpg", cv::IMREAD_COLOR);
    s.off = cv::imread(kScenes + name + "/off.jpg", cv::IMREAD_COLOR);
    s.on = cv::imread(kScenes + name + "/on.jpg", cv::IMREAD_COLOR);
    return s;
}

struct Traced
{
    RedLineDell::LaserCurves traced;
    std::vector<std::vector<cv::Point>> curves; // traced's points
    cv::Mat workPhoto;
    cv::Mat fingers; // in the working frame
};

// The laser road's trace without the edge cut; the engine's photo is the refilled copy.
Traced trace(RedLineDell &engine, const Scene &s)
{
    const bool cot = s.truth["options"]["fingers"].get<std::string>() == "cot";
    RedLineDell::LaserTrace r = engine.trace(s.off.clone(), s.on.clone(), s.photo.clone(), 0, cot);
    Traced t;
    t.traced = std::move(r.curves);
    t.curves = RedLineDell::curvePoints(t.traced);
    t.workPhoto = r.frames.workPhoto;
    t.fingers = r.fingers;
    return t;
}

// The true spine in working pixels (photo pixel centres scaled).
struct Spine
{
    cv::Point2d head, tail;
    double xAt(double row) const { return tail.x + (row - tail.y) * (head.x - tail.x) / (head.y - tail.y); }
    double degrees() const { return std::atan2(head.y - tail.y, head.x - tail.x) * 180.0 / CV_PI; }
};

Spine trueSpine(const nlohmann::json &truth)
{
    const double s = truth["photo_to_working_scale"].get<double>();
    const auto at = [&](const char *key) {
        const auto &p = truth["spine_photo"][key];
        return cv::Point2d((p[0].get<double>() + 0.5) * s - 0.5, (p[1].get<double>() + 0.5) * s - 0.5);
    };
    return Spine{at("head"), at("tail")};
}

// Smallest depth of each page (left, right) over curves in pipeline order (bottom line first).
std::pair<double, double> pageMinDepths(BookDetectFun &book, const std::vector<std::vector<cv::Point2f>> &curves,
                                        const Spine &spine)
{
    const auto depths = book.calScreenCurveHeight(curves, 0);
    double left = 1e9, right = 1e9;
    for (size_t k = 0; k < curves.size(); ++k)
        for (size_t i = 0; i < curves[k].size(); ++i) {
            double &side = curves[k][i].x < spine.xAt(curves[k][i].y) ? left : right;
            side = std::min(side, static_cast<double>(depths[k][i]));
        }
    return {left, right};
}

class MappedScene : public testing::TestWithParam<const char *>
{
public:
    // The rendered scenes are read in place; without them there is nothing to check.
    void SetUp() override
    {
        if (!std::filesystem::is_directory(kScenes)) GTEST_SKIP() << "fixtures absent: " << kScenes;
    }
};

TEST_P(MappedScene, DepthsAndSpineAgainstTheTruth)
{
    const Scene s = loadScene(GetParam());
    ASSERT_FALSE(s.photo.empty() || s.off.empty() || s.on.empty());
    RedLineDell engine;
    engine.setMachineParam(s.truth["machine"].get<int>());
    const Spine spine = trueSpine(s.truth);
    const auto &geometry = s.truth["geometry"];
    const double platform = geometry["platform_depth"].get<double>();
    const double leftWant = platform - geometry["pages"]["left"]["plateau"].get<double>();
    const double rightWant = platform - geometry["pages"]["right"]["plateau"].get<double>();

    std::vector<std::vector<cv::Point2f>> trueRows(4);
    for (int line = 0; line < 4; ++line)
        for (const auto &p : s.truth["laser"]["curves_working"][std::to_string(line)])
            trueRows[3 - line].emplace_back(p[0].get<float>(), p[1].get<float>());
    const auto onTruth = pageMinDepths(engine.book, trueRows, spine);

    const Traced t = trace(engine, s);
    ASSERT_EQ(t.curves.size(), 4u);
    // The traced points inside the true line, less its two outermost true points (every 8th
    // column) at each end and the points under the fingers, whose rows are repaired guesses.
    std::vector<std::vector<cv::Point2f>> inner(4);
    for (int k = 0; k < 4; ++k) {
        const auto &truthLine = s.truth["laser"]["curves_working"][std::to_string(3 - k)];
        const double x0 = truthLine[2][0].get<double>();
        const double x1 = truthLine[truthLine.size() - 3][0].get<double>();
        for (const cv::Point &p : t.curves[k])
            if (p.x >= x0 && p.x <= x1 && p.y >= 0 && p.y < t.fingers.rows && t.fingers.at<uchar>(p) <= 100)
                inner[k].emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
    }
    const auto onTraced = pageMinDepths(engine.book, inner, spine);

    cv::Mat mask = BookDetectFun::calBookIMGBinary(t.workPhoto);
    const CenterLineInfo info = engine.book.centerLineDetect(t.curves, mask, t.workPhoto);

    std::cout << std::fixed << std::setprecision(3) << GetParam() << ": depth left " << onTruth.first << " / "
              << onTraced.first << " want " << leftWant << ", right " << onTruth.second << " / " << onTraced.second
              << " want " << rightWant << "; bookDeg " << info.bookDeg << " true " << spine.degrees() << ", altCentre "
              << info.altCentre.x << "\n";
    EXPECT_NEAR(onTruth.first, leftWant, 0.005 * leftWant);
    EXPECT_NEAR(onTruth.second, rightWant, 0.005 * rightWant);
    EXPECT_NEAR(onTraced.first, leftWant, 0.005 * leftWant);
    EXPECT_NEAR(onTraced.second, rightWant, 0.005 * rightWant);

    // A flat book has no fold for the lines to bend at.
    if (s.truth["geometry"]["curl"].get<double>() == 0.0)
        return;
    for (int k = 0; k < 4; ++k) {
        const cv::Point p = t.curves[k][static_cast<size_t>(info.spineIndex[k])];
        std::cout << "  curve " << k << " spine x " << p.x << " true " << spine.xAt(p.y) << "\n";
        EXPECT_NEAR(p.x, spine.xAt(p.y), 6.0) << "curve " << k;
    }
    EXPECT_EQ(info.centre, t.curves[0][static_cast<size_t>(info.spineIndex[0])]);
    EXPECT_NEAR(info.bookDeg, spine.degrees(), 0.3);
}

TEST_P(MappedScene, MappingStepsOnTheTracedCurves)
{
    const Scene s = loadScene(GetParam());
    ASSERT_FALSE(s.photo.empty() || s.off.empty() || s.on.empty());
    RedLineDell engine;
    const int machine = s.truth["machine"].get<int>();
    engine.setMachineParam(machine);
    const Traced t = trace(engine, s);
    ASSERT_EQ(t.curves.size(), 4u);
    BookHorizionLineInfo lines[4];
    for (auto &l : lines)
        l.valid = l.withinBook = true;
    const cv::RotatedRect box(cv::Point2f(t.workPhoto.cols / 2.0f, t.workPhoto.rows / 2.0f),
                              cv::Size2f(t.workPhoto.cols * 0.8f, t.workPhoto.rows * 0.8f), 0);

    RedLineDell::MappedCurves m = engine.mapPrepare(t.workPhoto, t.traced, box);
    EXPECT_LT(std::fabs(m.spine.bookDeg), 45.0f);
    EXPECT_EQ(m.upright.size(), 4u);
    const CenterLineInfo before = m.spine;
    const cv::Point2f imageSpine = m.imageSpine;
    engine.mapAlign(&m, lines);
    if (machine == 2) {
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(m.spine.spineIndex[k], before.spineIndex[k]);
        EXPECT_EQ(m.imageSpine, imageSpine);
    }
    EXPECT_EQ(m.kept, (std::vector<int>{0, 1, 2, 3}));
    for (const auto &curve : m.upright)
        EXPECT_EQ(curve.size(), m.upright[0].size());

    // trim 2 with both sides cut by the edge cut: points 0 .. N - 21, spine kept.
    RedLineDell::MappedCurves cut = m;
    const int both[2] = {0, 0};
    engine.mapCut(&cut, lines, 2, both);
    EXPECT_EQ(cut.upright[0].size(), m.upright[0].size() - 20);
    EXPECT_EQ(cut.spinePosition, m.spinePosition);
    // trim 0 leaves the ends alone.
    RedLineDell::MappedCurves plain = m;
    engine.mapCut(&plain, lines, 0, both);
    EXPECT_EQ(plain.upright[0].size(), m.upright[0].size());

    // No valid laser row: nothing is kept and the cut ends the run.
    BookHorizionLineInfo noRows[4];
    RedLineDell::MappedCurves invalid = engine.mapPrepare(t.workPhoto, t.traced, box);
    engine.mapAlign(&invalid, noRows);
    EXPECT_TRUE(invalid.upright.empty());
    EXPECT_THROW(engine.mapCut(&invalid, noRows, 0, both), BookRunAbort);

    // Both pages sampled at every column, each curve as long as its page's depths, the depths
    // near the truth's plateaus.
    RedLineDell::MappedCurves spreadOf = cut;
    engine.mapPages(&spreadOf, cv::Mat(), lines);
    const CurveLinePostion &pages = spreadOf.pages;
    ASSERT_EQ(pages.leftImageCurves.size(), 4u);
    ASSERT_EQ(pages.rightImageCurves.size(), 4u);
    ASSERT_FALSE(pages.leftDepths.empty() || pages.rightDepths.empty());
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(pages.leftImageCurves[k].size(), pages.leftDepths.size());
        EXPECT_EQ(pages.rightImageCurves[k].size(), pages.rightDepths.size());
    }
    const auto &geometry = s.truth["geometry"];
    const double platform = geometry["platform_depth"].get<double>();
    for (const char *side : {"left", "right"}) {
        const std::vector<float> &d = std::string(side) == "left" ? pages.leftDepths : pages.rightDepths;
        const double want = platform - geometry["pages"][side]["plateau"].get<double>();
        const float least = *std::min_element(d.begin(), d.end());
        std::cout << GetParam() << " " << side << " page least sampled depth " << least << " want " << want << "\n";
        EXPECT_NEAR(least, want, 0.01 * want) << side;
    }

    // The spread step gets the book rectangle and the upright photo and lays both pages out.
    EXPECT_TRUE(engine.mapSpread(&spreadOf, box));
    EXPECT_EQ(spreadOf.bookRect, RedLineDell::bookRectangle(box));
    EXPECT_EQ(spreadOf.uprightPhoto.size(), s.photo.size());
    // Drawn from the photo turned only where read, the spread is the one drawn from the whole turn.
    {
        cv::Mat got, want, left, right;
        int blank[2] = {0, 0};
        engine.bookSpread(spreadOf.uprightPhoto, spreadOf.pages, spreadOf.spine, got, left, right, 1, blank, 0);
        const cv::Mat whole = engine.uprightPhoto(spreadOf.imageSpine, spreadOf.spine).whole();
        engine.bookSpread(whole, spreadOf.pages, spreadOf.spine, want, left, right, 1, blank, 0);
        ASSERT_EQ(got.size(), want.size());
        EXPECT_EQ(cv::norm(got, want, cv::NORM_INF), 0.0);
    }

    // The whole mapping renders the joined spread (page mode 0) and tests both pages for blank.
    cv::Mat spread, left, right;
    int blank[2] = {7, 7};
    const int none[2] = {-1, -1};
    engine.curveMapped(t.workPhoto, cv::Mat(), t.traced, box, lines, spread, left, right, 2, 1, blank, 0,
                       const_cast<int *>(none));
    EXPECT_FALSE(spread.empty());
    EXPECT_TRUE(left.empty() && right.empty());
    EXPECT_EQ(blank[0], 0);
    EXPECT_EQ(blank[1], 0);
}

// On a flat page the flat width of a curve is its image width seen at the reference depth.
TEST(SpreadScene, FlatPagesSpreadToTheirWidthAtTheReferenceDepth)
{
    if (!std::filesystem::is_directory(kScenes)) GTEST_SKIP() << "fixtures absent: " << kScenes;
    for (const char *name : {"m0-flat", "m1-flat-tilt"}) {
        const Scene s = loadScene(name);
        ASSERT_FALSE(s.photo.empty() || s.off.empty() || s.on.empty()) << name;
        RedLineDell engine;
        engine.setMachineParam(s.truth["machine"].get<int>());
        const Traced t = trace(engine, s);
        ASSERT_EQ(t.curves.size(), 4u) << name;
        BookHorizionLineInfo lines[4];
        for (auto &l : lines)
            l.valid = l.withinBook = true;
        const cv::RotatedRect box(cv::Point2f(t.workPhoto.cols / 2.0f, t.workPhoto.rows / 2.0f),
                                  cv::Size2f(t.workPhoto.cols * 0.8f, t.workPhoto.rows * 0.8f), 0);
        RedLineDell::MappedCurves m = engine.mapPrepare(t.workPhoto, t.traced, box);
        engine.mapAlign(&m, lines);
        const int none[2] = {-1, -1};
        engine.mapCut(&m, lines, 0, none);
        engine.mapPages(&m, cv::Mat(), lines);
        ASSERT_TRUE(engine.mapSpread(&m, box)) << name;
        const CurveLinePostion &c = m.pages;
        for (bool left : {true, false}) {
            const SpaceCurves &image = left ? c.leftImageCurves : c.rightImageCurves;
            const SpaceCurves &flat = left ? c.leftFlatCurves : c.rightFlatCurves;
            const std::vector<float> &d = left ? c.leftDepths : c.rightDepths;
            ASSERT_EQ(image.size(), 6u);
            ASSERT_EQ(flat.size(), 6u);
            double depth = 0.0;
            for (float z : d)
                depth += z;
            depth /= static_cast<double>(d.size());
            double worst = 0.0;
            for (size_t k = 0; k < 6; ++k) {
                const double want =
                    (image[k].back().x - image[k].front().x) * depth / engine.book.referenceDepth;
                const double got = flat[k].back().x - flat[k].front().x;
                worst = std::max(worst, std::fabs(got - want) / want);
                EXPECT_NEAR(got, want, 0.005 * want) << name << (left ? " left " : " right ") << k;
            }
            std::cout << name << (left ? " left" : " right") << " page flat width error up to " << 100.0 * worst
                      << " %\n";
        }
        EXPECT_EQ(c.rightFlatCurves[0][0].x, c.leftFlatCurves[0].back().x) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, MappedScene,
                         testing::Values("m0-curl-bare", "m0-curl-cot", "m1-flat-tilt", "m1-curl-bare", "m2-curl",
                                         "m2-curl-bare"),
                         [](const testing::TestParamInfo<const char *> &i) {
                             std::string n = i.param;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

} // namespace
