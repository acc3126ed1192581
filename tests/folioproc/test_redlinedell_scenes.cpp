#include <filesystem>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "BorderDetectFun.h"
#include "RedLineDell.h"

// The rendered laser scenes of the shared fixtures: the front end against the true laser rows,
// and the edge cut against the true book box.

namespace {

const std::string kScenes = std::string(FIXTURES_DIR) + "/synthetic-books/";

struct Scene
{
    std::string name;
    int machine = 0;
    double curl = 0.0;
    nlohmann::json truth;
    cv::Mat photo, off, on;
};

// The laser scenes of the fixture set (index.json lists them with the seven without laser).
// Named here rather than read at registration: reading files then would disturb the heap
// accounting of tests that run after it in the same process.
const char *const kLaserScenes[] = {"m0-flat",      "m0-curl-bare", "m0-curl-cot", "m1-flat-tilt",
                                    "m1-curl-bare", "m1-blank-right", "m1-two-fingers", "m2-curl",
                                    "m2-curl-bare", "m2-curl-cot"};

Scene loadScene(const std::string &name)
{
    Scene s;
    s.name = name;
    std::ifstream in(kScenes + name + "/truth.json");
    if (!in)
        return s;
    s.truth = nlohmann::json::parse(in);
    s.machine = s.truth["machine"].get<int>();
    s.curl = s.truth["options"]["curl"].get<double>();
    s.photo = cv::imread(kScenes + name + "/photo.jpg", cv::IMREAD_COLOR);
    s.off = cv::imread(kScenes + name + "/off.jpg", cv::IMREAD_COLOR);
    s.on = cv::imread(kScenes + name + "/on.jpg", cv::IMREAD_COLOR);
    return s;
}

class LaserScene : public testing::TestWithParam<const char *>
{
public:
    // The rendered scenes are read in place; without them there is nothing to check.
    void SetUp() override
    {
        if (!std::filesystem::is_directory(kScenes)) GTEST_SKIP() << "fixtures absent: " << kScenes;
    }
};

// Share of the true laser points on the pages that the red-line mask marks within 3 rows.
TEST_P(LaserScene, RedMaskFollowsTheTrueLaserRows)
{
    const Scene scene = loadScene(GetParam());
    ASSERT_FALSE(scene.photo.empty() || scene.off.empty() || scene.on.empty()) << "missing fixture";
    RedLineDell engine;
    engine.setMachineParam(scene.machine);
    const RedLineDell::LaserFrames frames = engine.laserFrames(scene.off, scene.on, scene.photo);
    const cv::Mat &mask = frames.redMask;

    int total = 0;
    int covered = 0;
    for (const auto &line : scene.truth["laser"]["curves_working"].items()) {
        for (const auto &point : line.value()) {
            const int x = static_cast<int>(std::lround(point[0].get<double>()));
            const int y = static_cast<int>(std::lround(point[1].get<double>()));
            if (x < 0 || x >= mask.cols || y < 0 || y >= mask.rows)
                continue;
            ++total;
            for (int r = std::max(0, y - 3); r <= std::min(mask.rows - 1, y + 3); ++r) {
                if (mask.at<uchar>(r, x) == 255) {
                    ++covered;
                    break;
                }
            }
        }
    }
    ASSERT_GT(total, 100);
    const double share = static_cast<double>(covered) / total;
    RecordProperty("covered_share", std::to_string(share));
    std::cout << scene.name << " red mask covers " << covered << " of " << total << " true laser points ("
              << share * 100 << " %)\n";
    EXPECT_GT(share, 0.95);
}

TEST_P(LaserScene, EdgeCutNarrowsOnlyAtTheOuterEdges)
{
    const Scene scene = loadScene(GetParam());
    ASSERT_FALSE(scene.photo.empty() || scene.off.empty()) << "missing fixture";
    RedLineDell engine;
    engine.setMachineParam(scene.machine);
    cv::Mat workPhoto;
    const int rows = static_cast<int>(engine.book.workHeight);
    const int cols = static_cast<int>(scene.off.cols * (engine.book.workHeight / scene.off.rows));
    cv::resize(scene.photo, workPhoto, cv::Size(cols, rows), 0, 0, cv::INTER_LINEAR);

    const auto &b = scene.truth["laser"]["row_search_estimate"]["book_box"];
    // The detectors' book box holds a few working pixels of platform round the pages (their
    // mask is dilated); the truth box is the pages' outline itself.
    const int margin = 6;
    const cv::RotatedRect truthBox(cv::Point2f(b[0].get<float>(), b[1].get<float>()),
                                   cv::Size2f(b[2].get<float>() + 2 * margin, b[3].get<float>() + 2 * margin), b[4].get<float>());
    const cv::RotatedRect start = BorderDetectFun::toLegacyRect(truthBox);
    cv::RotatedRect box = start;
    int edgeCut[2] = {-1, -1};
    engine.useBookBoderCutEdge(workPhoto, box, edgeCut);

    const bool exchanged = start.angle <= -45.0f;
    const float spanBefore = exchanged ? start.size.height : start.size.width;
    const float spanAfter = exchanged ? box.size.height : box.size.width;
    const cv::Point2f along(std::cos(start.angle * CV_PI / 180), std::sin(start.angle * CV_PI / 180));
    const cv::Point2f shift = box.center - start.center;
    const float moved = exchanged ? -shift.x * along.y + shift.y * along.x : shift.dot(along);
    const float cutLeft = (spanBefore - spanAfter) / 2 + moved;
    const float cutRight = (spanBefore - spanAfter) / 2 - moved;
    std::cout << scene.name << " curl " << scene.curl << " span " << spanBefore << " -> " << spanAfter << " cut left "
              << cutLeft << " right " << cutRight << " edgeCut " << edgeCut[0] << "," << edgeCut[1] << "\n";
    EXPECT_EQ(box.angle, start.angle);
    if (scene.curl == 0.0) {
        EXPECT_EQ(edgeCut[0], -1);
        EXPECT_EQ(edgeCut[1], -1);
        EXPECT_LT(spanBefore - spanAfter, 3.0f);
    }
    // Kinks are searched only in the outer eighth of each side.
    EXPECT_LT(cutLeft, spanBefore * 0.125f);
    EXPECT_LT(cutRight, spanBefore * 0.125f);
    EXPECT_GT(cutLeft, -2.0f);
    EXPECT_GT(cutRight, -2.0f);
    // The spine stays well inside.
    const float s = scene.truth["photo_to_working_scale"].get<float>();
    const auto &spine = scene.truth["spine_photo"]["middle"];
    const cv::Point2f spineWork((spine[0].get<float>() + 0.5f) * s - 0.5f, (spine[1].get<float>() + 0.5f) * s - 0.5f);
    const cv::Point2f fromCentre = spineWork - box.center;
    const float across = exchanged ? -fromCentre.x * along.y + fromCentre.y * along.x : fromCentre.dot(along);
    EXPECT_LT(std::abs(across), spanAfter * 0.25f);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LaserScene, testing::ValuesIn(kLaserScenes),
                         [](const testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param;
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
