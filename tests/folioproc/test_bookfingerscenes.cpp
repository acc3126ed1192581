// The finger detectors on rendered open-book captures with bare fingers and finger cots, called
// as the laser road calls them: book box against the rendered one, skin and cot left on the pages
// after the refill, the refill's grey against the paper round it, and the finger mask against the
// rendered fingers.
#include "BookFinger.h"
#include "BorderDetectFun.h"
#include "RedLineDell.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>

namespace {

// Runs the finger and finger-cot detectors on rendered captures and measures the outcome against
// each scene's truth.json. Two parameterised tests share the scenes: one calls a detector directly
// and checks the box, the refilled photo and the mask, the other goes through RedLineDell and
// checks what the mask erases from the laser images. Both take their reference fingers from colour
// and page outline together, so a finger counts only where it lies on a page. A last test runs the
// cot detector with and without machine parameters and expects identical boxes. Scenes whose
// images cannot be read are skipped.
const std::string kScenes = std::string(FIXTURES_DIR) + "/synthetic-books/";

// A file that cannot be opened gives a null value; malformed JSON still throws from the parser.
nlohmann::json readTruth(const std::string &path)
{
    std::ifstream in(path);
    return in ? nlohmann::json::parse(in) : nlohmann::json();
}

// Points are [x, y] pairs, scaled first and rounded after: (101, 40) at scale 0.25 becomes (25,
// 10).
std::vector<cv::Point> outline(const nlohmann::json &points, double scale = 1.0)
{
    std::vector<cv::Point> polygon;
    for (const auto &p : points)
        polygon.emplace_back(cvRound(p[0].get<double>() * scale), cvRound(p[1].get<double>() * scale));
    return polygon;
}

// The outlines are in photo pixels, so size must be the photo's size times scale. Both go into one
// fillPoly call, which fills by the even-odd rule: an area inside both pages would stay 0.
cv::Mat pageMask(const nlohmann::json &truth, cv::Size size, double scale = 1.0)
{
    cv::Mat pages = cv::Mat::zeros(size, CV_8UC1);
    const std::vector<std::vector<cv::Point>> outlines{outline(truth["pages"]["left"]["outline_photo"], scale),
                                                       outline(truth["pages"]["right"]["outline_photo"], scale)};
    cv::fillPoly(pages, outlines, cv::Scalar(255));
    return pages;
}

// Box with its angle in (-45, 45], sides along and across it.
cv::RotatedRect levelled(cv::RotatedRect box)
{
    // A quarter turn with the sides swapped is the same rectangle: 300 x 200 at 80 degrees becomes
    // 200 x 300 at -10. Both boxes of a comparison need this, or width would be held against
    // height.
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
            // Differences between channels leave neutral paper and ink out at any brightness. (B,
            // G, R) = (120, 140, 190) leads by 70 and 50 and counts as skin.
            const bool skin = r - b > 17 && r - g > 17 && r > 30;
            // Blue has to trail both other channels while red is not far ahead of green: (60, 190,
            // 200) gives 140, 130 and 10, a cot but not skin.
            const bool cot = r - b > 35 && g - b > 35 && r - g < 45;
            marked.at<uchar>(y, x) = skin || cot ? 255 : 0;
        }
    return marked;
}

// The name is the scene's folder and, with its dashes replaced, the test's name; cot chooses the
// detector, so it must match what was rendered.
struct Scene
{
    const char *name;
    bool cot;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Scene's namespace.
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
    const nlohmann::json truth = readTruth(dir + "/truth.json");
    const std::vector<int> working = truth["images"]["working"].get<std::vector<int>>();
    // Centre x, centre y, width, height and angle in degrees, in working pixels like the box the
    // detector returns.
    const std::vector<float> tb = truth["laser"]["row_search_estimate"]["book_box"].get<std::vector<float>>();
    const cv::RotatedRect trueBox = levelled(cv::RotatedRect(cv::Point2f(tb[0], tb[1]), cv::Size2f(tb[2], tb[3]), tb[4]));

    // As the laser road: the photo, the photo at the working size, an empty mask of that size.
    const cv::Size workSize(working[0], working[1]);
    const float scale = static_cast<float>(workSize.height / static_cast<double>(photo.rows));
    // A deep copy: photo must keep its pixels, as the refill is found below by comparing the two.
    cv::Mat source = photo.clone();
    cv::Mat workPhoto;
    cv::resize(photo, workPhoto, workSize, 0, 0, cv::INTER_LINEAR);
    cv::Mat fingerMask = cv::Mat::zeros(workSize, CV_8UC1);
    const bookfinger::FingerPolicy &policy = bookfinger::kLaserFingers;
    const cv::RotatedRect found =
        levelled(scene.cot ? bookfinger::detectFingerCot(source, workPhoto, fingerMask, scale, policy)
                           : bookfinger::detectFinger(source, workPhoto, fingerMask, scale, policy));

    // Sides are compared as ratios and the centre against one percent of the matching side, so the
    // tolerances follow the size of the book: 20 pixels across for a width of 2000.
    EXPECT_NEAR(found.size.width / trueBox.size.width, 1.0, 0.01);
    EXPECT_NEAR(found.size.height / trueBox.size.height, 1.0, 0.01);
    EXPECT_NEAR(found.angle, trueBox.angle, 0.5);
    EXPECT_NEAR(found.center.x, trueBox.center.x, 0.01 * trueBox.size.width);
    EXPECT_NEAR(found.center.y, trueBox.center.y, 0.01 * trueBox.size.height);

    // Pages and rendered fingers in the photo.
    const cv::Mat pages = pageMask(truth, photo.size());
    const cv::Mat before = fingerColours(photo) & pages;
    const cv::Mat after = fingerColours(source) & pages;
    const double pageArea = cv::countNonZero(pages);
    const double leftOver = cv::countNonZero(after) / pageArea;
    EXPECT_LT(leftOver, 0.001);

    // Both sides refilled; the refill's grey close to the paper round it.
    cv::Mat changed;
    cv::absdiff(source, photo, changed);
    cv::cvtColor(changed, changed, cv::COLOR_BGR2GRAY);
    // An untouched pixel differs by exactly 0 from the decoded photo, so no tolerance is needed. A
    // change of 1 in blue alone weighs 0.114 in grey and rounds away.
    changed = (changed > 0) & pages;
    cv::Mat grey;
    cv::cvtColor(source, grey, cv::COLOR_BGR2GRAY);
    double worstGap = 0.0;
    for (int side = 0; side < 2; ++side) {
        cv::Mat half = cv::Mat::zeros(photo.size(), CV_8UC1);
        // The box centre is in working pixels and is divided by scale to reach photo columns. The
        // left half ends where the right one starts, so no column is counted twice.
        half.colRange(side == 0 ? 0 : cvRound(found.center.x / scale),
                      side == 0 ? cvRound(found.center.x / scale) : photo.cols).setTo(255);
        const cv::Mat refilled = changed & half;
        // Fatal on purpose: the median below indexes its vector and needs at least one pixel.
        ASSERT_GT(cv::countNonZero(refilled), 0) << "side " << side;
        cv::Mat ring;
        cv::dilate(refilled, ring, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(61, 61)));
        // The dilation reaches 30 pixels out. Taking away the refill, the surroundings of the
        // pages and the former finger pixels leaves paper to compare with.
        ring = ring & ~refilled & pages & ~before;
        // Medians: ink and dots are a small share of either area.
        auto median = [&](const cv::Mat &area) {
            std::vector<uchar> v;
            for (int y = 0; y < grey.rows; ++y)
                for (int x = 0; x < grey.cols; ++x)
                    if (area.at<uchar>(y, x))
                        v.push_back(grey.at<uchar>(y, x));
            // For an even count this takes the upper of the two middle values, without averaging.
            std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
            return static_cast<double>(v[v.size() / 2]);
        };
        worstGap = std::max(worstGap, std::abs(median(refilled) - median(ring)));
    }
    EXPECT_LE(worstGap, 10.0);

    // The mask marks the fingers in the book's upright frame: turned back for the comparison.
    const float angleDeg = found.angle;
    cv::Mat mask;
    // The inverse flag makes the counter-clockwise matrix turn the mask clockwise by the angle,
    // the sense in which RotatedRect measures it. Nearest-neighbour sampling keeps the mask at 0
    // or 255.
    cv::warpAffine(fingerMask > 100, mask, cv::getRotationMatrix2D(found.center, angleDeg, 1.0), workSize,
                   cv::INTER_NEAREST | cv::WARP_INVERSE_MAP);
    cv::Mat onPages;
    cv::resize(before, onPages, workSize, 0, 0, cv::INTER_NEAREST);
    const double rendered = cv::countNonZero(onPages);
    const double covered = cv::countNonZero(onPages & mask) / rendered;
    // Only printed, not checked: mask on fingers beyond the paper lowers this share. The floor of
    // 1 avoids a division by zero for an empty mask.
    const double fingerShare = cv::countNonZero(mask & onPages) / std::max(1.0, double(cv::countNonZero(mask)));
    EXPECT_GT(covered, 0.9);

    std::printf("%s: box %.1f x %.1f at %.2f deg (truth %.1f x %.1f at %.2f); finger pixels on the pages %.4f %% "
                "before, %.4f %% after; refill grey within %.1f of the paper; mask covers %.1f %% of the rendered "
                "fingers on the pages, %.1f %% of the mask is finger on a page\n",
                scene.name, found.size.width, found.size.height, found.angle, trueBox.size.width,
                trueBox.size.height, trueBox.angle, 100.0 * cv::countNonZero(before) / pageArea, 100.0 * leftOver,
                worstGap, 100.0 * covered, 100.0 * fingerShare);
}

// Through the laser road's front end: the laser pixels on the fingers are erased where the
// fingers are, once the mask marked in the book's upright frame is turned back.
TEST_P(BookFingerScene, laserErasedWhereTheFingersAre)
{
    const Scene scene = GetParam();
    const std::string dir = kScenes + scene.name;
    const cv::Mat photo = cv::imread(dir + "/photo.jpg");
    const cv::Mat off = cv::imread(dir + "/off.jpg");
    const cv::Mat on = cv::imread(dir + "/on.jpg");
    if (photo.empty() || off.empty() || on.empty())
        GTEST_SKIP() << "fixture absent: " << dir;
    const nlohmann::json truth = readTruth(dir + "/truth.json");

    RedLineDell engine;
    engine.setMachineParam(truth["machine"].get<int>());
    // The fingers and the laser light on them, from the frames as they are before the trace.
    const RedLineDell::LaserFrames frames = engine.laserFrames(off, on, photo);
    const cv::Size workSize = frames.workPhoto.size();
    const double toWork = engine.book.workHeight / photo.rows;
    const cv::Mat fingers = fingerColours(frames.workPhoto) & pageMask(truth, workSize, toWork);
    const cv::Mat laserOnFingers = frames.redMask & fingers;

    // The trace returns its own frames with the fingers erased, while the frames taken above serve
    // as the state before.
    const RedLineDell::LaserTrace t =
        engine.trace(off, on, photo.clone(), 0, scene.cot, RedLineDell::Stage::Fingers);
    const cv::Mat &fingerMask = t.fingerMask;
    const cv::Mat &turnedBack = t.fingers;
    const double covered = cv::countNonZero((turnedBack > 100) & fingers) / double(cv::countNonZero(fingers));
    EXPECT_GT(covered, 0.95);
    // The mask is 255 where set, so the AND keeps the intensity as it is and even a value of 1
    // left under a finger fails.
    EXPECT_EQ(cv::countNonZero(t.frames.lineIntensity & (turnedBack > 100)), 0);
    // Not every scene has a laser line across a finger on the page.
    const int lit = std::max(1, cv::countNonZero(laserOnFingers));
    // With 200 lit pixels, 3 may remain (1.5 %) but not 4. With none lit the result is 0 / 1,
    // which passes.
    const double left = cv::countNonZero(t.frames.redMask & laserOnFingers) / double(lit);
    EXPECT_LT(left, 0.02);

    // For comparison: the mask used as marked, without turning it back.
    cv::Mat redUnturned = frames.redMask.clone();
    // The call takes an intensity image as well; only the red mask is read afterwards.
    cv::Mat intensityUnturned = cv::Mat::zeros(workSize, CV_8UC1);
    engine.book.eraseBookFingerRegion(fingerMask, intensityUnturned, redUnturned);
    const double leftUnturned = cv::countNonZero(redUnturned & laserOnFingers) / double(lit);
    const double coveredUnturned = cv::countNonZero((fingerMask > 100) & fingers) / double(cv::countNonZero(fingers));
    std::printf("%s: the turned-back mask covers %.1f %% of the fingers on the pages (%.1f %% unturned); laser "
                "pixels on them %d, left after the erase %.1f %% (%.1f %% unturned)\n",
                scene.name, 100.0 * covered, 100.0 * coveredUnturned, cv::countNonZero(laserOnFingers), 100.0 * left,
                100.0 * leftUnturned);
}

INSTANTIATE_TEST_SUITE_P(RenderedBooks, BookFingerScene,
                         ::testing::Values(Scene{"m0-curl-bare", false}, Scene{"m1-curl-bare", false},
                                           Scene{"m2-curl-bare", false}, Scene{"m0-curl-cot", true},
                                           Scene{"m2-curl-cot", true}),
                         [](const ::testing::TestParamInfo<Scene> &info) {
                             std::string name = info.param.name;
                             // GoogleTest allows only letters, digits and underscores here:
                             // m0-curl-bare becomes m0_curl_bare.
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
        // Fresh copies for each pass, because the detector writes into its images and the second
        // pass must start from the same photo.
        cv::Mat source = photo.clone();
        cv::Mat small = photo.clone();
        cv::Mat mask = cv::Mat::zeros(workSize, CV_8UC1);
        boxes[loaded] = bookfinger::detectFingerCot(source, small, mask, 1.0f,
                                                    bookfinger::atMachineResolution(bookfinger::kLaserFingers, book.columnsPerMm(), book.rowsPerMm()));
    }
    // Two empty boxes would also be equal, so the box must have an area first.
    EXPECT_GT(boxes[0].size.area(), 0.0f);
    // Exact equality: the same pixels must give the same box whether or not parameters were
    // loaded.
    EXPECT_EQ(boxes[0].center, boxes[1].center);
    EXPECT_EQ(boxes[0].size, boxes[1].size);
    EXPECT_EQ(boxes[0].angle, boxes[1].angle);
}

} // namespace
