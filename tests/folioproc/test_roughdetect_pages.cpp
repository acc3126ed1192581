// The book export without laser lines from photo to flattened pages on the rendered scenes:
// every run gives pages, the blank flags match the scene, no finger colour is left, a run
// repeats byte for byte, and each printed page comes out flatter than the photo shows it.
#include "InterfaceFP.h"

#include "tempdir.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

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
        // The scanner the photo was taken with, as the program stores it for its camera.
        std::ifstream truth(kScenes + GetParam().name + "/truth.json");
        const nlohmann::json scene = nlohmann::json::parse(truth, nullptr, false);
        setMachineType(scene.is_object() ? scene.value("machine", 0) : 0);
    }
    void TearDown() override { setMachineType(0); }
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
    // At their own size and enlarged to the camera's 3264 columns they fare the same: the paperback
    // splits into pages of sizes in the ratio of the two photos; the book lying sideways, its spine
    // across the picture, is no spread at either size.
    struct Photo
    {
        const char *name;
        bool spread;
    };
    for (const Photo p : {Photo{"c/leptonica_binding-example.45.jpg", true}, Photo{"d/leptonica_pancrazi.15.jpg", false}}) {
        const std::string file = std::string(FIXTURES_DIR) + "/real/" + p.name;
        if (!std::filesystem::exists(file)) {
            std::printf("fixture absent: %s\n", file.c_str());
            continue;
        }
        const cv::Mat photo = cv::imread(file, cv::IMREAD_COLOR);
        ASSERT_FALSE(photo.empty()) << p.name;
        cv::Mat large;
        const double scale = 3264.0 / photo.cols;
        cv::resize(photo, large, cv::Size(3264, cvRound(photo.rows * scale)), 0, 0, cv::INTER_CUBIC);
        cv::Mat whole, left, right, largeLeft, largeRight;
        int blank[2] = {-7, -7};
        const int small = bookSpreadNoLaser(photo, whole, left, right, 1, blank, 2, 1, 0);
        const int enlarged = bookSpreadNoLaser(large, whole, largeLeft, largeRight, 1, blank, 2, 1, 0);
        if (!p.spread) {
            EXPECT_LT(small, 0) << p.name;
            EXPECT_LT(enlarged, 0) << p.name;
            EXPECT_TRUE(left.empty() && right.empty() && largeLeft.empty() && largeRight.empty()) << p.name;
            EXPECT_TRUE(blank[0] == -7 && blank[1] == -7) << p.name;
            continue;
        }
        ASSERT_EQ(small, 0) << p.name;
        ASSERT_EQ(enlarged, 0) << p.name;
        for (const auto &pair : {std::make_pair(left, largeLeft), std::make_pair(right, largeRight)}) {
            EXPECT_NEAR(pair.first.cols * scale, pair.second.cols, 0.05 * pair.second.cols) << p.name;
            EXPECT_NEAR(pair.first.rows * scale, pair.second.rows, 0.05 * pair.second.rows) << p.name;
        }
        // Each page far from a sliver: the spread is split near its spine.
        EXPECT_GT(left.cols, photo.cols / 4) << p.name;
        EXPECT_GT(right.cols, photo.cols / 4) << p.name;
    }
}

namespace {

const std::string kOpenPaperback = std::string(FIXTURES_DIR) + "/real/c/leptonica_binding-example.45.jpg";

// Share of a page's printed tiles that, found again in the photo, lie within 2 px of one
// similarity map of the page onto it (both taken at most 800 columns wide): near 1 for a piece of
// the photo however turned, small for a page whose print was bent or smeared.
double shareOnOneMap(const cv::Mat &page, const cv::Mat &photo)
{
    const double f = std::min(1.0, 800.0 / photo.cols);
    cv::Mat pg, ph;
    cv::resize(page, pg, cv::Size(), f, f, cv::INTER_AREA);
    cv::resize(photo, ph, cv::Size(), f, f, cv::INTER_AREA);
    cv::cvtColor(pg, pg, cv::COLOR_BGR2GRAY);
    cv::cvtColor(ph, ph, cv::COLOR_BGR2GRAY);
    // A little blur, so that a tile turned by a few degrees still finds its place.
    cv::GaussianBlur(pg, pg, cv::Size(), 1.5);
    cv::GaussianBlur(ph, ph, cv::Size(), 1.5);
    const int t = std::max(24, pg.cols / 6);
    std::vector<cv::Point2d> from, to;
    int tiles = 0;
    for (int y = t / 2; y + t < pg.rows; y += t)
        for (int x = t / 2; x + t < pg.cols; x += t) {
            const cv::Mat tile = pg(cv::Rect(x, y, t, t));
            cv::Scalar mean, deviation;
            cv::meanStdDev(tile, mean, deviation);
            if (deviation[0] < 20.0)
                continue; // bare paper has no place of its own
            ++tiles;
            cv::Mat score;
            cv::matchTemplate(ph, tile, score, cv::TM_CCOEFF_NORMED);
            double best = 0.0;
            cv::Point at;
            cv::minMaxLoc(score, nullptr, &best, nullptr, &at);
            if (best < 0.6)
                continue;
            from.emplace_back(x + 0.5 * t, y + 0.5 * t);
            to.emplace_back(at.x + 0.5 * t, at.y + 0.5 * t);
        }
    if (tiles == 0 || from.size() < 3)
        return 0.0;
    // Least squares of u = a x - b y + c, v = b x + a y + d over the tiles kept, dropping those far
    // off the map a few times over.
    std::vector<bool> kept(from.size(), true);
    std::vector<double> distance(from.size(), 0.0);
    for (int round = 0; round < 5; ++round) {
        cv::Mat A(0, 4, CV_64F), B(0, 1, CV_64F);
        for (size_t i = 0; i < from.size(); ++i)
            if (kept[i]) {
                A.push_back(cv::Mat(cv::Matx14d(from[i].x, -from[i].y, 1.0, 0.0)));
                A.push_back(cv::Mat(cv::Matx14d(from[i].y, from[i].x, 0.0, 1.0)));
                B.push_back(to[i].x);
                B.push_back(to[i].y);
            }
        if (A.rows < 6)
            return 0.0;
        cv::Mat p;
        cv::solve(A, B, p, cv::DECOMP_SVD);
        const double a = p.at<double>(0), b = p.at<double>(1), c = p.at<double>(2), d = p.at<double>(3);
        std::vector<double> near;
        for (size_t i = 0; i < from.size(); ++i) {
            distance[i] = std::hypot(a * from[i].x - b * from[i].y + c - to[i].x,
                                     b * from[i].x + a * from[i].y + d - to[i].y);
            if (kept[i])
                near.push_back(distance[i]);
        }
        std::nth_element(near.begin(), near.begin() + near.size() / 2, near.end());
        const double reach = std::max(3.0, 2.0 * near[near.size() / 2]);
        for (size_t i = 0; i < from.size(); ++i)
            kept[i] = distance[i] <= reach;
    }
    return static_cast<double>(std::count_if(distance.begin(), distance.end(), [](double d) { return d <= 2.0; })) /
           tiles;
}

struct UnlikeCase
{
    const char *name;
    std::function<cv::Mat(const cv::Mat &)> make;
};

void PrintTo(const UnlikeCase &c, std::ostream *os)
{
    *os << c.name;
}

// Part of the photo (rows y0 .. y1, columns x0 .. x1) enlarged by `scale`, bicubic.
std::function<cv::Mat(const cv::Mat &)> enlarged(int y0, int y1, int x0, int x1, double scale)
{
    return [=](const cv::Mat &photo) {
        cv::Mat out;
        cv::resize(photo(cv::Range(y0, y1), cv::Range(x0, x1)), out, cv::Size(), scale, scale, cv::INTER_CUBIC);
        return out;
    };
}

class RoughDetectUnlikeTheCamera : public ::testing::TestWithParam<UnlikeCase>
{
public:
    void SetUp() override
    {
        if (!std::filesystem::exists(kOpenPaperback)) GTEST_SKIP() << "fixture absent: " << kOpenPaperback;
    }
};

} // namespace

TEST_P(RoughDetectUnlikeTheCamera, PagesKeepThePhotosPrintOrTheRunFails)
{
    // The real open paperback read as the program reads it, then made into photos unlike the
    // camera's spread on its platform. Mapped by lines that were no paper borders, their pages came
    // out as waves of smeared print, reported as success. A run may fail; pages it gives hold the
    // photo's print as it lies, found again in the photo on one map.
    const cv::Mat photo = GetParam().make(cv::imread(kOpenPaperback, cv::IMREAD_COLOR));
    ASSERT_FALSE(photo.empty());
    cv::Mat whole, pages[2];
    int blank[2] = {-7, -7};
    const int result = bookSpreadNoLaser(photo, whole, pages[0], pages[1], 1, blank, 2, 1, 0);
    if (result != 0) {
        EXPECT_TRUE(pages[0].empty() && pages[1].empty());
        EXPECT_TRUE(blank[0] == -7 && blank[1] == -7);
        return;
    }
    for (const cv::Mat &page : pages) {
        ASSERT_FALSE(page.empty());
        EXPECT_GE(shareOnOneMap(page, photo), 0.8) << "page " << (&page - pages);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Photos, RoughDetectUnlikeTheCamera,
    ::testing::Values(UnlikeCase{"turned_a_quarter",
                                 [](const cv::Mat &p) {
                                     cv::Mat turned;
                                     cv::rotate(p, turned, cv::ROTATE_90_CLOCKWISE);
                                     return turned;
                                 }},
                      UnlikeCase{"one_page_filling_the_photo", enlarged(40, 440, 380, 700, 4.0)},
                      UnlikeCase{"spread_with_a_rim_of_desk", enlarged(30, 460, 45, 700, 3.0)}),
    [](const ::testing::TestParamInfo<UnlikeCase> &info) { return std::string(info.param.name); });

// Best agreement (correlation) of the print summed down each column of `page` with that of as many
// columns of `photo` from some column on: near 1 for the photo's columns, however moved up or down.
double columnsOfThePhoto(const cv::Mat &page, const cv::Mat &photo)
{
    const auto inkPerColumn = [](const cv::Mat &picture) {
        cv::Mat grey, sums;
        cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
        grey.convertTo(grey, CV_32F, -1.0, 255.0);
        cv::reduce(grey, sums, 0, cv::REDUCE_SUM, CV_32F);
        return sums;
    };
    const cv::Mat p = inkPerColumn(page), q = inkPerColumn(photo);
    double best = -1.0;
    for (int from = 0; from + p.cols <= q.cols; ++from) {
        cv::Mat score;
        cv::matchTemplate(q.colRange(from, from + p.cols), p, score, cv::TM_CCOEFF_NORMED);
        best = std::max(best, static_cast<double>(score.at<float>(0, 0)));
    }
    return best;
}

TEST(RoughDetectPagesSizes, ASpreadFillingThePhotoSplitsIntoItsPages)
{
    // The paperback's spread cut out inside its paper, no platform round it: the paper reaches the
    // picture's edges, and the pages are the photo's halves, no borders to map them by: their
    // columns are the photo's, moved up or down at most to set their lines straight.
    if (!std::filesystem::exists(kOpenPaperback))
        GTEST_SKIP() << "fixture absent: " << kOpenPaperback;
    const cv::Mat photo = enlarged(45, 445, 70, 690, 3.0)(cv::imread(kOpenPaperback, cv::IMREAD_COLOR));
    cv::Mat whole, left, right;
    int blank[2] = {-7, -7};
    ASSERT_EQ(bookSpreadNoLaser(photo, whole, left, right, 1, blank, 2, 1, 0), 0);
    EXPECT_EQ(blank[0], 0);
    EXPECT_EQ(blank[1], 0);
    for (const cv::Mat &page : {left, right}) {
        EXPECT_NEAR(page.cols, photo.cols / 2, photo.cols / 20);
        EXPECT_GE(columnsOfThePhoto(page, photo), 0.95);
    }
}
