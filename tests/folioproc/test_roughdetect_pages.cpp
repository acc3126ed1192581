// The book export without laser lines from photo to flattened pages on the rendered scenes:
// every run gives pages, the blank flags match the scene, no finger colour is left, a run
// repeats byte for byte, and each printed page comes out flatter than the photo shows it.
#include "InterfaceFP.h"

#include "tempdir.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {

const std::string kScenes = std::string(FIXTURES_DIR) + "/synthetic-books/";
const std::string kFlatness = std::string(FIXTURES_DIR) + "/../tools/flatness.py";
const char *const kPython = "/usr/bin/python3";

struct Scene
{
    const char *name;
    bool cot;
    bool blankLeft;
    bool flat = false;
};

void PrintTo(const Scene &s, std::ostream *os)
{
    *os << s.name;
}

const Scene kScenesList[] = {
    {"nolaser-m0-flat", false, false, true}, {"nolaser-m1-tilt-neg3", false, false},
    {"nolaser-m2-tilt-pos4", false, false}, {"nolaser-m2-blank-left", false, true},
    {"nolaser-m0-bare", false, false},      {"nolaser-m1-two-fingers", false, false},
    {"nolaser-m1-cot", true, false},
};

// Bare-finger red: well above both green and blue.
int fingerPixels(const cv::Mat &bgr)
{
    int count = 0;
    for (int y = 0; y < bgr.rows; ++y) {
        const cv::Vec3b *row = bgr.ptr<cv::Vec3b>(y);
        for (int x = 0; x < bgr.cols; ++x)
            count += row[x][2] - row[x][0] > 35 && row[x][2] - row[x][1] > 35 && row[x][2] > 30 ? 1 : 0;
    }
    return count;
}

// What the flatness tool says of a picture (arguments after the picture's path), or null.
nlohmann::json flatness(const std::string &arguments)
{
    FILE *pipe = popen((std::string(kPython) + " " + kFlatness + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return nullptr;
    std::string out;
    char buffer[4096];
    while (const size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    pclose(pipe);
    const nlohmann::json result = nlohmann::json::parse(out, nullptr, false);
    return result.is_discarded() ? nlohmann::json() : result;
}

// RMS residual of a page's dot grid after an affine fit, per cent of the page width; -1 for none.
double affinePct(const nlohmann::json &figures)
{
    return figures.is_object() && figures.contains("rms_affine_pct") && figures["rms_affine_pct"].is_number()
               ? figures["rms_affine_pct"].get<double>()
               : -1.0;
}

class RoughDetectPages : public ::testing::TestWithParam<Scene>
{
public:
    void SetUp() override
    {
        if (!std::filesystem::is_directory(kScenes)) GTEST_SKIP() << "fixtures absent: " << kScenes;
    }
};

} // namespace

TEST_P(RoughDetectPages, EveryRunFlattensAndRepeats)
{
    const Scene &scene = GetParam();
    const cv::Mat photo = cv::imread(kScenes + scene.name + "/photo.jpg", cv::IMREAD_COLOR);
    ASSERT_FALSE(photo.empty());
    const int cot = scene.cot ? 1 : 0;
    for (const int trim : {0, 2}) {
        cv::Mat whole, left, right;
        int blank[2] = {-7, -7};
        ASSERT_EQ(bookSpreadNoLaser(photo, whole, left, right, 1, blank, trim, 1, cot), 0) << trim;
        EXPECT_EQ(blank[0], scene.blankLeft ? 1 : 0) << trim;
        EXPECT_EQ(blank[1], 0) << trim;
        // Pages of a spread: tall, and each far wider than the photo's tenth.
        for (const cv::Mat &page : {left, right}) {
            EXPECT_GT(page.cols, photo.cols / 4) << trim;
            EXPECT_GT(page.rows, photo.rows / 3) << trim;
        }
        const int fingers = fingerPixels(left) + fingerPixels(right);
        std::printf("[ pages %s trim %d ] left %dx%d right %dx%d, %d finger pixels\n", scene.name, trim, left.cols,
                    left.rows, right.cols, right.rows, fingers);
        EXPECT_LT(fingers, 200) << trim;

        cv::Mat joined, l2, r2;
        int blank2[2] = {-7, -7};
        ASSERT_EQ(bookSpreadNoLaser(photo, joined, l2, r2, 0, blank2, trim, 1, cot), 0) << trim;
        EXPECT_EQ(blank2[0], blank[0]);
        EXPECT_EQ(blank2[1], blank[1]);
        // The joined spread holds both pages side by side.
        EXPECT_EQ(joined.cols, left.cols + right.cols) << trim;
        EXPECT_EQ(joined.rows, std::max(left.rows, right.rows)) << trim;
    }

    // Same photo, same bytes.
    cv::Mat a, b, la, ra, lb, rb;
    int blank[2];
    ASSERT_EQ(bookSpreadNoLaser(photo, a, la, ra, 1, blank, 2, 1, cot), 0);
    ASSERT_EQ(bookSpreadNoLaser(photo, b, lb, rb, 1, blank, 2, 1, cot), 0);
    ASSERT_EQ(la.size(), lb.size());
    ASSERT_EQ(ra.size(), rb.size());
    EXPECT_EQ(cv::norm(la, lb, cv::NORM_INF), 0.0);
    EXPECT_EQ(cv::norm(ra, rb, cv::NORM_INF), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Books, RoughDetectPages, ::testing::ValuesIn(kScenesList),
                         [](const ::testing::TestParamInfo<Scene> &info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST_P(RoughDetectPages, EachPageComesOutFlatterThanThePhoto)
{
    // The photo's pages against the flattened ones by the dot grid printed on the rendered
    // pages: a flat book stays within 0.02 % of the page width and no less flat than in the photo,
    // a curled page loses at least half of the photo's figure. Halving the book without
    // flattening leaves the photo's figure.
    if (access(kPython, X_OK) != 0 || !std::filesystem::exists(kFlatness))
        GTEST_SKIP() << "flatness tool absent: " << kFlatness;
    const Scene &scene = GetParam();
    const std::string dir = kScenes + scene.name;
    const cv::Mat photo = cv::imread(dir + "/photo.jpg", cv::IMREAD_COLOR);
    ASSERT_FALSE(photo.empty());
    cv::Mat whole, pages[2];
    int blank[2] = {0, 0};
    ASSERT_EQ(bookSpreadNoLaser(photo, whole, pages[0], pages[1], 1, blank, 2, 1, scene.cot ? 1 : 0), 0);

    TempDir out;
    const char *const sides[2] = {"left", "right"};
    std::future<nlohmann::json> raw = std::async(std::launch::async, flatness,
                                                 dir + "/photo.jpg " + dir + "/truth.json --compare-input");
    std::future<nlohmann::json> flattened[2];
    for (int i = 0; i < 2; ++i) {
        const std::string file = out.file(std::string(sides[i]) + ".png");
        ASSERT_TRUE(cv::imwrite(file, pages[i]));
        flattened[i] = std::async(std::launch::async, flatness, file + " " + dir + "/truth.json --page " + sides[i]);
    }
    const nlohmann::json photoFigures = raw.get();
    ASSERT_TRUE(photoFigures.is_object()) << "no figures for the photo";
    for (int i = 0; i < 2; ++i) {
        const nlohmann::json figures = flattened[i].get();
        if (i == 0 && scene.blankLeft)
            continue; // a bare page has no dots
        const double before = affinePct(photoFigures["pages"][sides[i]]);
        const double after = affinePct(figures);
        std::printf("[ flatness %s %s ] photo %.4f %%, flattened %.4f %%\n", scene.name, sides[i], before, after);
        ASSERT_GT(before, 0.0) << sides[i];
        ASSERT_GT(after, 0.0) << sides[i] << ": no dot grid found on the page";
        if (scene.flat) {
            EXPECT_LE(after, 0.02) << sides[i];
            EXPECT_LE(after, before) << sides[i];
        } else
            EXPECT_LE(after, 0.5 * before) << sides[i];
    }
}

TEST(RoughDetectPagesSizes, ASmallPhotoFaresAsAtTheCamerasSize)
{
    // Real photos smaller than the camera's, read as the program reads them (orientation
    // applied): an open paperback of 722 x 482 pixels and an old book lying sideways, 844 x 645.
    // At their own size and enlarged to the camera's 3264 columns they split the same, into pages
    // of sizes in the ratio of the two photos.
    for (const char *name : {"c/leptonica_binding-example.45.jpg", "d/leptonica_pancrazi.15.jpg"}) {
        const std::string file = std::string(FIXTURES_DIR) + "/real/" + name;
        if (!std::filesystem::exists(file)) {
            std::printf("fixture absent: %s\n", file.c_str());
            continue;
        }
        const cv::Mat photo = cv::imread(file, cv::IMREAD_COLOR);
        ASSERT_FALSE(photo.empty()) << name;
        cv::Mat large;
        const double scale = 3264.0 / photo.cols;
        cv::resize(photo, large, cv::Size(3264, cvRound(photo.rows * scale)), 0, 0, cv::INTER_CUBIC);
        cv::Mat whole, left, right, largeLeft, largeRight;
        int blank[2] = {0, 0};
        ASSERT_EQ(bookSpreadNoLaser(photo, whole, left, right, 1, blank, 2, 1, 0), 0) << name;
        ASSERT_EQ(bookSpreadNoLaser(large, whole, largeLeft, largeRight, 1, blank, 2, 1, 0), 0) << name;
        for (const auto &pair : {std::make_pair(left, largeLeft), std::make_pair(right, largeRight)}) {
            EXPECT_NEAR(pair.first.cols * scale, pair.second.cols, 0.05 * pair.second.cols) << name;
            EXPECT_NEAR(pair.first.rows * scale, pair.second.rows, 0.05 * pair.second.rows) << name;
        }
        // Each page far from a sliver: the spread is split near its spine.
        EXPECT_GT(left.cols, photo.cols / 4) << name;
        EXPECT_GT(right.cols, photo.cols / 4) << name;
    }
}
