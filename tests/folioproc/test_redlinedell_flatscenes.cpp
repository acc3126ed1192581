#include <filesystem>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "InterfaceFP.h"
#include "fingershare.h"
#include "tempdir.h"

// The laser road from end to end through the export on the rendered scenes: every scene comes
// out as two pages (or one spread) with no skin or cot left on them, the blank page and only it
// is flagged, runs repeat exactly, and pictures without laser lines or without a book give no pages.

namespace {

const std::string kScenes = std::string(FIXTURES_DIR) + "/synthetic-books/";

const char *const kLaserScenes[] = {"m0-flat",      "m0-curl-bare",   "m0-curl-cot",    "m1-flat-tilt",
                                    "m1-curl-bare", "m1-blank-right", "m1-two-fingers", "m2-curl",
                                    "m2-curl-bare", "m2-curl-cot"};

struct Scene
{
    int machine = 0;
    bool cot = false;
    bool blankRight = false;
    cv::Mat photo, off, on;
};

Scene loadScene(const std::string &name, const std::string &folder = kScenes)
{
    Scene s;
    const std::string dir = folder + name;
    std::ifstream in(dir + "/truth.json");
    const nlohmann::json truth = nlohmann::json::parse(in);
    s.machine = truth["machine"].get<int>();
    s.cot = truth["options"]["fingers"].get<std::string>() == "cot";
    s.blankRight = truth["options"]["blank"].is_string() && truth["options"]["blank"].get<std::string>() == "right";
    s.photo = cv::imread(dir + "/photo.jpg", cv::IMREAD_COLOR);
    s.off = cv::imread(dir + "/off.jpg", cv::IMREAD_COLOR);
    s.on = cv::imread(dir + "/on.jpg", cv::IMREAD_COLOR);
    return s;
}

struct Outcome
{
    int result = 0;
    cv::Mat whole, left, right;
    int blank[2] = {-7, -7};
};

Outcome flatten(const Scene &s, int pageMode, int trim)
{
    setMachineType(s.machine);
    Outcome r;
    r.result = bookSpreadWithLaser(s.photo, s.off, s.on, r.whole, r.left, r.right, pageMode, r.blank, trim, 1,
                                   s.cot ? 1 : 0);
    setMachineType(0);
    return r;
}

// The lean of a page's printed rows, in degrees: the turn whose row profile of the dark pixels
// is sharpest, searched over +-3 degrees in steps of 0.05. NaN for a page without print.
double rowLean(const cv::Mat &page)
{
    cv::Mat grey;
    cv::cvtColor(page, grey, cv::COLOR_BGR2GRAY);
    std::vector<cv::Point> dark;
    cv::findNonZero((grey < 110) & (grey > 0), dark);
    if (dark.empty())
        return std::nan("");
    double best = -1.0, lean = 0.0;
    for (int step = -60; step <= 60; ++step) {
        const double a = step * 0.05 * CV_PI / 180.0;
        const double c = std::cos(a), sn = std::sin(a);
        std::vector<double> rows(static_cast<size_t>(2 * (page.rows + page.cols)), 0.0);
        for (const cv::Point &p : dark) {
            const double y = p.y * c - (p.x - page.cols / 2.0) * sn + page.cols;
            rows[static_cast<size_t>(std::lround(y))] += 1.0;
        }
        double sharp = 0.0;
        for (double n : rows)
            sharp += n * n;
        if (sharp > best) {
            best = sharp;
            lean = step * 0.05;
        }
    }
    return lean;
}

class FlattenedScene : public testing::TestWithParam<const char *>
{
};

TEST_P(FlattenedScene, PagesComeOutAndOnlyTheBlankOneIsFlagged)
{
    if (!std::filesystem::is_directory(kScenes)) GTEST_SKIP() << "fixtures absent: " << kScenes;
    const Scene s = loadScene(GetParam());
    ASSERT_FALSE(s.photo.empty() || s.off.empty() || s.on.empty());

    const Outcome apart = flatten(s, 1, 2);
    ASSERT_EQ(apart.result, 0);
    EXPECT_TRUE(apart.whole.empty());
    ASSERT_FALSE(apart.left.empty());
    EXPECT_EQ(apart.left.size(), apart.right.size());
    EXPECT_EQ(apart.left.type(), CV_8UC3);
    // A page of the book: taller than wide, and not a sliver of the photo.
    EXPECT_GT(apart.left.rows, apart.left.cols);
    EXPECT_GT(apart.left.rows, s.photo.rows / 3);
    EXPECT_EQ(apart.blank[0], 0);
    EXPECT_EQ(apart.blank[1], s.blankRight ? 1 : 0);
    // The fingers holding the book are refilled on the photo the pages are drawn from.
    EXPECT_LT(fingerShare(apart.left), 0.001);
    EXPECT_LT(fingerShare(apart.right), 0.001);
    // Upright pages: their rows level. The pixels are not square, so a tilted book turned by its
    // spine's angle on the pixels came out sheared, its rows leaning by up to 2 degrees.
    for (const cv::Mat &page : {apart.left, apart.right}) {
        const double lean = rowLean(page);
        if (!std::isnan(lean)) {
            EXPECT_LE(std::abs(lean), 0.5);
        }
    }

    const Outcome joined = flatten(s, 0, 0);
    ASSERT_EQ(joined.result, 0);
    EXPECT_TRUE(joined.left.empty() && joined.right.empty());
    ASSERT_FALSE(joined.whole.empty());
    EXPECT_GT(joined.whole.cols, joined.whole.rows);
    EXPECT_EQ(joined.whole.cols % 2, 0); // two pages of one size
    EXPECT_EQ(joined.blank[0], 0);
    EXPECT_EQ(joined.blank[1], s.blankRight ? 1 : 0);
    EXPECT_LT(fingerShare(joined.whole.colRange(0, joined.whole.cols / 2)), 0.001);
    EXPECT_LT(fingerShare(joined.whole.colRange(joined.whole.cols / 2, joined.whole.cols)), 0.001);
}

TEST(FlattenedSceneVariants, TwoRunsGiveIdenticalPages)
{
    if (!std::filesystem::is_directory(kScenes)) GTEST_SKIP() << "fixtures absent: " << kScenes;
    const Scene s = loadScene("m1-curl-bare");
    const Outcome a = flatten(s, 1, 2);
    const Outcome b = flatten(s, 1, 2);
    ASSERT_EQ(a.result, 0);
    ASSERT_EQ(b.result, 0);
    ASSERT_EQ(a.left.size(), b.left.size());
    EXPECT_EQ(cv::norm(a.left, b.left, cv::NORM_INF), 0.0);
    EXPECT_EQ(cv::norm(a.right, b.right, cv::NORM_INF), 0.0);
}

// A curled book turned by 6.8 degrees on machine type 2, held by two bare fingers on its left
// whose hand reaches the picture's edge: the page's corner there rounds over the columns of the
// book's edge. The fingers were missed, the hand taken into the book's box, and the box's side,
// past the picture's edge at the lower laser lines, ended the run. Rendered here, as the
// renderer draws it from its seed.
TEST(FlattenedSceneVariants, TiltedBookHeldByAHandAtThePicturesEdge)
{
    const std::string renderer = std::string(FIXTURES_DIR) + "/../tools/book_scene.py";
    if (!std::filesystem::exists(renderer) ||
        std::system("/usr/bin/python3 -c 'import cv2, numpy' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "renderer or its python3-opencv and python3-numpy absent";
    TempDir out;
    const std::string command = "/usr/bin/python3 " + renderer + " " + out.file("scene") +
                                " --machine 2 --seed 61020 --fingers bare --tilt 6.8 --curl 0.9 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Scene s = loadScene("scene", out.file(""));
    ASSERT_FALSE(s.photo.empty() || s.off.empty() || s.on.empty());

    const Outcome r = flatten(s, 1, 2);
    ASSERT_EQ(r.result, 0);
    ASSERT_FALSE(r.left.empty() || r.right.empty());
    EXPECT_GT(r.left.rows, r.left.cols);
    EXPECT_LT(fingerShare(r.left), 0.001);
    EXPECT_LT(fingerShare(r.right), 0.001);
}

TEST(FlattenedSceneVariants, BarePlatformGivesNoPages)
{
    cv::Mat dark(1944, 2592, CV_8UC3);
    cv::randu(dark, cv::Scalar::all(10), cv::Scalar::all(30));
    const cv::Mat marker(3, 3, CV_8UC3, cv::Scalar::all(7));
    for (int machine : {0, 2}) {
        Scene s;
        s.machine = machine;
        s.photo = dark;
        s.off = dark;
        s.on = dark;
        const Outcome r = flatten(s, 0, 2);
        EXPECT_LT(r.result, 0) << "machine " << machine;
        EXPECT_TRUE(r.whole.empty() && r.left.empty() && r.right.empty());
        EXPECT_EQ(r.blank[0], -7);
    }
}

TEST(FlattenedSceneVariants, NarrowPhotoIsDeskewedAndHalved)
{
    if (!std::filesystem::is_directory(kScenes)) GTEST_SKIP() << "fixtures absent: " << kScenes;
    Scene s = loadScene("m1-flat-tilt");
    cv::resize(s.photo, s.photo, cv::Size(2048, 1536), 0, 0, cv::INTER_AREA);
    const Outcome r = flatten(s, 0, 2);
    ASSERT_EQ(r.result, 0);
    ASSERT_FALSE(r.whole.empty());
    EXPECT_EQ(r.left.cols + r.right.cols, r.whole.cols);
    EXPECT_EQ(r.left.cols, r.whole.cols / 2);
    EXPECT_LT(r.whole.cols, 2048);
    // Asked for pages, it parts at the gutter.
    const Outcome pages = flatten(s, 1, 2);
    ASSERT_EQ(pages.result, 0);
    EXPECT_NEAR(pages.left.cols, pages.right.cols, 0.1 * r.whole.cols);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FlattenedScene, testing::ValuesIn(kLaserScenes),
                         [](const testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param;
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
