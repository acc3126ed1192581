#include <filesystem>
// The front end without laser lines on rendered open-book captures: the upright cut against the
// rendered page outlines, and the fingers left on the pages after painting them over.
#include "RoughDetect.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

const std::string kScenes = std::string(FIXTURES_DIR) + "/synthetic-books/";

struct Scene
{
    const char *name;
    bool cot;
    bool fingers;
};

void PrintTo(const Scene &s, std::ostream *os)
{
    *os << s.name;
}

const Scene kScenesList[] = {
    {"nolaser-m0-flat", false, false},
    {"nolaser-m1-tilt-neg3", false, false},
    {"nolaser-m2-tilt-pos4", false, false},
    {"nolaser-m2-blank-left", false, false},
    {"nolaser-m0-bare", false, true},
    {"nolaser-m1-two-fingers", false, true},
    {"nolaser-m1-cot", true, true},
};

std::vector<cv::Point2f> outline(const nlohmann::json &points)
{
    std::vector<cv::Point2f> polygon;
    for (const auto &p : points)
        polygon.emplace_back(p[0].get<float>(), p[1].get<float>());
    return polygon;
}

// Photo points in the frame of the book as the page split cut it from the held picture (turned in
// place by the book box and the spine tilt).
std::vector<cv::Point> toCut(const RoughDetect::Flattening &run, const std::vector<cv::Point2f> &points)
{
    const cv::Point2f centre(static_cast<float>(static_cast<int>(run.cut.centre.x)),
                             static_cast<float>(static_cast<int>(run.cut.centre.y)));
    cv::Mat turn = cv::getRotationMatrix2D(centre, run.cut.angle + run.split.spineTurn, 1.0);
    const cv::Rect cut = run.split.bookRect;
    std::vector<cv::Point2f> turned;
    cv::transform(points, turned, turn);
    std::vector<cv::Point> out;
    for (const cv::Point2f &p : turned)
        out.emplace_back(cvRound(p.x - cut.x), cvRound(p.y - cut.y));
    return out;
}

cv::Mat redTest(const cv::Mat &bgr)
{
    cv::Mat marked(bgr.size(), CV_8UC1);
    for (int y = 0; y < bgr.rows; ++y)
        for (int x = 0; x < bgr.cols; ++x) {
            const cv::Vec3b p = bgr.at<cv::Vec3b>(y, x);
            marked.at<uchar>(y, x) = p[2] - p[0] > 35 && p[2] - p[1] > 35 && p[2] > 30 ? 255 : 0;
        }
    return marked;
}

cv::Mat cotTest(const cv::Mat &bgr)
{
    cv::Mat marked(bgr.size(), CV_8UC1);
    for (int y = 0; y < bgr.rows; ++y)
        for (int x = 0; x < bgr.cols; ++x) {
            const cv::Vec3b p = bgr.at<cv::Vec3b>(y, x);
            const int b = p[0], g = p[1], r = p[2];
            marked.at<uchar>(y, x) = r - b > 35 && g - b > 35 && r - g < 45 ? 255 : 0;
        }
    return marked;
}

class RoughDetectScenes : public ::testing::TestWithParam<Scene>
{
public:
    // The rendered scenes are read in place; without them there is nothing to check.
    void SetUp() override
    {
        if (!std::filesystem::is_directory(kScenes)) GTEST_SKIP() << "fixtures absent: " << kScenes;
    }
};

} // namespace

TEST_P(RoughDetectScenes, UprightCutHoldsTheBookAndFingersAreGone)
{
    const Scene &scene = GetParam();
    const cv::Mat photo = cv::imread(kScenes + scene.name + "/photo.jpg", cv::IMREAD_COLOR);
    std::ifstream in(kScenes + scene.name + "/truth.json");
    ASSERT_FALSE(photo.empty());
    ASSERT_TRUE(in);
    const nlohmann::json truth = nlohmann::json::parse(in);
    const std::vector<cv::Point2f> pages[2] = {outline(truth["pages"]["left"]["outline_photo"]),
                                               outline(truth["pages"]["right"]["outline_photo"])};

    RoughDetect engine;
    cv::Mat picture = photo.clone(), spread, left, right;
    int blank[2] = {-7, -7};
    const RoughDetect::Flattening run = engine.flatten(picture, spread, left, right, 0, blank, 2, 0, 1, scene.cot);
    ASSERT_EQ(run.result, 0);
    ASSERT_FALSE(spread.empty());
    EXPECT_TRUE(left.empty() && right.empty());
    EXPECT_EQ(blank[0], -7);
    // The pages are flattened from this cut of the picture the run turned in place.
    const cv::Mat full = picture(run.split.bookRect);

    // The rendered page outlines in the cut's frame.
    cv::Mat pageMask = cv::Mat::zeros(full.size(), CV_8UC1);
    std::vector<cv::Point> cutOutlines[2];
    for (int i = 0; i < 2; ++i) {
        cutOutlines[i] = toCut(run, pages[i]);
        cv::fillPoly(pageMask, std::vector<std::vector<cv::Point>>{cutOutlines[i]}, cv::Scalar(255));
    }

    // Top paper border over the middle 60 % of the columns, found in the cut and rendered.
    cv::Mat grey;
    cv::cvtColor(full, grey, cv::COLOR_BGR2GRAY);
    std::vector<int> found, rendered;
    for (int x = static_cast<int>(0.2 * full.cols); x < static_cast<int>(0.8 * full.cols); ++x) {
        int f = -1, r = -1;
        for (int y = 0; y < grey.rows && (f < 0 || r < 0); ++y) {
            if (f < 0 && grey.at<uchar>(y, x) > 100)
                f = y;
            if (r < 0 && pageMask.at<uchar>(y, x))
                r = y;
        }
        found.push_back(f);
        rendered.push_back(r);
    }
    const auto drop = [](const std::vector<int> &rows) {
        const int tenth = std::max<int>(1, static_cast<int>(rows.size()) / 10);
        return cv::mean(std::vector<int>(rows.end() - tenth, rows.end()))[0] -
               cv::mean(std::vector<int>(rows.begin(), rows.begin() + tenth))[0];
    };
    int worst = 0;
    for (size_t i = 0; i < found.size(); ++i)
        worst = std::max(worst, std::abs(found[i] - rendered[i]));
    const double span = 0.6 * full.cols;
    const double leftTurn = std::atan2(drop(rendered), 0.9 * span) * 180.0 / CV_PI;
    // The split against the rendered spine (head, middle and tail averaged in the cut's frame):
    // within 1 % of the book's width, or, for a book lying straight with its spine within 55
    // pixels of the photo's middle, exactly at that middle.
    const nlohmann::json &spine = truth["spine_photo"];
    const std::vector<cv::Point2f> spinePhoto = outline(nlohmann::json::array({spine["head"], spine["middle"], spine["tail"]}));
    double spineX = 0;
    for (const cv::Point &p : toCut(run, spinePhoto))
        spineX += p.x / 3.0;
    const auto corner = [&](const char *page, const char *name) {
        const nlohmann::json &c = truth["pages"][page]["corners_photo"][name];
        return cv::Point2f(c[0].get<float>(), c[1].get<float>());
    };
    const double bookWidth = cv::norm(corner("right", "top_right") - corner("left", "top_left"));
    const int middle = picture.cols / 2 - run.split.bookRect.x;
    const bool straight = std::fabs(run.cut.angle) < 0.5f && run.split.spineTurn == 0.0 &&
                          std::fabs(spineX - middle) < 55.0;
    std::printf("[ scene %s ] split at %d, rendered spine %.1f (%.2f %% of the book width)%s\n", scene.name,
                run.split.spineColumn, spineX, 100.0 * std::fabs(run.split.spineColumn - spineX) / bookWidth,
                straight ? ", straight book near the photo's middle" : "");
    if (straight)
        EXPECT_NEAR(run.split.spineColumn, middle, 1);
    else
        EXPECT_LE(std::fabs(run.split.spineColumn - spineX), 0.01 * bookWidth);

    std::printf("[ scene %s ] cut %dx%d turned %.0f deg; top border drop %.1f rows over %.0f columns "
                "(rendered %.1f, left-over turn %.2f deg); worst border row %d from the rendered\n",
                scene.name, full.cols, full.rows, run.cut.angle, drop(found), span, drop(rendered), leftTurn, worst);
    // The frame checks hold for the front end's turn alone: a spine tilt turns the pages again.
    if (run.split.spineTurn == 0.0) {
        // Two working rows: the cut rectangle is found at working scale and truncated on the way back.
        EXPECT_LE(worst, 6) << "the cut is not the photo turned about the book";
        // Turned by whole degrees: less than one degree of the book's turn is left.
        EXPECT_LT(std::abs(leftTurn), 1.0);
    } else {
        std::printf("[ scene %s ] the page split turned by %.2f deg more\n", scene.name, run.split.spineTurn);
    }

    // The book inside the cut but for what its unmargined sides and the whole-degree turn leave
    // out: at most 1.5 % of the cut's width.
    const double slack = 0.015 * full.cols;
    double over = 0;
    for (const auto &cutOutline : cutOutlines)
        for (const cv::Point &p : cutOutline)
            over = std::max({over, -1.0 * p.x, -1.0 * p.y, 1.0 * p.x - full.cols, 1.0 * p.y - full.rows});
    std::printf("[ scene %s ] outline reaches %.0f pixels outside the cut (allowed %.0f)\n", scene.name, over, slack);
    EXPECT_LE(over, slack);

    if (!scene.fingers)
        return;
    // Finger colour inside the pages, before (photo) and after (the cut).
    cv::Mat photoPages = cv::Mat::zeros(photo.size(), CV_8UC1);
    for (const auto &page : pages) {
        std::vector<cv::Point> polygon;
        for (const cv::Point2f &p : page)
            polygon.emplace_back(cvRound(p.x), cvRound(p.y));
        cv::fillPoly(photoPages, std::vector<std::vector<cv::Point>>{polygon}, cv::Scalar(255));
    }
    cv::Mat before = scene.cot ? cotTest(photo) : redTest(photo), after = scene.cot ? cotTest(full) : redTest(full);
    before &= photoPages;
    after &= pageMask;
    const int fingerArea = cv::countNonZero(before), remaining = cv::countNonZero(after);
    std::printf("[ scene %s ] finger pixels on the pages: %d before, %d after (%.3f %%)\n", scene.name, fingerArea,
                remaining, fingerArea ? 100.0 * remaining / fingerArea : 0.0);
    ASSERT_GT(fingerArea, 1000);
    // Cots are refilled by the book model's finger-cot search, which leaves colour fringes.
    EXPECT_LE(remaining, (scene.cot ? 0.01 : 0.005) * fingerArea);
}

INSTANTIATE_TEST_SUITE_P(Books, RoughDetectScenes, ::testing::ValuesIn(kScenesList),
                         [](const ::testing::TestParamInfo<Scene> &info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(RoughDetectScenesFill, FingersStayWithoutTheFillSwitch)
{
    if (!std::filesystem::is_directory(kScenes)) GTEST_SKIP() << "fixtures absent: " << kScenes;
    const cv::Mat photo = cv::imread(kScenes + "nolaser-m0-bare/photo.jpg", cv::IMREAD_COLOR);
    ASSERT_FALSE(photo.empty());
    cv::Mat cuts[2];
    for (const int fill : {0, 1}) {
        RoughDetect engine;
        cv::Mat picture = photo.clone(), left, right;
        int blank[2] = {0, 0};
        ASSERT_EQ(engine.detect(picture, cuts[fill], left, right, 0, blank, 2, 1, fill, false), 0);
        // The page split turns the caller's picture in place, so the fill shows in the cuts.
    }
    ASSERT_EQ(cuts[0].size(), cuts[1].size());
    EXPECT_GT(cv::countNonZero(redTest(cuts[0])), 20 * std::max(1, cv::countNonZero(redTest(cuts[1]))));
}
