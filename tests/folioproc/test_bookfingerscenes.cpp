// The finger detectors on rendered open-book captures with bare fingers and finger cots, called
// as the laser road calls them: book box against the rendered one, skin and cot left on the pages
// after the refill, the refill's grey against the paper round it, and the finger mask against the
// rendered fingers.
#include "BookDetectFun.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>

namespace {

const std::string kScenes = std::string(FIXTURES_DIR) + "/synthetic-books/";

// OpenCV's JSON reader knows neither null nor true/false.
cv::FileStorage readTruth(const std::string &path)
{
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text = std::regex_replace(text, std::regex("\\bnull\\b|\\bfalse\\b"), "0");
    text = std::regex_replace(text, std::regex("\\btrue\\b"), "1");
    return cv::FileStorage(text, cv::FileStorage::READ | cv::FileStorage::MEMORY | cv::FileStorage::FORMAT_JSON);
}

std::vector<cv::Point> outline(const cv::FileNode &node)
{
    std::vector<cv::Point> points;
    for (const auto &p : node)
        points.emplace_back(cvRound(static_cast<double>(p[0])), cvRound(static_cast<double>(p[1])));
    return points;
}

// Box with its angle in (-45, 45], sides along and across it.
cv::RotatedRect levelled(cv::RotatedRect box)
{
    while (box.angle > 45.0f) {
        box.angle -= 90.0f;
        std::swap(box.size.width, box.size.height);
    }
    while (box.angle <= -45.0f) {
        box.angle += 90.0f;
        std::swap(box.size.width, box.size.height);
    }
    return box;
}

cv::Mat fingerColours(const cv::Mat &bgr)
{
    cv::Mat marked(bgr.size(), CV_8UC1);
    for (int y = 0; y < bgr.rows; ++y)
        for (int x = 0; x < bgr.cols; ++x) {
            const cv::Vec3b p = bgr.at<cv::Vec3b>(y, x);
            const int b = p[0], g = p[1], r = p[2];
            const bool skin = r - b > 17 && r - g > 17 && r > 30;
            const bool cot = r - b > 35 && g - b > 35 && r - g < 45;
            marked.at<uchar>(y, x) = skin || cot ? 255 : 0;
        }
    return marked;
}

struct Scene
{
    const char *name;
    bool cot;
};

void PrintTo(const Scene &s, std::ostream *os)
{
    *os << s.name;
}

class BookFingerScene : public ::testing::TestWithParam<Scene>
{
};

TEST_P(BookFingerScene, bookBoxFingersAndRefill)
{
    const Scene scene = GetParam();
    const std::string dir = kScenes + scene.name;
    const cv::Mat photo = cv::imread(dir + "/photo.jpg");
    if (photo.empty())
        GTEST_SKIP() << "fixture absent: " << dir;
    cv::FileStorage truth = readTruth(dir + "/truth.json");
    std::vector<int> working;
    truth["images"]["working"] >> working;
    std::vector<float> tb;
    truth["laser"]["row_search_estimate"]["book_box"] >> tb;
    const cv::RotatedRect trueBox = levelled(cv::RotatedRect(cv::Point2f(tb[0], tb[1]), cv::Size2f(tb[2], tb[3]), tb[4]));

    // As the laser road: the photo, the photo at the working size, an empty mask of that size.
    const cv::Size workSize(working[0], working[1]);
    const float scale = static_cast<float>(workSize.height / static_cast<double>(photo.rows));
    cv::Mat source = photo.clone();
    cv::Mat workPhoto;
    cv::resize(photo, workPhoto, workSize, 0, 0, cv::INTER_LINEAR);
    cv::Mat fingerMask = cv::Mat::zeros(workSize, CV_8UC1);
    BookDetectFun book;
    const cv::RotatedRect found = levelled(scene.cot ? book.detectFingerCot(source, workPhoto, fingerMask, scale)
                                                     : book.detectFinger(source, workPhoto, fingerMask, scale));

    EXPECT_NEAR(found.size.width / trueBox.size.width, 1.0, 0.01);
    EXPECT_NEAR(found.size.height / trueBox.size.height, 1.0, 0.01);
    EXPECT_NEAR(found.angle, trueBox.angle, 0.5);
    EXPECT_NEAR(found.center.x, trueBox.center.x, 0.01 * trueBox.size.width);
    EXPECT_NEAR(found.center.y, trueBox.center.y, 0.01 * trueBox.size.height);

    // Pages and rendered fingers in the photo.
    cv::Mat pages = cv::Mat::zeros(photo.size(), CV_8UC1);
    const std::vector<std::vector<cv::Point>> outlines{outline(truth["pages"]["left"]["outline_photo"]),
                                                       outline(truth["pages"]["right"]["outline_photo"])};
    cv::fillPoly(pages, outlines, cv::Scalar(255));
    const cv::Mat before = fingerColours(photo) & pages;
    const cv::Mat after = fingerColours(source) & pages;
    const double pageArea = cv::countNonZero(pages);
    const double leftOver = cv::countNonZero(after) / pageArea;
    EXPECT_LT(leftOver, 0.001);

    // Both sides refilled; the refill's grey close to the paper round it.
    cv::Mat changed;
    cv::absdiff(source, photo, changed);
    cv::cvtColor(changed, changed, cv::COLOR_BGR2GRAY);
    changed = (changed > 0) & pages;
    cv::Mat grey;
    cv::cvtColor(source, grey, cv::COLOR_BGR2GRAY);
    double worstGap = 0.0;
    for (int side = 0; side < 2; ++side) {
        cv::Mat half = cv::Mat::zeros(photo.size(), CV_8UC1);
        half.colRange(side == 0 ? 0 : cvRound(found.center.x / scale),
                      side == 0 ? cvRound(found.center.x / scale) : photo.cols).setTo(255);
        const cv::Mat refilled = changed & half;
        ASSERT_GT(cv::countNonZero(refilled), 0) << "side " << side;
        cv::Mat ring;
        cv::dilate(refilled, ring, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(61, 61)));
        ring = ring & ~refilled & pages & ~before;
        // Medians: ink and dots are a small share of either area.
        auto median = [&](const cv::Mat &area) {
            std::vector<uchar> v;
            for (int y = 0; y < grey.rows; ++y)
                for (int x = 0; x < grey.cols; ++x)
                    if (area.at<uchar>(y, x))
                        v.push_back(grey.at<uchar>(y, x));
            std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
            return static_cast<double>(v[v.size() / 2]);
        };
        worstGap = std::max(worstGap, std::abs(median(refilled) - median(ring)));
    }
    EXPECT_LE(worstGap, 10.0);

    // The mask marks the fingers in the book's upright frame: turned back for the comparison.
    const float angleDeg = found.angle;
    cv::Mat mask;
    cv::warpAffine(fingerMask > 100, mask, cv::getRotationMatrix2D(found.center, angleDeg, 1.0), workSize,
                   cv::INTER_NEAREST | cv::WARP_INVERSE_MAP);
    cv::Mat onPages;
    cv::resize(before, onPages, workSize, 0, 0, cv::INTER_NEAREST);
    const double rendered = cv::countNonZero(onPages);
    const double covered = cv::countNonZero(onPages & mask) / rendered;
    const double fingerShare = cv::countNonZero(mask & onPages) / std::max(1.0, double(cv::countNonZero(mask)));
    EXPECT_GT(covered, 0.9);

    std::printf("%s: box %.1f x %.1f at %.2f deg (truth %.1f x %.1f at %.2f); finger pixels on the pages %.4f %% "
                "before, %.4f %% after; refill grey within %.1f of the paper; mask covers %.1f %% of the rendered "
                "fingers on the pages, %.1f %% of the mask is finger on a page\n",
                scene.name, found.size.width, found.size.height, found.angle, trueBox.size.width,
                trueBox.size.height, trueBox.angle, 100.0 * cv::countNonZero(before) / pageArea, 100.0 * leftOver,
                worstGap, 100.0 * covered, 100.0 * fingerShare);
}

INSTANTIATE_TEST_SUITE_P(RenderedBooks, BookFingerScene,
                         ::testing::Values(Scene{"m0-curl-bare", false}, Scene{"m1-curl-bare", false},
                                           Scene{"m2-curl-bare", false}, Scene{"m0-curl-cot", true},
                                           Scene{"m2-curl-cot", true}),
                         [](const ::testing::TestParamInfo<Scene> &info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(BookFingerSceneTest, fingerCotBoxNeedsNoParameterSet)
{
    const std::string dir = kScenes + "m2-curl-cot";
    const cv::Mat photo = cv::imread(dir + "/photo.jpg");
    if (photo.empty())
        GTEST_SKIP() << "fixture absent: " << dir;
    const cv::Size workSize(photo.cols, photo.rows);
    cv::RotatedRect boxes[2];
    for (int loaded = 0; loaded < 2; ++loaded) {
        BookDetectFun book;
        if (loaded)
            book.setMachineParam(2);
        cv::Mat source = photo.clone();
        cv::Mat small = photo.clone();
        cv::Mat mask = cv::Mat::zeros(workSize, CV_8UC1);
        boxes[loaded] = book.detectFingerCot(source, small, mask, 1.0f);
    }
    EXPECT_GT(boxes[0].size.area(), 0.0f);
    EXPECT_EQ(boxes[0].center, boxes[1].center);
    EXPECT_EQ(boxes[0].size, boxes[1].size);
    EXPECT_EQ(boxes[0].angle, boxes[1].angle);
}

} // namespace
